#pragma once
// The reader of one scene, template or asset file, shared by the loader's source files (not for
// use outside platform/data). Reading (ObjectReader.cpp, FieldReader.cpp) plans the file's
// objects and fills detached components' fields; resolving (IdResolver.cpp) ties ids to their
// holders; building (SceneBuilder.cpp) puts the plan into the world, only when the whole file
// was read without a fault. ContentLibrary.cpp keeps the per-path caches around it.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/data/ContentLibrary.h"
#include "platform/data/JsonDocument.h"
#include "platform/scene/Registry.h"

namespace seam {

struct EventOps;

namespace loader {

// 'text', escaped.
std::string Quoted(std::string_view s);
// "a, b, c", or "none".
std::string NameList(const std::vector<std::string>& names);
std::string FieldNames(const TypeInfo& type);
std::string MethodNames(const TypeInfo& type);
// A reference value: {"ref": "id"}; the id or nothing.
const JsonValue* RefId(const JsonValue& v);

}  // namespace loader

// Reads one scene, template or asset file against the registry. Reading makes the components
// detached from any object and fills their fields; nothing enters the world until Build, which
// runs only when the whole file was read without a fault.
class SceneFileLoader {
 public:
  SceneFileLoader(ContentLibrary& library, std::string path, const JsonDocument& doc)
      : library_(library), path_(std::move(path)), doc_(doc) {}

  void ReadSceneFile(bool templateFile);
  // A scene file read by items (JsonDocument::ReadListed): each object of its list as it is
  // read, then, once the list is read, what the whole file is checked for.
  void ReadListedObject(const JsonValue& item, size_t index);
  void FinishListed();
  std::shared_ptr<void> ReadAssetFile(const TypeInfo* expected);
  bool Failed() const { return !errors_.empty(); }
  std::vector<Diagnostic>& Errors() { return errors_; }
  // The deepest level of objects read, templates placed by instance included.
  int Deepest() const { return deepest_; }
  // The objects a build of the file makes, the copies of templates placed by instance included.
  uint64_t Builds() const { return builds_; }
  std::vector<SceneObject*> Build(Transform* parent, bool asTemplate);

 private:
  struct FieldReaders;  // FieldReader.cpp: one reader per field kind
  static constexpr size_t kNone = std::numeric_limits<size_t>::max();
  struct PlannedComponent {
    std::unique_ptr<Component> component;
    bool enabled = true;
  };
  struct PlannedObject {
    std::optional<std::string_view> name, tag;  // in the document, which outlives the loader
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position, scale;
    std::optional<Quat> rotation;
    // Components sit in the loader's list, an object's side by side; children are linked.
    size_t firstComponent = 0, componentCount = 0;
    size_t firstChild = kNone, lastChild = kNone, nextSibling = kNone;
    Ref<SceneObject> instanceOf;  // a template root: held by the library, not by the loader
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
  // A template named by id whose root must have a component of a type, judged once every id of
  // the file is known.
  struct PendingHolds {
    const TypeInfo* type;
    std::string_view id;
    uint32_t offset;
    uint32_t path;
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

  // The field path as a chain of parts, formatted only when a message needs it. The parts of
  // the field being read live in the scopes that read it, on the stack; a path a message may
  // need later (a reference ahead, judged once the file is read) is copied out when kept.
  struct PathPart {
    std::string_view key;
    size_t index;
    bool isIndex;
  };
  struct PathNode {
    const PathNode* parent;
    PathPart part;
  };
  struct PathSegment {
    uint32_t parent;
    PathPart part;
  };
  static constexpr uint32_t kNoPath = std::numeric_limits<uint32_t>::max();

  // Adds a part to the field path for the life of the scope. The loader points at the scope's
  // part only while the scope lives (the destructor points it back at the parent), which GCC's
  // dangling-pointer check cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
  class PathScope {
   public:
    PathScope(SceneFileLoader& loader, std::string_view key) : PathScope(loader, {key, 0, false}) {}
    PathScope(SceneFileLoader& loader, size_t index) : PathScope(loader, {{}, index, true}) {}
    ~PathScope() { loader_.fieldPath_ = node_.parent; }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

