#include "platform/data/Project.h"

#include <filesystem>

#include "platform/core/TextEscape.h"

namespace seam {

namespace {
std::string Quoted(std::string_view s) {
  return "'" + EscapeText(s) + "'";
}
}  // namespace

std::vector<Diagnostic> Project::Read(World& world, const std::string& path, Project& out) {
  ContentLibrary& library = world.GetSystem<ContentLibrary>();
  Diagnostic error;
  const JsonDocument* doc = library.Document(path, &error);
  if (!doc) return {error};
  std::vector<Diagnostic> errors;
  auto fail = [&](uint32_t offset, const std::string& field, std::string message) {
    JsonPosition p = doc->PositionOf(offset);
    errors.push_back(
        {library.Files().DisplayName(path), p.line, p.column, field, std::move(message)});
  };
  const JsonValue& root = doc->Root();
  if (root.kind != JsonValue::Kind::Object) {
    fail(root.offset, "", "expected a project object with \"scenes\", found " + root.Describe());
    return errors;
  }
  for (const JsonMember& m : root.Members()) {
    if (m.Key() != "scenes" && m.Key() != "layers" && m.Key() != "noContact") {
      fail(m.keyOffset, "",
           "unknown key " + Quoted(m.Key()) + " (expected one of scenes, layers, noContact)");
    }
  }
  const JsonValue* scenes = root.Find("scenes");
  if (!scenes) {
    fail(root.offset, "", "a project needs \"scenes\", the scene files in build order");
  } else if (scenes->kind != JsonValue::Kind::Array) {
    fail(scenes->offset, "scenes", "expected a list of scene files, found " + scenes->Describe());
  } else if (scenes->Items().empty()) {
    fail(scenes->offset, "scenes", "expected at least one scene file (the game opens the first)");
  } else {
    for (size_t i = 0; i < scenes->Items().size(); ++i) {
      const JsonValue& s = scenes->Items()[i];
      std::string field = "scenes[" + std::to_string(i) + "]";
      if (s.kind != JsonValue::Kind::String) {
        fail(s.offset, field, "expected the path of a scene file, found " + s.Describe());
      } else if (auto refused = library.Files().Refusal(std::string(s.Text()))) {
        fail(s.offset, field, "the scene file path " + EscapeText(s.Text(), 120) + " " + *refused);
      } else if (!library.Files().Read(std::string(s.Text()))) {
        fail(s.offset, field, "the scene file " + EscapeText(s.Text(), 120) + " cannot be read");
      } else {
        out.scenes_.emplace_back(s.Text());
      }
    }
  }
  if (const JsonValue* layers = root.Find("layers")) {
    if (layers->kind != JsonValue::Kind::Array || layers->Items().size() > LayerSettings::kCount) {
      fail(layers->offset, "layers",
           "expected a list of at most 32 layer names, found " + layers->Describe());
    } else {
      for (int i = 0; i < LayerSettings::kCount; ++i) out.layers_.SetName(i, "");
      for (size_t i = 0; i < layers->Items().size(); ++i) {
        const JsonValue& l = layers->Items()[i];
        std::string field = "layers[" + std::to_string(i) + "]";
        if (l.kind != JsonValue::Kind::String) {
          fail(l.offset, field, "expected a layer name (\"\" for none), found " + l.Describe());
        } else if (!l.Text().empty() && out.layers_.Find(l.Text())) {
          fail(l.offset, field, "the layer name " + Quoted(l.Text()) + " is used twice");
        } else {
          out.layers_.SetName(static_cast<int>(i), std::string(l.Text()));
        }
      }
    }
  }
  if (const JsonValue* pairs = root.Find("noContact")) {
    if (pairs->kind != JsonValue::Kind::Array) {
      fail(pairs->offset, "noContact",
           "expected a list of layer pairs [\"A\", \"B\"], found " + pairs->Describe());
    } else {
      for (size_t i = 0; i < pairs->Items().size(); ++i) {
        const JsonValue& pair = pairs->Items()[i];
        std::string field = "noContact[" + std::to_string(i) + "]";
        if (pair.kind != JsonValue::Kind::Array || pair.Items().size() != 2) {
          fail(pair.offset, field,
               "expected a layer pair [\"A\", \"B\"], found " + pair.Describe());
          continue;
        }
        int layer[2] = {0, 0};
        bool ok = true;
        for (size_t k = 0; k < 2; ++k) {
          const JsonValue& name = pair.Items()[k];
          std::optional<int> found;
          if (name.kind == JsonValue::Kind::String) found = out.layers_.Find(name.Text());
          if (!found) {
            fail(name.offset, field + "[" + std::to_string(k) + "]",
                 "expected a layer named in \"layers\", found " + name.Describe());
            ok = false;
          } else {
            layer[k] = *found;
          }
        }
        if (ok) out.layers_.SetCanTouch(layer[0], layer[1], false);
      }
    }
  }
  return errors;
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
  world.Layers() = saved;
  return errors;
}

void Project::Apply(World& world) const {
  world.Layers() = layers_;
  world.SetSceneSource(std::make_shared<ProjectScenes>(scenes_));
}

std::string ProjectScenes::SceneName(int index) const {
  return std::filesystem::path(scenes_.at(static_cast<size_t>(index))).stem().string();
}

void ProjectScenes::PrepareScene(World& world, int index) {
  std::vector<Diagnostic> faults =
      world.GetSystem<ContentLibrary>().Check(scenes_.at(static_cast<size_t>(index)));
  if (!faults.empty()) throw SceneDataError(std::move(faults));
}

void ProjectScenes::BuildScene(World& world, int index) {
  world.GetSystem<ContentLibrary>().LoadScene(scenes_.at(static_cast<size_t>(index)));
}

}  // namespace seam
