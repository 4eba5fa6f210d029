#pragma once
// One headless game on a fixed frame time: the shipped project opened in a world with a given
// seed, store and input source, stepped frame by frame, with a running account of the levels
// played (result, coins banked, stars, pieces worn, frames). The autopilot run, the replay and
// the end-to-end tests all drive the game through this.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/StateHash.h"
#include "platform/core/Log.h"
#include "platform/events/SceneEvent.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"

namespace seam {

struct LevelReport {
  int number = 0;      // 1 for the first level of the run
  int levelIndex = 0;  // the stored level index the level was built from
  std::string result;  // "won", "lost" or "unfinished"
  int coins = 0;       // banked while the level was played
  int picked = 0;      // coins picked up on the track: the wallet's count when the level was won
  int stars = 0;       // added to the star total while the level was played
  int pieces = 0;      // garments worn when the runner reached the finish (or last seen)
  int bumps = 0;       // times the runner was knocked back
  uint64_t frames = 0;
  double seconds = 0;  // simulated
};

class GameSession {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  // Opens the project's first scene. Throws SceneDataError for broken content and
  // std::runtime_error when the project lists no scenes.
  GameSession(const std::filesystem::path& content, std::shared_ptr<KeyValueStore> store,
              uint64_t seed, std::shared_ptr<InputSource> input,
              float frameSeconds = kFrameSeconds);
  ~GameSession();

  void Step();
  World& GetWorld() { return world_; }
  TrackingStore& Store() { return *store_; }
  float FrameSeconds() const { return frameSeconds_; }
  uint64_t Frames() const { return frames_; }

  // Levels that have ended with a scene load and have not been taken yet, in order.
  const std::vector<LevelReport>& Finished() const { return finished_; }
  // Hands those levels over and forgets them, so that a long run keeps none of its past levels.
  std::vector<LevelReport> TakeFinished() { return std::exchange(finished_, {}); }
  // Every level that has ended with a scene load, taken or not.
  size_t LevelsFinished() const { return levelsFinished_; }
  // The level being played now.
  const LevelReport& Current() const { return current_; }

  // Store contents the run touched, the wallet, the level index and the runner's position.
  uint64_t StateHash() const;

  // From now on the log's faults (Log::Write) are kept, the opening's included, until taken;
  // the game's own notes never are. A session that is not asked keeps none.
  void KeepLogFaults() { keepFaults_ = true; }
  std::vector<std::string> TakeLogFaults() { return std::exchange(faults_, {}); }

 private:
  void Track();
  void BeginLevel();
  void EndLevel();
  void SamplePieces();

  Log::Capture quiet_;  // the log is not the run's output; its faults are kept for TakeLogFaults
  std::vector<std::string> faults_;
  bool keepFaults_ = false;
  std::shared_ptr<TrackingStore> store_;
  World world_;
  float frameSeconds_;
  uint64_t frames_ = 0;

  Ref<Component> game_;
  Ref<Component> runner_;
  bool stopSeen_ = false;
  float lastZ_ = 0;
  bool goingBack_ = false;
  bool won_ = false;
  bool lost_ = false;
  Connection onWin_, onLose_;
  int coinsAtStart_ = 0, starsAtStart_ = 0;
  LevelReport current_;
  std::vector<LevelReport> finished_;
  size_t levelsFinished_ = 0;
};

}  // namespace seam
