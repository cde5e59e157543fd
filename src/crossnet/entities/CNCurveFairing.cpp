/*
 * Smooths a curve segment by segment by moving its free inner points to a compromise between the
 * unfaired shape and a low bending energy. TCNCurveFairing makes one fairing segment for each
 * curve segment. Fair clears the state flags and lets each segment solve its own constrained
 * linear system, repeated because the curve is rebuilt from the moved points after each pass.
 * Neighbours are linked because a tangent at a joint may follow the other segment, which must then
 * be faired first. The results stay in the fairing segments for drawing, and the curve itself
 * changes only when Apply copies the points back.
 */
#include "crossnet/entities/CNCurveFairing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtMatrix.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// The iteration ends when the residual or its relative change is this small, or after this many
// passes.
constexpr double FairingResidualLimit = 1e-9;
// Measured against the newer residual: going from 2.0001 to 2 is a relative change of 0.00005,
// which is below the limit and ends the loop.
constexpr double FairingChangeLimit = 1e-4;
constexpr int FairingMaxPasses = 101;
// The least weight of the pull back to the unfaired shape.
constexpr double FairingLeastFidelity = 1e-9;

// Five-point Gauss-Legendre rule on [-1, 1]: exact for polynomials up to degree 9, more than the
// products of cubic basis functions and their derivatives need (degree 6 at most), so each knot
// span's integral is exact to rounding.
constexpr std::array<double, 5> FairGaussNodes{-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                               0.9061798459386640};
// The weights add up to 2, the length of [-1, 1], so scaling them by half a knot span integrates
// over that span.
constexpr std::array<double, 5> FairGaussWeights{0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                                 0.4786286704993665, 0.2369268850561891};

// A zero vector stays zero instead of being normalised, and callers test for zero to learn that no
// direction is imposed.
TMVector FairUnitOrZero(const TMVector& A) { return vecmath::IsZero(A) ? TMVector{} : vecmath::Unit(A); }

// All basis functions of the curve at the parameter, one a control point.
std::vector<double> FairBasisAt(TBSpline& ACurve, double T) {
  // CalcBasis leaves its values inside the curve, which is why the curve cannot be const. The
  // caller gets a copy that a later evaluation does not overwrite.
  ACurve.CalcBasis(T);
  return ACurve.Basis();
}

// The curve point at the parameter from its basis functions.
TMVector FairPointAt(TBSpline& ACurve, double T) {
  // The point is the sum of the control points weighted by their basis values. The loop is bounded
  // by both counts so neither list is read past its end.
  const std::vector<double> B = FairBasisAt(ACurve, T);
  TMVector P;
  for (int I = 0; I < ACurve.Count() && I < static_cast<int>(B.size()); ++I)
    P = vecmath::Add(P, vecmath::Mul(ControlPoint(ACurve, I), B[static_cast<size_t>(I)]));
  return P;
}

// Fills R with Z - A X and returns the sum of its squared elements over all three coordinate
// columns, with no root taken. R must already have the size of Z, since its dimensions drive the
// loops.
double FairResidual(const TZtMatrix& Z, const TZtMatrix& A, const TZtMatrix& X, TZtMatrix& R) {
  const std::unique_ptr<TZtMatrix> AX = MultiplyMatrices(A, X);
  double E = 0;
  for (int I = 1; I <= R.M(); ++I)
    for (int J = 1; J <= R.N(); ++J) {
      const double V = Z.GetElement(I, J) - AX->GetElement(I, J);
      R.SetElement(I, J, V);
      E += V * V;
    }
  return E;
}

// Matrix rows and columns count from 1, while control points count from 0, so callers pass the
// point index plus one.
void FairSetRow(TZtMatrix& X, int Row, const TMVector& V) {
  X.SetElement(Row, 1, V.X);
  X.SetElement(Row, 2, V.Y);
  X.SetElement(Row, 3, V.Z);
}

// A and its transposed position.
void FairSetSymmetric(TZtMatrix& A, int Row, int Column, double Value) {
  A.SetElement(Row, Column, Value);
  A.SetElement(Column, Row, Value);
}

