/*
 * Checks the DXF side of the exchange: the text a writer puts out, the mapping between RGB colours
 * and palette numbers, and the frame built from a normal vector. The writer tests share a fixture
 * that gives them a folder of their own; each writes a small file, lets the writer go out of scope
 * and compares the bytes on disk. The colour and axis tests touch no files and compare returned
 * values with fixed numbers or geometric rules.
 */
#include "exchange/cad/DXFFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <locale>

#include "exchange/DxfGroups.h"
#include "foundation/InOutError.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;
namespace fs = std::filesystem;

class DXFWriterTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and different tests out of each other's
    // folder, which TearDown deletes whole.
    Folder = fs::temp_directory_path() / ("hulvane_dxf_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string PathOf(const std::string& Name) const { return (Folder / Name).string(); }
  fs::path Folder;
};

TEST_F(DXFWriterTest, NumberItemsHaveABlankAndTheCodeTextItemsThreeColumns) {
  {
    // The inner block destroys the writer before ReadFile opens the same path, so the comparison
    // sees the finished file.
    TDXFFileWriter W(PathOf("a.dxf"));
    W.WriteInteger(62, 1);
    W.WriteInteger(70, -8);
    W.WriteFloat(10, 0.1);
    W.WriteString(0, "EOF");
    W.WriteString(100, "AcDbEntity");
    W.WriteString(8, "0");
    W.WriteSection("entities");
    W.WriteEntity("polyline");
    W.WriteEndSection();
    W.WriteColor(62, RGBColor(255, 0, 0));
    W.WriteEndFile();
  }
  EXPECT_EQ(ReadFile(PathOf("a.dxf")),
            " 62\r\n1\r\n 70\r\n-8\r\n 10\r\n0.1\r\n  0\r\nEOF\r\n100\r\nAcDbEntity\r\n  8\r\n0\r\n"
            "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOLYLINE\r\n  0\r\nENDSEC\r\n 62\r\n1\r\n  0\r\nEOF\r\n");
}

TEST(DXFFloatText, FifteenDigitsFewestShownScientificOnlyWhenNeeded) {
  const struct {
    double Value;
    const char* Text;
  } Cases[] = {{0, "0"},          {1.5, "1.5"},        {-0.25, "-0.25"},      {100, "100"},
               {0.1, "0.1"},      {1E-6, "1E-6"},      {1.5E20, "1.5E20"},    {0.00001, "1E-5"},
               {0.0001, "0.0001"}, {123456789012345.0, "123456789012345"}, {1.0 / 3, "0.333333333333333"},
               {-2.5E-7, "-2.5E-7"}};
  for (const auto& C : Cases) EXPECT_EQ(DXFFloatText(C.Value), C.Text) << C.Value;
}

