// Building a fully read file into the world: objects, their placement and components, then
// references and event bindings, inside one build scope.

#include "platform/data/SceneFileLoader.h"
#include "platform/events/SceneEvent.h"

namespace seam {

using namespace loader;

SceneObject& SceneFileLoader::BuildObject(size_t index, Transform* parent, bool templateRoot) {
  World& world = library_.world_;
  PlannedObject& p = objects_[index];
  SceneObject* o;
  if (p.instanceOf) {
    SceneObject* root = p.instanceOf.Get();
    // A read file is built at once, or at a level change once the old scene is down, which
    // leaves templates alone; one gone in between would be a fault of the caller.
    if (!root)
      throw std::logic_error("a template was destroyed before the file placing it was built");
    o = &world.Instantiate(*root, parent);
    if (p.name) o->SetName(std::string(*p.name));
  } else if (templateRoot) {
    o = &world.CreateTemplateRoot(std::string(p.name.value_or("Object")));
  } else {
    o = &world.CreateObject(std::string(p.name.value_or("Object")), parent);
  }
  if (p.tag) o->SetTag(std::string(*p.tag));
  if (p.layer) o->SetLayer(*p.layer);
  Transform& t = o->GetTransform();
  if (p.position) t.SetLocalPosition(*p.position);
  if (p.rotation) t.SetLocalRotation(*p.rotation);
  if (p.scale) t.SetLocalScale(*p.scale);
  if (p.active) o->SetActive(*p.active);
  for (size_t i = 0; i < p.componentCount; ++i) {
    PlannedComponent& c = components_[p.firstComponent + i];
    Component& added = o->AddComponent(std::move(c.component));
    if (!c.enabled) added.SetEnabled(false);
  }
  p.built = o;
  for (size_t child = p.firstChild; child != kNone; child = objects_[child].nextSibling) {
    BuildObject(child, &t, false);
  }
  return *o;
}

// Works in two passes: first every object, then references and event bindings, because either may
// point to an object later in the file or under another root.
std::vector<SceneObject*> SceneFileLoader::Build(Transform* parent, bool asTemplate) {
  World::BuildScope scope(library_.world_);
  std::vector<SceneObject*> roots;
  for (size_t r : roots_) roots.push_back(&BuildObject(r, parent, asTemplate));
  for (auto& [ref, object] : objectRefs_) ref.type->refSet(ref.field, objects_[object].built);
  for (ResolvedBinding& b : bindings_) {
    EventBinding binding;
    binding.target = Ref<Object>(ObjectOf(b.target));
    binding.method = b.method;
    binding.argument = b.argument;
    // An object argument could not be filled in while reading, as the object did not exist yet; it
    // completes the copied argument here.
    if (b.objectArg) binding.argument.objectValue = Ref<Object>(ObjectOf(*b.objectArg));
    binding.passEventValue = b.dynamic;
    b.ops->addBinding(b.event, std::move(binding));
  }
  return roots;
}

}  // namespace seam
