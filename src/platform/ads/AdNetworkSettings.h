#pragma once
// How the simulated ad network behaves, per kind of ad: how often a load fills, how long it
// takes, which errors it fails with and how often, how long an ad runs, when it may be closed,
// and how the simulated viewer and the network misbehave around rewards. Read from the content
// file ads.json; every field has a default, so a file names only what it changes.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace seam {

// An error a load or a show fails with, and the chance of it per attempt.
struct AdFailure {
  int code = 0;
  std::string message;
  float rate = 0;
};

struct AdKindSettings {
  // The chance that a load that did not fail with one of `loadFailures` returns an ad;
  // otherwise it fails with kNoFillCode.
  float fillRate = 1;
  float loadSecondsMin = 0.5f;
  float loadSecondsMax = 1.5f;
  std::vector<AdFailure> loadFailures;
  std::vector<AdFailure> showFailures;
  // Full-screen ads: how long the ad runs, and from when the close control shows.
  float adSeconds = 5;
  float closeAfterSeconds = 5;
  // Rewarded ads: the chance the viewer closes the ad after the close control shows but before
  // its end (no reward), and the network's faults in reporting the reward.
  float closeBeforeEndRate = 0;
  float rewardTwiceRate = 0;
  float rewardAfterCloseRate = 0;
};

struct AdNetworkSettings {
  static constexpr int kNoFillCode = 3;
  static constexpr int kNotReadyCode = 10;
  static constexpr int kAlreadyShowingCode = 11;
  static constexpr int kInvalidRequestCode = 1;
  // How long after the close a late reward report comes.
  static constexpr float kLateRewardSeconds = 0.5f;

  uint64_t seed = 1;
  float initialiseSeconds = 0.25f;
  AdKindSettings banner;
  AdKindSettings interstitial;
  AdKindSettings rewarded;

  AdNetworkSettings();
  const AdKindSettings& For(int kind) const;

  // Reads an ads file over the defaults. Throws AdSettingsError, whose message names the file
  // and the field, for text that is not JSON, an unknown field, or a value out of range.
  static AdNetworkSettings Parse(std::string_view text, const std::string& fileName);
};

// what(): "file:line:column: error: field: what was expected, what was found".
class AdSettingsError : public std::runtime_error {
 public:
  AdSettingsError(std::string file, int line, int column, std::string field, std::string message);

  std::string file;
  int line = 1;
  int column = 1;
  std::string field;
  std::string message;
};

}  // namespace seam
