#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "finish/FinishBar.h"
#include "finish/FinishScore.h"
#include "finish/ScorePanel.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/LevelProgress.h"
#include "platform/ads/AdsSdk.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Renderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "support/TestWorld.h"

namespace seam {
namespace {

struct ScreenBox {
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  void Add(Vec2 p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  bool Overlaps(const ScreenBox& o) const {
    return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
};

::testing::AssertionResult OnScreen(const ScreenBox& b, Vec2 screen) {
  if (b.x0 >= 0 && b.y0 >= 0 && b.x1 <= screen.x && b.y1 <= screen.y)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "spans x " << b.x0 << ".." << b.x1 << ", y " << b.y0
                                       << ".." << b.y1 << " of " << screen.x << "x" << screen.y;
}

// Where a box-shaped renderer is drawn: its eight corners through the main camera.
ScreenBox Drawn(const Renderer& r, const Camera& camera) {
  ScreenBox b;
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f})
        b.Add(camera.WorldToScreenPoint(r.GetTransform().TransformPoint({x, y, z})));
  return b;
}

// Where an interface element is drawn on the screen.
ScreenBox DrawnOnScreen(const SceneObject& o, Vec2 screen) {
  const Canvas* canvas = nullptr;
  for (const Transform* t = &o.GetTransform(); t && !canvas; t = t->Parent())
    canvas = t->Owner().GetComponent<Canvas>();
  const CanvasRect r = o.GetComponent<UiRect>()->DrawnRect();
  ScreenBox b;
  b.Add(canvas->CanvasToScreen({r.x, r.y}, screen));
  b.Add(canvas->CanvasToScreen({r.x + r.width, r.y + r.height}, screen));
  return b;
}

// The heads-up pills as drawn on the screen: the counters, and the level's "Level N" caption
// or its progress dots.
std::vector<std::pair<std::string, ScreenBox>> HeadsUp(World& world, Vec2 screen) {
  std::vector<const SceneObject*> pills;
  for (const char* name : {"CoinPill", "TotalDiamond", "PinPill"})
    pills.push_back(world.FindObject(name));
  LevelManager* levels = LevelManager::Instance(world);
  if (levels && levels->CurrentLevel()) {
    for (const LevelProgress* p :
         levels->CurrentLevel()->Owner().GetComponentsInChildren<LevelProgress>()) {
      pills.push_back(p->dotsParent.Get());
      pills.push_back(p->levelText ? &p->levelText->Owner() : nullptr);
    }
  }
  std::vector<std::pair<std::string, ScreenBox>> out;
  for (const SceneObject* o : pills)
    if (o && o->ActiveInTree()) out.emplace_back(o->Name(), DrawnOnScreen(*o, screen));
  return out;
}

// The ad banner as drawn on the screen, while the ads show one.
std::optional<ScreenBox> Banner(World& world, Vec2 screen) {
  const AdScreenState ads = AdsSdk::Of(world).Screen();
  if (!ads.bannerShown || ads.fullScreen) return std::nullopt;
  ScreenBox b;
  const AdScreenRect& r = ads.bannerRect;
  b.Add({r.x * screen.x, r.y * screen.y});
  b.Add({(r.x + r.width) * screen.x, (r.y + r.height) * screen.y});
  return b;
}

// Where a world label is drawn: its text centred on its anchor, one text height high and, in the
// house font's capitals, no wider than 0.85 of that height a letter.
ScreenBox DrawnLabel(const TextLabel& label, const Camera& camera) {
  const Transform& t = label.GetTransform();
  const Vec3 at = t.Position();
  const Vec2 middle = camera.WorldToScreenPoint(at);
  const float height = std::fabs(
      camera.WorldToScreenPoint(at + Vec3{0, label.fontSize * t.LossyScale().y, 0}).y - middle.y);
  const float width = 0.85f * height * static_cast<float>(label.text.size());
  ScreenBox b;
  b.Add({middle.x - width / 2, middle.y - height / 2});
  b.Add({middle.x + width / 2, middle.y + height / 2});
  return b;
}

// The reward screen's title, card, multiplier bar, buttons and leaderboard, where shown.
std::vector<std::pair<std::string, ScreenBox>> RewardScreen(World& world, Vec2 screen) {
  std::vector<std::pair<std::string, ScreenBox>> out;
  for (const char* path :
       {"Safe/Heading", "Safe/Gain", "Safe/Bar/Multiplier", "Safe/Bar/Claim",
        "Safe/Bar/ClaimButton", "Safe/Bar/PlainRewardButton", "Safe/Leaderboard"}) {
    const SceneObject& o = test::Find(world, std::string("Interface/RewardPanel/") + path);
    if (o.ActiveInTree()) out.emplace_back(path, DrawnOnScreen(o, screen));
  }
  return out;
}

// From the moment the ladder shows until the reward screen covers it, the whole ladder and the
// bar are drawn on screen and no heads-up pill lies over them, and the runway's sign reads whole
// beside them: on a 9:16 screen and on a tall phone with a notch's inset, for a level of each
// dress category and of the later worlds.
// Then, while the reward screen counts up and opens its bar, its title, card, buttons and
// leaderboard are drawn inside the safe area, clear of the pills and of each other.
TEST(FinishLayoutTest, TheLadderAndBarStayOnScreenAndClearOfTheHeadsUpPills) {
  struct Case {
    Vec2 screen;
    SafeAreaInsets insets;
    int level;  // stored index
  };
  for (const Case& c : {Case{{540, 960}, {}, 0}, Case{{390, 844}, {.top = 47, .bottom = 34}, 0},
                        Case{{390, 844}, {.top = 47, .bottom = 34}, 1}, Case{{540, 960}, {}, 7},
                        Case{{390, 844}, {.top = 47, .bottom = 34}, 19}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.screen.x << "x" << c.screen.y << " level index " << c.level);
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("ActiveLevelDataxaa", c.level);
    auto script = std::make_shared<ScriptedInput>();
    GameSession session(DiskContentFiles::DefaultRoot(), store, 5, script);
    World& world = session.GetWorld();
    Input& input = world.GetSystem<Input>();
    input.SetScreenSize(c.screen);
    input.SetSafeArea(c.insets);
    Autopilot pilot(world, script);
    int checked = 0;
    while (true) {
      pilot.BeforeFrame();
      session.Step();
      ASSERT_LT(session.Current().seconds, 200) << "no reward screen";
      SceneObject* reward = world.FindObject("RewardPanel");
      if (reward && reward->ActiveInTree()) break;
      LevelManager* levels = LevelManager::Instance(world);
      if (!levels || !levels->CurrentLevel()) continue;
      const FinishScore* score = nullptr;
      for (const FinishScore* s :
           levels->CurrentLevel()->Owner().GetComponentsInChildren<FinishScore>())
        if (s->IsActiveAndEnabled()) score = s;
      if (!score) continue;
      const Camera* camera = Camera::Main(world);
      ASSERT_NE(camera, nullptr);
      std::vector<std::pair<std::string, ScreenBox>> drawn;
      ScreenBox ladder;
      for (const ScorePanel* p : score->Owner().GetComponentsInChildren<ScorePanel>()) {
        const ScreenBox b = Drawn(*p->background, *camera);
        ladder.Add({b.x0, b.y0});
        ladder.Add({b.x1, b.y1});
      }
      drawn.emplace_back("ladder", ladder);
      for (const Renderer* r : score->finishBar->bar->GetComponentsInChildren<Renderer>())
        drawn.emplace_back("bar", Drawn(*r, *camera));
      const auto pills = HeadsUp(world, c.screen);
      ASSERT_GE(pills.size(), 2u);
      const TextLabel* sign = nullptr;
      for (const TextLabel* l :
           levels->CurrentLevel()->Owner().GetComponentsInChildren<TextLabel>())
        if (l->worldSpace && l->text == "RUNWAY") sign = l;
      ASSERT_NE(sign, nullptr);
      const ScreenBox signBox = DrawnLabel(*sign, *camera);
      ASSERT_TRUE(OnScreen(signBox, c.screen)) << "the sign at frame " << session.Frames();
      for (const auto& [pill, rect] : pills)
        ASSERT_FALSE(signBox.Overlaps(rect)) << pill << " covers the sign";
      for (const auto& [what, box] : drawn) {
        ASSERT_FALSE(box.Overlaps(signBox))
            << "the " << what << " covers the sign at frame " << session.Frames() << ": x "
            << box.x0 << ".." << box.x1 << " over " << signBox.x0 << ".." << signBox.x1 << ", y "
            << box.y1 << " over " << signBox.y0;
        ASSERT_TRUE(OnScreen(box, c.screen)) << what << " at frame " << session.Frames();
        for (const auto& [pill, rect] : pills)
          ASSERT_FALSE(box.Overlaps(rect)) << pill << " covers the " << what;
      }
      ++checked;
    }
    EXPECT_GT(checked, 60) << "the ladder was checked through the bar's rise and rest";

    // The reward screen, left to itself (nobody taps) for four seconds.
    const Vec2 safeLow{0, c.insets.bottom}, safeHigh{c.screen.x, c.screen.y - c.insets.top};
    std::set<std::string> seen;
    for (int frame = 0; frame < 240; ++frame) {
      session.Step();
      const auto pills = HeadsUp(world, c.screen);
      ASSERT_GE(pills.size(), 3u);
      const auto shown = RewardScreen(world, c.screen);
      for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [what, box] = shown[i];
        seen.insert(what);
        ASSERT_TRUE(box.x0 >= safeLow.x && box.y0 >= safeLow.y && box.x1 <= safeHigh.x &&
                    box.y1 <= safeHigh.y)
            << what << " leaves the safe area: " << OnScreen(box, c.screen).message();
        for (const auto& [pill, rect] : pills)
          ASSERT_FALSE(box.Overlaps(rect)) << pill << " covers the reward screen's " << what;
        if (const auto banner = Banner(world, c.screen)) {
          ASSERT_FALSE(box.Overlaps(*banner)) << "the banner covers the reward screen's " << what
                                              << " at y " << banner->y1 << " over " << box.y0;
        }
        for (size_t j = i + 1; j < shown.size(); ++j)
          ASSERT_FALSE(box.Overlaps(shown[j].second)) << what << " runs over " << shown[j].first;
      }
    }
    for (const char* part :
         {"Safe/Heading", "Safe/Gain", "Safe/Bar/ClaimButton", "Safe/Leaderboard"})
      EXPECT_TRUE(seen.count(part)) << part << " never showed";
  }
}

// On the menu (progress dots, Settings and the hint to start) and while she runs (the "Level N"
// caption), the heads-up pills lie on the screen and clear of each other and of the ad banner, on
// a 9:16 screen and on a tall phone with a notch and a home bar.
TEST(HeadsUpLayoutTest, TheHeadsUpPillsStayClearOfEachOtherOnTheMenuAndInTheRun) {
  struct Case {
    Vec2 screen;
    SafeAreaInsets insets;
  };
  for (const Case& c : {Case{{540, 960}, {}}, Case{{390, 844}, {.top = 47, .bottom = 34}}}) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
    auto script = std::make_shared<ScriptedInput>();
    GameSession session(DiskContentFiles::DefaultRoot(), std::make_shared<MemoryStore>(), 5,
                        script);
    World& world = session.GetWorld();
    world.GetSystem<Input>().SetScreenSize(c.screen);
    world.GetSystem<Input>().SetSafeArea(c.insets);
    // The menu waits for a touch; the banner comes once loaded.
    for (int i = 0; i < 600 && !Banner(world, c.screen); ++i) session.Step();
    const auto check = [&](const char* moment, std::vector<std::string> expected) {
      SCOPED_TRACE(moment);
      auto pills = HeadsUp(world, c.screen);
      for (const char* name : {"SettingsButton", "Hint"}) {
        const SceneObject* o = world.FindObject(name);
        if (o && o->ActiveInTree()) pills.emplace_back(o->Name(), DrawnOnScreen(*o, c.screen));
      }
      if (const auto banner = Banner(world, c.screen)) pills.emplace_back("banner", *banner);
      std::vector<std::string> names;
      for (size_t i = 0; i < pills.size(); ++i) {
        names.push_back(pills[i].first);
        EXPECT_TRUE(OnScreen(pills[i].second, c.screen)) << pills[i].first;
        for (size_t j = i + 1; j < pills.size(); ++j) {
          EXPECT_FALSE(pills[i].second.Overlaps(pills[j].second))
              << pills[i].first << " runs into " << pills[j].first;
        }
      }
      std::sort(names.begin(), names.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names, expected);
    };
    check("the menu",
          {"CoinPill", "Dots", "Hint", "PinPill", "SettingsButton", "TotalDiamond", "banner"});
    script->Press(c.screen * 0.5f).Hold(30).Release();
    for (int i = 0; i < 40; ++i) session.Step();
    check("the run", {"Caption", "CoinPill", "PinPill", "TotalDiamond", "banner"});
  }
}

