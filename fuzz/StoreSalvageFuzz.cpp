// Feeds arbitrary bytes to the salvage of a damaged store file, as if a store file on disk held
// them. It must return, whatever the pages hold, with counts that add up.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/store/StoreSalvage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const seam::detail::SalvageResult result = seam::detail::SalvageEntries(file);
  if (result.readPages < 0 || result.damagedPages < 0 || result.damagedCells < 0) __builtin_trap();
  if (!result.readable && !result.rows.empty()) __builtin_trap();
  return 0;
}
