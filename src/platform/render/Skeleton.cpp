/*
 * Turns keyed animation data into joint poses. SampleClip walks a clip's channels, has
 * SampleChannel compute each one's value at the given time, and stores it in the matching joint's
 * pose. BlendPoses then mixes two such poses joint by joint. No state is kept between calls, so
 * times may be sampled in any order.
 */
#include "platform/render/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace seam {

// SampleChannel relies on this check before indexing. For example, a cubic rotation channel with 2
// keys needs 2 * 3 * 4 = 24 floats.
bool ClipChannel::Consistent() const {
  size_t groups = interpolation == ClipInterpolation::CubicSpline ? 3 : 1;
  return !times.empty() &&
         values.size() == times.size() * groups * static_cast<size_t>(Components());
}

// Scans in order, so the first of several equal names wins; -1 means no match.
int Skeleton::Find(std::string_view name) const {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

Quat ToQuat(const float* v) {
  return {v[0], v[1], v[2], v[3]};
}

// Scales to unit length; a length near zero gives the identity rotation instead of a division by
// zero.
void Normalize4(float out[4]) {
  float m = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
  if (m < 1e-12f) {
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
    return;
  }
  for (int i = 0; i < 4; ++i) out[i] /= m;
}

}  // namespace

void SampleChannel(const ClipChannel& c, float time, float out[4]) {
  const int n = c.Components();
  out[0] = out[1] = out[2] = 0;
  out[3] = 1;
  if (!c.Consistent()) return;
  const bool cubic = c.interpolation == ClipInterpolation::CubicSpline;
  const size_t stride = static_cast<size_t>(n) * (cubic ? 3 : 1);
  const size_t offset = cubic ? static_cast<size_t>(n) : 0;  // the value after the in tangent
  // For a cubic translation the stride is 9 and the offset 3, so key 1's value starts at float 12.
  auto value = [&](size_t key) { return c.values.data() + key * stride + offset; };
  const size_t keys = c.times.size();
  // NaN must be caught here: it compares false with everything, so the search below would pick the
  // last key and read past it.
  if (keys == 1 || time <= c.times.front() || std::isnan(time)) {
    std::copy(value(0), value(0) + n, out);
    return;
  }
  if (time >= c.times.back()) {
    std::copy(value(keys - 1), value(keys - 1) + n, out);
    return;
  }
  // The key at or before `time`: times[k] <= time < times[k + 1].
  size_t k = static_cast<size_t>(std::upper_bound(c.times.begin(), c.times.end(), time) -
                                 c.times.begin()) -
             1;
  float t0 = c.times[k], t1 = c.times[k + 1];
  float span = t1 - t0;
  // With equal key times, upper_bound picks the last of them.
  float s = span > 0 ? (time - t0) / span : 0;
  switch (c.interpolation) {
    case ClipInterpolation::Step:
      std::copy(value(k), value(k) + n, out);
      return;
    case ClipInterpolation::Linear:
      if (c.property == JointProperty::Rotation) {
        Quat q = Quat::Slerp(ToQuat(value(k)), ToQuat(value(k + 1)), s);
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
      } else {
        for (int i = 0; i < n; ++i) out[i] = value(k)[i] + (value(k + 1)[i] - value(k)[i]) * s;
      }
      return;
    case ClipInterpolation::CubicSpline: {
      const float* v0 = value(k);
      const float* b0 = v0 + n;  // out tangent of key k
      const float* v1 = value(k + 1);
      const float* a1 = v1 - n;  // in tangent of key k + 1
      float s2 = s * s, s3 = s2 * s;
      float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
      float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
      // Tangents are per second, so span scales them to the key interval. At s = 0.5 the weights
      // are 0.5, 0.125, 0.5 and -0.125.
      for (int i = 0; i < n; ++i)
        out[i] = h00 * v0[i] + h10 * span * b0[i] + h01 * v1[i] + h11 * span * a1[i];
      // Blending the components separately does not preserve unit length.
      if (c.property == JointProperty::Rotation) Normalize4(out);
      return;
    }
  }
}

void SampleClip(const SkeletalClip& clip, float time, std::vector<JointPose>& pose) {
  float v[4];
  // Properties without a channel keep what the pose already held; if two channels drive the same
  // property, the later one wins.
  for (const ClipChannel& c : clip.channels) {
    if (c.joint < 0 || static_cast<size_t>(c.joint) >= pose.size()) continue;
    SampleChannel(c, time, v);
    JointPose& p = pose[static_cast<size_t>(c.joint)];
    switch (c.property) {
      case JointProperty::Translation:
        p.translation = {v[0], v[1], v[2]};
        break;
      case JointProperty::Rotation:
        p.rotation = {v[0], v[1], v[2], v[3]};
        break;
      case JointProperty::Scale:
        p.scale = {v[0], v[1], v[2]};
        break;
    }
  }
}

void BlendPoses(const std::vector<JointPose>& a, const std::vector<JointPose>& b, float weight,
                std::vector<JointPose>& out) {
  // Joints beyond the shorter pose are dropped.
  size_t n = std::min(a.size(), b.size());
  out.resize(n);
  for (size_t i = 0; i < n; ++i) {
    out[i].translation = a[i].translation + (b[i].translation - a[i].translation) * weight;
    out[i].rotation = Quat::Slerp(a[i].rotation, b[i].rotation, weight);
    out[i].scale = a[i].scale + (b[i].scale - a[i].scale) * weight;
  }
}

}  // namespace seam
