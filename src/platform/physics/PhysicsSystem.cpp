#include "platform/physics/PhysicsSystem.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderProxy.h"

namespace seam {

namespace {

// Broadphase groups: volumes without a body never pair with each other, so still volumes that
// overlap cost nothing per step.
constexpr int kStillGroup = 1;
constexpr int kMovingGroup = 2;
constexpr int kStillMask = kMovingGroup;
constexpr int kMovingMask = kStillGroup | kMovingGroup;

btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

Collider& ColliderOf(const btBroadphaseProxy* proxy) {
  auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return *static_cast<Collider*>(object->getUserPointer());
}

bool LayerInMask(int layer, uint32_t mask) {
  return layer >= 0 && layer < LayerSettings::kCount && ((mask >> layer) & 1u);
}

struct PairKey {
  uint64_t lo = 0, hi = 0;
  auto operator<=>(const PairKey&) const = default;
};

PairKey KeyOf(uint64_t a, uint64_t b) {
  return a < b ? PairKey{a, b} : PairKey{b, a};
}

// The nearest hit on the masked layers, skipping volumes that contain the ray's origin.
struct MaskedClosestRay : btCollisionWorld::ClosestRayResultCallback {
  MaskedClosestRay(const btVector3& from, const btVector3& to, uint32_t mask)
      : ClosestRayResultCallback(from, to), layerMask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return LayerInMask(ColliderOf(proxy).Owner().Layer(), layerMask);
  }
  uint32_t layerMask;
};

}  // namespace

struct PhysicsSystem::Impl {
  struct Overlap {
    PairKey key;
    Ref<Collider> first;  // the earlier registered side, delivered to first
    Ref<Collider> second;
  };

  explicit Impl(World& w) : world(w) {
    // The broadphase would re-balance a share of its still set every step after any change;
    // Rebalance rebuilds a tree only after many additions instead, so a quiet step stays cheap.
    broadphase.m_fupdates = 0;
    broadphase.m_dupdates = 0;
  }

  // Volumes added in track order grow a tree into a deep chain, which makes every later
  // insertion and query slow; a top-down rebuild after each batch of additions keeps it shallow.
  void Rebalance() {
    for (int s = 0; s < 2; ++s) {
      btDbvt& set = broadphase.m_sets[s];
      int& seen = balancedLeaves[s];
      if (set.m_leaves < seen) seen = set.m_leaves;
      if (set.m_leaves - seen <= std::max(kRebalanceBatch, set.m_leaves / 8)) continue;
      set.optimizeTopDown(8);
      seen = set.m_leaves;
      if (s == 1) broadphase.m_fixedleft = 0;
    }
  }
  static constexpr int kRebalanceBatch = 256;
  int balancedLeaves[2] = {0, 0};

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld collisionWorld{&dispatcher, &broadphase, &config};

  std::vector<Ref<Collider>> queue;
  uint64_t nextSerial = 1;
  size_t registered = 0;
  std::vector<Overlap> overlaps;  // sorted by key
  std::vector<Overlap> current;
  std::vector<Overlap> fresh;

  void Add(Collider& c) {
    ColliderProxy& p = *c.proxy_;
    collisionWorld.addCollisionObject(&p.object, p.inMovingGroup ? kMovingGroup : kStillGroup,
                                      p.inMovingGroup ? kMovingMask : kStillMask);
  }

  // Brings one registered volume up to date with its transform, size and body.
  void Update(Collider& c, bool inWorld) {
    ColliderProxy& p = *c.proxy_;
    const Transform& t = c.GetTransform();
    Collider::Shape shape = c.ScaledShape(t.LossyScale());
    if (!p.shape || !(shape == p.built)) {
      if (shape.sphere) {
        p.shape = std::make_unique<btSphereShape>(shape.radius);
      } else {
        auto box = std::make_unique<btBoxShape>(ToBt(shape.halfExtents));
        box->setMargin(0);  // the box is exact: no rounded shell around it
        p.shape = std::move(box);
      }
      p.built = shape;
      p.object.setCollisionShape(p.shape.get());
    }
    Quat r = t.Rotation();
    p.object.setWorldTransform(
        btTransform(btQuaternion(r.x, r.y, r.z, r.w), ToBt(t.TransformPoint(c.Center()))));
    p.body = Ref<Body>(c.AttachedBody());
    bool moving = static_cast<bool>(p.body);
    if (!inWorld) {
      p.inMovingGroup = moving;
      Add(c);
    } else if (moving != p.inMovingGroup) {
      // The broadphase decides pairing when a proxy is made, so a change of group makes it anew.
      p.inMovingGroup = moving;
      collisionWorld.removeCollisionObject(&p.object);
      Add(c);
    } else {
      collisionWorld.updateSingleAabb(&p.object);
    }
  }

