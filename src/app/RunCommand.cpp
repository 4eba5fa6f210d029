/*
 * Plays the game without a window in two ways: an autopilot run that can be recorded, and a replay
 * of such a record that must end in the same state hash. In a run the pilot fills a scripted
 * input, the session reads it, through a recording wrapper if a record is wanted, and the frame
 * loop prints levels as they end. A replay seeds a memory store and the input from the record,
 * then steps the recorded number of frames. Both turn exceptions into a message on standard error
 * and exit code 1. Progress and log lines share standard error, so the bar is cleared before other
 * lines are printed.
 */
#include "app/RunCommand.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/Recording.h"
#include "flow/LevelManager.h"
#include "movement/Player.h"
#include "platform/core/TextEscape.h"
#include "platform/data/ContentFiles.h"
#include "platform/data/SceneDataError.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Registry.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace seam {

namespace {

namespace fs = std::filesystem;

fs::path ContentRoot(const std::string& option) {
  return option.empty() ? DiskContentFiles::DefaultRoot() : fs::path(option);
}

void PrintLevel(const LevelReport& l, bool memory = false) {
  std::printf(
      "level %d (index %d): %s, %d coins, %d stars, %d pieces, %d bumps, %llu frames, %.1f s",
      l.number, l.levelIndex, l.result.c_str(), l.coins, l.stars, l.pieces, l.bumps,
      static_cast<unsigned long long>(l.frames), l.seconds);
  if (memory) std::printf(", %ld kB resident", ResidentKilobytes());
  std::printf("\n");
  // Flushed at once so that a finished level shows up during a long run even when standard output
  // is a pipe or a file.
  std::fflush(stdout);
}

// How far the runner is along the level: its distance to the finish line, found by type name.
double LevelFraction(World& world) {
  const TypeInfo* line = TypeRegistry::Global().Find("FinishLine");
  Player* runner = Player::Instance(world);
  if (!line || !runner) return 0;
  for (SceneObject* root : world.Roots()) {
    for (Component* c : root->GetComponentsInChildren<Component>()) {
      const TypeInfo* type = TypeRegistry::Global().TypeOf(*c);
      if (!type || !type->IsA(*line)) continue;
      // The track is measured along z from 0, so the finish line's z is also the length: a runner
      // at 45 with the line at 180 gives 0.25.
      const double end = c->GetTransform().Position().z;
      // A runner that is not active in the tree counts as having arrived, which gives 1.
      const double at =
          runner->Owner().ActiveInTree() ? runner->Owner().GetTransform().Position().z : end;
      // A line at or behind 0 would make the division meaningless; the clamp keeps the share
      // within what the progress bar can draw.
      return end > 0 ? std::clamp(at / end, 0.0, 1.0) : 0.0;
    }
  }
  return 0;
}

// The log's warnings and errors on standard error, each distinct line once (a fault of the
// scene data may be met every frame), so the levels' table on standard output stays readable.
class LogLines {
 public:
  explicit LogLines(bool quiet) : quiet_(quiet) {}
  void Print(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      // Quiet lines are dropped before they are counted, so Summary has nothing to report either.
      if (quiet_) continue;
      if (!seen_.insert(line).second) {
        ++repeats_;
        continue;
      }
      std::fprintf(stderr, "%s\n", EscapeText(line, 400).c_str());
    }
  }
  void Summary() const {
    if (repeats_ > 0) {
      std::fprintf(stderr, "(%zu more log lines repeated the ones above)\n", repeats_);
    }
  }

 private:
  bool quiet_;
  std::set<std::string> seen_;
  size_t repeats_ = 0;
};

