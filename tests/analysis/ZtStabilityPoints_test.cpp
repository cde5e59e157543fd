// Points of interest and the deck line: heights above a waterplane, mirrored images, the heel at
// which each first immerses on a righting-lever curve (measured against the closed form of a
// wall-sided box), the deck chain over the centreline and the text form of the points.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "AnalysisFixtures.h"
#include "analysis/ZtStabilityPoints.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::TFloatingBox;
// Angles held by the points, planes and curves are in radians; whole-degree test values are
// multiplied by this.
constexpr double PointDeg = M_PI / 180;

// The normal has unit length, so a point's height is Y sin(heel) + Z cos(heel) - Offset, and X has
// no influence. Positive heel therefore raises points at +Y and lowers those at -Y. Offset is
// measured along the normal, not up the centreline: at 10 degrees and Offset 1 the plane cuts Y =
// 0 at Z = 1 / cos(10°), about 1.015.
TMPlane HeeledPlane(double HeelDegrees, double Offset) {
  return {{0, std::sin(HeelDegrees * PointDeg), std::cos(HeelDegrees * PointDeg)}, Offset};
}

int Handles(const testing::RecordingGraphics& G, TEditHandleIcon Icon) {
  int N = 0;
  // The comparison adds 0 or 1 per recorded item; the kind is tested as well as the icon, so that
  // recorded lines and polylines are never counted.
  for (const auto& I : G.Items) N += I.What == testing::RecordingGraphics::kHandle && I.Icon == Icon;
  return N;
}

TEST(PointsOfInterest, AddNamesTheNextFreePointWithoutRegardToCase) {
  TPointsOfInterest Points;
  EXPECT_EQ(Points.Add()->Name(), "Point1");
  EXPECT_EQ(Points.Add()->Name(), "Point2");
  EXPECT_EQ(Points.Add()->Name(), "Point3");
  TPointsOfInterest Mixed;
  Mixed.Add("point1");
  // The two spellings differ from "Point1" and "Point2" only in case, yet both numbers must count
  // as taken, which leaves Point3 as the next free name.
  Mixed.Add("POINT2");
  EXPECT_EQ(Mixed.Add()->Name(), "Point3");
  // A name given by the caller is taken as it is, even twice.
  EXPECT_EQ(Mixed.Add("point1", {1, 2, 3})->Name(), "point1");
  // The repeated "point1" is a point of its own: the list now holds point1, POINT2, Point3,
  // point1. A lookup by name must settle on the first of the two, index 0.
  EXPECT_EQ(Mixed.Count(), 4);
  EXPECT_EQ(Mixed.IndexOf("Point1"), 0);
  // Deleting by name ignores case too. The leading point1 goes, so POINT2 moves up to the front.
  Mixed.Delete("POINT1");
  EXPECT_EQ(Mixed.First()->Name(), "POINT2");
  EXPECT_THROW(Mixed.GetPoint(7), Exception);
}

TEST(PointsOfInterest, AMirroredPointTakesTheLowerOfItsTwoHeights) {
  const TMPlane Plane = HeeledPlane(10, 1);
  const struct {
    TMVector P;
    bool Mirrored;
  } Cases[] = {{{5, 2, 1.5}, true}, {{5, -2, 1.5}, true}, {{5, 2, 1.5}, false}, {{5, -2, 1.5}, false}, {{3, 0, 0.8}, true}};
  // For {5, 2, 1.5} the heights are 0.347 + 1.477 - 1 = 0.825 for the point and -0.347 + 1.477 - 1
  // = 0.130 for its image, so the mirrored case expects 0.130. Only {3, 0, 0.8} is under water:
  // 0.788 - 1 = -0.212.
  for (const auto& Case : Cases) {
    TPointOfInterest Point(Case.P);
    Point.SetMirrored(Case.Mirrored);
    // Signed distances worked out by hand: n . P - offset.
    const double Own = Case.P.Y * std::sin(10 * PointDeg) + Case.P.Z * std::cos(10 * PointDeg) - 1;
    const double Image = -Case.P.Y * std::sin(10 * PointDeg) + Case.P.Z * std::cos(10 * PointDeg) - 1;
    const double Expected = Case.Mirrored ? std::min(Own, Image) : Own;
    EXPECT_NEAR(Point.ImmersionHeight(Plane), Expected, 1e-12) << Case.P.Y << " " << Case.Mirrored;
    EXPECT_EQ(Point.Immersed(Plane), Expected <= 0);
  }
}

