/*
 * Checks how a Dress shows, colours, irons and merges the pieces below it. A test puts pieces
 * under one dress object and registers them in dressPieces, where a name match opens the piece
 * itself, or in a doublePieces group, where a match advances a counter and opens the piece at the
 * new position. It then calls the Dress directly and reads visibility, colour, texture or position
 * back from the pieces. No frame is stepped, so each effect has to be complete when the call
 * returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DressFixture.h"
#include "dress/Dress.h"
#include "dress/DressPieceCollectable.h"
#include "dress/DressWearer.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleEmitter.h"

namespace seam::test {
namespace {

const Rgba kRed = Rgba::Red();
const Rgba kBlue = Rgba::Blue();
// The same grey that DressWorld gives the shared material, so a piece that still has it was never
// coloured.
const Rgba kGrey(0.5f, 0.5f, 0.5f);

// A dress object with hidden runner pieces under it and collectables on the track to open them.
class DressTest : public ::testing::Test, public DressWorld {
 protected:
  DressTest()
      : dressObject(world.CreateObject("Dress")), dress(dressObject.AddComponent<Dress>()) {}

  // Being under the dress does not register a piece: Open finds it only once the test adds it to
  // dressPieces or a group, or links it through mydouble. Names may repeat.
  DressPiece& Worn(const std::string& name, bool shown = false) {
    DressPiece& p = MakePiece(name, &dressObject.GetTransform(), shown);
    return p;
  }
  // Made at the world's root, outside the dress, so it never counts as one of the dress's own
  // pieces. Open takes both the name to match and the colour from it.
  DressPieceCollectable& Collectable(const std::string& name, Rgba color) {
    DressPieceCollectable& c = MakePiece<DressPieceCollectable>(name);
    c.SetMyColor(color, 0);
    return c;
  }
  // The order of the pieces is the order in which they are shown, and each group keeps its own
  // counter.
  void Group(std::vector<DressPiece*> pieces) {
    InOrderPiece group;
    for (DressPiece* p : pieces) group.dressPieces.emplace_back(p);
    dress.doublePieces.push_back(group);
  }
  static std::vector<std::string> Names(const std::vector<Ref<DressPieceBehaviour>>& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p->getMyName());
    return out;
  }

  // The constructor adds dress to dressObject, so dressObject must be declared first.
  SceneObject& dressObject;
  Dress& dress;
};

TEST_F(DressTest, OpenShowsEveryPlainPieceOfTheCollectedNameInItsColour) {
  DressPiece& front = Worn("Skirt");
  DressPiece& top = Worn("Top");
  DressPiece& back = Worn("Skirt");
  DressPiece& twin = Worn("SkirtLining");
  // The twin is neither listed nor named "Skirt"; it can only be opened, and coloured, through
  // back.
  back.mydouble = Ref<DressPieceBehaviour>(twin);
  dress.dressPieces = {Ref<DressPiece>(front), Ref<DressPiece>(top), Ref<DressPiece>(back)};

  dress.Open(Collectable("Skirt", kRed));
  for (DressPiece* p : {&front, &back, &twin}) {
    EXPECT_TRUE(Shown(*p)) << p->getMyName();
    EXPECT_EQ(ColorOf(*p), kRed);
  }
  EXPECT_FALSE(Shown(top));
}

TEST_F(DressTest, OpenWithAnUnknownOrDifferentlyCasedNameChangesNothing) {
  DressPiece& skirt = Worn("Skirt");
  DressPiece& g0 = Worn("Bow");
  DressPiece& g1 = Worn("Bow1");
  dress.dressPieces = {Ref<DressPiece>(skirt)};
  Group({&g0, &g1});

  dress.Open(Collectable("skirt", kRed));
  dress.Open(Collectable("Hat", kRed));
  EXPECT_FALSE(Shown(skirt));
  EXPECT_FALSE(Shown(g0));
  EXPECT_FALSE(Shown(g1));
  // One stray advance above would have left the counter at 1, and this call would then wrap round
  // to g0.
  dress.Open(Collectable("Bow", kBlue));  // the group had not advanced: it shows position 1
  EXPECT_TRUE(Shown(g1));
  EXPECT_FALSE(Shown(g0));
}

TEST_F(DressTest, GroupShowsItsPiecesOneAfterAnotherStartingAtTheSecond) {
  DressPiece& g0 = Worn("Pearl");
  DressPiece& g1 = Worn("Pearl1");
  DressPiece& g2 = Worn("Pearl2");
  Group({&g0, &g1, &g2});
  const Rgba colors[] = {kRed, kBlue, Rgba::Green(), Rgba(1, 1, 0)};
  // Only g0 is named exactly "Pearl", so each Open advances once: 0 to 1, then 2, then round to 0,
  // then 1 again. The fourth round meets g1 already opened in the first, so its new colour is what
  // proves the step.
  DressPiece* expected[] = {&g1, &g2, &g0, &g1};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    dress.Open(Collectable("Pearl", colors[i]));
    EXPECT_TRUE(Shown(*expected[i]));
    EXPECT_EQ(ColorOf(*expected[i]), colors[i]);
  }
}

TEST_F(DressTest, GroupAdvancesOnceForEveryMatchingEntry) {
  DressPiece& a = Worn("Stud");
  DressPiece& b = Worn("Stud");
  DressPiece& c = Worn("Stud");
  DressPiece& other = Worn("Ring");
  Group({&a, &b, &c});
  Group({&other});
  InOrderPiece& group = dress.doublePieces[0];
  InOrderPiece& single = dress.doublePieces[1];

  // All three entries match, so this one call advances three times and opens positions 1, 2 and 0,
  // which are b, c and a.
  dress.Open(Collectable("Stud", kRed));
  for (DressPiece* p : {&a, &b, &c}) EXPECT_TRUE(Shown(*p));
  // three advances from 0 end at 3: the next one is position 1 again
  EXPECT_EQ(group.getNextDress().Get(), &b);
  EXPECT_EQ(single.getNextDress().Get(), &other);  // a group of one always gives its piece
  EXPECT_EQ(single.getNextDress().Get(), &other);
}

TEST_F(DressTest, NameInBothPlainPiecesAndAGroupOpensThePlainPieceAndAdvancesTheGroup) {
  DressPiece& plain = Worn("Belt");
  // The match on g0's name only triggers the advance; the piece opened is the one at the new
  // position, g1, although its own name differs.
  DressPiece& g0 = Worn("Belt");
  DressPiece& g1 = Worn("Buckle");
  dress.dressPieces = {Ref<DressPiece>(plain)};
  Group({&g0, &g1});

  dress.Open(Collectable("Belt", kRed));
  EXPECT_TRUE(Shown(plain));
  EXPECT_TRUE(Shown(g1));
  EXPECT_FALSE(Shown(g0));
  EXPECT_EQ(ColorOf(g1), kRed);
}

TEST_F(DressTest, ColorShowsFlaggedPiecesAndTheLaterOfTwoExclusivePiecesWins) {
  DressPiece& flagged = Worn("Top");
  DressPiece& fixed = Worn("Shoes");
  fixed.isChangedColorFromGate = false;
  DressPiece& earlier = Worn("Mini");
  DressPiece& later = Worn("Maxi");
  // Each of the two hides the other when shown. Color takes the list in order: Mini appears and
  // hides Maxi, then Maxi appears and hides Mini, so the last one listed stays.
  earlier.whenIActiveDisableThis = {Ref<DressPiece>(later)};
  later.whenIActiveDisableThis = {Ref<DressPiece>(earlier)};
  DressPiece& inGroup = Worn("Bow");
  dress.dressPieces = {Ref<DressPiece>(flagged), Ref<DressPiece>(fixed), Ref<DressPiece>(earlier),
                       Ref<DressPiece>(later)};
  Group({&inGroup});

  dress.Color(kBlue);
  EXPECT_TRUE(Shown(flagged));
  EXPECT_EQ(ColorOf(flagged), kBlue);
  EXPECT_FALSE(Shown(fixed));
  EXPECT_EQ(ColorOf(fixed), kGrey);
  EXPECT_FALSE(Shown(earlier));
  EXPECT_TRUE(Shown(later));
  EXPECT_TRUE(Shown(inGroup));
  EXPECT_EQ(ColorOf(inGroup), kBlue);
}

TEST_F(DressTest, IronAndSparkleReachWornPiecesOfPlainListAndGroupsOnly) {
  DressPiece& worn = Worn("Top", true);
  DressPiece& hidden = Worn("Cape");
  DressPiece& grouped = Worn("Bow", true);
  dress.dressPieces = {Ref<DressPiece>(worn), Ref<DressPiece>(hidden)};
  Group({&grouped});

  Log::Capture log;
  dress.Sparkle();
  dress.Iron();
  // Plain pieces come before groups, and the hidden Cape logs nothing. The capture also covers
  // Iron, which therefore must not log.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Sparkle in Top", "Sparkle in Bow"}));
  // The normal map is removed from each piece's own copy of the material. If Iron changed the
  // shared asset, the hidden piece below would lose its map too.
  EXPECT_FALSE(worn.myRenderer->GetMaterial().HasTexture("_BumpMap"));
  EXPECT_FALSE(grouped.myRenderer->GetMaterial().HasTexture("_BumpMap"));
  hidden.Owner().SetActive(true);  // shown after the iron gate: never ironed
  EXPECT_TRUE(hidden.myRenderer->GetMaterial().HasTexture("_BumpMap"));
}

class MergeTest : public DressTest {
 protected:
  // The finder is passed as a plain function address and cannot carry the fixture with it, so it
  // reaches the test's particles through the static current.
  static Particles* FindParticles(World&) { return current; }
  void SetUp() override {
    orbit = &world.CreateObject("orbit").AddComponent<ParticleEmitter>();
    particles.orbit = Ref<ParticleEmitter>(*orbit);
    current = &particles;
    DressWearer::SetFinder(world, &FindParticles);
  }
  // Clears the static pointer before the particles it points to are destroyed with the fixture.
  void TearDown() override { current = nullptr; }
  static inline Particles* current = nullptr;
  Particles particles;
  ParticleEmitter* orbit = nullptr;
};

TEST_F(MergeTest, MergePlaysTheOrbitAndMovesOnlyWornPiecesBackIntoPlace) {
  DressPiece& worn = Worn("Top", true);
  DressPiece& hidden = Worn("Cape");
  DressPiece& grouped = Worn("Bow", true);
  // Moves all three away from the origin first, so a piece that Merge skips can be told from one
  // it puts back.
  for (DressPiece* p : {&worn, &hidden, &grouped}) p->GetTransform().SetLocalPosition({0, 1, 0});
  dress.dressPieces = {Ref<DressPiece>(worn), Ref<DressPiece>(hidden)};
  Group({&grouped});

  dress.Merge();
  EXPECT_EQ(orbit->PlayCount(), 1);
  EXPECT_EQ(worn.GetTransform().LocalPosition(), Vec3::Zero());
  EXPECT_EQ(grouped.GetTransform().LocalPosition(), Vec3::Zero());
  EXPECT_EQ(hidden.GetTransform().LocalPosition(), Vec3(0, 1, 0));
}

TEST_F(MergeTest, MergeOnAnEmptyDressStillPlaysTheOrbit) {
  dress.Merge();
  EXPECT_EQ(orbit->PlayCount(), 1);
}

TEST_F(DressTest, MergeWithoutAWearerStillMovesThePieces) {
  DressPiece& worn = Worn("Top", true);
  worn.GetTransform().SetLocalPosition({0, 1, 0});
  dress.dressPieces = {Ref<DressPiece>(worn)};
  dress.Merge();
  EXPECT_EQ(worn.GetTransform().LocalPosition(), Vec3::Zero());
}

TEST_F(DressTest, ActiveDressesListsShownPiecesInTreeOrderWhetherListedOrNot) {
  DressPiece& top = Worn("Top", true);
  Worn("Cape");
  DressPiece& skirt = Worn("Skirt", true);
  // Lining is created before Hem but expected after it: the list goes through Top and its children
  // before it reaches Skirt, whatever the order of creation.
  MakePiece("Lining", &skirt.GetTransform());  // unlisted child, shown
  MakePiece("Hem", &top.GetTransform());
  dress.dressPieces = {Ref<DressPiece>(skirt)};

  EXPECT_EQ(Names(dress.getActiveDresses()),
            (std::vector<std::string>{"Top", "Hem", "Skirt", "Lining"}));

  SceneObject& holder = world.CreateObject("holder");
  dressObject.GetTransform().SetParent(&holder.GetTransform());
  // The pieces are still active themselves, but a hidden ancestor is enough to leave them out.
  holder.SetActive(false);
  EXPECT_TRUE(dress.getActiveDresses().empty());
}

TEST_F(DressTest, CopiesOfADressTemplateStartTheirGroupsAfreshWithTheirOwnPieces) {
  DressPiece& g0 = Worn("Pearl");
  DressPiece& g1 = Worn("Pearl1");
  DressPiece& plain = Worn("Top");
  dress.dressCategory = DressCategory::streeth;
  dress.dressPieces = {Ref<DressPiece>(plain)};
  Group({&g0, &g1});
  dress.Open(Collectable("Pearl", kRed));  // the template's group has advanced

  SceneObject& copyObject = world.Instantiate(dressObject);
  Dress& copy = *copyObject.GetComponent<Dress>();
  EXPECT_EQ(copy.dressCategory, DressCategory::streeth);
  ASSERT_EQ(copy.dressPieces.size(), 1u);
  EXPECT_TRUE(copy.dressPieces[0]->Owner().GetTransform().IsChildOf(copyObject.GetTransform()));
  ASSERT_EQ(copy.doublePieces.size(), 1u);
  ASSERT_EQ(copy.doublePieces[0].dressPieces.size(), 2u);
  DressPiece& copyG1 = *copy.doublePieces[0].dressPieces[1];
  EXPECT_NE(&copyG1, &g1);
  // The template's g1 was opened before copying, so the copy is hidden here to make sure that the
  // next Open is what shows it. Had the counter been copied as 1, that Open would wrap to position
  // 0 and leave this piece hidden.
  copyG1.Owner().SetActive(false);

  copy.Open(Collectable("Pearl", kBlue));
  EXPECT_TRUE(Shown(copyG1));  // position 1 again: the counter started at 0
  EXPECT_EQ(ColorOf(copyG1), kBlue);
  EXPECT_EQ(ColorOf(g1), kRed);
}

}  // namespace
}  // namespace seam::test
