/*
 * Stands in for real sound with a list of voices and an event log, and does the world's audio
 * upkeep each frame. A source that obtains a voice passes itself to Started, which enters it in
 * playing_. Each OnRender then advances the backend and calls Refresh, which drops sources whose
 * voice is gone and sends on changed levels. A voice_ of 0 marks a source with no voice, so code
 * that ends a voice also has to clear that field.
 */
#include "platform/audio/AudioBackend.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/RecentLog.h"

namespace seam {

VoiceId RecordingAudioBackend::Play(const VoiceRequest& request) {
  // Counting up before use keeps 0 free for "no voice". Ids are not reused within a backend, so a
  // stale id cannot match a later voice.
  VoiceId id = ++next_;
  voices_.push_back({id, request, 0});
  Record({AudioEvent::Kind::Play, id, request.clipName, request.volume});
  return id;
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  auto it =
      std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  // Recorded before the erase, because the event copies its clip name and volume from the voice.
  Record({AudioEvent::Kind::Stop, voice, it->request.clipName, it->request.volume});
  voices_.erase(it);
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
  for (Voice& v : voices_) {
    if (v.id != voice) continue;
    v.request.volume = volume;
    Record({AudioEvent::Kind::Volume, voice, v.request.clipName, volume});
  }
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

void RecordingAudioBackend::Update(float seconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    it->elapsed += seconds;
    // Elapsed time builds up over updates: a 0.25 s clip stepped by 0.1 s ends at the third.
    if (!it->request.loop && it->elapsed >= it->request.lengthSeconds) {
      Record({AudioEvent::Kind::End, it->id, it->request.clipName, it->request.volume});
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

void RecordingAudioBackend::Record(AudioEvent event) {
  AppendRecent(events_, std::move(event), kEventLimit);
}

bool RecordingAudioBackend::IsSounding(std::string_view clipName) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.request.clipName == clipName && v.request.volume > 0;
  });
}

AudioSystem::AudioSystem(World& world)
    : world_(world), backend_(std::make_unique<RecordingAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // Ids belong to the backend that issued them. A fresh recording backend counts from 1 again, so
  // an id left in a source could match another source's voice there.
  for (const Ref<AudioSource>& s : playing_) {
    if (AudioSource* source = s.Get()) {
      backend_->Stop(source->voice_);
      source->voice_ = 0;
    }
  }
  playing_.clear();
  backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

RecordingAudioBackend* AudioSystem::Recording() {
  return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

void AudioSystem::Started(AudioSource& source) {
  // A source replayed before the next Refresh is still listed, now with its new voice, and must
  // not be entered twice.
  for (const Ref<AudioSource>& s : playing_) {
    if (s.Get() == &source) return;
  }
  playing_.emplace_back(source);
}

void AudioSystem::Refresh() {
  std::erase_if(playing_, [&](const Ref<AudioSource>& s) {
    AudioSource* source = s.Get();
    if (!source || source->voice_ == 0) return true;
    if (!backend_->IsPlaying(source->voice_)) {
      source->voice_ = 0;
      return true;
    }
    float level = source->EffectiveVolume();
    // Comparing with the last level sent avoids a SetVolume call, and a logged Volume event, on
    // every frame.
    if (level != source->sentVolume_) {
      source->sentVolume_ = level;
      backend_->SetVolume(source->voice_, level);
    }
    return false;
  });
}

void AudioSystem::OnRender(World& world) {
  // Updating first lets Refresh release a source in the same frame its voice ends.
  backend_->Update(world.UnscaledFrameTime());
  Refresh();
}

}  // namespace seam
