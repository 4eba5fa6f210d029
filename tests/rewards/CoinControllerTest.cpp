#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/TextLabel.h"
#include "rewards/CoinController.h"

namespace seam {
namespace {

// A wallet bound to the world's store, with two total labels and one current label.
class CoinControllerTest : public ::testing::Test {
 protected:
  CoinControllerTest() {
    wallet.UseStore(StoreOf(world));
    for (const char* name : {"total1", "total2"}) {
      wallet.totalCoinTexts.push_back(Ref<TextLabel>(Label(name)));
    }
    wallet.currentCoinTexts.push_back(Ref<TextLabel>(Label("current")));
  }
  TextLabel& Label(const char* name) {
    TextLabel& label = world.CreateObject(name).AddComponent<TextLabel>();
    label.SetText("untouched");
    return label;
  }
  std::string Total(size_t i) const { return wallet.totalCoinTexts[i]->Text(); }
  std::string Current() const { return wallet.currentCoinTexts[0]->Text(); }
  int Stored() { return StoreOf(world).GetInt("Coin"); }

  World world;
  CoinController wallet;
};

TEST_F(CoinControllerTest, StartShowsZeroAndTheStoredTotalOnFirstLaunchAndLater) {
  wallet.currentCoint = 7;
  wallet.Start();
  EXPECT_EQ(wallet.currentCoint, 0);
  EXPECT_EQ(Current(), "0");
  EXPECT_EQ(Total(0), "0");  // no "Coin" key yet
  EXPECT_EQ(Total(1), "0");
  EXPECT_FALSE(StoreOf(world).HasKey("Coin"));

  StoreOf(world).SetInt("Coin", -12);
  wallet.Start();
  EXPECT_EQ(Total(0), "-12");
  EXPECT_EQ(Total(1), "-12");
}

TEST_F(CoinControllerTest, SaveCoinBanksOnceAndLeavesLabelsUntilWritten) {
  wallet.Start();
  wallet.AddCoin(30).AddCoin(5);  // the chained call changes only the copy
  EXPECT_EQ(wallet.currentCoint, 30);
  wallet.AddCoin(12);
  EXPECT_EQ(Current(), "0");  // AddCoin writes no label
  wallet.SaveCoin();
  EXPECT_EQ(Stored(), 42);
  EXPECT_EQ(wallet.currentCoint, 0);
  EXPECT_EQ(wallet.MirroredTotal(), 42);
  EXPECT_EQ(Total(0), "0");
  wallet.SaveCoin();  // nothing left to bank
  EXPECT_EQ(Stored(), 42);
  wallet.WriteTotalCoin();
  EXPECT_EQ(Total(0), "42");
  EXPECT_EQ(Total(1), "42");
}

TEST_F(CoinControllerTest, CopiesKeepTheirOwnAmountsButShareLabels) {
  wallet.Start();
  CoinController copy = wallet.Start().AddCoin(9);
  EXPECT_EQ(wallet.currentCoint, 0);
  copy.WriteCurrentCoin();
  EXPECT_EQ(Current(), "9");  // the copy writes to the same labels
  copy.SaveCoin();
  EXPECT_EQ(Stored(), 9);  // and banks into the same store
  EXPECT_EQ(wallet.getTotalCoin(), 9);
}

TEST_F(CoinControllerTest, MultiCoinScalesTheCurrentAmount) {
  struct Case {
    int start, factor, expected;
  };
  for (Case c : {Case{5, 0, 0}, Case{5, 1, 5}, Case{5, 3, 15}, Case{-4, 2, -8}}) {
    wallet.currentCoint = c.start;
    wallet.MultiCoin(c.factor);
    EXPECT_EQ(wallet.currentCoint, c.expected) << c.start << " x " << c.factor;
  }
}

TEST_F(CoinControllerTest, ArithmeticSaturatesInsteadOfOverflowing) {
  wallet.currentCoint = INT_MAX - 1;
  wallet.AddCoin(10);
  EXPECT_EQ(wallet.currentCoint, INT_MAX);
  wallet.currentCoint = INT_MIN + 1;
  wallet.AddCoin(-10);
  EXPECT_EQ(wallet.currentCoint, INT_MIN);
  wallet.currentCoint = 1 << 20;
  wallet.MultiCoin(1 << 20);
  EXPECT_EQ(wallet.currentCoint, INT_MAX);
  wallet.MultiCoin(-1);
  EXPECT_EQ(wallet.currentCoint, -INT_MAX);

  StoreOf(world).SetInt("Coin", INT_MAX - 5);
  wallet.currentCoint = 100;
  wallet.SaveCoin();
  EXPECT_EQ(Stored(), INT_MAX);
  EXPECT_EQ(wallet.currentCoint, 0);
  // Spending a negative amount adds to the total, and also stops at the limit.
  EXPECT_TRUE(wallet.SpendCoin(-50));
  EXPECT_EQ(Stored(), INT_MAX);
}

TEST_F(CoinControllerTest, SpendCoinNeedsMoreThanTheAmountAndRewritesBothLabelKinds) {
  StoreOf(world).SetInt("Coin", 50);
  wallet.currentCoint = 3;
  EXPECT_FALSE(wallet.MoneyEnough(50));
  EXPECT_TRUE(wallet.MoneyEnough(49));
  EXPECT_FALSE(wallet.SpendCoin(50));
  EXPECT_EQ(Stored(), 50);
  EXPECT_EQ(Current(), "untouched");  // a refused spend writes nothing

  EXPECT_TRUE(wallet.SpendCoin(49));
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(wallet.currentCoint, 3);  // only banked coins are spent
  EXPECT_EQ(Current(), "3");
  EXPECT_EQ(Total(0), "1");
  EXPECT_EQ(Total(1), "1");
}

TEST_F(CoinControllerTest, DestroyedLabelsAreSkipped) {
  world.Destroy(wallet.totalCoinTexts[0]->Owner());
  StoreOf(world).SetInt("Coin", 8);
  wallet.Start();
  EXPECT_EQ(Total(1), "8");
  EXPECT_EQ(Current(), "0");
}

TEST(CoinControllerUnbound, OperationsWithoutAStoreFailClearly) {
  CoinController wallet;
  wallet.AddCoin(3);  // in-memory arithmetic needs no store
  EXPECT_EQ(wallet.currentCoint, 3);
  EXPECT_THROW(wallet.SaveCoin(), std::logic_error);
  EXPECT_EQ(wallet.currentCoint, 3);  // nothing was lost by the refused banking
}

}  // namespace
}  // namespace seam