  void Sync() {
    while (!queue.empty()) {
      std::vector<Ref<Collider>> list = std::move(queue);
      queue.clear();
      for (const Ref<Collider>& r : list) {
        Collider* c = r.Get();
        if (!c || c->proxy_->serial == 0) continue;
        c->proxy_->queued = false;
        Update(*c, true);
      }
    }
  }

  bool MayTouch(const Collider& a, const Collider& b) const {
    Body* ba = a.proxy_->body.Get();
    Body* bb = b.proxy_->body.Get();
    if (!ba && !bb) return false;
    if (ba == bb) return false;  // two volumes of one body
    return world.Layers().CanTouch(a.Owner().Layer(), b.Owner().Layer());
  }

  static bool Overlapping(const ColliderProxy& a, const ColliderProxy& b) {
    const btTransform& ta = a.object.getWorldTransform();
    const btTransform& tb = b.object.getWorldTransform();
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults result;
    // Distance works on the shapes without their margins: a sphere is its centre point plus a
    // margin of its radius, a box has no margin.
    if (btGjkEpaSolver2::Distance(a.shape.get(), ta, b.shape.get(), tb, guess, result)) {
      return result.distance < a.shape->getMargin() + b.shape->getMargin();
    }
    return result.status == btGjkEpaSolver2::sResults::Penetrating;
  }

  bool IsCurrent(const PairKey& key) const {
    auto it = std::lower_bound(overlaps.begin(), overlaps.end(), key,
                               [](const Overlap& o, const PairKey& k) { return o.key < k; });
    return it != overlaps.end() && it->key == key;
  }