TEST(PointsOfInterest, AMirroredPointOnTheCentrelineIsDrawnOnce) {
  const struct {
    double Y;
    int Markers;
  } Cases[] = {{2, 2}, {-2, 2}, {1e-4, 1}, {0, 1}, {2e-4, 2}};
  // A mirrored point has a second copy at -Y, but two copies on the same spot would put one marker
  // on the other. The cases bracket the tolerance: |Y| = 1e-4 still counts as the centreline, 2e-4
  // does not.
  for (const auto& Case : Cases) {
    TPointOfInterest Point(1, Case.Y, 3);
    Point.SetMirrored(true);
    testing::RecordingGraphics G;
    Point.Draw(G);
    EXPECT_EQ(Handles(G, eiMarker), Case.Markers) << Case.Y;
    testing::RecordingGraphics Marks;
    // With false as the last argument each copy gets its own mark, so the count must agree with
    // that of Draw.
    Point.DrawImmersion(Marks, HeeledPlane(10, 1), false);
    EXPECT_EQ(Handles(Marks, eiMarker), Case.Markers) << Case.Y;
  }
  // The critical mark alone is the lower copy's: heeled by +10 degrees the image at -Y is lower.
  TPointOfInterest Point(1, 2, 3);
  Point.SetMirrored(true);
  testing::RecordingGraphics G;
  // The heights are 0.347 + 2.954 - 1 = 2.302 at Y = 2 and -0.347 + 2.954 - 1 = 1.607 at Y = -2,
  // so the single mark belongs to the image.
  Point.DrawImmersion(G, HeeledPlane(10, 1), true);
  // The count is asserted before the loop, which would pass without checking anything if no marker
  // had been recorded.
  ASSERT_EQ(Handles(G, eiMarker), 1);
  for (const auto& I : G.Items)
    if (I.What == testing::RecordingGraphics::kHandle) {
      // An exact comparison is right here, because changing the sign of a double does not round.
      EXPECT_EQ(I.Points[0].Y, -2);
    }
}

TEST(PointsOfInterest, ImmersedMarksAreDrawnInTheImmersedColour) {
  TPointsOfInterest Points;
  Points.Add("Dry", {1, 0, 2});
  Points.Add("Wet", {1, 0, 0.5});
  testing::RecordingGraphics G;
  // A colour different from both mark colours is set first, so that the last check can tell
  // whether drawing puts the caller's line colour back.
  G.SetLineColor(clBlack);
  // The plane is level at height 1: "Dry" stands 1 above it and "Wet" 0.5 below. The first colour
  // is for dry points, the second for immersed ones, and the marks come in list order.
  Points.DrawImmersion(G, HeeledPlane(0, 1), TColor(0xFF00), TColor(0xFF), false);
  std::vector<TColor> Colours;
  for (const auto& I : G.Items)
    if (I.What == testing::RecordingGraphics::kHandle) Colours.push_back(I.Color);
  EXPECT_EQ(Colours, (std::vector<TColor>{TColor(0xFF00), TColor(0xFF)}));
  EXPECT_EQ(G.GetLineColor(), clBlack);
}

