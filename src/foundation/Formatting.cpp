/*
 * Formats numbers and "%" templates as text and parses decimal text back. FormatArgs walks the
 * template and sends each argument to a helper for its type letter; FloatToStr and its relatives
 * use the same helpers directly. General and exponent forms get their digits from
 * SignificantDigits while FormatFixed converts by itself, and both first shift exact decimal ties
 * so that halves round away from zero. FloatToFileReal stands apart, with a fixed-width layout and
 * the C library's rounding. Parsing goes through TryTextToFloat, which checks the grammar before
 * it converts.
 */
#include "foundation/Formatting.h"
#include "foundation/NonFiniteCount.h"

#include "foundation/Exception.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cmath>
#include <limits>
#include <system_error>

namespace hulvane {
namespace {

constexpr int DefaultSignificantDigits = 15;
constexpr int DefaultDecimals = 2;
constexpr int MaxSignificantDigits = 18;
constexpr int MaxDecimals = 60;

// The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would otherwise
// be negative and be trimmed as blanks.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimmedView(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsTrimmed(s.back()))
    s.remove_suffix(1);
  return s;
}

// True when a positive finite value lies exactly half-way between two neighbours with n decimals
// (n may be negative: tens, hundreds...), i.e. when value * 2 * 10^n is an odd integer. The
// standard conversions round such ties to even; written numbers round them away from zero.
bool IsTie(double value, int n) {
  int e = 0;
  const double m = std::frexp(value, &e);
  // frexp gives a fraction in [0.5, 1), so scaling by 2^53 yields the whole mantissa as an exact
  // integer.
  uint64_t mant = static_cast<uint64_t>(std::ldexp(m, 53));
  if (mant == 0)
    return false;
  const int tz = std::countr_zero(mant);
  const uint64_t odd = mant >> tz;
  const int k = e - 53 + tz; // value = odd * 2^k
  // value * 2 * 10^n equals odd * 5^n * 2^(k + n + 1), which is an odd integer exactly when the
  // power of two vanishes. 0.125 is 1 * 2^-3, so with n = 2 it is a tie between 0.12 and 0.13.
  if (n >= 0)
    return k == -(n + 1);
  // For tens and up the value must also be divisible by 5^p. 250 is 125 * 2^1: with p = 2 the
  // powers of two cancel and 125 / 25 = 5 is odd, so it is a tie between 200 and 300. 5^27 is the
  // largest power of five that fits in 64 bits.
  const int p = -n;
  if (p > 27 || k + 1 - p != 0)
    return false;
  uint64_t pow5 = 1;
  for (int i = 0; i < p; ++i)
    pow5 *= 5;
  return odd % pow5 == 0 && ((odd / pow5) & 1u) == 1u;
}

// Moves a tie to the next double further from zero, so the standard conversion no longer sees a
// half: 0.125 with two decimals gives "0.13" where ties to even would give "0.12". Other values
// pass unchanged.
double AwayFromZeroOnTie(double value, int decimals) {
  if (value != 0.0 && IsTie(std::fabs(value), decimals))
    return std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value));
  return value;
}

thread_local uint64_t NonFiniteCount = 0;

// Every call adds to the count of the current thread, so call it only when its text is really
// produced.
const char* NonFinite(double v) {
  ++NonFiniteCount;
  if (std::isnan(v))
    return "NAN";
  return v > 0 ? "INF" : "-INF";
}

// Decimal exponent of a positive finite value (value = d.ddd * 10^E).
int DecimalExponent(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const char* e = buf;
  while (e < r.ptr && *e != 'e')
    ++e;
  int exp = 0;
  // from_chars reads a "-" but rejects a "+", which is therefore stepped over.
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exp);
  return exp;
}

