#pragma once
// The names of the scene's pools of short-lived objects.

#include "platform/scene/Registry.h"

namespace seam {

enum class PoolNames : int {
  moneyUI = 0,              // requested nowhere in the game
  collectableParticle = 1,  // the collect effect of a dress piece
  collactableJump = 2,      // a dress piece that jumps back onto the track
};
SEAM_ENUM(PoolNames, {"moneyUI", PoolNames::moneyUI},
          {"collectableParticle", PoolNames::collectableParticle},
          {"collactableJump", PoolNames::collactableJump})

}  // namespace seam
