/*
 * Checks the fairing of network curves, from the energy matrices up to writing the result back. A
 * test adds a curve to the document, settles and updates it so that its segments exist, and gives
 * it to a TCNCurveFairing, which makes a fairing segment for each curve segment. Setting the bias
 * or model, or calling Fair, recomputes faired points and a faired B-spline beside the original
 * points. The network keeps its old positions until Apply writes the faired points into it. Bias 0
 * stands for the unfaired shape and 1 for full fairing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crossnet/entities/CNCurveFairing.h"
#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtMatrix.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class CNCurveFairingTest : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for every test, so the class is registered again each time,
  // before the test adds its first curve.
  CNCurveFairingTest() { RegisterGeometryClass(GeoCNCurveClass()); }

  // An empty update bracket, run after points or constraints were added and before Update is
  // called on the curve.
  void Settle() {
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }

  // A wavy curve of seven points; the given inner points are interpolated.
  TCNCurve& Wavy(const std::string& AName, std::initializer_list<int> AInterpolated, int AVersion = 2) {
    TGeoCNCurve* C = CNEntityAddCurve(
        Doc, AName, {{0, 0, 0}, {2, 1.5, 0}, {4, 0.2, 0}, {6, 1.8, 0}, {8, 0.1, 0}, {10, 1.2, 0}, {12, 0, 0}});
    // The version decides which kind of segment the curve gets, so it is set before Update builds
    // them.
    C->CNCurve().SetVersion(AVersion);
    // The indexes are meant for the inner points 1 to 5; points 0 and 6 are the ends of the
    // segment.
    for (int I : AInterpolated) TCNInterpolateConstraint::Class().AddConstraint(C->CNCurve(), I);
    Settle();
    C->CNCurve().Update();
    return C->CNCurve();
  }

  // Exactly the same point.
  static ::testing::AssertionResult Same(const TMVector& A, const TMVector& B) {
    // Compared without tolerance on purpose: it is used for points that have to be carried over
    // unchanged, not computed again.
    if (A.X == B.X && A.Y == B.Y && A.Z == B.Z) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << A.X << ", " << A.Y << ", " << A.Z << ") differs from (" << B.X
                                         << ", " << B.Y << ", " << B.Z << ")";
  }

  static double MaxDistance(const TRPoints& A, const TRPoints& B) {
    // A difference in count is reported but does not stop the comparison, which goes on over the
    // shorter list. Given two B-splines, this compares control points, not points along the
    // curves, so both need the same number of them.
    EXPECT_EQ(A.Count(), B.Count());
    double D = 0;
    for (int I = 0; I < A.Count() && I < B.Count(); ++I)
      D = std::max(D, vecmath::Len(vecmath::Sub(vecmath::Vec(*A.GetPoint(I)), vecmath::Vec(*B.GetPoint(I)))));
    return D;
  }

  // The curvature energy of a faired segment's B-spline.
  static double Energy(const TBSpline& ACurve) {
    // The arguments 2, 2 ask for products of second derivatives. These are derivatives by the
    // parameter, so the value also depends on how the curve is parameterised.
    const std::unique_ptr<TZtMatrix> K = BSplineEnergyMatrix(ACurve, 2, 2);
    double E = 0;
    // Sums K(i, j) times the dot product of control points i and j, which is the integral of the
    // squared second derivative. The matrix counts from 1 and the control points from 0, hence the
    // + 1.
    for (int I = 0; I < ACurve.Count(); ++I)
      for (int J = 0; J < ACurve.Count(); ++J)
        E += K->GetElement(I + 1, J + 1) * vecmath::Dot(ControlPoint(ACurve, I), ControlPoint(ACurve, J));
    return E;
  }

  // New for each test, so curve names need to differ only within one test.
  TGeometryInterface Doc;
};

TEST_F(CNCurveFairingTest, EnergyMatricesIntegrateTheBasisProducts) {
  // Order 4 with six control points gives 6 - 4 = 2 inner knots and so three spans, which the
  // range 0 to 3 below covers.
  TBSpline S(4);
  for (int I = 0; I < 6; ++I) S.Add(TMVector{double(I), 0, 0});
  S.CalcKnot();
  S.ReparameteriseKnotVector(0, 3);
  const std::unique_ptr<TZtMatrix> G = BSplineEnergyMatrix(S, 0, 0);
  // The basis functions sum to one: all elements together are the length of the range.
  double Sum = 0;
  for (int I = 1; I <= 6; ++I)
    for (int J = 1; J <= 6; ++J) {
      // With derivative order 0 on both sides, the sum is the integral of (sum of basis functions)
      // squared, that is of 1 over 0 to 3.
      Sum += G->GetElement(I, J);
      EXPECT_NEAR(G->GetElement(I, J), G->GetElement(J, I), 1e-12);
    }
  EXPECT_NEAR(3.0, Sum, 1e-10);
  // A straight, evenly parameterised polygon has no second derivative: its energy is zero.
  const std::unique_ptr<TZtMatrix> K = BSplineEnergyMatrix(S, 2, 2);
  // Four control points of order 4 make a single Bezier span; evenly spaced at 0, 1, 2, 3 they
  // give a position linear in the parameter.
  TBSpline Line(4);
  Line.Add(TMVector{0, 0, 0});
  Line.Add(TMVector{1, 0, 0});
  Line.Add(TMVector{2, 0, 0});
  Line.Add(TMVector{3, 0, 0});
  Line.CalcKnot();
  EXPECT_NEAR(0, Energy(Line), 1e-10);
  // A row holds -1, 2, -1 around the diagonal and so takes a second difference of the points:
  // evenly spaced 0, 2, 4 give 2 * 2 - 0 - 4 = 0.
  const std::unique_ptr<TZtMatrix> Smooth = SmoothingMatrix(S);
  EXPECT_EQ(2, Smooth->GetElement(1, 1));
  EXPECT_EQ(-1, Smooth->GetElement(1, 2));
  EXPECT_EQ(-1, Smooth->GetElement(6, 5));
  EXPECT_EQ(0, Smooth->GetElement(1, 3));
}

// Curves of every segment kind: control vertices only, interpolating some or all inner points,
// and the older cubic-spline and B-spline segments.
struct CNFairingKind {
  // The list does not own its indexes. Their storage lives as long as the static table below, so
  // do not copy an entry out of a temporary.
  std::initializer_list<int> Interpolated;
  int Version;
  // The class the curve's only segment must have. The bias-zero test checks it, so the other tests
  // can rely on the table.
  const TClassDescriptor* Segment;
};
const CNFairingKind CNFairingKinds[] = {
    {{}, 2, &TCNSplineSegment::ClassInfo},
    {{1, 2, 3, 4, 5}, 2, &TCNSplineSegment::ClassInfo},
    {{2, 4}, 2, &TCNSplineSegment::ClassInfo},
    {{1, 2, 3, 4, 5}, 1, &TCNCSplineSegment::ClassInfo},
    {{}, 1, &TCNBSplineSegment::ClassInfo},
};

TEST_F(CNCurveFairingTest, BiasZeroKeepsTheUnfairedShapeForEveryModel) {
  int Name = 0;
  for (const CNFairingKind& K : CNFairingKinds) {
    // Name is already incremented when the messages print it: the first row reports 1 although its
    // curve is called C0.
    TCNCurve& C = Wavy("C" + std::to_string(Name++), K.Interpolated, K.Version);
    ASSERT_EQ(1, C.Segments().Count());
    ASSERT_TRUE(C.Segments().GetSegment(0)->InheritsFrom(*K.Segment)) << Name;
    for (TCNCurveFairingModel Model : {fmSmoothing, fmSecondOrder, fmThirdOrder}) {
      // A new fairing for each model, so that no result of the previous model can carry over.
      TCNCurveFairing F(&C);
      F.Fair(0, Model);
      ASSERT_EQ(1, F.Segments().Count());
      TCNFairingSegment& S = *F.Segments().GetSegment(0);
      EXPECT_TRUE(S.Updated());
      EXPECT_LT(MaxDistance(S.OriginalPoints(), S.FairedPoints()), 1e-7) << Name << " " << Model;
      // Besides the points, the control polygons are compared: equal points alone would not show
      // that the curve drawn from them is the same.
      const std::unique_ptr<TBSpline> Original = C.Segments().GetSegment(0)->AsBSpline();
      EXPECT_LT(MaxDistance(*Original, S.FairedCurve()), 1e-7) << Name << " " << Model;
    }
  }
}

TEST_F(CNCurveFairingTest, AFairedSegmentHasLessEnergyAndKeepsItsEnds) {
  int Name = 0;
  for (const CNFairingKind& K : CNFairingKinds) {
    TCNCurve& C = Wavy("F" + std::to_string(Name++), K.Interpolated, K.Version);
    TCNCurveFairing F(&C);
    // Setting the bias is enough to recompute; the model stays at its default, fmSecondOrder.
    F.SetBias(0.9);
    TCNFairingSegment& S = *F.Segments().GetSegment(0);
    const std::unique_ptr<TBSpline> Original = C.Segments().GetSegment(0)->AsBSpline();
    EXPECT_LT(Energy(S.FairedCurve()), 0.5 * Energy(*Original)) << Name;
    // A lower energy could come from a tiny change, so at least one point has to move by more than
    // 0.1.
    EXPECT_GT(MaxDistance(S.OriginalPoints(), S.FairedPoints()), 0.1) << Name;
    const int N = S.FairedPoints().Count();
    // Only the two ends are checked for exact equality; the inner points are free to move.
    for (int I : {0, N - 1})
      EXPECT_TRUE(Same(vecmath::Vec(*S.OriginalPoints().GetPoint(I)), vecmath::Vec(*S.FairedPoints().GetPoint(I))));
    // The faired B-spline runs between the segment's ends.
    EXPECT_TRUE(Same(ControlPoint(S.FairedCurve(), 0), {0, 0, 0})) << Name;
    EXPECT_TRUE(Same(ControlPoint(S.FairedCurve(), S.FairedCurve().Count() - 1), {12, 0, 0})) << Name;
    // The interpolated points stay on the faired curve: it is the segment's own curve through
    // the faired points.
    std::unique_ptr<TBSpline> Check;
    // Rebuilds the curve through the faired points with the segment's own generator and free ends.
    // A segment of neither kind leaves Check empty and is passed over.
    if (auto* Spline = dynamic_cast<TCNSplineSegment*>(C.Segments().GetSegment(0)))
      Check = Spline->GenerateCurve(S.FairedPoints(), TEndCondition{}, TEndCondition{});
    else if (auto* CSpline = dynamic_cast<TCNCSplineSegment*>(C.Segments().GetSegment(0)))
      Check = CSpline->GenerateCurve(S.FairedPoints(), TEndCondition{}, TEndCondition{});
    if (Check) {
      EXPECT_LT(MaxDistance(*Check, S.FairedCurve()), 1e-9) << Name;
    }
  }
}

// The curvature energy of a curve, the integral of the squared curvature along it, summed over
// its result line: each turn squared over the length it is spread along.
double CNFairingCurvatureEnergy(const TBSpline& ACurve) {
  const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
  double E = 0;
  // Visits the inner vertices only, as a turn needs a leg on both sides; a line of two points
  // gives 0.
  for (int I = 1; I + 1 < Line->Count(); ++I) {
    const TMVector A = vecmath::Sub(vecmath::Vec(*Line->GetPoint(I)), vecmath::Vec(*Line->GetPoint(I - 1)));
    const TMVector B = vecmath::Sub(vecmath::Vec(*Line->GetPoint(I + 1)), vecmath::Vec(*Line->GetPoint(I)));
    // Half of each adjoining leg belongs to the vertex, so no length is counted twice.
    const double Ds = (vecmath::Len(A) + vecmath::Len(B)) / 2;
    // Two coincident steps in a row would divide by zero below.
    if (Ds <= 0) continue;
    // atan2 gives the angle between the legs without unit vectors and stays accurate for the tiny
    // turns of a fine line, where an arc cosine loses digits.
    const double Turn = std::atan2(vecmath::Len(vecmath::Cross(A, B)), vecmath::Dot(A, B));
    // Curvature is Turn / Ds; squared and multiplied by the length Ds it becomes Turn^2 / Ds. Two
    // unit legs at a right angle add (pi / 2)^2 / 1, about 2.47.
    E += Turn * Turn / Ds;
  }
  return E;
}

TEST_F(CNCurveFairingTest, NoModelAtAnyBiasRaisesTheCurvatureEnergy) {
  // Besides the wavy curves, a waterline of thirteen points through the quartic
  // 5 (1 - ((X - 30) / 30)^4) with measurement noise of a few centimetres, every inner point
  // interpolated.
  TGeoCNCurve* Noisy = CNEntityAddCurve(Doc, "Waterline", {{0, 0.0578, 2}, {5, 2.5433, 2}, {10, 3.9854, 2}, {15, 4.7145, 2}, {20, 4.9680, 2}, {25, 4.9776, 2}, {30, 4.9462, 2}, {35, 5.0559, 2}, {40, 4.8803, 2}, {45, 4.6928, 2}, {50, 4.0664, 2}, {55, 2.6461, 2}, {60, 0.0310, 2}});
  for (int I = 1; I <= 11; ++I) TCNInterpolateConstraint::Class().AddConstraint(Noisy->CNCurve(), I);
  Settle();
  Noisy->CNCurve().Update();
  // The waterline comes first, so the messages call it curve 1 and the five table rows curves 2 to
  // 6.
  std::vector<TCNCurve*> Curves{&Noisy->CNCurve()};
  int Name = 0;
  for (const CNFairingKind& K : CNFairingKinds) Curves.push_back(&Wavy("E" + std::to_string(Name++), K.Interpolated, K.Version));
  Name = 0;
  for (TCNCurve* Curve : Curves) {
    TCNCurve& C = *Curve;
    ++Name;
    const std::unique_ptr<TBSpline> Original = C.Segments().GetSegment(0)->AsBSpline();
    // Measured on the shape itself and not with Energy, whose derivatives by the parameter could
    // fall while the curve bends more.
    const double Before = CNFairingCurvatureEnergy(*Original);
    for (TCNCurveFairingModel Model : {fmSmoothing, fmSecondOrder, fmThirdOrder})
      for (double Bias : {0.5, 0.8, 0.9, 0.95, 0.99}) {
        TCNCurveFairing F(&C);
        F.Fair(Bias, Model);
        const double After = CNFairingCurvatureEnergy(F.Segments().GetSegment(0)->FairedCurve());
        // The factor only leaves room for rounding where a fairing changes next to nothing.
        EXPECT_LE(After, Before * (1 + 1e-9)) << "curve " << Name << " model " << static_cast<int>(Model) << " bias " << Bias;
      }
  }
}

TEST_F(CNCurveFairingTest, SmoothingAtFullBiasSolvesWithoutFixedInnerPoints) {
  TCNCurve& C = Wavy("C", {});
  TCNCurveFairing F(&C);
  // The model is set while the bias is still 0, so the solve at full bias happens inside the
  // no-throw check.
  F.SetModel(fmSmoothing);
  ASSERT_NO_THROW(F.SetBias(1));
  // Zero second differences with the ends held: the control points fall evenly on the chord.
  const TBSpline& S = F.Segments().GetSegment(0)->FairedCurve();
  ASSERT_EQ(7, S.Count());
  for (int I = 0; I < 7; ++I) {
    // Seven points spread evenly from X = 0 to 12 stand 2 apart: point 3 is expected at X = 6.
    EXPECT_NEAR(2.0 * I, S.GetPoint(I)->X, 1e-6);
    EXPECT_NEAR(0, S.GetPoint(I)->Y, 1e-6);
  }
  // The faired points of a control-vertex segment are its control points.
  EXPECT_LT(MaxDistance(S, F.Segments().GetSegment(0)->FairedPoints()), 1e-9);
}

TEST_F(CNCurveFairingTest, ATwoPointSegmentBecomesABezierWhateverModelAndBias) {
  // Tangents at both ends, at one, at none.
  struct Case {
    bool StartTangent, EndTangent;
    // Both the order and the number of control points: two ends plus one point for each tangent,
    // so 4, 3 or 2.
    int Order;
  };
  int Name = 0;
  for (const Case& K : {Case{true, true, 4}, Case{true, false, 3}, Case{false, false, 2}}) {
    TGeoCNCurve* E = CNEntityAddCurve(Doc, "T" + std::to_string(Name++), {{0, 0, 0}, {10, 5, 0}});
    if (K.StartTangent) TCNTangentConstraint::AddConstraint(E->CNCurve(), 0, tcY);
    if (K.EndTangent) TCNTangentConstraint::AddConstraint(E->CNCurve(), 1, tcX);
    Settle();
    E->CNCurve().Update();
    // The points are 10 apart in X and 5 in Y, so the chord is the root of 100 + 25, about 11.18.
    const double Chord = std::sqrt(125.0);
    for (TCNCurveFairingModel Model : {fmSmoothing, fmSecondOrder, fmThirdOrder})
      for (double Bias : {0.0, 0.4, 1.0}) {
        TCNCurveFairing F(&E->CNCurve());
        // The expected values below use neither Bias nor Model: a segment without inner points has
        // nothing to fair, so each combination must give the same Bezier.
        F.Fair(Bias, Model);
        ASSERT_EQ(1, F.Segments().Count());
        const TBSpline& S = F.Segments().GetSegment(0)->FairedCurve();
        ASSERT_EQ(K.Order, S.Count());
        EXPECT_EQ(K.Order, S.Order());
        EXPECT_TRUE(Same((TMVector{0, 0, 0}), ControlPoint(S, 0)));
        EXPECT_TRUE(Same((TMVector{10, 5, 0}), ControlPoint(S, S.Count() - 1)));
        if (K.StartTangent) {
          const TMVector Leg = vecmath::Sub(ControlPoint(S, 1), ControlPoint(S, 0));
          // With the chord of 11.18 the leg is about 4.364 long.
          EXPECT_NEAR(0.390322943 * Chord, vecmath::Len(Leg), 1e-9);
          EXPECT_NEAR(0, Leg.X, 1e-9); // along Y
        }
        if (K.EndTangent) {
          // Taken from the end back into the segment. Indexes 2 and 3 are right because an end
          // tangent occurs in the table only together with a start tangent; a case with an end
          // tangent alone would have three control points.
          const TMVector Leg = vecmath::Sub(ControlPoint(S, 2), ControlPoint(S, 3));
          EXPECT_NEAR(0.390322943 * Chord, vecmath::Len(Leg), 1e-9);
          EXPECT_NEAR(0, Leg.Y, 1e-9); // along X
        }
      }
  }
}

// A tangent point whose tangent the following segment decides (relaxed out): points 0..3 and
// 3..6 are two segments.
class CNCurveFairingNeighbourTest : public CNCurveFairingTest {
protected:
  TCNCurve& Relaxed() {
    TGeoCNCurve* C = CNEntityAddCurve(Doc, "R", {{0, 0, 0}, {2, 1.5, 0}, {4, 0.2, 0}, {6, 1.8, 0}, {8, 0.1, 0},
                                                   {10, 1.2, 0}, {12, 0, 0}});
    // Point 3 is left out here: it gets the tangent constraint that splits the curve.
    for (int I : {1, 2, 4, 5}) TCNInterpolateConstraint::Class().AddConstraint(C->CNCurve(), I);
    TCNTangentConstraint::AddConstraint(C->CNCurve(), 3, tcRelaxedOut);
    Settle();
    C->CNCurve().Update();
    return C->CNCurve();
  }
};

TEST_F(CNCurveFairingNeighbourTest, TheNextSegmentIsFairedFirstAndItsDirectionFollowed) {
  TCNCurve& C = Relaxed();
  ASSERT_EQ(2, C.Segments().Count());
  // The setup the test depends on: before point 3 only the direction is given, while after it the
  // tangent is fixed. The first segment therefore needs the second one's result.
  ASSERT_EQ(tsDirection, C.GetPoint(3)->LastTangent().State());
  ASSERT_EQ(tsFixed, C.GetPoint(3)->NextTangent().State());

  // Two fairings that differ only in the model asked for, so their second segments can be compared
  // directly.
  TCNCurveFairing Third(&C);
  Third.Fair(0.8, fmThirdOrder);
  TCNCurveFairing Second(&C);
  Second.Fair(0.8, fmSecondOrder);
  // The next segment was faired with the curvature model whatever was asked for.
  EXPECT_LT(MaxDistance(Third.Segments().GetSegment(1)->FairedCurve(), Second.Segments().GetSegment(1)->FairedCurve()),
            1e-12);
  // The first segment's end leg continues the faired next segment's start leg.
  for (TCNCurveFairing* F : {&Third, &Second}) {
    const TBSpline& A = F->Segments().GetSegment(0)->FairedCurve();
    const TBSpline& B = F->Segments().GetSegment(1)->FairedCurve();
    // The leg arriving at the shared point and the one leaving it, as unit vectors: a dot product
    // of 1 means the same direction and sense.
    const TMVector In = vecmath::Unit(vecmath::Sub(ControlPoint(A, A.Count() - 1), ControlPoint(A, A.Count() - 2)));
    const TMVector Out = vecmath::Unit(vecmath::Sub(ControlPoint(B, 1), ControlPoint(B, 0)));
    EXPECT_NEAR(1, vecmath::Dot(In, Out), 1e-9);
  }
  // The faired direction differs from the unfaired one: the neighbour's fairing was followed.
  const std::unique_ptr<TBSpline> Unfaired = C.Segments().GetSegment(1)->AsBSpline();
  const TBSpline& Faired = Second.Segments().GetSegment(1)->FairedCurve();
  const TMVector U = vecmath::Unit(vecmath::Sub(ControlPoint(*Unfaired, 1), ControlPoint(*Unfaired, 0)));
  const TMVector V = vecmath::Unit(vecmath::Sub(ControlPoint(Faired, 1), ControlPoint(Faired, 0)));
  // 1 - 1e-6 is the cosine of about 0.0014 radians. If fairing had not turned the direction at
  // least that far, following the unfaired neighbour would pass the check above as well.
  EXPECT_LT(vecmath::Dot(U, V), 1 - 1e-6);
}

TEST_F(CNCurveFairingNeighbourTest, ReenteringFairRaises) {
  TCNCurve& C = Relaxed();
  // A segment that would fair itself first as its own next segment.
  TCNFairingSegment S(C.Segments().GetSegment(0));
  // Fairing handles the next segment first, so a segment linked to itself enters Fair again while
  // still busy.
  S.LinkNext(&S);
  try {
    S.Fair(0.5, fmSecondOrder);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ("TCNFairingSegment.Fair - Unhandled case of re-entrant code, this was not expected", E.what());
  }
  // The exception leaves the busy mark set; ResetState has to clear it before the segment can be
  // faired again.
  EXPECT_TRUE(S.Updating());
  S.ResetState();
  EXPECT_FALSE(S.Updating());
  // Without unlinking, the next call would run into itself again.
  S.LinkNext(nullptr);
  EXPECT_NO_THROW(S.Fair(0.5, fmSecondOrder));
  EXPECT_TRUE(S.Updated());
}

TEST_F(CNCurveFairingTest, ReferencePointsStayInThePreviewAndAreSkippedByApply) {
  CNEntityAddCurve(Doc, "Host", {{6, -10, 0}, {6, 10, 0}});
  TGeoCNCurve* E = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {2, 1.5, 0}, {4, 0.2, 0}});
  // Added between the first three points and the last three, so the reference point gets index 3
  // and the points still ascend in X.
  CNEntityAddBead(*E, "Host", 0, 0.55);
  E->CNCurve().Add(TMVector{8, 0.1, 0});
  E->CNCurve().Add(TMVector{10, 1.2, 0});
  E->CNCurve().Add(TMVector{12, 0, 0});
  Settle();
  TCNCurve& C = E->CNCurve();
  C.Update();
  ASSERT_TRUE(C.GetPoint(3)->InheritsFrom(TCNReferencePoint::ClassInfo));
  const TMVector Bead = C.GetPoint(3)->Position();
  EXPECT_NEAR(6, Bead.X, 1e-9);
  // Copies of the positions, since Apply later overwrites those in the network.
  std::vector<TMVector> Before;
  for (int I = 0; I < C.Count(); ++I) Before.push_back(C.GetPoint(I)->Position());

  TCNCurveFairing F(&C);
  F.SetBias(0.7);
  ASSERT_EQ(1, F.Segments().Count());
  TCNFairingSegment& S = *F.Segments().GetSegment(0);
  // The reference point keeps its place exactly, while the next check makes sure that other points
  // did move.
  EXPECT_TRUE(Same(Bead, vecmath::Vec(*S.FairedPoints().GetPoint(3))));
  EXPECT_GT(MaxDistance(S.OriginalPoints(), S.FairedPoints()), 0.05);
  // Nothing in the network has changed yet.
  for (int I = 0; I < C.Count(); ++I) EXPECT_TRUE(Same(Before[size_t(I)], C.GetPoint(I)->Position()));

  F.Apply();
  EXPECT_TRUE(Same(Before[0], C.GetPoint(0)->Position()));
  EXPECT_TRUE(Same(Before[6], C.GetPoint(6)->Position()));
  EXPECT_TRUE(Same(Bead, C.GetPoint(3)->Position()));
  // The points that may be written: neither the ends nor the reference point at 3. S is read after
  // Apply, so Apply has to leave the faired points as they were.
  for (int I : {1, 2, 4, 5})
    EXPECT_TRUE(Same(vecmath::Vec(*S.FairedPoints().GetPoint(I)), C.GetPoint(I)->Position())) << I;
}

TEST_F(CNCurveFairingTest, ApplyWritesCoincidentPointsFromTheirOwnFairedPoint) {
  // An older curve keeps coincident neighbours inside its B-spline segments.
  TGeoCNCurve* E =
      CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {2, 1.5, 0}, {2, 1.5, 0}, {4, 0.2, 0}, {6, 1.8, 0}, {8, 0, 0}});
  E->CNCurve().SetVersion(1);
  Settle();
  TCNCurve& C = E->CNCurve();
  C.Update();
  ASSERT_EQ(1, C.Segments().Count());
  // The segment holds all six points, duplicates included, but only five faired points: the two at
  // (2, 1.5) share one.
  ASSERT_EQ(6, C.Segments().GetSegment(0)->Count());
  TCNCurveFairing F(&C);
  F.SetBias(0.6);
  TCNFairingSegment& S = *F.Segments().GetSegment(0);
  ASSERT_EQ(5, S.FairedPoints().Count());
  // Curve points 1 and 2 both map to faired point 1, and from there the faired index lags by one:
  // point 3 maps to 2.
  EXPECT_EQ(1, S.FairedIndexOf(1));
  EXPECT_EQ(1, S.FairedIndexOf(2));
  EXPECT_EQ(2, S.FairedIndexOf(3));
  F.Apply();
  for (int I = 1; I <= 4; ++I)
    EXPECT_TRUE(Same(vecmath::Vec(*S.FairedPoints().GetPoint(S.FairedIndexOf(I))), C.GetPoint(I)->Position())) << I;
  // The run stays one point; nothing shifted onto its neighbour.
  EXPECT_TRUE(SameVector(C.GetPoint(1)->Position(), C.GetPoint(2)->Position()));
  // Had Apply used the curve index directly, point 2 would have taken faired point 2, which
  // belongs to point 3.
  EXPECT_FALSE(SameVector(C.GetPoint(2)->Position(), C.GetPoint(3)->Position()));
}

TEST_F(CNCurveFairingTest, FullBiasWithAnEnergyThatLeavesShapesFreeStaysNearTheCurve) {
  // Held only at its ends, a control-vertex segment has a whole family of quadratics without
  // third derivative; the one nearest the unfaired shape is taken, not rounding noise.
  TCNCurve& C = Wavy("C", {});
  TCNCurveFairing F(&C);
  F.Fair(1, fmThirdOrder);
  const TBSpline& S = F.Segments().GetSegment(0)->FairedCurve();
  ASSERT_EQ(7, S.Count());
  for (int I = 0; I < S.Count(); ++I) {
    // The control points have to stay between the axis and the wave's highest point, 1.8, and
    // ascend in X; a solution picked by rounding could lie anywhere.
    EXPECT_GE(S.GetPoint(I)->Y, -1e-6) << I;
    EXPECT_LE(S.GetPoint(I)->Y, 1.8) << I;
    if (I > 0) {
      EXPECT_GT(S.GetPoint(I)->X, S.GetPoint(I - 1)->X) << I;
    }
  }
  // Energy is fixed to second derivatives, so the same sum is written out here for the third.
  const std::unique_ptr<TZtMatrix> K = BSplineEnergyMatrix(S, 3, 3);
  double E = 0;
  for (int I = 0; I < S.Count(); ++I)
    for (int J = 0; J < S.Count(); ++J)
      E += K->GetElement(I + 1, J + 1) * vecmath::Dot(ControlPoint(S, I), ControlPoint(S, J));
  EXPECT_NEAR(0, E, 1e-6);
}

TEST_F(CNCurveFairingTest, AFairingWithoutACurveHoldsNothingAndAppliesNothing) {
  TCNCurveFairing F(nullptr);
  EXPECT_EQ(0, F.Segments().Count());
  // The defaults matter elsewhere: tests that only set a bias rely on the second-order model.
  EXPECT_EQ(fmSecondOrder, F.Model());
  EXPECT_EQ(0, F.Bias());
  // With no curve both setters have nothing to recompute and must cope with that.
  F.SetBias(0.5);
  F.SetModel(fmThirdOrder);
  EXPECT_NO_THROW(F.Apply());
  TCNCurve& C = Wavy("C", {2});
  // Assigning a curve makes its segments at once, and assigning null drops them again.
  F.AssignCurve(&C);
  EXPECT_EQ(1, F.Segments().Count());
  F.AssignCurve(nullptr);
  EXPECT_EQ(0, F.Segments().Count());
}

} // namespace