// Significant digits of |value| rounded to `precision` digits (halves away from zero), and the
// decimal exponent of the first digit. value must be finite and non-zero.
void SignificantDigits(double value, int precision, std::string& digits, int& exponent) {
  double a = std::fabs(value);
  // Converts significant digits into decimals for the tie test. 1250 with 2 digits has exponent 3,
  // so 2 - 1 - 3 = -2 tests at the hundreds and the digits become "13".
  a = AwayFromZeroOnTie(a, precision - 1 - DecimalExponent(a));
  char buf[64];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision - 1);
  digits.clear();
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.')
      digits.push_back(*p);
  // Taken from the rounded text and not from DecimalExponent, because rounding can carry into a
  // new digit: 9.96 with 2 digits gives "10" and exponent 1.
  exponent = 0;
  ++p;
  if (p < r.ptr && *p == '+')
    ++p;
  std::from_chars(p, r.ptr, exponent);
}

std::string FormatGeneral(double value, int precision) {
  if (!std::isfinite(value))
    return NonFinite(value);
  if (value == 0.0)
    return "0";
  std::string digits;
  int exponent = 0;
  SignificantDigits(value, precision, digits, exponent);
  // Trailing zeros go but one digit always stays; zeros needed before the decimal point are put
  // back below.
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  std::string out = value < 0 ? "-" : "";
  // Exponents from -4 up to precision - 1 are written without "E". With 15 digits 0.0001 stays
  // "0.0001", 0.00001 becomes "1E-5" and 1e15 becomes "1E15".
  if (exponent < -4 || exponent >= precision) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    // 0.00125 has digits "125" and exponent -3, so two zeros go between the point and the digits.
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const size_t whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    // 1200 arrives as "12" with exponent 3; whole is 4, so two zeros are restored.
    out.append(whole - digits.size(), '0');
  } else {
    out.append(digits, 0, whole);
    out += '.';
    out.append(digits, whole);
  }
  return out;
}

// The exponent part of ffGeneral and ffExponent: "E", the sign ("+" only when asked for) and at
// least minDigits digits.
std::string ExponentText(int exponent, int minDigits, bool plusSign) {
  std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
  if (e.size() < static_cast<size_t>(minDigits))
    e.insert(0, static_cast<size_t>(minDigits) - e.size(), '0');
  return std::string("E") + (exponent < 0 ? "-" : (plusSign ? "+" : "")) + e;
}

std::string ExponentForm(double value, int precision, int exponentDigits) {
  std::string digits;
  int exponent = 0;
  // Zero has no leading digit, so SignificantDigits cannot take it. With precision 3 and three
  // exponent digits the result is "0.00E+000".
  if (value == 0.0)
    digits.assign(static_cast<size_t>(precision), '0');
  else
    SignificantDigits(value, precision, digits, exponent);
  std::string out = value < 0 ? "-" : "";
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  return out + ExponentText(exponent, exponentDigits, true);
}

std::string FormatExponent(double value, int precision) {
  if (!std::isfinite(value))
    return NonFinite(value);
  return ExponentForm(value, precision, 3);
}

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value))
    return NonFinite(value);
  const double v = AwayFromZeroOnTie(value, decimals);
  // The largest double has 309 digits before the point, so 400 characters plus the decimals hold
  // the sign, the point and all digits, and the conversion cannot run out of room.
  std::string out(400 + static_cast<size_t>(decimals), '\0');
  const auto r = std::to_chars(out.data(), out.data() + out.size(), v, std::chars_format::fixed,
                               decimals);
  out.resize(static_cast<size_t>(r.ptr - out.data()));
  // A value that rounds to zero is written without its sign.
  if (!out.empty() && out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos)
    out.erase(0, 1);
  return out;
}

std::string GroupThousands(const std::string& fixed) {
  const size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
  size_t end = fixed.find('.');
  if (end == std::string::npos)
    end = fixed.size();
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    // Counts the digits left before the point, so "-1234567.89" gets commas with 6 and 3 digits to
    // go and becomes "-1,234,567.89". The sign is skipped so that no comma follows it.
    if (i > start && (end - i) % 3 == 0)
      out += ',';
    out += fixed[i];
  }
  out.append(fixed, end);
  return out;
}