// The curvature energy of a curve (the integral of its squared curvature along its length),
// summed over its result line: each turn squared over the length it is spread along.
double FairCurvatureEnergy(const TBSpline& ACurve) {
  using namespace vecmath;
  // Without a result line the energy is 0, and so it is with fewer than three points, since only
  // inner points have a turn.
  const std::unique_ptr<TPolyline> Line = ACurve.ResultLine();
  if (!Line) return 0;
  double E = 0;
  for (int I = 1; I + 1 < Line->Count(); ++I) {
    const TMVector A = Sub(Vec(*Line->GetPoint(I)), Vec(*Line->GetPoint(I - 1)));
    const TMVector B = Sub(Vec(*Line->GetPoint(I + 1)), Vec(*Line->GetPoint(I)));
    // The length belonging to a point is half of each adjoining chord. Where both chords have no
    // length the point is skipped, which avoids a division by zero.
    const double Ds = (Len(A) + Len(B)) / 2;
    if (Ds <= 0) continue;
    // atan2 of the cross length and the dot product gives the angle from 0 to pi without
    // normalising the chords. Two chords of length 1 at a right angle give Turn = 1.571 and Ds =
    // 1, adding about 2.467.
    const double Turn = std::atan2(Len(Cross(A, B)), Dot(A, B));
    E += Turn * Turn / Ds;
  }
  return E;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Energy matrices

std::unique_ptr<TZtMatrix> BSplineEnergyMatrix(const TBSpline& ASpline, int ADerivative1, int ADerivative2) {
  // Element (i, j) is the integral of derivative ADerivative1 of basis function i times derivative
  // ADerivative2 of function j. With 0, 0 it measures the size of a curve's displacement, and with
  // 2, 2 its squared second derivative. The matrix is at least 1 by 1 even for an empty spline.
  const int m = ASpline.Count();
  auto Result = std::make_unique<TZtMatrix>(std::max(m, 1), std::max(m, 1));
  SetZeroMatrix(*Result);
  const int k = ASpline.Order();
  const std::vector<double>& Knots = ASpline.Knots();
  // Too few control points or knots for the order leave no complete span to integrate, so the zero
  // matrix is returned.
  if (m < k || k < 1 || Knots.size() < static_cast<size_t>(m + k)) return Result;
  const int p = k - 1;
  const int Derivatives = std::max(ADerivative1, ADerivative2);
  // One row for each derivative order and one column for each function that is non-zero on the
  // span. The row count must cover the highest order requested in the BasisFunctionDerivatives
  // call below.
  TBSplineDerivatives Ders(static_cast<size_t>(std::max(Derivatives, p) + 1),
                           std::vector<double>(static_cast<size_t>(k), 0.0));
  // Every knot span i (Knots[i] < Knots[i + 1]) of the range Knots[k - 1]..Knots[m].
  for (int Span = p; Span < m; ++Span) {
    const double ta = Knots[static_cast<size_t>(Span)], tb = Knots[static_cast<size_t>(Span + 1)];
    // Repeated knots make spans of zero length, which add nothing to the integral.
    if (!(tb > ta)) continue;
    // Maps the rule from [-1, 1] to the span. For a span from 2 to 4, Mid is 3 and Half is 1, so
    // the last node lies at about 3.906.
    const double Mid = (ta + tb) / 2, Half = (tb - ta) / 2;
    for (size_t g = 0; g < FairGaussNodes.size(); ++g) {
      BasisFunctionDerivatives(Span, p, std::max(Derivatives, p), Ders, Knots, Mid + Half * FairGaussNodes[g]);
      const double W = FairGaussWeights[g] * Half;
      for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b) {
          const double Value = Ders[static_cast<size_t>(ADerivative1)][static_cast<size_t>(a)] *
                               Ders[static_cast<size_t>(ADerivative2)][static_cast<size_t>(b)] * W;
          // Only functions Span - p to Span are non-zero here, and the extra 1 turns them into
          // matrix indices. For a cubic, Span = 3 reaches rows 1 to 4 and Span = 4 rows 2 to 5.
          // Neighbouring spans overlap, hence the adding up.
          const int Row = Span - p + a + 1, Column = Span - p + b + 1;
          Result->SetElement(Row, Column, Result->GetElement(Row, Column) + Value);
        }
    }
  }
  return Result;
}

