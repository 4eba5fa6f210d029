#pragma once
// A non-owning reference to a scene object or component. It reads as absent from the moment its
// target is destroyed (also when the target's scene is unloaded). Dereferencing an absent Ref
// throws RefError, so a missing reference is a checked error rather than undefined behaviour.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/Object.h"

namespace seam {

class RefError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), life_(target ? target->Life() : nullptr) {}
  Ref(T& target) : ptr_(&target), life_(target.Life()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other)
      : ptr_(other.Get()), life_(other.Get() ? other.Get()->Life() : nullptr) {}

  // The target, or nullptr when absent.
  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAbsent() const { return Get() == nullptr; }

  T& operator*() const { return Checked(); }
  T* operator->() const { return &Checked(); }

  // The target as another type, absent when it is not one.
  template <class U>
  Ref<U> As() const {
    if constexpr (std::is_polymorphic_v<T>) {
      return Ref<U>(dynamic_cast<U*>(Get()));
    } else {
      return Ref<U>(static_cast<U*>(Get()));
    }
  }

  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T& Checked() const {
    T* t = Get();
    if (!t) throw RefError(std::string("dereferenced an absent reference to ") + typeid(T).name());
    return *t;
  }
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace seam
