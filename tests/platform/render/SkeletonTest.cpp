/*
 * Checks keyframe sampling and pose blending against results worked out by hand. A table of
 * channels goes through SampleChannel one at a time, covering step, linear and cubic spline keys,
 * times outside the key range, and values that do not fit the times. The second test goes a level
 * up: SampleClip writes a clip's channels into a pose, and BlendPoses mixes that pose with the
 * rest pose. Rotations are stored as x, y, z, w, so {0, 0, 0, 1} is the identity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Skeleton.h"

namespace seam {
namespace {

constexpr float kS = 0.38268343f;  // sin 22.5°
constexpr float kC = 0.92387953f;  // cos 22.5°
constexpr float kH = 0.70710678f;  // sin 45°

// Values are flat: three floats per key for translation and scale, four for rotation, and three
// times as many for a cubic spline, which keeps an in-tangent, a value and an out-tangent per key.
// Joint 0 is a default that callers may overwrite.
ClipChannel Channel(JointProperty p, ClipInterpolation i, std::vector<float> times,
                    std::vector<float> values) {
  ClipChannel c;
  c.joint = 0;
  c.property = p;
  c.interpolation = i;
  c.times = std::move(times);
  c.values = std::move(values);
  return c;
}

TEST(SkeletalClips, ChannelsSampleToHandWorkedValues) {
  using P = JointProperty;
  using I = ClipInterpolation;
  struct Case {
    const char* what;
    ClipChannel channel;
    float time;
    std::vector<float> want;
  };
  // The 9s in the weighted spline case are tangents facing away from the span, so they would show
  // in the result if read: x is 0.25 * 1 + 0.5 * 1 = 0.75. In the normalised case the halfway sum
  // is (0, 0, 0.354, 0.854), of length 0.924, and dividing by that length gives kS and kC.
  const Case cases[] = {
      {"linear translation, a quarter of the way",
       Channel(P::Translation, I::Linear, {0, 2}, {0, 0, 0, 2, 4, -6}),
       0.5f,
       {0.5f, 1, -1.5f}},
      {"linear, between the second and third keys",
       Channel(P::Translation, I::Linear, {0, 1, 3}, {0, 0, 0, 1, 1, 1, 5, 1, -3}),
       2,
       {3, 1, -1}},
      {"before the first key holds the first value",
       Channel(P::Translation, I::Linear, {1, 2}, {7, 8, 9, 0, 0, 0}),
       0,
       {7, 8, 9}},
      {"after the last key holds the last value",
       Channel(P::Scale, I::Linear, {0, 1}, {1, 1, 1, 2, 3, 4}),
       5,
       {2, 3, 4}},
      {"a single key holds everywhere",
       Channel(P::Scale, I::Step, {0.5f}, {2, 2, 2}),
       9,
       {2, 2, 2}},
      {"step holds the key until just before the next",
       Channel(P::Scale, I::Step, {0, 1}, {1, 1, 1, 3, 3, 3}),
       0.99f,
       {1, 1, 1}},
      {"step takes the next key on its time",
       Channel(P::Scale, I::Step, {0, 1}, {1, 1, 1, 3, 3, 3}),
       1,
       {3, 3, 3}},
      {"linear rotation slerps: half of 90° about z is 45°",
       Channel(P::Rotation, I::Linear, {0, 1}, {0, 0, 0, 1, 0, 0, kH, kH}),
       0.5f,
       {0, 0, kS, kC}},
      {"linear rotation takes the shorter arc when the next key is negated",
       Channel(P::Rotation, I::Linear, {0, 1}, {0, 0, 0, 1, 0, 0, -kH, -kH}),
       0.5f,
       {0, 0, kS, kC}},
      {"slerp keeps the angular rate: a third of 90° is 30°",
       Channel(P::Rotation, I::Linear, {0, 3}, {0, 0, 0, 1, 0, 0, kH, kH}),
       1,
       {0, 0, 0.25881904f, 0.96592583f}},
      // Hermite at s = 0.5 over a span of 2: 0.5 v0 + 0.125 * 2 b0 + 0.5 v1 - 0.125 * 2 a1.
      {"cubic spline weighs values and tangents by the span",
       Channel(P::Translation, I::CubicSpline, {0, 2},
               // key 0: in (9, 9, 9), value (0, 2, 0), out (1, 0, 0);
               // key 1: in (0, 0, 1), value (1, 2, 0), out (9, 9, 9)
               {9, 9, 9, 0, 2, 0, 1, 0, 0, 0, 0, 1, 1, 2, 0, 9, 9, 9}),
       1,
       {0.75f, 2, -0.25f}},
      {"cubic spline passes through its keys",
       Channel(P::Translation, I::CubicSpline, {0, 2, 4},
               {0, 0, 0, 0, 0, 0, 5, 5, 5, 1, 1, 1, 4, 5, 6, 1, 1, 1, 0, 0, 0, 9, 9, 9, 0, 0, 0}),
       2,
       {4, 5, 6}},
      {"cubic spline rotations come out normalised",
       Channel(P::Rotation, I::CubicSpline, {0, 1},
               {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kH, kH, 0, 0, 0, 0}),
       0.5f,
       {0, 0, kS, kC}},
      {"values that do not match the times give the identity",
       Channel(P::Rotation, I::Linear, {0, 1}, {0, 0, kH, kH}),
       0.5f,
       {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float got[4];
    SampleChannel(c.channel, c.time, got);
    // The size of want decides how many floats count, so the fourth is not looked at for
    // translation and scale.
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-5f) << i;
  }
}

TEST(SkeletalClips, AClipPosesOnlyTheJointsItMovesAndPosesBlend) {
  SkeletalClip clip;
  clip.channels.push_back(Channel(JointProperty::Rotation, ClipInterpolation::Linear, {0, 1},
                                  {0, 0, 0, 1, 0, 0, 1, 0}));
  clip.channels.back().joint = 1;
  clip.channels.push_back(
      Channel(JointProperty::Translation, ClipInterpolation::Linear, {0, 1}, {0, 0, 0, 0, 2, 0}));
  clip.channels.back().joint = 7;  // no such joint: left out
  std::vector<JointPose> rest(2);
  rest[0].translation = {0, 1, 0};
  // The pose starts as a copy of the rest pose because sampling leaves joints without a channel
  // alone; that is how joint 0 keeps its (0, 1, 0).
  std::vector<JointPose> pose = rest;
  SampleClip(clip, 1, pose);
  EXPECT_EQ(pose[0].translation, Vec3(0, 1, 0));
  EXPECT_EQ(pose[1].rotation, Quat::AngleAxis(180, Vec3::Forward()));

  std::vector<JointPose> half;
  SampleClip(clip, 0.5f, pose);
  // At time 0.5 joint 1 has turned 90° of its 180°, and blending that halfway with the unrotated
  // rest pose leaves 45°. The output starts empty, so the blend also has to size it to the two
  // joints.
  BlendPoses(rest, pose, 0.5f, half);
  ASSERT_EQ(half.size(), 2u);
  EXPECT_EQ(half[1].rotation, Quat::AngleAxis(45, Vec3::Forward()));
  EXPECT_EQ(half[0].translation, Vec3(0, 1, 0));
}

}  // namespace
}  // namespace seam
