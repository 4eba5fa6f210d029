/*
 * Answers questions about registered types at run time: it finds types by name or C++ type, walks
 * base chains to find fields and methods, turns a field into an address inside a live object or
 * record, and copies registered fields. Each type stores its base by name, and every step up a
 * chain looks that name up in the global registry, so a chain reaches only as far as its bases
 * have registered. An object copy goes from CopyRegisteredFields through AllFields and
 * FieldAddress to each field's copy callback, which comes back to CopyRecord for nested records.
 * AllFields and HasRules keep their results in the TypeInfo, so registration has to be finished
 * before they are relied on.
 */
#include "platform/scene/Registry.h"

#include <algorithm>
#include <unordered_set>

namespace seam {

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int:
      return "an integer";
    case FieldKind::Float:
      return "a number";
    case FieldKind::Double:
      return "a number";
    case FieldKind::Bool:
      return "true or false";
    case FieldKind::String:
      return "a string";
    case FieldKind::Enum:
      return "an enum value name";
    case FieldKind::Vec3:
      return "a Vec3";
    case FieldKind::Quat:
      return "a Quat";
    case FieldKind::Rgba:
      return "an Rgba colour";
    case FieldKind::ObjectRef:
      return "a reference to a scene object";
    case FieldKind::ComponentRef:
      return "a reference to a component";
    case FieldKind::TemplateRef:
      return "a template reference";
    case FieldKind::Record:
      return "a record";
    case FieldKind::List:
      return "a list";
    case FieldKind::Event:
      return "an event";
    case FieldKind::Asset:
      return "an asset";
    case FieldKind::LayerMask:
      return "a layer mask";
  }
  // Reached only for a value outside the cases above. The switch has no default, so compilers can
  // warn when a new kind lacks a phrase.
  return "a value";
}

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Bool:
      return "a bool argument";
    case ArgKind::Int:
      return "an int argument";
    case ArgKind::Float:
      return "a float argument";
    case ArgKind::String:
      return "a string argument";
    case ArgKind::Object:
      return "an object argument";
  }
  return "an argument";
}

// When several names share a value, the first one listed wins. With A = 1 and B = 1, ValueOf("B")
// gives 1 but NameOf(1) gives "A". The pointer refers into this EnumInfo.
const std::string* EnumInfo::NameOf(int value) const {
  for (const auto& [n, v] : values) {
    if (v == value) return &n;
  }
  return nullptr;
}

std::optional<int> EnumInfo::ValueOf(std::string_view n) const {
  for (const auto& [name_, v] : values) {
    if (name_ == n) return v;
  }
  return std::nullopt;
}

const TypeInfo* FieldType::Target() const {
  // typeid(void) stands for no target type. An unregistered type gives null too, so callers need a
  // generic word to fall back on.
  if (cppType == typeid(void)) return nullptr;
  return TypeRegistry::Global().Find(cppType);
}

namespace {
// "a Tint record", "an AnimationWrap value name".
std::string WithArticle(const std::string& noun) {
  bool vowel =
      !noun.empty() && std::string_view("AEIOUaeiou").find(noun[0]) != std::string_view::npos;
  return (vowel ? "an " : "a ") + noun;
}
}  // namespace

std::string FieldType::Describe() const {
  switch (kind) {
    case FieldKind::ComponentRef: {
      const TypeInfo* t = Target();
      return std::string("a reference to ") + (t ? t->name : "a component");
    }
    case FieldKind::Record: {
      const TypeInfo* t = Target();
      return WithArticle((t ? t->name : "record") + std::string(" record"));
    }
    case FieldKind::Asset: {
      const TypeInfo* t = Target();
      return WithArticle((t ? t->name : "asset") + std::string(" asset"));
    }
    case FieldKind::Enum:
      return WithArticle((enumInfo ? enumInfo->name : std::string("enum")) + " value name");
    case FieldKind::List:
      // A fixedSize of zero means the length is free; a std::array of three reads "a list of 3
      // items".
      return fixedSize ? "a list of " + std::to_string(fixedSize) + " items"
                       : std::string("a list");
    default:
      return FieldKindName(kind);
  }
}

