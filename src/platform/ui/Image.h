#pragma once
// A filled rectangle or sprite on a canvas with a tint colour. fillAmount shows the leading part
// of it (a bar's fill), kept within 0..1.

#include <string>
#include <string_view>

#include "platform/core/Rgba.h"
#include "platform/scene/Component.h"

namespace seam {

class Image : public Component {
 public:
  Image() : Component(DrawnKind::Image) {}
  Rgba color = Rgba::White();
  // The sprite's name in the content's sprite set (SpriteFile); empty draws a plain rectangle.
  std::string sprite;
  float fillAmount = 1;
  // Takes pointer presses (and so blocks elements drawn below it).
  bool raycastTarget = true;

  void SetColor(Rgba value) { color = value; }
  // Clamped to 0..1; a value that is not a number reads as 0.
  void SetFillAmount(float value);
  // The fill as drawn: the field clamped the same way, whatever the scene data holds.
  float EffectiveFill() const;
  // The content file of a sprite: a path ending in .png as it stands, a name as
  // sprites/<name>.png.
  static std::string SpriteFile(std::string_view sprite);
};

}  // namespace seam
