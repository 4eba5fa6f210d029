#pragma once
// Shows which music track is chosen: the mark of the saved choice is shown and the other hidden,
// when the component is enabled (the settings panel opens) and on Refresh (after a choice button
// has started its track). The choice is read from the store, as the music controller reads it:
// anything but "parkour" is relax.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "settings/AudioData.h"

namespace seam {

class MusicChoiceMark : public Component {
 public:
  Ref<SceneObject> parkourMark;
  Ref<SceneObject> relaxMark;

  void Refresh();
  void OnEnable() override { Refresh(); }

 private:
  AudioData audioData;
};

}  // namespace seam
