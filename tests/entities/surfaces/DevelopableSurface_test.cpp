// The developable surface: sampled curve derivatives, rulings by type, the march and its gaps, the
// flat pattern and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "entities/surfaces/DevelopableFixtures.h"
#include "entities/surfaces/DevelopableSurface.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::DevCurve;
using vecmath::Vec;
using testing::QuarterArc;
using testing::RecordingGraphics;

int CountType(const TDevelopableSurfaceRulings& R, TDevSurfRulingLineType T) {
  int N = 0;
  for (int i = 0; i < R.Count(); ++i) N += R.GetRuling(i).LineType == T;
  return N;
}

// ---------------------------------------------------------------------------------------------
// Curve derivatives

TEST(DevSurfCurveDerivatives, SamplingLengthIsTheMiddleExtentOverTwenty) {
  // Extents 10 (X), 4 (Y), 1 (Z): the middle one, 4, gives a sampling length of 0.2.
  auto C = DevCurve(4, {{0, 0, 0}, {3, 4, 0.5}, {7, 4, 1}, {10, 0, 0}});
  TDevSurfCurveDerivatives Table;
  Table.Analyse(C.get());
  ASSERT_GT(Table.Count(), 20);
  EXPECT_EQ(C.get(), Table.Curve());
  for (int i = 0; i < Table.Count(); ++i) {
    const auto P = Table.GetPoint(i);
    EXPECT_NEAR(0.2, P.dT * P.Derivatives.Qd.Length(), 1e-9) << i;
    if (i > 0) {
      EXPECT_GT(P.T, Table.GetPoint(i - 1).T);
    }
  }
  EXPECT_EQ(ptEnd, Table.First().PointType);
  EXPECT_EQ(ptEnd, Table.Last().PointType);
  EXPECT_EQ(ptNormal, Table.GetPoint(1).PointType);
  EXPECT_DOUBLE_EQ(C->MinT(), Table.First().T);
  EXPECT_DOUBLE_EQ(C->MaxT(), Table.Last().T);
}

