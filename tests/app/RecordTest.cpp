/*
 * Checks that a Record survives its text form, that damaged text is refused with a telling
 * message, and that a replay reproduces a game. SmallRecord supplies a hand-built record to the
 * parsing and content tests, while the autopilot test fills its own from a live session. There the
 * same seed and input must lead a second GameSession to the same StateHash. The last test goes
 * through ReplayRecord and a real file, and judges it by exit status and printed text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/Recording.h"
#include "app/RunCommand.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"

namespace seam {
namespace {

// 0.1, -1/3 and 1/60 have no exact binary form, so a writer that rounds its digits would change
// them. The store mixes an int, a string and a default value, and one key holds a space and a
// percent sign. Event frames must not go backwards.
Record SmallRecord() {
  Record r;
  r.seed = 42;
  r.contentHash = 0x0123456789abcdefull;
  r.store = {{"Coin", {StoreValue::Kind::Int, -7, {}}},
             {"Audio Mixer%", {StoreValue::Kind::String, 0, "relax now"}},
             {"FakeLevelId", {}}};
  Touch t;
  t.fingerId = 0;
  t.position = {540.25f, 0.1f};
  t.deltaPosition = {-1.0f / 3.0f, 0};
  t.deltaTime = 1.0f / 60.0f;
  t.phase = TouchPhase::Moved;
  r.touches = {{3, t}};
  r.mouse = {{3, {10, 20}, 1}, {9, {11, 20}, 0}};
  r.frames = 12;
  r.stateHash = 0xfeedfacecafebeefull;
  return r;
}

TEST(RecordTest, WriteAndParseKeepEveryValueExactly) {
  const Record in = SmallRecord();
  const Record out = Record::Parse(in.Write(), "small.rec");
  EXPECT_EQ(out.seed, in.seed);
  EXPECT_EQ(out.contentHash, in.contentHash);
  EXPECT_EQ(out.frameSeconds, in.frameSeconds);
  EXPECT_EQ(out.store, in.store);
  ASSERT_EQ(out.touches.size(), 1u);
  EXPECT_EQ(out.touches[0].frame, 3);
  EXPECT_EQ(out.touches[0].touch.position.x, 540.25f);
  EXPECT_EQ(out.touches[0].touch.position.y, 0.1f);
  EXPECT_EQ(out.touches[0].touch.deltaPosition.x, -1.0f / 3.0f)
      << "floats must round-trip bit for bit";
  EXPECT_EQ(out.touches[0].touch.deltaTime, 1.0f / 60.0f);
  EXPECT_EQ(out.touches[0].touch.phase, TouchPhase::Moved);
  ASSERT_EQ(out.mouse.size(), 2u);
  EXPECT_EQ(out.mouse[1].frame, 9);
  EXPECT_EQ(out.mouse[1].position.x, 11.0f);
  EXPECT_EQ(out.mouse[0].buttons, 1u);
  EXPECT_EQ(out.frames, 12);
  EXPECT_EQ(out.stateHash, in.stateHash);
}

// A body with a fresh check line, as someone who edits the file with care would leave it.
std::string Resealed(std::string body) {
  // The sum covers the whole body, so a resealed text gets past the check line and the parser's
  // complaint is about the edited line itself.
  return body + "check " + Fnv64().Add(body).Hex() + "\n";
}

TEST(RecordTest, RefusesCutEditedAndMalformedFiles) {
  const std::string good = SmallRecord().Write();
  const std::string body = good.substr(0, good.rfind("check "));
  std::string flipped = good;
  // 540.25 becomes 640.25, still a valid number, so only the stale check line gives the edit away.
  flipped[flipped.find("540.25")] = '6';
  std::string reordered = body;
  // Both strings are 7 characters long. The second mouse event moves to frame 1, behind the one at
  // frame 3.
  reordered.replace(reordered.find("mouse 9"), 7, "mouse 1");
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"empty", "", "small.rec:1: not a seamline record"},
      {"cut in the events", good.substr(0, good.find("mouse 9")), "the record is cut short"},
      {"cut inside the check line", good.substr(0, good.size() - 5), "the record is cut short"},
      {"an edited touch", flipped, "the record was changed after it was written"},
      {"an unknown line", Resealed(std::string(body).insert(body.find("frames "), "teleport 3\n")),
       "small.rec:11: unknown line 'teleport'"},
      {"a bad phase",
       Resealed(body.substr(0, body.find("Moved")) + "Hover" + body.substr(body.find("Moved") + 5)),
       "expected a touch phase"},
      {"frames out of order", Resealed(reordered), "frame 1 comes after frame 3"},
      {"no state", Resealed(body.substr(0, body.find("state "))), "lacks its state hash"},
  };
  for (const Case& c : cases) {
    try {
      Record::Parse(c.text, "small.rec");
      ADD_FAILURE() << c.what << ": parsed";
    } catch (const RecordError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

// The autopilot plays the start of the shipped game while its input is recorded; the record,
// written and read back, plays a second world to the same state, and a record missing one
// touch does not.
TEST(RecordTest, ReplayOfTheAutopilotReachesTheRecordedState) {
  const auto content = DiskContentFiles::DefaultRoot();
  constexpr int kFrames = 600;  // ten seconds: the runner is still on the track
  Record record;
  record.seed = 9;
  uint64_t recorded = 0;
  {
    // The pilot writes to this script and the session reads it through RecordingInput, which notes
    // the touches in record. record is declared outside the block, so it outlives the session.
    auto script = std::make_shared<ScriptedInput>();
    GameSession session(content, std::make_shared<MemoryStore>(), record.seed,
                        std::make_shared<RecordingInput>(script, record));
    Autopilot pilot(session.GetWorld(), script);
    for (int i = 0; i < kFrames; ++i) {
      // The pilot acts before Step, so its input is there for the frame about to run.
      pilot.BeforeFrame();
      session.Step();
    }
    recorded = session.StateHash();
    for (const auto& [key, value] : session.Store().Initial())
      record.store.emplace_back(key, value);
  }
  record.frames = kFrames;
  record.stateHash = recorded;
  // Guards against a hollow pass: with hardly any touches recorded, equal hashes would say little
  // about replayed input.
  ASSERT_GT(record.touches.size(), 100u) << "the autopilot steered";

  // Each replay gets a new session and a new MemoryStore, as the recording did; seed, input and
  // frame count come from the record.
  auto replay = [&](const Record& r) {
    GameSession session(content, std::make_shared<MemoryStore>(), r.seed,
                        std::make_shared<ReplayInput>(r));
    for (int i = 0; i < r.frames; ++i) session.Step();
    return session.StateHash();
  };
  const Record read = Record::Parse(record.Write(), "run.rec");
  EXPECT_EQ(replay(read), recorded);

  // Without its first touch the game starts later, so the run ends elsewhere.
  Record nudged = read;
  ASSERT_EQ(nudged.touches.front().touch.phase, TouchPhase::Began);
  nudged.touches.erase(nudged.touches.begin());
  EXPECT_NE(replay(nudged), recorded);
}

TEST(RecordTest, ReplaySaysSoWhenTheContentDiffers) {
  Record r = SmallRecord();
  r.store.clear();
  r.touches.clear();
  r.mouse.clear();
  r.frames = 5;
  const auto path = std::filesystem::temp_directory_path() /
                    ("seamline-other-content-" + std::to_string(::getpid()) + ".rec");
  // The temporary stream closes at the end of this statement, so the file is complete before
  // ReplayRecord opens it.
  std::ofstream(path) << r.Write();
  testing::internal::CaptureStdout();
  const int status = ReplayRecord(path.string(), "");
  const std::string out = testing::internal::GetCapturedStdout();
  std::filesystem::remove(path);
  EXPECT_EQ(status, 1);
  // The hash is printed with its leading zero, as all 16 digits.
  EXPECT_NE(out.find("the record was made with content 0123456789abcdef"), std::string::npos)
      << out;
  EXPECT_NE(out.find("(the content differs)"), std::string::npos) << out;
}

}  // namespace
}  // namespace seam
