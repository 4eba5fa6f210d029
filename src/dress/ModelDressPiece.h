#pragma once
// A dress piece of the model who walks the runway at the finish; it copies the colour of the
// runner's piece of the same name.

#include "dress/DressPieceBehaviour.h"

namespace seam {

class ModelDressPiece : public DressPieceBehaviour {};

}  // namespace seam
