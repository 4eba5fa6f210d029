#include "platform/render/ParticleEmitter.h"

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

namespace {
// How many emitters a world has created so far.
struct EmitterCount {
  uint32_t created = 0;
};
}  // namespace

void ParticleEmitter::OnCreate() {
  // Spread the running number over the seed's bits: neighbouring emitters scatter unalike.
  uint32_t n = ++GetWorld().Local<EmitterCount>().created;
  n ^= n >> 16;
  n *= 0x45d9f3bU;
  n ^= n >> 16;
  seed_ = n;
}

void ParticleEmitter::Play() {
  playing_ = true;
  time_ = 0;
  ++playCount_;
}

void ParticleEmitter::Stop() {
  playing_ = false;
  time_ = 0;
}

void ParticleEmitter::OnEnable() {
  if (playOnEnable) Play();
}

// A hidden effect does not carry on unseen; it starts afresh when played again.
void ParticleEmitter::OnDisable() {
  Stop();
}

void ParticleEmitter::OnFrame() {
  if (!playing_) return;
  time_ += GetWorld().FrameTime();
  // With duration 1 and frames of 0.4 s, the time reads 0.4, then 0.8; the third frame passes 1
  // and Stop zeroes it.
  if (!loop && time_ >= duration) Stop();
}

void RegisterParticleEmitter(TypeRegistry& types) {
  RegisterComponent<ParticleEmitter, Component>(types, "ParticleEmitter")
      .Field("startColor", &ParticleEmitter::startColor)
      .Field("duration", &ParticleEmitter::duration)
      .Field("loop", &ParticleEmitter::loop)
      .Field("playOnEnable", &ParticleEmitter::playOnEnable)
      .Method("Play", &ParticleEmitter::Play)
      .Method("Stop", &ParticleEmitter::Stop);
}

}  // namespace seam
