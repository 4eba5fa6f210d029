// Reading a file's objects and components into the plan: keys, ids, names, placement, the
// component list and children, and the whole of an asset file.

#include <algorithm>
#include <span>

#include "platform/core/TextEscape.h"
#include "platform/data/SceneFileLoader.h"

namespace seam {

using namespace loader;

bool SceneFileLoader::CheckNoDuplicates(const JsonValue& v) {
  std::span<const JsonMember> members = v.Members();
  // A repeat of an earlier key is reported at the repeat, in file order. Small objects, the
  // usual case, compare pairwise; large ones sort their keys so the check stays n log n.
  std::vector<size_t> repeats;
  if (members.size() <= 16) {
    for (size_t i = 1; i < members.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (SameKey(members[i].key, members[j].key)) {
          repeats.push_back(i);
          break;
        }
      }
    }
  } else {
    std::vector<size_t> order(members.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return members[a].key < members[b].key; });
    for (size_t k = 1; k < order.size(); ++k) {
      if (members[order[k]].key == members[order[k - 1]].key) repeats.push_back(order[k]);
    }
    std::sort(repeats.begin(), repeats.end());
  }
  for (size_t i : repeats) {
    Error(members[i].keyOffset, "the key " + Quoted(members[i].key) + " appears twice");
  }
  return repeats.empty();
}

bool SceneFileLoader::CheckKeys(const JsonValue& v, std::initializer_list<std::string_view> allowed,
                                const char* what) {
  if (v.kind != JsonValue::Kind::Object) {
    Expected(what, v);
    return false;
  }
  CheckNoDuplicates(v);
  for (const JsonMember& m : v.Members()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || SameKey(a, m.key);
    if (!known) {
      std::vector<std::string> names(allowed.begin(), allowed.end());
      Error(m.keyOffset,
            "unknown key " + Quoted(m.key) + " (expected one of " + NameList(names) + ")");
    }
  }
  return true;
}

void SceneFileLoader::ReadSceneFile(bool templateFile) {
  const JsonValue& root = doc_.Root();
  if (!CheckKeys(root, {"objects"}, "an object with a list of \"objects\"")) return;
  const JsonValue* list = root.Find("objects");
  if (!list) {
    Error(root.offset, "expected the key \"objects\" with a list of objects");
    return;
  }
  PathScope scope(*this, "objects");
  if (list->kind != JsonValue::Kind::Array) {
    Expected("a list of objects", *list);
    return;
  }
  if (templateFile && list->Items().size() != 1) {
    Error(list->offset, "a template file holds exactly one root object, found " +
                            std::to_string(list->Items().size()));
    return;
  }
  for (size_t i = 0; i < list->Items().size(); ++i) {
    PathScope item(*this, i);
    size_t index = ReadObject(list->Items()[i], templateFile);
    if (index != kNone) roots_.push_back(index);
  }
  ResolvePending();
}

void SceneFileLoader::DefineId(const JsonValue& v, Target target) {
  PathScope scope(*this, "id");
  if (v.kind != JsonValue::Kind::String || v.Text().empty()) {
    Expected("a non-empty string id", v);
    return;
  }
  if (!ids_.emplace(v.Text(), target).second) {
    Error(v.offset, "the id " + Quoted(v.Text()) + " is used twice in this file");
  }
}

void SceneFileLoader::ReadString(const JsonValue& object, std::string_view key,
                                 std::optional<std::string>& out) {
  const JsonValue* x = object.Find(key);
  if (!x) return;
  PathScope scope(*this, key);
  if (x->kind != JsonValue::Kind::String) {
    Expected("a string", *x);
  } else {
    out = x->Text();
  }
}

bool SceneFileLoader::ReadPlacement(const JsonValue& object, std::string_view key,
                                    std::optional<Vec3>& out) {
  const JsonValue* x = object.Find(key);
  if (!x) return false;
  PathScope scope(*this, key);
  out = ReadVec3(*x);
  return out.has_value();
}

namespace {
class LevelScope {
 public:
  explicit LevelScope(int& level) : level_(level) { ++level_; }
  ~LevelScope() { --level_; }
  LevelScope(const LevelScope&) = delete;
  LevelScope& operator=(const LevelScope&) = delete;

 private:
  int& level_;
};
}  // namespace

