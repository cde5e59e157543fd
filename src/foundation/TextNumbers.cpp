/*
 * Number and text helpers that keep no state. Case handling covers ASCII letters only, leaving
 * other bytes as they are, and the numeric checks reject NaN and infinities before any conversion
 * to an integer.
 */
#include "foundation/TextNumbers.h"

#include <cmath>
#include "foundation/Formatting.h"

namespace hulvane::textnumbers {

std::string FloatText(double value) { return FloatToStr(value); }

std::string FixedText(double value, int digits) { return FloatToStrFixed(value, digits < 0 ? 0 : digits); }

// Strips control characters as well as blanks. The unsigned casts in the loops keep bytes from 128
// up, such as UTF-8 sequences, from comparing as negative and being trimmed.
std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  if (!TryTextToFloat(text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Single precision comes first, so 16777217 gives 16777216, and 2.5 gives 2. Results beyond the
// 32-bit range are clamped; NaN and infinity give 0.
int32_t RoundSingleToInteger(double value) {
  float f = static_cast<float>(value);
  if (!std::isfinite(f)) return 0;
  double r = std::nearbyint(static_cast<double>(f));
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

bool IsExactInt32(double value) {
  return std::isfinite(value) && value >= -2147483648.0 && value <= 2147483647.0 &&
         std::trunc(value) == value;
}

} // namespace hulvane::textnumbers
