/*
 * Keeps each key's value in one map slot that holds either an int or a string, so the last write
 * also decides the kind.
 */
#include "platform/store/MemoryStore.h"

namespace seam {

bool MemoryStore::HasKey(std::string_view key) const {
  return entries_.find(key) != entries_.end();
}

std::optional<std::int32_t> MemoryStore::FindInt(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  // After SetString("a", "7") this gets null, as text is not converted.
  if (const auto* value = std::get_if<std::int32_t>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<std::string> MemoryStore::FindString(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  return std::nullopt;
}

void MemoryStore::SetInt(std::string_view key, std::int32_t value) {
  // Unlike emplace, this overwrites an existing entry, even one holding a string.
  entries_.insert_or_assign(std::string(key), value);
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
  entries_.insert_or_assign(std::string(key), std::string(value));
}

void MemoryStore::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  // Erasing end() is undefined, hence the test.
  if (it != entries_.end()) entries_.erase(it);
}

}  // namespace seam
