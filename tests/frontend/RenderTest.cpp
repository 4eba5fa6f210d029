#include <gtest/gtest.h>

#include <algorithm>

#include "FrontendFixture.h"
#include "frontend/DrawList.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"

namespace seam::test {
namespace {

int Distance(Pixel a, Pixel b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(Render, RedBoxInTheCentreIsRedUnderTheSkyColour) {
  WindowScene scene("redbox");
  scene.Frames(3);
  Pixels px = scene.Grab();
  ASSERT_EQ(px.width, 540);
  ASSERT_EQ(px.height, 960);
  Pixel centre = px.At(270, 480);
  EXPECT_GT(centre.r, 120);
  EXPECT_LT(centre.g, centre.r / 3);
  EXPECT_LT(centre.b, centre.r / 3);
  // The top of the view is sky: nearer the sky colour than the horizon's.
  Pixel top = px.At(270, 955);
  EXPECT_LT(Distance(top, {0x2F, 0x6F, 0xD8}), Distance(top, {0xF2, 0xD7, 0xE6}));
  EXPECT_GT(top.b, top.r);
}

TEST(Render, LitSphereIsBrighterOnItsLightSide) {
  WindowScene scene("sphere");  // the light shines towards -x: the right side faces it
  scene.Frames(2);
  Pixels px = scene.Grab();
  double left = px.MeanBrightness(150, 440, 190, 520);
  double right = px.MeanBrightness(350, 440, 390, 520);
  EXPECT_GT(right, left * 1.5) << "left " << left << " right " << right;
}

TEST(Render, TextLabelRectangleHoldsGlyphsInTheLabelsColour) {
  WindowScene scene("interface");
  scene.Frames(2);
  Pixels px = scene.Grab();
  // The label's rectangle: 400 x 120 canvas pixels centred 200 above the middle; the canvas is
  // the window's size, so canvas pixels are window pixels.
  const Pixel yellow{0xFF, 0xE0, 0x00};
  int inside = px.CountNear(70, 620, 470, 740, yellow, 40);
  EXPECT_GT(inside, 1500);           // the glyphs are there, in the label's colour
  EXPECT_LT(inside, 400 * 120 / 3);  // as letter shapes, not a filled bar
  EXPECT_EQ(px.CountNear(0, 0, 540, 600, yellow, 40), 0);
}

// World labels face the screen but stand in the scene: a label behind the box is hidden by it,
// one written just in front of the box's face shows on it, one with nothing in front shows.
TEST(Render, WorldLabelsAreHiddenByWhatStandsInFrontOfThem) {
  WindowScene scene("labels");
  scene.Frames(3);
  Pixels px = scene.Grab();
  const int tolerance = 40;
  EXPECT_GT(px.CountNear(0, 0, 540, 960, {0x00, 0xC0, 0xFF}, tolerance), 100);  // beside
  // The box spans the middle of the view; the label on its face is drawn there, in yellow.
  EXPECT_GT(px.CountNear(150, 360, 390, 600, {0xFF, 0xE0, 0x00}, tolerance), 100);
  EXPECT_EQ(px.CountNear(0, 0, 540, 960, {0x00, 0xE0, 0x40}, tolerance), 0);  // behind
}

TEST(Render, BottomRightButtonStaysBottomRightAfterResizesAndStillTakesPresses) {
  WindowScene scene("interface");
  scene.Frames(2);
  const Pixel pink{0xFF, 0x22, 0x88};
  int box[4];
  ASSERT_TRUE(scene.Grab().BoxOf(pink, 12, box));
  EXPECT_EQ(box[0], 400);  // 20 canvas pixels in from the right and the bottom
  EXPECT_EQ(box[1], 20);
  EXPECT_EQ(box[2], 520);
  EXPECT_EQ(box[3], 100);

  scene.Resize(1080, 1920);  // twice the size: everything scales by 2
  scene.Frames(1);
  ASSERT_TRUE(scene.Grab().BoxOf(pink, 12, box));
  EXPECT_EQ(box[0], 800);
  EXPECT_EQ(box[1], 40);
  EXPECT_EQ(box[2], 1040);
  EXPECT_EQ(box[3], 200);

  scene.Resize(720, 960);  // wider: the canvas grows sideways, the button keeps to the corner
  scene.Frames(1);
  ASSERT_TRUE(scene.Grab().BoxOf(pink, 12, box));
  EXPECT_EQ(box[0], 720 - 140);
  EXPECT_EQ(box[2], 720 - 20);
  EXPECT_EQ(box[1], 20);

  // A click on the button where it now is reaches it.
  PushLeftMouse(SDL_MOUSEBUTTONDOWN, 640, 60);
  scene.Frames(1);
  PushLeftMouse(SDL_MOUSEBUTTONUP, 640, 60);
  scene.Frames(2);
  EXPECT_TRUE(scene.Find("Interface").GetTransform().Find("Clicked")->Owner().ActiveSelf());
}

TEST(Render, AHeldButtonShowsItsPressedLook) {
  WindowScene scene("interface");
  scene.Frames(2);
  Pixel before = scene.Grab().At(460, 60);
  PushLeftMouse(SDL_MOUSEBUTTONDOWN, 460, 60);
  scene.Frames(2);
  Pixel held = scene.Grab().At(460, 60);
  EXPECT_LT(held.Brightness(), before.Brightness() * 0.85);
  EXPECT_GT(held.r, held.g);  // still the button's pink, darker
}

TEST(Render, EachShaderNameLooksDifferentAndSparkleMovesWithTime) {
  Log::Capture log;
  WindowScene scene("looks");
  scene.Frames(3);
  Pixels early = scene.Grab();
  // The four spheres' centres: Standard, Unlit (top row), Metal, Sparkle (bottom row).
  struct Spot {
    int x, y;
  };
  const Spot spots[] = {{140, 660}, {400, 660}, {140, 300}, {400, 300}};
  auto mean = [](const Pixels& p, Spot s) {
    Pixel m;
    int n = 0;
    for (int y = s.y - 40; y < s.y + 40; ++y) {
      for (int x = s.x - 40; x < s.x + 40; ++x, ++n) {
        Pixel q = p.At(x, y);
        m.r += q.r;
        m.g += q.g;
        m.b += q.b;
      }
    }
    return Pixel{m.r / n, m.g / n, m.b / n};
  };
  auto spread = [](const Pixels& p, Spot s) {  // how much a patch varies inside
    int lo = 9999, hi = 0;
    for (int y = s.y - 40; y < s.y + 40; y += 2) {
      for (int x = s.x - 40; x < s.x + 40; x += 2) {
        lo = std::min(lo, p.At(x, y).Brightness());
        hi = std::max(hi, p.At(x, y).Brightness());
      }
    }
    return hi - lo;
  };
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      int d = Distance(mean(early, spots[i]), mean(early, spots[j])) +
              std::abs(spread(early, spots[i]) - spread(early, spots[j])) / 4;
      EXPECT_GT(d, 20) << "looks " << i << " and " << j << " are too alike";
    }
  }
  EXPECT_LT(spread(early, spots[1]), 6);  // unlit: one flat colour

