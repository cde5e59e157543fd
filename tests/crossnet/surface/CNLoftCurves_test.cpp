#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

std::vector<double> LoftValues(const TCNLoftIntersections& AStations) { return AStations.Values(); }

std::unique_ptr<TBSpline> LoftCubic(std::initializer_list<TMVector> APoints) {
  auto Curve = std::make_unique<TBSpline>(4);
  for (const TMVector& P : APoints) Curve->Add(P);
  Curve->CalcKnot();
  return Curve;
}

TEST(CNLoftIntersectionsTest, StationsStaySortedWithoutExactRepeats) {
  CrossnetFakeManager Manager;
  hulvane::testing::CrossnetTestNode* Owner = Manager.Add<hulvane::testing::CrossnetTestNode>("Owner");
  TCNLoftIntersections Stations(Owner);
  for (double V : {2.0, 0.5, 1.0, 1.0, 2.0, 0.5}) Stations.Add(V);
  EXPECT_EQ((std::vector<double>{0.5, 1.0, 2.0}), LoftValues(Stations));
  EXPECT_TRUE(Stations.Contains(1.00001));
  Stations.Add(1.00001); // looser lookup, exact insertion
  EXPECT_EQ((std::vector<double>{0.5, 1.0, 1.00001, 2.0}), LoftValues(Stations));
  EXPECT_EQ(1, Stations.IndexOf(1.00005));
  Stations.Delete(1.00005);
  EXPECT_EQ((std::vector<double>{0.5, 1.00001, 2.0}), LoftValues(Stations));
  Stations.Add(NAN);
  EXPECT_EQ(3, Stations.Count());
  EXPECT_GT(Owner->Invalidations, 0);
  std::vector<std::string> Texts;
  Stations.Populate(Texts);
  EXPECT_EQ((std::vector<std::string>{"0.500", "1.000", "2.000"}), Texts);
}

TEST(CNLoftIntersectionsTest, RangesAreMadeFromTheMinimumAndKeepTheirMaximum) {
  struct Case {
    double Min, Max, Step;
    std::vector<double> Expected;
  };
  const Case Cases[] = {
      {0, 1, 0.25, {0, 0.25, 0.5, 0.75, 1}},
      {2, 9, 0, {2}},
      {0, 1, -0.5, {}},
      {1, 0, 0.5, {}},
      {0, 0.3, 0.1, {0, 0.1, 0.2, 0.3}},
      {0, 0.95, 0.1, {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001, 0.7000000000000001, 0.8, 0.9}},
  };
  for (const Case& C : Cases) {
    TCNLoftIntersections Stations;
    Stations.Add(C.Min, C.Max, C.Step);
    EXPECT_EQ(C.Expected, LoftValues(Stations)) << C.Min << " " << C.Max << " " << C.Step;
  }
  // Eleven stations a tenth apart end exactly on the maximum, as typed.
  TCNLoftIntersections Tenths;
  Tenths.Add(0, 1, 0.1);
  ASSERT_EQ(11, Tenths.Count());
  EXPECT_EQ(1.0, Tenths.Last());
  EXPECT_EQ(0.30000000000000004, Tenths.GetValue(3)); // 3 x 0.1, not 0.1 + 0.1 + 0.1
  TCNLoftIntersections Huge;
  Huge.Add(5);
  ExpectMessage("TCNLoftIntersections.Add - A range of more than 1000000 stations was requested",
                [&] { Huge.Add(0, 2e6, 1); });
  EXPECT_EQ((std::vector<double>{5}), LoftValues(Huge));
  Huge.Add(0, 999998, 1);
  EXPECT_EQ(999999, Huge.Count());
}

TEST(CNLoftIntersectionsTest, StationTextsReadBackInBothForms) {
  TCNLoftIntersections Stations;
  std::istringstream Older("COUNT=2\n3.5\n1.5\nSections=0, (2, 10, 2), 11.5\nno equals sign\n");
  Stations.ReadDataFromFile(Older);
  EXPECT_EQ((std::vector<double>{1.5, 3.5}), LoftValues(Stations));
  Stations.ReadDataFromFile(Older);
  EXPECT_EQ((std::vector<double>{0, 1.5, 2, 3.5, 4, 6, 8, 10, 11.5}), LoftValues(Stations));
  Stations.ReadDataFromFile(Older);
  EXPECT_EQ(9, Stations.Count());
  std::ostringstream Out;
  TCNLoftIntersections Written;
  Written.Add(0, 10, 2);
  Written.Add(12.25);
  Written.WriteDataToFile(Out, "Waterlines");
  TCNLoftIntersections Read;
  std::istringstream In(Out.str());
  Read.ReadDataFromFile(In);
  EXPECT_EQ(LoftValues(Written), LoftValues(Read)) << Out.str();

  struct Bad {
    const char* Text;
    const char* Message;
  };
  const Bad Cases[] = {
      {"Count=x\n", "TCNLoftIntersections.ReadDataFromFile - Invalid station count (Count=x)"},
      {"COUNT=3\n1\nabc\n", "TCNLoftIntersections.ReadDataFromFile - Invalid station (abc)"},
      {"COUNT=3\n1\n", "TCNLoftIntersections.ReadDataFromFile - 2 of 3 stations missing"},
      {"COUNT=2000000\n", "TCNLoftIntersections.ReadDataFromFile - More than 1000000 stations (COUNT=2000000)"},
      {"Sections=1, (0, 2000000, 1)\n", "TCNLoftIntersections.ReadDataFromFile - More than 1000000 stations (Sections)"},
      // One value that is no number is an error, not an empty list.
      {"Buttocks=1, 2x, 3\n",
       "TCNLoftIntersections.ReadDataFromFile - Value is not a number (2x) in line \"Buttocks=1, 2x, 3\""},
      {"Buttocks=not a list\n",
       "TCNLoftIntersections.ReadDataFromFile - Value is not a number (not) in line \"Buttocks=not a list\""},
  };
  for (const Bad& B : Cases) {
    TCNLoftIntersections Kept;
    Kept.Add(7);
    std::istringstream Text(B.Text);
    ExpectMessage(B.Message, [&] { Kept.ReadDataFromFile(Text); });
    EXPECT_TRUE(Kept.Contains(7)) << B.Text;
  }
  // The limit holds for the list, not for each line: a list that holds its million stations takes
  // no more, and a line is refused before its values are made (line after line of a million grew
  // the list without end, each costing the making of its million; a fuzz finding).
  TCNLoftIntersections Full;
  std::istringstream Million("Sections=(0, 999999, 1)\n");
  Full.ReadDataFromFile(Million);
  ASSERT_EQ(1000000, Full.Count());
  for (const Bad& B : {Bad{"Sections=(0.5, 999999.5, 1)\n", "TCNLoftIntersections.ReadDataFromFile - More than 1000000 stations (Sections)"},
                       Bad{"COUNT=1\n0.25\n", "TCNLoftIntersections.ReadDataFromFile - More than 1000000 stations (COUNT=1)"}}) {
    std::istringstream Text(B.Text);
    ExpectMessage(B.Message, [&] { Full.ReadDataFromFile(Text); });
    EXPECT_EQ(1000000, Full.Count()) << B.Text;
  }
}

