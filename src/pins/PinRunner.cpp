/*
 * Keeps one finder function per world and asks it afresh on each PinTarget call.
 */
#include "pins/PinRunner.h"

namespace seam {

void PinRunner::SetFinder(World& world, Finder finder) {
  world.Local<Slot>().finder = finder;
}

Transform* PinRunner::PinTarget(World& world) {
  Finder finder = world.Local<Slot>().finder;
  return finder ? finder(world) : nullptr;
}

}  // namespace seam
