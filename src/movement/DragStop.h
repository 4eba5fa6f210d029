#pragma once
// A stop on the track where the runner waits for the player to drag something to her. When her
// body reaches the stop's volume the forward run and the steering are held (the finger drags
// the object only), the runner stands idle and the hint is shown; the drag surface comes once no
// finger is on the screen, so the finger that was steering does not snatch the object: the drag
// starts with a new touch. The run goes on once the dragged object is gone from the scene (she put
// it on) or after `waitSeconds`, whichever comes first, and the surface and the hint are hidden
// again, so later touches drag nothing. The first time the finger moves the object, every animator
// under it that holds a clip named `grabClip` plays it (a garment shown large on its rack shrinks
// to its worn size as it comes to her).

#include <string>

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace seam {

class Collider;

class DragStop : public Component {
 public:
  // The object the finger drags over (tagged "Plane" on the drag's masked layers).
  Ref<SceneObject> surface;
  // What is dragged to the runner; the stop ends when it is no longer active.
  Ref<SceneObject> dragged;
  // Shown while the runner waits.
  Ref<SceneObject> hint;
  float waitSeconds = 6;
  // Played once, in the first frame the dragged object stands elsewhere than where it waited;
  // empty: nothing is played.
  std::string grabClip;

  bool Waiting() const { return waiting_; }
  // The surface is out: a touch now drags.
  bool Dragging() const { return waiting_ && surfaceShown_; }

  void OnTriggerEnter(Collider& other) override;
  void OnFrame() override;

 private:
  void Go();
  void PlayGrabClip(SceneObject& d);

  bool waiting_ = false;
  bool done_ = false;
  bool surfaceShown_ = false;
  bool grabbed_ = false;
  Vec3 waitedAt_{};
  float waited_ = 0;
};

}  // namespace seam
