/*
 * Builds the ladder on enabling and, in a separate call, draws the reward and raises the bar. Run
 * clones the template panel under this object with rising numbers and rotating colours, and stores
 * the panel height in distance. RunFinishBar scales its draw by that height, so before a ladder is
 * built it works with the initial 3.
 */
#include "finish/FinishScore.h"

#include <string>

#include "flow/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterFinishScore(TypeRegistry& types) {
  RegisterComponent<FinishScore, Component>(types, "FinishScore")
      .Field("colors", &FinishScore::colors)
      .NonEmpty()
      .Field("scorePanel", &FinishScore::scorePanel)
      .Present()
      .Field("finishBar", &FinishScore::finishBar)
      .Present()
      .Field("createTotal", &FinishScore::createTotal)
      .Field("scoreArithmetic", &FinishScore::scoreArithmetic)
      .Method("Run", &FinishScore::Run)
      .Method("RunFinishBar", &FinishScore::RunFinishBar);
}

void FinishScore::OnEnable() {
  Run();
}

void FinishScore::Run() {
  ScorePanel* panel = scorePanel.Get();
  if (!panel) {
    Log::Write("Finish score " + EscapeText(Owner().Name()) + " has no template panel: no ladder");
    return;
  }
  if (colors.empty()) {
    Log::Write("Finish score " + EscapeText(Owner().Name()) +
               " has no colours: panels keep their own");
  }
  SceneObject& templateObject = panel->Owner();
  const Transform& t = templateObject.GetTransform();
  distance = t.LocalScale().y;
  // Only the starting height comes from the template; the ladder stands at x and z 0 of this
  // object.
  Vec3 p(0, t.LocalPosition().y, 0);
  int v = 0;
  size_t c = 0;
  World& world = GetWorld();
  for (int k = 1; k <= createTotal; ++k) {
    // The upper bound is outside the draw: with scoreArithmetic 2 each panel adds 1 or 2, so ten
    // panels end between 10 and 20. The numbers always rise while scoreArithmetic is at least 1.
    v += world.GetRandom().Range(1, scoreArithmetic + 1);
    SceneObject& clone = world.Instantiate(templateObject, &GetTransform());
    if (ScorePanel* copy = clone.GetComponent<ScorePanel>()) {
      if (colors.empty()) {
        copy->SetText(std::to_string(v));
        copy->GetTransform().SetLocalPosition(p);
      } else {
        copy->Set(colors[c], std::to_string(v), p);
      }
    }
    if (k == createTotal) break;
    // Wraps to the first colour after the last: with three colours, the fourth panel takes the
    // first again. With no colours the index simply stays 0.
    if (++c >= colors.size()) c = 0;
    p.y += distance;
  }
  templateObject.SetActive(false);
}

void FinishScore::RunFinishBar() {
  // Draws 7 to 10. A draw of 7 gives 14 diamonds and 2 stars; 8 gives 16 and 3, as the star
  // division drops the remainder.
  const int n = GetWorld().GetRandom().Range(7, 11);
  if (UIManager* ui = UIManager::Instance(GetWorld())) {
    ui->rewardDiamond = 2 * n;
    ui->rewardStar = n / 4 + 1;
  } else {
    Log::Write("Finish score " + EscapeText(Owner().Name()) +
               ": no interface manager to take the reward");
  }
  if (finishBar) {
    // Each point is worth half a panel: a draw of 8 with panels 3 high gives a target of 12.
    finishBar->Target(distance * static_cast<float>(n) * 0.5f);
  } else {
    Log::Write("Finish score " + EscapeText(Owner().Name()) + " has no finish bar to raise");
  }
}

}  // namespace seam
