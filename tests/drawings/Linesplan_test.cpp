#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "drawings/Linesplan.h"
#include "drawings/StrokeFont.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "kernel/Curve.h"
#include "LinesplanFixtures.h"
#include "model/GeometryQuery.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;

void AddStations(TLinesPlan& Plan, std::initializer_list<double> X, std::initializer_list<double> Y,
                 std::initializer_list<double> Z) {
  for (double V : X) Plan.Stations().AddContour(ccX, V);
  for (double V : Y) Plan.Stations().AddContour(ccY, V);
  for (double V : Z) Plan.Stations().AddContour(ccZ, V);
}

std::set<double> StationsOf(const TPolylineList& AList) {
  std::set<double> Result;
  for (const auto& Line : AList)
    for (const TRPoint* P : *Line) Result.insert(std::round(P->Z * 1e9) / 1e9);
  return Result;
}

TEST(LinesPlan, ContoursLieOnTheHullInEveryView) {
  testing::TBiquadraticHull Patch;
  testing::TVeeHull Vee;
  struct Case {
    const char* Name;
    TObject* Surface;
    std::function<double(double, double)> HalfBreadth;
    std::vector<double> X, Y, Z;
    double Reflect, Tolerance;
  };
  // The patch is curved in x only: its triangles depart from it by at most the chord height of
  // the parabola over one sample step; the vee is plane, so only rounding remains.
  const std::vector<Case> Cases{
      {"biquadratic patch", Patch.Surface.get(), [&](double X, double Z) { return Patch.HalfBreadth(X, Z); },
       {2, 5, 8}, {0.5, 1}, {0.5, 1, 1.5}, 5, 0.02},
      {"vee", Vee.Mesh.get(), [&](double X, double Z) { return Vee.HalfBreadth(X, Z); },
       {1, 6, 11}, {0.3, 1.2}, {0.4, 2}, 6, 1e-9},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (const bool FlipWater : {false, true}) {
      TLinesPlan Plan;
      Plan.Add(C.Surface);
      for (double V : C.X) Plan.Stations().AddContour(ccX, V);
      for (double V : C.Y) Plan.Stations().AddContour(ccY, V);
      for (double V : C.Z) Plan.Stations().AddContour(ccZ, V);
      Plan.SetReflect(C.Reflect);
      Plan.SetFlipWaterLines(FlipWater);
      Plan.Update();
      struct ViewCase {
        TLinesPlanView* View;
        std::vector<double> Stations;
      } Views[] = {{&Plan.BodyPlan(), C.X}, {&Plan.PlanView(), C.Z}, {&Plan.Profile(), C.Y}};
      for (const ViewCase& V : Views) {
        SCOPED_TRACE(V.View->Orientation());
        const TPolylineList& Contours = V.View->Contours();
        ASSERT_GT(Contours.Count(), 0);
        EXPECT_EQ(StationsOf(Contours), std::set<double>(V.Stations.begin(), V.Stations.end()));
        double Worst = 0;
        for (const auto& Line : Contours)
          for (const TRPoint* P : *Line) {
            const TMVector M = testing::ModelPoint(*V.View, *P, FlipWater);
            Worst = std::max(Worst, std::abs(M.Y - C.HalfBreadth(M.X, M.Z)));
            if (V.View == &Plan.BodyPlan()) {
              // Sections below Reflect in the right half, the others in the left half.
              const double Side = P->X - V.View->Offset().X;
              if (M.X < C.Reflect) EXPECT_GE(Side, -1e-9);
              else EXPECT_LE(Side, 1e-9);
            }
            if (V.View == &Plan.PlanView()) {
              // Flipped waterlines are drawn below the plan view's centreline.
              EXPECT_GE((FlipWater ? -1 : 1) * (P->Y - V.View->Offset().Y), -1e-9);
            }
          }
        EXPECT_LE(Worst, C.Tolerance);
      }
      // Each section spans the full depth: from the keel to the top of the hull.
      for (const auto& Line : Plan.BodyPlan().Contours()) {
        const TMaxMin Box = Line->Size();
        EXPECT_NEAR(Box.MinY - Plan.BodyPlan().Offset().Y, 0, 1e-9);
        EXPECT_NEAR(Box.MaxY - Plan.BodyPlan().Offset().Y, C.Name[0] == 'v' ? Vee.D : Patch.T, 1e-9);
      }
    }
  }
}

// A cubic hull half of 5 x 4 control points, fuller amidships and flaring to the deck: every
// drawn contour point, taken back to the model, lies on the surface itself (its closest point on
// the surface, not on the triangles the plan cut), within the digitisation tolerance.
TEST(LinesPlan, ContoursOfACurvedHullLieOnItsSurface) {
  TBSplineSurface Hull(5, 4);
  const double Fullness[] = {0.2, 0.8, 1, 0.8, 0.3}, Flare[] = {0, 0.6, 1, 1.1}, Heights[] = {0, 0.5, 1.2, 2};
  for (int I = 0; I < 5; ++I)
    for (int J = 0; J < 4; ++J) {
      TRPoint P;
      P.X = 2.5 * I;
      P.Y = 1.5 * Fullness[I] * Flare[J];
      P.Z = Heights[J];
      Hull.SetPoint(I, J, P);
    }
  Hull.CalcKnots();
  TLinesPlan Plan;
  Plan.Add(&Hull);
  AddStations(Plan, {2, 5, 8}, {0.3, 0.9}, {0.5, 1, 1.5});
  Plan.SetReflect(5);
  Plan.Update();
  int Points = 0;
  for (TLinesPlanView* V : {&Plan.BodyPlan(), &Plan.PlanView(), &Plan.Profile()}) {
    SCOPED_TRACE(V->Orientation());
    ASSERT_GT(V->Contours().Count(), 0);
    double Worst = 0;
    for (const auto& Line : V->Contours())
      for (const TRPoint* P : *Line) {
        const TMVector M = testing::ModelPoint(*V, *P);
        const TMVector On = BSplineSurfaceClosestPoint(Hull, M);
        Worst = std::max(Worst, std::hypot(On.X - M.X, On.Y - M.Y, On.Z - M.Z));
        ++Points;
      }
    EXPECT_LT(Worst, 0.005);
  }
  EXPECT_GT(Points, 50);
}

