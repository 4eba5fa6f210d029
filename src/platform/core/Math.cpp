/*
 * Implements the vector, quaternion and colour maths that needs more than a line or two. Rotations
 * are built from an axis and angle, from Euler angles or from a look direction, and the
 * interpolating functions share the same guards: t is clamped to 0..1, and nearly equal inputs
 * take a simpler path that avoids dividing by a vanishing sine. Angles are in degrees at the
 * interface and in radians inside.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/Quat.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"

namespace seam {

// ---- Vec3 ----

float Vec3::Angle(Vec3 a, Vec3 b) {
  float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (denom < 1e-15f) return 0;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  return std::acos(std::clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}

Vec3 Vec3::Slerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  if (a.x == b.x && a.y == b.y && a.z == b.z) return a;  // at rest: nothing to turn or scale
  float la = a.Magnitude(), lb = b.Magnitude();
  // A vector this short has no reliable direction to turn, so the blend is a straight line.
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  Vec3 da = a / la, db = b / lb;
  float length = la + (lb - la) * t;
  // The angle from atan2 of the sine and cosine stays exact for nearly equal directions, where
  // acos of the dot product loses about half of a float's digits.
  float sinAngle = Cross(da, db).Magnitude();
  float cosAngle = Dot(da, db);
  float angle = std::atan2(sinAngle, cosAngle);
  // Both cases in this block would otherwise divide by a sine near zero below.
  if (sinAngle < 1e-7f) {
    if (cosAngle > 0) return LerpUnclamped(da, db, t).Normalized() * length;
    // Opposite directions: turn about any axis perpendicular to a.
    Vec3 axis = Cross(da, std::fabs(da.x) < 0.9f ? Vec3::Right() : Vec3::Up()).Normalized();
    return (Quat::AngleAxis(angle * t * kRad2Deg, axis) * da) * length;
  }
  // For directions 90 degrees apart and t = 0.5, both weights are about 0.707, which gives a unit
  // vector halfway between them.
  float wa = std::sin((1 - t) * angle) / sinAngle;
  float wb = std::sin(t * angle) / sinAngle;
  return (da * wa + db * wb) * length;
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float dist = d.Magnitude();
  // Returning the target itself avoids overshoot, and the zero test prevents a division by zero
  // when maxDelta is negative.
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

std::ostream& operator<<(std::ostream& os, Vec3 v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// ---- Quat ----

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // Quaternions store half the angle: 90 degrees about the y axis gives about (0, 0.707, 0,
  // 0.707).
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return Quat{n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // The rightmost factor acts first, so a vector is turned about z, then x, then y. EulerAngles
  // relies on this order.
  return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
         AngleAxis(zDeg, Vec3::Forward());
}

Quat Quat::operator*(Quat o) const {
  return Quat{w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
              w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

bool Quat::operator==(Quat o) const {
  // q and -q are the same rotation, hence the absolute value. For unit quaternions, rotations less
  // than about 0.16 degrees apart compare equal.
  return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f;
}

Quat Quat::Normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return Identity();
  return Quat{x / m, y / m, z / m, w / m};
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // Flipping the sign keeps the rotation but makes the blend take the shorter way round.
  if (Dot(a, b) < 0) b = Quat{-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
              a.w + (b.w - a.w) * t}
      .Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = Dot(a, b);
  if (d < 0) {
    b = Quat{-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // The sine of theta nears zero here, and the normalized straight blend is close enough over so
  // small an arc.
  if (d > 0.9995f) return Lerp(a, b, t);
  float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

float Quat::Angle(Quat a, Quat b) {
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  // The dot product is the cosine of half the angle, so a 90 degree difference gives 0.707, then
  // 45, then 90. The cutoff matches operator==.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // From 90 degrees away with maxDegrees 30, t is 1/3. The zero check above protects this
  // division.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vec3 r = Vec3::Cross(up, f);
  // The cross product vanishes when up is parallel to forward, so another reference axis is
  // chosen, one that forward is not close to.
  if (r.SqrMagnitude() < 1e-10f) {
    r = Vec3::Cross(std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Back(), f);
  }
  r = r.Normalized();
  Vec3 u = Vec3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch takes its root from a large component, which keeps the divisor s away from zero.
  // Looking along -z with up +y gives a trace of -1, lands in the m11 branch with s = 4, and
  // yields (0, 1, 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Vec3 Quat::EulerAngles() const {
  Quat q = Normalized();
  float m02 = 2 * (q.x * q.z + q.y * q.w);
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m10 = 2 * (q.x * q.y + q.z * q.w);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m12 = 2 * (q.y * q.z - q.x * q.w);
  float m20 = 2 * (q.x * q.z - q.y * q.w);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  // In the y-x-z order, -m12 is the sine of the x angle; rounding may carry it slightly outside
  // asin's range.
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  // Beyond about 89.2 degrees of x, the y and z turns share nearly the same axis and cannot be
  // told apart, so the whole turn goes to y. Euler angles (90, 50, 20) come back as about (90, 30,
  // 0).
  if (std::fabs(sx) < 0.9999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

std::ostream& operator<<(std::ostream& os, Quat q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

// ---- Rgba ----

Rgba Rgba::FromHsv(float h, float s, float v) {
  float h6 = h * 6.0f;
  float sector = std::floor(h6);
  float f = h6 - sector;
  // A hue of 1 wraps to sector 0, the same red as hue 0.
  int i = static_cast<int>(sector) % 6;
  // The remainder keeps its sign in C++: hue -0.25 gives sector -2, which becomes 4, as for hue
  // 0.75.
  if (i < 0) i += 6;
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

void Rgba::ToHsv(float& h, float& s, float& v) const {
  float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  float delta = mx - mn;
  v = mx;
  s = mx != 0 ? delta / mx : 0;
  // Greys have no hue, and the divisions below need a nonzero delta.
  if (delta == 0) {
    h = 0;
    return;
  }
  if (mx == r) {
    h = (g - b) / delta;
  } else if (mx == g) {
    h = 2 + (b - r) / delta;
  } else {
    h = 4 + (r - g) / delta;
  }
  h /= 6.0f;
  // Hues between magenta and red come out negative: (1, 0, 0.5) gives -0.083, which becomes 0.917.
  if (h < 0) h += 1.0f;
}

Rgba Rgba::Lerp(Rgba a, Rgba b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

bool Rgba::operator==(Rgba o) const {
  // The tolerance is far below one 8-bit colour step, about 0.0039.
  return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f &&
         std::fabs(a - o.a) < 1e-5f;
}

std::ostream& operator<<(std::ostream& os, Rgba c) {
  return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace seam
