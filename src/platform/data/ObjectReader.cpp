// Reading a file's objects and components into the plan: keys, ids, names, placement, the
// component list and children, and the whole of an asset file.

#include <algorithm>
#include <span>

#include "platform/core/TextEscape.h"
#include "platform/data/SceneFileLoader.h"

namespace seam {

using namespace loader;

// Returns true when no key repeats. Each member that repeats an earlier one gives one error, so a
// key given three times gives two.
bool SceneFileLoader::ReportRepeats(const JsonValue& v) {
  std::span<const JsonMember> members = v.Members();
  // A repeat of an earlier key is reported at the repeat, in file order. Small objects, the
  // usual case, compare pairwise; large ones sort their keys so the check stays n log n.
  std::vector<size_t> repeats;
  if (members.size() <= 16) {
    for (size_t i = 1; i < members.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (SameKey(members[i].Key(), members[j].Key())) {
          // One match is enough: stopping here keeps a third "a" from being listed twice, once for
          // each earlier "a".
          repeats.push_back(i);
          break;
        }
      }
    }
  } else {
    std::vector<size_t> order(members.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The sort must be stable: equal keys stay in file order, so the first of a run is the
    // earliest and only the later ones are reported. Keys b, a, b give the order 1, 0, 2, and the
    // last pair puts index 2 in the list.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return members[a].Key() < members[b].Key(); });
    for (size_t k = 1; k < order.size(); ++k) {
      if (members[order[k]].Key() == members[order[k - 1]].Key()) repeats.push_back(order[k]);
    }
    // The indices were gathered in key order; sorting them brings the errors back into file order.
    std::sort(repeats.begin(), repeats.end());
  }
  for (size_t i : repeats) {
    Error(members[i].keyOffset, "the key " + Quoted(members[i].Key()) + " appears twice");
  }
  return repeats.empty();
}

// False only when the value is not an object. Repeated and unknown keys are reported but still
// give true, so that the caller reads on and finds further errors. When `found` is given, it needs
// one slot for each allowed key, all null at the start; slot k then points at the value of the
// k-th allowed key and stays null when that key is absent.
bool SceneFileLoader::CheckKeys(const JsonValue& v, std::initializer_list<std::string_view> allowed,
                                const char* what, const JsonValue** found) {
  if (v.kind != JsonValue::Kind::Object) {
    Expected(what, v);
    return false;
  }
  CheckNoDuplicates(v);
  // Keys mostly come in the order of the list: each search starts after the last key found.
  const std::string_view* keys = allowed.begin();
  const size_t count = allowed.size();
  size_t next = 0;
  for (const JsonMember& m : v.Members()) {
    size_t k = count;
    for (size_t tried = 0; tried < count; ++tried) {
      // Wraps around the end of the list, so each allowed key is tried once wherever the search
      // starts. With 11 keys and `next` at 9, the third try (`tried` = 2) looks at 9 + 2 - 11 = 0.
      const size_t at = next + tried < count ? next + tried : next + tried - count;
      if (SameKey(keys[at], m.Key())) {
        k = at;
        next = at + 1 < count ? at + 1 : 0;
        break;
      }
    }
    if (k < count) {
      if (found && !found[k]) found[k] = &m.value;  // a repeat was reported; the first counts
    } else {
      std::vector<std::string> names(allowed.begin(), allowed.end());
      Error(m.keyOffset,
            "unknown key " + Quoted(m.Key()) + " (expected one of " + NameList(names) + ")");
    }
  }
  return true;
}

// Plans each object of the root's list and keeps the indices of the top-level ones in `roots_`. If
// the outer shape is wrong it returns before any object is read.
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
    // `kNone` means that no object was planned, and the reason has been reported. The rest of the
    // list is still read.
    if (index != kNone) roots_.push_back(index);
  }
  // Comes after the whole list, when DefineId has seen the ids of all the objects read, later ones
  // included.
  ResolvePending();
}

// One step of reading the list item by item. The two scopes build the same path as the loop in
// ReadSceneFile, so a message names the same place either way. Nothing is resolved here: that
// waits for FinishListed, after the last item.
void SceneFileLoader::ReadListedObject(const JsonValue& item, size_t index) {
  PathScope scope(*this, "objects");
  PathScope at(*this, index);
  size_t object = ReadObject(item, false);
  if (object != kNone) roots_.push_back(object);
}

void SceneFileLoader::FinishListed() {
  // The file's own keys are reported first, as a whole read reports them.
  const auto read = static_cast<std::ptrdiff_t>(errors_.size());
  CheckKeys(doc_.Root(), {"objects"}, "an object with a list of \"objects\"");
  // Moves the errors CheckKeys just added in front of those of the items: with A and B from the
  // items and C from the root, A B C becomes C A B.
  std::rotate(errors_.begin(), errors_.begin() + read, errors_.end());
  ResolvePending();
}