[[noreturn]] void Invalid(std::string_view fmt) {
  throw Exception("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

std::string IntegerText(const FormatArg& a, int minDigits, std::string_view fmt) {
  std::string digits;
  bool negative = false;
  if (a.kind == FormatArg::faInteger) {
    negative = a.i < 0;
    // Negated as an unsigned number, because the smallest 64-bit integer has no positive
    // counterpart and negating it as signed would overflow.
    const uint64_t mag = negative ? (~static_cast<uint64_t>(a.i) + 1u) : static_cast<uint64_t>(a.i);
    digits = std::to_string(mag);
  } else if (a.kind == FormatArg::faUnsigned) {
    digits = std::to_string(a.u);
  } else {
    Invalid(fmt);
  }
  // The minimum counts digits and not the sign: -5 with "%.3d" gives "-005".
  if (minDigits > 0 && digits.size() < static_cast<size_t>(minDigits))
    digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

uint64_t UnsignedBits(const FormatArg& a, std::string_view fmt) {
  if (a.kind == FormatArg::faUnsigned)
    return a.u;
  if (a.kind != FormatArg::faInteger)
    Invalid(fmt);
  const uint64_t bits = static_cast<uint64_t>(a.i);
  // A narrow argument is cut to 32 bits, so -1 prints as FFFFFFFF and not as sixteen F's.
  return a.narrow ? (bits & 0xFFFFFFFFu) : bits;
}

double FloatValue(const FormatArg& a, std::string_view fmt) {
  switch (a.kind) {
  case FormatArg::faFloat:
    return a.d;
  case FormatArg::faInteger:
    return static_cast<double>(a.i);
  case FormatArg::faUnsigned:
    return static_cast<double>(a.u);
  default:
    Invalid(fmt);
  }
}

} // namespace

// Each conversion is "%", an optional index with ":", an optional "-", a width, "." with a
// precision, and the type letter; "%%" writes a percent sign. Arguments are taken in order, and
// extra ones are ignored. A malformed template, a missing argument or one of the wrong kind raises
// Exception, so no partial text is returned.
std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 16 * args.size());
  size_t next = 0; // next argument index
  size_t i = 0;
  const size_t n = fmt.size();
  while (i < n) {
    const char c = fmt[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    const size_t start = i++;
    if (i < n && fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // Reads a number written in the template or, for "*", takes it from the next argument, which
    // moves every later argument along by one. Returns false, with value set to 0, when neither is
    // there. Only "*" can give a negative number.
    auto takeInt = [&](int& value) -> bool {
      if (i < n && fmt[i] == '*') {
        ++i;
        if (next >= args.size())
          throw Exception("No argument for format '" + std::string(fmt) + "'");
        const FormatArg& a = args[next++];
        constexpr int64_t limit = 100000; // widths and precisions beyond this are not meant
        if (a.kind == FormatArg::faInteger)
          value = static_cast<int>(std::clamp<int64_t>(a.i, -limit, limit));
        else if (a.kind == FormatArg::faUnsigned)
          value = static_cast<int>(std::min<uint64_t>(a.u, limit));
        else
          Invalid(fmt);
        return true;
      }
      bool any = false;
      value = 0;
      while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
        // Once the number reaches 100000 further digits are consumed but not added, so it stays
        // below 1000000 and cannot overflow.
        if (value < 100000)
          value = value * 10 + (fmt[i] - '0');
        ++i;
        any = true;
      }
      return any;
    };
    int number = 0;
    // The first number may be an index or a width, and only the ":" after it decides. In "%1:5d"
    // the 1 selects the argument and 5 is read later as the width; in "%5d" the number itself is
    // the width.
    bool haveNumber = takeInt(number);
    if (haveNumber && i < n && fmt[i] == ':') { // explicit argument index
      // The index also sets where later conversions go on: after "%0:s" a plain "%s" takes
      // argument 1.
      next = static_cast<size_t>(number < 0 ? 0 : number);
      ++i;
      haveNumber = false;
    }
    bool left = false;
    if (!haveNumber && i < n && fmt[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0;
    if (haveNumber)
      width = number;
    else
      takeInt(width);
    // A negative width can only come from "*" and means left alignment in a field of its absolute
    // value.
    if (width < 0) {
      left = true;
      width = -width;
    }
    // -1 stands for no precision, which differs from 0: "%f" writes two decimals and "%.0f" or
    // "%.f" none. A negative precision from "*" acts like a missing one.
    int prec = -1;
    if (i < n && fmt[i] == '.') {
      ++i;
      if (!takeInt(prec))
        prec = 0;
    }
    if (i >= n)
      Invalid(fmt);
    // Type letters are accepted in either case, so "%D" works as "%d".
    const char type = static_cast<char>(fmt[i] >= 'A' && fmt[i] <= 'Z' ? fmt[i] + 32 : fmt[i]);
    ++i;
    if (next >= args.size())
      throw Exception("No argument for format '" + std::string(fmt.substr(start, i - start)) +
                      "'");
    const FormatArg& a = args[next++];
    std::string text;
    switch (type) {
    case 'd':
      text = IntegerText(a, prec, fmt);
      break;
    case 'u': {
      FormatArg u(UnsignedBits(a, fmt));
      text = IntegerText(u, prec, fmt);
      break;
    }
    case 'x': {
      char buf[32];
      const auto r = std::to_chars(buf, buf + sizeof buf, UnsignedBits(a, fmt), 16);
      text.assign(buf, r.ptr);
      for (char& ch : text)
        if (ch >= 'a' && ch <= 'f')
          ch = static_cast<char>(ch - 32);
      if (prec > 0 && text.size() < static_cast<size_t>(prec))
        text.insert(0, static_cast<size_t>(prec) - text.size(), '0');
      break;
    }
    case 's':
      if (a.kind == FormatArg::faString)
        text = a.s;
      else if (a.kind == FormatArg::faChar)
        text.assign(1, a.c);
      else
        Invalid(fmt);
      // For text the precision is a maximum length counted in bytes, not in characters.
      if (prec >= 0 && text.size() > static_cast<size_t>(prec))
        text.resize(static_cast<size_t>(prec));
      break;
    case 'f':
    case 'n': {
      const int decimals = prec < 0 ? DefaultDecimals : (prec > MaxDecimals ? MaxDecimals : prec);
      text = FormatFixed(FloatValue(a, fmt), decimals);
      if (type == 'n' && std::isfinite(FloatValue(a, fmt)))
        text = GroupThousands(text);
      break;
    }
    case 'e':
    case 'g': {
      int digits = prec < 0 ? DefaultSignificantDigits : prec;
      if (digits < 1)
        digits = 1;
      if (digits > MaxSignificantDigits)
        digits = MaxSignificantDigits;
      text = type == 'e' ? FormatExponent(FloatValue(a, fmt), digits)
                         : FormatGeneral(FloatValue(a, fmt), digits);
      break;
    }
    default:
      Invalid(fmt);
    }
    // The width only pads; a longer text is never cut.
    if (text.size() < static_cast<size_t>(width)) {
      const size_t pad = static_cast<size_t>(width) - text.size();
      if (left)
        text.append(pad, ' ');
      else
        text.insert(0, pad, ' ');
    }
    out += text;
  }
  return out;
}

std::string FloatToStr(double value) { return FormatGeneral(value, DefaultSignificantDigits); }

std::string FloatToStrFixed(double value, int decimals) {
  return FormatFixed(value, decimals < 0 ? 0 : (decimals > MaxDecimals ? MaxDecimals : decimals));
}

namespace {

std::string GeneralWithExponentDigits(double value, int precision, int exponentDigits) {
  std::string text = FormatGeneral(value, precision);
  const size_t e = text.find('E');
  if (e == std::string::npos)
    return text;
  int exponent = 0;
  // Reads the exponent without its sign so that ExponentText can write it again with the wanted
  // digits: "1.5E-7" with two digits becomes "1.5E-07".
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '-' ? 1 : 0), text.data() + text.size(),
                  exponent);
  if (text[e + 1] == '-')
    exponent = -exponent;
  return text.substr(0, e) + ExponentText(exponent, exponentDigits, false);
}

} // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (!std::isfinite(value))
    return NonFinite(value);
  precision = std::clamp(precision, 1, MaxSignificantDigits);
  switch (format) {
  case ffExponent:
    return ExponentForm(value, precision, std::clamp(digits, 0, 4));
  case ffFixed:
  case ffNumber:
  case ffCurrency: {
    // A number with more whole digits than the precision falls back to the general form: 123456
    // with precision 5 gives "1.2346E5", since fixed notation would show digits beyond the
    // precision.
    if (value != 0.0 && DecimalExponent(std::fabs(value)) + 1 > precision)
      return GeneralWithExponentDigits(value, precision, 0);
    const std::string fixed = FormatFixed(value, std::clamp(digits, 0, MaxSignificantDigits));
    // The number and currency formats give the same text, with thousands separated and no currency
    // sign.
    return format == ffFixed ? fixed : GroupThousands(fixed);
  }
  case ffGeneral:
  default:
    return GeneralWithExponentDigits(value, precision, std::clamp(digits, 0, 4));
  }
}

