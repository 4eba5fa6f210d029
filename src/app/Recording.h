#pragma once
// Record and replay of a run. A record file holds what a run needs to be played again exactly:
// the world's seed, the content's hash, the frame time, the stored values the run found before
// it touched them, and every input event with the frame it came in; it closes with the run's
// final state hash and a check line over everything above it, so a cut or edited file is
// refused with a message rather than replayed into a different game.
//
//   seamline-record 1
//   seed 7
//   content 8c1f0e2a9b7d6c54
//   frame-seconds 0.0166666675
//   store-int Coin 30
//   touch 120 0 Began 540 600 0 0 0
//   mouse 130 540 600 1
//   frames 5012
//   state 0c9d...
//   check 41aa...

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/StateHash.h"
#include "platform/input/Input.h"

namespace seam {

class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RecordedTouch {
  int frame = 0;
  Touch touch;
};
struct RecordedMouse {
  int frame = 0;
  Vec2 position;
  unsigned buttons = 0;
};

struct Record {
  // What a record may hold, well past what real ones do (a level is about 2,600 frames and
  // 45 kB, a line at most about 60 bytes): a damaged or forged file is refused at these bounds
  // instead of replaying for hours or filling the memory.
  static constexpr int kMaxFrames = 2'592'000;        // 12 hours at 60 frames a second
  static constexpr size_t kMaxFileBytes = 64u << 20;  // 64 MiB
  static constexpr size_t kMaxLineBytes = 4096;

  uint64_t seed = 0;
  uint64_t contentHash = 0;
  float frameSeconds = 1.0f / 60.0f;
  std::vector<std::pair<std::string, StoreValue>> store;  // values before the run touched them
  std::vector<RecordedTouch> touches;                     // in frame order
  std::vector<RecordedMouse> mouse;                       // changes only, in frame order
  int frames = 0;
  uint64_t stateHash = 0;

  std::string Write() const;
  // `name` is how messages call the file. Throws RecordError naming the line at fault.
  static Record Parse(const std::string& text, const std::string& name);
  // Reads and parses a record file. Throws RecordError naming the file, and the line at fault
  // where there is one.
  static Record ReadFile(const std::string& path);
};

// Passes another source's input through and keeps every event with its frame.
class RecordingInput : public InputSource {
 public:
  explicit RecordingInput(std::shared_ptr<InputSource> inner, Record& record)
      : inner_(std::move(inner)), record_(record) {}
  void Poll(float frameSeconds, InputState& state) override;
  int Frames() const { return frame_; }

 private:
  std::shared_ptr<InputSource> inner_;
  Record& record_;
  int frame_ = 0;
  RecordedMouse lastMouse_;
};

// Plays a record's events back, frame by frame.
class ReplayInput : public InputSource {
 public:
  explicit ReplayInput(const Record& record) : record_(record) {}
  void Poll(float frameSeconds, InputState& state) override;

 private:
  const Record& record_;
  int frame_ = 0;
  size_t nextTouch_ = 0;
  size_t nextMouse_ = 0;
};

}  // namespace seam
