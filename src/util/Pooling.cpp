/*
 * Fills a pool with copies of its template through ObjectPool and lends them out, with every
 * overload of PullFromPool passing its result through Chosen; a copy's PoolMember brings it back
 * by way of PoolManager::BackToPool, which ends in AddPool.
 */
#include "util/Pooling.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "util/PoolMember.h"

namespace seam {

void RegisterPooling(TypeRegistry& types) {
  RegisterRecord<Pooling>(types, "Pooling")
      .Field("POOLNAMES", &Pooling::POOLNAMES)
      .Field("templateObject", &Pooling::templateObject)
      .Present()
      .Field("parent", &Pooling::parent)
      .Field("totalMember", &Pooling::totalMember);
}

void Pooling::FillPool() {
  SceneObject* source = templateObject.Get();
  if (!source) {
    Log::Write("Pool " + *EnumInfoOf<PoolNames>().NameOf(static_cast<int>(POOLNAMES)) +
               " has no template object; it holds no copies");
    return;
  }
  PoolNames name = POOLNAMES;
  // The name must be unique among the manager's pools: PoolMember returns a copy by name, and Find
  // picks the first match.
  pool.Fill(source->GetWorld(), *source, parent ? &parent->GetTransform() : nullptr, totalMember,
            [&](SceneObject& copy) {
              // The copy is already inactive, so attaching the member sends nothing back.
              copy.AddComponent<PoolMember>().SetPoolNames(name);
              newObject = Ref<SceneObject>(copy);
            });
}

SceneObject* Pooling::Chosen(SceneObject* copy) {
  // A failed pull leaves newObject on the copy made or lent before it.
  if (copy) newObject = Ref<SceneObject>(copy);
  return copy;
}

SceneObject* Pooling::PullFromPool() {
  return Chosen(pool.Lend());
}

SceneObject* Pooling::PullFromPool(Vec3 _position) {
  return Chosen(pool.Lend(_position));
}

SceneObject* Pooling::PullFromPool(Vec3 _position, Quat _rotation) {
  return Chosen(pool.Lend(_position, _rotation));
}

void Pooling::AddPool(SceneObject& object) {
  pool.TakeBack(object);
}

}  // namespace seam
