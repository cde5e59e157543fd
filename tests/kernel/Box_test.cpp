/*
 * Pins down TBox and the free routines that draw and pick boxes, mostly against figures that can
 * be worked out by hand. The first test fixes the numbering of corners 1 to 8, and later tests
 * lean on it for the faces, the edge order and the lines of the text block. Drawing goes into a
 * RecordingGraphics, which keeps lines and strips as items in call order, so their count and
 * sequence can be checked. No test leaves state that another one needs.
 */
#include "kernel/Box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "foundation/InOutError.h"
#include "kernel/KernelFixtures.h"
#include "kernel/PolygonList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;

// Compares X, Y and Z only, so another field of a point, such as R, needs a check of its own. A
// Tolerance of 0 demands equal coordinates.
void ExpectPoint(const TRPoint& P, const TMVector& Expected, double Tolerance = 1e-9) {
  testing::ExpectNearVector(PointToVector(P), Expected, Tolerance);
}

TEST(Box, CreatedBySizesAndCentre) {
  // The sizes come first, then the centre, and each side lies half a size away: X is 1 -+ 1, Y is
  // 1 -+ 2 and Z is 1 -+ 3.
  TBox Box(2, 4, 6, 1, 1, 1);
  ExpectPoint(*Box.P(1), {0, -1, -2});
  ExpectPoint(*Box.P(7), {2, 3, 4});
  // The layout: P2 on +Y, P4 on +Z, P5 on +X, P8 on +X +Y.
  ExpectPoint(*Box.P(2), {0, 3, -2});
  ExpectPoint(*Box.P(3), {0, 3, 4});
  ExpectPoint(*Box.P(4), {0, -1, 4});
  ExpectPoint(*Box.P(5), {2, -1, -2});
  ExpectPoint(*Box.P(6), {2, -1, 4});
  ExpectPoint(*Box.P(8), {2, 3, -2});
  EXPECT_EQ(Box.Length(), 2);
  EXPECT_EQ(Box.Width(), 4);
  EXPECT_EQ(Box.Height(), 6);
  const TVolumeSummary V = Box.Volume();
  EXPECT_EQ(V.Volume, 48);
  EXPECT_EQ(V.X, 1);
  EXPECT_EQ(V.Y, 1);
  EXPECT_EQ(V.Z, 1);
  const TAreaSummary A = Box.Area();
  // Twice the sum of three different faces: 2 x (2 x 4 + 2 x 6 + 4 x 6) = 88.
  EXPECT_EQ(A.Area, 88);
  EXPECT_EQ(A.Z, 1);
  // Numbers out of range do not throw: a dimension reads as -1 and a corner as null.
  EXPECT_EQ(Box.GetDimension(0), -1);
  EXPECT_EQ(Box.GetDimension(7), -1);
  EXPECT_EQ(Box.P(0), nullptr);
  EXPECT_EQ(Box.P(9), nullptr);
}

TEST(Box, WritingADimensionKeepsTheOthers) {
  TBox Box(2, 4, 6, 1, 1, 1);
  // The box grows about its centre: Y now runs from -4 to 6, so its middle stays at 1.
  Box.SetWidth(10);
  EXPECT_EQ(Box.Length(), 2);
  EXPECT_EQ(Box.Width(), 10);
  EXPECT_EQ(Box.Height(), 6);
  EXPECT_EQ(Box.Y(), 1);
  Box.SetZ(-3);
  EXPECT_EQ(Box.Z(), -3);
  EXPECT_EQ(Box.Height(), 6);
  Box.SetDimension(9, 100); // no such dimension
  EXPECT_EQ(Box.Length(), 2);
}

