/*
 * A small value type whose compound operators are built on the plain ones, so the arithmetic is
 * defined in one place.
 */
#pragma once
// Two floats: screen positions in pixels and touch movement.

#include <cmath>
#include <ostream>

namespace seam {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Compares squared distance, so vectors less than about 1e-5 apart are equal. Such equality does
  // not chain: a may equal b and b equal c while a differs from c.
  bool operator==(Vec2 o) const { return (x - o.x) * (x - o.x) + (y - o.y) * (y - o.y) < 1e-10f; }
  bool operator!=(Vec2 o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& os, Vec2 v) {
  return os << "(" << v.x << ", " << v.y << ")";
}

}  // namespace seam
