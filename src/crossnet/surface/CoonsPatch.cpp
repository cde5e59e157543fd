/*
 * Builds the spline surface that fills a closed loop of two, three or four boundary curves. A
 * builder copies its curves, has CheckCurveConnections turn the copies to a common layout, and
 * raises and refines opposite curves until their nets match. It then forms one surface across each
 * pair of opposite curves and a third from the corners, and CoonsBooleanSum adds the first two and
 * subtracts the third. Two and three curve loops are reduced to the four curve case by inserting
 * curves collapsed to a point. The connection checks return true for a failure, which the builders
 * turn into an exception.
 */
#include "crossnet/surface/CoonsPatch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSplineOperations.h"
#include "kernel/BSplineSurfaceNet.h"
#include "kernel/BSplineSurfaceRefinement.h"
#include "kernel/VectorOperators.h"

namespace hulvane {

namespace {

using namespace vecops;

// Knots closer than this count as the same knot. The distance is absolute, so it suits vectors
// already scaled to 0..1, and both sides should be normalised before they are compared.
constexpr double CoonsKnotTolerance = 1e-8;
// Shorter vectors count as zero where the builders divide by a length.
constexpr double CoonsZeroLength = 1e-30;

// The n + k knots of the curve: its stored array may be longer.
std::vector<double> CurveKnots(TBSpline& Curve) {
  // The knots are brought up to date before they are read, which is why a function that only
  // reports them needs a non-const curve.
  Curve.CalcKnot();
  const size_t Total = static_cast<size_t>(std::max(0, Curve.Count() + Curve.Order()));
  std::vector<double> K(Total, 0.0);
  for (size_t i = 0; i < Total; ++i) K[i] = Curve.Knot(static_cast<int>(i));
  return K;
}

// Reads the stored knots as they stand, without CalcKnots. The surface being changed gets that
// call beforehand in the functions below, while a reference surface must arrive with its knots in
// place.
std::vector<double> SurfaceKnots(const TBSplineSurface& Surface, TTType Direction) {
  const TDirectedNet Net{Direction};
  const int Total = std::max(0, Net.Num(Surface) + Net.Order(Surface));
  return Net.KnotRange(Surface, 0, Total - 1);
}

// The knots of Other that Own lacks, walking both ascending vectors; the last own knot is never
// compared (both end at the same value).
std::vector<double> MissingKnots(std::span<const double> Own, std::span<const double> Other) {
  // Matches are one to one, so multiplicity counts. With Own 0 0 1 1 and Other 0 0 0.5 1 1 the two
  // zeros pair off, 0.5 is below 1 and is collected, then the ones pair and the walk ends with 0.5
  // alone. A knot held once by Own and twice by Other is collected once.
  std::vector<double> New;
  size_t i = 1, a = 1;
  while (i < Own.size() && a <= Other.size()) {
    const double t = Own[i - 1], r = Other[a - 1];
    if (std::fabs(t - r) < CoonsKnotTolerance) {
      ++i;
      ++a;
    } else if (t > r) {
      New.push_back(r);
      ++a;
    } else {
      ++i;
    }
  }
  return New;
}

TMVector CurvePoint(const TBSpline& Curve, int Index) { return ControlPoint(Curve, Index); }

// Writes X, Y and Z only; whatever else the net point holds stays as it was.
void SetCoordinates(TBSplineSurface& Surface, int I, int J, const TMVector& V) {
  TRPoint* P = Surface.GetPoint(I, J);
  P->X = V.X;
  P->Y = V.Y;
  P->Z = V.Z;
}

// An order-4 curve of four copies of the point: a boundary collapsed to a corner.
std::unique_ptr<TBSpline> CollapsedCurve(const TMVector& Point) {
  auto Curve = std::make_unique<TBSpline>(4);
  for (int i = 0; i < 4; ++i) Curve->Add(Point);
  return Curve;
}

// A surface whose U (ttU) or V direction carries the curve's order, knots and knot type.
void TakeCurveDirection(TBSplineSurface& Surface, TBSpline& Curve, TTType Direction) {
  const TDirectedNet Net{Direction};
  Surface.SetKnotType(Curve.KnotType());
  Net.SetOrder(Surface, Curve.Order());
  Net.SetKnots(Surface, CurveKnots(Curve));
}

// A Bezier direction of the given order: knots 0 (Order times), then 1 (Order times).
void SetBezierDirection(TBSplineSurface& Surface, int Order, TTType Direction) {
  const TDirectedNet Net{Direction};
  Net.SetOrder(Surface, Order);
  std::vector<double> K(static_cast<size_t>(2 * Order), 0.0);
  std::fill(K.begin() + Order, K.end(), 1.0);
  Net.SetKnots(Surface, std::move(K));
}

// The chord-length fraction of every control point along the control polygon. A polygon of zero
// length has no chords to measure: its points get uniform fractions instead of 0 / 0.
std::vector<double> PolygonFractions(const TBSpline& Curve) {
  // F first gathers running lengths and is then divided by the total. Legs of length 1 and 3 give
  // 0, 1, 4 and so 0, 0.25, 1. The first entry is 0 and, with two or more points, the last is 1,
  // which the bicubic builder relies on at the corners.
  const int n = Curve.Count();
  std::vector<double> F(static_cast<size_t>(std::max(n, 0)), 0.0);
  double L = 0;
  for (int i = 1; i < n; ++i) {
    L += (CurvePoint(Curve, i) - CurvePoint(Curve, i - 1)).Length();
    F[static_cast<size_t>(i)] = L;
  }
  if (L > CoonsZeroLength && std::isfinite(L)) {
    for (double& f : F) f /= L;
  } else {
    for (int i = 0; i < n; ++i) F[static_cast<size_t>(i)] = n > 1 ? double(i) / (n - 1) : 0.0;
  }
  return F;
}

TMVector FirstLeg(const TBSpline& C) { return CurvePoint(C, 1) - CurvePoint(C, 0); }

// Points from the end back into the curve, so it must be negated to get the direction of travel at
// the end.
TMVector LastLeg(const TBSpline& C) {
  const int n = C.Count();
  return CurvePoint(C, n - 2) - CurvePoint(C, n - 1);
}

// The inner point of a corner of the bicubic corner surface: the parallelogram point q plus a blend
// of the two lofts' deviations a and b from it. Where the deviations cancel the blend has no
// direction, and q itself is taken.
TMVector BlendedInnerPoint(const TMVector& q, const TMVector& SUPoint, const TMVector& SVPoint) {
  // Each deviation is weighted by its own length, so the larger one dominates. Deviations of 1 and
  // 3 along the same axis give (1 + 9) / 4 = 2.5 from q, not their mean of 2; two equal deviations
  // give that same deviation back.
  const TMVector a = SUPoint - q, b = SVPoint - q;
  const double Lab = (a + b).Length();
  // Written as a negated comparison so that a NaN length also falls back to q.
  if (!(Lab > CoonsZeroLength)) return q;
  return q + (a.Length() * a + b.Length() * b) / Lab;
}

// FirstLeg and LastLeg read the neighbour of an end point, so the connection checks turn away
// curves with fewer than two points before a builder gets to them.
bool TooShort(const TBSpline& Curve) { return Curve.Count() < 2; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Curves

void RaiseCurveDegree(TBSpline& Curve, int Order) {
  // Only ever raises: a curve already of this order or higher is left alone.
  if (Curve.Order() >= Order) return;
  Curve.CalcKnot();
  Curve.Assign(*BSplineRaiseDegree(Curve, Order));
}

void RefineAndMergeKnotVector(TBSpline& Curve, std::span<const double> Knots) {
  const std::vector<double> Own = CurveKnots(Curve);
  const std::vector<double> New = MissingKnots(Own, Knots);
  if (!New.empty()) Curve.InsertKnots(New);
}

// Both curves are changed, and they end with the same order and the union of their knots, hence
// equally many control points. Knots 0 0 0.3 1 1 and 0 0 0.6 1 1 both become 0 0 0.3 0.6 1 1.
// Scaling comes first so that knot values can be compared, and raising comes before merging
// because it changes the multiplicities.
void MakeCurvesCompatible(TBSpline& Curve1, TBSpline& Curve2, int MinOrder) {
  Curve1.NormaliseKnotVector();
  Curve2.NormaliseKnotVector();
  const int k = std::max({Curve1.Order(), Curve2.Order(), MinOrder});
  RaiseCurveDegree(Curve1, k);
  RaiseCurveDegree(Curve2, k);
  const std::vector<double> Knots1 = CurveKnots(Curve1);
  RefineAndMergeKnotVector(Curve1, CurveKnots(Curve2));
  RefineAndMergeKnotVector(Curve2, Knots1);
}

// ---------------------------------------------------------------------------------------------
// Surfaces

void NormaliseSurfaceKnotVector(TBSplineSurface& Surface, TTType Direction) {
  // The knots are divided by the end value and not shifted, so the result spans 0..1 only for a
  // range that starts at 0: 0 0 2 4 4 becomes 0 0 0.5 1 1.
  Surface.CalcKnots();
  const TDirectedNet Net{Direction};
  const double Max = Direction == ttU ? Surface.MaxU() : Surface.MaxV();
  std::vector<double> K = SurfaceKnots(Surface, Direction);
  // A range ending at zero cannot be scaled onto 0..1; its knots stay.
  if (Max > 0 && std::isfinite(Max))
    for (double& k : K) k /= Max;
  Net.SetKnots(Surface, std::move(K));
  Surface.SetKnotType(ktNonUniform);
}

void RaiseSurfaceDegree(TBSplineSurface& Surface, int Order, TTType Direction) {
  const TDirectedNet Net{Direction};
  if (Net.Order(Surface) >= Order) return;
  Surface.CalcKnots();
  const std::unique_ptr<TBSplineSurface> Raised =
      Direction == ttU ? BSplineSurfaceRaiseDegreeU(Surface, Order) : BSplineSurfaceRaiseDegreeV(Surface, Order);
  Surface.AssignTaking(*Raised);
}

void RefineAndMergeSurfaceKnotVector(TBSplineSurface& Surface, std::span<const double> Knots, TTType Direction) {
  Surface.CalcKnots();
  const std::vector<double> New = MissingKnots(SurfaceKnots(Surface, Direction), Knots);
  if (New.empty()) return;
  if (Direction == ttU) {
    Surface.InsertKnotsU(New);
  } else {
    if (New.back() < 0) throw Exception("CoonsPatch.RefineAndMergeSurfaceKnotVector - Negative Knot Value encounted");
    Surface.InsertKnotsV(New);
  }
}

// Works one way: Surface is adapted and Reference stays as it is. The nets match afterwards only
// if Reference has at least the order of Surface and already contains its knots in this direction.
void MakeSurfaceCompatible(TBSplineSurface& Surface, const TBSplineSurface& Reference, TTType Direction) {
  const TDirectedNet Net{Direction};
  NormaliseSurfaceKnotVector(Surface, Direction);
  RaiseSurfaceDegree(Surface, Net.Order(Reference), Direction);
  RefineAndMergeSurfaceKnotVector(Surface, SurfaceKnots(Reference, Direction), Direction);
}

std::unique_ptr<TBSplineSurface> CoonsBooleanSum(TBSplineSurface& SurfaceU, TBSplineSurface& SurfaceV,
                                                 TBSplineSurface& SurfaceUV) {
  // All three arguments are changed in place. SurfaceU sets the U direction and SurfaceV the V
  // direction, since those carry the boundary curves' knots, while the other directions are plain
  // Bezier and can be refined to fit.
  MakeSurfaceCompatible(SurfaceV, SurfaceU, ttU);
  MakeSurfaceCompatible(SurfaceU, SurfaceV, ttV);
  MakeSurfaceCompatible(SurfaceUV, SurfaceU, ttU);
  MakeSurfaceCompatible(SurfaceUV, SurfaceV, ttV);
  const int NU = SurfaceUV.NumU(), NV = SurfaceUV.NumV();
  if (SurfaceU.NumU() != NU || SurfaceV.NumU() != NU || SurfaceU.NumV() != NV || SurfaceV.NumV() != NV)
    throw Exception("CoonsPatch.CoonsBooleanSum - Surfaces are not compatible");
  // The copy supplies the merged orders and knots; only its coordinates are replaced. At a patch
  // corner all three surfaces hold the same point P, and P + P - P leaves P, which is why the
  // corner surface is subtracted.
  auto Result = SurfaceUV.Copy();
  for (int J = 0; J < NV; ++J)
    for (int I = 0; I < NU; ++I)
      SetCoordinates(*Result, I, J, SurfaceU.VectorAt(I, J) + SurfaceV.VectorAt(I, J) - SurfaceUV.VectorAt(I, J));
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Connections

bool AlignCurveStart(const TRPoint& Point, TBSpline& Curve) {
  // True means not connected, and an empty curve counts as that. A curve that touches the point
  // with its far end is reversed in place and then accepted.
  if (Curve.Count() == 0) return true;
  if (SamePoint(Point, *Curve.GetPoint(0))) return false;
  if (SamePoint(Point, *Curve.GetPoint(Curve.Count() - 1))) {
    Curve.ReversePointOrder();
    return false;
  }
  return true;
}

namespace {

const TRPoint& StartOf(const TBSpline& C) { return *C.GetPoint(0); }
const TRPoint& EndOf(const TBSpline& C) { return *C.GetPoint(C.Count() - 1); }

} // namespace

// On success curves 1 and 2 start at one corner, curve 3 starts where 2 ends, curve 4 starts where
// 1 ends, and 3 and 4 end together. A loop A-B, B-C, C-D, D-A becomes B-A, B-C, C-D, A-D. After a
// failure some curves may already have been reversed.
bool CheckCurveConnections(TBSpline& Curve1, TBSpline& Curve2, TBSpline& Curve3, TBSpline& Curve4) {
  if (TooShort(Curve1) || TooShort(Curve2) || TooShort(Curve3) || TooShort(Curve4)) return true;
  if (SamePoint(EndOf(Curve1), StartOf(Curve2)) || SamePoint(EndOf(Curve1), EndOf(Curve2)))
    Curve1.ReversePointOrder();
  if (AlignCurveStart(StartOf(Curve1), Curve2)) return true;
  if (AlignCurveStart(EndOf(Curve2), Curve3)) return true;
  if (AlignCurveStart(EndOf(Curve1), Curve4)) return true;
  return !SamePoint(EndOf(Curve3), EndOf(Curve4));
}

// Unlike the four curve layout, the three curves run head to tail round the loop. Curve 1 is
// therefore reversed when its start, not its end, touches curve 2.
bool CheckCurveConnections(TBSpline& Curve1, TBSpline& Curve2, TBSpline& Curve3) {
  if (TooShort(Curve1) || TooShort(Curve2) || TooShort(Curve3)) return true;
  if (SamePoint(StartOf(Curve1), StartOf(Curve2)) || SamePoint(StartOf(Curve1), EndOf(Curve2)))
    Curve1.ReversePointOrder();
  if (AlignCurveStart(EndOf(Curve1), Curve2)) return true;
  if (AlignCurveStart(EndOf(Curve2), Curve3)) return true;
  return !SamePoint(EndOf(Curve3), StartOf(Curve1));
}

// Both curves are made to run from the same start to the same end, side by side and not round the
// loop.
bool CheckCurveConnections(TBSpline& Curve1, TBSpline& Curve2) {
  if (TooShort(Curve1) || TooShort(Curve2)) return true;
  if (AlignCurveStart(StartOf(Curve1), Curve2)) return true;
  return !SamePoint(EndOf(Curve1), EndOf(Curve2));
}

// ---------------------------------------------------------------------------------------------
// Builders

std::unique_ptr<TBSplineSurface> BiLinearCoonsPatch(const TBSpline& Curve1, const TBSpline& Curve2,
                                                    const TBSpline& Curve3, const TBSpline& Curve4) {
  // Copies, because the connection check may reverse the curves and the matching changes their
  // order and knots.
  auto C1 = Curve1.Copy(), C2 = Curve2.Copy(), C3 = Curve3.Copy(), C4 = Curve4.Copy();
  if (CheckCurveConnections(*C1, *C2, *C3, *C4))
    throw Exception("CoonsPatch:BiLinearCoonsPatch(n=4) - Invalid Curve Connections");
  // The minimum order of 2 matches the Bezier directions below. With a lower curve order,
  // CoonsBooleanSum could not bring the surfaces together, as it raises the Bezier direction to
  // the curve's order and never the reverse.
  MakeCurvesCompatible(*C1, *C3, 2);
  MakeCurvesCompatible(*C2, *C4, 2);

  const int NU = std::min(C1->Count(), C3->Count());
  TBSplineSurface SU(NU, 2);
  TakeCurveDirection(SU, *C1, ttU);
  SetBezierDirection(SU, 2, ttV);
  // Curves 1 and 3 become the two rows of a ruled surface; SV does the same with curves 2 and 4 in
  // the other direction.
  for (int I = 0; I < NU; ++I) {
    SU.SetPoint(I, 0, *C1->GetPoint(I));
    SU.SetPoint(I, 1, *C3->GetPoint(I));
  }

  const int NV = std::min(C2->Count(), C4->Count());
  TBSplineSurface SV(2, NV);
  TakeCurveDirection(SV, *C2, ttV);
  SetBezierDirection(SV, 2, ttU);
  for (int J = 0; J < NV; ++J) {
    SV.SetPoint(0, J, *C2->GetPoint(J));
    SV.SetPoint(1, J, *C4->GetPoint(J));
  }

  TBSplineSurface SUV(2, 2);
  SUV.SetKnotType(ktNonUniform);
  SetBezierDirection(SUV, 2, ttU);
  SetBezierDirection(SUV, 2, ttV);
  SetCoordinates(SUV, 0, 0, CurvePoint(*C1, 0));
  SetCoordinates(SUV, 1, 0, CurvePoint(*C1, C1->Count() - 1));
  SetCoordinates(SUV, 0, 1, CurvePoint(*C2, C2->Count() - 1));
  SetCoordinates(SUV, 1, 1, CurvePoint(*C4, C4->Count() - 1));
  return CoonsBooleanSum(SU, SV, SUV);
}

std::unique_ptr<TBSplineSurface> BiLinearCoonsPatch(const TBSpline& Curve1, const TBSpline& Curve2,
                                                    const TBSpline& Curve3) {
  auto C1 = Curve1.Copy(), C2 = Curve2.Copy(), C3 = Curve3.Copy();
  if (CheckCurveConnections(*C1, *C2, *C3))
    throw Exception("CoonsPatch:BiLinearCoonsPatch(n=3) - Invalid Curve Connections");
  // Corner k joins the end of Incoming[k] to the start of Outgoing[k].
  const TBSpline* Incoming[3] = {C1.get(), C2.get(), C3.get()};
  const TBSpline* Outgoing[3] = {C2.get(), C3.get(), C1.get()};
  int Smoothest = 0;
  double SmallestAngle = 0;
  for (int k = 0; k < 3; ++k) {
    // Compares the direction of travel into the corner with the direction out of it, so the
    // smallest angle marks the corner where the boundary runs on most nearly straight. On a tie
    // the earlier corner is kept.
    const double Angle = AngleBetweenVectors(-LastLeg(*Incoming[k]), FirstLeg(*Outgoing[k]));
    if (k == 0 || Angle < SmallestAngle) {
      Smoothest = k;
      SmallestAngle = Angle;
    }
  }
  const auto Collapsed = CollapsedCurve(PointToVector(EndOf(*Incoming[Smoothest])));
  // The collapsed curve goes between the two curves that meet at the chosen corner, so neighbours
  // stay neighbours in the argument order. The corner of curves 3 and 1 closes the loop, hence the
  // last place.
  switch (Smoothest) {
  case 0:
    return BiLinearCoonsPatch(*C1, *Collapsed, *C2, *C3);
  case 1:
    return BiLinearCoonsPatch(*C1, *C2, *Collapsed, *C3);
  default:
    return BiLinearCoonsPatch(*C1, *C2, *C3, *Collapsed);
  }
}

std::unique_ptr<TBSplineSurface> BiLinearCoonsPatch(const TBSpline& Curve1, const TBSpline& Curve2) {
  auto C1 = Curve1.Copy(), C2 = Curve2.Copy();
  if (CheckCurveConnections(*C1, *C2))
    throw Exception("CoonsPatch:BiLinearCoonsPatch(n=2) - Invalid Curve Connections");
  // The two curves become opposite sides, and their shared end points become the other two sides.
  const auto Start = CollapsedCurve(PointToVector(StartOf(*C1)));
  const auto End = CollapsedCurve(PointToVector(EndOf(*C1)));
  return BiLinearCoonsPatch(*C1, *Start, *C2, *End);
}

std::unique_ptr<TBSplineSurface> BiCubicCoonsPatch(const TBSpline& Curve1, const TBSpline& Curve2,
                                                   const TBSpline& Curve3, const TBSpline& Curve4) {
  auto C1 = Curve1.Copy(), C2 = Curve2.Copy(), C3 = Curve3.Copy(), C4 = Curve4.Copy();
  if (CheckCurveConnections(*C1, *C2, *C3, *C4)) throw Exception("Invalid Curve Connections");
  MakeCurvesCompatible(*C1, *C3, 4);
  MakeCurvesCompatible(*C2, *C4, 4);
  const std::vector<double> T1 = PolygonFractions(*C1), T2 = PolygonFractions(*C2);
  const std::vector<double> T3 = PolygonFractions(*C3), T4 = PolygonFractions(*C4);

  const int NU = std::min(C1->Count(), C3->Count());
  TBSplineSurface SU(NU, 4);
  TakeCurveDirection(SU, *C1, ttU);
  SetBezierDirection(SU, 4, ttV);
  for (int I = 0; I < NU; ++I) {
    const double t1 = T1[static_cast<size_t>(I)], t3 = T3[static_cast<size_t>(I)];
    SU.SetPoint(I, 0, *C1->GetPoint(I));
    SetCoordinates(SU, I, 1, CurvePoint(*C1, I) + (1 - t1) * FirstLeg(*C2) + t1 * FirstLeg(*C4));
    SetCoordinates(SU, I, 2, CurvePoint(*C3, I) + (1 - t3) * LastLeg(*C2) + t3 * LastLeg(*C4));
    SU.SetPoint(I, 3, *C3->GetPoint(I));
  }

  const int NV = std::min(C2->Count(), C4->Count());
  TBSplineSurface SV(4, NV);
  TakeCurveDirection(SV, *C2, ttV);
  SetBezierDirection(SV, 4, ttU);
  for (int J = 0; J < NV; ++J) {
    const double t2 = T2[static_cast<size_t>(J)], t4 = T4[static_cast<size_t>(J)];
    SV.SetPoint(0, J, *C2->GetPoint(J));
    SetCoordinates(SV, 1, J, CurvePoint(*C2, J) + (1 - t2) * FirstLeg(*C1) + t2 * FirstLeg(*C3));
    SetCoordinates(SV, 2, J, CurvePoint(*C4, J) + (1 - t4) * LastLeg(*C1) + t4 * LastLeg(*C3));
    SV.SetPoint(3, J, *C4->GetPoint(J));
  }

  TBSplineSurface SUV(4, 4);
  SUV.SetOrderU(4);
  SUV.SetOrderV(4);
  const auto Copy = [&](int I, int J, const TBSplineSurface& From, int FI, int FJ) {
    SetCoordinates(SUV, I, J, From.VectorAt(FI, FJ));
  };
  // The twelve border points must be in place before the inner four, which read them through P.
  // They are the boundary curves' end points and the control points next to those ends, so index 2
  // of this net corresponds to NU - 2 or NV - 2 in the larger ones.
  Copy(0, 0, SU, 0, 0);
  Copy(1, 0, SU, 1, 0);
  Copy(0, 1, SV, 0, 1);
  Copy(3, 0, SV, 3, 0);
  Copy(2, 0, SV, 2, 0);
  Copy(3, 1, SU, NU - 1, 1);
  Copy(0, 3, SU, 0, 3);
  Copy(0, 2, SU, 0, 2);
  Copy(1, 3, SV, 1, NV - 1);
  Copy(3, 3, SU, NU - 1, 3);
  Copy(3, 2, SU, NU - 1, 2);
  Copy(2, 3, SV, 2, NV - 1);
  const auto P = [&](int I, int J) { return SUV.VectorAt(I, J); };
  // The parallelogram point completes the corner from its two border neighbours: with the corner
  // at (0,0) and neighbours (1,0) and (0,1) it is (1,1). The points that SU and SV have at the
  // same place then pull it towards them.
  SetCoordinates(SUV, 1, 1, BlendedInnerPoint(P(1, 0) + P(0, 1) - P(0, 0), SU.VectorAt(1, 1), SV.VectorAt(1, 1)));
  SetCoordinates(SUV, 2, 1,
                 BlendedInnerPoint(P(2, 0) + P(3, 1) - P(3, 0), SU.VectorAt(NU - 2, 1), SV.VectorAt(2, 1)));
  SetCoordinates(SUV, 1, 2,
                 BlendedInnerPoint(P(0, 2) + P(1, 3) - P(0, 3), SU.VectorAt(1, 2), SV.VectorAt(1, NV - 2)));
  SetCoordinates(SUV, 2, 2,
                 BlendedInnerPoint(P(3, 2) + P(2, 3) - P(3, 3), SU.VectorAt(NU - 2, 2), SV.VectorAt(2, NV - 2)));
  SUV.CalcKnots();
  return CoonsBooleanSum(SU, SV, SUV);
}

} // namespace hulvane
