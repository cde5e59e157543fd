#pragma once
// Small text helpers shared by the command-line units (ASCII case rules: names of the language
// are ASCII).
#include <string>
#include <string_view>

namespace hulvane::parsertext {

inline char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    c = UpCase(c);
  return r;
}

inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpCase(a[i]) != UpCase(b[i]))
      return false;
  return true;
}

inline bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && SameText(prefix, s.substr(0, prefix.size()));
}

// Removes leading and trailing blanks and control characters.
inline std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
    ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
    --e;
  return std::string(s.substr(b, e - b));
}

// A number written with "." as decimal separator, optionally signed and with an exponent, and
// nothing else (blanks around it allowed). No infinities or NaN.
bool ParseNumber(std::string_view AText, double& AValue);

// The N-th comma-separated field (from 1), trimmed; beyond the last field the last one again.
std::string CommaField(std::string_view AText, int N);

} // namespace hulvane::parsertext
