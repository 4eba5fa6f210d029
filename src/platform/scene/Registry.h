#pragma once
// The type registry: every component type and value record registers once, by a function beside
// its own code, with its name, its base type, its fields and the methods that events and delayed
// calls may call. Copies (Instantiate) and the scene loader work from these descriptions, so a
// field is described in exactly one place.
//
//   void RegisterSpinner(TypeRegistry& types) {
//     RegisterComponent<Spinner, Component>(types, "Spinner")
//         .Field("speed", &Spinner::speed)
//         .Method("Stop", &Spinner::Stop);
//   }
//   void RegisterMovement(TypeRegistry& types) {
//     RegisterRecord<Movement>(types, "Movement").Field("speed", &Movement::speed);
//   }
//
// Each folder's RegisterTypes calls its types' functions, bases first; the boot's lists call the
// folders (platform/boot/Boot.h). A class whose registered fields are private befriends its
// function: `friend void RegisterSpinner(TypeRegistry&);`.

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "platform/scene/FieldTraits.h"
#include "platform/scene/TypeInfo.h"

namespace seam {

namespace detail {
template <class A>
using Bare = std::remove_cv_t<std::remove_reference_t<A>>;

template <class A>
constexpr ArgKind ArgKindOf() {
  using B = Bare<A>;
  // bool is itself an integral type, so it is tested before the integers; otherwise a bool
  // parameter would be described as Int.
  if constexpr (std::is_same_v<B, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_integral_v<B> || std::is_enum_v<B>)
    return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<B>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view>)
    return ArgKind::String;
  else if constexpr (std::is_pointer_v<B>)
    return ArgKind::Object;
  else
    return ArgKind::Object;  // a reference to an object type
}

// Branches to match ArgKindOf, so the member read here is the one that kind fills. decltype(auto)
// lets the last branch hand out a reference to the live object while the others return values. The
// string_view branch looks into the Argument's own string, so the view is valid only as long as
// that string.
template <class A>
decltype(auto) ConvertArg(const Argument& a) {
  using B = Bare<A>;
  if constexpr (std::is_same_v<B, bool>)
    return a.boolValue;
  else if constexpr (std::is_enum_v<B>)
    return static_cast<B>(a.intValue);
  else if constexpr (std::is_integral_v<B>)
    return static_cast<B>(a.intValue);
  else if constexpr (std::is_floating_point_v<B>)
    return static_cast<B>(a.floatValue);
  else if constexpr (std::is_same_v<B, std::string>)
    return std::string(a.stringValue);
  else if constexpr (std::is_same_v<B, std::string_view>)
    return std::string_view(a.stringValue);
  else if constexpr (std::is_pointer_v<B>) {
    // A null reference or an object of another class reaches the method as nullptr, so a method
    // with a pointer parameter has to expect it.
    return dynamic_cast<B>(a.objectValue.Get());
  } else {
    B* p = dynamic_cast<B*>(a.objectValue.Get());
    // A reference parameter cannot be null, so a missing object and one of the wrong class both
    // end here.
    if (!p) throw RefError("a binding passed no object where one is required");
    return static_cast<B&>(*p);
  }
}

// Pointer and reference parameters give the same answer: typeid ignores const on the type itself,
// so const Collider* and Collider& both yield Collider.
template <class A>
std::type_index ObjectArgType() {
  using B = Bare<A>;
  if constexpr (std::is_pointer_v<B>)
    return typeid(std::remove_pointer_t<B>);
  else
    return typeid(B);
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class C, class F>
  TypeBuilder& Field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the type or a base");
    FieldInfo f;
    f.name = std::move(name);
    f.type = &FieldTraits<F>::Type();
    f.owner = &info_;
    // Two casts are needed: p holds the address of a T, and only the step from T* to C* applies
    // the offset of a base that does not start at the same address.
    f.address = [member](void* p) -> void* {
      return &(static_cast<C*>(static_cast<T*>(p))->*member);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class C, class R, class... A>
  TypeBuilder& Method(std::string name, R (C::*fn)(A...)) {
    return AddMethod<C, A...>(std::move(name), [fn](C& self, A... a) { (self.*fn)(a...); });
  }
  template <class C, class R, class... A>
  TypeBuilder& Method(std::string name, R (C::*fn)(A...) const) {
    return AddMethod<C, A...>(std::move(name), [fn](C& self, A... a) { (self.*fn)(a...); });
  }
  // Picks one overload: Method<void(float)>("InvokeWin", &GameManager::InvokeWin).
  template <class Sig, class C>
  TypeBuilder& Method(std::string name, Sig C::*fn) {
    // Naming Sig fixes the signature; this call then goes to one of the two overloads above, which
    // match a member function pointer more closely than this one does.
    return Method(std::move(name), fn);
  }

  // Requirements on the field registered just before, checked by `seamline check` and by
  // every load, at the field:
  //   type.Field("levels", &LevelManager::levels).NonEmpty().Present().Holds<Level>();
  TypeBuilder& NonEmpty() { return Require(FieldRule::NonEmpty); }
  TypeBuilder& Present() { return Require(FieldRule::Present); }
  TypeBuilder& Positive() { return Require(FieldRule::Positive); }
  TypeBuilder& Named() { return Require(FieldRule::Named); }
  // A path of a file in the content folder (or a name `pathOf` turns into one): it must stay
  // inside the folder, and `seamline check` reads the file as one of `kind`.
  TypeBuilder& File(const char* kind, std::string (*pathOf)(std::string_view) = nullptr) {
    Require(FieldRule::File);
    info_.fields.back().fileKind = kind;
    info_.fields.back().filePath = pathOf;
    return *this;
  }
  template <class C>
  TypeBuilder& Holds() {
    static_assert(std::is_base_of_v<Component, C>, "a template's root holds components");
    Require(FieldRule::Holds);
    info_.fields.back().holds = typeid(C);
    return *this;
  }

 private:
  // Rules are bits and add up: NonEmpty, Present and Holds on one field give 1 | 2 | 8 = 11. Both
  // checks throw before the rule is stored. Under the macros this runs while a static initialises,
  // where an escaping exception terminates the program.
  TypeBuilder& Require(FieldRule rule) {
    if (info_.fields.empty()) {
      throw RegistryError(info_.name + ": a requirement follows the field it is for");
    }
    FieldInfo& field = info_.fields.back();
    if (!detail::RuleFits(rule, *field.type)) {
      throw RegistryError(info_.name + "." + field.name + ": the requirement does not fit a " +
                          field.type->name);
    }
    field.rules |= static_cast<unsigned>(rule);
    return *this;
  }

  template <class C, class... A, class Fn>
  TypeBuilder& AddMethod(std::string name, Fn fn) {
    static_assert(sizeof...(A) <= 1, "a registered method takes at most one argument");
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the type or a base");
    MethodInfo m;
    m.name = std::move(name);
    m.owner = &info_;
    // With no parameter, arg stays None and the pack below expands to nothing, so the Argument
    // passed in is ignored.
    if constexpr (sizeof...(A) == 1) {
      m.arg = detail::ArgKindOf<A...>();
      if (m.arg == ArgKind::Object) m.objectArgType = detail::ObjectArgType<A...>();
    }
    m.call = [fn](void* self, [[maybe_unused]] const Argument& a) {
      fn(*static_cast<C*>(static_cast<T*>(self)), detail::ConvertArg<A>(a)...);
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

 private:
  TypeInfo& info_;
};

namespace detail {
template <class T>
void* FromObject(Object* o) {
  // The cast to T* comes before the change to void*: with several bases the two addresses can
  // differ, and the accessors assume a T*. The result is null when the object is not a T.
  return dynamic_cast<T*>(o);
}
// For an object known to be a T: a registered base is always a C++ base (RegisterComponent
// checks it).
template <class T>
void* FromKnownObject(Object* o) {
  return static_cast<T*>(o);
}

template <class T>
TypeInfo& AddType(TypeRegistry& types, const char* name, std::string baseName, TypeKind kind) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->baseName = std::move(baseName);
  info->kind = kind;
  info->type = typeid(T);
  if constexpr (std::is_base_of_v<Object, T>) {
    info->fromObject = &FromObject<T>;
    info->fromKnownObject = &FromKnownObject<T>;
  }
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                std::is_default_constructible_v<T>) {
    info->create = [] { return std::unique_ptr<Component>(detail::MakeComponent<T>()); };
  }
  if constexpr (std::is_base_of_v<Component, T>) {
    info->frameHooks = detail::FrameHooksOf<T>();
  }
  if constexpr (!std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
                std::is_copy_assignable_v<T>) {
    info->resetRecord = [](void* p) { *static_cast<T*>(p) = T{}; };
    info->makeRecord = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
  }
  return types.Add(std::move(info));
}

// The registered name of a base, which is registered before the types built on it.
std::string BaseName(const TypeRegistry& types, std::type_index base, const char* name);

template <class T, class Base>
void* ToBase(void* p) {
  return static_cast<Base*>(static_cast<T*>(p));
}
}  // namespace detail

// Registers the component type T under `name`, with Base (a C++ base of T, registered before T)
// as its registered base; its fields and methods follow on the returned builder.
template <class T, class Base>
TypeBuilder<T> RegisterComponent(TypeRegistry& types, const char* name) {
  static_assert(std::is_base_of_v<Component, T>, "a component type derives from Component");
  static_assert(std::is_base_of_v<Base, T>, "a component registers with one of its C++ bases");
  return TypeBuilder<T>(detail::AddType<T>(types, name, detail::BaseName(types, typeid(Base), name),
                                           TypeKind::Component));
}

// Registers the value record T under `name`; a derived record names its registered base.
template <class T, class Base = void>
TypeBuilder<T> RegisterRecord(TypeRegistry& types, const char* name) {
  if constexpr (std::is_void_v<Base>) {
    return TypeBuilder<T>(detail::AddType<T>(types, name, "", TypeKind::Record));
  } else {
    static_assert(std::is_base_of_v<Base, T>, "a record registers with one of its C++ bases");
    TypeInfo& info = detail::AddType<T>(types, name, detail::BaseName(types, typeid(Base), name),
                                        TypeKind::Record);
    info.toBase = &detail::ToBase<T, Base>;
    return TypeBuilder<T>(info);
  }
}

// Declares the names of an enum's values; used in a header, inside namespace seam.
#define SEAM_ENUM(E, ...)                                                            \
  template <>                                                                        \
  inline const ::seam::EnumInfo& EnumInfoOf<E>() {                                   \
    static const ::seam::EnumInfo info = ::seam::MakeEnumInfo<E>(#E, {__VA_ARGS__}); \
    return info;                                                                     \
  }

}  // namespace seam
