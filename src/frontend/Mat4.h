#pragma once
// Column-major 4x4 matrices for drawing (the layout OpenGL takes as it is). World space is the
// engine's: x right, y up, z forward; clip space follows OpenGL's -1..1 depth.

#include <cmath>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace seam::gfx {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Mat4 Identity() { return {}; }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
        r.at(row, c) = s;
      }
    }
    return r;
  }

  Vec3 TransformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
  }
  Vec3 TransformDirection(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
  }

  // Translation, then rotation, then scale: what a transform's world placement means.
  static Mat4 Trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r.at(1, 0) = (2 * (xy + wz)) * s.x;
    r.at(2, 0) = (2 * (xz - wy)) * s.x;
    r.at(0, 1) = (2 * (xy - wz)) * s.y;
    r.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r.at(2, 1) = (2 * (yz + wx)) * s.y;
    r.at(0, 2) = (2 * (xz + wy)) * s.z;
    r.at(1, 2) = (2 * (yz - wx)) * s.z;
    r.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }

  // The inverse of an affine matrix (bottom row 0, 0, 0, 1); the identity when it is singular.
  Mat4 AffineInverse() const {
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2), d = at(1, 0), e = at(1, 1), f = at(1, 2),
                g = at(2, 0), h = at(2, 1), i = at(2, 2);
    const float A = e * i - f * h, B = f * g - d * i, C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-12f) return {};
    const float k = 1 / det;
    Mat4 r;
    r.at(0, 0) = A * k;
    r.at(0, 1) = (c * h - b * i) * k;
    r.at(0, 2) = (b * f - c * e) * k;
    r.at(1, 0) = B * k;
    r.at(1, 1) = (a * i - c * g) * k;
    r.at(1, 2) = (c * d - a * f) * k;
    r.at(2, 0) = C * k;
    r.at(2, 1) = (b * g - a * h) * k;
    r.at(2, 2) = (a * e - b * d) * k;
    const Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
    const Vec3 u = r.TransformDirection(t);
    r.at(0, 3) = -u.x;
    r.at(1, 3) = -u.y;
    r.at(2, 3) = -u.z;
    return r;
  }

  // The inverse of a rigid placement (rotation and translation only): a camera's view.
  static Mat4 View(Vec3 position, Quat rotation) {
    Quat inv = rotation.Inverse();
    Mat4 r = Trs({}, inv, {1, 1, 1});
    Vec3 t = inv * (-position);
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }

  // Looking along +z in view space (the engine's forward), into OpenGL clip space.
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    Mat4 r;
    float f = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r.at(2, 3) = -2 * farZ * nearZ / (farZ - nearZ);
    r.at(3, 2) = 1;
    r.at(3, 3) = 0;
    return r;
  }
  static Mat4 Orthographic(float halfWidth, float halfHeight, float nearZ, float farZ) {
    Mat4 r;
    r.at(0, 0) = 1 / halfWidth;
    r.at(1, 1) = 1 / halfHeight;
    r.at(2, 2) = 2 / (farZ - nearZ);
    r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return r;
  }
};

}  // namespace seam::gfx
