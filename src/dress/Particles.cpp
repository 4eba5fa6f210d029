/*
 * Describes the emitter record to the type registry through its single field, orbit.
 */
#include "dress/Particles.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterParticles(TypeRegistry& types) {
  RegisterRecord<Particles>(types, "Particles").Field("orbit", &Particles::orbit);
}

}  // namespace seam
