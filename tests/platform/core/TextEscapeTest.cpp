#include <gtest/gtest.h>

#include <string>

#include "platform/core/TextEscape.h"

namespace seam {
namespace {

TEST(TextEscapeTest, QuotesOutsideTextSafely) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Coin", "Coin"},
      {"it's \"so\"", "it's \"so\""},
      {"\xC3\xA9t\xC3\xA9 \xE2\x98\x83", "\xC3\xA9t\xC3\xA9 \xE2\x98\x83"},  // valid letters stay
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
      {"already \\u0001 escaped", "already \\u0001 escaped"},
      {"bad \xff\xfe"
       " end",
       "bad \\xff\\xfe end"},
      {"cut \xC3", "cut \\xc3"},            // a sequence cut short
      {"\xC0\xAF", "\\xc0\\xaf"},           // an overlong slash
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xE2\x80\xAE"
       "evil",
       "\\u{202e}evil"},  // a bidirectional override
      {"zero\xE2\x80\x8Bwidth", "zero\\u{200b}width"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeText(c.in), c.out) << EscapeText(c.in);
}

TEST(TextEscapeTest, LongTextIsCutAndItsSizeNamed) {
  EXPECT_EQ(EscapeText(std::string(1000, 'k'), 10), "kkkkkkkkkk... (1000 bytes)");
  EXPECT_EQ(EscapeText(std::string(10, 'k'), 10), "kkkkkkkkkk");
  // A cut never splits a character: the whole letter past the limit is kept or dropped.
  std::string letters = "\xC3\xA9\xC3\xA9\xC3\xA9";
  EXPECT_EQ(EscapeText(letters, 3), "\xC3\xA9\xC3\xA9... (6 bytes)");
}

}  // namespace
}  // namespace seam
