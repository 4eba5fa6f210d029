#pragma once
// Scene-wide singletons, one per world. A component claims its world's instance slot of its
// class when it is created; a later one, while a live instance exists in the same world,
// removes itself (the component only, or its whole object). The slot reads empty once the
// instance is destroyed, e.g. with its scene, so every load registers that scene's own
// instance. Two worlds side by side each keep their own.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

namespace seam {

enum class InstanceRemoval { Component, Object };

template <class T>
class Singleton {
 public:
  static T* Instance(const World& world) {
    const Slot* slot = world.FindLocal<Slot>();
    return slot ? slot->instance.Get() : nullptr;
  }

 protected:
  // Call from OnCreate. Returns true when `self` became the instance; otherwise `self` (or its
  // object) has been destroyed and the caller must return at once.
  static bool ClaimInstance(T& self, InstanceRemoval removal = InstanceRemoval::Component) {
    Component& c = self;
    Ref<T>& slot = c.GetWorld().template Local<Slot>().instance;
    T* current = slot.Get();
    if (current && current != &self) {
      if (removal == InstanceRemoval::Object) {
        c.GetWorld().Destroy(c.Owner());
      } else {
        c.GetWorld().Destroy(c);
      }
      return false;
    }
    slot = Ref<T>(&self);
    return true;
  }

 private:
  struct Slot {
    Ref<T> instance;
  };
};

}  // namespace seam
