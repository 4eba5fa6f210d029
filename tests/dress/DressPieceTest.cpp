/*
 * Checks single dress pieces: who may colour them, when they are shown or hidden, and what they do
 * to their twins and exclusions. Pieces made by the fixture start from one grey shared material,
 * so a red piece beside a grey asset shows that the colour went to the piece's own copy. A test
 * acts on a piece, then reads back its colour, its object's own active flag, its transform or the
 * captured log. The last two tests leave the fixture aside and check replacing one entry of a
 * material list and mixing a colour from two others.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DressFixture.h"
#include "dress/ColorHSVConverter.h"
#include "dress/DressPieceCollectable.h"
#include "dress/EditMaterial.h"
#include "dress/ModelDressPiece.h"
#include "platform/core/Log.h"

namespace seam::test {
namespace {

const Rgba kRed = Rgba::Red();
// Must equal the colour DressWorld gives the shared material, because the tests read this grey as
// "never coloured".
const Rgba kGrey(0.5f, 0.5f, 0.5f);

// GoogleTest builds a new object of this class for each test, so the world and the shared material
// start fresh and no colour leaks from one test into the next.
class DressPieceTest : public ::testing::Test, public DressWorld {};

// How each colouring operation treats the gate flag and a hidden piece.
struct ColorCase {
  const char* name;
  bool flag;
  bool startShown;
  // A plain function pointer, so the lambdas stored here can't capture anything; kRed is usable in
  // them because it lives at namespace scope.
  void (*op)(DressPiece&);
  bool expectRed;
  bool expectShown;
};

TEST_F(DressPieceTest, ColouringOperationsHonourTheGateFlagAndShowThePiece) {
  auto setColor = [](DressPiece& p) { p.SetColor(kRed); };
  auto setMyColor = [](DressPiece& p) { p.SetMyColor(kRed, 0); };
  auto setMaterial = [](DressPiece& p) { p.SetMaterial(kRed, 0); };
  // With a single colour in the palette the random draw can only give red, which lets this
  // operation share the exact comparison below.
  auto randomRed = [](DressPiece& p) {
    p.colors = {kRed};
    p.SetRandomMaterial();
  };
  // SetColor and SetRandomMaterial obey the flag: when it is off they change neither the colour
  // nor the visibility, so a shown piece stays shown and a hidden one hidden. SetMyColor and
  // SetMaterial ignore the flag and show the piece as well.
  const std::vector<ColorCase> cases = {
      {"SetColor flagged hidden", true, false, setColor, true, true},
      {"SetColor flagged shown", true, true, setColor, true, true},
      {"SetColor unflagged hidden", false, false, setColor, false, false},
      {"SetColor unflagged shown", false, true, setColor, false, true},
      {"SetRandomMaterial flagged hidden", true, false, randomRed, true, true},
      {"SetRandomMaterial unflagged hidden", false, false, randomRed, false, false},
      {"SetMyColor unflagged hidden", false, false, setMyColor, true, true},
      {"SetMaterial unflagged hidden", false, false, setMaterial, true, true},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own piece, since a red colour or a shown state left by one case would
    // hide a failure in the next.
    DressPiece& p = MakePiece(c.name, nullptr, c.startShown);
    p.isChangedColorFromGate = c.flag;
    c.op(p);
    EXPECT_EQ(ColorOf(p), c.expectRed ? kRed : kGrey);
    EXPECT_EQ(Shown(p), c.expectShown);
  }
}

// The other tests lean on this default: they call SetColor without touching the flag, and an
// unflagged piece would stay grey.
TEST_F(DressPieceTest, EveryPieceClassStartsWithTheGateFlagSetAndNotDroppable) {
  EXPECT_TRUE(MakePiece<DressPiece>("a").isChangedColorFromGate);
  EXPECT_TRUE(MakePiece<DressPieceCollectable>("b").isChangedColorFromGate);
  EXPECT_TRUE(MakePiece<ModelDressPiece>("c").isChangedColorFromGate);
  EXPECT_FALSE(MakePiece<DressPiece>("d").canDrop);
}

TEST_F(DressPieceTest, ColouringOnePieceLeavesOthersOfTheSameMaterialAlone) {
  DressPiece& a = MakePiece("Skirt");
  DressPiece& b = MakePiece("Top");
  a.SetColor(kRed);
  EXPECT_EQ(ColorOf(a), kRed);
  EXPECT_EQ(ColorOf(b), kGrey);
  EXPECT_EQ(sharedMaterial->color, kGrey);
}

TEST_F(DressPieceTest, RandomColourComesFromThePaletteOrKeepsTheCurrentOne) {
  DressPiece& p = MakePiece("Skirt", nullptr, false);
  p.SetRandomMaterial();  // empty palette: same colour, but shown
  EXPECT_EQ(ColorOf(p), kGrey);
  EXPECT_TRUE(Shown(p));

  const std::vector<Rgba> palette = {Rgba::Red(), Rgba::Green(), Rgba::Blue()};
  p.colors = palette;
  std::set<int> drawn;
  // If the three colours are equally likely, 200 draws miss a given one with a chance of
  // (2/3)^200, about 6e-36, so a failure means an entry can't be drawn.
  for (int i = 0; i < 200; ++i) {
    Rgba c = p.getRandomColor();
    int found = -1;
    for (int k = 0; k < 3; ++k) {
      if (palette[k] == c) found = k;
    }
    // Stops the test at a colour from outside the palette, before -1 could enter the set and count
    // as one of the three.
    ASSERT_NE(found, -1) << c;
    drawn.insert(found);
  }
  EXPECT_EQ(drawn.size(), 3u);  // the last entry is reachable too
}

TEST_F(DressPieceTest, IronSparkleAndResetActOnlyWhileActiveInTheTree) {
  SceneObject& parent = world.CreateObject("body");
  // The parent's turn makes local and world rotation differ. Clearing only the local rotation
  // would leave the piece turned by 90 degrees in the world and fail the last check.
  parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
  DressPiece& p = MakePiece("Skirt", &parent.GetTransform());
  p.GetTransform().SetLocalPosition({1, 2, 3});
  p.GetTransform().SetLocalEulerAngles({10, 20, 30});

  // Only the parent is switched off; the piece's own flag stays on. The three calls must therefore
  // look at activity in the whole tree, not at the piece's own flag.
  parent.SetActive(false);
  {
    Log::Capture log;
    p.Iron();
    p.Sparkle();
    p.ResetlocalPosition();
    EXPECT_TRUE(log.Lines().empty());
  }
  EXPECT_TRUE(p.GetMyColor(0) == kGrey);
  EXPECT_TRUE(p.myRenderer->GetMaterial().HasTexture("_BumpMap"));
  EXPECT_EQ(p.GetTransform().LocalPosition(), Vec3(1, 2, 3));

  parent.SetActive(true);
  Log::Capture log;
  p.Iron();
  p.Sparkle();
  p.ResetlocalPosition();
  // Iron and ResetlocalPosition work silently, so the single line comes from Sparkle.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Sparkle in Skirt"});
  EXPECT_FALSE(p.myRenderer->GetMaterial().HasTexture("_BumpMap"));
  EXPECT_TRUE(sharedMaterial->HasTexture("_BumpMap"));  // the asset keeps its normal map
  EXPECT_EQ(p.GetTransform().LocalPosition(), Vec3::Zero());
  EXPECT_EQ(p.GetTransform().Rotation(), Quat::Identity());  // world rotation, not local
}

TEST_F(DressPieceTest, RendererIsTakenFromTheOwnObjectUnlessOneIsAssigned) {
  DressPiece& own = MakePiece("Skirt");
  EXPECT_EQ(own.myRenderer.Get(), own.GetComponent<Renderer>());

  SceneObject& mesh = world.CreateObject("mesh");
  Renderer& elsewhere = mesh.AddComponent<Renderer>(
      [&](Renderer& r) { r.sharedMaterials = {std::make_shared<Material>()}; });
  SceneObject& o = world.CreateObject("Top");
  o.AddComponent<Renderer>([&](Renderer& r) { r.sharedMaterials = {sharedMaterial}; });
  // The renderer is assigned in the setup callback although Top has one of its own, so the test
  // tells whether the piece keeps a given reference or replaces it with its neighbour.
  DressPiece& assigned =
      o.AddComponent<DressPiece>([&](DressPiece& p) { p.myRenderer = Ref<Renderer>(elsewhere); });
  assigned.SetColor(kRed);
  EXPECT_EQ(assigned.myRenderer.Get(), &elsewhere);
  EXPECT_EQ(elsewhere.GetMaterial().color, kRed);
  EXPECT_EQ(o.GetComponent<Renderer>()->GetMaterial().color, kGrey);

  // a piece hidden from the start is not created yet, but finds its renderer when needed
  SceneObject& never = world.CreateObject("Cape");
  // The object is hidden before the piece is added, the reverse of MakePiece, which adds the piece
  // first and hides it afterwards.
  never.SetActive(false);
  never.AddComponent<Renderer>([&](Renderer& r) { r.sharedMaterials = {sharedMaterial}; });
  DressPiece& hidden = never.AddComponent<DressPiece>();
  EXPECT_EQ(hidden.GetMyColor(0), kGrey);
  hidden.Owner().SetActive(true);
  // Iron acts only on a piece that is active in the tree, which is why the object is shown first.
  hidden.Iron();
  EXPECT_FALSE(hidden.myRenderer->GetMaterial().HasTexture("_BumpMap"));
}

TEST_F(DressPieceTest, MissingMaterialIsAClearErrorAndChangesNothing) {
  DressPiece& p = MakePiece("Skirt", nullptr, false);
  // The renderer has one material, so 0 is the only valid index; 1 is just past the end and -1
  // before the start. The piece starts hidden so that a call which showed it before failing would
  // be noticed.
  EXPECT_THROW(p.SetMyColor(kRed, 1), std::out_of_range);
  EXPECT_THROW(p.SetMyColor(kRed, -1), std::out_of_range);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(ColorOf(p), kGrey);
}

TEST_F(DressPieceTest, ShowingAPieceHidesItsExclusionsAndThroughThemTheirTwins) {
  DressPiece& longSkirt = MakePiece("LongSkirt");
  DressPiece& longTwin = MakePiece("LongSkirtBack");
  longSkirt.mydouble = Ref<DressPieceBehaviour>(longTwin);
  DressPiece& mini = MakePiece("Mini", nullptr, false);
  mini.whenIActiveDisableThis = {Ref<DressPiece>(longSkirt)};

  // The effect travels in steps: colouring shows Mini, showing Mini hides LongSkirt, and hiding
  // LongSkirt hides its twin, which Mini doesn't list.
  mini.SetColor(kRed);
  EXPECT_TRUE(Shown(mini));
  EXPECT_FALSE(Shown(longSkirt));
  EXPECT_FALSE(Shown(longTwin));
}

TEST_F(DressPieceTest, ExclusionsApplyToPiecesThatStartActiveAndWhenAnAncestorIsShown) {
  SceneObject& dress = world.CreateObject("dress");
  DressPiece* a = nullptr;
  DressPiece* b = nullptr;
  {
    // A gets its exclusion list only after MakePiece has switched it on. The scope holds the
    // activation back until the list is set; otherwise A would start with nothing to hide and B
    // would stay shown.
    World::BuildScope scope(world);
    b = &MakePiece("B", &dress.GetTransform());
    a = &MakePiece("A", &dress.GetTransform());
    a->whenIActiveDisableThis = {Ref<DressPiece>(*b)};
  }
  EXPECT_TRUE(Shown(*a));
  EXPECT_FALSE(Shown(*b));

  // Showing B by hand leaves A untouched, because B lists no exclusions. Switching the parent off
  // and on doesn't alter B's own flag either, so only A's renewed activation can clear it.
  b->Owner().SetActive(true);
  dress.SetActive(false);
  dress.SetActive(true);  // A becomes active in the tree again
  EXPECT_FALSE(Shown(*b));
}

TEST_F(DressPieceTest, HidingAPieceOrItsAncestorHidesTheTwinUntilSomethingShowsIt) {
  SceneObject& body = world.CreateObject("body");
  DressPiece& p = MakePiece("Skirt", &body.GetTransform());
  DressPiece& twin = MakePiece("SkirtBack");  // outside the body
  p.mydouble = Ref<DressPieceBehaviour>(twin);

  body.SetActive(false);
  EXPECT_FALSE(Shown(twin));
  body.SetActive(true);
  EXPECT_FALSE(Shown(twin));  // stays hidden

  // Coming back with its parent doesn't bring the twin back; SetMaterial does, and it colours both
  // pieces.
  p.SetMaterial(kRed, 0);
  EXPECT_TRUE(Shown(twin));
  EXPECT_EQ(ColorOf(twin), kRed);

  p.Owner().SetActive(false);
  EXPECT_FALSE(Shown(twin));
}

TEST_F(DressPieceTest, SetMaterialWithoutTwinColoursOnlyThePiece) {
  DressPiece& p = MakePiece("Skirt", nullptr, false);
  // A fitting name alone makes no twin: without the mydouble link this piece must stay hidden and
  // grey.
  DressPiece& other = MakePiece("SkirtBack", nullptr, false);
  p.SetMaterial(kRed, 0);
  EXPECT_TRUE(Shown(p));
  EXPECT_EQ(ColorOf(p), kRed);
  EXPECT_FALSE(Shown(other));
  EXPECT_EQ(ColorOf(other), kGrey);
}

TEST_F(DressPieceTest, PieceNameIsItsObjectsName) {
  EXPECT_EQ(MakePiece<ModelDressPiece>("Crown").getMyName(), "Crown");
}

TEST(EditMaterialTest, ReplacesOneEntryOfTheObjectsOwnList) {
  World world;
  auto a = std::make_shared<Material>();
  auto b = std::make_shared<Material>();
  auto glitter = std::make_shared<Material>();
  glitter->name = "glitter";
  SceneObject& o = world.CreateObject("mesh");
  Renderer& r = o.AddComponent<Renderer>([&](Renderer& x) { x.sharedMaterials = {a, b}; });
  SceneObject& o2 = world.CreateObject("other");
  // Starts from the same two materials as the first renderer, to show that the edit stays on one
  // object.
  Renderer& r2 = o2.AddComponent<Renderer>([&](Renderer& x) { x.sharedMaterials = {a, b}; });

  EditMaterial edit;
  edit.Edit(r, glitter, 1);
  ASSERT_EQ(r.sharedMaterials.size(), 2u);
  EXPECT_EQ(r.sharedMaterials[1], glitter);  // the list as given back
  EXPECT_NE(r.sharedMaterials[0], a);        // entry 0 is the object's own copy
  EXPECT_EQ(r.Materials()[1]->name, "glitter");
  EXPECT_EQ(r2.sharedMaterials[1], b);

  // The list has two entries, so index 2 is just past the end; it must throw rather than append a
  // third.
  EXPECT_THROW(edit.Edit(r, glitter, 2), std::out_of_range);
  EXPECT_EQ(r.Materials().size(), 2u);
}

// The current colour supplies saturation and brightness, the target only the hue.
struct HsvCase {
  const char* name;
  Rgba current;
  Rgba target;
  Rgba expected;
};

TEST(ColorHSVConverterTest, TakesTheTargetsHueWithTheCurrentSaturationAndBrightness) {
  // Hue swap in numbers: (0.5, 0.25, 0.25) has brightness 0.5 and saturation (0.5 - 0.25) / 0.5 =
  // 0.5. With green's hue the green channel becomes 0.5 and the other two 0.5 * (1 - 0.5) = 0.25.
  // A grey current colour has saturation 0, so the hue has no effect on it.
  const std::vector<HsvCase> cases = {
      // a half-bright, half-saturated red turned green
      {"hue swap", Rgba(0.5f, 0.25f, 0.25f), Rgba::Green(), Rgba(0.25f, 0.5f, 0.25f)},
      {"grey current stays grey", Rgba(0.3f, 0.3f, 0.3f), Rgba::Blue(), Rgba(0.3f, 0.3f, 0.3f)},
      {"grey target gives hue 0", Rgba(0, 0.8f, 0), Rgba(0.2f, 0.2f, 0.2f), Rgba(0.8f, 0, 0)},
      {"transparent inputs give alpha 1", Rgba(0, 0, 1, 0), Rgba(1, 0, 0, 0), Rgba(1, 0, 0, 1)},
      {"channels are not clamped", Rgba(2, 0, 0), Rgba::Green(), Rgba(0, 2, 0)},
  };
  for (const HsvCase& c : cases) {
    SCOPED_TRACE(c.name);
    ColorHSVConverter converter;
    EXPECT_EQ(converter.GetColor(c.current, c.target), c.expected);
  }
  ColorHSVConverter converter;
  converter.GetColor(Rgba(0.5f, 0.25f, 0.25f), Rgba::Blue());
  // After a call the converter's fields hold the mixed values: blue's hue, 240 / 360 = 2/3, beside
  // the saturation and brightness of the current colour.
  EXPECT_NEAR(converter.h, 2.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(converter.s, 0.5f, 1e-5f);
  EXPECT_NEAR(converter.v, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace seam::test
