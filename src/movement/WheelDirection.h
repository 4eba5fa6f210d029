#pragma once
// Turns an object left or right about the vertical axis by the sign of the runner's swap
// value, and gives a set of wheels exactly the turned object's world rotation each frame.

#include <vector>

#include "movement/Turn.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace seam {

class WheelDirection : public Component {
 public:
  Turn turn;
  std::vector<Ref<SceneObject>> wheels;

  void OnFrame() override;
};

}  // namespace seam
