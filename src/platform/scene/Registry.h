#pragma once
// The type registry: every component type and value record registers once, beside its own
// code, with its name, its base type, its fields and the methods that events and delayed calls
// may call. Copies (Instantiate) and the scene loader work from these descriptions, so a field
// is described in exactly one place.
//
//   SEAM_COMPONENT(Spinner, Component) {
//     type.Field("speed", &Spinner::speed).Method("Stop", &Spinner::Stop);
//   }
//   SEAM_RECORD(Movement) { type.Field("speed", &Movement::speed); }
//
// The macros are used inside namespace seam, in a .cpp file. A class whose registered fields are
// private declares SEAM_REFLECTED(Spinner) in its body.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace seam {

struct TypeInfo;
struct EventOps;
template <class... Args>
class SceneEvent;

enum class FieldKind {
  Int,
  Float,
  Double,
  Bool,
  String,
  Enum,
  Vec3,
  Quat,
  Rgba,
  ObjectRef,
  ComponentRef,
  TemplateRef,
  Record,
  List,
  Event,
  Asset
};
const char* FieldKindName(FieldKind kind);

// A reference to a template: an object tree from a template file or a live object, which
// Instantiate copies.
struct TemplateRef {
  Ref<SceneObject> root;
  SceneObject* Get() const { return root.Get(); }
  explicit operator bool() const { return static_cast<bool>(root); }
  bool operator==(const TemplateRef& o) const { return root == o.root; }
};

// Maps objects of a template tree to their copies; anything not in the map stays as it is.
struct RemapContext {
  std::unordered_map<const Object*, Object*> map;
  Object* Map(Object* o) const {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
  const std::string* NameOf(int value) const;
  std::optional<int> ValueOf(std::string_view name) const;
};

template <class E>
const EnumInfo& EnumInfoOf();  // specialised by SEAM_ENUM

template <class E>
EnumInfo MakeEnumInfo(const char* name, std::initializer_list<std::pair<const char*, E>> values) {
  EnumInfo info{name, {}};
  for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<int>(v));
  return info;
}

// Describes one C++ field type, with the type-erased operations the copier and loader need.
struct FieldType {
  FieldKind kind;
  std::string name;
  const EnumInfo* enumInfo = nullptr;      // Enum
  std::type_index cppType = typeid(void);  // Record: the record; refs: the target type
  const FieldType* element = nullptr;      // List
  size_t fixedSize = 0;                    // List of fixed length (an array); 0 = any length
  const EventOps* event = nullptr;         // Event

  void (*copy)(const void* src, void* dst, const RemapContext& remap) = nullptr;
  size_t (*listSize)(const void* list) = nullptr;
  void (*listResize)(void* list, size_t n) = nullptr;
  void* (*listAt)(void* list, size_t i) = nullptr;
  int (*enumGet)(const void* field) = nullptr;
  void (*enumSet)(void* field, int value) = nullptr;
  Object* (*refGet)(const void* field) = nullptr;
  // Sets a reference; false when the target is not of the field's type.
  bool (*refSet)(void* field, Object* target) = nullptr;
  // Asset: a shared object (material, clip, mixer) held by std::shared_ptr<T>, where T is a
  // registered record. The loader makes one per asset file and shares it between fields.
  std::shared_ptr<void> (*assetGet)(const void* field) = nullptr;
  void (*assetSet)(void* field, std::shared_ptr<void> asset) = nullptr;
  std::shared_ptr<void> (*assetMake)() = nullptr;

  // The registered record type, or the registered target type of a component reference.
  const TypeInfo* Target() const;
  // What a reference field may point at, in words ("a reference to Collider").
  std::string Describe() const;
};

template <class T, class = void>
struct FieldTraits;

enum class ArgKind { None, Bool, Int, Float, String, Object };
const char* ArgKindName(ArgKind kind);

// A constant argument of a scene-data binding, or the value passed by a delayed call.
struct Argument {
  ArgKind kind = ArgKind::None;
  bool boolValue = false;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  Ref<Object> objectValue;

  static Argument None() { return {}; }
  static Argument Bool(bool v) {
    Argument a;
    a.kind = ArgKind::Bool;
    a.boolValue = v;
    return a;
  }
  static Argument Int(int v) {
    Argument a;
    a.kind = ArgKind::Int;
    a.intValue = v;
    return a;
  }
  static Argument Float(float v) {
    Argument a;
    a.kind = ArgKind::Float;
    a.floatValue = v;
    return a;
  }
  static Argument String(std::string v) {
    Argument a;
    a.kind = ArgKind::String;
    a.stringValue = std::move(v);
    return a;
  }
  static Argument ObjectRef(Object* o) {
    Argument a;
    a.kind = ArgKind::Object;
    a.objectValue = Ref<Object>(o);
    return a;
  }
};

