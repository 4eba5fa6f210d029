/*
 * Checks the object pools and the timer that switches an object off, first apart and then
 * together. A manager fills its pools from templates while it is being added. A pull lends a copy
 * out, and deactivating that copy, directly or through an ancestor, returns it to the parent of
 * the first pool with its name. The tests follow copies through that loop by their parent, active
 * flag and index. They also cover the cases where nothing is handed out or back: empty, exhausted
 * or unknown pools, and a manager that is gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "support/TestTypes.h"
#include "util/DisableTimer.h"
#include "util/PoolManager.h"
#include "util/PoolMember.h"

namespace seam {

// Counts how often its object is shown under its pool's parent.
class PoolProbe : public Component {
 public:
  int enabled = 0;
  // One pull counts 1. A return that left the copy switched on under the active pool parent would
  // make it 2.
  void OnEnable() override { ++enabled; }
};
void RegisterPoolProbe(TypeRegistry& types) {
  RegisterComponent<PoolProbe, Component>(types, "PoolProbe");
}

// This file's own types, registered once by its tests.
void RegisterPoolTestTypes(TypeRegistry& types) {
  RegisterPoolProbe(types);
}

namespace {

struct Pools : ::testing::Test {
  // Declared before the world, so the types are registered before it is built and stay until after
  // it is destroyed.
  test::TestTypes types{RegisterPoolTestTypes};
  World world;
  SceneObject& templates = world.CreateTemplateRoot("Templates");
  SceneObject& spark = world.CreateObject("Spark", &templates.GetTransform());
  SceneObject& holder = world.CreateObject("Holder");
  SceneObject& managerObject = world.CreateObject("Pools");

  // The probe sits on the template, so the copies made from it carry one as well.
  Pools() { spark.AddComponent<PoolProbe>(); }

  // Only describes a pool; no copy exists until a manager is created with it.
  Pooling Pool(PoolNames name, int n) {
    Pooling p;
    p.POOLNAMES = name;
    p.templateObject.root = Ref<SceneObject>(spark);
    p.parent = Ref<SceneObject>(holder);
    p.totalMember = n;
    return p;
  }
  // The callback sets the pools before the manager starts up, so they are already filled when this
  // returns.
  PoolManager& Manager(std::vector<Pooling> pools) {
    return managerObject.AddComponent<PoolManager>(
        [&](PoolManager& m) { m.poolings = std::move(pools); });
  }
  // Goes by position in the list, not by name, so two pools sharing a name can be looked at
  // separately.
  const ObjectPool& Copies(PoolManager& m, size_t i) { return m.poolings[i].Copies(); }
};

TEST_F(Pools, ManagerFillsEveryPoolWhenCreatedWithTaggedInactiveCopies) {
  PoolManager& m = Manager({Pool(PoolNames::collectableParticle, 3), Pool(PoolNames::moneyUI, 0)});
  EXPECT_TRUE(m.isDone());
  EXPECT_EQ(PoolManager::Instance(world), &m);
  // Stops the test on a wrong size, before the loop reads copies that may not exist.
  ASSERT_EQ(Copies(m, 0).Size(), 3u);
  EXPECT_EQ(Copies(m, 1).Size(), 0u);
  for (size_t i = 0; i < 3; ++i) {
    SceneObject& c = *Copies(m, 0).Copy(i);
    EXPECT_FALSE(c.ActiveSelf());
    EXPECT_EQ(c.GetTransform().Parent(), &holder.GetTransform());
    ASSERT_NE(c.GetComponent<PoolMember>(), nullptr);
    EXPECT_EQ(c.GetComponent<PoolMember>()->poolNames, PoolNames::collectableParticle);
  }
  // A pool of zero members is known but has nothing to lend, so the pull gives null.
  EXPECT_EQ(m.PullFromPool(PoolNames::moneyUI), nullptr);
}

TEST_F(Pools, ASecondManagerRemovesItselfAndFillsNothing) {
  PoolManager& first = Manager({Pool(PoolNames::collectableParticle, 1)});
  SceneObject& other = world.CreateObject("Other");
  // The returned reference is not kept, because the component is already gone when the call
  // returns.
  other.AddComponent<PoolManager>(
      [&](PoolManager& m) { m.poolings = {Pool(PoolNames::collectableParticle, 5)}; });
  EXPECT_EQ(PoolManager::Instance(world), &first);
  EXPECT_EQ(other.GetComponent<PoolManager>(), nullptr);
  // One child from the first manager; had the second filled its pool there would be six.
  EXPECT_EQ(holder.GetTransform().ChildCount(), 1u);
}

TEST_F(Pools, PullsServeLowestFreeIndexAndADeactivatedCopyComesBack) {
  PoolManager& m = Manager({Pool(PoolNames::collectableParticle, 3)});
  const ObjectPool& copies = Copies(m, 0);
  SceneObject* a = m.PullFromPool(PoolNames::collectableParticle);
  SceneObject* b = m.PullFromPool(PoolNames::collectableParticle, {1, 2, 3});
  SceneObject* c = m.PullFromPool(PoolNames::collectableParticle, {4, 5, 6}, Quat::Euler(0, 90, 0));
  EXPECT_EQ(a, copies.Copy(0));
  EXPECT_EQ(b, copies.Copy(1));
  EXPECT_EQ(c, copies.Copy(2));
  EXPECT_EQ(b->GetTransform().Position(), Vec3(1, 2, 3));
  EXPECT_EQ(c->GetTransform().Rotation(), Quat::Euler(0, 90, 0));
  {
    Log::Capture log;
    EXPECT_EQ(m.PullFromPool(PoolNames::collectableParticle), nullptr);
    EXPECT_TRUE(log.Lines().empty());  // exhaustion is silent
  }
  // The user moved it elsewhere; deactivating it there is enough to give it back.
  SceneObject& elsewhere = world.CreateObject("Elsewhere");
  b->GetTransform().SetParent(&elsewhere.GetTransform(), true);
  b->SetActive(false);
  // The return happens inside SetActive, with no frame stepped, and keeps the copy's world
  // position.
  EXPECT_EQ(b->GetTransform().Parent(), &holder.GetTransform());
  EXPECT_EQ(b->GetTransform().Position(), Vec3(1, 2, 3));
  // Copies 0 and 2 are still out, so index 1 is the lowest free one again.
  EXPECT_EQ(m.PullFromPool(PoolNames::collectableParticle), b);
}

TEST_F(Pools, ACopyHiddenByAnAncestorGoesBackWithoutBeingShownUnderThePoolParent) {
  PoolManager& m = Manager({Pool(PoolNames::collectableParticle, 1)});
  SceneObject* copy = m.PullFromPool(PoolNames::collectableParticle);
  SceneObject& carrier = world.CreateObject("Carrier");
  copy->GetTransform().SetParent(&carrier.GetTransform(), true);
  PoolProbe& probe = *copy->GetComponent<PoolProbe>();
  EXPECT_EQ(probe.enabled, 1);
  carrier.SetActive(false);  // the copy's own flag stays set, its member is disabled
  EXPECT_EQ(copy->GetTransform().Parent(), &holder.GetTransform());
  // The return has to clear this flag before the move: the holder is active, so a copy still
  // flagged active would be enabled there and the probe would count 2.
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(probe.enabled, 1);
}

TEST_F(Pools, TheFirstOfTwoPoolsWithOneNameServesPullsAndReturns) {
  SceneObject& otherHolder = world.CreateObject("OtherHolder");
  Pooling second = Pool(PoolNames::collactableJump, 2);
  second.parent = Ref<SceneObject>(otherHolder);
  PoolManager& m = Manager({Pool(PoolNames::collactableJump, 1), second});
  SceneObject* first = m.PullFromPool(PoolNames::collactableJump);
  EXPECT_EQ(first, Copies(m, 0).Copy(0));
  // The second pool still has two free copies, but a pull doesn't go on to it once the first is
  // empty.
  EXPECT_EQ(m.PullFromPool(PoolNames::collactableJump), nullptr);
  // A copy of the second pool handed back by name lands under the first pool's parent.
  SceneObject& stray = *Copies(m, 1).Copy(0);
  // Copies start inactive, so it must be switched on first for the deactivation to count as one.
  stray.SetActive(true);
  stray.SetActive(false);
  EXPECT_EQ(stray.GetTransform().Parent(), &holder.GetTransform());
}

TEST_F(Pools, AnUnknownNameIsLoggedOnceAndGetsNothing) {
  PoolManager& m = Manager({Pool(PoolNames::collectableParticle, 1)});
  Log::Capture log;
  EXPECT_EQ(m.PullFromPool(PoolNames::collactableJump), nullptr);
  EXPECT_EQ(m.PullFromPool(PoolNames::collactableJump, {1, 1, 1}), nullptr);
  SceneObject& loose = world.CreateObject("Loose");
  m.BackToPool(PoolNames::collactableJump, loose);
  // Two pulls and one return use the missing name, yet only one line is logged; the object passed
  // in keeps its place and stays active.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"PoolManager has no pool collactableJump"});
  EXPECT_EQ(loose.GetTransform().Parent(), nullptr);
  EXPECT_TRUE(loose.ActiveSelf());
}

TEST_F(Pools, NothingGoesBackWithoutAManagerOrWhileTheSceneIsTornDown) {
  PoolManager& m = Manager({Pool(PoolNames::collectableParticle, 2)});
  SceneObject* lent = m.PullFromPool(PoolNames::collectableParticle);
  SceneObject& carrier = world.CreateObject("Carrier");
  lent->GetTransform().SetParent(&carrier.GetTransform(), true);
  // Destroying the lent copy (as a scene unload does) hands nothing back.
  world.Destroy(carrier);
  // Two copies were made and the lent one died with its carrier, so only the one never lent is
  // left.
  EXPECT_EQ(holder.GetTransform().ChildCount(), 1u);
  world.Step(0.02f);
  // Without a manager a deactivated copy stays where it is.
  SceneObject* other = m.PullFromPool(PoolNames::collectableParticle);
  // The destroyed copy held index 0, so this pull has to pass over it and serve the next one.
  ASSERT_NE(other, nullptr);
  SceneObject& carrier2 = world.CreateObject("Carrier2");
  other->GetTransform().SetParent(&carrier2.GetTransform(), true);
  world.Destroy(m);
  other->SetActive(false);
  EXPECT_EQ(other->GetTransform().Parent(), &carrier2.GetTransform());
}

TEST_F(Pools, APoolWithoutTemplateLogsAndHoldsNothing) {
  Pooling p = Pool(PoolNames::collectableParticle, 4);
  p.templateObject = {};
  Log::Capture log;
  PoolManager& m = Manager({p});
  EXPECT_TRUE(m.isDone());
  EXPECT_EQ(Copies(m, 0).Size(), 0u);
  // One line for the whole pool, not one for each of the four copies asked for.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(m.PullFromPool(PoolNames::collectableParticle), nullptr);
}

// ---- timed self-disable ----

struct Timer : ::testing::Test {
  World world;
  SceneObject& effect = world.CreateObject("Effect");
  DisableTimer& timer = effect.AddComponent<DisableTimer>();
  void Run(float seconds) {
    // Adding a half rounds to the nearest step count. Without it, a quotient just under 9 for 0.9
    // seconds would be cut to 8 steps.
    for (int i = 0; i < static_cast<int>(seconds / 0.1f + 0.5f); ++i) world.Step(0.1f);
  }
};

TEST_F(Timer, TheDefaultSecondDeactivatesTheObject) {
  Run(0.9f);
  EXPECT_TRUE(effect.ActiveSelf());
  // Makes 11 steps in all. Checking after 9 and 11 keeps clear of the tenth, where summed floats
  // may fall on either side of one second.
  Run(0.2f);
  EXPECT_FALSE(effect.ActiveSelf());
}

TEST_F(Timer, AnEarlierDeactivationEndsTheWaitAndTheNextActivationWaitsInFull) {
  Run(0.5f);
  effect.SetActive(false);
  effect.SetActive(true);
  Run(0.9f);
  // 1.4 seconds have run since the start, so a wait left over from the first activation would have
  // ended by now.
  EXPECT_TRUE(effect.ActiveSelf());
  Run(0.2f);
  EXPECT_FALSE(effect.ActiveSelf());
}

TEST_F(Timer, ZeroTimeWaitsForALaterFrame) {
  effect.SetActive(false);
  // Set while the object is inactive, so the next activation begins its wait with zero. Even then
  // the object stays active until a frame is stepped.
  timer.time = 0;
  effect.SetActive(true);
  EXPECT_TRUE(effect.ActiveSelf());
  world.Step(0.1f);
  EXPECT_FALSE(effect.ActiveSelf());
}

TEST_F(Timer, ATimedPooledCopyReturnsToItsPoolByItself) {
  SceneObject& holder = world.CreateObject("Holder");
  SceneObject& templates = world.CreateTemplateRoot("Templates");
  SceneObject& spark = world.CreateObject("Spark", &templates.GetTransform());
  spark.AddComponent<DisableTimer>().time = 0.5f;
  Pooling p;
  p.POOLNAMES = PoolNames::collectableParticle;
  p.templateObject.root = Ref<SceneObject>(spark);
  p.parent = Ref<SceneObject>(holder);
  p.totalMember = 1;
  PoolManager& m = world.CreateObject("Pools").AddComponent<PoolManager>(
      [&](PoolManager& pm) { pm.poolings = {p}; });
  SceneObject& track = world.CreateObject("Track");
  SceneObject* copy = m.PullFromPool(PoolNames::collectableParticle, {0, 0, 7});
  copy->GetTransform().SetParent(&track.GetTransform(), true);
  // Six steps pass the template's 0.5 seconds but not the default of one, so the copy must have
  // taken its time from the template.
  Run(0.6f);
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(copy->GetTransform().Parent(), &holder.GetTransform());
  // The pool holds a single copy, so getting the same one back shows that it is free again.
  EXPECT_EQ(m.PullFromPool(PoolNames::collectableParticle), copy);
}

}  // namespace
}  // namespace seam