size_t SceneFileLoader::ReadObject(const JsonValue& v, bool templateRoot) {
  // Checked before the object is read, so that no walk goes further down.
  if (library_.objectDepth_ >= ContentLibrary::kMaxObjectDepth) {
    Error(v.offset, "objects nest more than " + std::to_string(ContentLibrary::kMaxObjectDepth) +
                        " levels deep (the objects of templates placed by \"instance\" count)");
    return kNone;
  }
  LevelScope level(library_.objectDepth_);
  const int here = library_.objectDepth_;
  deepest_ = std::max(deepest_, here);
  if (!CheckKeys(v,
                 {"id", "name", "active", "tag", "layer", "position", "rotation", "scale",
                  "components", "children", "instance"},
                 "an object")) {
    return kNone;
  }
  size_t index = objects_.size();
  objects_.emplace_back();
  auto object = [&]() -> PlannedObject& { return objects_[index]; };

  if (const JsonValue* inst = v.Find("instance")) {
    PathScope scope(*this, "instance");
    if (templateRoot) {
      Error(inst->offset, "the root of a template file cannot be an instance");
    } else if (inst->kind != JsonValue::Kind::String) {
      Expected("the path of a template file", *inst);
    } else {
      std::string why;
      int height = 0;
      object().instanceOf = library_.TemplateFor(std::string(inst->Text()), errors_, why, &height);
      // The template's root takes this object's place.
      if (!object().instanceOf) {
        Error(inst->offset, why);
      } else if (here - 1 + height > ContentLibrary::kMaxObjectDepth) {
        Error(inst->offset, "the template " + EscapeText(inst->Text(), 120) + " holds " +
                                std::to_string(height) +
                                " levels of objects; placed here, at level " +
                                std::to_string(here) + ", objects nest more than " +
                                std::to_string(ContentLibrary::kMaxObjectDepth) + " levels deep");
      }
      deepest_ = std::max(deepest_, here - 1 + height);
    }
    for (const char* key : {"components", "children"}) {
      if (const JsonValue* x = v.Find(key)) {
        PathScope s(*this, key);
        Error(x->offset,
              "an instance takes no " + std::string(key) + " (they come from its template)");
      }
    }
  }
  if (const JsonValue* id = v.Find("id")) DefineId(*id, Target{index, nullptr, nullptr});
  ReadString(v, "name", object().name);
  ReadString(v, "tag", object().tag);
  if (const JsonValue* x = v.Find("active")) {
    PathScope scope(*this, "active");
    if (x->kind != JsonValue::Kind::Bool) {
      Expected("true or false", *x);
    } else {
      object().active = x->boolValue;
    }
  }
  if (const JsonValue* x = v.Find("layer")) {
    PathScope scope(*this, "layer");
    const LayerSettings& layers = library_.world_.Layers();
    if (x->kind == JsonValue::Kind::String) {
      if (auto layer = layers.Find(x->Text())) {
        object().layer = *layer;
      } else {
        std::vector<std::string> names;
        for (int i = 0; i < LayerSettings::kCount; ++i) {
          if (!layers.Name(i).empty()) names.push_back(layers.Name(i));
        }
        Error(x->offset, "unknown layer " + Quoted(x->Text()) + " (the project names " +
                             NameList(names) + ")");
      }
    } else if (x->kind == JsonValue::Kind::Integer && x->intValue >= 0 &&
               x->intValue < LayerSettings::kCount) {
      object().layer = static_cast<int>(x->intValue);
    } else {
      Expected("a layer name or a layer number from 0 to 31", *x);
    }
  }
  ReadPlacement(v, "position", object().position);
  if (std::optional<Vec3> euler; ReadPlacement(v, "rotation", euler)) {
    object().rotation = Quat::Euler(*euler);  // Euler angles in degrees
  }
  ReadPlacement(v, "scale", object().scale);
  object().firstComponent = components_.size();
  if (const JsonValue* list = v.Find("components")) {
    PathScope scope(*this, "components");
    if (list->kind != JsonValue::Kind::Array) {
      Expected("a list of components", *list);
    } else {
      for (size_t i = 0; i < list->Items().size(); ++i) {
        PathScope item(*this, i);
        ReadComponent(list->Items()[i], object(), index);
      }
    }
  }
  if (const JsonValue* list = v.Find("children")) {
    PathScope scope(*this, "children");
    if (list->kind != JsonValue::Kind::Array) {
      Expected("a list of objects", *list);
    } else {
      for (size_t i = 0; i < list->Items().size(); ++i) {
        PathScope item(*this, i);
        size_t child = ReadObject(list->Items()[i], false);
        if (child == kNone) continue;
        PlannedObject& o = object();
        (o.lastChild == kNone ? o.firstChild : objects_[o.lastChild].nextSibling) = child;
        o.lastChild = child;
      }
    }
  }
  return index;
}

