/*
 * Sets up renderers, an animator and a camera rig through the type registry, then checks that they
 * behave like ones configured in C++. RegistryBuilder finds a type by name, creates the component,
 * and reaches its fields through addresses worked out from the field descriptions. Assets are made
 * from the description of a list's elements and travel as untyped shared pointers, so one asset
 * can be put into several components. Each test then steps the world or calls the concrete class
 * to see the effect of the data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

// Builds objects only through the registry's descriptions, the way the scene loader does:
// components by type name, fields by name, assets made once and shared between fields.
struct RegistryBuilder {
  World& world;

  Component& Add(SceneObject& o, const char* typeName) {
    const TypeInfo* type = TypeRegistry::Global().Find(typeName);
    // A registered type without a create function is refused like an unknown name, since there is
    // nothing to attach.
    if (!type || !type->create) throw std::runtime_error(std::string("no type ") + typeName);
    return o.AddComponent(type->create());
  }
  static const TypeInfo& TypeOf(Object& o) { return *TypeRegistry::Global().TypeOf(o); }
  template <class T>
  static T& Field(Object& o, const char* name) {
    const TypeInfo& type = TypeOf(o);
    const FieldInfo* f = type.FindField(name);
    if (!f) throw std::runtime_error(std::string("no field ") + name);
    // The cast is unchecked, so T must be the field's real C++ type: std::string for the
    // animator's playOnEnable, bool for the emitter's loop.
    return *static_cast<T*>(type.FieldAddress(*f, o));
  }
  // Makes a record asset of a registered type through its field description.
  static std::shared_ptr<void> MakeAsset(const TypeInfo& owner, const char* listField) {
    // Goes from the list's description to that of its elements, which can make the asset without
    // the caller naming its C++ type.
    const FieldInfo* f = owner.FindField(listField);
    EXPECT_EQ(f->type->kind, FieldKind::List);
    EXPECT_EQ(f->type->element->kind, FieldKind::Asset);
    return f->type->element->assetMake();
  }
  static void AppendAsset(Object& o, const char* listField, std::shared_ptr<void> asset) {
    const TypeInfo& type = TypeOf(o);
    const FieldInfo* f = type.FindField(listField);
    void* list = type.FieldAddress(*f, o);
    size_t n = f->type->listSize(list);
    // With n entries present, the new one sits at index n. Its address is asked for after the
    // resize, since growing a list may move its elements.
    f->type->listResize(list, n + 1);
    f->type->element->assetSet(f->type->listAt(list, n), std::move(asset));
  }
};

TEST(SceneData, RenderersSharingAMaterialAssetStillColourApart) {
  World world;
  RegistryBuilder b{world};
  SceneObject& left = world.CreateObject("left");
  SceneObject& right = world.CreateObject("right");
  Component& l = b.Add(left, "Renderer");
  Component& r = b.Add(right, "Renderer");
  std::shared_ptr<void> asset = RegistryBuilder::MakeAsset(RegistryBuilder::TypeOf(l), "materials");
  // The asset is written as a plain record, so its colour is reached with RecordFieldAddress and
  // the raw pointer, not with FieldAddress and an Object.
  const TypeInfo* materialType = TypeRegistry::Global().Find("Material");
  ASSERT_NE(materialType, nullptr);
  *static_cast<Rgba*>(materialType->RecordFieldAddress(*materialType->FindField("color"),
                                                       asset.get())) = Rgba::Blue();
  // Both lists receive the same pointer, so the blue set once above is seen by both renderers.
  RegistryBuilder::AppendAsset(l, "materials", asset);
  RegistryBuilder::AppendAsset(r, "materials", asset);

  auto& leftRenderer = dynamic_cast<Renderer&>(l);
  auto& rightRenderer = dynamic_cast<Renderer&>(r);
  EXPECT_EQ(leftRenderer.SharedMaterial().get(), rightRenderer.SharedMaterial().get());
  leftRenderer.GetMaterial().color = Rgba::Red();
  EXPECT_EQ(rightRenderer.GetMaterial().color, Rgba::Blue());
}

TEST(SceneData, AnAnimationEventPlaysAParticleEmitterByMethodName) {
  World world;
  RegistryBuilder b{world};
  SceneObject& o = world.CreateObject("gate");
  Component& fx = b.Add(o, "ParticleEmitter");
  // Looping keeps the emitter playing between events, so the final count of 3 shows that Play also
  // counts on an emitter that is already playing.
  RegistryBuilder::Field<bool>(fx, "loop") = true;
  Component& anim = b.Add(o, "Animator");
  auto clip = std::static_pointer_cast<AnimationClip>(
      RegistryBuilder::MakeAsset(RegistryBuilder::TypeOf(anim), "clips"));
  clip->name = "burst";
  clip->wrap = AnimationWrap::Loop;
  clip->length = 0.5f;
  AnimationEvent e;
  e.time = 0.25f;
  e.method = "Play";
  clip->events.push_back(e);
  RegistryBuilder::AppendAsset(anim, "clips", clip);
  RegistryBuilder::Field<std::string>(anim, "playOnEnable") = "burst";
  // The animator was added before playOnEnable named a clip. Switching it off and on runs the
  // enabling again, now with the name set.
  anim.SetEnabled(false);
  anim.SetEnabled(true);

  for (int i = 0; i < 30; ++i) world.Step(0.05f);  // 1.5 s: passes 0.25, 0.75 and 1.25
  EXPECT_EQ(dynamic_cast<ParticleEmitter&>(fx).PlayCount(), 3);
}

TEST(SceneData, ARigBuiltFromFieldsDrivesTheTaggedCamera) {
  World world;
  RegistryBuilder b{world};
  SceneObject& cam = world.CreateObject("Main Camera");
  // The rig below is given no camera; the tag is what marks this one as the camera to drive.
  cam.SetTag("MainCamera");
  b.Add(cam, "Camera");
  SceneObject& target = world.CreateObject("model");
  target.GetTransform().SetPosition({1, 0, 20});
  SceneObject& rigObject = world.CreateObject("followCamera");
  Component& rig = b.Add(rigObject, "CameraRig");
  const TypeInfo& rigType = RegistryBuilder::TypeOf(rig);
  const FieldInfo* follow = rigType.FindField("follow");
  // refSet reports whether it accepted the object, and without a target the position check at the
  // end would mean nothing.
  ASSERT_TRUE(follow->type->refSet(rigType.FieldAddress(*follow, rig), &target));
  RegistryBuilder::Field<Vec3>(rig, "followOffset") = {0, 3, -8};
  RegistryBuilder::Field<int>(rig, "priority") = 5;
  const FieldInfo* noise = rigType.FindField("noise");
  // A record field is described by a type of its own, so the nested gains are looked up there and
  // not on the rig's type.
  ASSERT_EQ(noise->type->kind, FieldKind::Record);
  const TypeInfo* noiseType = noise->type->Target();
  ASSERT_NE(noiseType, nullptr);
  EXPECT_NE(noiseType->FindField("frequencyGain"), nullptr);
  EXPECT_NE(noiseType->FindField("amplitudeGain"), nullptr);

  world.Step(0.02f);
  // The target's position plus the offset: (1, 0, 20) + (0, 3, -8) = (1, 3, 12), reached after a
  // single step.
  EXPECT_EQ(cam.GetTransform().Position(), Vec3(1, 3, 12));
}

}  // namespace
}  // namespace seam
