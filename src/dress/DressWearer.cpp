/*
 * Keeps the finder functions in world-local storage and calls them on each query, so the answer
 * follows the current character; an unset finder yields null.
 */
#include "dress/DressWearer.h"

namespace seam {

void DressWearer::SetFinder(World& world, Finder finder) {
  world.Local<Finders>().particles = finder;
}

Particles* DressWearer::CurrentParticles(World& world) {
  Finder finder = world.Local<Finders>().particles;
  return finder ? finder(world) : nullptr;
}

void DressWearer::SetDressFinder(World& world, DressFinder finder) {
  world.Local<Finders>().dress = finder;
}

Dress* DressWearer::CurrentDress(World& world) {
  DressFinder finder = world.Local<Finders>().dress;
  return finder ? finder(world) : nullptr;
}

}  // namespace seam
