#pragma once
// The counting animation that ends the level: when its count is done it raises `onDone` like
// every counter, then raises the stored level index by one and reloads the scene through the
// interface manager's scene control, so the next load builds the next level. The index rises
// at most once per scene, however many counts of this variant end before the reload.

#include "flow/UIManager.h"
#include "platform/scene/Ref.h"
#include "rewards/CountingAnim.h"

namespace seam {

class DiamonSaveAnim : public CountingAnim {
 public:
  void InvokeOnDone() override;

 private:
  bool advanced_ = false;
  // The interface manager of the scene whose index was last raised, one per world; it dies
  // with its scene.
  struct AdvancedScene {
    Ref<UIManager> ui;
  };
};

}  // namespace seam
