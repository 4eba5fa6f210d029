#pragma once
// Routes this frame's presses to the interface, as a scene's event system: every finger that
// goes down (and the primary mouse button, when it goes down) presses the topmost canvas under
// it. The press clicks the button it lands on or focuses the input field; an element that takes
// pointer input but is neither still stops the press, so one press reaches at most one element.

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/InputField.h"

namespace seam {

class Canvas;

class PointerInput : public Component {
 public:
  bool useMouse = true;

  // The input field the last press focused; typing goes there.
  InputField* Focused() const { return focused_.Get(); }

  void OnFrame() override;

 private:
  void Press(Vec2 screenPoint);
  bool mouseWasDown_ = false;
  Ref<InputField> focused_;
};

}  // namespace seam
