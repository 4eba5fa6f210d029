/*
 * Loads one scene file and checks that its materials, button binding, animation clip and camera
 * rigs work once running. Objects are looked up by name through FixtureScene, and time passes only
 * when a test asks for frames. The material tests compare pointers as well as values, because the
 * point is which objects share an asset and not just whether they look alike.
 */
#include <gtest/gtest.h>

#include "fixtures/FixtureContent.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace seam {
namespace {

// "#3366FF" in materials/cloth.json.
constexpr Rgba kCloth{0x33 / 255.0f, 0x66 / 255.0f, 1};

// GoogleTest constructs a new fixture for each test, so every test starts from its own
// FixtureScene at its first frame.
class RenderSceneFile : public ::testing::Test {
 protected:
  FixtureScene scene{"scenes/render.json"};
};

TEST_F(RenderSceneFile, AMaterialFileIsSharedUntilOneObjectColoursItsOwnCopy) {
  auto& skirt = scene.Get<Renderer>("Skirt");
  auto& top = scene.Get<Renderer>("Top");
  // Asking the content store for the same path must give the very object the renderers hold, not
  // an equal one.
  std::shared_ptr<void> cloth =
      scene.content().Asset("materials/cloth.json", *TypeRegistry::Global().Find("Material"));
  ASSERT_EQ(skirt.sharedMaterials.size(), 1u);
  ASSERT_EQ(top.sharedMaterials.size(), 2u);
  EXPECT_EQ(skirt.SharedMaterial().get(), cloth.get());
  EXPECT_EQ(top.SharedMaterial().get(), cloth.get());
  EXPECT_EQ(skirt.SharedMaterial()->color, kCloth);
  ASSERT_NE(skirt.mesh, nullptr);
  EXPECT_EQ(skirt.mesh->name, "Cube");

  // From here Skirt has its own copy. Top must still point to the asset, and the asset must keep
  // its colour.
  skirt.GetMaterial().color = Rgba::Red();
  EXPECT_EQ(top.SharedMaterial().get(), cloth.get());
  EXPECT_EQ(top.SharedMaterial()->color, kCloth);
  EXPECT_EQ(skirt.GetMaterial().color, Rgba::Red());
}

TEST_F(RenderSceneFile, TextureSlotsComeFromFilesAndANoneSlotStaysPresentButEmpty) {
  auto& top = scene.Get<Renderer>("Top");
  // These are Top's own copies, but copying a material keeps its texture pointers, so the sharing
  // of textures can still be checked on them.
  Material& cloth = top.GetMaterial(0);
  Material& pressed = top.GetMaterial(1);
  ASSERT_TRUE(cloth.HasTexture("_BumpMap"));
  EXPECT_EQ(cloth.GetTexture("_BumpMap")->path, "textures/creases.png");
  // Both materials name the same texture file, so they hold one texture.
  EXPECT_EQ(cloth.GetTexture("_MainTex"), pressed.GetTexture("_MainTex"));
  EXPECT_TRUE(pressed.HasSlot("_BumpMap"));
  EXPECT_FALSE(pressed.HasTexture("_BumpMap"));
  EXPECT_EQ(pressed.shader, "Unlit");
  EXPECT_EQ(pressed.color, Rgba(1, 0.5f, 0, 1));
}

TEST_F(RenderSceneFile, AButtonBindingPlaysTheEmitterWhichStopsAfterItsDuration) {
  auto& sparkles = scene.Get<ParticleEmitter>("Sparkles");
  EXPECT_FALSE(sparkles.IsPlaying());
  // The click reaches Play through the binding in the scene file; no code here connects the two
  // objects.
  scene.Get<Button>("Sparkle Button").Click();
  EXPECT_TRUE(sparkles.IsPlaying());
  EXPECT_EQ(sparkles.PlayCount(), 1);
  scene.Frames(30, 0.02f);  // 0.6 s against a duration of 0.5 s
  EXPECT_FALSE(sparkles.IsPlaying());
}

TEST_F(RenderSceneFile, AClipFileMovesTheChildAndCallsItsEventAtItsTime) {
  auto& label = scene.Get<TextLabel>("Waver");
  SceneObject& arm = scene.Find("Arm");
  // Nine frames make 0.45 s, before the event. The tolerance on y allows for rounding in the
  // summed float steps.
  scene.Frames(9, 0.05f);
  EXPECT_EQ(label.Text(), "");
  EXPECT_NEAR(arm.GetTransform().LocalPosition().y, 0.9f, 1e-4f);
  // Eleven frames make 0.55 s, so the event must lie between 0.45 s and 0.55 s.
  scene.Frames(2, 0.05f);
  EXPECT_EQ(label.Text(), "halfway");
  scene.Frames(20, 0.05f);
  // After 31 frames, 1.55 s in all, the clip has ended: the arm rests at its last position and the
  // animator has stopped by itself.
  EXPECT_EQ(arm.GetTransform().LocalPosition(), Vec3(0, 2, 0));
  EXPECT_FALSE(scene.Get<Animator>("Waver").IsPlaying());
}

TEST_F(RenderSceneFile, TheHigherPriorityRigDrivesTheTaggedCameraAndHandsOverWhenDisabled) {
  SceneObject& mainCamera = scene.Find("Main Camera");
  EXPECT_EQ(Camera::Main(scene.world), mainCamera.GetComponent<Camera>());
  scene.world.Step(0.02f);
  EXPECT_EQ(mainCamera.GetTransform().Position(), Vec3(1, 2, 16));
  EXPECT_FLOAT_EQ(mainCamera.GetComponent<Camera>()->fieldOfView, 40);
  EXPECT_EQ(scene.Find("Other Camera").GetTransform().Position(), Vec3(0, 50, 0));

  // Disabling the rig moves nothing at once; the other rig's position shows up only after the next
  // step.
  scene.Get<CameraRig>("Close Rig").SetEnabled(false);
  scene.world.Step(0.02f);
  EXPECT_EQ(mainCamera.GetTransform().Position(), Vec3(1, 10, 10));
}

}  // namespace
}  // namespace seam
