/*
 * Checks what happens when a runner volume enters a detector, and in which order the class's own
 * Run() and the onEnter listeners take their turn. Both write into one shared journal, so
 * comparing it with an expected list checks order and count at once. The parameterised test moves
 * a volume in, on, out and in again for each kind of detector. The remaining tests cover a runner
 * with two volumes, copies of a TriggerEvent, and coins wired up by a scene file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "track/Coin.h"
#include "track/Dedector.h"
#include "track/Gate.h"
#include "track/TrackFixture.h"
#include "track/Trigger.h"
#include "track/TriggerEvent.h"

namespace seam {
namespace {

using Journal = std::vector<std::string>;

// Run() writes through journal without a check, so the pointer must be set before the first
// contact.
class JournalTrigger : public Trigger {
 public:
  Journal* journal = nullptr;
  void Run() override { journal->push_back("run"); }
};

// Only the reaction is replaced; the contact order stays with Gate, so one contact is expected to
// write "run" twice, around the event.
class JournalGate : public Gate {
 public:
  Journal* journal = nullptr;
  void Run() override { journal->push_back("run"); }
};

enum class Kind { PlainDedector, Trigger, Gate };

// The expected journal is that of a single contact; the test derives the two-contact journal from
// it. GoogleTest finds PrintTo by argument lookup and prints the case name instead of raw bytes.
struct ContactCase {
  const char* name;
  Kind kind;
  bool listener;
  Journal expected;
  friend void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }
};

class DetectorContactTest : public ::testing::TestWithParam<ContactCase> {
 protected:
  Dedector& Make(Kind kind, Vec3 at) {
    switch (kind) {
      case Kind::PlainDedector:
        return test::MakeTriggerBox<Dedector>(world, "detector", at);
      case Kind::Trigger: {
        auto& t = test::MakeTriggerBox<JournalTrigger>(world, "detector", at);
        t.journal = &journal;
        return t;
      }
      case Kind::Gate: {
        auto& g = test::MakeTriggerBox<JournalGate>(world, "detector", at);
        g.journal = &journal;
        return g;
      }
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of a function that must return a reference.
    throw std::logic_error("unknown kind");
  }

  World world;
  Journal journal;
};

TEST_P(DetectorContactTest, OneContactRunsTheClassesReactionInOrder) {
  const ContactCase& c = GetParam();
  SceneObject& runner = test::MakeRunnerVolume(world, "runner", {0, 0, -5});
  Dedector& detector = Make(c.kind, {0, 0, 0});
  // Declared outside the condition so that the connection lives until the end of the test, and
  // stays empty in cases without a listener.
  Connection listener;
  if (c.listener) listener = detector.onEnter.AddListener([&] { journal.push_back("enter"); });

  // Steps once outside the box, so that the journal is known to be empty before the entry being
  // measured.
  test::StepAt(world, runner, {0, 0, -5});
  ASSERT_TRUE(journal.empty());
  test::StepAt(world, runner, {0, 0, 0});
  test::StepAt(world, runner, {0, 0, 0.2f});  // still inside: no new contact
  EXPECT_EQ(journal, c.expected);

  // No once-only guard: leaving and entering again reacts again.
  test::StepAt(world, runner, {0, 0, 5});
  test::StepAt(world, runner, {0, 0, 0});
  // The journal is never cleared, so it must now hold the expected list twice: {"enter", "run"}
  // becomes {"enter", "run", "enter", "run"}, and the plain detector's empty list stays empty.
  Journal twice = c.expected;
  twice.insert(twice.end(), c.expected.begin(), c.expected.end());
  EXPECT_EQ(journal, twice);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, DetectorContactTest,
    ::testing::Values(
        ContactCase{"TriggerRaisesThenActs", Kind::Trigger, true, {"enter", "run"}},
        ContactCase{"TriggerWithoutListenersStillActs", Kind::Trigger, false, {"run"}},
        ContactCase{"GateActsAroundTheEvent", Kind::Gate, true, {"run", "enter", "run"}},
        ContactCase{"GateWithoutListenersActsTwice", Kind::Gate, false, {"run", "run"}},
        ContactCase{"PlainDedectorHasNoContactRule", Kind::PlainDedector, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetectorTest, EachVolumeOfTheCharacterIsAContactOfItsOwn) {
  World world;
  Journal journal;
  SceneObject& runner = test::MakeRunnerVolume(world, "runner", {0, 0, -5});
  SceneObject& second = world.CreateObject("second", &runner.GetTransform());
  second.AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.25f); });
  // As a child 0.2 to the side, this sphere travels with the runner and reaches the gate in the
  // same step as the runner's own volume.
  second.GetTransform().SetLocalPosition({0.2f, 0, 0});
  auto& gate = test::MakeTriggerBox<JournalGate>(world, "gate", {0, 0, 0});
  gate.journal = &journal;
  Connection c = gate.onEnter.AddListener([&] { journal.push_back("enter"); });

  test::StepAt(world, runner, {0, 0, 0});
  // Two whole triples in a row: the reaction to one volume finishes before the other's begins.
  // Interleaved contacts would start with "run", "run".
  EXPECT_EQ(journal, (Journal{"run", "enter", "run", "run", "enter", "run"}));
}

TEST(DetectorTest, TriggerEventCopiesShareTheirEventsAndEachInvokeRaisesItsOwn) {
  TriggerEvent original;
  Journal journal;
  Connection a = original.onEnter.AddListener([&] { journal.push_back("enter"); });
  Connection b = original.onStay.AddListener([&] { journal.push_back("stay"); });
  // Copied after two listeners were added and before the third, so sharing is tested both ways:
  // the copy raises "enter" added on the original, and the original raises "exit" added on the
  // copy.
  TriggerEvent copy = original;
  Connection c = copy.onExit.AddListener([&] { journal.push_back("exit"); });

  copy.InvokeOnEnter();
  original.InvokeOnExit();
  copy.InvokeOnStay();
  EXPECT_EQ(journal, (Journal{"enter", "exit", "stay"}));
}

// The scene file binds a coin's event to hiding the coin and to a detector's raise; a coin
// with no listeners stays where it is.
TEST(DetectorTest, CoinsAndDetectorsWorkFromSceneData) {
  test::TrackContent content;
  content.Load("scenes/detectors.json");
  SceneObject& runner = content.Find("Runner");
  // These references are taken before any contact, so the coin and the flag can still be asked for
  // their state once hidden.
  Ref<SceneObject> coin(&content.Find("Coin"));
  Ref<SceneObject> silent(&content.Find("SilentCoin"));
  Ref<SceneObject> flag(&content.Find("Flag"));
  content.world.Step(test::kStep);
  ASSERT_TRUE(coin->ActiveSelf());

  test::StepAt(content.world, runner, {0, 0, 2});
  EXPECT_FALSE(coin->ActiveSelf());
  EXPECT_FALSE(flag->ActiveSelf()) << "the coin's event raised the detector's onEnter";

  test::StepAt(content.world, runner, {0, 0, 4});
  EXPECT_TRUE(silent->ActiveSelf());
}

}  // namespace
}  // namespace seam