enum class TypeKind { Component, Record, Object };

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  const TypeInfo* owner = nullptr;
  std::function<void*(void*)> address;  // from a pointer to the owner type
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::type_index objectArgType = typeid(void);  // ArgKind::Object: what the parameter takes
  const TypeInfo* owner = nullptr;
  std::function<void(void* self, const Argument& arg)> call;

  // Calls the method on `target`, which must be of the owner type (or derived from it).
  void Invoke(Object& target, const Argument& arg) const;
};

struct TypeInfo {
  std::string name;
  std::string baseName;
  TypeKind kind = TypeKind::Component;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  void* (*fromObject)(Object*) = nullptr;              // components and objects
  void* (*toBase)(void*) = nullptr;                    // records with a base record
  void (*resetRecord)(void*) = nullptr;                // records: assign a default value
  std::shared_ptr<void> (*makeRecord)() = nullptr;     // records: a new shared one (assets)
  std::vector<FieldInfo> fields;                       // own fields, in registration order
  std::vector<MethodInfo> methods;                     // own methods

  const TypeInfo* Base() const;
  bool IsA(const TypeInfo& other) const;
  // Own fields first, then the base's, then its base's: a derived field hides a base one.
  const FieldInfo* FindField(std::string_view field) const;
  // Base fields first, in registration order; hidden base fields are left out.
  std::vector<const FieldInfo*> AllFields() const;
  // The method with this name, preferring the given argument kind when overloads exist.
  const MethodInfo* FindMethod(std::string_view method, std::optional<ArgKind> arg = {}) const;
  std::vector<const MethodInfo*> MethodsNamed(std::string_view method) const;

  // The address of a field of this component or object (the field may belong to a base).
  void* FieldAddress(const FieldInfo& field, Object& target) const;
  // The address of a field of a record of this type.
  void* RecordFieldAddress(const FieldInfo& field, void* record) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Global();
  TypeInfo& Add(std::unique_ptr<TypeInfo> info);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The registered type of an object: its own class, or the nearest registered class above it.
  const TypeInfo* TypeOf(const Object& object) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

class RegistryError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Copies every registered field of `src` into `dst` (both of the same registered type),
// remapping references through `remap`.
void CopyRegisteredFields(const TypeInfo& type, Object& src, Object& dst,
                          const RemapContext& remap);

// ---- field traits ----

namespace detail {
template <class T>
void CopyPlain(const void* s, void* d, const RemapContext&) {
  *static_cast<T*>(d) = *static_cast<const T*>(s);
}
template <class T>
FieldType PlainType(FieldKind kind, const char* name) {
  FieldType t{kind, name};
  t.copy = &CopyPlain<T>;
  return t;
}
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};
template <class T, size_t N>
struct IsList<std::array<T, N>> : std::true_type {};
template <class T>
struct IsSceneEvent : std::false_type {};
template <class... Args>
struct IsSceneEvent<SceneEvent<Args...>> : std::true_type {};
}  // namespace detail

#define SEAM_PLAIN_FIELD(CppType, Kind, Name)                            \
  template <>                                                            \
  struct FieldTraits<CppType> {                                          \
    static const FieldType& Type() {                                     \
      static const FieldType t = detail::PlainType<CppType>(Kind, Name); \
      return t;                                                          \
    }                                                                    \
  };
SEAM_PLAIN_FIELD(int, FieldKind::Int, "int")
SEAM_PLAIN_FIELD(float, FieldKind::Float, "float")
SEAM_PLAIN_FIELD(double, FieldKind::Double, "double")
SEAM_PLAIN_FIELD(bool, FieldKind::Bool, "bool")
SEAM_PLAIN_FIELD(std::string, FieldKind::String, "string")
SEAM_PLAIN_FIELD(Vec3, FieldKind::Vec3, "Vec3")
SEAM_PLAIN_FIELD(Quat, FieldKind::Quat, "Quat")
SEAM_PLAIN_FIELD(Rgba, FieldKind::Rgba, "Rgba")
#undef SEAM_PLAIN_FIELD

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const FieldType& Type() {
    static const FieldType t = [] {
      FieldType f = detail::PlainType<E>(FieldKind::Enum, EnumInfoOf<E>().name.c_str());
      f.enumInfo = &EnumInfoOf<E>();
      f.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const E*>(p)); };
      f.enumSet = [](void* p, int v) { *static_cast<E*>(p) = static_cast<E>(v); };
      return f;
    }();
    return t;
  }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static const FieldType& Type() {
    static const FieldType t = [] {
      constexpr bool isObject = std::is_same_v<T, SceneObject>;
      FieldType f{isObject ? FieldKind::ObjectRef : FieldKind::ComponentRef,
                  isObject ? "Ref<SceneObject>" : "Ref"};
      f.cppType = typeid(T);
      f.copy = [](const void* s, void* d, const RemapContext& remap) {
        T* src = static_cast<const Ref<T>*>(s)->Get();
        *static_cast<Ref<T>*>(d) = Ref<T>(src ? dynamic_cast<T*>(remap.Map(src)) : nullptr);
      };
      f.refGet = [](const void* p) -> Object* { return static_cast<const Ref<T>*>(p)->Get(); };
      f.refSet = [](void* p, Object* o) {
        T* t = o ? dynamic_cast<T*>(o) : nullptr;
        if (o && !t) return false;
        *static_cast<Ref<T>*>(p) = Ref<T>(t);
        return true;
      };
      return f;
    }();
    return t;
  }
};

