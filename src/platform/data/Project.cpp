/*
 * Reads a JSON project file into a build list and layer settings, and serves that list to a world
 * as its scene source. Read gathers faults through a ProjectReader instead of stopping at the
 * first; Load throws them together, while Check goes on to check the listed scenes too. Apply
 * hands copies of the result to the world. From then on a level change goes through PrepareScene,
 * which reads the scene file into a held plan, and BuildScene, which uses up that plan or loads
 * the file itself when no plan fits.
 */
#include "platform/data/Project.h"

#include <filesystem>

#include "platform/core/TextEscape.h"
#include "platform/data/SceneFileLoader.h"

namespace seam {

namespace {
std::string Quoted(std::string_view s) {
  return "'" + EscapeText(s) + "'";
}
}  // namespace

namespace {

// The reader of one project file: its faults, each at its place in the file.
class ProjectReader {
 public:
  ProjectReader(ContentLibrary& library, const std::string& path, const JsonDocument& doc)
      : library_(library), path_(path), doc_(doc) {}

  void Fail(uint32_t offset, const std::string& field, std::string message) {
    JsonPosition p = doc_.PositionOf(offset);
    // The last member of Diagnostic, document, is left at its default None, which marks a fault
    // inside a document that could be read.
    errors.push_back(
        {library_.Files().DisplayName(path_), p.line, p.column, field, std::move(message)});
  }

  void Scenes(const JsonValue& root, std::vector<std::string>& out) {
    const JsonValue* scenes = root.Find("scenes");
    if (!scenes) {
      return Fail(root.offset, "", "a project needs \"scenes\", the scene files in build order");
    }
    if (scenes->kind != JsonValue::Kind::Array) {
      return Fail(scenes->offset, "scenes",
                  "expected a list of scene files, found " + scenes->Describe());
    }
    if (scenes->Items().empty()) {
      return Fail(scenes->offset, "scenes",
                  "expected at least one scene file (the game opens the first)");
    }
    // Each entry is tested for kind, then refusal, then reading, so it gets one message at most,
    // and a bad entry doesn't hide faults in later ones.
    for (size_t i = 0; i < scenes->Items().size(); ++i) {
      const JsonValue& s = scenes->Items()[i];
      std::string field = "scenes[" + std::to_string(i) + "]";
      if (s.kind != JsonValue::Kind::String) {
        Fail(s.offset, field, "expected the path of a scene file, found " + s.Describe());
      } else if (auto refused = library_.Files().Refusal(std::string(s.Text()))) {
        Fail(s.offset, field, "the scene file path " + EscapeText(s.Text(), 120) + " " + *refused);
      } else if (!library_.Files().Read(std::string(s.Text()))) {
        Fail(s.offset, field, "the scene file " + EscapeText(s.Text(), 120) + " cannot be read");
      } else {
        // Only entries that pass are kept, so after a fault the positions shift: if scenes[0] is
        // bad, the path at scenes[1] lands at index 0. Indexes match the file only when no fault
        // was found.
        out.emplace_back(s.Text());
      }
    }
  }

  void Layers(const JsonValue& layers, LayerSettings& out) {
    if (layers.kind != JsonValue::Kind::Array || layers.Items().size() > LayerSettings::kCount) {
      return Fail(layers.offset, "layers",
                  "expected a list of at most 32 layer names, found " + layers.Describe());
    }
    // The list replaces the names as a whole: a place it leaves out ends up with no name instead
    // of keeping an earlier one. This must come before the loop, whose search for repeats relies
    // on finding only names from this list.
    for (int i = 0; i < LayerSettings::kCount; ++i) out.SetName(i, "");
    for (size_t i = 0; i < layers.Items().size(); ++i) {
      const JsonValue& l = layers.Items()[i];
      std::string field = "layers[" + std::to_string(i) + "]";
      if (l.kind != JsonValue::Kind::String) {
        Fail(l.offset, field, "expected a layer name (\"\" for none), found " + l.Describe());
      } else if (!l.Text().empty() && out.Find(l.Text())) {
        // Find sees the names set by earlier turns, so "A", "", "A" is reported at layers[2].
        // Empty names skip the search and may repeat.
        Fail(l.offset, field, "the layer name " + Quoted(l.Text()) + " is used twice");
      } else {
        out.SetName(static_cast<int>(i), std::string(l.Text()));
      }
    }
  }

  // Looks names up in the settings as they stand, so Layers has to run first. Without a "layers"
  // key the names are those a new LayerSettings starts with.
  void NoContact(const JsonValue& pairs, LayerSettings& out) {
    if (pairs.kind != JsonValue::Kind::Array) {
      return Fail(pairs.offset, "noContact",
                  "expected a list of layer pairs [\"A\", \"B\"], found " + pairs.Describe());
    }
    for (size_t i = 0; i < pairs.Items().size(); ++i) {
      const JsonValue& pair = pairs.Items()[i];
      std::string field = "noContact[" + std::to_string(i) + "]";
      if (pair.kind != JsonValue::Kind::Array || pair.Items().size() != 2) {
        Fail(pair.offset, field, "expected a layer pair [\"A\", \"B\"], found " + pair.Describe());
        continue;
      }
      int layer[2] = {0, 0};
      // A bad name clears the flag without leaving the loop, so both names of a pair can be
      // reported, and a half-known pair never reaches SetCanTouch with the placeholder 0.
      bool ok = true;
      for (size_t k = 0; k < 2; ++k) {
        const JsonValue& name = pair.Items()[k];
        std::optional<int> found;
        if (name.kind == JsonValue::Kind::String) found = out.Find(name.Text());
        if (!found) {
          Fail(name.offset, field + "[" + std::to_string(k) + "]",
               "expected a layer named in \"layers\", found " + name.Describe());
          ok = false;
        } else {
          layer[k] = *found;
        }
      }
      if (ok) out.SetCanTouch(layer[0], layer[1], false);
    }
  }

