#include "web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/data/ContentPath.h"

namespace seam::web {

// The JavaScript bodies below are not C++: clang-format would break them.
// clang-format off
EM_JS(int, seam_audio_available, (), {
  return (typeof AudioContext !== "undefined" || typeof webkitAudioContext !== "undefined") ? 1 : 0;
});

// The page's sound state lives on Module.seamAudio: the context (made on first use, resumed by
// the page on the first touch), decoded clips by file, and voices by id.
// A looping voice loops over the middle `length` seconds of a longer file (its lead-in and
// lead-out repeat the loop's ends, see LoopWindowOf), so a decoder that adds or trims a few
// samples at the file's ends still loops without a click.
EM_JS(int, seam_audio_play, (const char* file, int loop, double volume, double length), {
  var A = Module.seamAudio;
  if (!A) {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    A = Module.seamAudio = {ctx: new Ctx(), clips: {}, voices: {}, next: 0};
    if (Module.seamAudioReady) Module.seamAudioReady(A.ctx);
  }
  var path = UTF8ToString(file);
  // An effect asked for before the first touch would only play late, all at once: skip it.
  if (!loop && A.ctx.state !== "running") return 0;
  var clip = A.clips[path];
  if (!clip) {
    clip = A.clips[path] = {buffer: null, waiting: []};
    // Packed files are read at once; the sounds are not packed (the first frame would wait for
    // them) and come from beside the page. A sound that cannot be fetched now is tried again on
    // its next play; one that cannot be decoded stays silent.
    var bytes = null;
    try { bytes = FS.readFile(path); } catch (e) {}
    var got = bytes ? Promise.resolve(bytes.slice().buffer)
      : fetch(path.charAt(0) === "/" ? path.substring(1) : path).then(function (r) {
          if (!r.ok) throw new Error("HTTP " + r.status);
          return r.arrayBuffer();
        });
    got.then(function (data) {
      A.ctx.decodeAudioData(data, function (buffer) {
        clip.buffer = buffer;
        var w = clip.waiting; clip.waiting = [];
        w.forEach(function (start) { start(); });
      }, function () { clip.failed = true; clip.waiting = []; });
    }, function () { delete A.clips[path]; });
  }
  if (clip.failed) return 0;
  // An effect whose sound is still on its way would play late: skip it; music waits for it.
  if (!clip.buffer && !loop) return 0;
  var id = ++A.next;
  var gain = A.ctx.createGain();
  gain.gain.value = volume;
  gain.connect(A.ctx.destination);
  var voice = A.voices[id] = {gain: gain, source: null, ended: false};
  var start = function () {
    if (voice.ended) return;
    var s = A.ctx.createBufferSource();
    s.buffer = clip.buffer;
    s.loop = !!loop;
    s.connect(gain);
    s.onended = function () { voice.ended = true; gain.disconnect(); delete A.voices[id]; };
    voice.source = s;
    var whole = clip.buffer.duration;
    if (loop && length > 0 && whole - length > 1 / clip.buffer.sampleRate) {
      s.loopStart = (whole - length) / 2;
      s.loopEnd = s.loopStart + length;
      s.start(0, s.loopStart);
    } else {
      s.start();
    }
  };
  if (clip.buffer) start(); else clip.waiting.push(start);
  return id;
});
EM_JS(void, seam_audio_stop, (int id), {
  var A = Module.seamAudio, v = A && A.voices[id];
  if (!v) return;
  v.ended = true;
  if (v.source) { try { v.source.stop(); } catch (e) {} }
  v.gain.disconnect();
  delete A.voices[id];
});
EM_JS(void, seam_audio_volume, (int id, double volume), {
  var A = Module.seamAudio, v = A && A.voices[id];
  if (v) v.gain.gain.value = volume;
});
EM_JS(int, seam_audio_playing, (int id), {
  var A = Module.seamAudio, v = A && A.voices[id];
  return v && !v.ended ? 1 : 0;
});
// clang-format on

bool WebAudio::Available() {
  return seam_audio_available() != 0;
}

WebAudio::~WebAudio() = default;

VoiceId WebAudio::Play(const VoiceRequest& request) {
  if (request.path.empty()) return 0;
  const ContentPath resolved = ResolveContentPath(root_, request.path);
  if (!resolved.Ok()) {
    Log::Write("sound " + request.path + ": the path " + resolved.fault + "; it stays silent");
    return 0;
  }
  const std::string file = resolved.file.string();
  const int id = seam_audio_play(file.c_str(), request.loop ? 1 : 0,
                                 std::clamp(request.volume, 0.0f, 1.0f), request.lengthSeconds);
  return static_cast<VoiceId>(id);
}

void WebAudio::Stop(VoiceId voice) {
  if (voice) seam_audio_stop(static_cast<int>(voice));
}

void WebAudio::SetVolume(VoiceId voice, float volume) {
  if (voice) seam_audio_volume(static_cast<int>(voice), std::clamp(volume, 0.0f, 1.0f));
}

bool WebAudio::IsPlaying(VoiceId voice) const {
  return voice && seam_audio_playing(static_cast<int>(voice)) != 0;
}

}  // namespace seam::web
