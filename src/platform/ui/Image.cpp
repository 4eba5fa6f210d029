/*
 * Keeps an image's fill within 0..1 and turns sprite names into content file paths. The fill is
 * clamped on reading as well as on setting, as the field can be written without SetFillAmount.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Registry.h"

namespace seam {

namespace {
// std::clamp would hand NaN back unchanged, so it is caught first.
float ClampFill(float v) {
  return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}
}  // namespace

void Image::SetFillAmount(float value) {
  fillAmount = ClampFill(value);
}
float Image::EffectiveFill() const {
  return ClampFill(fillAmount);
}

std::string Image::SpriteFile(std::string_view sprite) {
  // The size test comes first, as the subtraction would wrap on shorter names.
  if (sprite.size() >= 4 && sprite.substr(sprite.size() - 4) == ".png") return std::string(sprite);
  return "sprites/" + std::string(sprite) + ".png";
}

void RegisterImage(TypeRegistry& types) {
  RegisterComponent<Image, Component>(types, "Image")
      .Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .File("image", &Image::SpriteFile)
      .Field("fillAmount", &Image::fillAmount)
      .Field("raycastTarget", &Image::raycastTarget)
      .Method("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace seam
