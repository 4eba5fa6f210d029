#include "platform/data/ContentLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <limits>
#include <span>
#include <unordered_set>

#include "platform/core/TextEscape.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Registry.h"

namespace seam {

// ---- diagnostics and files ----

// The file name and the field path may come from the data itself; the message escapes what it
// quotes where it quotes it.
std::string Diagnostic::Format() const {
  std::string out = EscapeText(file, 300) + ":" + std::to_string(line) + ":" +
                    std::to_string(column) + ": error: ";
  if (!path.empty()) out += EscapeText(path, 300) + ": ";
  return out + message;
}

namespace {
std::string JoinMessages(const std::vector<Diagnostic>& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) {
    if (!out.empty()) out += "\n";
    out += d.Format();
  }
  return out.empty() ? "scene data does not load" : out;
}
}  // namespace

SceneDataError::SceneDataError(std::vector<Diagnostic> diagnostics)
    : std::runtime_error(JoinMessages(diagnostics)), diagnostics_(std::move(diagnostics)) {}

std::filesystem::path DiskContentFiles::DefaultRoot() {
  const char* env = std::getenv("SEAM_CONTENT_DIR");
  if (env && *env) return std::filesystem::path(env);
  std::filesystem::path local("content");
  std::error_code ec;
#ifdef SEAM_SOURCE_CONTENT_DIR
  if (!std::filesystem::exists(local / "project.json", ec)) {
    std::filesystem::path built(SEAM_SOURCE_CONTENT_DIR);
    if (std::filesystem::exists(built / "project.json", ec)) return built;
  }
#endif
  return local;
}

std::filesystem::path DiskContentFiles::Resolve(const std::string& path) const {
  std::filesystem::path p(path);
  return p.is_absolute() ? p : root_ / p;
}

