/*
 * Builds B-spline surfaces from curves, corner points or an edge of another surface, and finds
 * where a surface comes nearest to a point, a line or the mouse ray. The builders copy their input
 * curves and bring the knots up to date, create a net or take one over from a mesh, set orders,
 * knot type and knots, and end with CalcKnots. The curves run along U in extruded, swept, ruled
 * and revolved surfaces, but along V in lofted ones, where U crosses from curve to curve.
 * RaiseToOrder and InsertMissingKnots change the curve they are given. The searches first call
 * CalcKnots on the surface passed in, since its range getters and ExtractEdge use the knots as
 * they stand.
 */
#include "kernel/BSplineSurfaceConstruction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/Exception.h"
#include "foundation/ValueLists.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtMatrix.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineOperations.h"
#include "kernel/PolylineList.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Needs at least one point, as LastPoint does; the callers of RunsAgainst test Count first.
TMVector FirstPoint(const TBSpline& C) { return PointToVector(*C.GetPoint(0)); }
TMVector LastPoint(const TBSpline& C) { return PointToVector(*C.GetPoint(C.Count() - 1)); }

// The curve's knots that belong to it (NumPoints + Order of them).
std::vector<double> OwnKnots(const TBSpline& C) {
  std::vector<double> Result(static_cast<size_t>(std::max(0, C.Count() + C.Order())));
  for (size_t i = 0; i < Result.size(); ++i) Result[i] = C.Knot(static_cast<int>(i));
  return Result;
}

// True when the second curve runs against the first (its ends are nearer the other way round).
bool RunsAgainst(const TBSpline& A, const TBSpline& B) {
  // Equal sums give false, so a closed curve, whose first and last points coincide, is never
  // reported as running backwards.
  return DistanceBetweenPoints(LastPoint(A), FirstPoint(B)) + DistanceBetweenPoints(FirstPoint(A), LastPoint(B)) <
         DistanceBetweenPoints(FirstPoint(A), FirstPoint(B)) + DistanceBetweenPoints(LastPoint(A), LastPoint(B));
}

} // namespace

// U follows the curve and V the extrusion. The mesh supplies the net and replaces the 4 x 4 one of
// the constructor.
std::unique_ptr<TBSplineSurface> ExtrudedBSplineSurface(const TBSpline& Curve, int Steps, double D1, double D2) {
  auto M = ExtrudedMeshAlongNormal(Curve, Steps, D1, D2);
  auto S = std::make_unique<TBSplineSurface>(4, 4);
  S->TMesh::Assign(*M);
  S->SetOrderU(Curve.Order());
  // The V order is the number of rows, at most 4: 2 rows give a linear direction, 4 or more a
  // cubic one.
  S->SetOrderV(S->NumV() < 5 ? S->NumV() : 4);
  // Has to run while the surface is still open. If the curve's type makes the knots owned data,
  // the later CalcKnots no longer derives any for V, and those built here are the ones that stay.
  S->CalcKnots();
  // The knots as the curve's knot type makes them (stale derived knots are rebuilt on a copy).
  auto Current = Curve.Copy();
  Current->CalcKnot();
  S->SetKnotType(Current->KnotType());
  S->SetKnotsU(Current->Knots());
  S->SetCustomRangeU(Current->MinT(), Current->MaxT());
  // The V knots stay the open ones just built; a custom surface needs their range as its own, or
  // it would have none.
  S->SetCustomRangeV(S->KnotV(S->OrderV() - 1), S->KnotV(S->NumV()));
  S->CalcKnots();
  return S;
}