std::string FormatFloatOptionalDecimals(double value, int decimals, char decimalSeparator) {
  std::string s = FloatToStrFixed(value, decimals);
  const size_t point = s.find('.');
  // Zeros are stripped only after a point, or "100" would shrink to "1". With "," as separator and
  // two decimals, 2.5 gives "2,5" and 3 gives "3". The separator goes in last because the search
  // relies on ".".
  if (point != std::string::npos) {
    while (s.back() == '0')
      s.pop_back();
    if (s.back() == '.')
      s.pop_back();
    else
      s[point] = decimalSeparator;
  }
  return s;
}

namespace {

// The power of ten of a checked number's leading digit plus one: positive when the number is at
// least 1, zero or below when it is a fraction. Saturates, so any exponent text is safe.
int64_t DecimalMagnitude(std::string_view number) {
  const size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  int64_t exponent = 0;
  if (e != std::string_view::npos) {
    size_t i = e + 1;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
      ++i;
    for (; i < number.size(); ++i)
      exponent = std::min<int64_t>(exponent * 10 + (number[i] - '0'), int64_t{1} << 40);
    if (negative)
      exponent = -exponent;
  }
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t firstDigit = mantissa.find_first_of("123456789");
  if (firstDigit == std::string_view::npos)
    return std::numeric_limits<int64_t>::min(); // zero
  // Digits between the leading digit and the point, counted positive before it.
  const int64_t shift = firstDigit < point ? static_cast<int64_t>(point - firstDigit)
                                           : -static_cast<int64_t>(firstDigit - point - 1);
  // In "0.001e5" the point is at 1 and the first non-zero digit at 4, so the shift is -2 and the
  // result 3, matching the value 100 with its three whole digits.
  return exponent + shift;
}

} // namespace

