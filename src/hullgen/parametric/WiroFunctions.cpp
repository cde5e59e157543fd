/*
 * Reshapes hull section curves by moving their control points, and builds the control curves that
 * lie between a flat curve and an end curve. Curvature profiles pick the control point where
 * WidenCurve and StretchCurveAbove split a curve when the caller passes -1. MakeFlatTangentControl
 * offsets the flat curve in the X-girth plane and reads the result back by girth, while
 * MakeVolumeControl finds the flat bottom and side planes first and blends between them. Point
 * fields serve as scratch storage along the way: R carries girth, Z an offset and N a
 * control-point index, so the order of the steps matters. Functions that move a curve's points
 * call Invalidate afterwards.
 */
#include "hullgen/parametric/WiroFunctions.h"

#include <cmath>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/parametric/WeightBlend.h"
#include "hullgen/parametric/WiroCurve.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "kernel/CurveAnalysis.h"
#include "kernel/PolylineAlgorithms.h"

namespace hulvane {

namespace {

// Absolute, in the units of the coordinates. It is shared by the loop cutting, the corner test of
// the offset, the breadth check in WidenCurve and PointOnPlane, so a change here affects all of
// them.
constexpr double Tolerance = 1e-4;

TMVector PointVectorAt(const TRPoints& L, int I) { return vecmath::Vec(*L.GetPoint(I)); }

// The control polygon as a plain polyline (the B-spline itself is left alone).
std::unique_ptr<TPolyline> ControlPolygon(const TBSpline& ALine) {
  auto P = std::make_unique<TPolyline>();
  for (int I = 0; I < ALine.Count(); ++I) P->AddPoint(ALine.GetPoint(I));
  return P;
}

// The curvature profile of the control polygon with near-duplicates merged: one entry per point
// left, 0 at both ends. A point whose predecessor was a near-duplicate is flagged (Selected); N
// holds each point's control-point index.
struct TCurvatureProfile {
  std::unique_ptr<TPolyline> Line;
  std::vector<double> K;
  // Index into Line and K, not a control-point index; go through N of that point to get back to
  // the B-spline.
  int Peak = 0;
  double Mean = 0;
};

TCurvatureProfile CurvatureProfile(const TBSpline& ALine) {
  TCurvatureProfile Result;
  Result.Line = ControlPolygon(ALine);
  TPolyline& L = *Result.Line;
  for (int I = 0; I < L.Count(); ++I) {
    L.GetPoint(I)->N = I;
    L.GetPoint(I)->Selected = false;
  }
  for (int I = 1; I < L.Count() - 1;) {
    if (SamePoint(*L.GetPoint(I - 1), *L.GetPoint(I))) {
      L.Delete(I - 1);
      L.GetPoint(I)->Selected = true;
    } else {
      ++I;
    }
  }
  const int M = L.Count();
  Result.K.assign(M, 0.0);
  for (int J = 1; J + 1 < M; ++J)
    Result.K[J] = TurnMagnitude(PointVectorAt(L, J - 1), PointVectorAt(L, J), PointVectorAt(L, J + 1));
  // The strict comparison keeps the first of equal peaks. The mean includes the two zero ends,
  // which matters for the ratio in EvenlySpread.
  double Largest = -1e33, Sum = 0;
  for (int J = 0; J < M; ++J) {
    Sum += Result.K[J];
    if (Result.K[J] > Largest) {
      Largest = Result.K[J];
      Result.Peak = J;
    }
  }
  Result.Mean = M > 0 ? Sum / M : 0;
  return Result;
}

// Whether the curvature is spread evenly; a profile without any curvature counts as even.
bool EvenlySpread(const TCurvatureProfile& P) {
  const double Peak = P.K.empty() ? 0 : P.K[P.Peak];
  // Writing the test as !(Peak > 0) avoids a division by zero. For example {0, 1, 1, 0} gives 0.5
  // / 1 and counts as even, while {0, 0, 1, 0, 0} gives 0.2 and does not.
  return !(Peak > 0) || P.Mean / Peak > 0.25;
}

// The candidate c in [First, Last] whose broken line (A, c, B) lies least above the profile.
int CheapestCandidate(const std::vector<double>& K, int A, int B, int First, int Last) {
  // Stays -1 when First > Last, which callers must handle. Both callers pass A < First and Last <
  // B, so the divisors below cannot be zero.
  int Best = -1;
  double BestCost = 0;
  for (int C = First; C <= Last; ++C) {
    double Cost = 0;
    for (int J = First; J <= Last; ++J) {
      if (J == C) continue;
      const double L = J < C ? K[A] + (K[C] - K[A]) * (J - A) / double(C - A)
                             : K[C] + (K[B] - K[C]) * (J - C) / double(B - C);
      // Only the part of the broken line above the profile costs anything. With K = {0, 0, 0, 6},
      // A = 0 and B = 3, candidate 1 puts the line at 3 over index 2 and costs 9; candidate 2
      // costs 0 and wins, right at the foot of the rise.
      const double D = PositivePart(L - K[J]);
      Cost += D * D;
    }
    if (Best < 0 || Cost < BestCost) {
      Best = C;
      BestCost = Cost;
    }
  }
  return Best;
}

bool SteeperThan45(const TPolyline& L, int I) {
  const TRPoint& A = *L.GetPoint(I - 1);
  const TRPoint& B = *L.GetPoint(I);
  return std::fabs(B.Y - A.Y) < std::fabs(B.Z - A.Z);
}

// Dropping X on the copy makes the straightness and length tests see the section shape alone.
std::unique_ptr<TPolyline> YZPolygon(const TBSpline& ALine) {
  auto P = ControlPolygon(ALine);
  for (int I = 0; I < P->Count(); ++I) P->GetPoint(I)->X = 0;
  return P;
}

// The longest straight run (a, b), a in [AFirst, ALast], b from BLast down to a + 2, longer than
// Threshold; the plane through it, or nothing.
bool LongestRunPlane(const TPolyline& L, int AFirst, int ALast, int BLast, double Threshold,
                     TMPlane& Plane) {
  // Threshold is raised to each accepted length, so a later run must be strictly longer to replace
  // it. Requiring b >= a + 2 means a run spans at least three points. Plane is not written when
  // nothing qualifies, so the caller's default survives.
  int KeptA = -1, KeptB = -1;
  for (int A = AFirst; A <= ALast; ++A)
    for (int B = BLast; B >= A + 2; --B) {
      if (!IsStraightRun(A, B, L)) continue;
      const double D = PointDistance(*L.GetPoint(A), *L.GetPoint(B));
      if (D > Threshold) {
        KeptA = A;
        KeptB = B;
        Threshold = D;
      }
    }
  if (KeptA < 0) return false;
  // Crossing with the X axis gives a plane parallel to X. A run along Y at Z = 0 yields normal (0,
  // 0, 1) and offset 0; a run up Z at Y = 5 yields (0, -1, 0) and offset -5.
  Plane.Normal =
      vecmath::Unit(vecmath::Cross({1, 0, 0}, vecmath::Sub(PointVectorAt(L, KeptB), PointVectorAt(L, KeptA))));
  Plane.Offset = vecmath::Dot(Plane.Normal, PointVectorAt(L, KeptA));
  return true;
}

// The offset point of P along the normal of the segment (U, W) in the X-girth plane.
std::unique_ptr<TRPoint> MovedAlongNormal(const TRPoint& P, const TRPoint& U, const TRPoint& W) {
  // The distance is read from P.Z. For a segment running towards larger girth, (TX, TR) is (0, 1)
  // and a positive Z moves the point towards larger X. If U and W coincide the direction stays
  // zero and the point does not move.
  double TX, TR;
  GirthDifference(W, U, TX, TR);
  NormaliseGirthVector(TX, TR);
  auto Q = P.Copy();
  Q->X = P.X + P.Z * TR;
  Q->R = P.R - P.Z * TX;
  return Q;
}

// X on the line through A and B at girth R; A's X when the line runs along X.
double XAtGirth(const TRPoint& A, const TRPoint& B, double R) {
  if (B.R == A.R) return A.X;
  return A.X + (B.X - A.X) * (R - A.R) / (B.R - A.R);
}

bool Within(double V, double Lo, double Hi) { return V >= Lo - Tolerance && V <= Hi + Tolerance; }

// One pass of loop cutting; true when a loop was cut.
bool CutOneLoop(TPolyline& Q) {
  const int N = Q.Count();
  // J starts at I + 2 because neighbouring segments share a point and would otherwise appear to
  // cross.
  for (int I = 1; I <= N - 3; ++I)
    for (int J = I + 2; J <= N - 1; ++J) {
      const TRPoint& A = *Q.GetPoint(I - 1);
      const TRPoint& B = *Q.GetPoint(I);
      const TRPoint& C = *Q.GetPoint(J - 1);
      const TRPoint& D = *Q.GetPoint(J);
      if (!GirthBoxesOverlap(A, B, C, D)) continue;
      // Parallel lines have no meeting point to cut at.
      if ((B.X - A.X) * (D.R - C.R) - (B.R - A.R) * (D.X - C.X) == 0) continue;
      const auto P = GirthLineIntersection(A, B, C, D);
      if (!std::isfinite(P->X) || !std::isfinite(P->R)) continue;
      const double LoX = std::max(std::min(A.X, B.X), std::min(C.X, D.X));
      const double HiX = std::min(std::max(A.X, B.X), std::max(C.X, D.X));
      const double LoR = std::max(std::min(A.R, B.R), std::min(C.R, D.R));
      const double HiR = std::min(std::max(A.R, B.R), std::max(C.R, D.R));
      if (!Within(P->X, LoX, HiX) || !Within(P->R, LoR, HiR)) continue;
      // The points between the two crossing segments collapse onto the crossing and are then
      // merged. If segment 0-1 crosses segment 3-4, points 1 to 3 become one. The indices are
      // stale after that, so the caller starts a new pass.
      for (int K = I; K <= J - 1; ++K) Q.GetPoint(K)->Assign(*P);
      RemoveCoincidentPoints(Q);
      return true;
    }
  return false;
}

// The extreme-X index, searched from the last point so the highest index wins on ties.
int ExtremeX(const TWiroCurve& C, bool Largest) {
  int M = C.Count() - 1;
  for (int I = C.Count() - 2; I >= 0; --I) {
    const double X = C.GetPoint(I)->X, XM = C.GetPoint(M)->X;
    if (Largest ? X > XM : X < XM) M = I;
  }
  return M;
}

// Moves the extreme point by the full Delta and lets the shift fade to nothing at both ends: by Z
// towards the last point, by Y towards the first.
void ShiftFromExtremeX(TWiroCurve& C, double Target, double Reference, bool Largest) {
  const int N = C.Count();
  if (N == 0) return;
  const int M = ExtremeX(C, Largest);
  const double Delta = Target - Reference;
  const TRPoint& PM = *C.GetPoint(M);
  const double ZSpan = PM.Z - C.GetPoint(N - 1)->Z;
  const double YSpan = PM.Y - C.GetPoint(0)->Y;
  // Checked before any point is written, so a curve that cannot be weighted is left entirely
  // unchanged. A zero span matters only if there are points to be weighted by it.
  if ((M + 1 <= N - 2 && ZSpan == 0) || (M > 0 && YSpan == 0)) return;
  const double X0 = PM.X;
  std::vector<double> X(N);
  for (int I = 0; I < N; ++I) X[I] = C.GetPoint(I)->X;
  X[M] = X0 + Delta; // weight 1 by definition, also for the last point
  for (int I = M + 1; I <= N - 2; ++I) X[I] += Delta * (C.GetPoint(I)->Z - C.GetPoint(N - 1)->Z) / ZSpan;
  // Keeps the moved point extreme among those before it. With a minimum at 2 and Delta 3 the limit
  // is 5, so a point that would end at 3.3 is raised to 5.
  const double Limit = X0 + Delta;
  for (int I = 0; I < M; ++I) {
    X[I] += Delta * (C.GetPoint(I)->Y - C.GetPoint(0)->Y) / YSpan;
    if (Largest ? X[I] > Limit : X[I] < Limit) X[I] = Limit;
  }
  for (int I = 0; I < N; ++I) C.GetPoint(I)->X = X[I];
  C.Invalidate(false);
}

// The counterpart of ShiftFromExtremeX: the extreme point and those before it stay, and the shift
// grows with Z until the last point takes the full Delta. A point halfway up in Z gets half of it.
void ShiftAboveExtremeX(TWiroCurve& C, double Target, double Reference, bool Largest) {
  const int N = C.Count();
  if (N == 0) return;
  const int M = ExtremeX(C, Largest);
  const double Delta = Target - Reference;
  const double ZM = C.GetPoint(M)->Z;
  const double Span = C.GetPoint(N - 1)->Z - ZM;
  if (M + 1 > N - 1) return;
  if (Span == 0) return;
  for (int I = M + 1; I < N; ++I) C.GetPoint(I)->X += Delta * (C.GetPoint(I)->Z - ZM) / Span;
  C.Invalidate(false);
}

double YExtent(const TWiroCurve& C) {
  double Lo = 1e300, Hi = -1e300;
  for (int I = 0; I < C.Count(); ++I) {
    Lo = std::min(Lo, C.GetPoint(I)->Y);
    Hi = std::max(Hi, C.GetPoint(I)->Y);
  }
  return C.Count() > 0 ? Hi - Lo : 0;
}

} // namespace

double PositivePart(double X) { return X > 0 ? X : 0; }

// Looks for the flat before the first steep segment. The run must be longer than 0.66 of the
// distance from point 0 to the start of that segment. Without a steep segment, or without such a
// run, the zero plane is returned.
TMPlane FlatOfBottomPlane(const TBSpline& ALine) {
  TMPlane Plane; // the zero plane
  const auto L = YZPolygon(ALine);
  const int N = L->Count();
  int K = 0;
  for (int I = 1; I < N; ++I)
    if (SteeperThan45(*L, I)) {
      K = I;
      break;
    }
  if (K == 0) return Plane;
  const double Length = PointDistance(*L->GetPoint(0), *L->GetPoint(K - 1));
  LongestRunPlane(*L, 0, K - 2, K, 0.66 * Length, Plane);
  return Plane;
}

// Searches from the start of the first steep segment to the end of the curve, and needs a run
// longer than 0.6 of that distance. Failure is reported by a zero normal with offset -1, which
// IsNonePlane recognises.
TMPlane FlatOfSidePlane(const TBSpline& ALine) {
  TMPlane Plane{{0, 0, 0}, -1};
  const auto L = YZPolygon(ALine);
  const int N = L->Count();
  int K = -1;
  for (int I = 1; I < N; ++I)
    if (SteeperThan45(*L, I)) {
      K = I - 1;
      break;
    }
  if (K < 0) return Plane;
  const double Length = PointDistance(*L->GetPoint(K), *L->GetPoint(N - 1));
  LongestRunPlane(*L, K, N - 3, N - 1, 0.6 * Length, Plane);
  return Plane;
}

bool IsNonePlane(const TMPlane& APlane) {
  return APlane.Normal.X + APlane.Normal.Y + APlane.Normal.Z == 0 && APlane.Offset == -1;
}

// Returns a control-point index of ALine, mapped back through N because merging shifts the
// profile's indices. An evenly curved line gives the last index. If no candidate lies between the
// first point and the peak, the peak itself is used.
int BreakIndexBeforePeak(const TBSpline& ALine) {
  if (ALine.Count() == 0) return 0;
  const TCurvatureProfile P = CurvatureProfile(ALine);
  const TRPoint& PeakPoint = *P.Line->GetPoint(P.Peak);
  if (PeakPoint.Selected) return PeakPoint.N;
  if (EvenlySpread(P)) return ALine.Count() - 1;
  const int C = CheapestCandidate(P.K, 0, P.Peak, 1, P.Peak - 1);
  return P.Line->GetPoint(C < 0 ? P.Peak : C)->N;
}

// Mirror of BreakIndexBeforePeak, searching between the peak and the last point. Here an evenly
// curved line gives 0, so StretchCurveAbove then scales everything above the first point.
int BreakIndexAfterPeak(const TBSpline& ALine) {
  if (ALine.Count() == 0) return 0;
  const TCurvatureProfile P = CurvatureProfile(ALine);
  const TRPoint& PeakPoint = *P.Line->GetPoint(P.Peak);
  if (PeakPoint.Selected) return PeakPoint.N;
  if (EvenlySpread(P)) return 0;
  const int M = static_cast<int>(P.K.size());
  const int C = CheapestCandidate(P.K, P.Peak, M - 1, P.Peak + 1, M - 2);
  return P.Line->GetPoint(C < 0 ? P.Peak : C)->N;
}

void GirthDifference(const TRPoint& A, const TRPoint& B, double& DX, double& DR) {
  DX = A.X - B.X;
  DR = A.R - B.R;
}

// A zero vector is left as it is instead of being divided by zero; MovedAlongNormal relies on this
// for coincident points.
void NormaliseGirthVector(double& DX, double& DR) {
  const double L = std::sqrt(DX * DX + DR * DR);
  if (!(L > 0)) return;
  DX /= L;
  DR /= L;
}

// Works on (X, R) pairs and treats the segments as endless lines. Both callers check that the
// result is finite before using it.
std::unique_ptr<TRPoint> GirthLineIntersection(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3,
                                               const TRPoint& P4) {
  auto P = std::make_unique<TRPoint>();
  double X = 0, R = 0;
  IntersectionOfLines2D(P1.X, P1.R, P2.X, P2.R, P3.X, P3.R, P4.X, P4.R, X, R);
  P->X = X;
  P->R = R;
  return P;
}

bool GirthBoxesOverlap(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3, const TRPoint& P4) {
  const auto Overlap = [](double A1, double A2, double B1, double B2) {
    return std::max(std::min(A1, A2), std::min(B1, B2)) <= std::min(std::max(A1, A2), std::max(B1, B2));
  };
  return Overlap(P1.X, P2.X, P3.X, P4.X) && Overlap(P1.R, P2.R, P3.R, P4.R);
}

// Also writes the girth into R of ALine's own points, which is why ALine is not const;
// MakeFlatTangentControl reads those values afterwards. The returned polyline covers girth 0 to
// the full girth, with loops removed.
std::unique_ptr<TPolyline> OffsetInGirthPlane(TBSpline& ALine, const TMVector& Direction,
                                              double StartOffset, double EndOffset) {
  auto Result = std::make_unique<TPolyline>();
  const int N = ALine.Count();
  auto P = ControlPolygon(ALine);
  RoundPolylineCoordinates(*P);
  const TMVector D = vecmath::Unit(Direction);
  // The part of the step perpendicular to Direction. Movement along Direction therefore adds
  // nothing to the girth.
  const auto Across = [&](int From, int To) {
    const TMVector V = vecmath::Sub(PointVectorAt(ALine, To), PointVectorAt(ALine, From));
    return vecmath::Sub(V, vecmath::Mul(D, vecmath::Dot(V, D)));
  };
  // Girth.
  double G = 0;
  for (int I = 0; I < N; ++I) {
    if (I > 0) G += vecmath::Len(Across(I - 1, I));
    ALine.GetPoint(I)->R = G;
    P->GetPoint(I)->R = G;
  }
  if (N < 2) {
    for (int I = 0; I < N; ++I) P->GetPoint(I)->Z = StartOffset;
    if (N == 1) Result->AddPoint(MovedAlongNormal(*P->GetPoint(0), *P->GetPoint(0), *P->GetPoint(0)).get());
    return Result;
  }
  // Offsets, carried in Z.
  for (int I = 0; I < N; ++I) {
    double O;
    if (I == 0) O = StartOffset;
    else if (I == N - 1) O = EndOffset;
    else {
      // Interior offsets follow the slope of the chord between the neighbours: a level chord takes
      // StartOffset, an upright one EndOffset. With a chord of 3 in Y and 1 in Z and offsets 2 and
      // 6, the result is (3 * 2 + 1 * 6) / 4 = 3.
      const TMVector C = Across(I - 1, I + 1);
      const double A = std::fabs(C.Y), B = std::fabs(C.Z), S = A + B;
      O = S > 0 ? (A * StartOffset + B * EndOffset) / S : 0;
    }
    P->GetPoint(I)->Z = O;
  }
  const auto Pt = [&](int I) -> const TRPoint& { return *P->GetPoint(I); };
  Result->AddPoint(MovedAlongNormal(Pt(0), Pt(0), Pt(1)).get());
  for (int I = 1; I < N - 1; ++I) {
    // P1-P2 is the incoming segment offset and P3-P4 the outgoing one, each end using its own
    // point's offset. The new corner is where the two lines meet; if P2 and P3 already agree, the
    // lines may be almost parallel, so P2 is taken directly.
    const auto P1 = MovedAlongNormal(Pt(I - 1), Pt(I - 1), Pt(I));
    const auto P2 = MovedAlongNormal(Pt(I), Pt(I - 1), Pt(I));
    const auto P3 = MovedAlongNormal(Pt(I), Pt(I), Pt(I + 1));
    const auto P4 = MovedAlongNormal(Pt(I + 1), Pt(I), Pt(I + 1));
    if (std::fabs(P2->X - P3->X) < Tolerance && std::fabs(P2->R - P3->R) < Tolerance) {
      Result->AddPoint(P2.get());
    } else {
      auto Meet = GirthLineIntersection(*P1, *P2, *P3, *P4);
      // Segments folding straight back have parallel offset lines: no meeting point.
      Result->AddPoint(std::isfinite(Meet->X) && std::isfinite(Meet->R) ? Meet.get() : P2.get());
    }
  }
  Result->AddPoint(MovedAlongNormal(Pt(N - 1), Pt(N - 2), Pt(N - 1)).get());
  // Ends extended to the girth range.
  {
    const TRPoint& A = *Result->GetPoint(0);
    const TRPoint& B = *Result->GetPoint(1);
    // Computed before the insert, while A and B still refer to the first two offset points.
    const double X = XAtGirth(A, B, 0);
    Result->Insert(0, X, 0, 0)->R = 0;
    const int C = Result->Count();
    const TRPoint& E1 = *Result->GetPoint(C - 2);
    const TRPoint& E2 = *Result->GetPoint(C - 1);
    const double XE = XAtGirth(E1, E2, G);
    Result->Add(XE, 0, 0)->R = G;
  }
  // Loops cut; each cut removes at least one point, so the passes are bounded by the count.
  for (int Pass = Result->Count(); Pass > 0 && CutOneLoop(*Result); --Pass) {
  }
  return Result;
}

void ShiftCurveX(TWiroCurve& ACurve, double DX) {
  for (int I = 0; I < ACurve.Count(); ++I) ACurve.GetPoint(I)->X += DX;
  ACurve.Invalidate(false);
}

void ScaleCurveX(TWiroCurve& ACurve, double Factor) {
  for (int I = 0; I < ACurve.Count(); ++I) ACurve.GetPoint(I)->X *= Factor;
  ACurve.Invalidate(false);
}

// Points before Index are scaled in Y and the rest are shifted by half the change in breadth. An
// Index of -1 asks for the curvature break; any other index out of range, or a curve with almost
// no extent in Y, changes nothing.
void WidenCurve(TWiroCurve& ACurve, int Index, double NewBreadth, double OldBreadth) {
  if (YExtent(ACurve) <= 2 * Tolerance) return;
  if (Index == -1) Index = BreakIndexBeforePeak(ACurve.BSpline());
  if (Index < 0 || Index >= ACurve.Count()) return;
  const double E = ACurve.GetPoint(Index)->Y;
  if (Index > 0 && E == 0) return;
  const double S = (NewBreadth - OldBreadth) / 2;
  for (int I = 0; I < ACurve.Count(); ++I) {
    TRPoint& P = *ACurve.GetPoint(I);
    // The factor takes E to E + S, so the scaled part meets the shifted part without a step. Going
    // from breadth 10 to 12 with E = 4 gives 10 / 8 = 1.25: Y = 2 becomes 2.5, and the point at 4
    // moves to 5.
    if (I < Index) P.Y *= (NewBreadth - OldBreadth + 2 * E) / (2 * E);
    else P.Y += S;
  }
  ACurve.Invalidate(false);
}

void StretchCurveAbove(TWiroCurve& ACurve, int Index, double NewHeight, double OldHeight) {
  if (ACurve.Count() == 0) return;
  if (Index == -1) Index = BreakIndexAfterPeak(ACurve.BSpline());
  if (Index < 0 || Index >= ACurve.Count()) return;
  const double C = ACurve.GetPoint(Index)->Z;
  if (Index + 1 < ACurve.Count() && OldHeight - C == 0) return;
  for (int I = Index + 1; I < ACurve.Count(); ++I) {
    TRPoint& P = *ACurve.GetPoint(I);
    // Scales about the break height C so that OldHeight lands on NewHeight. With C = 2, old height
    // 10 and new height 12, Z = 6 becomes 2 + 4 * 10 / 8 = 7.
    P.Z = C + (P.Z - C) * (NewHeight - C) / (OldHeight - C);
  }
  ACurve.Invalidate(false);
}

void ShiftFromMinimumX(TWiroCurve& ACurve, double Target, double Reference) {
  ShiftFromExtremeX(ACurve, Target, Reference, false);
}
void ShiftFromMaximumX(TWiroCurve& ACurve, double Target, double Reference) {
  ShiftFromExtremeX(ACurve, Target, Reference, true);
}
void ShiftAboveMinimumX(TWiroCurve& ACurve, double Target, double Reference) {
  ShiftAboveExtremeX(ACurve, Target, Reference, false);
}
void ShiftAboveMaximumX(TWiroCurve& ACurve, double Target, double Reference) {
  ShiftAboveExtremeX(ACurve, Target, Reference, true);
}

double AverageDistanceBetweenPoints(const TWiroCurve& ACurve1, const TWiroCurve& ACurve2) {
  if (ACurve1.Count() != ACurve2.Count())
    throw Exception("WiroFunctions.AverageDistanceBetweenPoints - Curves have different numbers of points");
  if (ACurve1.Count() == 0) return 0;
  double Sum = 0;
  for (int I = 0; I < ACurve1.Count(); ++I) Sum += PointDistance(*ACurve1.GetPoint(I), *ACurve2.GetPoint(I));
  return Sum / ACurve1.Count();
}

// Measures a true distance only for a unit normal. The zero plane would accept any point, so
// SetVolumeBlendEnds tests for a zero normal before calling this.
bool PointOnPlane(const TRPoint& APoint, const TMPlane& APlane) {
  return std::fabs(vecmath::Dot(APlane.Normal, vecmath::Vec(APoint)) - APlane.Offset) < Tolerance;
}

void MakeFlatTangentControl(const TMVector& Direction, TWiroCurve& Flat, const TWiroCurve& EndCurve,
                            TWiroCurve& Control, double Percentage) {
  if (Flat.Count() == 0 || EndCurve.Count() == 0) return;
  // The sign at the first point decides the side for the whole offset. If both curves start at the
  // same X, S is 0 and so are both offsets.
  const double Diff = EndCurve.GetPoint(0)->X - Flat.GetPoint(0)->X;
  const double S = Diff > 0 ? 1 : Diff < 0 ? -1 : 0;
  const double EndOffset = PointDistance(*Flat.GetPoint(Flat.Count() - 1), *EndCurve.GetPoint(EndCurve.Count() - 1)) *
                           S * Percentage / 100;
  // Dividing by 200 gives the start half the share of the end. With both distances 10 and
  // Percentage 50, the offsets are 2.5 at the start and 5 at the end.
  const double StartOffset = PointDistance(*Flat.GetPoint(0), *EndCurve.GetPoint(0)) * S * Percentage / 200;
  const auto Q = OffsetInGirthPlane(Flat.BSpline(), Direction, StartOffset, EndOffset);
  // Fz searches by Z, which still holds offsets at this point, so girth has to be copied there
  // first.
  for (int I = 0; I < Q->Count(); ++I) Q->GetPoint(I)->Z = Q->GetPoint(I)->R;
  // Every point is found before Control is touched, so a failure leaves it as it was.
  std::vector<double> X(Flat.Count());
  for (int I = 0; I < Flat.Count(); ++I) {
    const auto P = Q->Fz(Flat.GetPoint(I)->R);
    if (!P) throw Exception("No Point Obtained while offseting curve");
    X[I] = (Flat.GetPoint(I)->X + P->X) / 2;
  }
  Control.BSpline().Assign(Flat.BSpline());
  for (int I = 0; I < Control.Count(); ++I) Control.GetPoint(I)->X = X[I];
  // Must follow the lookups above, which need the girth stored in R.
  for (int I = 0; I < Flat.Count(); ++I) Flat.GetPoint(I)->R = 1;
  Control.SetSurfaceOperation(soTangent);
  Control.Invalidate(false);
  Control.Update();
}

// The planes come from Flat, but the points tested against them are EndCurve's. An end whose flat
// run has two or more points becomes free-flat and its index lies one point inside the run;
// otherwise it is fixed at the curve's end. With eight points, 0 to 3 on the bottom and 6 and 7 on
// the side, the result is StartIndex 2 and EndIndex 7.
void SetVolumeBlendEnds(TWeightBlend& ABlend, const TWiroCurve& Flat, const TWiroCurve& EndCurve,
                        double ControlValue, int& StartIndex, int& EndIndex) {
  const TMPlane Bottom = FlatOfBottomPlane(Flat.BSpline());
  const TMPlane Side = FlatOfSidePlane(Flat.BSpline());
  const int N = EndCurve.Count();
  const auto On = [&](int I, const TMPlane& P) { return PointOnPlane(*EndCurve.GetPoint(I), P); };
  // K is the highest point on the bottom plane and R the lowest of the unbroken run ending there;
  // R stays 0 if the run reaches the start. Equal values mean a single point or no flat.
  int K = 0, R = 0;
  if (!vecmath::IsZero(Bottom.Normal)) {
    int Found = -1;
    for (int I = N - 1; I >= 0; --I)
      if (On(I, Bottom)) {
        Found = I;
        break;
      }
    if (Found >= 0) {
      K = Found;
      R = 0;
      for (int I = K - 1; I >= 0; --I)
        if (!On(I, Bottom)) {
          R = I + 1;
          break;
        }
    }
  }
  // The same search mirrored: M is the lowest point on the side plane and R2 the end of the
  // unbroken run above it.
  int M = N - 1, R2 = N - 1;
  if (!IsNonePlane(Side)) {
    int Found = -1;
    for (int I = 0; I < N; ++I)
      if (On(I, Side)) {
        Found = I;
        break;
      }
    if (Found >= 0) {
      M = Found;
      R2 = N - 1;
      for (int I = M + 1; I < N; ++I)
        if (!On(I, Side)) {
          R2 = I - 1;
          break;
        }
    }
  }
  if (M == R2) {
    ABlend.SetEndType(weFixed);
    EndIndex = N - 1;
  } else {
    ABlend.SetEndType(weFreeFlat);
    EndIndex = M + 1;
  }
  if (K == R) {
    ABlend.SetStartType(weFixed);
    StartIndex = 0;
  } else {
    ABlend.SetStartType(weFreeFlat);
    StartIndex = K - 1;
  }
  ABlend.SetParameter(ControlValue);
  ABlend.SetStartFix(0.5);
  ABlend.SetEndFix(0.8);
}

// Places each control point between its pair on Flat and EndCurve, weighted by the blend at its
// relative girth. Curves with different point counts or an unusable blend range leave Control
// untouched.
void MakeVolumeControl(const TWiroCurve& Flat, const TWiroCurve& EndCurve, TWiroCurve& Control,
                       double ControlValue) {
  const int N = Flat.Count();
  if (N == 0 || EndCurve.Count() != N) return;
  TWeightBlend Blend;
  int S = 0, E = 0;
  SetVolumeBlendEnds(Blend, Flat, EndCurve, ControlValue, S, E);
  if (S < 0 || E >= N || S > E) return;
  std::vector<double> Y(N), Z(N), R(N, 0.0);
  for (int I = 0; I < N; ++I) {
    Y[I] = (Flat.GetPoint(I)->Y + EndCurve.GetPoint(I)->Y) / 2;
    Z[I] = (Flat.GetPoint(I)->Z + EndCurve.GetPoint(I)->Z) / 2;
  }
  double G = 0;
  // Girth is measured along the mean of the two curves, from S to E; after the division by G it
  // runs from 0 at S to 1 at E.
  for (int I = S + 1; I <= E; ++I) {
    G += std::hypot(Y[I - 1] - Y[I], Z[I - 1] - Z[I]);
    R[I] = G;
  }
  // A blend region without girth, or ends at the same X, leave the control curve as it was.
  if (!(G > 0)) return;
  for (int I = 0; I < N; ++I)
    if (EndCurve.GetPoint(I)->X == Flat.GetPoint(I)->X) return;
  for (double& V : R) V /= G;
  std::vector<TMVector> Result(N);
  for (int I = 0; I < N; ++I) {
    // Points outside the blend range take the value at its nearer end.
    const double T = I < S ? R[S] : I > E ? R[E] : R[I];
    const double W = 2 * Blend.Fx(T).Y - 1;
    const TRPoint& A = *Flat.GetPoint(I);
    const TRPoint& B = *EndCurve.GetPoint(I);
    const double DX = B.X - A.X, DY = B.Y - A.Y, DZ = B.Z - A.Z;
    // W = 0 gives the midpoint; W = 1 takes Y and Z from Flat and W = -1 from EndCurve. The X term
    // keeps the point equally far from A and B in the X-Y view: for A = (0, 0), B = (4, 2) and W =
    // 1 it is (2.5, 0), 2.5 from both. Dividing by DX is why pairs with equal X were ruled out
    // above.
    Result[I] = {(A.X + B.X) / 2 + DY * DY * W / (2 * DX), (A.Y + B.Y) / 2 - DY * W / 2,
                 (A.Z + B.Z) / 2 - DZ * W / 2};
  }
  Control.BSpline().Assign(Flat.BSpline());
  for (int I = 0; I < N; ++I) {
    TRPoint& P = *Control.GetPoint(I);
    P.XYZ(Result[I].X, Result[I].Y, Result[I].Z);
    P.R = R[I];
  }
  Control.Invalidate(false);
}

} // namespace hulvane
