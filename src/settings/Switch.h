#pragma once
// An on/off switch: a button whose look follows its state (an object shown while on, one shown
// while off, a tinted background) and whose state lives in the key-value store under dataName,
// so it survives restarts. The stored int 1 is on and anything else is off; every change
// writes 1 or 0. The state is applied when the switch first runs and on every click, and is
// always read from the store, never from what the screen shows.

#include <string>

#include "platform/core/Rgba.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace seam {

class Switch : public Component {
 public:
  // Optional: a switch without a button still shows and applies its stored state.
  Ref<Button> button;
  Ref<Image> background;
  Ref<SceneObject> on;
  Ref<SceneObject> off;
  Rgba openColor = Rgba::White();

  // The store key of this switch.
  virtual std::string dataName() const = 0;
  // Applies a state: 1 for on, 0 for off.
  virtual void SetVolume(float volume) = 0;

  void OnFirstRun() override;

 protected:
  void Click();
  void OpenSound();
  void CloseSound();
  bool isOpen() const;

 private:
  Connection clickListener_;
};

}  // namespace seam