TEST(Box, RotatedBoxMeasuresItsBoundingBoxAndWritingRealigns) {
  TBox Box(2, 2, 2, 0, 0, 0);
  Box.Transform(AxisRotationMatrix(ZAxis, std::numbers::pi / 4));
  EXPECT_NEAR(Box.Length(), 2 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(Box.Width(), 2 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(Box.Height(), 2, 1e-12);
  // Writing X rebuilds the corners from the measured sizes, so the rotation is lost: the result is
  // an aligned box of about 2.83 x 2.83 x 2 around X = 1.
  Box.SetX(1);
  ExpectPoint(*Box.P(1), {1 - std::sqrt(2.0), -std::sqrt(2.0), -1});
  ExpectPoint(*Box.P(7), {1 + std::sqrt(2.0), std::sqrt(2.0), 1});
}

TEST(Box, SizeAndOrientatedBoxBuildTheLayout) {
  TBox Box(MakeMaxMin(1, 2, 3, 4, 5, 6));
  ExpectPoint(*Box.P(1), {1, 2, 3});
  ExpectPoint(*Box.P(6), {4, 2, 6});
  TOrientatedBox O;
  O.Centre = {10, 0, 0};
  O.Axis1 = {0, 1, 0};
  O.Axis2 = {-1, 0, 0};
  O.Axis3 = {0, 0, 1};
  O.Extent1 = 2;
  O.Extent2 = 4;
  O.Extent3 = 6;
  Box.SetOrientated(O);
  // P5 = Centre + Axis1 - 2 Axis2 - 3 Axis3.
  ExpectPoint(*Box.P(5), {12, 1, -3});
  // Length is measured along world X, which Axis2 follows, so it takes Extent2; the width takes
  // Extent1. The extents are full sizes, of which P5 above uses half.
  EXPECT_NEAR(Box.Length(), 4, 1e-12);
  EXPECT_NEAR(Box.Width(), 2, 1e-12);
}

TEST(Box, ZeroSizeBoxIsDegenerateButWhole) {
  TBox Box;
  for (int i = 1; i <= 8; ++i) ExpectPoint(*Box.P(i), {0, 0, 0});
  EXPECT_EQ(Box.Volume().Volume, 0);
  const auto Faces = Box.Polygons();
  // Triangles without area are still listed, so the count does not depend on the box's size.
  ASSERT_EQ(Faces->Count(), 12);
  for (const TPolygon* F : *Faces) EXPECT_EQ(F->Area(), 0);
}

TEST(Box, CopyAndAssignTakeEveryCorner) {
  TBox Box(2, 4, 6, 1, 1, 1);
  Box.P(3)->R = 7;
  const auto Copy = Box.Copy();
  for (int i = 1; i <= 8; ++i) ExpectPoint(*Copy->P(i), PointToVector(*Box.P(i)), 0);
  EXPECT_EQ(Copy->P(3)->R, 7);
  EXPECT_NE(Copy->P(1), Box.P(1));
}

TEST(Box, TrianglesPointOutwards) {
  TBox Box(2, 4, 6, 1, 1, 1);
  const auto Faces = Box.Polygons();
  ASSERT_EQ(Faces->Count(), 12);
  double Area = 0;
  for (const TPolygon* F : *Faces) {
    const auto N = F->Normal();
    const auto C = F->Centre();
    // VectorSubtract yields its second argument minus its first, so this runs from the box's
    // centre to the triangle. On the side X = 0 its X is 0 - 1 = -1, which gives a positive
    // product with a normal along -X.
    const TMVector Out = VectorSubtract(TMVector{1, 1, 1}, PointToVector(*C));
    EXPECT_GT(DotProduct(PointToVector(*N), Out), 0);
    Area += F->Area();
  }
  EXPECT_NEAR(Area, 88, 1e-9);
  // The list holds copies: moving a corner of the box leaves the triangles alone.
  Box.P(2)->X = 99;
  EXPECT_EQ(Faces->GetPolygon(0)->P1()->X, 0);
}

TEST(Box, RenderedFacesHaveAxisNormalsAndTheirOwnCorners) {
  TBox Box(2, 4, 6, 1, 1, 1);
  const auto Faces = Box.Faces();
  // The faces come in pairs for X, Z and Y, the low side first. Their corners lie half a size out
  // along the normal: 1, 3 and 2 for the three pairs.
  const TMVector Normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}};
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(Faces[f].Normal.X, Normals[f].X);
    EXPECT_EQ(Faces[f].Normal.Y, Normals[f].Y);
    EXPECT_EQ(Faces[f].Normal.Z, Normals[f].Z);
    // Every corner of a face lies on the side its normal points to.
    for (const TMVector& C : Faces[f].Corners)
      EXPECT_NEAR(DotProduct(VectorSubtract(TMVector{1, 1, 1}, C), Normals[f]),
                  std::fabs(DotProduct({1, 2, 3}, Normals[f])), 1e-12);
  }
  ExpectPoint(*Box.P(4), Faces[0].Corners[0]);
  ExpectPoint(*Box.P(1), Faces[0].Corners[3]);
}

TEST(Box, DrawsTwelveEdgesInItsOrder) {
  TBox Box(2, 4, 6, 1, 1, 1);
  RecordingGraphics View;
  Box.Draw(View);
  ASSERT_EQ(View.Count(RecordingGraphics::kLine), 12);
  auto Is = [&](int Item, int A, int B) {
    ExpectPoint(*Box.P(A), View.Items[Item].Points[0], 0);
    ExpectPoint(*Box.P(B), View.Items[Item].Points[1], 0);
  };
  // Items 0 and 3 open and close the loop at X = 0, items 4, 5 and 7 cross over to X = 2, and
  // items 8 and 11 open and close the loop there. The direction of an edge counts too.
  Is(0, 1, 2);
  Is(3, 4, 1);
  Is(4, 1, 5);
  Is(5, 2, 8);
  Is(7, 4, 6);
  Is(8, 5, 6);
  Is(11, 8, 5);
}