// The discrete counterpart of the energy matrices, which ignores the knots. An inner row gives 2
// P(i) - P(i-1) - P(i+1), which is zero for evenly spaced points on a line: positions 0, 1, 2 give
// 2 - 0 - 2 = 0.
std::unique_ptr<TZtMatrix> SmoothingMatrix(const TBSpline& ASpline) {
  const int m = std::max(ASpline.Count(), 1);
  auto Result = std::make_unique<TZtMatrix>(m, m);
  SetZeroMatrix(*Result);
  for (int I = 1; I <= m; ++I) {
    Result->SetElement(I, I, 2);
    if (I > 1) Result->SetElement(I, I - 1, -1);
    if (I < m) Result->SetElement(I, I + 1, -1);
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TCNFairingSegment

TCNFairingSegment::TCNFairingSegment(TCNSegment* ASegment) { AssignSegment(ASegment); }

TCNFairingSegment::~TCNFairingSegment() = default;

// Sets both directions of the link together. The pointers do not own anything; the list holds the
// segments.
void TCNFairingSegment::LinkNext(TCNFairingSegment* ANext) {
  FNextSegment = ANext;
  if (ANext != nullptr) ANext->FLastSegment = this;
}

// The analysis passes itself along with the size, so the handler is wrapped to drop that argument.
// FCurvature already exists here because the constructor runs AssignSegment.
void TCNFairingSegment::SetOnRequestModelSize(const TCNFairingModelSizeEvent& AEvent) {
  if (AEvent)
    FCurvature->SetOnRequestModelSize([AEvent](TCurveAnalysis&, TMaxMin& ASize) { AEvent(ASize); });
  else
    FCurvature->SetOnRequestModelSize(nullptr);
}

// Puts everything back to the unfaired state of the segment: merged points, index map, original
// curve and faired copy. A null segment gives no points and an empty cubic spline.
void TCNFairingSegment::AssignSegment(TCNSegment* ASegment) {
  FSegment = ASegment;
  if (!FOriginalPoints)
    FOriginalPoints = std::make_unique<TPolyline>();
  else
    FOriginalPoints->Clear();
  // Holds the faired point index for each segment point. Points A, B, B, C become three faired
  // points with the map 0, 1, 1, 2.
  FPointMap.clear();
  const int Count = ASegment != nullptr ? ASegment->Count() : 0;
  for (int I = 0; I < Count; ++I) {
    TCNPoint* P = ASegment->GetPoint(I);
    int Flags = P->State() == psInterpolated ? CNFairInterpolated : 0;
    // The segment's ends and reference points are never moved by the fairing, so they carry the
    // fixed flag on top of any interpolated flag.
    if (I == 0 || I == Count - 1 || P->InheritsFrom(TCNReferencePoint::ClassInfo)) Flags |= CNFairFixed;
    const TMVector V = P->Position();
    if (FOriginalPoints->Count() > 0) {
      TRPoint* Previous = FOriginalPoints->Last();
      // Only exactly equal coordinates count as coincident, and only against the point just
      // before, so equal points further apart in the segment stay separate.
      if (Previous->X == V.X && Previous->Y == V.Y && Previous->Z == V.Z) {
        // A run of coincident points is one faired point; it is fixed when any of the run is.
        Previous->N |= Flags & CNFairFixed;
        // The repeated point gets the index of its run. Whether the run is interpolated is decided
        // by its first point alone.
        FPointMap.push_back(FOriginalPoints->Count() - 1);
        continue;
      }
    }
    FOriginalPoints->Add(V)->N = Flags;
    FPointMap.push_back(FOriginalPoints->Count() - 1);
  }
  if (!FFairedPoints) FFairedPoints = std::make_unique<TPolyline>();
  FFairedPoints->Assign(*FOriginalPoints);
  FOriginalCurve = ASegment != nullptr ? ASegment->AsBSpline() : std::make_unique<TBSpline>(4);
  // A separate copy, so that changing the faired curve leaves the original available for
  // comparison and for KeepOriginal.
  FFairedCurve = FOriginalCurve->Copy();
  if (!FCurvature) FCurvature = std::make_unique<TCurveAnalysis>();
  // Fair and FairTwoPoints run the analysis again after they change the curve, since the result
  // describes the curve it was given.
  FCurvature->Analyse(FFairedCurve.get());
}

// Gives -1 for an index outside the segment as it was last assigned, and Apply skips such points.
int TCNFairingSegment::FairedIndexOf(int AIndex) const {
  if (AIndex < 0 || AIndex >= static_cast<int>(FPointMap.size())) return -1;
  return FPointMap[static_cast<size_t>(AIndex)];
}

// Runs from the first control point towards the second, into the segment. It is zero when there is
// no second control point or the two coincide.
TMVector TCNFairingSegment::StartDirection() const {
  if (FFairedCurve->Count() < 2) return {};
  return FairUnitOrZero(vecmath::Sub(ControlPoint(*FFairedCurve, 1), ControlPoint(*FFairedCurve, 0)));
}

// Also points into the segment, from the last control point back to the one before. A neighbour
// that continues this direction therefore has to negate it.
TMVector TCNFairingSegment::EndDirection() const {
  const int M = FFairedCurve->Count();
  if (M < 2) return {};
  return FairUnitOrZero(vecmath::Sub(ControlPoint(*FFairedCurve, M - 2), ControlPoint(*FFairedCurve, M - 1)));
}

// Returns the unit direction the curve must leave its first point in, or zero when none is
// imposed, which FairPoints treats as an unclamped end.
TMVector TCNFairingSegment::ImposedStartTangent() const {
  if (FSegment == nullptr || FSegment->Count() == 0) return {};
  TCNPoint* P = FSegment->First();
  if (P->NextTangent().State() != tsDirection) return {};
  // The previous segment decides the tangent: its faired end direction is followed.
  if (P->LastTangent().State() == tsFixed && FLastSegment != nullptr)
    return vecmath::Mul(FLastSegment->EndDirection(), -1);
  // Otherwise the point's own direction is used at unit length; callers choose the length
  // themselves.
  return FairUnitOrZero(P->NextTangent().Vector());
}

// The mirror of ImposedStartTangent. The result points from the last point back into the segment,
// because callers add it to the last point to place the control point before it.
TMVector TCNFairingSegment::ImposedEndTangent() const {
  if (FSegment == nullptr || FSegment->Count() == 0) return {};
  TCNPoint* P = FSegment->Last();
  if (P->LastTangent().State() != tsDirection) return {};
  if (P->NextTangent().State() == tsFixed && FNextSegment != nullptr)
    return vecmath::Mul(FNextSegment->StartDirection(), -1);
  return FairUnitOrZero(P->LastTangent().Vector());
}

// The shift from a faired point's index to its control point's index. A clamped or natural start
// inserts one control point after the first. It must agree with p in BuildFairedCurve, as
// FairPoints uses it to address the same control points.
int TCNFairingSegment::ControlOffset(const TEndCondition& AStartCondition) const {
  if (AStartCondition.Kind == ecClamped) return 1;
  return FFairedPoints->Count() > 2 && IsInterpolated(*FFairedPoints->GetPoint(1)) ? 1 : 0;
}

// Replaces FFairedCurve with a spline that has the original's knots and control point count, and
// that passes through the interpolated points and uses the others as control points.
void TCNFairingSegment::BuildFairedCurve(const TEndCondition& AStartCondition, const TEndCondition& AEndCondition) {
  using namespace vecmath;
  const int m = FOriginalCurve->Count();
  const int Count = FFairedPoints->Count();
  auto C = std::make_unique<TBSpline>(4);
  C->SetKnotType(FOriginalCurve->KnotType());
  // The order cannot exceed the number of control points: three of them give order 3.
  C->SetOrder(std::min(4, std::max(m, 1)));
  // Control points not set below keep the unfaired positions.
  for (int I = 0; I < m; ++I) C->Add(ControlPoint(*FOriginalCurve, I))->N = 0;
  C->SetKnots(FOriginalCurve->Knots());
  if (m < 2 || Count < 2) {
    FFairedCurve = std::move(C);
    return;
  }
  const TRPoint& First = *FFairedPoints->First();
  const TRPoint& Last = *FFairedPoints->Last();
  // The curve's end control points are the end points themselves.
  SetControlPoint(*C, 0, Vec(First));
  C->GetPoint(0)->N = CNFairFixed;
  SetControlPoint(*C, m - 1, Vec(Last));
  C->GetPoint(m - 1)->N = CNFairFixed;

  // p is the index shift at the start, and n counts the control points whose position has to be
  // solved for.
  int p = 0;
  int n = 0;
  for (int I = 1; I <= Count - 2; ++I) n += IsInterpolated(*FFairedPoints->GetPoint(I)) ? 1 : 0;
  // A natural end adds a control point only if the neighbouring point is interpolated; that
  // additional unknown is settled by a zero second difference.
  const bool NaturalStart =
      AStartCondition.Kind != ecClamped && Count > 2 && IsInterpolated(*FFairedPoints->GetPoint(1));
  const bool NaturalEnd =
      AEndCondition.Kind != ecClamped && Count > 2 && IsInterpolated(*FFairedPoints->GetPoint(Count - 2));
  if (AStartCondition.Kind != ecClamped) {
    if (NaturalStart) {
      C->GetPoint(1)->N = CNFairInterpolated;
      p = 1;
      ++n;
    }
  } else {
    // A clamped end needs no equation, since its second control point is known from the end point
    // and the vector.
    SetControlPoint(*C, 1, Add(Vec(First), AStartCondition.Vector));
    C->GetPoint(1)->N = CNFairFixed;
    p = 1;
  }
  if (AEndCondition.Kind != ecClamped) {
    if (NaturalEnd) {
      C->GetPoint(m - 2)->N = CNFairInterpolated;
      ++n;
    }
  } else {
    SetControlPoint(*C, m - 2, Add(Vec(Last), AEndCondition.Vector));
    C->GetPoint(m - 2)->N = CNFairFixed;
  }
  // A point that is not interpolated is itself a control point and is copied. An interpolated one
  // only marks its control point as unknown. With p = 1, point 1 belongs to control point 2.
  for (int A = 1; A <= Count - 2; ++A) {
    const TRPoint& F = *FFairedPoints->GetPoint(A);
    TRPoint* Target = C->GetPoint(A + p);
    if (IsInterpolated(F)) {
      Target->N = F.N;
    } else {
      Target->X = F.X;
      Target->Y = F.Y;
      Target->Z = F.Z;
      Target->N = F.N;
    }
  }

  // The rows below have three coefficients, which fits a cubic at a simple knot, so other orders
  // are left without solving.
  if (n > 0 && C->Order() == 4) {
    // The variables: inner control points flagged interpolated, one column each, in order.
    std::vector<int> Column(static_cast<size_t>(m), 0);
    int Variables = 0;
    for (int I = 1; I <= m - 2; ++I)
      if (IsInterpolated(*C->GetPoint(I))) Column[static_cast<size_t>(I)] = ++Variables;
    TZtMatrix M(Variables, Variables);
    SetZeroMatrix(M);
    TZtMatrix B(Variables, 3);
    int Row = 0;
    // A row of coefficients over three neighbouring control points: known ones go to the right.
    auto AddRow = [&](int AFirst, const std::array<double, 3>& ACoefficients, TMVector ARhs) {
      // Row keeps counting beyond Variables, so a surplus of equations is noticed by the
      // comparison before the solve instead of writing outside the matrix.
      ++Row;
      if (Row > Variables) return;
      for (int D = 0; D < 3; ++D) {
        const int J = AFirst + D;
        if (J < 0 || J >= m) continue;
        const double Value = ACoefficients[static_cast<size_t>(D)];
        if (Column[static_cast<size_t>(J)] == 0)
          ARhs = Sub(ARhs, Mul(ControlPoint(*C, J), Value));
        else
          M.SetElement(Row, Column[static_cast<size_t>(J)], Value);
      }
      FairSetRow(B, Row, ARhs);
    };
    // Zero second difference at a natural end: -P0 + 2 P1 - P2 = 0.
    if (NaturalStart) AddRow(0, {-1, 2, -1}, {});
    for (int I = 1; I <= Count - 2; ++I) {
      const TRPoint& F = *FFairedPoints->GetPoint(I);
      if (!IsInterpolated(F)) continue;
      // Each interpolated point sits at a knot, where just three cubic basis functions are
      // non-zero. For order 4, p = 1 and I = 1 the knot index is 4 and the control points are 1, 2
      // and 3.
      const std::vector<double> N = FairBasisAt(*C, C->Knot(C->Order() + I + p - 2));
      std::array<double, 3> Coefficients{};
      for (int D = 0; D < 3; ++D) {
        const int J = I - 1 + p + D;
        if (J >= 0 && J < static_cast<int>(N.size())) Coefficients[static_cast<size_t>(D)] = N[static_cast<size_t>(J)];
      }
      AddRow(I - 1 + p, Coefficients, Vec(F));
    }
    if (NaturalEnd) AddRow(m - 3, {-1, 2, -1}, {});
    // Solved only when there are as many equations as unknowns; otherwise the unknown control
    // points keep their unfaired positions.
    if (Row == Variables) {
      TLUDecomposition LU;
      LU.Decompose(M);
      const std::unique_ptr<TZtMatrix> S = LU.BackSubstitition(B);
      for (int I = 0; I < m; ++I) {
        const int Col = Column[static_cast<size_t>(I)];
        if (Col == 0) continue;
        // One factorisation serves all three coordinates, which are the columns of the right side.
        SetControlPoint(*C, I, {S->GetElement(Col, 1), S->GetElement(Col, 2), S->GetElement(Col, 3)});
      }
    }
  }
  if (C->Count() < C->Order()) C->SetOrder(C->Count());
  FFairedCurve = std::move(C);
}

// Restores points and curve together, so that drawing and Apply both see the unfaired shape.
void TCNFairingSegment::KeepOriginal() {
  FFairedPoints->Assign(*FOriginalPoints);
  FFairedCurve = FOriginalCurve->Copy();
}

// Must run before each new round of fairing, because Fair returns at once for a segment already
// marked as updated.
void TCNFairingSegment::ResetState() {
  FUpdating = false;
  FUpdated = false;
}

// If the end tangent follows the next segment, that segment must be faired before
// ImposedEndTangent reads its start direction. The states tested are the ones under which that
// method looks at the neighbour.
void TCNFairingSegment::FairNextFirst(double Amount) {
  if (FNextSegment == nullptr || FSegment == nullptr || FSegment->Count() == 0) return;
  TCNPoint* P = FSegment->Last();
  if (P->LastTangent().State() == tsDirection && P->NextTangent().State() == tsFixed)
    FNextSegment->Fair(Amount, fmSecondOrder);
}

void TCNFairingSegment::Fair(double Amount, TCNCurveFairingModel AFairingModel) {
  if (FSegment == nullptr) return;
  if (FSegment->Count() <= 2) {
    FairTwoPoints(Amount);
    return;
  }
  // Reached if a chain of segments waiting for their next one came back to this one.
  if (FUpdating) throw Exception("TCNFairingSegment.Fair - Unhandled case of re-entrant code, this was not expected");
  // The previous segment may already have faired this one in the same round through FairNextFirst.
  if (FUpdated) return;
  FUpdating = true;
  // Starts again from the segment's present points, so repeated calls with different amounts do
  // not build on each other.
  AssignSegment(FSegment);
  // Has to come before FairPoints, which takes the end tangent from the next segment.
  FairNextFirst(Amount);
  FairPoints(Amount, AFairingModel);
  FCurvature->Analyse(FFairedCurve.get());
  FUpdating = false;
  FUpdated = true;
}

// With no inner point to move, the curve is rebuilt from the two ends and their tangents. Amount
// matters only for the next segment.
void TCNFairingSegment::FairTwoPoints(double Amount) {
  using namespace vecmath;
  FairNextFirst(Amount);
  if (FSegment->Count() < 2) return;
  const TMVector P0 = FSegment->First()->Position();
  const TMVector P1 = FSegment->Last()->Position();
  // Tangent lengths scale with the chord, so the shape is the same at every size.
  const double Chord = Len(Sub(P1, P0));
  FFairedCurve->Clear();
  FFairedCurve->SetKnotType(ktOpen);
  FFairedCurve->SetOrder(4);
  FFairedCurve->Add(P0);
  if (FSegment->First()->NextTangent().State() == tsDirection)
    FFairedCurve->Add(Add(P0, Mul(ImposedStartTangent(), CNTwoPointTangentFactor * Chord)));
  if (FSegment->Last()->LastTangent().State() == tsDirection)
    FFairedCurve->Add(Add(P1, Mul(ImposedEndTangent(), CNTwoPointTangentFactor * Chord)));
  FFairedCurve->Add(P1);
  // Two control points give order 2, a straight line; one tangent gives order 3 and two give order
  // 4. The knots are computed afterwards because they depend on the final order.
  if (FFairedCurve->Count() < FFairedCurve->Order()) FFairedCurve->SetOrder(FFairedCurve->Count());
  FFairedCurve->CalcKnot();
  FCurvature->Analyse(FFairedCurve.get());
}

// Minimises the weighted sum of the distance from the unfaired curve and the chosen energy, with
// the ends, end conditions and fixed points as constraints. Multipliers for the constraints extend
// the linear system.
void TCNFairingSegment::FairPoints(double Amount, TCNCurveFairingModel AFairingModel) {
  using namespace vecmath;
  const int Count = FFairedPoints->Count();
  if (Count < 3) {
    // Coincident points left too few to move.
    KeepOriginal();
    return;
  }
  TEndCondition Start, End;
  const TMVector StartTangent = ImposedStartTangent();
  const TMVector EndTangent = ImposedEndTangent();
  // Reads the faired points as they are at the time of the call, so the clamp lengths can follow
  // the points as they move.
  auto Distance = [&](int A, int B) {
    return Len(Sub(Vec(*FFairedPoints->GetPoint(A)), Vec(*FFairedPoints->GetPoint(B))));
  };
  if (!IsZero(StartTangent)) {
    Start.Kind = ecClamped;
    // The control point lies a third of the way along the chord's length: a neighbour 6 away puts
    // it at distance 2 in the tangent's direction.
    Start.Vector = Mul(StartTangent, Distance(0, 1) / 3);
  }
  if (!IsZero(EndTangent)) {
    End.Kind = ecClamped;
    End.Vector = Mul(EndTangent, Distance(Count - 1, Count - 2) / 3);
  }
  // A clamped or natural end brings both an additional control point and a constraint row.
  const bool StartRow = Start.Kind == ecClamped || IsInterpolated(*FFairedPoints->GetPoint(1));
  const bool EndRow = End.Kind == ecClamped || IsInterpolated(*FFairedPoints->GetPoint(Count - 2));
  const int p = ControlOffset(Start);
  // Five points with a clamped start and no end row, for example, need 5 + 1 + 0 = 6 control
  // points.
  const int m = FOriginalCurve->Count();
  // The segment's B-spline must have the control points these conditions give; one built under
  // other rules (a prescribed tangent vector, say) is left as it is.
  if (m != Count + (StartRow ? 1 : 0) + (EndRow ? 1 : 0) || m < 4) {
    KeepOriginal();
    return;
  }
  // Inner fixed points each need a constraint of their own; the two end points are constrained
  // separately.
  std::vector<int> Fixed;
  for (int I = 1; I <= Count - 2; ++I)
    if (IsFixed(*FFairedPoints->GetPoint(I))) Fixed.push_back(I);

  BuildFairedCurve(Start, End);
  // Both curves get the same range, 0 to the point count. BuildFairedCurve copies the original's
  // knots, so without this step the rebuilt curves in the loop would not match the knots the
  // energy matrices are computed for.
  FOriginalCurve->ReparameteriseKnotVector(0, Count);
  FFairedCurve->ReparameteriseKnotVector(0, Count);
  const int k = FFairedCurve->Order();

  // Rows 1 to m are control points, m + 1 and m + 2 the ends, then come the start, end and fixed
  // rows. With m = 7, both end rows and two fixed points, these are 10, 11 and 12 to 13, so P is
  // 13. Index 0 means there is no such row.
  const int StartIndex = StartRow ? m + 3 : 0;
  const int EndIndex = EndRow ? m + 3 + (StartRow ? 1 : 0) : 0;
  const int FixedIndex = m + 3 + (StartRow ? 1 : 0) + (EndRow ? 1 : 0);
  const int P = FixedIndex - 1 + static_cast<int>(Fixed.size());

  TZtMatrix X(P, 3);
  for (int I = 0; I < m; ++I) FairSetRow(X, I + 1, ControlPoint(*FFairedCurve, I));
  FairSetRow(X, m + 1, ControlPoint(*FFairedCurve, 0));
  FairSetRow(X, m + 2, ControlPoint(*FFairedCurve, m - 1));
  if (StartRow) FairSetRow(X, StartIndex, Start.Kind == ecClamped ? Start.Vector : TMVector{});
  if (EndRow) FairSetRow(X, EndIndex, End.Kind == ecClamped ? End.Vector : TMVector{});
  for (size_t F = 0; F < Fixed.size(); ++F)
    FairSetRow(X, FixedIndex + static_cast<int>(F), Vec(*FFairedPoints->GetPoint(Fixed[F])));

  // The squared distance between two curves on these knots, expressed through their control
  // points; it provides the pull back to the unfaired shape.
  const std::unique_ptr<TZtMatrix> G = BSplineEnergyMatrix(*FFairedCurve, 0, 0);
  std::unique_ptr<TZtMatrix> K;
  switch (AFairingModel) {
  case fmSmoothing: K = SmoothingMatrix(*FFairedCurve); break;
  case fmThirdOrder: K = BSplineEnergyMatrix(*FFairedCurve, 3, 3); break;
  case fmSecondOrder:
  default: K = BSplineEnergyMatrix(*FFairedCurve, 2, 2); break;
  }

  // The energies of the B-spline models vanish on low-degree curves: at full bias the end
  // constraints alone may leave a family of equally fair shapes, and the solution of that
  // singular system would be any of them (in practice rounding noise). A trace of the pull back
  // to the unfaired shape picks the one nearest to it.
  const double Weight = std::clamp(Amount, 0.0, 1.0);
  // An amount of 0.3 gives weights of 0.3 and 0.7. An amount of 1 or more gives 1 and the least
  // fidelity, never 0.
  const double Fidelity = std::max(1 - Weight, FairingLeastFidelity);
  TZtMatrix A(P, P);
  SetZeroMatrix(A);
  for (int I = 1; I <= m; ++I)
    for (int J = 1; J <= m; ++J) A.SetElement(I, J, Fidelity * G->GetElement(I, J));
  // Each constraint is written as a row and as the matching column: the row states the condition,
  // the column lets its multiplier act on the control points. These two hold the first and last
  // control points.
  FairSetSymmetric(A, m + 1, 1, 1);
  FairSetSymmetric(A, m + 2, m, 1);
  if (StartRow) {
    if (Start.Kind == ecClamped) {
      // Clamped: the second control point minus the first equals the tangent vector.
      FairSetSymmetric(A, StartIndex, 1, -1);
      FairSetSymmetric(A, StartIndex, 2, 1);
    } else {
      // Natural: -P1 + 2 P2 - P3 = 0, the same condition as in BuildFairedCurve.
      FairSetSymmetric(A, StartIndex, 1, -1);
      FairSetSymmetric(A, StartIndex, 2, 2);
      FairSetSymmetric(A, StartIndex, 3, -1);
    }
  }
  if (EndRow) {
    if (End.Kind == ecClamped) {
      // The vector points inwards here too, so it is control point m - 1 minus control point m.
      FairSetSymmetric(A, EndIndex, m, -1);
      FairSetSymmetric(A, EndIndex, m - 1, 1);
    } else {
      FairSetSymmetric(A, EndIndex, m, -1);
      FairSetSymmetric(A, EndIndex, m - 1, 2);
      FairSetSymmetric(A, EndIndex, m - 2, -1);
    }
  }
  for (size_t F = 0; F < Fixed.size(); ++F) {
    const int Row = FixedIndex + static_cast<int>(F);
    const int s = Fixed[F];
    if (IsInterpolated(*FFairedPoints->GetPoint(s))) {
      // A fixed interpolated point constrains the curve at its knot, so its row holds the basis
      // values there, at the same knot index as in BuildFairedCurve.
      const std::vector<double> N = FairBasisAt(*FFairedCurve, FFairedCurve->Knot(k + s + p - 2));
      for (int J = 0; J < m && J < static_cast<int>(N.size()); ++J)
        FairSetSymmetric(A, Row, J + 1, N[static_cast<size_t>(J)]);
    } else {
      // A fixed point that is not interpolated is a control point, so a single coefficient pins
      // it.
      FairSetSymmetric(A, Row, s + p + 1, 1);
    }
  }

  // The right side must be taken before K is added. It then describes the unfaired shape without
  // any smoothing; with K already in A the first residual would be zero and nothing would move.
  const std::unique_ptr<TZtMatrix> Z = MultiplyMatrices(A, X);
  for (int I = 1; I <= m; ++I)
    for (int J = 1; J <= m; ++J) A.SetElement(I, J, A.GetElement(I, J) + Weight * K->GetElement(I, J));
  TZtMatrix R(P, 3);
  double E = FairResidual(*Z, A, X, R);

  // The fixed points are held by the constraints; they are taken back exactly so that rounding
  // never moves them.
  std::vector<TMVector> FixedPositions;
  for (int F : Fixed) FixedPositions.push_back(Vec(*FFairedPoints->GetPoint(F)));

  // A stays the same in all passes, so it is factorised once and each pass costs only a back
  // substitution.
  TLUDecomposition LU;
  LU.Decompose(A);
  for (int Pass = 1; Pass <= FairingMaxPasses; ++Pass) {
    const double Previous = E;
    // Solving for the residual gives the change in X that would remove it, which is added to the
    // present solution.
    const std::unique_ptr<TZtMatrix> Correction = LU.BackSubstitition(R);
    X.Add(*Correction);
    for (int I = 0; I < m; ++I)
      SetControlPoint(*FFairedCurve, I, {X.GetElement(I + 1, 1), X.GetElement(I + 1, 2), X.GetElement(I + 1, 3)});
    for (int V = 1; V <= Count - 2; ++V) {
      TRPoint* F = FFairedPoints->GetPoint(V);
      // Reads the moved points off the corrected curve: interpolated ones at their knots, the
      // others from their control points.
      const TMVector Q = IsInterpolated(*F) ? FairPointAt(*FFairedCurve, FFairedCurve->Knot(k + V + p - 2))
                                            : ControlPoint(*FFairedCurve, V + p);
      F->X = Q.X;
      F->Y = Q.Y;
      F->Z = Q.Z;
    }
    for (size_t F = 0; F < Fixed.size(); ++F) {
      TRPoint* Point = FFairedPoints->GetPoint(Fixed[F]);
      Point->X = FixedPositions[F].X;
      Point->Y = FixedPositions[F].Y;
      Point->Z = FixedPositions[F].Z;
    }
    if (Start.Kind == ecClamped) {
      // The direction stays as imposed, while the length follows the new distance to the
      // neighbouring point.
      Start.Vector = Mul(StartTangent, Distance(0, 1) / 3);
      FairSetRow(X, StartIndex, Start.Vector);
    }
    if (End.Kind == ecClamped) {
      End.Vector = Mul(EndTangent, Distance(Count - 1, Count - 2) / 3);
      FairSetRow(X, EndIndex, End.Vector);
    }
    // Rebuilding makes the curve meet the interpolation and end conditions for the moved points.
    // The residual is then measured on this curve and not on the raw solution, which is why more
    // than one pass may be needed.
    BuildFairedCurve(Start, End);
    for (int I = 0; I < m; ++I) FairSetRow(X, I + 1, ControlPoint(*FFairedCurve, I));
    E = FairResidual(*Z, A, X, R);
    if (std::fabs(E) < FairingResidualLimit) break;
    if (E != 0 && std::fabs((Previous - E) / E) < FairingChangeLimit) break;
  }

  // These segment kinds have their own curve generator, which gets the final points and end
  // conditions. Other kinds keep the curve from the last BuildFairedCurve.
  if (auto* Spline = dynamic_cast<TCNSplineSegment*>(FSegment))
    FFairedCurve = Spline->GenerateCurve(*FFairedPoints, Start, End);
  else if (auto* CSpline = dynamic_cast<TCNCSplineSegment*>(FSegment))
    FFairedCurve = CSpline->GenerateCurve(*FFairedPoints, Start, End);

  // The iteration re-seats interpolated points at fixed knot values: with an energy of high order
  // they can slide along the curve and bunch towards the ends, and the curve through them comes
  // out less fair than it went in. A fairing is never allowed to do that; the segment keeps its
  // shape instead.
  if (FairCurvatureEnergy(*FFairedCurve) > FairCurvatureEnergy(*FOriginalCurve) * (1 + 1e-9)) KeepOriginal();
}

// ---------------------------------------------------------------------------------------------
// TCNFairingSegments

TCNFairingSegment* TCNFairingSegments::GetSegment(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)].get();
}

