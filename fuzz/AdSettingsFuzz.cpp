// Feeds arbitrary bytes to the ads.json reader. A refusal is an AdSettingsError placed in the
// file; settings that are read stay within the ranges the network works with.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ads/AdNetworkSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const seam::AdNetworkSettings settings = seam::AdNetworkSettings::Parse(text, "ads.json");
    for (const seam::AdKindSettings* kind :
         {&settings.banner, &settings.interstitial, &settings.rewarded}) {
      if (!(kind->fillRate >= 0 && kind->fillRate <= 1)) __builtin_trap();
      if (!(kind->loadSecondsMin <= kind->loadSecondsMax)) __builtin_trap();
    }
  } catch (const seam::AdSettingsError& e) {
    if (e.line < 1 || e.column < 1 || e.message.empty()) __builtin_trap();
  }
  return 0;
}
