/*
 * Turns a run's input into text and back. RecordingInput wraps another input source and notes
 * touches and mouse changes under a frame number, and ReplayInput hands them out again at the same
 * numbers, so both rely on one Poll per frame. Record::Write puts the run into lines and closes
 * them with a hash of all that precedes it. ReadFile loads such a file and passes it to Parse,
 * which checks the whole text before it reads single words and reports faults as RecordError.
 */
#include "app/Recording.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"

namespace seam {

namespace {

// Parse compares the whole first line with this, so a change to the number at its end makes it
// refuse records written before.
constexpr std::string_view kMagic = "seamline-record 1";

// Keys and strings are written as one word: bytes outside printable ASCII, spaces and '%'
// become %XX.
std::string Escape(std::string_view text) {
  std::string out;
  // The bytes are taken as unsigned so that 0xE9 lies above 0x7F and prints as %E9. A negative
  // char would print more than two digits and overrun the room in hex.
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7F || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  // A real '%' is written as %25, so the lone mark is unambiguous. Writing nothing would lose the
  // word, and the line would fail its word count.
  return out.empty() ? "%" : out;  // a lone '%' stands for the empty text
}

// Nine significant digits bring a finite float back to exactly the same value, which a replay
// needs: 1/60 is written as 0.0166666675.
std::string Float(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

// A word of the file as a message quotes it: escaped, and cut when long.
std::string Quote(std::string_view word) {
  return "'" + EscapeText(word, 40) + "'";
}

// One line of the record, split into words, with the key as word 0. The readers below index the
// words without a bounds check, so Count has to be called first.
class Parser {
 public:
  Parser(const std::string& name, int line, std::vector<std::string> words)
      : name_(name), line_(line), words_(std::move(words)) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw RecordError(name_ + ":" + std::to_string(line_) + ": " + what);
  }
  // n includes the key: a store-int line is checked with 3, and the message speaks of 2 values.
  void Count(size_t n) const {
    if (words_.size() != n) {
      Fail(Quote(words_[0]) + " takes " + std::to_string(n - 1) + " values, found " +
           std::to_string(words_.size() - 1));
    }
  }
  const std::string& Word(size_t i) const { return words_[i]; }
  long long Int(size_t i, long long min, long long max) const {
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise refuse a
    // good number. The end pointer catches a word without digits as well as a tail, as in "12x".
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(words_[i].c_str(), &end, 10);
    if (errno || end == words_[i].c_str() || *end || v < min || v > max) {
      Fail("expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
           ", found " + Quote(words_[i]));
    }
    return v;
  }
  float Number(size_t i) const {
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(words_[i].c_str(), &end);
    // strtof accepts "nan", and NaN is the one value that differs from itself, so the last test
    // refuses it.
    if (errno || end == words_[i].c_str() || *end || v != v) {
      Fail("expected a number, found " + Quote(words_[i]));
    }
    return v;
  }
  uint64_t Hash(size_t i) const {
    const std::string& w = words_[i];
    // strtoull alone would also take a sign, a 0x prefix or fewer digits. Sixteen hexadecimal
    // digits are exactly 64 bits, so the conversion cannot overflow.
    if (w.size() != 16 || w.find_first_not_of("0123456789abcdef") != std::string::npos) {
      Fail("expected 16 hexadecimal digits, found " + Quote(w));
    }
    return std::strtoull(w.c_str(), nullptr, 16);
  }
  // The inverse of Escape. In "a%20b" the mark at index 1 yields a space, k moves to 3, and the
  // loop goes on at the b.
  std::string Text(size_t i) const {
    const std::string& w = words_[i];
    if (w == "%") return "";
    std::string out;
    for (size_t k = 0; k < w.size(); ++k) {
      if (w[k] != '%') {
        out += w[k];
        continue;
      }
      if (k + 2 >= w.size() || !std::isxdigit(static_cast<unsigned char>(w[k + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(w[k + 2]))) {
        Fail("a broken %XX escape in " + Quote(w));
      }
      out += static_cast<char>(std::strtol(w.substr(k + 1, 2).c_str(), nullptr, 16));
      k += 2;
    }
    return out;
  }

 private:
  const std::string name_;
  int line_;
  std::vector<std::string> words_;
};

}  // namespace

// The order of the lines matters to Parse: events may not go back in frames, the frame count
// follows the last event, and only the state line may stand between it and the check line.
std::string Record::Write() const {
  std::ostringstream out;
  out << kMagic << "\n";
  out << "seed " << seed << "\n";
  out << "content " << HexOf(contentHash) << "\n";
  out << "frame-seconds " << Float(frameSeconds) << "\n";
  for (const auto& [key, value] : store) {
    switch (value.kind) {
      case StoreValue::Kind::Absent:
        out << "store-absent " << Escape(key) << "\n";
        break;
      case StoreValue::Kind::Int:
        out << "store-int " << Escape(key) << " " << value.intValue << "\n";
        break;
      case StoreValue::Kind::String:
        out << "store-string " << Escape(key) << " " << Escape(value.stringValue) << "\n";
        break;
    }
  }
  // Touches and mouse changes interleaved in frame order, touches of a frame first.
  size_t m = 0;
  // m lives outside the lambda, so each call goes on where the last one stopped and no change is
  // written twice.
  auto mouseUpTo = [&](int frame) {
    for (; m < mouse.size() && mouse[m].frame <= frame; ++m) {
      out << "mouse " << mouse[m].frame << " " << Float(mouse[m].position.x) << " "
          << Float(mouse[m].position.y) << " " << mouse[m].buttons << "\n";
    }
  };
  for (const RecordedTouch& t : touches) {
    // Stopping one frame short holds back the mouse changes of the touch's own frame. With touches
    // at frames 3 and 3 and mouse changes at 2 and 3, the order is mouse 2, touch 3, touch 3,
    // mouse 3.
    mouseUpTo(t.frame - 1);
    out << "touch " << t.frame << " " << t.touch.fingerId << " "
        << *EnumInfoOf<TouchPhase>().NameOf(static_cast<int>(t.touch.phase)) << " "
        << Float(t.touch.position.x) << " " << Float(t.touch.position.y) << " "
        << Float(t.touch.deltaPosition.x) << " " << Float(t.touch.deltaPosition.y) << " "
        << Float(t.touch.deltaTime) << "\n";
  }
  mouseUpTo(frames);
  out << "frames " << frames << "\n";
  out << "state " << HexOf(stateHash) << "\n";
  std::string body = out.str();
  return body + "check " + Fnv64().Add(body).Hex() + "\n";
}

// Size, first line, line lengths and check line are judged in that order before the lines are
// read, so a truncated or altered file is reported as such and not as some odd word in the middle.
Record Record::Parse(const std::string& text, const std::string& name) {
  const std::string shown = EscapeText(name, 200);
  auto fail = [&](size_t line, const std::string& what) {
    return RecordError(shown + ":" + std::to_string(line) + ": " + what);
  };
  if (text.size() > kMaxFileBytes) {
    throw RecordError(shown + ": the record holds " + std::to_string(text.size()) +
                      " bytes, more than a record may (" + std::to_string(kMaxFileBytes >> 20) +
                      " MiB)");
  }
  if (std::string_view(text).substr(0, text.find('\n')) != kMagic) {
    throw fail(1, "not a seamline record (it does not begin with '" + std::string(kMagic) + "')");
  }
  // Lines are judged by their length before anything reads them.
  size_t lineCount = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    ++lineCount;
    if (end - at > kMaxLineBytes) {
      throw fail(lineCount, "a line of " + std::to_string(end - at) + " bytes, longer than a " +
                                "record's lines may be (" + std::to_string(kMaxLineBytes) + ")");
    }
    at = end + 1;
  }
  // The check line closes the file; without it the file was cut short.
  const size_t checkAt = text.rfind("\ncheck ");
  if (checkAt == std::string::npos || text.back() != '\n' ||
      text.find('\n', checkAt + 1) != text.size() - 1) {
    throw fail(lineCount, "the record is cut short: it does not end with its check line");
  }
  // The body keeps the newline before "check", because Write hashed it too. The search text is 7
  // characters long: with checkAt 100 and 16 digits the text has 124 bytes, and 124 - 100 - 8
  // leaves the 16 digits.
  const std::string body = text.substr(0, checkAt + 1);
  const std::string check = text.substr(checkAt + 7, text.size() - checkAt - 8);
  if (check != Fnv64().Add(body).Hex()) {
    throw fail(lineCount,
               "the record was changed after it was written: its check line does not match its "
               "contents");
  }

  Record r;
  bool seenSeed = false, seenContent = false, seenFrames = false, seenState = false;
  // Touches and mouse changes share this mark, so their lines must be in frame order together, not
  // just each kind by itself.
  int lastFrame = 0;
  std::istringstream lines(body);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (number == 1) continue;
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) continue;
    Parser p(shown, number, words);
    const std::string& key = words[0];
    // With no event allowed after the frame count, the comparison of the two below has already
    // seen the last event.
    if (seenFrames && key != "state") p.Fail(Quote(key) + " after the frame count");
    if (key == "seed") {
      p.Count(2);
      r.seed = static_cast<uint64_t>(p.Int(1, 0, INT64_MAX));
      seenSeed = true;
    } else if (key == "content") {
      p.Count(2);
      r.contentHash = p.Hash(1);
      seenContent = true;
    } else if (key == "frame-seconds") {
      p.Count(2);
      r.frameSeconds = p.Number(1);
      if (!(r.frameSeconds > 0 && r.frameSeconds <= 1))
        p.Fail("the frame time must be above 0 and at most 1 second");
    } else if (key == "store-absent") {
      p.Count(2);
      r.store.push_back({p.Text(1), {}});
    } else if (key == "store-int") {
      p.Count(3);
      r.store.push_back(
          {p.Text(1),
           {StoreValue::Kind::Int, static_cast<int32_t>(p.Int(2, INT32_MIN, INT32_MAX)), {}}});
    } else if (key == "store-string") {
      p.Count(3);
      r.store.push_back({p.Text(1), {StoreValue::Kind::String, 0, p.Text(2)}});
    } else if (key == "touch" || key == "mouse") {
      p.Count(key == "touch" ? 9 : 5);
      const int frame = static_cast<int>(p.Int(1, 0, kMaxFrames));
      if (frame < lastFrame)
        p.Fail("frame " + std::to_string(frame) + " comes after frame " +
               std::to_string(lastFrame));
      lastFrame = frame;
      if (key == "touch") {
        RecordedTouch t;
        t.frame = frame;
        t.touch.fingerId = static_cast<int>(p.Int(2, 0, 255));
        auto phase = EnumInfoOf<TouchPhase>().ValueOf(p.Word(3));
        if (!phase)
          p.Fail("expected a touch phase (Began, Moved, Stationary, Ended, Canceled), found " +
                 Quote(p.Word(3)));
        t.touch.phase = static_cast<TouchPhase>(*phase);
        t.touch.position = {p.Number(4), p.Number(5)};
        t.touch.deltaPosition = {p.Number(6), p.Number(7)};
        t.touch.deltaTime = p.Number(8);
        r.touches.push_back(t);
      } else {
        r.mouse.push_back(
            {frame, {p.Number(2), p.Number(3)}, static_cast<unsigned>(p.Int(4, 0, UINT32_MAX))});
      }
    } else if (key == "frames") {
      p.Count(2);
      r.frames = static_cast<int>(p.Int(1, 0, kMaxFrames));
      // Frames count from 0, so a run of 60 frames can have events up to frame 59. Without events
      // lastFrame is still 0, and the second test lets a run of 0 frames pass.
      if (r.frames <= lastFrame && !(r.touches.empty() && r.mouse.empty())) {
        p.Fail("the run has " + std::to_string(r.frames) + " frames but an event at frame " +
               std::to_string(lastFrame));
      }
      seenFrames = true;
    } else if (key == "state") {
      p.Count(2);
      if (!seenFrames) p.Fail("'state' before the frame count");
      r.stateHash = p.Hash(1);
      seenState = true;
    } else {
      p.Fail("unknown line " + Quote(key));
    }
  }
  // Only the first missing line is named. A record without frame-seconds is accepted and keeps the
  // value a new Record starts with.
  if (!seenSeed || !seenContent || !seenFrames || !seenState) {
    throw fail(lineCount, "the record ends without its " +
                              std::string(!seenSeed      ? "seed"
                                          : !seenContent ? "content hash"
                                          : !seenFrames  ? "frame count"
                                                         : "state hash") +
                              " line");
  }
  return r;
}

