#pragma once
// The scene-wide singleton that builds the level: it copies the level template chosen by the
// stored level index (an index outside the templates is reset to 0) and the first dress template
// of that level's category under the dress parent; the runner takes that dress when it first
// runs, so a runner shown only after the load wears it too. A level with music of its own gives
// it to `music` as the track of the choice "parkour".

#include <memory>
#include <vector>

#include "dress/Dress.h"
#include "dress/DressCategory.h"
#include "flow/Level.h"
#include "flow/LevelInfo.h"
#include "platform/scene/Component.h"
#include "platform/scene/Instance.h"
#include "platform/scene/Registry.h"
#include "settings/AudioController.h"

namespace seam {

class LevelManager : public Component, public Singleton<LevelManager> {
 public:
  DressCategory dressCategory{};
  // Level templates in play order; each root holds a Level.
  std::vector<TemplateRef> levels;
  // Dress templates to choose from by category; each root holds a Dress.
  std::vector<TemplateRef> dresses;
  Ref<SceneObject> dressParent;
  Ref<AudioController> music;
  // The dress copy made for this level; the runner takes it at its own first run.
  Ref<Dress> dress;

  Level* CurrentLevel() const { return level.Get(); }

  void OnCreate() override;

 private:
  void BuildLevel();

  std::unique_ptr<LevelInfo> levelInfo;
  Ref<Level> level;
};

}  // namespace seam