TEST(PointsOfInterest, APointUnderWaterAtEquilibriumIsImmersedWithoutASearch) {
  const TFloatingBox Box;
  const auto Curve = Box.Curve();
  TPointsOfInterest Points;
  TPointOfInterest* Wet = Points.Add("Inlet", {10, 1, 0.5});
  TPointOfInterest* Dry = Points.Add("Vent", {10, 2, 1.5});
  // The equilibrium position has to be evaluated before the immersion angles; it gives each point
  // its distance to the waterplane at rest.
  Points.EvaluateEquilibriumPosition(Curve->FHeel(0));
  EXPECT_EQ(Points.CriticalPointEquilibrium(), Wet);
  EXPECT_NEAR(Wet->DistanceToWaterplane(), 0.5 - Box.Draught, 1e-6);
  Points.EvaluateImmersionAngle(Curve.get());
  EXPECT_EQ(Wet->ImmersionState(), isImmersed);
  // No heel can be named for a point that is already under water, so the angle keeps its "none"
  // value although the calculated flag is set. Code that uses the angle must look at the state,
  // not at the flag alone.
  EXPECT_EQ(Wet->ImmersionAngle(), NoImmersionAngle());
  EXPECT_TRUE(Wet->ImmersionAngleCalculated());
  EXPECT_EQ(Dry->ImmersionState(), isImmersesUnderHeel);
  // The point already under water is the first to immerse.
  EXPECT_EQ(Points.CriticalPointImmersion(), Wet);
  // Clearing also drops the critical point, so no result of the earlier curve can be read until
  // the next evaluation.
  Points.ClearEquilibriumAngle();
  EXPECT_FALSE(Wet->ImmersionAngleCalculated());
  EXPECT_EQ(Points.CriticalPointImmersion(), nullptr);
}

TEST(PointsOfInterest, ImmersionAnglesAndLeversMatchTheWallSidedBox) {
  TFloatingBox Deep;
  TFloatingBox Shallow;
  Shallow.Draught = 1.2;
  // Two draughts give two freeboards, and so different immersion angles for the same three points.
  for (TFloatingBox* Box : {&Deep, &Shallow}) {
    const auto Curve = Box->Curve();
    TPointsOfInterest Points;
    TPointOfInterest* Starboard = Points.Add("Vent, stbd", {10, 2, 1.5});
    TPointOfInterest* Port = Points.Add("Vent, port", {10, -2, 1.5});
    TPointOfInterest* Low = Points.Add("Scupper", {4, 1.5, 1.3});
    // Only this point is mirrored: it immerses on whichever side goes down. The vents are two
    // separate points, each of which immerses on its own side only.
    Low->SetMirrored(true);
    Points.EvaluateEquilibriumPosition(Curve->FHeel(0));
    Points.EvaluateImmersionAngle(Curve.get());
    for (TPointOfInterest* P : {Starboard, Port, Low}) {
      // The closed form gives a magnitude, hence the fabs around the point's signed angle and
      // lever below.
      const double Expected = Box->ImmersionAngle(P->Position().Y, P->Position().Z);
      ASSERT_EQ(P->ImmersionState(), isImmersesUnderHeel) << P->Name();
      // Linear interpolation between whole degrees: well inside a fiftieth of a degree.
      EXPECT_NEAR(std::fabs(P->ImmersionAngle()), Expected, 0.02 * PointDeg) << P->Name() << " T=" << Box->Draught;
      EXPECT_NEAR(std::fabs(P->GZLever()), Box->WallSidedGZ(Expected), 2e-3) << P->Name();
      EXPECT_GT(P->GZLever() * P->ImmersionAngle(), 0) << "a righting lever, signed as the heel";
    }
    // The two sides immerse under opposite heels.
    EXPECT_LT(Starboard->ImmersionAngle() * Port->ImmersionAngle(), 0);
    // The critical point is the one of the smallest angle.
    const TPointOfInterest* First = Points.CriticalPointImmersion();
    // The pointer is used in the loop that follows, so the test has to stop here when there is no
    // critical point.
    ASSERT_NE(First, nullptr);
    for (TPointOfInterest* P : {Starboard, Port, Low})
      EXPECT_LE(std::fabs(First->ImmersionAngle()), std::fabs(P->ImmersionAngle()));
  }
}

