#pragma once
// The finish area: at the gate it shows the finish model of the level's dress category (which
// copies the runner's dress as it is shown) and points the finish cameras at it. The model's
// runway walk is scene data; its end raises walkFinish.

#include <vector>

#include "dress/DressTransfer.h"
#include "platform/events/SceneEvent.h"
#include "platform/render/CameraRig.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class FinishModelController : public Component {
 public:
  // What the cameras frame; replaced by the model chosen at the gate.
  Ref<SceneObject> model;
  // One model per dress category, hidden until chosen.
  std::vector<Ref<DressTransfer>> models;
  Ref<CameraRig> followCamera;
  Ref<CameraRig> lookCamera;
  SceneEvent<> walkFinish;

  void Run();

  void OnFirstRun() override;

 private:
  Connection gateConnection;
};

// On each finish model: frames its own object when shown, and ends the walk when told to.
class FinishModel : public Component {
 public:
  Ref<FinishModelController> finishModelController;

  // Called by the scene data (an animation event or a binding) when the runway walk is over.
  void WalkFinish();

  void OnEnable() override;
};

}  // namespace seam
