/*
 * Keeps two function pointers and calls them afresh at each query, so that no character is cached
 * between scenes.
 */
#include "dress/DressWearer.h"

namespace seam {

namespace {
// A function-local static is ready at first use, even for a finder registered during static
// initialisation.
DressWearer::Finder& Slot() {
  static DressWearer::Finder finder = nullptr;
  return finder;
}
DressWearer::DressFinder& DressSlot() {
  static DressWearer::DressFinder finder = nullptr;
  return finder;
}
}  // namespace

void DressWearer::SetFinder(Finder finder) {
  Slot() = finder;
}

Particles* DressWearer::CurrentParticles() {
  return Slot() ? Slot()() : nullptr;
}

void DressWearer::SetDressFinder(DressFinder finder) {
  DressSlot() = finder;
}

Dress* DressWearer::CurrentDress() {
  return DressSlot() ? DressSlot()() : nullptr;
}

}  // namespace seam
