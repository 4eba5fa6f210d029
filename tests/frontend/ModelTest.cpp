/*
 * Loads glTF files from the fixture folder with LoadModel and checks the returned ModelResult,
 * without drawing anything. Good files have their geometry, colours and images compared with known
 * values, a file with unsupported parts must still load and list what was left out, and a file
 * that is no model must fail with its exact error text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FrontendFixture.h"
#include "frontend/ModelLoader.h"

namespace seam::gfx {
namespace {

// Adds up the signed volumes of the tetrahedra between the origin and each triangle, after the
// part's transform, which gives the enclosed volume of a closed mesh. The subtraction makes the
// engine's outward winding count as positive, so a unit cube turned inside out would give -1
// instead of 1.
double Volume(const MeshData& data) {
  double v = 0;
  for (const MeshPart& p : data.parts) {
    // Comparing i + 2 with the size skips an incomplete last triangle, and an empty list cannot
    // wrap around as size() - 2 would.
    for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
      Vec3 a = p.transform.TransformPoint(p.vertices[p.indices[i]].position);
      Vec3 b = p.transform.TransformPoint(p.vertices[p.indices[i + 1]].position);
      Vec3 c = p.transform.TransformPoint(p.vertices[p.indices[i + 2]].position);
      v -= Vec3::Dot(a, Vec3::Cross(b, c)) / 6.0;
    }
  }
  return v;
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(Models, EveryFormOfTheFixtureCubeLoadsPlacedByItsNodesAndFacingOut) {
  struct Case {
    const char* file;
    Rgba color;
    bool image;
  };
  const Case cases[] = {
      {"models/embedded.gltf", {0.1f, 0.8f, 0.2f, 1}, false},  // embedded buffer, indexed
      {"models/side.gltf", {0.1f, 0.3f, 0.9f, 1}, false},      // side buffer, not indexed
      {"models/textured.glb", {1, 1, 1, 1}, true},             // binary with an image
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ModelResult r = LoadModel(test::FrontendFixtures() + "/" + c.file);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.skipped.empty());
    ASSERT_EQ(r.mesh.parts.size(), 1u);
    EXPECT_EQ(r.mesh.TriangleCount(), 12u);
    // The parent lifts by 1, the child moves 1 along glTF's +x, which is the engine's -x.
    Vec3 lo, hi;
    ASSERT_TRUE(r.mesh.Bounds(lo, hi));
    EXPECT_EQ((lo + hi) / 2, Vec3(-1, 1, 0));
    EXPECT_NEAR(Volume(r.mesh), 1.0, 1e-4);  // mirrored, yet still wound outward
    const MeshPart& part = r.mesh.parts[0];
    EXPECT_NEAR(part.baseColor.g, c.color.g, 1e-5f);
    EXPECT_NEAR(part.baseColor.b, c.color.b, 1e-5f);
    // A negative index means the part has no image; otherwise it points into mesh.images.
    EXPECT_EQ(part.image >= 0, c.image);
    if (c.image) {
      const MeshImage& img = r.mesh.images.at(static_cast<size_t>(part.image));
      EXPECT_EQ(img.width, 4);
      EXPECT_EQ(img.rgba[0], 250);  // the yellow of the embedded PNG
      EXPECT_EQ(img.rgba[2], 30);
    }
  }
}

TEST(Models, PartsNotDrawnAreListedAndTheRestStillLoads) {
  ModelResult r = LoadModel(test::FrontendFixtures() + "/models/unsupported.gltf");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.mesh.TriangleCount(), 12u);
  EXPECT_TRUE(Has(r.skipped, "skins"));
  EXPECT_TRUE(Has(r.skipped, "morph targets"));
  EXPECT_TRUE(Has(r.skipped, "extension EXT_seamline_unknown"));
}

TEST(Models, FilesThatAreNotModelsAreRefusedWithTheirReason) {
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {
      {"models/nowhere.glb", "cannot open the file"},
      {"models/not_a_model.gltf", "not a glTF file (neither glTF JSON nor a .glb container)"},
      {"models/truncated.glb", "Invalid glTF binary."},
      {"textures/stripes.png", "not a glTF file (neither glTF JSON nor a .glb container)"},
  };
  for (const Case& c : cases) {
    ModelResult r = LoadModel(test::FrontendFixtures() + "/" + c.file);
    EXPECT_FALSE(r.ok) << c.file;
    // The whole text is compared, so rewording a loader error breaks this test.
    EXPECT_EQ(r.error, c.error) << c.file;
  }
}

}  // namespace
}  // namespace seam::gfx
