/*
 * Pins down when a renderer shares its materials and when it holds its own, then covers draw
 * conditions, texture slots and particle playback. A renderer starts with pointers to shared
 * assets; SharedMaterial only looks at them, while the first GetMaterial or Materials call swaps
 * in copies private to that renderer. SetMaterials puts the given pointers in the list, where they
 * stay shared until the next such call. The emitter tests move time only through World::Step, so
 * playback depends on the number and length of the steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

// The filled _BumpMap slot gives the tests a texture to remove from a copy while the asset must
// keep it.
std::shared_ptr<Material> MakeMaterial(Rgba color) {
  auto m = std::make_shared<Material>();
  m->name = "Cloth";
  m->color = color;
  m->SetTexture("_BumpMap", std::make_shared<Texture>(Texture{"weave", "textures/weave.png"}));
  return m;
}

// Two objects built from the same material, as a scene file would build them.
struct TwoPieces : ::testing::Test {
  World world;
  // Members are initialised in declaration order and AddRenderer uses both world and cloth, so
  // these two must stay above a and b.
  std::shared_ptr<Material> cloth = MakeMaterial(Rgba::White());
  Renderer& a = AddRenderer("a");
  Renderer& b = AddRenderer("b");
  Renderer& AddRenderer(const char* name) {
    return world.CreateObject(name).AddComponent<Renderer>(
        [&](Renderer& r) { r.sharedMaterials = {cloth}; });
  }
};

TEST_F(TwoPieces, ColouringOneObjectLeavesTheOtherAndTheAssetAlone) {
  a.GetMaterial().color = Rgba::Red();
  // Setting null empties the slot but keeps it, hence HasTexture is false and HasSlot true below.
  a.GetMaterial().SetTexture("_BumpMap", nullptr);

  EXPECT_EQ(a.GetMaterial().color, Rgba::Red());
  EXPECT_FALSE(a.GetMaterial().HasTexture("_BumpMap"));
  EXPECT_TRUE(a.GetMaterial().HasSlot("_BumpMap"));
  EXPECT_EQ(cloth->color, Rgba::White());
  EXPECT_TRUE(cloth->HasTexture("_BumpMap"));
  EXPECT_EQ(b.SharedMaterial(), cloth);  // b never took its list: still the shared asset
  // Even a read through GetMaterial makes the copy, which is why b no longer points to cloth
  // afterwards.
  EXPECT_EQ(b.GetMaterial().color, Rgba::White());
  EXPECT_NE(b.SharedMaterial(), cloth);
}

TEST_F(TwoPieces, TheOwnCopyIsMadeOnceAndKeptAcrossTakes) {
  Material* first = &a.GetMaterial();
  first->color = Rgba::Blue();
  EXPECT_EQ(&a.GetMaterial(), first);
  EXPECT_EQ(a.Materials()[0].get(), first);
  EXPECT_EQ(a.GetMaterial().color, Rgba::Blue());
}

TEST_F(TwoPieces, ReplacedListIsCopiedOnTheNextTakeSoTheGivenMaterialStaysShared) {
  auto silk = MakeMaterial(Rgba::Green());
  // The list now holds a's own copy of cloth, so adding silk mixes a private material with a
  // shared one.
  auto list = a.Materials();
  list.push_back(silk);
  a.SetMaterials(list);
  ASSERT_EQ(a.sharedMaterials.size(), 2u);
  EXPECT_EQ(a.sharedMaterials[1], silk);

  Material* own0 = &a.GetMaterial(0);
  a.GetMaterial(1).color = Rgba::Black();
  EXPECT_EQ(&a.GetMaterial(0), own0);  // the copy made before the replace is still its own
  EXPECT_EQ(silk->color, Rgba::Green());
  EXPECT_EQ(a.GetMaterial(1).color, Rgba::Black());
}

TEST_F(TwoPieces, ASharedMaterialListedTwiceBecomesOneCopy) {
  // Both entries point to one material and the copying must keep that link: red written through
  // index 0 is read back through index 1.
  a.SetMaterials({cloth, cloth});
  a.GetMaterial(0).color = Rgba::Red();
  EXPECT_EQ(a.GetMaterial(1).color, Rgba::Red());
  EXPECT_EQ(cloth->color, Rgba::White());
}

TEST_F(TwoPieces, CopiesOfAnObjectGetTheirOwnMaterialsToo) {
  a.GetMaterial().color = Rgba::Red();
  SceneObject& copy = world.Instantiate(a.Owner());
  Renderer* c = copy.GetComponent<Renderer>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetMaterial().color, Rgba::Red());  // starts from the template's look
  c->GetMaterial().color = Rgba::Green();
  EXPECT_EQ(a.GetMaterial().color, Rgba::Red());
}

TEST(Renderer, MissingMaterialIsAClearError) {
  World world;
  Renderer& r = world.CreateObject("bare").AddComponent<Renderer>();
  EXPECT_THROW(r.GetMaterial(), std::out_of_range);
  // A null entry counts as missing, like an empty list, while SharedMaterial returns the null
  // without throwing.
  r.sharedMaterials = {nullptr};
  EXPECT_THROW(r.GetMaterial(), std::out_of_range);
  EXPECT_EQ(r.SharedMaterial(), nullptr);
}

TEST(Renderer, DrawnOnlyWhenVisibleEnabledAndActive) {
  World world;
  SceneObject& o = world.CreateObject("o");
  Renderer& r = o.AddComponent<Renderer>();
  EXPECT_TRUE(r.IsDrawn());
  // Each condition is switched off while the other two hold, so each is shown to prevent drawing
  // by itself.
  r.visible = false;
  EXPECT_FALSE(r.IsDrawn());
  r.visible = true;
  o.SetActive(false);
  EXPECT_FALSE(r.IsDrawn());
  o.SetActive(true);
  r.SetEnabled(false);
  EXPECT_FALSE(r.IsDrawn());
}

TEST(Material, TextureSlotsByName) {
  Material m;
  EXPECT_FALSE(m.HasSlot("_MainTex"));
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  auto t = std::make_shared<Texture>(Texture{"t", "t.png"});
  m.SetTexture("_MainTex", t);
  // Setting the same name again replaces the slot's texture, so one entry remains.
  m.SetTexture("_MainTex", t);
  EXPECT_EQ(m.textures.size(), 1u);
  EXPECT_EQ(m.GetTexture("_MainTex"), t);
  EXPECT_FALSE(m.HasTexture("_mainTex"));  // names are exact
}

TEST(ParticleEmitter, PlayCountsStartsAndAOneShotStopsAfterItsDuration) {
  World world;
  auto& p = world.CreateObject("fx").AddComponent<ParticleEmitter>(
      [](ParticleEmitter& e) { e.duration = 0.05f; });
  EXPECT_FALSE(p.IsPlaying());
  p.Play();
  EXPECT_TRUE(p.IsPlaying());
  EXPECT_EQ(p.PlayCount(), 1);
  // Two steps reach 0.04 s, short of the 0.05 s duration; the third reaches 0.06 s.
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_TRUE(p.IsPlaying());
  world.Step(0.02f);
  EXPECT_FALSE(p.IsPlaying());
  p.loop = true;
  p.Play();
  // Ten steps cover 0.2 s, four times the duration, yet only the explicit Play raises the count.
  for (int i = 0; i < 10; ++i) world.Step(0.02f);
  EXPECT_TRUE(p.IsPlaying());
  EXPECT_EQ(p.PlayCount(), 2);
  p.Stop();
  EXPECT_FALSE(p.IsPlaying());
}

TEST(ParticleEmitter, HidingStopsItAndPlayOnEnableStartsIt) {
  World world;
  SceneObject& o = world.CreateObject("fx");
  // The setup function runs before the component is enabled, so playOnEnable already works on
  // adding.
  auto& p = o.AddComponent<ParticleEmitter>([](ParticleEmitter& e) {
    e.playOnEnable = true;
    e.loop = true;
  });
  EXPECT_TRUE(p.IsPlaying());
  o.SetActive(false);
  EXPECT_FALSE(p.IsPlaying());
  o.SetActive(true);
  EXPECT_TRUE(p.IsPlaying());
  // One start came from adding the component, the other from showing the object again.
  EXPECT_EQ(p.PlayCount(), 2);
}

TEST(ParticleEmitter, SceneDataCanPlayAndStopItByMethodName) {
  World world;
  auto& p = world.CreateObject("fx").AddComponent<ParticleEmitter>();
  const TypeInfo* type = TypeRegistry::Global().Find("ParticleEmitter");
  ASSERT_NE(type, nullptr);
  type->FindMethod("Play")->Invoke(p, Argument::None());
  EXPECT_TRUE(p.IsPlaying());
  type->FindMethod("Stop")->Invoke(p, Argument::None());
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_NE(type->FindField("startColor"), nullptr);
}

}  // namespace
}  // namespace seam
