// The interface of a frame: world labels placed where their anchors appear, then every
// running canvas's rectangles and texts, canvases in sort order.

#include <algorithm>
#include <cmath>

#include "frontend/DrawList.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace seam::gfx {

void DrawList::AddWorldLabel(const TextLabel& label, Vec2 screen) {
  Vec3 p = label.GetTransform().Position();
  const Mat4 clip = frame.projection * frame.view;
  auto row = [&clip](int r, Vec3 v) {
    return clip.at(r, 0) * v.x + clip.at(r, 1) * v.y + clip.at(r, 2) * v.z + clip.at(r, 3);
  };
  float x = row(0, p), y = row(1, p), w = row(3, p);
  if (w <= 1e-4f) return;  // behind the camera
  // World units to pixels at the label's distance; the scale of the object sizes it too.
  float height = label.fontSize * label.GetTransform().LossyScale().y;
  UiDraw d;
  d.kind = UiDraw::Kind::Text;
  d.x = (x / w + 1) * 0.5f * screen.x;
  d.y = (y / w + 1) * 0.5f * screen.y;
  d.pixelSize = height * frame.projection.at(1, 1) * screen.y * 0.5f / w;
  if (d.pixelSize < 2) return;
  // The text faces the screen, so it is depth-tested one text height nearer the camera than its
  // anchor: the surface it is written on, even seen at a slant, stays behind it; whatever stands
  // further in front hides it.
  Vec3 toCamera = frame.cameraPosition - p;
  float distance = toCamera.Magnitude();
  Vec3 q = distance > 0 ? p + toCamera * (std::min(std::fabs(height), distance / 2) / distance) : p;
  float qw = row(3, q);
  if (qw <= 1e-4f || row(2, p) / w > 1) return;  // past the far plane
  d.depthTested = true;
  d.depth = std::max(-1.0f, row(2, q) / qw);
  d.height = 0;
  d.width = 0;
  d.color = label.color;
  d.text = label.text;
  d.alignment = label.alignment;
  d.fit = false;
  ui.push_back(std::move(d));
}

namespace {

// The canvas a rectangle belongs to: the nearest on its object or above (a canvas component
// there, running or not, takes the rectangles under it), null when none.
const Canvas* CanvasOf(const UiRect& rect) {
  for (const Transform* t = &rect.GetTransform(); t; t = t->Parent()) {
    const SceneObject& o = t->Owner();
    for (size_t i = 0, n = o.ComponentSlotCount(); i < n; ++i) {
      const Component& c = o.ComponentSlot(i);
      if (c.DrawnAs() == DrawnKind::Canvas && c.IsAlive()) return static_cast<const Canvas*>(&c);
    }
  }
  return nullptr;
}

// The first live button on an object, null when none.
const Button* ButtonOn(const SceneObject& o) {
  for (size_t i = 0, n = o.ComponentSlotCount(); i < n; ++i) {
    const Component& c = o.ComponentSlot(i);
    if (c.DrawnAs() == DrawnKind::Button && c.IsAlive()) return static_cast<const Button*>(&c);
  }
  return nullptr;
}

}  // namespace

void DrawList::AddCanvases(World& world, Vec2 screen) {
  // Running canvases in scene order, each with its running rectangles in scene order.
  canvases_.clear();
  for (Component* c : world.Drawn(DrawnKind::Canvas)) canvases_.push_back(static_cast<Canvas*>(c));
  if (canvasRects_.size() < canvases_.size()) canvasRects_.resize(canvases_.size());
  for (auto& rects : canvasRects_) rects.clear();
  for (Component* c : world.Drawn(DrawnKind::UiRect)) {
    auto* rect = static_cast<UiRect*>(c);
    auto at = std::find(canvases_.begin(), canvases_.end(), CanvasOf(*rect));
    if (at != canvases_.end())
      canvasRects_[static_cast<size_t>(at - canvases_.begin())].push_back(rect);
  }
  std::vector<size_t> order(canvases_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return canvases_[a]->sortOrder < canvases_[b]->sortOrder;
  });
  // Where a finger or the primary mouse button is held, for the pressed look of buttons.
  Input& input = world.GetSystem<Input>();
  std::vector<Vec2> held;
  for (int i = 0; i < input.TouchCount(); ++i) {
    Touch t = input.GetTouch(i);
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) held.push_back(t.position);
  }
  if (input.MouseButton(0)) held.push_back(input.MousePosition());
  for (size_t i : order) AddCanvas(*canvases_[i], canvasRects_[i], held, screen);
}

void DrawList::AddCanvas(Canvas& canvas, const std::vector<UiRect*>& rects,
                         const std::vector<Vec2>& held, Vec2 screen) {
  float scale = canvas.Scale(screen);
  if (scale <= 0) return;
  for (UiRect* rect : rects) {
    float textScale = 1;
    CanvasRect cr = rect->DrawnRect(&textScale);
    Vec2 lo = canvas.CanvasToScreen({cr.x, cr.y}, screen);
    UiDraw base;
    base.x = lo.x;
    base.y = lo.y;
    base.width = cr.width * scale;
    base.height = cr.height * scale;
    const SceneObject& o = rect->Owner();
    bool pressed = false;
    if (const Button* button = ButtonOn(o); button && button->CanClick()) {
      for (Vec2 p : held) {
        if (cr.Contains(canvas.ScreenToCanvas(p, screen))) pressed = true;
      }
    }
    for (size_t i = 0, n = o.ComponentSlotCount(); i < n; ++i) {
      Component& c = o.ComponentSlot(i);
      if (!c.IsActiveAndEnabled()) continue;
      if (c.DrawnAs() == DrawnKind::Image) {
        const auto& image = static_cast<const Image&>(c);
        UiDraw d = base;
        d.color = image.color;
        d.sprite = image.sprite;
        d.fill = image.EffectiveFill();
        d.pressed = pressed;
        ui.push_back(std::move(d));
      } else if (c.DrawnAs() == DrawnKind::Label) {
        const auto& label = static_cast<const TextLabel&>(c);
        if (label.worldSpace || label.text.empty()) continue;
        UiDraw d = base;
        d.kind = UiDraw::Kind::Text;
        d.color = label.color;
        d.text = label.text;
        d.pixelSize = label.fontSize * scale * textScale;
        d.alignment = label.alignment;
        ui.push_back(std::move(d));
      }
    }
  }
}

}  // namespace seam::gfx
