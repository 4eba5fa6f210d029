#pragma once
// The project file: the scenes in build order and the physics layers with the pairs that may
// not touch. Applied to a world it fills the world's layer settings and becomes its scene
// source, so LoadScene(index) builds the scene file at that index of the build list.

#include <memory>
#include <string>
#include <vector>

#include "platform/data/ContentLibrary.h"
#include "platform/scene/Layers.h"
#include "platform/scene/World.h"

namespace seam {

class Project {
 public:
  // Reads the project file through the world's content library. Throws SceneDataError with
  // every fault when it does not fit (also when a listed scene file cannot be read).
  static Project Load(World& world, const std::string& path = "project.json");
  // Every fault of the project file and of every scene it lists.
  static std::vector<Diagnostic> Check(World& world, const std::string& path);

  const std::vector<std::string>& Scenes() const { return scenes_; }
  const LayerSettings& Layers() const { return layers_; }
  // Sets the world's layers and makes the build list its scene source.
  void Apply(World& world) const;

 private:
  static std::vector<Diagnostic> Read(World& world, const std::string& path, Project& out);
  std::vector<std::string> scenes_;
  LayerSettings layers_;
};

// Builds scene `index` of a build list from its scene file. A scene file that does not fit
// throws SceneDataError out of the load; the scene it replaced is already gone by then.
class ProjectScenes : public SceneSource {
 public:
  explicit ProjectScenes(std::vector<std::string> scenes);
  ~ProjectScenes() override;
  int SceneCount() const override { return static_cast<int>(scenes_.size()); }
  std::string SceneName(int index) const override;
  // Reads and checks the whole scene file (and what it names) before the running scene goes;
  // the build then makes what was read, without reading the file again.
  void PrepareScene(World& world, int index) override;
  void BuildScene(World& world, int index) override;

 private:
  std::vector<std::string> scenes_;
  // The scene read by the last PrepareScene, until its build.
  std::unique_ptr<ContentLibrary::PreparedScene> prepared_;
  World* preparedWorld_ = nullptr;
  int preparedIndex_ = -1;
};

}  // namespace seam
