#pragma once
// A colour of four floats r, g, b, a on a 0..1 scale, and conversion to and from HSV.
// The conversions do not clamp: values outside 0..1 pass through the formulas.

#include <ostream>

namespace seam {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Rgba() = default;
  constexpr Rgba(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Rgba White() { return {1, 1, 1, 1}; }
  static constexpr Rgba Black() { return {0, 0, 0, 1}; }
  static constexpr Rgba Clear() { return {0, 0, 0, 0}; }
  static constexpr Rgba Red() { return {1, 0, 0, 1}; }
  static constexpr Rgba Green() { return {0, 1, 0, 1}; }
  static constexpr Rgba Blue() { return {0, 0, 1, 1}; }

  // h, s and v on 0..1; the result's alpha is 1.
  static Rgba FromHsv(float h, float s, float v);
  void ToHsv(float& h, float& s, float& v) const;
  static Rgba Lerp(Rgba a, Rgba b, float t);

  // Equal when every channel differs by less than 1e-5.
  bool operator==(Rgba o) const;
  bool operator!=(Rgba o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, Rgba c);

}  // namespace seam
