#pragma once
// A mixer group that audio sources play through, with float parameters exposed by name. A set
// overrides a parameter's default until cleared; only exposed names can be set or read. The
// parameter "Volume", when exposed, is the group's level in decibels: 0 plays unchanged,
// negative infinity is silence.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace seam {

struct MixerParameter {
  std::string name;
  float defaultValue = 0;
};

struct AudioMixer {
  std::string name;
  std::vector<MixerParameter> exposedParameters;

  static constexpr const char* kVolume = "Volume";
  // The loudest level the volume parameter can give, in decibels; higher values are capped.
  static constexpr float kMaxVolumeDb = 20;

  // False, and nothing changes, when the name is not exposed or the value is not a number.
  bool SetFloat(std::string_view parameter, float value);
  bool GetFloat(std::string_view parameter, float& out) const;
  // Back to the exposed default; false when the name is not exposed.
  bool ClearFloat(std::string_view parameter);
  // The linear gain of the group from its volume parameter: 10^(dB/20), 0 for silence, 1 when
  // the parameter is not exposed.
  float Gain() const;

 private:
  const MixerParameter* Find(std::string_view parameter) const;
  std::unordered_map<std::string, float> overrides_;
};

}  // namespace seam
