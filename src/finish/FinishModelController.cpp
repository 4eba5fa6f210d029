/*
 * Chooses the finish model by dress category and aims the two cameras at it. The finish's
 * enterGate event calls Run, which activates the match; a FinishModel does the same aiming for its
 * own object when enabled and also switches the follow camera on. In the other direction, the
 * model's WalkFinish raises the controller's walkFinish event.
 */
#include "finish/FinishModelController.h"

#include "finish/Finish.h"
#include "flow/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterFinishModelController(TypeRegistry& types) {
  RegisterComponent<FinishModelController, Component>(types, "FinishModelController")
      .Field("model", &FinishModelController::model)
      .Field("models", &FinishModelController::models)
      .Field("followCamera", &FinishModelController::followCamera)
      .Present()
      .Field("lookCamera", &FinishModelController::lookCamera)
      .Present()
      .Field("walkFinish", &FinishModelController::walkFinish)
      .Method("Run", &FinishModelController::Run);
}

void RegisterFinishModel(TypeRegistry& types) {
  RegisterComponent<FinishModel, Component>(types, "FinishModel")
      .Field("finishModelController", &FinishModel::finishModelController)
      .Present()
      .Method("WalkFinish", &FinishModel::WalkFinish);
}

void FinishModelController::OnFirstRun() {
  Finish* finish = Finish::Instance(GetWorld());
  if (!finish) {
    Log::Write("Finish models " + EscapeText(Owner().Name()) +
               ": the scene has no finish to listen to");
    return;
  }
  // Finish hides the runner only after its enterGate listeners return, so Run has to do its work
  // within this call and not in a later frame.
  gateConnection = finish->enterGate.AddListener([self = Ref<FinishModelController>(this)] {
    if (self) self->Run();
  });
}

void FinishModelController::Run() {
  LevelManager* levels = LevelManager::Instance(GetWorld());
  if (!levels) {
    Log::Write("Finish models " + EscapeText(Owner().Name()) +
               ": no level manager, no model is chosen");
  } else {
    const DressCategory category = levels->dressCategory;
    for (size_t i = 0; i < models.size(); ++i) {
      DressTransfer* candidate = models[i].Get();
      // Empty entries are passed over and the first match wins; a second model of the same
      // category is left as it is.
      if (candidate && candidate->dressCategory == category) {
        // Stored before the activation, so code that runs on enabling already finds the new model
        // in the controller.
        model = Ref<SceneObject>(&candidate->Owner());
        // Runs the model's transfer and framing at once, while the runner is still shown.
        candidate->Owner().SetActive(true);
        break;
      }
    }
  }
  // Reached without a match or a level manager too: the cameras then get whatever model held
  // before, which may be empty.
  if (followCamera) followCamera->follow = model;
  if (lookCamera) lookCamera->lookAt = model;
}

void FinishModel::OnEnable() {
  FinishModelController* controller = finishModelController.Get();
  if (!controller) {
    Log::Write("Finish model " + EscapeText(Owner().Name()) + " has no finish model controller");
    return;
  }
  Ref<SceneObject> self(&Owner());
  // Both cameras are aimed before the follow camera's object is switched on, so it does not start
  // on an earlier target.
  if (controller->followCamera) controller->followCamera->follow = self;
  if (controller->lookCamera) controller->lookCamera->lookAt = self;
  if (controller->followCamera) controller->followCamera->Owner().SetActive(true);
}

void FinishModel::WalkFinish() {
  if (finishModelController) finishModelController->walkFinish.Invoke();
}

}  // namespace seam
