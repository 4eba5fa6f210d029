/*
 * Registers the component for scene data, with no fields added here.
 */
#include "dress/ModelDressPiece.h"

#include "platform/scene/Registry.h"

namespace seam {

SEAM_COMPONENT(ModelDressPiece, DressPieceBehaviour) {}

}  // namespace seam
