/*
 * Shared helpers for number and text conversion, type and font texts, system queries, clipboard
 * HTML and hex data blocks. Most functions are pure and work byte by byte with ASCII-only case
 * rules, so UTF-8 text passes through case changes untouched. Facts about the process and its user
 * are gathered once, on first use, into a static record that the small accessors near the end read
 * from. The other shared state is the clipboard handler, which must be installed before a copy has
 * any effect. Stream strings and hex blocks come as writer and reader pairs whose formats must
 * change together.
 */
#include "foundation/ZtWinTools.h"

#include "foundation/Exception.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <langinfo.h>
#include <locale.h>
#include <ostream>
#include <pwd.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef HULVANE_VERSION
#define HULVANE_VERSION "10.4"
#endif

namespace hulvane {
namespace {

// Counts control characters as well as the space, so Trim also strips tabs and line ends. The
// unsigned cast keeps UTF-8 bytes of 0x80 and above from comparing as negative and being taken for
// blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
// ASCII only and independent of the locale; bytes of multi-byte characters come back unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position of needle in haystack without regard to ASCII case.
size_t FindNoCase(std::string_view haystack, std::string_view needle) {
  // An empty needle matches at the start, so TextBefore with an empty separator gives "" and
  // TextAfter gives the whole text, trimmed.
  if (needle.empty())
    return 0;
  // With the needle known to be no longer than the haystack, the index i + k below stays in range.
  if (needle.size() > haystack.size())
    return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && Upper(haystack[i + k]) == Upper(needle[k]))
      ++k;
    if (k == needle.size())
      return i;
  }
  return std::string_view::npos;
}

// Drops the leading run of lower-case ASCII letters, so "okEnumeration" becomes "Enumeration". A
// name made of nothing else becomes empty.
std::string StripLowerPrefix(const std::string& name) {
  size_t i = 0;
  while (i < name.size() && name[i] >= 'a' && name[i] <= 'z')
    ++i;
  return name.substr(i);
}

// An empty path becomes "/". Callers append to the result directly, so the folders built with this
// must keep their final slash.
std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/')
    path += '/';
  return path;
}

const char* const VersionKeys[8] = {"CompanyName",    "FileDescription",  "FileVersion",
                                    "InternalName",   "LegalCopyRight",   "OriginalFileName",
                                    "ProductName",    "ProductVersion"};

std::string CompiledFileVersion() {
  std::string v = HULVANE_VERSION;
  const auto parts = std::count(v.begin(), v.end(), '.');
  for (auto i = parts; i < 3; ++i)
    v += ".0";
  return v;
}

struct TProgramInfo {
  std::string WindowsFolder;
  std::string TempFolder;
  std::string ProgramFile;
  std::string ProgramFolder;
  std::string ExecutableName;
  std::string ProgramVersion;
  std::string UserDataFolder;
  // Stays a point when the locale cannot be loaded or its separator is not a single ASCII
  // character.
  char UserDecimalSeparator = '.';
};

// Filled by the first caller and constant afterwards, so later changes to the environment are not
// seen. The lambda must not call anything that leads back here, such as ExecutableName or
// UserDataFolder: re-entering the initialisation of a static is undefined behaviour.
const TProgramInfo& ProgramInfo() {
  static const TProgramInfo info = [] {
    TProgramInfo p;
    // The user's own locale (the environment's), whatever numeric locale the process has set
    // for itself: the window shell sets "C" so that files are written with a full stop. A
    // separator of more than one byte cannot appear inside a typed number; "." stands for it.
    if (locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
      const char* radix = nl_langinfo_l(RADIXCHAR, loc);
      if (radix && radix[0] && !radix[1] && static_cast<unsigned char>(radix[0]) < 0x80)
        p.UserDecimalSeparator = radix[0];
      // The radix string belongs to the locale object, so its character has to be copied before
      // this call.
      freelocale(loc);
    }
    const char* tmp = std::getenv("TMPDIR");
    p.TempFolder = WithTrailingSlash(tmp && tmp[0] ? tmp : "/tmp");
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, fixed names and the current folder stand in, so the fields
    // derived below still have something to work on.
    p.ProgramFile = ec ? std::string("hulvane") : exe.string();
    p.ProgramFolder = ec ? std::string("./") : WithTrailingSlash(exe.parent_path().string());
    std::string name = ec ? std::string("hulvane") : exe.filename().string();
    // Cuts at the first point, not the last: "hulvane.x.bin" gives "hulvane". Without a point,
    // find returns npos and the whole name stays.
    name = name.substr(0, name.find('.'));
    p.ExecutableName = LowerCase(name);
    const std::string fileVersion = CompiledFileVersion();
    const size_t first = fileVersion.find('.');
    const size_t second = first == std::string::npos ? first : fileVersion.find('.', first + 1);
    p.ProgramVersion = fileVersion.substr(0, second);
    p.UserDataFolder =
        GetLocalAppDataFolder() + "Tarno/" + p.ExecutableName + "/" + p.ProgramVersion + "/";
    return p;
  }();
  return info;
}

