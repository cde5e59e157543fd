/*
 * Exercises TCircle and TArc through their points, records, polylines and text blocks. A circle is
 * addressed by its centre at index 0 and four quadrant points at 1 to 4, an arc by its start,
 * middle and end at 0 to 2. Both are built, drawn into a RecordingGraphics, written out and read
 * back. Transform differs between them: a circle changes in place, while an arc hands back a new
 * one and stays as it was.
 */
#include "kernel/CircleArc.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "kernel/KernelFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::ExpectNearVector;
using testing::RecordingGraphics;

// Reads through the pointer without a check, so the point must not be null.
TMVector Vec(const TRPoint* P) { return {P->X, P->Y, P->Z}; }

TEST(Circle, PointsFollowTheCircleRecord) {
  TCircle Circle(MakeCircle({1, 2, 3}, {0, 0, 1}, 2));
  const TMCircle C = Circle.Circle();
  ExpectNearVector(Vec(Circle.GetPoint(1)), {1 + 2 * C.U.X, 2 + 2 * C.U.Y, 3 + 2 * C.U.Z});
  ExpectNearVector(Vec(Circle.GetPoint(1)), {-1, 2, 3}); // U is -X for a normal along Z
  ExpectNearVector(Vec(Circle.GetPoint(3)), {3, 2, 3});
  EXPECT_DOUBLE_EQ(Circle.Radius(), 2);
  ExpectNearVector(Circle.Normal(), {0, 0, 1});
  // The sign of a radius is dropped: -5 is kept as 5.
  Circle.SetRadius(-5);
  EXPECT_DOUBLE_EQ(Circle.Radius(), 5);
  ExpectNearVector(Vec(Circle.Centre(0)), {1, 2, 3});
  Circle.SetNormal({1, 0, 0});
  ExpectNearVector(Circle.Normal(), {1, 0, 0});
  EXPECT_NEAR(Circle.Radius(), 5, 1e-12);
  // Moving the centre moves the whole circle; moving a quadrant point moves only that point.
  Circle.EditPoint(0, {0, 0, 0});
  ExpectNearVector(Vec(Circle.Centre(0)), {0, 0, 0});
  EXPECT_NEAR(Circle.Radius(), 5, 1e-12);
  // The radius stays 5 with point 4 far off the circle, so it is not measured from that point.
  Circle.EditPoint(4, {9, 9, 9});
  ExpectNearVector(Vec(Circle.GetPoint(4)), {9, 9, 9});
  EXPECT_NEAR(Circle.Radius(), 5, 1e-12);

  // Points 1 and 3 face each other across the centre, as do 2 and 4; the centre has no opposite
  // and gives -1.
  EXPECT_EQ(TCircle::OppositePointIndex(0), -1);
  EXPECT_EQ(TCircle::OppositePointIndex(2), 4);
  EXPECT_EQ(TCircle::OppositePointIndex(3), 1);
  EXPECT_THROW(Circle.GetPoint(5), Exception);
}

