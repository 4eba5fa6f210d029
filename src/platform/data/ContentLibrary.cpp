/*
 * Turns content paths into scenes, templates and assets: the text comes from files_, is parsed as
 * JSON and is walked by a SceneFileLoader that holds a reference back to this library. The chain
 * loading_ is shared by these reads, so a cycle or too deep a nesting is found before another file
 * is opened. Failures travel in two ways: TemplateFor and AssetFor return null, with faults in
 * `out` and a sentence in `why`, while Prepare, Template and Asset turn failures into a
 * SceneDataError.
 */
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

// The caches describe the old source, so they are emptied together. Pointers handed out by
// Document dangle after this, and paths that failed before are tried again.
void ContentLibrary::SetFiles(std::shared_ptr<const ContentFiles> files) {
  files_ = std::move(files);
  documents_.clear();
  unreadable_.clear();
  templates_.clear();
  assets_.clear();
}

// Keeps the parsed tree for later calls, unlike Read. The lookup here has already missed, so a
// non-null result from Read is owned by `doc` and can move into the map without changing its
// address.
const JsonDocument* ContentLibrary::Document(const std::string& path, Diagnostic* error) {
  if (auto it = documents_.find(path); it != documents_.end()) return it->second.get();
  std::unique_ptr<JsonDocument> doc;
  if (!Read(path, error, doc)) return nullptr;
  return documents_.emplace(path, std::move(doc)).first->second.get();
}

// The result has one of two owners: a cached tree stays with documents_ and leaves `owned` empty,
// while a fresh one belongs to the caller through `owned`, which must live as long as the pointer
// is used. Templates and assets read this way, so their trees are freed after loading.
const JsonDocument* ContentLibrary::Read(const std::string& path, Diagnostic* error,
                                         std::unique_ptr<JsonDocument>& owned) {
  if (auto it = documents_.find(path); it != documents_.end()) return it->second.get();
  std::optional<std::string> text = Text(path, error);
  if (!text) return nullptr;
  owned = std::make_unique<JsonDocument>(JsonDocument::Parse(std::move(*text)));
  if (owned->Ok()) return owned.get();
  // Takes the position and message from the tree, so it has to run before the reset.
  NotJson(path, *owned, error);
  owned.reset();
  return nullptr;
}

// Remembers failures but not successes: a path found in unreadable_, bad JSON included, is
// answered without touching the files again, even if the file has since been mended, until
// SetFiles. A refused path is never passed to Read.
std::optional<std::string> ContentLibrary::Text(const std::string& path, Diagnostic* error) {
  auto bad = unreadable_.find(path);
  if (bad == unreadable_.end()) {
    Diagnostic d{files_->DisplayName(path), 1, 1, "", ""};
    std::optional<std::string> refused = files_->Refusal(path);
    std::optional<std::string> text = refused ? std::nullopt : files_->Read(path);
    if (text) return text;
    if (refused) {
      d.document = DocumentFault::Outside;
      d.message = "the path " + EscapeText(path, 120) + " " + *refused;
    } else {
      d.document = DocumentFault::Unreadable;
      d.message = "the file cannot be read";
    }
    bad = unreadable_.emplace(path, std::move(d)).first;
  }
  if (error) *error = bad->second;
  return std::nullopt;
}

// Converts the parser's byte offset into a line and column. Text nested too deeply may still be
// valid JSON, so its message goes without the prefix.
void ContentLibrary::NotJson(const std::string& path, const JsonDocument& doc, Diagnostic* error) {
  Diagnostic d{files_->DisplayName(path), 1, 1, "", ""};
  JsonPosition p = doc.PositionOf(doc.ErrorOffset());
  d.line = p.line;
  d.column = p.column;
  d.document = DocumentFault::NotJson;
  d.message = (doc.NestsTooDeep() ? "" : "not valid JSON: ") + doc.ErrorMessage();
  const Diagnostic& kept = unreadable_.emplace(path, std::move(d)).first->second;
  if (error) *error = kept;
}

