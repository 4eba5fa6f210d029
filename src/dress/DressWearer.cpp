#include "dress/DressWearer.h"

namespace seam {

namespace {
DressWearer::Finder& Slot() {
  static DressWearer::Finder finder = nullptr;
  return finder;
}
}  // namespace

void DressWearer::SetFinder(Finder finder) {
  Slot() = finder;
}

Particles* DressWearer::CurrentParticles() {
  return Slot() ? Slot()() : nullptr;
}

}  // namespace seam
