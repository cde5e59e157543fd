/*
 * Checks text and number helpers by fixed inputs and expected outputs: hexadecimal blocks, number
 * parsing, word and marker handling, enumeration and font text, version checks and clipboard HTML.
 * The hexadecimal tests draw repeatable data from one seeded generator, and the main round trip
 * appends a foreign line to prove where reading stops. Failing input matters as much as good
 * input: a test states whether a helper throws, returns a fallback or leaves its target as it was.
 * Some number tests ask for the user's decimal separator first, because their outcome depends on
 * the machine's settings. The clipboard test installs a process-wide handler and has to remove it
 * again.
 */
#include "foundation/ZtWinTools.h"

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace hulvane {
namespace {

// The same seed gives the same bytes on every run, so a failure can be repeated. The cast keeps
// the low eight bits of each 32-bit draw.
std::vector<uint8_t> Bytes(size_t n, unsigned seed) {
  std::vector<uint8_t> v(n);
  std::mt19937 rng(seed);
  for (uint8_t& b : v)
    b = static_cast<uint8_t>(rng());
  return v;
}

// ---- hexadecimal blocks ------------------------------------------------------------------

TEST(HexBlock, HeaderDeclaresWidthAndDigitCount) {
  // 6,000 bytes make 12,000 digits ($2EE0): the first line is filled to the width.
  const std::vector<uint8_t> data = Bytes(6000, 1);
  // The header A042EE0U reads as width A0 (160), then 4 for the number of length digits, then the
  // length 2EE0 (12,000), then U for uncompressed.
  const std::vector<std::string> lines = HexBlockLines(data, false, 0, 160);
  // Must be an ASSERT: the next line indexes the first element, which an empty vector does not
  // have.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].substr(0, 8), "A042EE0U");
  for (const std::string& line : lines)
    EXPECT_LE(line.size(), 160u);
  EXPECT_EQ(lines[0].size(), 160u);
  size_t digits = 0;
  // The header sits on the first line alone, so its 8 characters are taken off once and whatever
  // else is on the lines counts as digits.
  for (size_t i = 0; i < lines.size(); ++i)
    digits += lines[i].size() - (i == 0 ? 8 : 0);
  EXPECT_EQ(digits, 12000u);
}

TEST(HexBlock, CompressedHeaderForSixThousandCompressedBytes) {
  // Random bytes do not compress: find an input whose zlib stream is exactly 6,000 bytes.
  for (size_t n = 5950; n < 6000; ++n) {
    // zlib stores incompressible input almost as it is and adds a few bytes of framing and
    // checksum, so the wanted input is slightly shorter than 6,000 bytes. The indent of 4 moves
    // the header to column 4, and Z replaces U to mark a compressed block.
    const std::vector<std::string> lines = HexBlockLines(Bytes(n, 7), true, 4, 160);
    if (lines[0].substr(4, 8) == "A042EE0Z") {
      EXPECT_EQ(lines[0].substr(0, 4), "    ");
      return;
    }
  }
  FAIL() << "no input compressed to 6,000 bytes";
}

// Smallest block: width A0, one length digit, length 2, the flag U and the two digits AB. The
// length counts hexadecimal digits, not bytes.
TEST(HexBlock, OneUncompressedByte) {
  const uint8_t one[] = {0xAB};
  std::ostringstream out;
  WriteStreamAsHex(one, out, false, 0, 160);
  EXPECT_EQ(out.str(), "A012UAB\n");
  std::istringstream in(out.str());
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadStreamFromHex(in, back));
  EXPECT_EQ(back, std::vector<uint8_t>{0xAB});
}

TEST(HexBlock, RoundTripsCompressedAndUncompressed) {
  std::vector<uint8_t> text(5000);
  // The counter wraps at 256, so the 5,000 bytes repeat the run 0 to 255 and compress well, unlike
  // the random inputs beside them.
  std::iota(text.begin(), text.end(), 0);
  for (const auto& data : {Bytes(1, 3), Bytes(333, 4), Bytes(4097, 5), text}) {
    for (bool compress : {false, true}) {
      // 17 is an odd width, where a line break can fall between the two digits of one byte. 255 is
      // FF, the largest width that the two header digits can express.
      for (int width : {16, 17, 160, 255}) {
        std::ostringstream out;
        WriteStreamAsHex(data, out, compress, 4, width);
        // The extra line stands for whatever follows the block in a larger text; a reader that
        // consumed too much would swallow it.
        std::istringstream in(out.str() + "NextKey=1\n");
        std::vector<uint8_t> back;
        ASSERT_TRUE(ReadStreamFromHex(in, back)) << data.size() << " " << compress << " " << width;
        EXPECT_EQ(back, data);
        std::string next;
        std::getline(in, next);
        EXPECT_EQ(next, "NextKey=1"); // the reader stops at the block's last line
      }
    }
  }
  // Empty data writes no header at all, so nothing is left in the text for a reader to find.
  std::ostringstream empty;
  WriteStreamAsHex({}, empty, true, 4, 160);
  EXPECT_EQ(empty.str(), "");
}

TEST(HexBlock, MalformedBlocksFailAndLeaveTheTargetAlone) {
  // Each entry breaks one block. In 0512U01, for example, the width is 05 but the line itself has
  // 7 characters; in A013U010 the length 3 cannot make whole bytes.
  const char* bad[] = {
      "10184U0102030405060708\n091\n",          // continuation line longer than the width
      "A014U01G2\n",                           // not a hexadecimal digit
      "A013U010\n",                            // odd digit count
      "A012U0102\n",                           // more digits than declared
      "A014U01\n",                             // ends before the declared digits
      "A014Z0102\n",                           // not a zlib stream
      "0512U01\n",                             // first line longer than its width
      "A0X2U01\n",                             // digit count of the length is not a digit
      "A09\n",                                 // header cut short
  };
  for (const char* text : bad) {
    std::istringstream in(text);
    // The target starts with known content, so that a reader which clears or partly fills it
    // before failing is caught.
    std::vector<uint8_t> target{9, 9};
    EXPECT_FALSE(ReadStreamFromHex(in, target)) << text;
    EXPECT_EQ(target, (std::vector<uint8_t>{9, 9})) << text;
  }
  // A line too short to hold a header reads nothing, successfully.
  std::istringstream shortLine("  \n");
  std::vector<uint8_t> target{1};
  EXPECT_TRUE(ReadStreamFromHex(shortLine, target));
  EXPECT_EQ(target, std::vector<uint8_t>{1});
  // 300 does not fit the two hexadecimal width digits of the header, so the writer refuses it
  // instead of writing a block that could not be read back.
  EXPECT_THROW(HexBlockLines(Bytes(3, 1), false, 0, 300), Exception);
}

// ---- numbers as text -----------------------------------------------------------------------

TEST(WinToolsNumbers, ExactIntegersOnlyForExactWholeNumbersInRange) {
  struct Case {
    double Value;
    bool Integer;
    int32_t Expected;
  };
  // 16777217 is 2^24 + 1, the first whole number that single precision cannot hold, so it is
  // refused while 16777216 passes. 3e9 is whole but exceeds the 32-bit range, and 0.000001 must
  // not be taken for 0.
  const Case cases[] = {{1.0, true, 1},         {-7.0, true, -7},       {2.000001, false, 0},
                        {0.000001, false, 0},   {3e9, false, 0},        {-3e9, false, 0},
                        {16777217.0, false, 0}, {16777216.0, true, 16777216},
                        {std::nan(""), false, 0}, {INFINITY, false, 0}};
  for (const Case& c : cases) {
    int32_t i = 0;
    EXPECT_EQ(IsExactInteger(c.Value, i), c.Integer) << c.Value;
    // The output value is compared on success alone; the test sets no rule for what it holds after
    // a refusal.
    if (c.Integer) {
      EXPECT_EQ(i, c.Expected);
    }
  }
}

TEST(WinToolsNumbers, WholeNumbersAndIntegerRounding) {
  // Unlike IsExactInteger, which refuses 2.000001, this check allows a small tolerance: 1e-6 off a
  // whole number passes and 1e-4 does not.
  EXPECT_TRUE(IsWholeNumber(2 + 1e-6));
  EXPECT_FALSE(IsWholeNumber(2 + 1e-4));
  EXPECT_FALSE(IsWholeNumber(16777217.0)); // single precision cannot hold it
  EXPECT_FALSE(IsWholeNumber(1e12));       // outside the 32-bit range
  EXPECT_FALSE(IsWholeNumber(std::nan("")));
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values beyond the 32-bit
  // range are held at its limit rather than wrapped.
  EXPECT_EQ(RoundToInteger(2.5f), 2);
  EXPECT_EQ(RoundToInteger(3.5f), 4);
  EXPECT_EQ(RoundToInteger(-2.5f), -2);
  EXPECT_EQ(RoundToInteger(1e20f), INT32_MAX);
  EXPECT_TRUE(IsNumberString(" 1.5 "));
  EXPECT_FALSE(IsNumberString(""));
  EXPECT_FALSE(IsNumberString("1.5x"));
  EXPECT_TRUE(IsIntegerString("42"));
  EXPECT_FALSE(IsIntegerString("4.2"));
  // The tested value comes last and the two bounds may be in either order: 2 lies between 3 and 1.
  // The bounds themselves count as inside, with no tolerance, as 3.0001 shows.
  EXPECT_TRUE(IsBetween(3, 1, 2));
  EXPECT_TRUE(IsBetween(1, 3, 3));
  EXPECT_FALSE(IsBetween(1, 3, 3.0001));
  EXPECT_EQ(FormatWithDecimalPoint("%0.3f", 1.5), "1.500");
}

TEST(WinToolsNumbers, HexAndIntegerConversions) {
  EXPECT_EQ(HexToDec('7'), 7);
  EXPECT_EQ(HexToDec('f'), 15);
  // The digits are worth 2*4096 + 14*256 + 14*16 + 0 = 12,000. An empty text gives 0, whereas a
  // bad character throws.
  EXPECT_EQ(HexToDec("2EE0"), 12000);
  EXPECT_EQ(HexToDec(""), 0);
  ExpectMessage("HexToDec - Character G is not a Hex", [&] { HexToDec('G'); });
  // Leading blanks and a $ for hexadecimal are accepted, but a trailing blank, an empty text and a
  // number too large for the result all throw.
  EXPECT_EQ(StrToInt(" -12"), -12);
  EXPECT_EQ(StrToInt("$FF"), 255);
  EXPECT_THROW(StrToInt("12 "), Exception);
  EXPECT_THROW(StrToInt(""), Exception);
  EXPECT_THROW(StrToInt("99999999999"), Exception);
  // The flag chooses how failure is reported: false gives 0, which looks the same as a typed 0,
  // and true throws.
  EXPECT_EQ(EditTextToInteger("x", false), 0);
  EXPECT_THROW(EditTextToInteger("x", true), Exception);
}

TEST(WinToolsNumbers, TypedNumbersTakeTheFullStopOrTheGivenSeparator) {
  struct Case {
    const char* text;
    char separator;
    bool number;
  };
  // The full stop works whichever separator is given, while a comma or semicolon counts just when
  // it is that separator. A second separator, an overflow such as 1e999 and an empty text are all
  // refused.
  const Case cases[] = {{"1,5", ',', true},  {"1.5", ',', true},   {"1,5", '.', false},
                        {"1.5", '.', true},  {"1,5,5", ',', false}, {"1;5", ';', true},
                        {"1,5", ';', false}, {"1e999", ',', false}, {"", ',', false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsNumberString(c.text, c.separator), c.number) << c.text << " with " << c.separator;
    double v = 0;
    // Both functions must agree on every row, so a text that passes the check can also be
    // converted.
    EXPECT_EQ(TryTypedNumber(c.text, c.separator, v), c.number) << c.text;
    if (c.number) {
      EXPECT_DOUBLE_EQ(v, 1.5) << c.text;
    }
  }
  // The one-argument forms follow the user's separator.
  EXPECT_EQ(IsNumberString("1,5"), DecimalSeparatorIsNotPoint());
  // The list separator must differ from the decimal one, or 1,5 could mean one number or two; it
  // turns into a semicolon when the decimal separator is a comma.
  const TFormatSettings user = UserFormatSettings();
  EXPECT_EQ(user.DecimalSeparator, UserDecimalSeparator());
  EXPECT_EQ(user.ListSeparator, UserDecimalSeparator() == ',' ? ';' : ',');
}

TEST(WinToolsNumbers, EditTextFollowsTheUsersDecimalSeparator) {
  EXPECT_DOUBLE_EQ(EditTextToFloat(" 1.5 ", true), 1.5);
  // The comma case depends on the user's settings, so each branch states the outcome for its kind
  // of machine. The full stop above works on both.
  if (DecimalSeparatorIsNotPoint()) {
    EXPECT_DOUBLE_EQ(EditTextToFloat("1,5", true), 1.5);
  } else {
    EXPECT_THROW(EditTextToFloat("1,5", true), Exception);
    EXPECT_EQ(EditTextToFloat("1,5", false), 0.0);
  }
}

// ---- text routines -----------------------------------------------------------------------

TEST(WinToolsText, WordsAndCommaFields) {
  // A run of blanks or tabs counts as one gap, and gaps at either end add no words.
  EXPECT_EQ(WordCount("  one two\tthree  "), 3);
  EXPECT_EQ(WordCount(""), 0);
  // Words are numbered from 1. Position 0 and positions past the last word give an empty text, not
  // an error.
  EXPECT_EQ(ExtractWord("  one two\tthree ", 3), "three");
  EXPECT_EQ(ExtractWord("one two", 0), "");
  EXPECT_EQ(ExtractWord("one two", 3), "");
  EXPECT_TRUE(ContainsWord("two", "one two three"));
  EXPECT_FALSE(ContainsWord("tw", "one two three"));
  // Fields are counted as commas plus one, so an empty text has one field and a trailing comma
  // opens a third, empty one.
  EXPECT_EQ(CommaFieldCount(""), 1);
  EXPECT_EQ(CommaFieldCount("a,b,"), 3);
  EXPECT_EQ(GetCommaField("a, b ,c", 1), "a");
  EXPECT_EQ(GetCommaField("a, b ,c", 2), "b");
  // A position past the end returns the last field, unlike ExtractWord, which returns an empty
  // text. Callers that need to notice a lacking field must ask CommaFieldCount first.
  EXPECT_EQ(GetCommaField("a, b ,c", 5), "c");
  EXPECT_EQ(RemoveInvalidCharacters("a+b (c)_1.5-x"), "ab c_1.5-x");
  EXPECT_EQ(CommasToSpaces("1,2"), "1 2");
  EXPECT_EQ(RemoveSpaces(" a b "), "ab");
}

TEST(WinToolsText, MarkersAndBrackets) {
  // The results are trimmed on both sides, so blanks around the marker do not reach the caller.
  EXPECT_EQ(TextBefore("=", " Beam = 4.2"), "Beam");
  EXPECT_EQ(TextAfter("=", " Beam = 4.2"), "4.2");
  // Without the marker the text comes back unchanged, blanks included, so the result alone does
  // not tell whether the marker was found.
  EXPECT_EQ(TextAfter("X", " no marker "), " no marker ");
  EXPECT_EQ(TextAfter("name", "NAME=Hull"), "=Hull");
  EXPECT_EQ(TextBetween("(", ")", "Normal=( 1,2,3 )"), "1,2,3");
  EXPECT_EQ(TextBetween("[", "]", "a,b"), "a,b");
  // Round and square brackets both count, and the last closed pair wins. An opening bracket
  // without its partner leaves the whole text as the result.
  EXPECT_EQ(TextInsideLastBrackets("f(a) g[b, c] h"), "b, c");
  EXPECT_EQ(TextInsideLastBrackets("f(a"), "f(a");
  EXPECT_EQ(TextInsideLastBrackets("plain"), "plain");
  // Just the last extension is cut, and a dot in a folder name does not count. Both kinds of slash
  // end a folder.
  EXPECT_EQ(ExtractFileNameWithoutExtension("/a/b.c/hull.v2.geo"), "hull.v2");
  EXPECT_EQ(ExtractFileNameWithoutExtension("C:\\x\\name"), "name");
}

TEST(WinToolsText, NaturalComparison) {
  // Runs of digits compare by their number, so 2 comes before 10 although the character 1 sorts
  // before 2. Letter case is ignored.
  EXPECT_LT(CompareNaturalText("Station2", "Station10"), 0);
  EXPECT_GT(CompareNaturalText("Station10", "Station2"), 0);
  EXPECT_LT(CompareNaturalText("a", "A1"), 0);
  EXPECT_EQ(CompareNaturalText("abc", "ABC"), 0);
  EXPECT_GT(CompareNaturalText("a1", "ab"), 0); // the digit sorts later
  EXPECT_LT(CompareNaturalText("x12", "x13"), 0);
  std::vector<std::string> names{"Station10", "station1", "Station2", "Station"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareNaturalText(a, b) < 0; });
  EXPECT_EQ(names, (std::vector<std::string>{"Station", "station1", "Station2", "Station10"}));
}