  scene.Frames(37);
  Pixels later = scene.Grab();
  int sparkleChange = 0, standardChange = 0;
  for (int y = 260; y < 340; ++y) {
    for (int x = 360; x < 440; ++x) {
      sparkleChange += Distance(early.At(x, y), later.At(x, y));
      standardChange += Distance(early.At(x - 260, y + 360), later.At(x - 260, y + 360));
    }
  }
  EXPECT_GT(sparkleChange, 2000);
  EXPECT_EQ(standardChange, 0);
  // The unknown shader name draws as the standard one and is told once.
  int told = 0;
  for (const std::string& line : log.Lines()) told += line.find("unknown shader \"Velvet\"") == 0;
  EXPECT_EQ(told, 1);
}

TEST(Render, ModelsDrawInTheirColoursAndBadFilesBecomePlaceholdersNamedOnce) {
  Log::Capture log;
  WindowScene scene("models");
  scene.Frames(4);
  Pixels px = scene.Grab();
  // Colours of the three good models (base colour factors and the embedded image), the magenta
  // checker of the image that is not a PNG, and the stripes of the good texture.
  auto some = [&](Pixel c, int tol) { return px.CountNear(0, 0, px.width, px.height, c, tol); };
  EXPECT_GT(some({0x1A, 0xCC, 0x33}, 60), 500) << "green embedded cube";
  EXPECT_GT(some({0x1A, 0x4D, 0xE6}, 60), 500) << "blue side-buffer cube";
  EXPECT_GT(some({0xFA, 0xD2, 0x1E}, 60), 500) << "yellow textured cube";
  EXPECT_GT(some({0xFF, 0x00, 0xFF}, 70), 300) << "magenta checker";
  EXPECT_GT(some({0x28, 0xC8, 0x5A}, 30), 200) << "green stripes of the PNG";
  for (const char* file : {"models/truncated.glb", "models/nowhere.glb", "models/outside.gltf",
                           "textures/not_an_image.png"}) {
    int n = 0;
    for (const std::string& line : log.Lines()) n += line.find(file) != std::string::npos;
    EXPECT_EQ(n, 1) << file;
  }
  // A model whose buffer lies outside the content folder is not read from there.
  int refused = 0;
  for (const std::string& line : log.Lines()) {
    refused += line.find("models/outside.gltf") != std::string::npos &&
               line.find("leaves the content folder") != std::string::npos &&
               line.find("drawn as a box") != std::string::npos;
  }
  EXPECT_EQ(refused, 1);
}

// Three instances of a two-cube model, one draw list batch: each instance shows its own
// materials by slot, a slot past its materials keeps the file's colour (cyan), a flash stays on
// its own instance, and the three cost no more draws than one.
TEST(Render, InstancesOfAModelEachShowTheirOwnColoursBySlotAndShareTheModelsDraws) {
  WindowScene scene("instances");
  struct Case {
    const char* name;
    float x;
    Pixel low, high;  // slot 0 at y -0.6, slot 1 at y 0.6
  };
  const Case cases[] = {{"RedGreen", -1.5f, {255, 0, 0}, {0, 255, 0}},
                        {"YellowBlue", 0, {255, 255, 0}, {0, 0, 255}},
                        {"OneMaterial", 1.5f, {255, 0, 255}, {0, 255, 255}}};
  auto at = [](const Pixels& px, float x, float y) {
    return px.At(static_cast<int>(270 + 131.9f * x), static_cast<int>(480 + 131.9f * y));
  };
  auto check = [&](const Pixels& px, const char* flashed) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const bool white = flashed && std::string(flashed) == c.name;
      for (float y : {-0.6f, 0.6f}) {
        const Pixel p = at(px, c.x, y), want = white   ? Pixel{255, 255, 255}
                                               : y < 0 ? c.low
                                                       : c.high;
        EXPECT_LT(Distance(p, want), 60)
            << y << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b);
      }
    }
  };
  scene.Frames(2);
  check(scene.Grab(), nullptr);
  const int draws = scene.front->Renderer().LastDrawCalls();

  scene.Find("OneMaterial").GetComponent<Renderer>()->tint = Rgba(1, 1, 1, 1);
  scene.Frames(2);
  check(scene.Grab(), "OneMaterial");

  scene.Find("RedGreen").SetActive(false);
  scene.Find("YellowBlue").SetActive(false);
  scene.Frames(2);
  EXPECT_EQ(scene.front->Renderer().LastDrawCalls(), draws);
  EXPECT_EQ(scene.front->Renderer().LastDrawnInstances(), 1);
}