TEST(CNLoftCurvesTest, ASegmentIsCutByNewtonSearchesBetweenItsRealisationPoints) {
  // A cubic arch from (0, 0, 0) to (9, 0, 0) rising to about Z = 2.
  TCNLoftCurve Curve(TCNLoftPlane{lpY, 0});
  Curve.Add(*LoftCubic({{0, 0, 0}, {3, 0, 2.7}, {6, 0, 2.7}, {9, 0, 0}}));
  ASSERT_EQ(1, Curve.Count());
  TCNLoftCurveSegment& Segment = *Curve.First();
  ASSERT_NE(nullptr, Segment.RealisationPoints());
  EXPECT_EQ(7, Segment.RealisationPoints()->Count()); // four Greville abscissae and three midpoints
  EXPECT_EQ(0, Segment.SegmentIndex());
  TCNIntersectionPoints Points;
  Curve.Intersect(TMPlane{{0, 0, 1}, 1}, Points, esAny, 0);
  ASSERT_EQ(2, Points.Count());
  for (int I = 0; I < 2; ++I) {
    EXPECT_NEAR(1, Points[I]->Z(), 1e-6);
    EXPECT_EQ(&Curve, Points[I]->FCurve);
    EXPECT_EQ(0, Points[I]->FBeadAddress.SegmentIndex);
  }
  TCNIntersectionPoints Aft;
  Curve.Intersect(TMPlane{{0, 0, 1}, 1}, Aft, esAft, 4.5);
  ASSERT_EQ(1, Aft.Count());
  EXPECT_LT(Aft[0]->X(), 4.5);
  // An arch whose top lies between two realisation points: the plane just below the top crosses
  // the curve twice within that pair, and the searches from both ends find both crossings.
  TCNLoftCurve Leaning;
  Leaning.Add(*LoftCubic({{0, 0, 0}, {3, 0, 3}, {6, 0, 1.5}, {9, 0, 0}}));
  TCNIntersectionPoints Twice;
  Leaning.Intersect(TMPlane{{0, 0, 1}, 1.7}, Twice, esAny, 0);
  ASSERT_EQ(2, Twice.Count());
  EXPECT_NEAR(1.7, Twice[0]->Z(), 1e-6);
  EXPECT_NEAR(1.7, Twice[1]->Z(), 1e-6);
  EXPECT_GT(std::fabs(Twice[0]->X() - Twice[1]->X()), 0.5);
  TCNIntersectionPoints Over;
  Leaning.Intersect(TMPlane{{0, 0, 1}, 1.75}, Over, esAny, 0);
  EXPECT_EQ(0, Over.Count());
  // Nothing above it.
  TCNIntersectionPoints Above;
  Curve.Intersect(TMPlane{{0, 0, 1}, 3}, Above, esAny, 0);
  EXPECT_EQ(0, Above.Count());
}

TEST(CNLoftCurvesTest, NearestPointPrefersSegmentEndsThenSearches) {
  TCNLoftCurve Curve;
  Curve.Add(*LoftCubic({{0, 0, 0}, {3, 0, 2.7}, {6, 0, 2.7}, {9, 0, 0}}));
  TCNIntersectionPoints Points;
  Curve.NearestPointToPoint({9, 0, 0.00005}, Points, nullptr);
  ASSERT_EQ(1, Points.Count());
  EXPECT_EQ(Curve.First()->Curve().MaxT(), Points[0]->FBeadAddress.T);
  Curve.NearestPointToPoint({4.5, 0, 5}, Points, nullptr);
  ASSERT_EQ(2, Points.Count());
  EXPECT_NEAR(4.5, Points[1]->X(), 1e-4);
  EXPECT_NEAR(2.025, Points[1]->Z(), 1e-4);
  TCNLoftCurve Empty;
  Empty.NearestPointToPoint({0, 0, 0}, Points, nullptr);
  EXPECT_EQ(2, Points.Count());
}

TEST(CNLoftCurvesTest, ALoftCurveOfANetworkCurveCutsThroughIt) {
  CrossnetFakeManager Manager;
  TCNCurve* Net = CrossnetAddCurve(Manager, "N", {{0, 0, 0}, {4, 1, 0}, {8, 0, 0}});
  Net->Update();
  TCNLoftCurve Loft(*Net);
  EXPECT_EQ(ltCNPlane, Loft.CurveType());
  EXPECT_EQ(Net, Loft.CNCurve());
  EXPECT_EQ(Net->Segments().Count(), Loft.Count());
  TCNIntersectionPoints Points;
  Loft.Intersect(TMPlane{{1, 0, 0}, 2}, Points, esAny, 0);
  ASSERT_EQ(1, Points.Count());
  EXPECT_EQ(Net, Points[0]->FCurve);
  EXPECT_NEAR(2, Points[0]->X(), 1e-6);
  // Cut in its own plane, it gives nothing.
  TCNIntersectionPoints InPlane;
  Loft.Intersect(TMPlane{{0, 0, 1}, 0}, InPlane, esAny, 0);
  EXPECT_EQ(0, InPlane.Count());
  Loft.Transform(TranslationMatrix(0, 0, 1));
  EXPECT_EQ(nullptr, Loft.CNCurve());
  EXPECT_NEAR(1, Loft.Size().MinZ, 1e-9);
}

TEST(CNLoftCurvesTest, TransformsMoveTheLoftPlaneAndTheSegments) {
  TCNLoftCurve Curve(TCNLoftPlane{lpX, 2});
  Curve.Add(*LoftCubic({{2, 0, 0}, {2, 1, 1}, {2, 2, 1}, {2, 3, 0}}));
  Curve.Transform([](const TMVector& P) { return TMVector{P.X + 1, P.Y, 2 * P.Z}; });
  EXPECT_EQ(3.0, Curve.LoftPlane().Offset);
  EXPECT_NEAR(3, Curve.Size().MinX, 1e-12);
  EXPECT_NEAR(2, Curve.Size().MaxZ, 1e-12);
  ExpectVector({1, 0, 0}, Curve.Plane().Normal);
  TCNIntersectionPoints Points;
  Curve.Intersect(TMPlane{{0, 1, 0}, 1.5}, Points, esAny, 0);
  ASSERT_EQ(1, Points.Count());
  EXPECT_NEAR(3, Points[0]->X(), 1e-9);
  TCNLoftCurve Copy;
  Copy.Assign(Curve);
  EXPECT_EQ(ltLoftPlane, Copy.CurveType());
  EXPECT_EQ(1, Copy.Count());
  EXPECT_NE(&Curve.First()->Curve(), &Copy.First()->Curve());
}

TEST(CNLoftCurvesTest, PickingNeedsADrawnCurve) {
  TCNLoftCurve Curve;
  Curve.Add(*LoftCubic({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}));
  hulvane::testing::RecordingGraphics View;
  EXPECT_EQ(1e33, Curve.SelectByPoint(TPoint{0, 0}, View, false));
  EXPECT_FALSE(Curve.SelectByRegion(TRect{-100, -100, 100, 100}, View, true));
  Curve.Draw(View, true);
  EXPECT_EQ(1, View.Count(hulvane::testing::RecordingGraphics::kStrip));
  // The mirrored image at Y = -1 is the one under the cursor.
  const TPoint Mirror = View.WorldToScreen(1.5, -1, 0);
  EXPECT_NEAR(0, Curve.SelectByPoint(Mirror, View, true), 1);
  EXPECT_GT(Curve.SelectByPoint(Mirror, View, false), 15);
  TCNLoftCurves None;
  EXPECT_EQ(1e33, None.SelectByPoint(Mirror, View, true));
  int Requests = 0;
  Curve.First()->FCurvatureModelSizeRequest = [&](TCurveAnalysis&, TMaxMin& ASize) {
    ++Requests;
    ASize.Add(TMVector{0, 0, 0});
    ASize.Add(TMVector{10, 10, 10});
  };
  Curve.DrawCurvature(View);
  EXPECT_GT(View.Items.size(), 1u);
  EXPECT_GT(Requests, 0);
  std::ostringstream Blocks;
  Curve.WriteDataToFile(Blocks);
  EXPECT_EQ(0u, Blocks.str().find("[TBSpline]\n"));
  EXPECT_EQ('\n', Blocks.str().back());
}

