/*
 * Exercises the patch object that sorts two to four boundary curves into a closed loop of edges
 * and shared vertices and builds a B-spline surface over it. The usual course of a test is to add
 * curves, call Update to build, then sample the surface's borders against the curves. The curves
 * are passed as raw pointers and stay with the test, so moving a control point between two Update
 * calls is how the change tests provoke a rebuild.
 */
#include "crossnet/surface/CoonsBoundaryPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "SurfaceFixtures.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolylineList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using namespace surfacetest;

// Four curved boundaries over the corners A (0, 0), B (10, 0), C (0, 8), D (10, 8) of different
// orders and point counts: AB, AC, CD, BD.
struct TBoundaryCurves {
  TMVector A{0, 0, 0}, B{10, 0, 1}, C{0, 8, 0}, D{10, 8, 2};
  std::unique_ptr<TBSpline> AB, AC, CD, BD;
  TBoundaryCurves() {
    // The first argument of MakeCurve is the order, so BD with order 2 is a polyline through (11,
    // 4, 0), while AB has order 4 and five points. Unequal orders and counts mean that opposite
    // curves have to be matched before they can share a surface.
    AB = MakeCurve(4, {A, {3, -1, 2}, {5, 1, -1}, {8, 0, 3}, B});
    AC = MakeCurve(3, {A, {-1, 3, 1}, {1, 5, -2}, C});
    CD = MakeCurve(4, {C, {4, 9, 1}, {7, 7, 3}, D});
    BD = MakeCurve(2, {B, {11, 4, 0}, D});
  }
  // Neighbours in this list share a corner, A, C, D and then B, but AB and AC both start at A, so
  // the list is not head to tail until the patch orients it.
  std::array<TBSpline*, 4> All() const { return {AB.get(), AC.get(), CD.get(), BD.get()}; }
};

// Whether one of the surface's four borders runs along the curve (in either direction).
bool CoonsBorderFollows(TBSplineSurface& S, TBSpline& Curve) {
  const double Ts[] = {0.0, 0.2, 0.5, 0.77, 1.0};
  for (int Border = 0; Border < 4; ++Border)
    for (bool Reversed : {false, true}) {
      bool All = true;
      for (double t : Ts) {
        const double s = Reversed ? 1 - t : t;
        // Borders 0 and 1 are v = 0 and v = 1, borders 2 and 3 are u = 0 and u = 1. Reversal flips
        // only the surface parameter: t = 0.2 on the curve is then compared with s = 0.8 on the
        // border, so shape and parametrisation must both agree.
        const TMVector P = Border == 0 ? S.Fuv(s, 0) : Border == 1 ? S.Fuv(s, 1) : Border == 2 ? S.Fuv(0, s) : S.Fuv(1, s);
        if (VDist(P, CurveAt(Curve, t)) > 1e-7) All = false;
      }
      if (All) return true;
    }
  return false;
}

TEST(CoonsBoundaryPatch, FourCurvesInAnyOrderAndDirectionMakeAPatchBorderedByThem) {
  const TBoundaryCurves Given;
  // The array must start in ascending order: next_permutation returns false on wrapping back to
  // it, which gives 4! = 24 cases.
  std::array<int, 4> Order{0, 1, 2, 3};
  int Case = 0;
  do {
    for (TCoonsPatchType Type : {cpBiLinear, cpBiCubic}) {
      SCOPED_TRACE("case " + std::to_string(Case) + " " + CoonsPatchTypeToString(Type));
      const auto Source = Given.All();
      std::unique_ptr<TBSpline> Curves[4];
      for (int k = 0; k < 4; ++k) {
        Curves[k] = Source[size_t(Order[size_t(k)])]->Copy();
        // The low four bits of Case choose the slots to reverse: case 5, binary 0101, turns slots
        // 0 and 2. Each order meets just one mask.
        if ((Case >> k) & 1) Curves[k]->ReversePointOrder();
      }
      TCoonsPatch Patch;
      Patch.SetPatchType(Type);
      ASSERT_TRUE(Patch.AddCurves(Curves[0].get(), Curves[1].get(), Curves[2].get(), Curves[3].get()));
      EXPECT_TRUE(TCoonsPatch::ValidCurves(Curves[0].get(), Curves[1].get(), Curves[2].get(), Curves[3].get()));
      ASSERT_TRUE(Patch.Update());
      EXPECT_EQ(Patch.LastPatchType(), int(Type));
      for (auto& Curve : Curves) EXPECT_TRUE(CoonsBorderFollows(Patch.Surface(), *Curve));
      // After orientation every edge's end is the next edge's start.
      for (int i = 0; i < 4; ++i) {
        const TCoonsPatchEdge* Edge = Patch.Edges().GetEdge(i);
        ASSERT_NE(Edge->NextEdge(), nullptr);
        // Vertices are compared as pointers: neighbouring edges must share one vertex object, not
        // two at the same place.
        EXPECT_EQ(Edge->Vertex2(), Edge->NextEdge()->Vertex1());
      }
    }
    ++Case;
  } while (std::next_permutation(Order.begin(), Order.end()));
}