std::optional<std::string> DiskContentFiles::Read(const std::string& path) const {
  std::filesystem::path p = Resolve(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // One read into a string of the file's size; a file that changes size meanwhile reads as
  // much as is there.
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string text(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(text.data(), size);
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::string DiskContentFiles::DisplayName(const std::string& path) const {
  return Resolve(path).lexically_normal().string();
}

// ---- one file ----

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();

std::string Quoted(std::string_view s) {
  return "'" + EscapeText(s) + "'";
}

std::string NameList(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

std::string FieldNames(const TypeInfo& type) {
  std::vector<std::string> names;
  for (const FieldInfo* f : type.AllFields()) names.push_back(f->name);
  return NameList(names);
}

std::string MethodNames(const TypeInfo& type) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const TypeInfo* t = &type; t; t = t->Base()) {
    for (const MethodInfo& m : t->methods) {
      if (seen.insert(m.name).second) names.push_back(m.name);
    }
  }
  return NameList(names);
}

}  // namespace

// Reads one scene, template or asset file against the registry. Reading makes the components
// detached from any object and fills their fields; nothing enters the world until Build, which
// runs only when the whole file was read without a fault.
class SceneFileLoader {
 public:
  SceneFileLoader(ContentLibrary& library, std::string path, const JsonDocument& doc)
      : library_(library), path_(std::move(path)), doc_(doc) {}

  void ReadSceneFile(bool templateFile);
  std::shared_ptr<void> ReadAssetFile(const TypeInfo* expected);
  bool Failed() const { return !errors_.empty(); }
  std::vector<Diagnostic>& Errors() { return errors_; }
  std::vector<SceneObject*> Build(Transform* parent, bool asTemplate);

 private:
  struct PlannedComponent {
    std::unique_ptr<Component> component;
    bool enabled = true;
  };
  struct PlannedObject {
    std::optional<std::string> name, tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position, scale;
    std::optional<Quat> rotation;
    // Components sit in the loader's list, an object's side by side; children are linked.
    size_t firstComponent = 0, componentCount = 0;
    size_t firstChild = kNone, lastChild = kNone, nextSibling = kNone;
    SceneObject* instanceOf = nullptr;
    SceneObject* built = nullptr;
  };
  // An id's holder: an object of this file, or one of its components.
  struct Target {
    size_t object = kNone;
    Component* component = nullptr;
    const TypeInfo* type = nullptr;
  };
  struct PendingRef {
    void* field;
    const FieldType* type;
    std::string_view id;  // in the document, which outlives the loader
    uint32_t offset;
    uint32_t path;  // kept in pathSegments_
  };
  struct PendingBinding {
    void* event;
    const EventOps* ops;
    std::string_view targetId;
    uint32_t targetOffset;
    std::string_view method;
    uint32_t methodOffset;
    const JsonValue* arg;
    bool dynamic;
    std::string path;
  };
  struct ObjectArgRef {
    size_t binding;
    Target target;
  };
  struct ResolvedBinding {
    void* event;
    const EventOps* ops;
    Target target;
    const MethodInfo* method;
    Argument argument;
    std::optional<Target> objectArg;
    bool dynamic;
  };

  // The field path as a chain of segments, formatted only when a message needs it. A segment
  // stays while a pending reference still names it; otherwise it goes when its scope ends.
  struct PathSegment {
    uint32_t parent;
    std::string_view key;
    size_t index;
    bool isIndex;
  };
  static constexpr uint32_t kNoPath = std::numeric_limits<uint32_t>::max();

  // Appends a segment to the field path for the life of the scope.
  class PathScope {
   public:
    PathScope(SceneFileLoader& loader, std::string_view key) : PathScope(loader, key, 0, false) {}
    PathScope(SceneFileLoader& loader, size_t index) : PathScope(loader, {}, index, true) {}
    ~PathScope() {
      loader_.pathTip_ = parent_;
      if (loader_.pathSegments_.size() > loader_.pathKept_) loader_.pathSegments_.pop_back();
    }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

   private:
    PathScope(SceneFileLoader& loader, std::string_view key, size_t index, bool isIndex)
        : loader_(loader), parent_(loader.pathTip_) {
      loader_.pathTip_ = static_cast<uint32_t>(loader_.pathSegments_.size());
      loader_.pathSegments_.push_back({parent_, key, index, isIndex});
    }
    SceneFileLoader& loader_;
    uint32_t parent_;
  };

  // Keeps the current path for a message given later.
  uint32_t KeepPath() {
    pathKept_ = pathSegments_.size();
    return pathTip_;
  }
  std::string PathText(uint32_t tip) const {
    std::vector<const PathSegment*> chain;
    for (uint32_t at = tip; at != kNoPath; at = pathSegments_[at].parent) {
      chain.push_back(&pathSegments_[at]);
    }
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const PathSegment& segment = **it;
      if (segment.isIndex) {
        out += "[" + std::to_string(segment.index) + "]";
      } else {
        if (!out.empty()) out += '.';
        out += segment.key;
      }
    }
    return out;
  }

  void Error(uint32_t offset, std::string message) {
    ErrorAt(offset, PathText(pathTip_), std::move(message));
  }
  void ErrorAt(uint32_t offset, const std::string& fieldPath, std::string message) {
    JsonPosition p = doc_.PositionOf(offset);
    errors_.push_back(
        {library_.files_->DisplayName(path_), p.line, p.column, fieldPath, std::move(message)});
  }
  void Expected(const std::string& what, const JsonValue& v) {
    Error(v.offset, "expected " + what + ", found " + v.Describe());
  }
  // Reports unknown and repeated keys; true when the value is an object.
  bool CheckKeys(const JsonValue& v, std::initializer_list<std::string_view> allowed,
                 const char* what);
  bool CheckNoDuplicates(const JsonValue& v);

  size_t ReadObject(const JsonValue& v, bool templateRoot);
  void ReadComponent(const JsonValue& v, PlannedObject& object, size_t objectIndex);
  void DefineId(const JsonValue& v, Target target);
  void ReadValue(const FieldType& type, void* address, const JsonValue& v);
  void ReadRecordFields(const TypeInfo& type, void* record, const JsonValue& v);
  void ReadBindings(const FieldType& type, void* address, const JsonValue& v);
  bool ReadNumbers(const JsonValue& v, size_t minCount, size_t maxCount, float* out,
                   const char* what);
  std::optional<Vec3> ReadVec3(const JsonValue& v);
  void ResolvePending();
  void ResolveBinding(const PendingBinding& p);
  Object* ObjectOf(const Target& t) const {
    return t.component ? static_cast<Object*>(t.component) : objects_[t.object].built;
  }
  SceneObject& BuildObject(size_t index, Transform* parent, bool templateRoot);

  ContentLibrary& library_;
  std::string path_;  // the file, as the library names it
  const JsonDocument& doc_;
  std::vector<PathSegment> pathSegments_;
  uint32_t pathTip_ = kNoPath;
  size_t pathKept_ = 0;
  std::vector<Diagnostic> errors_;
  std::deque<PlannedObject> objects_;  // grows without moving what it holds
  std::vector<PlannedComponent> components_;
  std::vector<size_t> roots_;
  std::unordered_map<std::string_view, Target> ids_;  // views into the document
  std::vector<PendingRef> pendingRefs_;
  std::vector<std::pair<PendingRef, size_t>> objectRefs_;  // set at build: field -> object
  std::vector<PendingBinding> pendingBindings_;
  std::vector<ResolvedBinding> bindings_;
  bool inAsset_ = false;
};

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

