#pragma once
// The program's small utility library: numbers as text with a fixed decimal point, text splitting
// and comparison, names of enumeration values and sets, fonts as text, hexadecimal data blocks in
// text files, the clipboard's HTML text, and the program's folders and version.
#include "foundation/Formatting.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// Numbers and text

// Formats with "." as the decimal separator whatever the locale (every line of the text files).
template <typename... Args>
std::string FormatWithDecimalPoint(std::string_view fmt, const Args&... args) {
  return Format(fmt, args...);
}

// Numbers typed by the user (grid cells, parameter values, value lists, script values) follow one
// rule: "." or the user's decimal separator (UserDecimalSeparator) marks the fraction. Files are
// read and written with "." only.
//
// Replaces every occurrence of the user's decimal separator by "." (nothing when it is ".").
void NormaliseDecimalSeparator(std::string& text);
// True when the text, after NormaliseDecimalSeparator, converts to a number as a whole (so "1,5"
// is a number only where the user's locale writes a decimal comma).
bool IsNumberString(std::string_view text);
// The same with the given decimal separator in place of the user's.
bool IsNumberString(std::string_view text, char decimalSeparator);
// The number of a typed text with "." or the given decimal separator; false when it is none.
bool TryTypedNumber(std::string_view text, char decimalSeparator, double& value);
// IsNumberString and IsWholeNumber of the value.
bool IsIntegerString(std::string_view text);
// True when the value, taken in single precision, lies within 1e-5 of RoundToInteger of it.
bool IsWholeNumber(double value);
// A number typed from text is an integer only when it denotes an exact whole number that a 32-bit
// integer holds and that survives single precision (so 16777217 stays a float, as stored files
// expect); nearly whole numbers such as 2.000001 stay floats. Sets integer when true.
bool IsExactInteger(double value, int32_t& integer);
// Nearest integer of a single-precision value, halves to even; saturates at the 32-bit range,
// NaN gives 0.
int32_t RoundToInteger(float value);
void SwapIntegers(int32_t& a, int32_t& b);
// True when the value lies between the two bounds, in either order, ends included.
bool IsBetween(double boundA, double boundB, double value);
// The number typed in an edit box: trimmed, "," read as "." only when the locale's decimal
// separator is not ".". Raises "Unable to convert text to number" when raiseOnError is set;
// otherwise answers what could be read of a leading number, or 0.
double EditTextToFloat(std::string_view text, bool raiseOnError);
// An integer typed in an edit box (not trimmed); same failure rules as EditTextToFloat.
int32_t EditTextToInteger(std::string_view text, bool raiseOnError);

// A decimal integer (leading blanks, optional sign; "$" or "0x" for hexadecimal). Raises
// "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view text);

// The value 0-15 of a hexadecimal digit; raises "HexToDec - Character <c> is not a Hex".
int HexToDec(char c);
// The value of a text of hexadecimal digits (empty gives 0).
int32_t HexToDec(std::string_view text);
bool IsHexDigit(char c);

// ---------------------------------------------------------------------------------------------
// Text routines (trimming removes leading and trailing spaces and control characters)

std::string Trim(std::string_view text);
std::string UpperCase(std::string_view text); // ASCII letters only
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b); // equal without regard to ASCII case

int WordCount(std::string_view text);
std::string ExtractWord(std::string_view text, int n); // n from 1
// Every word in one pass (tabs expanded, split at blanks), as WordCount and ExtractWord count them.
std::vector<std::string> WordList(std::string_view text);
bool ContainsWord(std::string_view word, std::string_view text);
int CommaFieldCount(std::string_view text);
// The n-th comma-separated field (from 1), trimmed; beyond the last the last is returned again.
std::string GetCommaField(std::string_view text, int n);
std::string CommasToSpaces(std::string_view text);
std::string RemoveSpaces(std::string_view text);
std::string ExpandTabs(std::string_view text); // a tab becomes four spaces
// Keeps only space, "-", ".", digits, letters and "_".
std::string RemoveInvalidCharacters(std::string_view text);
std::string ReplaceCharacter(std::string_view text, char oldChar, char newChar);
// Markers are found without regard to case; see the source for the trimming rules.
std::string TextBefore(std::string_view separator, std::string_view text);
std::string TextAfter(std::string_view separator, std::string_view text);
std::string TextBetween(std::string_view startMarker, std::string_view endMarker,
                        std::string_view text);
std::string TextInsideLastBrackets(std::string_view text);
// Natural order: case-insensitive, runs of digits compared by length; negative when a sorts first.
int CompareNaturalText(std::string_view a, std::string_view b);
// Curve007 gives Curve8, Curve gives Curve1, "" gives Name1; keepLength shortens the prefix.
std::string IncrementName(std::string_view name, bool keepLength);
std::string ExtractFileNameWithoutExtension(std::string_view path);
// A 32-bit character count, then the text as little-endian UTF-16 code units.
void WriteStringToStream(std::ostream& stream, std::string_view text);
std::string ReadStringFromStream(std::istream& stream);

// ---------------------------------------------------------------------------------------------
// Enumeration, set and font texts. Type information is a small descriptor that an enumeration or
// set type declares beside itself, listing its value names in ordinal order.

enum TOrdinalKind : uint8_t { okUnknown, okEnumeration, okSet };

struct TOrdinalTypeInfo {
  TOrdinalKind Kind = okUnknown;
  std::string Name;
  std::vector<std::string> Names;        // enumeration: the value names in ordinal order
  const TOrdinalTypeInfo* ElementType = nullptr; // set: its element enumeration
};

