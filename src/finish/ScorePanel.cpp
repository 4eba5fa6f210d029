/*
 * Writes a colour and a number onto a panel's renderer and label. Set runs both setters and then
 * places the panel; a setter whose target is missing logs and returns, so the remaining steps
 * still take place.
 */
#include "finish/ScorePanel.h"

#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterScorePanel(TypeRegistry& types) {
  RegisterComponent<ScorePanel, Component>(types, "ScorePanel")
      .Field("background", &ScorePanel::background)
      .Present()
      .Field("text", &ScorePanel::text)
      .Present()
      .Method("SetText", &ScorePanel::SetText);
}

ScorePanel& ScorePanel::Set(Rgba color, const std::string& value, Vec3 localPos) {
  SetColor(color);
  SetText(value);
  GetTransform().SetLocalPosition(localPos);
  return *this;
}

void ScorePanel::SetColor(Rgba color) {
  // The order matters: each test relies on the one before, from the renderer to a filled list to
  // its first entry.
  if (!background || background->Materials().empty() || !background->Materials()[0]) {
    Log::Write("Score panel " + EscapeText(Owner().Name()) +
               " has no background material to colour");
    return;
  }
  background->Materials()[0]->color = color;
}

void ScorePanel::SetText(const std::string& value) {
  if (!text) {
    Log::Write("Score panel " + EscapeText(Owner().Name()) + " has no text label");
    return;
  }
  text->SetText(value);
}

}  // namespace seam