// Enters the id of an object or a component; both share one set of names within the file.
void SceneFileLoader::DefineId(const JsonValue& v, Target target) {
  PathScope scope(*this, "id");
  if (v.kind != JsonValue::Kind::String || v.Text().empty()) {
    Expected("a non-empty string id", v);
    return;
  }
  // emplace leaves an existing entry alone, so a repeated id goes on naming its first owner.
  if (!ids_.emplace(v.Text(), target).second) {
    Error(v.offset, "the id " + Quoted(v.Text()) + " is used twice in this file");
  }
}

// A missing key or a value of the wrong kind leaves `out` as it was. What is stored is a view, not
// a copy, so it must not outlive the characters it points at.
void SceneFileLoader::ReadString(const JsonValue* x, std::string_view key,
                                 std::optional<std::string_view>& out) {
  if (!x) return;
  PathScope scope(*this, key);
  if (x->kind != JsonValue::Kind::String) {
    Expected("a string", *x);
  } else {
    out = x->Text();
  }
}

// Empty both for a missing key and for a value that is not a flag; only the second is reported.
std::optional<bool> SceneFileLoader::ReadFlag(const JsonValue* x, std::string_view key) {
  if (!x) return std::nullopt;
  PathScope scope(*this, key);
  if (x->kind != JsonValue::Kind::Bool) {
    Expected("true or false", *x);
    return std::nullopt;
  }
  return x->boolValue;
}

// True only when a vector was read. A missing key leaves `out` alone, while a value that cannot be
// read empties it.
bool SceneFileLoader::ReadPlacement(const JsonValue* x, std::string_view key,
                                    std::optional<Vec3>& out) {
  if (!x) return false;
  PathScope scope(*this, key);
  out = ReadVec3(*x);
  return out.has_value();
}