// Raises "EnumerationToString - Type Info does not represent an Enumeration" for another type;
// a value beyond the names gives an empty text.
std::string EnumerationToString(const TOrdinalTypeInfo& typeInfo, uint8_t value, bool stripPrefix);
// The first ordinal whose name equals the text with or without its lower-case prefix (any case),
// or -1.
int StringToEnumeration(const TOrdinalTypeInfo& typeInfo, std::string_view text);
// Every value's name without its first prefixLength characters, in ordinal order.
std::vector<std::string> EnumerationToStrings(const TOrdinalTypeInfo& typeInfo, int prefixLength);
// Element names joined by "," (elements 0-31), in "[" "]" with brackets; empty for a non-set.
std::string SetToString(const TOrdinalTypeInfo& typeInfo, uint32_t value, bool brackets);
uint32_t StringToSet(const TOrdinalTypeInfo& typeInfo, std::string_view text);

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = uint8_t; // bit n for the n-th TFontStyle

// A font as the core keeps it (the user interface maps it to its own font type).
struct TFontSpec {
  std::string Name = "Arial";
  int32_t Size = 10;
  TFontStyles Style = 0;
  int32_t Color = 0; // TColor, BGR order
};

int32_t FontStyleToInteger(TFontStyles style);   // bold 1, italic 2, underline 4, strike-out 8
TFontStyles IntegerToFontStyle(int32_t value);
std::string FontToString(const TFontSpec& font); // "Arial;10;1;0"
// Reads the four fields back; a field that is not an integer raises StrToInt's message.
void StringToFont(TFontSpec& font, std::string_view text);

// ---------------------------------------------------------------------------------------------
// Version information, file type and system queries. The version is compiled in; the keys are
// addressed by index 0-7: CompanyName, FileDescription, FileVersion, InternalName,
// LegalCopyRight, OriginalFileName, ProductName, ProductVersion.

bool HasVersionInfo();
std::string GetVersionInfoValue(int keyIndex); // empty for an index outside 0-7
// Four integers separated by "."; empty gives the largest 32-bit integer in all four; raises
// StrToInt's message for another shape.
std::array<int32_t, 4> ParseVersion(std::string_view text);
// 2 when the text is newer than the program's FileVersion, 0 when older, 1 when equal (the third
// number is not compared).
int CompareVersionWithProgram(std::string_view versionText);
// Desktop file-type registration is left to the installer on this platform: answers true (so the
// start-up step never registers), and RegisterFileType does nothing.
bool FileTypeRegistered(std::string_view extension, bool ignoreOwn);
void RegisterFileType(std::string_view extension, int iconIndex);
int GetWindowsVersion(); // 0: not a recognised Windows system
bool IsRunningUnderWow64();
bool IsInternetConnected();
std::string GetWindowsUserName();
std::string GetWindowsComputerName();
std::string GetLocalAppDataFolder(); // $XDG_DATA_HOME or ~/.local/share, with a trailing "/"
void ShellOpen(const std::string& fileNameOrAddress); // xdg-open, not waited for
void WaitMilliseconds(int count);                     // 0 to 65535

// The program's folders and names, fixed at first use.
const std::string& WindowsFolder(); // empty on this platform
const std::string& TempFolder();
const std::string& ProgramFile();
const std::string& ProgramFolder();
const std::string& ExecutableName(); // the program file's name up to its first ".", lower case
const std::string& ProgramVersion(); // "10.4"
// $XDG_DATA_HOME/Tarno/<exe>/<version>/ (the settings file and every other per-user file).
const std::string& UserDataFolder();
// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), fixed at first use and
// independent of the numeric locale the process sets for itself.
char UserDecimalSeparator();
bool DecimalSeparatorIsNotPoint(); // UserDecimalSeparator() is not "."
// The user's separators for lists of typed numbers: the decimal separator, and ";" between the
// numbers where the decimal separator is "," (else ",").
TFormatSettings UserFormatSettings();

// ---------------------------------------------------------------------------------------------
// Clipboard and data encodings

// The "HTML Format" clipboard text: an 81-byte header, the fragment and a final CR LF.
std::string ClipboardHTMLText(std::string_view htmlFragment);
// Puts the plain text and the HTML text on the clipboard through the handler the user interface
// registers; without one (headless) nothing happens.
using TClipboardHTMLHandler =
    std::function<void(const std::string& plainText, const std::string& htmlFormatText)>;
void SetClipboardHTMLHandler(TClipboardHTMLHandler handler);
void CopyHTMLToClipboard(const std::string& plainText, const std::string& htmlFragment);

// The lines of a hexadecimal data block (header, then the digits; zlib level 9 with compress),
// each preceded by indent spaces, at most lineWidth characters of data. lineWidth must be 16-255.
std::vector<std::string> HexBlockLines(std::span<const uint8_t> data, bool compress, int indent,
                                       int lineWidth);
// Writes HexBlockLines, each ended by "\n". An empty stream writes nothing.
void WriteStreamAsHex(std::span<const uint8_t> data, std::ostream& out, bool compress,
                      int indent, int lineWidth);
// Reads a block through readLine (false at end of file) into target; false when the block is
// malformed, and target is then untouched. A first line shorter than 3 characters reads nothing.
bool ReadStreamFromHex(const std::function<bool(std::string&)>& readLine,
                       std::vector<uint8_t>& target);
bool ReadStreamFromHex(std::istream& in, std::vector<uint8_t>& target);

} // namespace hulvane
