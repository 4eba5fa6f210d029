/*
 * Reads and changes the star total and the rank number in the store, and limits the numbers that
 * are shown. Both constructors seed a missing rank before anything else, so the lowering step has
 * one to work on. The two Shown functions limit only their result; the store keeps its number.
 */
#include "leaderboard/StarCounter.h"

#include <algorithm>
#include <climits>

#include "platform/store/WorldStore.h"

namespace seam {

int SaturateStars(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

StarCounter::StarCounter(World& world) : world_(world) {
  CreateRandomArrangement();
}

StarCounter::StarCounter(World& world, int add) : world_(world) {
  CreateRandomArrangement();
  // With add = 10 and a draw of 3, a rank of 9700 falls by 13 to 9687; a rank of 8 would reach -5
  // and is held at 3.
  const long long drop = static_cast<long long>(add) + world_.GetRandom().Range(0, 5);
  const int lowered = SaturateStars(static_cast<long long>(arrangement()) - drop);
  arrangement(std::max(lowered, kArrangementFloor));
  starValue(SaturateStars(static_cast<long long>(starValue()) + add));
}

int StarCounter::starValue() const {
  return StoreOf(world_).GetInt(dataName);
}

void StarCounter::starValue(int value) {
  StoreOf(world_).SetInt(dataName, value);
}

int StarCounter::arrangement() const {
  return StoreOf(world_).GetInt(dataNameArrangement);
}

void StarCounter::arrangement(int value) {
  StoreOf(world_).SetInt(dataNameArrangement, value);
}

void StarCounter::CreateRandomArrangement() {
  if (StoreOf(world_).HasKey(dataNameArrangement)) return;
  // The upper end is left out, so the seed lies from 9500 to 9999.
  arrangement(world_.GetRandom().Range(9500, 10000));
}

}  // namespace seam

namespace seam {

int ShownStars(int stored) {
  return std::max(stored, 0);
}

int ShownArrangement(int stored) {
  // The upper limit leaves room for the + 2 of row 0, and the floor for the - 2 of row 4.
  return std::clamp(stored, StarCounter::kArrangementFloor, INT_MAX - 2);
}

}  // namespace seam
