/*
 * Reduces strings, numbers, folders and store contents to one 64-bit value that can be compared
 * between runs. The numeric Add overloads pass raw bytes to the string overload, so each field is
 * closed by its length. TrackingStore calls Touch before it forwards a read or write to the inner
 * store, which fixes the key's earlier value in time. HashInto later reads the same keys again and
 * hashes what they hold at that moment.
 */
#include "app/StateHash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace seam {

namespace fs = std::filesystem;

Fnv64& Fnv64::Add(std::string_view bytes) {
  for (unsigned char c : bytes) {
    hash_ ^= c;
    hash_ *= 0x100000001b3ull;
  }
  // The length closes the field, so "ab"+"c" and "a"+"bc" differ.
  const uint64_t n = bytes.size();
  // The length goes in as eight bytes, lowest first, by shifts, so this part does not depend on
  // the machine's byte order. An empty field still runs these eight rounds.
  for (int i = 0; i < 8; ++i) {
    hash_ ^= (n >> (8 * i)) & 0xFF;
    hash_ *= 0x100000001b3ull;
  }
  return *this;
}

Fnv64& Fnv64::Add(int64_t value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  return Add(std::string_view(bytes, sizeof bytes));
}

Fnv64& Fnv64::Add(float value) {
  char bytes[sizeof value];
  // The bit pattern is hashed, not the numeric value: 0.0f and -0.0f compare equal but feed
  // different bytes.
  std::memcpy(bytes, &value, sizeof value);
  return Add(std::string_view(bytes, sizeof bytes));
}

std::string HexOf(uint64_t value) {
  // Sixteen digits and the terminator. Zero padding keeps the width fixed: 255 gives
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string Fnv64::Hex() const {
  return HexOf(hash_);
}

uint64_t HashContentFolder(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    throw std::runtime_error("the content folder " + root.string() + " cannot be read");
  }
  std::vector<std::string> files;
  // A failed step sets ec and ends the loop, so the check after it turns a partial walk into an
  // exception, not a hash of half the folder.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_regular_file())
      files.push_back(it->path().lexically_relative(root).generic_string());
  }
  if (ec) throw std::runtime_error("the content folder " + root.string() + " cannot be read");
  // Directory iteration has no specified order; without the sort, equal folders could hash
  // differently.
  std::sort(files.begin(), files.end());
  Fnv64 hash;
  for (const std::string& file : files) {
    std::ifstream in(root / file, std::ios::binary);
    if (!in)
      throw std::runtime_error("the content file " + (root / file).string() + " cannot be read");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    hash.Add(file).Add(bytes);
  }
  return hash.Value();
}

StoreValue TrackingStore::Current(std::string_view key) const {
  StoreValue v;
  // Reads inner_ directly, so looking at a value here does not count as a touch. A key that
  // neither lookup finds stays Absent.
  if (auto i = inner_->FindInt(key)) {
    v.kind = StoreValue::Kind::Int;
    v.intValue = *i;
  } else if (auto s = inner_->FindString(key)) {
    v.kind = StoreValue::Kind::String;
    v.stringValue = std::move(*s);
  }
  return v;
}

void TrackingStore::Touch(std::string_view key) const {
  // Only the first touch is recorded: a key holding 5 that is set to 7 and then 9 keeps 5 here.
  if (initial_.find(key) != initial_.end()) return;
  initial_.emplace(std::string(key), Current(key));
}

bool TrackingStore::HasKey(std::string_view key) const {
  Touch(key);
  return inner_->HasKey(key);
}
std::optional<int32_t> TrackingStore::FindInt(std::string_view key) const {
  Touch(key);
  return inner_->FindInt(key);
}
std::optional<std::string> TrackingStore::FindString(std::string_view key) const {
  Touch(key);
  return inner_->FindString(key);
}
void TrackingStore::SetInt(std::string_view key, int32_t value) {
  Touch(key);
  inner_->SetInt(key, value);
}
void TrackingStore::SetString(std::string_view key, std::string_view value) {
  Touch(key);
  inner_->SetString(key, value);
}
void TrackingStore::DeleteKey(std::string_view key) {
  Touch(key);
  inner_->DeleteKey(key);
}

void TrackingStore::HashInto(Fnv64& hash) const {
  for (const auto& [key, first] : initial_) {
    const StoreValue v = Current(key);
    // The kind is hashed too, because an absent key and an int 0 both have intValue 0 and an empty
    // string.
    hash.Add(key)
        .Add(static_cast<int64_t>(v.kind))
        .Add(static_cast<int64_t>(v.intValue))
        .Add(v.stringValue);
  }
}

}  // namespace seam
