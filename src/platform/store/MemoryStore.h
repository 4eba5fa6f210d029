#pragma once
// A key-value store held in memory, for tests: same reads and writes as the on-disk store,
// nothing survives the object.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "platform/store/KeyValueStore.h"

namespace seam {

class MemoryStore final : public KeyValueStore {
 public:
  bool HasKey(std::string_view key) const override;
  std::optional<std::int32_t> FindInt(std::string_view key) const override;
  std::optional<std::string> FindString(std::string_view key) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;

 private:
  std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>> entries_;
};

}  // namespace seam
