#include "platform/render/Lighting.h"

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

namespace {
template <class T>
T* FirstEnabled(World& world) {
  for (SceneObject* root : world.Roots()) {
    for (T* c : root->GetComponentsInChildren<T>()) {
      if (c->IsActiveAndEnabled()) return c;
    }
  }
  return nullptr;
}
}  // namespace

Light* Light::Main(World& world) {
  return FirstEnabled<Light>(world);
}
Environment* Environment::Main(World& world) {
  return FirstEnabled<Environment>(world);
}

void RegisterLight(TypeRegistry& types) {
  RegisterComponent<Light, Component>(types, "Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength);
}

void RegisterEnvironment(TypeRegistry& types) {
  RegisterComponent<Environment, Component>(types, "Environment")
      .Field("skyColor", &Environment::skyColor)
      .Field("horizonColor", &Environment::horizonColor)
      .Field("groundColor", &Environment::groundColor)
      .Field("ambientIntensity", &Environment::ambientIntensity)
      .Field("fogStart", &Environment::fogStart)
      .Field("fogEnd", &Environment::fogEnd);
}

}  // namespace seam
