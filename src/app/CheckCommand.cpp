// `seamline check FILE...`: every scene-data fault of the files, without running anything.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AssetChecks.h"
#include "app/CommandLine.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/boot/Boot.h"
#include "platform/core/TextEscape.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/ContentPath.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/Project.h"

namespace seam {

namespace {

namespace fs = std::filesystem;

// The content folder of a file: the nearest folder above it holding project.json.
fs::path ContentRootOf(const fs::path& file, const fs::path& fallback) {
  std::error_code ec;
  fs::path dir = fs::absolute(file, ec).parent_path();
  for (; !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / "project.json", ec)) return dir;
    if (dir == dir.root_path()) break;
  }
  return fallback;
}

// `file` named relative to `folder` when it lies inside it, as given otherwise (also when one
// of the two is absolute and the other not).
std::string NamedFrom(const fs::path& file, const fs::path& folder) {
  fs::path relative = file.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != ".." ? relative.string() : file.string();
}

// The content folder's files, and the one file given to check under its own path wherever it
// lies: the paths it names stay inside the folder.
class CheckedFiles : public ContentFiles {
 public:
  CheckedFiles(const fs::path& root, std::string given)
      : folder_(root), given_(std::move(given)), direct_(fs::path(given_).parent_path()) {}
  std::optional<std::string> Read(const std::string& path) const override {
    if (path != given_) return folder_.Read(path);
    return direct_.Read(fs::path(path).filename().string());
  }
  std::string DisplayName(const std::string& path) const override {
    return path == given_ ? path : folder_.DisplayName(path);
  }
  std::optional<std::string> Refusal(const std::string& path) const override {
    return path == given_ ? std::nullopt : folder_.Refusal(path);
  }

 private:
  DiskContentFiles folder_;
  std::string given_;
  DiskContentFiles direct_;
};

// The ad network's settings file is not scene data: the network's own reader checks it.
std::vector<Diagnostic> CheckAdsFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {Diagnostic{file, 1, 1, "(file)", "cannot be read"}};
  std::ostringstream text;
  text << in.rdbuf();
  try {
    AdNetworkSettings::Parse(text.str(), file);
  } catch (const AdSettingsError& e) {
    return {Diagnostic{e.file, e.line, e.column, e.field, e.message}};
  }
  return {};
}

// The Animators of a scene or template file that name a skeletal model: each clip that names
// a skeletal clip must find it in that model, and say the length the model gives it (the
// headless game keeps time by that length and never reads the model).
void CheckSkeletalClips(ContentLibrary& content, const std::string& path, const fs::path& root,
                        std::vector<Diagnostic>& out) {
  const JsonDocument* doc = content.Document(path, nullptr);
  if (!doc || !doc->Ok()) return;
  std::map<std::string, ModelClips> models;
  auto fault = [&](const JsonDocument& d, const std::string& file, const JsonValue& v,
                   std::string where, std::string message) {
    const JsonPosition p = d.PositionOf(v.offset);
    out.push_back({(root / file).string(), p.line, p.column, std::move(where), std::move(message)});
  };
  auto checkAnimator = [&](const JsonValue& fields, const std::string& where) {
    const JsonValue* model = fields.Find("skeletalModel");
    const JsonValue* clips = fields.Find("clips");
    if (!model || model->Text().empty() || !clips) return;
    const std::string modelPath(model->Text());
    auto known = models.find(modelPath);
    if (known == models.end()) {
      const ContentPath resolved = ResolveContentPath(root, modelPath);
      ModelClips read;
      if (resolved.Ok())
        read = ReadModelClips(resolved.file, root);
      else
        read.fault = resolved.fault;
      known = models.emplace(modelPath, std::move(read)).first;
    }
    if (known->second.fault) return;  // the field's own file check names it
    const auto items = clips->Items();
    for (size_t k = 0; k < items.size(); ++k) {
      const JsonDocument* clipDoc = doc;
      std::string clipFile = path;
      std::string clipWhere = where + ".clips[" + std::to_string(k) + "]";
      const JsonValue* clip = &items[k];
      if (items[k].kind == JsonValue::Kind::String) {
        clipFile = std::string(items[k].Text());
        clipDoc = content.Document(clipFile, nullptr);
        if (!clipDoc || !clipDoc->Ok()) continue;
        clip = clipDoc->Root().Find("fields");
        clipWhere = "fields";
        if (!clip) continue;
      }
      const JsonValue* skeletal = clip->Find("skeletal");
      if (!skeletal || skeletal->Text().empty()) continue;
      const JsonValue* length = clip->Find("length");
      const std::string name(skeletal->Text());
      const auto& table = known->second.clips;
      auto found =
          std::find_if(table.begin(), table.end(), [&](const auto& c) { return c.first == name; });
      if (found == table.end()) {
        std::string names;
        for (const auto& c : table) names += (names.empty() ? "" : ", ") + c.first;
        fault(*clipDoc, clipFile, *skeletal, clipWhere + ".skeletal",
              "the skeletal clip '" + EscapeText(name, 60) + "' is not in " + modelPath +
                  " (it has " + (names.empty() ? std::string("none") : EscapeText(names, 300)) +
                  ")");
        continue;
      }
      const double given = length ? length->FloatValue() : 0;
      if (std::fabs(given - found->second) > 1e-3) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "the length %g does not agree with the skeletal clip '%s' of %s, %g s long",
                      given, EscapeText(name, 60).c_str(), modelPath.c_str(),
                      static_cast<double>(found->second));
        fault(*clipDoc, clipFile, length ? *length : *skeletal,
              clipWhere + (length ? ".length" : ".skeletal"), text);
      }
    }
  };
  std::function<void(const JsonValue&, const std::string&)> walk = [&](const JsonValue& list,
                                                                       const std::string& where) {
    const auto objects = list.Items();
    for (size_t i = 0; i < objects.size(); ++i) {
      const std::string at = where + "[" + std::to_string(i) + "]";
      if (const JsonValue* components = objects[i].Find("components")) {
        const auto comps = components->Items();
        for (size_t c = 0; c < comps.size(); ++c) {
          const JsonValue* type = comps[c].Find("type");
          const JsonValue* fields = comps[c].Find("fields");
          if (type && type->Text() == "Animator" && fields)
            checkAnimator(*fields, at + ".components[" + std::to_string(c) + "].fields");
        }
      }
      if (const JsonValue* children = objects[i].Find("children"))
        walk(*children, at + ".children");
    }
  };
  if (const JsonValue* objects = doc->Root().Find("objects")) walk(*objects, "objects");
}

