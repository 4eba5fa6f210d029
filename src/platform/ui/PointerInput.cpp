/*
 * Turns new touches and the moment the mouse button goes down into presses. Press gathers the
 * enabled canvases under all roots, orders them and gives the press to the first one from the top
 * with an element at the point. Each press also sets the focus anew: to the field that took it, or
 * to none.
 */
#include "platform/ui/PointerInput.h"

#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace seam {

void PointerInput::OnFrame() {
  Input& input = GetWorld().GetSystem<Input>();
  for (int i = 0; i < input.TouchCount(); ++i) {
    Touch touch = input.GetTouch(i);
    if (touch.phase == TouchPhase::Began) Press(touch.position);
  }
  bool mouseDown = useMouse && input.MouseButton(0);
  if (mouseDown && !mouseWasDown_) Press(input.MousePosition());
  // Remembered so that a held button presses once, not on every frame.
  mouseWasDown_ = mouseDown;
}

void PointerInput::Press(Vec2 screenPoint) {
  std::vector<Canvas*> canvases;
  for (SceneObject* root : GetWorld().Roots()) {
    for (Canvas* c : root->GetComponentsInChildren<Canvas>()) {
      if (c->IsActiveAndEnabled()) canvases.push_back(c);
    }
  }
  // The highest sort order is on top; among equals the one drawn last (found last) is.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  Vec2 screen = GetWorld().GetSystem<Input>().ScreenSize();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Vec2 point = (*it)->ScreenToCanvas(screenPoint, screen);
    // PressAt returns null both for a miss and for an element that merely blocks, so the hit is
    // tested first; a blocked press must not fall through to a lower canvas.
    if (!(*it)->ElementAt(point)) continue;
    Component* took = (*it)->PressAt(point);
    focused_ = Ref<InputField>(dynamic_cast<InputField*>(took));
    return;
  }
  focused_.Reset();
}

void RegisterPointerInput(TypeRegistry& types) {
  RegisterComponent<PointerInput, Component>(types, "PointerInput")
      .Field("useMouse", &PointerInput::useMouse);
}

}  // namespace seam
