#pragma once
// A build list of scenes made by code, so that flow tests can load and reload scenes the way
// the scene files do, without files.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/World.h"

namespace seam {

class CodeScenes : public SceneSource {
 public:
  using Builder = std::function<void(World&)>;
  explicit CodeScenes(std::vector<Builder> builders) : builders_(std::move(builders)) {}
  int SceneCount() const override { return static_cast<int>(builders_.size()); }
  std::string SceneName(int index) const override { return "scene" + std::to_string(index); }
  void BuildScene(World& world, int index) override { builders_[index](world); }

  static void Install(World& world, std::vector<Builder> builders) {
    world.SetSceneSource(std::make_shared<CodeScenes>(std::move(builders)));
  }

 private:
  std::vector<Builder> builders_;
};

}  // namespace seam
