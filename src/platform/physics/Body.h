#pragma once
// Marks an object that moves: its colliders and those below it (down to the next body) belong
// to it. A pair of volumes makes contact only when at least one side has a body, and two volumes
// of one body never touch each other. Game code moves a body through its transform.

#include "platform/scene/Component.h"

namespace seam {

class Body : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace seam
