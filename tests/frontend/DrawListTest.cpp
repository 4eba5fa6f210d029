#include <gtest/gtest.h>

#include <memory>

#include "frontend/DrawList.h"
#include "platform/render/Animator.h"
#include "platform/render/Lighting.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace seam::test {
namespace {

std::shared_ptr<AnimationClip> Skeletal(const char* name, float length) {
  auto c = std::make_shared<AnimationClip>();
  c->name = c->skeletal = name;
  c->length = length;
  c->wrap = AnimationWrap::Loop;
  return c;
}

std::shared_ptr<Material> Colour(Rgba c) {
  auto m = std::make_shared<Material>();
  m->color = c;
  return m;
}

// What a frame's draw list says of model renderers: the skeletal clips of each one's nearest
// animator (one pose per animator, however many models it poses), the colour of each of its
// materials by slot, and no pose for a model no animator plays a skeletal clip over.
TEST(DrawLists, AModelTakesItsNearestAnimatorsClipsAndEachMaterialsColourBySlot) {
  World world;
  auto model = [](const char* path) {
    auto m = std::make_shared<Mesh>();
    m->path = path;
    return m;
  };
  SceneObject& figure = world.CreateObject("Figure");
  Animator& anim = figure.AddComponent<Animator>([](Animator& a) {
    a.clips = {Skeletal("Run", 0.5f), Skeletal("Stumble", 0.45f)};
    a.skeletalModel = "models/Doll.glb";
    a.crossFade = 0.2f;
  });
  SceneObject& body = world.CreateObject("Body", &figure.GetTransform());
  body.AddComponent<Renderer>([&](Renderer& r) {
    r.mesh = model("models/Doll.glb");
    r.sharedMaterials = {Colour({1, 0, 0, 1}), Colour({0, 0, 1, 1})};
  });
  SceneObject& outfit = world.CreateObject("Outfit", &figure.GetTransform());
  SceneObject& cap = world.CreateObject("Cap", &outfit.GetTransform());
  cap.AddComponent<Renderer>([&](Renderer& r) {
    r.mesh = model("models/garments/Cap.glb");
    r.sharedMaterials = {Colour({0, 1, 0, 1})};
    r.tint = {1, 1, 1, 0.5f};
  });
  SceneObject& pickup = world.CreateObject("Pickup");
  pickup.GetTransform().SetLocalPosition({5, 0, 0});
  pickup.AddComponent<Renderer>([&](Renderer& r) { r.mesh = model("models/garments/Cap.glb"); });
  anim.Play("Run");
  Frames(world, 6, 0.05f);  // Run at 0.3
  anim.Play("Stumble");
  Frames(world, 1, 0.05f);

  gfx::DrawList list;
  list.Build(world, {540, 960});
  ASSERT_EQ(list.poses.size(), 1u) << "one pose for the animator, shared by body and cap";
  const gfx::PoseDraw& p = list.poses[0];
  EXPECT_EQ(p.animator, &anim);
  EXPECT_EQ(p.model, "models/Doll.glb");
  EXPECT_EQ(p.clip, "Stumble");
  EXPECT_NEAR(p.time, 0.05f, 1e-5);
  EXPECT_EQ(p.from, "Run");
  EXPECT_NEAR(p.fromTime, 0.35f, 1e-5);
  EXPECT_NEAR(p.weight, 0.25f, 1e-5);

  int seen = 0;
  for (const gfx::Batch* b : list.batches) {
    ASSERT_TRUE(b->model);
    for (size_t i = 0; i < b->instances.size(); ++i) {
      const gfx::ModelLook& look = b->looks[i];
      const Vec3 at = b->instances[i].model.TransformPoint({});
      ++seen;
      if (b->mesh->path == "models/Doll.glb") {
        EXPECT_EQ(look.pose, 0);
        ASSERT_EQ(look.slotColors.size(), 2u);
        EXPECT_EQ(look.slotColors[1], Rgba(0, 0, 1, 1)) << "material 1 colours slot 1";
      } else if (at.x == 5) {
        EXPECT_EQ(look.pose, -1) << "the pickup: no animator, the rest pose";
        EXPECT_TRUE(look.slotColors.empty()) << "no materials: the file's colours";
      } else {
        EXPECT_EQ(look.pose, 0) << "the cap, two levels under the animator";
        ASSERT_EQ(look.slotColors.size(), 1u);
        EXPECT_EQ(look.slotColors[0], Rgba(0.5f, 1, 0.5f, 1)) << "its flash over its colour";
      }
    }
  }
  EXPECT_EQ(seen, 3);
}

// Which light a frame takes as its sun and which as its fill: a fill never stands in for the
// sun, whichever comes first in the scene, and a frame without a fill has a black one.
TEST(DrawLists, TheSunIsTheFirstLightThatIsNoFillAndTheFillTheFirstFill) {
  struct Case {
    const char* name;
    std::vector<bool> fills;  // the scene's lights in order, light i of intensity i + 1: a fill?
    int sun;                  // the light taken as the sun (1 the first), 0: none
    float fill;               // the brightness of the frame's fill; 0: none
  };
  const Case cases[] = {{"a sun alone", {false}, 1, 0},
                        {"a fill before the sun", {true, false}, 2, 1},
                        {"a sun, then a fill, then another", {false, true, true}, 1, 2},
                        {"a fill alone: the default sun", {true}, 0, 1},
                        {"two suns", {false, false}, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    for (size_t i = 0; i < c.fills.size(); ++i) {
      world.CreateObject("Light").AddComponent<Light>([&](Light& l) {
        l.fill = c.fills[i];
        l.intensity = static_cast<float>(i + 1);
        l.color = Rgba::White();
      });
    }
    Frames(world, 1);
    gfx::DrawList list;
    list.Build(world, {540, 960});
    EXPECT_FLOAT_EQ(list.frame.lightIntensity,
                    c.sun ? static_cast<float>(c.sun) : gfx::FrameView().lightIntensity);
    EXPECT_FLOAT_EQ(list.frame.fillColor.r, c.fill);
    const Light* main = Light::Main(world);
    EXPECT_EQ(main ? static_cast<int>(main->intensity) : 0, c.sun);
  }
}

}  // namespace
}  // namespace seam::test
