/*
 * Works out where an element sits by climbing its object's ancestors. ParentRect and Rect call
 * each other up the tree until a canvas, a safe-area element or the top ends the climb. DrawnRect
 * then applies the transforms, from the element outwards, to the edges of that layout rectangle.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Registry.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"

namespace seam {

CanvasRect UiRect::ParentRect() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    const SceneObject& o = t->Owner();
    if (const UiRect* r = o.GetComponent<UiRect>()) return r->Rect();
    if (const Canvas* c = o.GetComponent<Canvas>()) return c->Bounds();
  }
  return {};
}

CanvasRect UiRect::Rect() const {
  if (safeArea) {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
      if (const Canvas* c = t->Owner().GetComponent<Canvas>()) return c->SafeBounds();
    }
  }
  CanvasRect parent = ParentRect();
  if (fillParent) return parent;
  // With the default fields in a 1080 x 1920 parent at the origin, left is 540 - 50 = 490 and
  // bottom is 960 - 50 = 910.
  float left = parent.x + anchorX * parent.width + x - pivotX * width;
  float bottom = parent.y + anchorY * parent.height + y - pivotY * height;
  return {left, bottom, width, height};
}

CanvasRect UiRect::DrawnRect(float* textScale) const {
  CanvasRect r = Rect();
  float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  float vertical = 1;
  for (const Transform* t = &GetTransform(); t && !t->Owner().GetComponent<Canvas>();
       t = t->Parent()) {
    Vec3 pos = t->LocalPosition(), scale = t->LocalScale();
    if (pos.x == 0 && pos.y == 0 && scale.x == 1 && scale.y == 1) continue;
    const UiRect* placed = t->Owner().GetComponent<UiRect>();
    // An object without a UiRect has no pivot of its own, so it scales about the bottom-left
    // corner of this element's layout rectangle.
    CanvasRect own = placed ? placed->Rect() : r;
    float px = placed ? own.x + own.width * placed->pivotX : own.x;
    float py = placed ? own.y + own.height * placed->pivotY : own.y;
    // Edges 490..590 scaled by 1.3 about a pivot at 540 become 475..605; the object's shift is
    // added afterwards, so its own scale does not stretch it.
    x0 = px + (x0 - px) * scale.x + pos.x;
    x1 = px + (x1 - px) * scale.x + pos.x;
    y0 = py + (y0 - py) * scale.y + pos.y;
    y1 = py + (y1 - py) * scale.y + pos.y;
    vertical *= std::fabs(scale.y);
  }
  if (textScale) *textScale = vertical;
  // A negative scale swaps the edges, so they are put back in order here.
  return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

void RegisterUiRect(TypeRegistry& types) {
  RegisterComponent<UiRect, Component>(types, "UiRect")
      .Field("anchorX", &UiRect::anchorX)
      .Field("anchorY", &UiRect::anchorY)
      .Field("pivotX", &UiRect::pivotX)
      .Field("pivotY", &UiRect::pivotY)
      .Field("x", &UiRect::x)
      .Field("y", &UiRect::y)
      .Field("width", &UiRect::width)
      .Field("height", &UiRect::height)
      .Field("fillParent", &UiRect::fillParent)
      .Field("safeArea", &UiRect::safeArea);
}

}  // namespace seam
