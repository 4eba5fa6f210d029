/*
 * Converts between screen and canvas pixels with one scale and finds the element a point falls on.
 * Bounds and SafeBounds take the screen from the world's Input, while the conversions get its size
 * from the caller. A hit test builds the drawing order afresh and walks it backwards to the
 * topmost element that takes pointer input; PressAt climbs from there to a button or input field.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"

namespace seam {

namespace {

// A button or input field counts even when disabled, so it still covers what lies below; images
// and labels count only while active and enabled.
bool TakesPointer(const SceneObject& o) {
  if (o.GetComponent<Button>() || o.GetComponent<InputField>()) return true;
  for (const Image* i : o.GetComponents<Image>()) {
    if (i->raycastTarget && i->IsActiveAndEnabled()) return true;
  }
  for (const TextLabel* l : o.GetComponents<TextLabel>()) {
    if (l->raycastTarget && l->IsActiveAndEnabled()) return true;
  }
  return false;
}

}  // namespace

// On a 540 x 1200 screen the default 1080 x 1920 reference gives scale 0.5, so the canvas is 1080
// x 2400. fmax keeps rounding from shrinking either side below the reference.
Vec2 Canvas::Extent(Vec2 screenSize) const {
  float scale = Scale(screenSize);
  if (scale == 0) return {referenceWidth, referenceHeight};
  return {std::fmax(referenceWidth, screenSize.x / scale),
          std::fmax(referenceHeight, screenSize.y / scale)};
}

CanvasRect Canvas::Bounds() const {
  Vec2 size = Extent(GetWorld().GetSystem<Input>().ScreenSize());
  return {0, 0, size.x, size.y};
}

CanvasRect Canvas::SafeBounds() const {
  const Input& input = GetWorld().GetSystem<Input>();
  float scale = Scale(input.ScreenSize());
  CanvasRect r = Bounds();
  if (scale == 0) return r;
  SafeAreaInsets in = input.SafeArea();
  // These insets are capped at the canvas size and the remaining size at zero, so oversized insets
  // give an empty rectangle, not a negative one.
  float left = std::fmin(in.left / scale, r.width), bottom = std::fmin(in.bottom / scale, r.height);
  r.x += left;
  r.y += bottom;
  r.width = std::fmax(0.f, r.width - left - in.right / scale);
  r.height = std::fmax(0.f, r.height - bottom - in.top / scale);
  return r;
}

float Canvas::Scale(Vec2 screenSize) const {
  // The negated tests also turn away NaN, which a plain <= 0 would let through.
  if (!(referenceWidth > 0) || !(referenceHeight > 0) || !(screenSize.x > 0) || !(screenSize.y > 0))
    return 0;
  return std::fmin(screenSize.x / referenceWidth, screenSize.y / referenceHeight);
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPoint, Vec2 screenSize) const {
  float scale = Scale(screenSize);
  if (scale == 0) return {};
  return screenPoint / scale;
}

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint, Vec2 screenSize) const {
  float scale = Scale(screenSize);
  return canvasPoint * scale;
}

std::vector<UiRect*> Canvas::DrawOrder() const {
  if (!Owner().ActiveInTree()) return {};
  std::vector<UiRect*> out;
  for (UiRect* r : Owner().GetComponentsInChildren<UiRect>()) {
    if (r->IsActiveAndEnabled()) out.push_back(r);
  }
  return out;
}

UiRect* Canvas::ElementAt(Vec2 canvasPoint) const {
  std::vector<UiRect*> order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (TakesPointer((*it)->Owner()) && (*it)->DrawnRect().Contains(canvasPoint)) return *it;
  }
  return nullptr;
}

Component* Canvas::PressAt(Vec2 canvasPoint) const {
  UiRect* hit = ElementAt(canvasPoint);
  if (!hit) return nullptr;
  for (const Transform* t = &hit->GetTransform(); t; t = t->Parent()) {
    const SceneObject& o = t->Owner();
    if (Button* b = o.GetComponent<Button>()) {
      // A button that cannot be clicked still takes the press: nothing below reacts.
      b->Click();
      return b;
    }
    if (InputField* f = o.GetComponent<InputField>()) return f;
    // Checked after the lookups, so the canvas's own object is asked too, but nothing above it.
    if (&o == &Owner()) break;
  }
  return nullptr;
}

void RegisterCanvas(TypeRegistry& types) {
  RegisterComponent<Canvas, Component>(types, "Canvas")
      .Field("referenceWidth", &Canvas::referenceWidth)
      .Field("referenceHeight", &Canvas::referenceHeight)
      .Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace seam
