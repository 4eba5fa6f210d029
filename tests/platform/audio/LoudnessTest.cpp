#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/Loudness.h"

namespace seam {
namespace {

constexpr int kRate = 44100;

// `seconds` of a sine of `amplitude` at `hz`, the same in every channel.
std::vector<float> Tone(double hz, double amplitude, double seconds, int channels = 2) {
  std::vector<float> out;
  const auto frames = static_cast<size_t>(seconds * kRate);
  for (size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / kRate));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

// Tones in a row: (dBFS of a 1 kHz sine in both channels, seconds).
std::vector<float> Sequence(std::initializer_list<std::pair<double, double>> parts) {
  std::vector<float> out;
  for (auto [dbfs, seconds] : parts) {
    const std::vector<float> tone = Tone(1000, std::pow(10.0, dbfs / 20), seconds);
    out.insert(out.end(), tone.begin(), tone.end());
  }
  return out;
}

TEST(Loudness, ReadsTheReferenceSignalsOfTheStandard) {
  // The EBU's loudness test signals (Tech 3341, cases 1 to 5, a tenth as long): a 1 kHz sine at
  // -23 dBFS in both channels reads -23 LUFS, and the gates keep quiet and silent parts out.
  struct Case {
    const char* what;
    std::vector<float> sound;
    double lufs;
  } cases[] = {
      {"-23 dBFS", Sequence({{-23, 2}}), -23},
      {"-33 dBFS", Sequence({{-33, 2}}), -33},
      {"-36, -23, -36", Sequence({{-36, 1}, {-23, 6}, {-36, 1}}), -23},
      {"-72, -36, -23, -36, -72", Sequence({{-72, 1}, {-36, 1}, {-23, 6}, {-36, 1}, {-72, 1}}),
       -23},
      {"-26, -20, -26", Sequence({{-26, 2}, {-20, 2.01}, {-26, 2}}), -23},
  };
  for (const Case& c : cases) {
    const Loudness l = MeasureLoudness(c.sound, 2, kRate);
    EXPECT_NEAR(l.integratedLufs, c.lufs, 0.2) << c.what;
    EXPECT_EQ(l.fullScaleSamples, 0u) << c.what;
  }
  const Loudness l = MeasureLoudness(Sequence({{-36, 1}, {-23, 6}}), 2, kRate);
  EXPECT_NEAR(l.peakDbfs, -23.0, 0.01);
  EXPECT_NEAR(l.maxMomentaryLufs, -23.0, 0.1);
  // One channel alone carries half the energy.
  EXPECT_NEAR(MeasureLoudness(Tone(1000, 0.1, 2, 1), 1, kRate).integratedLufs, -23.0, 0.2);
  EXPECT_LT(MeasureLoudness(std::vector<float>(2 * kRate, 0.0f), 2, kRate).integratedLufs, -1e8);
  // A sound shorter than a 400 ms block is measured as if silence followed it.
  EXPECT_NEAR(MeasureLoudness(Tone(1000, 0.1, 0.1), 2, kRate).maxMomentaryLufs, -26.0, 0.3);
}

TEST(Loudness, WeighsLikeTheEar) {
  // The K-weighting: deep bass counts for much less than 1 kHz, treble a few dB more.
  auto at = [](double hz) { return MeasureLoudness(Tone(hz, 0.1, 2), 2, kRate).integratedLufs; };
  const double mid = at(1000);
  EXPECT_LT(at(20), mid - 8);
  EXPECT_GT(at(8000), mid + 2.5);
  EXPECT_LT(at(8000), mid + 5);
}

TEST(Loudness, CountsSamplesStuckAtFullScale) {
  std::vector<float> sound = Tone(1000, 0.5, 0.5);
  sound[100] = 1.0f;
  sound[101] = -1.0f;
  const Loudness l = MeasureLoudness(sound, 2, kRate);
  EXPECT_EQ(l.fullScaleSamples, 2u);
  EXPECT_NEAR(l.peakDbfs, 0.0, 1e-6);
}

TEST(Loudness, FindsTheLoopInTheMiddleOfALongerFile) {
  struct Case {
    size_t frames;
    float seconds;
    size_t start, loop;
  } cases[] = {
      {kRate + 1000, 1.0f, 500, kRate},  // lead-in and lead-out of 500 frames each
      {kRate + 1001, 1.0f, 500, kRate},  // an odd remainder rounds the start down
      {kRate, 1.0f, 0, kRate},           // no lead: the whole file
      {kRate / 2, 1.0f, 0, kRate / 2},   // a clip longer than its file: the whole file
      {kRate, 0.0f, 0, kRate},           // no length given: the whole file
  };
  for (const Case& c : cases) {
    const LoopWindow w = LoopWindowOf(c.frames, kRate, c.seconds);
    EXPECT_EQ(w.start, c.start) << c.frames << " frames";
    EXPECT_EQ(w.frames, c.loop) << c.frames << " frames";
  }
}

TEST(Loudness, TellsASeamlessLoopFromOneCutOutOfStep) {
  // 100 Hz repeats every 441 frames: a file of a lead-in, ten periods and a lead-out loops
  // seamlessly over the ten periods, and not over a window 100 frames short.
  const std::vector<float> sound = Tone(100, 0.5, 0.15, 1);
  const LoopWindow good{220, 4410}, bad{220, 4310};
  const SeamJump fine = MeasureSeam(sound, 1, good), cut = MeasureSeam(sound, 1, bad);
  EXPECT_GE(fine.mismatch, 0);
  EXPECT_LT(fine.mismatch, 1e-3);
  EXPECT_LE(fine.jump, fine.largestStep * 1.01);
  EXPECT_GT(cut.mismatch, 0.5);
  EXPECT_GT(cut.jump, 5 * cut.largestStep);
  // Without a lead-out there is nothing to compare the loop's start with.
  EXPECT_LT(MeasureSeam(sound, 1, {0, sound.size()}).mismatch, 0);
}

}  // namespace
}  // namespace seam