TEST(CoonsBoundaryPatch, TwoAndThreeCurveLoopsAreValidAndBuilt) {
  const TMVector A{0, 0, 0}, B{6, 0, 0}, C{2, 5, 1};
  const auto Lower = MakeCurve(3, {A, {3, -1, 0}, B}), Upper = MakeCurve(3, {B, {3, 2, 1}, A});
  TCoonsPatch Two;
  ASSERT_TRUE(Two.AddCurves(std::array<TBSpline*, 2>{Lower.get(), Upper.get()}));
  EXPECT_TRUE(Two.Update());
  EXPECT_TRUE(CoonsBorderFollows(Two.Surface(), *Lower));
  EXPECT_TRUE(CoonsBorderFollows(Two.Surface(), *Upper));

  // CA is given from A to C, so the patch has to turn it to close the loop A, B, C.
  const auto AB = MakeCurve(2, {A, B}), BC = MakeCurve(3, {B, {5, 3, 0}, C}), CA = MakeCurve(2, {A, C});
  TCoonsPatch Three;
  Three.SetPatchType(cpBiCubic);
  // A null among the four arguments is passed over and leaves a loop of three curves.
  ASSERT_TRUE(Three.AddCurves(AB.get(), nullptr, BC.get(), CA.get()));
  EXPECT_TRUE(Three.Update());
  // Three curves are always built bilinear, so a bicubic wish keeps asking for a rebuild.
  EXPECT_EQ(Three.LastPatchType(), int(cpBiLinear));
  EXPECT_TRUE(Three.Changed());
  EXPECT_TRUE(Three.Update());
}

