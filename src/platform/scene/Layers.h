#pragma once
// The project's 32 physics layers: their names and which pairs may touch. The project file
// fills it; physics reads it. Every pair may touch until the matrix says otherwise.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace seam {

class LayerSettings {
 public:
  static constexpr int kCount = 32;
  LayerSettings() {
    names_[0] = "Default";
    rows_.fill(0xFFFFFFFFu);
  }
  const std::string& Name(int layer) const { return names_[static_cast<size_t>(layer)]; }
  void SetName(int layer, std::string name) {
    names_[static_cast<size_t>(layer)] = std::move(name);
  }
  // The names the project gives, in layer order (the unnamed layers left out).
  std::vector<std::string> Named() const {
    std::vector<std::string> names;
    for (const std::string& n : names_) {
      if (!n.empty()) names.push_back(n);
    }
    return names;
  }
  std::optional<int> Find(std::string_view name) const {
    for (int i = 0; i < kCount; ++i) {
      if (!name.empty() && names_[static_cast<size_t>(i)] == name) return i;
    }
    return std::nullopt;
  }
  bool CanTouch(int a, int b) const {
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return false;
    return (rows_[static_cast<size_t>(a)] >> b) & 1u;
  }
  // The matrix is symmetric: setting (a, b) sets (b, a).
  void SetCanTouch(int a, int b, bool touch) {
    Set(a, b, touch);
    Set(b, a, touch);
  }
  // A mask with the bit of every layer `layer` may touch.
  uint32_t TouchMask(int layer) const { return rows_[static_cast<size_t>(layer)]; }

 private:
  void Set(int a, int b, bool touch) {
    uint32_t bit = 1u << b;
    auto& row = rows_[static_cast<size_t>(a)];
    row = touch ? (row | bit) : (row & ~bit);
  }
  std::array<std::string, kCount> names_;
  std::array<uint32_t, kCount> rows_;
};

}  // namespace seam