// Accepts a plain decimal number with outer blanks, a sign and an exponent. value is written only
// on success, so a caller's default survives a failure.
bool TryTextToFloat(std::string_view text, double& value) {
  std::string s(TrimmedView(text));
  // Each comma counts as a decimal point, never as a thousands separator: "1,234" is 1.234, while
  // "1,234.5" has two points and fails.
  for (char& c : s)
    if (c == ',')
      c = '.';
  // Grammar check first: from_chars would also take "inf", "nan" and hexadecimal forms.
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-'))
    ++i;
  const size_t mantissaStart = i;
  size_t digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    ++i;
    ++digits;
  }
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      ++i;
      ++digits;
    }
  }
  // Digits count on both sides of the point together, so "5." and ".5" pass and a lone "." fails.
  if (digits == 0)
    return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-'))
      ++i;
    size_t expDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      ++i;
      ++expDigits;
    }
    if (expDigits == 0)
      return false;
  }
  if (i != n)
    return false;
  // from_chars takes no "+" sign; a leading "." needs no help.
  std::string body = s.substr(mantissaStart);
  double v = 0.0;
  const auto r = std::from_chars(body.data(), body.data() + body.size(), v);
  // from_chars reports too large and too small by the same code, and DecimalMagnitude tells them
  // apart: "1e400" gives 401 and fails, "1e-400" gives -399 and becomes 0.
  if (r.ec == std::errc::result_out_of_range) {
    // A number too large for a double is no number (an infinite coordinate or station would
    // poison every later sum); one too small to tell from zero is zero.
    if (DecimalMagnitude(body) > 0)
      return false;
    v = 0.0;
  } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
    return false;
  }
  value = (mantissaStart == 1 && s[0] == '-') ? -v : v;
  return true;
}

