/*
 * Hands out component memory from per-size free lists and takes it back for reuse. Sizes from 1 to
 * 512 bytes go to one shared Pools object; zero and larger sizes go to operator new and delete. A
 * block must be freed with the size it was allocated with, since that size alone picks the list.
 * One mutex guards the lists and chunks.
 */
#include "platform/scene/ComponentPool.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SEAM_POOLS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEAM_POOLS_OFF 1
#endif
#endif

namespace seam::detail {

#ifndef SEAM_POOLS_OFF
namespace {
constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxPooled = 512;
constexpr std::size_t kClasses = kMaxPooled / kGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;

// The link sits in the free slot's own first bytes, so the list needs no extra memory.
struct FreeNode {
  FreeNode* next;
};

class Pools {
 public:
  void* Allocate(std::size_t size) {
    // Rounds up to a 16-byte class: 1 to 16 gives 0, 17 gives 1, 512 gives 31. Zero would wrap
    // around, so callers filter it out.
    std::size_t c = (size + kGranule - 1) / kGranule - 1;
    std::lock_guard<std::mutex> lock(mutex_);
    Class& cls = classes_[c];
    if (!cls.free) Refill(cls, (c + 1) * kGranule);
    FreeNode* n = cls.free;
    cls.free = n->next;
    return n;
  }
  void Free(void* p, std::size_t size) {
    std::size_t c = (size + kGranule - 1) / kGranule - 1;
    std::lock_guard<std::mutex> lock(mutex_);
    auto* n = static_cast<FreeNode*>(p);
    n->next = classes_[c].free;
    classes_[c].free = n;
  }

 private:
  struct Class {
    FreeNode* free = nullptr;
  };
  void Refill(Class& cls, std::size_t slot) {
    chunks_.push_back(std::make_unique<std::byte[]>(kChunkBytes));
    std::byte* base = chunks_.back().get();
    // With 48-byte slots this is 1365, and the chunk's last 16 bytes stay unused.
    std::size_t count = kChunkBytes / slot;
    // Thread the free list front to back so fresh slots are handed out in address order.
    for (std::size_t i = count; i-- > 0;) {
      auto* n = reinterpret_cast<FreeNode*>(base + i * slot);
      n->next = cls.free;
      cls.free = n;
    }
  }
  std::mutex mutex_;
  std::array<Class, kClasses> classes_{};
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

// Built on first use and never destroyed, so a component freed during static teardown still
// finds its pool.
Pools& ThePools() {
  // A union does not destroy its members by itself, so the empty destructor leaves pools intact at
  // exit.
  union Holder {
    Pools pools;
    Holder() : pools() {}
    ~Holder() {}
  };
  static Holder holder;
  return holder.pools;
}
}  // namespace
#endif

void* AllocateComponent(std::size_t size) {
#ifndef SEAM_POOLS_OFF
  if (size <= kMaxPooled && size > 0) return ThePools().Allocate(size);
#endif
  return ::operator new(size);
}

void FreeComponent(void* p, [[maybe_unused]] std::size_t size) noexcept {
  if (!p) return;
#ifndef SEAM_POOLS_OFF
  if (size <= kMaxPooled && size > 0) {
    ThePools().Free(p, size);
    return;
  }
#endif
  ::operator delete(p);
}

}  // namespace seam::detail
