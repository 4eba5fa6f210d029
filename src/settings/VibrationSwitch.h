#pragma once
// The vibration switch: keeps the player's choice under "VibrationVolume" and shows it. Nothing
// in the game vibrates, so applying a state only writes the line "Vibration Volume" to the log.

#include <string>

#include "settings/Switch.h"

namespace seam {

class VibrationSwitch : public Switch {
 public:
  std::string dataName() const override { return "VibrationVolume"; }
  void SetVolume(float volume) override;
};

}  // namespace seam
