#pragma once
// The root of a screen-space user interface. Elements under it are laid out in canvas pixels of
// its reference resolution (origin at the bottom left, y up, like screen positions); the canvas
// maps that to any screen with one uniform scale, the one that fits the reference inside the
// screen, and grows along the other axis to cover the screen (a tall phone gets a taller canvas,
// so what hangs from the top edge sits at the top of the screen). It finds which element a point
// falls on, last drawn on top.

#include <vector>

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiRect.h"

namespace seam {

class Button;
class InputField;

class Canvas : public Component {
 public:
  Canvas() : Component(DrawnKind::Canvas) {}
  float referenceWidth = 1080;
  float referenceHeight = 1920;
  // Canvases draw in ascending order; a higher one is on top (and hit first).
  int sortOrder = 0;

  // The canvas on the world's screen (Input::ScreenSize): the reference size grown along one
  // axis to the screen's shape. Exactly the reference size when the shapes match.
  CanvasRect Bounds() const;
  // The canvas size on a screen of that size.
  Vec2 Extent(Vec2 screenSize) const;
  // Bounds() less the screen's safe-area insets, in canvas pixels.
  CanvasRect SafeBounds() const;

  // Screen pixels per canvas pixel: screen = canvas * Scale. A degenerate screen or reference
  // size gives scale 0, and every screen point then maps to the origin.
  float Scale(Vec2 screenSize) const;
  Vec2 ScreenToCanvas(Vec2 screenPoint, Vec2 screenSize) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint, Vec2 screenSize) const;

  // Placed elements active in the tree under this canvas, in drawing order (depth first,
  // parent before children, children in order).
  std::vector<UiRect*> DrawOrder() const;

  // The topmost element under the point that takes pointer input: one with a button, an input
  // field, or an image or label marked as a raycast target. Null when the point hits nothing.
  // Elements are hit where they are drawn (UiRect::DrawnRect), as their animations move them.
  UiRect* ElementAt(Vec2 canvasPoint) const;

  // A press at the point: the element hit, then its ancestors up to the canvas, are asked for
  // a button (which is clicked) or an input field (which is returned so the caller can route
  // typing to it). Returns the button or field that took the press, or null.
  Component* PressAt(Vec2 canvasPoint) const;
};

}  // namespace seam
