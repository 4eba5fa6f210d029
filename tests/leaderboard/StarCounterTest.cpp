/*
 * Checks what constructing a StarCounter does to the star total and rank number in a world's
 * store. Construction does the work: without an amount it seeds a missing rank, and with one it
 * also adds to the total and lowers the rank. The drop has a random part, so ranks are checked as
 * ranges over several seeds.
 */
#include <gtest/gtest.h>

#include <climits>

#include "leaderboard/StarCounter.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {
namespace {

TEST(StarCounterTest, FirstCounterSeedsTheRankNumberOnceAndNoStarTotal) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    World world(seed);
    StarCounter first(world);
    const int seeded = first.arrangement();
    EXPECT_GE(seeded, 9500);
    EXPECT_LE(seeded, 9999);
    EXPECT_FALSE(StoreOf(world).HasKey("startCounter"));
    EXPECT_EQ(first.starValue(), 0);
    // A second counter has to find the stored rank rather than draw a new one.
    StarCounter again(world);
    EXPECT_EQ(again.arrangement(), seeded);
    EXPECT_FALSE(StoreOf(world).HasKey("startCounter"));
  }
}

TEST(StarCounterTest, AddingStarsRaisesTheTotalAndLowersTheRankWithinBounds) {
  struct Case {
    int stars, rank, add;
    int starsAfter, rankLow, rankHigh;
  };
  // The rank drops by the added stars plus 0 to 4: adding 3 to 9600 lands between 9600 - 7 = 9593
  // and 9600 - 3 = 9597. Adding 0 can therefore still move it.
  const Case cases[] = {
      {0, 9600, 3, 3, 9593, 9597},
      {5, 9600, 0, 5, 9596, 9600},
      {INT_MAX - 1, 9600, 5, INT_MAX, 9591, 9595},         // the total saturates
      {INT_MIN + 1, 9600, -5, INT_MIN, 9601, 9605},        // and at the bottom too
      {0, 5, 3, 3, 3, 3},                                  // the rank stops at the floor
      {0, INT_MIN, 2, 2, 3, 3},                            // a stored rank far below it is lifted
      {0, 100, INT_MAX, INT_MAX, 3, 3},                    // the drop itself cannot overflow
      {0, INT_MAX, -INT_MAX, -INT_MAX, INT_MAX, INT_MAX},  // nor the rise
  };
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      World world(seed);
      StoreOf(world).SetInt("startCounter", c.stars);
      StoreOf(world).SetInt("arrangement", c.rank);
      StarCounter counter(world, c.add);
      EXPECT_EQ(counter.starValue(), c.starsAfter) << c.stars << " + " << c.add;
      EXPECT_GE(counter.arrangement(), c.rankLow) << c.rank << " - " << c.add;
      EXPECT_LE(counter.arrangement(), c.rankHigh) << c.rank << " - " << c.add;
    }
  }
}

TEST(StarCounterTest, AddingOnAFreshInstallSeedsFirst) {
  World world(7);
  StarCounter counter(world, 2);
  EXPECT_EQ(counter.starValue(), 2);
  // Seeding gives 9500 to 9999 and adding 2 then takes off 2 to 6, hence 9494 to 9997.
  EXPECT_GE(counter.arrangement(), 9500 - 6);
  EXPECT_LE(counter.arrangement(), 9999 - 2);
}

}  // namespace
}  // namespace seam