// Checks each file against the registry, as a load would, printing every fault.
int Check(const std::vector<std::string>& files, const std::string& contentOption) {
  int faults = 0;
  std::error_code noFolder;
  const fs::path workingFolder = fs::current_path(noFolder);
  for (const std::string& file : files) {
    fs::path root = contentOption.empty() ? ContentRootOf(file, DiskContentFiles::DefaultRoot())
                                          : fs::path(contentOption);
    World world;
    BootOptions options;
    options.content = root;
    options.loadProject = false;
    Boot(world, options);
    auto& content = world.GetSystem<ContentLibrary>();
    // Scenes name the project's layers: read them first when there is a project.
    std::error_code ec;
    fs::path absRoot = fs::absolute(root, ec);
    fs::path absFile = fs::absolute(file, ec);
    std::optional<Project> project;
    if (fs::exists(root / "project.json", ec) &&
        !fs::equivalent(absFile, absRoot / "project.json", ec)) {
      try {
        project = Project::Load(world, "project.json");
        project->Apply(world);
      } catch (const SceneDataError&) {
        // The project's own faults are reported when it is checked itself.
      }
    }
    // Paths inside the content folder are named relative to it, as scene data names them.
    std::string path = NamedFrom(absFile, absRoot);
    if (fs::path(path).is_absolute()) content.SetFiles(std::make_shared<CheckedFiles>(root, path));
    // Each file is read once, however many fields name it; each field gets its fault.
    auto seen = std::make_shared<std::map<std::string, std::optional<std::string>>>();
    content.SetFileInspector([root, seen](std::string_view kind, const std::string& named) {
      const std::string key = std::string(kind) + ":" + named;
      if (auto it = seen->find(key); it != seen->end()) return it->second;
      const ContentPath resolved = ResolveContentPath(root, named);
      std::optional<std::string> fault =
          resolved.Ok() ? CheckAssetFile(kind, resolved.file, root) : resolved.fault;
      return seen->emplace(key, std::move(fault)).first->second;
    });
    std::vector<Diagnostic> diagnostics;
    if (fs::path(file).filename() == "ads.json") {
      diagnostics = CheckAdsFile(file);
    } else if (std::optional<std::string_view> kind = AssetKindOf(file)) {
      // An image, model, sound or font, read as scene data naming it would have it read.
      const fs::path folder = fs::path(path).is_absolute() ? absFile.parent_path() : absRoot;
      if (auto fault = CheckAssetFile(*kind, absFile, folder)) {
        diagnostics.push_back({file, 1, 1, "(file)", *fault});
      }
    } else if (auto doc = content.Document(path, nullptr); doc && doc->Root().Find("scenes")) {
      diagnostics = Project::Check(world, path);
    } else {
      // A file of objects in a templates folder is a template (one root object), unless the
      // project lists it as a scene.
      bool inTemplates = false;
      for (const fs::path& part : fs::path(path).parent_path()) inTemplates |= part == "templates";
      bool listed = project && std::find(project->Scenes().begin(), project->Scenes().end(),
                                         path) != project->Scenes().end();
      bool templateFile = doc && doc->Root().Find("objects") && inTemplates && !listed;
      diagnostics = content.Check(path, templateFile);
      CheckSkeletalClips(content, path, root, diagnostics);
    }
    for (Diagnostic& d : diagnostics) {
      d.file = NamedFrom(d.file, workingFolder);  // as one would type it here
      std::fprintf(stderr, "%s\n", d.Format().c_str());
    }
    faults += static_cast<int>(diagnostics.size());
  }
  if (faults == 0) std::printf("%zu file(s) checked, no faults\n", files.size());
  return faults == 0 ? 0 : 1;
}

}  // namespace

void AddCheckCommand(CommandLine& cli) {
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App& check = cli.Add("check", "report every scene-data fault of the files",
                            [&cli, files] { return Check(*files, cli.Options().contentDir); });
  check.add_option("files", *files, "scene, template, asset or project files")->required();
}

}  // namespace seam
