#pragma once
// The whole set of garments the runner can wear: plain pieces opened by name and ordered groups.
// Every operation walks the plain pieces first, then the groups, each list in order. What is
// worn is nothing but the pieces' active flags and colours; getActiveDresses lists it afresh.

#include <vector>

#include "dress/DressCategory.h"
#include "dress/DressPiece.h"
#include "dress/IDress.h"
#include "dress/InOrderPiece.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class Dress : public Component, public IDress {
 public:
  DressCategory dressCategory = DressCategory::prencess;
  std::vector<Ref<DressPiece>> dressPieces;
  std::vector<InOrderPiece> doublePieces;

  // Shows every plain piece of the collected piece's name in its colour, then lets each group
  // advance for its own matches.
  void Open(DressPieceBehaviour& _dressPiece) override;
  void Iron() override;
  // Plays the wearer's orbit effect, then moves the worn pieces back into place.
  void Merge() override;
  void Sparkle() override;
  // Colours and shows every piece that takes gate colours, worn or not.
  void Color(Rgba color) override;

  // Every piece on this object and below that is active in the tree, in tree order (this
  // object first, then depth first), twins and unlisted pieces included.
  std::vector<Ref<DressPieceBehaviour>> getActiveDresses() const;
};

}  // namespace seam