TEST(LinesPlan, BoxBargeSectionsAreItsRectangle) {
  testing::TBoxBarge Barge;
  TLinesPlan Plan;
  Plan.Add(Barge.Faces.get());
  AddStations(Plan, {3, 7}, {1}, {1});
  Plan.SetReflect(5);
  Plan.Update();
  const TLinesPlanView& Body = Plan.BodyPlan();
  const TPolylineList& Sections = Plan.BodyPlan().Contours();
  ASSERT_GE(Sections.Count(), 2);
  for (const auto& Line : Sections) {
    const TMaxMin Box = Line->Size();
    // The whole rectangle, breadth 4 across the centreline and depth 2, in the one half its
    // station chooses (it spans both sides, so the half only mirrors it).
    EXPECT_NEAR(Box.MaxX - Box.MinX, Barge.B, 1e-9);
    EXPECT_NEAR(Box.MinY - Body.Offset().Y, 0, 1e-9);
    EXPECT_NEAR(Box.MaxY - Body.Offset().Y, Barge.D, 1e-9);
    for (const TRPoint* P : *Line) {
      const double Y = P->X - Body.Offset().X, Z = P->Y - Body.Offset().Y;
      const bool OnSide = std::abs(std::abs(Y) - Barge.B / 2) < 1e-9;
      const bool OnBottomOrDeck = std::abs(Z) < 1e-9 || std::abs(Z - Barge.D) < 1e-9;
      EXPECT_TRUE(OnSide || OnBottomOrDeck) << Y << " " << Z;
    }
  }
  // The waterline at z = 1 is the rectangle of the plan: x from 1 to 9, y from -2 to 2.
  const TMaxMin W = Plan.PlanView().Contours().MaxMin();
  EXPECT_NEAR(W.MinX, Barge.X0, 1e-9);
  EXPECT_NEAR(W.MaxX, Barge.X0 + Barge.L, 1e-9);
  EXPECT_NEAR(W.MinY, -Barge.B / 2, 1e-9);
  EXPECT_NEAR(W.MaxY, Barge.B / 2, 1e-9);
  // The buttock at y = 1 runs the length from keel to deck.
  const TMaxMin Bt = Plan.Profile().Contours().MaxMin();
  EXPECT_NEAR(Bt.MinX, Barge.X0, 1e-9);
  EXPECT_NEAR(Bt.MaxX, Barge.X0 + Barge.L, 1e-9);
  EXPECT_NEAR(Bt.MinY - Plan.Profile().Offset().Y, 0, 1e-9);
  EXPECT_NEAR(Bt.MaxY - Plan.Profile().Offset().Y, Barge.D, 1e-9);
}

TEST(LinesPlan, BodyPlanHalvesAndGridLines) {
  testing::TVeeHull Vee;
  for (const bool Flip : {false, true}) {
    SCOPED_TRACE(Flip);
    TLinesPlan Plan;
    Plan.Add(Vee.Mesh.get());
    AddStations(Plan, {3, 6, 9}, {1.5, -1}, {1, 2});
    Plan.SetReflect(6);
    Plan.SetFlipSections(Flip);
    Plan.Update();
    const TLinesPlanGridLines& Verticals = Plan.BodyPlan().Grid().VerticalLines();
    ASSERT_EQ(Verticals.Count(), 2);
    EXPECT_EQ(Verticals.First(), -1.5);
    EXPECT_EQ(Verticals.Last(), 1.5);
    EXPECT_EQ(Plan.PlanView().Grid().VerticalLines().Count(), 3);
    EXPECT_EQ(Plan.PlanView().Grid().HorizontalLines().Count(), 2); // both buttocks
    EXPECT_EQ(Plan.Profile().Grid().HorizontalLines().Count(), 2);
    for (const auto& Line : Plan.BodyPlan().Contours()) {
      const double Side = Line->Size().MaxX + Line->Size().MinX - 2 * Plan.BodyPlan().Offset().X;
      const bool Right = (Line->Last()->Z < 6) != Flip; // the section at Reflect: left, or right when flipped
      EXPECT_EQ(Side > 0, Right) << Line->Last()->Z;
    }
  }
}

int PolygonRuns(const TConsoleLines& Console) {
  return int(std::count_if(Console.Lines.begin(), Console.Lines.end(), [](const std::string& S) {
    return S.rfind("Generating Polygons for ", 0) == 0;
  }));
}

