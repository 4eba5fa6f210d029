#pragma once
// A clickable element. Click() raises onClick only while the button is interactable and enabled
// on an active object, so a hidden or disabled button never reacts, whoever calls it.

#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"

namespace seam {

class Button : public Component {
 public:
  Button() : Component(DrawnKind::Button) {}
  SceneEvent<> onClick;
  bool interactable = true;

  bool CanClick() const { return interactable && IsActiveAndEnabled(); }
  void Click();
};

}  // namespace seam
