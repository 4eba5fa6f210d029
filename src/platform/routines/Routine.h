#pragma once
// Frame routines: C++20 coroutines owned by a component that wait for the end of the frame, for
// seconds of game time or for the next frame. A routine runs its first step at once when it is
// started; the scheduler resumes it later at the frame step its wait names.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace seam {

class RoutineScheduler;

enum class RoutineWait : uint8_t { None, EndOfFrame, NextFrame, Seconds, Done };

// Routine frames: an ended routine's frame is kept, per thread and by size, for the next routine
// of about its size, so starting a routine on every activation (a pooled copy's timer) costs no
// allocation once the game has run a while.
void* AllocateRoutineFrame(std::size_t size);
void ReleaseRoutineFrame(void* frame, std::size_t size) noexcept;

// The coroutine type a routine function returns: `Routine Run() { ...; co_await Seconds(1); }`.
// It does nothing until it is handed to StartRoutine; dropping it unstarted frees its frame.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    // The scheduler's resume state lives here: the frame is touched by every resume anyway, so
    // keeping it beside the resume pointer costs no extra cache line.
    //
    // What the routine waits for after its current step. The scheduler parks it once the step
    // has handed control back, so a suspension costs the routine a single store. None while a
    // step runs.
    RoutineWait pending = RoutineWait::None;
    // Set when the routine is stopped from inside its own step; it ends when the step returns.
    bool stopRequested = false;
    uint32_t slot = 0;     // the scheduler's slot for this routine
    uint32_t listPos = 0;  // where it sits in the frame wait list it is parked on
    double pendingSeconds = 0;
    std::exception_ptr error;

    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
        h.promise().pending = RoutineWait::Done;
      }
      void await_resume() const noexcept {}
    };

    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      ReleaseRoutineFrame(frame, size);
    }

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Resumes at the end of the current frame (the same frame when waited before that point).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().pending = RoutineWait::EndOfFrame;
  }
  void await_resume() const noexcept {}
};

// Resumes in the routine step of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().pending = RoutineWait::NextFrame;
  }
  void await_resume() const noexcept {}
};

// Resumes in the routine step of the first later frame whose game time has reached the start of
// the wait plus `seconds` (scaled time). Never resumes in the frame the wait began.
struct Seconds {
  double seconds;
  explicit Seconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().pending = RoutineWait::Seconds;
    h.promise().pendingSeconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Identifies a started routine; stays valid (and harmless) after the routine ends.
struct RoutineHandle {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool Valid() const { return index != UINT32_MAX; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace seam
