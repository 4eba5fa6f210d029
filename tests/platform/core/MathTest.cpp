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

TEST(Vec3Test, EqualityUsesSquaredDistanceThreshold) {
  EXPECT_EQ(Vec3(1, 2, 3), Vec3(1, 2, 3.000001f));
  EXPECT_NE(Vec3(1, 2, 3), Vec3(1, 2, 3.0001f));
}

TEST(Vec3Test, MoveTowardsStopsAtTarget) {
  EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vec3(3, 0, 0));
  EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(MoveTowards(5, 0, 2), 3);
  EXPECT_FLOAT_EQ(MoveTowards(5, 4.5f, 2), 4.5f);
}

TEST(Vec3Test, SlerpTurnsDirectionByFractionAndLerpsLength) {
  Vec3 r = Vec3::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f);
  EXPECT_NEAR(r.Magnitude(), 3.0f, 1e-5f);
  EXPECT_NEAR(Vec3::Angle(r, {1, 0, 0}), 45.0f, 1e-3f);
  EXPECT_EQ(Vec3::Slerp({2, 0, 0}, {0, 0, 4}, 1.0f), Vec3(0, 0, 4));
  // Opposite directions still turn through 180 degrees.
  Vec3 half = Vec3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
  EXPECT_NEAR(Vec3::Angle(half, {1, 0, 0}), 90.0f, 1e-3f);
  EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), Vec3(10, 0, 0));
}

struct EulerCase {
  Vec3 euler;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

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
  EXPECT_EQ(q * Vec3::Right(), Vec3::Up());
  EXPECT_EQ(q * Vec3::Forward(), Vec3::Right());
  EXPECT_EQ(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
  EXPECT_EQ(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down());
}

TEST(QuatTest, LookRotationPointsForwardAxis) {
  Quat q = Quat::LookRotation({1, 0, 1});
  EXPECT_EQ(q * Vec3::Forward(), Vec3(1, 0, 1).Normalized());
  EXPECT_NEAR(Vec3::Dot(q * Vec3::Up(), Vec3::Up()), 1.0f, 1e-5f);
  EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
  // Straight up still gives a valid rotation.
  EXPECT_EQ(Quat::LookRotation({0, 1, 0}) * Vec3::Forward(), Vec3::Up());
}

TEST(QuatTest, LerpIsNormalisedAndTakesShortArc) {
  Quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
  Quat mid = Quat::Lerp(a, b, 0.5f);
  EXPECT_NEAR(Quat::Angle(mid, Quat::Euler(0, 45, 0)), 0.0f, 0.1f);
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
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(r.Range(5, 5), 5);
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
  ASSERT_EQ(outer.Lines().size(), 1u);
  EXPECT_EQ(outer.Lines()[0], "Total star");
}

}  // namespace
}  // namespace seam
