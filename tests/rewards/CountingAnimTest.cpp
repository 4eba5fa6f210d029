#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/ui/TextLabel.h"
#include "rewards/CountingAnim.h"
#include "support/TestTypes.h"

namespace seam {

// Counts the calls of the virtual end step, to show that the routine dispatches to a variant.
class EndCountingAnim : public CountingAnim {
 public:
  int ends = 0;
  // Forwards to the base after counting; without that call the listeners of onDone would not be
  // reached and done would stay 0.
  void InvokeOnDone() override {
    ++ends;
    CountingAnim::InvokeOnDone();
  }
};
void RegisterEndCountingAnim(TypeRegistry& types) {
  RegisterComponent<EndCountingAnim, CountingAnim>(types, "EndCountingAnim");
}

// This file's own types, registered once by its tests.
void RegisterCountingAnimTestTypes(TypeRegistry& types) {
  RegisterEndCountingAnim(types);
}

namespace {

constexpr float kFrame = 1.0f / 60;

// A counter with its label and scale object; every label change and every onDone is recorded.
template <class Anim = CountingAnim>
class CounterFixture {
 public:
  test::TestTypes types{RegisterCountingAnimTestTypes};
  // The counter sits on the panel that it also scales, so hiding its owner hides the label too.
  // The listener captures this, so a fixture must stay at its address while connected.
  CounterFixture() {
    SceneObject& panel = world.CreateObject("panel");
    label = &world.CreateObject("label", &panel.GetTransform()).AddComponent<TextLabel>();
    anim = &panel.AddComponent<Anim>();
    anim->valueText = Ref<TextLabel>(*label);
    anim->parentScaleObject = Ref<SceneObject>(panel);
    connection = anim->onDone.AddListener([this] {
      ++done;
      doneAt = world.GameTime();
      textAtDone = label->Text();
    });
  }
  void Frame() {
    world.Step(kFrame);
    // Keeps a text only when it differs from the last one, so frames showing 0, 0, 0, 1 are
    // recorded as 0, 1.
    if (texts.empty() || texts.back() != label->Text()) texts.push_back(label->Text());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  float Scale() const { return anim->parentScaleObject->GetTransform().LocalScale().x; }

  World world;
  TextLabel* label = nullptr;
  Anim* anim = nullptr;
  Connection connection;
  int done = 0;
  double doneAt = -1;
  std::string textAtDone;
  std::vector<std::string> texts;
};

TEST(CountingAnimTest, CountsWholeNumbersUpOverTheDurationAndEndsOnTheEndValue) {
  CounterFixture<> f;
  f.Frame();  // a frame time is set, so the first increment inside Run is a real step
  f.texts.clear();
  f.anim->Set(0, 20).Run();
  // The rise divided by the time: 20 over the default 2 seconds is 10 per second, or one sixth per
  // frame.
  EXPECT_FLOAT_EQ(f.anim->speed, 10);
  EXPECT_EQ(f.label->Text(), "0");  // the first increment already ran, inside Run
  f.texts.push_back("0");
  // 150 frames are 2.5 seconds, enough for the 2-second count with some to spare.
  f.Frames(150);
  ASSERT_EQ(f.done, 1);
  // One frame ran before Run, so it is taken off the world's clock to get the length of the count.
  EXPECT_NEAR(f.doneAt - kFrame, 2.0, 0.05);
  EXPECT_EQ(f.textAtDone, "20");
  EXPECT_EQ(f.anim->startValue, 20);
  std::vector<std::string> expected;
  for (int i = 0; i <= 20; ++i) expected.push_back(std::to_string(i));
  // At a sixth per frame no whole number can be skipped, so the record must hold each value from 0
  // to 20 once.
  EXPECT_EQ(f.texts, expected);
}

TEST(CountingAnimTest, ScaleGrowsDuringTheCountAndShrinksBackAfterIt) {
  CounterFixture<> f;
  f.anim->Set(0, 20).Run();
  f.Frames(70);  // the enlarge routine has snapped to its target after a little over 1 s
  EXPECT_FLOAT_EQ(f.Scale(), 1.3f);
  f.Frames(60);
  ASSERT_EQ(f.done, 1);
  // By now 130 frames, about 2.17 seconds, have passed: the count is over and the shrink has begun
  // but not finished.
  EXPECT_LT(f.Scale(), 1.3f);
  f.Frames(80);
  EXPECT_FLOAT_EQ(f.Scale(), 1.0f);
}

TEST(CountingAnimTest, ShortCountStopsTheEnlargeAndShrinksFromWhereItWas) {
  CounterFixture<> f;
  // The count lasts about 18 frames, far less than the second or so that the enlarge needs to
  // reach 1.3.
  f.anim->completedTime = 0.3f;
  f.anim->Set(0, 30).Run();
  float peak = 1;
  for (int i = 0; i < 100; ++i) {
    f.Frame();
    peak = std::max(peak, f.Scale());
  }
  EXPECT_EQ(f.done, 1);
  EXPECT_GT(peak, 1.05f);
  EXPECT_LT(peak, 1.2f);  // never reached 1.3: the enlarge was stopped
  EXPECT_FLOAT_EQ(f.Scale(), 1.0f);
}

TEST(CountingAnimTest, CountsThatCannotRiseEndInTheirFirstStepOnTheEndValue) {
  struct Case {
    const char* what;
    int start, end;
    float completedTime;
  };
  for (Case c : {Case{"falling", 10, 4, 2}, Case{"equal", 6, 6, 2}, Case{"zero time", 0, 5, 0},
                 Case{"negative time", 0, 5, -1}}) {
    CounterFixture<> f;
    f.anim->completedTime = c.completedTime;
    f.anim->Set(c.start, c.end).Run();
    EXPECT_EQ(f.done, 1) << c.what;  // inside Run, in the first frame
    EXPECT_EQ(f.label->Text(), std::to_string(c.end)) << c.what;
    EXPECT_EQ(f.anim->startValue, c.end) << c.what;
    f.Frames(100);
    EXPECT_EQ(f.done, 1) << c.what;
    EXPECT_FLOAT_EQ(f.Scale(), 1.0f) << c.what;
  }
}

TEST(CountingAnimTest, RunningAgainAfterACountEndsAtOnce) {
  CounterFixture<> f;
  f.anim->Set(0, 3).Run();
  f.Frames(150);
  ASSERT_EQ(f.done, 1);
  // The finished count left startValue at the end value, so without a new Set there is nothing to
  // count and onDone comes inside Run.
  f.anim->Run();  // start and end are both 3 now
  EXPECT_EQ(f.done, 2);
}

TEST(CountingAnimTest, ClosingWriteShowsExactlyTheEndValue) {
  struct Case {
    int start, end;
    float completedTime;
  };
  // Fast counts overshoot by most of a frame's step; the widest one spans the whole int range.
  for (Case c : {Case{0, 1000, 0.1f}, Case{-7, 13, 0.05f}, Case{INT_MIN, INT_MAX, 2}}) {
    CounterFixture<> f;
    f.anim->completedTime = c.completedTime;
    f.anim->Set(c.start, c.end).Run();
    f.Frames(200);
    ASSERT_EQ(f.done, 1) << c.end;
    EXPECT_EQ(f.textAtDone, std::to_string(c.end));
    EXPECT_EQ(f.anim->startValue, c.end);
  }
}

TEST(CountingAnimTest, SlowCountsOfLargeTotalsRiseAndEndOnTime) {
  struct Case {
    int start, end;
  };
  // Each frame's step is far below half the float spacing at these values (2 at 2^24, 256 at
  // 2^31), the case of a small banking onto a large saved total.
  for (Case c : {Case{1 << 24, (1 << 24) + 3}, Case{(1 << 24) - 1, (1 << 24) + 1},
                 Case{INT_MAX - 10, INT_MAX}, Case{INT_MAX - 1, INT_MAX}}) {
    CounterFixture<> f;
    f.Frame();
    f.texts.clear();
    f.anim->Set(c.start, c.end).Run();
    f.Frames(60);
    EXPECT_EQ(f.done, 0) << c.end;  // halfway through the 2 s count
    f.Frames(65);
    ASSERT_EQ(f.done, 1) << c.end;
    EXPECT_NEAR(f.doneAt - kFrame, 2.0, 0.05) << c.end;
    EXPECT_EQ(f.textAtDone, std::to_string(c.end));
    // The label rises through the values in between and never shows more than the end.
    EXPECT_EQ(f.texts.front(), std::to_string(c.start)) << c.end;
    for (const std::string& t : f.texts) EXPECT_LE(std::stoll(t), c.end) << t;
    EXPECT_GE(f.texts.size(), static_cast<size_t>(c.end - c.start)) << c.end;
  }
}

TEST(CountingAnimTest, SetAloneChangesNeitherLabelNorScale) {
  CounterFixture<> f;
  f.label->SetText("before");
  f.anim->Set(3, 9);
  f.Frames(5);
  EXPECT_EQ(f.label->Text(), "before");
  EXPECT_FLOAT_EQ(f.Scale(), 1.0f);
  EXPECT_EQ(f.anim->startValue, 3);
  EXPECT_EQ(f.anim->endValue, 9);
}

TEST(CountingAnimTest, HidingTheCounterEndsTheCountWithoutOnDone) {
  CounterFixture<> f;
  f.anim->Set(0, 20).Run();
  f.Frames(30);
  const std::string shown = f.label->Text();
  f.anim->Owner().SetActive(false);
  // Showing the counter again does not resume the count: the label keeps the text it had when
  // hidden.
  f.anim->Owner().SetActive(true);
  f.Frames(200);
  EXPECT_EQ(f.done, 0);
  EXPECT_EQ(f.label->Text(), shown);
}

TEST(CountingAnimTest, TwoRunsCountAlongsideAndEachRaisesOnDone) {
  CounterFixture<> f;
  f.anim->Set(0, 10).Run();
  f.Frames(30);
  // Starts half a second into the first 2-second count, so both are in progress together.
  f.anim->Run();
  f.Frames(200);
  EXPECT_EQ(f.done, 2);
}

TEST(CountingAnimTest, TheEndStepIsVirtualAndVariantsRegisterUnderTheirBase) {
  CounterFixture<EndCountingAnim> f;
  f.anim->Set(0, 2).Run();
  f.Frames(150);
  EXPECT_EQ(f.anim->ends, 1);
  EXPECT_EQ(f.done, 1);

  const TypeInfo* base = TypeRegistry::Global().Find("CountingAnim");
  const TypeInfo* total = TypeRegistry::Global().Find("TotalDimaondAnim");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(total, nullptr);
  EXPECT_TRUE(total->IsA(*base));
  // The lookup on the variant succeeds for completedTime, a field the counter base also uses.
  EXPECT_NE(total->FindField("completedTime"), nullptr);
  EXPECT_EQ(total->FindField("startValue"), nullptr);  // set by code, not scene data
}

TEST(FormatWholeTest, RoundsHalfAwayFromZeroWithoutNegativeZero) {
  struct Case {
    double value;
    const char* text;
  };
  // The halves go outwards on both sides of zero, -0.4 must not print as "-0", and the last value
  // is the lowest int.
  for (Case c : {Case{2.5, "3"}, Case{-2.5, "-3"}, Case{2.49, "2"}, Case{-0.4, "0"}, Case{0, "0"},
                 Case{1234567.0, "1234567"}, Case{-2147483648.0, "-2147483648"}}) {
    EXPECT_EQ(FormatWhole(c.value), c.text) << c.value;
  }
}

}  // namespace
}  // namespace seam