namespace {
// Holds a nesting level one higher for as long as it lives. The destructor lowers it on every way
// out of the reading method; a copy would lower it twice, so copying is off.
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

// Adds to the file's running total and reports only the call that takes it past the limit. A total
// of kMax - 1 plus 1 is still fine; the next object gives the error, and later calls find `under`
// false and stay silent. `placed` is the template's path, or empty for an ordinary object.
void SceneFileLoader::CountBuilt(uint64_t objects, uint32_t offset, std::string_view placed) {
  constexpr uint64_t kMax = ContentLibrary::kMaxBuiltObjects;
  const bool under = builds_ <= kMax;
  builds_ += objects;  // each term is at most kMax, so the sum cannot wrap
  if (!under || builds_ <= kMax) return;
  std::string message = "the file builds more than " + std::to_string(kMax) + " objects";
  if (!placed.empty()) {
    message = "the template " + EscapeText(placed, 120) + " builds " + std::to_string(objects) +
              " objects; placed here, " + message;
  }
  Error(offset, message + " (the copies of templates placed by \"instance\" count)");
}

// Plans one object and, through ReadChildren, everything below it. Returns its index in
// `objects_`, or `kNone` when it nests too deep or is not an object. A mistake in one of its parts
// is reported but still leaves it planned, so the other parts are checked too.
size_t SceneFileLoader::ReadObject(const JsonValue& v, bool templateRoot) {
  // Checked before the object is read, so that no walk goes further down.
  if (library_.objectDepth_ >= ContentLibrary::kMaxObjectDepth) {
    Error(v.offset, "objects nest more than " + std::to_string(ContentLibrary::kMaxObjectDepth) +
                        " levels deep (the objects of templates placed by \"instance\" count)");
    return kNone;
  }
  // The level is kept in the library, not in this loader, so it is shared by whatever reads
  // through the same library. A top-level object of a file read at level 0 is at level 1.
  LevelScope level(library_.objectDepth_);
  deepest_ = std::max(deepest_, library_.objectDepth_);
  // The keys an object may have, in the order of the list below.
  enum Key {
    kId,
    kName,
    kActive,
    kTag,
    kLayer,
    kPosition,
    kRotation,
    kScale,
    kComponents,
    kChildren,
    kInstance,
    kKeyCount
  };
  // Must start as nulls: CheckKeys fills only empty slots, and a slot left null means the key is
  // absent.
  const JsonValue* key[kKeyCount] = {};
  if (!CheckKeys(v,
                 {"id", "name", "active", "tag", "layer", "position", "rotation", "scale",
                  "components", "children", "instance"},
                 "an object", key)) {
    return kNone;
  }
  const size_t index = objects_.size();
  // Reading the children appends to `objects_` while `object` is still in use, so the container
  // must be one that keeps references valid as it grows.
  PlannedObject& object = objects_.emplace_back();  // the reference stays good
  if (const JsonValue* inst = key[kInstance]) {
    ReadInstance(*inst, templateRoot, object);
    for (const char* part : {"components", "children"}) {
      if (const JsonValue* x = v.Find(part)) {
        PathScope s(*this, part);
        Error(x->offset,
              "an instance takes no " + std::string(part) + " (they come from its template)");
      }
    }
  } else {
    // An instance is counted in ReadInstance by the size of its template, which includes the root
    // that takes its place, so it gets no extra 1 here.
    CountBuilt(1, v.offset, {});
  }
  if (const JsonValue* id = key[kId]) DefineId(*id, Target{index, nullptr, nullptr});
  ReadString(key[kName], "name", object.name);
  ReadString(key[kTag], "tag", object.tag);
  object.active = ReadFlag(key[kActive], "active");
  if (const JsonValue* x = key[kLayer]) ReadLayer(*x, object);
  ReadPlacement(key[kPosition], "position", object.position);
  // The file gives angles but the plan holds a quaternion, so the vector goes through a local and
  // is converted only when it was read.
  if (std::optional<Vec3> euler; ReadPlacement(key[kRotation], "rotation", euler)) {
    object.rotation = Quat::Euler(*euler);  // Euler angles in degrees
  }
  ReadPlacement(key[kScale], "scale", object.scale);
  // Set before the object's own components are read, and those before the children's, so that they
  // lie side by side. With 5 components planned so far and 2 here, the object has 5 and 6, and its
  // first child starts at 7.
  object.firstComponent = components_.size();
  if (const JsonValue* list = key[kComponents]) ReadComponents(*list, object, index);
  if (const JsonValue* list = key[kChildren]) ReadChildren(*list, object);
  return index;
}

void SceneFileLoader::ReadInstance(const JsonValue& inst, bool templateRoot,
                                   PlannedObject& object) {
  PathScope scope(*this, "instance");
  // ReadObject has already raised the level, so this is the level of the instance itself.
  const int here = library_.objectDepth_;
  if (templateRoot) {
    Error(inst.offset, "the root of a template file cannot be an instance");
    return;
  }
  if (inst.kind != JsonValue::Kind::String) {
    Expected("the path of a template file", inst);
    return;
  }
  std::string why;
  ContentLibrary::TemplateSize size;
  SceneObject* root = library_.TemplateFor(std::string(inst.Text()), errors_, why, &size);
  if (root) object.instanceOf = Ref<SceneObject>(*root);
  // The template's root takes this object's place.
  if (!object.instanceOf) {
    Error(inst.offset, why);
  } else if (here - 1 + size.height > ContentLibrary::kMaxObjectDepth) {
    Error(inst.offset, "the template " + EscapeText(inst.Text(), 120) + " holds " +
                           std::to_string(size.height) +
                           " levels of objects; placed here, at level " + std::to_string(here) +
                           ", objects nest more than " +
                           std::to_string(ContentLibrary::kMaxObjectDepth) + " levels deep");
  } else {
    // Counts the whole template at each place it is used: one of 40 objects placed three times
    // adds 120.
    CountBuilt(size.objects, inst.offset, inst.Text());
  }
  // The template's root sits at level `here`, hence the minus one: placed at level 3, a template 4
  // levels high reaches down to 3 - 1 + 4 = 6.
  deepest_ = std::max(deepest_, here - 1 + size.height);
}

// Takes a layer by name or by number; anything else is reported and leaves the object's layer
// unset by this call. Only a whole number will do: 3 is accepted, but 3.0 is read as a Float and
// refused.
void SceneFileLoader::ReadLayer(const JsonValue& x, PlannedObject& object) {
  PathScope scope(*this, "layer");
  if (x.kind == JsonValue::Kind::String) {
    if (auto layer = library_.world_.Layers().Find(x.Text())) {
      object.layer = *layer;
    } else {
      UnknownLayer(x);
    }
  } else if (x.kind == JsonValue::Kind::Integer && x.IntValue() >= 0 &&
             x.IntValue() < LayerSettings::kCount) {
    object.layer = static_cast<int>(x.IntValue());
  } else {
    // The range is spelled out in the text, so it has to change together with
    // `LayerSettings::kCount`.
    Expected("a layer name or a layer number from 0 to 31", x);
  }
}

void SceneFileLoader::ReadComponents(const JsonValue& list, PlannedObject& object,
                                     size_t objectIndex) {
  PathScope scope(*this, "components");
  if (list.kind != JsonValue::Kind::Array) return Expected("a list of components", list);
  for (size_t i = 0; i < list.Items().size(); ++i) {
    PathScope item(*this, i);
    ReadComponent(list.Items()[i], object, objectIndex);
  }
}

// Links the children through indices: `firstChild` on the parent, then `nextSibling` from each to
// the next. They cannot be a plain range, since a child's own descendants are planned before its
// next sibling.
void SceneFileLoader::ReadChildren(const JsonValue& list, PlannedObject& object) {
  PathScope scope(*this, "children");
  if (list.kind != JsonValue::Kind::Array) return Expected("a list of objects", list);
  for (size_t i = 0; i < list.Items().size(); ++i) {
    PathScope item(*this, i);
    size_t child = ReadObject(list.Items()[i], false);
    // A child that was not planned is left out, so the chain has no gap.
    if (child == kNone) continue;
    (object.lastChild == kNone ? object.firstChild : objects_[object.lastChild].nextSibling) =
        child;
    // Moved on only after the link is made. For children at 4 and 7, the first sets `firstChild`
    // to 4; the second finds `lastChild` at 4, sets the `nextSibling` of object 4 to 7, and leaves
    // `lastChild` at 7.
    object.lastChild = child;
  }
}

// Makes the component first and then reads its values straight into it. Without a usable type
// nothing is planned, and its id and fields are not looked at.
void SceneFileLoader::ReadComponent(const JsonValue& v, PlannedObject& object, size_t objectIndex) {
  enum Key { kType, kId, kEnabled, kFields, kKeyCount };  // in the order of the list below
  const JsonValue* key[kKeyCount] = {};
  if (!CheckKeys(v, {"type", "id", "enabled", "fields"}, "a component", key)) return;
  const JsonValue* typeName = key[kType];
  if (!typeName) {
    Error(v.offset, "a component needs a \"type\"");
    return;
  }
  const TypeInfo* type = ComponentType(*typeName);
  if (!type) return;
  PlannedComponent planned;
  planned.component = type->create();
  Component& component = *planned.component;
  // The id's target points at the component itself, not at `planned`, which is moved into the list
  // below.
  if (const JsonValue* id = key[kId]) DefineId(*id, Target{objectIndex, &component, type});
  if (std::optional<bool> enabled = ReadFlag(key[kEnabled], "enabled")) planned.enabled = *enabled;
  const JsonValue* fields = key[kFields];
  if (fields) ReadComponentFields(*type, component, *fields);
  if (type->HasRules()) {
    PathScope scope(*this, "fields");
    // Rules are checked even when the file gives no fields, on the component as it was created. A
    // `fields` of the wrong kind was reported above and is passed as null. Without fields, errors
    // point at the type name.
    CheckRules(*type, &component, nullptr,
               fields && fields->kind == JsonValue::Kind::Object ? fields : nullptr,
               fields ? fields->offset : typeName->offset);
  }
  components_.push_back(std::move(planned));
  // Counted only once the component is in the list, so that `firstComponent` and this count always
  // describe the same run.
  ++object.componentCount;
}

const TypeInfo* SceneFileLoader::ComponentType(const JsonValue& typeName) {
  // Components of one type often follow each other: the last type found is asked first.
  if (lastType_ && typeName.kind == JsonValue::Kind::String &&
      SameKey(typeName.Text(), lastType_->name))
    return lastType_;
  PathScope scope(*this, "type");
  if (typeName.kind != JsonValue::Kind::String) {
    Expected("a component type name", typeName);
    return nullptr;
  }
  const TypeInfo* type = TypeRegistry::Global().Find(typeName.Text());
  if (!type || type->kind != TypeKind::Component) {
    Error(typeName.offset, "unknown component type " + Quoted(typeName.Text()));
    return nullptr;
  }
  if (!type->create) {
    Error(typeName.offset,
          "the component type " + Quoted(type->name) + " is abstract and cannot be made");
    return nullptr;
  }
  // Remembered only after passing every check above, which is why the shortcut at the top may skip
  // them.
  lastType_ = type;
  return type;
}

void SceneFileLoader::ReadComponentFields(const TypeInfo& type, Component& component,
                                          const JsonValue& fields) {
  PathScope scope(*this, "fields");
  if (fields.kind != JsonValue::Kind::Object) return Expected("an object of field values", fields);
  ReadFieldMembers(type, fields, &component, nullptr);
}

// Reads a whole asset file into a new record, or gives null after reporting why not. `expected`
// may be null, which accepts any record type; otherwise the type must be that very one.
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
    // Set only while the record's own fields are read, and cleared again before the result is
    // decided.
    inAsset_ = true;
    ReadRecordFields(*type, asset.get(), *fields);
    inAsset_ = false;
  }
  // Unknown keys and bad fields do not stop the reading, so one pass reports them all; a record
  // with errors is then dropped here rather than handed out half filled.
  return Failed() ? nullptr : asset;
}

}  // namespace seam
