/*
 * Gives each supported C++ type one function-local static FieldType whose callbacks take untyped
 * addresses and cast them back to the real type, so registry code can copy, read and set a field
 * without knowing that type. Which specialization applies depends on the type: exact types and the
 * templates for references, assets and lists come first, and a class that none of them covers is
 * taken for a value record. Lists and records hand the work on to the descriptors of what they
 * contain, so nested data copies recursively. The RemapContext travels along that whole path,
 * because a reference deep inside a list or record may have to point at a different object in the
 * copy.
 */
#pragma once
// How each C++ field type is described to the registry: numbers, strings, enums, vectors,
// colours, references, assets, template references, lists and value records.

#include "platform/scene/LayerMask.h"
#include "platform/scene/TypeInfo.h"

namespace seam {

namespace detail {
// The remap argument goes unused, so this suits only types that hold no scene reference; a Ref
// copied this way would keep pointing at the source's target.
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
// An array has its own specialization below. Without this trait the class fallback would match it
// as well and the choice would be ambiguous.
template <class T, size_t N>
struct IsList<std::array<T, N>> : std::true_type {};
// An event is a class too; this trait keeps it out of the value record fallback.
template <class T>
struct IsSceneEvent : std::false_type {};
template <class... Args>
struct IsSceneEvent<SceneEvent<Args...>> : std::true_type {};
}  // namespace detail

// These are full specializations, which win over the partial ones, so std::string or Vec3 needs no
// exclusion from the class fallback.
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
SEAM_PLAIN_FIELD(LayerMask, FieldKind::LayerMask, "LayerMask")
#undef SEAM_PLAIN_FIELD

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const FieldType& Type() {
    static const FieldType t = [] {
      FieldType f = detail::PlainType<E>(FieldKind::Enum, EnumInfoOf<E>().name.c_str());
      f.enumInfo = &EnumInfoOf<E>();
      // Enum values pass through the descriptor as plain ints. enumSet stores whatever number it
      // gets, so a caller that accepts only named values has to look the number up in enumInfo
      // first.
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
      // The source is read through Get, so a reference whose target has died copies as absent. A
      // mapped object that is not a T leaves the copy absent as well.
      f.copy = [](const void* s, void* d, const RemapContext& remap) {
        T* src = static_cast<const Ref<T>*>(s)->Get();
        *static_cast<Ref<T>*>(d) = Ref<T>(src ? dynamic_cast<T*>(remap.Map(src)) : nullptr);
      };
      f.refGet = [](const void* p) -> Object* { return static_cast<const Ref<T>*>(p)->Get(); };
      // Null clears the reference and counts as success. An object of the wrong type returns false
      // before anything is written, so the field keeps its old target.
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
      // The cast back from void is unchecked: the pointer must come from a source for the same T,
      // such as this descriptor's assetMake or assetGet.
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
  // TemplateRef is a class, so without this declaration the value record fallback would describe
  // it.
  static const FieldType& Type();
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static const FieldType& Type() {
    static const FieldType t = [] {
      // Asking for the element's descriptor first finishes its construction before this one's, so
      // the stored pointer outlives this descriptor. Names nest the same way: a vector of vectors
      // of int becomes "list<list<int>>".
      const FieldType& e = FieldTraits<T>::Type();
      FieldType f{FieldKind::List, "list<" + e.name + ">"};
      f.element = &e;
      f.copy = [](const void* s, void* d, const RemapContext& remap) {
        const auto& src = *static_cast<const std::vector<T>*>(s);
        auto& dst = *static_cast<std::vector<T>*>(d);
        // Clearing first makes resize build fresh elements instead of keeping old ones. It also
        // means source and destination must be different lists, since a list copied onto itself
        // would end up empty.
        dst.clear();
        dst.resize(src.size());
        const FieldType& el = FieldTraits<T>::Type();
        for (size_t i = 0; i < src.size(); ++i) el.copy(&src[i], &dst[i], remap);
      };
      f.listSize = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
      f.listResize = [](void* p, size_t n) { static_cast<std::vector<T>*>(p)->resize(n); };
      // The address holds only until the list is resized. Elements must be addressable, which
      // rules out std::vector<bool>.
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
      // A non-zero fixedSize marks a list that cannot grow. listResize does nothing here and
      // listSize stays N, so a caller has to compare its item count with N itself.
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
// Whether a requirement makes sense for a field of this type (Present, Positive and Holds also
// on a list of what they fit).
bool RuleFits(FieldRule rule, const FieldType& type);
}  // namespace detail

// Any other class type is a value record and must be registered with RegisterRecord.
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
        // The record's TypeInfo is looked up at copy time, not when the descriptor is built, so a
        // type with a record field may register before the record does. It must be registered by
        // the first copy, or RequireType throws.
        detail::CopyRecord(detail::RequireType(typeid(T), typeid(T).name()), s, d, remap);
      };
      return f;
    }();
    return t;
  }
};

}  // namespace seam