TEST(DevSurfCurveDerivatives, StraightCurveAlongAnAxisGivesNoSamplesUnlessATwoPointSegment) {
  TDevSurfCurveDerivatives Table;
  auto Cubic = DevCurve(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  Table.Analyse(Cubic.get());
  EXPECT_EQ(0, Table.Count());
  auto ThreePoints = DevCurve(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Table.Analyse(ThreePoints.get());
  EXPECT_EQ(0, Table.Count());
  auto Segment = DevCurve(2, {{0, 0, 0}, {4, 0, 0}});
  Table.Analyse(Segment.get());
  ASSERT_EQ(2, Table.Count());
  EXPECT_EQ(ptEnd, Table.First().PointType);
  EXPECT_EQ(ptEnd, Table.Last().PointType);
  EXPECT_DOUBLE_EQ(Segment->MinT(), Table.First().T);
  EXPECT_DOUBLE_EQ(Segment->MaxT(), Table.Last().T);
  // dT covers the whole segment length.
  EXPECT_NEAR(4, Table.First().dT * Table.First().Derivatives.Qd.Length(), 1e-9);
}

TEST(DevSurfCurveDerivatives, StraightStretchesAreMarked) {
  // A planar curve whose middle control points are collinear: the middle samples are straight.
  auto C = DevCurve(4, {{0, 0, 0}, {0, 2, 0}, {0, 4, 0}, {0, 6, 0}, {0, 8, 0}, {0, 10, 0}, {4, 12, 0}});
  TDevSurfCurveDerivatives Table;
  Table.Analyse(C.get());
  ASSERT_GT(Table.Count(), 3);
  EXPECT_EQ(ptStraight, Table.GetPoint(1).PointType);
}

TEST(DevSurfCurveDerivatives, IndexOfDecIncAnddT) {
  TDevSurfCurveDerivatives Table;
  for (double T : {0.0, 1.0, 2.0, 4.0}) {
    TDevSurfCurveDerivativePoint P;
    P.T = T;
    P.dT = 10 + T;
    Table.Add(P);
  }
  TDevSurfCurveDerivativePoint Back;
  Back.T = 3;
  Table.Add(Back); // not above the last T: ignored
  ASSERT_EQ(4, Table.Count());
  struct Case {
    double T;
    int Index;
  };
  for (const Case& C : {Case{-5, 0}, Case{0, 0}, Case{0.5, 0}, Case{0.51, 1}, Case{1.49, 1}, Case{1.5, 1},
                        Case{3, 2}, Case{3.01, 3}, Case{4, 3}, Case{9, 3}})
    EXPECT_EQ(C.Index, Table.IndexOf(C.T)) << C.T;
  EXPECT_DOUBLE_EQ(12, Table.dT(2.2));

  double T = 2.0;
  EXPECT_EQ(1, Table.Dec(T, 1)); // the sample at T itself is passed over
  EXPECT_DOUBLE_EQ(1.0, T);
  T = 4.0;
  EXPECT_EQ(2, Table.Dec(T, 2)); // one jump back; the sample there is below T
  EXPECT_DOUBLE_EQ(2.0, T);
  T = 0.0;
  EXPECT_EQ(0, Table.Dec(T, 1));
  T = 1.0;
  EXPECT_EQ(2, Table.Inc(T, 1));
  EXPECT_DOUBLE_EQ(2.0, T);
  T = 0.2;
  EXPECT_EQ(1, Table.Inc(T, 2));
  T = 4.0;
  EXPECT_EQ(3, Table.Inc(T, 1));
  EXPECT_THROW(Table.GetPoint(4), Exception);
}

TEST(DevSurfCurveDerivatives, DrawsTheLineAndAHandleByType) {
  auto C = DevCurve(4, {{0, 0, 0}, {3, 4, 0}, {7, 4, 0}, {10, 0, 0}});
  TDevSurfCurveDerivatives Table;
  Table.Analyse(C.get());
  RecordingGraphics G;
  Table.Draw(G);
  ASSERT_EQ(1, G.Count(RecordingGraphics::kStrip));
  EXPECT_EQ(static_cast<size_t>(Table.Count()), G.Items[0].Points.size());
  ASSERT_EQ(Table.Count(), G.Count(RecordingGraphics::kHandle));
  EXPECT_EQ(eiCircle, G.Items[1].Icon);
  EXPECT_EQ(eiDot, G.Items[2].Icon);
  EXPECT_EQ(eiCircle, G.Items.back().Icon);
}

TEST(DevSurfCurveDerivatives, PlanarRunIsFoundAroundAParameter) {
  // A curve in the plane Z = 0: every tangent lies in it, so the run is the whole curve.
  auto C = DevCurve(4, {{0, 0, 0}, {3, 4, 0}, {7, 4, 0}, {10, 0, 0}});
  TDevSurfCurveDerivatives Table;
  Table.Analyse(C.get());
  double Lo = 0, Hi = 0;
  ASSERT_TRUE(Table.FindPlanarStart(XYPlane, 0.5, Lo));
  ASSERT_TRUE(Table.FindPlanarEnd(XYPlane, 0.5, Hi));
  EXPECT_DOUBLE_EQ(Table.First().T, Lo);
  EXPECT_DOUBLE_EQ(Table.Last().T, Hi);
  // A plane the tangents do not lie in.
  EXPECT_FALSE(Table.FindPlanarStart(YZPlane, 0.5, Lo));
  EXPECT_EQ(-1, Lo);
  EXPECT_FALSE(Table.FindPlanarEnd(YZPlane, 0.5, Hi));
  EXPECT_EQ(-1, Hi);
}

// ---------------------------------------------------------------------------------------------
// Rulings and generation

TEST(DevelopableSurface, CylinderStripHasVerticalRulingsAndUnrollsToItsArcLength) {
  auto Bottom = QuarterArc(5, 0);
  auto Top = QuarterArc(5, 2);
  TDevelopableSurface S(*Bottom, *Top);
  const auto& R = *S.DevelopedRulings();
  ASSERT_GT(R.Count(), 10);
  for (int i = 0; i < R.Count(); ++i) {
    const auto L = R.GetRuling(i);
    EXPECT_NEAR(L.P1.X, L.P2.X, 1e-4) << i;
    EXPECT_NEAR(L.P1.Y, L.P2.Y, 1e-4) << i;
    EXPECT_NEAR(0, L.P1.Z, 1e-9);
    EXPECT_NEAR(2, L.P2.Z, 1e-9);
    EXPECT_NE(rlUndevelopable, L.LineType) << i;
  }
  const auto Flat = S.UndevelopedPolylines();
  ASSERT_NE(nullptr, Flat);
  const auto& F = *S.UndevelopedRulings();
  EXPECT_DOUBLE_EQ(0, F.FMinX);
  EXPECT_DOUBLE_EQ(0, F.FMinY);
  EXPECT_NEAR(7.854, F.FMaxX, 7.854 * 0.005);
  EXPECT_NEAR(2, F.FMaxY, 2 * 0.005);
  const TMaxMin Box = F.Size();
  EXPECT_NEAR(0, Box.MinX, 1e-9);
  EXPECT_NEAR(0, Box.MinY, 1e-9);
  // The flat rulings keep the parameters of the 3D ones.
  ASSERT_EQ(R.Count(), F.Count());
  EXPECT_DOUBLE_EQ(R.GetRuling(3).T1, F.GetRuling(3).T1);
  EXPECT_DOUBLE_EQ(R.GetRuling(3).T2, F.GetRuling(3).T2);
}

TEST(DevelopableSurface, SecondCurveDrawnBackwardsIsReversed) {
  auto Bottom = QuarterArc(5, 0);
  auto Top = QuarterArc(5, 2);
  Top->ReversePointOrder();
  TDevelopableSurface S(*Bottom, *Top);
  ExpectVector({5, 0, 2}, Vec(*S.Curve2()->First()), 1e-9);
  ExpectVector({5, 0, 0}, Vec(*S.Curve1()->First()), 1e-9);
  // The given curve is not touched.
  ExpectVector({0, 5, 2}, Vec(*Top->First()), 1e-9);
  const auto L = S.DevelopedRulings()->GetRuling(2);
  EXPECT_NEAR(L.P1.X, L.P2.X, 1e-4);
  EXPECT_NEAR(L.P1.Y, L.P2.Y, 1e-4);
  EXPECT_DOUBLE_EQ(0, S.Curve1()->MinT());
  EXPECT_DOUBLE_EQ(1, S.Curve1()->MaxT());
}

TEST(DevelopableSurface, CoplanarCurvesGivePlanarRulings) {
  auto A = DevCurve(4, {{0, 0, 0}, {3, 1, 0}, {7, 1, 0}, {10, 0, 0}});
  auto B = DevCurve(4, {{0, 5, 0}, {3, 6, 0}, {7, 6, 0}, {10, 5, 0}});
  TDevelopableSurface S(*A, *B);
  const auto& R = *S.DevelopedRulings();
  ASSERT_GE(R.Count(), 2);
  EXPECT_EQ(R.Count(), CountType(R, rlPlanar));
  EXPECT_DOUBLE_EQ(0, R.First().T1);
  EXPECT_DOUBLE_EQ(1, R.Last().T1);
  RecordingGraphics G;
  G.SetLineColor(123);
  R.Draw(G);
  ASSERT_EQ(R.Count(), G.Count(RecordingGraphics::kLine));
  for (const auto& I : G.Items)
    if (I.What == RecordingGraphics::kLine) {
      EXPECT_EQ(8421504, I.Color);
    }
  EXPECT_EQ(123, G.GetLineColor()); // restored
}

TEST(DevelopableSurface, RulingColoursByType) {
  EXPECT_EQ(65280, RulingTypeColor(rlDevelopable));
  EXPECT_EQ(8421504, RulingTypeColor(rlPlanar));
  EXPECT_EQ(255, RulingTypeColor(rlUndevelopable));
  TDevelopableSurfaceRulings R;
  TDevSurfRulingLine L;
  L.P2 = {0, 1, 0};
  for (auto T : {rlDevelopable, rlUndevelopable, rlCoincidence}) {
    L.LineType = T;
    R.Add(L);
    L.P1.X += 1;
    L.P2.X += 1;
  }
  RecordingGraphics G;
  G.SetLineColor(77);
  R.Draw(G);
  ASSERT_EQ(5u, G.Items.size()); // three rulings, two edges
  EXPECT_EQ(65280, G.Items[0].Color);
  EXPECT_EQ(255, G.Items[1].Color);
  EXPECT_EQ(255, G.Items[2].Color); // a coincidence ruling keeps the current colour
  EXPECT_EQ(77, G.Items[3].Color);
  EXPECT_EQ(RecordingGraphics::kStrip, G.Items[3].What);

  RecordingGraphics Plain;
  Plain.SetLineColor(77);
  R.DrawNoColor(Plain);
  ASSERT_EQ(5u, Plain.Items.size());
  for (const auto& I : Plain.Items) EXPECT_EQ(77, I.Color);

  RecordingGraphics Out;
  R.DrawOutline(Out);
  ASSERT_EQ(4u, Out.Items.size());
  ExpectVector({0, 0, 0}, Out.Items[0].Points[0]);
  ExpectVector({2, 0, 0}, Out.Items[1].Points[0]);

  RecordingGraphics Normals;
  R.DrawNormals(Normals, 2, true);
  EXPECT_EQ(6, Normals.Count(RecordingGraphics::kVector));

  TPolylineList Lines;
  R.RulingLines(Lines, true);
  ASSERT_EQ(5, Lines.Count());
  EXPECT_EQ(65280, Lines[0]->DrawColor());
  EXPECT_FALSE(Lines[2]->Colored());
  EXPECT_EQ(3, Lines[3]->Count());
  R.RulingLines(Lines, false);
  EXPECT_FALSE(Lines[0]->Colored());
  R.OutLine(Lines);
  ASSERT_EQ(4, Lines.Count());
  EXPECT_DOUBLE_EQ(2, Lines[1]->GetPoint(0)->X);

  R.FMaxX = 4;
  R.SetMirrored(true);
  TDevelopableSurfaceRulings Copy;
  Copy.Add(L);
  Copy.Assign(R);
  EXPECT_EQ(3, Copy.Count());
  EXPECT_TRUE(Copy.Mirrored());
  EXPECT_DOUBLE_EQ(4, Copy.FMaxX);
  EXPECT_EQ(rlUndevelopable, Copy.GetRuling(1).LineType);
  Copy.InsertFirst(L);
  EXPECT_EQ(rlCoincidence, Copy.First().LineType);

  TDevelopableSurfaceRulings One;
  One.Add(L);
  One.RulingLines(Lines, true);
  EXPECT_EQ(0, Lines.Count());
  EXPECT_EQ(3, One.PolylineList()->Count()); // always built
}

TEST(DevelopableSurface, TrianglesBetweenRulings) {
  TDevelopableSurfaceRulings R;
  TDevSurfRulingLine A, B, C;
  A.P2 = {0, 1, 0};
  A.Normal = {0, 0, 1};
  B = A;
  B.P1 = {1, 0, 0};
  B.P2 = {1, 1, 0};
  C = B;
  C.P1 = C.P2 = {2, 0.5, 0}; // a ruling of no length: its steps never advance
  C.LineType = rlCoincidence;
  R.Add(A);
  R.Add(B);
  R.Add(C);
  const auto P = R.PolygonList();
  // 20 steps: both rulings advance between A and B (two triangles a step), only B between B and C.
  EXPECT_EQ(40 + 20, P->Count());
  EXPECT_TRUE(P->GetPolygon(0)->VertexNormals());
  // The plate: both faces, and the two bands along the thickness, where both sides always advance.
  const auto Plate = R.PolygonList(0.1);
  EXPECT_EQ(60 + 60 + 80 + 80, Plate->Count());
  EXPECT_FALSE(Plate->GetPolygon(0)->VertexNormals());
}

TEST(DevelopableSurface, RulingLineWithAnotherCurveNumberIsInvalidAndTouchesNothing) {
  auto Bottom = QuarterArc(5, 0);
  auto Top = QuarterArc(5, 2);
  TDevelopableSurface S(*Bottom, *Top);
  const int Before = S.DevelopedRulings()->Count();
  const TMVector First = Vec(*S.Curve1()->First());
  for (int CurveNo : {0, 3, -1}) {
    const auto R = S.RulingLine(CurveNo, 0.5);
    EXPECT_FALSE(R.Valid);
  }
  EXPECT_EQ(Before, S.DevelopedRulings()->Count());
  ExpectVector(First, Vec(*S.Curve1()->First()));
  EXPECT_DOUBLE_EQ(1, S.Curve1()->MaxT());
  const auto Good = S.RulingLine(2, 0.5);
  EXPECT_TRUE(Good.Valid);
  EXPECT_NEAR(Good.Line.P1.X, Good.Line.P2.X, 1e-4);
  // An empty surface has nothing to solve with.
  TDevelopableSurface Empty;
  EXPECT_FALSE(Empty.RulingLine(1, 0.5).Valid);
}

TEST(DevelopableSurface, CurvesMeetingAtAPointGiveCoincidenceRulings) {
  // A cone with its apex at the origin: the second curve is the first scaled by 1.5 about it.
  auto A = DevCurve(4, {{0, 0, 0}, {2, 0.5, 1}, {4, 1.5, 1.5}, {6, 3, 1.5}});
  auto B = DevCurve(4, {{0, 0, 0}, {3, 0.75, 1.5}, {6, 2.25, 2.25}, {9, 4.5, 2.25}});
  TDevelopableSurface S(*A, *B);
  const auto& R = *S.DevelopedRulings();
  ASSERT_GE(R.Count(), 3);
  const auto First = R.First();
  EXPECT_EQ(rlCoincidence, First.LineType);
  ExpectVector(First.P1, First.P2, 1e-12);
  ExpectVector({0, 0, 0}, First.P1, 1e-9);
  // The flat pattern stands the next ruling upright at its distance from the apex; unrolling a cone
  // keeps every distance from the apex.
  S.Undevelop();
  const auto& F = *S.UndevelopedRulings();
  ASSERT_EQ(R.Count(), F.Count());
  const TMVector Apex = F.First().P1;
  for (int i = 1; i < R.Count(); ++i) {
    EXPECT_NEAR(R.GetRuling(i).P1.Length(), DistanceBetweenPoints(Apex, F.GetRuling(i).P1), 1e-6) << i;
    EXPECT_NEAR(R.GetRuling(i).P2.Length(), DistanceBetweenPoints(Apex, F.GetRuling(i).P2), 1e-6) << i;
  }
}

TEST(DevelopableSurface, PatternOfTwoRulingsIsShiftedButNotRotated) {
  auto Bottom = QuarterArc(5, 0);
  auto Top = QuarterArc(5, 2);
  TDevelopableSurface S(*Bottom, *Top);
  auto& R = *S.DevelopedRulings();
  const auto First = R.First();
  const auto Last = R.Last();
  R.Clear();
  R.Add(First);
  R.Add(Last);
  S.Undevelop();
  const auto& F = *S.UndevelopedRulings();
  ASSERT_EQ(2, F.Count());
  // The first ruling stays upright along +Y, the second beside it along +X at the chord.
  const double Chord = std::sqrt(2.0) * 5;
  ExpectVector({0, 0, 0}, F.GetRuling(0).P1, 1e-9);
  ExpectVector({0, 2, 0}, F.GetRuling(0).P2, 1e-9);
  ExpectVector({Chord, 0, 0}, F.GetRuling(1).P1, 1e-6);
  ExpectVector({Chord, 2, 0}, F.GetRuling(1).P2, 1e-6);
  EXPECT_NEAR(Chord, F.FMaxX, 1e-6);
  EXPECT_NEAR(2, F.FMaxY, 1e-9);
}

TEST(DevelopableSurface, PlanarRunInsideOneSampleIntervalAddsItsTwoEnds) {
  auto Bottom = QuarterArc(5, 0);
  auto Top = QuarterArc(5, 2);
  TDevelopableSurface S(*Bottom, *Top);
  auto& R = *S.DevelopedRulings();
  R.Clear();
  const double T = S.DerivativeTable(0)->GetPoint(3).T;
  const double Next = S.DerivativeTable(0)->GetPoint(4).T;
  const double A = T + 0.25 * (Next - T), B = T + 0.5 * (Next - T);
  TDevelopableSurfaceTestAccess::Fill(S, A, A, B, B, rlPlanar);
  ASSERT_EQ(2, R.Count());
  EXPECT_DOUBLE_EQ(A, R.First().T1);
  EXPECT_DOUBLE_EQ(B, R.Last().T1);
  EXPECT_EQ(rlPlanar, R.First().LineType);
  for (int i = 0; i < 2; ++i) {
    const auto L = R.GetRuling(i);
    EXPECT_TRUE(std::isfinite(L.P1.X) && std::isfinite(L.P2.X));
  }
  // Undevelopable gaps fill the interior only: none within one interval.
  R.Clear();
  TDevelopableSurfaceTestAccess::Fill(S, A, A, B, B, rlUndevelopable);
  EXPECT_EQ(0, R.Count());
  // Over five intervals of both curves: four interior rulings, evenly spread.
  const double T8 = S.DerivativeTable(0)->GetPoint(8).T;
  TDevelopableSurfaceTestAccess::Fill(S, T, T, T8, T8, rlUndevelopable);
  ASSERT_EQ(4, R.Count());
  EXPECT_NEAR(T + 0.2 * (T8 - T), R.First().T1, 1e-12);
  EXPECT_EQ(rlUndevelopable, R.First().LineType);
}

TEST(DevelopableSurface, SizeAndEmptySurface) {
  TDevelopableSurface Empty;
  EXPECT_TRUE(Empty.Size().Unassigned());
  EXPECT_EQ(nullptr, Empty.DevelopedPolylines());
  EXPECT_EQ(nullptr, Empty.DevelopedPolygons());
  EXPECT_EQ(nullptr, Empty.FitSurface());
  RecordingGraphics G;
  Empty.Draw(G);
  Empty.DrawUndeveloped(G);
  EXPECT_TRUE(G.Items.empty());
  auto Bottom = QuarterArc(5, 0);
  auto Top = QuarterArc(5, 2);
  TDevelopableSurface S(*Bottom, *Top);
  const TMaxMin Box = S.Size();
  EXPECT_NEAR(0, Box.MinZ, 1e-9);
  EXPECT_NEAR(2, Box.MaxZ, 1e-9);
  EXPECT_NEAR(5, Box.MaxX, 1e-3);
  EXPECT_NE(nullptr, S.DevelopedPolygons());
  S.Draw(G);
  EXPECT_EQ(S.DerivativeTable(0)->Count() + S.DerivativeTable(1)->Count(), G.Count(RecordingGraphics::kHandle));
  EXPECT_EQ(S.DevelopedRulings()->Count(), G.Count(RecordingGraphics::kLine));
  RecordingGraphics Curves;
  S.DrawCurves(Curves);
  EXPECT_EQ(2u, Curves.Items.size());
  RecordingGraphics Flat;
  S.DrawUndeveloped(Flat);
  EXPECT_TRUE(Flat.Items.empty()); // not unrolled yet
  S.Undevelop();
  S.DrawUndeveloped(Flat);
  EXPECT_EQ(S.DevelopedRulings()->Count(), Flat.Count(RecordingGraphics::kLine));
}

TEST(DevelopableSurface, PickingByPointAndRectangle) {
  auto Bottom = QuarterArc(5, 0);
  auto Top = QuarterArc(5, 2);
  TDevelopableSurface S(*Bottom, *Top);
  RecordingGraphics G; // looks down Z: every ruling is a dot on the arc
  EXPECT_NEAR(0, S.SelectByPoint(G.WorldToScreen(5.0, 0.0, 0.0), G), 1.0);
  EXPECT_GT(S.SelectByPoint(G.WorldToScreen(0.0, 0.0, 0.0), G), 40);
  EXPECT_TRUE(S.SelectByRect(TRect{45, -5, 55, 5}, G));
  EXPECT_FALSE(S.SelectByRect(TRect{-10, -10, 10, 10}, G));
  TDevelopableSurface Empty;
  EXPECT_GT(Empty.SelectByPoint(TPoint{0, 0}, G), 1e300);
}

TEST(DevelopableSurface, ExtendedDerivativesContinueTheEnds) {
  auto Bottom = QuarterArc(5, 0);
  auto Top = QuarterArc(5, 2);
  TDevelopableSurface S(*Bottom, *Top);
  TBSpline& C = *S.Curve1();
  const TCurveDerivatives End = C.Derivatives(1);
  const double h = 0.2;
  const TCurveDerivatives Q = S.CurveDerivatives(C, 1 + h);
  using namespace vecmath;
  ExpectVector(Add(Add(End.Q, Mul(End.Qd, h)), Mul(End.Qdd, h * h / 2)), Q.Q, 1e-9);
  ExpectVector(Add(End.Qd, Mul(End.Qdd, h)), Q.Qd, 1e-9);
  ExpectVector({0, 0, 0}, Q.Qddd);
  S.SetExtension(seCubic);
  const TCurveDerivatives Start = C.Derivatives(0);
  const TCurveDerivatives P = S.CurveDerivatives(C, -h);
  ExpectVector(Add(Add(Add(Start.Q, Mul(Start.Qd, -h)), Mul(Start.Qdd, h * h / 2)), Mul(Start.Qddd, -h * h * h / 6)),
               P.Q, 1e-9);
  ExpectVector(Start.Qddd, P.Qddd, 1e-12);
  // Inside the range: the curve itself.
  ExpectVector(C.Derivatives(0.3).Q, S.CurveDerivatives(C, 0.3).Q, 1e-12);
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

TEST(DevelopableSurface, MarchFailingMidwayIsBridgedByRedRulings) {
  // A wave in the second curve that no developable strip follows in its middle.
  auto A = testing::DevCurve(4, {{0, 0, 0}, {2, 1, 0}, {4, 1.5, 0}, {6, 1.5, 0}, {8, 1, 0}, {10, 0, 0}});
  auto B = testing::DevCurve(4, {{0, 0, 2}, {2, 1, 2}, {4, 3, 2}, {6, 0, 2}, {8, 1, 2}, {10, 0, 2}});
  TDevelopableSurface S(*A, *B);
  const auto& R = *S.DevelopedRulings();
  int Bridges = 0;
  for (int i = 1; i < R.Count(); ++i) {
    if (R.GetRuling(i).LineType != rlUndevelopable || R.GetRuling(i - 1).LineType != rlDevelopable) continue;
    int j = i;
    while (j < R.Count() && R.GetRuling(j).LineType == rlUndevelopable) ++j;
    if (j == R.Count()) break;
    // Rulings i .. j - 1 bridge the good rulings i - 1 and j, evenly along both curves.
    const auto Good = R.GetRuling(i - 1), Next = R.GetRuling(j);
    ASSERT_EQ(rlDevelopable, Next.LineType);
    for (int k = i; k < j; ++k) {
      const auto L = R.GetRuling(k);
      const double f = (L.T1 - Good.T1) / (Next.T1 - Good.T1);
      // (A good start ruling at (0, 0) is repeated in red when the gap follows it at once.)
      EXPECT_GE(f, 0) << k;
      EXPECT_LT(f, 1) << k;
      EXPECT_NEAR(Good.T2 + f * (Next.T2 - Good.T2), L.T2, 1e-9) << k;
    }
    ++Bridges;
    i = j;
  }
  EXPECT_GT(Bridges, 0);
  // Red when drawn.
  testing::RecordingGraphics G;
  R.Draw(G);
  int Red = 0;
  for (const auto& I : G.Items) Red += I.What == testing::RecordingGraphics::kLine && I.Color == 255;
  EXPECT_GT(Red, 0);
  // Parameters never run backwards along the rulings the march accepted.
  for (int i = 1; i < R.Count(); ++i)
    if (R.GetRuling(i).LineType == rlDevelopable && R.GetRuling(i - 1).LineType == rlDevelopable) {
      EXPECT_GE(R.GetRuling(i).T1, R.GetRuling(i - 1).T1) << i;
    }
}

TEST(DevelopableSurface, MarchFailingToTheEndIsClosedAtTheEndRuling) {
  // Curve 2 twists away: no developable ruling past the start, so red rulings run to the end.
  auto A = testing::DevCurve(4, {{0, 0, 0}, {3, 0.5, 0}, {7, 0.5, 0}, {10, 0, 0}});
  auto B = testing::DevCurve(4, {{0, 5, 0}, {3, 5.5, 1}, {7, 5.5, 3}, {10, 5, 4}});
  TDevelopableSurface S(*A, *B);
  const auto& R = *S.DevelopedRulings();
  ASSERT_GE(R.Count(), 3);
  const auto Last = R.Last();
  EXPECT_EQ(rlUndevelopable, Last.LineType);
  EXPECT_DOUBLE_EQ(1, Last.T1);
  EXPECT_DOUBLE_EQ(1, Last.T2);
  ExpectVector({10, 0, 0}, Last.P1, 1e-9);
  ExpectVector({10, 5, 4}, Last.P2, 1e-9);
}

// A first curve with a point 6e7 out: rulings solved from the second curve met the first's cubic
// extension four billion times its range before its start, and the march crept from there by a
// thousandth of the range a pass until its pass limit, leaving a surface cut short without a word
// (a fuzz finding; the finding is a seed).
TEST(DevelopableSurface, RulingsMeetingTheCurvesFarOnTheirExtensionsAreNoneOfTheSurface) {
  auto A = testing::DevCurve(5, {{0, 0, 0}, {2, 4, 0}, {4, 6, 0}, {2, 60000800, 0}, {8, 4, 0.001615}, {10, 0, 0}});
  auto B = testing::DevCurve(4, {{0, 0, 2}, {2, 8, 2}, {4, 6, 2}, {6, 6, 2}, {8, 4, 2}, {15, 0.000001, 2}});
  TDevelopableSurface S;
  S.SetExtension(seCubic);
  S.Generate(*A, *B);
  const auto& R = *S.DevelopedRulings();
  ASSERT_GE(R.Count(), 2);
  for (int i = 0; i < R.Count(); ++i) {
    const auto L = R.GetRuling(i);
    EXPECT_TRUE(L.T1 >= -10 && L.T1 <= 11 && L.T2 >= -10 && L.T2 <= 11) << i << ": " << L.T1 << " " << L.T2;
  }
  EXPECT_DOUBLE_EQ(1, R.Last().T1);
  EXPECT_DOUBLE_EQ(1, R.Last().T2);
}

// Curves with points 1.1e18 and 4.2e7 out: the march's last two rulings lay close together along
// the second curve, and the end's extension stepped the rest of it 1e-4 at a time, thousands of
// rulings each solved against every sample of the other curve (6,104 rulings in all, 2.7 s in
// the fuzzing; a fuzz finding, read here as the fuzzing read it; the finding is a seed). The
// extensions step no finer than the march: a thousandth of the curve's range.
TEST(DevelopableSurface, AnEndsExtensionStepsNoFinerThanTheMarch) {
  static const char Text[] =
      "[TBSpline]\nOrder=4\nNumPoints=6\n  0.000000   0.000000   0.000000\n  2.000000   4.000000   2.000000\n"
      "  4.000000   6.000000   0.000000\n  6.000000  1111111111111111111 6.000000   0.000000\n"
      "  8.000000   4.000000 00.0  0000\n 1\x03\0\0\0\0\0\0\0   0.000000   0.000000\nName=Curve1\n\n"
      "[TBSpline]\nOrder=4\nNumPoints=6\n  0.000000   0.000000   2.000000\n  2.000000   4.000000   2.000000\n"
      "  8.000000   6.000000   2.000000\n  6.000000   6.000000   2.000000\n  8.000000   42000000   2.000000\n"
      " 10.000000   0.000000   2.000000\nName=Curve2\n\n";
  std::istringstream In(std::string(Text, sizeof Text - 1));
  const auto Read = LoadDevelopableSurfaceFromStream(In);
  ASSERT_TRUE(Read);
  TDevelopableSurface S;
  S.Assign(*Read);
  const auto& R = *S.DevelopedRulings();
  ASSERT_GE(R.Count(), 2);
  // Rulings in order along the second curve up to its end: the march's, filled over the samples
  // of the curves (993 and 668), and at most a thousand steps of the extension.
  EXPECT_DOUBLE_EQ(1, R.Last().T2);
  EXPECT_LE(R.Count(), 3000);
  for (int i = 1; i < R.Count(); ++i) EXPECT_GE(R.GetRuling(i).T2, R.GetRuling(i - 1).T2) << i;
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

TEST(DevelopableSurface, DegenerateCurvesGiveDefinedResults) {
  using testing::DevCurve;
  auto Good = testing::QuarterArc(5, 0);
  auto Empty = std::make_unique<TBSpline>(4);
  auto OnePoint = DevCurve(4, {{1, 1, 1}});
  auto AllSame = DevCurve(4, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  auto Straight = DevCurve(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  struct Case {
    const TBSpline* A;
    const TBSpline* B;
  };
  for (const Case& C : {Case{Empty.get(), Good.get()}, Case{Good.get(), Empty.get()}, Case{OnePoint.get(), Good.get()},
                        Case{AllSame.get(), Good.get()}, Case{Straight.get(), Good.get()}, Case{Empty.get(), Empty.get()}}) {
    TDevelopableSurface S(*C.A, *C.B);
    ASSERT_NE(nullptr, S.DevelopedRulings());
    EXPECT_EQ(0, S.DevelopedRulings()->Count());
    EXPECT_EQ(nullptr, S.DevelopedPolylines());
    S.Undevelop();
    EXPECT_EQ(0, S.UndevelopedRulings()->Count());
    EXPECT_NE(nullptr, S.UndevelopedPolylines());
  }
  // The same curve twice: every ruling is a point of both.
  TDevelopableSurface Same(*Good, *Good);
  const auto& R = *Same.DevelopedRulings();
  ASSERT_GT(R.Count(), 0);
  for (int i = 0; i < R.Count(); ++i) {
    EXPECT_EQ(rlCoincidence, R.GetRuling(i).LineType) << i;
    ExpectVector(R.GetRuling(i).P1, R.GetRuling(i).P2, 1e-9);
  }
  Same.Undevelop();
  EXPECT_EQ(R.Count(), Same.UndevelopedRulings()->Count());
  for (int i = 0; i < R.Count(); ++i) {
    const auto F = Same.UndevelopedRulings()->GetRuling(i);
    EXPECT_TRUE(std::isfinite(F.P1.X) && std::isfinite(F.P1.Y) && std::isfinite(F.P2.X)) << i;
  }
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// Part of a cone: a quarter circle of radius 10 at Z 0 and a sixty-degree arc of radius 5 at Z 5,
// both about the Z axis. The rulings through the apex (0, 0, 10) run out of the short arc before
// the long one ends.
std::unique_ptr<TBSpline> ConeArc(double R, double Z, double Sweep) {
  TMArc Arc;
  Arc.Centre = {0, 0, Z};
  Arc.Normal = {0, 0, -1};
  Arc.U = {1, 0, 0};
  Arc.V = {0, 1, 0};
  Arc.Radius = R;
  Arc.EndAngle = Sweep;
  return ArcToBSpline(Arc);
}

TEST(DevelopableSurface, EndExtensionClosesTheSurfaceOnTheEndLine) {
  auto Long = ConeArc(10, 0, Pi / 2);
  auto Short = ConeArc(5, 5, Pi / 3);
  for (bool LongFirst : {true, false}) {
    TDevelopableSurface S(LongFirst ? *Long : *Short, LongFirst ? *Short : *Long);
    const auto& R = *S.DevelopedRulings();
    ASSERT_GT(R.Count(), 10);
    const TMVector EndLong{0, 10, 0};
    const TMVector EndShort{5 * std::cos(Pi / 3), 5 * std::sin(Pi / 3), 5};
    const TMVectorLine EndLine{EndLong, vecmath::Sub(EndShort, EndLong)};
    int Extended = 0;
    double Previous = -1;
    for (int i = 0; i < R.Count(); ++i) {
      auto L = R.GetRuling(i);
      if (!LongFirst) std::swap(L.P1, L.P2), std::swap(L.T1, L.T2);
      // L now runs from the long arc (T1) to the short one (T2).
      EXPECT_EQ(rlDevelopable, L.LineType) << i;
      EXPECT_GE(L.T1, Previous) << i;
      Previous = L.T1;
      if (L.T2 > 1) {
        ++Extended;
        // Clipped to the point of the ruling's line nearest the end line.
        const double AtEnd = DistanceFromPointToLine(L.P2, EndLine);
        for (double f : {0.99, 1.01})
          EXPECT_LE(AtEnd, DistanceFromPointToLine(InterpolateVectors(L.P1, L.P2, f), EndLine) + 1e-12) << i;
      }
    }
    EXPECT_GT(Extended, 3);
    auto Last = R.Last();
    if (!LongFirst) std::swap(Last.P1, Last.P2), std::swap(Last.T1, Last.T2);
    EXPECT_DOUBLE_EQ(1, Last.T1);
    ExpectVector(EndLong, Last.P1, 1e-9);
    ExpectVector(EndLong, Last.P2, 1e-6);
  }
}

TEST(DevSurfCurveDerivatives, SamplesOfAThinCurveAreBoundedByTheStepFloor) {
  // Middle extent 0.001 over a length of 1000: the sampling length alone would ask for twenty
  // million samples; the step floor of a thousandth of the range keeps about a thousand.
  auto C = testing::DevCurve(4, {{0, 0, 0}, {300, 0.001, 0}, {700, 0.001, 0}, {1000, 0, 0}});
  TDevSurfCurveDerivatives Table;
  Table.Analyse(C.get());
  EXPECT_GT(Table.Count(), 900);
  EXPECT_LE(Table.Count(), 1002);
}

} // namespace
} // namespace hulvane

// ---------------------------------------------------------------------------------------------
// Exact cones and cylinders: a curve and its copy scaled about an apex (or moved) are joined by
// rulings through the apex, from end to end, and every ruling is developable.

namespace hulvane {
namespace {

struct TConeCase {
  TMVector Apex;
  double Scale;
};

// The cubic B-spline (0,0,0),(1,0.8,0),(2,1,0),(3,0.6,0),(4,0,0) and its copy scaled about the
// apex (moved by the apex vector when the scale is 1: a cylinder).
void ConeCurves(const TConeCase& C, std::unique_ptr<TBSpline>& A, std::unique_ptr<TBSpline>& B) {
  const TMVector Points[] = {{0, 0, 0}, {1, 0.8, 0}, {2, 1, 0}, {3, 0.6, 0}, {4, 0, 0}};
  A = std::make_unique<TBSpline>(4);
  B = std::make_unique<TBSpline>(4);
  for (const TMVector& P : Points) {
    A->Add(P);
    if (C.Scale == 1)
      B->Add(vecmath::Add(P, C.Apex));
    else
      B->Add(vecmath::Add(C.Apex, vecmath::Mul(vecmath::Sub(P, C.Apex), C.Scale)));
  }
  A->CalcKnot();
  B->CalcKnot();
}

TEST(DevelopableSurface, ConesAndCylindersReachBothEndsWithDevelopableRulingsThroughTheApex) {
  const TConeCase Cases[] = {
      {{2, 0.5, 4}, 0.6},  {{2, 0.5, 4}, 0.3},  {{2, 0.5, 4}, 1.5},  {{0, 0, 3}, 0.6},   {{0, 0, 3}, 0.5},
      {{4, 1, 2}, 0.6},    {{4, 1, 2}, 0.8},    {{1, -1, 5}, 0.6},   {{1, -1, 5}, 0.4},  {{-2, 3, 4}, 0.7},
      {{2, 0.5, -4}, 0.6}, {{3, 2, 6}, 0.25},   {{0, 0, 2}, 1},      {{0.5, 0.5, 3}, 1},
  };
  for (const TConeCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << "apex (" << C.Apex.X << "," << C.Apex.Y << "," << C.Apex.Z << ") scale "
                                      << C.Scale);
    std::unique_ptr<TBSpline> A, B;
    ConeCurves(C, A, B);
    TDevelopableSurface S(*A, *B);
    const TDevelopableSurfaceRulings& R = *S.DevelopedRulings();
    ASSERT_GT(R.Count(), 5);
    EXPECT_NEAR(0, R.First().T1, 1e-9);
    EXPECT_NEAR(0, R.First().T2, 1e-9);
    EXPECT_NEAR(1, R.Last().T1, 1e-9);
    EXPECT_NEAR(1, R.Last().T2, 1e-9);
    EXPECT_EQ(0, CountType(R, rlUndevelopable));
    for (int i = 0; i < R.Count(); ++i) {
      const TDevSurfRulingLine L = R.GetRuling(i);
      // The copy runs with the same parameter: each ruling joins a point to its own image.
      EXPECT_NEAR(L.T1, L.T2, 1e-5) << i;
      const TMVector Image = C.Scale == 1 ? vecmath::Add(L.P1, C.Apex)
                                          : vecmath::Add(C.Apex, vecmath::Mul(vecmath::Sub(L.P1, C.Apex), C.Scale));
      EXPECT_NEAR(0, vecmath::Len(vecmath::Sub(Image, L.P2)), 1e-4) << i;
    }
    // The plate ends on the curves' end points.
    ExpectVector({0, 0, 0}, R.First().P1, 1e-9);
    ExpectVector({4, 0, 0}, R.Last().P1, 1e-9);
    ExpectVector(Vec(*B->Last()), R.Last().P2, 1e-9);
  }
}

} // namespace
} // namespace hulvane