namespace {
// Keeps the chain of files being read, so a file that names itself, directly or through
// others, is found instead of recursing.
class LoadingScope {
 public:
  // The path leaves the chain however the scope ends, a throw included. A stale entry would make a
  // later read of the same file look like a cycle.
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

// Leaves out the files that merely led to the cycle: with the chain a, b, c and the path b, the
// text is "b -> c -> b".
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

// Collects faults in the returned scene instead of throwing. A tree that is already cached is
// walked whole; otherwise the objects are read one at a time, and if that does not work out the
// file is read again from its whole tree.
std::unique_ptr<ContentLibrary::PreparedScene> ContentLibrary::ReadScene(const std::string& path) {
  auto scene = std::make_unique<PreparedScene>();
  scene->path = path;
  if (auto it = documents_.find(path); it != documents_.end()) {
    scene->loader.emplace(*this, path, *it->second);
    LoadingScope scope(loading_, path);
    scene->loader->ReadSceneFile(false);
    return scene;
  }
  Diagnostic error;
  std::optional<std::string> text = Text(path, &error);
  if (!text) {
    scene->errors.push_back(error);
    return scene;
  }
  // Each object of the list is read while its part of the tree is fresh, and the tree of the
  // next takes its place: a large file never holds its whole tree.
  scene->document = std::make_unique<JsonDocument>(std::move(*text));
  JsonDocument& doc = *scene->document;
  scene->loader.emplace(*this, path, doc);
  // Names that had failed before this file was opened. The clean-up below must spare them, since
  // their faults were not found by this pass.
  std::vector<std::string> failedBefore;
  for (const auto& [name, entry] : templates_) {
    if (!entry.errors.empty()) failedBefore.push_back(name);
  }
  for (const auto& [name, entry] : assets_) {
    if (!entry.errors.empty()) failedBefore.push_back(name);
  }
  LoadingScope scope(loading_, path);
  if (doc.ReadListed("objects", [&](const JsonValue& item, size_t index) {
        scene->loader->ReadListedObject(item, index);
      })) {
    scene->loader->FinishListed();
    return scene;
  }
  // What the items read so far found is forgotten, the faults of templates and assets they
  // loaded too: a file that names one later is told all of them, as it would be had this file
  // never named it.
  auto failedNow = [&](const std::string& name) {
    return std::find(failedBefore.begin(), failedBefore.end(), name) == failedBefore.end();
  };
  // A cached failure gives back only `why` and adds nothing to `out`, so without these erasures
  // the second pass would lose the detailed faults. Entries that loaded well are kept and reused.
  std::erase_if(templates_, [&](const auto& e) {
    return !e.second.errors.empty() && !e.second.root && failedNow(e.first);
  });
  std::erase_if(assets_,
                [&](const auto& e) { return !e.second.errors.empty() && failedNow(e.first); });
  // Replacing the loader discards the faults and objects of the abandoned pass. A false result
  // from ReadListed does not by itself mean broken JSON, so Ok decides between a syntax fault and
  // an ordinary read of the whole tree.
  scene->loader.emplace(*this, path, doc);
  if (!doc.Ok()) {
    NotJson(path, doc, &error);
    scene->errors.push_back(error);
    return scene;
  }
  scene->loader->ReadSceneFile(false);
  return scene;
}

// Prepare throws before Build starts, so a scene with faults puts nothing under `parent`.
std::vector<SceneObject*> ContentLibrary::LoadScene(const std::string& path, Transform* parent) {
  std::unique_ptr<PreparedScene> scene = Prepare(path);
  return Build(*scene, parent);
}

std::unique_ptr<ContentLibrary::PreparedScene> ContentLibrary::Prepare(const std::string& path) {
  std::unique_ptr<PreparedScene> scene = ReadScene(path);
  if (scene->Failed()) throw SceneDataError(scene->TakeErrors());
  return scene;
}

// Needs a scene whose loader is set; ReadScene leaves it empty when the file's text could not be
// had.
std::vector<SceneObject*> ContentLibrary::Build(PreparedScene& scene, Transform* parent) {
  return scene.loader->Build(parent, false);
}

// A null root can come with no diagnostics, as for a cycle or a failure already cached. `why` then
// becomes the single fault, so the exception always says something.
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

// A wrong type also ends up in the fallback to `why`: the asset itself loaded, so there are no
// diagnostics to pass on.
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
    // `out` stays untouched here: the first request reported the faults in full, and later ones
    // get just the sentence.
    if (!it->second.errors.empty()) {
      why = it->second.why;
      return nullptr;
    }
    templates_.erase(it);  // its root was destroyed: read the file again
  }
  // An entry is stored only after its file has been read, so a template still being read is
  // missing from templates_ and only the chain reveals it. This refusal and the next are not
  // cached, because they depend on which files are open at the moment.
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    why = "the template " + EscapeText(path, 120) + " contains itself (" +
          CycleText(loading_, path) + ")";
    return nullptr;
  }
  // The chain counts files already open, and the limit itself is still allowed: if it were 3, a
  // template named with three files open would be read, and with four refused.
  if (loading_.size() > kMaxFileNesting) {
    why = "the template " + EscapeText(path, 120) + " is read " + std::to_string(loading_.size()) +
          " files deep, past the limit of " + std::to_string(kMaxFileNesting) + " (" +
          ChainText(loading_, path) + ")";
    return nullptr;
  }
  Diagnostic error;
  std::unique_ptr<JsonDocument> owned;
  const JsonDocument* doc = Read(path, &error, owned);
  if (!doc) {
    // A missing or refused file has no useful position of its own, so it is told through `why`
    // alone. Bad JSON has a line and column and goes to `out` as well.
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
    // Copied to `out` first, because the next line moves the loader's list into the cache.
    out.insert(out.end(), loader.Errors().begin(), loader.Errors().end());
    templates_[path].errors = std::move(loader.Errors());
    templates_[path].why = why;
    return nullptr;
  }
  SceneObject* root = loader.Build(nullptr, true).front();
  TemplateEntry& entry = templates_[path];
  entry.root = Ref<SceneObject>(root);
  // Stored with the root so that a later hit can report the size without reading the file again.
  entry.size = {loader.Deepest(), loader.Builds()};
  if (size) *size = entry.size;
  return root;
}

