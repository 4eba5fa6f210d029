#pragma once
// One garment part drawn by a renderer on its own scene object: the base of the pieces on the
// runner, on the track's collectables and on the finish model. Pieces that stand for the same
// garment are matched by their object's name. Colours live in material 0 of the renderer's
// per-object materials, so colouring one piece never changes another built from the same
// material; giving a piece a colour always shows it.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class DressPieceBehaviour : public Component {
 public:
  // When false, SetColor (gates, collectables, the finish transfer) neither colours nor shows
  // the piece.
  bool isChangedColorFromGate = true;
  // Left empty, it is filled with the renderer on the piece's own object when first needed.
  Ref<Renderer> myRenderer;
  // The palette of getRandomColor; may be empty.
  std::vector<Rgba> colors;
  // Whether an obstacle may knock the piece off the runner.
  bool canDrop = false;

  void SetRandomMaterial();
  // A colour of the palette, or material 0's current colour when the palette is empty.
  Rgba getRandomColor();
  // Removes the normal map of material 0, only while the piece is active in the tree.
  void Iron();
  // Colours the material at `index` and shows the piece, whatever isChangedColorFromGate says.
  void SetMyColor(Rgba color, int index);
  Rgba GetMyColor(int index);
  const std::string& getMyName() const;
  // Back to the parent's origin with no world rotation, only while active in the tree.
  void ResetlocalPosition();
  // Logs "Sparkle in <name>", only while active in the tree.
  void Sparkle();
  void SetColor(Rgba color);

  void OnCreate() override;

 protected:
  void SetRendererComponent();

 private:
  // The material at `index` of the per-object list. An index the renderer does not have is a
  // scene-data fault: std::out_of_range, with nothing changed. A missing renderer is RefError.
  Material& MaterialAt(int index);
};

}  // namespace seam