// Righting levers of a made-up body: the waterplane sinks less under positive heel than under
// negative heel, so a centreline point immerses at two different angles.
THydrostaticsData AsymmetricSeries() {
  THydrostaticsData Data;
  for (int H = -60; H <= 60; H += 2) {
    THydrostaticsSummary S;
    S.Heel = H * PointDeg;
    // A point at Z = 1.5 on the centreline has the height 1.5 cos(heel) - offset. It meets the
    // water at acos(1.1 / 1.5) = 42.8 degrees upwards and at acos(1 / 1.5) = 48.2 degrees
    // downwards.
    S.Waterplane = HeeledPlane(H, H >= 0 ? 1.1 : 1.0);
    // Both branches are zero at heel 0, which is the equilibrium. sin(2 heel) turns at -45
    // degrees, before the downward crossing: it is -0.999 at -46, -0.995 at -48 and -0.985 at -50
    // degrees. The lever's trend there is thus opposite to that at the upward crossing.
    S.GZLever = H >= 0 ? std::sin(S.Heel) : std::sin(2 * S.Heel);
    Data.Add(S);
  }
  return Data;
}

TEST(PointsOfInterest, TheCrossingOfSmallerMagnitudeIsKeptWithItsOwnGZState) {
  const THydrostaticsData Data = AsymmetricSeries();
  int K = 0;
  double Equilibrium = 0;
  // The step index and the heel found here are handed on to CalculateImmersionAngle, which
  // searches for crossings from that equilibrium.
  ASSERT_TRUE(Data.FindEquilibrium(K, Equilibrium));
  TPointOfInterest Point(0, 0, 1.5);
  Point.CalculateImmersionAngle(Data, K, Equilibrium);
  // Heights 1.5 cos(heel) - offset: zero at acos(1.1 / 1.5) upwards, acos(1 / 1.5) downwards.
  EXPECT_EQ(Point.ImmersionState(), isImmersesUnderHeel);
  EXPECT_NEAR(Point.ImmersionAngle(), std::acos(1.1 / 1.5), 0.05 * PointDeg);
  // The lever rises through the upward crossing, falls through the downward one: the state is
  // the kept crossing's.
  EXPECT_EQ(Point.GZState(), 1);
  // The lever must belong to the kept angle, so it is compared with the series read at that same
  // heel.
  EXPECT_NEAR(Point.GZLever(), Data.FHeel(Point.ImmersionAngle()).GZLever, 1e-12);
}

TEST(PointsOfInterest, TwoStepsOnTheWaterplaneGiveTheStepNearerTheEquilibrium) {
  THydrostaticsData Data;
  // Heights at 0, 1, 2, 3 degrees: 1, 0.5, 0, 0 (the point lies on the water at two steps).
  const double Heights[] = {1, 0.5, 0, 0};
  for (int H = 0; H < 4; ++H) {
    THydrostaticsSummary S;
    S.Heel = H * PointDeg;
    // The point below has Z = 2, so under this level plane its height is 2 - (2 - Heights[H]) =
    // Heights[H].
    S.Waterplane = {{0, 0, 1}, 2 - Heights[H]};
    // The levers are -0.05, 0.05, 0.15 and 0.25: zero halfway between the first two steps, which
    // is the equilibrium of step 0 and 0.5 degrees passed below.
    S.GZLever = H * 0.1 - 0.05;
    Data.Add(S);
  }
  TPointOfInterest Point(0, 0, 2);
  Point.CalculateImmersionAngle(Data, 0, 0.5 * PointDeg);
  EXPECT_EQ(Point.ImmersionState(), isImmersesUnderHeel);
  // Between 2 and 3 degrees both heights are zero, so linear interpolation has no slope to divide
  // by there. The answer has to be the step at 2 degrees itself.
  EXPECT_NEAR(Point.ImmersionAngle(), 2 * PointDeg, 1e-12);
}

