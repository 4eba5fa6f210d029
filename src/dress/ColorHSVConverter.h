#pragma once
// Gives a colour the hue of one colour and the saturation and brightness of another. The
// channels of the result are not clamped and its alpha is always 1; h, s and v keep the values
// of the last conversion.

#include "platform/core/Rgba.h"

namespace seam {

class ColorHSVConverter {
 public:
  float h = 0;
  float s = 0;
  float v = 0;

  Rgba GetColor(Rgba current, Rgba target);
};

}  // namespace seam