// Takes ownership and returns a plain pointer for further setup. The link is made before the push,
// while back() is still the previous segment.
TCNFairingSegment* TCNFairingSegments::Add(std::unique_ptr<TCNFairingSegment> ASegment) {
  TCNFairingSegment* Raw = ASegment.get();
  if (!FList.empty()) FList.back()->LinkNext(Raw);
  FList.push_back(std::move(ASegment));
  return Raw;
}

void TCNFairingSegments::ResetStates() {
  for (auto& S : FList) S->ResetState();
}

// List order matters: a segment whose start follows the previous one's end direction finds that
// one already faired.
void TCNFairingSegments::Fair(double Amount, TCNCurveFairingModel AFairingModel) {
  for (auto& S : FList) S->Fair(Amount, AFairingModel);
}

void TCNFairingSegments::Draw(IGraphics& View) {
  for (auto& S : FList) S->Draw(View);
}

void TCNFairingSegments::DrawPoints(IGraphics& View) {
  for (auto& S : FList) S->DrawPoints(View);
}

void TCNFairingSegments::DrawControlPolygon(IGraphics& View, TEditHandleIcon Icon) {
  for (auto& S : FList) S->DrawControlPolygon(View, Icon);
}

void TCNFairingSegments::DrawCurvature(IGraphics& View) {
  for (auto& S : FList) S->DrawCurvature(View);
}