TEST(PointsOfInterest, TooShortASeriesLeavesThePreviousResults) {
  TPointOfInterest Point(0, 2, 3);
  THydrostaticsData One;
  // A single step spans no interval in which a crossing could lie. Such a series and a null one
  // are both ignored without an exception.
  One.Add({});
  Point.EvaluateImmersionAngle(&One);
  Point.EvaluateImmersionAngle(nullptr);
  EXPECT_FALSE(Point.ImmersionAngleCalculated());
  EXPECT_EQ(Point.ImmersionState(), isNotImmersed);
}

TEST(PointsOfInterest, DeletingTheCriticalPointLeavesNoneBehind) {
  const TFloatingBox Box;
  const auto Curve = Box.Curve();
  TPointsOfInterest Points;
  Points.Add("High", {10, 0, 1.5});
  Points.Add("Low", {10, 2, 1.2});
  Points.EvaluateEquilibriumPosition(Curve->FHeel(0));
  Points.EvaluateImmersionAngle(Curve.get());
  // Index 1 is "Low", critical both at rest and under heel, so the deletion below removes the very
  // point that both results refer to.
  ASSERT_EQ(Points.CriticalPointEquilibrium(), Points.GetPoint(1));
  ASSERT_EQ(Points.CriticalPointImmersion(), Points.GetPoint(1));
  // The critical points must not go on pointing at a deleted object. "High" does not take over:
  // both stay null until the list is evaluated again.
  Points.Delete("Low");
  EXPECT_EQ(Points.CriticalPointEquilibrium(), nullptr);
  EXPECT_EQ(Points.CriticalPointImmersion(), nullptr);
  Points.Clear();
  EXPECT_EQ(Points.CriticalPoint(HeeledPlane(0, 1)), nullptr);
}

TEST(PointsOfInterest, APointLineKeepsCommasInItsName) {
  TPointOfInterest Point;
  // The fields are type, X, Y, Z, mirrored flag and name. The name comes last and takes the rest
  // of the line, so its own comma needs no quoting.
  Point.SetText("spUnprotected,1.000,2.000,3.000,True,Vent, fwd");
  EXPECT_EQ(Point.Name(), "Vent, fwd");
  EXPECT_EQ(Point.PointType(), spUnprotected);
  ::ExpectVector({1, 2, 3}, Point.Position());
  EXPECT_TRUE(Point.Mirrored());
  EXPECT_EQ(Point.Text(), "spUnprotected,1.000,2.000,3.000,True,Vent, fwd");
  // The type with or without its prefix, in any case; the flag true when it holds "TRUE".
  Point.SetText("reference,-0.5,0,7.25,false,Hatch");
  EXPECT_EQ(Point.PointType(), spReference);
  EXPECT_FALSE(Point.Mirrored());
  // Writing normalises what was read: the prefix returns, coordinates get three decimals and the
  // flag becomes True or False.
  EXPECT_EQ(Point.Text(), "spReference,-0.500,0.000,7.250,False,Hatch");
}

TEST(PointsOfInterest, BadPointLinesAreRefusedByName) {
  const struct {
    const char* Line;
    const char* Message;
  } Cases[] = {
      {"spReference,one,2,3,True,A", "Unable to convert string to number (one)"},
      {"spDoor,1,2,3,True,A", "TPointOfInterest.ReadFromFile - Unknown point type (spDoor)"},
      {"spReference,1", "Unable to convert string to number ()"},
  };
  for (const auto& Case : Cases) {
    // The start position shows whether a refused line leaves traces. In "spReference,1" X is
    // readable and Y is missing, yet the point must stay at (9, 9, 9), so no coordinate is stored
    // before the others have been read.
    TPointOfInterest Point(9, 9, 9);
    EXPECT_EQ(::MessageOf([&] { Point.SetText(Case.Line); }), Case.Message) << Case.Line;
    ::ExpectVector({9, 9, 9}, Point.Position());
  }
}