double TextToFloat(std::string_view text) {
  double v = 0.0;
  if (!TryTextToFloat(text, v)) {
    std::string quoted(text);
    for (char& c : quoted)
      if (c == ',')
        c = '.';
    throw Exception("Unable to convert string to number (" + quoted + ")");
  }
  return v;
}

int64_t RoundHalfEven(double value) {
  // Written as a negated "less than" so that NaN, for which every comparison is false, is refused
  // as well. The bound is 2^63, and -2^63 itself is also refused.
  if (!(std::fabs(value) < 9.2233720368547758e18))
    throw Exception("Invalid floating point operation");
  return static_cast<int64_t>(std::nearbyint(value)); // default mode: to nearest, ties to even
}

// Gives the value a float would hold, widened again: 0.1 becomes about 0.10000000149. Infinities
// and NaN pass through.
double RoundToSingle(double value) {
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    // Beyond the largest float: what the hardware conversion would give, without the undefined cast.
    const double limit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127); // half-way to the next power
    return std::fabs(value) < limit ? std::copysign(static_cast<double>(std::numeric_limits<float>::max()), value)
                                    : std::copysign(std::numeric_limits<double>::infinity(), value);
  }
  return static_cast<double>(static_cast<float>(value));
}

std::string FloatToFileReal(double value) {
  if (!std::isfinite(value)) {
    const std::string Text = std::isnan(value) ? "Nan" : (value > 0 ? "+Inf" : "-Inf");
    // Padded on the left to the 23 characters of a finite number: sign, 16 for the mantissa, "E",
    // exponent sign and four digits.
    return std::string(23 - Text.size(), ' ') + Text;
  }
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.14E", std::fabs(value));
  const std::string Text = Buffer;
  const size_t E = Text.find('E');
  const std::string Mantissa = Text.substr(0, E);
  const char Sign = Text[E + 1];
  // The C library writes at least two exponent digits; they are rebuilt to exactly four, so 1.5
  // becomes " 1.50000000000000E+0000" with a blank in place of the sign.
  const int Exponent = std::abs(std::atoi(Text.c_str() + E + 2));
  char Digits[16];
  std::snprintf(Digits, sizeof Digits, "%04d", Exponent);
  // Negative zero gets a blank as well, so both zeros give the same text.
  return std::string(1, std::signbit(value) && value != 0 ? '-' : ' ') + Mantissa + "E" + Sign + Digits;
}

// The count belongs to the calling thread and grows in NonFinite only, so what FloatToFileReal
// writes is not included.
uint64_t NonFiniteNumbersFormatted() { return NonFiniteCount; }

std::string TimeOfDayText() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  // Fills a local structure instead of the shared one of localtime, so threads do not overwrite
  // each other's result.
  localtime_r(&Now, &Local);
  char Text[16];
  std::strftime(Text, sizeof Text, "%H:%M:%S", &Local);
  return Text;
}

} // namespace hulvane
