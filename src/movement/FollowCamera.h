#pragma once
// Keeps its own object (a camera) at a fixed offset from a followed object and glides towards
// that point every frame after all per-frame updates, so it sees the followed object's final
// position of the frame. It works in local positions only: the camera and the followed object
// are expected to share one parent space.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"

namespace seam {

class FollowCamera : public Component {
 public:
  Ref<SceneObject> followObject;
  // Computed at the first run as the sum of the followed object's and the camera's own local
  // positions, so a followed object that starts away from the origin pushes the resting point
  // out by its own start position once more.
  Vec3 offsett{};
  // Glide factor per second; the debug panel writes it at run time.
  float speed = 1;

  void OnFirstRun() override;
  void OnLateFrame() override;

 private:
  Vec3 target() const;
  void Follow();
};

}  // namespace seam