bool detail::RuleFits(FieldRule rule, const FieldType& type) {
  // Only one list level is unwrapped: Positive fits int and list<int>, but not list<list<int>>,
  // whose item is itself a list. Rules that test type instead of item apply to the field as a
  // whole, so File does not fit a list of strings.
  const FieldType& item = type.kind == FieldKind::List && type.element ? *type.element : type;
  switch (rule) {
    case FieldRule::NonEmpty:
      return type.kind == FieldKind::List || type.kind == FieldKind::String;
    case FieldRule::Present:
      return item.kind == FieldKind::ObjectRef || item.kind == FieldKind::ComponentRef ||
             item.kind == FieldKind::TemplateRef || item.kind == FieldKind::Asset;
    case FieldRule::Positive:
      return item.kind == FieldKind::Int || item.kind == FieldKind::Float ||
             item.kind == FieldKind::Double;
    case FieldRule::Holds:
      return item.kind == FieldKind::TemplateRef;
    case FieldRule::Named:
      return type.kind == FieldKind::Asset;
    case FieldRule::File:
      return type.kind == FieldKind::String;
  }
  return false;
}

const FieldType& FieldTraits<TemplateRef>::Type() {
  static const FieldType t = [] {
    FieldType f{FieldKind::TemplateRef, "TemplateRef"};
    // The target type is the object the template's root refers to, not TemplateRef itself, so
    // Target looks up SceneObject.
    f.cppType = typeid(SceneObject);
    f.copy = [](const void* s, void* d, const RemapContext& remap) {
      SceneObject* src = static_cast<const TemplateRef*>(s)->Get();
      static_cast<TemplateRef*>(d)->root =
          Ref<SceneObject>(src ? dynamic_cast<SceneObject*>(remap.Map(src)) : nullptr);
    };
    f.refGet = [](const void* p) -> Object* { return static_cast<const TemplateRef*>(p)->Get(); };
    f.refSet = [](void* p, Object* o) {
      auto* so = o ? dynamic_cast<SceneObject*>(o) : nullptr;
      if (o && !so) return false;
      static_cast<TemplateRef*>(p)->root = Ref<SceneObject>(so);
      return true;
    };
    return f;
  }();
  return t;
}

void MethodInfo::Invoke(Object& target, const Argument& arg) const {
  // The call casts its void pointer straight back to the owner's C++ type, so it needs the pointer
  // fromObject returns, not &target; with multiple inheritance the two can differ. An owner
  // without fromObject, such as a record, ends in the same error as a mismatch.
  void* self = owner->fromObject ? owner->fromObject(&target) : nullptr;
  if (!self)
    throw RegistryError("method " + name + " called on an object that is not a " + owner->name);
  call(self, arg);
}

// ---- TypeInfo ----

const TypeInfo* TypeInfo::Base() const {
  // Null means either that there is no base or that the named base has not registered. Code that
  // must tell the two apart checks baseName, as AllFields does.
  if (baseName.empty()) return nullptr;
  return TypeRegistry::Global().Find(baseName);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  // The walk starts at this type, so a type is also an instance of itself. Comparing addresses
  // works because descriptors are registry entries, not copies.
  for (const TypeInfo* t = this; t; t = t->Base()) {
    if (t == &other) return true;
  }
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  // Searching from the derived type upwards makes a derived field hide a base field of the same
  // name, in agreement with AllFields.
  for (const TypeInfo* t = this; t; t = t->Base()) {
    for (const FieldInfo& f : t->fields) {
      // Names are a few letters long and mostly differ in length or first letter: a plain
      // loop beats a call into memcmp.
      if (f.name.size() != field.size()) continue;
      size_t i = 0;
      while (i < field.size() && f.name[i] == field[i]) ++i;
      if (i == field.size()) return &f;
    }
  }
  return nullptr;
}

