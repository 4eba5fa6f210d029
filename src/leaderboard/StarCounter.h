#pragma once
// The player's star total and rank number ("arrangement"), kept only in the store: every read
// and write goes to it. A plain class; each user makes a new one. The first one ever made seeds
// the rank number. Sums saturate at the 32-bit limits, and the rank number never drops below
// kArrangementFloor, so the leaderboard's bottom row (two below the player) shows 1 or more.

#include <string>

#include "platform/scene/World.h"

namespace seam {

class StarCounter {
 public:
  static constexpr int kArrangementFloor = 3;

  // Seeds the rank number when the store has none.
  explicit StarCounter(World& world);
  // Adds `add` stars and lowers the rank number by a draw from add .. add + 4.
  StarCounter(World& world, int add);

  int starValue() const;
  void starValue(int value);
  int arrangement() const;
  void arrangement(int value);

 private:
  void CreateRandomArrangement();

  World& world_;
  std::string dataName = "startCounter";
  std::string dataNameArrangement = "arrangement";
};

// The 32-bit result of a wider calculation, held at the nearest limit.
int SaturateStars(long long value);

}  // namespace seam

namespace seam {

// What the leaderboard shows for a stored number that is out of range: a star total below 0 as
// 0; a rank number below the floor as the floor, and one too large for the two rows above the
// player as the largest that fits.
int ShownStars(int stored);
int ShownArrangement(int stored);

}  // namespace seam