  void FindOverlaps() {
    broadphase.calculateOverlappingPairs(&dispatcher);
    Rebalance();  // volumes that came to rest have just moved to the still set
    current.clear();
    btOverlappingPairCache* cache = collisionWorld.getPairCache();
    const btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      const btBroadphasePair& pair = pairs[i];
      Collider& a = ColliderOf(pair.m_pProxy0);
      Collider& b = ColliderOf(pair.m_pProxy1);
      if (!MayTouch(a, b) || !Overlapping(*a.proxy_, *b.proxy_)) continue;
      bool aFirst = a.proxy_->serial < b.proxy_->serial;
      current.push_back({KeyOf(a.proxy_->serial, b.proxy_->serial), Ref<Collider>(aFirst ? a : b),
                         Ref<Collider>(aFirst ? b : a)});
    }
    std::sort(current.begin(), current.end(),
              [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
    fresh.clear();
    std::set_difference(current.begin(), current.end(), overlaps.begin(), overlaps.end(),
                        std::back_inserter(fresh),
                        [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
    overlaps.swap(current);
  }

  // Gives `self`'s object the contact with `other`, component by component, while the overlap
  // lasts.
  void Deliver(const PairKey& key, const Ref<Collider>& self, const Ref<Collider>& other) {
    if (!IsCurrent(key) || !self || !other) return;
    SceneObject& object = self->Owner();
    std::vector<Ref<Component>> receivers;
    receivers.reserve(object.ComponentSlotCount());
    for (size_t i = 0; i < object.ComponentSlotCount(); ++i) {
      Component& c = object.ComponentSlot(i);
      if (c.IsAlive()) receivers.emplace_back(c);
    }
    for (const Ref<Component>& r : receivers) {
      if (!IsCurrent(key)) return;  // an earlier callback ended the overlap
      Component* c = r.Get();
      Collider* o = other.Get();
      if (!c || !o || !c->Owner().ActiveInTree()) continue;
      c->OnTriggerEnter(*o);
    }
  }
};

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsSystem::~PhysicsSystem() {
  // The world destroys its objects before its systems; anything still here is let go quietly.
  for (int i = impl_->collisionWorld.getNumCollisionObjects() - 1; i >= 0; --i) {
    impl_->collisionWorld.removeCollisionObject(impl_->collisionWorld.getCollisionObjectArray()[i]);
  }
}

size_t PhysicsSystem::ColliderCount() const {
  return impl_->registered;
}

size_t PhysicsSystem::OverlapCount() const {
  return impl_->overlaps.size();
}

void PhysicsSystem::Register(Collider& collider) {
  if (!collider.proxy_) collider.proxy_ = std::make_unique<ColliderProxy>();
  ColliderProxy& p = *collider.proxy_;
  if (p.serial != 0) return;
  p.serial = impl_->nextSerial++;
  p.queued = false;
  p.object.setUserPointer(&collider);
  impl_->Update(collider, false);
  collider.GetTransform().SetWatcher(this);
  ++impl_->registered;
  impl_->Rebalance();
}

void PhysicsSystem::Unregister(Collider& collider) {
  if (!collider.proxy_ || collider.proxy_->serial == 0) return;
  ColliderProxy& p = *collider.proxy_;
  uint64_t serial = p.serial;
  impl_->collisionWorld.removeCollisionObject(&p.object);
  p.serial = 0;
  p.queued = false;
  p.body.Reset();
  --impl_->registered;
  std::erase_if(impl_->overlaps,
                [serial](const Impl::Overlap& o) { return o.key.lo == serial || o.key.hi == serial; });
  // Keep watching while another volume on the object is registered.
  SceneObject& owner = collider.Owner();
  for (size_t i = 0; i < owner.ComponentSlotCount(); ++i) {
    auto* other = dynamic_cast<Collider*>(&owner.ComponentSlot(i));
    if (other && other->proxy_ && other->proxy_->serial != 0) return;
  }
  if (owner.GetTransform().Watcher() == this) owner.GetTransform().SetWatcher(nullptr);
}

void PhysicsSystem::Queue(Collider& collider) {
  ColliderProxy* p = collider.proxy_.get();
  if (!p || p->serial == 0 || p->queued) return;
  p->queued = true;
  impl_->queue.emplace_back(collider);
}

void PhysicsSystem::BodyChanged(Body& body) {
  for (Collider* c : body.Owner().GetComponentsInChildren<Collider>()) Queue(*c);
}

void PhysicsSystem::OnTransformChanged(Transform& transform) {
  SceneObject& owner = transform.Owner();
  for (size_t i = 0; i < owner.ComponentSlotCount(); ++i) {
    Component& c = owner.ComponentSlot(i);
    if (!c.IsAlive()) continue;
    if (auto* collider = dynamic_cast<Collider*>(&c)) Queue(*collider);
  }
}

void PhysicsSystem::OnFixedStep(World&, float) {
  impl_->Sync();
  impl_->FindOverlaps();
  if (impl_->fresh.empty()) return;
  std::vector<Impl::Overlap> fresh = std::move(impl_->fresh);
  impl_->fresh.clear();
  for (const Impl::Overlap& o : fresh) {
    impl_->Deliver(o.key, o.first, o.second);
    impl_->Deliver(o.key, o.second, o.first);
  }
}

std::optional<RaycastHit> PhysicsSystem::Raycast(const Ray& ray, float maxDistance,
                                                 uint32_t layerMask) {
  if (ray.direction.SqrMagnitude() < 0.5f || !(maxDistance > 0) || layerMask == 0) {
    return std::nullopt;
  }
  impl_->Sync();
  if (impl_->registered == 0) return std::nullopt;
  // An unlimited ray reaches just past the farthest corner of everything registered, which
  // keeps the hit fraction precise.
  btVector3 lo, hi;
  impl_->broadphase.getBroadphaseAabb(lo, hi);
  btVector3 origin = ToBt(ray.origin);
  btVector3 far{std::max(std::abs(lo.x() - origin.x()), std::abs(hi.x() - origin.x())),
                std::max(std::abs(lo.y() - origin.y()), std::abs(hi.y() - origin.y())),
                std::max(std::abs(lo.z() - origin.z()), std::abs(hi.z() - origin.z()))};
  float reach = std::min(maxDistance, far.length() + 1.0f);
  btVector3 to = origin + ToBt(ray.direction) * reach;
  MaskedClosestRay callback(origin, to, layerMask);
  impl_->collisionWorld.rayTest(origin, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.collider = static_cast<Collider*>(callback.m_collisionObject->getUserPointer());
  hit.object = &hit.collider->Owner();
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = FromBt(callback.m_hitNormalWorld);
  hit.distance = callback.m_closestHitFraction * reach;
  return hit;
}

}  // namespace seam
