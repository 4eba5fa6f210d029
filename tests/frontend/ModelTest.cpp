#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FrontendFixture.h"
#include "frontend/ModelLoader.h"
#include "frontend/Skinning.h"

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

// A model of the window's fixture content.
ModelResult Load(const std::string& path) {
  return LoadModel(test::FrontendFixtures() + "/" + path, test::FrontendFixtures());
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
      // The files' linear factors (0.1, 0.8, 0.2) and (0.1, 0.3, 0.9) come out as sRGB.
      {"models/embedded.gltf", {0.349f, 0.9063f, 0.4845f, 1}, false},  // embedded, indexed
      {"models/side.gltf", {0.349f, 0.5838f, 0.9547f, 1}, false},      // side buffer, not indexed
      {"models/textured.glb", {1, 1, 1, 1}, true},                     // binary with an image
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ModelResult r = Load(c.file);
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
    EXPECT_NEAR(part.baseColor.r, c.color.r, 1e-3f);
    EXPECT_NEAR(part.baseColor.g, c.color.g, 1e-3f);
    EXPECT_NEAR(part.baseColor.b, c.color.b, 1e-3f);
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
  ModelResult r = Load("models/unsupported.gltf");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.mesh.TriangleCount(), 12u);
  EXPECT_TRUE(Has(r.skipped, "skins"));
  EXPECT_TRUE(Has(r.skipped, "morph targets"));
  EXPECT_TRUE(Has(r.skipped, "extension EXT_seamline_unknown"));
}

// The fixture bar: joint Lower holds its lower half, Upper (1 up) the upper half; at 1 s the
// clip has turned Upper 90 degrees about glTF's z, so the upper half lies along glTF's -x,
// which is the engine's +x; the file's root stands 0.5 along glTF's +x (the engine's -x). A top
// corner at engine x = c (glTF -c) turns to glTF (-0.5, 1 - c), the engine's (0.5, 1 - c).
TEST(Models, ASkinPosedByItsClipMovesTheVerticesWhereTheFileMeans) {
  ModelResult r = Load("models/bend.gltf");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.skipped.empty());
  EXPECT_EQ(r.skinError, "");
  const MeshData& mesh = r.mesh;
  EXPECT_EQ(mesh.skeleton.names, (std::vector<std::string>{"Lower", "Upper"}));
  EXPECT_EQ(mesh.skeleton.parents, (std::vector<int>{-1, 0}));
  ASSERT_EQ(mesh.clips.size(), 1u);
  EXPECT_EQ(mesh.clips[0].name, "Bend");
  EXPECT_FLOAT_EQ(mesh.clips[0].length, 2);
  ASSERT_EQ(mesh.parts.size(), 1u);
  const MeshPart& part = mesh.parts[0];
  ASSERT_EQ(part.skin.size(), part.vertices.size());

  for (float time : {0.0f, 1.0f, 2.0f}) {
    SCOPED_TRACE(time);
    std::vector<JointPose> pose = mesh.skeleton.rest;
    SampleClip(mesh.clips[0], time, pose);
    std::vector<Mat4> skinning = SkinningMatrices(mesh, pose);
    int upperSeen = 0;
    for (size_t i = 0; i < part.vertices.size(); ++i) {
      Vec3 rest = part.transform.TransformPoint(part.vertices[i].position);
      Vec3 got = SkinPoint(skinning, part.skin[i], part.vertices[i].position);
      bool upper = part.skin[i].joints[0] == 1;
      if (time != 1 || !upper) {
        EXPECT_EQ(got, rest) << i;
      } else if (rest.y > 1.5f) {  // the bar's top end
        ++upperSeen;
        EXPECT_EQ(got, Vec3(0.5f, 1 - part.vertices[i].position.x, rest.z)) << i;
      }
    }
    if (time == 1) {
      EXPECT_EQ(upperSeen, 12);
    }
    // The bounds follow: upright the bar spans x -0.6..-0.4 and y 0..2; bent, its upper half
    // reaches x 0.5 and nothing stands above y 1.1.
    Vec3 lo, hi;
    ASSERT_TRUE(PosedBounds(mesh, skinning, lo, hi));
    EXPECT_EQ(lo, Vec3(-0.6f, 0, -0.1f));
    EXPECT_EQ(hi, time == 1 ? Vec3(0.5f, 1.1f, 0.1f) : Vec3(-0.4f, 2, 0.1f));
  }
}

// A rigid cube on a node half a unit above joint Upper (glTF 0.5, 1.5; the engine's -0.5, 1.5)
// follows the joint: at the clip's middle Upper has turned it to glTF (0, 1), the engine's
// (0, 1), and at the end it is back; the bar's own skin is untouched by it.
TEST(Models, ARigidPartUnderAJointFollowsTheJoint) {
  ModelResult r = Load("models/bend_knob.gltf");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.skinError, "");
  ASSERT_EQ(r.mesh.parts.size(), 2u);
  const MeshPart& knob = r.mesh.parts[1];
  ASSERT_EQ(knob.skin.size(), knob.vertices.size()) << "bound to its joint";
  EXPECT_EQ(knob.skin[0].joints[0], 1);
  auto centre = [&](const std::vector<Mat4>* skinning) {
    Vec3 sum;
    for (size_t i = 0; i < knob.vertices.size(); ++i) {
      sum += skinning ? SkinPoint(*skinning, knob.skin[i], knob.vertices[i].position)
                      : knob.transform.TransformPoint(knob.vertices[i].position);
    }
    return sum / static_cast<float>(knob.vertices.size());
  };
  auto near = [](Vec3 a, Vec3 b) { return (a - b).Magnitude() < 1e-4f; };
  EXPECT_TRUE(near(centre(nullptr), Vec3(-0.5f, 1.5f, 0))) << "drawn rigid, it rests in place";
  for (float time : {0.0f, 1.0f, 2.0f}) {
    SCOPED_TRACE(time);
    std::vector<JointPose> pose = r.mesh.skeleton.rest;
    SampleClip(r.mesh.clips[0], time, pose);
    std::vector<Mat4> skinning = SkinningMatrices(r.mesh, pose);
    const Vec3 c = centre(&skinning);
    EXPECT_TRUE(near(c, time == 1 ? Vec3(0, 1, 0) : Vec3(-0.5f, 1.5f, 0)))
        << c.x << ", " << c.y << ", " << c.z;
  }
}

