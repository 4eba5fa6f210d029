#include "platform/ui/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterButton(TypeRegistry& types);
void RegisterCanvas(TypeRegistry& types);
void RegisterImage(TypeRegistry& types);
void RegisterInputField(TypeRegistry& types);
void RegisterPointerInput(TypeRegistry& types);
void RegisterTextLabel(TypeRegistry& types);
void RegisterUiRect(TypeRegistry& types);

namespace ui {

void RegisterTypes(TypeRegistry& types) {
  RegisterButton(types);
  RegisterCanvas(types);
  RegisterImage(types);
  RegisterInputField(types);
  RegisterPointerInput(types);
  RegisterTextLabel(types);
  RegisterUiRect(types);
}

}  // namespace ui
}  // namespace seam
