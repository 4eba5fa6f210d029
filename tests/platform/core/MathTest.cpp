/*
 * These are checks of the small value types the engine computes with: vectors, rotations, colours,
 * random numbers and captured log lines. Most compare a result with a value worked out by hand;
 * the slerp tests also use a second implementation in double precision. Vector equality has a
 * tolerance, so tests that need an exact match compare component by component.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quat.h"
#include "platform/core/Random.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"

namespace seam {
namespace {

// A difference of about 1e-6 squares to 1e-12 and counts as equal, while 1e-4 squares to 1e-8 and
// does not. The threshold lies between the two.
TEST(Vec3Test, EqualityUsesSquaredDistanceThreshold) {
  EXPECT_EQ(Vec3(1, 2, 3), Vec3(1, 2, 3.000001f));
  EXPECT_NE(Vec3(1, 2, 3), Vec3(1, 2, 3.0001f));
}

TEST(Vec3Test, MoveTowardsStopsAtTarget) {
  EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vec3(3, 0, 0));
  EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(MoveTowards(5, 0, 2), 3);
  // The step of 2 is larger than the distance of 0.5, so the value lands on the target and does
  // not pass it. The line above covers moving downwards.
  EXPECT_FLOAT_EQ(MoveTowards(5, 4.5f, 2), 4.5f);
}

TEST(Vec3Test, SlerpTurnsDirectionByFractionAndLerpsLength) {
  Vec3 r = Vec3::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f);
  // Length and direction are blended separately: halfway from 2 to 4 is 3, and half of the right
  // angle is 45 degrees.
  EXPECT_NEAR(r.Magnitude(), 3.0f, 1e-5f);
  EXPECT_NEAR(Vec3::Angle(r, {1, 0, 0}), 45.0f, 1e-3f);
  EXPECT_EQ(Vec3::Slerp({2, 0, 0}, {0, 0, 4}, 1.0f), Vec3(0, 0, 4));
  // A fraction outside 0..1 (a follow camera's glide factor times a long frame) stops at the ends.
  EXPECT_EQ(Vec3::Slerp({2, 0, 0}, {0, 0, 4}, 1.7f), Vec3(0, 0, 4));
  EXPECT_EQ(Vec3::Slerp({2, 0, 0}, {0, 0, 4}, -0.5f), Vec3(2, 0, 0));
  // Opposite directions still turn through 180 degrees.
  Vec3 half = Vec3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
  EXPECT_NEAR(Vec3::Angle(half, {1, 0, 0}), 90.0f, 1e-3f);
  EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), Vec3(10, 0, 0));
}

// The reference: the same turn in double precision, the angle from atan2.
Vec3 SlerpInDouble(Vec3 a, Vec3 b, double t) {
  auto len = [](double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); };
  double la = len(a.x, a.y, a.z), lb = len(b.x, b.y, b.z);
  double ax = a.x / la, ay = a.y / la, az = a.z / la, bx = b.x / lb, by = b.y / lb, bz = b.z / lb;
  double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
  // atan2 of the cross product's length and the dot product stays accurate for tiny angles, where
  // acos of a value near 1 loses most of its digits.
  double s = len(cx, cy, cz), angle = std::atan2(s, ax * bx + ay * by + az * bz);
  // Divides by the sine of the angle, so the directions must be neither equal nor opposite. The
  // test below keeps to angles from 2e-5 to 2.5 radians.
  double wa = std::sin((1 - t) * angle) / s, wb = std::sin(t * angle) / s, l = la + (lb - la) * t;
  return Vec3(static_cast<float>((ax * wa + bx * wb) * l),
              static_cast<float>((ay * wa + by * wb) * l),
              static_cast<float>((az * wa + bz * wb) * l));
}

TEST(Vec3Test, SlerpOfNearlyEqualDirectionsMatchesADoubleReference) {
  const Vec3 from{3, 1.5f, -7};
  for (double angle : {2e-5, 1e-4, 5e-4, 1e-3, 1e-2, 0.1, 1.0, 2.5}) {
    // `to` is `from` turned by `angle` about an axis across it, and a little longer.
    Vec3 axis = Vec3::Cross(from, {0, 1, 0}).Normalized();
    // AngleAxis takes degrees while the list is in radians. The factor 1.01 gives the ends
    // different lengths, so the blending of lengths is tested too.
    Vec3 to = Quat::AngleAxis(static_cast<float>(angle) * kRad2Deg, axis) * from * 1.01f;
    for (float t : {0.1f, 0.5f, 0.9f}) {
      Vec3 got = Vec3::Slerp(from, to, t);
      Vec3 want = SlerpInDouble(from, to, t);
      // A few float roundings of a vector of length 7.7, far below the 5e-4 rad an angle from
      // acos is off by near 1.
      EXPECT_LT((got - want).Magnitude(), 4e-6f) << "angle " << angle << " t " << t;
    }
  }
}

TEST(Vec3Test, SlerpAtRestStaysPut) {
  // A follow camera resting on its target turns by nothing, frame after frame.
  const Vec3 target{0.3f, 2.2f, -5.1f};
  Vec3 p = target;
  for (int frame = 0; frame < 600; ++frame) p = Vec3::Slerp(p, target, 0.1f);
  // Compared by component because Vec3 equality would let a small drift pass.
  EXPECT_EQ(p.x, target.x);
  EXPECT_EQ(p.y, target.y);
  EXPECT_EQ(p.z, target.z);
  // Nearly at rest it settles onto the target instead of wandering off it.
  p = target + Vec3(1e-4f, 0, 0);
  // Each frame closes a tenth of the gap, so after 600 frames nothing but rounding should remain
  // of the initial 1e-4.
  for (int frame = 0; frame < 600; ++frame) p = Vec3::Slerp(p, target, 0.1f);
  EXPECT_LT((p - target).Magnitude(), 1e-5f);
}

struct EulerCase {
  Vec3 euler;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

// Turns angles into a rotation and back. The rotation must be the same again, and each angle must
// lie from 0 up to but not including 360, so -45 reads back as 315.
TEST_P(EulerRoundTrip, ReadsBackInZeroTo360) {
  Vec3 e = GetParam().euler;
  Quat q = Quat::Euler(e);
  Vec3 back = q.EulerAngles();
  EXPECT_EQ(Quat::Euler(back), q);
  for (float a : {back.x, back.y, back.z}) {
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
  }
  Vec3 wrapped{WrapDegrees(e.x), WrapDegrees(e.y), WrapDegrees(e.z)};
  // With x at 90 degrees, y and z turn about the same axis and many pairs give one rotation, so
  // only the rotation is compared there, not the separate angles.
  if (std::fabs(e.x) < 89) {
    EXPECT_NEAR(back.x, wrapped.x, 1e-2f);
    EXPECT_NEAR(back.y, wrapped.y, 1e-2f);
    EXPECT_NEAR(back.z, wrapped.z, 1e-2f);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 90, 0}}, EulerCase{{30, 0, 0}},
                                           EulerCase{{0, 0, -45}}, EulerCase{{10, 20, 30}},
                                           EulerCase{{-20, 200, 350}}, EulerCase{{90, 30, 0}}));

TEST(QuatTest, EulerOrderIsZThenXThenY) {
  // z turns right into up; then y by 90 turns forward into right.
  Quat q = Quat::Euler(0, 90, 90);
  // The order shows here: z takes right to up, and y leaves up alone. With y first, right would
  // turn to back, which z does not move.
  EXPECT_EQ(q * Vec3::Right(), Vec3::Up());
  EXPECT_EQ(q * Vec3::Forward(), Vec3::Right());
  EXPECT_EQ(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
  // A positive turn about x tips forward downwards.
  EXPECT_EQ(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down());
}

TEST(QuatTest, LookRotationPointsForwardAxis) {
  Quat q = Quat::LookRotation({1, 0, 1});
  EXPECT_EQ(q * Vec3::Forward(), Vec3(1, 0, 1).Normalized());
  EXPECT_NEAR(Vec3::Dot(q * Vec3::Up(), Vec3::Up()), 1.0f, 1e-5f);
  // A zero vector has no direction, so the result is no rotation at all.
  EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
  // Straight up still gives a valid rotation.
  EXPECT_EQ(Quat::LookRotation({0, 1, 0}) * Vec3::Forward(), Vec3::Up());
}

TEST(QuatTest, LerpIsNormalisedAndTakesShortArc) {
  Quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
  Quat mid = Quat::Lerp(a, b, 0.5f);
  EXPECT_NEAR(Quat::Angle(mid, Quat::Euler(0, 45, 0)), 0.0f, 0.1f);
  // A quaternion and its negative stand for the same rotation. Blending towards the negative
  // without flipping its sign would take the long way round.
  Quat negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_EQ(Quat::Lerp(a, negB, 0.5f), mid);
}

TEST(RgbaTest, HsvRoundTripAndNoClamping) {
  struct Case {
    Rgba c;
    float h, s, v;
  } cases[] = {{{1, 0, 0}, 0, 1, 1},
               {{0, 1, 0}, 1.0f / 3, 1, 1},
               {{0, 0, 1}, 2.0f / 3, 1, 1},
               {{0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},
               {{1, 0, 1}, 5.0f / 6, 1, 1}};
  // Hue is a fraction of the full circle, so green is 1/3 and magenta 5/6. Grey has no hue and
  // reports 0 for both hue and saturation.
  for (const Case& k : cases) {
    float h, s, v;
    k.c.ToHsv(h, s, v);
    EXPECT_NEAR(h, k.h, 1e-5f);
    EXPECT_NEAR(s, k.s, 1e-5f);
    EXPECT_NEAR(v, k.v, 1e-5f);
    EXPECT_EQ(Rgba::FromHsv(h, s, v), k.c);
  }
  // A value above 1 passes through.
  Rgba bright = Rgba::FromHsv(0, 0, 2.0f);
  EXPECT_FLOAT_EQ(bright.r, 2.0f);
}

TEST(RandomTest, IntRangeExcludesMaxFloatRangeInRange) {
  Random r(7);
  bool sawMin = false;
  for (int i = 0; i < 1000; ++i) {
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawMin |= v == 0;
    float f = r.Range(-1.0f, 1.0f);
    // The float range may return its upper end, unlike the integer range above.
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin);
  // An empty integer range gives back its lower end.
  EXPECT_EQ(r.Range(5, 5), 5);
  // Equal seeds must give equal sequences.
  Random a(42), b(42);
  EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

TEST(LogTest, CaptureReceivesLines) {
  Log::Capture outer;
  {
    Log::Capture inner;
    Log::Write("inner line");
    EXPECT_TRUE(inner.Contains("inner line"));
  }
  Log::Write("Total star");
  // Only the innermost capture receives a line, so the outer one holds just the line written after
  // the inner one ended.
  ASSERT_EQ(outer.Lines().size(), 1u);
  EXPECT_EQ(outer.Lines()[0], "Total star");
}

}  // namespace
}  // namespace seam
