// What components and records require of their scene data (the requirements registered with
// NonEmpty, Present, Positive, Holds, Named and File), judged where the fields are read, so
// that a check and a load report the same faults at the same places.

#include <string>
#include <vector>

#include "platform/core/TextEscape.h"
#include "platform/data/SceneFileLoader.h"

namespace seam {

using namespace loader;

void SceneFileLoader::CheckRules(const TypeInfo& type, Component* component, void* record,
                                 const JsonValue* given, uint32_t at) {
  for (const TypeInfo* t = &type; t; t = t->Base()) {
    for (const FieldInfo& field : t->fields) {
      if (field.rules == 0 || type.FindField(field.name) != &field) continue;
      PathScope scope(*this, field.name);
      const void* value =
          component ? type.FieldAddress(field, *component) : type.RecordFieldAddress(field, record);
      CheckRule(type, field, value, given ? given->Find(field.name) : nullptr, at);
    }
  }
}

namespace {
// What one item of a required field is, in words.
std::string ItemWords(const FieldType& item) {
  switch (item.kind) {
    case FieldKind::TemplateRef:
      return "a template";
    case FieldKind::ObjectRef:
      return "an object";
    case FieldKind::ComponentRef:
    case FieldKind::Asset:
      return item.Describe();
    default:
      return "a number above 0";
  }
}

bool Positive(const FieldType& type, const void* value) {
  switch (type.kind) {
    case FieldKind::Int:
      return *static_cast<const int*>(value) > 0;
    case FieldKind::Float:
      return *static_cast<const float*>(value) > 0;
    case FieldKind::Double:
      return *static_cast<const double*>(value) > 0;
    default:
      return true;
  }
}

bool IsPresent(const FieldType& type, const void* value) {
  if (type.kind == FieldKind::Asset) return type.assetGet(value) != nullptr;
  return type.refGet(value) != nullptr;
}
}  // namespace

namespace {
bool HasComponentOf(const std::vector<Component*>& components, const TypeInfo& type) {
  for (const Component* c : components) {
    const TypeInfo* t = TypeRegistry::Global().TypeOf(*c);
    if (t && t->IsA(type)) return true;
  }
  return false;
}
}  // namespace

// A template file is judged by its root; one named by id, once the file's ids are all known.
void SceneFileLoader::CheckHolds(const TypeInfo& component, const JsonValue& v) {
  if (const JsonValue* id = RefId(v)) {
    pendingHolds_.push_back({&component, id->Text(), id->offset, KeepPath()});
    return;
  }
  const JsonValue* file = v.kind == JsonValue::Kind::Object ? v.Find("template") : nullptr;
  if (!file || file->kind != JsonValue::Kind::String) return;
  std::vector<Diagnostic> ignored;  // a template that does not load was reported when read
  std::string why;
  SceneObject* root = library_.TemplateFor(std::string(file->Text()), ignored, why);
  if (root && !HasComponentOf(root->Components(), component)) {
    Error(file->offset, "expected a template whose root has a " + component.name + ", found " +
                            EscapeText(file->Text(), 120) + ", whose root has none");
  }
}

// A value the file gives is judged as written: a reference it names is present even before it
// is resolved. A value it leaves out is judged by the one the type starts with.
void SceneFileLoader::CheckRule(const TypeInfo& owner, const FieldInfo& field, const void* value,
                                const JsonValue* given, uint32_t at) {
  const FieldType& type = *field.type;
  const bool list = type.kind == FieldKind::List;
  const FieldType& item = list ? *type.element : type;
  const std::string needs = "not given, and " + owner.name + " needs ";
  if (field.Requires(FieldRule::NonEmpty)) {
    if (list) {
      if (given && given->kind == JsonValue::Kind::Array && given->Items().empty()) {
        Error(given->offset, "expected at least one item, found an empty list");
      } else if (!given && type.listSize(value) == 0) {
        ErrorAt(at, CurrentPath(), needs + "a list with at least one item");
      }
    } else if (given && given->kind == JsonValue::Kind::String && given->Text().empty()) {
      Expected("a non-empty string", *given);
    } else if (!given && static_cast<const std::string*>(value)->empty()) {
      ErrorAt(at, CurrentPath(), needs + "a non-empty string");
    }
  }
  if (field.Requires(FieldRule::Holds) && given) {
    if (const TypeInfo* component = TypeRegistry::Global().Find(field.holds)) {
      if (!list) {
        CheckHolds(*component, *given);
      } else if (given->kind == JsonValue::Kind::Array) {
        for (size_t i = 0; i < given->Items().size(); ++i) {
          PathScope scope(*this, i);
          CheckHolds(*component, given->Items()[i]);
        }
      }
    }
  }
  if (field.Requires(FieldRule::Named)) CheckNamed(owner, field, value, given, at);
  if (field.Requires(FieldRule::File) && given) CheckFile(field, *given);
  const bool present = field.Requires(FieldRule::Present);
  const bool positive = field.Requires(FieldRule::Positive);
  if (!present && !positive) return;
  auto fails = [&](const JsonValue& v) {
    return present ? v.kind == JsonValue::Kind::Null : v.IsNumber() && !(v.FloatValue() > 0);
  };
  if (list) {
    if (!given || given->kind != JsonValue::Kind::Array) return;
    for (size_t i = 0; i < given->Items().size(); ++i) {
      const JsonValue& v = given->Items()[i];
      if (!fails(v)) continue;
      PathScope scope(*this, i);
      Expected(ItemWords(item), v);
    }
  } else if (given) {
    if (fails(*given)) Expected(ItemWords(item), *given);
  } else if (present ? !IsPresent(type, value) : !Positive(type, value)) {
    ErrorAt(at, CurrentPath(), needs + ItemWords(item));
  }
}

// An asset whose name serves as a key: given, and its record's `name` not empty.
void SceneFileLoader::CheckNamed(const TypeInfo& owner, const FieldInfo& field, const void* value,
                                 const JsonValue* given, uint32_t at) {
  const TypeInfo* record = field.type->Target();
  const std::string what = field.type->Describe() + " with a non-empty name";
  if (!given) {
    if (!IsPresent(*field.type, value)) {
      ErrorAt(at, CurrentPath(), "not given, and " + owner.name + " needs " + what);
    }
    return;
  }
  if (given->kind == JsonValue::Kind::Null) return Expected(what, *given);
  std::shared_ptr<void> asset = field.type->assetGet(value);
  const FieldInfo* name = record ? record->FindField("name") : nullptr;
  if (!asset || !name || name->type->kind != FieldKind::String) return;  // reported when read
  if (static_cast<const std::string*>(record->RecordFieldAddress(*name, asset.get()))->empty()) {
    Error(given->offset, "expected " + what + ", found one whose name is empty");
  }
}

// A file a field names stays inside the content folder; a check also reads it as its kind.
void SceneFileLoader::CheckFile(const FieldInfo& field, const JsonValue& given) {
  if (given.kind != JsonValue::Kind::String || given.Text().empty()) return;
  const std::string path =
      field.filePath ? field.filePath(given.Text()) : std::string(given.Text());
  if (std::optional<std::string> refused = library_.files_->Refusal(path)) {
    return Error(given.offset, "the path " + EscapeText(path, 120) + " " + *refused);
  }
  if (!library_.inspector_) return;
  if (std::optional<std::string> fault = library_.inspector_(field.fileKind, path)) {
    Error(given.offset, *fault);
  }
}

void SceneFileLoader::CheckPendingHolds() {
  for (const PendingHolds& h : pendingHolds_) {
    auto it = ids_.find(h.id);
    if (it == ids_.end() || it->second.component) continue;  // reported with the reference
    const PlannedObject& o = objects_[it->second.object];
    std::vector<Component*> components;
    if (SceneObject* root = o.instanceOf.Get()) components = root->Components();
    for (size_t i = 0; i < o.componentCount; ++i) {
      components.push_back(components_[o.firstComponent + i].component.get());
    }
    if (!HasComponentOf(components, *h.type)) {
      ErrorAt(h.offset, PathText(h.path),
              "expected a template whose root has a " + h.type->name + ", found the object " +
                  Quoted(h.id) + ", which has none");
    }
  }
}

}  // namespace seam