TEST(Circle, ThroughThreePointsAndFromAnArc) {
  TCircle Circle({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  ExpectNearVector(Vec(Circle.Centre(0)), {0, 0, 0}, 1e-12);
  EXPECT_NEAR(Circle.Radius(), 1, 1e-12);
  TArc Arc({2, 0, 0}, {0, 2, 0}, {-2, 0, 0});
  TCircle FromArc;
  FromArc.Assign(Arc);
  EXPECT_NEAR(FromArc.Radius(), 2, 1e-12);
  ExpectNearVector(Vec(FromArc.GetPoint(3)), {2, 0, 0}, 1e-12); // point 3 at the arc's start
  auto Copy = FromArc.Copy();
  for (int i = 0; i < 5; ++i) ExpectNearVector(Vec(Copy->GetPoint(i)), Vec(FromArc.GetPoint(i)), 0);
  Copy->Transform(TranslationMatrix(1, 0, 0));
  ExpectNearVector(Vec(Copy->Centre(0)), {1, 0, 0}, 1e-12);
}

TEST(Circle, PolylineDrawingAndSize) {
  TCircle Circle(MakeCircle({0, 0, 0}, {0, 0, 1}, 1));
  auto Line = Circle.Polyline();
  ASSERT_TRUE(Line);
  // A full turn in 100 steps of 3.6 degrees needs 101 samples. The last repeats the first only to
  // within rounding, hence the tolerance below.
  ASSERT_EQ(Line->Count(), 101);
  ExpectNearVector(Vec(Line->GetPoint(0)), Vec(Line->GetPoint(100)), 1e-12);
  for (const TRPoint* P : *Line) EXPECT_NEAR(std::hypot(P->X, P->Y), 1, 1e-12);
  RecordingGraphics View;
  Circle.Draw(View);
  ASSERT_EQ(View.Items.size(), 1u);
  EXPECT_EQ(View.Items[0].What, RecordingGraphics::kStrip);
  EXPECT_EQ(View.Items[0].Points.size(), 101u);
  const TMaxMin Box = Circle.Size();
  EXPECT_NEAR(Box.MaxX, 1, 1e-12);
  EXPECT_NEAR(Box.MinY, -1, 1e-12);
  auto Points = Circle.PolylinePoints();
  ASSERT_EQ(Points->Count(), 5);
  ExpectNearVector(Vec(Points->GetPoint(0)), {0, 0, 0}, 0);
  // Five points at the origin: a circle of radius 0 about a Z normal, all samples at the centre.
  TCircle Degenerate;
  auto Dot = Degenerate.Polyline();
  ASSERT_TRUE(Dot);
  for (const TRPoint* P : *Dot) ExpectNearVector(Vec(P), {0, 0, 0}, 0);
}

TEST(Circle, TextBlockRoundTripRebuildsTheQuadrantPoints) {
  TCircle Circle(MakeCircle({1.5, -2, 0.25}, {0, 1, 1}, 2.5));
  Circle.EditPoint(3, {7, 7, 7}); // not on an axis: not kept
  // The name is copied into a string because the text setlocale returns may be overwritten by the
  // next call.
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  // This locale writes a decimal comma, which would turn 2.5 into 2,5 and clash with the commas
  // between coordinates. Where it is not installed, setlocale leaves the current locale in force.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  std::ostringstream Out;
  Circle.WriteDataToFile(Out);
  std::setlocale(LC_ALL, Saved.c_str());
  // The 35 characters are 11 for the radius line, 21 for the centre line and the first 3 of the
  // normal's, whose digits are compared as numbers further down.
  EXPECT_EQ(Out.str().substr(0, 35), "Radius=2.5\nCentre=(1.5,-2,0.25)\nNor");
  TCircle Read;
  std::istringstream In(Out.str());
  Read.ReadDataFromFile(In);
  EXPECT_NEAR(Read.Radius(), 2.5, 1e-12);
  ExpectNearVector(Vec(Read.Centre(0)), {1.5, -2, 0.25}, 1e-12);
  ExpectNearVector(Read.Normal(), Circle.Normal(), 1e-12);
  // Point 3 stood at (7, 7, 7) when the block was written; lying 2.5 from the centre again shows
  // that it was rebuilt.
  EXPECT_NEAR(DistanceBetweenPoints(Vec(Read.GetPoint(3)), {1.5, -2, 0.25}), 2.5, 1e-12);
  const std::string File = ::testing::TempDir() + "circle_block.txt";
  Circle.SaveToFile(File);
  std::ifstream Stored(File);
  std::string Header;
  // The header has to be taken off first, as the reader is handed the stream at the radius line.
  std::getline(Stored, Header);
  EXPECT_EQ(Header, "[TCircle]");
  TCircle FromFile;
  FromFile.ReadDataFromFile(Stored);
  EXPECT_NEAR(FromFile.Radius(), 2.5, 1e-12);
  std::remove(File.c_str());
  std::istringstream Bad("Radius=x\nCentre=(0,0,0)\nNormal=(0,0,1)\n");
  EXPECT_THROW(Read.ReadDataFromFile(Bad), Exception);
}

TEST(Arc, RecordRoundTripAndPoints) {
  TMArc Record = ArcFromAngles({1, 1, 0}, {0, 0, 1}, 3, 0, 2.0);
  TArc Arc(Record);
  const TMArc Back = Arc.Arc();
  ExpectNearVector(Back.Centre, {1, 1, 0}, 1e-12);
  EXPECT_NEAR(Back.Radius, 3, 1e-12);
  EXPECT_NEAR(Back.EndAngle, 2.0, 1e-12);
  ExpectNearVector(Vec(Arc.MidPoint()), PointOnArc(Record, 0.5), 1e-12);
  EXPECT_EQ(Arc.Count(), 3);
  // Compares addresses: GetPoint hands out the same point objects as the named accessors.
  EXPECT_EQ(Arc.GetPoint(0), Arc.StartPoint());
  EXPECT_EQ(Arc.GetPoint(2), Arc.EndPoint());
  try {
    Arc.GetPoint(3);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TArc.GetPoint - Index 3 out of bounds, only 0..2 allowed");
  }
  Arc.SetMode(at2PointsCtr);
  // The arc gets its own middle point back, so the coordinates stay and only the mode changes, to
  // at3Points.
  Arc.SetMidPoint(*Arc.GetPoint(1));
  EXPECT_EQ(Arc.Mode(), at3Points);
}

TEST(Arc, TransformReturnsANewArc) {
  TArc Arc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  auto Moved = Arc.Transform(TranslationMatrix(0, 0, 5));
  ExpectNearVector(Vec(Moved->StartPoint()), {1, 0, 5});
  ExpectNearVector(Vec(Arc.StartPoint()), {1, 0, 0}, 0);
  auto Copy = Arc.Copy();
  ExpectNearVector(Vec(Copy->EndPoint()), {-1, 0, 0}, 0);
}

TEST(Arc, DrawingPolylineAndTextBlock) {
  TArc Arc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  auto Line = Arc.Polyline();
  ASSERT_TRUE(Line);
  ASSERT_EQ(Line->Count(), 101);
  ExpectNearVector(Vec(Line->GetPoint(0)), {1, 0, 0}, 1e-12);
  // Sample 50 of 100 steps is halfway along the arc, which here is its middle point.
  ExpectNearVector(Vec(Line->GetPoint(50)), {0, 1, 0}, 1e-12);
  ExpectNearVector(Vec(Line->GetPoint(100)), {-1, 0, 0}, 1e-12);
  EXPECT_NEAR(Arc.Size().MaxY, 1, 1e-12);
  EXPECT_EQ(Arc.PolylinePoints()->Count(), 3);
  RecordingGraphics View;
  Arc.Draw(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kStrip), 1);
  // Three collinear points: a zero arc that is neither drawn nor turned into a polyline.
  TArc Straight({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  RecordingGraphics Empty;
  Straight.Draw(Empty);
  EXPECT_TRUE(Empty.Items.empty());
  EXPECT_EQ(Straight.Polyline(), nullptr);

  std::ostringstream Out;
  Arc.WriteDataToFile(Out);
  EXPECT_EQ(Out.str(), "StartPoint=(1,0,0)\nMidPoint=(0,1,0)\nEndPoint=(-1,0,0)\n");
  TArc Read;
  // Blanks around a number and an exponent are accepted.
  std::istringstream In("StartPoint=(1.5,0,0)\nMidPoint=(0, 1e-3 ,0)\nEndPoint=(-1,0,2)\n");
  Read.ReadDataFromFile(In);
  ExpectNearVector(Vec(Read.StartPoint()), {1.5, 0, 0}, 0);
  ExpectNearVector(Vec(Read.MidPoint()), {0, 1e-3, 0}, 0);
  ExpectNearVector(Vec(Read.EndPoint()), {-1, 0, 2}, 0);
  // The points read before a bad number keep their new values.
  std::istringstream Bad("StartPoint=(2,0,0)\nMidPoint=(0,one,0)\nEndPoint=(-1,0,2)\n");
  // A failed read can leave the arc partly updated, so a caller who needs the old arc must take a
  // Copy first.
  EXPECT_THROW(Read.ReadDataFromFile(Bad), Exception);
  ExpectNearVector(Vec(Read.StartPoint()), {2, 0, 0}, 0);
}

} // namespace
} // namespace hulvane