class LoftCountedCurve : public TCNLoftCurve {
public:
  explicit LoftCountedCurve(int& ACounter) : FCounter(ACounter) {}
  ~LoftCountedCurve() override { ++FCounter; }

private:
  int& FCounter;
};

TEST(CNLoftCurvesTest, OnlyTheCurveListFreesItsCurves) {
  int Freed = 0;
  LoftCountedCurve Kept(Freed);
  TCNLoftCurves Plain;
  Plain.Add(&Kept);
  Plain.Clear();
  EXPECT_EQ(0, Plain.Count());
  EXPECT_EQ(0, Freed);
  TCNLoftCurveList Owning;
  Owning.Add(new LoftCountedCurve(Freed));
  Owning.Add(new LoftCountedCurve(Freed));
  Owning.Clear();
  EXPECT_EQ(2, Freed);
  Owning.Add(new LoftCountedCurve(Freed));
}

TEST(CNLoftCurvesTest, LoftPlaneTexts) {
  EXPECT_EQ(lpX, StringToLoftPlaneType("GenerationSections"));
  EXPECT_EQ(lpY, StringToLoftPlaneType("buttocks"));
  EXPECT_EQ(lpZ, StringToLoftPlaneType("anything"));
  EXPECT_EQ("Waterlines", LoftPlaneTypeToString(lpZ));
  const TMPlane Plane = LoftPlaneToPlane({lpY, 2.5});
  ExpectVector({0, 1, 0}, Plane.Normal);
  EXPECT_EQ(2.5, Plane.Offset);
}

// The smallest loft surface: its families are plain lists and its sections come from its curves.
class LoftTestSurface : public TCNLoftSurface {
public:
  LoftTestSurface() : FCurves(this) {}
  ~LoftTestSurface() override { FCurves.Clear(); }
  TCNCurveReferences& Curves() override { return FCurves; }
  TMaxMin Size() override { return FCurves.Size(); }
  TCNLoftCurves& SectionCurves() override { return FSections; }
  TCNLoftCurves& ButtockCurves() override { return FButtocks; }
  TCNLoftCurves& WaterlineCurves() override { return FWaterlines; }
  std::unique_ptr<TPolyline> GenerateSection(double X) override {
    TCNIntersectionPoints Points;
    Intersect(LoftPlaneToPlane({lpX, X}), Points);
    return Points.Polyline();
  }
  void Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints) override {
    APoints.Intersect(FCurves, APlane, nullptr);
  }

private:
  TCNCurveReferences FCurves;
  TCNLoftCurveList FSections, FButtocks, FWaterlines;
};

TEST(CNLoftCurvesTest, ALoftSurfaceIsANodeOverItsCurves) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C", {{0, 0, 0}, {10, 1, 0}});
  auto* Surface = Manager.Add<LoftTestSurface>("Loft");
  Surface->Curves().Add(Curve);
  EXPECT_TRUE(Surface->InheritsFrom(TCNLoftSurface::ClassInfo));
  EXPECT_TRUE(Surface->InheritsFrom(TCNSurfaceCurves::ClassInfo));
  EXPECT_EQ(&Surface->Curves(), &static_cast<TCNSurfaceCurves*>(Surface)->Curves());
  EXPECT_TRUE(Curve->IsDescendant(Surface));
  std::unique_ptr<TPolyline> Section = Surface->GenerateSection(5);
  ASSERT_NE(nullptr, Section);
  EXPECT_NEAR(0.5, Section->GetPoint(0)->Y, 1e-6);
  EXPECT_EQ(0, Surface->SectionCurves().Count());
}

// ---------------------------------------------------------------------------------------------
// Generator segments

// The chain is taken as given.
class LoftGivenChain : public TCNLoftGeneratorSegments {
public:
  using TCNLoftGeneratorSegments::TCNLoftGeneratorSegments;
  void PreparePoints(TCNIntersectionPoints*) override {}
};

// A limited line that was left as it was: the same control points as the free line, exactly.
void ExpectSameControlPoints(TBSpline& AFree, TBSpline& ACurve) {
  ASSERT_EQ(AFree.Count(), ACurve.Count());
  for (int I = 0; I < ACurve.Count(); ++I) ExpectVector(ControlPoint(AFree, I), ControlPoint(ACurve, I), 0);
}

// Waterline levels handed to a line that they hold (Held) or leave as it was.
struct LoftLevelsRow {
  const char* Name;
  std::vector<double> Levels;
  bool Held;
};

// Each row's levels lofted through ALoft (one line): a row that leaves the line gives the free line
// exactly; the line of a row that holds it goes to AHeld.
void CheckLevelsRows(
    const std::vector<LoftLevelsRow>& ARows, TBSpline& AFree,
    const std::function<std::unique_ptr<LoftGivenChain>(const std::vector<double>&, TCNIntersectionPoints&)>& ALoft,
    const std::function<void(TBSpline&)>& AHeld) {
  for (const LoftLevelsRow& Row : ARows) {
    SCOPED_TRACE(Row.Name);
    TCNIntersectionPoints RowPoints;
    const auto Segments = ALoft(Row.Levels, RowPoints);
    ASSERT_EQ(1, Segments->Count());
    TBSpline& Curve = *(*Segments)[0]->Curve();
    if (Row.Held)
      AHeld(Curve);
    else
      ExpectSameControlPoints(AFree, Curve);
  }
}

// One run of points lofted three ways: without a box, in the form's box, and in a wider box the
// free line never leaves (which must leave it exactly as it was). The point lists stay with the
// segments that run through them.
struct LoftBoxedRuns {
  TCNIntersectionPoints FreePoints, BoxPoints, WidePoints;
  std::unique_ptr<LoftGivenChain> Free, Boxed, Wide;

  // AAddPoints puts the run into a point list; AWide is the form's box with room to spare.
  void Make(const std::function<void(TCNIntersectionPoints&)>& AAddPoints, const TMaxMin& AForm,
            const TMaxMin& AWide) {
    const auto Loft = [&](const TMaxMin* ABox, TCNIntersectionPoints& APoints) {
      AAddPoints(APoints);
      auto Segments = std::make_unique<LoftGivenChain>(&APoints);
      if (ABox != nullptr) Segments->SetFormBox(*ABox);
      Segments->Update();
      return Segments;
    };
    Free = Loft(nullptr, FreePoints);
    Boxed = Loft(&AForm, BoxPoints);
    Wide = Loft(&AWide, WidePoints);
    ASSERT_EQ(1, Free->Count());
    ASSERT_EQ(1, Boxed->Count());
    ASSERT_EQ(1, Wide->Count());
  }
  TBSpline& FreeCurve() const { return *(*Free)[0]->Curve(); }
  TBSpline& BoxedCurve() const { return *(*Boxed)[0]->Curve(); }
  // The line in the wider box is the free line, control point for control point.
  void ExpectWideAsFree() const { ExpectSameControlPoints(FreeCurve(), *(*Wide)[0]->Curve()); }
};

