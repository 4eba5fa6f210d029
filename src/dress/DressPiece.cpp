#include "dress/DressPiece.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterDressPiece(TypeRegistry& types) {
  RegisterComponent<DressPiece, DressPieceBehaviour>(types, "DressPiece")
      .Field("whenIActiveDisableThis", &DressPiece::whenIActiveDisableThis)
      .Field("mydouble", &DressPiece::mydouble);
}

void DressPiece::SetMaterial(Rgba color, int index) {
  SetMyColor(color, index);
  if (mydouble) mydouble->SetMyColor(color, index);
}

void DressPiece::OnEnable() {
  // A copy: hiding a listed piece may run scene code that edits this list.
  std::vector<Ref<DressPiece>> excluded = whenIActiveDisableThis;
  for (const Ref<DressPiece>& piece : excluded) {
    if (piece) piece->Owner().SetActive(false);
  }
}

void DressPiece::OnDisable() {
  if (mydouble) mydouble->Owner().SetActive(false);
}

}  // namespace seam