   private:
    PathScope(SceneFileLoader& loader, PathPart part)
        : loader_(loader), node_{loader.fieldPath_, part} {
      loader_.fieldPath_ = &node_;
    }
    SceneFileLoader& loader_;
    PathNode node_;
  };
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  // Keeps the current path for a message given later.
  uint32_t KeepPath() {
    std::vector<const PathPart*> chain;
    for (const PathNode* n = fieldPath_; n; n = n->parent) chain.push_back(&n->part);
    uint32_t tip = kNoPath;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      pathSegments_.push_back({tip, **it});
      tip = static_cast<uint32_t>(pathSegments_.size() - 1);
    }
    return tip;
  }
  static std::string FormatPath(const std::vector<const PathPart*>& chain) {
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const PathPart& part = **it;
      if (part.isIndex) {
        out += "[" + std::to_string(part.index) + "]";
      } else {
        if (!out.empty()) out += '.';
        out += part.key;
      }
    }
    return out;
  }
  // A kept path.
  std::string PathText(uint32_t tip) const {
    std::vector<const PathPart*> chain;
    for (uint32_t at = tip; at != kNoPath; at = pathSegments_[at].parent) {
      chain.push_back(&pathSegments_[at].part);
    }
    return FormatPath(chain);
  }
  // The path of the field being read.
  std::string CurrentPath() const {
    std::vector<const PathPart*> chain;
    for (const PathNode* n = fieldPath_; n; n = n->parent) chain.push_back(&n->part);
    return FormatPath(chain);
  }

  void Error(uint32_t offset, std::string message) {
    ErrorAt(offset, CurrentPath(), std::move(message));
  }
  void ErrorAt(uint32_t offset, const std::string& fieldPath, std::string message) {
    JsonPosition p = doc_.PositionOf(offset);
    errors_.push_back(
        {library_.files_->DisplayName(path_), p.line, p.column, fieldPath, std::move(message)});
  }
  void Expected(const std::string& what, const JsonValue& v) {
    Error(v.offset, "expected " + what + ", found " + v.Describe());
  }
  // Reports unknown and repeated keys; true when the value is an object. With `found`, one
  // slot per allowed key, each slot gets the value of its key (the first, when repeated).
  bool CheckKeys(const JsonValue& v, std::initializer_list<std::string_view> allowed,
                 const char* what, const JsonValue** found = nullptr);
  bool CheckNoDuplicates(const JsonValue& v) {
    return !v.MayRepeatKeys() || ReportRepeats(v);
  }
  // Reports the keys an object that may repeat some gives twice; true when it gives none.
  bool ReportRepeats(const JsonValue& v);