TEST(LinesPlan, ChangesRebuildOnlyWhatTheyAffect) {
  testing::TBiquadraticHull Patch;
  TLinesPlan Plan;
  EXPECT_EQ(Plan.UpdateState(), usNone);
  Plan.Add(Patch.Surface.get());
  AddStations(Plan, {2, 5, 8}, {0.5}, {1});
  EXPECT_EQ(Plan.UpdateState(), usPolygons);
  {
    TConsoleLines Console;
    Plan.Update();
    EXPECT_EQ(PolygonRuns(Console), 1);
    EXPECT_EQ(Console.Lines.front(), "Generating Polygons for TBSplineSurface");
  }
  for (TLinesPlanView* V : {&Plan.BodyPlan(), &Plan.PlanView(), &Plan.Profile()}) V->Refresh();
  const TPolygonList* Polygons = Plan.GetSurface(0).Polygons();
  const int Sections = Plan.GetSurface(0).XContours().Count();

  Plan.SetReflect(5);
  EXPECT_EQ(Plan.UpdateState(), usUpToDate);
  EXPECT_TRUE(Plan.BodyPlan().InvalidatedLines());
  EXPECT_FALSE(Plan.PlanView().InvalidatedLines());
  EXPECT_FALSE(Plan.Profile().InvalidatedLines());
  Plan.SetFlipSections(true);
  EXPECT_FALSE(Plan.PlanView().InvalidatedLines());
  {
    TConsoleLines Console;
    RecordingGraphics View;
    Plan.Draw(View);
    EXPECT_TRUE(Console.Lines.empty());
  }
  EXPECT_FALSE(Plan.BodyPlan().InvalidatedLines());
  EXPECT_EQ(Plan.GetSurface(0).Polygons(), Polygons);

  // A new station cuts again from the same polygons.
  Plan.Stations().AddContour(ccX, 3);
  EXPECT_EQ(Plan.UpdateState(), usContours);
  Plan.Update();
  EXPECT_EQ(Plan.GetSurface(0).Polygons(), Polygons);
  EXPECT_EQ(Plan.GetSurface(0).XContours().Count(), Sections + 1);

  // The quality regenerates the polygons, then contours and placement.
  Plan.SetSurfaceRealisationQuality(sdoContours);
  EXPECT_EQ(Plan.UpdateState(), usPolygons);
  TConsoleLines Console;
  Plan.Update();
  EXPECT_EQ(PolygonRuns(Console), 1);
  EXPECT_EQ(Plan.UpdateState(), usUpToDate);

  // Placement only.
  Plan.SetViewGap(3);
  EXPECT_EQ(Plan.UpdateState(), usDrawing);
}

TEST(LinesPlan, OnlySurfacesAndPolygonListsAreAccepted) {
  TLinesPlan Plan;
  TPolylineList NotASurface;
  EXPECT_EQ(MessageOf([&] { Plan.Add(&NotASurface); }), "Object is not a valid Surface");
  EXPECT_EQ(Plan.Count(), 0);
  EXPECT_EQ(MessageOf([&] { Plan.Add(nullptr); }), "Object is not a valid Surface");
  const auto Query = TLinesPlan::GeometryQuery();
  EXPECT_EQ(Query->Purpose, gpLinesPlan);
  EXPECT_EQ(Query->PreferredFormat, gfSurface);
  EXPECT_TRUE(Query->Formats.Contains(gfPolygons));
  EXPECT_FALSE(Query->Formats.Contains(gfPolyline));
}

TEST(LinesPlan, AdditionalCurvesInTheBodyPlan) {
  testing::TVeeHull Vee;
  TLinesPlan Plan;
  Plan.Add(Vee.Mesh.get());
  AddStations(Plan, {3, 9}, {1}, {1});
  Plan.SetReflect(6);
  const auto Curve = [](std::initializer_list<TMVector> Points) {
    auto Line = std::make_unique<TPolyline>();
    for (const TMVector& P : Points) Line->Add(P);
    return Line;
  };
  Plan.AdditionalCurves().Add(Curve({{6, 1, 0}, {6, 1, 2}}));             // in the plane x = Reflect
  Plan.AdditionalCurves().Add(Curve({{2, 1, 0}, {6, 1, 1}}));             // below, touching it
  Plan.AdditionalCurves().Add(Curve({{4, 2, 0}, {8, 2, 2}}));             // crossing at z = 1
  Plan.AdditionalCurves().Add(Curve({{7, 0.5, 0}, {9, 0.5, 1}}));         // above
  Plan.Update();
  const TPolylineList& Body = Plan.BodyPlan().AdditionalCurves();
  const double OX = Plan.BodyPlan().Offset().X, OY = Plan.BodyPlan().Offset().Y;
  ASSERT_EQ(Body.Count(), 4);
  // Below: right half at +y; the crossing curve in two parts meeting at (2, 1) and (-2, 1).
  EXPECT_NEAR(Body[0]->First()->X - OX, 1, 1e-9);
  EXPECT_NEAR(Body[1]->Last()->X - OX, 2, 1e-9);
  EXPECT_NEAR(Body[1]->Last()->Y - OY, 1, 1e-9);
  EXPECT_NEAR(Body[2]->First()->X - OX, -2, 1e-9);
  EXPECT_NEAR(Body[2]->First()->Y - OY, 1, 1e-9);
  EXPECT_NEAR(Body[2]->Last()->Y - OY, 2, 1e-9);
  EXPECT_NEAR(Body[3]->First()->X - OX, -0.5, 1e-9);
  // The other views show every curve whole.
  EXPECT_EQ(Plan.PlanView().AdditionalCurves().Count(), 4);
  EXPECT_EQ(Plan.Profile().AdditionalCurves().Count(), 4);
  Plan.AdditionalCurves().Clear();
  EXPECT_TRUE(Plan.BodyPlan().InvalidatedAdditionalCurves());
  Plan.Update();
  EXPECT_EQ(Plan.BodyPlan().AdditionalCurves().Count(), 0);
}

