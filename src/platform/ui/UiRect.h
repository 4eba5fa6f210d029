#pragma once
// Places a user-interface element on its canvas: a rectangle in canvas pixels (origin at the
// bottom left, y growing upwards, as screen positions are) relative to the nearest placed
// ancestor, or to the canvas itself. Its objects' transforms then move and scale it (a pulse, a
// slide): the front end draws DrawnRect() and the canvas hit-tests the same rectangle.

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

namespace seam {

struct CanvasRect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
  // Half-open on the right and top edges, so neighbouring rectangles never share a point.
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  Vec2 Center() const { return {x + width / 2, y + height / 2}; }
};

class UiRect : public Component {
 public:
  UiRect() : Component(DrawnKind::UiRect) {}
  // Where in the parent rectangle the element hangs, 0..1 on each axis (0, 0 = bottom left).
  float anchorX = 0.5f, anchorY = 0.5f;
  // Which point of the element sits at the anchor (plus the offset), 0..1 of its own size.
  float pivotX = 0.5f, pivotY = 0.5f;
  // Offset from the anchor point to the pivot, in canvas pixels.
  float x = 0, y = 0;
  float width = 100, height = 100;
  // Covers the parent rectangle exactly; anchor, pivot, offset and size are then unused.
  bool fillParent = false;
  // Covers the part of the canvas that no notch or system bar hides (Canvas::SafeBounds);
  // like fillParent, the other placement fields are then unused. For a bar of buttons or
  // counters along an edge of the screen.
  bool safeArea = false;

  // The element's rectangle in canvas pixels. Outside any canvas the parent is an empty
  // rectangle at the origin.
  CanvasRect Rect() const;
  // The rectangle as drawn: Rect() moved and scaled by the local transforms of the objects from
  // this element up to its canvas; each shifts its part of the tree by its local position (x, y,
  // in canvas pixels) and scales it about its own pivot by its local scale. `textScale`, when
  // given, receives the product of the vertical scales, for the texts drawn inside.
  CanvasRect DrawnRect(float* textScale = nullptr) const;
  // The rectangle this element is placed in: the nearest placed ancestor's, or the canvas's.
  CanvasRect ParentRect() const;
};

}  // namespace seam