// Being local to the function, the handler is constructed on first use and can be set during the
// start-up of other static objects.
TClipboardHTMLHandler& ClipboardHandler() {
  static TClipboardHTMLHandler handler;
  return handler;
}

const char HexDigits[] = "0123456789ABCDEF";

// The loop tests at its end so that zero gives "0" and not an empty string. No leading zeros are
// written.
std::string UpperHex(uint64_t v) {
  std::string s;
  do {
    s.insert(s.begin(), HexDigits[v & 15u]);
    v >>= 4;
  } while (v != 0);
  return s;
}

// Unpacks a whole zlib stream in chunks of 64 KiB, since the unpacked size is not known
// beforehand. The result is built apart, so out keeps its old content on failure.
bool Inflate(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK)
    return false;
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  std::vector<uint8_t> result;
  uint8_t chunk[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    result.insert(result.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    // Input used up without the end of the stream: truncated data.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
      rc = Z_DATA_ERROR;
  }
  inflateEnd(&zs);
  // Only a stream that reached its end marker counts; zlib checks the checksum before reporting
  // that.
  if (rc != Z_STREAM_END)
    return false;
  out = std::move(result);
  return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Numbers and text

void NormaliseDecimalSeparator(std::string& text) {
  const char sep = UserDecimalSeparator();
  if (sep != '.')
    std::replace(text.begin(), text.end(), sep, '.');
}

// Turns the given separator into a point first, then refuses text with a comma left over. With ','
// as separator "1,5" is read as 1.5; with '.' it is rejected.
bool TryTypedNumber(std::string_view text, char decimalSeparator, double& value) {
  std::string s(text);
  if (decimalSeparator != '.')
    std::replace(s.begin(), s.end(), decimalSeparator, '.');
  // TryTextToFloat reads every "," as a point; a comma that is not the decimal separator is not
  // part of a number.
  return s.find(',') == std::string::npos && TryTextToFloat(s, value);
}

bool IsNumberString(std::string_view text, char decimalSeparator) {
  double v = 0;
  return TryTypedNumber(text, decimalSeparator, v);
}

bool IsNumberString(std::string_view text) { return IsNumberString(text, UserDecimalSeparator()); }

// Judges the value, not the spelling: a text such as "3.0" passes if it converts to a whole
// number.
bool IsIntegerString(std::string_view text) {
  double v = 0;
  return TryTypedNumber(text, UserDecimalSeparator(), v) && IsWholeNumber(v);
}

// Allows a deviation below 1e-5 from the nearest integer. Values outside the 32-bit range give
// false, because RoundToInteger stops at the limits: 3e9 is compared with 2147483647 and differs
// widely.
bool IsWholeNumber(double value) {
  if (!std::isfinite(value))
    return false;
  const float single = static_cast<float>(RoundToSingle(value));
  return std::fabs(value - static_cast<double>(RoundToInteger(single))) < 1e-5;
}

// Stricter than IsWholeNumber, with no tolerance. The output is written only on success.
bool IsExactInteger(double value, int32_t& integer) {
  if (!std::isfinite(value) || value != std::trunc(value) || value < INT32_MIN || value > INT32_MAX)
    return false;
  // An integer must also survive rounding to single precision; a single has 24 significant bits,
  // so 16777217 cannot be held exactly.
  if (RoundToSingle(value) != value)
    return false;
  integer = static_cast<int32_t>(value);
  return true;
}

// Saturates instead of overflowing and maps NaN to 0, since casting an out-of-range float to an
// integer is undefined. Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundToInteger(float value) {
  if (std::isnan(value))
    return 0;
  const float r = std::nearbyint(value); // ties to even in the default rounding mode
  // INT32_MAX has no exact float, so the test uses 2^31, the next float above it. The lower limit
  // is exact, which is why that test is a strict "less than".
  if (r >= 2147483648.0f)
    return INT32_MAX;
  if (r < -2147483648.0f)
    return INT32_MIN;
  return static_cast<int32_t>(r);
}

void SwapIntegers(int32_t& a, int32_t& b) { std::swap(a, b); }

// The bounds may come in either order and both belong to the range. A NaN value fails the
// comparisons and gives false.
bool IsBetween(double boundA, double boundB, double value) {
  return boundA <= boundB ? (value >= boundA && value <= boundB)
                          : (value >= boundB && value <= boundA);
}

// Differs from TryTypedNumber in trimming the text first and in how it reports failure: an
// exception if raiseOnError is set, otherwise 0, which the caller cannot tell from a typed zero.
double EditTextToFloat(std::string_view text, bool raiseOnError) {
  std::string s = Trim(text);
  if (DecimalSeparatorIsNotPoint())
    std::replace(s.begin(), s.end(), ',', '.');
  double v = 0;
  // In a locale with a full stop a comma is a conversion error, so it must not reach
  // TryTextToFloat (which reads every comma as a point).
  if (s.find(',') == std::string::npos && TryTextToFloat(s, v))
    return v;
  if (raiseOnError)
    throw Exception("Unable to convert text to number");
  return 0.0;
}

