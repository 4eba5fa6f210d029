#include "settings/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterAudioController(TypeRegistry& types);
void RegisterSwitch(TypeRegistry& types);
void RegisterAudioSwitch(TypeRegistry& types);
void RegisterVibrationSwitch(TypeRegistry& types);
void RegisterMusicChoiceMark(TypeRegistry& types);

namespace settings {

void RegisterTypes(TypeRegistry& types) {
  RegisterAudioController(types);
  RegisterSwitch(types);
  RegisterAudioSwitch(types);
  RegisterVibrationSwitch(types);
  RegisterMusicChoiceMark(types);
}

}  // namespace settings
}  // namespace seam