// The bend fixture: a bar standing at x -0.5 from y -1 to 1 (132 pixels a unit about the
// centre); its clip turns the upper half 90 degrees by its middle (1 s of 2), so it lies along
// +x at y 0, and stands it up again by its end. A second bar, whose skin names a joint it lacks,
// stands at x 1.5 and never moves.
TEST(Render, ASkinnedBarBendsWithItsAnimatorsClipAndABrokenSkinStandsStill) {
  Log::Capture log;
  WindowScene scene("bend");
  Animator* anim = scene.Find("Figure").GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  auto blue = [](const Pixels& px, float x, float y) {
    Pixel p = px.At(static_cast<int>(270 + 131.9f * x), static_cast<int>(480 + 131.9f * y));
    return p.b > p.r + 50;
  };
  struct Case {
    float advance;  // clip seconds moved on: to 0, 1 (the middle), 2 (the end)
    bool upright;
  };
  for (Case c : {Case{0, true}, Case{1, false}, Case{1, true}}) {
    anim->Advance(c.advance);  // speed 0: only these advances move the clip
    SCOPED_TRACE(anim->Time());
    scene.Frames(2);
    Pixels px = scene.Grab();
    EXPECT_TRUE(blue(px, -0.5f, -0.5f)) << "the lower half stays";
    EXPECT_EQ(blue(px, -0.5f, 0.6f), c.upright) << "the upper half upright";
    EXPECT_EQ(blue(px, 0.0f, 0.0f), !c.upright) << "the upper half lying along +x";
    EXPECT_EQ(blue(px, 0.3f, 0.0f), !c.upright);
    EXPECT_TRUE(blue(px, 1.5f, 0.6f)) << "the broken bar upright";
    EXPECT_FALSE(blue(px, 2.0f, 0.0f)) << "the broken bar never bends";
  }
  EXPECT_FALSE(anim->IsPlaying());
  int told = 0;
  for (const std::string& line : log.Lines()) {
    told += line.find("bend_broken.gltf") != std::string::npos &&
            line.find("a vertex names joint 5 of 2") != std::string::npos;
  }
  EXPECT_EQ(told, 1);
}