TEST(CNLoftGeneratorTest, TwoTangentPointsGiveACubicWithArcHandles) {
  TCNIntersectionPoints Points;
  Points.Add(TMVector{0, 0, 0})->SetTangent({0, 1, 0});
  Points.Add(TMVector{4, 0, 0})->SetTangent({0, 1, 0});
  TCNLoftGeneratorSegments Segments(&Points);
  Segments.Update();
  ASSERT_EQ(1, Segments.Count());
  TBSpline* Curve = Segments[0]->Curve();
  ASSERT_NE(nullptr, Curve);
  EXPECT_EQ(4, Curve->Order());
  ASSERT_EQ(4, Curve->Count());
  // The chain may run either way; the handles stand on the ends along the tangents.
  const double Handle = 0.390322943 * 4;
  const TMVector P0 = ControlPoint(*Curve, 0), P3 = ControlPoint(*Curve, 3);
  EXPECT_EQ(4, std::fabs(P3.X - P0.X));
  ExpectVector({P0.X, Handle, 0}, ControlPoint(*Curve, 1), 1e-12);
  ExpectVector({P3.X, Handle, 0}, ControlPoint(*Curve, 2), 1e-12);
  ExpectVector({0, 1, 0}, Segments[0]->StartTangent(), 1e-12);
  ExpectVector({0, 1, 0}, Segments[0]->EndTangent(), 1e-12);
  hulvane::testing::RecordingGraphics View;
  Segments.DrawPolygon(View);
  EXPECT_EQ(4, View.Count(hulvane::testing::RecordingGraphics::kHandle));
  std::ostringstream Blocks;
  Segments.WriteDataToFile(Blocks);
  EXPECT_EQ(0u, Blocks.str().find("[TBSpline]\n"));
  // One tangent end: order 3.
  Points.Last()->FPointType = ipPoint;
  Segments.UpdateSegments();
  EXPECT_EQ(3, Segments[0]->Curve()->Order());
}

// A section lofted from a flat keel through a low waterline that grazes the bottom and on to the
// next waterline: the interpolating cubic swings under the low waterline's plane between the two
// waterlines and crosses it a second time, where no waterline runs.
double LoftLowestBetween(TBSpline& ACurve, double AFromY, double AToY) {
  double Lowest = 1e9;
  const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
  for (int I = 0; I < Line->Count(); ++I)
    if (Line->GetPoint(I)->Y > AFromY && Line->GetPoint(I)->Y < AToY) Lowest = std::min(Lowest, Line->GetPoint(I)->Z);
  return Lowest;
}

TEST(CNLoftGeneratorTest, ASegmentDoesNotCrossTheLinesItRunsThroughASecondTime) {
  using namespace vecmath;
  TCNLoftCurve Low(TCNLoftPlane{lpZ, 1.0}), High(TCNLoftPlane{lpZ, 2.0});
  const auto Make = [&](const TMVector& AKeelTangent, bool ACrossings, TCNIntersectionPoints& APoints) {
    APoints.Add(TMVector{34, 0, 0.963})->SetTangent(AKeelTangent);
    APoints.Add(TMVector{34, 0.58, 1.0})->FCurve = ACrossings ? &Low : nullptr;
    APoints.Add(TMVector{34, 6.37, 2.0})->FCurve = ACrossings ? &High : nullptr;
    auto Segment = std::make_unique<TCNLoftGeneratorSegment>(&APoints, 0, 2);
    Segment->GenerateCurve();
    return Segment;
  };
  // A keel face rising steeply makes the cubic swing over the low waterline and back under it;
  // a flat one leaves the cubic above it.
  const struct {
    TMVector KeelTangent;
    bool Sags;
  } Rows[]{{{0, 1, 1}, true}, {{0, 1, 0}, false}};
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Sags ? "steep keel face" : "flat keel face");
    TCNIntersectionPoints FreePoints, CrossingPoints;
    const auto Free = Make(Row.KeelTangent, false, FreePoints);
    const auto Crossing = Make(Row.KeelTangent, true, CrossingPoints);
    ASSERT_NE(nullptr, Free->Curve());
    ASSERT_NE(nullptr, Crossing->Curve());
    const double Tolerance = 1e-4 * 6.37;
    // Points that are no crossings keep the plain interpolating cubic.
    EXPECT_EQ(Row.Sags, LoftLowestBetween(*Free->Curve(), 0.58 + 1e-6, 6.37) < 0.9);
    TBSpline& Curve = *Crossing->Curve();
    EXPECT_GE(LoftLowestBetween(Curve, 0.58 + 1e-6, 6.37), 1.0 - Tolerance);
    if (!Row.Sags) {
      // A cubic that stays on its side of the planes is the one made without them.
      ASSERT_EQ(Free->Curve()->Count(), Curve.Count());
      for (int I = 0; I < Curve.Count(); ++I) ExpectVector(ControlPoint(*Free->Curve(), I), ControlPoint(Curve, I), 0);
      continue;
    }
    // Through every point (the waterline's crossing stands on the first inner knot), and leaving
    // the keel along its face.
    const std::unique_ptr<TRPoint> AtGrazing = Curve.Ft(Curve.Knot(4));
    EXPECT_NEAR(0.58, AtGrazing->Y, 1e-12);
    EXPECT_NEAR(1.0, AtGrazing->Z, 1e-12);
    EXPECT_NEAR(0.963, Curve.Ft(Curve.MinT())->Z, 1e-12);
    EXPECT_NEAR(2.0, Curve.Ft(Curve.MaxT())->Z, 1e-12);
    const TMVector Leaving = Sub(ControlPoint(Curve, 1), ControlPoint(Curve, 0));
    EXPECT_NEAR(0, Len(Cross(Leaving, Row.KeelTangent)), 1e-12 * Len(Leaving));
    EXPECT_GT(Dot(Leaving, Row.KeelTangent), 0);
    // Tangent continuous across the waterline.
    const TMVector In = Sub(ControlPoint(Curve, 3), ControlPoint(Curve, 2));
    const TMVector Out = Sub(ControlPoint(Curve, 4), ControlPoint(Curve, 3));
    EXPECT_NEAR(0, Len(Cross(In, Out)), 1e-12 * Len(In) * Len(Out));
    EXPECT_GT(Dot(In, Out), 0);
  }
}

// The highest and lowest Z of a curve's drawn line.
std::pair<double, double> LoftZRange(TBSpline& ACurve) {
  const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
  double Low = 1e9, High = -1e9;
  for (int I = 0; I < Line->Count(); ++I) {
    Low = std::min(Low, Line->GetPoint(I)->Z);
    High = std::max(High, Line->GetPoint(I)->Z);
  }
  return {Low, High};
}

// How far a point lies from a curve's drawn line (its chords).
double LoftDistanceToLine(TBSpline& ACurve, const TMVector& APoint) {
  using namespace vecmath;
  const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
  double Nearest = 1e9;
  for (int I = 0; I + 1 < Line->Count(); ++I) {
    const TMVector A = Vec(*Line->GetPoint(I)), D = Sub(Vec(*Line->GetPoint(I + 1)), A);
    const double T = std::clamp(Dot(Sub(APoint, A), D) / std::max(Dot(D, D), 1e-300), 0.0, 1.0);
    Nearest = std::min(Nearest, Len(Sub(APoint, Add(A, Mul(D, T)))));
  }
  return Nearest;
}

