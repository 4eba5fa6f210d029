#pragma once
// Text from outside (a key, a file's value, a name) made safe to quote in a message: the result
// is valid UTF-8 with no control characters, and long input is cut. Printable text, including
// any valid non-ASCII letters, reads as it stands.

#include <cstddef>
#include <string>
#include <string_view>

namespace seam {

// Invalid UTF-8 bytes become \xff, control characters \n \t \r or \x01, and characters that
// reorder or hide text (bidirectional overrides, zero-width marks) \u{202e}. A backslash stays
// as it is, so text that already escapes its own (a reader's message) can pass through again.
// Past `limit` bytes of the input the rest is dropped and "... (N bytes)" names the full size.
std::string EscapeText(std::string_view text, std::size_t limit = 80);

}  // namespace seam