void TCNFairingSegments::DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options) {
  for (auto& S : FList) S->DrawCurvature(View, Options);
}

void TCNFairingSegments::DrawCurvature(IGraphics& View, bool ConnectingLine, double TuftScale) {
  for (auto& S : FList) S->DrawCurvature(View, ConnectingLine, TuftScale);
}

// ---------------------------------------------------------------------------------------------
// Drawing of a segment

void TCNFairingSegment::Draw(IGraphics& View) { FFairedCurve->Draw(View); }

// Circles mark the faired points, while DrawOriginalPoints uses crosses, so both can be told apart
// in one view.
void TCNFairingSegment::DrawPoints(IGraphics& View) { FFairedPoints->DrawPolygon(View, eiCircle); }

void TCNFairingSegment::DrawControlPolygon(IGraphics& View, TEditHandleIcon Icon) {
  FFairedCurve->DrawPolygon(View, Icon);
}

void TCNFairingSegment::DrawCurvature(IGraphics& View) { FCurvature->Draw(View, true); }

void TCNFairingSegment::DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options) {
  FCurvature->Draw(View, Options);
}

void TCNFairingSegment::DrawCurvature(IGraphics& View, bool ConnectingLine, double TuftScale) {
  FCurvature->Draw(View, ConnectingLine, TuftScale);
}