TEST(PointsOfInterest, TheListReadsWhatItWrites) {
  TPointsOfInterest Points;
  Points.Add("Vent, fwd", {1, 2, 3})->SetMirrored(true);
  Points.Add("Hatch", {-4, 0, 5.5})->SetPointType(spUnprotected);
  std::ostringstream Out;
  Points.WriteToFile(Out);
  // Lines end in CR LF whatever the platform, and a new point that was given no type is written as
  // spReference.
  EXPECT_EQ(Out.str(), "PointCount=2\r\nspReference,1.000,2.000,3.000,True,Vent, fwd\r\n"
                       "spUnprotected,-4.000,0.000,5.500,False,Hatch\r\n");
  TPointsOfInterest Read;
  std::istringstream In(Out.str());
  Read.ReadFromFile(In);
  ASSERT_EQ(Read.Count(), 2);
  // The texts are compared rather than the coordinates, because the file holds only three
  // decimals.
  EXPECT_EQ(Read.GetPoint(0)->Text(), Points.GetPoint(0)->Text());
  EXPECT_EQ(Read.GetPoint(1)->Text(), Points.GetPoint(1)->Text());

  const struct {
    const char* Text;
    const char* Message;
  } Bad[] = {
      {"PointCount=x\r\n", "'x' is not a valid integer value"},
      {"PointCount=-1\r\n", "TPointsOfInterest.ReadFromFile - Invalid point count (-1)"},
      {"PointCount=3\r\nspReference,1,2,3,False,A\r\n",
       "TPointsOfInterest.ReadFromFile - Unexpected end of file after 1 of 3 points"},
      {"", "TPointsOfInterest.ReadFromFile - Unexpected end of file"},
  };
  // The count is checked before any point is read, and a file that ends early reports how many
  // points it did deliver, here 1 of 3.
  for (const auto& Case : Bad) {
    TPointsOfInterest List;
    std::istringstream F(Case.Text);
    EXPECT_EQ(::MessageOf([&] { List.ReadFromFile(F); }), Case.Message) << Case.Text;
  }
}

TEST(DeckImmersion, AClearedDeckHasTheAngle9999) {
  TDeckImmersion Deck;
  EXPECT_EQ(Deck.ImmersionAngle(), 9999);
  // An empty deck has no point on the centreline to mirror about.
  EXPECT_FALSE(Deck.CanMirror());
  TPolyline Line;
  Line.Add(10, 0, 1.6);
  Line.Add(10, 2, 1.6);
  Deck.Assign(Line);
  const TFloatingBox Box;
  const auto Curve = Box.Curve();
  Deck.EvaluateEquilibriumPosition(Curve->FHeel(0));
  Deck.EvaluateImmersionAngle(Curve.get());
  // This makes sure that the evaluation really replaced 9999; otherwise the check after clearing
  // would prove nothing.
  EXPECT_NE(Deck.ImmersionAngle(), 9999);
  Deck.ClearEquilibriumAngle();
  EXPECT_EQ(Deck.ImmersionAngle(), 9999);
  EXPECT_EQ(Deck.DistanceToWaterplane(), 0);
  EXPECT_EQ(Deck.ImmersionState(), isNotImmersed);
  EXPECT_FALSE(Deck.ImmersionAngleCalculated());
}

