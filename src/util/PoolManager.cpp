/*
 * Routes pulls and returns by pool name through Find to one Pooling, and passes on the null of a
 * missing name or an exhausted pool alike, so callers must check what they pull.
 */
#include "util/PoolManager.h"

#include <string>

#include "platform/core/Log.h"

namespace seam {

void RegisterPoolManager(TypeRegistry& types) {
  RegisterComponent<PoolManager, Component>(types, "PoolManager")
      .Field("poolings", &PoolManager::poolings);
}

void PoolManager::OnCreate() {
  // A manager that fails to claim the instance leaves its pools unfilled and isDone false.
  if (!ClaimInstance(*this)) return;
  for (Pooling& p : poolings) p.FillPool();
  done_ = true;
}

Pooling* PoolManager::Find(PoolNames name) {
  for (Pooling& p : poolings) {
    if (p.POOLNAMES == name) return &p;
  }
  int value = static_cast<int>(name);
  // Names 0 to 30 get a bit each, so value 2 uses mask 4; values outside that range share bit 31,
  // so just the first of them is logged.
  unsigned bit = value >= 0 && value < 31 ? 1u << value : 1u << 31;
  if (!(loggedMissing_ & bit)) {
    loggedMissing_ |= bit;
    const std::string* n = EnumInfoOf<PoolNames>().NameOf(value);
    Log::Write("PoolManager has no pool " + (n ? *n : std::to_string(value)));
  }
  return nullptr;
}

SceneObject* PoolManager::PullFromPool(PoolNames POOLNAMES) {
  Pooling* p = Find(POOLNAMES);
  return p ? p->PullFromPool() : nullptr;
}

SceneObject* PoolManager::PullFromPool(PoolNames POOLNAMES, Vec3 _position) {
  Pooling* p = Find(POOLNAMES);
  return p ? p->PullFromPool(_position) : nullptr;
}

SceneObject* PoolManager::PullFromPool(PoolNames POOLNAMES, Vec3 _position, Quat _rotation) {
  Pooling* p = Find(POOLNAMES);
  return p ? p->PullFromPool(_position, _rotation) : nullptr;
}

void PoolManager::BackToPool(PoolNames POOLNAMES, SceneObject& object) {
  if (Pooling* p = Find(POOLNAMES)) p->AddPool(object);
}

}  // namespace seam