// ---------------------------------------------------------------------------------------------
// TCNCurveFairing

TCNCurveFairing::TCNCurveFairing(TCNCurve* ACurve)
    : FCurve(ACurve), FSegments(std::make_unique<TCNFairingSegments>()) {
  // Comes before the analysis because BuildSegments updates a curve that is out of date.
  BuildSegments(ACurve);
  if (ACurve != nullptr) {
    FOriginalCurvature = std::make_unique<TCNCurveAnalysis>(*ACurve);
  }
}

TCNCurveFairing::~TCNCurveFairing() = default;

void TCNCurveFairing::AssignCurve(TCNCurve* ACurve) {
  // The old fairing segments point into the previous curve, so they go before the new curve is
  // taken over.
  FSegments->Clear();
  FCurve = ACurve;
  BuildSegments(ACurve);
  if (ACurve == nullptr) {
    FOriginalCurvature.reset();
  } else if (FOriginalCurvature) {
    FOriginalCurvature->Analyse(*ACurve);
  } else {
    FOriginalCurvature = std::make_unique<TCNCurveAnalysis>(*ACurve);
  }
  // A newly made analysis does not have the size handler yet, so it is handed out again.
  SetOnRequestModelSize(FOnRequestModelSize);
}

void TCNCurveFairing::BuildSegments(TCNCurve* ACurve) {
  if (ACurve == nullptr) return;
  if (!ACurve->Updated()) ACurve->Update();
  TCNSegments& List = ACurve->Segments();
  for (int I = 0; I < List.Count(); ++I) {
    // The fairing segment keeps a plain pointer to the curve's segment. If the curve is replaced
    // or its segments are recreated, AssignCurve has to be called again.
    TCNFairingSegment* S = FSegments->Add(std::make_unique<TCNFairingSegment>(List.GetSegment(I)));
    S->SetOnRequestModelSize(FOnRequestModelSize);
  }
}