// A single line on standard error that is redrawn in place. Draw leaves the cursor at its end, so
// Clear has to come before any other output, or that output would run on from the bar; Clear does
// nothing when no bar is showing.
class ProgressBar {
 public:
  explicit ProgressBar(bool on) : on_(on) {}
  bool On() const { return on_; }
  void Draw(size_t done, int total, const LevelReport& current, double fraction) {
    if (!on_) return;
    constexpr int kWidth = 30;
    // Finished levels plus the share of the current one, scaled to the width and cut down: 2 done
    // and 0.5 of the third, out of 10, give 7 of 30 marks.
    const int filled =
        total > 0 ? static_cast<int>((static_cast<double>(done) + fraction) * kWidth / total) : 0;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '-');
    // The carriage return and the erase sequence wipe the old line first, so a shorter text leaves
    // no remains of a longer one.
    std::fprintf(stderr, "\r\033[K[%s] %zu/%d levels, level %d at %.1f s", bar.c_str(), done, total,
                 current.number, current.seconds);
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    if (!on_ || !shown_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    shown_ = false;
  }

 private:
  bool on_;
  bool shown_ = false;
};

}  // namespace

long ResidentKilobytes() {
  long pages = 0, resident = -1;
  // The first two numbers are the total and the resident size, both in pages. If the file cannot
  // be opened, resident keeps its -1 and the function returns that. With 4096-byte pages, 2,560
  // resident pages make 10,240 kB.
  std::ifstream("/proc/self/statm") >> pages >> resident;
  const long pageSize = sysconf(_SC_PAGESIZE);
  return resident < 0 || pageSize <= 0 ? -1 : resident * (pageSize / 1024);
}

int RunAutopilot(const RunOptions& options) {
  try {
    const Skill* skill = Skill::Find(options.skill);
    if (!skill) throw std::runtime_error("no skill is named \"" + options.skill + "\"");
    const fs::path root = ContentRoot(options.contentDir);
    auto script = std::make_shared<ScriptedInput>();
    Record record;
    record.seed = options.seed;
    record.frameSeconds = GameSession::kFrameSeconds;
    std::shared_ptr<InputSource> source = script;
    if (!options.recordPath.empty()) {
      record.contentHash = HashContentFolder(root);
      // The wrapper keeps a reference to record and adds events to it while the session runs, so
      // record has to outlive the session. The pilot still writes to script itself.
      source = std::make_shared<RecordingInput>(script, record);
    }
    std::shared_ptr<KeyValueStore> store;
    if (options.storePath.empty()) {
      store = std::make_shared<MemoryStore>();
    } else {
      store = std::make_shared<SqliteStore>(options.storePath);
    }

    GameSession session(root, store, options.seed, source);
    session.KeepLogFaults();
    Autopilot pilot(session.GetWorld(), script, *skill, options.seed);
    ProgressBar progress(options.progress);
    LogLines log(options.quiet);
    log.Print(session.TakeLogFaults());
    const auto started = std::chrono::steady_clock::now();
    bool allWon = true;
    int levels = options.levels;
    if (levels == 0) {
      const LevelManager* manager = LevelManager::Instance(session.GetWorld());
      // With no level manager in the first scene, that scene counts as one level.
      levels = manager ? static_cast<int>(manager->levels.size()) : 1;
    }
    while (session.LevelsFinished() < static_cast<size_t>(levels)) {
      // The pilot goes before the step so that its input for this frame is in the script when the
      // session polls it.
      pilot.BeforeFrame();
      session.Step();
      if (std::vector<std::string> lines = session.TakeLogFaults(); !lines.empty()) {
        progress.Clear();
        log.Print(lines);
      }
      for (const LevelReport& level : session.TakeFinished()) {
        progress.Clear();
        PrintLevel(level, options.memory);
        // A lost level only changes the exit code; the run goes on to the next one.
        if (level.result != "won") allWon = false;
      }
      if (session.Current().seconds > options.maxLevelSeconds) {
        progress.Clear();
        // A stuck level never reaches TakeFinished, so it is reported from a copy of the current
        // state. The run ends here, and the closing count of levels leaves it out.
        LevelReport stuck = session.Current();
        stuck.result = "stuck";
        PrintLevel(stuck, options.memory);
        allWon = false;
        break;
      }
      // Drawing once in 512 frames, about 8.5 simulated seconds at 1/60 s each, keeps the terminal
      // output and the search for the finish line from slowing the run.
      if (progress.On() && session.Frames() % 512 == 0) {
        progress.Draw(session.LevelsFinished(), levels, session.Current(),
                      LevelFraction(session.GetWorld()));
      }
    }
    progress.Clear();
    log.Summary();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Simulated time over wall time is the speed-up: 36,000 frames of 1/60 s are 600 s, and played
    // in 2 s they print as 300x.
    const double simulated = static_cast<double>(session.Frames()) * session.FrameSeconds();
    std::printf(
        "%zu levels, %llu frames (%.1f simulated s) in %.2f s: %.0f frames/s, %.0fx real time\n",
        session.LevelsFinished(), static_cast<unsigned long long>(session.Frames()), simulated,
        wall, wall > 0 ? static_cast<double>(session.Frames()) / wall : 0.0,
        wall > 0 ? simulated / wall : 0.0);
    const uint64_t state = session.StateHash();
    std::printf("state %s\n", HexOf(state).c_str());

    if (!options.recordPath.empty()) {
      for (const auto& [key, value] : session.Store().Initial())
        record.store.emplace_back(key, value);
      // The replay steps exactly this many frames before it compares hashes, so the count and the
      // hash must be taken at the same point, after the last step.
      record.frames = static_cast<int>(session.Frames());
      record.stateHash = state;
      std::ofstream out(options.recordPath, std::ios::binary | std::ios::trunc);
      out << record.Write();
      // Closing flushes what is still buffered, so the test below also sees an error that appears
      // only then, such as a full disk, as well as a failed open.
      out.close();
      if (!out) {
        std::fprintf(stderr, "seamline: the record %s cannot be written\n",
                     options.recordPath.c_str());
        return 1;
      }
      std::printf("record written to %s\n", options.recordPath.c_str());
    }
    return allWon ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "seamline: %s\n", e.what());
    return 1;
  }
}

