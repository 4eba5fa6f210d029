#pragma once
// A tuning panel for testers: UpdateSpeeds (bound to a button) reads the runner's steering speed
// and the camera's glide speed from two input fields, in the device's number format. Both texts
// are read before anything changes: when either is empty, not a number, or not finite, neither
// speed changes and the panel says which field was refused and why. Without a runner or a camera
// the panel does nothing and says so.

#include <optional>
#include <string>

#include "movement/FollowCamera.h"
#include "movement/Player.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"

namespace seam {

class Test : public Component {
 public:
  Ref<Player> player;
  Ref<FollowCamera> followCamera;
  Ref<InputField> swerveInput;
  Ref<InputField> cameraFollow;
  // Optional: where the panel says what it did or why it refused.
  Ref<TextLabel> statusText;

  void UpdateSpeeds();

 private:
  // The field's text as a finite number, or nothing after saying why it was refused.
  std::optional<float> Read(const Ref<InputField>& field, const char* label);
  void Report(const std::string& message);
};

}  // namespace seam
