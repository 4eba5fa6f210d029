/*
 * Looks up the runner's dress or pin controller for a gate, giving null when the runner or that
 * part is absent.
 */
#include "track/GateTarget.h"

#include "movement/Player.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"

namespace seam {

// Callers must test the result: null covers both a missing runner, which is silent, and a missing
// dress, which is logged.
Dress* GateTarget::RunnerDress(const Component& gate) {
  Player* player = Player::Instance(gate.GetWorld());
  if (!player) return nullptr;
  if (!player->dress) {
    Log::Write("Gate " + EscapeText(gate.Owner().Name()) + ": the runner wears no dress");
    return nullptr;
  }
  return player->dress.Get();
}

PinController* GateTarget::RunnerPins(const Component& gate) {
  Player* player = Player::Instance(gate.GetWorld());
  if (!player) return nullptr;
  if (!player->pinController) {
    Log::Write("Gate " + EscapeText(gate.Owner().Name()) + ": the runner has no pin controller");
    return nullptr;
  }
  return player->pinController.Get();
}

}  // namespace seam
