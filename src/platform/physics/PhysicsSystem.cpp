/*
 * Finds which volumes overlap and tells the objects on both sides, and answers ray casts, using
 * Bullet's trees and shape tests without a Bullet world. Registering places a volume in a tree at
 * once; later changes to its transform, size or body only queue it, and the queue is drained
 * before a step or a ray cast reads the trees. Each step compares its sorted overlaps with those
 * of the step before and delivers just the new ones. Overlaps are keyed by registration numbers,
 * so a volume registered again while still touching makes contact anew.
 */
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

btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

Collider& ColliderOf(const btDbvtNode* leaf) {
  return *static_cast<Collider*>(leaf->data);
}

// The range test comes first, since shifting by a negative count is undefined. Mask 5 has bits 0
// and 2 set, so layer 1 fails.
bool LayerInMask(int layer, uint32_t mask) {
  return layer >= 0 && layer < LayerSettings::kCount && ((mask >> layer) & 1u);
}

// Holds the two registration numbers, the smaller in `lo`. The defaulted comparison orders by `lo`
// and then `hi`, which also fixes the order in which new contacts are delivered.
struct PairKey {
  uint64_t lo = 0, hi = 0;
  auto operator<=>(const PairKey&) const = default;
};

// Reads the shape and placement stored in the proxy, so both must be up to date before a leaf is
// inserted or moved.
btDbvtVolume VolumeOf(const ColliderProxy& p) {
  btVector3 lo, hi;
  p.shape->getAabb(p.object.getWorldTransform(), lo, hi);
  return btDbvtVolume::FromMM(lo, hi);
}

// Collects the leaves a box query reaches.
struct LeafCollector : btDbvt::ICollide {
  std::vector<const btDbvtNode*>* out = nullptr;
  void Process(const btDbvtNode* leaf) override { out->push_back(leaf); }
};

}  // namespace

struct PhysicsSystem::Impl {
  struct Overlap {
    PairKey key;
    Ref<Collider> first;  // the earlier registered side, delivered to first
    Ref<Collider> second;
  };

  explicit Impl(World& w) : world(w) {}

  // Tests the ray against every volume on the masked layers whose box it crosses, keeping the
  // nearest hit; a volume containing the ray's origin is not hit.
  struct RayPolicy : btDbvt::ICollide {
    RayPolicy(const btVector3& f, const btVector3& t, uint32_t mask)
        : from(btQuaternion::getIdentity(), f),
          to(btQuaternion::getIdentity(), t),
          result(f, t),
          layerMask(mask) {}
    // The callback keeps its closest fraction so far and ignores farther hits, so the order in
    // which leaves arrive does not matter.
    void Process(const btDbvtNode* leaf) override {
      Collider& c = ColliderOf(leaf);
      if (!LayerInMask(c.Owner().Layer(), layerMask)) return;
      ColliderProxy& p = *c.proxy_;
      btCollisionWorld::rayTestSingle(from, to, &p.object, p.shape.get(),
                                      p.object.getWorldTransform(), result);
    }
    btTransform from, to;
    btCollisionWorld::ClosestRayResultCallback result;
    uint32_t layerMask;
  };

  World& world;
  // Volumes without a body sit in the still tree and are never paired with each other; each
  // step queries both trees once per moving volume, so the cost follows the movers, not the
  // number of volumes.
  btDbvt still;
  btDbvt moving;
  std::vector<Collider*> movers;
  // Holds references rather than pointers, because a collider can be destroyed between being
  // queued and being updated.
  std::vector<Ref<Collider>> queue;
  // Starts at 1, since 0 marks a proxy that is not registered.
  uint64_t nextSerial = 1;
  size_t registered = 0;
  std::vector<Overlap> overlaps;  // sorted by key
  std::vector<Overlap> current;
  std::vector<Overlap> fresh;
  // Scratch storage shared by the queries of a step, so that each mover does not allocate its own.
  std::vector<const btDbvtNode*> found;
  btNodeStack stack;
  int balancedLeaves[2] = {0, 0};
  static constexpr int kRebalanceBatch = 256;

