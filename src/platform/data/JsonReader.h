#pragma once
// The reader of scene files: strict JSON, read where it lies, for JsonDocument and for the
// benchmarks that measure it. It checks the text and hands each value to a handler with the
// byte offset of its first character; anything it does not take (a syntax error, a number out
// of range, nesting past kMaxDepth) it refuses as a whole, and the document reads the text again
// with the reference reader, which words the message.
//
// A handler has:
//   void Null(uint32_t at); void Bool(uint32_t at, bool v);
//   void Int(uint32_t at, int64_t v); void Float(uint32_t at, double v);
//   void String(uint32_t at, std::string_view raw, bool escaped);  // also Key(...)
//   void Open(uint32_t at, bool object); void Close();
// A string comes as its characters between the quotes; when `escaped`, they hold escapes, all of
// them checked, that UnescapeJson decodes.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace seam {

// True when `text` is UTF-8 as the reference reader takes it inside strings: no overlong forms,
// no surrogates, nothing past U+10FFFF. Outside strings JSON allows only ASCII, so a text that
// passes holds well-formed strings wherever its syntax is right.
inline bool IsUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    // Runs of ASCII, the whole of most files, eight bytes at a time.
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    size_t tail;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      tail = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      tail = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      tail = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<size_t>(end - p) <= tail) return false;
    if (p[1] < low || p[1] > high) return false;
    for (size_t i = 2; i <= tail; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += tail + 1;
  }
  return true;
}