TEST(Box, TextBlockHasEightLinesWithSeparatedFields) {
  TBox Box(2, 4, 6, 1, 1, 1);
  std::ostringstream Out;
  Box.WriteDataToFile(Out);
  EXPECT_EQ(Out.str(),
            "     0.000     -1.000     -2.000\n"
            "     0.000      3.000     -2.000\n"
            "     0.000      3.000      4.000\n"
            "     0.000     -1.000      4.000\n"
            "     2.000     -1.000     -2.000\n"
            "     2.000     -1.000      4.000\n"
            "     2.000      3.000      4.000\n"
            "     2.000      3.000     -2.000\n");
}

TEST(Box, LargeCoordinatesStayReadable) {
  // Y runs from -40000 to 0, and "-40000.000" fills all ten characters of its field, so only the
  // blank between fields keeps it apart from the number before it.
  TBox Box(20000, 40000, 2, -20000, -20000, 0);
  std::stringstream Block;
  Box.WriteDataToFile(Block);
  TBox Read;
  Read.ReadDataFromFile(Block);
  for (int i = 1; i <= 8; ++i) ExpectPoint(*Read.P(i), PointToVector(*Box.P(i)), 1e-9);
}

TEST(Box, ReadsBlankSeparatedAndTouchingFixedFields) {
  // Older files wrote three touching ten-character fields; a large value fills its field.
  std::string Block;
  // The first two numbers touch, so splitting at blanks alone would find two values where three
  // are needed.
  for (int i = 0; i < 8; ++i) Block += "-10000.000-20000.500    30.250\n";
  std::istringstream In(Block);
  TBox Box;
  Box.ReadDataFromFile(In);
  ExpectPoint(*Box.P(1), {-10000, -20000.5, 30.25});
  ExpectPoint(*Box.P(8), {-10000, -20000.5, 30.25});
  std::istringstream Loose("1 2 3\n4\t5 6\n7 8 9\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n");
  Box.ReadDataFromFile(Loose);
  ExpectPoint(*Box.P(2), {4, 5, 6});
  ExpectPoint(*Box.P(8), {5, 5, 5});
  // Each corner takes the first three numbers of its line; the rest of the line is passed over.
  std::istringstream Trailing("1 2 3 1\n4 5 6 P2\n7 8 9\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n6 6 6 ; top\n");
  Box.ReadDataFromFile(Trailing);
  ExpectPoint(*Box.P(1), {1, 2, 3});
  ExpectPoint(*Box.P(2), {4, 5, 6});
  ExpectPoint(*Box.P(8), {6, 6, 6});
}

TEST(Box, BadLineRaisesNamingItAndKeepsCornersReadBefore) {
  // The third line fails at its second number. P3 staying at the origin shows that the 7 read
  // before it was not stored.
  std::istringstream In("1 2 3\n4 5 6\n7 x 9\n");
  TBox Box;
  try {
    Box.ReadDataFromFile(In);
    FAIL() << "no error";
  } catch (const EInOutError& E) {
    EXPECT_NE(std::string(E.what()).find("7 x 9"), std::string::npos) << E.what();
  }
  ExpectPoint(*Box.P(2), {4, 5, 6});
  ExpectPoint(*Box.P(3), {0, 0, 0});
  std::istringstream Short("1 2 3\n");
  EXPECT_THROW(Box.ReadDataFromFile(Short), EInOutError);
  // 1e400 is beyond the range of a double (about 1.8e308) and counts as an error, not as infinity;
  // P2 keeps its Z of 6.
  std::istringstream Overflow("1 2 3\n4 5 1e400\n");
  EXPECT_THROW(Box.ReadDataFromFile(Overflow), EInOutError);
  ExpectPoint(*Box.P(2), {4, 5, 6});
}

TEST(Box, SavesHeaderAndBlock) {
  const std::string Name = ::testing::TempDir() + "box_test.txt";
  TBox(1, 1, 1, 0, 0, 0).SaveToFile(Name);
  std::ifstream In(Name);
  std::string First, Second;
  std::getline(In, First);
  std::getline(In, Second);
  EXPECT_EQ(First, "[TBox]");
  EXPECT_EQ(Second, "    -0.500     -0.500     -0.500");
  EXPECT_THROW(TBox().SaveToFile("/nonexistent-folder/box.txt"), EInOutError);
}

