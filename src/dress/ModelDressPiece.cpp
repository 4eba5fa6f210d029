/*
 * Registers the model's dress piece under its base, DressPieceBehaviour, without fields of its
 * own.
 */
#include "dress/ModelDressPiece.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterModelDressPiece(TypeRegistry& types) {
  RegisterComponent<ModelDressPiece, DressPieceBehaviour>(types, "ModelDressPiece");
}

}  // namespace seam
