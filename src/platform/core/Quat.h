#pragma once
// A rotation quaternion. Euler angles are in degrees and follow one convention throughout the
// engine: a rotation by z about the forward axis, then by x about the right axis, then by y about
// the up axis (q = qy * qx * qz). Angles read back are in 0..360.

#include <ostream>

#include "platform/core/Vec3.h"

namespace seam {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
  // The rotation whose forward axis points along `forward` and whose up axis is as close to
  // `up` as possible. A zero forward gives the identity.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  // Normalised linear interpolation along the shorter arc, t clamped to 0..1.
  static Quat Lerp(Quat a, Quat b, float t);
  static Quat Slerp(Quat a, Quat b, float t);
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle between two rotations in degrees.
  static float Angle(Quat a, Quat b);
  static Quat RotateTowards(Quat from, Quat to, float maxDegrees);

  Vec3 EulerAngles() const;
  Quat Normalized() const;
  Quat Inverse() const { return {-x, -y, -z, w}; }

  Quat operator*(Quat o) const;
  Vec3 operator*(Vec3 v) const;
  // Equal when both describe the same rotation (q and -q included), within 1e-6.
  bool operator==(Quat o) const;
  bool operator!=(Quat o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, Quat q);

}  // namespace seam
