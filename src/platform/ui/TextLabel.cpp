/*
 * Replaces a label's text and raises its revision only if the new text differs, so writing the
 * same value again leaves the revision alone. Assigning the text field directly does not raise it.
 */
#include "platform/ui/TextLabel.h"

#include <utility>

namespace seam {

void TextLabel::SetText(std::string value) {
  if (value == text) return;
  text = std::move(value);
  ++revision_;
}

void RegisterTextLabel(TypeRegistry& types) {
  RegisterComponent<TextLabel, Component>(types, "TextLabel")
      .Field("text", &TextLabel::text)
      .Field("fontSize", &TextLabel::fontSize)
      .Field("color", &TextLabel::color)
      .Field("alignment", &TextLabel::alignment)
      .Field("worldSpace", &TextLabel::worldSpace)
      .Field("raycastTarget", &TextLabel::raycastTarget)
      .Method("SetText", &TextLabel::SetText);
}

}  // namespace seam
