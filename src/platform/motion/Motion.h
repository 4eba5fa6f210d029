#pragma once
// Motions over time for frame routines. Each function returns a routine that moves one scene
// object a step per pass and waits for the end of the frame between passes; the caller starts
// it on the component that should own it (Component::StartRoutine), so it ends at the latest
// when that component's object is hidden or destroyed. A moved object that is destroyed ends
// the routine at its next pass. Steps use the world's frame time, so a paused world (time
// scale 0) moves nothing and ends no timed motion. Nothing here knows a game type. (Single
// easing steps towards a pose or a moving point are in platform/easing.)

#include <functional>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace seam {

// A push for a fixed time (a knock-back): while the summed frame time is below `seconds`
// (tested before it grows, so 0 seconds moves nothing), the frame time is added and the object
// moves by `velocity` x frame time along its own axes (Self) or the world's. `onStart` runs
// before the first pass and `onEnd` after the last; a routine stopped early skips `onEnd`.
// Several pushes on one object add up.
Routine PushForTime(Ref<SceneObject> object, Vec3 velocity, Space space, float seconds,
                    std::function<void()> onStart = {}, std::function<void()> onEnd = {});

// A jump along an arc in the parent's space: the object heads for `apex` while the summed frame
// time (grown before the test) is below `apexSeconds`, then for `landing`, moving by at most
// `speed` x frame time per pass, while its local scale moves towards `endScale` at the same
// rate (the step bounds the length of the scale's change). It ends when both the position and
// the scale have arrived, then runs `onLanded`. A jump whose speed is not above 0 could never
// arrive: it lands at once (position and scale set) without waiting.
struct ArcJump {
  Vec3 apex{0, 1, 0};
  float apexSeconds = 0.5f;
  Vec3 landing{};
  Vec3 endScale{1, 1, 1};
  float speed = 2;
};
Routine JumpAlongArc(Ref<SceneObject> object, ArcJump jump, std::function<void()> onLanded = {});

}  // namespace seam
