/*
 * Computes gated loudness and peak level from interleaved samples, and checks how well a loop
 * joins up. MeasureLoudness filters each channel through KWeighting, gathers energy in 100 ms
 * steps, forms overlapping blocks from them and averages the blocks that pass two gates.
 * LoopWindowOf picks the frames that loop, and MeasureSeam takes such a window and compares the
 * sound on either side of its join. Results that cannot be measured keep the defaults of their
 * structs.
 */
#include "platform/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace seam {
namespace {

// One biquad section, direct form I.
struct Biquad {
  // Coefficients are already divided by a0, which is why Run has no a0 term.
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older sample must be shifted before the newer one is overwritten, for inputs and outputs
    // alike.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The K-weighting of BS.1770 for any sample rate: a high shelf of about +4 dB above 1.5 kHz
// (the head's effect) and a high pass at 38 Hz, designed from their analogue prototypes.
std::pair<Biquad, Biquad> KWeighting(int rate) {
  const double pi = std::numbers::pi;
  // The tangent pre-warps the frequency for the bilinear transform, so the corner lands where
  // intended at any sample rate.
  double k = std::tan(pi * 1681.974450955533 / rate);
  const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  double q = 0.7071752369554196;
  double a0 = 1.0 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
               (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
               (1.0 - k / q + k * k) / a0};
  k = std::tan(pi * 38.13547087602444 / rate);
  q = 0.5003270373238773;
  a0 = 1.0 + k / q + k * k;
  // The numerator 1, -2, 1 sums to zero, so a constant offset in the sound adds nothing once the
  // filter settles.
  Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  return {shelf, highPass};
}

// Needs a mean square above zero, so callers test for that first. For example, 0.01 gives -20.691.
double ToLufs(double meanSquare) {
  return -0.691 + 10.0 * std::log10(meanSquare);
}

}  // namespace

Loudness MeasureLoudness(const std::vector<float>& interleaved, int channels, int rate) {
  Loudness out;
  if (channels <= 0 || rate <= 0) return out;
  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  double peak = 0;
  for (float v : interleaved) {
    peak = std::max(peak, static_cast<double>(std::fabs(v)));
    if (std::fabs(v) >= 1.0f) ++out.fullScaleSamples;
  }
  if (peak > 0) out.peakDbfs = 20.0 * std::log10(peak);

  // Weighted energy per 100 ms step, summed over channels; a sound shorter than one 400 ms
  // block is measured as if followed by silence.
  const size_t step = static_cast<size_t>(rate) / 10;
  // Rounds up so a partial last step is kept: at 48000 Hz a step is 4800 frames, and 100000 frames
  // make 21 steps. The minimum of 4 guarantees one whole block.
  const size_t steps = std::max<size_t>(4, (frames + step - 1) / step);
  std::vector<double> energy(steps, 0.0);
  for (int c = 0; c < channels; ++c) {
    // Each channel gets fresh filters, since their history must not carry over from the channel
    // before.
    auto [shelf, highPass] = KWeighting(rate);
    for (size_t i = 0; i < frames; ++i) {
      const double y = highPass.Run(
          shelf.Run(interleaved[i * static_cast<size_t>(channels) + static_cast<size_t>(c)]));
      energy[i / step] += y * y;
    }
  }
  std::vector<double> blocks;  // mean square of each 400 ms block, 75 % overlapping
  for (size_t b = 0; b + 4 <= steps; ++b) {
    blocks.push_back((energy[b] + energy[b + 1] + energy[b + 2] + energy[b + 3]) /
                     static_cast<double>(4 * step));
  }
  // Averages energies rather than decibel values, and returns 0 when no block passes the gate.
  auto gatedMean = [&](double gateLufs) {
    double sum = 0;
    size_t n = 0;
    for (double e : blocks) {
      if (e > 0 && ToLufs(e) > gateLufs) {
        sum += e;
        ++n;
      }
    }
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  for (double e : blocks) {
    if (e > 0) out.maxMomentaryLufs = std::max(out.maxMomentaryLufs, ToLufs(e));
  }
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0) return out;
  // The second gate sits 10 below the mean of the first pass. With equally many blocks at -20 and
  // -50 LUFS, the first mean is about -23, the gate about -33, and only the -20 blocks count.
  const double relative = gatedMean(ToLufs(absolute) - 10.0);
  if (relative > 0) out.integratedLufs = ToLufs(relative);
  return out;
}

LoopWindow LoopWindowOf(size_t frames, int rate, float lengthSeconds) {
  const auto loop = static_cast<size_t>(std::llround(static_cast<double>(lengthSeconds) * rate));
  if (lengthSeconds <= 0 || loop == 0 || loop >= frames) return {0, frames};
  // Centres the loop: 50000 frames at 44100 Hz with a 1 s loop start at frame 2950.
  return {(frames - loop) / 2, loop};
}

SeamJump MeasureSeam(const std::vector<float>& interleaved, int channels, LoopWindow loop) {
  SeamJump out;
  const auto ch = static_cast<size_t>(channels);
  if (channels <= 0 || loop.frames < 2 || (loop.start + loop.frames) * ch > interleaved.size())
    return out;
  for (size_t c = 0; c < ch; ++c) {
    auto at = [&](size_t frame) { return static_cast<double>(interleaved[frame * ch + c]); };
    const size_t first = loop.start, last = loop.start + loop.frames - 1;
    out.jump = std::max(out.jump, std::fabs(at(first) - at(last)));
    // Capping at half the loop keeps the two stretches apart: a loop of 100 frames compares frames
    // 0 to 49 and 50 to 99.
    const size_t reach = std::min<size_t>(64, loop.frames / 2);
    for (size_t i = 0; i + 1 < reach; ++i) {
      out.largestStep = std::max(out.largestStep, std::fabs(at(first + i + 1) - at(first + i)));
      out.largestStep = std::max(out.largestStep, std::fabs(at(last - i) - at(last - i - 1)));
    }
  }
  const size_t frames = interleaved.size() / ch, span = std::min<size_t>(loop.frames, 882);
  // Without a whole span after the loop there is nothing to compare, and mismatch stays -1.
  if (loop.start + loop.frames + span <= frames) {
    double difference = 0, start = 0;
    for (size_t i = 0; i < span * ch; ++i) {
      const double a = interleaved[loop.start * ch + i];
      const double b = interleaved[(loop.start + loop.frames) * ch + i];
      difference += (a - b) * (a - b);
      start += a * a;
    }
    // Identical sound gives 0. Unrelated sound of equal energy has a difference near twice the
    // start's energy, hence about 1.41. A silent start cannot be divided by, so it gives 0 if the
    // continuation is silent too, else 1e9.
    out.mismatch = start > 0 ? std::sqrt(difference / start) : (difference > 0 ? 1e9 : 0);
  }
  return out;
}

}  // namespace seam