void TCNCurveFairing::SetModel(TCNCurveFairingModel Value) {
  if (Value == FModel) return;
  FModel = Value;
  Update();
}

// The value is stored as given, and FairPoints limits it to 0 to 1. An unchanged value skips the
// recalculation.
void TCNCurveFairing::SetBias(double Value) {
  if (Value == FBias) return;
  FBias = Value;
  Update();
}

void TCNCurveFairing::SetOnRequestModelSize(const TCNFairingModelSizeEvent& AEvent) {
  // Kept so that segments built later by AssignCurve receive the handler as well.
  FOnRequestModelSize = AEvent;
  if (FOriginalCurvature) {
    if (AEvent)
      FOriginalCurvature->SetOnRequestModelSize([AEvent](TCNCurveAnalysis&, TMaxMin& ASize) { AEvent(ASize); });
    else
      FOriginalCurvature->SetOnRequestModelSize(nullptr);
  }
  for (int I = 0; I < FSegments->Count(); ++I) FSegments->GetSegment(I)->SetOnRequestModelSize(AEvent);
}

void TCNCurveFairing::Update() { Fair(FBias, FModel); }

// The flags are cleared first, or segments faired in the last round would be skipped. The
// arguments are not stored, so a later Update goes back to FBias and FModel.
void TCNCurveFairing::Fair(double Amount, TCNCurveFairingModel AFairingModel) {
  FSegments->ResetStates();
  FSegments->Fair(Amount, AFairingModel);
}

