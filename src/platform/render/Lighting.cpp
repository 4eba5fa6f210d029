/*
 * Finds the main light and the environment of a scene, and registers the fields of both for scene
 * data. The two lookups share one search that walks the roots in order and stops at the first
 * running component its caller accepts. Nothing is cached, so a component switched on or off
 * counts from the next call.
 */
#include "platform/render/Lighting.h"

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

namespace {
template <class T, class Take>
T* FirstEnabled(World& world, Take take) {
  for (SceneObject* root : world.Roots()) {
    for (T* c : root->GetComponentsInChildren<T>()) {
      if (c->IsActiveAndEnabled() && take(*c)) return c;
    }
  }
  return nullptr;
}
}  // namespace

Light* Light::Main(World& world) {
  // Fill lights are refused, so a scene with nothing but fills yields null.
  return FirstEnabled<Light>(world, [](const Light& l) { return !l.fill; });
}
Environment* Environment::Main(World& world) {
  return FirstEnabled<Environment>(world, [](const Environment&) { return true; });
}

void RegisterLight(TypeRegistry& types) {
  RegisterComponent<Light, Component>(types, "Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("fill", &Light::fill);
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
