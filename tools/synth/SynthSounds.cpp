// Writes the game's sounds as 16-bit mono WAV files, made from sine tones, noise and envelopes,
// so the project ships no recorded audio and downloads none. Run at build time:
//   seam_synth <folder>   (the build writes content/sounds/)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;

using Samples = std::vector<double>;

double Note(int semitonesFromA4) {
  return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A soft bell: a sine with a quieter octave, a quick attack and an exponential fade.
void Bell(Samples& out, double start, double freq, double length, double volume, double decay = 6) {
  auto from = static_cast<size_t>(start * kRate);
  auto n = static_cast<size_t>(length * kRate);
  if (out.size() < from + n) out.resize(from + n, 0);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double env = std::min(1.0, t / 0.004) * std::exp(-decay * t);
    out[from + i] +=
        volume * env * (std::sin(2 * kPi * freq * t) + 0.3 * std::sin(4 * kPi * freq * t));
  }
}

// A pitch sweep with a plucky envelope (whooshes, boings).
void Sweep(Samples& out, double start, double f0, double f1, double length, double volume) {
  auto from = static_cast<size_t>(start * kRate);
  auto n = static_cast<size_t>(length * kRate);
  if (out.size() < from + n) out.resize(from + n, 0);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = f0 + (f1 - f0) * (t / length);
    phase += 2 * kPi * f / kRate;
    double env = std::sin(kPi * std::min(1.0, t / length));
    out[from + i] += volume * env * std::sin(phase);
  }
}

void Noise(Samples& out, double start, double length, double volume, double decay) {
  auto from = static_cast<size_t>(start * kRate);
  auto n = static_cast<size_t>(length * kRate);
  if (out.size() < from + n) out.resize(from + n, 0);
  uint32_t s = 0x12345u;
  double low = 0;
  for (size_t i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    double white = static_cast<double>(s >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    low += (white - low) * 0.15;  // softened
    double t = static_cast<double>(i) / kRate;
    out[from + i] += volume * std::exp(-decay * t) * low;
  }
}

// A looping tune: a bass note and a chord on every beat, a melody of bells over them.
Samples Tune(double bpm, const std::vector<int>& melody, const std::vector<int>& bass,
             double swing) {
  double beat = 60.0 / bpm;
  Samples out;
  size_t steps = melody.size();
  for (size_t i = 0; i < steps; ++i) {
    double t = static_cast<double>(i) * beat / 2 + ((i % 2) ? swing * beat : 0);
    if (melody[i] > -100) Bell(out, t, Note(melody[i]), beat * 1.2, 0.22, 4);
    if (i % 2 == 0) {
      int b = bass[(i / 2) % bass.size()];
      Bell(out, static_cast<double>(i) * beat / 2, Note(b - 24), beat * 1.9, 0.3, 2);
      Bell(out, static_cast<double>(i) * beat / 2, Note(b - 12 + 4), beat, 0.07, 3);
      Bell(out, static_cast<double>(i) * beat / 2, Note(b - 12 + 7), beat, 0.07, 3);
    }
  }
  out.resize(static_cast<size_t>(static_cast<double>(steps) * beat / 2 * kRate), 0);
  return out;
}

bool WriteWav(const std::filesystem::path& file, const Samples& s) {
  std::FILE* f = std::fopen(file.string().c_str(), "wb");
  if (!f) return false;
  auto put32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto put16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  double peak = 0.0001;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  double gain = std::min(1.0, 0.85 / peak);
  auto bytes = static_cast<uint32_t>(s.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  put32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(16);
  put16(1);
  put16(1);
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  std::fwrite("data", 1, 4, f);
  put32(bytes);
  for (double v : s) {
    auto q = static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767));
    std::fwrite(&q, 2, 1, f);
  }
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seam_synth <folder>\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  struct Sound {
    const char* name;
    std::function<Samples()> make;
  };
  const Sound sounds[] = {
      {"collect.wav",
       [] {  // a piece picked up: two rising notes
         Samples s;
         Bell(s, 0, Note(7), 0.25, 0.5, 9);
         Bell(s, 0.07, Note(14), 0.3, 0.5, 8);
         return s;
       }},
      {"coin.wav",
       [] {
         Samples s;
         Bell(s, 0, Note(19), 0.12, 0.5, 14);
         Bell(s, 0.05, Note(26), 0.2, 0.45, 10);
         return s;
       }},
      {"gate.wav",
       [] {  // passing a gate: a sparkly upward run over a whoosh
         Samples s;
         Noise(s, 0, 0.45, 0.35, 5);
         for (int i = 0; i < 5; ++i) Bell(s, 0.05 * i, Note(12 + 3 * i), 0.3, 0.25, 8);
         return s;
       }},
      {"hit.wav",
       [] {  // knocked back: a soft thud and a falling boing
         Samples s;
         Noise(s, 0, 0.2, 0.8, 22);
         Sweep(s, 0, 320, 110, 0.28, 0.5);
         return s;
       }},
      {"pin.wav",
       [] {
         Samples s;
         Bell(s, 0, Note(24), 0.15, 0.5, 18);
         return s;
       }},
      {"click.wav",
       [] {
         Samples s;
         Bell(s, 0, Note(16), 0.06, 0.5, 40);
         return s;
       }},
      {"win.wav",
       [] {  // the finish: a bright arpeggio and a held chord
         Samples s;
         const int run[] = {0, 4, 7, 12, 16, 19, 24};
         for (int i = 0; i < 7; ++i) Bell(s, 0.08 * i, Note(run[i]), 0.5, 0.3, 5);
         for (int n : {12, 16, 19, 24}) Bell(s, 0.6, Note(n), 1.0, 0.2, 2.5);
         return s;
       }},
      {"music_parkour.wav",
       [] {  // upbeat, 132 beats a minute, eight bars
         std::vector<int> melody = {12, 16, 19, 16, 21, 19, 16, 14, 12, 14, 16, 19, 17, 16, 14, 12,
                                    9,  12, 16, 12, 17, 16, 12, 11, 12, 16, 19, 24, 23, 21, 19, 16};
         std::vector<int> doubled = melody;
         doubled.insert(doubled.end(), melody.begin(), melody.end());
         return Tune(132, doubled, {0, -3, 5, 7}, 0.04);
       }},
      {"music_relax.wav",
       [] {  // calm, 84 beats a minute, with rests
         std::vector<int> melody = {7, -200, 11, 12,   -200, 14, 12,   -200, 9,    -200, 7,
                                    4, -200, 7,  9,    -200, 7,  -200, 4,    2,    -200, 4,
                                    7, -200, 5,  -200, 4,    2,  -200, 0,    -200, -200};
         return Tune(84, melody, {0, 5, -3, 7}, 0.0);
       }},
  };
  int failures = 0;
  for (const Sound& s : sounds) {
    if (!WriteWav(dir / s.name, s.make())) {
      std::fprintf(stderr, "seam_synth: cannot write %s\n", (dir / s.name).string().c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
