#pragma once
// A particle effect the front end draws while it plays. Play starts it from the beginning and
// counts the start; a non-looping effect stops by itself after `duration` seconds of game
// time. Scene-data events can call "Play" and "Stop". Each emitter draws its own scatter of
// particles, numbered by the order emitters are created in its world: two worlds built from the
// same scene show the same particles.

#include <cstdint>

#include "platform/core/Rgba.h"
#include "platform/scene/Component.h"

namespace seam {

class ParticleEmitter : public Component {
 public:
  ParticleEmitter() : Component(DrawnKind::Particles) {}
  Rgba startColor = Rgba::White();
  float duration = 1;  // seconds of one run
  bool loop = false;
  bool playOnEnable = false;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Seconds since the current run started (0 when stopped).
  float Time() const { return time_; }
  // How many times Play has started a run; lets tests and tools see that an effect fired.
  int PlayCount() const { return playCount_; }
  // Which scatter of particles this emitter shows; set when it is created, kept while it lives.
  uint32_t Seed() const { return seed_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  bool playing_ = false;
  float time_ = 0;
  int playCount_ = 0;
  uint32_t seed_ = 0;
};

}  // namespace seam