TEST(LinesPlan, SurfaceOutlinesAreTheEdges) {
  testing::TVeeHull Vee;
  testing::TBiquadraticHull Patch;
  for (TObject* Surface : std::initializer_list<TObject*>{Vee.Mesh.get(), Patch.Surface.get()}) {
    SCOPED_TRACE(Surface->ClassName());
    TLinesPlan Plan;
    Plan.Add(Surface);
    AddStations(Plan, {1, 6}, {1}, {1});
    Plan.SetReflect(Surface == Vee.Mesh.get() ? 6 : 5);
    Plan.Update();
    EXPECT_EQ(Plan.PlanView().SurfaceBorders().Count(), 4);
    EXPECT_EQ(Plan.Profile().SurfaceBorders().Count(), 4);
    // In the body plan the edges beyond Reflect are mirrored into the left half: every point of
    // the outline still lies on the hull.
    const TLinesPlanView& Body = Plan.BodyPlan();
    bool Left = false, Right = false;
    for (const auto& Line : Plan.BodyPlan().SurfaceBorders())
      for (const TRPoint* P : *Line) {
        const TMVector M = testing::ModelPoint(Body, *P);
        const double Expected = Surface == Vee.Mesh.get() ? Vee.HalfBreadth(M.X, M.Z) : Patch.HalfBreadth(M.X, M.Z);
        EXPECT_NEAR(M.Y, Expected, 0.02);
        const double Side = P->X - Body.Offset().X;
        if (Side > 1e-9) {
          EXPECT_LE(M.X, Plan.Reflect() + 1e-9);
          Right = true;
        }
        if (Side < -1e-9) {
          EXPECT_GE(M.X, Plan.Reflect() - 1e-9);
          Left = true;
        }
      }
    EXPECT_TRUE(Left);
    EXPECT_TRUE(Right);
    Plan.SetShowSurfaceBorders(false);
    EXPECT_EQ(Plan.PlanView().SurfaceBorders().Count(), 0);
  }
}

TEST(LinesPlan, GridLinesStayAscendingAndDistinct) {
  TLinesPlan Plan;
  TLinesPlanGridLines& Lines = Plan.PlanView().Grid().VerticalLines();
  for (double V : {3.0, -1.0, 2.0, 3.0, 0.5, -1.0}) Lines.Add(V);
  ASSERT_EQ(Lines.Count(), 4);
  EXPECT_EQ(Lines.GetLine(0), -1);
  EXPECT_EQ(Lines.GetLine(1), 0.5);
  EXPECT_EQ(Lines.GetLine(2), 2);
  EXPECT_EQ(Lines.GetLine(3), 3);
  EXPECT_EQ(Lines.IndexOf(2), 2);
  EXPECT_EQ(Lines.IndexOf(2.5), -1);
  EXPECT_EQ(Lines.IndexOf(-7), -1);
  EXPECT_EQ(Lines.IndexOf(9), -1);
  Lines.DeleteLine(0.5);
  Lines.Delete(7);
  EXPECT_EQ(Lines.Count(), 3);
  EXPECT_THROW(Lines.GetLine(3), Exception);
}

// The strokes of a text made at the origin and moved by (DX, DY).
std::vector<std::vector<std::pair<double, double>>> MovedText(const std::string& Text, double Size, double DX,
                                                              double DY) {
  std::vector<std::vector<std::pair<double, double>>> Result;
  const auto Made = TextToPolylines(Text, 0, 0, Size, 0);
  for (const auto& Line : *Made) {
    Result.emplace_back();
    for (const TRPoint* P : *Line) Result.back().push_back({P->X + DX, P->Y + DY});
  }
  return Result;
}

bool ContainsStrokes(const TPolylineList& AList, const std::vector<std::vector<std::pair<double, double>>>& Strokes) {
  for (int I = 0; I + int(Strokes.size()) <= AList.Count(); ++I) {
    bool Same = true;
    for (size_t K = 0; K < Strokes.size() && Same; ++K) {
      const TPolyline& L = *AList[I + int(K)];
      Same = L.Count() == int(Strokes[K].size());
      for (int J = 0; J < L.Count() && Same; ++J)
        Same = std::abs(L[J]->X - Strokes[K][size_t(J)].first) < 1e-9 &&
               std::abs(L[J]->Y - Strokes[K][size_t(J)].second) < 1e-9;
    }
    if (Same) return true;
  }
  return false;
}

