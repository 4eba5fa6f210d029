#pragma once
// The scene's pools of short-lived objects, a scene-wide singleton. When it is created it fills
// every pool in order, before any component's first run, then sets isDone. Pulls and returns go
// to the first pool with the asked name; a name no pool has gets nothing (logged once per name).
// An exhausted pool gets nothing, silently.

#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Instance.h"
#include "util/Pooling.h"

namespace seam {

class PoolManager : public Component, public Singleton<PoolManager> {
 public:
  std::vector<Pooling> poolings;

  SceneObject* PullFromPool(PoolNames POOLNAMES);
  SceneObject* PullFromPool(PoolNames POOLNAMES, Vec3 _position);
  SceneObject* PullFromPool(PoolNames POOLNAMES, Vec3 _position, Quat _rotation);
  void BackToPool(PoolNames POOLNAMES, SceneObject& object);
  // True once every pool has been filled.
  bool isDone() const { return done_; }

  void OnCreate() override;

 private:
  Pooling* Find(PoolNames name);
  bool done_ = false;
  unsigned loggedMissing_ = 0;  // one bit per pool name already reported missing
};

}  // namespace seam
