#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "movement/DragObject.h"
#include "movement/TouchController.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace seam::test {
namespace {

constexpr int kGround = 3, kWall = 4;
// The screen centre: the camera above looks straight down through it.
constexpr Vec2 kCentre{540, 960};

// A camera 20 units above the origin looking down, a ground plane tagged "Plane" on its own
// layer, and a piece to drag. Boxes are placed by the tests.
struct DragWorld {
  DragWorld() {
    world.GetSystem<Input>().SetSource(script);
    world.CreateObject("Touch").AddComponent<TouchController>();
    SceneObject& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 20, 0});
    cam.GetTransform().SetEulerAngles({90, 0, 0});
    cam.AddComponent<Camera>();
    Box("Ground", {0, -0.5f, 0}, {100, 1, 100}, kGround, "Plane");
    piece = &world.CreateObject("Piece");
    piece->GetTransform().SetPosition({7, 7, 7});
    drag = &world.CreateObject("Drag").AddComponent<DragObject>([&](DragObject& d) {
      d.dragThis = Ref<SceneObject>(*piece);
      d.layerMask = LayerMask::Of(kGround) | LayerMask::Of(kWall);
      d.offset = {0, 0.5f, 0};
    });
  }
  SceneObject& Box(const std::string& name, Vec3 at, Vec3 size, int layer, const char* tag) {
    SceneObject& o = world.CreateObject(name);
    o.SetLayer(layer);
    o.SetTag(tag);
    o.GetTransform().SetPosition(at);
    o.AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
    return o;
  }
  Vec3 PieceAt() const { return piece->GetTransform().Position(); }
  void Frames(int n) { test::Frames(world, n); }

  World world;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  SceneObject* piece = nullptr;
  DragObject* drag = nullptr;
};

TEST(DragObjectTest, HoldFramesPlaceThePieceOnThePlaneUnderTheFingerPlusTheOffset) {
  DragWorld w;
  w.script->Press(kCentre).Hold(1).Drag({100, 0}).Release();
  w.Frames(1);
  EXPECT_EQ(w.PieceAt(), Vec3(7, 7, 7));  // a touch that only began moves nothing
  w.Frames(1);
  EXPECT_NEAR(w.PieceAt().x, 0, 1e-3f);
  EXPECT_NEAR(w.PieceAt().y, 0.5f, 1e-3f);
  EXPECT_NEAR(w.PieceAt().z, 0, 1e-3f);
  w.Frames(1);
  Vec3 moved = w.PieceAt();
  EXPECT_GT(moved.x, 0.5f);  // follows the finger to the right
  EXPECT_NEAR(moved.y, 0.5f, 1e-3f);
  w.piece->GetTransform().SetPosition({7, 7, 7});
  w.Frames(1);
  EXPECT_EQ(w.PieceAt(), Vec3(7, 7, 7));  // nor does one that ends
}

TEST(DragObjectTest, ANearerHitOfAnotherTagOrNoHitOnTheMaskMovesNothing) {
  struct Case {
    const char* what;
    int layer;
    const char* tag;
    bool masked;  // whether the nearer box's layer is in the mask
  };
  for (Case c : {Case{"a wall in front of the plane", kWall, "Untagged", true},
                 Case{"a wall tagged almost right", kWall, "plane", true},
                 Case{"a box off the mask", 7, "Untagged", false}}) {
    DragWorld w;
    w.Box("Wall", {0, 5, 0}, {4, 1, 4}, c.layer, c.tag);
    w.script->Press(kCentre).Hold(3);
    w.Frames(4);
    if (c.masked) {
      EXPECT_EQ(w.PieceAt(), Vec3(7, 7, 7)) << c.what;
    } else {
      EXPECT_NEAR(w.PieceAt().y, 0.5f, 1e-3f) << c.what;  // the ray passes through to the plane
    }
  }
  DragWorld w;
  w.drag->layerMask = LayerMask::Of(kWall);  // the plane's layer is not in the mask
  w.script->Press(kCentre).Hold(3);
  w.Frames(4);
  EXPECT_EQ(w.PieceAt(), Vec3(7, 7, 7));
  EXPECT_FALSE(w.drag->CanDragged({540, 960, 0}, "Plane"));
}

TEST(DragObjectTest, ASecondDragObjectRemovesItselfAndOnlyTheFirstDrags) {
  DragWorld w;
  SceneObject& other = w.world.CreateObject("Other");
  other.AddComponent<DragObject>([&](DragObject& d) {
    d.dragThis = Ref<SceneObject>(other);
    d.layerMask = LayerMask::Of(kGround);
  });
  EXPECT_EQ(DragObject::Instance(w.world), w.drag);
  EXPECT_EQ(other.GetComponent<DragObject>(), nullptr);
  EXPECT_TRUE(other.ActiveSelf());  // the component only
  w.script->Press(kCentre).Hold(2);
  w.Frames(3);
  EXPECT_NEAR(w.PieceAt().y, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace seam::test
