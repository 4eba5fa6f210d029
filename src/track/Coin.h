#pragma once
// A pickup that only raises its event on contact. Hiding it, counting it and any effect are
// up to the listeners bound in scene data.

#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"

namespace seam {

class Collider;

class Coin : public Component {
 public:
  SceneEvent<> whenGetCoin;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace seam
