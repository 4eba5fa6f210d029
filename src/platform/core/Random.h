#pragma once
// A seedable random source, one per world so that a run can be repeated. A whole-number range
// excludes its maximum; a float range includes both ends.

#include <cstdint>
#include <random>

namespace seam {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5EA111E) : engine_(seed) {}

  void Seed(uint64_t seed) { engine_.seed(seed); }
  // A whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive]; the bounds may come in either order.
  float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace seam