// The part looks scene, lit by nothing (no sun, no sky light): a row of four cubes of one model
// under a white Standard material, whose file materials leave the metallic factor unstated,
// state it 0, state it 0.9 and emit orange; below them a posed (skinned) bar and a plain box,
// and a fill light that is off until the test shows it.
TEST(Render, PartsTheFileCallsMetalOrGlowingKeepThoseLooksAndAFillLightsOnlyPosedFigures) {
  WindowScene scene("part_looks");
  auto at = [](const Pixels& px, float x, float y) {
    return px.At(static_cast<int>(270 + 131.9f * x), static_cast<int>(480 + 131.9f * y));
  };
  scene.Frames(2);
  Pixels dark = scene.Grab();
  struct Cube {
    const char* name;
    float x;          // the file's x, mirrored by the loader
    int least, most;  // brightness (r + g + b) of the cube's middle
  };
  const Cube cubes[] = {{"unstated metallic factor: the material's Standard", 1.8f, 0, 20},
                        {"matte", 0.6f, 0, 20},
                        {"metal: the white sky mirrored", -0.6f, 150, 765},
                        {"glowing: unlit", -1.8f, 300, 765}};
  for (const Cube& c : cubes) {
    SCOPED_TRACE(c.name);
    const Pixel p = at(dark, c.x, 1.2f);
    EXPECT_GE(p.Brightness(), c.least);
    EXPECT_LE(p.Brightness(), c.most);
  }
  // The glowing cube keeps its hue (orange: red over green over blue), paler in its middle
  // than at its rim.
  const Pixel middle = at(dark, -1.8f, 1.2f), rim = at(dark, -1.8f + 0.36f, 1.2f + 0.36f);
  EXPECT_GT(middle.r, middle.g);
  EXPECT_GT(middle.g, middle.b + 30);
  EXPECT_GT(middle.b, rim.b) << "the middle pales toward white";

  // With the fill light on, the posed bar is lit and the box beside it stays dark.
  EXPECT_LT(at(dark, -1.7f, -2.2f).Brightness(), 20);
  scene.FindAny("Fill").SetActive(true);
  scene.Frames(2);
  Pixels filled = scene.Grab();
  EXPECT_GT(at(filled, -1.7f, -2.2f).Brightness(), 120) << "the posed bar";
  EXPECT_LT(at(filled, 1.2f, -2.2f).Brightness(), 20) << "the box";
  EXPECT_LT(at(filled, 1.8f, 1.2f).Brightness(), 20) << "a rigid model";
}

// Pixels of a row of the view (y from the bottom) that are magenta, lit or not.
int CountMagenta(const Pixels& px, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < px.width; ++x) {
      const Pixel p = px.At(x, y);
      n += p.r > 60 && p.b > 60 && p.r > 3 * p.g && p.b > 3 * p.g;
    }
  }
  return n;
}

