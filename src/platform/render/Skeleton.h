#pragma once
// Skeletons and their clips as model files hold them: joints with a parent and a rest pose,
// and clips of channels, each moving one joint's translation, rotation or scale over keyed
// times. Sampling follows glTF: step holds a key until the next, linear interpolates (rotations
// along the shorter arc), cubic spline runs a Hermite curve through each key's value with its
// in and out tangents. Before the first key a channel holds the first value, after the last
// the last. Pure data: the drawing side turns poses into joint matrices.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace seam {

enum class ClipInterpolation { Step, Linear, CubicSpline };
enum class JointProperty { Translation, Rotation, Scale };

struct JointPose {
  Vec3 translation;
  Quat rotation = Quat::Identity();
  Vec3 scale = Vec3::One();
};

struct ClipChannel {
  int joint = -1;  // index into the skeleton's joints
  JointProperty property = JointProperty::Translation;
  ClipInterpolation interpolation = ClipInterpolation::Linear;
  std::vector<float> times;  // seconds, ascending
  // Per key 3 floats (translation, scale) or 4 (rotation x, y, z, w); a cubic spline keeps
  // three such groups per key: in tangent, value, out tangent.
  std::vector<float> values;

  int Components() const { return property == JointProperty::Rotation ? 4 : 3; }
  // Whether the values hold one group (three for a cubic spline) per time.
  bool Consistent() const;
};

struct SkeletalClip {
  std::string name;
  float length = 0;  // the last key time over all channels
  std::vector<ClipChannel> channels;
};

struct Skeleton {
  std::vector<std::string> names;
  std::vector<int> parents;  // -1 for a root joint
  std::vector<JointPose> rest;
  // Column-major inverse bind matrix of each joint (model space to the joint's space).
  std::vector<std::array<float, 16>> inverseBind;

  size_t Size() const { return names.size(); }
  int Find(std::string_view name) const;
};

// The value of one channel at `time`: x, y, z (and w for rotations) in `out`.
void SampleChannel(const ClipChannel& channel, float time, float out[4]);

// Writes every channel of `clip` at `time` into `pose` (one entry per joint, usually starting
// from the rest pose). Channels whose joint is out of range are left out.
void SampleClip(const SkeletalClip& clip, float time, std::vector<JointPose>& pose);

// The blend of two poses of the same skeleton: `weight` 0 is `a`, 1 is `b`.
void BlendPoses(const std::vector<JointPose>& a, const std::vector<JointPose>& b, float weight,
                std::vector<JointPose>& out);

}  // namespace seam
