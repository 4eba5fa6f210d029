#pragma once
// The runner's effect emitters; `orbit` plays when the dress is tailored.

#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Ref.h"

namespace seam {

struct Particles {
  Ref<ParticleEmitter> orbit;
};

}  // namespace seam