// A first request stores an entry whether the load worked or not, and the code after it judges
// that entry. First and later callers thus get the same `why`, though only the first finds the
// faults in `out`.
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
    std::unique_ptr<JsonDocument> owned;
    const JsonDocument* doc = Read(path, &error, owned);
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
        // A null asset is what marks the entry as failed further down, so anything the loader
        // returned despite its faults is dropped.
        entry.asset = nullptr;
        out.insert(out.end(), loader.Errors().begin(), loader.Errors().end());
        entry.errors = std::move(loader.Errors());
      } else if (const JsonValue* t = doc->Root().Find("type")) {
        entry.type = TypeRegistry::Global().Find(t->Text());
      }
    }
    // Stored only once loading has ended; until then a reference back to this path is caught by
    // the chain.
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
  // Compares addresses, so `type` must be the global registry's own object, and only the exact
  // type matches. A mismatch is not recorded: the entry stays good for a caller that asks for the
  // right type.
  if (entry.type != &type) {
    why = "expected a " + type.name + " asset, but " + EscapeText(path, 120) + " holds a " +
          entry.type->name;
    return nullptr;
  }
  return entry.asset;
}

// Returns the faults instead of throwing and does not build the checked file's objects. It goes
// through Document, so the tree stays cached for a later ReadScene.
std::vector<Diagnostic> ContentLibrary::Check(const std::string& path, bool templateFile) {
  Diagnostic error;
  const JsonDocument* doc = Document(path, &error);
  if (!doc) return {error};
  SceneFileLoader loader(*this, path, *doc);
  LoadingScope scope(loading_, path);
  const JsonValue& root = doc->Root();
  // The content decides how the file is read: a top-level object with "type" and no "objects" is
  // an asset, and `templateFile` is then ignored. With both keys it is read as a scene or
  // template.
  if (root.kind == JsonValue::Kind::Object && root.Find("type") && !root.Find("objects")) {
    loader.ReadAssetFile(nullptr);
  } else {
    loader.ReadSceneFile(templateFile);
  }
  return std::move(loader.Errors());
}

}  // namespace seam