void SceneFileLoader::ReadComponent(const JsonValue& v, PlannedObject& object, size_t objectIndex) {
  if (!CheckKeys(v, {"type", "id", "enabled", "fields"}, "a component")) return;
  const JsonValue* typeName = v.Find("type");
  if (!typeName) {
    Error(v.offset, "a component needs a \"type\"");
    return;
  }
  const TypeInfo* type = nullptr;
  {
    PathScope scope(*this, "type");
    if (typeName->kind != JsonValue::Kind::String) {
      Expected("a component type name", *typeName);
      return;
    }
    type = TypeRegistry::Global().Find(typeName->Text());
    if (!type || type->kind != TypeKind::Component) {
      Error(typeName->offset, "unknown component type " + Quoted(typeName->Text()));
      return;
    }
    if (!type->create) {
      Error(typeName->offset,
            "the component type " + Quoted(type->name) + " is abstract and cannot be made");
      return;
    }
  }
  PlannedComponent planned;
  planned.component = type->create();
  Component& component = *planned.component;
  if (const JsonValue* id = v.Find("id")) DefineId(*id, Target{objectIndex, &component, type});
  if (const JsonValue* enabled = v.Find("enabled")) {
    PathScope scope(*this, "enabled");
    if (enabled->kind != JsonValue::Kind::Bool) {
      Expected("true or false", *enabled);
    } else {
      planned.enabled = enabled->boolValue;
    }
  }
  if (const JsonValue* fields = v.Find("fields")) {
    PathScope scope(*this, "fields");
    if (fields->kind != JsonValue::Kind::Object) {
      Expected("an object of field values", *fields);
    } else {
      CheckNoDuplicates(*fields);
      for (const JsonMember& m : fields->Members()) {
        PathScope field(*this, m.key);
        const FieldInfo* info = type->FindField(m.key);
        if (!info) {
          Error(m.keyOffset, type->name + " has no field " + Quoted(m.key) +
                                 " (its fields: " + FieldNames(*type) + ")");
          continue;
        }
        ReadValue(*info->type, type->FieldAddress(*info, component), m.value);
      }
    }
  }
  if (type->HasRules()) {
    const JsonValue* fields = v.Find("fields");
    PathScope scope(*this, "fields");
    CheckRules(*type, &component, nullptr,
               fields && fields->kind == JsonValue::Kind::Object ? fields : nullptr,
               fields ? fields->offset : typeName->offset);
  }
  components_.push_back(std::move(planned));
  ++object.componentCount;
}

std::shared_ptr<void> SceneFileLoader::ReadAssetFile(const TypeInfo* expected) {
  const JsonValue& root = doc_.Root();
  if (!CheckKeys(root, {"type", "fields"}, "an asset {\"type\": \"Record\", \"fields\": {...}}"))
    return nullptr;
  const JsonValue* typeName = root.Find("type");
  if (!typeName || typeName->kind != JsonValue::Kind::String) {
    PathScope s(*this, "type");
    typeName ? Expected("a record type name", *typeName)
             : Error(root.offset, "an asset file needs a \"type\"");
    return nullptr;
  }
  const TypeInfo* type = TypeRegistry::Global().Find(typeName->Text());
  {
    PathScope s(*this, "type");
    if (!type || type->kind != TypeKind::Record) {
      Error(typeName->offset, "unknown record type " + Quoted(typeName->Text()));
      return nullptr;
    }
    if (expected && type != expected) {
      Error(typeName->offset, "expected a " + expected->name + " asset, found a " + type->name);
      return nullptr;
    }
  }
  if (!type->makeRecord) {
    Error(typeName->offset, "the record type " + Quoted(type->name) + " cannot be made");
    return nullptr;
  }
  std::shared_ptr<void> asset = type->makeRecord();
  if (const JsonValue* fields = root.Find("fields")) {
    PathScope s(*this, "fields");
    inAsset_ = true;
    ReadRecordFields(*type, asset.get(), *fields);
    inAsset_ = false;
  }
  return Failed() ? nullptr : asset;
}

}  // namespace seam