TEST(LinesPlan, GridLabelsShowFourDecimalsAboveBelowAndBeside) {
  TLinesPlan Plan;
  TLinesPlanGrid& Grid = Plan.PlanView().Grid();
  Grid.SetOffset({10, 20, 0});
  Grid.VerticalLines().Add(1.23456);
  Grid.VerticalLines().Add(4);
  Grid.HorizontalLines().Add(2.5);
  Grid.HorizontalLines().Add(-1);
  const double Size = Grid.TextSize() / 10, H = 6 * Size;
  const TPolylineList& Drawing = Grid.Representation();
  // The vertical line at 1.23456 runs from y = -1 to 2.5, offset; its label reads "1.2346",
  // centred on the line, half a text height above the top and 1.5 below the bottom.
  const double V = 1.23456 + 10;
  EXPECT_EQ(Drawing[0]->Count(), 2);
  EXPECT_NEAR(Drawing[0]->First()->Y, 19, 1e-12);
  EXPECT_NEAR(Drawing[0]->Last()->Y, 22.5, 1e-12);
  const TMaxMin Label = TextToPolylines("1.2346", 0, 0, Size, 0)->MaxMin();
  const double CX = (Label.MinX + Label.MaxX) / 2;
  EXPECT_TRUE(ContainsStrokes(Drawing, MovedText("1.2346", Size, V - CX, 22.5 + H / 2)));
  EXPECT_TRUE(ContainsStrokes(Drawing, MovedText("1.2346", Size, V - CX, 19 - 1.5 * H)));
  EXPECT_FALSE(ContainsStrokes(Drawing, MovedText("1.23456", Size, V - CX, 22.5 + H / 2)));
  // The horizontal line at 2.5 is labelled "2.5" left of the first and right of the last
  // vertical line, centred on it.
  const TMaxMin L25 = TextToPolylines("2.5", 0, 0, Size, 0)->MaxMin();
  const double W = L25.MaxX - L25.MinX, CY = (L25.MinY + L25.MaxY) / 2;
  EXPECT_TRUE(ContainsStrokes(Drawing, MovedText("2.5", Size, V - W - H / 2, 22.5 - CY)));
  EXPECT_TRUE(ContainsStrokes(Drawing, MovedText("2.5", Size, 14 + H / 2, 22.5 - CY)));
  EXPECT_TRUE(ContainsStrokes(Drawing, MovedText("-1", Size, 14 + H / 2, 19 - CY)));
  // Without text only the four lines remain; flipped in Y the horizontal lines change sign.
  Grid.SetShowText(false);
  EXPECT_EQ(Grid.Representation().Count(), 4);
  Grid.SetFlipInY(true);
  EXPECT_NEAR(Grid.Representation()[2]->First()->Y, 20 + 1, 1e-12);
  EXPECT_NEAR(Grid.Representation()[3]->First()->Y, 20 - 2.5, 1e-12);
  EXPECT_NEAR(Grid.Size().MinY, -2.5, 1e-12);
  EXPECT_NEAR(Grid.Size().MaxY, 1, 1e-12);
  // One list empty: nothing is drawn.
  Grid.HorizontalLines().Clear();
  EXPECT_EQ(Grid.Representation().Count(), 0);
}

// Lines closer than a label is long keep their lines, but only the first of the crowded labels
// is written; a line far enough away is labelled again (across and up alike).
TEST(LinesPlan, GridLabelsOfCrowdedLinesAreNotWrittenOverEachOther) {
  TLinesPlan Plan;
  TLinesPlanGrid& Grid = Plan.PlanView().Grid();
  for (const double V : {0.0, 0.001, 100.0}) Grid.VerticalLines().Add(V);
  for (const double U : {0.0, 0.001, 100.0}) Grid.HorizontalLines().Add(U);
  const double Size = Grid.TextSize() / 10, H = 6 * Size;
  ASSERT_GT(TextToPolylines("0", 0, 0, Size, 0)->MaxMin().MaxX, 0.01) << "the labels are wider than the lines are apart";
  const TPolylineList& Drawing = Grid.Representation();
  const auto Across = [&](const char* AText, double V) {
    const TMaxMin B = TextToPolylines(AText, 0, 0, Size, 0)->MaxMin();
    return ContainsStrokes(Drawing, MovedText(AText, Size, V - (B.MinX + B.MaxX) / 2, 100 + H / 2));
  };
  const auto Up = [&](const char* AText, double U) {
    const TMaxMin B = TextToPolylines(AText, 0, 0, Size, 0)->MaxMin();
    return ContainsStrokes(Drawing, MovedText(AText, Size, 100 + H / 2, U - (B.MinY + B.MaxY) / 2));
  };
  EXPECT_TRUE(Across("0", 0));
  EXPECT_FALSE(Across("0.001", 0.001));
  EXPECT_TRUE(Across("100", 100));
  EXPECT_TRUE(Up("0", 0));
  EXPECT_FALSE(Up("0.001", 0.001));
  EXPECT_TRUE(Up("100", 100));
  int Lines = 0;
  for (const auto& Line : Drawing) Lines += Line->Count() == 2 && (Line->First()->X == Line->Last()->X || Line->First()->Y == Line->Last()->Y) &&
                                    (std::abs(Line->First()->X - Line->Last()->X) == 100 || std::abs(Line->First()->Y - Line->Last()->Y) == 100);
  EXPECT_EQ(Lines, 6) << "every line is drawn";
}