// The decimal point must not follow the process's numeric locale: a child process switches to a
// comma locale and writes a float item.
TEST_F(DXFWriterTest, FloatsKeepTheDecimalPointUnderACommaLocale) {
  const std::string Name = PathOf("locale.dxf");
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // Exit code 77 tells the parent that the locale is missing, which becomes a skip rather than a
    // failure. The child leaves through _exit on every path; returning would run the rest of the
    // test and TearDown a second time. As _exit runs no destructors, the writer lives inside the
    // try block and is gone before it.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) _exit(77);
    try {
      std::locale::global(std::locale("de_DE.UTF-8"));
      TDXFFileWriter W(Name);
      W.WriteFloat(10, 0.1);
      W.WriteFloat(20, -1234.5);
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  ASSERT_TRUE(WIFEXITED(Status));
  if (WEXITSTATUS(Status) == 77) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
  ASSERT_EQ(WEXITSTATUS(Status), 0);
  EXPECT_EQ(ReadFile(Name), " 10\r\n0.1\r\n 20\r\n-1234.5\r\n");
}

TEST_F(DXFWriterTest, AFileThatCannotBeCreatedRaisesAnInputOutputError) {
  EXPECT_THROW(TDXFFileWriter(PathOf("no/such/folder/x.dxf")), EInOutError);
}

TEST(DXFColors, ExactBasicColoursNearestPaletteEntryFirstWins) {
  const struct {
    TColor Color;
    int Number;
  } Cases[] = {{RGBColor(255, 0, 0), 1},     {RGBColor(254, 0, 0), 1},     {RGBColor(128, 128, 128), 8},
               {RGBColor(51, 51, 51), 250},   {RGBColor(255, 255, 255), 7}, {RGBColor(192, 192, 192), 9},
               {RGBColor(255, 0, 255), 6},    {RGBColor(204, 0, 0), 12},    {RGBColor(255, 63, 0), 20},
               {RGBColor(0, 0, 0), 18},       {RGBColor(90, 90, 92), 251}};
  // Black shows the nearest match: entry 18 (76,0,0) lies at squared distance 5776, closer than
  // the grey 250 (51,51,51) at 7803. White equals both 7 and 255, and the lower number is
  // returned.
  for (const auto& C : Cases) EXPECT_EQ(ColorToDXF(C.Color), C.Number) << std::hex << C.Color;
  // Entry 10 equals entry 1 and is never chosen.
  EXPECT_EQ(ColorToDXF(DXFToColor(10)), 1);
}

TEST(DXFColors, PaletteFollowsTheHueLevelFormula) {
  const struct {
    int Number;
    TColor Color;
  } Cases[] = {{1, RGBColor(255, 0, 0)},     {9, RGBColor(192, 192, 192)},  {10, RGBColor(255, 0, 0)},
               {11, RGBColor(255, 127, 127)}, {12, RGBColor(204, 0, 0)},     {20, RGBColor(255, 63, 0)},
               {21, RGBColor(255, 159, 127)}, {18, RGBColor(76, 0, 0)},      {90, RGBColor(0, 255, 0)},
               {170, RGBColor(0, 0, 255)},    {250, RGBColor(51, 51, 51)},   {255, RGBColor(255, 255, 255)}};
  // Tens step the hue by 15 degrees from red at 10: 90 is eight steps, 120 degrees, green. An odd
  // number is the colour halfway to white, so 20 (255,63,0) gives 21 as (255,159,127), since
  // (63+255)/2 is 159.
  for (const auto& C : Cases) EXPECT_EQ(DXFToColor(C.Number), C.Color) << C.Number;
  // Numbers outside 1..255 give white instead of an error.
  EXPECT_EQ(DXFToColor(0), RGBColor(255, 255, 255));
  EXPECT_EQ(DXFToColor(256), RGBColor(255, 255, 255));
  EXPECT_EQ(DXFToColor(-3), RGBColor(255, 255, 255));
}

TEST(DXFAxes, ArbitraryAxisAlgorithmGivesARightHandedFrameAboutTheNormal) {
  const TMMatrix Up = ArbitraryAxisAlgorithmTransformation({0, 0, 1});
  // In a 4 x 4 matrix stored flat, the indices divisible by 5 are the diagonal, so this expects
  // the identity.
  for (int I = 0; I < 16; ++I) EXPECT_NEAR(Up[static_cast<size_t>(I)], I % 5 == 0 ? 1 : 0, 1e-12) << I;
  const TMMatrix Down = ArbitraryAxisAlgorithmTransformation({0, 0, -1});
  // For a normal near vertical the X axis is world Y cross the normal: (0,1,0) x (0,0,-1) =
  // (-1,0,0).
  ExpectVector({-1, 0, 0}, VectorFromMatrixColumn(Down, 1));
  ExpectVector({0, 1, 0}, VectorFromMatrixColumn(Down, 2));
  ExpectVector({0, 0, -1}, VectorFromMatrixColumn(Down, 3));
  ExpectVector({-2, 3, -4}, TransformPoint(Down, {2, 3, 4}));
  // Any direction: orthonormal, right-handed, third axis the unit normal, X axis horizontal
  // unless the normal is nearly vertical.
  for (const TMVector N : {TMVector{1, 2, 3}, TMVector{0, -1, 0}, TMVector{0.01, 0.001, 1}, TMVector{-5, 0, 0.2}}) {
    const TMMatrix M = ArbitraryAxisAlgorithmTransformation(N);
    const TMVector X = VectorFromMatrixColumn(M, 1), Y = VectorFromMatrixColumn(M, 2), Z = VectorFromMatrixColumn(M, 3);
    const double L = std::sqrt(N.X * N.X + N.Y * N.Y + N.Z * N.Z);
    ExpectVector({N.X / L, N.Y / L, N.Z / L}, Z, 1e-7);
    EXPECT_NEAR(X.X * Y.X + X.Y * Y.Y + X.Z * Y.Z, 0, 1e-12);
    EXPECT_NEAR(X.X * X.X + X.Y * X.Y + X.Z * X.Z, 1, 1e-12);
    // X x Y = Z
    ExpectVector(Z, {X.Y * Y.Z - X.Z * Y.Y, X.Z * Y.X - X.X * Y.Z, X.X * Y.Y - X.Y * Y.X}, 1e-7);
    // The 1/64 limit applies to the unit normal. {0.01, 0.001, 1} falls below it in both
    // components, so its X axis may tilt and is not checked here.
    if (std::fabs(N.X / L) >= 1.0 / 64 || std::fabs(N.Y / L) >= 1.0 / 64) {
      EXPECT_NEAR(X.Z, 0, 1e-12);
    }
    ExpectVector({0, 0, 0}, VectorFromMatrixColumn(M, 4));
  }
}

} // namespace