Record Record::ReadFile(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string shown = EscapeText(path, 200);
  auto refuse = [&](const std::string& why) {
    return RecordError("the record " + shown + " cannot be read: " + why);
  };
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before ec, which may be set for a missing file too and would give a less plain message.
  if (status.type() == fs::file_type::not_found) throw refuse("there is no such file");
  if (ec) throw refuse(ec.message());
  if (fs::is_directory(status)) throw refuse("it is a folder");
  if (!fs::is_regular_file(status)) throw refuse("it is not a plain file");
  const uintmax_t size = fs::file_size(path, ec);
  // A failure to get the size is not an error here, as the reading loop keeps to the bound by
  // itself.
  if (!ec && size > kMaxFileBytes) {
    throw RecordError(shown + ": the record holds " + std::to_string(size) +
                      " bytes, more than a record may (" + std::to_string(kMaxFileBytes >> 20) +
                      " MiB)");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw refuse(std::strerror(errno));
  // A file that grows while it is read is cut just past the bound, which Parse refuses.
  std::string text;
  char buffer[1 << 16];
  // The last read usually comes up short and fails, but gcount still tells how many bytes arrived,
  // and without that test the file's tail would be lost.
  while (text.size() <= kMaxFileBytes && (in.read(buffer, sizeof buffer) || in.gcount() > 0)) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) throw refuse(std::strerror(errno));
  return Parse(text, path);
}