const std::vector<const FieldInfo*>& TypeInfo::AllFields() const {
  if (allFieldsKnown_) return allFields_;
  std::vector<const TypeInfo*> chain;
  bool complete = true;  // every base has registered
  for (const TypeInfo* t = this; t; t = t->Base()) {
    chain.push_back(t);
    // A base that is named but not found makes the chain incomplete. The result is then not marked
    // as final, and the next call rebuilds it, which picks up bases that register later.
    complete = complete && (t->baseName.empty() || t->Base());
  }
  std::vector<const FieldInfo*> out;
  std::unordered_set<std::string_view> seen;
  // Walk derived-first to let derived fields hide base ones, then restore base-first order.
  std::vector<std::vector<const FieldInfo*>> perLevel;
  for (const TypeInfo* t : chain) {
    perLevel.emplace_back();
    for (const FieldInfo& f : t->fields) {
      // With base fields speed and name, and derived fields speed and jump, the derived level
      // claims speed first and the base level keeps only name. The final order is name, speed,
      // jump.
      if (seen.insert(f.name).second) perLevel.back().push_back(&f);
    }
  }
  for (auto it = perLevel.rbegin(); it != perLevel.rend(); ++it) {
    out.insert(out.end(), it->begin(), it->end());
  }
  // The list holds pointers into each type's fields vector, which may move its elements when it
  // grows. Add every field before the list is first built, and do not hold the returned reference
  // across a rebuild.
  allFields_ = std::move(out);
  allFieldsKnown_ = complete;
  return allFields_;
}

// Without an argument kind, the first method of that name wins, nearest type first. With one, only
// an exact kind matches, and a derived overload of another kind does not hide a base one: if the
// derived type has Stop(int) and the base Stop(float), asking for Float finds the base method.
const MethodInfo* TypeInfo::FindMethod(std::string_view method, std::optional<ArgKind> arg) const {
  const MethodInfo* any = nullptr;
  for (const TypeInfo* t = this; t; t = t->Base()) {
    for (const MethodInfo& m : t->methods) {
      if (m.name != method) continue;
      if (!arg || m.arg == *arg) return &m;
      if (!any) any = &m;
    }
  }
  return arg ? nullptr : any;
}

// Lists every overload along the chain, derived types first. A method registered at two levels
// appears twice.
std::vector<const MethodInfo*> TypeInfo::MethodsNamed(std::string_view method) const {
  std::vector<const MethodInfo*> out;
  for (const TypeInfo* t = this; t; t = t->Base()) {
    for (const MethodInfo& m : t->methods) {
      if (m.name == method) out.push_back(&m);
    }
  }
  return out;
}

// A field's address callback expects a pointer to the type that registered the field, so the
// object pointer is first converted to that owner type. The exact-type path does this with a
// static cast and skips the slower dynamic_cast.
void* TypeInfo::FieldAddress(const FieldInfo& field, Object& target) const {
  // An object of exactly this type is an object of every registered base: no search needed.
  if (typeid(target) == type && (field.owner == this || IsA(*field.owner))) {
    return field.address(field.owner->fromKnownObject(&target));
  }
  // Taken when the target's class is not exactly this type, such as a subclass, or when the owner
  // is not in this chain. The dynamic_cast behind fromObject then decides, and null means the
  // object has no such part.
  void* self = field.owner->fromObject(&target);
  if (!self)
    throw RegistryError("field " + field.name + " read on an object that is not a " +
                        field.owner->name);
  return field.address(self);
}

bool TypeInfo::HasRules() const {
  // A negative value means not yet worked out; 0 and 1 are the kept answers. The first call
  // settles it, so requirements and bases must be registered before then.
  if (hasRules_ < 0) {
    bool any = false;
    for (const TypeInfo* t = this; t && !any; t = t->Base()) {
      for (const FieldInfo& f : t->fields) any = any || f.rules != 0;
    }
    hasRules_ = any ? 1 : 0;
  }
  return hasRules_ == 1;
}

void* TypeInfo::RecordFieldAddress(const FieldInfo& field, void* record) const {
  const TypeInfo* t = this;
  void* p = record;
  // Records need not be polymorphic, so there is no dynamic_cast to rely on. Each toBase step
  // moves the pointer to the next base's part while t moves up with it; a field owned two levels
  // up takes two steps. The incoming pointer must therefore point at a record of this type.
  while (t && t != field.owner) {
    if (!t->toBase)
      throw RegistryError("record " + t->name + " has no base for field " + field.name);
    p = t->toBase(p);
    t = t->Base();
  }
  if (!t) throw RegistryError("field " + field.name + " does not belong to record " + name);
  return field.address(p);
}

