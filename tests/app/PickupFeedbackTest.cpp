#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "pins/TargetPinPoint.h"
#include "platform/audio/AudioBackend.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "support/SoundPlays.h"
#include "util/Feedback.h"

namespace seam {
namespace {

using test::Plays;

// On the shipped second level (a row of pins), the first pin that lands on the runner's body
// plays the pin sound, shows "+1" over her, counts on the pin counter and sends a pin icon from
// over her into that counter; the icon glides in, hides, and the counter pulses and ticks.
TEST(PickupFeedbackTest, APinLandingOnTheBodyShowsPlusOneAndFliesItsCountToThePinCounter) {
  auto store = std::make_shared<MemoryStore>();
  store->SetInt("ActiveLevelDataxaa", 1);
  auto script = std::make_shared<ScriptedInput>();
  GameSession session(DiskContentFiles::DefaultRoot(), store, 5, script);
  World& world = session.GetWorld();
  Autopilot pilot(world, script);
  session.Step();
  TargetPinPoint* point = world.FindObject("PinPoint")->GetComponent<TargetPinPoint>();
  ASSERT_NE(point, nullptr);
  int arrivals = 0;
  Connection counting = point->onArrive.AddListener([&arrivals] { ++arrivals; });
  Tally& tally = *world.FindObject("PinPill")->GetComponent<Tally>();
  FlyToCounter& flight = *world.FindObject("PinFlight")->GetComponent<FlyToCounter>();
  EXPECT_EQ(tally.label->Text(), "0");
  world.GetSystem<AudioSystem>().Recording()->ClearEvents();
  while (arrivals == 0) {
    pilot.BeforeFrame();
    session.Step();
    ASSERT_LT(session.Current().seconds, 60) << "no pin reached the runner's body";
  }
  EXPECT_EQ(Plays(world, "pin"), 1);
  EXPECT_EQ(tally.count, 1);
  EXPECT_EQ(tally.label->Text(), "1");
  const FloatingText& plus = *world.FindObject("PlusBoard")->GetComponent<FloatingText>();
  EXPECT_TRUE(plus.Showing());
  EXPECT_EQ(plus.label->Text(), "+1");
  ASSERT_EQ(flight.InFlight(), 1);
  UiRect* icon = nullptr;
  for (const Ref<UiRect>& i : flight.icons)
    if (i->Owner().ActiveSelf()) icon = i.Get();
  ASSERT_NE(icon, nullptr);

  // It starts over the runner, about where her body is on the screen.
  const Canvas& canvas = *world.FindObject("Interface")->GetComponent<Canvas>();
  const Vec2 screen = world.GetSystem<Input>().ScreenSize();
  const Vec3 body = world.FindObject("PinPoint")->GetTransform().Position();
  const Vec2 over = canvas.ScreenToCanvas(Camera::Main(world)->WorldToScreenPoint(body), screen);
  const Vec2 start = icon->Rect().Center();
  EXPECT_LT((start - over).Magnitude(), 250) << "canvas pixels from the runner";
  const UiRect& counter = *flight.to;
  const Hop& pulse = *flight.arrive;
  EXPECT_FALSE(pulse.Playing());

  // It lands within its flight's time, and the counter pulses and ticks as it does.
  const int ticks = Plays(world, "tick");
  const float away = (start - counter.DrawnRect().Center()).Magnitude();
  float nearest = away;
  int frames = 0;
  while (icon->Owner().ActiveSelf()) {
    nearest = std::min(nearest, (icon->Rect().Center() - counter.DrawnRect().Center()).Magnitude());
    pilot.BeforeFrame();
    session.Step();
    ASSERT_LT(++frames, 40) << "the icon is still flying";
  }
  EXPECT_LT(nearest, 0.15f * away) << "it closed in on the counter";
  EXPECT_TRUE(pulse.Playing());
  EXPECT_EQ(Plays(world, "tick"), ticks + 1);
}

// The ads object outlives the first scene; the sound it plays as an ad closes is its own, so
// the close still sounds on the second level, after the scene it came with is gone.
TEST(PickupFeedbackTest, AnAdClosingSoundsOnTheSecondLevelToo) {
  auto script = std::make_shared<ScriptedInput>();
  GameSession session(DiskContentFiles::DefaultRoot(), std::make_shared<MemoryStore>(), 5, script);
  World& world = session.GetWorld();
  Autopilot pilot(world, script);
  while (session.Finished().size() < 1) {
    pilot.BeforeFrame();
    session.Step();
    ASSERT_LT(session.Current().seconds, 300) << "level 1 did not end";
  }
  world.GetSystem<AudioSystem>().Recording()->ClearEvents();
  while (session.Finished().size() < 2) {
    pilot.BeforeFrame();
    session.Step();
    ASSERT_LT(session.Current().seconds, 300) << "level 2 did not end";
  }
  EXPECT_GE(Plays(world, "ad_close"), 1) << "no ad closed with a sound on level 2";
  EXPECT_GE(Plays(world, "payout"), 1);
}

}  // namespace
}  // namespace seam