// A vee's waterlines are straight fore-and-aft lines in the plan view: every crossing has the
// tangent (1, 0) or (-1, 0), whose label normal is (0, 1).
TEST(LinesPlan, ContourLabelsStandAtTheCrossingsTurnedAndLifted) {
  testing::TVeeHull Vee;
  TLinesPlan Plan;
  Plan.Add(Vee.Mesh.get());
  AddStations(Plan, {0, 12}, {0, 2}, {1.3333, 2.4});
  Plan.SetContourText(true);
  Plan.Update();
  TLinesPlanView& View = Plan.PlanView();
  const TPolylineList& Labels = View.ContoursText();
  const double Size = Plan.ContourTextSize() / 10;
  // Grid box: x 0 to 12, y 0 to 2. The first label line runs from (0.45, 0) to (0.1, 1).
  const auto Expected = [&](const TLinesPlanTextIntersect& L, double Z, const std::string& Text) {
    const double Y = Vee.K * Z, T = Y / 2;
    const double X = 12 * (L.X1 + (L.X2 - L.X1) * T);
    std::vector<std::vector<std::pair<double, double>>> Strokes;
    const auto Made = TextToPolylines(Text, 0, 0, Size, 0);
    const TMaxMin B = Made->MaxMin();
    const double CX = (B.MinX + B.MaxX) / 2, CY = (B.MinY + B.MaxY) / 2, H = B.MaxY - B.MinY;
    for (const auto& Line : *Made) {
      Strokes.emplace_back();
      // Turned by -90 degrees: (x, y) becomes (y, -x).
      for (const TRPoint* P : *Line) Strokes.back().push_back({P->Y + X - CX, -P->X + Y - CY + H});
    }
    return Strokes;
  };
  // Labels read the station with at most three decimals: 1.3333 -> "1.333", 2.4 -> "2.4".
  for (const TLinesPlanTextIntersect* L : {&View.TextIntersect1(), &View.TextIntersect2()}) {
    EXPECT_TRUE(ContainsStrokes(Labels, Expected(*L, 1.3333, "1.333")));
    EXPECT_TRUE(ContainsStrokes(Labels, Expected(*L, 2.4, "2.4")));
  }
  const int Strokes = TextToPolylines("1.333", 0, 0, 1, 0)->Count() + TextToPolylines("2.4", 0, 0, 1, 0)->Count();
  EXPECT_EQ(Labels.Count(), 2 * Strokes);
  for (const auto& Line : Labels) EXPECT_TRUE(Line->First()->Z == 1.3333 || Line->First()->Z == 2.4);

  // A label line parallel to the waterlines crosses none of them and labels nothing; one whose
  // ends coincide has no cutting plane and labels nothing either.
  View.TextIntersect1() = {0.2, 0.95, 0.8, 0.95};
  View.TextIntersect2() = {0.3, 0.3, 0.3, 0.3};
  View.InvalidateText();
  EXPECT_EQ(View.ContoursText().Count(), 0);
  Plan.SetContourText(false);
  View.TextIntersect2() = {0.5, 0, 0.5, 1};
  EXPECT_EQ(View.ContoursText().Count(), 0);
}

TEST(LinesPlan, LabelLineEndsArePickedWithinTheSelectionDistanceAndDragged) {
  testing::TVeeHull Vee;
  TLinesPlan Plan;
  Plan.Add(Vee.Mesh.get());
  AddStations(Plan, {0, 12}, {0, 2}, {1, 2});
  Plan.Update();
  RecordingGraphics View; // 10 pixels a unit
  // The plan view's first label line starts at (0.45, 0) of the box x 0..12, y 0..2: (5.4, 0),
  // pixel (54, 0).
  const struct {
    int DY;
    bool Picked;
  } Cases[] = {{0, true}, {29, true}, {30, false}, {31, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.DY);
    TSelectAction Action = saDoNothing;
    // Below the sheet, where no other end is near.
    Plan.SelectPoint(View, 54, C.DY, {}, Action);
    EXPECT_EQ(Plan.PlanView().TextIntersect1().Select1, C.Picked);
    EXPECT_EQ(Action, C.Picked ? saMouseDrag : saDoNothing);
  }
  // Dragging moves the picked end only: to pixel (90, -10), the world point (9, 1), which is
  // (0.75, 0.5) of the box.
  TSelectAction Action = saDoNothing;
  Plan.SelectPoint(View, 54, 0, {}, Action);
  Plan.BeginEdit();
  Plan.DoEdit(90, -10, View);
  Plan.EndEdit(90, -10, View);
  const TLinesPlanTextIntersect& L = Plan.PlanView().TextIntersect1();
  EXPECT_NEAR(L.X1, 0.75, 1e-12);
  EXPECT_NEAR(L.Y1, 0.5, 1e-12);
  EXPECT_EQ(L.X2, 0.1);
  EXPECT_EQ(L.Y2, 1);
  EXPECT_TRUE(Plan.PlanView().InvalidatedText());
  Plan.SelectNone();
  EXPECT_FALSE(Plan.PlanView().Selected());
  Plan.DoEdit(0, 0, View); // nothing selected: nothing moves
  EXPECT_NEAR(Plan.PlanView().TextIntersect1().X1, 0.75, 1e-12);
}

// Grids without lines on an axis, or with a single line, have boxes of no extent: the sheet
// stays finite and a dragged label end keeps what cannot be computed.
TEST(LinesPlan, PlansWithFewStationsStayFinite) {
  testing::TVeeHull Vee;
  const auto Finite = [](const TMVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); };
  {
    TLinesPlan Plan;
    Plan.Add(Vee.Mesh.get());
    Plan.SetBorder(true);
    RecordingGraphics View;
    Plan.Draw(View);
    for (TLinesPlanView* V : {&Plan.BodyPlan(), &Plan.PlanView(), &Plan.Profile()}) {
      EXPECT_TRUE(Finite(V->Offset()));
      EXPECT_EQ(V->Contours().Count(), 0);
      EXPECT_EQ(V->Grid().Representation().Count(), 0);
    }
    const TMaxMin Border = Plan.OutlineBorder().Size();
    EXPECT_TRUE(std::isfinite(Border.MinX) && std::isfinite(Border.MaxY));
  }
  TLinesPlan Plan;
  Plan.Add(Vee.Mesh.get());
  AddStations(Plan, {6}, {}, {});
  Plan.SetShowContourTextLines(true);
  RecordingGraphics View;
  Plan.Draw(View);
  for (TLinesPlanView* V : {&Plan.BodyPlan(), &Plan.PlanView(), &Plan.Profile()}) EXPECT_TRUE(Finite(V->Offset()));
  // The plan view's box is the point (6, 0): every end of its label lines sits there.
  TSelectAction Action = saDoNothing;
  Plan.SelectPoint(View, 60, 0, {}, Action);
  ASSERT_TRUE(Plan.PlanView().TextIntersect1().Select1);
  Plan.DoEdit(80, -20, View);
  EXPECT_EQ(Plan.PlanView().TextIntersect1().X1, 0.45);
  EXPECT_EQ(Plan.PlanView().TextIntersect1().Y1, 0);
}

