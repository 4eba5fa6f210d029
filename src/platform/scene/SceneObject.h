#pragma once
// A node of the scene tree: name, tag, layer, its own active flag, a transform and an ordered
// list of components. It is active in the tree when its own flag and every ancestor's are set.
// Objects are created and destroyed through the World, which owns them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace seam {

namespace detail {
template <class T>
constexpr uint8_t FrameHooksOf();  // Component.h
}  // namespace detail

class Component;
namespace detail {
// A new T whose frame hooks are already known (defined in Component.h).
template <class T>
std::unique_ptr<T> MakeComponent();
}  // namespace detail
class World;

class SceneObject final : public Object {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& GetWorld() const { return world_; }
  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInTree() const { return activeInTree_; }
  // Shows or hides the object; components below run their enable/disable hooks inside the call.
  void SetActive(bool active);
  bool IsTemplate() const { return isTemplate_; }
  bool KeptAcrossLoads() const { return kept_; }

  // Adds a component. `configure` runs on it before its creation hooks, which run at once when
  // the object is active in the tree (and no build scope is open).
  template <class T, class Configure>
  T& AddComponent(Configure&& configure) {
    auto owned = detail::MakeComponent<T>();
    T& ref = *owned;
    Attach(std::move(owned), [&](Component&) { configure(ref); });
    return ref;
  }
  template <class T>
  T& AddComponent() {
    return AddComponent<T>([](T&) {});
  }
  // Adds an already made component (the registry uses this to build components by type name).
  Component& AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && IsLiveComponent(*c)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && IsLiveComponent(*c)) out.push_back(t);
    }
    return out;
  }
  // This object first, then its descendants depth first; hidden objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeHidden = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const;
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeHidden = false) const;

  // Live components in list order.
  std::vector<Component*> Components() const;
  size_t ComponentSlotCount() const { return components_.size(); }
  Component& ComponentSlot(size_t i) const { return *components_[i]; }

 private:
  friend class World;
  friend class Transform;
  static bool IsLiveComponent(const Component& c);
  void Attach(std::unique_ptr<Component> component,
              const std::function<void(Component&)>& configure);
  template <class T, class Visit>
  bool VisitTree(bool includeHidden, Visit&& visit) const;

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInTree_ = false;
  bool destroyed_ = false;
  bool isTemplate_ = false;
  bool kept_ = false;
  uint64_t sceneGeneration_ = 0;
  // The world's sync round that queued the object (twice the round, plus one once it is taken
  // as the top of a subtree to walk).
  uint64_t syncMark_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace seam

#include "platform/scene/SceneObjectInl.h"
