#pragma once
// Scene-wide singletons. A component claims the instance slot of its class when it is created;
// a later one, while a live instance exists, removes itself (the component only, or its whole
// object). The slot reads empty once the instance is destroyed, e.g. with its scene, so every
// load registers that scene's own instance.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

namespace seam {

enum class InstanceRemoval { Component, Object };

template <class T>
class Singleton {
 public:
  static T* Instance() { return slot_.Get(); }

 protected:
  // Call from OnCreate. Returns true when `self` became the instance; otherwise `self` (or its
  // object) has been destroyed and the caller must return at once.
  static bool ClaimInstance(T& self, InstanceRemoval removal = InstanceRemoval::Component) {
    T* current = slot_.Get();
    if (current && current != &self) {
      Component& c = self;
      if (removal == InstanceRemoval::Object) {
        c.GetWorld().Destroy(c.Owner());
      } else {
        c.GetWorld().Destroy(c);
      }
      return false;
    }
    slot_ = Ref<T>(&self);
    return true;
  }

 private:
  static inline Ref<T> slot_;
};

}  // namespace seam
