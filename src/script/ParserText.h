#pragma once
// Small text helpers shared by the command-line units (ASCII case rules: names of the language
// are ASCII).
#include <string>
#include <string_view>

#include "foundation/ZtWinTools.h"

namespace hulvane::parsertext {

inline char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The foundation's text routines, which follow the same ASCII rules: UpperCase, SameText without
// regard to case, and Trim of leading and trailing blanks and control characters.
using hulvane::SameText;
using hulvane::Trim;
using hulvane::UpperCase;

inline bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && SameText(prefix, s.substr(0, prefix.size()));
}

// A typed number: "." or the user's decimal separator (UserDecimalSeparator) before the fraction,
// optionally signed and with an exponent, and nothing else (blanks around it allowed). No
// infinities or NaN.
bool ParseNumber(std::string_view AText, double& AValue);

// The N-th comma-separated field (from 1), trimmed; beyond the last field the last one again.
std::string CommaField(std::string_view AText, int N);

} // namespace hulvane::parsertext