// Replaces the detailed message of StrToInt with a general one, or returns 0 when raiseOnError is
// false.
int32_t EditTextToInteger(std::string_view text, bool raiseOnError) {
  try {
    return StrToInt(text);
  } catch (const Exception&) {
    if (raiseOnError)
      throw Exception("Unable to convert text to number");
  }
  return 0;
}

// Accepts leading blanks, one sign, then decimal digits or hex digits after "$" or "0x". Trailing
// blanks are an error, so "12 " throws; callers with padded text must trim it first.
int32_t StrToInt(std::string_view text) {
  // Declared to return a value although it always throws, so that it can be used in return
  // statements.
  auto fail = [&]() -> int32_t {
    throw Exception("'" + std::string(text) + "' is not a valid integer value");
  };
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Catches empty text, a lone sign and a bare "$" or "0x".
  if (i >= text.size())
    return fail();
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d = 0;
    if (IsDigit(c))
      d = c - '0';
    else if (base == 16 && IsHexDigit(c))
      d = HexToDec(c);
    else
      return fail();
    v = v * base + d;
    // Checked after each digit, so v is at most 2^32 before the next multiplication and cannot
    // overflow 64 bits however long the text is.
    if (v > 0x100000000LL)
      return fail();
  }
  if (base == 16 && !negative && v <= 0xFFFFFFFFLL)
    return static_cast<int32_t>(static_cast<uint32_t>(v)); // $FFFFFFFF is -1, as colours expect
  // The sign is applied before the range check, which lets -2147483648 through although 2147483648
  // is refused.
  if (negative)
    v = -v;
  if (v < INT32_MIN || v > INT32_MAX)
    return fail();
  return static_cast<int32_t>(v);
}

int HexToDec(char c) {
  if (IsDigit(c))
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  throw Exception(Format("HexToDec - Character %s is not a Hex", c));
}

// Keeps the low 32 bits, so with more than eight digits only the last eight count; "FFFFFFFF"
// gives -1. Empty text gives 0, and a character that is not a hex digit throws.
int32_t HexToDec(std::string_view text) {
  uint32_t v = 0;
  for (char c : text)
    v = v * 16u + static_cast<uint32_t>(HexToDec(c));
  return static_cast<int32_t>(v);
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// ---------------------------------------------------------------------------------------------
// Text routines

std::string Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return std::string(text);
}

std::string UpperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    c = Upper(c);
  return s;
}

std::string LowerCase(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    c = Lower(c);
  return s;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i]))
      return false;
  return true;
}

// Counts word starts: a non-space at the beginning, or one that follows a space. Runs of spaces
// therefore count once, and "a  b " gives 2. Line breaks do not separate words here.
int WordCount(std::string_view text) {
  const std::string s = ExpandTabs(text);
  int count = (!s.empty() && s[0] != ' ') ? 1 : 0;
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == ' ' && s[i + 1] != ' ')
      ++count;
  return count;
}

// Splits at runs of spaces, so empty words do not occur. Tabs separate too, because they are
// expanded to spaces first.
std::vector<std::string> WordList(std::string_view text) {
  const std::string s = ExpandTabs(text);
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ')
      ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ')
      ++i;
    if (i > start)
      words.emplace_back(s.substr(start, i - start));
  }
  return words;
}

// Words are numbered from 1; a number outside the list gives "". Trimming first removes line ends,
// which WordList would leave attached to the last word.
std::string ExtractWord(std::string_view text, int n) {
  if (n <= 0)
    return "";
  const std::vector<std::string> words = WordList(Trim(text));
  return static_cast<size_t>(n) <= words.size() ? words[static_cast<size_t>(n) - 1] : "";
}

// Compares whole words and respects case, unlike SameText.
bool ContainsWord(std::string_view word, std::string_view text) {
  for (const std::string& w : WordList(text))
    if (w == word)
      return true;
  return false;
}

// Empty text counts as one empty field, and a trailing comma adds another: "a,b," has three.
int CommaFieldCount(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), ',')) + 1;
}

// Fields are numbered from 1. Each pass cuts one field off the front and stops at the last, so a
// number past the end returns the last field: field 5 of "a,b" is "b". Numbers below 1 return the
// first.
std::string GetCommaField(std::string_view text, int n) {
  for (int k = 1; k < n; ++k) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos)
      break;
    text.remove_prefix(comma + 1);
  }
  return Trim(text.substr(0, text.find(',')));
}

std::string CommasToSpaces(std::string_view text) { return ReplaceCharacter(text, ',', ' '); }

std::string RemoveSpaces(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ')
      s += c;
  return s;
}

// Each tab becomes four spaces wherever it stands; columns are not aligned to tab stops.
std::string ExpandTabs(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c == '\t')
      s += "    ";
    else
      s += c;
  }
  return s;
}

// Keeps ASCII letters, digits and four other characters. Each byte of a multi-byte character is
// dropped.
std::string RemoveInvalidCharacters(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c == ' ' || c == '-' || c == '.' || c == '_' || IsDigit(c) || (c >= 'A' && c <= 'Z') ||
        (c >= 'a' && c <= 'z'))
      s += c;
  return s;
}

