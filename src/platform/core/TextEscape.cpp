/*
 * Walks the input once, copying what can be shown and escaping the rest. ASCII is handled byte by
 * byte; anything higher goes through the UTF-8 decoder, which decides whether a whole sequence is
 * kept, written as a code point, or escaped as a single byte.
 */
#include "platform/core/TextEscape.h"

#include <cstdint>
#include <cstdio>

namespace seam {
namespace {

// Length of the valid UTF-8 sequence at `text[at]` and its code point; 0 when it is not one.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& point) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
  // The shift leaves the lead byte's payload bits: for length 3 the mask is 0x0F.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  // Indexed by length. The bytes C0 80 decode to 0, below 0x80, and are refused.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;  // overlong forms and surrogates
  }
  point = value;
  return length;
}

// Characters that are invisible or change how the text around them is shown.
bool Hides(char32_t point) {
  return (point >= 0x80 && point <= 0x9F) || point == 0xAD || point == 0x061C ||
         (point >= 0x200B && point <= 0x200F) || (point >= 0x2028 && point <= 0x202E) ||
         (point >= 0x2060 && point <= 0x2069) || point == 0xFEFF;
}

}  // namespace

std::string EscapeText(std::string_view text, std::size_t limit) {
  std::string out;
  out.reserve(text.size() < limit ? text.size() : limit);
  char buffer[16];
  std::size_t at = 0;
  // The limit is tested where a character starts, so a sequence that begins before it is kept
  // whole, and escapes can make the output longer than the limit.
  while (at < text.size() && at < limit) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      switch (c) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
          } else {
            out += static_cast<char>(c);
          }
      }
      ++at;
      continue;
    }
    char32_t point = 0;
    std::size_t length = DecodeUtf8(text, at, point);
    // Only the bad byte is consumed, so valid text right after a broken sequence is still decoded.
    if (length == 0) {
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
      ++at;
    } else if (Hides(point)) {
      std::snprintf(buffer, sizeof buffer, "\\u{%04x}", static_cast<unsigned>(point));
      out += buffer;
      at += length;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace seam
