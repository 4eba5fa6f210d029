/*
 * Tests which camera counts as the main one, how screen points and world points map to each other,
 * and how camera rigs drive the main camera. Rigs compete by priority, and CameraBrain picks the
 * live one during World::Step and moves the main camera to its pose, with a blend or noise if
 * asked. Changes to a rig therefore show after the next step, and the tests step before they look.
 * The two fixtures set up a lone camera on a wide screen, and a tagged camera with two rigs around
 * one target.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

TEST(Camera, MainIsTheTaggedEnabledCameraElseTheFirstEnabledOne) {
  World world;
  EXPECT_EQ(Camera::Main(world), nullptr);
  Camera& first = world.CreateObject("first").AddComponent<Camera>();
  SceneObject& taggedObject = world.CreateObject("main");
  taggedObject.SetTag("MainCamera");
  Camera& tagged = taggedObject.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), &tagged);
  // A disabled camera loses its claim despite the tag, and so does one whose object is inactive,
  // as the lines below show.
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), &first);
  first.Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST(Camera, MainFollowsCamerasShownHiddenDestroyedAndMadeInAnyOrder) {
  World world;
  SceneObject& later = world.CreateObject("later");
  later.SetActive(false);
  Camera& hidden = later.AddComponent<Camera>();  // never enabled yet
  SceneObject& rigObject = world.CreateObject("rig");
  // A rig is not a camera, so the world still has no main one.
  rigObject.AddComponent<CameraRig>();
  EXPECT_EQ(Camera::Main(world), nullptr);
  later.SetActive(true);
  EXPECT_EQ(Camera::Main(world), &hidden);
  SceneObject& taggedObject = world.CreateObject("main");
  taggedObject.SetTag("MainCamera");
  Camera& tagged = taggedObject.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), &tagged);
  // Destroys the component alone. The object keeps its tag, but without a camera it no longer
  // counts.
  world.Destroy(tagged);
  EXPECT_EQ(Camera::Main(world), &hidden);
  // A second camera, untagged and later in the scene: the first stays main until it goes.
  SceneObject& parent = world.CreateObject("parent");
  world.CreateObject("child", &parent.GetTransform()).AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), &hidden);
  // Takes the camera behind the reference hidden with it, so from here on the main camera is
  // identified by its owner's name.
  world.Destroy(later);
  ASSERT_NE(Camera::Main(world), nullptr);
  EXPECT_EQ(Camera::Main(world)->Owner().Name(), "child");
  // The child is not switched off itself; an inactive parent is enough to take its camera out, and
  // showing the parent brings it back.
  parent.SetActive(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
  parent.SetActive(true);
  EXPECT_EQ(Camera::Main(world)->Owner().Name(), "child");
}

// A camera at the origin looking along +z on a 1000x500 screen.
struct WideScreen : ::testing::Test {
  World world;
  Camera& camera = world.CreateObject("cam").AddComponent<Camera>();
  // The screen is twice as wide as high, so a mix-up of width and height changes the results.
  WideScreen() { world.GetSystem<Input>().SetScreenSize({1000, 500}); }
};

TEST_F(WideScreen, TheScreenCentreLooksStraightAheadAndCornersSpanTheFieldOfView) {
  Ray centre = camera.ScreenPointToRay({500, 250});
  EXPECT_EQ(centre.direction, Vec3(0, 0, 1));
  // Rays begin on the near plane, not at the camera's own position.
  EXPECT_NEAR(centre.origin.z, camera.nearClip, 1e-5);
  // The top edge of the screen is half the vertical field of view above the axis (y up).
  Ray top = camera.ScreenPointToRay({500, 500});
  EXPECT_NEAR(Vec3::Angle(top.direction, Vec3::Forward()), 30, 1e-3);
  EXPECT_GT(top.direction.y, 0);
  Ray left = camera.ScreenPointToRay({0, 250});
  EXPECT_LT(left.direction.x, 0);
  // Sideways the slope is the vertical one times the aspect ratio: 2 * tan(30 degrees), about
  // 1.155, and negative to the left.
  EXPECT_NEAR(left.direction.x / left.direction.z, -2 * std::tan(30 * 3.14159265f / 180), 1e-4);
}

TEST_F(WideScreen, WorldToScreenInvertsTheRayForPerspectiveAndOrthographic) {
  camera.GetTransform().SetPosition({3, 2, -5});
  camera.GetTransform().SetEulerAngles({10, 20, 0});
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho);
    camera.orthographic = ortho;
    for (Vec2 px : {Vec2(100, 50), Vec2(900, 420), Vec2(500, 250)}) {
      // Any point along a pixel's ray must project back to that pixel; 12 units out is the sample.
      // The camera is moved and turned first so that an error in its transform cannot hide.
      Vec3 point = camera.ScreenPointToRay(px).At(12);
      ASSERT_TRUE(camera.IsInFront(point));
      Vec2 back = camera.WorldToScreenPoint(point);
      EXPECT_NEAR(back.x, px.x, 1e-2);
      EXPECT_NEAR(back.y, px.y, 1e-2);
    }
  }
  // One unit behind the camera. The loop ended with orthographic on, so this checks that mode.
  EXPECT_FALSE(
      camera.IsInFront(camera.GetTransform().Position() - camera.GetTransform().Forward()));
}

// A main camera, two rigs and a target, as a finish sequence sets them up.
struct Rigs : ::testing::Test {
  World world;
  SceneObject& mainObject = MakeMain();
  // Has to be declared before the rigs, because MakeRig stores a Ref to it in each.
  SceneObject& target = world.CreateObject("model");
  CameraRig& follow = MakeRig("follow", 10);
  // Made after follow with the same priority, which is what lets it win the first tie.
  CameraRig& look = MakeRig("look", 10);

  SceneObject& MakeMain() {
    SceneObject& o = world.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.AddComponent<Camera>();
    return o;
  }
  // Both rigs follow and look at the target and differ in their offset, so the main camera's
  // position tells which one is live: (0, 2, -6) for follow, (4, 1, 0) for look.
  CameraRig& MakeRig(const char* name, int priority) {
    return world.CreateObject(name).AddComponent<CameraRig>([&](CameraRig& r) {
      r.priority = priority;
      r.follow = Ref<SceneObject>(target);
      r.lookAt = Ref<SceneObject>(target);
      r.followOffset = std::string(name) == "follow" ? Vec3(0, 2, -6) : Vec3(4, 1, 0);
    });
  }
  Transform& Main() { return mainObject.GetTransform(); }
  CameraBrain& Brain() { return world.GetSystem<CameraBrain>(); }
};

TEST_F(Rigs, HighestPriorityWinsAndTiesGoToTheRigActivatedLast) {
  world.Step(0.02f);
  EXPECT_EQ(Brain().LiveRig(), &look);  // equal priority: the later one
  follow.priority = 11;
  world.Step(0.02f);
  EXPECT_EQ(Brain().LiveRig(), &follow);
  EXPECT_EQ(Main().Position(), Vec3(0, 2, -6));

  // Back to a tie, so that the order of activation decides again.
  follow.priority = 10;
  look.Owner().SetActive(false);
  look.Owner().SetActive(true);  // showing it again makes it the latest
  world.Step(0.02f);
  EXPECT_EQ(Brain().LiveRig(), &look);
  follow.Owner().SetActive(false);
  follow.Owner().SetActive(true);
  world.Step(0.02f);
  EXPECT_EQ(Brain().LiveRig(), &follow);

  follow.SetEnabled(false);
  world.Step(0.02f);
  EXPECT_EQ(Brain().LiveRig(), &look);
  world.Destroy(look);
  world.Step(0.02f);
  // One rig is disabled and the other destroyed, so none is left to be live.
  EXPECT_EQ(Brain().LiveRig(), nullptr);
}

TEST_F(Rigs, TheMainCameraFollowsAndLooksAtTheTargetAfterItMovedThisFrame) {
  // Moves the target in OnFrame; the brain must see the frame's final position.
  struct Mover : Component {
    // The target goes from z 0 to 1 during the step, so the camera belongs at -6 + 1 = -5. A brain
    // that ran before OnFrame would leave it at -6.
    void OnFrame() override { GetTransform().Translate({0, 0, 1}, Space::World); }
  };
  target.AddComponent<Mover>();
  follow.priority = 20;
  world.Step(0.02f);
  EXPECT_EQ(Main().Position(), Vec3(0, 2, -5));
  Vec3 toTarget = (target.GetTransform().Position() - Main().Position()).Normalized();
  EXPECT_EQ(Main().Forward(), toTarget);
  // The rig's own object is placed at the pose too, not just the camera.
  EXPECT_EQ(follow.GetTransform().Position(), Main().Position());
}

TEST_F(Rigs, FrequencyGainAboveZeroShakesTheViewAndZeroHoldsItStill) {
  look.priority = 20;
  // Amplitude alone moves nothing while the frequency gain has not been raised.
  look.noise.amplitudeGain = 2;
  world.Step(0.02f);
  Vec3 rest = Main().Position();
  EXPECT_EQ(rest, Vec3(4, 1, 0));

  look.noise.frequencyGain = 0.15f;
  float largest = 0;
  Vec3 previous = rest;
  int changes = 0;
  for (int i = 0; i < 60; ++i) {
    world.Step(0.02f);
    Vec3 p = Main().Position();
    largest = std::max(largest, Vec3::Distance(p, rest));
    if (p != previous) ++changes;
    previous = p;
    // The factor 2 is the amplitude gain set above, so the limit grows with it.
    EXPECT_LE(Vec3::Distance(p, rest), 2 * look.noise.positionAmplitude * 1.75f);
  }
  // The limit above would also hold for a still camera. These two checks demand a visible shake
  // that goes on in more than 50 of the 60 frames.
  EXPECT_GT(largest, 0.01f);
  EXPECT_GT(changes, 50);

  // One step is enough to return to the exact rest position, with no offset left over.
  look.noise.frequencyGain = 0;
  world.Step(0.02f);
  EXPECT_EQ(Main().Position(), rest);
  EXPECT_EQ(Brain().NoisePositionOffset(), Vec3());
}

// A rig that takes the view with blendSeconds glides there eased, reaching its pose exactly at
// the end; the look offset moves the point looked at, not the camera.
TEST_F(Rigs, ARigTakingTheViewBlendsFromThePreviousPoseAndLooksAtItsOffsetPoint) {
  follow.priority = 20;
  world.Step(0.1f);
  const Vec3 from = Main().Position();
  ASSERT_EQ(from, Vec3(0, 2, -6));

  look.priority = 30;
  // One second is ten steps of 0.1 s, so the blend is still running after the ninth and finished
  // after the tenth.
  look.blendSeconds = 1;
  look.lookOffset = {0, 3, 0};
  float previous = 0;
  for (int i = 1; i <= 10; ++i) {
    world.Step(0.1f);
    const float travelled = Vec3::Distance(from, Main().Position());
    EXPECT_GT(travelled, previous) << "step " << i;
    if (i < 10) {
      EXPECT_TRUE(Brain().Blending());
    }
    previous = travelled;
  }
  EXPECT_LT(Vec3::Distance(Main().Position(), Vec3(4, 1, 0)), 1e-4f);
  EXPECT_FALSE(Brain().Blending());
  // The target has stayed at the origin, so the offset puts the point looked at at (0, 3, 0).
  const Vec3 looked = (Vec3(0, 3, 0) - Main().Position()).Normalized();
  EXPECT_LT(Vec3::Distance(Main().Forward(), looked), 1e-4f);

  // Eased: the first tenth of the time covers far less than a tenth of the way.
  follow.priority = 40;
  follow.blendSeconds = 1;
  // The way back is about 7.28 units long, so this first step must cover less than 0.73.
  world.Step(0.1f);
  EXPECT_LT(Vec3::Distance(Main().Position(), Vec3(4, 1, 0)),
            0.1f * Vec3::Distance(Vec3(4, 1, 0), from));
}

TEST_F(Rigs, WithoutALiveRigTheMainCameraIsLeftWhereItIs) {
  // Takes the rigs out in two ways, one by its object and one by its component. With neither live,
  // the brain must not write to the camera, and the position set by hand stays.
  follow.Owner().SetActive(false);
  look.SetEnabled(false);
  Main().SetPosition({7, 7, 7});
  world.Step(0.02f);
  EXPECT_EQ(Main().Position(), Vec3(7, 7, 7));
}

}  // namespace
}  // namespace seam
