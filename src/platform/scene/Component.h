#pragma once
// The base of every behaviour attached to a scene object. The world calls its hooks in a fixed
// order: OnCreate once when the object is first active in the tree, OnEnable/OnDisable on every
// change of "enabled and active in the tree", OnFirstRun once before the first OnFrame, then
// OnFrame and OnLateFrame every frame, OnTriggerEnter on new contacts, OnDestroy last.

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/routines/Routine.h"
#include "platform/scene/ComponentPool.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace seam {

class Collider;
class World;
class TypeRegistry;

// The per-frame hooks a component type overrides. The world's frame lists hold only the
// components whose type overrides the hook, so a component without them costs nothing a frame.
enum FrameHooks : uint8_t {
  kNoFrameHooks = 0,
  kOnFrameHook = 1,
  kOnLateFrameHook = 2,
  kAllFrameHooks = kOnFrameHook | kOnLateFrameHook,
  kFrameHooksUnknown = 0x80,  // not yet looked up: found from the registry when attached
};

// What a component is to the front end's drawing. The world keeps the running components of
// each kind in scene order (World::Drawn), so drawing a frame looks at no other component and
// asks no component its type. A drawn type passes its kind to the constructor.
enum class DrawnKind : uint8_t {
  None,
  Renderer,
  Particles,
  Camera,
  Light,
  Environment,
  Canvas,
  UiRect,
  Image,
  Label,
  Button,
  Count,
};

class Component : public Object {
 public:
  Component() = default;
  explicit Component(DrawnKind kind) : drawnKind_(kind) {}
  ~Component() override = default;

  static void* operator new(std::size_t size) { return detail::AllocateComponent(size); }
  static void operator delete(void* p, std::size_t size) noexcept {
    detail::FreeComponent(p, size);
  }

  SceneObject& Owner() const { return *owner_; }
  Transform& GetTransform() const { return owner_->GetTransform(); }
  World& GetWorld() const { return owner_->GetWorld(); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the tree, and not destroyed: the state in which the
  // per-frame hooks run.
  bool IsActiveAndEnabled() const { return running_; }
  DrawnKind DrawnAs() const { return drawnKind_; }

  // Starts a routine owned by this component; its first step runs at once. Does nothing (and
  // returns an invalid handle) when the object is not active in the tree.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls the method registered under `method` on this component after `seconds` of game
  // time. Fires even while the component is disabled or hidden; lost when it is destroyed.
  void Invoke(std::string_view method, float seconds);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    return owner_->GetComponents<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeHidden = false) const {
    return owner_->GetComponentInChildren<T>(includeHidden);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const {
    return owner_->GetComponentsInChildren<T>(includeHidden);
  }
  template <class T>
  T* GetComponentInParent(bool includeHidden = false) const {
    return owner_->GetComponentInParent<T>(includeHidden);
  }

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstRun() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class SceneObject;
  template <class T>
  friend std::unique_ptr<T> detail::MakeComponent();
  SceneObject* owner_ = nullptr;
  uint8_t frameHooks_ = kFrameHooksUnknown;
  DrawnKind drawnKind_ = DrawnKind::None;
  bool enabled_ = true;
  bool created_ = false;
  bool running_ = false;
  bool firstRunDone_ = false;
  bool firstRunQueued_ = false;
  bool destroyed_ = false;
};

namespace detail {
// Whether T overrides a hook, from its declaration alone: a hook T inherits from Component
// untouched has the type `void (Component::*)()`. An override that is not public cannot be named
// here and counts as an override.
template <class T>
constexpr bool InheritsOnFrame = requires {
  requires std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
};
template <class T>
constexpr bool InheritsOnLateFrame = requires {
  requires std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>;
};

template <class T>
constexpr uint8_t FrameHooksOf() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<uint8_t>((InheritsOnFrame<T> ? 0 : kOnFrameHook) |
                              (InheritsOnLateFrame<T> ? 0 : kOnLateFrameHook));
}

// A new T whose frame hooks are already known, so that attaching it looks nothing up.
template <class T>
std::unique_ptr<T> MakeComponent() {
  auto made = std::make_unique<T>();
  static_cast<Component&>(*made).frameHooks_ = FrameHooksOf<T>();
  return made;
}
}  // namespace detail

}  // namespace seam
