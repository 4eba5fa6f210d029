#pragma once
// An event with listeners bound in scene data (a target, a registered method and an optional
// constant argument, or the event's own float) and listeners added at run time. A raise calls
// the scene-data listeners, then the run-time ones, each in the order added, over a snapshot
// taken when the raise starts: a listener added during a raise waits for the next one, a
// listener removed during a raise is not called if it has not run yet, and a scene-data
// listener whose target is gone is skipped. Copies of an event share its listeners.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/Registry.h"

namespace seam {

// A scene-data binding.
struct EventBinding {
  Ref<Object> target;
  const MethodInfo* method = nullptr;
  Argument argument;            // the constant argument (kind None for none)
  bool passEventValue = false;  // call with the event's own float instead of the constant
};

// Removes its listener when asked or when it is destroyed.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<void> state, void (*remove)(void*, uint64_t), uint64_t id)
      : state_(std::move(state)), remove_(remove), id_(id) {}
  Connection(Connection&& o) noexcept { *this = std::move(o); }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      state_ = std::move(o.state_);
      remove_ = o.remove_;
      id_ = o.id_;
      o.remove_ = nullptr;
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (remove_) {
      if (auto s = state_.lock()) remove_(s.get(), id_);
    }
    remove_ = nullptr;
    state_.reset();
  }
  bool Connected() const { return remove_ && !state_.expired(); }

 private:
  std::weak_ptr<void> state_;
  void (*remove_)(void*, uint64_t) = nullptr;
  uint64_t id_ = 0;
};

namespace detail {
void CallBinding(const EventBinding& binding, const float* eventValue);
}

template <class... Args>
class SceneEvent {
  static_assert(sizeof...(Args) == 0 ||
                    (sizeof...(Args) == 1 && (std::is_same_v<Args, float> && ...)),
                "SceneEvent<> or SceneEvent<float>");

 public:
  using Callback = std::function<void(Args...)>;

  SceneEvent() : state_(std::make_shared<State>()) {}

  Connection AddListener(Callback callback) {
    auto listener =
        std::make_shared<Listener>(Listener{++state_->nextId, std::move(callback), false});
    Mutate([&](Snapshot& s) { s.runtime.push_back(listener); });
    return Connection(std::weak_ptr<void>(state_), &RemoveById, listener->id);
  }
  void AddBinding(EventBinding binding) {
    Mutate([&](Snapshot& s) { s.bindings.push_back(std::move(binding)); });
  }
  void RemoveAllListeners() {
    for (const auto& l : state_->current->runtime) l->removed = true;
    Mutate([](Snapshot& s) { s.runtime.clear(); });
  }
  size_t BindingCount() const { return state_->current->bindings.size(); }
  size_t ListenerCount() const { return state_->current->runtime.size(); }
  const std::vector<EventBinding>& Bindings() const { return state_->current->bindings; }

  void Invoke(Args... args) const {
    std::shared_ptr<const Snapshot> snap = state_->current;  // the raise's snapshot
    float value = 0;
    const float* eventValue = nullptr;
    if constexpr (sizeof...(Args) == 1) {
      value = (static_cast<float>(args), ...);
      eventValue = &value;
    }
    for (const EventBinding& b : snap->bindings) detail::CallBinding(b, eventValue);
    for (const auto& l : snap->runtime) {
      if (!l->removed) l->callback(args...);
    }
  }

  // A fresh event holding the same scene-data bindings with targets remapped (copies of
  // templates); run-time listeners are not copied.
  SceneEvent CloneRemapped(const RemapContext& remap) const {
    SceneEvent e;
    for (const EventBinding& b : state_->current->bindings) {
      EventBinding c = b;
      c.target = Ref<Object>(remap.Map(b.target.Get()));
      if (c.argument.kind == ArgKind::Object)
        c.argument.objectValue = Ref<Object>(remap.Map(b.argument.objectValue.Get()));
      e.AddBinding(std::move(c));
    }
    return e;
  }

 private:
  struct Listener {
    uint64_t id;
    Callback callback;
    bool removed;
  };
  struct Snapshot {
    std::vector<EventBinding> bindings;
    std::vector<std::shared_ptr<Listener>> runtime;
  };
  struct State {
    std::shared_ptr<const Snapshot> current = std::make_shared<const Snapshot>();
    uint64_t nextId = 0;
  };

  // Listener lists are copied on change, so a raise in progress keeps its own snapshot.
  template <class F>
  void Mutate(F&& f) {
    auto next = std::make_shared<Snapshot>(*state_->current);
    f(*next);
    state_->current = std::move(next);
  }
  static void RemoveById(void* raw, uint64_t id) {
    auto* state = static_cast<State*>(raw);
    auto next = std::make_shared<Snapshot>(*state->current);
    for (auto it = next->runtime.begin(); it != next->runtime.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        next->runtime.erase(it);
        break;
      }
    }
    state->current = std::move(next);
  }

  std::shared_ptr<State> state_;
};

// How the registry copies and loads events.
struct EventOps {
  bool passesFloat;
  void (*addBinding)(void* event, EventBinding binding);
  const std::vector<EventBinding>& (*bindings)(const void* event);
};

template <class... Args>
struct FieldTraits<SceneEvent<Args...>> {
  static const FieldType& Type() {
    static const EventOps ops{sizeof...(Args) == 1,
                              [](void* e, EventBinding b) {
                                static_cast<SceneEvent<Args...>*>(e)->AddBinding(std::move(b));
                              },
                              [](const void* e) -> const std::vector<EventBinding>& {
                                return static_cast<const SceneEvent<Args...>*>(e)->Bindings();
                              }};
    static const FieldType t = [] {
      FieldType f{FieldKind::Event, sizeof...(Args) == 1 ? "SceneEvent<float>" : "SceneEvent"};
      f.event = &ops;
      f.copy = [](const void* s, void* d, const RemapContext& remap) {
        *static_cast<SceneEvent<Args...>*>(d) =
            static_cast<const SceneEvent<Args...>*>(s)->CloneRemapped(remap);
      };
      return f;
    }();
    return t;
  }
};

}  // namespace seam
