/*
 * Stores a label's text and advances its revision only when the text differs, so setting the same
 * string repeatedly does not look like a change.
 */
#include "platform/ui/TextLabel.h"

#include <utility>

namespace seam {

void TextLabel::SetText(std::string value) {
  if (value == text) return;
  text = std::move(value);
  ++revision_;
}

SEAM_COMPONENT(TextLabel, Component) {
  type.Field("text", &TextLabel::text)
      .Field("fontSize", &TextLabel::fontSize)
      .Field("color", &TextLabel::color)
      .Field("alignment", &TextLabel::alignment)
      .Field("worldSpace", &TextLabel::worldSpace)
      .Field("raycastTarget", &TextLabel::raycastTarget)
      .Method("SetText", &TextLabel::SetText);
}

}  // namespace seam
