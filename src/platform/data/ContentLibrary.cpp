#include "platform/data/ContentLibrary.h"

#include <algorithm>

#include "platform/core/TextEscape.h"
#include "platform/data/SceneFileLoader.h"

namespace seam {

// The library keeps, per path: the parsed document (or why it cannot be read), the template
// root and the shared asset, each with the faults of a file that failed, which stays failed.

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
    std::optional<std::string> refused = files_->Refusal(path);
    std::optional<std::string> text = refused ? std::nullopt : files_->Read(path);
    if (refused) {
      d.document = DocumentFault::Outside;
      d.message = "the path " + EscapeText(path, 120) + " " + *refused;
    } else if (!text) {
      d.document = DocumentFault::Unreadable;
      d.message = "the file cannot be read";
    } else {
      auto doc = std::make_unique<JsonDocument>(JsonDocument::Parse(std::move(*text)));
      if (doc->Ok()) return documents_.emplace(path, std::move(doc)).first->second.get();
      JsonPosition p = doc->PositionOf(doc->ErrorOffset());
      d.line = p.line;
      d.column = p.column;
      d.document = DocumentFault::NotJson;
      d.message = (doc->NestsTooDeep() ? "" : "not valid JSON: ") + doc->ErrorMessage();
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

// The whole chain of files being read, ending with `path`.
std::string ChainText(const std::vector<std::string>& chain, const std::string& path) {
  std::string out;
  for (const std::string& p : chain) out += EscapeText(p, 120) + " -> ";
  return out + EscapeText(path, 120);
}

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
                                         std::string& why, TemplateSize* size) {
  auto it = templates_.find(path);
  if (it != templates_.end()) {
    if (SceneObject* root = it->second.root.Get()) {
      if (size) *size = it->second.size;
      return root;
    }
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
  if (loading_.size() > kMaxFileNesting) {
    why = "the template " + EscapeText(path, 120) + " is read " + std::to_string(loading_.size()) +
          " files deep, past the limit of " + std::to_string(kMaxFileNesting) + " (" +
          ChainText(loading_, path) + ")";
    return nullptr;
  }
  Diagnostic error;
  const JsonDocument* doc = Document(path, &error);
  if (!doc) {
    bool unreadable = error.document == DocumentFault::Unreadable;
    why = unreadable ? "the template file " + EscapeText(path, 120) + " cannot be read"
          : error.document == DocumentFault::Outside
              ? "the template's path " + EscapeText(path, 120) + " " +
                    files_->Refusal(path).value_or("")
              : "the template " + EscapeText(path, 120) + " does not load";
    if (!unreadable && error.document != DocumentFault::Outside) out.push_back(error);
    templates_[path].errors.push_back(error);
    templates_[path].why = why;
    return nullptr;
  }
  SceneFileLoader loader(*this, path, *doc);
  {
    LoadingScope scope(loading_, path);
    // A template is judged by its own levels, wherever it is first named; where it is placed,
    // its height is added.
    const int outer = objectDepth_;
    objectDepth_ = 0;
    loader.ReadSceneFile(true);
    objectDepth_ = outer;
  }
  if (loader.Failed()) {
    why = "the template " + EscapeText(path, 120) + " does not load";
    out.insert(out.end(), loader.Errors().begin(), loader.Errors().end());
    templates_[path].errors = std::move(loader.Errors());
    templates_[path].why = why;
    return nullptr;
  }
  SceneObject* root = loader.Build(nullptr, true).front();
  TemplateEntry& entry = templates_[path];
  entry.root = Ref<SceneObject>(root);
  entry.size = {loader.Deepest(), loader.Builds()};
  if (size) *size = entry.size;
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
    if (loading_.size() > kMaxFileNesting) {
      why = "the asset " + EscapeText(path, 120) + " is read " + std::to_string(loading_.size()) +
            " files deep, past the limit of " + std::to_string(kMaxFileNesting) + " (" +
            ChainText(loading_, path) + ")";
      return nullptr;
    }
    AssetEntry entry;
    Diagnostic error;
    const JsonDocument* doc = Document(path, &error);
    if (!doc) {
      if (error.document == DocumentFault::NotJson) out.push_back(error);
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
    const DocumentFault fault =
        entry.errors.empty() ? DocumentFault::None : entry.errors.front().document;
    why =
        fault == DocumentFault::Unreadable
            ? "the asset file " + EscapeText(path, 120) + " cannot be read"
        : fault == DocumentFault::Outside
            ? "the asset's path " + EscapeText(path, 120) + " " + files_->Refusal(path).value_or("")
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

std::vector<Diagnostic> ContentLibrary::Check(const std::string& path, bool templateFile) {
  Diagnostic error;
  const JsonDocument* doc = Document(path, &error);
  if (!doc) return {error};
  SceneFileLoader loader(*this, path, *doc);
  LoadingScope scope(loading_, path);
  const JsonValue& root = doc->Root();
  if (root.kind == JsonValue::Kind::Object && root.Find("type") && !root.Find("objects")) {
    loader.ReadAssetFile(nullptr);
  } else {
    loader.ReadSceneFile(templateFile);
  }
  return std::move(loader.Errors());
}

}  // namespace seam