// U follows Shape and V follows Path, each direction with the order of its curve.
std::unique_ptr<TBSplineSurface> SweptBSplineSurface(const TBSpline& Shape, const TBSpline& Path,
                                                     TExtrudeOptions Options) {
  auto A = Shape.Copy(), B = Path.Copy();
  A->CalcKnot();
  B->CalcKnot();
  auto M = ExtrudedMeshAlongPath(*A, *B, Options);
  auto S = std::make_unique<TBSplineSurface>(4, 4);
  S->TMesh::Assign(*M);
  S->SetOrderU(A->Order());
  S->SetOrderV(B->Order());
  // A surface has one knot type for both directions, so a derived type is kept only when both
  // curves are open or both periodic. Other pairs, two Bezier curves included, store the knots of
  // both curves as owned data.
  if (A->KnotType() == ktOpen && B->KnotType() == ktOpen)
    S->SetKnotType(ktOpen);
  else if (A->KnotType() == ktPeriodic && B->KnotType() == ktPeriodic)
    S->SetKnotType(ktPeriodic);
  else {
    S->SetKnotsU(A->Knots());
    S->SetKnotsV(B->Knots());
    // The custom type applies to both directions at once, so both ranges are set even when only
    // one of the curves is custom.
    if (A->KnotType() == ktCustom || B->KnotType() == ktCustom) {
      S->SetCustomRangeU(A->MinT(), A->MaxT());
      S->SetCustomRangeV(B->MinT(), B->MaxT());
      S->SetKnotType(ktCustom);
    } else
      S->SetKnotType(ktNonUniform);
  }
  S->CalcKnots();
  return S;
}

// Changes Curve in place; a curve already at or above Order is left alone, so an order is never
// lowered.
void RaiseToOrder(TBSpline& Curve, int Order) {
  if (Curve.Order() >= Order) return;
  auto Raised = BSplineRaiseDegree(Curve, Order);
  Curve.Assign(*Raised);
}

// Walks both ascending knot lists in step and collects what Curve lacks, counting multiplicity.
// With own knots 0 0 1 1 and Knots 0 0 0.5 1 1 the zeros pair off, 0.5 lies below the next own
// knot 1 and is collected, then the ones pair off. Values are compared exactly, so both lists must
// already be on the same range. Knots left over when the own list ends are not inserted.
void InsertMissingKnots(TBSpline& Curve, std::span<const double> Knots) {
  const std::vector<double> Own = OwnKnots(Curve);
  std::vector<double> Missing;
  size_t i = 0, j = 0;
  while (i < Own.size() && j < Knots.size()) {
    if (Knots[j] == Own[i]) {
      ++i;
      ++j;
    } else if (Own[i] > Knots[j])
      Missing.push_back(Knots[j++]);
    else
      ++i;
  }
  if (!Missing.empty()) Curve.InsertKnots(std::span<const double>(Missing));
}

// U follows the two curves and V runs straight from Curve1 at 0 to Curve2 at 1. Both curves must
// share one order and one knot vector, because a tensor-product surface has a single one in U. All
// changes are made on copies.
std::unique_ptr<TBSplineSurface> RuledSurface(const TBSpline& Curve1, const TBSpline& Curve2) {
  auto A = Curve1.Copy(), B = Curve2.Copy();
  A->CalcKnot();
  B->CalcKnot();
  if (A->Count() > 0 && B->Count() > 0 && RunsAgainst(*A, *B)) B->ReversePointOrder();
  // Both knot ranges become 0..1 before the merge; otherwise equal relative positions on the
  // curves would count as different knots.
  A->NormaliseKnotVector();
  B->NormaliseKnotVector();
  const int k = std::max(A->Order(), B->Order());
  RaiseToOrder(*A, k);
  RaiseToOrder(*B, k);
  const std::vector<double> SA = OwnKnots(*A);
  // Each curve receives the knots that only the other has. With equal orders and equal knot
  // vectors the point counts agree too, since the count is the number of knots less the order; the
  // check below relies on that.
  InsertMissingKnots(*A, OwnKnots(*B));
  InsertMissingKnots(*B, SA);
  if (A->Count() != B->Count() || A->Order() != B->Order())
    throw Exception("BSurface.RuledSurface - Merging of Knot Vectors failed");

  auto S = std::make_unique<TBSplineSurface>(A->Count(), 2);
  // The type goes before the orders: choosing Bezier sets the orders to the point counts, and
  // SetOrderU then turns such a surface into an open one of the wanted order.
  S->SetKnotType(A->KnotType());
  S->SetOrderU(A->Order());
  S->SetKnotsU(A->Knots());
  S->SetOrderV(2);
  S->SetKnotsV({0, 0, 1, 1});
  // The custom range of a new surface is 0..0 in both directions, which would leave nothing to
  // evaluate; 0..1 matches the normalised U knots and the V knots just set.
  if (A->KnotType() == ktCustom) {
    S->SetCustomRangeU(0, 1);
    S->SetCustomRangeV(0, 1);
  }
  for (int i = 0; i < A->Count(); ++i) {
    S->GetPoint(i, 0)->Assign(*A->GetPoint(i));
    S->GetPoint(i, 1)->Assign(*B->GetPoint(i));
  }
  S->CalcKnots();
  return S;
}

