#pragma once
// Locale-independent number text used by the XML, settings and grid units: "." is always written,
// and "," or "." is accepted when reading.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hulvane::textnumbers {

// Up to 15 significant digits, general form, "." as the decimal separator.
std::string FloatText(double value);
// A fixed number of decimals, "." as the decimal separator.
std::string FixedText(double value, int digits);
// The value of a number text (surrounding blanks allowed, "," taken as "."), or nothing.
std::optional<double> ParseNumber(std::string_view text);
// Nearest 32-bit integer of the value taken in single precision, halves to even.
int32_t RoundSingleToInteger(double value);
// True when the value is an integer that a 32-bit integer holds exactly.
bool IsExactInt32(double value);
std::string Trim(std::string_view text);
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

} // namespace hulvane::textnumbers
