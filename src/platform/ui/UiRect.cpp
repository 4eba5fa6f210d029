#include "platform/ui/UiRect.h"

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
  CanvasRect parent = ParentRect();
  if (fillParent) return parent;
  float left = parent.x + anchorX * parent.width + x - pivotX * width;
  float bottom = parent.y + anchorY * parent.height + y - pivotY * height;
  return {left, bottom, width, height};
}

SEAM_COMPONENT(UiRect, Component) {
  type.Field("anchorX", &UiRect::anchorX)
      .Field("anchorY", &UiRect::anchorY)
      .Field("pivotX", &UiRect::pivotX)
      .Field("pivotY", &UiRect::pivotY)
      .Field("x", &UiRect::x)
      .Field("y", &UiRect::y)
      .Field("width", &UiRect::width)
      .Field("height", &UiRect::height)
      .Field("fillParent", &UiRect::fillParent);
}

}  // namespace seam
