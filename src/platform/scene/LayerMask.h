#pragma once
// A set of the project's physics layers, one bit per layer number, as ray casts take it. In scene
// data it is a list of layer names (["Default", "Track"]) or a whole-number bit mask; either
// form may name only layers the project names.

#include <cstdint>

namespace seam {

struct LayerMask {
  uint32_t value = 0;

  static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && ((value >> layer) & 1u) != 0;
  }
  constexpr LayerMask operator|(LayerMask o) const { return {value | o.value}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace seam