// The corners are taken in order round the patch, not row by row: P3 lies opposite P1, at (1, 1),
// and P4 is next to P1, at (0, 1).
std::unique_ptr<TBSplineSurface> BilinearBSplineSurface(const TMVector& P1, const TMVector& P2, const TMVector& P3,
                                                        const TMVector& P4) {
  auto S = std::make_unique<TBSplineSurface>(2, 2);
  S->SetOrderU(2);
  S->SetOrderV(2);
  S->GetPoint(0, 0)->Assign(P1);
  S->GetPoint(1, 0)->Assign(P2);
  S->GetPoint(1, 1)->Assign(P3);
  S->GetPoint(0, 1)->Assign(P4);
  S->CalcKnots();
  return S;
}

// Spreads a net over the four corners and lowers each order to the number of points in its
// direction, as a higher one could not be evaluated.
std::unique_ptr<TBSplineSurface> BSplineSurfaceFromCorners(const TMVector& P1, const TMVector& P2, const TMVector& P3,
                                                           const TMVector& P4, int OrderU, int OrderV, int NumU,
                                                           int NumV) {
  auto M = BilinearMesh(P1, P2, P3, P4, NumU, NumV);
  auto S = std::make_unique<TBSplineSurface>(4, 4);
  S->TMesh::Assign(*M);
  S->SetOrderU(std::min(OrderU, S->NumU()));
  S->SetOrderV(std::min(OrderV, S->NumV()));
  S->CalcKnots();
  return S;
}

// Spans the strip between an edge and its projection onto the plane Y = 0: row 0 in V is the edge,
// row 1 the same points with Y set to 0.
std::unique_ptr<TBSplineSurface> CentrelineSurfaceFromEdge(const TBSplineSurface& Surface, TSurfaceEdge Edge) {
  auto E = Surface.ExtractEdge(Edge);
  auto S = std::make_unique<TBSplineSurface>(E->Count(), 2);
  for (int i = 0; i < E->Count(); ++i) {
    S->GetPoint(i, 0)->Assign(*E->GetPoint(i));
    TRPoint* P = S->GetPoint(i, 1);
    P->Assign(*E->GetPoint(i));
    P->Y = 0;
  }
  S->SetOrderU(E->Order());
  S->SetOrderV(2);
  // Builds the V knots while the surface is still open. The edge may bring a non-uniform type,
  // whose knots are not derived, and V would then be left with all zeros.
  S->CalcKnots();
  S->SetKnotType(E->KnotType());
  S->SetKnotsU(E->Knots());
  S->CalcKnots();
  return S;
}

// The handle length, per unit of radius, of a cubic Bezier arc of angle Theta. The first term
// alone puts the arc's midpoint on the circle; the second shortens the handles slightly. For a
// quarter turn they are 0.552285 and 0.000370, which gives 0.551915. The result has the sign of
// Theta, so a negative angle turns the handles round.
double RevolutionArcFactor(double Theta) {
  const double t = std::tan(Theta / 4), c = std::cos(Theta / 4);
  return 4.0 / 3.0 * t - 0.03552442 * c * c * std::pow(t, 5);
}

