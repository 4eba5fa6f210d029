#pragma once
// Shifts an object sideways in its parent's space by the finger's horizontal movement, then
// clamps its local x to the border. The shift uses the fixed frame time, so a given finger
// movement in pixels per frame moves the object the same distance at any frame rate.

#include "movement/Border.h"
#include "platform/input/Input.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace seam {

class Swerve {
 public:
  // Sideways units per pixel of finger movement per second of fixed frame time.
  float swerveSpeed = 0;
  Ref<SceneObject> moveTransform;
  Border border;

  void Start();
  void Set(Ref<SceneObject> moveTransform);
  void Run(const Touch& touch);
};

}  // namespace seam
