/*
 * Checks how showing a finish model dresses it like the runner. SetUp builds a runner dress and a
 * hidden model with its pieces and slot rules; a test puts pieces on the runner, and activating
 * the model then runs the transfer. Worn pieces are matched to model pieces by name and pass on
 * their colour, after which a slot with nothing shown gets its default. The tests read the result
 * from the model pieces' active flags and colours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DressFixture.h"
#include "dress/Dress.h"
#include "dress/DressTransfer.h"
#include "dress/DressWearer.h"
#include "platform/core/Log.h"

namespace seam::test {
namespace {

const Rgba kRed = Rgba::Red();
const Rgba kBlue = Rgba::Blue();

// The finder lambda captures nothing, so it reads the dress from here. SetUp points it at the
// current test's dress, and a test may set it to null before showing the model.
Dress* g_runnerDress = nullptr;

// A runner dress and a hidden finish model with two slots: tops (Top, the default DefaultTop)
// and skirts (Skirt, the default DefaultSkirt); the model's Veil takes no gate colours.
class DressTransferTest : public ::testing::Test, public DressWorld {
 protected:
  void SetUp() override {
    DressWearer::SetDressFinder(world, [](World&) { return g_runnerDress; });
    g_runnerDress = &dress;
    // This order fixes the indices used by the tests: 0 Top, 1 Skirt, 2 Veil, 3 DefaultTop, 4
    // DefaultSkirt.
    for (const char* name : {"Top", "Skirt", "Veil", "DefaultTop", "DefaultSkirt"}) {
      ModelDressPiece& p = MakePiece<ModelDressPiece>(name, &model.GetTransform(), false);
      if (std::string(name) == "Veil") p.isChangedColorFromGate = false;
      pieces.push_back(&p);
      transfer.modelDresses.emplace_back(&p);
    }
    // The slot's default is the first name of its rule. The pieces must already exist, because
    // Rule looks them up under the model.
    transfer.defaultParts = {Rule("tops", {"DefaultTop", "Top"}),
                             Rule("skirts", {"DefaultSkirt", "Skirt"})};
  }

  ActiveDefaultDress Rule(const std::string& label, std::vector<std::string> names) {
    ActiveDefaultDress rule{label, {}};
    for (const std::string& n : names) rule.piecesParts.emplace_back(&ModelPiece(n));
    return rule;
  }
  SceneObject& ModelPiece(const std::string& name) {
    return model.GetTransform().Find(name)->Owner();
  }
  // The piece is not added to dress.dressPieces; its place under the dress object is enough for
  // the transfer to find it.
  void Wear(const std::string& name, Rgba color) {
    SceneObject& o = world.CreateObject(name, &dressObject.GetTransform());
    o.AddComponent<Renderer>([&](Renderer& r) { r.sharedMaterials = {sharedMaterial}; });
    o.AddComponent<DressPiece>().SetMyColor(color, 0);
  }
  // Lists names in SetUp order, not in the order in which the pieces were shown.
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    for (ModelDressPiece* p : pieces) {
      if (p->Owner().ActiveSelf()) names.push_back(p->getMyName());
    }
    return names;
  }

  SceneObject& dressObject = world.CreateObject("RunnerDress");
  Dress& dress = dressObject.AddComponent<Dress>();
  SceneObject& model = [this]() -> SceneObject& {
    SceneObject& m = world.CreateObject("Model");
    // Hidden before DressTransfer is added, so the first showing waits until the test has set up
    // the runner.
    m.SetActive(false);
    return m;
  }();
  DressTransfer& transfer = model.AddComponent<DressTransfer>();
  std::vector<ModelDressPiece*> pieces;
};

TEST_F(DressTransferTest, ShowingTheModelCopiesWornPiecesByNameAndFillsEmptySlots) {
  Wear("Top", kRed);
  Wear("Veil", kBlue);    // the model's veil takes no gate colours
  Wear("Gloves", kBlue);  // no model piece of that name
  model.SetActive(true);

  EXPECT_EQ(Shown(), (std::vector<std::string>{"Top", "DefaultSkirt"}));
  EXPECT_EQ(ColorOf(*pieces[0]), kRed);
  EXPECT_NE(ColorOf(*pieces[2]), kBlue);

  transfer.FindActiveDresses();
  ASSERT_TRUE(transfer.activeDresses().has_value());
  ASSERT_EQ(transfer.activeDresses()->size(), 2u);
  EXPECT_EQ((*transfer.activeDresses())[0].Get(), pieces[0]);
  EXPECT_EQ((*transfer.activeDresses())[1].Get(), pieces[4]);
}

TEST_F(DressTransferTest, OfTwoWornPiecesOfOneNameTheLaterColourStays) {
  Wear("Skirt", kBlue);
  Wear("Skirt", kRed);
  model.SetActive(true);
  EXPECT_EQ(ColorOf(*pieces[1]), kRed);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Skirt", "DefaultTop"}));
}

TEST_F(DressTransferTest, ShowingTheModelAgainRepeatsTheTransferAndHidesNothing) {
  Wear("Top", kRed);
  model.SetActive(true);
  model.SetActive(false);
  dressObject.GetTransform().Find("Top")->Owner().SetActive(false);
  Wear("Skirt", kBlue);
  model.SetActive(true);
  // Top and DefaultSkirt remain from the first showing, though the runner's Top is now hidden and
  // Skirt fills the skirts slot.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Top", "Skirt", "DefaultSkirt"}));
  EXPECT_EQ(ColorOf(*pieces[1]), kBlue);
}

TEST_F(DressTransferTest, WithoutARunnerDressOrWithAnEmptyRuleTheModelWearsOnlyItsDefaults) {
  g_runnerDress = nullptr;
  // Placed first, so the two defaults appear only if an empty rule does not stop the rules after
  // it.
  transfer.defaultParts.insert(transfer.defaultParts.begin(), ActiveDefaultDress{"empty", {}});
  Log::Capture log;
  model.SetActive(true);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"DefaultTop", "DefaultSkirt"}));
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(DressTransferTest, FindActiveDressesOnABareModelGivesAnEmptyList) {
  // The model was never shown, so no list exists yet; this differs from the empty list that a
  // search of a bare model gives.
  EXPECT_FALSE(transfer.activeDresses().has_value());
  transfer.FindActiveDresses();
  ASSERT_TRUE(transfer.activeDresses().has_value());
  EXPECT_TRUE(transfer.activeDresses()->empty());
}

}  // namespace
}  // namespace seam::test