// U follows the curve and V the rotation, which is made of equal cubic arcs of at most a quarter
// turn. The arcs are polynomial, so circles are approximated closely rather than met exactly.
std::unique_ptr<TBSplineSurface> SurfaceOfRevolution(const TBSpline& Curve, const TMVectorLine& Axis, double Angle) {
  // Written as a negated comparison so that a NaN angle is rejected as well.
  if (!(std::fabs(Angle) >= 1e-9))
    throw Exception("SurfaceOfRevolution - Unable to create a zero angle surface of revolution");
  constexpr double Pi = std::numbers::pi;
  Angle = std::clamp(Angle, -2 * Pi, 2 * Pi);
  // Whole quarter turns are not rounded up to a further arc.
  const int c = std::max(1, static_cast<int>(std::ceil(std::fabs(Angle) / (Pi / 2) - 1e-12)));
  const double Theta = Angle / c;

  // Neighbouring arcs share their end row, so each adds three. A turn of 270 degrees has c = 3 and
  // 10 rows; its knots are four 0s, three 1s, three 2s and four 3s, 14 in all, which is 10 plus
  // the order 4.
  const int NumU = Curve.Count(), NumV = 3 * c + 1;
  auto Current = Curve.Copy();
  Current->CalcKnot();
  auto S = std::make_unique<TBSplineSurface>(NumU, NumV);
  S->SetOrderU(Current->Order());
  S->SetOrderV(4);
  S->SetKnotType(ktNonUniform);
  S->SetKnotsU(Current->Knots());
  std::vector<double> KnotV = {0, 0, 0, 0};
  for (int i = 1; i < c; ++i) KnotV.insert(KnotV.end(), 3, double(i));
  KnotV.insert(KnotV.end(), 4, double(c));
  S->SetKnotsV(std::move(KnotV));

  const TMVector Direction = Axis.Direction.Normalised();
  const TMMatrix R = AxisRotationMatrix(Direction, -Theta);
  const double k = RevolutionArcFactor(Theta);
  for (int p = 0; p < NumU; ++p) {
    const TRPoint& Source = *Curve.GetPoint(p);
    const TMVector P = PointToVector(Source);
    const TMVector C = PointOnLineClosestToPoint(Axis, P);
    // r is the arm from the axis to the point and t the unit direction of travel for a positive
    // Theta. Both are rotated arc by arc.
    TMVector r = Sub(P, C);
    TMVector t = Cross(r.Normalised(), Direction);
    S->GetPoint(p, 0)->Assign(Source);
    for (int i = 0; i < c; ++i) {
      const TMVector A = Add(C, r);
      r = TransformPoint(R, r);
      const TMVector B = Add(C, r);
      const TMVector t1 = TransformPoint(R, t);
      const double L = r.Length();
      // The handle leaving A lies along t and the one arriving at B along t1. The next arc starts
      // with the same t1 and the same length, so the surface stays smooth across the triple knot.
      S->GetPoint(p, 3 * i + 1)->Assign(Add(A, Mul(t, k * L)));
      S->GetPoint(p, 3 * i + 2)->Assign(Sub(B, Mul(t1, k * L)));
      S->GetPoint(p, 3 * i + 3)->Assign(B);
      t = t1;
    }
  }
  S->CalcKnots();
  return S;
}

// Gives four quarter arcs and 13 rows in V; the last row comes back to the first but is stored
// separately.
std::unique_ptr<TBSplineSurface> FullSurfaceOfRevolution(const TBSpline& Curve, const TMVectorLine& Axis) {
  return SurfaceOfRevolution(Curve, Axis, 2 * std::numbers::pi);
}

