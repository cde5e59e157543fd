#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetPoints.h"
#include "transform/crossnet/CFTCurveLimits.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

constexpr double Largest = std::numeric_limits<double>::max();

// A hull box well beyond every curve below.
TMaxMin HullBox() {
  TMaxMin B;
  B.Add(-10, -10, -10);
  B.Add(10, 10, 10);
  return B;
}

// The direction at the angle Theta from the in-plane u axis towards v, as a vector of the curve's
// space for the plane kind's axes.
TMVector InPlane(double U, double V, bool Transverse) {
  return Transverse ? TMVector{0, U, V} : TMVector{U, V, 0};
}

TEST(CFTCurveLimits, ATransverseCurveAtItsBoxCornerFlagsTheFacesItsTangentRestsOn) {
  CNEntityNodeStore S;
  // A section at X = 0 from the keel corner outwards: it starts at the box's min Y and min Z.
  TCNCurve* C = S.Curve("Section", {{0, 0, 0}, {0, 2, 0.2}, {0, 3, 2}});
  C->Update();
  TCNCurveLimit Limit(C, HullBox());
  EXPECT_EQ(opYZ, Limit.PlaneKind());
  // Free tangents: the start leaves the corner along Y and rests on the bottom of its box only.
  EXPECT_TRUE(Limit.BoxLimits().Contains(blMinY));
  EXPECT_FALSE(Limit.BoxLimits().Contains(blMinZ));
  EXPECT_FALSE(Limit.BoxLimits().Contains(blMinX));
  EXPECT_FALSE(Limit.BoxLimits().Contains(blMaxX));

  // The end rules alone, on a fresh limit of a curve that touches no corner where it is asked.
  struct Case {
    const char* Name;
    double Theta;
    bool Fixed;
    bool MinY, MinZ;
  } Cases[] = {{"along Y, free", 0.02, false, true, false},
               {"along Y, fixed", 0.02, true, true, true},
               {"along Z, free", std::numbers::pi / 2 - 0.02, false, false, true},
               {"diagonal, free", std::numbers::pi / 4, false, true, true}};
  for (const Case& K : Cases) {
    // Its start lies halfway up its box's min-Y face with a tangent along Y, which rests on no face.
    TCNCurve* Probe = S.Curve(std::string("Probe ") + K.Name, {{0, 0, 1}, {0, 1, 1}, {0, 2, 0.2}, {0, 1.5, 2}});
    Probe->Update();
    TCNCurveLimit L(Probe, HullBox());
    const TMaxMin& B = L.CurveSize();
    const TCNCurveLimitsBoxLocals Before = L.BoxLimits();
    ASSERT_FALSE(Before.Contains(blMinZ)) << K.Name;
    ASSERT_FALSE(Before.Contains(blMinY)) << K.Name;
    L.ClassifyEnd({0, B.MinY, B.MinZ}, InPlane(std::cos(K.Theta), std::sin(K.Theta), true), K.Fixed);
    EXPECT_EQ(K.MinY, L.BoxLimits().Contains(blMinY)) << K.Name;
    EXPECT_EQ(K.MinZ, L.BoxLimits().Contains(blMinZ)) << K.Name;
  }
}

TEST(CFTCurveLimits, AWaterlineUsesXAndYAndNeverFlagsAZFace) {
  CNEntityNodeStore S;
  TCNCurve* C = S.Curve("Waterline", {{0, 0, 1}, {2, 1, 1}, {5, 1.5, 1}, {7, 0.5, 1}});
  C->Update();
  TCNCurveLimit Limit(C, HullBox());
  EXPECT_EQ(opXY, Limit.PlaneKind());
  const TMaxMin& B = Limit.CurveSize();
  // Every corner and every tangent direction, fixed and free.
  for (double X : {B.MinX, B.MaxX})
    for (double Y : {B.MinY, B.MaxY})
      for (int Step = 0; Step <= 6; ++Step)
        for (bool Fixed : {false, true}) {
          const double Theta = Step * std::numbers::pi / 12;
          Limit.ClassifyEnd({X, Y, 1}, {std::cos(Theta), std::sin(Theta), 0.7}, Fixed);
        }
  EXPECT_FALSE(Limit.BoxLimits().Contains(blMinZ));
  EXPECT_FALSE(Limit.BoxLimits().Contains(blMaxZ));
  EXPECT_TRUE(Limit.BoxLimits().Contains(blMinX));
  EXPECT_TRUE(Limit.BoxLimits().Contains(blMaxY));
}

TEST(CFTCurveLimits, AStraightCurveWithoutConstraintIsClassifiedAsTransverse) {
  CNEntityNodeStore S;
  TCNCurve* C = S.Curve("Straight", {{0, 0, 0}, {5, 0, 0}});
  C->Update();
  TCNCurveLimit Limit(C, HullBox());
  EXPECT_EQ(0, Limit.Plane().Normal.X);
  EXPECT_EQ(0, Limit.Plane().Normal.Y);
  EXPECT_EQ(0, Limit.Plane().Normal.Z);
  EXPECT_EQ(opYZ, Limit.PlaneKind());
  // The transverse axes: a point at the box's min Y and min Z with a tangent along Y flags min Y.
  Limit.ClassifyEnd({0, 0, 0}, {0, 1, 0}, false);
  EXPECT_TRUE(Limit.BoxLimits().Contains(blMinY));
  EXPECT_FALSE(Limit.BoxLimits().Contains(blMinX));
}