  std::vector<Diagnostic> errors;

 private:
  // All three are references: the library, the path and the document must outlive the reader.
  ContentLibrary& library_;
  const std::string& path_;
  const JsonDocument& doc_;
};

}  // namespace

// When faults are returned, out may be partly filled; Load throws it away, while Check still uses
// what was read.
std::vector<Diagnostic> Project::Read(World& world, const std::string& path, Project& out) {
  ContentLibrary& library = world.GetSystem<ContentLibrary>();
  Diagnostic error;
  const JsonDocument* doc = library.Document(path, &error);
  // Without a document there are no positions to report at, so the library's own diagnostic is the
  // whole result.
  if (!doc) return {error};
  ProjectReader reader(library, path, *doc);
  const JsonValue& root = doc->Root();
  if (root.kind != JsonValue::Kind::Object) {
    reader.Fail(root.offset, "",
                "expected a project object with \"scenes\", found " + root.Describe());
    return reader.errors;
  }
  for (const JsonMember& m : root.Members()) {
    if (m.Key() != "scenes" && m.Key() != "layers" && m.Key() != "noContact") {
      reader.Fail(
          m.keyOffset, "",
          "unknown key " + Quoted(m.Key()) + " (expected one of scenes, layers, noContact)");
    }
  }
  reader.Scenes(root, out.scenes_);
  if (const JsonValue* layers = root.Find("layers")) reader.Layers(*layers, out.layers_);
  if (const JsonValue* pairs = root.Find("noContact")) reader.NoContact(*pairs, out.layers_);
  return reader.errors;
}

Project Project::Load(World& world, const std::string& path) {
  Project project;
  std::vector<Diagnostic> errors = Read(world, path, project);
  if (!errors.empty()) throw SceneDataError(std::move(errors));
  return project;
}

std::vector<Diagnostic> Project::Check(World& world, const std::string& path) {
  Project project;
  std::vector<Diagnostic> errors = Read(world, path, project);
  // Scenes name layers: read them against this project's layers.
  LayerSettings saved = world.Layers();
  world.Layers() = project.layers_;
  ContentLibrary& library = world.GetSystem<ContentLibrary>();
  for (const std::string& scene : project.scenes_) {
    std::vector<Diagnostic> more = library.Check(scene);
    errors.insert(errors.end(), more.begin(), more.end());
  }
  // The layers were swapped in only for reading the scenes; the world gets its own back from the
  // copy.
  world.Layers() = saved;
  return errors;
}

// Scenes and layers are both copied, so the Project need not outlive the call.
void Project::Apply(World& world) const {
  world.Layers() = layers_;
  world.SetSceneSource(std::make_shared<ProjectScenes>(scenes_));
}

// The name is the file name without folder or extension: "levels/intro.json" gives "intro". An
// index outside the list makes at() throw; a negative one does too, as the cast turns it into a
// huge value.
std::string ProjectScenes::SceneName(int index) const {
  return std::filesystem::path(scenes_.at(static_cast<size_t>(index))).stem().string();
}

ProjectScenes::ProjectScenes(std::vector<std::string> scenes) : scenes_(std::move(scenes)) {}

// Defined here because destroying prepared_ needs the full PreparedScene type, which
// SceneFileLoader.h gives and Project.h does not include.
ProjectScenes::~ProjectScenes() = default;

void ProjectScenes::PrepareScene(World& world, int index) {
  // The old plan goes first, so if Prepare throws, no plan is left that BuildScene could match
  // with the old world and index.
  prepared_.reset();
  prepared_ = world.GetSystem<ContentLibrary>().Prepare(scenes_.at(static_cast<size_t>(index)));
  preparedWorld_ = &world;
  preparedIndex_ = index;
}

void ProjectScenes::BuildScene(World& world, int index) {
  ContentLibrary& library = world.GetSystem<ContentLibrary>();
  // Moving the plan out empties prepared_, so a plan is built at most once; building moves the
  // components out of it. One made for another world or index is dropped on return: with scene 2
  // prepared and 3 asked for, scene 3 is loaded from its file.
  std::unique_ptr<ContentLibrary::PreparedScene> scene = std::move(prepared_);
  if (scene && preparedWorld_ == &world && preparedIndex_ == index) {
    library.Build(*scene);
  } else {
    library.LoadScene(scenes_.at(static_cast<size_t>(index)));
  }
}

}  // namespace seam