std::unique_ptr<TBSplineSurface> LoftedSurface(const TBSplineList& BSplines, TLoftFit Fit,
                                               TLoftEndCondition FirstEndCondition,
                                               TLoftEndCondition LastEndCondition) {
  if (BSplines.Count() < 2) throw Exception("LoftedSurface - Need at least two BSplines to create a BSpline Surface");
  auto List = BSplines.Copy();
  const int n = List->Count();
  auto Curve = [&](int k) { return List->GetBSpline(k); };
  for (int k = 0; k < n; ++k) Curve(k)->CalcKnot();
  // Sorting comes before the direction check, because each curve is compared with its neighbour in
  // the final order. That neighbour has already been turned, so one pass aligns them all.
  List->SortNearestMidPosition();
  for (int k = 1; k < n; ++k)
    if (Curve(k)->Count() > 0 && Curve(k - 1)->Count() > 0 && RunsAgainst(*Curve(k - 1), *Curve(k)))
      Curve(k)->ReversePointOrder();

  // One order and one knot vector for all curves.
  int Order = 2;
  for (int k = 0; k < n; ++k) Order = std::max(Order, Curve(k)->Order());
  for (int k = 0; k < n; ++k) {
    RaiseToOrder(*Curve(k), Order);
    Curve(k)->NormaliseKnotVector();
  }
  // Collects the knots of all curves first and then gives each curve those it lacks, so that every
  // one can become a row of the same net.
  TKnotVector Merged(OwnKnots(*Curve(0)));
  for (int k = 1; k < n; ++k) Merged.Merge(OwnKnots(*Curve(k)));
  for (int k = 0; k < n; ++k) {
    auto Missing = Merged.Differences(OwnKnots(*Curve(k)));
    if (Missing->Count() > 0) Curve(k)->InsertKnots(*Missing);
  }
  const int NumV = Curve(0)->Count();
  for (int k = 1; k < n; ++k)
    if (Curve(k)->Count() != NumV) throw Exception("LoftedSurface - The curves could not be given one knot vector");

  int NumU = 0, OrderU = 0;
  if (n == 2) {
    NumU = 2;
    OrderU = 2;
  } else if (Fit == lfGrevilleAbscissa) {
    NumU = n;
    OrderU = n < 4 ? n : 4;
  } else {
    // A cubic through n curves, one at each distinct knot of its range, has n + 2 rows. The two
    // beyond the number of curves are settled by the end conditions.
    NumU = n + 2;
    OrderU = 4;
  }
  // The auxiliary curve across the curves carries the new direction's knots and basis.
  TBSpline Aux(OrderU);
  // The points of Aux only fix its count, and with it the number of knots and basis functions;
  // their positions are not used.
  for (int i = 0; i < NumU; ++i) Aux.Add(double(i), 0.0, 0.0);
  Aux.CalcKnot();
  if (Fit == lfChordLength && n > 2) {
    // t[k] is the mean distance between matching control points, summed up to curve k. The inner
    // knots are spaced in proportion: three curves 1 and 3 apart give t = 0, 1, 4 and put the
    // middle one at a quarter of the range. The end knots keep their values.
    std::vector<double> t(static_cast<size_t>(n), 0.0);
    for (int k = 1; k < n; ++k) {
      double Sum = 0;
      for (int i = 0; i < NumV; ++i)
        Sum += DistanceBetweenPoints(PointToVector(*Curve(k)->GetPoint(i)), PointToVector(*Curve(k - 1)->GetPoint(i)));
      t[static_cast<size_t>(k)] = t[static_cast<size_t>(k - 1)] + (NumV > 0 ? Sum / NumV : 0);
    }
    const double Total = t.back();
    // Coincident curves leave the uniform spacing.
    if (Total > 0) {
      const double MaxT = Aux.MaxT();
      Aux.SetKnotType(ktNonUniform);
      for (int k = 1; k <= n - 2; ++k) Aux.SetKnot(k + 3, MaxT * t[static_cast<size_t>(k)] / Total);
    }
  }

  auto S = std::make_unique<TBSplineSurface>(NumU, NumV);
  S->SetOrderU(OrderU);
  S->SetOrderV(Order);
  S->SetKnotType(ktNonUniform);
  S->SetKnotsU(OwnKnots(Aux));
  S->SetKnotsV(OwnKnots(*Curve(0)));
  auto C = [&](int k, int j) { return PointToVector(*Curve(k)->GetPoint(j)); };
  auto SetRow = [&](int Row, int j, const TMVector& P) { S->GetPoint(Row, j)->Assign(P); };

  if (n == 2) {
    for (int j = 0; j < NumV; ++j) {
      SetRow(0, j, C(0, j));
      SetRow(1, j, C(1, j));
    }
  } else if (Fit == lfGrevilleAbscissa) {
    auto G = GrevilleAbscissae(NumU, OrderU, Aux.Knots());
    TZtMatrix A(n, n);
    for (int r = 1; r <= n - 1; ++r) {
      Aux.CalcBasis(G->GetValue(r - 1));
      for (int c = 1; c <= n; ++c) A.SetElement(r, c, Aux.Basis()[static_cast<size_t>(c - 1)]);
    }
    TLUDecomposition LU;
    LU.Decompose(A);
    TZtMatrix B(n, 3 * NumV);
    for (int j = 0; j < NumV; ++j)
      for (int k = 0; k < n; ++k) {
        const TMVector P = C(k, j);
        B.SetElement(k + 1, 3 * j + 1, P.X);
        B.SetElement(k + 1, 3 * j + 2, P.Y);
        B.SetElement(k + 1, 3 * j + 3, P.Z);
      }
    auto X = LU.BackSubstitition(B);
    for (int j = 0; j < NumV; ++j)
      for (int k = 0; k < n; ++k)
        SetRow(k, j, {X->GetElement(k + 1, 3 * j + 1), X->GetElement(k + 1, 3 * j + 2), X->GetElement(k + 1, 3 * j + 3)});
  } else {
    // Rows 0 and n + 1 are the end curves; rows 1..n are solved for, except one that a Bessel
    // condition fixes in advance. Curve k lies at the parameter Aux.Knot[k + 3].
    const int N = NumU;
    auto Bessel = [&](int j, int c0, int c1, int c2, double a, double b, double c) {
      const double s = (c - b) / (c - a), q = 1 - s;
      const TMVector I = Mul(Sub(Sub(C(c1, j), Mul(C(c0, j), s * s)), Mul(C(c2, j), q * q)), 1 / (2 * s * q));
      return Add(Mul(Add(Mul(C(c0, j), s), Mul(I, q)), 2.0 / 3.0), Mul(C(c0, j), 1.0 / 3.0));
    };
    const bool FirstFixed = FirstEndCondition == lecBessel, LastFixed = LastEndCondition == lecBessel;
    std::vector<int> Unknown; // the rows solved for, in order
    for (int r = 1; r <= n; ++r)
      if (!(r == 1 && FirstFixed) && !(r == n && LastFixed)) Unknown.push_back(r);
    // The 1-based matrix column of a row, or 0 for a row that is fixed and thus not an unknown.
    auto Column = [&](int Row) {
      for (size_t i = 0; i < Unknown.size(); ++i)
        if (Unknown[i] == Row) return static_cast<int>(i) + 1;
      return 0;
    };
    const int Size = static_cast<int>(Unknown.size());
    // An equation: coefficients of the rows (1..n) and the right-hand side's curve (or -1 for 0).
    struct TEquation {
      std::vector<double> Coefficient;
      int Curve = -1;
    };
    std::vector<TEquation> Equations;
    // Without a Bessel condition the first three rows are evenly spaced: row 0 - 2 row 1 + row 2 =
    // 0. Row 0 is curve 0 and moves to the right-hand side, leaving 2 row 1 - row 2 = curve 0. The
    // last end mirrors this.
    if (!FirstFixed) {
      TEquation E{std::vector<double>(static_cast<size_t>(n + 2), 0.0), 0};
      E.Coefficient[1] = 2;
      E.Coefficient[2] = -1;
      Equations.push_back(E);
    }
    // Makes the surface pass through inner curve k at its knot. The basis functions of rows 0 and
    // n + 1 vanish there when the knots are distinct, so coefficients for rows 1..n suffice.
    // Together with the end equations there are as many equations as unknown rows.
    for (int k = 1; k <= n - 2; ++k) {
      TEquation E{std::vector<double>(static_cast<size_t>(n + 2), 0.0), k};
      Aux.CalcBasis(Aux.Knot(k + 3));
      for (int r = 1; r <= n; ++r) E.Coefficient[static_cast<size_t>(r)] = Aux.Basis()[static_cast<size_t>(r)];
      Equations.push_back(E);
    }
    if (!LastFixed) {
      TEquation E{std::vector<double>(static_cast<size_t>(n + 2), 0.0), n - 1};
      E.Coefficient[static_cast<size_t>(n)] = 2;
      E.Coefficient[static_cast<size_t>(n - 1)] = -1;
      Equations.push_back(E);
    }
    std::vector<TMVector> Fixed1(static_cast<size_t>(NumV)), FixedN(static_cast<size_t>(NumV));
    for (int j = 0; j < NumV; ++j) {
      if (FirstFixed)
        Fixed1[static_cast<size_t>(j)] = Bessel(j, 0, 1, 2, Aux.Knot(OrderU - 1), Aux.Knot(OrderU), Aux.Knot(OrderU + 1));
      // The same construction seen from the far end. The parameters descend, but s and q are
      // ratios of differences and come out as before.
      if (LastFixed)
        FixedN[static_cast<size_t>(j)] = Bessel(j, n - 1, n - 2, n - 3, Aux.Knot(N), Aux.Knot(N - 1), Aux.Knot(N - 2));
    }
    if (Size > 0) {
      TZtMatrix A(Size, Size);
      // Three columns for each control point along the curves, one a coordinate, so a single
      // decomposition serves the whole net.
      TZtMatrix B(Size, 3 * NumV);
      for (int e = 0; e < Size; ++e) {
        const TEquation& E = Equations[static_cast<size_t>(e)];
        for (int c = 1; c <= Size; ++c) A.SetElement(e + 1, c, E.Coefficient[static_cast<size_t>(Unknown[static_cast<size_t>(c - 1)])]);
        for (int j = 0; j < NumV; ++j) {
          TMVector Rhs = E.Curve >= 0 ? C(E.Curve, j) : TMVector{};
          // The share of a fixed row is known, so it is taken off the right-hand side.
          if (FirstFixed && Column(1) == 0)
            Rhs = Sub(Rhs, Mul(Fixed1[static_cast<size_t>(j)], E.Coefficient[1]));
          if (LastFixed && Column(n) == 0)
            Rhs = Sub(Rhs, Mul(FixedN[static_cast<size_t>(j)], E.Coefficient[static_cast<size_t>(n)]));
          B.SetElement(e + 1, 3 * j + 1, Rhs.X);
          B.SetElement(e + 1, 3 * j + 2, Rhs.Y);
          B.SetElement(e + 1, 3 * j + 3, Rhs.Z);
        }
      }
      TLUDecomposition LU;
      LU.Decompose(A);
      auto X = LU.BackSubstitition(B);
      for (int j = 0; j < NumV; ++j)
        for (int c = 1; c <= Size; ++c)
          SetRow(Unknown[static_cast<size_t>(c - 1)], j,
                 {X->GetElement(c, 3 * j + 1), X->GetElement(c, 3 * j + 2), X->GetElement(c, 3 * j + 3)});
    }
    for (int j = 0; j < NumV; ++j) {
      SetRow(0, j, C(0, j));
      SetRow(n + 1, j, C(n - 1, j));
      if (FirstFixed) SetRow(1, j, Fixed1[static_cast<size_t>(j)]);
      if (LastFixed) SetRow(n, j, FixedN[static_cast<size_t>(j)]);
    }
  }
  S->CalcKnots();
  return S;
}