// The three objects of the images scene stand at y 2, 0 and -2: rows of the view.
constexpr int kTop[2] = {690, 800}, kMiddle[2] = {425, 535}, kBottom[2] = {160, 270};

TEST(Render, AnImageThatCannotBeReadDrawsTheMagentaCheckerAndIsNamedOnce) {
  Log::Capture log;
  WindowScene scene("images");
  scene.Frames(3);
  Pixels px = scene.Grab();
  // A model's side image that is not there, a model's embedded image that is no image, and a
  // material's texture file that is not there.
  for (const auto& [row, what] :
       {std::pair{kTop, "lost side image"}, std::pair{kMiddle, "undecodable embedded image"},
        std::pair{kBottom, "missing material texture"}}) {
    EXPECT_GT(CountMagenta(px, row[0], row[1]), 1500) << what;
  }
  for (const char* named : {"gone.png", "#0 inside the file", "textures/nowhere.png"}) {
    int n = 0;
    for (const std::string& line : log.Lines()) {
      n += line.find(named) != std::string::npos &&
           line.find("magenta checker") != std::string::npos;
    }
    EXPECT_EQ(n, 1) << named;
  }
}

TEST(Render, PlayingParticlesShowAsSpecksInTheirColour) {
  WindowScene scene("looks");
  scene.Frames(2);
  const Pixel cyan{0x00, 0xE5, 0xFF};
  int before = scene.Grab().CountNear(0, 0, 540, 960, cyan, 60);
  scene.FindAny("Confetti").SetActive(true);
  scene.Frames(12);
  int after = scene.Grab().CountNear(0, 0, 540, 960, cyan, 60);
  EXPECT_EQ(before, 0);
  EXPECT_GT(after, 100);
}

// Each emitter's scatter of particles is its own and the same in every world built from the
// scene (two runs of one binary draw the same frames); a copy scatters unlike its original.
TEST(Render, TwoWorldsOfOneSceneScatterTheirParticlesAlike) {
  std::vector<uint32_t> seeds[2];
  for (std::vector<uint32_t>& seed : seeds) {
    World world;
    world.GetSystem<ContentLibrary>().SetFiles(
        std::make_shared<DiskContentFiles>(FrontendFixtures()));
    const Project project = Project::Load(world, "project.json");
    project.Apply(world);
    const auto& scenes = project.Scenes();
    const auto looks = std::find(scenes.begin(), scenes.end(), "scenes/looks.json");
    ASSERT_NE(looks, scenes.end());
    world.LoadSceneNow(static_cast<int>(looks - scenes.begin()));
    SceneObject& confetti = Find(world, "Confetti");
    world.Instantiate(confetti, nullptr).SetActive(true);
    confetti.SetActive(true);
    world.Step(1.0f / 60.0f);
    gfx::DrawList list;
    list.Build(world, {540, 960});
    ASSERT_EQ(list.particles.size(), 2u);
    for (const gfx::ParticleDraw& p : list.particles) seed.push_back(p.seed);
  }
  EXPECT_EQ(seeds[0], seeds[1]);
  EXPECT_NE(seeds[0][0], seeds[0][1]);
}

