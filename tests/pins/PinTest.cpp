/*
 * Follows a pin from the track to the runner's body: pick-up, chase to a pin point above the
 * runner, then a hidden slot shown at the arrival and eased to its resting place. Tests either
 * place a track pin and step the world, so that trigger overlaps drive the whole path, or call the
 * controller directly with a bare transform to examine the slots alone. The fixture's runner does
 * not move by itself, which keeps positions predictable. A last test runs the same path from a
 * scene file with a moving runner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "movement/Player.h"
#include "pins/PinCollectable.h"
#include "pins/PinController.h"
#include "pins/PinOnBody.h"
#include "pins/TargetPinPoint.h"
#include "platform/core/Log.h"
#include "platform/data/ContentFiles.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Project.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

constexpr float kFrame = 1.0f / 50;  // one fixed step per frame

// A runner with a pin point above it, two body slots and one front pin, all hidden; built in
// code so each test can pull the pieces apart.
class PinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner.AddComponent<Body>();
    runner.AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.25f); });
    controller = &runner.AddComponent<PinController>();
    SceneObject& point = world.CreateObject("PinPoint", &runner.GetTransform());
    // With a box one unit wide, the point's volume reaches from 1.5 to 2.5 above the runner. A
    // track pin lying at the runner's feet is outside it and has to chase.
    point.GetTransform().SetLocalPosition({0, 2, 0});
    point.AddComponent<BoxCollider>([](BoxCollider& b) {
      b.SetTrigger(true);
      b.SetSize({1, 1, 1});
    });
    pinPoint = &point.AddComponent<TargetPinPoint>();
    pinPoint->pinController = Ref<PinController>(controller);
    player = &runner.AddComponent<Player>([&](Player& p) {
      p.pinTarget = Ref<SceneObject>(&point);
      p.pinController = Ref<PinController>(controller);
      p.verticalMove.moveObject = Ref<SceneObject>(&runner);
      // Zero speed keeps the runner where a test puts it.
      p.verticalMove.moveSpeed = 0;
    });
    slot0 = &Slot("Slot0", {0.5f, 1, 0}, Quat::Euler(0, 0, 90));
    slot1 = &Slot("Slot1", {-0.5f, 1, 0}, Quat::Euler(0, 0, -90));
    front = &Slot("Front", {0, 1, 0.5f}, Quat::Identity());
    // The order of this list is the order in which slots fill. Front pins are a separate list,
    // used once every slot is shown.
    controller->pins = {Ref<Pin>(slot0), Ref<Pin>(slot1)};
    controller->frontPins = {Ref<Pin>(front)};
    world.Step(kFrame);
  }

  // The local pose given here is the resting place that the tests expect a flown pin to settle on.
  // The object is hidden last, after its component is added, because a hidden slot counts as free.
  PinOnBody& Slot(const std::string& name, Vec3 local, Quat rotation) {
    SceneObject& o = world.CreateObject(name, &runner.GetTransform());
    o.GetTransform().SetLocalPosition(local);
    o.GetTransform().SetLocalRotation(rotation);
    o.GetTransform().SetLocalScale({0.2f, 0.2f, 0.2f});
    PinOnBody& pin = o.AddComponent<PinOnBody>();
    o.SetActive(false);
    return pin;
  }
  PinCollectable& TrackPin(const std::string& name, Vec3 at) {
    SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(at);
    o.AddComponent<SphereCollider>([](SphereCollider& s) {
      s.SetTrigger(true);
      s.SetRadius(0.25f);
    });
    return o.AddComponent<PinCollectable>();
  }
  // A bare transform standing for a picked-up pin that arrives at `at`.
  Transform& Arrival(Vec3 at) {
    SceneObject& o = world.CreateObject("arrival");
    o.GetTransform().SetPosition(at);
    o.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    return o.GetTransform();
  }
  // The small tolerance stops rounding in the running sum from adding a frame: 3.1 seconds is 155
  // steps, even if the sum ends slightly below 3.1.
  void Seconds(float s) {
    for (float t = 0; t < s - 1e-4f; t += kFrame) world.Step(kFrame);
  }
  // Reads the object's own active flag, which is what marks a slot as taken.
  static bool Shown(const Pin* p) { return p->Owner().ActiveSelf(); }

  World world;
  // Initialised from the world, so it must stay declared after it.
  SceneObject& runner = world.CreateObject("Runner");
  PinController* controller = nullptr;
  TargetPinPoint* pinPoint = nullptr;
  Player* player = nullptr;
  PinOnBody* slot0 = nullptr;
  PinOnBody* slot1 = nullptr;
  PinOnBody* front = nullptr;
};

TEST_F(PinTest, APickedUpPinChasesThePinPointAndASlotEasesFromWhereItArrived) {
  PinCollectable& pin = TrackPin("TrackPin", {0, 0, 3});
  int arrivals = 0;
  bool goneAtArrival = false;
  // The listener samples both states at the moment of the event, since checking them after the
  // step could not tell in which order they changed.
  Connection counting = pinPoint->onArrive.AddListener([&] {
    ++arrivals;
    goneAtArrival = !pin.Owner().ActiveSelf() && Shown(slot0);
  });
  Log::Capture log;
  // Puts the runner right on the pin, so their spheres overlap in the next step. The pin point
  // moves along to (0, 2, 3).
  runner.GetTransform().SetPosition({0, 0, 3});
  world.Step(kFrame);
  ASSERT_TRUE(pin.isCollect);
  EXPECT_TRUE(pin.targetAnim.AnimEnabled()) << "chasing";
  EXPECT_FALSE(Shown(slot0));

  // The chase closes in on the pin point until the point's volume catches it.
  Vec3 arrivedAt;
  // The position is taken before each step, so the loop leaves the last place the pin was seen
  // before it vanished. The limit of 100 frames, two seconds, ends a chase that never arrives, and
  // the assertion below then fails.
  for (int i = 0; i < 100 && pin.Owner().ActiveSelf(); ++i) {
    arrivedAt = pin.GetTransform().Position();
    world.Step(kFrame);
  }
  ASSERT_FALSE(pin.Owner().ActiveSelf()) << "the pin vanished at the pin point";
  EXPECT_FALSE(pin.targetAnim.AnimEnabled());
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Target Pin"});
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(goneAtArrival) << "raised once the slot is called and the pin has vanished";
  ASSERT_TRUE(Shown(slot0));
  EXPECT_FALSE(Shown(slot1));
  // The slot starts at the arrival (it has eased one step since) and is far from its place.
  EXPECT_LT(Vec3::Distance(slot0->GetTransform().Position(), arrivedAt), 0.6f);
  EXPECT_GT(Vec3::Distance(slot0->GetTransform().LocalPosition(), {0.5f, 1, 0}), 0.3f);

  Seconds(3.1f);
  EXPECT_TRUE(Shown(slot0)) << "a body slot stays shown";
  EXPECT_LT(Vec3::Distance(slot0->GetTransform().LocalPosition(), {0.5f, 1, 0}), 1e-3f);
  EXPECT_LT(Quat::Angle(slot0->GetTransform().LocalRotation(), Quat::Euler(0, 0, 90)), 0.1f);
  EXPECT_LT(Vec3::Distance(slot0->GetTransform().LocalScale(), {0.2f, 0.2f, 0.2f}), 1e-3f);
}

TEST_F(PinTest, SlotsFillInOrderThenFrontPinsWhichHideAgainAndNothingMovesWhenAllAreBusy) {
  controller->CallPin(Arrival({0, 5, 0}));
  controller->CallPin(Arrival({0, 5, 0}));
  EXPECT_TRUE(Shown(slot0) && Shown(slot1));
  EXPECT_FALSE(Shown(front));
  // Placed at the arrival with the arrival's local scale, then one step (0.02 s x 5) eased
  // inside the call.
  EXPECT_EQ(slot1->GetTransform().Position(), Vec3::Lerp({0, 5, 0}, {-0.5f, 1, 0}, 0.1f));
  EXPECT_EQ(slot1->GetTransform().LocalScale(), Vec3(0.47f, 0.47f, 0.47f));

  controller->CallPin(Arrival({1, 5, 0}));
  ASSERT_TRUE(Shown(front)) << "every slot is shown: the front pin flies";
  const Vec3 frontAt = front->GetTransform().Position();
  // The front pin takes the same first step, to (0.9, 4.6, 0.05).
  EXPECT_EQ(frontAt, Vec3::Lerp({1, 5, 0}, {0, 1, 0.5f}, 0.1f));
  controller->CallPin(Arrival({2, 5, 0}));  // every pin is busy: nothing moves
  EXPECT_EQ(front->GetTransform().Position(), frontAt);
  // Both slots were called in the same frame with equal arrival scales, so they differ only if the
  // extra calls restarted or advanced one of them.
  EXPECT_EQ(slot0->GetTransform().LocalScale(), slot1->GetTransform().LocalScale());

  Seconds(3.1f);
  EXPECT_FALSE(Shown(front)) << "a front pin hides itself after its flight";
  EXPECT_TRUE(Shown(slot0) && Shown(slot1));
}

TEST_F(PinTest, WithoutFrontPinsArrivalsOnceTheSlotsAreFullOnlyRemoveThePickedUpPin) {
  controller->frontPins.clear();
  controller->CallPin(Arrival({0, 5, 0}));
  controller->CallPin(Arrival({0, 5, 0}));
  // Lets both slots settle first, so that the final check can show the late arrival did not pull
  // one away.
  Seconds(3.1f);
  // Starting inside the volume skips the chase: one step is enough for the arrival.
  PinCollectable& pin = TrackPin("Late", {0, 2, 0});  // inside the pin point's volume
  int arrivals = 0;
  Connection counting = pinPoint->onArrive.AddListener([&arrivals] { ++arrivals; });
  Log::Capture log;
  world.Step(kFrame);
  EXPECT_FALSE(pin.Owner().ActiveSelf());
  EXPECT_TRUE(log.Contains("Target Pin"));
  EXPECT_EQ(arrivals, 1) << "an arrival with no pin free to take its place still counts";
  EXPECT_LT(Vec3::Distance(slot0->GetTransform().LocalPosition(), {0.5f, 1, 0}), 1e-3f);
}

// A tailor gate may hide a slot mid-flight; the slot keeps the pose it stopped at, but the next
// pin still settles on the slot's resting place, not on that pose.
TEST_F(PinTest, AfterDisableAllPinsTheFirstSlotFillsAgainAndSettlesOnItsRestingPlace) {
  // Three calls occupy both slots and the front pin, so the disable below has one of each kind to
  // hide.
  controller->CallPin(Arrival({0, 6, 0}));
  controller->CallPin(Arrival({0, 6, 0}));
  controller->CallPin(Arrival({0, 6, 0}));
  // Ten frames are too few to finish the flight, which the distance check on the stopped pose
  // confirms.
  Seconds(0.2f);
  controller->DisableAllPins();
  EXPECT_FALSE(Shown(slot0) || Shown(slot1) || Shown(front));
  // Kept to compare exactly after more than a full flight time: hiding must also stop the easing,
  // not only the display.
  const Vec3 cutShort = slot0->GetTransform().LocalPosition();
  EXPECT_GT(Vec3::Distance(cutShort, {0.5f, 1, 0}), 0.5f);
  Seconds(3.1f);
  EXPECT_EQ(slot0->GetTransform().LocalPosition(), cutShort) << "a hidden slot does not move";

  // Arrives from another side than the first time, so the slot cannot reach its place by merely
  // resuming the old flight.
  controller->CallPin(Arrival({3, 0, 0}));
  EXPECT_TRUE(Shown(slot0));
  EXPECT_FALSE(Shown(slot1));
  Seconds(3.1f);
  EXPECT_LT(Vec3::Distance(slot0->GetTransform().LocalPosition(), {0.5f, 1, 0}), 1e-3f);
}

TEST_F(PinTest, TheRestingRotationIsKeptOnTheBodyWhileTheRunnerTurns) {
  // Turned after the slots were set up. A resting rotation remembered in world space would now be
  // 90 degrees off on the body.
  runner.GetTransform().SetRotation(Quat::Euler(0, 90, 0));
  controller->CallPin(Arrival({0, 5, 0}));
  Seconds(3.1f);
  EXPECT_LT(Quat::Angle(slot0->GetTransform().LocalRotation(), Quat::Euler(0, 0, 90)), 0.1f);
  // The world rotation is the runner's turn applied on top of the slot's local one, in that order.
  EXPECT_LT(
      Quat::Angle(slot0->GetTransform().Rotation(), Quat::Euler(0, 90, 0) * Quat::Euler(0, 0, 90)),
      0.1f);
}

TEST_F(PinTest, APinPointIgnoresBodiesWithoutAPinAndNothingIsLogged) {
  SceneObject& stone = world.CreateObject("Stone");
  stone.GetTransform().SetPosition({0, 2, 0});
  // A solid sphere in the middle of the pin point's volume, so the overlap is real and only the
  // absence of a pin component makes the point ignore it.
  stone.AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.25f); });
  int arrivals = 0;
  Connection counting = pinPoint->onArrive.AddListener([&arrivals] { ++arrivals; });
  Log::Capture log;
  world.Step(kFrame);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(arrivals, 0);
  EXPECT_TRUE(stone.ActiveSelf());
  EXPECT_FALSE(Shown(slot0));
}

TEST_F(PinTest, WithoutARunnerPinTargetAPinStaysOnTheTrackForALaterPickUp) {
  PinCollectable& pin = TrackPin("TrackPin", {0, 0, 3});
  // Empties the reference after set-up, so the runner still touches the pin but has no target to
  // send it to.
  player->pinTarget = Ref<SceneObject>();
  Log::Capture log;
  runner.GetTransform().SetPosition({0, 0, 3});
  world.Step(kFrame);
  // The pin must stay uncollected, or a later touch could not pick it up. The failed attempt
  // leaves one log line.
  EXPECT_FALSE(pin.isCollect);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(pin.GetTransform().Position(), Vec3(0, 0, 3));
}

// The shipped way: a runner running by itself through a row of pins, all from a scene file.
TEST(PinSceneTest, ARunnerRunningThroughARowOfPinsFillsItsSlotsThenItsFrontPin) {
  World world;
  world.GetSystem<ContentLibrary>().SetFiles(
      std::make_shared<DiskContentFiles>(std::string(SEAM_TEST_FIXTURES_DIR) + "/pins"));
  // Project settings are applied from the same content files before the scene loads, so those
  // files must be set first.
  Project::Load(world).Apply(world);
  Log::Capture log;
  world.LoadSceneNow(0);
  // Six seconds of frames, enough for all four pins to arrive and for the front pin to finish its
  // flight.
  for (int i = 0; i < 60 * 6; ++i) world.Step(1.0f / 60);

  // A child that does not exist also reads as not shown.
  auto shown = [&](const std::string& name) {
    Transform* t = world.FindObject("Runner")->GetTransform().Find(name);
    return t && t->Owner().ActiveSelf();
  };
  // One line per arrival. There are more arrivals than slots, so the front pin gets its turn.
  EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "Target Pin"), 4);
  EXPECT_TRUE(shown("Slot0"));
  EXPECT_TRUE(shown("Slot1"));
  EXPECT_FALSE(shown("Front")) << "flew, then hid itself";
  EXPECT_EQ(world.FindObject("Pin1"), nullptr) << "picked-up pins vanish";
  EXPECT_EQ(world.FindObject("Pin4"), nullptr);
  Transform* slot = world.FindObject("Runner")->GetTransform().Find("Slot1");
  EXPECT_LT(Vec3::Distance(slot->LocalPosition(), {-0.3f, 1, 0}), 1e-2f);
}

}  // namespace
}  // namespace seam
