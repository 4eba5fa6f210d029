/*
 * Swaps one entry in a copy of the renderer's list and writes the whole list back, checking the
 * index before anything changes.
 */
#include "dress/EditMaterial.h"

#include <stdexcept>
#include <string>

namespace seam {

void EditMaterial::Edit(Renderer& mesh, std::shared_ptr<Material> material, int index) {
  std::vector<std::shared_ptr<Material>> list = mesh.Materials();
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    throw std::out_of_range("EditMaterial: renderer has no material " + std::to_string(index));
  }
  list[index] = std::move(material);
  // Copied here because the next line moves the list away.
  mat = list;
  mesh.SetMaterials(std::move(list));
}

}  // namespace seam
