#pragma once
// Fingerprints for repeatable runs: a 64-bit FNV-1a hash, the hash of a content folder (every
// file's relative path and bytes, in path order), and a store wrapper that remembers which keys
// a run touched and what they held before the run first touched them, so a record can restore
// them and a final state can be hashed without listing the store.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/KeyValueStore.h"

namespace seam {

class Fnv64 {
 public:
  Fnv64& Add(std::string_view bytes);
  Fnv64& Add(int64_t value);
  Fnv64& Add(float value);
  uint64_t Value() const { return hash_; }
  std::string Hex() const;

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

std::string HexOf(uint64_t value);

// Throws std::runtime_error when the folder cannot be read.
uint64_t HashContentFolder(const std::filesystem::path& root);

// What a key held: nothing, an int or a string.
struct StoreValue {
  enum class Kind { Absent, Int, String } kind = Kind::Absent;
  int32_t intValue = 0;
  std::string stringValue;
  bool operator==(const StoreValue&) const = default;
};

class TrackingStore : public KeyValueStore {
 public:
  explicit TrackingStore(std::shared_ptr<KeyValueStore> inner) : inner_(std::move(inner)) {}

  bool HasKey(std::string_view key) const override;
  std::optional<int32_t> FindInt(std::string_view key) const override;
  std::optional<std::string> FindString(std::string_view key) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;

  // Every key touched so far, with the value it held before its first touch.
  const std::map<std::string, StoreValue, std::less<>>& Initial() const { return initial_; }
  StoreValue Current(std::string_view key) const;
  // Adds every touched key and its current value, in key order.
  void HashInto(Fnv64& hash) const;

 private:
  void Touch(std::string_view key) const;
  std::shared_ptr<KeyValueStore> inner_;
  mutable std::map<std::string, StoreValue, std::less<>> initial_;
};

}  // namespace seam