// The inner source fills the state first, so what is recorded is what the game gets. Touches are
// stored for each frame they appear in, the mouse only when its position or buttons change.
void RecordingInput::Poll(float frameSeconds, InputState& state) {
  inner_->Poll(frameSeconds, state);
  for (const Touch& t : state.touches) record_.touches.push_back({frame_, t});
  if (state.mousePosition.x != lastMouse_.position.x ||
      state.mousePosition.y != lastMouse_.position.y || state.mouseButtons != lastMouse_.buttons) {
    lastMouse_ = {frame_, state.mousePosition, state.mouseButtons};
    record_.mouse.push_back(lastMouse_);
  }
  ++frame_;
}

// Touches are cleared on each call, but the mouse keeps its last value, since only its changes
// were recorded. The caller therefore has to pass the same state each time.
void ReplayInput::Poll(float /*frameSeconds*/, InputState& state) {
  state.touches.clear();
  const auto& touches = record_.touches;
  // The cursor moves only while the frame matches, so an entry out of frame order would hold up
  // those after it; Parse refuses such a file.
  for (; nextTouch_ < touches.size() && touches[nextTouch_].frame == frame_; ++nextTouch_) {
    state.touches.push_back(touches[nextTouch_].touch);
  }
  const auto& mouse = record_.mouse;
  for (; nextMouse_ < mouse.size() && mouse[nextMouse_].frame == frame_; ++nextMouse_) {
    state.mousePosition = mouse[nextMouse_].position;
    state.mouseButtons = mouse[nextMouse_].buttons;
  }
  ++frame_;
}

}  // namespace seam
