#pragma once
// Attached by a pool to each of its copies: whenever it is disabled (its object or an ancestor
// deactivated, or the member itself disabled) it hands its object back to the registered pool
// manager. While the scene is being torn down, the object destroyed, or with no manager, it
// does nothing.

#include "platform/scene/Component.h"
#include "util/PoolNames.h"

namespace seam {

class PoolMember : public Component {
 public:
  PoolNames poolNames = PoolNames::moneyUI;

  PoolMember& SetPoolNames(PoolNames _poolNames);

  void OnDisable() override;
};

}  // namespace seam