// Assets are shared, never copied: a copied field points at the same asset.
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
  static const FieldType& Type() {
    static const FieldType t = [] {
      FieldType f{FieldKind::Asset, "asset"};
      f.cppType = typeid(T);
      f.copy = [](const void* s, void* d, const RemapContext&) {
        *static_cast<std::shared_ptr<T>*>(d) = *static_cast<const std::shared_ptr<T>*>(s);
      };
      f.assetGet = [](const void* p) -> std::shared_ptr<void> {
        return *static_cast<const std::shared_ptr<T>*>(p);
      };
      f.assetSet = [](void* p, std::shared_ptr<void> a) {
        *static_cast<std::shared_ptr<T>*>(p) = std::static_pointer_cast<T>(std::move(a));
      };
      f.assetMake = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
      return f;
    }();
    return t;
  }
};

template <>
struct FieldTraits<TemplateRef> {
  static const FieldType& Type();
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static const FieldType& Type() {
    static const FieldType t = [] {
      const FieldType& e = FieldTraits<T>::Type();
      FieldType f{FieldKind::List, "list<" + e.name + ">"};
      f.element = &e;
      f.copy = [](const void* s, void* d, const RemapContext& remap) {
        const auto& src = *static_cast<const std::vector<T>*>(s);
        auto& dst = *static_cast<std::vector<T>*>(d);
        dst.clear();
        dst.resize(src.size());
        const FieldType& el = FieldTraits<T>::Type();
        for (size_t i = 0; i < src.size(); ++i) el.copy(&src[i], &dst[i], remap);
      };
      f.listSize = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
      f.listResize = [](void* p, size_t n) { static_cast<std::vector<T>*>(p)->resize(n); };
      f.listAt = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(p))[i]; };
      return f;
    }();
    return t;
  }
};

template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
  static const FieldType& Type() {
    static const FieldType t = [] {
      const FieldType& e = FieldTraits<T>::Type();
      FieldType f{FieldKind::List, "array<" + e.name + ", " + std::to_string(N) + ">"};
      f.element = &e;
      f.fixedSize = N;
      f.copy = [](const void* s, void* d, const RemapContext& remap) {
        const auto& src = *static_cast<const std::array<T, N>*>(s);
        auto& dst = *static_cast<std::array<T, N>*>(d);
        const FieldType& el = FieldTraits<T>::Type();
        for (size_t i = 0; i < N; ++i) el.copy(&src[i], &dst[i], remap);
      };
      f.listSize = [](const void*) { return N; };
      f.listResize = [](void*, size_t) {};
      f.listAt = [](void* p, size_t i) -> void* {
        return &(*static_cast<std::array<T, N>*>(p))[i];
      };
      return f;
    }();
    return t;
  }
};

namespace detail {
void CopyRecord(const TypeInfo& type, const void* src, void* dst, const RemapContext& remap);
const TypeInfo& RequireType(std::type_index type, const char* cppName);
}  // namespace detail

// Any other class type is a value record and must be registered with SEAM_RECORD.
template <class T>
struct FieldTraits<T,
                   std::enable_if_t<std::is_class_v<T> && !detail::IsRef<T>::value &&
                                    !detail::IsSharedPtr<T>::value && !detail::IsList<T>::value &&
                                    !detail::IsSceneEvent<T>::value>> {
  static const FieldType& Type() {
    static const FieldType t = [] {
      FieldType f{FieldKind::Record, "record"};
      f.cppType = typeid(T);
      f.copy = [](const void* s, void* d, const RemapContext& remap) {
        detail::CopyRecord(detail::RequireType(typeid(T), typeid(T).name()), s, d, remap);
      };
      return f;
    }();
    return t;
  }
};

