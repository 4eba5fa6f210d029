#pragma once
// RapidJSON's SAX reader over a document's kept source text, for JsonDocument and for the
// benchmarks that measure it.
//
// The reader reports no positions of its own. It skips whitespace right before every token it
// reads, so the stream notes where each skip ends: when a value's event arrives, that note is
// the value's first character.

#include <rapidjson/reader.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace seam {

// Reads a writable copy of the text in place: the reader decodes escaped strings over their
// own characters, so it keeps no copies of its own.
class JsonMarkingStream {
 public:
  using Ch = char;
  // `text` ends with a NUL, and three more follow it: a truncated UTF-8 sequence at the end is
  // read whole before the reader refuses it.
  JsonMarkingStream(char* text, size_t start, size_t* mark)
      : head_(text), cursor_(text + start), mark_(mark) {}

  char Peek() const { return *cursor_; }
  char Take() { return *cursor_++; }
  size_t Tell() const { return static_cast<size_t>(cursor_ - head_); }
  void SkipWhitespace() {
    char* p = cursor_;
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
    cursor_ = p;
    *mark_ = static_cast<size_t>(p - head_);
  }

  char* PutBegin() { return write_ = cursor_; }
  void Put(char c) { *write_++ = c; }
  void Flush() {}
  size_t PutEnd(char* begin) { return static_cast<size_t>(write_ - begin); }

 private:
  char* head_;
  char* cursor_;
  char* write_ = nullptr;
  size_t* mark_;  // shared by the reader's local copies of the stream
};

// Strict JSON, with the UTF-8 inside strings checked as nlohmann-json checks it.
inline constexpr unsigned kJsonReadFlags =
    rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;

}  // namespace seam

namespace rapidjson {
template <>
struct StreamTraits<seam::JsonMarkingStream> {
  enum { copyOptimization = 1 };
};
template <>
inline void SkipWhitespace(seam::JsonMarkingStream& is) {
  is.SkipWhitespace();
}
}  // namespace rapidjson

namespace seam {

// True when `text` from `start` on is one whole JSON value and every handler call agreed.
// Before each event, `mark` holds the offset in `text` where the event's token starts.
template <class Handler>
bool ReadJson(const std::string& text, size_t start, size_t* mark, Handler& handler) {
  auto copy = std::make_unique_for_overwrite<char[]>(text.size() + 4);
  std::memcpy(copy.get(), text.data(), text.size());
  std::memset(copy.get() + text.size(), 0, 4);
  JsonMarkingStream stream(copy.get(), start, mark);
  rapidjson::Reader reader;
  rapidjson::ParseResult result = reader.Parse<kJsonReadFlags>(stream, handler);
  // The reader takes a NUL for the end of the text: one inside the text must not end it early.
  return !result.IsError() && stream.Tell() == text.size();
}

}  // namespace seam
