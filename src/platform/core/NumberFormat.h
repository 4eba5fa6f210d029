#pragma once
// Reading decimal numbers the way a person types them in a given number format: the format
// names the decimal separator and the thousands separator. A parse either yields a finite
// number or reports failure with an empty optional; it never throws and never guesses.

#include <optional>
#include <string>
#include <string_view>

namespace seam {

struct NumberFormat {
  std::string decimalSeparator = ".";
  // Separates groups of three digits in the whole part; empty when the format has none.
  std::string groupSeparator = ",";

  // "1,234.5"
  static NumberFormat Invariant() { return {}; }
  // "1.234,5"
  static NumberFormat DecimalComma() { return {",", "."}; }

  // Separators that cannot be told apart from digits, signs, exponents, blanks or each other
  // make a format unusable; every parse in it fails.
  bool Valid() const;

  // The format of the device the game runs on. It starts as Invariant; the app sets it.
  static const NumberFormat& Device();
  static void SetDevice(NumberFormat format);
};

// Accepts, around optional blanks: an optional sign, digits with optional thousands separators
// (groups of exactly three after the first), an optional decimal separator with digits, and an
// optional exponent ("e-3"). At least one digit is required. Rejects empty text, anything left
// over, infinity and not-a-number words, and values too large for the type; values too small
// for it become zero of the same sign.
std::optional<double> ParseDouble(std::string_view text, const NumberFormat& format);
std::optional<float> ParseDecimal(std::string_view text, const NumberFormat& format);

}  // namespace seam
