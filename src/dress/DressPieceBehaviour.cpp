/*
 * Finds a piece's renderer on demand and routes colour changes through one path: SetColor checks
 * the gate flag, SetMyColor writes the material and shows the object, and MaterialAt resolves the
 * index. Ironing, moving back and sparkling return early for a piece that is not active in the
 * tree.
 */
#include "dress/DressPieceBehaviour.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterDressPieceBehaviour(TypeRegistry& types) {
  RegisterComponent<DressPieceBehaviour, Component>(types, "DressPieceBehaviour")
      .Field("isChangedColorFromGate", &DressPieceBehaviour::isChangedColorFromGate)
      .Field("myRenderer", &DressPieceBehaviour::myRenderer)
      .Field("colors", &DressPieceBehaviour::colors)
      .Field("canDrop", &DressPieceBehaviour::canDrop)
      .Method("SetRandomMaterial", &DressPieceBehaviour::SetRandomMaterial)
      .Method("Iron", &DressPieceBehaviour::Iron)
      .Method("ResetlocalPosition", &DressPieceBehaviour::ResetlocalPosition)
      .Method("Sparkle", &DressPieceBehaviour::Sparkle);
}

void DressPieceBehaviour::OnCreate() {
  SetRendererComponent();
}

// A renderer assigned by scene data is kept; only an empty reference is filled, so repeated calls
// are harmless.
void DressPieceBehaviour::SetRendererComponent() {
  if (!myRenderer) myRenderer = Ref<Renderer>(GetComponent<Renderer>());
}

Material& DressPieceBehaviour::MaterialAt(int index) {
  // Checked before the cast, which would turn -1 into a huge unsigned index.
  if (index < 0) {
    throw std::out_of_range("dress piece '" + getMyName() + "' has no material " +
                            std::to_string(index));
  }
  // A piece that was never shown has not been created yet; its renderer is taken when needed.
  SetRendererComponent();
  return myRenderer->GetMaterial(static_cast<size_t>(index));
}

void DressPieceBehaviour::SetRandomMaterial() {
  SetRendererComponent();
  SetColor(getRandomColor());
}

// With an empty palette the current colour comes back, so SetRandomMaterial then changes no colour
// but still shows a piece that takes gate colours.
Rgba DressPieceBehaviour::getRandomColor() {
  if (colors.empty()) return GetMyColor(0);
  // Relies on Range leaving out its upper end: with 3 colours, r must be 0, 1 or 2.
  int r = GetWorld().GetRandom().Range(0, static_cast<int>(colors.size()));
  return colors[r];
}

void DressPieceBehaviour::Iron() {
  if (!Owner().ActiveInTree()) return;
  MaterialAt(0).SetTexture("_BumpMap", nullptr);
}

void DressPieceBehaviour::SetMyColor(Rgba color, int index) {
  SetRendererComponent();
  // Comes before the activation, so a bad index throws while the piece is still hidden.
  MaterialAt(index).color = color;
  // Showing a hidden runner piece runs its enable-time exclusions now, after the colour is set.
  Owner().SetActive(true);
}

Rgba DressPieceBehaviour::GetMyColor(int index) {
  return MaterialAt(index).color;
}

const std::string& DressPieceBehaviour::getMyName() const {
  return Owner().Name();
}

void DressPieceBehaviour::ResetlocalPosition() {
  if (!Owner().ActiveInTree()) return;
  GetTransform().SetLocalPosition(Vec3::Zero());
  // The position is relative to the parent but the rotation is set in world space, so a turned
  // parent does not turn the piece.
  GetTransform().SetRotation(Quat::Identity());
}

void DressPieceBehaviour::Sparkle() {
  if (!Owner().ActiveInTree()) return;
  Log::Note("Sparkle in " + getMyName());
}

void DressPieceBehaviour::SetColor(Rgba color) {
  // Returns before anything is touched, so a hidden piece with the flag off stays hidden.
  if (!isChangedColorFromGate) return;
  SetRendererComponent();
  SetMyColor(color, 0);
}

}  // namespace seam