// The shadows fixture, seen from straight above (96 pixels a metre, +z up the screen) with the
// light falling along +z at 60 degrees: a caster at height h throws its shadow 0.577 h further
// up. Models at rest that are small or lie flat cast nothing; a tall model, a standing panel as
// thin as a gate, a small built-in shape, a small posed model and a model below the view whose
// shadow falls into it do; a model above the view, whose shadow falls away from it, is not even
// drawn into the shadow map.
TEST(Render, SmallAndLyingModelsAtRestCastNoShadowAndCastersOutOfSightOnlyWhereTheirShadowShows) {
  WindowScene scene("shadows");
  struct Case {
    const char* name;
    float x, y, z;  // the caster's middle
    bool casts;
  };
  const Case cases[] = {
      {"TallModel", -1.6f, 2, 2.2f, true},  {"SmallModel", 0, 2, 2.2f, false},
      {"LyingModel", 1.6f, 2, 2.2f, false}, {"StandingPanel", -1.6f, 2, -1.2f, true},
      {"SmallShape", 0, 2, -1.2f, true},    {"SmallPosed", 1.6f, 2, -1.2f, true},
      {"BelowTheView", 0, 4, -6, true},
  };
  auto brightness = [](const Pixels& px, float x, float z) {
    const int sx = static_cast<int>(270 + 96 * x), sy = static_cast<int>(480 + 96 * z);
    return px.MeanBrightness(sx - 4, sy - 4, sx + 5, sy + 5);
  };
  scene.Frames(2);
  const Pixels px = scene.Grab();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float z = c.z + 0.577f * c.y;
    // Beside the spot, at the same distance from the light's highlight, the ground is lit.
    const double spot = brightness(px, c.x, z),
                 lit = brightness(px, c.x + (c.x > 1 ? 0.8f : -0.8f), z);
    if (c.casts) {
      EXPECT_LT(spot, lit * 0.8) << spot << " against " << lit;
    } else {
      EXPECT_GT(spot, lit * 0.95) << spot << " against " << lit;
    }
  }
  const int shadowTriangles = scene.front->Renderer().LastShadowTriangles();
  scene.Find("AboveTheView").SetActive(false);
  scene.Frames(2);
  EXPECT_EQ(scene.front->Renderer().LastShadowTriangles(), shadowTriangles);
  scene.FindAny("BelowTheView").SetActive(false);
  scene.Frames(2);
  EXPECT_EQ(scene.front->Renderer().LastShadowTriangles(), shadowTriangles - 12);
}

}  // namespace
}  // namespace seam::test

namespace seam::test {
namespace {

// An ads SDK that only reports what is on screen.
class ScreenOnlyAds : public AdsSdk {
 public:
  AdScreenState state;
  void Initialise(std::function<void()>) override {}
  void SetPauseGameWhileFullScreen(bool) override {}
  void SetRequestConfiguration(RequestConfiguration) override {}
  std::shared_ptr<BannerView> CreateBanner(std::string, BannerSize, BannerPosition) override {
    return nullptr;
  }
  void LoadInterstitial(std::string, AdRequest, LoadCallback) override {}
  void LoadRewarded(std::string, AdRequest, LoadCallback) override {}
  AdScreenState Screen() const override { return state; }
  bool PressClose() override { return false; }
};

TEST(Render, AFullScreenAdCoversEverythingWithItsCountdownThenItsCloseControl) {
  WindowScene scene("interface");
  auto owned = std::make_unique<ScreenOnlyAds>();
  ScreenOnlyAds& ads = *owned;
  scene.world.AddSystem(std::move(owned));
  ads.state.fullScreen = true;
  ads.state.fullScreenKind = AdKind::Interstitial;
  ads.state.secondsLeft = 2.2f;
  ads.state.closeRect = {0.85f, 0.9f, 0.1f, 0.06f};
  scene.Frames(2);
  Pixels covered = scene.Grab();
  // The interface's pink button and yellow label are gone under the ad.
  EXPECT_EQ(covered.CountNear(0, 0, 540, 960, {0xFF, 0x22, 0x88}, 12), 0);
  EXPECT_EQ(covered.CountNear(0, 0, 540, 960, {0xFF, 0xE0, 0x00}, 40), 0);
  // Its card shows, and the countdown is dark text on it; no close control yet.
  EXPECT_GT(covered.CountNear(50, 240, 490, 720, {0xFF, 0xFF, 0xFF}, 3), 20000);
  const int closeX = 486, closeY = 893;  // the middle of the close rectangle
  EXPECT_LT(covered.At(closeX, closeY).Brightness(), 200);

  ads.state.closeAllowed = true;
  scene.Frames(1);
  EXPECT_GT(scene.Grab().At(closeX + 20, closeY + 12).Brightness(), 700);

  ads.state.fullScreen = false;
  scene.Frames(1);
  EXPECT_GT(scene.Grab().CountNear(0, 0, 540, 960, {0xFF, 0x22, 0x88}, 12), 5000);
}

// Each line of the ad's card keeps white card on both of its sides, the longest one too (the
// rewarded ad's "Reward earned! Close to collect"), on a 9:16 screen and on a narrow phone.
TEST(Render, TheAdCardsLinesKeepAMarginInsideTheCard) {
  for (const Vec2 size : {Vec2{540, 960}, Vec2{390, 844}}) {
    SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
    WindowScene scene("interface", static_cast<int>(size.x), static_cast<int>(size.y));
    auto owned = std::make_unique<ScreenOnlyAds>();
    ScreenOnlyAds& ads = *owned;
    scene.world.AddSystem(std::move(owned));
    ads.state.fullScreen = true;
    ads.state.fullScreenKind = AdKind::Rewarded;
    ads.state.closeAllowed = true;
    ads.state.closeRect = {0.85f, 0.9f, 0.1f, 0.06f};
    scene.Frames(2);
    const Pixels shown = scene.Grab();
    // The card is 0.84 of the width, centred, and half the height; its line sits in the lower
    // white part, the title on the pink one above.
    const int x0 = static_cast<int>(size.x * 0.08f) + 2, x1 = static_cast<int>(size.x * 0.92f) - 2;
    const int y0 = static_cast<int>(size.y * 0.25f), ch = static_cast<int>(size.y * 0.5f);
    const int lineLow = y0 + ch * 22 / 100, lineHigh = y0 + ch * 42 / 100;
    const int margin = static_cast<int>(size.x * 0.03f);
    ASSERT_GT(shown.CountNear(x0, lineLow, x1, lineHigh, {0x4C, 0x47, 0x66}, 40), 200)
        << "the line is drawn";
    const int area = margin * (lineHigh - lineLow);
    EXPECT_EQ(shown.CountNear(x0, lineLow, x0 + margin, lineHigh, {0xFF, 0xFF, 0xFF}, 8), area)
        << "left of the line";
    EXPECT_EQ(shown.CountNear(x1 - margin, lineLow, x1, lineHigh, {0xFF, 0xFF, 0xFF}, 8), area)
        << "right of the line";
  }
}

}  // namespace
}  // namespace seam::test

