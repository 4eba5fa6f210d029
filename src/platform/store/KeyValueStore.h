#pragma once
// Persistent 32-bit ints and strings under string keys: the only place the game keeps state
// between launches. An absent key reads as 0 or "". A key holds one value of one kind at a
// time; reading it as the other kind gives the fallback, exactly as if it were absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace seam {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // True when the key holds a value of either kind.
  virtual bool HasKey(std::string_view key) const = 0;
  // The value when the key holds an int (or a string); nothing when absent or of the other kind.
  virtual std::optional<std::int32_t> FindInt(std::string_view key) const = 0;
  virtual std::optional<std::string> FindString(std::string_view key) const = 0;

  // Writing replaces whatever the key held, of either kind. A write is durable once it returns.
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  // Deleting an absent key does nothing.
  virtual void DeleteKey(std::string_view key) = 0;

  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const {
    return FindInt(key).value_or(fallback);
  }
  std::string GetString(std::string_view key, std::string_view fallback = {}) const {
    std::optional<std::string> value = FindString(key);
    return value ? std::move(*value) : std::string(fallback);
  }
};

}  // namespace seam
