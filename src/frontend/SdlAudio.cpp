/*
 * Plays content files as voices on SDL_mixer channels. Play takes a decoded chunk from Clip or
 * LoopOf, starts it on a free channel and writes a new voice id into that channel's slot in
 * channels_. Stop, SetVolume and the queries go back from id to channel through ChannelOf, so an
 * id whose slot was reused no longer reaches anything. Chunks stay cached until the destructor.
 */
#include "frontend/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Loudness.h"
#include "platform/core/Log.h"
#include "platform/data/ContentPath.h"

namespace seam::frontend {

std::unique_ptr<SdlAudio> SdlAudio::Open(std::filesystem::path contentRoot, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = std::string("no sound device: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudio> audio(new SdlAudio(std::move(contentRoot)));
  audio->channels_.assign(static_cast<size_t>(Mix_AllocateChannels(32)), 0);
  Uint16 format = 0;
  // Loop windows and the mixed frame count use the rate and channels the device really got. This
  // comes before the hook is set because CountMixed divides by deviceChannels_.
  Mix_QuerySpec(&audio->deviceRate_, &format, &audio->deviceChannels_);
  Mix_SetPostMix(&SdlAudio::CountMixed, audio.get());
  return audio;
}

// Playback stops and the hook is removed before anything they use goes away. The loop views borrow
// their clips' samples, so freeing a view releases only its header and the clip still frees the
// samples once.
SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  for (auto& [path, chunk] : loops_) Mix_FreeChunk(chunk);
  for (auto& [path, chunk] : clips_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Clip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  // A path that failed once is neither loaded nor logged again.
  if (failed_.count(path)) return nullptr;
  const ContentPath resolved = ResolveContentPath(root_, path);
  const std::filesystem::path file = resolved.Ok() ? resolved.file : root_ / path;
  Mix_Chunk* chunk = resolved.Ok() ? Mix_LoadWAV(file.string().c_str()) : nullptr;
  if (!chunk) {
    Log::Write("sound " + file.string() + ": " +
               (resolved.Ok() ? std::string(Mix_GetError()) : "the path " + resolved.fault) +
               "; it stays silent");
    failed_.insert(path);
    return nullptr;
  }
  clips_[path] = chunk;
  return chunk;
}

// The device plays signed 16-bit frames (the format Open asks for).
Mix_Chunk* SdlAudio::LoopOf(const std::string& path, float lengthSeconds) {
  Mix_Chunk* whole = Clip(path);
  if (!whole) return nullptr;
  auto it = loops_.find(path);
  if (it != loops_.end()) return it->second;
  // One frame is a 2-byte sample per channel: in stereo 4 bytes, so a 176400-byte clip holds 44100
  // frames.
  const size_t frameBytes = 2 * static_cast<size_t>(deviceChannels_);
  const LoopWindow loop = LoopWindowOf(whole->alen / frameBytes, deviceRate_, lengthSeconds);
  Mix_Chunk* view = whole;
  if (loop.start > 0) {
    // The view points into the clip's own buffer without copying, so the clip must stay loaded as
    // long as the view. If it cannot be made, the whole clip loops instead.
    view = Mix_QuickLoad_RAW(whole->abuf + loop.start * frameBytes,
                             static_cast<Uint32>(loop.frames * frameBytes));
    if (!view) view = whole;
  }
  if (view != whole) loops_[path] = view;
  return view;
}

// Samples keep the device's rate and interleaved channels, scaled to [-1, 1): -32768 becomes -1
// and 16384 becomes 0.5. The result is empty when the clip cannot be loaded.
std::vector<float> SdlAudio::Decoded(const std::string& path) {
  std::vector<float> out;
  Mix_Chunk* chunk = Clip(path);
  if (!chunk) return out;
  const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
  out.resize(chunk->alen / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(samples[i]) / 32768.0f;
  return out;
}

// SDL_mixer calls this after mixing each buffer; in stereo, 4096 bytes add 1024 frames.
void SdlAudio::CountMixed(void* self, uint8_t* /*stream*/, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->mixedFrames_ +=
      static_cast<uint64_t>(bytes) / (2u * static_cast<uint64_t>(audio->deviceChannels_));
}

int SdlAudio::ChannelOf(VoiceId voice) const {
  // 0 marks a free slot, so searching for it would match an idle channel.
  if (voice == 0) return -1;
  auto it = std::find(channels_.begin(), channels_.end(), voice);
  return it == channels_.end() ? -1 : static_cast<int>(it - channels_.begin());
}

VoiceId SdlAudio::Play(const VoiceRequest& request) {
  if (request.path.empty()) return 0;
  Mix_Chunk* chunk =
      request.loop ? LoopOf(request.path, request.lengthSeconds) : Clip(request.path);
  if (!chunk) return 0;
  // The level is set on a free channel before it starts, so the voice's first buffer is not
  // mixed at the level of the channel's last voice.
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return 0;  // every channel busy
  Mix_Volume(channel, static_cast<int>(
                          std::lround(std::clamp(request.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  channel = Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0);
  if (channel < 0) return 0;
  if (static_cast<size_t>(channel) >= channels_.size())
    channels_.resize(static_cast<size_t>(channel) + 1, 0);
  // Overwriting the slot retires the id of the voice that last used this channel.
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
  // A voice that ended by itself keeps its slot until the channel is reused, so the mixer must be
  // asked too. -1 tells "not playing" from a playing voice at level 0.
  if (channel < 0 || !Mix_Playing(channel)) return -1;
  return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

bool SdlAudio::IsPlaying(VoiceId voice) const {
  int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace seam::frontend