TEST(CFTCurveLimits, SamplesLeaveOutTheCurveEndAndMeasureTheRoomLeftToTheirLimitingFace) {
  CNEntityNodeStore S;
  TCNCurve* C = S.Curve("Section", {{0, 0, 0}, {0, 1, 0.05}, {0, 2, 0.2}, {0, 2.7, 1}, {0, 3, 2}, {0, 3.2, 4}});
  C->Update();
  TCNCurves Curves;
  Curves.Add(C);
  TMaxMin Hull = HullBox();
  TCNCurveLimits Limits(Curves, Hull);
  ASSERT_EQ(1, Limits.Count());
  TCNCurveLimit& L = *Limits.GetCurve(0);
  ASSERT_GT(L.Count(), 2);
  const TMVector End = C->Last()->Position();
  for (int I = 0; I < L.Count(); ++I) {
    const TMVector P = L.GetPoint(I)->OriginalPosition();
    EXPECT_GT(std::hypot(P.X - End.X, P.Y - End.Y, P.Z - End.Z), 1e-3) << I;
    EXPECT_FALSE(L.GetPoint(I)->Moved());
  }
  EXPECT_THROW(Limits.GetCurve(1), Exception);
  EXPECT_THROW(L.GetPoint(L.Count()), Exception);

  // Nothing moved: no sample is limited.
  EXPECT_EQ(Largest, L.Update());
  EXPECT_EQ(Largest, Limits.Update());

  // Every point moved outwards by 0.5 in X: the X faces of the curve's own box are not flagged,
  // so the hull's face limits; the smallest room is that of the foremost sample.
  for (int I = 0; I < C->Count(); ++I) {
    TMVector P = C->GetPoint(I)->Position();
    P.X += 0.5;
    C->GetPoint(I)->SetPosition(P);
  }
  C->Update();
  ASSERT_FALSE(L.BoxLimits().Contains(blMaxX));
  EXPECT_NEAR(Hull.MaxX - 0.5, Limits.Update(), 1e-9);
  for (int I = 0; I < L.Count(); ++I) EXPECT_TRUE(L.GetPoint(I)->Moved()) << I;

  // Moved inwards past the min-Y face of its own box, which its start rests on: negative room.
  ASSERT_TRUE(L.BoxLimits().Contains(blMinY));
  for (int I = 0; I < C->Count(); ++I) {
    TMVector P = C->GetPoint(I)->Position();
    P.X -= 0.5;
    P.Y -= 2;
    C->GetPoint(I)->SetPosition(P);
  }
  C->Update();
  // The room of each sample: its original place less 2 down to the curve's own min-Y face.
  double Expected = Largest;
  for (int I = 0; I < L.Count(); ++I)
    Expected = std::min(Expected, L.GetPoint(I)->OriginalPosition().Y - 2 - L.CurveSize().MinY);
  EXPECT_LT(Expected, 0);
  EXPECT_NEAR(Expected, Limits.Update(), 1e-6);
}

// A curve can fold without any sample reaching a face: a straight section's middle point drawn
// along it far enough past the next ones makes the curve run back. While the curve still runs
// on (drawn a little, or just past the next point, which the spline smooths over) only its box
// limits; once it runs back the margin is negative, by no more than the curve runs back
// (measured on the curve sampled densely), though every sample is inside its box.
TEST(CFTCurveLimits, ACurveThatRunsBackBetweenItsSamplesHasPassedItsLimit) {
  const struct {
    double Y;
    bool RunsBack;
  } Cases[] = {{2.2, false}, {3.6, false}, {5.5, true}, {7.5, true}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Y);
    CNEntityNodeStore S;
    TCNCurve* C = S.Curve("Line", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 8, 0}});
    C->Update();
    TCNCurves Curves;
    Curves.Add(C);
    TCNCurveLimits Limits(Curves, HullBox());
    TCNCurveLimit& L = *Limits.GetCurve(0);
    C->GetPoint(2)->SetPosition({0, Case.Y, 0});
    C->Update();
    // How far the curve runs back along Y at most, and whether every sample is inside the box.
    double Retreat = 0, Furthest = -1e300;
    for (int I = 0; I <= 2000; ++I) {
      const double T = C->BSpline().MinT() + I * (C->BSpline().MaxT() - C->BSpline().MinT()) / 2000;
      const double Y = C->F(MakeBeadAddress(0, T)).Y;
      Furthest = std::max(Furthest, Y);
      Retreat = std::max(Retreat, Furthest - Y);
    }
    const double Margin = Limits.Update();
    for (int I = 0; I < L.Count(); ++I) {
      const TMVector P = L.GetPoint(I)->TransformedPosition();
      EXPECT_LT(P.Y, L.CurveSize().MaxY) << I;
      EXPECT_GT(P.Y, L.CurveSize().MinY) << I;
    }
    EXPECT_EQ(Case.RunsBack, Retreat > 1e-3) << Retreat << " " << Margin;
    if (!Case.RunsBack) {
      EXPECT_GT(Margin, 0);
      continue;
    }
    EXPECT_LT(Margin, 0);
    EXPECT_LE(-Margin, Retreat + 1e-9);
  }
}

} // namespace