TEST(LinesPlan, ViewsAreArrangedByTheLayout) {
  testing::TVeeHull Vee;
  // Grid boxes: plan view x 0..12, y 0..2 (buttocks); body plan x -2..2, y 0..3 (waterlines);
  // profile x 0..12, y 0..3. The hull is 2.25 wide at the deck, beyond the last buttock: the plan
  // view and the body plan hold it, so that no view runs into another nor out of the border.
  struct Case {
    TLinesPlanSectionsLayout Layout;
    TMVector Profile, Body;
    double BorderMaxX, BorderMaxY;
  };
  const double G = 2, W = Vee.HalfBreadth(0, Vee.D);
  const Case Cases[] = {
      {lpAbove, {0, W + G, 0}, {6, 3 + W + 2 * G, 0}, 12, 3 + W + 2 * G + 3},
      {lpOverlayed, {0, W + G, 0}, {6, W + G, 0}, 12, W + G + 3},
      {lpRight, {0, W + G, 0}, {12 + W + G, W + G, 0}, 12 + W + G + W, W + G + 3},
      {lpCentre, {0, 3 + W + 2 * G, 0}, {6, W + G, 0}, 12, 3 + W + 2 * G + 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Layout);
    TLinesPlan Plan;
    Plan.Add(Vee.Mesh.get());
    AddStations(Plan, {0, 12}, {0, 2}, {0, 3});
    Plan.SetLayout(C.Layout);
    Plan.SetBorder(true);
    Plan.Update();
    ExpectVector({0, 0, 0}, Plan.PlanView().Offset());
    ExpectVector(C.Profile, Plan.Profile().Offset());
    ExpectVector(C.Body, Plan.BodyPlan().Offset());
    const TMaxMin Border = Plan.OutlineBorder().Size();
    EXPECT_NEAR(Border.MinX, -G, 1e-12);
    EXPECT_NEAR(Border.MinY, -G, 1e-12);
    EXPECT_NEAR(Border.MaxX, C.BorderMaxX + G, 1e-12);
    EXPECT_NEAR(Border.MaxY, C.BorderMaxY + G, 1e-12);
    // The border line; with the title block it grows by the body plan's width (4) unless the
    // body plan stands right of the profile.
    EXPECT_NEAR(Plan.OutlineBorder().BorderLines()[0]->Size().MaxX, C.BorderMaxX + G, 1e-12);
    Plan.SetInformationBox(true);
    Plan.Update();
    const TPolylineList& Lines = Plan.OutlineBorder().BorderLines();
    const double R = C.BorderMaxX + G + (C.Layout == lpRight ? 0 : 4);
    EXPECT_NEAR(Lines[0]->Size().MaxX, R, 1e-12);
    // The title block: 4 wide, 4 / 1.6 high, in the bottom right corner.
    const TMaxMin Block = Lines[1]->Size();
    EXPECT_NEAR(Block.MinX, R - 4, 1e-12);
    EXPECT_NEAR(Block.MaxX, R, 1e-12);
    EXPECT_NEAR(Block.MinY, -G, 1e-12);
    EXPECT_NEAR(Block.MaxY, -G + 2.5, 1e-12);
  }
}

TEST(LinesPlan, TitleBlockTextsFillTheirBoxes) {
  TMaxMin Rect;
  Rect.MinX = 10;
  Rect.MaxX = 30;
  Rect.MinY = 5;
  Rect.MaxY = 17.5;
  Rect.MinZ = Rect.MaxZ = 0;
  const auto Box = BuildInformationBox(Rect);
  // The outline, four full-width lines and two short ones.
  ASSERT_GE(Box->Count(), 7);
  EXPECT_TRUE(Box->First()->Closed());
  const double V[] = {0.75, 0.55, 0.1, 0.2};
  for (int I = 0; I < 4; ++I) {
    const TPolyline& L = *(*Box)[1 + I];
    EXPECT_NEAR(L.First()->Y, 5 + V[I] * 12.5, 1e-12);
    EXPECT_NEAR(L.Last()->X - L.First()->X, 20, 1e-12);
  }
  EXPECT_NEAR((*Box)[5]->First()->X, 25, 1e-12);
  EXPECT_NEAR((*Box)[6]->First()->X, 20, 1e-12);
  // Each text lies in its box, centred, filling its height or its width.
  struct Text {
    const char* S;
    double U0, U1, V0, V1;
  };
  const Text Texts[] = {{"Hulvane", 0.05, 0.95, 0.8, 0.95}, {"Lines Plan", 0.05, 0.95, 0.6, 0.7},
                        {"Notes:", 0.01, 0.1, 0.5, 0.53},   {"Drawn By:", 0.01, 0.1, 0.07, 0.09},
                        {"Sheet:", 0.76, 0.85, 0.07, 0.09}, {"Scale:", 0.01, 0.1, 0.17, 0.19},
                        {"Date:", 0.51, 0.6, 0.17, 0.19}};
  int Next = 7;
  for (const Text& T : Texts) {
    SCOPED_TRACE(T.S);
    const int Strokes = TextToPolylines(T.S, 0, 0, 1, 0)->Count();
    TPolylineList Made;
    for (int I = 0; I < Strokes; ++I) Made.Add((*Box)[Next + I]->Copy());
    Next += Strokes;
    const TMaxMin B = Made.MaxMin();
    const double X0 = 10 + T.U0 * 20, X1 = 10 + T.U1 * 20, Y0 = 5 + T.V0 * 12.5, Y1 = 5 + T.V1 * 12.5;
    EXPECT_NEAR((B.MinX + B.MaxX) / 2, (X0 + X1) / 2, 1e-9);
    EXPECT_NEAR((B.MinY + B.MaxY) / 2, (Y0 + Y1) / 2, 1e-9);
    EXPECT_LE(B.MaxX - B.MinX, X1 - X0 + 1e-9);
    EXPECT_LE(B.MaxY - B.MinY, Y1 - Y0 + 1e-9);
    EXPECT_TRUE(std::abs(B.MaxX - B.MinX - (X1 - X0)) < 1e-9 || std::abs(B.MaxY - B.MinY - (Y1 - Y0)) < 1e-9);
  }
  EXPECT_EQ(Next, Box->Count());
}

