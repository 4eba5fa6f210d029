/*
 * Checks a pool of copies made from one source object: lending, taking back and coping with
 * destroyed copies. Fill makes inactive copies under a parent, Lend activates the lowest free one,
 * and TakeBack hides a copy, restores its inside and returns it to the parent. A living copy is
 * free when it is not active in the scene, so hiding one is enough to lend it again. Probe counts
 * hook calls and can call TakeBack from its own disable hook, which tests nested returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/motion/ObjectPool.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "support/TestTypes.h"

namespace seam {

// Counts its hooks; optionally hands its object back to a pool when disabled.
class Probe : public Component {
 public:
  int created = 0, enabled = 0, disabled = 0;
  ObjectPool* returnTo = nullptr;
  void OnCreate() override { ++created; }
  void OnEnable() override { ++enabled; }
  void OnDisable() override {
    ++disabled;
    // Runs while the object is still being deactivated, so TakeBack is entered from inside
    // SetActive, or from inside another TakeBack.
    if (returnTo) returnTo->TakeBack(Owner());
  }
};
void RegisterProbe(TypeRegistry& types) {
  RegisterComponent<Probe, Component>(types, "Probe");
}

// This file's own types, registered once by its tests.
void RegisterObjectPoolTestTypes(TypeRegistry& types) {
  RegisterProbe(types);
}

namespace {

struct PoolWorld : ::testing::Test {
  test::TestTypes types{RegisterObjectPoolTestTypes};
  ObjectPool pool;  // outlives the world, whose teardown disables the probes
  World world;
  SceneObject& source = world.CreateObject("Spark");
  SceneObject& child = world.CreateObject("Glow", &source.GetTransform());
  SceneObject& parent = world.CreateObject("Pool");

  // Gives the source state that a returned copy can be checked against: a hidden child at (0, 1,
  // 0) with a red material. Fill must come later, so that the copies are made from the finished
  // source.
  PoolWorld() {
    source.AddComponent<Probe>();
    child.GetTransform().SetLocalPosition({0, 1, 0});
    child.SetActive(false);
    auto material = std::make_shared<Material>();
    material->color = Rgba{1, 0, 0, 1};
    child.AddComponent<Renderer>().sharedMaterials = {material};
  }
  void Fill(int n) { pool.Fill(world, source, &parent.GetTransform(), n); }
  Probe& ProbeOf(SceneObject& o) { return *o.GetComponent<Probe>(); }
};

TEST_F(PoolWorld, CopiesAreMadeInactiveUnderTheParentWithoutRunningTheirHooks) {
  Fill(3);
  ASSERT_EQ(pool.Size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SceneObject& c = *pool.Copy(i);
    EXPECT_FALSE(c.ActiveSelf());
    EXPECT_EQ(c.GetTransform().Parent(), &parent.GetTransform());
    EXPECT_EQ(ProbeOf(c).created, 0);
  }
  SceneObject* lent = pool.Lend();
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(ProbeOf(*lent).created, 1);
  EXPECT_EQ(ProbeOf(*lent).enabled, 1);
}

TEST_F(PoolWorld, LowestFreeIndexWinsAndAFullPoolLendsNothing) {
  Fill(3);
  std::vector<SceneObject*> lent{pool.Lend(), pool.Lend(), pool.Lend()};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lent[i], pool.Copy(i));
  EXPECT_EQ(pool.Lend(), nullptr);
  // Hiding the copy frees it without a TakeBack; index 1 is then the lowest free one.
  lent[1]->SetActive(false);
  EXPECT_EQ(pool.Lend(), pool.Copy(1));
  ObjectPool empty;
  empty.Fill(world, source, &parent.GetTransform(), 0);
  EXPECT_EQ(empty.Lend(), nullptr);
}

TEST_F(PoolWorld, LendPlacesBeforeShowing) {
  Fill(1);
  Vec3 seen;
  struct Watch : Component {
    Vec3* seen = nullptr;
    void OnEnable() override {
      if (seen) *seen = GetTransform().Position();
    }
  };
  // The copy is still inactive, so the pointer is set before OnEnable first runs.
  pool.Copy(0)->AddComponent<Watch>().seen = &seen;
  SceneObject* c = pool.Lend({4, 5, 6}, Quat::Euler(0, 90, 0));
  // The hook itself read this position; placing the copy after activating it would have recorded
  // another one.
  EXPECT_EQ(seen, Vec3(4, 5, 6));
  EXPECT_EQ(c->GetTransform().Rotation(), Quat::Euler(0, 90, 0));
}

TEST_F(PoolWorld, ACopyWhoseAncestorIsHiddenCountsAsFree) {
  Fill(1);
  SceneObject* c = pool.Lend();
  parent.SetActive(false);
  // The copy's own active flag is still set; it counts as free because its parent is hidden.
  EXPECT_EQ(pool.FreeCount(), 1u);
  EXPECT_EQ(pool.Lend(), c);
}

TEST_F(PoolWorld, TakeBackHidesFirstThenMovesUnderTheParentKeepingTheWorldPlacement) {
  Fill(1);
  SceneObject& elsewhere = world.CreateObject("Elsewhere");
  elsewhere.GetTransform().SetPosition({10, 0, 0});
  SceneObject* c = pool.Lend({1, 2, 3});
  c->GetTransform().SetParent(&elsewhere.GetTransform(), true);
  c->GetTransform().SetLocalScale({2, 2, 2});
  Probe& probe = ProbeOf(*c);
  elsewhere.SetActive(false);  // the copy is hidden by an ancestor, its own flag still set
  // Taken after the ancestor is hidden, so an enable caused by moving the copy under the active
  // pool parent would show as a difference.
  int enables = probe.enabled;
  pool.TakeBack(*c);
  EXPECT_EQ(probe.enabled, enables);  // no enable under the pool's parent on the way back
  EXPECT_FALSE(c->ActiveSelf());
  EXPECT_EQ(c->GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(c->GetTransform().Position(), Vec3(1, 2, 3));
  EXPECT_EQ(c->GetTransform().LossyScale(), Vec3(2, 2, 2));
}

TEST_F(PoolWorld, TakeBackResetsTheInsideAndIgnoresTheReturnItsOwnHooksAskFor) {
  Fill(2);
  for (size_t i = 0; i < 2; ++i) ProbeOf(*pool.Copy(i)).returnTo = &pool;
  SceneObject* c = pool.Lend();
  SceneObject& glow = c->GetTransform().Child(0).Owner();
  glow.SetActive(true);
  glow.GetTransform().SetLocalPosition({0, 5, 5});
  glow.GetComponent<Renderer>()->GetMaterial().color = Rgba{0, 0, 1, 1};
  c->SetActive(false);  // the probe hands it back from inside its disable hook
  // One disable for SetActive and the nested TakeBack together: the object is already going
  // inactive, so hiding it again runs no second hook.
  EXPECT_EQ(ProbeOf(*c).disabled, 1);
  EXPECT_FALSE(glow.ActiveSelf());
  EXPECT_EQ(glow.GetTransform().LocalPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(glow.GetComponent<Renderer>()->GetMaterial().color, (Rgba{1, 0, 0, 1}));
  // The template's own material is untouched by either copy.
  EXPECT_EQ(child.GetComponent<Renderer>()->sharedMaterials[0]->color, (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(pool.Lend(), c);
}

TEST_F(PoolWorld, ACopyHandedBackFromAnotherCopysHooksIsTakenBackInFull) {
  Fill(2);
  SceneObject* a = pool.Lend();
  SceneObject* b = pool.Lend();
  SceneObject& elsewhere = world.CreateObject("Elsewhere");
  // Moved away from the pool parent so that the parent check below can tell a full return from one
  // that just hides the copy.
  b->GetTransform().SetParent(&elsewhere.GetTransform(), true);
  struct HideOther : Component {
    SceneObject* other = nullptr;
    ObjectPool* pool = nullptr;
    void OnDisable() override {
      other->SetActive(false);
      pool->TakeBack(*other);
    }
  };
  HideOther& hook = a->AddComponent<HideOther>();
  hook.other = b;
  hook.pool = &pool;
  pool.TakeBack(*a);
  EXPECT_EQ(b->GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(pool.FreeCount(), 2u);
}

TEST_F(PoolWorld, ADestroyedCopyIsNeverLentAgainAndThePoolDoesNotGrow) {
  Fill(2);
  SceneObject* first = pool.Lend();
  world.Destroy(*first);
  // The slot stays and reads as null, so the other copy keeps its index.
  EXPECT_EQ(pool.Copy(0), nullptr);
  EXPECT_EQ(pool.Lend(), pool.Copy(1));
  EXPECT_EQ(pool.Lend(), nullptr);
  EXPECT_EQ(pool.Size(), 2u);
}

}  // namespace
}  // namespace seam
