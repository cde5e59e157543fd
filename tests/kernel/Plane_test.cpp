/*
 * Checks a plane held as a normal N and an offset d, the points with N.P = d, together with the
 * box that limits how much of it is drawn. Planes go in through the setters or a two-line text
 * block and are read back by value, as text or as figures recorded by RecordingGraphics. Orienting
 * a plane turns round the normal and the offset together, so the same points remain; which entry
 * points do so is part of what is checked. The box is separate state: it is not written to the
 * text, and it has to be set before drawing.
 */
#include "kernel/Plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "kernel/KernelFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::ExpectCloseVector;
using testing::RecordingGraphics;

const TMaxMin UnitBox = MakeMaxMin(0, 0, 0, 1, 1, 1);

TEST(Plane, NewPlaneWritesZEqualsZeroInTwoLines) {
  TPlane Plane;
  std::ostringstream Out;
  Plane.WriteDataToFile(Out);
  EXPECT_EQ(Out.str(), "Normal=(0,0,1)\nOffset=0\n");
  EXPECT_EQ(Plane.Segments(), 25);
  const TMaxMin Box = Plane.Size();
  EXPECT_EQ(Box.MaxX, 0);
  EXPECT_EQ(Box.MinZ, 0);
}

TEST(Plane, WritesGeneralNumbersWithDecimalPoint) {
  TPlane Plane;
  Plane.Assign(TMPlane{{0.6, 0, 0.8}, -2.5});
  std::ostringstream Out;
  Plane.WriteDataToFile(Out);
  EXPECT_EQ(Out.str(), "Normal=(0.6,0,0.8)\nOffset=-2.5\n");
}

TEST(Plane, SettingThePlaneOrientsItButSettingTheNormalDoesNot) {
  TPlane Plane;
  // The input says -Z = -2 and the stored form says Z = 2: the same plane with both signs turned.
  // SetNormal and Assign below keep the signs they are given.
  Plane.SetPlane({{0, 0, -1}, -2});
  ExpectCloseVector(Plane.Normal(), {0, 0, 1});
  EXPECT_EQ(Plane.Offset(), 2);
  Plane.SetNormal({0, 0, -1});
  ExpectCloseVector(Plane.Normal(), {0, 0, -1});
  Plane.Assign(TMPlane{{0, -1, 0}, 4});
  ExpectCloseVector(Plane.Normal(), {0, -1, 0});
  EXPECT_EQ(Plane.Offset(), 4);
}

TEST(Plane, ReadsTwoLinesAndOrientsThePlane) {
  TPlane Plane;
  // The block describes -Y = 3. Reading orients it as SetPlane does, which gives Y = -3.
  std::istringstream In("Normal=(0,-1,0)\nOffset=3\n");
  Plane.ReadDataFromFile(In);
  ExpectCloseVector(Plane.Normal(), {0, 1, 0});
  EXPECT_EQ(Plane.Offset(), -3);
}

TEST(Plane, WrittenBlockReadsBack) {
  TPlane Source;
  // This normal already has unit length (0.1296 + 0.2304 + 0.64 = 1), so it can be compared
  // directly after the round trip.
  Source.SetPlane({{0.36, 0.48, 0.8}, 1.25});
  std::stringstream Block;
  Source.WriteDataToFile(Block);
  TPlane Copy;
  Copy.ReadDataFromFile(Block);
  ExpectCloseVector(Copy.Normal(), Source.Normal(), 1e-12);
  EXPECT_DOUBLE_EQ(Copy.Offset(), 1.25);
}

TEST(Plane, MalformedNumberRaisesAndKeepsWhatWasRead) {
  TPlane Plane;
  std::istringstream In("Normal=(0.5,x,0)\nOffset=3\n");
  EXPECT_THROW(Plane.ReadDataFromFile(In), Exception);
  // Reading is not all or nothing: X was stored before the bad Y stopped it, and the offset line
  // was not reached. A caller that catches the exception holds a partly read plane.
  EXPECT_EQ(Plane.Normal().X, 0.5);
  EXPECT_EQ(Plane.Offset(), 0);
  TPlane Empty;
  std::istringstream Nothing("");
  EXPECT_THROW(Empty.ReadDataFromFile(Nothing), Exception);
}

TEST(Plane, CopyAndTransformHaveAZeroBoxAndAssignKeepsTheBox) {
  TPlane Plane;
  Plane.SetPlane({{0, 0, 1}, 2});
  Plane.SetSize(UnitBox);
  const auto Copy = Plane.Copy();
  EXPECT_EQ(Copy->Offset(), 2);
  // The source box reaches X = 1, so a zero here shows that the copy takes the plane without its
  // box.
  EXPECT_EQ(Copy->Size().MaxX, 0);
  // Mirroring in Z gives the plane Z = -2, stored oriented as -(0,0,-1).P = -(2).
  const auto Mirrored = Plane.Transform(MirrorZMatrix);
  ExpectCloseVector(Mirrored->Normal(), {0, 0, 1});
  EXPECT_NEAR(Mirrored->Offset(), -2, 1e-12);
  EXPECT_EQ(Mirrored->Size().MaxZ, 0);
  TPlane Other;
  Other.SetSize(MakeMaxMin(-5, -5, -5, 5, 5, 5));
  Other.Assign(Plane);
  EXPECT_EQ(Other.Offset(), 2);
  EXPECT_EQ(Other.Size().MaxX, 5);
}