// A segment that ends on a crossing with a waterline: the span into that end may reach the
// waterline's plane only at the end. A section leaving the stem with the stem's steep tangent
// rises above the waterline it ends on when the whole run is two points; a section turning the
// bilge from the flat of side dips below the waterline it ends on.
TEST(CNLoftGeneratorTest, ASegmentEndingOnACrossingReachesThatLinesPlaneOnlyThere) {
  using namespace vecmath;
  TCNLoftCurve Waterline(TCNLoftPlane{lpZ, 1.25}), Bilge(TCNLoftPlane{lpZ, 1.0});
  const struct {
    const char* Name;
    std::vector<TMVector> Points;
    TMVector StartTangent, EndTangent;
    TCNLoftCurve* Line;
    bool Overshoots; // the curve made without the crossing passes the end's plane
    bool Above;      // the end's plane lies above the run
  } Rows[]{
      {"two points, steep stem", {{75, 0, 1.0478}, {75, 1.8752, 1.25}}, {0, 0.3, 1}, {}, &Waterline, true, true},
      {"two points, gentle stem", {{75, 0, 1.0478}, {75, 1.8752, 1.25}}, {0, 1, 0.05}, {}, &Waterline, false, true},
      // The end runs along the bottom, in the waterline's plane: the point at the turn of the
      // bilge gives way.
      {"bilge", {{36, 5, 6}, {36, 5, 1.2}, {36, 0.5, 1.0}}, {0, 0, -1}, {0, 1, 0}, &Bilge, true, false},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const size_t N = Row.Points.size();
    const auto Make = [&](bool ACrossing, TCNIntersectionPoints& APoints) {
      for (const TMVector& P : Row.Points) APoints.Add(P);
      APoints[0]->SetTangent(Row.StartTangent);
      if (!IsZero(Row.EndTangent)) APoints[static_cast<int>(N) - 1]->SetTangent(Row.EndTangent);
      APoints[static_cast<int>(N) - 1]->FCurve = ACrossing ? Row.Line : nullptr;
      auto Segment = std::make_unique<TCNLoftGeneratorSegment>(&APoints, 0, static_cast<int>(N) - 1);
      Segment->GenerateCurve();
      return Segment;
    };
    TCNIntersectionPoints FreePoints, CrossingPoints;
    const auto Free = Make(false, FreePoints);
    const auto Crossing = Make(true, CrossingPoints);
    ASSERT_NE(nullptr, Free->Curve());
    ASSERT_NE(nullptr, Crossing->Curve());
    const double Plane = Row.Line->LoftPlane().Offset;
    const double Tolerance = 1e-4 * 4;
    const auto Past = [&](TBSpline& ACurve) {
      const auto [Low, High] = LoftZRange(ACurve);
      return Row.Above ? High - Plane : Plane - Low;
    };
    EXPECT_EQ(Row.Overshoots, Past(*Free->Curve()) > Tolerance) << Past(*Free->Curve());
    TBSpline& Curve = *Crossing->Curve();
    EXPECT_LE(Past(Curve), Tolerance);
    if (!Row.Overshoots) {
      ASSERT_EQ(Free->Curve()->Count(), Curve.Count());
      for (int I = 0; I < Curve.Count(); ++I) ExpectVector(ControlPoint(*Free->Curve(), I), ControlPoint(Curve, I), 0);
      continue;
    }
    // Through its ends, and leaving and reaching them along the tangents they were given.
    ExpectVector(Row.Points.front(), Vec(*Curve.Ft(Curve.MinT())), 1e-12);
    ExpectVector(Row.Points.back(), Vec(*Curve.Ft(Curve.MaxT())), 1e-12);
    const TMVector Leaving = Sub(ControlPoint(Curve, 1), ControlPoint(Curve, 0));
    EXPECT_NEAR(0, Len(Cross(Leaving, Row.StartTangent)), 1e-12 * Len(Leaving) * Len(Row.StartTangent));
    EXPECT_GT(Dot(Leaving, Row.StartTangent), 0);
    if (!IsZero(Row.EndTangent)) {
      const TMVector Reaching = Sub(ControlPoint(Curve, Curve.Count() - 2), ControlPoint(Curve, Curve.Count() - 1));
      EXPECT_NEAR(0, Len(Cross(Reaching, Row.EndTangent)), 1e-12 * Len(Reaching) * Len(Row.EndTangent));
    }
  }
}

// A generated hull's lines stay inside its form's box: a section through two points on the flat
// of side swings past the half-breadth between them, and one running down to a flat keel with a
// free end sags below the keel before reaching it. Given the form's box, the segment keeps inside.
TEST(CNLoftGeneratorTest, ASegmentGivenTheFormsBoxStaysInsideIt) {
  using namespace vecmath;
  TMaxMin Form;
  Form.Add(0, 0, 0);
  Form.Add(100, 5, 6);
  const struct {
    const char* Name;
    std::vector<TMVector> Points;
    double Past = 0; // how far the row's own points lie outside the box
  } Rows[]{
      {"flat of side", {{34, 4.2, 6}, {34, 5, 4.5}, {34, 5, 2.5}, {34, 3.5, 0.6}, {34, 0.5, 0}}},
      {"flat keel", {{49, 5, 3}, {49, 4.6, 0.5}, {49, 2.5, 0.02}, {49, 0, 0}}},
      // Crossings with lines that themselves pass the side by a hair: the span between them stays
      // within them rather than swinging on past the box.
      {"side passed by a hair", {{34, 4.2, 6}, {34, 5.003, 4.5}, {34, 5.002, 2.5}, {34, 3.5, 0.6}, {34, 0.5, 0}}, 0.003},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // How far the drawn line leaves the box.
    const auto Outside = [&](TBSpline& ACurve) {
      const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
      double Worst = 0;
      for (int I = 0; I < Line->Count(); ++I) {
        const TRPoint& P = *Line->GetPoint(I);
        Worst = std::max({Worst, P.Y - Form.MaxY, Form.MinY - P.Y, P.Z - Form.MaxZ, Form.MinZ - P.Z});
      }
      return Worst;
    };
    TMaxMin Wide = Form;
    Wide.Add(0, 10, -5);
    LoftBoxedRuns Runs;
    ASSERT_NO_FATAL_FAILURE(Runs.Make([&](TCNIntersectionPoints& APoints) {
      for (const TMVector& P : Row.Points) APoints.Add(P);
    }, Form, Wide));
    TBSpline& FreeCurve = Runs.FreeCurve();
    TBSpline& Curve = Runs.BoxedCurve();
    EXPECT_GT(Outside(FreeCurve), Row.Past + 0.01);
    EXPECT_LE(Outside(Curve), Row.Past + 1e-9);
    // Through every point (to the drawn line's chords).
    for (const TMVector& P : Row.Points) EXPECT_LT(LoftDistanceToLine(Curve, P), 1e-3);
    // A box the line stays inside leaves the interpolating cubic as it is.
    Runs.ExpectWideAsFree();
  }
}

// A run of just two points inside the form's box whose end tangents carry it out (leaving the flat
// of side outward before turning down to the bilge): given the box, its handles are shortened to
// end inside it, the ends keep their directions, and a box it stays inside leaves it as it was. A
// run from a crossing that itself passes the side by a hair stays within that crossing.
TEST(CNLoftGeneratorTest, ATwoPointRunGivenTheFormsBoxStaysInsideIt) {
  using namespace vecmath;
  TMaxMin Form;
  Form.Add(0, 0, 0);
  Form.Add(100, 5, 6);
  const TMVector To{34, 3.5, 0.5};
  const TMVector Leaving{0, 0.5, -1}, Reaching{0, 0, 1};
  const auto HighestY = [](TBSpline& ACurve) {
    const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
    double High = -1e9;
    for (int I = 0; I < Line->Count(); ++I) High = std::max(High, Line->GetPoint(I)->Y);
    return High;
  };
  for (const TMVector From : {TMVector{34, 4.98, 3}, TMVector{34, 5.003, 3}}) {
    SCOPED_TRACE("from Y " + std::to_string(From.Y));
    const double Bound = std::max(Form.MaxY, From.Y);
    TMaxMin Wide = Form;
    Wide.Add(0, 10, 0);
    LoftBoxedRuns Runs;
    ASSERT_NO_FATAL_FAILURE(Runs.Make([&](TCNIntersectionPoints& APoints) {
      APoints.Add(From)->SetTangent(Leaving);
      APoints.Add(To)->SetTangent(Reaching);
    }, Form, Wide));
    TBSpline& FreeCurve = Runs.FreeCurve();
    TBSpline& Curve = Runs.BoxedCurve();
    EXPECT_GT(HighestY(FreeCurve) - Bound, 0.02);
    EXPECT_LE(HighestY(Curve) - Bound, 1e-9);
    ExpectVector(From, Vec(*Curve.Ft(Curve.MinT())), 1e-12);
    ExpectVector(To, Vec(*Curve.Ft(Curve.MaxT())), 1e-12);
    ASSERT_EQ(4, Curve.Count());
    const TMVector Start = Sub(ControlPoint(Curve, 1), ControlPoint(Curve, 0));
    const TMVector End = Sub(ControlPoint(Curve, 3), ControlPoint(Curve, 2));
    EXPECT_NEAR(0, Len(Cross(Start, Leaving)), 1e-12 * Len(Start) * Len(Leaving));
    // An end on the bound leaving it outward has no room: its handle shrinks to nothing.
    if (From.Y < Form.MaxY) EXPECT_GT(Dot(Start, Leaving), 0);
    else EXPECT_EQ(0, Len(Start));
    EXPECT_NEAR(0, Len(Cross(End, Reaching)), 1e-12 * Len(End) * Len(Reaching));
    Runs.ExpectWideAsFree();
  }
}

