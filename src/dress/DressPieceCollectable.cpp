/*
 * Registers the collectable piece under its own type name, adding no fields or methods.
 */
#include "dress/DressPieceCollectable.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterDressPieceCollectable(TypeRegistry& types) {
  RegisterComponent<DressPieceCollectable, DressPieceBehaviour>(types, "DressPieceCollectable");
}

}  // namespace seam
