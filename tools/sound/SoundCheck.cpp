// Measures the game's sound files as the window decodes them (SDL2_mixer, the device format)
// and checks them against the house levels. Usage:
//   seam_sound_check FILE...     one line per file: loudness, loudest block, peak, full-scale
//                                samples, duration (the sound build reads these)
//   seam_sound_check --check DIR every sound file of DIR against its clip (DIR/<stem>.json):
//                                music (clips named music_*) at -16 LUFS integrated within 1 LU
//                                with a loop that closes seamlessly; every file peaking at
//                                or below -1 dBFS with no sample at full scale; an effect as
//                                long as its clip says. Exits 1 and names each fault.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "frontend/SdlAudio.h"
#include "platform/audio/Loudness.h"

namespace fs = std::filesystem;
using seam::frontend::SdlAudio;

namespace {

constexpr double kMusicLufs = -16.0, kMusicTolerance = 1.0, kPeakLimitDbfs = -1.0;
constexpr double kSeamMismatch = 0.75;

struct Measured {
  seam::Loudness loudness;
  double seconds = 0;
  std::vector<float> samples;
};

bool Measure(SdlAudio& audio, const fs::path& file, Measured& out) {
  // The mixer takes paths inside its folder, the file system's root here: any file may be measured.
  out.samples = audio.Decoded(fs::weakly_canonical(file).relative_path().string());
  if (out.samples.empty()) return false;
  out.loudness = seam::MeasureLoudness(out.samples, audio.Channels(), audio.Rate());
  out.seconds = static_cast<double>(out.samples.size()) / audio.Channels() / audio.Rate();
  return true;
}

int Check(SdlAudio& audio, const fs::path& dir) {
  int faults = 0, files = 0;
  auto fault = [&](const fs::path& f, const std::string& what) {
    std::printf("%s: %s\n", f.string().c_str(), what.c_str());
    ++faults;
  };
  std::set<fs::path> sounds;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".mp3" || ext == ".wav" || ext == ".ogg") sounds.insert(entry.path());
  }
  for (const fs::path& file : sounds) {
    ++files;
    const fs::path clipFile = fs::path(file).replace_extension(".json");
    std::ifstream in(clipFile);
    nlohmann::json clip = nlohmann::json::parse(in, nullptr, false);
    if (!in || clip.is_discarded() || !clip.contains("fields")) {
      fault(file, "no clip file " + clipFile.filename().string() + " names it");
      continue;
    }
    const std::string name = clip["fields"].value("name", "");
    const double length = clip["fields"].value("lengthSeconds", 0.0);
    Measured m;
    if (!Measure(audio, file, m)) {
      fault(file, "the mixer cannot decode it");
      continue;
    }
    char line[200];
    if (m.loudness.fullScaleSamples > 0) {
      std::snprintf(line, sizeof line, "%zu samples clip at full scale",
                    m.loudness.fullScaleSamples);
      fault(file, line);
    }
    if (m.loudness.peakDbfs > kPeakLimitDbfs) {
      std::snprintf(line, sizeof line, "peaks at %.2f dBFS, above %.1f", m.loudness.peakDbfs,
                    kPeakLimitDbfs);
      fault(file, line);
    }
    if (name.rfind("music_", 0) == 0) {
      if (std::fabs(m.loudness.integratedLufs - kMusicLufs) > kMusicTolerance) {
        std::snprintf(line, sizeof line, "music at %.2f LUFS integrated, not %.0f +- %.0f",
                      m.loudness.integratedLufs, kMusicLufs, kMusicTolerance);
        fault(file, line);
      }
      const seam::LoopWindow loop =
          seam::LoopWindowOf(m.samples.size() / static_cast<size_t>(audio.Channels()), audio.Rate(),
                             static_cast<float>(length));
      const seam::SeamJump seam = seam::MeasureSeam(m.samples, audio.Channels(), loop);
      // With a lead-out, the sound after the loop's end must be the loop's start again (MP3
      // coding noise leaves up to about half the signal on a drum hit; a loop cut a fraction of
      // a millisecond off leaves more than all of it); without one, its last and first frames
      // must be no further apart than the sound's own steps around them.
      if (seam.mismatch > kSeamMismatch) {
        std::snprintf(line, sizeof line,
                      "past the loop's end the file differs from the loop's start by %.2f of it",
                      seam.mismatch);
        fault(file, line);
      } else if (seam.mismatch < 0 && seam.jump > 2 * seam.largestStep + 4.0 / 32768) {
        std::snprintf(line, sizeof line,
                      "the loop jumps by %.4f at its seam, the sound around it by at most %.4f",
                      seam.jump, seam.largestStep);
        fault(file, line);
      }
    } else if (std::fabs(m.seconds - length) > 0.05) {
      std::snprintf(line, sizeof line, "lasts %.3f s, its clip says %.3f s", m.seconds, length);
      fault(file, line);
    }
  }
  if (files == 0) fault(dir, "holds no sound files");
  std::printf("%d sound files checked, %d faults\n", files, faults);
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::string(argv[1]) == "--check" && argc != 3)) {
    std::fprintf(stderr, "usage: seam_sound_check FILE... | seam_sound_check --check DIR\n");
    return 2;
  }
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto audio = SdlAudio::Open(fs::current_path().root_path(), error);
  if (!audio) {
    std::fprintf(stderr, "seam_sound_check: %s\n", error.c_str());
    return 2;
  }
  if (std::string(argv[1]) == "--check") return Check(*audio, argv[2]);
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    Measured m;
    if (!Measure(*audio, argv[i], m)) {
      std::printf("%s: cannot decode\n", argv[i]);
      ++failed;
      continue;
    }
    const char* length = std::getenv("SEAM_LOOP_SECONDS");
    const seam::SeamJump seam = seam::MeasureSeam(
        m.samples, audio->Channels(),
        seam::LoopWindowOf(m.samples.size() / static_cast<size_t>(audio->Channels()), audio->Rate(),
                           length ? std::strtof(length, nullptr) : 0.0f));
    std::printf(
        "%s: integrated %.2f LUFS, momentary %.2f LUFS, peak %.2f dBFS, full-scale %zu, "
        "seam %.4f %.4f %.3f, %.4f s\n",
        argv[i], m.loudness.integratedLufs, m.loudness.maxMomentaryLufs, m.loudness.peakDbfs,
        m.loudness.fullScaleSamples, seam.jump, seam.largestStep, seam.mismatch, m.seconds);
  }
  return failed == 0 ? 0 : 1;
}
