/*
 * Plays clips on SDL2_mixer channels and hands out voice ids that outlast them. Play loads or
 * reuses a clip, takes a free channel and writes a fresh id into that channel's entry of
 * channels_; the other calls search the table for the id. A voice that ends by itself keeps its
 * entry until the channel is reused, after which its old id is no longer found and calls with it
 * do nothing.
 */
#include "frontend/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace seam::frontend {

// Each failure undoes the steps before it, and the error text is fetched before the mixer is shut
// down.
std::unique_ptr<SdlAudio> SdlAudio::Open(std::filesystem::path contentRoot, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = std::string("no sound device: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudio> audio(new SdlAudio(std::move(contentRoot)));
  audio->channels_.assign(static_cast<size_t>(Mix_AllocateChannels(32)), 0);
  return audio;
}

// Playback halts before the chunks are freed, since channels read from them, and the mixer closes
// before SDL's audio does.
SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  for (auto& [path, chunk] : clips_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Clip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  if (failed_.count(path)) return nullptr;
  std::filesystem::path file = root_ / path;
  Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
  if (!chunk) {
    Log::Write("sound " + file.string() + ": " + Mix_GetError() + "; it stays silent");
    failed_.insert(path);
    return nullptr;
  }
  clips_[path] = chunk;
  return chunk;
}

int SdlAudio::ChannelOf(VoiceId voice) const {
  // Idle channels hold 0, so searching for voice 0 would wrongly match one.
  if (voice == 0) return -1;
  auto it = std::find(channels_.begin(), channels_.end(), voice);
  return it == channels_.end() ? -1 : static_cast<int>(it - channels_.begin());
}

VoiceId SdlAudio::Play(const VoiceRequest& request) {
  if (request.path.empty()) return 0;
  Mix_Chunk* chunk = Clip(request.path);
  if (!chunk) return 0;
  int channel = Mix_PlayChannel(-1, chunk, request.loop ? -1 : 0);
  if (channel < 0) return 0;  // every channel busy
  // Set on each play, because a channel keeps the volume of its previous voice. 0.5 gives 64 of
  // 128.
  Mix_Volume(channel, static_cast<int>(
                          std::lround(std::clamp(request.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  if (static_cast<size_t>(channel) >= channels_.size())
    channels_.resize(static_cast<size_t>(channel) + 1, 0);
  // Incrementing first makes the first id 1, leaving 0 to mean no voice.
  channels_[static_cast<size_t>(channel)] = ++next_;
  return next_;
}

void SdlAudio::Stop(VoiceId voice) {
  int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  channels_[static_cast<size_t>(channel)] = 0;
}

void SdlAudio::SetVolume(VoiceId voice, float volume) {
  int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mix_Volume(channel,
             static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

float SdlAudio::LevelOf(VoiceId voice) const {
  int channel = ChannelOf(voice);
  if (channel < 0 || !Mix_Playing(channel)) return -1;
  // A volume of -1 asks for the level without changing it.
  return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

bool SdlAudio::IsPlaying(VoiceId voice) const {
  int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace seam::frontend