namespace json_detail {

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Four hex digits at `p`, or -1. Stops at the first that is not one, so it never reads past
// the text's closing NUL.
inline int Hex4(const char* p) {
  int v = 0;
  for (int i = 0; i < 4; ++i) {
    int d = HexDigit(p[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace json_detail

// Decodes a string's characters `raw`, whose escapes the reader has checked, onto `out`.
inline void UnescapeJson(std::string_view raw, std::string& out) {
  using json_detail::Hex4;
  const char* p = raw.data();
  const char* end = p + raw.size();
  while (p < end) {
    if (*p != '\\') {
      out += *p++;
      continue;
    }
    char e = p[1];
    p += 2;
    switch (e) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        auto cp = static_cast<unsigned>(Hex4(p));
        p += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {  // a high surrogate: its low one follows
          cp = (((cp - 0xD800) << 10) | (static_cast<unsigned>(Hex4(p + 2)) - 0xDC00)) + 0x10000;
          p += 6;
        }
        if (cp < 0x80) {
          out += static_cast<char>(cp);
        } else if (cp < 0x800) {
          out += static_cast<char>(0xC0 | (cp >> 6));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
          out += static_cast<char>(0xE0 | (cp >> 12));
          out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
          out += static_cast<char>(0xF0 | (cp >> 18));
          out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
          out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        break;
      }
      default:  // '"', '\\' and '/' stand for themselves
        out += e;
        break;
    }
  }
}

template <class Handler>
class JsonReader {
 public:
  // Lists and objects open at once, at most. A recursive reader needs a bound well within the
  // stack; a text nested deeper is left to the reference reader, which keeps its nesting on the
  // heap.
  static constexpr int kMaxDepth = 256;

  // `text` ends with a NUL, as a std::string's characters do: every scan stops at it.
  JsonReader(const std::string& text, Handler& handler)
      : begin_(text.c_str()), end_(text.c_str() + text.size()), p_(begin_), handler_(handler) {}

  // True when the text from `start` on is one JSON value, whitespace around it.
  bool Read(size_t start) {
    p_ = begin_ + start;
    SkipSpace();
    if (!Value(0)) return false;
    SkipSpace();
    return p_ == end_;  // a NUL inside the text is not its end
  }

 private:
  uint32_t At() const { return static_cast<uint32_t>(p_ - begin_); }
  void SkipSpace() {
    while (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t') ++p_;
  }
  // The literal's letters after the first, compared one by one so that a mismatch at the
  // closing NUL ends the compare.
  bool Literal(const char* word) {
    const char* p = p_ + 1;
    for (const char* w = word + 1; *w; ++w, ++p) {
      if (*p != *w) return false;
    }
    p_ = p;
    return true;
  }

  bool Value(int depth) {
    const uint32_t at = At();
    switch (*p_) {
      case '{':
        return Object(depth);
      case '[':
        return Array(depth);
      case '"': {
        std::string_view raw;
        bool escaped = false;
        if (!String(raw, escaped)) return false;
        handler_.String(at, raw, escaped);
        return true;
      }
      case 't':
        if (!Literal("true")) return false;
        handler_.Bool(at, true);
        return true;
      case 'f':
        if (!Literal("false")) return false;
        handler_.Bool(at, false);
        return true;
      case 'n':
        if (!Literal("null")) return false;
        handler_.Null(at);
        return true;
      default:
        return Number(at);
    }
  }

  // At the bracket: opens the list or object; `empty` when it closes right away.
  bool Open(int depth, bool object, char close, bool& empty) {
    if (depth >= kMaxDepth) return false;
    handler_.Open(At(), object);
    ++p_;
    SkipSpace();
    empty = *p_ == close;
    if (empty) Closed();
    return true;
  }
  // After an item: a comma before the next one, or the closing bracket (`closed`).
  bool Next(char close, bool& closed) {
    SkipSpace();
    closed = *p_ == close;
    if (closed) {
      Closed();
      return true;
    }
    if (*p_ != ',') return false;
    ++p_;
    SkipSpace();
    return true;
  }
  void Closed() {
    ++p_;
    handler_.Close();
  }

  bool Object(int depth) {
    bool closed = false;
    if (!Open(depth, true, '}', closed)) return false;
    while (!closed) {
      if (*p_ != '"') return false;
      const uint32_t at = At();
      std::string_view raw;
      bool escaped = false;
      if (!String(raw, escaped)) return false;
      handler_.Key(at, raw, escaped);
      SkipSpace();
      if (*p_ != ':') return false;
      ++p_;
      SkipSpace();
      if (!Value(depth + 1) || !Next('}', closed)) return false;
    }
    return true;
  }

  bool Array(int depth) {
    bool closed = false;
    if (!Open(depth, false, ']', closed)) return false;
    while (!closed) {
      if (!Value(depth + 1) || !Next(']', closed)) return false;
    }
    return true;
  }

  // At the opening quote. Control characters must be escaped; the text's UTF-8 was checked
  // before reading. A \u escape of a surrogate must be a high one followed by its low one.
  bool String(std::string_view& raw, bool& escaped) {
    const char* start = ++p_;
    for (;;) {
      const char* p = p_;
      while (static_cast<unsigned char>(*p) >= 0x20 && *p != '"' && *p != '\\') ++p;
      p_ = p;
      if (*p == '"') break;
      if (*p != '\\') return false;  // a control character, or the end of the text
      escaped = true;
      switch (p[1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          p_ += 2;
          break;
        case 'u': {
          int cp = json_detail::Hex4(p + 2);
          if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
          p_ += 6;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (p_[0] != '\\' || p_[1] != 'u') return false;
            int low = json_detail::Hex4(p_ + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            p_ += 6;
          }
          break;
        }
        default:
          return false;
      }
    }
    raw = std::string_view(start, static_cast<size_t>(p_ - start));
    ++p_;  // the closing quote
    return true;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, as a whole number when it has neither a
  // fraction nor an exponent and fits in 64 bits, else as the nearest double. A double out of
  // range is refused.
  bool Number(uint32_t at) {
    using json_detail::IsDigit;
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    const char* digits = p_;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (IsDigit(*p_)) ++p_;
    } else {
      return false;
    }
    const char* digitsEnd = p_;
    bool whole = true;
    if (*p_ == '.') {
      ++p_;
      if (!IsDigit(*p_)) return false;
      while (IsDigit(*p_)) ++p_;
      whole = false;
    }
    if (*p_ == 'e' || *p_ == 'E') {
      ++p_;
      if (*p_ == '+' || *p_ == '-') ++p_;
      if (!IsDigit(*p_)) return false;
      while (IsDigit(*p_)) ++p_;
      whole = false;
    }
    if (whole && digitsEnd - digits <= 20) {
      uint64_t v = 0;
      bool fits = true;
      for (const char* d = digits; d < digitsEnd && fits; ++d) {
        auto digit = static_cast<uint64_t>(*d - '0');
        fits = v <= (UINT64_MAX - digit) / 10;
        v = v * 10 + digit;
      }
      if (fits && !negative && v <= static_cast<uint64_t>(INT64_MAX)) {
        handler_.Int(at, static_cast<int64_t>(v));
        return true;
      }
      if (fits && negative && v <= static_cast<uint64_t>(INT64_MAX) + 1) {
        handler_.Int(
            at, v == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(v));
        return true;
      }
      if (fits && !negative) {  // past int64_t: as a double, as the reference reader keeps it
        handler_.Float(at, static_cast<double>(v));
        return true;
      }
    }
    double v = 0;
    auto [end, ec] = std::from_chars(start, p_, v);
    if (ec != std::errc() || end != p_) return false;
    handler_.Float(at, v);
    return true;
  }

  const char* begin_;
  const char* end_;
  const char* p_;
  Handler& handler_;
};

// Reads `text` from `start` on with `handler`; true when it is one whole JSON value.
template <class Handler>
bool ReadJson(const std::string& text, size_t start, Handler& handler) {
  if (!IsUtf8(text)) return false;
  return JsonReader<Handler>(text, handler).Read(start);
}

// A handler that keeps nothing, for measuring the reader alone.
struct JsonDroppingHandler {
  void Null(uint32_t) {}
  void Bool(uint32_t, bool) {}
  void Int(uint32_t, int64_t) {}
  void Float(uint32_t, double) {}
  void String(uint32_t, std::string_view, bool) {}
  void Key(uint32_t, std::string_view, bool) {}
  void Open(uint32_t, bool) {}
  void Close() {}
};

}  // namespace seam
