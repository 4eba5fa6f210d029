#pragma once
// The look of a surface: a main colour, a shader name and textures in named slots ("_MainTex",
// "_BumpMap"). Materials and textures are assets: scene files share one instance between every
// field that names it, and a renderer makes its own copy before anything colours it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Rgba.h"

namespace seam {

struct Texture {
  std::string name;
  std::string path;  // the image file under content/, for the front end
};

struct TextureSlot {
  std::string name;
  std::shared_ptr<Texture> texture;  // null: the slot is present but holds no texture
};

struct Material {
  std::string name;
  std::string shader = "Standard";
  Rgba color = Rgba::White();
  std::vector<TextureSlot> textures;

  // Puts `texture` in the named slot, adding the slot when absent; nullptr leaves the slot
  // present and empty (how a normal map is taken off).
  void SetTexture(std::string_view slot, std::shared_ptr<Texture> texture);
  // The slot's texture, or null when the slot is empty or absent.
  std::shared_ptr<Texture> GetTexture(std::string_view slot) const;
  // True when the slot holds a texture.
  bool HasTexture(std::string_view slot) const { return GetTexture(slot) != nullptr; }
  // True when the slot exists, empty or not.
  bool HasSlot(std::string_view slot) const;
};

// A mesh asset: what the front end draws for a renderer.
struct Mesh {
  std::string name;
  std::string path;  // a model file under content/, or empty for a built-in shape named `name`
};

}  // namespace seam