// Samples the surface on a grid, then refines the best sample with damped Newton steps on the
// squared distance. U and V receive the parameters of the returned point. The search is local
// after the sampling, so the grid decides which of several near regions is found.
TMVector BSplineSurfaceClosestPoint(TBSplineSurface& Surface, const TMVector& Point, double& U, double& V) {
  Surface.CalcKnots();
  const int NumU = Surface.NumU(), NumV = Surface.NumV();
  const double MinU = Surface.MinU(), MinV = Surface.MinV(), dU = Surface.dU(), dV = Surface.dV();
  // Four intervals a control point: 4 points in U give 17 samples.
  const int a = 4 * NumU, b = 4 * NumV;
  double Best = std::numeric_limits<double>::max();
  double u = MinU, v = MinV;
  for (int i = 0; i <= a; ++i)
    for (int j = 0; j <= b; ++j) {
      // The last samples are the far edges themselves, not a rounding short of them.
      const double su = a == 0 ? MinU : i == a ? Surface.MaxU() : MinU + dU * i / a,
                   sv = b == 0 ? MinV : j == b ? Surface.MaxV() : MinV + dV * j / b;
      const double d = DistanceBetweenPoints(Surface.Fuv(su, sv), Point);
      if (d < Best) {
        Best = d;
        u = su;
        v = sv;
      }
    }
  // Confines the refinement to four sample intervals either side of the best sample, cut off at
  // the surface's range, so that a long Newton step cannot leave for another region.
  const double StepU = NumU > 0 ? dU / NumU : 0, StepV = NumV > 0 ? dV / NumV : 0;
  const double LoU = std::max(MinU, u - StepU), HiU = std::min(Surface.MaxU(), u + StepU);
  const double LoV = std::max(MinV, v - StepV), HiV = std::min(Surface.MaxV(), v + StepV);
  // A step is kept only when it comes closer (halved while it does not); where the surface's
  // curvature makes the Newton system indefinite the Gauss-Newton step, always downhill, is taken.
  // The result is therefore never farther than the best sample.
  TSurfaceDerivatives D = Surface.Derivatives(u, v);
  Best = DistanceBetweenPoints(D.Q, Point);
  for (int Step = 0; Step < 101; ++Step) {
    const TMVector r = Sub(D.Q, Point);
    if (r.Length() <= 1e-6) break;
    // f and g are the derivatives of half the squared distance in u and v; both are zero where the
    // offset r is perpendicular to the surface. The J values are its second derivatives.
    const double f = Dot(r, D.Qu), g = Dot(r, D.Qv);
    double J11 = Dot(D.Qu, D.Qu) + Dot(r, D.Quu), J12 = Dot(D.Qu, D.Qv) + Dot(r, D.Quv),
           J22 = Dot(D.Qv, D.Qv) + Dot(r, D.Qvv);
    if (!(J11 > 0 && J11 * J22 - J12 * J12 > 0)) {
      J11 = Dot(D.Qu, D.Qu);
      J12 = Dot(D.Qu, D.Qv);
      J22 = Dot(D.Qv, D.Qv);
    }
    const double Det = J11 * J22 - J12 * J12;
    // A singular system (a degenerate point of the surface) has no Newton step.
    if (!(std::fabs(Det) > 0) || !std::isfinite(Det)) break;
    const double du = (-f * J22 + g * J12) / Det, dv = (-g * J11 + f * J12) / Det;
    double u1 = std::clamp(u + du, LoU, HiU), v1 = std::clamp(v + dv, LoV, HiV);
    if (!std::isfinite(u1) || !std::isfinite(v1)) break;
    bool Closer = false;
    for (int Halving = 0; Halving < 30; ++Halving) {
      // Estimates the movement in space rather than in parameters, so the tolerance does not
      // depend on the knot range. Leaving here keeps Closer false and ends the outer loop too.
      if (Mul(D.Qu, u1 - u).Length() + Mul(D.Qv, v1 - v).Length() <= 1e-6) break;
      const TSurfaceDerivatives Dn = Surface.Derivatives(u1, v1);
      const double d = DistanceBetweenPoints(Dn.Q, Point);
      if (d < Best) {
        Best = d;
        u = u1;
        v = v1;
        D = Dn;
        Closer = true;
        break;
      }
      // Halves the step towards the current point, which also keeps the trial inside the window.
      u1 = (u + u1) / 2;
      v1 = (v + v1) / 2;
    }
    if (!Closer) break;
  }
  U = u;
  V = v;
  return D.Q;
}