// The contrast of two colours as a reader sees them: (lighter + 0.05) / (darker + 0.05) of their
// relative luminances, 1 for the same colour up to 21 for black on white.
float Contrast(Rgba a, Rgba b) {
  auto luminance = [](Rgba c) {
    auto channel = [](float v) {
      return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
  };
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// On the menu of each world, the Settings button stands out from the sky behind it, top and
// horizon: its fill or an edge round it (a mostly opaque image that encloses it) at 3:1 or more.
TEST(HeadsUpLayoutTest, TheSettingsButtonStandsOutFromEveryWorldsSky) {
  const Vec2 screen{540, 960};
  std::set<std::string> skies;
  for (int level : {0, 6, 12, 18}) {
    SCOPED_TRACE(::testing::Message() << "level index " << level);
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("ActiveLevelDataxaa", level);
    GameSession session(DiskContentFiles::DefaultRoot(), store, 5,
                        std::make_shared<ScriptedInput>());
    World& world = session.GetWorld();
    world.GetSystem<Input>().SetScreenSize(screen);
    for (int i = 0; i < 10; ++i) session.Step();
    const std::vector<Component*>& environments = world.Drawn(DrawnKind::Environment);
    ASSERT_FALSE(environments.empty());
    const auto& sky = static_cast<const Environment&>(*environments.front());
    skies.insert(::testing::PrintToString(sky.skyColor.r + sky.skyColor.g + sky.skyColor.b));
    const SceneObject* button = world.FindObject("SettingsButton");
    ASSERT_TRUE(button && button->ActiveInTree());
    const ScreenBox inner = DrawnOnScreen(*button, screen);
    std::vector<const Image*> round;
    for (const Image* image : world.FindObject("StartPanel")->GetComponentsInChildren<Image>()) {
      const ScreenBox b = DrawnOnScreen(image->Owner(), screen);
      const bool encloses =
          b.x0 <= inner.x0 && b.y0 <= inner.y0 && b.x1 >= inner.x1 && b.y1 >= inner.y1;
      const bool fullScreen = b.x0 <= 0 && b.y0 <= 0 && b.x1 >= screen.x && b.y1 >= screen.y;
      if (encloses && !fullScreen && image->color.a >= 0.5f) round.push_back(image);
    }
    ASSERT_FALSE(round.empty());
    for (Rgba behind : {sky.skyColor, sky.horizonColor}) {
      float best = 0;
      for (const Image* image : round) best = std::max(best, Contrast(image->color, behind));
      EXPECT_GE(best, 3.0f) << "on the sky (" << behind.r << ", " << behind.g << ", " << behind.b
                            << ")";
    }
  }
  EXPECT_EQ(skies.size(), 4u) << "the four worlds' skies";
}

}  // namespace
}  // namespace seam
