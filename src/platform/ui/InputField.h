#pragma once
// An editable text on a canvas. Typing and SetText raise onValueChanged when the text changes;
// EndEdit (the user leaving the field) raises onEndEdit. A field that is not interactable
// ignores typing but still takes text from code.

#include <string>
#include <string_view>

#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"

namespace seam {

class InputField : public Component {
 public:
  std::string text;
  bool interactable = true;
  // At most this many characters (code points) are kept from typing; 0 for no limit.
  int characterLimit = 0;
  SceneEvent<> onValueChanged;
  SceneEvent<> onEndEdit;

  const std::string& Text() const { return text; }
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value) { text = std::move(value); }

  // What the user does: appends UTF-8 text, removes the last character, leaves the field.
  void Type(std::string_view characters);
  void Backspace();
  void EndEdit();
};

}  // namespace seam
