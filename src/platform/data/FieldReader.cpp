// Reading field values into a component or record: numbers, strings, enums, vectors, colours,
// references (kept for the resolver), records, lists, assets and event bindings.

#include <cmath>
#include <iterator>
#include <limits>

#include "platform/data/SceneFileLoader.h"
#include "platform/events/SceneEvent.h"

namespace seam {

using namespace loader;

// The list must hold exactly three numbers. ReadNumbers has already reported the fault when this
// returns nothing, so a caller only has to leave its field as it was.
std::optional<Vec3> SceneFileLoader::ReadVec3(const JsonValue& v) {
  float f[3] = {0, 0, 0};
  if (!ReadNumbers(v, 3, 3, f, "a list of 3 numbers")) return std::nullopt;
  return Vec3(f[0], f[1], f[2]);
}

// Accepts a list of layer names or a whole number whose bits are layers. Names are combined with a
// bitwise or, so a name given twice does no harm. A number is held to the same standard as names:
// each bit set must belong to a named layer, so 5 (bits 0 and 2) is refused unless layers 0 and 2
// both have names. Nothing is returned after any fault, even if other entries were sound.
std::optional<LayerMask> SceneFileLoader::ReadLayerMask(const JsonValue& v) {
  const LayerSettings& layers = library_.world_.Layers();
  LayerMask mask;
  bool ok = true;
  if (v.kind == JsonValue::Kind::Array) {
    for (size_t i = 0; i < v.Items().size(); ++i) {
      const JsonValue& x = v.Items()[i];
      PathScope item(*this, i);
      if (x.kind != JsonValue::Kind::String) {
        Expected("a layer name", x);
        ok = false;
      } else if (std::optional<int> layer = layers.Find(x.Text())) {
        mask = mask | LayerMask::Of(*layer);
      } else {
        // The loop goes on after a bad entry, so one pass reports every wrong name in the list.
        UnknownLayer(x);
        ok = false;
      }
    }
  } else if (v.kind == JsonValue::Kind::Integer && v.IntValue() >= 0 &&
             v.IntValue() <= int64_t{0xFFFFFFFF}) {
    // The range test above makes this cast lossless: the value lies between 0 and 0xFFFFFFFF.
    mask.value = static_cast<uint32_t>(v.IntValue());
    for (int bit = 0; bit < LayerSettings::kCount; ++bit) {
      if (!mask.Contains(bit) || !layers.Name(bit).empty()) continue;
      Error(v.offset, "the mask " + std::to_string(v.IntValue()) + " has bit " +
                          std::to_string(bit) + ", a layer the project does not name" +
                          NamedLayersNote());
      ok = false;
      // The first unnamed bit is enough to refuse the number; a value such as 0xFFFFFFFF would
      // otherwise give a message for each unnamed layer.
      break;
    }
  } else {
    Expected("a layer mask: a list of layer names or a whole-number bit mask", v);
    ok = false;
  }
  if (!ok) return std::nullopt;
  return mask;
}

// `out` must have room for maxCount floats. Entries beyond the length of the list are not touched,
// so callers fill in defaults first: a colour [1, 0.5, 0] read with a maximum of 4 keeps the alpha
// of 1 already in out[3]. When this returns false, some entries may have been written, and the
// caller must not use them.
bool SceneFileLoader::ReadNumbers(const JsonValue& v, size_t minCount, size_t maxCount, float* out,
                                  const char* what) {
  if (v.kind != JsonValue::Kind::Array || v.Items().size() < minCount ||
      v.Items().size() > maxCount) {
    Expected(what, v);
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < v.Items().size(); ++i) {
    const JsonValue& x = v.Items()[i];
    if (!x.IsNumber()) {
      // The index joins the field path only for the message, so the path is not extended for sound
      // numbers.
      PathScope item(*this, i);
      Expected("a number", x);
      ok = false;
    } else {
      out[i] = static_cast<float>(x.FloatValue());
    }
  }
  return ok;
}

// Fills a record that already exists; fields the data does not mention keep the values they had.
// Used for record fields and for assets written inline.
void SceneFileLoader::ReadRecordFields(const TypeInfo& type, void* record, const JsonValue& v) {
  if (v.kind != JsonValue::Kind::Object) {
    Expected("a " + type.name + " record (an object of its fields)", v);
    return;
  }
  ReadFieldMembers(type, v, nullptr, record);
  // Rules are checked after the members are read, so that they see the record's final values
  // whatever order the file gives them in.
  if (type.HasRules()) CheckRules(type, nullptr, record, &v, v.offset);
}

// Writes into `component` when it is not null, else into `record`; the caller passes one and
// leaves the other null. Only members present in the data are visited, so an absent field keeps
// its value and is not a fault here.
void SceneFileLoader::ReadFieldMembers(const TypeInfo& type, const JsonValue& v,
                                       Component* component, void* record) {
  CheckNoDuplicates(v);
  for (const JsonMember& m : v.Members()) {
    PathScope field(*this, m.Key());
    const FieldInfo* info = type.FindField(m.Key());
    if (!info) {
      Error(m.keyOffset, type.name + " has no field " + Quoted(m.Key()) +
                             " (its fields: " + FieldNames(type) + ")");
      // An unknown name costs only its own member; the remaining ones are still read and checked.
      continue;
    }
    void* address =
        component ? type.FieldAddress(*info, *component) : type.RecordFieldAddress(*info, record);
    // Nested values come back through ReadValue while `field` is alive, so their messages carry
    // this member's name in the path.
    ReadValue(*info->type, address, m.value);
  }
}

namespace {
// Takes "#RRGGBB" or "#RRGGBBAA" with digits in either case, and returns nothing for other text.
// Without the last pair, alpha stays 1. The caller reports the fault.
std::optional<Rgba> ParseHexColour(std::string_view s) {
  if (s.size() != 7 && s.size() != 9) return std::nullopt;
  if (s[0] != '#') return std::nullopt;
  float channels[4] = {0, 0, 0, 1};
  // Each step takes the pair after s[i], which skips the '#'. For "#FF8000", i = 0 reads FF (255,
  // channel 1.0), i = 2 reads 80 (8 * 16 + 0 = 128, about 0.502) and i = 4 reads 00; i = 6 ends
  // the loop, as 6 + 1 is not below 7.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    int value = 0;
    for (size_t k = 1; k <= 2; ++k) {
      char c = s[i + k];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    channels[i / 2] = static_cast<float>(value) / 255.0f;
  }
  return Rgba(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace

// One reader per field kind; ReadValue picks the kind's reader from its table.
struct SceneFileLoader::FieldReaders {
  using Reader = void (*)(SceneFileLoader&, const FieldType&, void*, const JsonValue&);

  // A number written with a fraction or exponent is accepted when its value is whole: 3.0 reads as
  // 3, while 2.5 is refused.
  static void Int(SceneFileLoader& l, const FieldType&, void* address, const JsonValue& v) {
    bool integral =
        v.kind == JsonValue::Kind::Integer ||
        (v.kind == JsonValue::Kind::Float && std::floor(v.FloatValue()) == v.FloatValue());
    if (!integral) return l.Expected("an integer", v);
    // The range is tested before the cast, because converting a floating-point value that does not
    // fit an int is undefined behaviour.
    if (v.FloatValue() < std::numeric_limits<int>::min() ||
        v.FloatValue() > std::numeric_limits<int>::max()) {
      return l.Error(v.offset,
                     "expected an integer, found " + v.Describe() + ", which is out of range");
    }
    *static_cast<int*>(address) = static_cast<int>(v.FloatValue());
  }

  static void Float(SceneFileLoader& l, const FieldType&, void* address, const JsonValue& v) {
    if (!v.IsNumber()) return l.Expected("a number", v);
    // Only the magnitude is limited; a value that falls between two floats is rounded by the cast
    // without a message.
    if (std::fabs(v.FloatValue()) > std::numeric_limits<float>::max()) {
      return l.Error(v.offset,
                     "expected a number, found " + v.Describe() + ", which is out of range");
    }
    *static_cast<float*>(address) = static_cast<float>(v.FloatValue());
  }

  static void Double(SceneFileLoader& l, const FieldType&, void* address, const JsonValue& v) {
    if (!v.IsNumber()) return l.Expected("a number", v);
    *static_cast<double*>(address) = v.FloatValue();
  }

  static void Bool(SceneFileLoader& l, const FieldType&, void* address, const JsonValue& v) {
    if (v.kind != JsonValue::Kind::Bool) return l.Expected("true or false", v);
    *static_cast<bool*>(address) = v.boolValue;
  }

  static void String(SceneFileLoader& l, const FieldType&, void* address, const JsonValue& v) {
    if (v.kind != JsonValue::Kind::String) return l.Expected("a string", v);
    *static_cast<std::string*>(address) = v.Text();
  }

  // Only names are accepted, not the numbers behind them. A value that is no string and a name the
  // enum lacks both leave `value` empty, so both get the message that lists the valid names.
  static void Enum(SceneFileLoader& l, const FieldType& type, void* address, const JsonValue& v) {
    const EnumInfo& info = *type.enumInfo;
    std::optional<int> value;
    if (v.kind == JsonValue::Kind::String) value = info.ValueOf(v.Text());
    if (!value) {
      std::vector<std::string> names;
      for (const auto& [n, x] : info.values) names.push_back(n);
      return l.Expected("a " + info.name + " value name (" + NameList(names) + ")", v);
    }
    type.enumSet(address, *value);
  }

  static void Vec3(SceneFileLoader& l, const FieldType&, void* address, const JsonValue& v) {
    if (auto x = l.ReadVec3(v)) *static_cast<seam::Vec3*>(address) = *x;
  }

  // The length of the list decides its meaning: [0, 90, 0] is Euler angles in degrees, [0, 0, 0,
  // 1] a quaternion in x, y, z, w order. The quaternion is passed on as written, without being
  // normalised here.
  static void Quat(SceneFileLoader& l, const FieldType&, void* address, const JsonValue& v) {
    float f[4] = {0, 0, 0, 1};
    if (!l.ReadNumbers(v, 3, 4, f,
                       "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]"))
      return;
    *static_cast<seam::Quat*>(address) = v.Items().size() == 3 ? seam::Quat::Euler(f[0], f[1], f[2])
                                                               : seam::Quat(f[0], f[1], f[2], f[3]);
  }

  static void Rgba(SceneFileLoader& l, const FieldType&, void* address, const JsonValue& v) {
    const char* what = "a colour [r, g, b] or [r, g, b, a] or \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (v.kind == JsonValue::Kind::String) {
      auto c = ParseHexColour(v.Text());
      if (!c) return l.Expected(what, v);
      *static_cast<seam::Rgba*>(address) = *c;
      return;
    }
    // Numeric channels are taken as they are, with no division by 255 as in the hex form. Alpha
    // starts at 1 for lists of three.
    float f[4] = {0, 0, 0, 1};
    if (!l.ReadNumbers(v, 3, 4, f, what)) return;
    *static_cast<seam::Rgba*>(address) = seam::Rgba(f[0], f[1], f[2], f[3]);
  }

  static void Mask(SceneFileLoader& l, const FieldType&, void* address, const JsonValue& v) {
    if (auto mask = l.ReadLayerMask(v)) *static_cast<LayerMask*>(address) = *mask;
  }

  // An object or component by id, null, or (a template field) a template file's root.
  static void Reference(SceneFileLoader& l, const FieldType& type, void* address,
                        const JsonValue& v) {
    if (v.kind == JsonValue::Kind::Null) {
      type.refSet(address, nullptr);
      return;
    }
    const bool isTemplate = type.kind == FieldKind::TemplateRef;
    // Exactly one member is required, so an object with "template" and something else falls
    // through to the id form below.
    if (isTemplate && v.kind == JsonValue::Kind::Object && v.Members().size() == 1 &&
        v.Find("template")) {
      const JsonValue& file = *v.Find("template");
      if (file.kind != JsonValue::Kind::String) {
        return l.Expected("the path of a template file", file);
      }
      std::string why;
      // Faults inside the template file go to this file's error list, and `why` is then reported
      // at the place that names it.
      SceneObject* root = l.library_.TemplateFor(std::string(file.Text()), l.errors_, why);
      if (!root) return l.Error(file.offset, why);
      type.refSet(address, root);
      return;
    }
    const JsonValue* id = RefId(v);
    if (!id) {
      return l.Expected(isTemplate
                            ? "a template {\"template\": \"file\"} or {\"ref\": \"id\"} or null"
                            : type.Describe() + " {\"ref\": \"id\"} or null",
                        v);
    }
    // Null and template files have returned above, so an asset may still hold those.
    if (l.inAsset_) return l.Error(v.offset, "an asset cannot refer to objects by id");
    // An id the file gave earlier is tied now, so that only references ahead keep their path
    // for a message; whatever does not fit is judged with them once the file is read.
    PendingRef ref{address, &type, id->Text(), id->offset, kNoPath};
    if (auto it = l.ids_.find(ref.id); it != l.ids_.end() && l.TieRef(ref, it->second)) return;
    ref.path = l.KeepPath();
    l.pendingRefs_.push_back(ref);
  }

  static void Record(SceneFileLoader& l, const FieldType& type, void* address, const JsonValue& v) {
    const TypeInfo* record = type.Target();
    if (!record) return l.Error(v.offset, "the record type of this field is not registered");
    l.ReadRecordFields(*record, address, v);
  }

  static void List(SceneFileLoader& l, const FieldType& type, void* address, const JsonValue& v) {
    if (v.kind != JsonValue::Kind::Array) return l.Expected(type.Describe(), v);
    // A fixedSize of 0 means that any length is accepted.
    if (type.fixedSize && v.Items().size() != type.fixedSize) return l.Expected(type.Describe(), v);
    // The list gets its full length before any item is read. Pending references and bindings keep
    // the addresses of items, which growing the list later could move.
    type.listResize(address, v.Items().size());
    for (size_t i = 0; i < v.Items().size(); ++i) {
      PathScope item(l, i);
      l.ReadValue(*type.element, type.listAt(address, i), v.Items()[i]);
    }
  }

  static void Event(SceneFileLoader& l, const FieldType& type, void* address, const JsonValue& v) {
    l.ReadBindings(type, address, v);
  }

  // A shared asset: a file's path (read once per library), its fields inline, or null.
  static void Asset(SceneFileLoader& l, const FieldType& type, void* address, const JsonValue& v) {
    const TypeInfo* record = type.Target();
    if (!record) return l.Error(v.offset, "the asset type of this field is not registered");
    if (v.kind == JsonValue::Kind::Null) return type.assetSet(address, nullptr);
    if (v.kind == JsonValue::Kind::String) {
      std::string why;
      std::shared_ptr<void> asset =
          l.library_.AssetFor(std::string(v.Text()), *record, l.errors_, why);
      if (!asset) return l.Error(v.offset, why);
      return type.assetSet(address, std::move(asset));
    }
    if (v.kind != JsonValue::Kind::Object) {
      return l.Expected("the path of a " + record->name + " asset file or its fields inline", v);
    }
    // An inline asset is a new record for this field alone; it does not pass through the library,
    // so no other field shares it by path.
    std::shared_ptr<void> asset = type.assetMake();
    // The flag is restored, not cleared, because inline assets nest: after an inner asset ends,
    // the rest of the outer one must still refuse ids and bindings.
    const bool wasInAsset = l.inAsset_;
    l.inAsset_ = true;
    l.ReadRecordFields(*record, asset.get(), v);
    l.inAsset_ = wasInAsset;
    type.assetSet(address, std::move(asset));
  }
};

// The single way from a field's type to its reader. Lists, records and inline assets call back
// into it for their parts, so nested data is read by recursion. `address` must point at storage of
// the type that `type` describes, since the readers cast it unchecked.
void SceneFileLoader::ReadValue(const FieldType& type, void* address, const JsonValue& v) {
  using R = FieldReaders;
  // Indexed by FieldKind; the static_assert keeps the two in step.
  static constexpr R::Reader kReaders[] = {
      R::Int,    R::Float, R::Double, R::Bool,      R::String,    R::Enum,
      R::Vec3,   R::Quat,  R::Rgba,   R::Reference, R::Reference, R::Reference,
      R::Record, R::List,  R::Event,  R::Asset,     R::Mask,
  };
  // This compares the count, not the order: a new kind needs its reader at the position it has in
  // FieldKind, and LayerMask has to stay the last kind.
  static_assert(std::size(kReaders) == static_cast<size_t>(FieldKind::LayerMask) + 1,
                "one reader per field kind");
  kReaders[static_cast<size_t>(type.kind)](*this, type, address, v);
}

std::string SceneFileLoader::NamedLayersNote() const {
  return " (the project names " + NameList(library_.world_.Layers().Named()) + ")";
}

// `name` must already be known to be a string, as ReadLayerMask makes sure before calling.
void SceneFileLoader::UnknownLayer(const JsonValue& name) {
  Error(name.offset, "unknown layer " + Quoted(name.Text()) + NamedLayersNote());
}

// Checks the form of each binding and queues the sound ones; the target id and method name are not
// looked up here. A faulty binding is skipped and the others are still read.
void SceneFileLoader::ReadBindings(const FieldType& type, void* address, const JsonValue& v) {
  if (v.kind != JsonValue::Kind::Array) {
    return Expected("a list of bindings {\"target\": \"id\", \"method\": \"Name\"}", v);
  }
  // An empty list is let through, as it binds nothing.
  if (inAsset_ && !v.Items().empty()) return Error(v.offset, "an asset cannot bind events");
  for (size_t i = 0; i < v.Items().size(); ++i) {
    PathScope item(*this, i);
    const JsonValue& b = v.Items()[i];
    if (!CheckKeys(b, {"target", "method", "arg", "dynamic"}, "a binding")) continue;
    const JsonValue* target = b.Find("target");
    const JsonValue* method = b.Find("method");
    const JsonValue* dynamic = b.Find("dynamic");
    const JsonValue* arg = b.Find("arg");
    // Faults are gathered in `ok` instead of leaving at the first, so a binding with a bad target
    // and a bad method reports both.
    bool ok = true;
    if (!target || target->kind != JsonValue::Kind::String) {
      PathScope s(*this, "target");
      // A missing member has no position of its own, so its message points at the binding.
      target ? Expected("the id of the target", *target)
             : Error(b.offset, "a binding needs a \"target\" id");
      ok = false;
    }
    if (!method || method->kind != JsonValue::Kind::String) {
      PathScope s(*this, "method");
      method ? Expected("a method name", *method) : Error(b.offset, "a binding needs a \"method\"");
      ok = false;
    }
    bool isDynamic = false;
    if (dynamic) {
      PathScope s(*this, "dynamic");
      if (dynamic->kind != JsonValue::Kind::Bool) {
        Expected("true or false", *dynamic);
        ok = false;
      } else {
        isDynamic = dynamic->boolValue;
      }
      if (isDynamic && !type.event->passesFloat) {
        Error(dynamic->offset, "only a SceneEvent<float> passes its own value");
        ok = false;
      }
      // "dynamic": false beside "arg" is accepted; only a true value competes with the fixed
      // argument.
      if (isDynamic && arg) {
        Error(dynamic->offset, "a binding takes either \"arg\" or \"dynamic\", not both");
        ok = false;
      }
    }
    // Past this line `target` and `method` are known to be present and strings, which the
    // dereferences below rely on.
    if (!ok) continue;
    // The queue outlives this call: it holds a pointer to the argument, hence Keep, and the
    // current path, which changes as soon as `item` goes out of scope.
    pendingBindings_.push_back({address, type.event, target->Text(), target->offset, method->Text(),
                                method->offset, arg ? &doc_.Keep(*arg) : nullptr, isDynamic,
                                CurrentPath()});
  }
}

}  // namespace seam
