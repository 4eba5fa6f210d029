/*
 * Keeps one process-wide finder function and asks it again on each request for the target.
 */
#include "pins/PinRunner.h"

namespace seam {

namespace {
PinRunner::Finder& Slot() {
  static PinRunner::Finder finder = nullptr;
  return finder;
}
}  // namespace

void PinRunner::SetFinder(Finder finder) {
  Slot() = finder;
}

Transform* PinRunner::PinTarget() {
  return Slot() ? Slot()() : nullptr;
}

}  // namespace seam