TEST(CoonsBoundaryPatch, CurveCountsOutsideTwoToFourOrABranchedCornerAreInvalid) {
  const TMVector P[5] = {{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {2, 5, 0}, {-1, 3, 0}};
  std::unique_ptr<TBSpline> Pentagon[5];
  for (int i = 0; i < 5; ++i) Pentagon[i] = MakeCurve(2, {P[i], P[(i + 1) % 5]});
  const auto Closed = MakeCurve(3, {P[0], P[1], P[2], P[0]});
  const auto Star1 = MakeCurve(2, {P[0], P[1]}), Star2 = MakeCurve(2, {P[0], P[2]}), Star3 = MakeCurve(2, {P[0], P[3]});
  const struct {
    const char* Name;
    std::vector<TBSpline*> Curves;
  } Cases[] = {
      {"none", {}},
      {"one open curve", {Star1.get()}},
      {"one closed curve", {Closed.get()}},
      {"five curves", {Pentagon[0].get(), Pentagon[1].get(), Pentagon[2].get(), Pentagon[3].get(), Pentagon[4].get()}},
      {"three curves at one corner", {Star1.get(), Star2.get(), Star3.get()}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCoonsPatch Patch;
    EXPECT_FALSE(Patch.AddCurves(Case.Curves));
    EXPECT_FALSE(TCoonsPatch::ValidCurves(Case.Curves));
    // An invalid patch still records its curves and keeps the surface it has.
    EXPECT_NO_THROW(Patch.Update());
  }
  // The third curve at the shared corner gets no corner there.
  TCoonsPatch Star;
  EXPECT_FALSE(Star.AddCurves(std::vector<TBSpline*>{Star1.get(), Star2.get(), Star3.get()}));
  // Edge 2 is Star3, from P[0] to P[3]. The first two curves already fill the corner at P[0],
  // while the end at P[3] is met by no other curve and gets a vertex of its own.
  EXPECT_EQ(Star.Edges().GetEdge(2)->Vertex1(), nullptr);
  EXPECT_NE(Star.Edges().GetEdge(2)->Vertex2(), nullptr);
}

// A corner just made has no edge and so no position; it must not be taken for the corner at the
// origin where the same curve ends.
TEST(CoonsBoundaryPatch, ACurveEndingAtTheOriginGetsTwoCorners) {
  const auto Out = MakeCurve(3, {{4, 0, 0}, {2, -1, 0}, {0, 0, 0}}), Back = MakeCurve(2, {{0, 0, 0}, {4, 0, 0}});
  TCoonsPatch Patch;
  EXPECT_TRUE(Patch.AddCurves(std::vector<TBSpline*>{Out.get(), Back.get()}));
  EXPECT_EQ(Patch.Vertices().Count(), 2);
  EXPECT_NE(Patch.Edges().GetEdge(0)->Vertex1(), Patch.Edges().GetEdge(0)->Vertex2());
}

TEST(CoonsBoundaryPatch, TheOtherListFormsAddTheSameCurves) {
  const TBoundaryCurves Given;
  TCoonsCurves Curves;
  for (TBSpline* C : Given.All()) Curves.Add(C);
  Curves.Add(Given.AB.get());
  EXPECT_EQ(Curves.Count(), 4);
  TCoonsPatch Patch;
  EXPECT_TRUE(Patch.AddCurves(Curves));
  // Without CD the remaining AB, AC and BD are an open chain from C to D: three curves would be an
  // allowed count, but the loop does not close.
  Curves.Delete(Given.CD.get());
  EXPECT_FALSE(TCoonsPatch::ValidCurves(Curves));

  TBSplineList List;
  for (TBSpline* C : Given.All()) List.Add(C->Copy());
  EXPECT_TRUE(TCoonsPatch::ValidCurves(List));
  EXPECT_TRUE(Patch.AddCurves(List));
  // The patch held four curves from the earlier call, and List holds copies with other addresses,
  // so 4 and not 8 shows that AddCurves replaces the old set.
  EXPECT_EQ(Patch.Edges().Count(), 4);
  EXPECT_EQ(Patch.Vertices().Count(), 4);
}

TEST(CoonsBoundaryPatch, AMovedCurveEndDragsItsNeighbourAndTwoMovedEndsMeetHalfway) {
  TBoundaryCurves Given;
  TCoonsPatch Patch;
  ASSERT_TRUE(Patch.AddCurves(Given.AB.get(), Given.BD.get(), Given.CD.get(), Given.AC.get()));
  ASSERT_TRUE(Patch.Update());

  // The end of AB at B moves: BD's start follows before the rebuild.
  Given.AB->Last()->XYZ(10.5, -0.5, 1.5);
  EXPECT_TRUE(Patch.Changed());
  ASSERT_TRUE(Patch.Update());
  // The tolerance of 0 asks for the exact moved position. Averaging with the old B at (10, 0, 1)
  // would give (10.25, -0.25, 1.25), which is the rule only when both ends have moved.
  ExpectNear(PointToVector(*Given.BD->First()), {10.5, -0.5, 1.5}, 0, "dragged");
  EXPECT_TRUE(CoonsBorderFollows(Patch.Surface(), *Given.AB));
  EXPECT_TRUE(CoonsBorderFollows(Patch.Surface(), *Given.BD));

  // Both curves at C move: both ends go to their midpoint.
  Given.AC->Last()->XYZ(1, 9, 0);
  Given.CD->First()->XYZ(-1, 7, 2);
  ASSERT_TRUE(Patch.Update());
  ExpectNear(PointToVector(*Given.AC->Last()), {0, 8, 1}, 1e-15, "midpoint");
  ExpectNear(PointToVector(*Given.CD->First()), {0, 8, 1}, 1e-15, "midpoint");
  // The patch has itself just moved both curve ends; that must not count as a new change, or each
  // Update would lead to another.
  EXPECT_FALSE(Patch.Update());
}

TEST(CoonsBoundaryPatch, UpdateRebuildsOnlyAfterACurveOrTypeChange) {
  TBoundaryCurves Given;
  TCoonsPatch Patch;
  EXPECT_EQ(Patch.LastPatchType(), 2);
  ASSERT_TRUE(Patch.AddCurves(Given.AB.get(), Given.AC.get(), Given.CD.get(), Given.BD.get()));
  EXPECT_TRUE(Patch.Update());
  EXPECT_FALSE(Patch.Update());
  // The sample is taken inside the patch because both types share the same borders, and kept by
  // value so that it survives the rebuild.
  const TMVector Bilinear = Patch.Surface().Fuv(0.4, 0.6);

  Patch.SetPatchType(cpBiCubic);
  EXPECT_TRUE(Patch.Changed());
  EXPECT_TRUE(Patch.Update());
  EXPECT_EQ(Patch.LastPatchType(), int(cpBiCubic));
  EXPECT_GT(VDist(Patch.Surface().Fuv(0.4, 0.6), Bilinear), 1e-6);
  EXPECT_FALSE(Patch.Update());

  // An inner control point is a change too.
  Given.AB->GetPoint(2)->Z += 1;
  EXPECT_TRUE(Patch.Update());
  EXPECT_FALSE(Patch.Update());
}

TEST(CoonsBoundaryPatch, CollapsingNeighbouringEdgesJoinsThemIntoAnOwnedCurve) {
  const TMVector A{0, 0, 0}, B{5, 0, 0}, C{10, 0, 1}, D{5, 6, 0};
  const auto AB = MakeCurve(2, {A, B}), BC = MakeCurve(2, {B, C}), CD = MakeCurve(3, {C, {9, 4, 1}, D});
  const auto DA = MakeCurve(2, {D, A});
  TCoonsPatch Patch;
  ASSERT_TRUE(Patch.AddCurves(AB.get(), BC.get(), CD.get(), DA.get()));
  ASSERT_TRUE(Patch.Update());
  TCoonsPatchEdge* EAB = Patch.Edges().GetEdge(0);
  TCoonsPatchEdge* ECD = Patch.Edges().GetEdge(2);
  // Opposite edges share no corner: nothing changes.
  EXPECT_EQ(Patch.CollapseEdges(EAB, ECD), nullptr);
  EXPECT_EQ(Patch.CollapseEdges(EAB, EAB), nullptr);
  EXPECT_EQ(Patch.Edges().Count(), 4);

  // AB and BC share B, so they can be joined: B goes, four edges and vertices become three, and
  // the surface follows the new edge without the test calling Update.
  TCoonsPatchEdge* Joined = Patch.CollapseEdges(EAB, Patch.Edges().GetEdge(1));
  ASSERT_NE(Joined, nullptr);
  EXPECT_TRUE(Joined->OwnsCurve());
  EXPECT_EQ(Patch.Edges().Count(), 3);
  EXPECT_EQ(Patch.Vertices().Count(), 3);
  EXPECT_TRUE(Patch.IsValid());
  EXPECT_TRUE(CoonsBorderFollows(Patch.Surface(), *Joined->Curve()));
  // Parameter 0.5 falls on B because each old curve gets half the range, although AB is 5 long and
  // BC about 5.1.
  ExpectNear(CurveAt(*Joined->Curve(), 0.5), B, 1e-9, "joined through the old corner");
  // The caller's curves are untouched by the join.
  ExpectNear(PointToVector(*AB->Last()), B, 0);
}

TEST(CoonsBoundaryPatch, PatchTypeText) {
  EXPECT_EQ(CoonsPatchTypeToString(cpBiCubic), "cpBiCubic");
  EXPECT_EQ(CoonsPatchTypeToString(cpBiLinear), "cpBiLinear");
  // The match ignores case and accepts the word anywhere in the text, as in xxBiCuBiCyy. Text
  // without it, such as cubic, gives cpBiLinear and no error.
  const std::pair<const char*, TCoonsPatchType> Cases[] = {
      {"cpBiCubic", cpBiCubic}, {"bicubic", cpBiCubic}, {"xxBiCuBiCyy", cpBiCubic},
      {"cpBiLinear", cpBiLinear}, {"", cpBiLinear}, {"cubic", cpBiLinear}};
  for (const auto& [Text, Type] : Cases) EXPECT_EQ(StringToCoonsPatchType(Text), Type) << Text;
}

TEST(CoonsBoundaryPatch, DrawingUpdatesAndShowsCornersAndEdges) {
  TBoundaryCurves Given;
  TCoonsPatch Patch;
  ASSERT_TRUE(Patch.AddCurves(Given.AB.get(), Given.AC.get(), Given.CD.get(), Given.BD.get()));
  testing::RecordingGraphics View;
  // No Update precedes this call, so Changed being false afterwards shows that Draw built the
  // surface itself.
  Patch.Draw(View);
  EXPECT_FALSE(Patch.Changed());
  testing::RecordingGraphics Handles;
  Patch.DrawVertices(Handles);
  EXPECT_EQ(Handles.Count(testing::RecordingGraphics::kHandle), 4);
  testing::RecordingGraphics Edges;
  EXPECT_NO_THROW(Patch.DrawEdges(Edges));
}

} // namespace
} // namespace hulvane
