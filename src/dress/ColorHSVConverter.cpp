/*
 * Order matters: the second conversion overwrites the target's saturation and brightness, keeping
 * only its hue.
 */
#include "dress/ColorHSVConverter.h"

namespace seam {

Rgba ColorHSVConverter::GetColor(Rgba current, Rgba target) {
  target.ToHsv(h, s, v);
  float discardedHue = 0;
  current.ToHsv(discardedHue, s, v);
  return Rgba::FromHsv(h, s, v);
}

}  // namespace seam
