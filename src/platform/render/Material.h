#pragma once
// The look of a surface: a main colour, a shader name and textures in named slots ("_MainTex",
// "_BumpMap"). Materials and textures are assets: scene files share one instance between every
// field that names it, and a renderer makes its own copy before anything colours it.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/scene/Registry.h"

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

// What a mesh is made of. Auto reads the other fields: a model file when `path` is set, else
// the built-in shape called `name` ("Box", "Sphere", ...), so `{"name": "Capsule"}` is enough.
enum class MeshShape {
  Auto,
  Box,
  Sphere,
  Capsule,
  Cylinder,
  Cone,
  Plane,
  Quad,
  Torus,
  Lathe,
  Extrusion,
  Model
};
SEAM_ENUM(MeshShape, {"Auto", MeshShape::Auto}, {"Box", MeshShape::Box},
          {"Sphere", MeshShape::Sphere}, {"Capsule", MeshShape::Capsule},
          {"Cylinder", MeshShape::Cylinder}, {"Cone", MeshShape::Cone}, {"Plane", MeshShape::Plane},
          {"Quad", MeshShape::Quad}, {"Torus", MeshShape::Torus}, {"Lathe", MeshShape::Lathe},
          {"Extrusion", MeshShape::Extrusion}, {"Model", MeshShape::Model})

// A mesh asset: what the front end draws for a renderer. Built-in shapes fit a unit cube
// centred on the object (a plane and a quad are 1x1, lying flat and facing -z respectively).
// A lathe turns `profile` (radius, height) points, bottom to top, around the up axis; an
// extrusion pushes `outline` (x, y) points along z by `depth`, centred on the object.
struct Mesh {
  std::string name;
  std::string path;  // a glTF model (.gltf or .glb) under content/
  MeshShape shape = MeshShape::Auto;
  std::vector<std::array<float, 2>> profile;  // lathe: (radius, height), bottom to top
  std::vector<std::array<float, 2>> outline;  // extrusion: (x, y), one closed loop
  float depth = 1;                            // extrusion: length along z
  int segments = 16;                          // round shapes: steps around the axis

  // The shape drawn: Auto resolved from `path` and `name`; an unknown name reads as Box.
  MeshShape Resolved() const;
  // Whether `name` is a built-in shape's name (for Auto meshes without a path).
  static bool IsShapeName(std::string_view name);
};

}  // namespace seam
