#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "util/Feedback.h"

namespace seam {
namespace {

constexpr float kFrame = 1.0f / 60;

// A camera looking down +z at a runner, and a canvas with a hidden label for the rising text.
struct FeedbackWorld : ::testing::Test {
  World world;
  SceneObject& camera = world.CreateObject("Camera");
  SceneObject& runner = world.CreateObject("Runner");
  SceneObject& canvas = world.CreateObject("Canvas");
  SceneObject& board = world.CreateObject("Board", &canvas.GetTransform());
  SceneObject& text = world.CreateObject("Text", &board.GetTransform());
  FloatingText* floating = nullptr;

  FeedbackWorld() {
    camera.AddComponent<Camera>();
    camera.GetTransform().SetPosition({0, 1, -10});
    runner.GetTransform().SetPosition({0, 0, 0});
    canvas.AddComponent<Canvas>();
    board.AddComponent<UiRect>([](UiRect& r) { r.fillParent = true; });
    text.AddComponent<UiRect>();
    auto& label = text.AddComponent<TextLabel>();
    text.SetActive(false);
    floating = &board.AddComponent<FloatingText>([&](FloatingText& f) {
      f.label = Ref<TextLabel>(label);
      f.anchor = Ref<SceneObject>(runner);
      f.seconds = 0.5f;
      f.rise = 100;
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
};

// The text shows over the runner, rises and fades, and is hidden once its time is up; a cue
// names the board, shows its own text there and plays the board's sound.
TEST_F(FeedbackWorld, RisingTextShowsOverItsAnchorRisesAndEnds) {
  auto& sparkle = board.AddComponent<AudioSource>([](AudioSource& a) {
    a.clip = std::make_shared<AudioClip>(AudioClip{"sparkle", "sounds/sparkle.mp3", 0.5f});
  });
  world.Step(kFrame);
  auto& cue = world.CreateObject("Gate").AddComponent<Cue>([](Cue& c) {
    c.target = "Board";
    c.text = "Shiny!";
  });
  cue.Play();
  ASSERT_TRUE(text.ActiveSelf());
  EXPECT_EQ(text.GetComponent<TextLabel>()->Text(), "Shiny!");
  EXPECT_TRUE(sparkle.IsPlaying());
  Frames(1);
  const CanvasRect first = text.GetComponent<UiRect>()->Rect();
  // Above the runner's screen point, on the screen's middle line.
  EXPECT_NEAR(first.Center().x, canvas.GetComponent<Canvas>()->Bounds().width / 2, 1);
  EXPECT_GT(first.Center().y, canvas.GetComponent<Canvas>()->Bounds().height / 2);
  Frames(20);
  EXPECT_TRUE(floating->Showing());
  EXPECT_GT(text.GetComponent<UiRect>()->Rect().y, first.y + 30) << "it rises";
  EXPECT_LT(text.GetComponent<TextLabel>()->color.a, 1.f) << "and fades";
  Frames(12);
  EXPECT_FALSE(text.ActiveSelf());
  EXPECT_FALSE(floating->Showing());

  // A cue naming no object does nothing; a hidden board shows nothing.
  cue.target = "Nowhere";
  cue.Play();
  board.SetActive(false);
  floating->Show("+1");
  EXPECT_FALSE(text.ActiveSelf());
}

// Over a runner near a side of the screen the text is moved in until its whole rectangle is on
// the canvas, and it stays over her everywhere else.
TEST_F(FeedbackWorld, RisingTextOverARunnerAtTheScreensEdgeStaysWhole) {
  const Canvas& c = *canvas.GetComponent<Canvas>();
  const float half = 300;  // of the label's width
  text.GetComponent<UiRect>()->width = 2 * half;
  Camera& view = *camera.GetComponent<Camera>();
  world.Step(kFrame);
  struct Case {
    float x;      // the runner's
    int movedIn;  // -1: to the left side's limit, 1: to the right side's, 0: not moved
  };
  for (const Case& k : {Case{-4, -1}, Case{-1, 0}, Case{0, 0}, Case{1, 0}, Case{4, 1}}) {
    SCOPED_TRACE(::testing::Message() << "runner at x " << k.x);
    runner.GetTransform().SetPosition({k.x, 0, 0});
    const float over = c.ScreenToCanvas(view.WorldToScreenPoint({k.x, floating->height, 0}),
                                        world.GetSystem<Input>().ScreenSize())
                           .x;
    floating->Show("Perfect fit!");
    Frames(1);
    const CanvasRect r = text.GetComponent<UiRect>()->Rect();
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, c.Bounds().width);
    const float expected = k.movedIn < 0 ? half : k.movedIn > 0 ? c.Bounds().width - half : over;
    EXPECT_NEAR(r.Center().x, expected, 1) << "over her at " << over;
    if (k.movedIn != 0) {
      EXPECT_GT(std::fabs(over - expected), 50) << "she stands near the side";
    }
  }
}

// A hop moves, turns and grows its target and puts it back exactly; a second play mid-hop starts
// from the resting pose, not from where the first left it.
TEST_F(FeedbackWorld, AHopGoesOutAndComesBackToItsRestingPose) {
  SceneObject& look = world.CreateObject("Look", &runner.GetTransform());
  look.GetTransform().SetLocalPosition({1, 2, 3});
  auto& hop = runner.AddComponent<Hop>([&](Hop& h) {
    h.target = Ref<SceneObject>(look);
    h.offset = {0, 1, 2};
    h.spin = {60, 0, 0};
    h.grow = 1.5f;
    h.seconds = 0.3f;
  });
  world.Step(kFrame);
  hop.Play();
  Frames(9);
  EXPECT_GT(look.GetTransform().LocalPosition().z, 3.5f);
  EXPECT_GT(look.GetTransform().LocalScale().x, 1.2f);
  hop.Play();
  Frames(30);
  EXPECT_FALSE(hop.Playing());
  EXPECT_EQ(look.GetTransform().LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(look.GetTransform().LocalScale(), Vec3(1, 1, 1));
  EXPECT_EQ(look.GetTransform().LocalRotation(), Quat());
}

// The flash lays its colour over every renderer under the target and is gone when it ends.
TEST_F(FeedbackWorld, ATintFlashFadesOutOverEveryRendererAndEnds) {
  SceneObject& body = world.CreateObject("Body", &runner.GetTransform());
  SceneObject& hidden = world.CreateObject("Sleeve", &body.GetTransform());
  auto& a = body.AddComponent<Renderer>();
  auto& b = hidden.AddComponent<Renderer>();
  hidden.SetActive(false);
  auto& flash = runner.AddComponent<TintFlash>([](TintFlash& f) {
    f.color = {1, 0, 0, 0.8f};
    f.seconds = 0.2f;
  });
  world.Step(kFrame);
  flash.Play();
  EXPECT_FLOAT_EQ(a.tint.a, 0.8f);
  EXPECT_FLOAT_EQ(b.tint.a, 0.8f);
  Frames(6);
  EXPECT_GT(a.tint.a, 0.f);
  EXPECT_LT(a.tint.a, 0.8f);
  Frames(10);
  EXPECT_FALSE(flash.Playing());
  EXPECT_EQ(a.tint.a, 0.f);
  EXPECT_EQ(b.tint.a, 0.f);
}

// A launched icon starts over the runner, ends on the counter, hides, pulses the counter and
// raises its landing (the tick); with both icons in the air a third launch is skipped, and so
// is its landing.
TEST_F(FeedbackWorld, ACoinIconFliesIntoItsCounterAndPulsesIt) {
  SceneObject& counter = world.CreateObject("Counter", &canvas.GetTransform());
  auto& counterRect = counter.AddComponent<UiRect>(
      [](UiRect& r) { r.anchorX = 0, r.anchorY = 1, r.x = 100, r.y = -100; });
  auto& pulse = counter.AddComponent<Hop>([](Hop& h) { h.grow = 1.2f; });
  std::vector<Ref<UiRect>> icons;
  for (const char* name : {"IconA", "IconB"}) {
    SceneObject& icon = world.CreateObject(name, &canvas.GetTransform());
    icons.emplace_back(icon.AddComponent<UiRect>());
    icon.SetActive(false);
  }
  auto& fly = board.AddComponent<FlyToCounter>([&](FlyToCounter& f) {
    f.icons = icons;
    f.from = Ref<SceneObject>(runner);
    f.to = Ref<UiRect>(counterRect);
    f.arrive = Ref<Hop>(pulse);
    f.seconds = 0.25f;
  });
  int landed = 0;
  Connection ticking = fly.onArrive.AddListener([&landed] { ++landed; });
  world.Step(kFrame);
  fly.Launch();
  fly.Launch();
  fly.Launch();
  EXPECT_EQ(fly.InFlight(), 2);
  UiRect& first = *icons[0];
  EXPECT_TRUE(first.Owner().ActiveSelf());
  const Vec2 start = first.Rect().Center();
  EXPECT_NEAR(start.x, canvas.GetComponent<Canvas>()->Bounds().width / 2, 1) << "over the runner";
  Frames(8);
  const Vec2 midway = first.Rect().Center();
  EXPECT_LT((midway - counterRect.Rect().Center()).Magnitude(),
            (start - counterRect.Rect().Center()).Magnitude());
  EXPECT_FALSE(pulse.Playing());
  EXPECT_EQ(landed, 0);
  Frames(10);
  EXPECT_EQ(fly.InFlight(), 0);
  EXPECT_FALSE(first.Owner().ActiveSelf());
  EXPECT_TRUE(pulse.Playing()) << "the counter pulses as the coin lands";
  EXPECT_EQ(landed, 2);
}

// A tally shows its count from the first frame and every pickup it is told of after that.
TEST_F(FeedbackWorld, ATallyWritesItsCountOnItsLabel) {
  SceneObject& pill = world.CreateObject("PinPill", &canvas.GetTransform());
  auto& label = pill.AddComponent<TextLabel>();
  label.SetText("pins");
  auto& tally = pill.AddComponent<Tally>([&](Tally& t) { t.label = Ref<TextLabel>(label); });
  world.Step(kFrame);
  EXPECT_EQ(label.Text(), "0");
  tally.Add(1);
  tally.Add(2);
  EXPECT_EQ(tally.count, 3);
  EXPECT_EQ(label.Text(), "3");
}

}  // namespace
}  // namespace seam