  // Volumes added in track order grow a tree into a deep chain, which makes every later
  // insertion and query slow; a top-down rebuild after each batch of additions keeps it shallow.
  void Rebalance() {
    btDbvt* trees[2] = {&still, &moving};
    for (int i = 0; i < 2; ++i) {
      btDbvt& tree = *trees[i];
      int& seen = balancedLeaves[i];
      // Follows removals down, so that later additions are counted from the smaller tree.
      if (tree.m_leaves < seen) seen = tree.m_leaves;
      // From empty, the first rebuild comes at 257 leaves. Once an eighth of the tree exceeds 256,
      // growth must pass that share instead, so large trees are not rebuilt for every small batch.
      if (tree.m_leaves - seen <= std::max(kRebalanceBatch, tree.m_leaves / 8)) continue;
      // Only inner nodes are rebuilt; the leaves survive, so the pointers held by the proxies stay
      // valid.
      tree.optimizeTopDown(8);
      seen = tree.m_leaves;
    }
  }

  void Insert(Collider& c) {
    ColliderProxy& p = *c.proxy_;
    // `moving` must already have its new value here: it chooses the tree, and removal later relies
    // on it to find the same one.
    p.leaf = (p.moving ? moving : still).insert(VolumeOf(p), &c);
    if (p.moving) {
      p.moverIndex = movers.size();
      movers.push_back(&c);
    }
  }

  void Remove(Collider& c) {
    ColliderProxy& p = *c.proxy_;
    if (!p.leaf) return;
    (p.moving ? moving : still).remove(p.leaf);
    p.leaf = nullptr;
    if (p.moving) {
      // Fills the gap with the last mover instead of shifting the rest: removing A from A, B, C
      // leaves C, B. The moved entry's index has to follow, or its own removal would hit the wrong
      // slot. When the volume is itself last, the writes change nothing.
      Collider* last = movers.back();
      movers[p.moverIndex] = last;
      last->proxy_->moverIndex = p.moverIndex;
      movers.pop_back();
    }
  }

  // Brings one registered volume up to date with its transform, size and body.
  void Update(Collider& c) {
    ColliderProxy& p = *c.proxy_;
    const Transform& t = c.GetTransform();
    Collider::Shape shape = c.ScaledShape(t.LossyScale());
    // A volume that only moved or turned keeps its shape; a new one is built just when the scaled
    // size differs.
    if (!p.shape || !(shape == p.built)) {
      if (shape.sphere) {
        p.shape = std::make_unique<btSphereShape>(shape.radius);
      } else {
        auto box = std::make_unique<btBoxShape>(ToBt(shape.halfExtents));
        box->setMargin(0);  // the box is exact: no rounded shell around it
        p.shape = std::move(box);
      }
      p.built = shape;
      // The Bullet object holds a bare pointer and the old shape has just been freed, so it must
      // be redirected before anything reads it.
      p.object.setCollisionShape(p.shape.get());
    }
    Quat r = t.Rotation();
    // Scale is left out because the shape already contains it; the origin is the volume's centre,
    // not the object's.
    p.object.setWorldTransform(
        btTransform(btQuaternion(r.x, r.y, r.z, r.w), ToBt(t.TransformPoint(c.Center()))));
    p.body = Ref<Body>(c.AttachedBody());
    bool nowMoving = static_cast<bool>(p.body);
    // Same tree as before, so the leaf is refitted in place. Gaining or losing a body takes the
    // longer path below.
    if (p.leaf && nowMoving == p.moving) {
      btDbvtVolume volume = VolumeOf(p);
      (p.moving ? moving : still).update(p.leaf, volume);
      return;
    }
    // Must run before `moving` changes, while the flag still names the tree that holds the leaf.
    Remove(c);
    p.moving = nowMoving;
    Insert(c);
  }

  // Works on a list taken out of the queue, so changes queued during an update go into a new list
  // and the outer loop picks them up.
  void Sync() {
    while (!queue.empty()) {
      std::vector<Ref<Collider>> list = std::move(queue);
      queue.clear();
      for (const Ref<Collider>& r : list) {
        Collider* c = r.Get();
        // An entry can outlast its registration, so destroyed and unregistered volumes are passed
        // over.
        if (!c || c->proxy_->serial == 0) continue;
        // Cleared before the update, so that a further change can queue the volume again.
        c->proxy_->queued = false;
        Update(*c);
      }
    }
  }