// The shipped figure and a garment: the same skeleton by name, the clips the scenes play, and
// inverse bind matrices that agree with the rest pose once both are mirrored.
TEST(Models, TheShippedFigureAndAGarmentShareOneSkeletonThatRestsWhereTheFilePlacesIt) {
  const char* content = std::getenv("SEAM_CONTENT_DIR");
  ASSERT_NE(content, nullptr);
  ModelResult doll = LoadModel(std::string(content) + "/models/Doll.glb", content);
  ModelResult cap = LoadModel(std::string(content) + "/models/garments/Cap.glb", content);
  ASSERT_TRUE(doll.ok) << doll.error;
  ASSERT_TRUE(cap.ok) << cap.error;
  EXPECT_EQ(doll.skinError, "");
  EXPECT_EQ(doll.mesh.skeleton.Size(), 19u);
  EXPECT_EQ(cap.mesh.skeleton.names, doll.mesh.skeleton.names);
  std::vector<std::string> clips;
  for (const SkeletalClip& c : doll.mesh.clips) clips.push_back(c.name);
  for (const char* name : {"Run", "Idle", "Stumble", "Cheer", "Walkf1prencess", "Walkf5streeth",
                           "PosePrencess", "PoseStreeth"})
    EXPECT_TRUE(Has(clips, name)) << name;
  for (const ModelResult* r : {&doll, &cap}) {
    std::vector<Mat4> skinning = SkinningMatrices(r->mesh, r->mesh.skeleton.rest);
    float worst = 0;
    for (const MeshPart& part : r->mesh.parts) {
      ASSERT_EQ(part.skin.size(), part.vertices.size());
      for (size_t i = 0; i < part.vertices.size(); ++i) {
        Vec3 d = SkinPoint(skinning, part.skin[i], part.vertices[i].position) -
                 part.transform.TransformPoint(part.vertices[i].position);
        worst = std::max(worst, d.Magnitude());
      }
    }
    EXPECT_LT(worst, 1e-3f);
  }
}

TEST(Models, ASkinThatCannotBeUsedLeavesTheModelRigidAndSaysWhy) {
  ModelResult r = Load("models/bend_broken.gltf");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(Has(r.skipped, "skins"));
  EXPECT_EQ(r.skinError, "a vertex names joint 5 of 2");
  EXPECT_EQ(r.mesh.skeleton.Size(), 0u);
  EXPECT_TRUE(r.mesh.clips.empty());
  for (const MeshPart& p : r.mesh.parts) EXPECT_TRUE(p.skin.empty());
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
    ModelResult r = Load(c.file);
    EXPECT_FALSE(r.ok) << c.file;
    EXPECT_EQ(r.error, c.error) << c.file;
  }
}

// A model's buffers and images are read from inside its content folder only: a side path that
// climbs out with ".." or is absolute refuses the model, though the file it names is a good one.
TEST(Models, SideFilesOutsideTheContentFolderRefuseTheModel) {
  namespace fs = std::filesystem;
  const fs::path base =
      fs::temp_directory_path() / ("seamline-side-files-" + std::to_string(::getpid()));
  const fs::path root = base / "content", outside = base / "outside";
  fs::create_directories(root / "models");
  fs::create_directories(outside);
  const fs::path fixtures = test::FrontendFixtures();
  for (const fs::path& to : {root / "models", outside}) {
    fs::copy_file(fixtures / "models/side.bin", to / "side.bin");
    fs::copy_file(fixtures / "textures/stripes.png", to / "stripes.png");
  }
  std::ostringstream text;
  text << std::ifstream(fixtures / "models/side.gltf").rdbuf();
  const std::string side = text.str();
  auto withBuffer = [&](const std::string& uri) {
    std::string doc = side;
    doc.replace(doc.find("\"side.bin\""), 10, "\"" + uri + "\"");
    return doc;
  };
  auto withImage = [&](const std::string& uri) {
    return "{\"images\": [{\"uri\": \"" + uri + "\"}]," + side.substr(side.find('{') + 1);
  };
  const struct {
    const char* name;
    std::string doc;
    const char* fault;  // a part of the error, or null when the model loads
  } cases[] = {
      {"beside", withBuffer("side.bin"), nullptr},
      {"image beside", withImage("stripes.png"), nullptr},
      {"buffer up and out", withBuffer("../../outside/side.bin"), "leaves the content folder"},
      {"buffer absolute", withBuffer((outside / "side.bin").string()), "is absolute"},
      {"image up and out", withImage("../../outside/stripes.png"), "leaves the content folder"},
      {"image absolute", withImage((outside / "stripes.png").string()), "is absolute"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root / "models/case.gltf";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.doc;
    const ModelResult r = LoadModel(file, root);
    if (!c.fault) {
      EXPECT_TRUE(r.ok) << r.error;
      EXPECT_EQ(r.mesh.TriangleCount(), 12u);
    } else {
      EXPECT_FALSE(r.ok);
      EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace seam::gfx
