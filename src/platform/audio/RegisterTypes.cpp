#include "platform/audio/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterAudioClip(TypeRegistry& types);
void RegisterAudioMixer(TypeRegistry& types);
void RegisterAudioSource(TypeRegistry& types);
void RegisterMixerParameter(TypeRegistry& types);

namespace audio {

void RegisterTypes(TypeRegistry& types) {
  RegisterAudioClip(types);
  RegisterAudioMixer(types);
  RegisterAudioSource(types);
  RegisterMixerParameter(types);
}

}  // namespace audio
}  // namespace seam
