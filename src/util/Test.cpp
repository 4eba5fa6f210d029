/*
 * Turns two typed texts into speeds in three stages: find the runner and camera, read both fields,
 * then assign. UpdateSpeeds leaves at the first stage that fails, after Report has told the log
 * and the label why. Read hands back a value without touching the runner or camera, which keeps a
 * refusal from leaving one speed changed.
 */
#include "util/Test.h"

#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterTest(TypeRegistry& types) {
  RegisterComponent<Test, Component>(types, "Test")
      .Field("player", &Test::player)
      .Field("followCamera", &Test::followCamera)
      .Field("swerveInput", &Test::swerveInput)
      .Field("cameraFollow", &Test::cameraFollow)
      .Field("statusText", &Test::statusText)
      .Method("UpdateSpeeds", &Test::UpdateSpeeds);
}

namespace {
// An empty string counts as blank too, since the search finds nothing and gives npos.
bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}
}  // namespace

void Test::Report(const std::string& message) {
  Log::Write("Test panel: " + message);
  if (TextLabel* label = statusText.Get()) label->SetText(message);
}

std::optional<float> Test::Read(const Ref<InputField>& field, const char* label) {
  const InputField* input = field.Get();
  if (!input) {
    Report(std::string(label) + ": no input field; speeds unchanged");
    return std::nullopt;
  }
  const std::string& text = input->Text();
  if (Blank(text)) {
    Report(std::string(label) + ": nothing typed; speeds unchanged");
    return std::nullopt;
  }
  std::optional<float> value = ParseDecimal(text, NumberFormat::Device());
  if (!value) {
    Report(std::string(label) + ": \"" + EscapeText(text, 40) +
           "\" is not a finite number; speeds unchanged");
  }
  return value;
}

void Test::UpdateSpeeds() {
  Player* runner = player.Get();
  FollowCamera* camera = followCamera.Get();
  if (!runner || !camera) {
    Report(!runner ? "No runner to tune; speeds unchanged" : "No camera to tune; speeds unchanged");
    return;
  }
  std::optional<float> swerveSpeed = Read(swerveInput, "Steering speed");
  if (!swerveSpeed) return;
  std::optional<float> cameraSpeed = Read(cameraFollow, "Camera speed");
  // Typing 12 for steering and abc for the camera returns here, so the parsed 12 is dropped and
  // the runner keeps its old speed.
  if (!cameraSpeed) return;
  runner->swerve.swerveSpeed = *swerveSpeed;
  camera->speed = *cameraSpeed;
  Report("Speeds applied");
}

}  // namespace seam
