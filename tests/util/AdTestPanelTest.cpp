/*
 * Checks what a click on the ad test panel asks of the rewarded-ad controller, and what it logs
 * when part of the ads setup is absent. Each test builds its own world with the panel, its label
 * and the SDK double. The facade is added after the panel, so the click has to find it when it
 * happens.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdsFixture.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/ui/TextLabel.h"
#include "util/TestA.h"

namespace seam::test {
namespace {

// The ad test panel in a world whose ads SDK is the test's double.
struct AdPanelWorld {
  AdPanelWorld() : sdk(Install(world)) {
    SceneObject& panelObject = world.CreateObject("AdPanel");
    label = &panelObject.AddComponent<TextLabel>();
    panel = &panelObject.AddComponent<TestA>([&](TestA& t) { t.text = Ref<TextLabel>(*label); });
  }
  // The reference is taken before the pointer is moved. Moving a unique_ptr leaves the object
  // where it is, so the reference holds while the world owns the double.
  static FakeSdk& Install(World& w) {
    auto owned = std::make_unique<FakeSdk>(w);
    FakeSdk& ref = *owned;
    w.AddSystem(std::move(owned));
    return ref;
  }

  // Must stay above sdk: members are initialised in declaration order, and sdk's initialiser adds
  // a system to this world.
  World world;
  FakeSdk& sdk;
  TextLabel* label = nullptr;
  TestA* panel = nullptr;
};

TEST(AdTestPanelTest, ClickAsksTheRewardedControllerForAnAdWithTheEmptyNameAndOne) {
  AdPanelWorld w;
  Facade facade = Facade::Make(w.world);
  w.world.Step(1.0f / 60);
  std::shared_ptr<FakeAd> ad = w.sdk.Fill(AdKind::Rewarded);
  w.world.Step(1.0f / 60);
  // Both start at values the click must overwrite, so the checks below can't pass on defaults.
  facade.rewarded->dataName = "earlier";
  facade.rewarded->canTakeReward = true;

  w.panel->OnClick();
  EXPECT_EQ(ad->shows, 1);
  EXPECT_EQ(facade.rewarded->dataName, "");
  EXPECT_EQ(facade.rewarded->dataValue, 1);
  EXPECT_FALSE(facade.rewarded->canTakeReward);
}

TEST(AdTestPanelTest, WithoutAFacadeOrARewardedControllerTheClickAsksForNothingAndLogsIt) {
  AdPanelWorld w;
  Log::Capture log;
  w.panel->OnClick();
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{"Ad test: no ads controller in the game; no ad requested"});
  EXPECT_TRUE(w.sdk.loads.empty());

  Facade facade = Facade::Make(w.world);
  // The facade itself stays, which is what separates this message from the first one.
  w.world.Destroy(*facade.rewarded);
  log.Clear();
  w.panel->OnClick();
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{
                "Ad test: the ads controller has no rewarded-ad controller; no ad requested"});
}

TEST(AdTestPanelTest, ChangeTextWritesTheSuccessText) {
  AdPanelWorld w;
  w.panel->ChangeText();
  EXPECT_EQ(w.label->Text(), "Ads Success");
}

}  // namespace
}  // namespace seam::test
