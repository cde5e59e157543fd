/*
 * Checks how text blocks are read and how the files they go to report failure. String streams feed
 * the line and number readers, so what one read leaves in the stream decides what the next one
 * returns. Field texts and integers run through tables of cases. The last test uses real paths and
 * expects failures to arrive as EInOutError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "kernel/Contours.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {
namespace {

TEST(TextBlocks, LinesLoseTheirEndingsAndTheEndReadsEmpty) {
  std::istringstream F("Order=3\r\nNumPoints=2\n\nlast");
  std::string Line;
  EXPECT_TRUE(ReadBlockLine(F, Line));
  EXPECT_EQ(Line, "Order=3");
  // This form returns the line itself, so a blank line and the end of the stream look alike; the
  // bool of the other form tells them apart.
  EXPECT_EQ(ReadBlockLine(F), "NumPoints=2");
  EXPECT_TRUE(ReadBlockLine(F, Line));
  EXPECT_EQ(Line, "");
  EXPECT_TRUE(ReadBlockLine(F, Line));
  EXPECT_EQ(Line, "last");
  EXPECT_FALSE(ReadBlockLine(F, Line));
  EXPECT_EQ(Line, "");
  EXPECT_EQ(ReadBlockLine(F), "");
}

TEST(TextBlocks, FieldValueIsTheTextAfterTheFirstEqualsCutTo255) {
  // Text keeps the blanks around a value and Value drops them. A line without an equals sign is
  // taken whole.
  struct Case {
    std::string Line, Text, Value;
  } Cases[] = {
      {"NumU=12", "12", "12"},
      {"Radius= 2.5 \t", " 2.5 \t", "2.5"},
      {"Knot=a=b", "a=b", "a=b"},
      {"  7  ", "  7  ", "7"},
      {"Empty=", "", ""},
      {"Long=" + std::string(300, '9'), std::string(255, '9'), std::string(255, '9')},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line);
    EXPECT_EQ(BlockFieldText(C.Line), C.Text);
    EXPECT_EQ(BlockFieldValue(C.Line), C.Value);
  }
}

TEST(TextBlocks, IntegersAreDecimalDigitsWithinTheRangeOfInt) {
  struct Case {
    const char* Text;
    bool Valid;
    int Value;
  } Cases[] = {
      {"0", true, 0},           {"+42", true, 42},          {"-7", true, -7},
      {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0}, {"99999999999999999999", false, 0},
      {"", false, 0},           {"+", false, 0},            {"+-5", false, 0},
      {"3.0", false, 0},        {"1e3", false, 0},          {"$1F", false, 0},
      {" 5", false, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    // The start value of -99 shows that a refused text leaves the caller's variable untouched.
    int Value = -99;
    EXPECT_EQ(TryBlockInteger(C.Text, Value), C.Valid);
    EXPECT_EQ(Value, C.Valid ? C.Value : -99);
  }
}

TEST(TextBlocks, NumbersRunOverLinesAndRowsSkipTheirRest) {
  std::istringstream F("1 2\r\n\n  3 extra words\n4,5\t6 7\n");
  TBlockNumberReader Reader(F, "Test.Read");
  double A = 0, B = 0, C = 0;
  ASSERT_TRUE(Reader.Next(A));
  ASSERT_TRUE(Reader.Next(B));
  ASSERT_TRUE(Reader.Next(C));
  EXPECT_EQ(A, 1);
  EXPECT_EQ(B, 2);
  EXPECT_EQ(C, 3);
  // Without the skip the next read would meet "extra" and fail, since the reader has stopped just
  // after the 3.
  Reader.SkipRestOfLine();
  ASSERT_TRUE(Reader.Next(A));
  ASSERT_TRUE(Reader.Next(B));
  // The comma counts as a decimal sign: "4,5" is one number, so the next one is 6.
  EXPECT_EQ(A, 4.5);
  EXPECT_EQ(B, 6);
  Reader.SkipRestOfLine();
  EXPECT_FALSE(Reader.Next(A));
  EXPECT_FALSE(Reader.Next(A));
}

TEST(TextBlocks, AnInvalidNumberIsNamedWithItsLine) {
  std::istringstream F("1 x2 3 \r\n");
  TBlockNumberReader Reader(F, "Mesh.ReadDataFromFile");
  double V = 0;
  ASSERT_TRUE(Reader.Next(V));
  try {
    Reader.Next(V);
    FAIL() << "no error";
  } catch (const EReadError& E) {
    // The quoted line comes without its trailing blank and carriage return.
    EXPECT_STREQ(E.what(), "Mesh.ReadDataFromFile - Invalid number \"x2\" in line \"1 x2 3\"");
  }
}

TEST(TextBlocks, FilesThatCannotBeCreatedOrWrittenRaiseInOutErrors) {
  const std::string Missing = (std::filesystem::temp_directory_path() / "no-such-folder-for-blocks" / "x.txt").string();
  try {
    CreateBlockFile(Missing);
    FAIL() << "no error";
  } catch (const EInOutError& E) {
    EXPECT_EQ(std::string(E.what()), "Cannot create file \"" + Missing + "\"");
  }
  // The list savers go through the same file handling.
  EXPECT_THROW(TPolylineList().SaveToFile(Missing), EInOutError);
  EXPECT_THROW(TPolygonList().SaveToFile(Missing), EInOutError);
  EXPECT_THROW(TContours().SaveToFile(Missing), EInOutError);

  // This device can be opened but refuses what is written to it. Where it does not exist the test
  // ends here, with the checks above already done.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no full device to write to";
  auto F = CreateBlockFile("/dev/full");
  // The stream may still hold part of this text in its buffer, so the error is expected from the
  // finishing call.
  F << std::string(1 << 16, 'x');
  try {
    FinishBlockFile(F, "/dev/full");
    FAIL() << "no error";
  } catch (const EInOutError& E) {
    EXPECT_STREQ(E.what(), "Cannot write file \"/dev/full\"");
  }
}

} // namespace
} // namespace hulvane