// ---- TypeRegistry ----

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  // The engine types are added through registry directly, because calling Global in here would
  // re-enter this static's own initialization, which is undefined. They are in place before a
  // caller gets the registry, so components can name Component as their base.
  static const bool engineTypes = [] {
    TypeBuilder<SceneObject>(
        detail::AddType<SceneObject>(registry, "SceneObject", "", TypeKind::Object))
        .Method("SetActive", &SceneObject::SetActive);
    TypeInfo& component =
        detail::AddType<Component>(registry, "Component", "", TypeKind::Component);
    component.create = nullptr;  // only concrete behaviours are made from scene data
    TypeBuilder<Component>(component).Method("SetEnabled", &Component::SetEnabled);
    return true;
  }();
  (void)engineTypes;
  return registry;
}

void TypeRegistry::Include(void (*registerTypes)(TypeRegistry&)) {
  if (std::find(included_.begin(), included_.end(), registerTypes) != included_.end()) return;
  // Noted before the call, so functions that include each other stop at the second visit instead
  // of recursing forever. Functions are told apart by address.
  included_.push_back(registerTypes);
  registerTypes(*this);
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  // The check comes before anything is stored, so a duplicate name leaves the registry as it was.
  if (byName_.count(info->name)) throw RegistryError("type " + info->name + " registered twice");
  // The reference is taken before info is moved away. The TypeInfo stays at the same heap address
  // as types_ grows, which the maps, the builders and each field's owner pointer depend on.
  TypeInfo& ref = *info;
  byName_[ref.name] = &ref;
  byType_[ref.type] = &ref;
  types_.push_back(std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& object) const {
  if (const TypeInfo* t = Find(typeid(object))) return t;
  // An unregistered subclass: the most derived registered type it is an instance of.
  const TypeInfo* best = nullptr;
  int bestDepth = -1;
  for (const auto& t : types_) {
    // Records have no fromObject and are skipped. The const_cast only fits the callback's
    // signature; the result is just tested for null.
    if (!t->fromObject || !t->fromObject(const_cast<Object*>(&object))) continue;
    int depth = 0;
    // Depth counts the levels of the registered chain: Component has 1, a type registered directly
    // on it 2, so the more specific match wins. On a tie the type registered earlier stays.
    for (const TypeInfo* b = t.get(); b; b = b->Base()) ++depth;
    if (depth > bestDepth) {
      best = t.get();
      bestDepth = depth;
    }
  }
  return best;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

void CopyRegisteredFields(const TypeInfo& type, Object& src, Object& dst,
                          const RemapContext& remap) {
  // Only registered fields are copied; other members of dst keep their values. Both objects must
  // be instances of type, or FieldAddress throws, and fields copied before that point stay
  // changed.
  for (const FieldInfo* f : type.AllFields()) {
    f->type->copy(type.FieldAddress(*f, src), type.FieldAddress(*f, dst), remap);
  }
}

namespace detail {
std::string BaseName(const TypeRegistry& types, std::type_index base, const char* name) {
  const TypeInfo* info = types.Find(base);
  if (!info) {
    // The base's name is needed to build the derived TypeInfo, so bases have to register first.
    throw RegistryError(std::string(name) + ": its base type is not registered; register it first");
  }
  return info->name;
}

const TypeInfo& RequireType(std::type_index type, const char* cppName) {
  const TypeInfo* t = TypeRegistry::Global().Find(type);
  if (!t) throw RegistryError(std::string("value record type ") + cppName + " is not registered");
  return *t;
}

void CopyRecord(const TypeInfo& type, const void* src, void* dst, const RemapContext& remap) {
  // Resetting first returns members that are not registered to their defaults instead of leaving
  // old values in dst. Source and destination must be different records, because the reset would
  // otherwise wipe the source before it is read. A type that cannot be default-constructed or
  // copy-assigned has no reset and keeps those members.
  if (type.resetRecord) type.resetRecord(dst);
  // The address callbacks take a non-const pointer, but the source is only read, since copy
  // receives it as const.
  void* s = const_cast<void*>(src);
  for (const FieldInfo* f : type.AllFields()) {
    f->type->copy(type.RecordFieldAddress(*f, s), type.RecordFieldAddress(*f, dst), remap);
  }
}
}  // namespace detail

}  // namespace seam
