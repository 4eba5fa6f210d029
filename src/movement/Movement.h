#pragma once
// Moves an object by itself: forward along its own axes for the runner, and along the world
// axes with a border clamp for sideways moves. A value record whose copies share the moved
// object and the border.

#include <memory>

#include "movement/Border.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace seam {

class Movement {
 public:
  Ref<SceneObject> moveObject;
  float moveSpeed = 0;
  // Not scene data; shared between copies of the record.
  std::shared_ptr<Border> border = std::make_shared<Border>();

  void Start();
  void MoveFoward(float frame);
  // Moves by direction × moveSpeed × frame read along the object's own axes.
  void MoveCharacter(Vec3 direction, float frame);
  // The three moves below work on the world position along world axes, as their callers
  // expect; only the two sideways ones clamp.
  void MoveLocalFowardBack(float distance, float frame);
  void MoveLocalLeftRight(float distance, float frame);
  void MoveLeftRight(float distance, float frame);
};

}  // namespace seam