// A section lofted at a station where the stern profile has risen above the lowest waterline: it
// stands on the profile at Z 1.05 and rises steeply to the waterlines above, and interpolated
// freely it sags below its foot through the plane at Z 1 that it does not cross, where that
// waterline does not run. Given that waterline's level it is held at its foot; given only levels
// it does not sag through (or none) it is left as it was.
TEST(CNLoftGeneratorTest, ASectionStandingOnARaisedProfileKeepsAboveAWaterlinePlaneItDoesNotCross) {
  using namespace vecmath;
  TMaxMin Form;
  Form.Add(0, 0, 0);
  Form.Add(100, 8, 8);
  const std::vector<TMVector> Points{{31, 0, 1.05}, {31, 5, 1.5}, {31, 5.6, 3}, {31, 5.8, 5}};
  const auto Lowest = [](TBSpline& ACurve) { return LoftZRange(ACurve).first; };
  const auto Loft = [&](const std::vector<double>& ALevels, TCNIntersectionPoints& APoints) {
    for (const TMVector& P : Points) APoints.Add(P);
    auto Segments = std::make_unique<LoftGivenChain>(&APoints);
    Segments->SetFormBox(Form);
    Segments->SetWaterlineLevels(ALevels);
    Segments->Update();
    return Segments;
  };
  TCNIntersectionPoints FreePoints;
  const auto Free = Loft({}, FreePoints);
  ASSERT_EQ(1, Free->Count());
  TBSpline& FreeCurve = *(*Free)[0]->Curve();
  ASSERT_LT(Lowest(FreeCurve), 0.95);
  const std::vector<LoftLevelsRow> Rows{
      {"a waterline plane between the sag and the foot", {1.0, 2, 3, 5}, true},
      {"waterlines only below the sag and above the foot", {0.25, 2, 3, 5}, false},
  };
  CheckLevelsRows(Rows, FreeCurve, Loft, [&](TBSpline& Curve) {
    EXPECT_GE(Lowest(Curve), 1.05 - 1e-6);
    // Still through every point (to the drawn line's chords).
    for (const TMVector& P : Points) EXPECT_LT(LoftDistanceToLine(Curve, P), 1e-3);
    ExpectVector(Points.front(), Vec(*Curve.Ft(Curve.MinT())), 1e-12);
    ExpectVector(Points.back(), Vec(*Curve.Ft(Curve.MaxT())), 1e-12);
  });
}

// A buttock at Y 3 through a yacht's run: down across the waterline at Z 2, through a lofted
// section at X 30 (Z 1.096) and a generation section a little forward (Z 1.295) whose shapes
// differ below the waterlines, on across the waterline at Z 1 at X 35.98. Interpolated freely,
// the steep rise between the two sections swings the line through the plane Z 1 between X 28 and
// 30, 6 m from that waterline. Given the waterlines' levels, each span keeps between the levels
// about its ends: the line crosses Z 1 and Z 2 only at the waterlines' crossings and still passes
// every point. Given only levels it never reaches (or none), it is the free line.
TEST(CNLoftGeneratorTest, AButtockGivenTheWaterlinesLevelsCrossesTheirPlanesOnlyAtTheirCrossings) {
  TMaxMin Form;
  Form.Add(0, 0, 0);
  Form.Add(100, 8, 8);
  const TCNLoftCurve Z1(TCNLoftPlane{lpZ, 1}), Z2(TCNLoftPlane{lpZ, 2});
  const std::vector<TMVector> Points{{20, 3, 2.62},  {25, 3, 2.118},    {26.591, 3, 2}, {30, 3, 1.096},
                                     {30.268, 3, 1.295}, {35, 3, 1.018}, {35.983, 3, 1}, {40, 3, 0.93}};
  const auto Loft = [&](const std::vector<double>& ALevels, TCNIntersectionPoints& APoints) {
    for (const TMVector& P : Points) {
      TCNIntersectionPoint* Point = APoints.Add(P);
      if (P.Z == 1) Point->FCurve = const_cast<TCNLoftCurve*>(&Z1);
      if (P.Z == 2) Point->FCurve = const_cast<TCNLoftCurve*>(&Z2);
    }
    auto Segments = std::make_unique<LoftGivenChain>(&APoints);
    Segments->SetFormBox(Form);
    Segments->SetWaterlineBands(ALevels);
    Segments->Update();
    return Segments;
  };
  // Where the drawn line crosses the plane at height AZ.
  const auto Crossings = [](TBSpline& ACurve, double AZ) {
    std::vector<double> X;
    const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
    for (int I = 0; I + 1 < Line->Count(); ++I) {
      const TRPoint &P = *Line->GetPoint(I), &Q = *Line->GetPoint(I + 1);
      if ((P.Z - AZ) * (Q.Z - AZ) < 0) X.push_back(P.X + (Q.X - P.X) * (AZ - P.Z) / (Q.Z - P.Z));
    }
    return X;
  };
  TCNIntersectionPoints FreePoints;
  const auto Free = Loft({}, FreePoints);
  ASSERT_EQ(1, Free->Count());
  TBSpline& FreeCurve = *(*Free)[0]->Curve();
  const std::vector<double> Dips = Crossings(FreeCurve, 1);
  ASSERT_GE(Dips.size(), 2u);
  EXPECT_LT(Dips.front(), 31);
  const std::vector<LoftLevelsRow> Rows{
      {"every waterline's level", {1, 2, 3, 4, 5, 6, 7}, true},
      {"the levels unsorted", {7, 2, 5, 1}, true},
      {"levels the line never reaches", {0.25, 5, 6}, false},
  };
  CheckLevelsRows(Rows, FreeCurve, Loft, [&](TBSpline& Curve) {
    for (const double Z : {1.0, 2.0}) {
      SCOPED_TRACE(Z);
      const std::vector<double> X = Crossings(Curve, Z);
      ASSERT_LE(X.size(), 1u);
      // A line ending on the plane may touch it there without a sign change.
      if (!X.empty()) {
        EXPECT_NEAR(Z == 1 ? 35.983 : 26.591, X[0], 0.05);
      }
    }
    EXPECT_GE(LoftZRange(Curve).first, 0.93 - 1e-6);
    for (const TMVector& P : Points) EXPECT_LT(LoftDistanceToLine(Curve, P), 1e-3);
  });
}

