/*
 * Runs short texts through ParseDouble and ParseDecimal and checks which are read, to what value,
 * and which are refused, under formats with different decimal and group separators. Most cases go
 * through one helper that calls both parsers, so the two must agree on what a number is; range
 * limits, where they differ, are tested apart. The last test changes the shared device format and
 * puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/core/NumberFormat.h"

namespace seam {
namespace {

struct Case {
  const char* text;
  std::optional<double> expected;  // empty: the parse must fail
};

// ASSERT returns from this helper alone: a case wrongly accepted or refused ends its table before
// an empty optional is dereferenced. Values that fit a double but overflow a float don't belong
// here, since both parsers must give the same verdict.
void Check(const NumberFormat& format, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    std::optional<double> d = ParseDouble(c.text, format);
    std::optional<float> f = ParseDecimal(c.text, format);
    ASSERT_EQ(d.has_value(), c.expected.has_value());
    ASSERT_EQ(f.has_value(), c.expected.has_value());
    if (c.expected) {
      EXPECT_DOUBLE_EQ(*d, *c.expected);
      EXPECT_FLOAT_EQ(*f, static_cast<float>(*c.expected));
    }
  }
}

TEST(NumberFormatTest, InvariantFormatReadsPointDecimals) {
  Check(NumberFormat::Invariant(), {{"0", 0},
                                    {"2.5", 2.5},
                                    {"-2.5", -2.5},
                                    {"+7", 7},
                                    {".5", 0.5},
                                    {"5.", 5},
                                    {"  12.25\t", 12.25},
                                    {"1,234.5", 1234.5},
                                    {"12,345,678", 12345678},
                                    {"1.5e3", 1500},
                                    {"25E-1", 2.5},
                                    {"007", 7}});
}

TEST(NumberFormatTest, InvariantFormatRejectsWhatIsNotOneNumber) {
  // Groups after the first separator need exactly three digits, so 1,23 and 1,2345 fail, and
  // 1234,567 fails for its four leading digits.
  Check(NumberFormat::Invariant(),
        {{"", {}},       {"   ", {}},    {"-", {}},      {".", {}},         {"abc", {}},
         {"2.5x", {}},   {"2.5 3", {}},  {"1.2.3", {}},  {"--1", {}},       {"1e", {}},
         {"1e+", {}},    {"0x10", {}},   {"inf", {}},    {"-Infinity", {}}, {"nan", {}},
         {"NaN", {}},    {"2,5", {}},  // a comma decimal typed in the point format
         {",123", {}},   {"1,23", {}},   {"1,2345", {}}, {"1,,234", {}},    {"1234,567", {}},
         {"1,234,", {}}, {"1.234,5", {}}});
}

TEST(NumberFormatTest, CommaFormatSwapsTheSeparators) {
  // With the point as group separator 1.234 is 1234, while 2.5 fails instead of becoming 25,
  // because one digit is no full group.
  Check(NumberFormat::DecimalComma(), {{"2,5", 2.5},
                                       {"-0,25", -0.25},
                                       {"1.234,5", 1234.5},
                                       {"1.234", 1234},
                                       {"2.5", {}},
                                       {"1,234.5", {}},
                                       {"1,5e2", 150}});
  // A format without thousands separators takes none.
  Check({",", ""}, {{"1234,5", 1234.5}, {"1.234,5", {}}, {"1 234", {}}});
  // Multi-byte separators, as some formats use a no-break space between groups.
  Check({",", "\xC2\xA0"}, {{"1\xC2\xA0"
                             "234,5",
                             1234.5},
                            {"1\xC2\xA0"
                             "23",
                             {}}});
}

TEST(NumberFormatTest, RangeLimitsOverflowFailsUnderflowIsZero) {
  const NumberFormat f = NumberFormat::Invariant();
  EXPECT_FALSE(ParseDecimal("1e39", f));
  // About -3.4e41, written without an exponent.
  EXPECT_FALSE(ParseDecimal("-340282366920938463463374607431768211456000", f));
  EXPECT_TRUE(ParseDouble("1e39", f));
  EXPECT_FALSE(ParseDouble("1e309", f));
  EXPECT_FALSE(ParseDouble("1e99999999999999999999", f));
  EXPECT_FLOAT_EQ(*ParseDecimal("3.4e38", f), 3.4e38f);

  std::optional<float> tiny = ParseDecimal("-1e-60", f);
  ASSERT_TRUE(tiny);
  EXPECT_EQ(*tiny, 0.f);
  // Negative zero compares equal to 0.f, so the sign needs its own check.
  EXPECT_TRUE(std::signbit(*tiny));
  EXPECT_EQ(ParseDouble("0.0000e-99999", f), 0.0);
}

TEST(NumberFormatTest, AmbiguousFormatsAreUnusable) {
  const NumberFormat bad[] = {{".", "."}, {"", ","},  {"0", ","}, {"e", ","},
                              {"-", ","}, {".", " "}, {",", ",,"}};
  for (const NumberFormat& f : bad) {
    EXPECT_FALSE(f.Valid()) << "'" << f.decimalSeparator << "' '" << f.groupSeparator << "'";
    // The text has no separator in it, yet an unusable format must still refuse it.
    EXPECT_FALSE(ParseDecimal("1", f));
  }
  EXPECT_TRUE(NumberFormat::Invariant().Valid());
  EXPECT_TRUE(NumberFormat::DecimalComma().Valid());
}

TEST(NumberFormatTest, DeviceFormatCanBeSetByTheApp) {
  EXPECT_EQ(NumberFormat::Device().decimalSeparator, ".");
  NumberFormat::SetDevice(NumberFormat::DecimalComma());
  EXPECT_EQ(ParseDecimal("0,5", NumberFormat::Device()), 0.5f);
  // Later tests in this process share the device format. The EXPECT checks above don't return
  // early, so a mismatch still reaches this line.
  NumberFormat::SetDevice(NumberFormat::Invariant());
}

}  // namespace
}  // namespace seam
