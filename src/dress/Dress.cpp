/*
 * Applies each dress operation to the plain pieces and then passes it on to the ordered groups.
 * The pieces decide for themselves whether to react: ironing, moving back and sparkling need an
 * active piece, while colouring depends on the piece's gate flag. The dress keeps no record of
 * what is worn.
 */
#include "dress/Dress.h"

#include "dress/DressWearer.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterDress(TypeRegistry& types) {
  RegisterComponent<Dress, Component>(types, "Dress")
      .Field("dressCategory", &Dress::dressCategory)
      .Field("dressPieces", &Dress::dressPieces)
      .Field("doublePieces", &Dress::doublePieces)
      .Method("Open", &Dress::Open)
      .Method("Iron", &Dress::Iron)
      .Method("Merge", &Dress::Merge)
      .Method("Sparkle", &Dress::Sparkle);
}

// Walks go by index and skip absent entries: showing a piece runs scene code (exclusions),
// and a destroyed piece must not stop the rest of the dress from changing.

void Dress::Open(DressPieceBehaviour& _dressPiece) {
  // There is no stop at the first match, so several pieces sharing the name are all coloured and
  // shown. SetMaterial ignores the gate flag and also colours the twin.
  for (size_t i = 0; i < dressPieces.size(); ++i) {
    DressPiece* entry = dressPieces[i].Get();
    if (entry && entry->getMyName() == _dressPiece.getMyName()) {
      entry->SetMaterial(_dressPiece.GetMyColor(0), 0);
    }
  }
  // Groups receive the collected piece even when a plain piece matched.
  for (size_t i = 0; i < doublePieces.size(); ++i) doublePieces[i].Open(_dressPiece);
}

void Dress::Iron() {
  for (size_t i = 0; i < dressPieces.size(); ++i) {
    if (DressPiece* p = dressPieces[i].Get()) p->Iron();
  }
  for (size_t i = 0; i < doublePieces.size(); ++i) doublePieces[i].Iron();
}

void Dress::Merge() {
  Particles* particles = DressWearer::CurrentParticles(GetWorld());
  // Either the particles or their orbit effect may be missing; the pieces are moved back all the
  // same.
  if (particles && particles->orbit) particles->orbit->Play();
  for (size_t i = 0; i < dressPieces.size(); ++i) {
    if (DressPiece* p = dressPieces[i].Get()) p->ResetlocalPosition();
  }
  for (size_t i = 0; i < doublePieces.size(); ++i) doublePieces[i].Merge();
}

void Dress::Sparkle() {
  for (size_t i = 0; i < dressPieces.size(); ++i) {
    if (DressPiece* p = dressPieces[i].Get()) p->Sparkle();
  }
  for (size_t i = 0; i < doublePieces.size(); ++i) doublePieces[i].Sparkle();
}

// Goes through SetColor, so pieces with isChangedColorFromGate off are skipped, and unlike
// SetMaterial it does not pass the colour to the twin.
void Dress::Color(Rgba color) {
  for (size_t i = 0; i < dressPieces.size(); ++i) {
    if (DressPiece* p = dressPieces[i].Get()) p->SetColor(color);
  }
  for (size_t i = 0; i < doublePieces.size(); ++i) doublePieces[i].Color(color);
}

// The result is a snapshot of references: pieces shown or hidden later do not change it.
std::vector<Ref<DressPieceBehaviour>> Dress::getActiveDresses() const {
  std::vector<Ref<DressPieceBehaviour>> out;
  for (DressPieceBehaviour* p : GetComponentsInChildren<DressPieceBehaviour>(false)) {
    out.emplace_back(p);
  }
  return out;
}

}  // namespace seam