TEST(WinToolsText, IncrementName) {
  // With keep set, the name holds its length by giving up a letter: Name9 becomes Nam10. The last
  // letter is not given up, so X99 grows to X100. Leading zeros are lost, and the long run of
  // nines shows that the number may exceed 64 bits.
  const struct {
    const char* name;
    bool keep;
    const char* result;
  } cases[] = {
      {"", false, "Name1"},         {"Curve007", false, "Curve8"}, {"Curve", false, "Curve1"},
      {"12", false, "13"},          {"Name9", true, "Nam10"},      {"Name9", false, "Name10"},
      {"X99", true, "X100"},        {"Curve007", true, "Curve8"},  {"99", true, "100"},
      {"A99999999999999999999", false, "A100000000000000000000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IncrementName(c.name, c.keep), c.result) << c.name;
}

TEST(WinToolsText, StringStreamRoundTripsThroughUtf16) {
  std::stringstream s;
  WriteStringToStream(s, "Hull \xC3\xA9t\xC3\xA9 \xF0\x9F\x9A\xA2");
  const std::string raw = s.str();
  // 4-byte count (11 units: the ship is a surrogate pair), then two bytes a unit.
  ASSERT_EQ(raw.size(), 4u + 2u * 11u);
  // The count is stored low byte first and counts UTF-16 units, not characters or bytes. The units
  // are low byte first as well, so H is followed by a zero.
  EXPECT_EQ(raw[0], 11);
  EXPECT_EQ(raw[4], 'H');
  EXPECT_EQ(raw[5], 0);
  EXPECT_EQ(ReadStringFromStream(s), "Hull \xC3\xA9t\xC3\xA9 \xF0\x9F\x9A\xA2");
  // Nine bytes hold the count and two and a half of the 11 promised units, so reading must fail
  // instead of returning a shortened text.
  std::stringstream truncated(raw.substr(0, 9));
  EXPECT_THROW(ReadStringFromStream(truncated), EReadError);
}

// ---- enumerations, sets, fonts ------------------------------------------------------------

const TOrdinalTypeInfo GenerationStateInfo{okEnumeration, "TGenerationState", {"gsIdle", "gsEditing", "gsDone"}, nullptr};
// A set has no names of its own; it points to the enumeration whose position numbers are its bit
// numbers.
const TOrdinalTypeInfo GenerationStatesInfo{okSet, "TGenerationStates", {}, &GenerationStateInfo};

TEST(WinToolsEnumerations, NamesWithAndWithoutPrefix) {
  EXPECT_EQ(EnumerationToString(GenerationStateInfo, 1, false), "gsEditing");
  EXPECT_EQ(EnumerationToString(GenerationStateInfo, 1, true), "Editing");
  EXPECT_THROW(EnumerationToString(GenerationStatesInfo, 1, true), Exception);
  // Names match with or without their prefix and in any letter case. -1 means unknown, which
  // cannot be confused with the first value, 0.
  EXPECT_EQ(StringToEnumeration(GenerationStateInfo, "EDITING"), 1);
  EXPECT_EQ(StringToEnumeration(GenerationStateInfo, "gsdone"), 2);
  EXPECT_EQ(StringToEnumeration(GenerationStateInfo, "Busy"), -1);
  EXPECT_EQ(EnumerationToStrings(GenerationStateInfo, 2),
            (std::vector<std::string>{"Idle", "Editing", "Done"}));
  // 0b101 has bits 0 and 2 set, hence the first and third names; the flag adds the brackets. Names
  // keep their prefix here.
  EXPECT_EQ(SetToString(GenerationStatesInfo, 0b101, true), "[gsIdle,gsDone]");
  EXPECT_EQ(SetToString(GenerationStatesInfo, 0b101, false), "gsIdle,gsDone");
  // The wrong kind of type gives an empty text here, while EnumerationToString throws for it.
  EXPECT_EQ(SetToString(GenerationStateInfo, 1, true), "");
  // A repeated name sets the same bit again and an unknown one is skipped, so just bit 2 remains.
  EXPECT_EQ(StringToSet(GenerationStatesInfo, "[ gsdone , GSDONE, nothing ]"), 0b100u);
  EXPECT_EQ(StringToSet(GenerationStatesInfo, "[]"), 0u);
}

TEST(WinToolsEnumerations, FontsRoundTrip) {
  // The text holds name, size, style bits and colour in that order, separated by semicolons; bold
  // alone gives the style value 1.
  TFontSpec font{"Arial", 10, static_cast<TFontStyles>(1u << fsBold), 0};
  EXPECT_EQ(FontToString(font), "Arial;10;1;0");
  // Several style bits together and a negative colour have to survive the trip through text.
  TFontSpec all{"Courier New", 12, 0x0F, -16777201};
  TFontSpec back;
  StringToFont(back, FontToString(all));
  EXPECT_EQ(back.Name, all.Name);
  EXPECT_EQ(back.Size, 12);
  EXPECT_EQ(back.Style, 0x0F);
  EXPECT_EQ(back.Color, all.Color);
  // The bad size comes after a valid name, so this catches a parser that assigns fields as it
  // goes.
  EXPECT_THROW(StringToFont(back, "Arial;ten;1;0"), Exception);
  EXPECT_EQ(back.Name, all.Name); // unchanged after the failure
}

// ---- version, folders, clipboard -------------------------------------------------------------

TEST(WinToolsProgram, VersionAndFolders) {
  EXPECT_EQ(ProgramVersion(), "10.4");
  // Finding the prefix at position 0 means that the text starts with it; the fourth number is left
  // open.
  EXPECT_EQ(GetVersionInfoValue(2).rfind("10.4.", 0), 0u);
  // The result is 0 for an older version, 1 for the same and 2 for a newer one. An empty version
  // also gives 2.
  EXPECT_EQ(CompareVersionWithProgram(""), 2);
  EXPECT_EQ(CompareVersionWithProgram("10.4.9.0"), 1); // the third number is not compared
  EXPECT_EQ(CompareVersionWithProgram("10.5.0.0"), 2);
  EXPECT_EQ(CompareVersionWithProgram("9.9.0.0"), 0);
  // Exactly four numbers are required; neither fewer nor more are accepted.
  EXPECT_THROW(ParseVersion("10.4"), Exception);
  EXPECT_THROW(ParseVersion("10.4.0.1.2"), Exception);
  EXPECT_EQ(ParseVersion("10.4.0.121"), (std::array<int32_t, 4>{10, 4, 0, 121}));
  EXPECT_FALSE(ExecutableName().empty());
  const std::string& folder = UserDataFolder();
  EXPECT_NE(folder.find("/Tarno/" + ExecutableName() + "/10.4/"), std::string::npos);
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.rfind(GetLocalAppDataFolder(), 0), 0u);
}

TEST(WinToolsProgram, ClipboardHTMLHeader) {
  const std::string text = ClipboardHTMLText("<b>x</b>");
  // The five header lines take 13 + 14 + 12 + 22 + 20 = 81 bytes, so the fragment starts at 81. It
  // ends at 91, since the 8 bytes of HTML and the closing line break are both counted.
  EXPECT_EQ(text.substr(0, 81), "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:000081\r\n"
                                "EndFragment:000091\r\n");
  EXPECT_EQ(text.substr(81), "<b>x</b>\r\n");
  EXPECT_EQ(text.size(), 91u);
  std::string plain, html;
  // The handler holds references to the two local strings, so it must be removed before they go
  // out of scope.
  SetClipboardHTMLHandler([&](const std::string& p, const std::string& h) {
    plain = p;
    html = h;
  });
  CopyHTMLToClipboard("x", "<b>x</b>");
  SetClipboardHTMLHandler(nullptr);
  EXPECT_EQ(plain, "x");
  EXPECT_EQ(html, text);
  // A text of a million bytes or more keeps consistent offsets.
  const std::string big = ClipboardHTMLText(std::string(1000000, 'a'));
  // 14 and 12 are the lengths of the two labels. The end offset now needs seven digits instead of
  // six, which lengthens the header that the offsets themselves have to count.
  const size_t start = std::stoul(big.substr(big.find("StartFragment:") + 14));
  const size_t end = std::stoul(big.substr(big.find("EndFragment:") + 12));
  EXPECT_EQ(big.substr(start, 3), "aaa");
  EXPECT_EQ(end, big.size());
}

} // namespace
} // namespace hulvane
