#include "hydrostatics/HydrostaticsReferences.h"

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace hulvane;

namespace {

TMaxMin Box(const TMVector& Min, const TMVector& Max) {
  TMaxMin box;
  box.Add(Min);
  box.Add(Max);
  return box;
}

std::string Written(const THydrostaticsReferences& R) {
  std::ostringstream out;
  R.WriteDataToFile(out);
  return out.str();
}

const char* const BlockLines = "FP=20.000\n"
                               "AP=0.000\n"
                               "VCG=3.000\n"
                               "LCG=10.000\n"
                               "TCG=0.000\n"
                               "DesignDraught=2.000\n"
                               "DesignTrim=0.000\n"
                               "DesignDisplacement=0.000\n"
                               "Draught=2.000\n"
                               "Trims=0\n"
                               "GZAngles=0, 1, 3, 5, 7, 10, 12, 15, 20, 25, 30, 35, 40\n";

} // namespace

TEST(HydrostaticsReferences, InitialiseFromTheBodyBox) {
  const THydrostaticsReferences r(Box({0, -2, 0}, {20, 2, 6}));
  EXPECT_EQ(r.FP(), 20);
  EXPECT_EQ(r.AP(), 0);
  EXPECT_EQ(r.XMid(), 10);
  EXPECT_EQ(r.LCG(), 10);
  EXPECT_EQ(r.VCG(), 3);
  EXPECT_EQ(r.TCG(), 0);
  EXPECT_DOUBLE_EQ(r.DesignDraught(), 2);
  EXPECT_EQ(r.DesignTrim(), 0);
  EXPECT_EQ(r.DesignDisplacement(), 0);
  EXPECT_EQ(r.Draughts(), "2.000");
  EXPECT_EQ(r.Trims(), "0");
  EXPECT_EQ(r.GzSeries().ToString(), "0, 1, 3, 5, 7, 10, 12, 15, 20, 25, 30, 35, 40");
  EXPECT_EQ(Written(r), BlockLines);

  // A body that does not start at the baseline: a third of the depth above its lowest point.
  THydrostaticsReferences raised;
  raised.SetTCG(0.5);
  raised.Initialise(Box({-5, -1, 3}, {15, 1, 9}));
  EXPECT_EQ(raised.AP(), 0);
  EXPECT_EQ(raised.XMid(), 7.5);
  EXPECT_EQ(raised.LCG(), 5);
  EXPECT_DOUBLE_EQ(raised.DesignDraught(), 5);
  EXPECT_EQ(raised.TCG(), 0.5); // not part of the defaults

  // An empty box gives zeros rather than values of the cleared box.
  THydrostaticsReferences empty;
  empty.Initialise(TMaxMin{});
  EXPECT_EQ(empty.FP(), 0);
  EXPECT_EQ(empty.VCG(), 0);
  EXPECT_EQ(empty.Draughts(), "0.000");
}

TEST(HydrostaticsReferences, BlockRoundTrips) {
  THydrostaticsReferences r(Box({0, -2, 0}, {20, 2, 6}));
  r.SetFP(19.25);
  r.SetAP(-0.5);
  r.SetVCG(2.1234);
  r.SetLCG(9.876);
  r.SetTCG(-0.125);
  r.SetDesignTrim(0.3);
  r.SetDesignDisplacement(1234.5678);
  r.SetDraughts("1, (1.5, 3, 0.25)");
  r.SetTrims("-0.5, 0, 0.5");
  ASSERT_TRUE(r.GzSeries().FromString("0, (5, 60, 5)"));

  std::istringstream in(Written(r));
  THydrostaticsReferences back;
  back.ReadDataFromFile(in);
  EXPECT_EQ(back.FP(), 19.25);
  EXPECT_EQ(back.AP(), -0.5);
  // Amidships is not written; the reader puts it halfway between the perpendiculars it read.
  EXPECT_DOUBLE_EQ(back.XMid(), (19.25 - 0.5) / 2);
  EXPECT_EQ(back.VCG(), 2.123);
  EXPECT_EQ(back.LCG(), 9.876);
  EXPECT_EQ(back.TCG(), -0.125);
  EXPECT_EQ(back.DesignTrim(), 0.3);
  EXPECT_EQ(back.DesignDisplacement(), 1234.568);
  EXPECT_EQ(back.Draughts(), "1, (1.5, 3, 0.25)"); // a list is kept as typed
  EXPECT_EQ(back.Trims(), "-0.5, 0, 0.5");
  EXPECT_EQ(back.GzSeries().ToString(), r.GzSeries().ToString());
  EXPECT_EQ(Written(back), Written(r));
}