// The recording view maps pixel = 10 x world (Y up), the mouse ray runs along -Z.
TEST(Box, PickingByPointStopsAtANearCorner) {
  TBox Box(2, 2, 2, 0, 0, 0); // corners at +-1: pixels +-10
  RecordingGraphics View;
  // The corner at pixel (-10, 10) is 2 away, within the reach of 5. From (0, 13) the nearest
  // corners are sqrt(100 + 9) = 10.4 away, so the 3 expected there must come from an edge.
  EXPECT_NEAR(Box.SelectByPoint({-10, 12}, View, 5), 2, 1e-12);
  // A point beside the middle of an edge: the corners are far, the edge is 3 pixels away.
  EXPECT_NEAR(Box.SelectByPoint({0, 13}, View, 5), 3, 1e-9);
  // Nothing within reach: the smallest distance found.
  EXPECT_NEAR(Box.SelectByPoint({0, 40}, View, 5), 30, 1e-9);
  EXPECT_NEAR(MaxMinBoxScreenDistance(MakeMaxMin(-1, -1, -1, 1, 1, 1), {0, 13}, View, 5), 3, 1e-9);
}

TEST(Box, PickingByRectangleTouchesAnEdge) {
  TBox Box(2, 2, 2, 0, 0, 0);
  RecordingGraphics View;
  // This rectangle holds no corner; the edge at pixel Y = -10 merely passes through it.
  EXPECT_TRUE(Box.SelectByRect({-2, -12, 2, -8}, View));
  EXPECT_FALSE(Box.SelectByRect({-5, -5, 5, 5}, View)); // inside, touching no edge
  EXPECT_FALSE(Box.SelectByRect({20, 20, 30, 30}, View));
  EXPECT_TRUE(MaxMinBoxInRect(MakeMaxMin(-1, -1, -1, 1, 1, 1), {8, -2, 12, 2}, View));
}

TEST(Box, FreeRoutinesDrawTheBoxEdges) {
  const TMaxMin B = MakeMaxMin(0, 0, 0, 1, 2, 3);
  RecordingGraphics View;
  DrawMaxMinBox(B, View);
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), 12);
  double Total = 0;
  for (const auto& I : View.Items) Total += DistanceBetweenPoints(I.Points[0], I.Points[1]);
  EXPECT_NEAR(Total, 4 * (1 + 2 + 3), 1e-12);

  RecordingGraphics Orientated;
  DrawOrientatedBox(TOrientatedBox(B), Orientated);
  // Each strip is a closed loop of five points, the first repeated at the end, so two strips and
  // four lines make up the twelve edges.
  ASSERT_EQ(Orientated.Count(RecordingGraphics::kStrip), 2);
  EXPECT_EQ(Orientated.Count(RecordingGraphics::kLine), 4);
  const auto& Bottom = Orientated.Items[0].Points;
  ASSERT_EQ(Bottom.size(), 5u);
  EXPECT_NEAR(Bottom[0].X, 0, 1e-12);
  EXPECT_NEAR(Bottom[0].Y, 0, 1e-12);
  EXPECT_NEAR(Bottom[1].X, 1, 1e-12);
  EXPECT_NEAR(Bottom[1].Y, 0, 1e-12);
  EXPECT_NEAR(Bottom[4].X, 0, 1e-12);
  for (const auto& P : Bottom) EXPECT_NEAR(P.Z, 0, 1e-12);
  EXPECT_NEAR(Orientated.Items[1].Points[0].Z, 3, 1e-12);
}

TEST(Box, CornerBracketsLeaveTheMiddleThirdOpen) {
  RecordingGraphics View;
  DrawBoxCornerBrackets(MakeMaxMin(-1, -1, -1, 1, 1, 1), View);
  ASSERT_EQ(View.Count(RecordingGraphics::kLine), 24);
  // The first edge of the box enlarged to +-1.05 runs along X at Y = Z = -1.05.
  const auto& A = View.Items[0].Points;
  const auto& B = View.Items[1].Points;
  // The enlarged edge is 2.1 long: one piece runs from -1.05 to -0.357, the other from 1.05 back
  // to 0.357.
  EXPECT_NEAR(A[0].X, -1.05, 1e-6);
  EXPECT_NEAR(A[1].X, -1.05 + 0.33 * 2.1, 1e-6);
  EXPECT_NEAR(B[0].X, 1.05, 1e-6);
  EXPECT_NEAR(B[1].X, -1.05 + 0.67 * 2.1, 1e-6);
  EXPECT_NEAR(A[0].Y, -1.05, 1e-6);
  // Every pair starts at the low end of its edge and at its high end.
  for (int i = 0; i < 24; i += 2) {
    // The ends of an edge differ in one coordinate, so the sum of all three is smaller at the low
    // end.
    const TMVector Low = View.Items[i].Points[0], High = View.Items[i + 1].Points[0];
    EXPECT_LT(Low.X + Low.Y + Low.Z, High.X + High.Y + High.Z) << i;
  }
}

} // namespace
} // namespace hulvane
