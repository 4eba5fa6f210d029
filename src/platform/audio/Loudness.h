#pragma once
// Measures decoded sound the way a listener hears it: integrated loudness after K-weighting with
// the absolute and relative gates of ITU-R BS.1770 (LUFS), the loudest 400 ms block, the sample
// peak and the samples stuck at full scale. Also where a looping clip's loop lies in its file:
// a looping file may carry a lead-in and a lead-out that repeat the loop's ends, so a decoder
// that adds or trims a few samples at either end still finds a seamless loop in its middle.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace seam {

struct Loudness {
  double integratedLufs = -1e9;  // -1e9: silent (every block below the absolute gate)
  double maxMomentaryLufs = -1e9;
  double peakDbfs = -1e9;
  size_t fullScaleSamples = 0;  // samples at +-1.0 (the decoder or the mixer clipped there)
};

// `interleaved` holds frames of `channels` samples in -1..1, every channel weighted 1.
Loudness MeasureLoudness(const std::vector<float>& interleaved, int channels, int rate);

struct LoopWindow {
  size_t start = 0;
  size_t frames = 0;
};

// The loop of a file of `frames` frames whose clip says the loop is `lengthSeconds` long: the
// middle `lengthSeconds` when the file is longer, else the whole file.
LoopWindow LoopWindowOf(size_t frames, int rate, float lengthSeconds);

// The jump the loop makes from its last frame back to its first, against the largest step the
// sound takes between neighbouring frames within 64 frames either side of the seam (over every
// channel): a click shows as a jump far above the steps around it.
// Where the file goes on past the loop's end (a lead-out), that continuation is what the loop's
// start must sound like: `mismatch` is the RMS of their difference over the first 20 ms against
// the RMS of the loop's start (0 for a perfect loop, about 1.4 for unrelated sound), -1 when
// the file has no lead-out.
struct SeamJump {
  double jump = 0;
  double largestStep = 0;
  double mismatch = -1;
};
SeamJump MeasureSeam(const std::vector<float>& interleaved, int channels, LoopWindow loop);

}  // namespace seam