// Writes the faired positions into the curve's own points. The first and last point of each
// segment are left out, as they are fixed.
void TCNCurveFairing::Apply() {
  for (int S = 0; S < FSegments->Count(); ++S) {
    TCNFairingSegment* F = FSegments->GetSegment(S);
    TCNSegment* Segment = F->Segment();
    if (Segment == nullptr) continue;
    const TPolyline& Faired = F->FairedPoints();
    for (int I = 1; I <= Segment->Count() - 2; ++I) {
      TCNPoint* P = Segment->GetPoint(I);
      if (P->InheritsFrom(TCNReferencePoint::ClassInfo)) continue;
      // Coincident neighbours share one faired point: each takes the point of its run.
      const int Index = F->FairedIndexOf(I);
      if (Index < 0 || Index >= Faired.Count()) continue;
      // A later Fair reads the segment again and so starts from these positions, fairing the curve
      // further.
      P->SetPosition(vecmath::Vec(*Faired.GetPoint(Index)));
    }
  }
}

// Draws the curve as it is now, so after Apply this shows the faired positions.
void TCNCurveFairing::DrawOriginal(IGraphics& View) {
  if (FCurve != nullptr) FCurve->Draw(View);
}

void TCNCurveFairing::DrawOriginalControlPolygon(IGraphics& View, TEditHandleIcon Icon) {
  if (FCurve == nullptr) return;
  TCNSegments& List = FCurve->Segments();
  for (int I = 0; I < List.Count(); ++I) List.GetSegment(I)->DrawBSplinePolygon(View, Icon);
}

void TCNCurveFairing::DrawOriginalPoints(IGraphics& View) {
  if (FCurve == nullptr) return;
  TPolyline Points;
  for (int I = 0; I < FCurve->Count(); ++I) Points.Add(FCurve->GetPoint(I)->Position());
  Points.DrawPolygon(View, eiCross);
}

void TCNCurveFairing::DrawOriginalCurvature(IGraphics& View) {
  if (FOriginalCurvature) FOriginalCurvature->Draw(View, true);
}

void TCNCurveFairing::DrawOriginalCurvature(IGraphics& View, const TCurvatureDrawOptions& Options) {
  if (FOriginalCurvature) FOriginalCurvature->Draw(View, Options);
}

void TCNCurveFairing::DrawOriginalCurvature(IGraphics& View, bool ConnectingLine, double TuftScale) {
  if (FOriginalCurvature) FOriginalCurvature->Draw(View, ConnectingLine, TuftScale);
}

} // namespace hulvane
