#pragma once
// Three 32-bit floats for positions, scales and directions, with the vector helpers the game
// needs. Two vectors compare equal when the squared length of their difference is below 1e-10.

#include <cmath>
#include <ostream>

namespace seam {

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Down() { return {0, -1, 0}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Left() { return {-1, 0, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Back() { return {0, 0, -1}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr Vec3& operator/=(float s) { return *this = *this / s; }

  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // A vector shorter than 1e-5 normalises to zero.
  Vec3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }

  bool operator==(Vec3 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
  bool operator!=(Vec3 o) const { return !(*this == o); }

  static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
  // Angle between two vectors in degrees, 0..180.
  static float Angle(Vec3 a, Vec3 b);
  // Unclamped linear interpolation.
  static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  // Linear interpolation with t clamped to 0..1.
  static Vec3 Lerp(Vec3 a, Vec3 b, float t);
  // Spherical interpolation: the direction turns by the fraction t of the angle between a and
  // b, the length changes linearly from |a| to |b|. t is clamped to 0..1.
  static Vec3 Slerp(Vec3 a, Vec3 b, float t);
  // Moves `current` towards `target` by at most maxDelta, never past it.
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}
std::ostream& operator<<(std::ostream& os, Vec3 v);

}  // namespace seam
