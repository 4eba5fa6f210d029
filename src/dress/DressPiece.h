#pragma once
// A piece of the runner's dress. Whenever it becomes active in the tree it hides the pieces it
// excludes, in list order; whenever it stops being active it hides its twin, which otherwise
// takes every colour given through SetMaterial.

#include <vector>

#include "dress/DressPieceBehaviour.h"

namespace seam {

class DressPiece : public DressPieceBehaviour {
 public:
  std::vector<Ref<DressPiece>> whenIActiveDisableThis;
  Ref<DressPieceBehaviour> mydouble;

  // Colours and shows this piece, then the twin if there is one.
  void SetMaterial(Rgba color, int index);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace seam
