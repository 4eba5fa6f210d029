#pragma once
// Lets scene data change the scene: an event bound to LoadScene(index) or ReloadScene queues
// the load for the start of the next frame, as World::LoadScene does. An index outside the build
// list is logged and ignored.

#include "platform/scene/Component.h"

namespace seam {

class SceneLoader : public Component {
 public:
  void LoadScene(int index);
  // Loads the active scene again.
  void ReloadScene();
};

}  // namespace seam
