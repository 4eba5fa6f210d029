#pragma once
// The counting animation that ends the level: when its count is done it raises `onDone` like
// every counter, then raises the stored level index by one and reloads the scene through the
// interface manager's scene control, so the next load builds the next level.

#include "rewards/CountingAnim.h"

namespace seam {

class DiamonSaveAnim : public CountingAnim {
 public:
  void InvokeOnDone() override;
};

}  // namespace seam