std::string ReplaceCharacter(std::string_view text, char oldChar, char newChar) {
  std::string s(text);
  std::replace(s.begin(), s.end(), oldChar, newChar);
  return s;
}

// Cuts at the first match, ignoring case. Without a match the text comes back whole and untrimmed,
// so a caller cannot see from the result alone that the separator was missing.
std::string TextBefore(std::string_view separator, std::string_view text) {
  const size_t p = FindNoCase(text, separator);
  return p == std::string_view::npos ? std::string(text) : Trim(text.substr(0, p));
}

std::string TextAfter(std::string_view separator, std::string_view text) {
  const size_t p = FindNoCase(text, separator);
  return p == std::string_view::npos ? std::string(text)
                                     : Trim(text.substr(p + separator.size()));
}

// Either marker may be missing: without the start marker the search for the end covers the whole
// text, and without the end marker the rest is returned. StringToSet relies on this to read sets
// with or without brackets.
std::string TextBetween(std::string_view startMarker, std::string_view endMarker,
                        std::string_view text) {
  std::string part = TextAfter(startMarker, text);
  const size_t q = FindNoCase(part, endMarker);
  if (q != std::string::npos)
    part = Trim(std::string_view(part).substr(0, q));
  return part;
}

// The last opening bracket of the three kinds decides which closing one is sought: "Hull (a) [mm]"
// gives "mm". Without a matching bracket after it, the text is returned as it is.
std::string TextInsideLastBrackets(std::string_view text) {
  const size_t open = text.find_last_of("([{");
  if (open == std::string_view::npos)
    return std::string(text);
  const char closing = text[open] == '(' ? ')' : (text[open] == '[' ? ']' : '}');
  const size_t close = text.find_last_of(closing);
  if (close == std::string_view::npos || close < open)
    return std::string(text);
  return std::string(text.substr(open + 1, close - open - 1));
}

// Finds the first difference ignoring case, then compares digit runs by length from there.
// "Frame10" and "Frame9" differ at '1' against '9'; two digits against one puts "Frame10" later.
// The sign of the result carries the order, and zero means equal apart from case.
int CompareNaturalText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && Upper(a[i]) == Upper(b[i]))
    ++i;
  // One text is the start of the other, so the shorter comes first.
  if (i == n)
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
  const bool da = IsDigit(a[i]);
  const bool db = IsDigit(b[i]);
  if (da && db) {
    size_t ra = i, rb = i;
    while (ra < a.size() && IsDigit(a[ra]))
      ++ra;
    while (rb < b.size() && IsDigit(b[rb]))
      ++rb;
    if (ra - i != rb - i)
      return static_cast<int>(ra - i) - static_cast<int>(rb - i);
  } else if (da != db) {
    // A digit sorts after a character that is not a digit, so "a1b" comes before "a12".
    return da ? 1 : -1;
  }
  return static_cast<int>(static_cast<unsigned char>(Upper(a[i]))) -
         static_cast<int>(static_cast<unsigned char>(Upper(b[i])));
}

// Raises the number at the end of a name, or adds 1 if there is none. Leading zeros are not kept:
// "Frame009" becomes "Frame10".
std::string IncrementName(std::string_view name, bool keepLength) {
  if (name.empty())
    return "Name1";
  size_t split = name.size();
  while (split > 0 && IsDigit(name[split - 1]))
    --split;
  std::string prefix(name.substr(0, split));
  // The number as decimal text, so that runs of any length increment exactly.
  std::string number(name.substr(split));
  // For a run of zeros find_first_not_of returns npos; the min turns that into the full length, so
  // the run is emptied and the number becomes 1.
  number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
  if (number.empty()) {
    number = "1";
  } else {
    size_t k = number.size();
    // Carries by hand: trailing nines become zeros and the digit before them rises. If k reaches 0
    // there were only nines, and a leading 1 is added, as in 99 to 100.
    while (k > 0 && number[k - 1] == '9')
      number[--k] = '0';
    if (k == 0)
      number.insert(number.begin(), '1');
    else
      ++number[k - 1];
  }
  // Shortens the prefix to make room for a longer number: "Frame99" has 7 characters and "100"
  // needs 3, so 4 remain and the result is "Fram100". At least one prefix character is kept if
  // there was one, so a very short name may still grow.
  if (keepLength && prefix.size() + number.size() > name.size()) {
    const ptrdiff_t keep =
        std::max<ptrdiff_t>(1, static_cast<ptrdiff_t>(name.size()) -
                                   static_cast<ptrdiff_t>(number.size()));
    prefix.resize(std::min(prefix.size(), static_cast<size_t>(keep)));
  }
  return prefix + number;
}

