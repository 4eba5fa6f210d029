#pragma once
// A text shown on a canvas, or in the world when `worldSpace` is set (then placed by its object's
// transform). A set replaces the whole text; the revision counts changes so a front end can keep
// its rendered text until the label actually changes.

#include <cstdint>
#include <string>

#include "platform/core/Rgba.h"
#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"

namespace seam {

enum class TextAlignment { Left, Center, Right };
SEAM_ENUM(TextAlignment, {"Left", TextAlignment::Left}, {"Center", TextAlignment::Center},
          {"Right", TextAlignment::Right})

class TextLabel : public Component {
 public:
  TextLabel() : Component(DrawnKind::Label) {}
  std::string text;
  float fontSize = 36;
  Rgba color = Rgba::White();
  TextAlignment alignment = TextAlignment::Center;
  // A world text label: drawn at its transform's world position instead of on a canvas.
  bool worldSpace = false;
  // Takes pointer presses on a canvas (a press then goes to the button above it, if any).
  bool raycastTarget = false;

  void SetText(std::string value);
  const std::string& Text() const { return text; }
  // Changes with every SetText that changes the text.
  uint64_t Revision() const { return revision_; }

 private:
  uint64_t revision_ = 0;
};

}  // namespace seam
