/*
 * Steps a World in fixed 0.02 s frames and reads back transforms, flags, event counts and captured
 * log lines to pin down what happens at the end of a run. A line stops the runner and pulls it to
 * a gate, the gate raises an event and hides the runner, a ladder of numbered panels is cloned
 * from a template, and a bar grows to a target height. The Finish component is the meeting point:
 * tests listen to or raise its enterGate and onBarStop events. Component fields are set in the
 * AddComponent callback, and many tests take one step before acting so that first runs are out of
 * the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "finish/Finish.h"
#include "finish/FinishBar.h"
#include "finish/FinishGate.h"
#include "finish/FinishLine.h"
#include "finish/FinishModelController.h"
#include "finish/FinishScore.h"
#include "finish/ScorePanel.h"
#include "movement/Player.h"
#include "platform/core/Log.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/render/CameraRig.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/TextLabel.h"

namespace seam {
namespace {

constexpr float kFrame = 0.02f;  // one fixed step per frame

// GoogleTest constructs a new fixture for each test, so each one starts with its own World and
// nothing carries over between tests.
class FinishTest : public ::testing::Test {
 protected:
  // Advances in whole frames. The 1e-4 margin absorbs the rounding that builds up in t: for 0.2 s,
  // t reaches about 0.2 after ten additions, and without the margin a value slightly below 0.2
  // would cost an eleventh step.
  void Seconds(float s) {
    for (float t = 0; t < s - 1e-4f; t += kFrame) world.Step(kFrame);
  }
  Finish& MakeFinish() { return world.CreateObject("Finish").AddComponent<Finish>(); }
  // A bar rising at `speed` whose body starts at scale `startScale`.
  FinishBar& MakeBar(Vec3 startScale, float speed) {
    // The scaled body is a separate object from the one carrying FinishBar, so tests have to read
    // the height from this body and not from the bar's own transform.
    SceneObject& body = world.CreateObject("BarBody");
    body.GetTransform().SetLocalScale(startScale);
    return world.CreateObject("Bar").AddComponent<FinishBar>([&](FinishBar& b) {
      b.bar = Ref<SceneObject>(&body);
      b.speed = speed;
    });
  }
  // A runner at `at` with a body and a volume, running by itself at 4 units per second.
  Player& MakeRunner(Vec3 at) {
    // At 4 units per second the runner advances 0.08 units a frame. moveObject points back at the
    // object that carries the Player, so the body and the sphere travel with it.
    SceneObject& o = world.CreateObject("Runner");
    o.GetTransform().SetPosition(at);
    o.AddComponent<Body>();
    o.AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.25f); });
    return o.AddComponent<Player>([&](Player& p) {
      p.verticalMove.moveObject = Ref<SceneObject>(&o);
      p.verticalMove.moveSpeed = 4;
    });
  }
  // The gate here is a bare position with no volume or FinishGate, so nothing raises enterGate
  // until a test invokes it. The trigger is 0.2 deep around z 1, so its near face is at z 0.9 and
  // a runner with radius 0.25 touches it at about z 0.65. Its width and height of 10 keep runners
  // at y 0 and y 0.5 inside it.
  FinishLine& MakeLine(float speed, Vec3 gateAt) {
    SceneObject& gate = world.CreateObject("Gate");
    gate.GetTransform().SetPosition(gateAt);
    SceneObject& o = world.CreateObject("Line");
    o.GetTransform().SetPosition({0, 0, 1});
    o.AddComponent<BoxCollider>([](BoxCollider& b) {
      b.SetTrigger(true);
      b.SetSize({10, 10, 0.2f});
    });
    return o.AddComponent<FinishLine>([&](FinishLine& l) {
      l.finishGate = Ref<SceneObject>(&gate);
      l.speed = speed;
    });
  }

  World world;
};

// A positive speed covers that many units a second. Zero or a negative speed is expected to log
// one line and bring the runner the whole way; 100 stands for that, since the test takes the
// smaller of this value and the real distance.
struct PullCase {
  const char* name;
  float speed;
  float coveredInOneSecond;  // towards the gate, which stands 9 units away
  bool logged;
  // GoogleTest finds this through argument-dependent lookup and prints the case name in its
  // messages instead of the raw bytes of the struct.
  friend void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }
};

class FinishPullTest : public FinishTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(FinishPullTest, TheLineStopsTheRunnerAndPullsItTowardsTheGateUntilThePassage) {
  const PullCase& c = GetParam();
  Finish& finish = MakeFinish();
  Player& runner = MakeRunner({0, 0.5f, 0});
  FinishLine& line = MakeLine(c.speed, {0, 7, 10});
  world.Step(kFrame);  // first runs (the finish finds no game manager and says so)
  // Opened after the first step so that the line logged by the first runs is not counted. What
  // remains to be counted comes from the pull.
  Log::Capture log;
  Seconds(0.2f);  // 0.8 units run: the runner meets the line
  ASSERT_TRUE(runner.isStop);
  const Vec3 start = runner.GetTransform().Position();
  const Vec3 destination(0, 0.5f, 10);  // the gate's x and z at the runner's height
  Seconds(1);
  // Measures how much the distance to the destination shrank, not the path along one axis. In the
  // cases without a usable speed the runner may already be on the destination when start is read;
  // the distance is then 0 and so is the expected value. The tolerance of 0.05 is two and a half
  // frames at speed 1.
  EXPECT_NEAR(Vec3::Distance(start, destination) -
                  Vec3::Distance(runner.GetTransform().Position(), destination),
              std::min(c.coveredInOneSecond, Vec3::Distance(start, destination)), 0.05f);
  EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u);

  // Within reach it lands on the destination and is held there until the gate is passed.
  Seconds(9);
  // An exact comparison, so the last step of the pull has to end on the destination itself. Sums
  // of 0.02-unit steps alone would leave a rounding remainder or overshoot.
  EXPECT_EQ(runner.GetTransform().Position(), destination);
  finish.enterGate.Invoke();
  EXPECT_TRUE(line.isStop);
  // The runner's own movement is still stopped, so a change of position during the next five
  // frames could only come from a pull that outlived the passage.
  runner.GetTransform().SetPosition({0, 0.5f, 5});
  Seconds(0.1f);
  EXPECT_EQ(runner.GetTransform().Position(), Vec3(0, 0.5f, 5));

  // An entry after the passage moves nothing, but still stops the runner.
  runner.isStop = false;
  // Placed before the line to enter it again: it touches the volume after about 1.65 units, which
  // takes some 0.41 s at speed 4 and so fits into the half second below.
  runner.GetTransform().SetPosition({0, 0.5f, -1});
  Seconds(0.5f);
  EXPECT_TRUE(runner.isStop);
  const Vec3 afterEntry = runner.GetTransform().Position();
  Seconds(0.5f);
  EXPECT_EQ(runner.GetTransform().Position(), afterEntry);
}

// The lambda turns each case name into the suffix of the test's name, so the names have to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Speeds, FinishPullTest,
                         ::testing::Values(PullCase{"DefaultSpeed", 1, 1, false},
                                           PullCase{"NoSpeed", 0, 100, true},
                                           PullCase{"NegativeSpeed", -2, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The destination is taken from where the gate stood when the pull began.
TEST_F(FinishTest, TheRunnerIsPulledToWhereTheGateStoodWhenThePullBegan) {
  MakeFinish();
  Player& runner = MakeRunner({0, 0.5f, 0});
  FinishLine& line = MakeLine(4, {0, 7, 10});
  world.Step(kFrame);
  Seconds(0.2f);
  ASSERT_TRUE(runner.isStop);
  // Both x and z change, so a pull that kept following the gate would end elsewhere. At speed 4
  // the next five seconds allow 20 units of travel, far more than the nine or so to the old place.
  line.finishGate->GetTransform().SetPosition({6, 7, 20});
  Seconds(5);
  EXPECT_EQ(runner.GetTransform().Position(), Vec3(0, 0.5f, 10));
}

TEST_F(FinishTest, ALineWithoutAGateLetsTheRunnerRunOn) {
  MakeFinish();
  Player& runner = MakeRunner({0, 0, 0});
  FinishLine& line = MakeLine(1, {0, 0, 10});
  // Cleared before the first step, so the line never meets the runner with a gate set. The missing
  // gate has to cost one log line and leave the runner moving.
  line.finishGate = Ref<SceneObject>();
  world.Step(kFrame);
  Log::Capture log;
  Seconds(1);
  EXPECT_FALSE(runner.isStop);
  // The step before the capture counts too: 51 frames of 0.08 units make 4.08, which the tolerance
  // of 0.1 covers.
  EXPECT_NEAR(runner.GetTransform().Position().z, 4, 0.1f);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(FinishTest, TheGateRaisesItsEventTwiceBeforeHidingTheRunnerAndASecondFinishRemovesItself) {
  Finish& finish = MakeFinish();
  // The duplicate gives way while it is being added: no step has run when the checks below look
  // for it, and the first Finish stays the registered instance.
  Finish& second = world.CreateObject("Finish2").AddComponent<Finish>();
  EXPECT_EQ(Finish::Instance(world), &finish);
  EXPECT_TRUE(second.Owner().GetComponents<Finish>().empty());

  // Speed 0 leaves all movement to the test. The runner waits five units off during the first
  // step, so its jump to the origin is a fresh entry into the gate's volume in the second step.
  Player& runner = MakeRunner({0, 0, -5});
  runner.verticalMove.moveSpeed = 0;
  SceneObject& gate = world.CreateObject("Gate");
  gate.AddComponent<BoxCollider>([](BoxCollider& b) { b.SetTrigger(true); });
  gate.AddComponent<FinishGate>();
  // Keeps one entry per raise, in order. The expected {true, false} means that listeners see the
  // runner still shown at the first raise and already hidden at the second, so a listener that
  // needs a visible runner can rely only on the first.
  std::vector<bool> runnerShownDuringRaise;
  Connection c = finish.enterGate.AddListener(
      [&] { runnerShownDuringRaise.push_back(runner.Owner().ActiveSelf()); });
  world.Step(kFrame);
  runner.GetTransform().SetPosition({0, 0, 0});
  world.Step(kFrame);
  EXPECT_EQ(runnerShownDuringRaise, (std::vector<bool>{true, false}));
  EXPECT_FALSE(runner.Owner().ActiveSelf());
}

TEST_F(FinishTest, WithoutAModelOfTheCategoryTheCamerasFrameTheSceneDataModel) {
  SceneObject& stage = world.CreateObject("Stage");
  SceneObject& follow = world.CreateObject("Follow");
  auto& followRig = follow.AddComponent<CameraRig>();
  auto& lookRig = world.CreateObject("Look").AddComponent<CameraRig>();
  auto& controller = world.CreateObject("Area").AddComponent<FinishModelController>([&](auto& a) {
    a.model = Ref<SceneObject>(&stage);
    a.followCamera = Ref<CameraRig>(&followRig);
    a.lookCamera = Ref<CameraRig>(&lookRig);
  });
  Log::Capture log;  // no level manager: no category to choose by
  // Called directly with no world step before it, so the one captured line belongs to this run.
  controller.Run();
  // The two rigs are bound through different members: the first gets the stage as its follow
  // target, the second as its lookAt target.
  EXPECT_EQ(followRig.follow.Get(), &stage);
  EXPECT_EQ(lookRig.lookAt.Get(), &stage);
  EXPECT_EQ(log.Lines().size(), 1u);
}

// A ladder under `score`, built from a template panel with a renderer and a text label.
class ScoreTest : public FinishTest {
 protected:
  // The template is itself a child of the score object, as the ladder's panels will be. Its local
  // x and z of 5 differ from the 0 expected of the panels, which shows that only the height is
  // taken over from its position.
  void SetUp() override {
    SceneObject& panel = world.CreateObject("Panel", &scoreObject.GetTransform());
    panel.GetTransform().SetLocalPosition({5, 2, 5});
    panel.GetTransform().SetLocalScale({1, 0.5f, 1});
    auto& body = panel.AddComponent<Renderer>(
        [&](Renderer& r) { r.sharedMaterials = {std::make_shared<Material>()}; });
    SceneObject& number = world.CreateObject("Number", &panel.GetTransform());
    auto& label = number.AddComponent<TextLabel>();
    panelTemplate = &panel.AddComponent<ScorePanel>([&](ScorePanel& p) {
      p.background = Ref<Renderer>(&body);
      p.text = Ref<TextLabel>(&label);
    });
  }
  // With scoreObject active the ladder is built before this returns, since tests count panels
  // without stepping. The fields therefore have to be set inside the callback; assigned
  // afterwards, they would come too late for the first build.
  FinishScore& MakeScore(int total, int step, std::vector<Rgba> colors) {
    return scoreObject.AddComponent<FinishScore>([&](FinishScore& s) {
      s.scorePanel = Ref<ScorePanel>(panelTemplate);
      s.createTotal = total;
      s.scoreArithmetic = step;
      s.colors = std::move(colors);
    });
  }
  // Returns the ladder in child order, which is what lets tests treat panels[k] as the panel
  // numbered k + 1 steps up. The template is a sibling of its clones and is left out by address,
  // because it stays a child even when hidden.
  std::vector<SceneObject*> Panels() {
    std::vector<SceneObject*> out;
    for (Transform* t : scoreObject.GetTransform().Children()) {
      if (t != &panelTemplate->GetTransform()) out.push_back(&t->Owner());
    }
    return out;
  }
  // Finds the label below the given panel by name instead of going through ScorePanel's text
  // reference. A clone that still wrote to the template's label would therefore show the wrong
  // number here.
  static std::string Number(SceneObject& panel) {
    return panel.GetTransform().Find("Number")->Owner().GetComponent<TextLabel>()->Text();
  }

  // The base class, and with it world, is constructed before this initializer runs, and SetUp
  // follows construction, so the template can be parented to this object.
  SceneObject& scoreObject = world.CreateObject("Score");
  ScorePanel* panelTemplate = nullptr;
};

TEST_F(ScoreTest, TheLadderCountsUpInStepsCyclesItsColoursAndStacksByThePanelHeight) {
  const std::vector<Rgba> colours{Rgba::Red(), Rgba::Green(), Rgba::Blue()};
  MakeScore(10, 1, colours);
  const auto panels = Panels();
  ASSERT_EQ(panels.size(), 10u);
  // The template is hidden once its panels exist. A clone starts with the active state of what it
  // was cloned from, so this first ladder is visible and a later one is not.
  EXPECT_FALSE(panelTemplate->Owner().ActiveSelf());
  // For k = 4 the panel reads "5", takes colours[1], which is green, and sits at y 2 + 0.5 * 4 =
  // 4. The 2 is the template's local height and the 0.5 its vertical scale.
  for (size_t k = 0; k < panels.size(); ++k) {
    EXPECT_EQ(Number(*panels[k]), std::to_string(k + 1));
    EXPECT_EQ(panels[k]->GetComponent<Renderer>()->GetMaterial().color, colours[k % 3]);
    EXPECT_EQ(panels[k]->GetTransform().LocalPosition(),
              Vec3(0, 2 + 0.5f * static_cast<float>(k), 0));
    EXPECT_TRUE(panels[k]->ActiveSelf());
  }
  EXPECT_NE(panelTemplate->background->GetMaterial().color, Rgba::Blue())
      << "panels colour their own copies";

  // Enabled again, it builds a second ladder from the hidden template: hidden clones.
  FinishScore& score = *scoreObject.GetComponent<FinishScore>();
  // Switching the component off does not remove the panels already built, so enabling it again
  // brings the count to 10 + 10 = 20, with the new ones last.
  score.SetEnabled(false);
  score.SetEnabled(true);
  const auto again = Panels();
  ASSERT_EQ(again.size(), 20u);
  EXPECT_FALSE(again.back()->ActiveSelf());
}

TEST_F(ScoreTest, NoPanelsOrNoColoursBuildWithoutFaultAndTheTemplateIsHidden) {
  MakeScore(0, 2, {Rgba::Red()});
  EXPECT_TRUE(Panels().empty());
  EXPECT_FALSE(panelTemplate->Owner().ActiveSelf());

  // Undoes the hiding done by the empty ladder, so the next build starts from a visible template
  // again.
  panelTemplate->Owner().SetActive(true);
  Log::Capture log;
  scoreObject.GetComponent<FinishScore>()->createTotal = 3;
  // Cycling through the colours takes an index modulo their count, which is undefined for a count
  // of 0, so an empty list needs its own path. That path still builds all three panels and logs
  // once for the ladder, not once per panel.
  scoreObject.GetComponent<FinishScore>()->colors.clear();
  scoreObject.GetComponent<FinishScore>()->Run();
  EXPECT_EQ(Panels().size(), 3u);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(ScoreTest, TheDrawnRewardSetsTheBarsTargetInPanelHeights) {
  Finish& finish = MakeFinish();
  // Different x and z scales make it visible if the bar ever scaled anything but y.
  FinishBar& bar = MakeBar({2, 0, 3}, 2);
  SceneObject& barBody = *bar.bar;
  scoreObject.SetActive(false);  // the ladder is not built: the default panel height of 3
  FinishScore& score = MakeScore(10, 2, {Rgba::Red()});
  score.finishBar = Ref<FinishBar>(&bar);
  int stops = 0;
  Connection c = finish.onBarStop.AddListener([&] { ++stops; });
  world.Step(kFrame);
  score.RunFinishBar();
  // Long enough for the largest draw: a height of 10 * 1.5 = 15 takes 7.5 s at speed 2, and two
  // more seconds of rest end at 9.5 s.
  Seconds(12);
  const float height = barBody.GetTransform().LocalScale().y;
  // The reward is drawn, so the test checks a range instead of one value. The height has to be a
  // whole multiple of 1.5, half the default panel height, with a multiple from 7 to 10, that is
  // from 10.5 to 15.
  const float n = height / 1.5f;
  EXPECT_FLOAT_EQ(n, std::round(n));
  EXPECT_GE(n, 7);
  EXPECT_LE(n, 10);
  EXPECT_EQ(barBody.GetTransform().LocalScale().x, 2.0f);
  EXPECT_EQ(barBody.GetTransform().LocalScale().z, 3.0f);
  EXPECT_EQ(stops, 1);
}

// Covers the two ways of not rising to a target of 2. Starting at 5 with a usable speed is a
// normal situation and logs nothing, while a speed of zero or below is reported once.
struct BarCase {
  const char* name;
  float startHeight;
  float speed;
  bool logged;
  friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
};

class FinishBarTest : public FinishTest, public ::testing::WithParamInterface<BarCase> {};

// A bar that starts above its target or cannot grow snaps to it at once; the stop event follows
// two seconds later, never earlier.
TEST_P(FinishBarTest, ABarThatCannotRiseToItsTargetSnapsToItAndStopsTwoSecondsLater) {
  const BarCase& c = GetParam();
  Finish& finish = MakeFinish();
  FinishBar& bar = MakeBar({1, c.startHeight, 1}, c.speed);
  SceneObject& barBody = *bar.bar;
  int stops = 0;
  Connection listener = finish.onBarStop.AddListener([&] { ++stops; });
  world.Step(kFrame);
  Log::Capture log;
  bar.Target(2);
  // Checked before any step: Target itself has to set the height, not the next frame.
  EXPECT_EQ(barBody.GetTransform().LocalScale().y, 2.0f);
  EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u);
  // The two waits bracket the deadline: no stop after 1.9 s, exactly one after 2.1 s.
  Seconds(1.9f);
  EXPECT_EQ(stops, 0);
  Seconds(0.2f);
  EXPECT_EQ(stops, 1);
}

// A bar that rises grows at its speed, lands exactly on its target and stops two seconds later.
TEST_F(FinishTest, ABarRisesAtItsSpeedToItsTargetAndStopsTwoSecondsLater) {
  Finish& finish = MakeFinish();
  FinishBar& bar = MakeBar({1, 0, 1}, 0.5f);
  SceneObject& barBody = *bar.bar;
  int stops = 0;
  Connection listener = finish.onBarStop.AddListener([&] { ++stops; });
  world.Step(kFrame);
  // At 0.5 units a second the bar needs 3 s to reach 1.5 and then rests for 2 s, so the stop is
  // due 5 s from here. The checks fall at 1 s, 3.1 s, 4.9 s and 5.2 s. The tolerance at the first
  // one is two and a half frames of growth at 0.01 each.
  bar.Target(1.5f);
  Seconds(1);
  EXPECT_NEAR(barBody.GetTransform().LocalScale().y, 0.5f, 0.025f);
  Seconds(2.1f);
  EXPECT_EQ(barBody.GetTransform().LocalScale().y, 1.5f);
  Seconds(1.8f);  // 3 s of rising and most of the 2 s rest
  EXPECT_EQ(stops, 0);
  Seconds(0.3f);
  EXPECT_EQ(stops, 1);
}

INSTANTIATE_TEST_SUITE_P(Bars, FinishBarTest,
                         ::testing::Values(BarCase{"AlreadyAbove", 5, 1, false},
                                           BarCase{"NoSpeed", 0, 0, true},
                                           BarCase{"NegativeSpeed", 0, -3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace seam