// Accepts both slash styles and removes only the last extension: "a.tar.gz" gives "a.tar". A name
// whose only point comes first gives an empty string.
std::string ExtractFileNameWithoutExtension(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Writes a 32-bit count of UTF-16 units, then the units, both low byte first, as
// ReadStringFromStream expects. The units are collected beforehand because the count precedes them
// and differs from the byte length for non-ASCII text.
void WriteStringToStream(std::ostream& stream, std::string_view text) {
  std::vector<uint16_t> units;
  units.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The replacement character is the default and is overwritten only after a successful decode.
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 || (c >> 4) == 0xE || (c >> 3) == 0x1E) {
      len = (c >> 5) == 0x6 ? 2 : ((c >> 4) == 0xE ? 3 : 4);
      uint32_t v = c & (len == 2 ? 0x1Fu : (len == 3 ? 0x0Fu : 0x07u));
      bool ok = i + len <= text.size();
      for (size_t k = 1; ok && k < len; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        ok = (cc >> 6) == 0x2;
        v = (v << 6) | (cc & 0x3Fu);
      }
      if (ok && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
        cp = v;
      else
        len = 1;
    }
    i += len;
    // Characters beyond 16 bits become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
    // gives 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(cp));
    }
  }
  const auto count = static_cast<uint32_t>(units.size());
  const unsigned char head[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                 static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
  stream.write(reinterpret_cast<const char*>(head), 4);
  for (uint16_t u : units) {
    const char pair[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    stream.write(pair, 2);
  }
}

// Throws EReadError on a short stream or negative count. The text grows unit by unit, so a wrong
// large count ends in a read error and not in one huge allocation.
std::string ReadStringFromStream(std::istream& stream) {
  unsigned char head[4];
  if (!stream.read(reinterpret_cast<char*>(head), 4))
    throw EReadError("ReadStringFromStream - Unexpected end of stream");
  const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
                                             (static_cast<uint32_t>(head[2]) << 16) |
                                             (static_cast<uint32_t>(head[3]) << 24));
  if (count < 0)
    throw EReadError("ReadStringFromStream - Invalid string length");
  std::string out;
  // Holds a high surrogate until the next unit shows whether it completes a pair; 0 means none is
  // waiting.
  uint32_t pendingHigh = 0;
  auto put = [&out](uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  for (int32_t k = 0; k < count; ++k) {
    unsigned char pair[2];
    if (!stream.read(reinterpret_cast<char*>(pair), 2))
      throw EReadError("ReadStringFromStream - Unexpected end of stream");
    const uint32_t u = pair[0] | (static_cast<uint32_t>(pair[1]) << 8);
    if (u >= 0xD800 && u <= 0xDBFF) {
      // Two high surrogates in a row: the first can no longer be paired and is replaced, while the
      // new one waits.
      if (pendingHigh)
        put(0xFFFD);
      pendingHigh = u;
      continue;
    }
    if (u >= 0xDC00 && u <= 0xDFFF && pendingHigh) {
      // Reverses the split made when writing: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      put(0x10000 + ((pendingHigh - 0xD800) << 10) + (u - 0xDC00));
      pendingHigh = 0;
      continue;
    }
    if (pendingHigh)
      put(0xFFFD);
    pendingHigh = 0;
    put((u >= 0xDC00 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  // The text ended on a high surrogate that found no partner.
  if (pendingHigh)
    put(0xFFFD);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Enumeration, set and font texts

std::string EnumerationToString(const TOrdinalTypeInfo& typeInfo, uint8_t value, bool stripPrefix) {
  if (typeInfo.Kind != okEnumeration)
    throw Exception("EnumerationToString - Type Info does not represent an Enumeration");
  if (value >= typeInfo.Names.size())
    return "";
  const std::string& name = typeInfo.Names[value];
  return stripPrefix ? StripLowerPrefix(name) : name;
}

// Matches names with or without their lower-case prefix, ignoring case. The first match wins, and
// -1 stands for both an unknown name and a wrong type.
int StringToEnumeration(const TOrdinalTypeInfo& typeInfo, std::string_view text) {
  if (typeInfo.Kind != okEnumeration)
    return -1;
  for (size_t i = 0; i < typeInfo.Names.size(); ++i)
    if (SameText(typeInfo.Names[i], text) || SameText(StripLowerPrefix(typeInfo.Names[i]), text))
      return static_cast<int>(i);
  return -1;
}

// Cuts a fixed number of characters instead of detecting the prefix. Names too short for the cut
// become empty entries, so list positions still equal the enumeration values.
std::vector<std::string> EnumerationToStrings(const TOrdinalTypeInfo& typeInfo, int prefixLength) {
  std::vector<std::string> list;
  if (typeInfo.Kind != okEnumeration)
    return list;
  const size_t cut = prefixLength > 0 ? static_cast<size_t>(prefixLength) : 0;
  for (const std::string& name : typeInfo.Names)
    list.push_back(cut < name.size() ? name.substr(cut) : "");
  return list;
}

// Bit i stands for the element type's name i: value 5 gives the first and third names. Bits
// without a name are left out. The limit of 32 keeps the shift within the width of the value.
std::string SetToString(const TOrdinalTypeInfo& typeInfo, uint32_t value, bool brackets) {
  if (typeInfo.Kind != okSet || typeInfo.ElementType == nullptr)
    return "";
  const std::vector<std::string>& names = typeInfo.ElementType->Names;
  std::string s;
  for (size_t i = 0; i < 32 && i < names.size(); ++i) {
    if (value & (1u << i)) {
      if (!s.empty())
        s += ',';
      s += names[i];
    }
  }
  return brackets ? "[" + s + "]" : s;
}

// Unknown names are ignored without an error. Names are compared in full, so the lower-case prefix
// must be present, unlike in StringToEnumeration.
uint32_t StringToSet(const TOrdinalTypeInfo& typeInfo, std::string_view text) {
  if (typeInfo.Kind != okSet || typeInfo.ElementType == nullptr)
    return 0;
  const std::vector<std::string>& names = typeInfo.ElementType->Names;
  const std::string inner = TextBetween("[", "]", text);
  uint32_t value = 0;
  std::string_view rest = inner;
  while (true) {
    const size_t comma = rest.find(',');
    const std::string part = Trim(rest.substr(0, comma));
    for (size_t i = 0; i < 32 && i < names.size(); ++i)
      if (SameText(names[i], part))
        value |= 1u << i;
    if (comma == std::string_view::npos)
      break;
    rest.remove_prefix(comma + 1);
  }
  return value;
}

// The style is a set of flags in the low four bits; both directions mask the rest away.
int32_t FontStyleToInteger(TFontStyles style) { return style & 0x0F; }

TFontStyles IntegerToFontStyle(int32_t value) { return static_cast<TFontStyles>(value & 0x0F); }

// StringToFont reads these four fields back by position, as in "Sans;10;1;255", so their order
// must stay the same in both.
std::string FontToString(const TFontSpec& font) {
  return Format("%s;%d;%d;%d", font.Name, font.Size, FontStyleToInteger(font.Style), font.Color);
}

void StringToFont(TFontSpec& font, std::string_view text) {
  std::vector<std::string> fields;
  std::string_view rest = text;
  // Cuts at the first three semicolons and leaves the remainder as the colour. A missing field
  // becomes empty, which StrToInt rejects below.
  for (int k = 0; k < 3; ++k) {
    const size_t p = rest.find(';');
    fields.emplace_back(rest.substr(0, p));
    rest = p == std::string_view::npos ? std::string_view() : rest.substr(p + 1);
  }
  fields.emplace_back(rest);
  // Convert all before changing anything, so a bad field leaves the font as it was.
  const int32_t size = StrToInt(fields[1]);
  const int32_t style = StrToInt(fields[2]);
  const int32_t color = StrToInt(fields[3]);
  font.Name = fields[0];
  font.Size = size;
  font.Style = IntegerToFontStyle(style);
  font.Color = color;
}

// ---------------------------------------------------------------------------------------------
// Version information, file type and system queries

bool HasVersionInfo() { return true; }

// The index follows the order of VersionKeys. Indexes 3 and 5 go through ExecutableName and so
// through the program record, which is why the code that fills the record must not ask for them.
std::string GetVersionInfoValue(int keyIndex) {
  switch (keyIndex) {
  case 0:
    return "Tarno";
  case 1:
    return "Hulvane hull design";
  case 2:
    return CompiledFileVersion();
  case 3:
  case 5:
    return ExecutableName();
  case 4:
    return "";
  case 6:
    return "Hulvane";
  case 7:
    return HULVANE_VERSION;
  default:
    return "";
  }
}

// Needs exactly four parts. The fourth takes all remaining text, so a fifth part brings a point
// into StrToInt and throws. Empty text gives the largest possible version, which then counts as
// newer than the program.
std::array<int32_t, 4> ParseVersion(std::string_view text) {
  if (text.empty())
    return {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
  std::array<int32_t, 4> v{};
  for (size_t k = 0; k < 4; ++k) {
    const size_t p = k < 3 ? text.find('.') : std::string_view::npos;
    if (k < 3 && p == std::string_view::npos)
      StrToInt(""); // too few parts: the conversion error names the missing number
    v[k] = StrToInt(text.substr(0, p));
    if (p != std::string_view::npos)
      text.remove_prefix(p + 1);
  }
  return v;
}

// Returns 2 if the given version is newer than the program, 0 if older and 1 if equal. The parts
// are weighed from left to right and the first difference decides; the third part is not compared.
// Malformed text throws from ParseVersion.
int CompareVersionWithProgram(std::string_view versionText) {
  const std::array<int32_t, 4> given = ParseVersion(versionText);
  const std::array<int32_t, 4> own = ParseVersion(GetVersionInfoValue(2));
  for (size_t k : {0u, 1u, 3u}) {
    if (given[k] > own[k])
      return 2;
    if (given[k] < own[k])
      return 0;
  }
  return 1;
}

bool FileTypeRegistered(std::string_view, bool) { return true; }

void RegisterFileType(std::string_view, int) {}

int GetWindowsVersion() { return 0; }

bool IsRunningUnderWow64() { return false; }

bool IsInternetConnected() { return false; }

// The environment takes precedence over the password database; an unset or empty USER leads to the
// lookup by user id.
std::string GetWindowsUserName() {
  if (const char* user = std::getenv("USER"); user && user[0])
    return user;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
    return pw->pw_name;
  return "";
}

std::string GetWindowsComputerName() {
  // Zero-filled and offered one byte short, so a terminator remains even if the host name is cut
  // off.
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0)
    return "";
  return buf;
}

std::string GetLocalAppDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute path is accepted, as the XDG base directory rules demand; otherwise the
  // folder is derived from the home folder.
  if (xdg && xdg[0] == '/')
    return WithTrailingSlash(xdg);
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] ? home : "";
  if (h.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
      h = pw->pw_dir;
  return WithTrailingSlash(h) + ".local/share/";
}

// Returns without waiting for the opener, and a failure to start it is not reported to the caller.
void ShellOpen(const std::string& fileNameOrAddress) {
  // Double fork so that the opener is never left as a zombie of ours.
  const pid_t child = fork();
  if (child == 0) {
    if (fork() == 0) {
      // The address goes straight to the program as one argument with no shell between, so spaces
      // and quotes in it need no escaping.
      execlp("xdg-open", "xdg-open", fileNameOrAddress.c_str(), static_cast<char*>(nullptr));
      // Reached only if the program could not be started. _exit skips the exit handlers and stream
      // buffers copied from the parent, which would otherwise run or be written twice.
      _exit(127);
    }
    _exit(0);
  }
  if (child > 0)
    waitpid(child, nullptr, 0);
}

// Blocks the calling thread. Negative counts wait 0 ms, and anything above 65535 is cut to that,
// about 65 seconds.
void WaitMilliseconds(int count) {
  std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(count, 0, 65535)));
}

// These accessors return references into the static record, so they stay valid while the program
// runs; the first call fills the whole record.
const std::string& WindowsFolder() { return ProgramInfo().WindowsFolder; }
const std::string& TempFolder() { return ProgramInfo().TempFolder; }
const std::string& ProgramFile() { return ProgramInfo().ProgramFile; }
const std::string& ProgramFolder() { return ProgramInfo().ProgramFolder; }
const std::string& ExecutableName() { return ProgramInfo().ExecutableName; }
const std::string& ProgramVersion() { return ProgramInfo().ProgramVersion; }
const std::string& UserDataFolder() { return ProgramInfo().UserDataFolder; }
char UserDecimalSeparator() { return ProgramInfo().UserDecimalSeparator; }
bool DecimalSeparatorIsNotPoint() { return UserDecimalSeparator() != '.'; }

TFormatSettings UserFormatSettings() {
  TFormatSettings settings;
  settings.DecimalSeparator = UserDecimalSeparator();
  // A list of numbers that may hold decimal commas is separated by semicolons.
  settings.ListSeparator = settings.DecimalSeparator == ',' ? ';' : ',';
  return settings;
}

// ---------------------------------------------------------------------------------------------
// Clipboard and data encodings

std::string ClipboardHTMLText(std::string_view htmlFragment) {
  // Offsets are written with six digits (the header is then 81 bytes); a text of a million bytes
  // or more gets wider fields, and the fragment offset moves with them.
  const size_t body = htmlFragment.size() + 2;
  int digits = 6;
  while (true) {
    // 69 is the length of the header text below without its two numbers, line breaks included.
    // Changing any header wording means changing it here and after the loop.
    const size_t header = 69 + 2 * static_cast<size_t>(digits);
    // The end offset is the larger of the two, so it alone decides the width. For a fragment of 10
    // bytes the offsets are 000081 and 000093.
    if (std::to_string(header + body).size() <= static_cast<size_t>(digits))
      break;
    ++digits;
  }
  const size_t header = 69 + 2 * static_cast<size_t>(digits);
  std::string s = "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\n";
  s += Format("StartFragment:%.*d\r\n", digits, static_cast<int64_t>(header));
  s += Format("EndFragment:%.*d\r\n", digits, static_cast<int64_t>(header + body));
  s += htmlFragment;
  s += "\r\n";
  return s;
}

// Replaces the previous handler; an empty one turns HTML copying off.
void SetClipboardHTMLHandler(TClipboardHTMLHandler handler) {
  ClipboardHandler() = std::move(handler);
}

void CopyHTMLToClipboard(const std::string& plainText, const std::string& htmlFragment) {
  if (ClipboardHandler())
    ClipboardHandler()(plainText, ClipboardHTMLText(htmlFragment));
}

// Builds a block that describes itself: two hex digits of line width, one digit telling how long
// the length field is, the number of data digits in hex, Z or U for packed or plain, then the
// data. Bytes 01 AB, uncompressed at width 64, give "4014U01AB".
std::vector<std::string> HexBlockLines(std::span<const uint8_t> data, bool compress, int indent,
                                       int lineWidth) {
  // The width must fit two hex digits, and the header of up to 13 characters must fit on the first
  // line.
  if (lineWidth < 16 || lineWidth > 255)
    throw Exception("WriteStreamAsHex - Line width must lie between 16 and 255");
  std::vector<std::string> lines;
  // Empty data gives no lines at all, not a header with length zero; ReadStreamFromHex accepts a
  // missing block.
  if (data.empty())
    return lines;
  std::vector<uint8_t> packed;
  std::span<const uint8_t> bytes = data;
  if (compress) {
    // The buffer starts at the worst-case size; compress2 then reports the real size, to which it
    // is cut.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    packed.resize(size);
    if (compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK)
      throw Exception("WriteStreamAsHex - Compression failed");
    packed.resize(size);
    // A view into packed, so packed must not be resized from here on.
    bytes = packed;
  }
  const uint64_t digitCount = 2 * static_cast<uint64_t>(bytes.size());
  const std::string length = UpperHex(digitCount);
  // The size of the length field is written as a single decimal digit.
  if (length.size() > 9)
    throw Exception("WriteStreamAsHex - Data too large");
  std::string line = UpperHex(static_cast<uint64_t>(lineWidth));
  if (line.size() < 2)
    line.insert(line.begin(), '0');
  line += static_cast<char>('0' + length.size());
  line += length;
  line += compress ? 'Z' : 'U';
  const std::string pad(static_cast<size_t>(std::max(indent, 0)), ' ');
  for (uint8_t b : bytes) {
    // Lines are filled to the width, so a byte's two digits may straddle two lines.
    for (char d : {HexDigits[b >> 4], HexDigits[b & 15]}) {
      // The indent is not part of the width; the reader trims each line before checking it.
      if (line.size() == static_cast<size_t>(lineWidth)) {
        lines.push_back(pad + line);
        line.clear();
      }
      line += d;
    }
  }
  if (!line.empty())
    lines.push_back(pad + line);
  return lines;
}

// The lines are complete before the first is written, so an exception for a bad width or failed
// compression leaves the stream untouched.
void WriteStreamAsHex(std::span<const uint8_t> data, std::ostream& out, bool compress, int indent,
                      int lineWidth) {
  for (const std::string& line : HexBlockLines(data, compress, indent, lineWidth))
    out << line << '\n';
}

// Reads a block made by HexBlockLines, taking only as many lines as the declared length needs, so
// what follows stays available to the caller. False means malformed data. The target is replaced
// only after the whole block has been decoded.
bool ReadStreamFromHex(const std::function<bool(std::string&)>& readLine,
                       std::vector<uint8_t>& target) {
  std::string raw;
  if (!readLine(raw))
    return true; // nothing there: nothing is read
  const std::string first = Trim(raw);
  // Too short for even the width and length digits; this counts as an absent block, and the target
  // keeps its content.
  if (first.size() < 3)
    return true;
  if (!IsHexDigit(first[0]) || !IsHexDigit(first[1]) || !IsDigit(first[2]))
    return false;
  const size_t width = static_cast<size_t>(HexToDec(std::string_view(first).substr(0, 2)));
  if (first.size() > width)
    return false;
  const size_t d = static_cast<size_t>(first[2] - '0');
  // The letter after the length field must exist before it is read at 3 + d. In "4014U01AB" d is
  // 1, the length is 4, the letter stands at index 4 and the data starts at 5.
  if (first.size() < 3 + d + 1)
    return false;
  uint64_t declared = 0;
  for (size_t k = 3; k < 3 + d; ++k) {
    if (!IsHexDigit(first[k]))
      return false;
    // At most nine hex digits are read, 36 bits, so the value cannot overflow.
    declared = declared * 16 + static_cast<uint64_t>(HexToDec(first[k]));
  }
  const char kind = first[3 + d];
  // An odd count cannot make whole bytes.
  if (declared % 2 != 0)
    return false;
  std::string digits;
  auto collect = [&digits, declared](std::string_view s) {
    for (char c : s)
      if (!IsHexDigit(c))
        return false;
    digits.append(s);
    return digits.size() <= declared; // more digits than declared: malformed
  };
  if (!collect(std::string_view(first).substr(4 + d)))
    return false;
  // A blank line adds no digits and is passed over; running out of lines before the declared count
  // is an error.
  while (digits.size() < declared) {
    if (!readLine(raw))
      return false;
    const std::string line = Trim(raw);
    if (line.size() > width || !collect(line))
      return false;
  }
  std::vector<uint8_t> bytes(digits.size() / 2);
  for (size_t k = 0; k < bytes.size(); ++k)
    bytes[k] = static_cast<uint8_t>(HexToDec(digits[2 * k]) * 16 + HexToDec(digits[2 * k + 1]));
  if (kind == 'Z') {
    std::vector<uint8_t> plain;
    if (!Inflate(bytes, plain))
      return false;
    target = std::move(plain);
  } else if (kind == 'U') {
    target = std::move(bytes);
  }
  return true;
}

// Lines ending in a carriage return work as well, because Trim removes it.
bool ReadStreamFromHex(std::istream& in, std::vector<uint8_t>& target) {
  return ReadStreamFromHex(
      [&in](std::string& line) { return static_cast<bool>(std::getline(in, line)); }, target);
}

} // namespace hulvane
