#pragma once
// An ordered group of runner pieces that opens one piece after another: each collected match
// advances the group by one and shows the piece reached, which in general is not the matching
// entry. The position lasts as long as the dress instance (one level).

#include <string>
#include <vector>

#include "dress/DressPiece.h"
#include "dress/IDress.h"
#include "platform/scene/Registry.h"

namespace seam {

class InOrderPiece : public IDress {
 public:
  std::vector<Ref<DressPiece>> dressPieces;

  void Open(DressPieceBehaviour& _dressPiece) override;
  void Iron() override;
  // Only moves the group's pieces back into place; the tailoring effect belongs to the dress.
  void Merge() override;
  void Sparkle() override;
  void Color(Rgba color) override;

  // Advances the group and gives the piece at the new position (modulo the group's length):
  // the second entry first, then on to the last, then the first. An empty group gives none.
  Ref<DressPiece> getNextDress();

 private:
  friend void RegisterInOrderPiece(TypeRegistry& types);
  std::string arrayName;
  // Not scene data: every dress instance starts at 0.
  int counter = 0;
};

}  // namespace seam
