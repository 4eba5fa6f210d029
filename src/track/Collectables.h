#pragma once
// Dress collectables on the track. A Collactable holds one CollectableTrigger per garment it
// can show and, each time it is enabled, shows one of them (chosen at random unless one is
// already shown) in a random palette colour. Touching the shown trigger dresses the runner in
// that garment and colour, plays the pooled collect effect and hides the collectable.
// A CollectableJump is a pooled object carrying a Collactable: it flies a piece knocked off the
// runner from the runner's body to a random spot ahead, where it can be collected again once it
// has landed.

#include <vector>

#include "dress/DressPieceBehaviour.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Registry.h"

namespace seam {

class Collider;
class CollectableJump;
class CollectableTrigger;

class Collactable : public Component {
 public:
  std::vector<Ref<CollectableTrigger>> collectableTriggers;

  // Shows the garments of the piece's name on the runner's dress, in the piece's colour.
  Collactable& Open(DressPieceBehaviour& piece);
  // Hides the trigger chosen at random, then the collectable's own object.
  void InVisible();
  // The first trigger whose piece has the given piece's name, or null.
  CollectableTrigger* GetDressPieceBehaviour(const DressPieceBehaviour& piece);
  void CloseActiveTrigger();

  void OnEnable() override;

 private:
  friend class CollectableJump;
  void Active();

  Ref<CollectableTrigger> activeTrigger;
  // Whether enabling chooses and shows a trigger; a jump object clears it for good.
  bool isOpenRandom = true;
};

class CollectableTrigger : public Component {
 public:
  // Always takes the first piece's colour.
  Ref<DressPieceBehaviour> secondPiece;

  // Shown as a freshly placed collectable in a random colour.
  void Active(Collactable& collectable);
  // Shown as a carried garment in the piece's colour, its volume off until the flight ends.
  void Active(DressPieceBehaviour& piece);

  // The garment on this trigger's object (looked up there when not known yet, so a trigger
  // that was never shown can still be matched by name).
  DressPieceBehaviour* Piece();
  Collider* MyCollider();

  void OnCreate() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void ColourSecondPiece();

  Ref<Collactable> collactable;
  Ref<DressPieceBehaviour> dressPiece;
  Ref<Collider> myCollider;
};

class CollectableJump : public Component {
 public:
  template <class T>
  struct MaxMin {
    T max{};
    T min{};
  };

  Ref<Collactable> collactable;
  // Flies and grows; the carried collectable's triggers sit under it.
  Ref<SceneObject> myChildJumpObject;
  // The landing spot's world x, absolute.
  MaxMin<float> xBorder;
  // The landing spot's distance ahead of the runner along world z.
  MaxMin<float> zDistance;
  // Units per second for the flight and the growth; a flight that cannot arrive lands at once.
  float speed = 2;
  SceneEvent<> OnStart;
  SceneEvent<> onEnd;
  Ref<CollectableTrigger> myCollectableTrigger;

  // Hides the trigger the pool's enable showed and places the object at a random spot ahead of
  // the runner.
  CollectableJump& SetPosition();
  // Shows the trigger carrying the piece's garment in its colour, hides every other trigger,
  // and starts the flying child where the piece sat on the runner.
  CollectableJump& SetDress(DressPieceBehaviour& piece);
  // Starts the flight.
  void Run();

 private:
  void Landed();
};

}  // namespace seam
