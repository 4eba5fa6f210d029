#pragma once
// A finish model's dress: when the model is shown it copies what the runner wears at that
// moment, by name, in the worn colours, and then fills each slot left empty with the slot's
// default piece. The transfer never hides a model piece.

#include <optional>
#include <string>
#include <vector>

#include "dress/DressCategory.h"
#include "dress/DressPieceBehaviour.h"
#include "dress/ModelDressPiece.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

// One slot of the model: its alternatives, entry 0 being the default shown when none is.
struct ActiveDefaultDress {
  // A label for the designer; nothing reads it.
  std::string partName;
  std::vector<Ref<SceneObject>> piecesParts;

  // Shows entry 0 unless an entry is active in the tree. A rule without entries is skipped.
  void Control() const;
};

class DressTransfer : public Component {
 public:
  DressCategory dressCategory = DressCategory::prencess;
  std::vector<Ref<ModelDressPiece>> modelDresses;
  std::vector<ActiveDefaultDress> defaultParts;

  // Each model piece named like a searched piece takes that piece's colour of material 0 (and
  // so is shown, when it takes gate colours); for two searched pieces of one name the later
  // one's colour stays.
  void Open(const std::vector<Ref<DressPieceBehaviour>>& searchDress);
  // Rebuilds activeDresses from the model pieces active in the tree, in list order.
  DressTransfer& FindActiveDresses();
  // Empty until the first FindActiveDresses.
  const std::optional<std::vector<Ref<DressPieceBehaviour>>>& activeDresses() const {
    return activeDresses_;
  }

  void OnEnable() override;

 private:
  std::optional<std::vector<Ref<DressPieceBehaviour>>> activeDresses_;
};

}  // namespace seam
