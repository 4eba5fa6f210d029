/*
 * Fills in the switch's volume step with a log line; the volume itself is ignored.
 */
#include "settings/VibrationSwitch.h"

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace seam {

SEAM_COMPONENT(VibrationSwitch, Switch) {}

void VibrationSwitch::SetVolume(float /*volume*/) {
  Log::Write("Vibration Volume");
}

}  // namespace seam