TEST(Plane, DrawsClosedOutlineOverItsBox) {
  TPlane Plane;
  Plane.SetPlane({{0, 0, 1}, 0.5});
  Plane.SetSize(UnitBox);
  RecordingGraphics View;
  Plane.Draw(View);
  ASSERT_EQ(View.Items.size(), 1u);
  const auto& Outline = View.Items[0];
  EXPECT_EQ(Outline.What, RecordingGraphics::kStrip);
  // Four corners and the first one again, which closes the strip.
  ASSERT_EQ(Outline.Points.size(), 5u);
  ExpectCloseVector(Outline.Points.front(), Outline.Points.back());
  for (const auto& P : Outline.Points) EXPECT_NEAR(P.Z, 0.5, 1e-12);
  TMaxMin Drawn;
  for (const auto& P : Outline.Points) Drawn.Add(P);
  EXPECT_NEAR(Drawn.MinX, 0, 1e-12);
  EXPECT_NEAR(Drawn.MaxX, 1, 1e-12);
  EXPECT_NEAR(Drawn.MinY, 0, 1e-12);
  EXPECT_NEAR(Drawn.MaxY, 1, 1e-12);
}

TEST(Plane, ZeroNormalDrawsNothingButRenderRaises) {
  RecordingGraphics View;
  DrawPlaneInBox(ZeroPlane, UnitBox, View);
  DrawTranslucentPlane(ZeroPlane, UnitBox, View, 0.5, clRed);
  DrawWaterplane(ZeroPlane, UnitBox, View);
  EXPECT_TRUE(View.Items.empty());
  TPlane Plane;
  Plane.SetNormal(ZeroVector);
  Plane.SetSize(UnitBox);
  Plane.Draw(View);
  EXPECT_TRUE(View.Items.empty());
  // The inner handler checks the message and throws again; without the rethrow EXPECT_THROW would
  // see no exception and fail.
  EXPECT_THROW(
      {
        try {
          Plane.Render(View);
        } catch (const Exception& E) {
          EXPECT_STREQ(E.what(), "Geom.PlaneExtents.LineT - Line has zero magnitude direction vector");
          throw;
        }
      },
      Exception);
  EXPECT_THROW(Plane.DrawNormal(View), Exception);
}

TEST(Plane, NormalAndAxesStartAtTheRectangleCentreATenthOfItsSideLong) {
  TPlane Plane;
  Plane.SetPlane({{0, 0, 1}, 0});
  Plane.SetSize(MakeMaxMin(0, 0, 0, 4, 2, 0));
  RecordingGraphics View;
  // The order of these two calls fixes the indices below: item 0 is the normal, items 1 and 2 are
  // the axes.
  Plane.DrawNormal(View);
  Plane.DrawAxes(View);
  ASSERT_EQ(View.Count(RecordingGraphics::kVector), 3);
  ExpectCloseVector(View.Items[0].Points[0], {2, 1, 0});
  // The longer side is 4, so all three arrows are 0.4 long, even the one along the side of length
  // 2.
  ExpectCloseVector(View.Items[0].Points[1], {2, 1, 0.4});
  ExpectCloseVector(View.Items[1].Points[1], {2.4, 1, 0});
  ExpectCloseVector(View.Items[2].Points[1], {2, 1.4, 0});
}

TEST(Plane, GridStripsCoverTheRectangle) {
  const TMVectorRectangle R{{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}};
  const auto Strips = PlaneQuadStrips(R, 25);
  ASSERT_EQ(Strips.size(), 25u);
  // 25 segments need 26 columns, and each column gives a lower and an upper vertex: 52.
  for (const auto& Strip : Strips) EXPECT_EQ(Strip.size(), 52u);
  // The first strip starts on the bottom edge; each vertex pair spans one strip's height.
  ExpectCloseVector(Strips[0][0], {0, 0, 0});
  ExpectCloseVector(Strips[0][1], {0, 0.04, 0});
  ExpectCloseVector(Strips[0][51], {2, 0.04, 0});
  ExpectCloseVector(Strips[24][51], {2, 1, 0});
  // Strip 12 starts at 12 * 0.04 = 0.48, and vertex 2 opens the second column at 2 / 25 = 0.08.
  ExpectCloseVector(Strips[12][2], {0.08, 0.48, 0});
  EXPECT_TRUE(PlaneQuadStrips(R, 0).empty());
  EXPECT_TRUE(PlaneQuadStrips(R, -3).empty());
}

TEST(Plane, SavesHeaderAndBlock) {
  const std::string Name = ::testing::TempDir() + "plane_test.txt";
  TPlane Plane;
  Plane.SaveToFile(Name);
  std::ifstream In(Name);
  std::stringstream Text;
  Text << In.rdbuf();
  // The header line comes from SaveToFile; WriteDataToFile alone writes just the two lines after
  // it.
  EXPECT_EQ(Text.str(), "[TPlane]\nNormal=(0,0,1)\nOffset=0\n");
  EXPECT_THROW(Plane.SaveToFile("/nonexistent-folder/plane.txt"), EInOutError);
}

} // namespace
} // namespace hulvane