int ReplayRecord(const std::string& recordPath, const std::string& contentDir) {
  try {
    // Declared before the session because ReplayInput keeps a reference to it. A file that cannot
    // be read or parsed throws and ends in the handler below.
    const Record record = Record::ReadFile(recordPath);

    const fs::path root = ContentRoot(contentDir);
    const uint64_t content = HashContentFolder(root);
    // A mismatch only brings a warning: the replay still runs, and the state hash alone decides
    // the exit code.
    const bool sameContent = content == record.contentHash;
    if (!sameContent) {
      std::printf(
          "the record was made with content %s, but %s holds content %s: the replay "
          "cannot be expected to match\n",
          HexOf(record.contentHash).c_str(), root.string().c_str(), HexOf(content).c_str());
    }
    // The run starts from the stored values the recorded run found; the player's own store is
    // never touched by a replay.
    auto store = std::make_shared<MemoryStore>();
    for (const auto& [key, value] : record.store) {
      if (value.kind == StoreValue::Kind::Int) store->SetInt(key, value.intValue);
      if (value.kind == StoreValue::Kind::String) store->SetString(key, value.stringValue);
    }
    GameSession session(root, store, record.seed, std::make_shared<ReplayInput>(record),
                        record.frameSeconds);
    // The frame count ends the replay, not the number of levels, because the recorded hash belongs
    // to that one frame. A run that stopped in the middle of a level is replayed to the same
    // point.
    for (int i = 0; i < record.frames; ++i) session.Step();
    for (const LevelReport& level : session.Finished()) PrintLevel(level);
    const uint64_t state = session.StateHash();
    std::printf("state %s\n", HexOf(state).c_str());
    if (state == record.stateHash) {
      std::printf("the replay matches the record\n");
      return 0;
    }
    std::printf("the replay differs from the record, whose state is %s%s\n",
                HexOf(record.stateHash).c_str(), sameContent ? "" : " (the content differs)");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "seamline: %s\n", e.what());
    return 1;
  }
}

}  // namespace seam