  // Runs ahead of the costlier shape test. The bodies are those found at each volume's last
  // update, not looked up again here.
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
    // The guess is the solver's first search direction and must not be zero. Centres closer than
    // about a millionth of a unit get an arbitrary axis.
    if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults result;
    // Distance works on the shapes without their margins: a sphere is its centre point plus a
    // margin of its radius, a box has no margin.
    if (btGjkEpaSolver2::Distance(a.shape.get(), ta, b.shape.get(), tb, guess, result)) {
      // Two spheres of radius 0.5 with centres 0.8 apart overlap, as 0.8 is below 1. At exactly 1
      // they only touch, which does not count.
      return result.distance < a.shape->getMargin() + b.shape->getMargin();
    }
    // A false result can also mean that the solver failed, so only a reported penetration counts
    // as overlap.
    return result.status == btGjkEpaSolver2::sResults::Penetrating;
  }

  // The binary search needs `overlaps` sorted by key; erasing entries keeps that order.
  bool IsCurrent(const PairKey& key) const {
    auto it = std::lower_bound(overlaps.begin(), overlaps.end(), key,
                               [](const Overlap& o, const PairKey& k) { return o.key < k; });
    return it != overlaps.end() && it->key == key;
  }

  void Consider(Collider& a, Collider& b) {
    if (!MayTouch(a, b) || !Overlapping(*a.proxy_, *b.proxy_)) return;
    // Ordering by registration gives a pair the same key whichever side found it, so it can be
    // matched with the previous step.
    bool aFirst = a.proxy_->serial < b.proxy_->serial;
    Collider& first = aFirst ? a : b;
    Collider& second = aFirst ? b : a;
    current.push_back({{first.proxy_->serial, second.proxy_->serial},
                       Ref<Collider>(first),
                       Ref<Collider>(second)});
  }

  void FindOverlaps() {
    Rebalance();
    // Does a little upkeep per step, spreading the cost of keeping the still tree in shape.
    still.optimizeIncremental(1);
    current.clear();
    LeafCollector collect;
    collect.out = &found;
    for (Collider* m : movers) {
      const btDbvtVolume& volume = m->proxy_->leaf->volume;
      found.clear();
      still.collideTVNoStackAlloc(still.m_root, volume, stack, collect);
      for (const btDbvtNode* leaf : found) Consider(*m, ColliderOf(leaf));
      found.clear();
      moving.collideTVNoStackAlloc(moving.m_root, volume, stack, collect);
      for (const btDbvtNode* leaf : found) {
        // The query also returns the mover itself; the strict comparison below drops it.
        Collider& other = ColliderOf(leaf);
        // Each pair of moving volumes is met from both sides; take it from the earlier one.
        if (m->proxy_->serial < other.proxy_->serial) Consider(*m, other);
      }
    }
    std::sort(current.begin(), current.end(),
              [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
    // Example: with (1,2) known and (1,2) and (1,5) found now, only (1,5) is fresh. Both lists
    // must be sorted by the same key.
    fresh.clear();
    std::set_difference(current.begin(), current.end(), overlaps.begin(), overlaps.end(),
                        std::back_inserter(fresh),
                        [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
    // Has to happen before delivery, which looks each key up in `overlaps`. The old list becomes
    // the next step's buffer.
    overlaps.swap(current);
  }

  // Gives `self`'s object the contact with `other`, component by component, while the overlap
  // lasts.
  void Deliver(const PairKey& key, const Ref<Collider>& self, const Ref<Collider>& other) {
    if (!IsCurrent(key) || !self || !other) return;
    SceneObject& object = self->Owner();
    // A snapshot, because a callback may add or remove components on this object while the contact
    // is being handed out.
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
      // Checked anew for each receiver, since an earlier one may have destroyed a component or the
      // other volume, or hidden the object.
      if (!c || !o || !c->Owner().ActiveInTree()) continue;
      c->OnTriggerEnter(*o);
    }
  }
};

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsSystem::~PhysicsSystem() = default;

size_t PhysicsSystem::ColliderCount() const {
  return impl_->registered;
}

size_t PhysicsSystem::OverlapCount() const {
  return impl_->overlaps.size();
}

void PhysicsSystem::Register(Collider& collider) {
  // The proxy is kept after unregistering, so a volume that is switched on again can reuse its
  // shape.
  if (!collider.proxy_) collider.proxy_ = std::make_unique<ColliderProxy>();
  ColliderProxy& p = *collider.proxy_;
  // Makes a repeated registration harmless: the number, the leaf and the count stay as they are.
  if (p.serial != 0) return;
  p.serial = impl_->nextSerial++;
  p.queued = false;
  p.object.setUserPointer(&collider);
  // Fills in the shape, placement and body and inserts the leaf at once, without waiting for the
  // queue.
  impl_->Update(collider);
  collider.GetTransform().AddWatcher(this);
  ++impl_->registered;
  impl_->Rebalance();
}

void PhysicsSystem::Unregister(Collider& collider) {
  if (!collider.proxy_ || collider.proxy_->serial == 0) return;
  ColliderProxy& p = *collider.proxy_;
  // Saved because the proxy's number is cleared before the overlaps are searched for it.
  uint64_t serial = p.serial;
  impl_->Remove(collider);
  p.serial = 0;
  p.queued = false;
  p.body.Reset();
  --impl_->registered;
  // Also cuts short a delivery under way, which looks its key up again before each callback.
  std::erase_if(impl_->overlaps, [serial](const Impl::Overlap& o) {
    return o.key.lo == serial || o.key.hi == serial;
  });
  // Keep watching while another volume on the object is registered.
  SceneObject& owner = collider.Owner();
  for (size_t i = 0; i < owner.ComponentSlotCount(); ++i) {
    auto* other = dynamic_cast<Collider*>(&owner.ComponentSlot(i));
    if (other && other->proxy_ && other->proxy_->serial != 0) return;
  }
  owner.GetTransform().RemoveWatcher(this);
}

void PhysicsSystem::Queue(Collider& collider) {
  ColliderProxy* p = collider.proxy_.get();
  // The flag keeps a volume in the queue once, however often it changes before the next sync.
  if (!p || p->serial == 0 || p->queued) return;
  p->queued = true;
  impl_->queue.emplace_back(collider);
}

void PhysicsSystem::BodyChanged(Body& body) {
  // Reaches below nested bodies too; those volumes just find their nearer body again.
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
  // The queue goes first, so overlaps are judged on current placements. Moves made by the
  // callbacks below wait for a later sync.
  impl_->Sync();
  impl_->FindOverlaps();
  if (impl_->fresh.empty()) return;
  // Moved into a local list so that the loop does not depend on shared state while game callbacks
  // run.
  std::vector<Impl::Overlap> fresh = std::move(impl_->fresh);
  impl_->fresh.clear();
  // The earlier registered side hears first. If its callback ends the overlap, for example by
  // disabling a volume, the other side gets nothing.
  for (const Impl::Overlap& o : fresh) {
    impl_->Deliver(o.key, o.first, o.second);
    impl_->Deliver(o.key, o.second, o.first);
  }
}

std::optional<RaycastHit> PhysicsSystem::Raycast(const Ray& ray, float maxDistance,
                                                 uint32_t layerMask) {
  // Expects a unit direction, which is not normalised here; the test turns away zero and very
  // short ones. The negated comparison also rejects a NaN distance.
  if (ray.direction.SqrMagnitude() < 0.5f || !(maxDistance > 0) || layerMask == 0) {
    return std::nullopt;
  }
  impl_->Sync();
  if (impl_->registered == 0) return std::nullopt;
  // An unlimited ray reaches just past the farthest corner of everything registered, which
  // keeps the hit fraction precise.
  btVector3 origin = ToBt(ray.origin);
  btVector3 farthest(0, 0, 0);
  for (const btDbvt* tree : {&impl_->still, &impl_->moving}) {
    if (!tree->m_root) continue;
    const btDbvtVolume& v = tree->m_root->volume;
    for (int axis = 0; axis < 3; ++axis) {
      // Takes the farther face on each axis: from x = 0, a tree spanning -3 to 10 gives 10.
      btScalar reachAxis = std::max(std::abs(v.Mins()[axis] - origin[axis]),
                                    std::abs(v.Maxs()[axis] - origin[axis]));
      farthest[axis] = std::max(farthest[axis], reachAxis);
    }
  }
  // With farthest reaches of (3, 4, 0) the limit is 5 + 1 = 6, so an infinite distance becomes 6
  // while a distance of 2 stays 2.
  float reach = std::min(maxDistance, farthest.length() + 1.0f);
  btVector3 to = origin + ToBt(ray.direction) * reach;
  // One policy serves both trees, so a hit in the still tree is replaced only by a nearer one in
  // the moving tree.
  Impl::RayPolicy policy(origin, to, layerMask);
  btDbvt::rayTest(impl_->still.m_root, origin, to, policy);
  btDbvt::rayTest(impl_->moving.m_root, origin, to, policy);
  const auto& callback = policy.result;
  if (!callback.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.collider = static_cast<Collider*>(callback.m_collisionObject->getUserPointer());
  hit.object = &hit.collider->Owner();
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = FromBt(callback.m_hitNormalWorld);
  // The fraction runs along the shortened ray, so it is scaled by `reach` and not by
  // `maxDistance`.
  hit.distance = callback.m_closestHitFraction * reach;
  return hit;
}

}  // namespace seam
