#include <gtest/gtest.h>

#include <cmath>

#include "frontend/MeshData.h"

namespace seam::gfx {
namespace {

constexpr float kPi = 3.14159265f;

Mesh Shape(MeshShape shape) {
  Mesh m;
  m.shape = shape;
  return m;
}

// Volume enclosed by the triangles, counted positive when every face winds the renderer's way
// (outward); a missing cap, a face turned inside out or a wrong size all change it.
double Volume(const MeshData& data) {
  double v = 0;
  for (const MeshPart& p : data.parts) {
    for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
      Vec3 a = p.vertices[p.indices[i]].position, b = p.vertices[p.indices[i + 1]].position,
           c = p.vertices[p.indices[i + 2]].position;
      // Fronts are clockwise in the engine's left-handed space: the cross product points in.
      v -= Vec3::Dot(a, Vec3::Cross(b, c)) / 6.0;
    }
  }
  return v;
}

double PolygonArea(int sides, double r) {
  return 0.5 * sides * r * r * std::sin(2 * kPi / sides);
}

TEST(Geometry, BuiltInShapesFillTheUnitCubeAsDocumentedAndFaceOutward) {
  struct Case {
    MeshShape shape;
    Vec3 extent;    // size along x, y, z
    double volume;  // of the faceted shape, or of the round one it is inscribed in
    bool exact;     // facets inside a round shape hold a little less: up to 15%
  };
  const int n = Mesh().segments;
  const double ring = PolygonArea(n, 0.5);
  const Case cases[] = {
      {MeshShape::Box, {1, 1, 1}, 1.0, true},
      {MeshShape::Cylinder, {1, 1, 1}, ring, true},
      {MeshShape::Cone, {1, 1, 1}, ring / 3, true},
      {MeshShape::Sphere, {1, 1, 1}, 4.0 / 3 * kPi * 0.125, false},
      {MeshShape::Capsule, {0.5f, 1, 0.5f}, kPi * 0.0625 * 0.5 + 4.0 / 3 * kPi * 0.015625, false},
      {MeshShape::Torus, {1, 0.3f, 1}, 2 * kPi * kPi * 0.35 * 0.0225, false},
  };
  for (const Case& c : cases) {
    std::string problem;
    MeshData data = BuildShape(Shape(c.shape), problem);
    SCOPED_TRACE(static_cast<int>(c.shape));
    EXPECT_TRUE(problem.empty());
    Vec3 lo, hi;
    ASSERT_TRUE(data.Bounds(lo, hi));
    EXPECT_NEAR(hi.x - lo.x, c.extent.x, 0.01f);
    EXPECT_NEAR(hi.y - lo.y, c.extent.y, 0.01f);
    EXPECT_NEAR(hi.z - lo.z, c.extent.z, 0.01f);
    EXPECT_NEAR((lo + hi).Magnitude(), 0, 0.01f);  // centred
    double v = Volume(data);
    if (c.exact) {
      EXPECT_NEAR(v, c.volume, 1e-4);
    } else {
      EXPECT_LE(v, c.volume);
      EXPECT_GE(v, c.volume * 0.85);
    }
  }
}

TEST(Geometry, FlatShapesFaceTheirDocumentedWay) {
  struct Case {
    MeshShape shape;
    Vec3 facing;
  };
  for (Case c : {Case{MeshShape::Plane, {0, 1, 0}}, Case{MeshShape::Quad, {0, 0, -1}}}) {
    std::string problem;
    MeshData data = BuildShape(Shape(c.shape), problem);
    const MeshPart& p = data.parts.at(0);
    for (size_t i = 0; i < p.indices.size(); i += 3) {
      Vec3 a = p.vertices[p.indices[i]].position, b = p.vertices[p.indices[i + 1]].position,
           d = p.vertices[p.indices[i + 2]].position;
      Vec3 front = -Vec3::Cross(b - a, d - a).Normalized();
      EXPECT_NEAR(Vec3::Dot(front, c.facing), 1, 1e-4f);
    }
  }
}

TEST(Geometry, LatheTurnsTheProfileAndCapsEndsOffTheAxis) {
  Mesh tube;
  tube.shape = MeshShape::Lathe;
  tube.profile = {{0.4f, 0}, {0.4f, 2}};  // both ends off the axis: two caps
  Mesh skirt = tube;
  skirt.profile = {{0.5f, 0}, {0.3f, 0.5f}, {0, 1}};  // closes on the axis: a bottom cap only
  std::string problem;
  const int n = tube.segments;
  EXPECT_NEAR(Volume(BuildShape(tube, problem)), PolygonArea(n, 0.4) * 2, 1e-3);
  // Two stacked frusta: (h/3)(A1 + A2 + sqrt(A1 A2)) each, the top one a cone.
  double a0 = PolygonArea(n, 0.5), a1 = PolygonArea(n, 0.3);
  double expected = 0.5 / 3 * (a0 + a1 + std::sqrt(a0 * a1)) + 0.5 / 3 * a1;
  EXPECT_NEAR(Volume(BuildShape(skirt, problem)), expected, 1e-3);
  EXPECT_TRUE(problem.empty());

  Mesh thin = tube;
  thin.profile = {{0.4f, 0}};
  EXPECT_TRUE(BuildShape(thin, problem).parts.empty());
  EXPECT_EQ(problem, "a lathe needs at least two profile points, it has 1");
}

TEST(Geometry, ExtrusionOfAConcaveOutlineHoldsItsAreaTimesDepthInEitherWinding) {
  // A gate frame: an upside-down U, 3.2 wide and 2.7 high with a 2.6 x 2.4 opening.
  Mesh frame;
  frame.shape = MeshShape::Extrusion;
  frame.depth = 0.3f;
  frame.outline = {{-1.6f, 0}, {-1.3f, 0}, {-1.3f, 2.4f}, {1.3f, 2.4f},
                   {1.3f, 0},  {1.6f, 0},  {1.6f, 2.7f},  {-1.6f, 2.7f}};
  double area = 3.2 * 2.7 - 2.6 * 2.4;
  std::string problem;
  EXPECT_NEAR(Volume(BuildShape(frame, problem)), area * 0.3, 1e-4);
  std::reverse(frame.outline.begin(), frame.outline.end());
  EXPECT_NEAR(Volume(BuildShape(frame, problem)), area * 0.3, 1e-4);
  EXPECT_TRUE(problem.empty());

  frame.outline.resize(2);
  EXPECT_TRUE(BuildShape(frame, problem).parts.empty());
  EXPECT_EQ(problem, "an extrusion needs at least three outline points, it has 2");
}

TEST(Geometry, AutoMeshesReadTheirShapeFromPathThenName) {
  struct Case {
    const char* name;
    const char* path;
    MeshShape shape;
    MeshShape resolved;
  };
  const Case cases[] = {
      {"Capsule", "", MeshShape::Auto, MeshShape::Capsule},
      {"Torus", "", MeshShape::Auto, MeshShape::Torus},
      {"Capsule", "models/shoe.glb", MeshShape::Auto, MeshShape::Model},
      {"Blob", "", MeshShape::Auto, MeshShape::Box},  // unknown names draw as boxes
      {"Skirt", "", MeshShape::Lathe, MeshShape::Lathe},
      {"Model", "", MeshShape::Auto, MeshShape::Box},  // a model needs a path
  };
  for (const Case& c : cases) {
    Mesh m;
    m.name = c.name;
    m.path = c.path;
    m.shape = c.shape;
    EXPECT_EQ(m.Resolved(), c.resolved) << c.name << " " << c.path;
  }
}

}  // namespace
}  // namespace seam::gfx
