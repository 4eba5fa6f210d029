/*
 * Registers the component for scene data, declaring no fields of its own.
 */
#include "dress/DressPieceCollectable.h"

#include "platform/scene/Registry.h"

namespace seam {

SEAM_COMPONENT(DressPieceCollectable, DressPieceBehaviour) {}

}  // namespace seam
