#include "util/PoolMember.h"

#include "util/PoolManager.h"

namespace seam {

void RegisterPoolMember(TypeRegistry& types) {
  RegisterComponent<PoolMember, Component>(types, "PoolMember")
      .Field("poolNames", &PoolMember::poolNames);
}

PoolMember& PoolMember::SetPoolNames(PoolNames _poolNames) {
  poolNames = _poolNames;
  return *this;
}

void PoolMember::OnDisable() {
  // A disable that leaves the member enabled on an object still active in the tree is no
  // deactivation: the scene is being unloaded or the object destroyed. Nothing goes back then.
  if (Enabled() && Owner().ActiveInTree()) return;
  PoolManager* manager = PoolManager::Instance(GetWorld());
  if (!manager) return;
  manager->BackToPool(poolNames, Owner());
}

}  // namespace seam
