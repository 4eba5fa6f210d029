/*
 * Registers the record so that scene data can supply its emitter.
 */
#include "dress/Particles.h"

#include "platform/scene/Registry.h"

namespace seam {

SEAM_RECORD(Particles) {
  type.Field("orbit", &Particles::orbit);
}

}  // namespace seam
