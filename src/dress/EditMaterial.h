#pragma once
// Replaces one material of a renderer: takes its per-object list, puts the material at the
// index and gives the list back. Keeps the last list it wrote.

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace seam {

class EditMaterial {
 public:
  // An index outside the renderer's list throws std::out_of_range and leaves the list as it was.
  void Edit(Renderer& mesh, std::shared_ptr<Material> material, int index);

 private:
  std::vector<std::shared_ptr<Material>> mat;
};

}  // namespace seam
