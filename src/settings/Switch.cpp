/*
 * Runs a stored on/off state: the first run applies it and each click reverses it, both through
 * OpenSound or CloseSound, which save, redraw and then call the subclass's SetVolume.
 */
#include "settings/Switch.h"

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {

void RegisterSwitch(TypeRegistry& types) {
  RegisterComponent<Switch, Component>(types, "Switch")
      .Field("button", &Switch::button)
      .Field("background", &Switch::background)
      .Present()
      .Field("on", &Switch::on)
      .Present()
      .Field("off", &Switch::off)
      .Present()
      .Field("openColor", &Switch::openColor);
}

void Switch::OnFirstRun() {
  if (Button* b = button.Get()) clickListener_ = b->onClick.AddListener([this] { Click(); });
  KeyValueStore& store = StoreOf(GetWorld());
  // Only a missing key is set to 1, so a new switch starts on while a saved 0 stays off.
  if (!store.HasKey(dataName())) store.SetInt(dataName(), 1);
  if (isOpen()) {
    OpenSound();
  } else {
    CloseSound();
  }
}

bool Switch::isOpen() const {
  return StoreOf(GetWorld()).GetInt(dataName()) == 1;
}

void Switch::Click() {
  if (isOpen()) {
    CloseSound();
  } else {
    OpenSound();
  }
}

// Unlike the button, on, off and background are used without a check and must be bound.
void Switch::OpenSound() {
  StoreOf(GetWorld()).SetInt(dataName(), 1);
  on->SetActive(true);
  off->SetActive(false);
  background->SetColor(openColor);
  SetVolume(1);
}

void Switch::CloseSound() {
  StoreOf(GetWorld()).SetInt(dataName(), 0);
  on->SetActive(false);
  off->SetActive(true);
  background->SetColor(Rgba(1, 1, 1, 1));
  SetVolume(0);
}

}  // namespace seam
