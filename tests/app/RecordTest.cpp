/*
 * Checks the text form of a recorded run: writing it, parsing it back, refusing damaged text, and
 * replaying it against the game. The tests share one small hand-made record whose exact lines the
 * damage cases edit, so a change to its values or their order shifts the texts and line numbers
 * expected further down. Two of the tests step real sessions: one records the autopilot and
 * compares state hashes after a replay, the other runs the replay command on a record whose
 * content hash is made up. Temporary paths carry the process id, so test processes running side by
 * side do not share them.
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

// The values are picked to be hard to write as text: a negative number, a key with a space and a
// percent sign, a string with a space, and an entry with a default value, which is written as a
// `store-absent` line. The frame time is left at its default.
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
  // Neither a third nor 0.1f has a short exact decimal form, so a writer that rounds too early
  // changes their bits.
  t.deltaPosition = {-1.0f / 3.0f, 0};
  t.deltaTime = 1.0f / 60.0f;
  t.phase = TouchPhase::Moved;
  r.touches = {{3, t}};
  // Events are kept in frame order and below the frame count of 12; the parser refuses a record
  // that breaks either rule.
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
  // Compares whole entries, so the kind of a value and the escaped key have to survive as well as
  // the numbers.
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
  // The check line hashes all the text before it, including the last newline. Without a fresh one,
  // an edited body would be refused for its check and could not show the fault a case is about.
  return body + "check " + Fnv64().Add(body).Hex() + "\n";
}

// The small record's body with its first `from` replaced by `to`, resealed.
std::string Edited(const std::string& from, const std::string& to) {
  const std::string good = SmallRecord().Write();
  // Cuts at the last "check ", which leaves the newline of the state line as the end of the body.
  std::string body = good.substr(0, good.rfind("check "));
  const size_t at = body.find(from);
  // An ASSERT cannot be used in a function that returns a value. If the text is missing, the
  // replace below throws std::out_of_range, which also fails the test.
  EXPECT_NE(at, std::string::npos) << from;
  return Resealed(body.replace(at, from.size(), to));
}

// Every damaged record is refused with one short line that names the file and the line at
// fault, and quotes what it found escaped. The small record's lines: 1 the first line, 2 seed,
// 3 content, 4 frame-seconds, 5-7 store, 8 touch, 9-10 mouse, 11 frames, 12 state, 13 check.
TEST(RecordTest, RefusesEveryDamagedRecordAtItsLine) {
  const std::string good = SmallRecord().Write();
  const std::string body = good.substr(0, good.rfind("check "));
  std::string flipped = good;
  // Turns 540.25 into 640.25, still a readable number, and keeps the old check line, so the check
  // alone can tell.
  flipped[flipped.find("540.25")] = '6';
  // Removing or adding a line moves the line at fault: without its seed line the record has 12
  // lines, so the fault is reported at the check line, now 12. Limits are tried just past their
  // edge where that is cheap: with 9 frames the last valid event frame is 8, so an event at 9 is
  // refused. The long word's line has 16777216 digits plus the 5 characters of "seed ", hence
  // 16777221 bytes.
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // the whole message begins with this
  } cases[] = {
      {"empty", "", "small.rec:1: not a seamline record"},
      {"another format", "seamline-record 2\n" + good.substr(good.find('\n') + 1),
       "small.rec:1: not a seamline record"},
      {"cut in the events", good.substr(0, good.find("mouse 9")),
       "small.rec:9: the record is cut short"},
      {"cut inside the check line", good.substr(0, good.size() - 5),
       "small.rec:13: the record is cut short"},
      {"without its check line", body, "small.rec:12: the record is cut short"},
      {"an edited touch", flipped, "small.rec:13: the record was changed after it was written"},
      {"an unknown line", Resealed(std::string(body).insert(body.find("frames "), "teleport 3\n")),
       "small.rec:11: unknown line 'teleport'"},
      {"a bad phase", Edited("Moved", "Hover"), "small.rec:8: expected a touch phase"},
      {"frames out of order", Edited("mouse 9", "mouse 1"),
       "small.rec:10: frame 1 comes after frame 3"},
      {"no state", Resealed(body.substr(0, body.find("state "))),
       "small.rec:12: the record ends without its state hash line"},
      {"no seed", Edited("seed 42\n", ""), "small.rec:12: the record ends without its seed line"},
      {"a value too many", Edited("seed 42", "seed 42 43"), "small.rec:2: 'seed' takes 1 values"},
      {"a short hash", Edited("content 0123456789abcdef", "content 0123"),
       "small.rec:3: expected 16 hexadecimal digits, found '0123'"},
      {"no frame time", Edited("frame-seconds 0.0166666675", "frame-seconds 0"),
       "small.rec:4: the frame time must be above 0"},
      {"a broken escape", Edited("store-absent FakeLevelId", "store-absent Fake%G1"),
       "small.rec:7: a broken %XX escape in 'Fake%G1'"},
      {"an event past the end", Edited("frames 12", "frames 9"),
       "small.rec:11: the run has 9 frames but an event at frame 9"},
      {"a line after the frame count", Edited("state ", "seed 1\nstate "),
       "small.rec:12: 'seed' after the frame count"},
      {"frames for hours", Edited("frames 12", "frames 2147483647"),
       "small.rec:11: expected a whole number from 0 to 2592000, found '2147483647'"},
      {"an event for hours", Edited("mouse 9", "mouse 2147483647"),
       "small.rec:10: expected a whole number from 0 to 2592000"},
      {"a 16 MiB word", Edited("seed 42", "seed " + std::string(16 << 20, '7')),
       "small.rec:2: a line of 16777221 bytes, longer than a record's lines may be (4096)"},
      {"a word of raw bytes", Edited("seed 42", "seed 42\x1b[2J\xff\a"),
       "small.rec:2: expected a whole number from 0 to 9223372036854775807, found "
       "'42\\x1b[2J\\xff\\x07'"},
      {"a long word", Edited("seed 42", "seed " + std::string(1000, '9')),
       "small.rec:2: expected a whole number from 0 to 9223372036854775807, found '9999"},
      {"past the file size", std::string(Record::kMaxFileBytes + 1, '\n'),
       "small.rec: the record holds 67108865 bytes, more than a record may (64 MiB)"},
  };
  for (const Case& c : cases) {
    try {
      Record::Parse(c.text, "small.rec");
      // Reports the case and goes on, so one wrongly accepted text does not hide the cases after
      // it.
      ADD_FAILURE() << c.what << ": parsed";
    } catch (const RecordError& e) {
      const std::string message = e.what();
      // Compares the beginning, because some cases give just the first part of a long message.
      EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.what;
      // The 1000-digit word would break this bound if it were quoted whole, and the raw bytes
      // would break the next check if they were not escaped.
      EXPECT_LT(message.size(), 200u) << c.what;
      for (unsigned char ch : message) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << c.what;
    }
  }
}

TEST(RecordTest, ReadingNamesTheFileItCannotRead) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("seamline-record-folder-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {folder.string(), "the record " + folder.string() + " cannot be read: it is a folder"},
      {(folder / "none.rec").string(),
       "the record " + (folder / "none.rec").string() + " cannot be read: there is no such file"},
  };
  for (const auto& c : cases) {
    try {
      Record::ReadFile(c.path);
      ADD_FAILURE() << c.path << ": read";
    } catch (const RecordError& e) {
      // Here the whole message has to match, not just its beginning.
      EXPECT_EQ(e.what(), c.message);
    }
  }
  const auto written = folder / "small.rec";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before it is
  // read.
  std::ofstream(written) << SmallRecord().Write();
  EXPECT_EQ(Record::ReadFile(written.string()).frames, 12);
  std::filesystem::remove_all(folder);
}

// The autopilot plays the start of the shipped game while its input is recorded; the record,
// written and read back, plays a second world to the same state, and a record missing one
// touch does not.
TEST(RecordTest, ReplayOfTheAutopilotReachesTheRecordedState) {
  const auto content = DiskContentFiles::DefaultRoot();
  constexpr int kFrames = 600;  // ten seconds: the runner is still on the track
  Record record;
  record.seed = 9;
  // Kept outside the block, so the recording session is gone before a replay starts.
  uint64_t recorded = 0;
  {
    auto script = std::make_shared<ScriptedInput>();
    // The autopilot puts its touches into the script, and the session reads them through the
    // wrapper, which fills the record on the way. The record is declared before the session
    // because it has to outlive it.
    GameSession session(content, std::make_shared<MemoryStore>(), record.seed,
                        std::make_shared<RecordingInput>(script, record));
    Autopilot pilot(session.GetWorld(), script);
    for (int i = 0; i < kFrames; ++i) {
      pilot.BeforeFrame();
      session.Step();
    }
    recorded = session.StateHash();
    for (const auto& [key, value] : session.Store().Initial())
      record.store.emplace_back(key, value);
  }
  record.frames = kFrames;
  record.stateHash = recorded;
  ASSERT_GT(record.touches.size(), 100u) << "the autopilot steered";

  // No autopilot here: the input comes from the record alone, and the seed, content and empty
  // store are those of the recorded run.
  auto replay = [&](const Record& r) {
    GameSession session(content, std::make_shared<MemoryStore>(), r.seed,
                        std::make_shared<ReplayInput>(r));
    for (int i = 0; i < r.frames; ++i) session.Step();
    return session.StateHash();
  };
  // Replaying the parsed copy also covers the text form, since a float rounded on the way could
  // steer the run to another state.
  const Record read = Record::Parse(record.Write(), "run.rec");
  EXPECT_EQ(replay(read), recorded);

  // Without its first touch the game starts later, so the run ends elsewhere.
  Record nudged = read;
  // Makes sure the touch removed next is the one that puts the finger down.
  ASSERT_EQ(nudged.touches.front().touch.phase, TouchPhase::Began);
  nudged.touches.erase(nudged.touches.begin());
  EXPECT_NE(replay(nudged), recorded);
}

TEST(RecordTest, ReplaySaysSoWhenTheContentDiffers) {
  Record r = SmallRecord();
  // The events have to go because the run is cut to 5 frames: the mouse event at frame 9 would
  // make the parser refuse the file before any replay.
  r.store.clear();
  r.touches.clear();
  r.mouse.clear();
  r.frames = 5;
  const auto path = std::filesystem::temp_directory_path() /
                    ("seamline-other-content-" + std::to_string(::getpid()) + ".rec");
  std::ofstream(path) << r.Write();
  testing::internal::CaptureStdout();
  const int status = ReplayRecord(path.string(), "");
  const std::string out = testing::internal::GetCapturedStdout();
  std::filesystem::remove(path);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("the record was made with content 0123456789abcdef"), std::string::npos)
      << out;
  EXPECT_NE(out.find("(the content differs)"), std::string::npos) << out;
}

}  // namespace
}  // namespace seam
