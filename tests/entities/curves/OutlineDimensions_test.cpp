/*
 * Checks how the main dimensions of an outline pull on one another, and what geometry and text
 * come out of them. Values go in through the direct setters or through the named parameters, and
 * both act on the same coupled state. Each test builds its own outline, so the expected numbers
 * are worked from the defaults: AP and XMin at 0, FP and XMax at 100, both breadths 20, depth 12
 * and draught 6.
 */
#include "entities/curves/OutlineDimensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "foundation/TestSupport.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"

namespace hulvane {
namespace {

// The fatal assertion leaves only this helper: an unknown name is not dereferenced, but the
// calling test carries on.
void SetOutlineParameter(TOutlineDimensions& AOutline, const std::string& AName, double AValue) {
  TParameter* Parameter = AOutline.Parameters().GetParameterByName(AName);
  ASSERT_NE(Parameter, nullptr) << AName;
  Parameter->SetValue(AValue);
}

// The name has to exist, and the value has to be a double, or std::get throws
// std::bad_variant_access.
double OutlineParameter(const TOutlineDimensions& AOutline, const std::string& AName) {
  return std::get<double>(AOutline.Parameters().GetParameterByName(AName)->Value());
}

TEST(OutlineDimensionsTest, TwelveParametersInPanelOrder) {
  TOutlineDimensions Outline;
  const char* Names[] = {"LOA", "LBP", "BMax", "Depth", "AP", "XMin", "AOH", "FP", "XMax", "FOH", "Bwl", "Draught"};
  ASSERT_EQ(Outline.Parameters().Count(), 12);
  for (int I = 0; I < 12; ++I) EXPECT_EQ(Outline.Parameters().GetParameter(I)->Name(), Names[I]);
  EXPECT_EQ(Outline.Parameters().GetParameter(1)->Caption(), "Length Between Perpendiculars");
  EXPECT_EQ(Outline.Parameters().GetParameter(11)->Category(), "Waterline");
  EXPECT_EQ(Outline.Parameters().GetParameter(0)->DecimalPlaces(), 3);
  EXPECT_EQ(OutlineParameter(Outline, "BMax"), 20);
  EXPECT_EQ(OutlineParameter(Outline, "LOA"), 100);
}

TEST(OutlineDimensionsTest, LengthBetweenPerpendicularsMovesTheForwardEnd) {
  TOutlineDimensions Outline;
  // AP stays at 0, so a length of 80 puts FP at 80. The forward overhang of 0 is kept, which takes
  // XMax from 100 to 80 as well.
  SetOutlineParameter(Outline, "LBP", 80);
  EXPECT_EQ(Outline.FP(), 80);
  EXPECT_EQ(Outline.XMax(), 80);
  EXPECT_EQ(Outline.ForwardOverhang(), 0);
}

TEST(OutlineDimensionsTest, LengthOverallKeepsBothOverhangs) {
  TOutlineDimensions Outline;
  Outline.SetXMin(-5);
  Outline.SetXMax(110);
  ASSERT_EQ(Outline.AP(), 0);
  ASSERT_EQ(Outline.FP(), 100);
  // The overhangs are 5 aft and 10 forward. From XMin = -5 a length of 130 ends at XMax = 125, and
  // FP stays 10 behind it at 115.
  SetOutlineParameter(Outline, "LOA", 130);
  EXPECT_EQ(Outline.XMax(), 125);
  EXPECT_EQ(Outline.FP(), 115);
  EXPECT_EQ(Outline.AP(), 0);
  EXPECT_EQ(Outline.XMin(), -5);
}

TEST(OutlineDimensionsTest, ScalingFollowsTheLength) {
  TOutlineDimensions Outline;
  Outline.SetScaleBreadthWithLength(true);
  // The length grows from 100 to 120, a factor of 1.2, so both breadths go from 20 to 24. Depth
  // stays at 12 because its own flag is off.
  Outline.SetFP(120);
  EXPECT_NEAR(Outline.Breadth(), 24, 1e-12);
  EXPECT_NEAR(Outline.BreadthWL(), 24, 1e-12);
  EXPECT_NEAR(Outline.Depth(), 12, 1e-12);
  TOutlineDimensions Both;
  Both.SetScaleBreadthWithLength(true);
  Both.SetScaleDepthWithBreadth(true);
  // With both flags set the factor 1.2 is passed on from length to breadth to depth and draught:
  // 12 becomes 14.4 and 6 becomes 7.2.
  Both.SetFP(120);
  EXPECT_NEAR(Both.Breadth(), 24, 1e-12);
  EXPECT_NEAR(Both.Depth(), 14.4, 1e-12);
  EXPECT_NEAR(Both.Draught(), 7.2, 1e-12);
}

// A length or a breadth of 0 before the change gives no ratio: the scaling is skipped.
TEST(OutlineDimensionsTest, ScalingSkippedFromZeroLengthOrBreadth) {
  TOutlineDimensions Outline;
  Outline.SetScaleBreadthWithLength(true);
  Outline.SetScaleDepthWithBreadth(true);
  Outline.SetFP(0);
  EXPECT_EQ(Outline.LBP(), 0);
  EXPECT_EQ(Outline.Breadth(), 0);
  Outline.SetFP(50);
  EXPECT_EQ(Outline.Breadth(), 0);
  // Dividing by the old length or breadth of 0 would leave an infinity or a NaN here.
  EXPECT_TRUE(std::isfinite(Outline.Depth()));
  Outline.SetBreadth(10);
  EXPECT_EQ(Outline.Breadth(), 10);
  EXPECT_TRUE(std::isfinite(Outline.Depth()));
  EXPECT_TRUE(std::isfinite(Outline.Draught()));
}

TEST(OutlineDimensionsTest, DepthDraughtAndBreadthsStayConsistent) {
  TOutlineDimensions Outline;
  // A depth of 3 is less than the draught of 6, which comes down to two thirds of the depth, 2. In
  // the other direction a draught of 8 lifts the depth to 1.5 times 8, 12.
  Outline.SetDepth(3);
  EXPECT_EQ(Outline.Draught(), 2);
  Outline.SetDraught(8);
  EXPECT_EQ(Outline.Depth(), 12);
  // A waterline wider than the breadth of 20 widens the breadth with it.
  Outline.SetBreadthWL(25);
  EXPECT_EQ(Outline.Breadth(), 25);
  Outline.SetBreadth(-4);
  EXPECT_EQ(Outline.Breadth(), 0);
  EXPECT_EQ(Outline.BreadthWL(), 0);
  // A negative overhang counts as 0, so XMax stays on FP at 100 and does not become 99.
  Outline.SetForwardOverhang(-1);
  EXPECT_EQ(Outline.XMax(), 100);
  Outline.SetAftOverhang(5);
  EXPECT_EQ(Outline.XMin(), -5);
}

TEST(OutlineDimensionsTest, PlainBlockHasTheBasicLinesAndFaces) {
  TOutlineDimensions Outline;
  // Base, waterline and deck rectangles, eight verticals, the midship section and the profile.
  EXPECT_EQ(Outline.Polylines().Count(), 13);
  EXPECT_EQ(Outline.Polylines().GetPolyline(0)->Count(), 5);
  EXPECT_EQ(Outline.Points().Count(), 16 + 8);
  // Bottom, two sides from base to deck, two ends: two triangles each.
  EXPECT_EQ(Outline.Polygons()->Count(), 10);
  // An aft overhang and a waterline narrower than the deck end the plain block, and the geometry
  // gains lines and faces.
  Outline.SetXMin(-5);
  Outline.SetBreadthWL(15);
  EXPECT_GT(Outline.Polylines().Count(), 13);
  EXPECT_GT(Outline.Polygons()->Count(), 10);
}

TEST(OutlineDimensionsTest, TextBlockRoundTrip) {
  TOutlineDimensions Outline;
  Outline.SetXMin(-5.25);
  Outline.SetScaleDepthWithBreadth(true);
  std::ostringstream Out;
  Outline.WriteDataToFile(Out);
  EXPECT_EQ(Out.str(),
            "AP=0.000\nFP=100.000\nXMin=-5.250\nXMax=100.000\nBreadth=20.000\nBreadthWL=20.000\nDepth=12.000\n"
            "Draught=6.000\nScaleBreadthWithLength=FALSE\nScaleDepthWithBreadth=TRUE\n");
  TOutlineDimensions Read;
  // A decimal comma is read like a point, and the flags are read in lower case too. A draught of 9
  // over a depth of 0.5 is a pair that the setters would have changed.
  std::istringstream In("AP=1\nFP=2,5\nXMin=0\nXMax=3\nBreadth=4\nBreadthWL=1\nDepth=0.5\nDraught=9\n"
                        "ScaleBreadthWithLength=true\nScaleDepthWithBreadth=no\n");
  Read.ReadDataFromFile(In);
  // Stored as read, without the coupling rules.
  EXPECT_EQ(Read.FP(), 2.5);
  EXPECT_EQ(Read.Draught(), 9);
  EXPECT_EQ(Read.Depth(), 0.5);
  EXPECT_TRUE(Read.ScaleBreadthWithLength());
  EXPECT_FALSE(Read.ScaleDepthWithBreadth());
}

TEST(OutlineDimensionsTest, UnreadableBlocksAreRefused) {
  TOutlineDimensions Outline;
  std::istringstream Bad("AP=1\nFP=x\n");
  ExpectMessage("Unable to convert string to number (x)", [&] { Outline.ReadDataFromFile(Bad); });
  std::istringstream Short("AP=1\nFP=2\n");
  EXPECT_THROW(Outline.ReadDataFromFile(Short), std::exception);
  const std::string File = ::testing::TempDir() + "outline_header.txt";
  {
    // The inner scope closes the stream, so the text is on disk before the load.
    std::ofstream F(File);
    F << "[TSomethingElse]\n";
  }
  ExpectMessage("TOutlineDimensions.LoadFromFile - File does not contain Outline Dimensions",
                [&] { Outline.LoadFromFile(File); });
  Outline.SaveToFile(File);
  TOutlineDimensions Again;
  Again.LoadFromFile(File);
  // Compared with what Outline holds now, because the refused reads above may have changed it from
  // the default.
  EXPECT_EQ(Again.FP(), Outline.FP());
}

} // namespace
} // namespace hulvane
