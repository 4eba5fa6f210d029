#pragma once
// Draws a mesh with a list of materials. The list starts as shared assets; the first time the
// object's materials are taken (GetMaterial, Materials) every material this renderer did not
// make itself is replaced by a private copy, so colouring one object never changes another
// built from the same material. SetMaterials replaces the list as given.

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace seam {

class Renderer : public Component {
 public:
  Renderer() : Component(DrawnKind::Renderer) {}
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  // Drawn by the front end when set, the component enabled and the object active in the tree.
  bool visible = true;
  // A colour laid over the material's for a moment (a hit flash): its alpha is how much of it
  // shows, 0 (the default) none. The material itself is left alone.
  Rgba tint{0, 0, 0, 0};

  // Material 0 of the object's own list. Throws std::out_of_range when the list is empty.
  Material& GetMaterial() { return GetMaterial(0); }
  Material& GetMaterial(size_t index);
  // The object's own list: shared entries are copied on the way (null entries stay null).
  std::vector<std::shared_ptr<Material>>& Materials();
  // Material 0 as it is now, shared or own, without copying; null when the list is empty.
  std::shared_ptr<Material> SharedMaterial() const;
  // Replaces the list. Entries this renderer did not make are copied on the next take.
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

  // Whether the front end should draw it now.
  bool IsDrawn() const { return visible && IsActiveAndEnabled(); }

 private:
  bool IsOwn(const std::shared_ptr<Material>& m) const;
  // The copies this renderer made; weak so a dropped copy never passes for a later material.
  std::vector<std::weak_ptr<Material>> own_;
};

}  // namespace seam