// ---- methods ----

namespace detail {
template <class A>
using Bare = std::remove_cv_t<std::remove_reference_t<A>>;

template <class A>
constexpr ArgKind ArgKindOf() {
  using B = Bare<A>;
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
    return dynamic_cast<B>(a.objectValue.Get());
  } else {
    B* p = dynamic_cast<B*>(a.objectValue.Get());
    if (!p) throw RefError("a binding passed no object where one is required");
    return static_cast<B&>(*p);
  }
}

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
    return Method(std::move(name), fn);
  }

 private:
  template <class C, class... A, class Fn>
  TypeBuilder& AddMethod(std::string name, Fn fn) {
    static_assert(sizeof...(A) <= 1, "a registered method takes at most one argument");
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the type or a base");
    MethodInfo m;
    m.name = std::move(name);
    m.owner = &info_;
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

template <class T>
struct Reflect {
  static void Describe(TypeBuilder<T>& type);
};

namespace detail {
template <class T>
void* FromObject(Object* o) {
  return dynamic_cast<T*>(o);
}

template <class T>
TypeInfo& RegisterType(const char* name, const char* baseName, TypeKind kind) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->baseName = baseName;
  info->kind = kind;
  info->type = typeid(T);
  if constexpr (std::is_base_of_v<Object, T>) info->fromObject = &FromObject<T>;
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                std::is_default_constructible_v<T>) {
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  if constexpr (!std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
                std::is_copy_assignable_v<T>) {
    info->resetRecord = [](void* p) { *static_cast<T*>(p) = T{}; };
    info->makeRecord = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
  }
  TypeInfo& added = TypeRegistry::Global().Add(std::move(info));
  TypeBuilder<T> builder(added);
  Reflect<T>::Describe(builder);
  return added;
}

template <class T, class Base>
void* ToBase(void* p) {
  return static_cast<Base*>(static_cast<T*>(p));
}

template <class T>
struct Registrar {
  Registrar(const char* name, const char* baseName, TypeKind kind) {
    RegisterType<T>(name, baseName, kind);
  }
};
template <class T, class Base>
struct RecordRegistrar {
  RecordRegistrar(const char* name, const char* baseName) {
    TypeInfo& info = RegisterType<T>(name, baseName, TypeKind::Record);
    if constexpr (!std::is_void_v<Base>) info.toBase = &ToBase<T, Base>;
  }
};
}  // namespace detail

#define SEAM_CONCAT_INNER(a, b) a##b
#define SEAM_CONCAT(a, b) SEAM_CONCAT_INNER(a, b)

#define SEAM_REFLECTED(T) friend struct ::seam::Reflect<T>

#define SEAM_COMPONENT(T, Base)                                                    \
  template <>                                                                      \
  void Reflect<T>::Describe(TypeBuilder<T>& type);                                 \
  static const ::seam::detail::Registrar<T> SEAM_CONCAT(seamRegistrar_, __LINE__){ \
      #T, #Base, ::seam::TypeKind::Component};                                     \
  template <>                                                                      \
  void Reflect<T>::Describe([[maybe_unused]] TypeBuilder<T>& type)

#define SEAM_RECORD(T)                                                                             \
  template <>                                                                                      \
  void Reflect<T>::Describe(TypeBuilder<T>& type);                                                 \
  static const ::seam::detail::RecordRegistrar<T, void> SEAM_CONCAT(seamRegistrar_, __LINE__){#T,  \
                                                                                              ""}; \
  template <>                                                                                      \
  void Reflect<T>::Describe([[maybe_unused]] TypeBuilder<T>& type)

#define SEAM_RECORD_DERIVED(T, Base)                                                           \
  template <>                                                                                  \
  void Reflect<T>::Describe(TypeBuilder<T>& type);                                             \
  static const ::seam::detail::RecordRegistrar<T, Base> SEAM_CONCAT(seamRegistrar_, __LINE__){ \
      #T, #Base};                                                                              \
  template <>                                                                                  \
  void Reflect<T>::Describe([[maybe_unused]] TypeBuilder<T>& type)

// Declares the names of an enum's values; used in a header, inside namespace seam.
#define SEAM_ENUM(E, ...)                                                            \
  template <>                                                                        \
  inline const ::seam::EnumInfo& EnumInfoOf<E>() {                                   \
    static const ::seam::EnumInfo info = ::seam::MakeEnumInfo<E>(#E, {__VA_ARGS__}); \
    return info;                                                                     \
  }

}  // namespace seam
