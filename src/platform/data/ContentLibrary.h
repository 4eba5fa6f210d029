#pragma once
// Builds the world's objects from scene data: scene files into the active scene, template files
// into template roots (loaded once per path and kept across scene loads), asset files into
// shared records (loaded once per path). A file is checked whole before anything is built, so
// a file that does not fit builds nothing and reports every fault it has.
//
//   auto& content = world.GetSystem<ContentLibrary>();
//   content.LoadScene("scenes/demo.json");

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/data/ContentFiles.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/SceneDataError.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

namespace seam {

struct TypeInfo;

class ContentLibrary : public WorldSystem {
 public:
  // Objects nest at most this many levels deep, the objects of templates placed with "instance"
  // included; every walk of a loaded tree (building, copies, activation) stays within it.
  static constexpr int kMaxObjectDepth = 128;
  // Template and asset files name one another (a file read while reading another) at most this
  // deep, so that reading never holds more than this many files' levels at once.
  static constexpr size_t kMaxFileNesting = 8;
  // A scene or template file builds at most this many objects, the copies of the templates it
  // places with "instance" included: templates placing templates multiply, and a chain of a few
  // files would otherwise fill the memory.
  static constexpr uint64_t kMaxBuiltObjects = 1'000'000;

  explicit ContentLibrary(World& world);
  ~ContentLibrary() override;

  // Files are read from the default content folder until another source is set.
  void SetFiles(std::shared_ptr<const ContentFiles> files);
  const ContentFiles& Files() const { return *files_; }

  // Builds the file's objects as roots of the active scene (or under `parent`), inside one
  // build scope. Throws SceneDataError, having built nothing, when the file does not fit.
  std::vector<SceneObject*> LoadScene(const std::string& path, Transform* parent = nullptr);

  // A scene file read and checked whole, not built yet.
  class PreparedScene;
  // Reads and checks a scene file as LoadScene does, building nothing: a level change reads the
  // next scene before it takes the old one down, then builds what it read with Build. Throws
  // SceneDataError when the file does not fit. Templates the file places are loaded; the
  // prepared scene is to be built before any of them could go.
  std::unique_ptr<PreparedScene> Prepare(const std::string& path);
  std::vector<SceneObject*> Build(PreparedScene& scene, Transform* parent = nullptr);
  // The template root of a template file (exactly one root object), loaded on first use.
  SceneObject& Template(const std::string& path);
  // The shared record of an asset file of the given record type, loaded on first use.
  std::shared_ptr<void> Asset(const std::string& path, const TypeInfo& type);

  // Every fault of a scene, template or asset file, without building the file itself
  // (templates and assets it names are loaded, as a scene load would). A template file is
  // checked as a template, which holds exactly one root object.
  std::vector<Diagnostic> Check(const std::string& path, bool templateFile = false);

  // The parsed file, read once per path and kept; null (with the fault in `error`) when it
  // cannot be read or is not JSON. Loads keep no document: they read a file once per load, and
  // use the kept one only when it was asked for here.
  const JsonDocument* Document(const std::string& path, Diagnostic* error);

  // What `seamline check` asks of every file a field names (FieldRule::File), as a file of
  // `kind` at `path` in the content folder: its fault, or nothing when it is sound. Loads only
  // keep such paths inside the folder; they do not open the files.
  using FileInspector =
      std::function<std::optional<std::string>(std::string_view kind, const std::string& path)>;
  void SetFileInspector(FileInspector inspector) { inspector_ = std::move(inspector); }

 private:
  friend class SceneFileLoader;

  struct TemplateSize {
    int height = 0;        // levels of objects, the root's included
    uint64_t objects = 0;  // objects a copy builds
  };
  struct TemplateEntry {
    Ref<SceneObject> root;
    std::vector<Diagnostic> errors;  // a file that failed stays failed
    std::string why;
    TemplateSize size;
  };
  struct AssetEntry {
    std::shared_ptr<void> asset;
    const TypeInfo* type = nullptr;
    std::vector<Diagnostic> errors;
  };

  // The file's text; nothing, with the fault in `error` (kept for the path), when it is
  // outside the content folder or cannot be read.
  std::optional<std::string> Text(const std::string& path, Diagnostic* error);
  // A document that did not parse: its fault, kept for the path.
  void NotJson(const std::string& path, const JsonDocument& doc, Diagnostic* error);
  // The parsed file: the kept one when there is one, else read now and held by `owned`.
  const JsonDocument* Read(const std::string& path, Diagnostic* error,
                           std::unique_ptr<JsonDocument>& owned);
  // A scene file read and checked (by items, unless its document is kept), with its faults.
  std::unique_ptr<PreparedScene> ReadScene(const std::string& path);

  // Loads a template for a file being read; faults of the template are appended to `out`.
  // `size` receives its levels and count of objects, placed templates included.
  SceneObject* TemplateFor(const std::string& path, std::vector<Diagnostic>& out, std::string& why,
                           TemplateSize* size = nullptr);
  std::shared_ptr<void> AssetFor(const std::string& path, const TypeInfo& type,
                                 std::vector<Diagnostic>& out, std::string& why);

  World& world_;
  std::shared_ptr<const ContentFiles> files_;
  std::unordered_map<std::string, std::unique_ptr<JsonDocument>> documents_;
  std::unordered_map<std::string, Diagnostic> unreadable_;
  std::unordered_map<std::string, TemplateEntry> templates_;
  std::unordered_map<std::string, AssetEntry> assets_;
  FileInspector inspector_;
  std::vector<std::string> loading_;  // files being read, outermost first: finds cycles
  int objectDepth_ = 0;               // the level, within its file, of the object being read
};

}  // namespace seam