// A yacht's buttock at Y 1 forward of its midship section, where the keel line sags from Z 0 at
// X 50 to -0.73 at X 64: the sections it is lofted through stand above the keel, but a generation
// section and a lofted one a little apart differ near the keel (Z 0.13 at X 54.37, -0.14 at X 55),
// and the line lofted freely through them zig-zags 0.1 m below the keel between X 55 and 60.
// Given the keel profile it stays above the keel and still passes every point; given a profile
// it never comes near (or none) it is the free line.
TEST(CNLoftGeneratorTest, AButtockGivenTheKeelProfileKeepsAboveTheKeelBetweenItsPoints) {
  TMaxMin Form;
  Form.Add(7, 0, -0.75);
  Form.Add(100, 8, 8);
  const std::vector<TMVector> Points{{45, 1, 0.1606},    {46.02, 1, 0.1781}, {50, 1, 0.1246},
                                     {54.37, 1, 0.1346}, {55, 1, -0.1401},   {60, 1, -0.2776},
                                     {60.93, 1, 0.0903}, {65, 1, -0.2723},   {70, 1, -0.05}};
  // The keel's height along the length (the yacht's stem curve, every 2 m).
  const std::vector<TMVector> Keel{{44, 0, 0.0773},    {46, 0, 0.0499},   {48, 0, 0.0245},  {50, 0, 0},
                                   {52, 0, -0.1575},   {54, 0, -0.3096},  {56, 0, -0.4493}, {58, 0, -0.5688},
                                   {60, 0, -0.6602},   {62, 0, -0.716},   {64, 0, -0.7309}, {66, 0, -0.7019},
                                   {68, 0, -0.6291},   {70, 0, -0.5133}};
  const auto KeelAt = [&](double X) {
    for (size_t I = 0; I + 1 < Keel.size(); ++I)
      if (X >= Keel[I].X && X <= Keel[I + 1].X)
        return Keel[I].Z + (Keel[I + 1].Z - Keel[I].Z) * (X - Keel[I].X) / (Keel[I + 1].X - Keel[I].X);
    return -1e9;
  };
  // The most the drawn line dips below the keel.
  const auto Dip = [&](TBSpline& ACurve) {
    double Worst = -1e9;
    const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
    for (int I = 0; I < Line->Count(); ++I) Worst = std::max(Worst, KeelAt(Line->GetPoint(I)->X) - Line->GetPoint(I)->Z);
    return Worst;
  };
  const auto Loft = [&](const std::vector<TMVector>* AKeel, TCNIntersectionPoints& APoints) {
    for (const TMVector& P : Points) APoints.Add(P);
    auto Segments = std::make_unique<LoftGivenChain>(&APoints);
    Segments->SetFormBox(Form);
    if (AKeel != nullptr) Segments->SetKeelProfile(*AKeel);
    Segments->Update();
    return Segments;
  };
  TCNIntersectionPoints FreePoints;
  const auto Free = Loft(nullptr, FreePoints);
  ASSERT_EQ(1, Free->Count());
  TBSpline& FreeCurve = *(*Free)[0]->Curve();
  ASSERT_GT(Dip(FreeCurve), 0.1);

  TCNIntersectionPoints HeldPoints;
  const auto Held = Loft(&Keel, HeldPoints);
  ASSERT_EQ(1, Held->Count());
  TBSpline& HeldCurve = *(*Held)[0]->Curve();
  // Within a thousandth of the depth (the drawn line's chords cut the curve's bends).
  EXPECT_LT(Dip(HeldCurve), 1e-3 * 8.75);
  for (const TMVector& P : Points) EXPECT_LT(LoftDistanceToLine(HeldCurve, P), 1e-3);

  // The same keel 2 m lower: the line never comes near it.
  std::vector<TMVector> Lower = Keel;
  for (TMVector& P : Lower) P.Z -= 2;
  TCNIntersectionPoints LowerPoints;
  const auto Untouched = Loft(&Lower, LowerPoints);
  ASSERT_EQ(1, Untouched->Count());
  ExpectSameControlPoints(FreeCurve, *(*Untouched)[0]->Curve());
}

// A section lofted across a fine forefoot's waterlines, where the waterline at Z 1 runs a little
// wider than the one at Z 1.25: sorted nearest first, it passes Z 1, goes back up to Z 1.25 and
// down across Z 1 again 1.1 m inboard of that waterline. Lofted inside a form, the chain is
// shortened first and the section crosses each waterline's plane once, at its crossing; without a
// form the chain is left as sorted.
TEST(CNLoftGeneratorTest, ALineLoftedInAFormCrossesEachLineOfTheEarlierFamilyOnce) {
  TMaxMin Form;
  Form.Add(0, 0, 0);
  Form.Add(90, 5, 6);
  const auto Crossings = [](const TCNLoftGeneratorSegments& ASegments, double AZ) {
    std::vector<double> Y;
    for (int S = 0; S < ASegments.Count(); ++S) {
      const std::unique_ptr<TPolyline> Line = ASegments[S]->Curve()->ResultLine();
      for (int I = 0; I + 1 < Line->Count(); ++I) {
        const TRPoint &P = *Line->GetPoint(I), &Q = *Line->GetPoint(I + 1);
        if ((P.Z - AZ) * (Q.Z - AZ) < 0 || (Q.Z == AZ && I + 2 < Line->Count()))
          Y.push_back(P.Y + (Q.Y - P.Y) * (AZ - P.Z) / (Q.Z - P.Z));
      }
    }
    return Y;
  };
  // The section's crossings with the waterlines every 0.25 from the deck edge at Z 6 down to the
  // keel at Z 0.7348.
  const double Y[]{3.1110, 3.1342, 3.1528, 3.1659, 3.1728, 3.1725, 3.1640, 3.1464, 3.1185, 3.0783, 3.0244,
                   2.9547, 2.8664, 2.7572, 2.6462, 2.5434, 2.3774, 2.1860, 1.8865, 1.9672, 0.0392};
  std::vector<std::unique_ptr<TCNLoftCurve>> Waterlines;
  for (int I = 0; I < 21; ++I) Waterlines.push_back(std::make_unique<TCNLoftCurve>(TCNLoftPlane{lpZ, 5.75 - 0.25 * I}));
  const auto Make = [&](const TMaxMin* ABox, TCNIntersectionPoints& APoints) {
    APoints.Add(TMVector{72, 3.084, 6})->SetTangent({0, 0.1, -1});
    for (int I = 0; I < 21; ++I)
      APoints.Add(TMVector{72, Y[I], Waterlines[static_cast<size_t>(I)]->LoftPlane().Offset})->FCurve =
          Waterlines[static_cast<size_t>(I)].get();
    APoints.Add(TMVector{72, 0, 0.7348})->SetTangent({0, 1, 0.2});
    auto Segments = std::make_unique<TCNLoftGeneratorSegments>(&APoints);
    if (ABox != nullptr) Segments->SetFormBox(*ABox);
    Segments->Update();
    return Segments;
  };
  TCNIntersectionPoints FreePoints, FormPoints;
  const auto Free = Make(nullptr, FreePoints);
  const auto InForm = Make(&Form, FormPoints);
  ASSERT_EQ(1, Free->Count());
  ASSERT_EQ(1, InForm->Count());
  // Sorted nearest first, the section meets Z 1 at its crossing and once more far inboard.
  const std::vector<double> Before = Crossings(*Free, 1.0);
  ASSERT_EQ(2u, Before.size());
  EXPECT_GT(std::fabs(Before[0] - Before[1]), 1.0);
  for (int I = 0; I < 21; ++I) {
    const double Z = Waterlines[static_cast<size_t>(I)]->LoftPlane().Offset;
    SCOPED_TRACE(Z);
    const std::vector<double> After = Crossings(*InForm, Z);
    ASSERT_EQ(1u, After.size());
    EXPECT_NEAR(Y[I], After[0], 1e-3);
  }
}

TEST(CNLoftGeneratorTest, RelaxedPointsTakeTheSideTheChainLeavesBy) {
  CrossnetFakeManager Manager;
  TCNCurve* Ribbon = CrossnetAddCurve(Manager, "R", {{0, 0, 0}, {0, 1, 0}});
  Ribbon->SetRibbonTangentType(rtcRelaxedXin);
  struct Case {
    double NextX;
    TCNIntersectionPointType Expected;
  };
  const Case Cases[] = {{-1, ipRelaxedOut}, {3, ipRelaxedIn}, {1, ipPoint}};
  for (const Case& C : Cases) {
    TCNIntersectionPoints Points;
    Points.Add(TMVector{1, 0, 0});
    TCNIntersectionPoint* Relaxed = Points.Add(TMVector{0.5, 0.5, 0});
    Relaxed->FCurve = Ribbon;
    Points.Add(TMVector{C.NextX, 1, 0});
    LoftGivenChain Segments(&Points);
    Segments.Update();
    EXPECT_EQ(C.Expected, Relaxed->FPointType) << C.NextX;
    EXPECT_EQ(C.Expected == ipPoint ? 1 : 2, Segments.Count());
  }
}

