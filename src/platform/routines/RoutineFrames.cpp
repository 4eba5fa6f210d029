#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/routines/Routine.h"

#if defined(__SANITIZE_ADDRESS__)
#define SEAM_ROUTINE_FRAMES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEAM_ROUTINE_FRAMES_ASAN 1
#endif
#endif
#ifdef SEAM_ROUTINE_FRAMES_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace seam {

namespace {

// Frames are kept by size, in steps of 64 bytes up to 1 KiB; bigger ones go back to the heap at
// once. A thread keeps at most kKeep frames of each size, enough for every routine a level runs
// at a time, so a burst does not pin its memory for good.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 16;
constexpr uint32_t kKeep = 256;

struct FreeFrame {
  FreeFrame* next;
};

// Trivially destructible, so that it is still usable while the thread's other objects (a world
// held in a thread-local or static) are torn down after the lists were handed back.
struct FrameLists {
  FreeFrame* heads[kClasses];
  uint32_t counts[kClasses];
  bool closed;
};
thread_local FrameLists lists{};

void Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t size) {
#ifdef SEAM_ROUTINE_FRAMES_ASAN
  ASAN_POISON_MEMORY_REGION(p, size);
#endif
}

void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t size) {
#ifdef SEAM_ROUTINE_FRAMES_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
}

// Hands the kept frames back to the heap when the thread ends; frames ended after that go
// straight back too.
struct FrameListsCloser {
  ~FrameListsCloser() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeFrame* f = lists.heads[c]) {
        Unpoison(f, (c + 1) * kGranule);
        lists.heads[c] = f->next;
        ::operator delete(f);
      }
      lists.counts[c] = 0;
    }
    lists.closed = true;
  }
};
thread_local FrameListsCloser closer;

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  const std::size_t c = size == 0 ? 0 : (size - 1) / kGranule;
  if (c >= kClasses) return ::operator new(size);
  if (FreeFrame* f = lists.heads[c]) {
    Unpoison(f, sizeof(FreeFrame));
    lists.heads[c] = f->next;
    --lists.counts[c];
    // The part of the block past the frame stays poisoned, so an overrun is still caught.
    Poison(f, (c + 1) * kGranule);
    Unpoison(f, size);
    return f;
  }
  void* fresh = ::operator new((c + 1) * kGranule);
  Poison(static_cast<char*>(fresh) + size, (c + 1) * kGranule - size);
  return fresh;
}

void ReleaseRoutineFrame(void* frame, std::size_t size) noexcept {
  const std::size_t c = size == 0 ? 0 : (size - 1) / kGranule;
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  if (lists.closed || lists.counts[c] >= kKeep) {
    Unpoison(frame, (c + 1) * kGranule);
    ::operator delete(frame);
    return;
  }
  static_cast<void>(&closer);  // registers the hand-back at the thread's end
  Unpoison(frame, sizeof(FreeFrame));
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = lists.heads[c];
  lists.heads[c] = f;
  ++lists.counts[c];
  Poison(f, (c + 1) * kGranule);
}

}  // namespace seam
