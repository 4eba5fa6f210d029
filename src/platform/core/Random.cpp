/*
 * Draws numbers from the seeded engine; the result depends only on its state and the bounds.
 */
#include "platform/core/Random.h"

namespace seam {

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range draws nothing, so the engine does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(engine_);
}

float Random::Range(float minInclusive, float maxInclusive) {
  // engine() / max covers [0, 1] with both ends reachable.
  double u = static_cast<double>(engine_() - engine_.min()) /
             static_cast<double>(engine_.max() - engine_.min());
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

}  // namespace seam