TMVector BSplineSurfaceClosestPoint(TBSplineSurface& Surface, const TMVector& Point) {
  double U = 0, V = 0;
  return BSplineSurfaceClosestPoint(Surface, Point, U, V);
}

// Edge, Point and T are written only when an edge with points is found. T is the parameter on that
// edge's curve. On a tie the edge earlier in the list wins, as only a strictly smaller distance
// replaces the best.
void NearestBSplineSurfaceEdge(TBSplineSurface& Surface, const TMVectorLine& Line, TSurfaceEdge& Edge,
                               TMVector& Point, double& T) {
  Surface.CalcKnots();
  double Best = std::numeric_limits<double>::max();
  for (TSurfaceEdge E : {seUMin, seVMin, seUMax, seVMax}) {
    auto Curve = Surface.ExtractEdge(E);
    if (Curve->Count() == 0) continue;
    double t = 0;
    const TMVector Q = BSplineClosestPointToLine(*Curve, Line, t);
    const double d = DistanceFromPointToLine(Q, Line);
    if (d < Best) {
      Best = d;
      Edge = E;
      Point = Q;
      T = t;
    }
  }
}

TMVector NearestBSplineSurfaceEdge(TBSplineSurface& Surface, const TMVectorLine& Line) {
  // Starting values for the outputs, which the search leaves untouched when no edge has points.
  TSurfaceEdge Edge = seUMin;
  TMVector Point;
  double T = 0;
  NearestBSplineSurfaceEdge(Surface, Line, Edge, Point, T);
  return Point;
}

// Turns the mouse position into a ray of the view and searches the edges with it, so nearness is
// measured in space, not in pixels.
void NearestBSplineSurfaceEdgeToMouse(const TPoint& APoint, TBSplineSurface& Surface, IGraphics& View,
                                      TMVector& Point, double& T, TSurfaceEdge& Edge) {
  NearestBSplineSurfaceEdge(Surface, View.MouseRay(APoint), Edge, Point, T);
}

} // namespace hulvane
