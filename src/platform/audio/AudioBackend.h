#pragma once
// Where sound goes. An AudioBackend plays, stops and re-levels voices; the AudioSystem of a
// world owns one and keeps every playing source's level (its volume times its mixer's gain) up
// to date once per frame. RecordingAudioBackend plays nothing: it records what would sound, for
// tests and the headless runner, and ends voices that do not loop after their clip's length.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

namespace seam {

class AudioSource;

using VoiceId = uint64_t;  // 0 is no voice

struct VoiceRequest {
  std::string clipName;
  std::string path;
  float lengthSeconds = 0;
  bool loop = false;
  float volume = 1;  // linear, 0 is silent
  std::string mixerName;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a voice from the beginning of its clip; 0 when it cannot be played.
  virtual VoiceId Play(const VoiceRequest& request) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // False once the voice has been stopped or has ended.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Called once per frame with the real (unscaled) time that passed.
  virtual void Update(float /*seconds*/) {}
};

struct AudioEvent {
  enum class Kind { Play, Stop, Volume, End };
  Kind kind;
  VoiceId voice;
  std::string clipName;
  float volume;
};

class RecordingAudioBackend : public AudioBackend {
 public:
  struct Voice {
    VoiceId id;
    VoiceRequest request;
    double elapsed = 0;
  };

  VoiceId Play(const VoiceRequest& request) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  // Voices that do not loop end once their clip's length has passed (a clip of no known length
  // at the first update).
  void Update(float seconds) override;

  // The latest events, oldest first: at least the last kEventLimit / 2 of them.
  static constexpr size_t kEventLimit = 256;
  const std::vector<AudioEvent>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // Voices playing now, in the order they started.
  const std::vector<Voice>& Voices() const { return voices_; }
  // Whether a voice of this clip is playing at a level above silence.
  bool IsSounding(std::string_view clipName) const;

 private:
  void Record(AudioEvent event);

  std::vector<Voice> voices_;
  std::vector<AudioEvent> events_;
  VoiceId next_ = 0;
};

class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  // Stops every voice on the old backend; sources that were playing stay stopped.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return *backend_; }
  // The backend when it is the recording one (the default), else null.
  RecordingAudioBackend* Recording();

  // Pushes every playing source's current level to the backend; runs each frame.
  void Refresh();
  void OnRender(World& world) override;

 private:
  friend class AudioSource;
  void Started(AudioSource& source);

  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> playing_;
};

}  // namespace seam