TEST(CNLoftGeneratorTest, StretchesOutsideTheSurfaceAreLeftOut) {
  CrossnetFakeManager Manager;
  TCNCurve* Edge = CrossnetAddCurve(Manager, "E", {{0, 5, 0}, {1, 5, 0}});
  Edge->SetCurveOptions(TCNCurveOptions{coSurfaceBoundary});
  TCNIntersectionPoints Points;
  for (int I = 0; I < 9; ++I) {
    TCNIntersectionPoint* P = Points.Add(TMVector{double(I), 1, 0.1 * I * I});
    if (I % 2 == 1) P->FCurve = Edge; // boundary points at 1, 3, 5 and 7
  }
  Points[0]->FCurve = Edge; // the first point is never counted
  LoftGivenChain Segments(&Points);
  Segments.Update();
  ASSERT_EQ(3, Segments.Count());
  EXPECT_EQ(0, Segments[0]->FStartIndex);
  EXPECT_EQ(1, Segments[0]->FEndIndex);
  EXPECT_EQ(3, Segments[1]->FStartIndex);
  EXPECT_EQ(5, Segments[1]->FEndIndex);
  EXPECT_EQ(7, Segments[2]->FStartIndex);
  EXPECT_EQ(8, Segments[2]->FEndIndex);
  EXPECT_EQ(nullptr, Segments[1]->LastSegment());
  // Without the sequence the boundary points do not cut the chain.
  Segments.SetRespectBoundarySequence(false);
  Segments.Update();
  EXPECT_EQ(1, Segments.Count());
}

TEST(CNLoftGeneratorTest, SegmentsWithoutCurvesGiveAnEmptyLoftCurve) {
  TCNIntersectionPoints One;
  One.Add(TMVector{1, 2, 3});
  std::unique_ptr<TCNLoftCurve> Curve = GenerateLoftCurve({lpZ, 3}, One);
  ASSERT_NE(nullptr, Curve);
  EXPECT_EQ(0, Curve->Count());
  EXPECT_EQ(lpZ, Curve->LoftPlane().Normal);
  TCNLoftCurveList List;
  AddLoftCurve({lpZ, 3}, One, List);
  EXPECT_EQ(1, List.Count());
  TCNLoftGeneratorSegments Nothing(&One);
  Nothing.Update();
  EXPECT_EQ(nullptr, Nothing.GenerateCNCurve(ptX, true, false));
}

TEST(CNLoftGeneratorTest, AChainBecomesALoftCurveOrANetworkCurveTiedToItsSources) {
  CrossnetFakeManager Manager;
  TCNCurve* L1 = CrossnetAddCurve(Manager, "L1", {{0, 0, 0}, {10, 0, 0}});
  TCNCurve* L2 = CrossnetAddCurve(Manager, "L2", {{0, 1, 1}, {5, 1, 1}, {10, 1, 1}});
  TCNCurve* L3 = CrossnetAddCurve(Manager, "L3", {{0, 2, 3}, {10, 2.5, 3}});
  TCNInterpolateConstraint::Class().AddConstraint(*L2, 1, true);
  TCNNodeList Nodes{L1, L2, L3};
  for (TCNCurve* C : {L1, L2, L3}) C->Update();
  TCNIntersectionPoints Points;
  Points.Intersect(Nodes, TMPlane{{1, 0, 0}, 5}, nullptr);
  ASSERT_EQ(3, Points.Count());
  std::unique_ptr<TCNLoftCurve> Loft = GenerateLoftCurve({lpX, 5}, Points);
  ASSERT_NE(nullptr, Loft);
  ASSERT_EQ(1, Loft->Count());
  EXPECT_EQ(50, Loft->First()->Curve().Segments());
  EXPECT_NEAR(5, Loft->Size().MinX, 1e-9);

  TCNLoftGeneratorSegments Segments(&Points);
  Segments.Update();
  std::unique_ptr<TCNCurve> Curve = Segments.GenerateCNCurve(ptX, true, false);
  ASSERT_NE(nullptr, Curve);
  ASSERT_EQ(3, Curve->Count());
  ASSERT_NE(nullptr, Curve->Constraints().Plane());
  EXPECT_EQ(ptX, Curve->Constraints().Plane()->PlaneType());
  EXPECT_TRUE(Curve->Constraints().IsCubicSpline());
  EXPECT_TRUE(Curve->CurveOptions().Contains(coFitChordLength));
  int Tied = 0;
  for (int I = 0; I < 3; ++I) {
    auto* Ref = dynamic_cast<TCNCurveReferencePoint*>(Curve->GetPoint(I));
    ASSERT_NE(nullptr, Ref) << I;
    EXPECT_TRUE(Ref->ReferencedCurve() == L1 || Ref->ReferencedCurve() == L2 || Ref->ReferencedCurve() == L3);
    if (auto* Vertex = dynamic_cast<TCNPointIndexReference*>(Ref)) {
      EXPECT_EQ(L2, Vertex->ReferencedCurve());
      EXPECT_EQ(1, Vertex->PointIndex());
    }
    ++Tied;
  }
  EXPECT_EQ(3, Tied);
  // Loose, and a rotated plane needs both ends on the network by vertex: none here.
  std::unique_ptr<TCNCurve> Loose = Segments.GenerateCNCurve(ptRoll, false, false);
  EXPECT_EQ(nullptr, Loose->Constraints().Plane());
  EXPECT_EQ(nullptr, dynamic_cast<TCNReferencePoint*>(Loose->GetPoint(0)));
}

TEST(CNLoftGeneratorTest, DeletingASegmentCutsItsLinks) {
  TCNIntersectionPoints Points;
  for (int I = 0; I < 5; ++I) Points.Add(TMVector{double(I), 1, 0.1 * I * I});
  Points[2]->SetTangent({1, 0, 0});
  LoftGivenChain Segments(&Points);
  Segments.Update();
  ASSERT_EQ(2, Segments.Count());
  TCNIntersectionSegment* Second = Segments[1];
  EXPECT_EQ(Segments[0], Second->LastSegment());
  EXPECT_EQ(1, Second->GetIndex());
  Segments.Delete(0);
  EXPECT_EQ(nullptr, Segments[0]->LastSegment());
  EXPECT_EQ(3, Segments[0]->Count());
  EXPECT_NEAR(4, Segments[0]->Size().MaxX, 1e-9);
}

TEST(CNLoftGeneratorTest, AskingForATangentWhileTheCurveIsMadeIsAnError) {
  class Reentrant : public TCNIntersectionSegment {
  public:
    using TCNIntersectionSegment::TCNIntersectionSegment;
    void GenerateCurve() override { StartTangent(); }
  };
  TCNIntersectionPoints Points;
  Points.Add(TMVector{0, 0, 0});
  Points.Add(TMVector{1, 0, 0});
  Reentrant Segment(&Points, 0, 1);
  std::string Message = MessageOf([&] { Segment.Update(); });
  EXPECT_NE(std::string::npos, Message.find(".GetStartTangent - Trying to get tangent while curve is calculating, rentrant code"))
      << Message;
  EXPECT_FALSE(Segment.FUpdating);
  EXPECT_EQ(nullptr, Segment.Curve());
}

} // namespace
