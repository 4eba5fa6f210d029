#pragma once
// What the type registry knows of a type: its fields (each with a type-erased FieldType the
// copier and loader work through), its methods, and the registry that finds types by name or
// C++ type. Types are described with the builder and macros of Registry.h.

#include <array>
#include <cstdint>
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

#include "platform/core/PointerMap.h"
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
  Asset,
  LayerMask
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
  PointerMap<Object*> map;
  Object* Map(Object* o) const {
    Object* const* to = map.Find(o);
    return to ? *to : o;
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

// What a field's scene data must hold, declared once beside the field (see TypeBuilder) and
// checked wherever the field is read: by `seamline check` and by every load.
enum class FieldRule : unsigned {
  NonEmpty = 1,  // a list with at least one item, a string with at least one character
  Present = 2,   // a reference, template or asset that is given and not null; in a list, each
  Positive = 4,  // a number above 0; in a list, each
  Holds = 8,     // a template whose root has a component of a given type; in a list, each
  Named = 16,    // an asset that is given and whose record's `name` is not empty (a store key)
  File = 32,  // a string naming a file inside the content folder, of a kind (FieldInfo::fileKind)
};

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  const TypeInfo* owner = nullptr;
  std::function<void*(void*)> address;   // from a pointer to the owner type
  unsigned rules = 0;                    // FieldRule bits
  std::type_index holds = typeid(void);  // FieldRule::Holds: the component type the root has
  // FieldRule::File: what the file holds ("image", "model", "sound", "font") and, when the field
  // gives a name rather than the path, the path of the named file.
  const char* fileKind = nullptr;
  std::string (*filePath)(std::string_view value) = nullptr;
  bool Requires(FieldRule rule) const { return (rules & static_cast<unsigned>(rule)) != 0; }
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
  void* (*fromKnownObject)(Object*) = nullptr;         // the same, for an object known to be one
  void* (*toBase)(void*) = nullptr;                    // records with a base record
  void (*resetRecord)(void*) = nullptr;                // records: assign a default value
  std::shared_ptr<void> (*makeRecord)() = nullptr;     // records: a new shared one (assets)
  std::vector<FieldInfo> fields;                       // own fields, in registration order
  std::vector<MethodInfo> methods;                     // own methods
  uint8_t frameHooks = 0;  // components: the FrameHooks bits the class overrides

  const TypeInfo* Base() const;
  bool IsA(const TypeInfo& other) const;
  // Own fields first, then the base's, then its base's: a derived field hides a base one.
  const FieldInfo* FindField(std::string_view field) const;
  // Base fields first, in registration order; hidden base fields are left out. Worked out on
  // first use, when every type has registered, like the base.
  const std::vector<const FieldInfo*>& AllFields() const;
  // The method with this name, preferring the given argument kind when overloads exist.
  const MethodInfo* FindMethod(std::string_view method, std::optional<ArgKind> arg = {}) const;
  std::vector<const MethodInfo*> MethodsNamed(std::string_view method) const;

  // The address of a field of this component or object (the field may belong to a base).
  // Quickest when `target` is exactly of this type, as the loader and copies know it to be.
  void* FieldAddress(const FieldInfo& field, Object& target) const;
  // The address of a field of a record of this type.
  void* RecordFieldAddress(const FieldInfo& field, void* record) const;
  // True when a field of this type or of a base declares a requirement (worked out once, on
  // first use, when every type has registered).
  bool HasRules() const;

 private:
  // Filled on first use, on the main thread that loads and copies.
  mutable signed char hasRules_ = -1;
  mutable const TypeInfo* base_ = nullptr;
  mutable bool allFieldsKnown_ = false;
  mutable std::vector<const FieldInfo*> allFields_;
};

class TypeRegistry {
 public:
  // The registry that scene data and copies are read with. It holds the engine's own types
  // (SceneObject, Component) from the start; every other type is registered by a call
  // (Registry.h), in the lists of platform/boot/Boot.h and the app.
  static TypeRegistry& Global();
  // Runs a list of registrations (a folder's RegisterTypes, or a list of folders) unless it ran
  // on this registry before, so lists that share folders register each type once.
  void Include(void (*registerTypes)(TypeRegistry&));
  TypeInfo& Add(std::unique_ptr<TypeInfo> info);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The registered type of an object: its own class, or the nearest registered class above it.
  const TypeInfo* TypeOf(const Object& object) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::vector<void (*)(TypeRegistry&)> included_;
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

}  // namespace seam