TEST(HydrostaticsReferences, ReadingIsByPosition) {
  // Keys are not looked at: swapped keys land in the fields of their positions, a line without
  // "=" is read whole, and Windows line ends and comma decimals are accepted.
  std::istringstream in("AP=7.5\r\nFP=1\r\n2,5\r\nLCG=4\r\nTCG=0\r\nX=1\r\nX=2\r\nX=3\r\n"
                        "Draught=\r\nTrims=a=b\r\nGZAngles=10, 20\r\n");
  THydrostaticsReferences r;
  r.ReadDataFromFile(in);
  EXPECT_EQ(r.FP(), 7.5);
  EXPECT_EQ(r.AP(), 1);
  EXPECT_EQ(r.VCG(), 2.5);
  EXPECT_EQ(r.DesignDraught(), 1);
  EXPECT_EQ(r.DesignDisplacement(), 3);
  EXPECT_EQ(r.Draughts(), "");
  EXPECT_EQ(r.Trims(), "a=b"); // after the first "=" only
  EXPECT_EQ(r.GzSeries().ToString(), "10, 20");

  // Values are cut at 255 characters.
  std::istringstream longLine(std::string(BlockLines).replace(
      std::string(BlockLines).find("Trims=0"), 7, "Trims=" + std::string(300, '1')));
  r.ReadDataFromFile(longLine);
  EXPECT_EQ(r.Trims(), std::string(255, '1'));
}

TEST(HydrostaticsReferences, ReadingErrors) {
  std::string text = BlockLines;
  THydrostaticsReferences r;

  // A number that does not convert: what was read before stays.
  std::istringstream badNumber(std::string(text).replace(text.find("LCG=10.000"), 10, "LCG=ten"));
  EXPECT_EQ(MessageOf([&] { r.ReadDataFromFile(badNumber); }),
            "Unable to convert string to number (ten)");
  EXPECT_EQ(r.VCG(), 3);
  EXPECT_EQ(r.LCG(), 0);
  std::istringstream overflow(std::string(text).replace(text.find("LCG=10.000"), 10, "LCG=1e999"));
  EXPECT_EQ(MessageOf([&] { r.ReadDataFromFile(overflow); }),
            "Unable to convert string to number (1e999)");
  EXPECT_EQ(r.LCG(), 0);

  // The file ends early.
  std::istringstream shortBlock(text.substr(0, text.find("Trims=")));
  EXPECT_THROW(r.ReadDataFromFile(shortBlock), EInOutError);
  EXPECT_EQ(r.Draughts(), "2.000");

  // Heel angles that are no list name their line.
  std::istringstream badAngles(
      std::string(text).replace(text.find("GZAngles="), 9, "GZAngles=(1, 2"));
  try {
    r.ReadDataFromFile(badAngles);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("line 11"), std::string::npos) << e.what();
  }
}

TEST(HydrostaticsReferences, Files) {
  const std::string name = ::testing::TempDir() + "references.txt";
  THydrostaticsReferences r(Box({0, -2, 0}, {20, 2, 6}));
  r.SetDesignDisplacement(164);
  r.SaveToFile(name);
  {
    std::ifstream f(name);
    std::string header;
    std::getline(f, header);
    EXPECT_EQ(header, "[THydrostaticsReferences]");
  }
  THydrostaticsReferences back;
  back.LoadFromFile(name);
  EXPECT_EQ(back.DesignDisplacement(), 164);
  EXPECT_EQ(Written(back), Written(r));

  {
    std::ofstream f(name, std::ios::trunc);
    f << "[THydrostaticsData]\n" << BlockLines;
  }
  THydrostaticsReferences untouched;
  untouched.SetFP(99);
  EXPECT_EQ(MessageOf([&] { untouched.LoadFromFile(name); }),
            "File does not contain Hydrostatics References");
  EXPECT_EQ(untouched.FP(), 99);
  std::remove(name.c_str());

  EXPECT_THROW(untouched.LoadFromFile(name), EInOutError);
  EXPECT_THROW(r.SaveToFile(::testing::TempDir() + "no/such/folder/r.txt"), EInOutError);
}
