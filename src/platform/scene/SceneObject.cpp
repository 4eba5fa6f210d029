/*
 * Keeps an object's component list and own active flag, and hands the consequences to the World.
 * Components enter through Attach, which sets owner and frame hooks, stores and configures the
 * component, and only then syncs it or queues the object.
 */
#include "platform/scene/SceneObject.h"

#include <stdexcept>

#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

// Defined here because destroying the component list needs the complete Component type, which the
// header only forward-declares.
SceneObject::~SceneObject() = default;

bool SceneObject::IsLiveComponent(const Component& c) {
  return !c.destroyed_;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  world_.UpdateActivation(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component,
                         const std::function<void(Component&)>& configure) {
  if (destroyed_) throw std::logic_error("cannot add a component to destroyed object " + name_);
  Component& c = *component;
  c.owner_ = this;
  if (c.frameHooks_ == kFrameHooksUnknown) {
    // Made elsewhere than by type (the registry's makers know the hooks): look the type up.
    // A class the registry does not know exactly may override anything.
    const TypeInfo* type = TypeRegistry::Global().Find(typeid(c));
    c.frameHooks_ = type ? type->frameHooks : static_cast<uint8_t>(kAllFrameHooks);
  }
  components_.push_back(std::move(component));
  // Runs after the owner is set, so the callback can reach it, and before the sync, so creation
  // hooks see configured values.
  configure(c);
  if (world_.buildDepth_ > 0) {
    world_.QueueSync(*this);
  } else {
    world_.SyncComponent(c);
  }
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  Attach(std::move(component), [](Component&) {});
  return c;
}

std::vector<Component*> SceneObject::Components() const {
  std::vector<Component*> out;
  for (const auto& c : components_) {
    if (!c->destroyed_) out.push_back(c.get());
  }
  return out;
}

}  // namespace seam
