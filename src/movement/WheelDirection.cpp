/*
 * Each frame feeds the runner's swap to the Turn, lets it ease the turned object, then reads that
 * object's rotation back for the wheels. Reading after Execute keeps the wheels from trailing a
 * frame behind.
 */
#include "movement/WheelDirection.h"

#include "movement/Player.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterWheelDirection(TypeRegistry& types) {
  RegisterComponent<WheelDirection, Component>(types, "WheelDirection")
      .Field("turn", &WheelDirection::turn)
      .Field("wheels", &WheelDirection::wheels);
}

void WheelDirection::OnFrame() {
  // Without a registered runner there is no steering value to follow.
  Player* player = Player::Instance(GetWorld());
  if (!player) return;
  turn = turn.SetTurnValue(player->swap);
  turn.SetFrame(GetWorld().FrameTime()).Execute();
  Quat rotation = turn.turnObject->GetTransform().Rotation();
  for (const Ref<SceneObject>& wheel : wheels) {
    // Entries whose object is gone are passed over.
    if (SceneObject* w = wheel.Get()) w->GetTransform().SetRotation(rotation);
  }
}

}  // namespace seam
