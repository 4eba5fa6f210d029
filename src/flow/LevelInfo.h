#pragma once
// Names the store key of the level index and reads or writes the index under it. Every user
// makes its own, so the key name lives in one place.

#include <string>

#include "platform/store/KeyValueStore.h"

namespace seam {

class LevelInfo {
 public:
  explicit LevelInfo(KeyValueStore& store) : store_(store) {}

  std::string dataName = "ActiveLevelDataxaa";

  // The stored index; 0 when absent.
  int activeLevelId() const { return store_.GetInt(dataName); }
  void activeLevelId(int value) { store_.SetInt(dataName, value); }

 private:
  KeyValueStore& store_;
};

}  // namespace seam
