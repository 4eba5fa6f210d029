#pragma once
// A dress piece shown on a collectable lying on the track; the runner's pieces of the same
// name take its colour when it is collected.

#include "dress/DressPieceBehaviour.h"

namespace seam {

class DressPieceCollectable : public DressPieceBehaviour {};

}  // namespace seam