std::optional<Vec3> SceneFileLoader::ReadVec3(const JsonValue& v) {
  float f[3] = {0, 0, 0};
  if (!ReadNumbers(v, 3, 3, f, "a list of 3 numbers")) return std::nullopt;
  return Vec3(f[0], f[1], f[2]);
}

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
      PathScope item(*this, i);
      Expected("a number", x);
      ok = false;
    } else {
      out[i] = static_cast<float>(x.floatValue);
    }
  }
  return ok;
}

size_t SceneFileLoader::ReadObject(const JsonValue& v, bool templateRoot) {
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
      object().instanceOf = library_.TemplateFor(std::string(inst->Text()), errors_, why);
      if (!object().instanceOf) Error(inst->offset, why);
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
  for (const char* key : {"name", "tag"}) {
    const JsonValue* x = v.Find(key);
    if (!x) continue;
    PathScope scope(*this, key);
    if (x->kind != JsonValue::Kind::String) {
      Expected("a string", *x);
    } else {
      (key[0] == 'n' ? object().name : object().tag) = x->Text();
    }
  }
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
  for (const char* key : {"position", "rotation", "scale"}) {
    const JsonValue* x = v.Find(key);
    if (!x) continue;
    PathScope scope(*this, key);
    std::optional<Vec3> value = ReadVec3(*x);
    if (!value) continue;
    if (key[0] == 'p') {
      object().position = *value;
    } else if (key[0] == 'r') {
      object().rotation = Quat::Euler(*value);  // Euler angles in degrees
    } else {
      object().scale = *value;
    }
  }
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
  components_.push_back(std::move(planned));
  ++object.componentCount;
}

void SceneFileLoader::ReadRecordFields(const TypeInfo& type, void* record, const JsonValue& v) {
  if (v.kind != JsonValue::Kind::Object) {
    Expected("a " + type.name + " record (an object of its fields)", v);
    return;
  }
  CheckNoDuplicates(v);
  for (const JsonMember& m : v.Members()) {
    PathScope field(*this, m.key);
    const FieldInfo* info = type.FindField(m.key);
    if (!info) {
      Error(m.keyOffset, type.name + " has no field " + Quoted(m.key) +
                             " (its fields: " + FieldNames(type) + ")");
      continue;
    }
    ReadValue(*info->type, type.RecordFieldAddress(*info, record), m.value);
  }
}