TEST(DeckImmersion, AMirroredDeckIsOneChainOverTheCentreline) {
  const struct {
    std::vector<double> Y; // the deck line's points, in order
    bool Mirrored;
    std::vector<double> Expected; // the deck points' Y, in order
  } Cases[] = {
      {{0, 1, 2}, true, {2, 1, 0, -1, -2}},
      {{2, 1, 0}, true, {2, 1, 0, -1, -2}},
      {{0, 1, 2}, false, {0, 1, 2}},
      {{0.5, 1, 2}, true, {0.5, 1, 2}},    // off the centreline: nothing to mirror
      {{-1, 0, 2}, true, {-1, 0, 2}},      // across it
      {{0, -1, -2}, true, {-2, -1, 0, 1, 2}},
      {{0.00005, 1}, true, {1, 0.00005, -1}},
  };
  // A line is mirrored only if one end lies on the centreline and the rest stays on one side. The
  // chain runs from the line's outer end to the centreline and out along the images, with the
  // centreline point used once: three points give five. An end at 0.00005 counts as on the
  // centreline and keeps its own Y.
  for (const auto& Case : Cases) {
    TPolyline Line;
    for (double Y : Case.Y) Line.Add(10, Y, 1.6);
    TDeckImmersion Deck(Line);
    Deck.SetMirrored(Case.Mirrored);
    std::vector<double> Ys;
    for (int I = 0; I < Deck.Points().Count(); ++I) {
      Ys.push_back(Deck.Points().GetPoint(I)->Position().Y);
      EXPECT_EQ(Deck.Points().GetPoint(I)->Name(), "Deck");
    }
    EXPECT_EQ(Ys, Case.Expected) << ::testing::PrintToString(Case.Y);
  }
}

TEST(DeckImmersion, FreeboardAndImmersionAngleMatchTheWallSidedBox) {
  TFloatingBox Deep;
  TFloatingBox Shallow;
  Shallow.Draught = 1.2;
  for (TFloatingBox* Box : {&Deep, &Shallow}) {
    const auto Curve = Box->Curve();
    TPolyline Line;
    Line.Add(10, 0, Box->Depth);
    Line.Add(10, 1, Box->Depth);
    // Upright, all deck points have the same height, Depth - Draught. Under heel the edge at the
    // half beam goes under first, so the expected angle is that of this point.
    Line.Add(10, Box->HalfBeam, Box->Depth);
    TDeckImmersion Deck(Line);
    // With both edges in the chain the deck can immerse to either side at the same angle, so only
    // its magnitude is compared.
    Deck.SetMirrored(true);
    Deck.EvaluateEquilibriumPosition(Curve->FHeel(0));
    EXPECT_NEAR(Deck.DistanceToWaterplane(), Box->Depth - Box->Draught, 1e-6);
    Deck.EvaluateImmersionAngle(Curve.get());
    EXPECT_EQ(Deck.ImmersionState(), isImmersesUnderHeel);
    EXPECT_NEAR(std::fabs(Deck.ImmersionAngle()), Box->ImmersionAngle(Box->HalfBeam, Box->Depth), 0.02 * PointDeg)
        << Box->Draught;
  }
}

TEST(DeckImmersion, OnlyADryDeckGetsAFreeboardMark) {
  TPolyline Line;
  Line.Add(10, 0, 1.6);
  Line.Add(10, 2, 1.6);
  TDeckImmersion Deck(Line);
  Deck.SetMirrored(true);
  // The deck is captured by reference and each call draws into a fresh recorder, so one plane's
  // lines cannot add to the next count.
  auto FilledMarks = [&](const TMPlane& Plane) {
    testing::RecordingGraphics G;
    Deck.DrawImmersion(G, Plane, TColor(0xFF00), TColor(0xFF));
    // Dimension lines are plain lines; the deck itself is drawn as polylines.
    return G.Count(testing::RecordingGraphics::kLine);
  };
  // Level at height 1, the whole deck is 0.6 above the water and gets one dimension line.
  EXPECT_EQ(FilledMarks(HeeledPlane(0, 1)), 1);
  // At 20 degrees the mirrored edge at Y = -2 has the height -0.684 + 1.504 - 1 = -0.18, while the
  // edge at Y = 2 is still 1.19 above the water. One wet edge is enough to suppress the mark.
  EXPECT_EQ(FilledMarks(HeeledPlane(20, 1)), 0) << "one deck edge under water";
}

} // namespace
} // namespace hulvane
