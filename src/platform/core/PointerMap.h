#pragma once
// A map from non-null pointers to small values, for the many short-lived lookups of one copy
// or load (template object -> its copy). Open addressing in one array: inserting allocates only
// when the table grows, and a lookup is a hash and a short probe.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace seam {

template <class V>
class PointerMap {
 public:
  // Room for `count` keys without growing.
  void Reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }
  // The value of `key`, or null when the map does not hold it.
  V* Find(const void* key) {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].key == key) return &slots_[i].value;
      if (!slots_[i].key) return nullptr;
    }
  }
  const V* Find(const void* key) const { return const_cast<PointerMap*>(this)->Find(key); }
  // Sets `key` to `value`, whether or not the map held it.
  void Set(const void* key, V value) {
    if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    size_t i = Home(key);
    while (slots_[i].key && slots_[i].key != key) i = (i + 1) & (slots_.size() - 1);
    if (!slots_[i].key) ++size_;
    slots_[i] = {key, std::move(value)};
  }
  size_t Size() const { return size_; }

 private:
  struct Slot {
    const void* key = nullptr;
    V value{};
  };
  size_t Home(const void* key) const {
    // Pointers share their low bits (alignment) and high bits (the heap): mix them all.
    uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<size_t>(x) & (slots_.size() - 1);
  }
  void Rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    size_ = 0;
    for (Slot& s : old) {
      if (s.key) Set(s.key, std::move(s.value));
    }
  }

  std::vector<Slot> slots_;  // a power of two long, at most half full
  size_t size_ = 0;
};

}  // namespace seam
