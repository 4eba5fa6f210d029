// The drag scene from its file: the mask names the ground and a shelf; an awning on a layer
// outside the mask lets the ray through to the ground.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "movement/DragObject.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Project.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"

namespace seam::test {
namespace {

TEST(DragSceneTest, TheMaskFromTheSceneFileDecidesWhatTheFingerCanDragOver) {
  World world;
  auto script = std::make_shared<ScriptedInput>();
  world.GetSystem<Input>().SetSource(script);
  world.GetSystem<ContentLibrary>().SetFiles(
      std::make_shared<DiskContentFiles>(std::string(SEAM_TEST_FIXTURES_DIR) + "/movement"));
  Project::Load(world, "project.json").Apply(world);
  world.LoadSceneNow(0);
  ASSERT_EQ(DragObject::Instance(world)->layerMask.value, (1u << 3) | (1u << 4));  // Ground, Wall

  const Camera& camera = *Camera::Main(world);
  auto screen = [&](Vec3 p) { return camera.WorldToScreenPoint(p); };
  const Vec2 start = screen({2, 0, 2});
  const Vec2 shelf = screen({-6, 2.5f, 0});
  const Vec2 awning = screen({6, 2.5f, 0});
  script->Press(start).Hold(1).Drag(shelf - start).Hold(1).Drag(awning - shelf).Hold(1);
  const Transform& piece = world.FindObject("Piece")->GetTransform();
  auto step = [&] { world.Step(1.0f / 60); };

  step();  // began: nothing moves yet
  EXPECT_EQ(piece.Position(), Vec3(0, 0.5f, 0));
  step();
  EXPECT_EQ(piece.Position(), Vec3(2, 0.5f, 2));
  step();
  step();  // over the shelf, which is masked and not tagged Plane: the piece stays
  EXPECT_EQ(piece.Position(), Vec3(2, 0.5f, 2));
  step();
  step();  // over the awning, off the mask: the ground behind it is hit
  EXPECT_GT(piece.Position().x, 6);
  EXPECT_NEAR(piece.Position().y, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace seam::test
