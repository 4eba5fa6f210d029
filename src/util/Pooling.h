#pragma once
// One pool of the pool manager: `totalMember` inactive copies of `templateObject` under
// `parent`, made once when the scene loads. A pull hands out the free copy with the lowest
// index (a copy is free while it is not active in the tree) and nothing when all are in use; the
// pool never grows. A copy comes back by being deactivated anywhere: it is moved under `parent`
// again (world placement kept) and what lies below its root is reset to how it was made.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/motion/ObjectPool.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"
#include "util/PoolNames.h"

namespace seam {

class Pooling {
 public:
  PoolNames POOLNAMES = PoolNames::moneyUI;
  TemplateRef templateObject;
  Ref<SceneObject> parent;
  int totalMember = 0;

  // Makes the copies; each gets a PoolMember naming this pool. Without a template it makes none.
  void FillPool();
  SceneObject* PullFromPool();
  SceneObject* PullFromPool(Vec3 _position);
  SceneObject* PullFromPool(Vec3 _position, Quat _rotation);
  void AddPool(SceneObject& object);

  const ObjectPool& Copies() const { return pool; }

 private:
  SceneObject* Chosen(SceneObject* copy);
  // The copies in creation order.
  ObjectPool pool;
  // The copy created or handed out last.
  Ref<SceneObject> newObject;
};

}  // namespace seam
