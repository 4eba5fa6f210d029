/*
 * Runs the registration functions of the dress types against one registry, in a fixed order. They
 * are declared by hand below, so a new type needs both a declaration and a call.
 * DressPieceBehaviour has to come before ModelDressPiece, which names it as its base.
 */
#include "dress/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterActiveDefaultDress(TypeRegistry& types);
void RegisterDress(TypeRegistry& types);
void RegisterDressPieceBehaviour(TypeRegistry& types);
void RegisterDressPiece(TypeRegistry& types);
void RegisterDressPieceCollectable(TypeRegistry& types);
void RegisterDressTransfer(TypeRegistry& types);
void RegisterInOrderPiece(TypeRegistry& types);
void RegisterModelDressPiece(TypeRegistry& types);
void RegisterParticles(TypeRegistry& types);

namespace dress {

void RegisterTypes(TypeRegistry& types) {
  RegisterActiveDefaultDress(types);
  RegisterDress(types);
  RegisterDressPieceBehaviour(types);
  RegisterDressPiece(types);
  RegisterDressPieceCollectable(types);
  RegisterDressTransfer(types);
  RegisterInOrderPiece(types);
  RegisterModelDressPiece(types);
  RegisterParticles(types);
}

}  // namespace dress
}  // namespace seam
