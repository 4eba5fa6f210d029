/*
 * Raises a button's click event behind the CanClick test, and registers the fields and method that
 * scene data can use.
 */
#include "platform/ui/Button.h"

#include "platform/scene/Registry.h"

namespace seam {

void Button::Click() {
  if (CanClick()) onClick.Invoke();
}

void RegisterButton(TypeRegistry& types) {
  RegisterComponent<Button, Component>(types, "Button")
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Method("Click", &Button::Click);
}

}  // namespace seam
