#pragma once
// Number and text formatting with the conventions the whole program was written against:
// Delphi-style Format directives, "." as decimal separator whatever the process locale, halves
// rounded away from zero in written numbers, halves to even in Round.
//
//   %[index:][-][width][.prec]type   width and prec may be "*" (taken from an integer argument)
//   d  signed integer; prec = minimum digits (zero padded)
//   u  unsigned integer
//   x  upper-case hexadecimal; prec = minimum digits
//   s  text (or a single char); prec = maximum characters
//   f  fixed, prec decimals (2 when no precision is given)
//   n  as f with "," between groups of thousands
//   e  scientific, prec significant digits (15 when none), exponent sign and at least 3 digits
//   g  general: prec significant digits (15 when none), trailing zeros removed, fixed notation
//      unless the exponent is below -4 or not below the precision ("1E20", "1.5E-7")
//   %% a percent sign
// Floating-point directives accept integer arguments too; NaN and infinities give "NAN", "INF"
// and "-INF". A directive without a matching argument raises hulvane::Exception.
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace hulvane {

// The separators that the text forms of number lists read. The program writes "." and "," in
// every locale; an explicit record lets a caller choose others.
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ListSeparator = ',';
};

// One argument of Format, captured by value (texts by view: they live for the call).
struct FormatArg {
  enum Kind : uint8_t { faInteger, faUnsigned, faFloat, faString, faChar };
  Kind kind = faInteger;
  bool narrow = false; // a 32-bit (or smaller) integer: %x and %u show it as 32 bits
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0.0;
  std::string_view s;
  char c = 0;

  FormatArg(bool v) : kind(faInteger), narrow(true), i(v ? 1 : 0) {}
  FormatArg(char v) : kind(faChar), c(v) {}
  template <typename T>
    requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, bool>)
  FormatArg(T v) : kind(faInteger), narrow(sizeof(T) <= 4), i(static_cast<int64_t>(v)) {}
  template <typename T>
    requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
             !std::is_same_v<T, char>)
  FormatArg(T v) : kind(faUnsigned), narrow(sizeof(T) <= 4), u(static_cast<uint64_t>(v)) {}
  template <typename T>
    requires std::is_enum_v<T>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  template <std::floating_point T>
  FormatArg(T v) : kind(faFloat), d(static_cast<double>(v)) {}
  FormatArg(const char* v) : kind(faString), s(v ? std::string_view(v) : std::string_view()) {}
  FormatArg(const std::string& v) : kind(faString), s(v) {}
  FormatArg(std::string_view v) : kind(faString), s(v) {}
};

// Formats with an argument list already captured.
std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args);

// Delphi-style Format, locale-independent (see the directives above).
template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatArgs(fmt, std::span<const FormatArg>(list.data(), list.size()));
}

// The general format with 15 significant digits, "." as decimal separator.
std::string FloatToStr(double value);

// The fixed-width real of the text files: 23 characters, a blank or "-", one digit, ".", 14
// digits, "E", the exponent's sign and 4 digits (1 is " 1.00000000000000E+0000"). Infinities
// and NaN are written as "+Inf", "-Inf" and "Nan", right-aligned in the same width.
std::string FloatToFileReal(double value);

// Fixed notation with the given number of decimals (halves away from zero).
std::string FloatToStrFixed(double value, int decimals);

// The float formats of FloatToStrF, in their Delphi order (stored settings hold the ordinal).
enum TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Delphi's FloatToStrF with "." as decimal separator and "," between thousands, whatever the
// locale. precision (1..18) counts significant digits; digits means the minimum exponent digits
// (0..4) for ffGeneral and ffExponent and the decimals (0..18) for the others. ffFixed, ffNumber
// and ffCurrency fall back to the general form when the integer part has more digits than the
// precision. The program keeps no currency symbol: ffCurrency writes the grouped number.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// Delphi's FormatFloat for the patterns "0.###..." (up to `decimals` decimals, trailing zeros
// and a bare point removed) with the given decimal separator.
std::string FormatFloatOptionalDecimals(double value, int decimals, char decimalSeparator = '.');

// Parses a number typed with "," or "." as decimal separator: every "," becomes ".", the text is
// trimmed (spaces and control characters) and must then be an optional sign, digits, an optional
// fraction and an optional exponent, nothing else. A number beyond the range of a double
// ("1e999") is a conversion error; one too small for it reads as 0. Raises "Unable to convert
// string to number (" + text + ")" quoting the text after the replacement and before trimming.
double TextToFloat(std::string_view text);

// As TextToFloat, but answers false instead of raising.
bool TryTextToFloat(std::string_view text, double& value);

// Nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4). NaN or a value
// outside the 64-bit range raises "Invalid floating point operation".
int64_t RoundHalfEven(double value);

// The value as a single-precision number would hold it (nearest float, back to double);
// magnitudes beyond the float range become infinite.
double RoundToSingle(double value);

// The local time of day as "HH:MM:SS", for time stamps on console lines.
std::string TimeOfDayText();

} // namespace hulvane
