#pragma once
// The saved music choice: the text under "AudioMusicData" in the key-value store ("parkour" or
// "relax"; the empty text when nothing was saved yet).

#include <string>
#include <string_view>

#include "platform/store/KeyValueStore.h"

namespace seam {

class AudioData {
 public:
  std::string audio(const KeyValueStore& store) const { return store.GetString(dataName); }
  void audio(KeyValueStore& store, std::string_view value) const {
    store.SetString(dataName, value);
  }

 private:
  std::string dataName = "AudioMusicData";
};

}  // namespace seam