namespace {
std::optional<Rgba> ParseHexColour(std::string_view s) {
  if (s.size() != 7 && s.size() != 9) return std::nullopt;
  if (s[0] != '#') return std::nullopt;
  float channels[4] = {0, 0, 0, 1};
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

// A reference value: {"ref": "id"}; the id or nothing.
const JsonValue* RefId(const JsonValue& v) {
  if (v.kind != JsonValue::Kind::Object || v.Members().size() != 1) return nullptr;
  const JsonValue* id = v.Find("ref");
  return id && id->kind == JsonValue::Kind::String ? id : nullptr;
}
}  // namespace

void SceneFileLoader::ReadValue(const FieldType& type, void* address, const JsonValue& v) {
  switch (type.kind) {
    case FieldKind::Int: {
      bool integral =
          v.kind == JsonValue::Kind::Integer ||
          (v.kind == JsonValue::Kind::Float && std::floor(v.floatValue) == v.floatValue);
      if (!integral) return Expected("an integer", v);
      if (v.floatValue < std::numeric_limits<int>::min() ||
          v.floatValue > std::numeric_limits<int>::max()) {
        return Error(v.offset,
                     "expected an integer, found " + v.Describe() + ", which is out of range");
      }
      *static_cast<int*>(address) = static_cast<int>(v.floatValue);
      return;
    }
    case FieldKind::Float:
    case FieldKind::Double:
      if (!v.IsNumber()) return Expected("a number", v);
      if (type.kind == FieldKind::Float) {
        if (std::fabs(v.floatValue) > std::numeric_limits<float>::max()) {
          return Error(v.offset,
                       "expected a number, found " + v.Describe() + ", which is out of range");
        }
        *static_cast<float*>(address) = static_cast<float>(v.floatValue);
      } else {
        *static_cast<double*>(address) = v.floatValue;
      }
      return;
    case FieldKind::Bool:
      if (v.kind != JsonValue::Kind::Bool) return Expected("true or false", v);
      *static_cast<bool*>(address) = v.boolValue;
      return;
    case FieldKind::String:
      if (v.kind != JsonValue::Kind::String) return Expected("a string", v);
      *static_cast<std::string*>(address) = v.Text();
      return;
    case FieldKind::Enum: {
      const EnumInfo& info = *type.enumInfo;
      std::optional<int> value;
      if (v.kind == JsonValue::Kind::String) value = info.ValueOf(v.Text());
      if (!value) {
        std::vector<std::string> names;
        for (const auto& [n, x] : info.values) names.push_back(n);
        return Expected("a " + info.name + " value name (" + NameList(names) + ")", v);
      }
      type.enumSet(address, *value);
      return;
    }
    case FieldKind::Vec3: {
      if (auto x = ReadVec3(v)) *static_cast<Vec3*>(address) = *x;
      return;
    }
    case FieldKind::Quat: {
      float f[4] = {0, 0, 0, 1};
      if (!ReadNumbers(v, 3, 4, f,
                       "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]"))
        return;
      *static_cast<Quat*>(address) =
          v.Items().size() == 3 ? Quat::Euler(f[0], f[1], f[2]) : Quat(f[0], f[1], f[2], f[3]);
      return;
    }
    case FieldKind::Rgba: {
      const char* what = "a colour [r, g, b] or [r, g, b, a] or \"#RRGGBB\" or \"#RRGGBBAA\"";
      if (v.kind == JsonValue::Kind::String) {
        auto c = ParseHexColour(v.Text());
        if (!c) return Expected(what, v);
        *static_cast<Rgba*>(address) = *c;
        return;
      }
      float f[4] = {0, 0, 0, 1};
      if (!ReadNumbers(v, 3, 4, f, what)) return;
      *static_cast<Rgba*>(address) = Rgba(f[0], f[1], f[2], f[3]);
      return;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::TemplateRef: {
      if (v.kind == JsonValue::Kind::Null) {
        type.refSet(address, nullptr);
        return;
      }
      if (type.kind == FieldKind::TemplateRef && v.kind == JsonValue::Kind::Object &&
          v.Members().size() == 1 && v.Find("template")) {
        const JsonValue& file = *v.Find("template");
        if (file.kind != JsonValue::Kind::String) {
          return Expected("the path of a template file", file);
        }
        std::string why;
        SceneObject* root = library_.TemplateFor(std::string(file.Text()), errors_, why);
        if (!root) return Error(file.offset, why);
        type.refSet(address, root);
        return;
      }
      const JsonValue* id = RefId(v);
      std::string what = type.kind == FieldKind::TemplateRef
                             ? "a template {\"template\": \"file\"} or {\"ref\": \"id\"} or null"
                             : type.Describe() + " {\"ref\": \"id\"} or null";
      if (!id) return Expected(what, v);
      if (inAsset_) return Error(v.offset, "an asset cannot refer to objects by id");
      pendingRefs_.push_back({address, &type, id->Text(), id->offset, KeepPath()});
      return;
    }
    case FieldKind::Record: {
      const TypeInfo* record = type.Target();
      if (!record) return Error(v.offset, "the record type of this field is not registered");
      ReadRecordFields(*record, address, v);
      return;
    }
    case FieldKind::List: {
      if (v.kind != JsonValue::Kind::Array) return Expected(type.Describe(), v);
      if (type.fixedSize && v.Items().size() != type.fixedSize) return Expected(type.Describe(), v);
      type.listResize(address, v.Items().size());
      for (size_t i = 0; i < v.Items().size(); ++i) {
        PathScope item(*this, i);
        ReadValue(*type.element, type.listAt(address, i), v.Items()[i]);
      }
      return;
    }
    case FieldKind::Event:
      ReadBindings(type, address, v);
      return;
    case FieldKind::Asset: {
      const TypeInfo* record = type.Target();
      if (!record) return Error(v.offset, "the asset type of this field is not registered");
      if (v.kind == JsonValue::Kind::Null) {
        type.assetSet(address, nullptr);
        return;
      }
      if (v.kind == JsonValue::Kind::String) {
        std::string why;
        std::shared_ptr<void> asset =
            library_.AssetFor(std::string(v.Text()), *record, errors_, why);
        if (!asset) return Error(v.offset, why);
        type.assetSet(address, std::move(asset));
        return;
      }
      if (v.kind != JsonValue::Kind::Object) {
        return Expected("the path of a " + record->name + " asset file or its fields inline", v);
      }
      std::shared_ptr<void> asset = type.assetMake();
      bool wasInAsset = inAsset_;
      inAsset_ = true;
      ReadRecordFields(*record, asset.get(), v);
      inAsset_ = wasInAsset;
      type.assetSet(address, std::move(asset));
      return;
    }
  }
}

void SceneFileLoader::ReadBindings(const FieldType& type, void* address, const JsonValue& v) {
  if (v.kind != JsonValue::Kind::Array) {
    return Expected("a list of bindings {\"target\": \"id\", \"method\": \"Name\"}", v);
  }
  if (inAsset_ && !v.Items().empty()) return Error(v.offset, "an asset cannot bind events");
  for (size_t i = 0; i < v.Items().size(); ++i) {
    PathScope item(*this, i);
    const JsonValue& b = v.Items()[i];
    if (!CheckKeys(b, {"target", "method", "arg", "dynamic"}, "a binding")) continue;
    const JsonValue* target = b.Find("target");
    const JsonValue* method = b.Find("method");
    const JsonValue* dynamic = b.Find("dynamic");
    const JsonValue* arg = b.Find("arg");
    bool ok = true;
    if (!target || target->kind != JsonValue::Kind::String) {
      PathScope s(*this, "target");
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
      if (isDynamic && arg) {
        Error(dynamic->offset, "a binding takes either \"arg\" or \"dynamic\", not both");
        ok = false;
      }
    }
    if (!ok) continue;
    pendingBindings_.push_back({address, type.event, target->Text(), target->offset, method->Text(),
                                method->offset, arg, isDynamic, PathText(pathTip_)});
  }
}

void SceneFileLoader::ResolvePending() {
  auto lookup = [&](std::string_view id, uint32_t offset, uint32_t path) -> const Target* {
    auto it = ids_.find(id);
    if (it == ids_.end()) {
      ErrorAt(offset, PathText(path),
              "no object or component has the id " + Quoted(id) + " in this file");
      return nullptr;
    }
    return &it->second;
  };
  for (PendingRef& r : pendingRefs_) {
    const Target* t = lookup(r.id, r.offset, r.path);
    if (!t) continue;
    const FieldType& type = *r.type;
    if (type.kind == FieldKind::ComponentRef) {
      if (!t->component) {
        ErrorAt(r.offset, PathText(r.path),
                "expected " + type.Describe() + ", found the object " + Quoted(r.id));
      } else if (!type.refSet(r.field, t->component)) {
        ErrorAt(r.offset, PathText(r.path),
                "expected " + type.Describe() + ", found the " + t->type->name + " component " +
                    Quoted(r.id));
      }
    } else if (t->component) {
      ErrorAt(r.offset, PathText(r.path),
              std::string("expected ") +
                  (type.kind == FieldKind::TemplateRef ? "an object to copy"
                                                       : "a reference to a scene object") +
                  ", found the " + t->type->name + " component " + Quoted(r.id));
    } else {
      objectRefs_.emplace_back(r, t->object);
    }
  }
  for (const PendingBinding& b : pendingBindings_) ResolveBinding(b);
}

void SceneFileLoader::ResolveBinding(const PendingBinding& p) {
  auto it = ids_.find(p.targetId);
  if (it == ids_.end()) {
    ErrorAt(p.targetOffset, p.path + ".target",
            "no object or component has the id " + Quoted(p.targetId) + " in this file");
    return;
  }
  const Target& target = it->second;
  const TypeInfo* type =
      target.component ? target.type : TypeRegistry::Global().Find(typeid(SceneObject));
  std::vector<const MethodInfo*> candidates = type->MethodsNamed(p.method);
  if (candidates.empty()) {
    ErrorAt(p.methodOffset, p.path + ".method",
            type->name + " " + Quoted(p.targetId) + " has no method " + Quoted(p.method) +
                " (its methods: " + MethodNames(*type) + ")");
    return;
  }
  auto find = [&](ArgKind kind) -> const MethodInfo* {
    for (const MethodInfo* m : candidates) {
      if (m->arg == kind) return m;
    }
    return nullptr;
  };
  ResolvedBinding resolved{p.event,          p.ops,        target,   nullptr,
                           Argument::None(), std::nullopt, p.dynamic};
  const JsonValue* arg = p.arg;
  std::string argPath = p.path + ".arg";
  if (p.dynamic) {
    resolved.method = find(ArgKind::Float);
  } else if (!arg) {
    resolved.method = find(ArgKind::None);
  } else if (arg->kind == JsonValue::Kind::Bool) {
    resolved.method = find(ArgKind::Bool);
    resolved.argument = Argument::Bool(arg->boolValue);
  } else if (arg->kind == JsonValue::Kind::Integer && find(ArgKind::Int)) {
    if (arg->intValue < std::numeric_limits<int>::min() ||
        arg->intValue > std::numeric_limits<int>::max()) {
      ErrorAt(arg->offset, argPath,
              "the integer " + std::to_string(arg->intValue) + " is out of range");
      return;
    }
    resolved.method = find(ArgKind::Int);
    resolved.argument = Argument::Int(static_cast<int>(arg->intValue));
  } else if (arg->IsNumber()) {
    resolved.method = find(ArgKind::Float);
    resolved.argument = Argument::Float(static_cast<float>(arg->floatValue));
  } else if (arg->kind == JsonValue::Kind::String) {
    resolved.method = find(ArgKind::String);
    resolved.argument = Argument::String(std::string(arg->Text()));
  } else if (const JsonValue* id = RefId(*arg)) {
    resolved.method = find(ArgKind::Object);
    if (resolved.method) {
      auto at = ids_.find(id->Text());
      if (at == ids_.end()) {
        ErrorAt(id->offset, argPath,
                "no object or component has the id " + Quoted(id->Text()) + " in this file");
        return;
      }
      std::type_index wanted = resolved.method->objectArgType;
      const TypeInfo* wantedType = TypeRegistry::Global().Find(wanted);
      bool fits = true;
      if (wanted == typeid(SceneObject)) {
        fits = !at->second.component;
      } else if (wantedType && wantedType->kind == TypeKind::Component) {
        fits = at->second.component && at->second.type->IsA(*wantedType);
      }
      if (!fits) {
        ErrorAt(id->offset, argPath,
                "the method " + Quoted(p.method) + " takes " +
                    (wantedType ? "a " + wantedType->name : std::string("another object")) +
                    ", found " +
                    (at->second.component ? "the " + at->second.type->name + " component "
                                          : std::string("the object ")) +
                    Quoted(id->Text()));
        return;
      }
      resolved.argument.kind = ArgKind::Object;
      resolved.objectArg = at->second;
    }
  } else {
    ErrorAt(
        arg->offset, argPath,
        "expected a bool, number, string or {\"ref\": \"id\"} argument, found " + arg->Describe());
    return;
  }
  if (!resolved.method) {
    std::string given = p.dynamic ? "the event's own float"
                        : !arg    ? "no argument"
                                  : arg->Describe();
    std::string takes;
    for (const MethodInfo* m : candidates) {
      takes += (takes.empty() ? "" : " or ") + std::string(ArgKindName(m->arg));
    }
    ErrorAt(arg ? arg->offset : p.methodOffset, arg ? argPath : p.path + ".method",
            "the method " + Quoted(p.method) + " of " + type->name + " takes " + takes +
                ", found " + given);
    return;
  }
  bindings_.push_back(std::move(resolved));
}

SceneObject& SceneFileLoader::BuildObject(size_t index, Transform* parent, bool templateRoot) {
  World& world = library_.world_;
  PlannedObject& p = objects_[index];
  SceneObject* o;
  if (p.instanceOf) {
    o = &world.Instantiate(*p.instanceOf, parent);
    if (p.name) o->SetName(*p.name);
  } else if (templateRoot) {
    o = &world.CreateTemplateRoot(p.name.value_or("Object"));
  } else {
    o = &world.CreateObject(p.name.value_or("Object"), parent);
  }
  if (p.tag) o->SetTag(*p.tag);
  if (p.layer) o->SetLayer(*p.layer);
  Transform& t = o->GetTransform();
  if (p.position) t.SetLocalPosition(*p.position);
  if (p.rotation) t.SetLocalRotation(*p.rotation);
  if (p.scale) t.SetLocalScale(*p.scale);
  if (p.active) o->SetActive(*p.active);
  for (size_t i = 0; i < p.componentCount; ++i) {
    PlannedComponent& c = components_[p.firstComponent + i];
    Component& added = o->AddComponent(std::move(c.component));
    if (!c.enabled) added.SetEnabled(false);
  }
  p.built = o;
  for (size_t child = p.firstChild; child != kNone; child = objects_[child].nextSibling) {
    BuildObject(child, &t, false);
  }
  return *o;
}

std::vector<SceneObject*> SceneFileLoader::Build(Transform* parent, bool asTemplate) {
  World::BuildScope scope(library_.world_);
  std::vector<SceneObject*> roots;
  for (size_t r : roots_) roots.push_back(&BuildObject(r, parent, asTemplate));
  for (auto& [ref, object] : objectRefs_) ref.type->refSet(ref.field, objects_[object].built);
  for (ResolvedBinding& b : bindings_) {
    EventBinding binding;
    binding.target = Ref<Object>(ObjectOf(b.target));
    binding.method = b.method;
    binding.argument = b.argument;
    if (b.objectArg) binding.argument.objectValue = Ref<Object>(ObjectOf(*b.objectArg));
    binding.passEventValue = b.dynamic;
    b.ops->addBinding(b.event, std::move(binding));
  }
  return roots;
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

namespace seam {

// ---- the library ----

ContentLibrary::ContentLibrary(World& world)
    : world_(world), files_(std::make_shared<DiskContentFiles>(DiskContentFiles::DefaultRoot())) {}

ContentLibrary::~ContentLibrary() = default;

void ContentLibrary::SetFiles(std::shared_ptr<const ContentFiles> files) {
  files_ = std::move(files);
  documents_.clear();
  unreadable_.clear();
  templates_.clear();
  assets_.clear();
}

const JsonDocument* ContentLibrary::Document(const std::string& path, Diagnostic* error) {
  if (auto it = documents_.find(path); it != documents_.end()) return it->second.get();
  auto bad = unreadable_.find(path);
  if (bad == unreadable_.end()) {
    Diagnostic d{files_->DisplayName(path), 1, 1, "", ""};
    std::optional<std::string> text = files_->Read(path);
    if (!text) {
      d.message = "the file cannot be read";
    } else {
      auto doc = std::make_unique<JsonDocument>(JsonDocument::Parse(std::move(*text)));
      if (doc->Ok()) return documents_.emplace(path, std::move(doc)).first->second.get();
      JsonPosition p = doc->PositionOf(doc->ErrorOffset());
      d.line = p.line;
      d.column = p.column;
      d.message = "not valid JSON: " + doc->ErrorMessage();
    }
    bad = unreadable_.emplace(path, std::move(d)).first;
  }
  if (error) *error = bad->second;
  return nullptr;
}

namespace {
// Keeps the chain of files being read, so a file that names itself, directly or through
// others, is found instead of recursing.
class LoadingScope {
 public:
  LoadingScope(std::vector<std::string>& chain, const std::string& path) : chain_(chain) {
    chain_.push_back(path);
  }
  ~LoadingScope() { chain_.pop_back(); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  std::vector<std::string>& chain_;
};

std::string CycleText(const std::vector<std::string>& chain, const std::string& path) {
  std::string out;
  bool inCycle = false;
  for (const std::string& p : chain) {
    inCycle = inCycle || p == path;
    if (inCycle) out += EscapeText(p, 120) + " -> ";
  }
  return out + EscapeText(path, 120);
}
}  // namespace

std::vector<SceneObject*> ContentLibrary::LoadScene(const std::string& path, Transform* parent) {
  Diagnostic error;
  const JsonDocument* doc = Document(path, &error);
  if (!doc) throw SceneDataError({error});
  SceneFileLoader loader(*this, path, *doc);
  {
    LoadingScope scope(loading_, path);
    loader.ReadSceneFile(false);
  }
  if (loader.Failed()) throw SceneDataError(std::move(loader.Errors()));
  return loader.Build(parent, false);
}

SceneObject& ContentLibrary::Template(const std::string& path) {
  std::vector<Diagnostic> errors;
  std::string why;
  SceneObject* root = TemplateFor(path, errors, why);
  if (!root) {
    if (errors.empty()) errors.push_back({files_->DisplayName(path), 1, 1, "", why});
    throw SceneDataError(std::move(errors));
  }
  return *root;
}

std::shared_ptr<void> ContentLibrary::Asset(const std::string& path, const TypeInfo& type) {
  std::vector<Diagnostic> errors;
  std::string why;
  std::shared_ptr<void> asset = AssetFor(path, type, errors, why);
  if (!asset) {
    if (errors.empty()) errors.push_back({files_->DisplayName(path), 1, 1, "", why});
    throw SceneDataError(std::move(errors));
  }
  return asset;
}

SceneObject* ContentLibrary::TemplateFor(const std::string& path, std::vector<Diagnostic>& out,
                                         std::string& why) {
  auto it = templates_.find(path);
  if (it != templates_.end()) {
    if (SceneObject* root = it->second.root.Get()) return root;
    if (!it->second.errors.empty()) {
      why = it->second.why;
      return nullptr;
    }
    templates_.erase(it);  // its root was destroyed: read the file again
  }
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    why = "the template " + EscapeText(path, 120) + " contains itself (" +
          CycleText(loading_, path) + ")";
    return nullptr;
  }
  Diagnostic error;
  const JsonDocument* doc = Document(path, &error);
  if (!doc) {
    why = error.message == "the file cannot be read"
              ? "the template file " + EscapeText(path, 120) + " cannot be read"
              : "the template " + EscapeText(path, 120) + " does not load";
    if (error.message != "the file cannot be read") out.push_back(error);
    templates_[path].errors.push_back(error);
    templates_[path].why = why;
    return nullptr;
  }
  SceneFileLoader loader(*this, path, *doc);
  {
    LoadingScope scope(loading_, path);
    loader.ReadSceneFile(true);
  }
  if (loader.Failed()) {
    why = "the template " + EscapeText(path, 120) + " does not load";
    out.insert(out.end(), loader.Errors().begin(), loader.Errors().end());
    templates_[path].errors = std::move(loader.Errors());
    templates_[path].why = why;
    return nullptr;
  }
  SceneObject* root = loader.Build(nullptr, true).front();
  templates_[path].root = Ref<SceneObject>(root);
  return root;
}

std::shared_ptr<void> ContentLibrary::AssetFor(const std::string& path, const TypeInfo& type,
                                               std::vector<Diagnostic>& out, std::string& why) {
  auto it = assets_.find(path);
  if (it == assets_.end()) {
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
      why = "the asset " + EscapeText(path, 120) + " contains itself (" +
            CycleText(loading_, path) + ")";
      return nullptr;
    }
    AssetEntry entry;
    Diagnostic error;
    const JsonDocument* doc = Document(path, &error);
    if (!doc) {
      if (error.message != "the file cannot be read") out.push_back(error);
      entry.errors.push_back(error);
    } else {
      SceneFileLoader loader(*this, path, *doc);
      {
        LoadingScope scope(loading_, path);
        entry.asset = loader.ReadAssetFile(nullptr);
      }
      if (loader.Failed()) {
        entry.asset = nullptr;
        out.insert(out.end(), loader.Errors().begin(), loader.Errors().end());
        entry.errors = std::move(loader.Errors());
      } else if (const JsonValue* t = doc->Root().Find("type")) {
        entry.type = TypeRegistry::Global().Find(t->Text());
      }
    }
    it = assets_.emplace(path, std::move(entry)).first;
  }
  const AssetEntry& entry = it->second;
  if (!entry.asset) {
    why = !entry.errors.empty() && entry.errors.front().message == "the file cannot be read"
              ? "the asset file " + EscapeText(path, 120) + " cannot be read"
              : "the asset " + EscapeText(path, 120) + " does not load";
    return nullptr;
  }
  if (entry.type != &type) {
    why = "expected a " + type.name + " asset, but " + EscapeText(path, 120) + " holds a " +
          entry.type->name;
    return nullptr;
  }
  return entry.asset;
}

std::vector<Diagnostic> ContentLibrary::Check(const std::string& path) {
  Diagnostic error;
  const JsonDocument* doc = Document(path, &error);
  if (!doc) return {error};
  SceneFileLoader loader(*this, path, *doc);
  LoadingScope scope(loading_, path);
  const JsonValue& root = doc->Root();
  if (root.kind == JsonValue::Kind::Object && root.Find("type") && !root.Find("objects")) {
    loader.ReadAssetFile(nullptr);
  } else {
    loader.ReadSceneFile(false);
  }
  return std::move(loader.Errors());
}

}  // namespace seam
