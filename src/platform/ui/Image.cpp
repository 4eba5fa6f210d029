#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Registry.h"

namespace seam {

namespace {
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

void RegisterImage(TypeRegistry& types) {
  RegisterComponent<Image, Component>(types, "Image")
      .Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .Field("fillAmount", &Image::fillAmount)
      .Field("raycastTarget", &Image::raycastTarget)
      .Method("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace seam
