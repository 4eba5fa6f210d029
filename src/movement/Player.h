#pragma once
// The running character, a scene-wide singleton: every frame it runs forward by itself and is
// steered sideways by the first finger's horizontal movement, kept between borders. Other
// parts of the game find the character's dress and effects here. While isStop is set it
// neither steers nor runs; moveStopIndex 0 holds the forward run but keeps the steering. A
// fitting stop holds the steering as well while the finger drags the garment there.

#include "dress/Dress.h"
#include "dress/Particles.h"
#include "movement/Movement.h"
#include "movement/PlayerDamageAnim.h"
#include "movement/Swerve.h"
#include "pins/PinController.h"
#include "platform/input/Input.h"
#include "platform/scene/Component.h"
#include "platform/scene/Instance.h"
#include "platform/scene/Ref.h"

namespace seam {

class Player : public Component, public Singleton<Player> {
 public:
  // The worn dress: the level manager's dress, taken when the runner first runs.
  Ref<Dress> dress;
  // The point that flying pins head for.
  Ref<SceneObject> pinTarget;
  // The knock-back that obstacles start.
  Ref<PlayerDamageAnim> damageAnim;
  // The body's pins; the tailor gate hides them all.
  Ref<PinController> pinController;
  Movement verticalMove;
  Swerve swerve;
  Particles particles;
  // Steering direction for the wheel steering; nothing in the runner writes it.
  float swap = 0;
  // Set by the finish line; nothing resets it within the scene.
  bool isStop = false;

  void StopMoveFoward();
  void ContinueMoveFoward();
  // While held, finger movement does not shift the runner (it drags something else).
  void HoldSteering(bool held) { steeringHeld_ = held; }

  void OnCreate() override;
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  Touch touch{};
  // The forward speed's factor: 1 runs, 0 holds.
  int moveStopIndex = 1;
  bool steeringHeld_ = false;
};

}  // namespace seam