  size_t ReadObject(const JsonValue& v, bool templateRoot);
  // Adds an object of the file (an empty `placed`) or the copy of a placed template to the
  // objects the file builds; the first that takes it past the limit is refused.
  void CountBuilt(uint64_t objects, uint32_t offset, std::string_view placed);
  // An optional string or [x, y, z] value `x` of an object's key (null when the object does
  // not give it); ReadPlacement is true when it was read.
  void ReadString(const JsonValue* x, std::string_view key, std::optional<std::string_view>& out);
  bool ReadPlacement(const JsonValue* x, std::string_view key, std::optional<Vec3>& out);
  // An optional true or false; nothing when not given or reported.
  std::optional<bool> ReadFlag(const JsonValue* x, std::string_view key);
  // The parts of an object: the template it places, its layer, its components and children.
  void ReadInstance(const JsonValue& inst, bool templateRoot, PlannedObject& object);
  void ReadLayer(const JsonValue& x, PlannedObject& object);
  void ReadComponents(const JsonValue& list, PlannedObject& object, size_t objectIndex);
  void ReadChildren(const JsonValue& list, PlannedObject& object);
  void ReadComponent(const JsonValue& v, PlannedObject& object, size_t objectIndex);
  // The registered, makeable component type a component's "type" names; null once reported.
  const TypeInfo* ComponentType(const JsonValue& typeName);
  void ReadComponentFields(const TypeInfo& type, Component& component, const JsonValue& fields);
  void DefineId(const JsonValue& v, Target target);
  void ReadValue(const FieldType& type, void* address, const JsonValue& v);
  void ReadRecordFields(const TypeInfo& type, void* record, const JsonValue& v);
  // The members of an object of field values (checked to be an object), into a component or,
  // when `component` is null, a record.
  void ReadFieldMembers(const TypeInfo& type, const JsonValue& v, Component* component,
                        void* record);
  // What the fields of a component or record require and the file does not give
  // (FieldRules.cpp). `given` holds the fields the file gives (null when it gives none); a fault
  // of a field it leaves out is placed at `at`.
  void CheckRules(const TypeInfo& type, Component* component, void* record, const JsonValue* given,
                  uint32_t at);
  void CheckRule(const TypeInfo& owner, const FieldInfo& field, const void* value,
                 const JsonValue* given, uint32_t at);
  void CheckHolds(const TypeInfo& component, const JsonValue& v);
  void CheckPendingHolds();
  void CheckNamed(const TypeInfo& owner, const FieldInfo& field, const void* value,
                  const JsonValue* given, uint32_t at);
  void CheckFile(const FieldInfo& field, const JsonValue& given);
  void ReadBindings(const FieldType& type, void* address, const JsonValue& v);
  bool ReadNumbers(const JsonValue& v, size_t minCount, size_t maxCount, float* out,
                   const char* what);
  std::optional<Vec3> ReadVec3(const JsonValue& v);
  // A list of the project's layer names, or a whole-number mask whose bits are named layers.
  std::optional<LayerMask> ReadLayerMask(const JsonValue& v);
  // " (the project names A, B)", for a message on a layer; UnknownLayer reports a layer name
  // the project does not give.
  std::string NamedLayersNote() const;
  void UnknownLayer(const JsonValue& name);
  // The holder of an id of this file; otherwise reports that no object or component has it,
  // at the field path `fieldPath()` gives (made only for the message).
  template <class PathFn>
  const Target* FindId(std::string_view id, uint32_t offset, PathFn&& fieldPath) {
    auto it = ids_.find(id);
    if (it != ids_.end()) return &it->second;
    NoSuchId(id, offset, fieldPath());
    return nullptr;
  }
  void NoSuchId(std::string_view id, uint32_t offset, const std::string& fieldPath);
  // Ties a reference to the holder of its id; false, tying nothing, when the holder does not
  // fit the field.
  bool TieRef(const PendingRef& r, const Target& t);
  void ResolvePending();
  void ResolveBinding(const PendingBinding& p);
  // A binding's {"ref": "id"} argument, checked against the type the method takes; false once
  // reported.
  bool ResolveObjectArgument(const PendingBinding& p, const JsonValue& id,
                             const std::string& argPath, ResolvedBinding& resolved);
  // Reports that no method of the name takes what the binding gives.
  void NoMethodTakes(const PendingBinding& p, const TypeInfo& type,
                     const std::vector<const MethodInfo*>& candidates, const std::string& argPath);
  Object* ObjectOf(const Target& t) const {
    return t.component ? static_cast<Object*>(t.component) : objects_[t.object].built;
  }
  SceneObject& BuildObject(size_t index, Transform* parent, bool templateRoot);

  ContentLibrary& library_;
  std::string path_;  // the file, as the library names it
  const JsonDocument& doc_;
  const PathNode* fieldPath_ = nullptr;    // the field being read
  std::vector<PathSegment> pathSegments_;  // kept paths
  std::vector<Diagnostic> errors_;
  // A list that grows without moving what it holds, in blocks of many: a file plans
  // thousands of objects, and a block per few would cost an allocation per few.
  template <class T, size_t kBlock>
  class StableList {
   public:
    T& emplace_back() {
      if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<T[]>(kBlock));
      ++size_;
      return (*this)[size_ - 1];
    }
    size_t size() const { return size_; }
    T& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const T& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }

   private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
  };
  StableList<PlannedObject, 64> objects_;
  std::vector<PlannedComponent> components_;
  std::vector<size_t> roots_;
  std::unordered_map<std::string_view, Target> ids_;  // views into the document
  std::vector<PendingRef> pendingRefs_;
  std::vector<std::pair<PendingRef, size_t>> objectRefs_;  // set at build: field -> object
  std::vector<PendingBinding> pendingBindings_;
  std::vector<PendingHolds> pendingHolds_;
  std::vector<ResolvedBinding> bindings_;
  const TypeInfo* lastType_ = nullptr;  // the component type ComponentType found last
  bool inAsset_ = false;
  int deepest_ = 0;      // the deepest level of objects read, placed templates included
  uint64_t builds_ = 0;  // see Builds()
};

// A scene file read and checked, kept until it is built: its document (unless the library
// keeps it) and the loader holding the plan, or the file's faults.
class ContentLibrary::PreparedScene {
 public:
  std::string path;
  std::unique_ptr<JsonDocument> document;
  std::optional<SceneFileLoader> loader;
  std::vector<Diagnostic> errors;  // the file cannot be read or is not JSON
  bool Failed() const { return !errors.empty() || (loader && loader->Failed()); }
  std::vector<Diagnostic> TakeErrors() {
    return errors.empty() ? std::move(loader->Errors()) : std::move(errors);
  }
};

}  // namespace seam