namespace seam::test {
namespace {

// The interface scene, opened while SEAMLINE_FONT names `font`, after two frames; the log's
// lines meanwhile.
struct SceneWithFont {
  static std::string Named(const std::string& font) {
    setenv("SEAMLINE_FONT", font.c_str(), 1);
    return "interface";
  }
  explicit SceneWithFont(const std::string& font) : scene(Named(font)) {
    unsetenv("SEAMLINE_FONT");
    scene.Frames(2);
  }
  Log::Capture log;
  WindowScene scene;
};

TEST(Render, WithoutAReadableFontTextsShowAsBarsInTheirColourAndTheCauseIsNamed) {
  const std::string notAFont = FrontendFixtures() + "/textures/not_an_image.png";
  SceneWithFont opened(notAFont);
  const Log::Capture& log = opened.log;
  Pixels px = opened.scene.Grab();
  // The label's rectangle holds a solid bar of its yellow instead of letters.
  int yellow = px.CountNear(70, 620, 470, 740, {0xFF, 0xE0, 0x00}, 20);
  EXPECT_GT(yellow, 320 * 40 * 0.9);
  bool named = false;
  for (const std::string& line : log.Lines()) {
    named = named || (line.find(notAFont) != std::string::npos &&
                      line.find("could not be read") != std::string::npos);
  }
  EXPECT_TRUE(named);
}

TEST(Render, AFontNamedButMissingIsSaidOnceAndTheUsualFontStandsIn) {
  const std::string missing = FrontendFixtures() + "/no-such-font.ttf";
  SceneWithFont opened(missing);
  int said = 0;
  for (const std::string& line : opened.log.Lines()) {
    if (line.rfind("SEAMLINE_FONT names " + missing + ", which is not a file; texts use ", 0) == 0)
      ++said;
  }
  EXPECT_EQ(said, 1) << ::testing::PrintToString(opened.log.Lines());
  // Letters, not a bar: the label's rectangle is mostly not its yellow.
  EXPECT_LT(opened.scene.Grab().CountNear(70, 620, 470, 740, {0xFF, 0xE0, 0x00}, 20),
            320 * 40 * 0.5);
}

}  // namespace
}  // namespace seam::test
