/*
 * Turns typed number text into a float or double in two steps. Normalise checks the separators and
 * group lengths and rewrites the text in the plain form std::from_chars reads, dropping group
 * separators and writing the decimal one as a dot; Parse then converts that text and sorts out
 * results beyond the type's range. The parsers use the format passed to them, while the device
 * format is one shared value that callers must fetch themselves.
 */
#include "platform/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace seam {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// An empty separator passes, which is right for the group separator; Valid tests the decimal one
// for emptiness itself.
bool UsableSeparator(std::string_view s) {
  for (char c : s) {
    if (IsDigit(c) || IsBlank(c) || c == '+' || c == '-' || c == 'e' || c == 'E') return false;
  }
  return true;
}

// Built on first use and shared by Device and SetDevice, so a reference obtained from Device shows
// the new separators after a later SetDevice.
NumberFormat& DeviceFormat() {
  static NumberFormat format = NumberFormat::Invariant();
  return format;
}

// The text rewritten as "[-]digits[.digits][e[-]digits]" for from_chars, plus what is needed to
// tell an overflow from an underflow when the conversion is out of range.
struct Normalised {
  std::string text;
  // "123.4" gives 3, "0.001" gives -2 and "1e400" gives 401.
  long long magnitude = 0;  // decimal exponent of the leading significant digit, roughly
};

std::optional<Normalised> Normalise(std::string_view s, const NumberFormat& f) {
  if (!f.Valid()) return std::nullopt;
  size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  while (n > i && IsBlank(s[n - 1])) --n;
  s = s.substr(i, n - i);
  i = 0;

  Normalised out;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // A plus is accepted but not copied, because from_chars rejects a leading one.
    if (s[i] == '-') out.text.push_back('-');
    ++i;
  }
  // An empty separator must never match: the loop below would advance by zero characters and not
  // end.
  auto startsWith = [&](const std::string& sep) {
    return !sep.empty() && s.substr(i, sep.size()) == sep;
  };

  // Whole part, with strict thousands groups.
  size_t wholeDigits = 0, significantWhole = 0, groupLength = 0;
  bool grouped = false;
  while (i < s.size()) {
    if (IsDigit(s[i])) {
      // Leading zeros are copied but not counted, so "007" has one significant digit.
      if (significantWhole > 0 || s[i] != '0') ++significantWhole;
      out.text.push_back(s[i]);
      ++wholeDigits;
      ++groupLength;
      ++i;
    } else if (startsWith(f.groupSeparator)) {
      // A separator needs a group before it: 1-3 digits first, exactly 3 later.
      if (groupLength == 0 || groupLength > 3 || (grouped && groupLength != 3)) return std::nullopt;
      grouped = true;
      groupLength = 0;
      i += f.groupSeparator.size();
    } else {
      break;
    }
  }
  // The last group has no separator after it to trigger the check in the loop: "1,234" passes,
  // "1,23" fails here.
  if (grouped && groupLength != 3) return std::nullopt;

  size_t fractionDigits = 0, leadingFractionZeros = 0;
  if (startsWith(f.decimalSeparator)) {
    i += f.decimalSeparator.size();
    out.text.push_back('.');
    while (i < s.size() && IsDigit(s[i])) {
      // The two counts stay equal only until the first non-zero digit, so "0.0050" stops at 2.
      if (fractionDigits == leadingFractionZeros && s[i] == '0') ++leadingFractionZeros;
      out.text.push_back(s[i]);
      ++fractionDigits;
      ++i;
    }
  }
  if (wholeDigits + fractionDigits == 0) return std::nullopt;

  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    out.text.push_back('e');
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negative = s[i] == '-';
      if (negative) out.text.push_back('-');
      ++i;
    }
    size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      // Stops growing once it reaches 1e9, which keeps it below 1e10 and clear of overflow however
      // many digits follow; the text still receives them all.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
      out.text.push_back(s[i]);
      ++expDigits;
      ++i;
    }
    if (expDigits == 0) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  out.magnitude = exponent + (significantWhole > 0 ? static_cast<long long>(significantWhole)
                                                   : -static_cast<long long>(leadingFractionZeros));
  return out;
}

template <class T>
std::optional<T> Parse(std::string_view text, const NumberFormat& format) {
  std::optional<Normalised> n = Normalise(text, format);
  if (!n) return std::nullopt;
  const char* first = n->text.data();
  const char* last = first + n->text.size();
  T value = 0;
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // from_chars reports the same error for too large and too small and leaves value alone. For
  // "-1e-400" the magnitude is 1 - 400 = -399, so the result is negative zero.
  if (error == std::errc::result_out_of_range) {
    if (n->magnitude > 0) return std::nullopt;  // too large for T
    return n->text.front() == '-' ? -T(0) : T(0);
  }
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

bool NumberFormat::Valid() const {
  if (decimalSeparator.empty() || !UsableSeparator(decimalSeparator) ||
      !UsableSeparator(groupSeparator))
    return false;
  if (groupSeparator.empty()) return true;
  // Neither may begin the other, or a text such as "1,,5" could be read two ways.
  return decimalSeparator.rfind(groupSeparator, 0) != 0 &&
         groupSeparator.rfind(decimalSeparator, 0) != 0;
}

const NumberFormat& NumberFormat::Device() {
  return DeviceFormat();
}
void NumberFormat::SetDevice(NumberFormat format) {
  DeviceFormat() = std::move(format);
}

std::optional<double> ParseDouble(std::string_view text, const NumberFormat& format) {
  return Parse<double>(text, format);
}
std::optional<float> ParseDecimal(std::string_view text, const NumberFormat& format) {
  return Parse<float>(text, format);
}

}  // namespace seam
