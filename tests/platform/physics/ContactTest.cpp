/*
 * Checks when two volumes make contact, who hears of it and in what order. The fixture builds
 * trigger boxes and moving spheres, gives them probes, and lets the probes write into one shared
 * journal, so a test can compare the exact sequence of calls. Contacts are found during a fixed
 * step, so a test changes positions or flags first, steps the world, then reads the result. Order
 * depends on when colliders were enabled, which makes the order of creating objects part of a
 * test. Two tables of cases cover the contact rules and the shapes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactProbe.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/World.h"
#include "support/TestTypes.h"

namespace seam {

void RegisterContactProbe(TypeRegistry& types) {
  RegisterComponent<ContactProbe, Component>(types, "ContactProbe")
      .Field("label", &ContactProbe::label);
}

// This file's own types, registered once by its tests.
void RegisterContactTestTypes(TypeRegistry& types) {
  RegisterContactProbe(types);
}

namespace {

using Journal = std::vector<std::string>;

class ContactTest : public ::testing::Test {
 protected:
  test::TestTypes types{RegisterContactTestTypes};
  // A unit trigger box with a probe.
  SceneObject& Volume(const std::string& name, Vec3 at, Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, parent);
    o.GetTransform().SetPosition(at);
    o.AddComponent<BoxCollider>([](BoxCollider& b) { b.SetTrigger(true); });
    Probe(o);
    return o;
  }
  // A moving object: a body, a sphere of radius 0.25 and a probe.
  SceneObject& Runner(const std::string& name, Vec3 at) {
    SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(at);
    o.AddComponent<Body>();
    o.AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.25f); });
    Probe(o);
    return o;
  }
  // Can be called more than once on an object, and the label then tells the lines apart: gate.p
  // and gate.q. The tests count on GetComponent giving the probe added first.
  ContactProbe& Probe(SceneObject& o, const std::string& label = "p") {
    return o.AddComponent<ContactProbe>([&](ContactProbe& p) {
      p.label = label;
      p.journal = &journal;
    });
  }
  // One frame of exactly one fixed step.
  void Step() { world.Step(World::kFixedFrameTime); }

  World world;
  Journal journal;
};

// One row of the rules table. setup receives a touching pair with a body on the runner and may
// change it; contact says whether the pair must still meet.
struct RuleCase {
  const char* name;
  std::function<void(World&, SceneObject& runner, SceneObject& gate)> setup;
  bool contact;
  friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

class ContactRuleTest : public ContactTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ContactRuleTest, PairMakesContactOnlyWhenEveryRuleHolds) {
  SceneObject& runner = Runner("runner", {0, 0, 0});
  // The near face of the gate lies at 0.5 - 0.5 = 0, right at the sphere's centre, so the pair
  // touches until setup changes something.
  SceneObject& gate = Volume("gate", {0, 0, 0.5f});
  GetParam().setup(world, runner, gate);
  Step();
  Journal expected;
  // The runner's collider was enabled first, so the runner hears first; both sides report the
  // contact or neither does.
  if (GetParam().contact) expected = {"runner.p<-gate", "gate.p<-runner"};
  EXPECT_EQ(journal, expected);
}

// Starting from a touching pair, some rows take away one requirement: an enabled body on at least
// one side, enabled colliders, active objects, layers that may touch, or overlapping volumes.
// Other rows change something that must not matter, such as a second body or a solid gate.
INSTANTIATE_TEST_SUITE_P(
    Rules, ContactRuleTest,
    ::testing::Values(
        RuleCase{"BodyOnOneSide", [](World&, SceneObject&, SceneObject&) {}, true},
        RuleCase{"NoBodyOnEitherSide",
                 [](World& w, SceneObject& r, SceneObject&) { w.Destroy(*r.GetComponent<Body>()); },
                 false},
        RuleCase{
            "DisabledBodyCountsAsNone",
            [](World&, SceneObject& r, SceneObject&) { r.GetComponent<Body>()->SetEnabled(false); },
            false},
        RuleCase{"BodyOnBothSides",
                 [](World&, SceneObject&, SceneObject& g) { g.AddComponent<Body>(); }, true},
        RuleCase{"DisabledColliderOnTriggerSide",
                 [](World&, SceneObject&, SceneObject& g) {
                   g.GetComponent<Collider>()->SetEnabled(false);
                 },
                 false},
        RuleCase{"DisabledColliderOnBodySide",
                 [](World&, SceneObject& r, SceneObject&) {
                   r.GetComponent<Collider>()->SetEnabled(false);
                 },
                 false},
        RuleCase{"HiddenTrigger", [](World&, SceneObject&, SceneObject& g) { g.SetActive(false); },
                 false},
        RuleCase{"HiddenRunner", [](World&, SceneObject& r, SceneObject&) { r.SetActive(false); },
                 false},
        RuleCase{"LayersThatMayNotTouch",
                 [](World& w, SceneObject& r, SceneObject& g) {
                   r.SetLayer(3);
                   g.SetLayer(5);
                   w.Layers().SetCanTouch(3, 5, false);
                 },
                 false},
        RuleCase{"OtherLayerPairBlockedOnly",
                 [](World& w, SceneObject& r, SceneObject& g) {
                   r.SetLayer(3);
                   g.SetLayer(5);
                   // Neither blocked pair is 3 with 5, so the runner and gate still touch.
                   w.Layers().SetCanTouch(3, 4, false);
                   w.Layers().SetCanTouch(5, 5, false);
                 },
                 true},
        RuleCase{"SolidVolumesTouchLikeTriggers",
                 [](World&, SceneObject&, SceneObject& g) {
                   g.GetComponent<Collider>()->SetTrigger(false);
                 },
                 true},
        RuleCase{"ApartVolumes",
                 [](World&, SceneObject&, SceneObject& g) {
                   // The near face moves to 0.76 - 0.5 = 0.26, just beyond the sphere's 0.25.
                   g.GetTransform().SetPosition({0, 0, 0.76f});
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, EnterIsDeliveredOnceToEveryComponentOfBothObjects) {
  SceneObject& gate = Volume("gate", {0, 0, 5});
  Probe(gate, "q");
  SceneObject& runner = Runner("runner", {0, 0, 0});
  Collider* runnerVolume = runner.GetComponent<Collider>();
  std::vector<Collider*> seenByGate;
  gate.GetComponent<ContactProbe>()->onEnter = [&](ContactProbe&, Collider& other) {
    seenByGate.push_back(&other);
  };
  Step();
  EXPECT_TRUE(journal.empty());
  runner.GetTransform().SetPosition({0, 0, 4.6f});
  Step();
  // The gate was enabled first, so its object hears first, each component in list order.
  EXPECT_EQ(journal, (Journal{"gate.p<-runner", "gate.q<-runner", "runner.p<-gate"}));
  EXPECT_EQ(seenByGate, (std::vector<Collider*>{runnerVolume}));
  journal.clear();
  for (int i = 0; i < 5; ++i) {
    // Five moves of 0.05 take the runner from 4.6 to 4.85, still inside the gate, so the overlap
    // holds throughout.
    runner.GetTransform().Translate({0, 0, 0.05f});
    Step();
  }
  EXPECT_TRUE(journal.empty()) << "an overlap that lasts enters only once";
}

TEST_F(ContactTest, DisabledComponentsOnAnActiveObjectStillHear) {
  SceneObject& gate = Volume("gate", {0, 0, 0});
  // This switches off the probe, not the collider. Hearing depends on the object being active, not
  // on the component being enabled.
  gate.GetComponent<ContactProbe>()->SetEnabled(false);
  Runner("runner", {0, 0, 0});
  Step();
  EXPECT_EQ(journal, (Journal{"gate.p<-runner", "runner.p<-gate"}));
}

TEST_F(ContactTest, LeavingAndComingBackEntersAgain) {
  Volume("gate", {0, 0, 0});
  SceneObject& runner = Runner("runner", {0, 0, 0});
  Step();
  // At 3 the sphere starts at 2.75, clear of the gate's far face at 0.5. The step that follows is
  // needed for the pair to be seen apart.
  runner.GetTransform().SetPosition({0, 0, 3});
  Step();
  runner.GetTransform().SetPosition({0, 0, 0.1f});
  Step();
  EXPECT_EQ(journal,
            (Journal{"gate.p<-runner", "runner.p<-gate", "gate.p<-runner", "runner.p<-gate"}));
}

TEST_F(ContactTest, HidingEitherSideEndsTheOverlapSilentlyAndShowingEntersAgain) {
  SceneObject& gate = Volume("gate", {0, 0, 0});
  SceneObject& runner = Runner("runner", {0, 0, 0});
  Step();
  journal.clear();
  // A side shown again enables its collider anew, so it now hears second.
  struct Case {
    SceneObject* side;
    Journal expected;
  };
  for (const Case& c : {Case{&gate, {"runner.p<-gate", "gate.p<-runner"}},
                        Case{&runner, {"gate.p<-runner", "runner.p<-gate"}}}) {
    c.side->SetActive(false);
    Step();
    EXPECT_TRUE(journal.empty());
    // The probes have a hook for entering only, so the count is the way to see that the overlap
    // has ended.
    EXPECT_EQ(world.GetSystem<PhysicsSystem>().OverlapCount(), 0u);
    c.side->SetActive(true);
    Step();
    EXPECT_EQ(journal, c.expected) << c.side->Name();
    journal.clear();
  }
  // Disabling and enabling a collider inside one frame's gap also ends the overlap.
  gate.GetComponent<Collider>()->SetEnabled(false);
  // No step falls between the two calls, yet the pair enters again. The gate's collider is now the
  // one enabled last, so the runner hears first.
  gate.GetComponent<Collider>()->SetEnabled(true);
  Step();
  EXPECT_EQ(journal, (Journal{"runner.p<-gate", "gate.p<-runner"}));
}

TEST_F(ContactTest, TwoVolumesOfOneBodyMakeTwoContactsAndNeverTouchEachOther) {
  SceneObject& gate = Volume("gate", {0, 0, 5});
  SceneObject& runner = world.CreateObject("runner");
  runner.AddComponent<Body>();
  SceneObject& left = world.CreateObject("left", &runner.GetTransform());
  // left spans x -0.45 to 0.05 and right spans -0.1 to 0.5, so they do overlap; the shared body on
  // runner is what rules out a contact.
  left.GetTransform().SetLocalPosition({-0.2f, 0, 0});
  left.AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.5f, 0.5f}); });
  SceneObject& right = world.CreateObject("right", &runner.GetTransform());
  right.GetTransform().SetLocalPosition({0.2f, 0, 0});
  right.AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.3f); });
  Step();
  EXPECT_TRUE(journal.empty()) << "left and right overlap but share a body";

  runner.GetTransform().SetPosition({0, 0, 4.8f});  // the parent moves both volumes
  Step();
  // One line per volume, named after the child object that holds the collider. left and right have
  // no probes, so nothing is logged from their side.
  EXPECT_EQ(journal, (Journal{"gate.p<-left", "gate.p<-right"}));
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().OverlapCount(), 2u);
  (void)gate;
}

TEST_F(ContactTest, NearestBodyAboveOwnsTheVolume) {
  SceneObject& outer = world.CreateObject("outer");
  outer.AddComponent<Body>();
  SceneObject& inner = world.CreateObject("inner", &outer.GetTransform());
  Body& innerBody = inner.AddComponent<Body>();
  outer.AddComponent<BoxCollider>();
  BoxCollider& innerVolume = inner.AddComponent<BoxCollider>();
  Probe(outer);
  Probe(inner);
  EXPECT_EQ(innerVolume.AttachedBody(), &innerBody);
  Step();
  // Two bodies: the overlapping volumes touch.
  EXPECT_EQ(journal, (Journal{"outer.p<-inner", "inner.p<-outer"}));
  journal.clear();
  innerBody.SetEnabled(false);  // now both belong to the outer body
  // A disabled body is passed over and the search goes on to the next one up.
  EXPECT_EQ(innerVolume.AttachedBody(), outer.GetComponent<Body>());
  Step();
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().OverlapCount(), 0u);
  innerBody.SetEnabled(true);
  Step();
  EXPECT_EQ(journal, (Journal{"outer.p<-inner", "inner.p<-outer"}));
}

TEST_F(ContactTest, VolumesWithoutBodyStillMoveAndABodyAddedLaterCounts) {
  SceneObject& runner = Runner("runner", {0, 0, 0});
  SceneObject& holder = world.CreateObject("holder");
  holder.GetTransform().SetPosition({10, 0, 0});
  Volume("piece", {10, 0, 0}, &holder.GetTransform());
  Step();
  EXPECT_TRUE(journal.empty());
  holder.GetTransform().SetPosition({0.3f, 0, 0});  // moving a still volume through its parent
  Step();
  EXPECT_EQ(journal, (Journal{"runner.p<-piece", "piece.p<-runner"}));
  journal.clear();

  SceneObject& a = Volume("a", {20, 0, 0});
  // a and b overlap by half a box but have no body between them, so the step below stays silent.
  Volume("b", {20, 0, 0.5f});
  Step();
  EXPECT_TRUE(journal.empty());
  // The body is added without moving anything; the standing overlap turns into a contact at the
  // next step.
  a.AddComponent<Body>();
  Step();
  EXPECT_EQ(journal, (Journal{"a.p<-b", "b.p<-a"}));
  (void)runner;
}

TEST_F(ContactTest, ComponentsDestroyedOrHiddenByAnEarlierCallbackHearNoMore) {
  SceneObject& gate = Volume("gate", {0, 0, 0});
  ContactProbe& second = Probe(gate, "second");
  gate.GetComponent<ContactProbe>()->onEnter = [&](ContactProbe&, Collider&) {
    // The probe removed here is next in the gate's list, so gate.second does not appear; the
    // runner's side still hears.
    world.Destroy(second);
  };
  SceneObject& runner = Runner("runner", {0, 0, 0});
  Step();
  EXPECT_EQ(journal, (Journal{"gate.p<-runner", "runner.p<-gate"}));
  journal.clear();

  // A callback that hides the other side ends the overlap: nothing further of that pair.
  SceneObject& wall = Volume("wall", {0, 0, 3});
  wall.GetComponent<ContactProbe>()->onEnter = [&](ContactProbe&, Collider& other) {
    // The runner was enabled before the wall, so it has heard by now. Hiding it here ends the pair
    // before wall.late gets its turn.
    other.Owner().SetActive(false);
  };
  Probe(wall, "late");
  runner.GetTransform().SetPosition({0, 0, 3});
  Step();
  EXPECT_EQ(journal, (Journal{"runner.p<-wall", "wall.p<-runner"})) << "wall.late hears nothing";
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().OverlapCount(), 0u);
}

TEST_F(ContactTest, NewContactsOfOneStepFollowTheOrderCollidersWereEnabled) {
  SceneObject& runner = Runner("runner", {0, 0, 10});
  // The names are out of alphabetical order, so sorting by name would not give the expected lines.
  // The three boxes share one place but have no body, so they make no contact with one another.
  for (const char* name : {"c", "a", "b"}) Volume(name, {0, 0, 0});
  runner.GetTransform().SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(journal, (Journal{"runner.p<-c", "c.p<-runner", "runner.p<-a", "a.p<-runner",
                              "runner.p<-b", "b.p<-runner"}));
}

TEST_F(ContactTest, ContactsArriveInTheFixedStepBeforeTheFrame) {
  SceneObject& gate = Volume("gate", {0, 0, 0});
  gate.GetComponent<ContactProbe>()->onEnter = [&](ContactProbe& self, Collider&) {
    EXPECT_EQ(self.GetWorld().CurrentStep(), FrameStep::FixedSteps);
  };
  Runner("runner", {0, 0, 0});
  world.Step(0.01f);  // no fixed step is due yet
  EXPECT_TRUE(journal.empty());
  world.Step(0.01f);
  EXPECT_EQ(journal.size(), 2u);
}

// One row of the shapes table: makeStill adds the collider once the object is placed, turned and
// scaled, and overlap says whether it must meet the runner's sphere.
struct ShapeCase {
  const char* name;
  std::function<void(SceneObject& still)> makeStill;
  Vec3 stillAt;
  Vec3 stillEuler;
  Vec3 stillScale;
  bool overlap;
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class ShapeOverlapTest : public ContactTest, public ::testing::WithParamInterface<ShapeCase> {};

// The runner is a sphere of radius 0.25 at the origin.
TEST_P(ShapeOverlapTest, OverlapFollowsTheScaledAndTurnedVolumeNotItsBox) {
  const ShapeCase& c = GetParam();
  Runner("runner", {0, 0, 0});
  SceneObject& still = world.CreateObject("still");
  still.GetTransform().SetPosition(c.stillAt);
  still.GetTransform().SetEulerAngles(c.stillEuler);
  still.GetTransform().SetLocalScale(c.stillScale);
  c.makeStill(still);
  Step();
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().OverlapCount(), c.overlap ? 1u : 0u);
}

// Returns the function a row uses to add its collider. It captures size and centre by value,
// because it runs long after this call has returned.
auto Box(Vec3 size, Vec3 center = {}) {
  return [=](SceneObject& o) {
    o.AddComponent<BoxCollider>([&](BoxCollider& b) {
      b.SetSize(size);
      b.SetCenter(center);
    });
  };
}
auto Sphere(float radius, Vec3 center = {}) {
  return [=](SceneObject& o) {
    o.AddComponent<SphereCollider>([&](SphereCollider& s) {
      s.SetRadius(radius);
      s.SetCenter(center);
    });
  };
}

// With a sphere of 0.25 at the origin, a row turns on the nearest distance. The box corner at
// (0.2, 0.2) is 0.283 away, so apart; the face at 0.2 touches. Turned by 45 degrees at 0.9, the
// corner reaches 0.9 - 0.707 = 0.193. A scale of (1, 2, 1) makes the sphere's radius 0.5 x 2 = 1,
// and 1 + 0.25 exceeds 1.2. A flat box has no thickness, so 0.2 below touches and 0.3 does not.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeOverlapTest,
    ::testing::Values(
        // A unit box whose corner region the sphere reaches only by its bounds.
        ShapeCase{"NearBoxCornerApart", Box({1, 1, 1}), {0.7f, 0.7f, 0}, {}, {1, 1, 1}, false},
        ShapeCase{"NearBoxFaceTouching", Box({1, 1, 1}), {0.7f, 0, 0}, {}, {1, 1, 1}, true},
        ShapeCase{"TurnedBoxReachesIn", Box({1, 1, 1}), {0.9f, 0, 0}, {0, 0, 45}, {1, 1, 1}, true},
        ShapeCase{
            "TurnedBoxFaceApart", Box({1, 1, 1}), {0.7f, 0.7f, 0}, {0, 0, 45}, {1, 1, 1}, false},
        ShapeCase{"ScaledBoxReaches", Box({1, 1, 1}), {1.2f, 0, 0}, {}, {2, 1, 1}, true},
        ShapeCase{
            "NegativeSizeCountsAsMagnitude", Box({-1, 1, 1}), {0.7f, 0, 0}, {}, {1, 1, 1}, true},
        ShapeCase{"OffsetCentreMovesTheBox",
                  Box({1, 1, 1}, {-1, 0, 0}),
                  {1.5f, 0, 0},
                  {},
                  {1, 1, 1},
                  true},
        ShapeCase{"SphereJustApart", Sphere(0.5f), {0.76f, 0, 0}, {}, {1, 1, 1}, false},
        ShapeCase{"SphereJustTouching", Sphere(0.5f), {0.74f, 0, 0}, {}, {1, 1, 1}, true},
        ShapeCase{"SphereScaledByLargestAxis", Sphere(0.5f), {1.2f, 0, 0}, {}, {1, 2, 1}, true},
        ShapeCase{"SphereInsideLargeBox", Box({10, 10, 10}), {1, 1, 1}, {}, {1, 1, 1}, true},
        ShapeCase{"FlatBoxUnderneath", Box({4, 0, 4}), {0, -0.2f, 0}, {}, {1, 1, 1}, true},
        ShapeCase{"FlatBoxBelow", Box({4, 0, 4}), {0, -0.3f, 0}, {}, {1, 1, 1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, CopiesOfATemplateCarryTheirVolumes) {
  SceneObject& tmpl = world.CreateObject("tmpl");
  // Inactive, so the template makes no contact itself, and its copy also starts inactive until the
  // probe is on.
  tmpl.SetActive(false);
  tmpl.AddComponent<BoxCollider>([](BoxCollider& b) {
    b.SetTrigger(true);
    b.SetSize({4, 1, 1});
    b.SetCenter({2, 0, 0});
  });
  tmpl.AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(2); });
  SceneObject& copy = world.Instantiate(tmpl);
  copy.SetName("copy");
  Probe(copy);
  copy.SetActive(true);
  auto* box = copy.GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_EQ(box->Size(), Vec3(4, 1, 1));
  EXPECT_EQ(box->GetBounds().center, Vec3(2, 0, 0));
  EXPECT_FLOAT_EQ(copy.GetComponent<SphereCollider>()->Radius(), 2);
  // The copied sphere reaches 2 and the runner's 0.25 makes 2.25, short of 3.9, so a contact here
  // comes from the box, which spans x 0 to 4 if its size and centre were copied.
  Runner("runner", {3.9f, 0, 0});  // inside the offset box only
  Step();
  EXPECT_EQ(journal, (Journal{"copy.p<-runner", "runner.p<-copy"}));
}

}  // namespace
}  // namespace seam
