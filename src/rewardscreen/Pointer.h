#pragma once
// The pointer that swings over the reward bar and holds the multiplier of the segment under it.
// Its swing (scene data) calls SetMultiply as it enters each segment; StopAnim freezes it.

#include "platform/events/SceneEvent.h"
#include "platform/render/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class Pointer : public Component {
 public:
  Ref<Animator> animator;
  // Not scene data; `multiple` changes only through SetMultiply.
  int defaultValue = 1;
  int multiple = 1;
  SceneEvent<> onWrite;

  void SetMultiply(int multiple);
  void StopAnim();
  int result() const;
};

}  // namespace seam