TEST(LinesPlan, DrawingGoesThroughTheViewInItsColours) {
  testing::TVeeHull Vee;
  TLinesPlan Plan;
  Plan.Add(Vee.Mesh.get());
  AddStations(Plan, {0, 6, 12}, {0, 1}, {1, 2});
  Plan.SetBorder(true);
  Plan.SetShowContourTextLines(true);
  Plan.SetStationColor(clFuchsia);
  RecordingGraphics View;
  Plan.Draw(View);
  EXPECT_EQ(Plan.UpdateState(), usUpToDate);
  std::set<TColor> Colors;
  for (const auto& I : View.Items) Colors.insert(I.Color);
  for (TColor C : {clGray, clFuchsia, clBlue, clRed, clWhite}) EXPECT_TRUE(Colors.count(C)) << C;
  // Two label lines per view with a circle handle at each end, at height 100.
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), 6);
  ASSERT_EQ(View.Count(RecordingGraphics::kHandle), 12);
  for (const auto& I : View.Items)
    if (I.What == RecordingGraphics::kHandle) {
      EXPECT_EQ(I.Icon, eiCircle);
      EXPECT_EQ(I.Points[0].Z, 100);
    }
  // A selected end is drawn in yellow (a small selection distance keeps the plan view's ends
  // out of reach).
  Plan.SetSelectDistance(5);
  TSelectAction Action = saDoNothing;
  const TPoint End = View.WorldToScreen(TransformPoint(Plan.Profile().TextFrame(), {0.9, 0, 0}));
  Plan.SelectPoint(View, End.X, End.Y, {}, Action);
  ASSERT_TRUE(Plan.Profile().TextIntersect2().Select1);
  View.Items.clear();
  Plan.Draw(View);
  int Yellow = 0;
  for (const auto& I : View.Items) Yellow += I.What == RecordingGraphics::kHandle && I.Color == clYellow;
  EXPECT_EQ(Yellow, 1);
  // The border closes and is drawn in white.
  EXPECT_FALSE(View.Items.back().Points.empty());
  EXPECT_EQ(View.Items.back().Color, clWhite);
}

TEST(LinesPlan, GetDrawingCopiesEverythingColouredOnTheSheet) {
  testing::TVeeHull Vee;
  TLinesPlan Plan;
  Plan.Add(Vee.Mesh.get());
  AddStations(Plan, {0, 6, 12}, {0, 1}, {1, 2});
  Plan.SetContourText(true);
  Plan.SetBorder(true);
  auto Curve = std::make_unique<TPolyline>();
  Curve->Add(1, 0.5, 0.5);
  Curve->Add(2, 0.5, 0.6);
  Plan.AdditionalCurves().Add(std::move(Curve));
  // Never drawn: the drawing is built for the copy.
  const auto Drawing = Plan.GetDrawing();
  int Expected = 0;
  for (TLinesPlanView* V : {&Plan.BodyPlan(), &Plan.PlanView(), &Plan.Profile()})
    Expected += V->SurfaceBorders().Count() + V->Contours().Count() + V->AdditionalCurves().Count() +
                V->ContoursText().Count() + V->Grid().Representation().Count();
  const int Border = Plan.OutlineBorder().BorderLines().Count();
  ASSERT_EQ(Drawing->Count(), Expected + Border);
  EXPECT_GT(Plan.PlanView().ContoursText().Count(), 0);
  for (int I = 0; I < Drawing->Count(); ++I) {
    const TPolyline& L = *(*Drawing)[I];
    EXPECT_EQ(L.Colored(), I < Expected);
    for (const TRPoint* P : L) EXPECT_EQ(P->Z, 0);
  }
  // The body plan comes first: its outlines in the border colour, then its sections in green.
  EXPECT_EQ((*Drawing)[0]->DrawColor(), clWhite);
  EXPECT_EQ((*Drawing)[Plan.BodyPlan().SurfaceBorders().Count()]->DrawColor(), clLime);
}

} // namespace
} // namespace hulvane
