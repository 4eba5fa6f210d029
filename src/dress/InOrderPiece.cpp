#include "dress/InOrderPiece.h"

namespace seam {

void RegisterInOrderPiece(TypeRegistry& types) {
  RegisterRecord<InOrderPiece>(types, "InOrderPiece")
      .Field("arrayName", &InOrderPiece::arrayName)
      .Field("dressPieces", &InOrderPiece::dressPieces);
}

// The walks go by index over the list as it stands: showing a piece runs its enable-time
// exclusions, which must not invalidate the walk. Absent entries are skipped.

void InOrderPiece::Open(DressPieceBehaviour& _dressPiece) {
  for (size_t i = 0; i < dressPieces.size(); ++i) {
    DressPiece* entry = dressPieces[i].Get();
    if (!entry || entry->getMyName() != _dressPiece.getMyName()) continue;
    Ref<DressPiece> next = getNextDress();
    if (next) next->SetMaterial(_dressPiece.GetMyColor(0), 0);
  }
}

void InOrderPiece::Iron() {
  for (size_t i = 0; i < dressPieces.size(); ++i) {
    if (DressPiece* p = dressPieces[i].Get()) p->Iron();
  }
}

void InOrderPiece::Merge() {
  for (size_t i = 0; i < dressPieces.size(); ++i) {
    if (DressPiece* p = dressPieces[i].Get()) p->ResetlocalPosition();
  }
}

void InOrderPiece::Sparkle() {
  for (size_t i = 0; i < dressPieces.size(); ++i) {
    if (DressPiece* p = dressPieces[i].Get()) p->Sparkle();
  }
}

void InOrderPiece::Color(Rgba color) {
  for (size_t i = 0; i < dressPieces.size(); ++i) {
    if (DressPiece* p = dressPieces[i].Get()) p->SetColor(color);
  }
}

Ref<DressPiece> InOrderPiece::getNextDress() {
  ++counter;
  if (dressPieces.empty()) return {};
  return dressPieces[static_cast<size_t>(counter) % dressPieces.size()];
}

}  // namespace seam
