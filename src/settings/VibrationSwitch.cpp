/*
 * Registers a switch whose SetVolume only logs; the saved state and the look come from Switch.
 */
#include "settings/VibrationSwitch.h"

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterVibrationSwitch(TypeRegistry& types) {
  RegisterComponent<VibrationSwitch, Switch>(types, "VibrationSwitch");
}

void VibrationSwitch::SetVolume(float /*volume*/) {
  Log::Note("Vibration Volume");
}

}  // namespace seam
