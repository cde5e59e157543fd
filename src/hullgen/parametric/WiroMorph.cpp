/*
 * Pastes the part of a local B-spline surface that sticks out of a main one into the main net,
 * giving one surface. MergeLocalSurface works on copies: it turns the local net to run like the
 * main one, boxes the local points outside the main surface and the main points inside the local
 * one, and inserts knots until both boxes have equally many rows each way. Local points then
 * overwrite main points one for one, and the edge of the pasted region is smoothed. The Selected
 * marks on the net points carry the result of one step to the next, so the order matters.
 */
#include "hullgen/parametric/WiroMorph.h"

#include <algorithm>
#include <cmath>

#include "foundation/VectorArithmetic.h"
#include "hullgen/parametric/BSPTree.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CurveAnalysis.h"
#include "kernel/GeneratedCurve.h"
#include "kernel/Surface.h"

namespace hulvane {

namespace {

using namespace vecmath;

// The length of the sum of two perpendicular unit vectors: a shorter sum means they are more than
// 90 degrees apart. At 60 degrees the sum is 1.73 long, at 120 degrees it is 1.
const double Root2 = std::sqrt(2.0);

TMVector At(const TMesh& S, int I, int J) { return Vec(S.PointAt(I, J)); }

TMVector Mid(const TMVector& A, const TMVector& B) { return Mul(Add(A, B), 0.5); }

// The unit directions in which a net's U and V run: from the middle of its first row (column) to
// the middle of its last.
TMVector DirectionU(const TMesh& S) {
  const int U = S.NumU() - 1, V = S.NumV() - 1;
  return Unit(Sub(Mid(At(S, U, 0), At(S, U, V)), Mid(At(S, 0, 0), At(S, 0, V))));
}

TMVector DirectionV(const TMesh& S) {
  const int U = S.NumU() - 1, V = S.NumV() - 1;
  return Unit(Sub(Mid(At(S, 0, V), At(S, U, V)), Mid(At(S, 0, 0), At(S, U, 0))));
}

// The net point at index Along in Direction and Across in the other direction.
TMVector Along(const TMesh& S, TTType Direction, int Along, int Across) {
  return Direction == ttU ? At(S, Along, Across) : At(S, Across, Along);
}

int NumIn(const TMesh& S, TTType Direction) { return Direction == ttU ? S.NumU() : S.NumV(); }

// A selection box seen from one direction: Min to Max runs along it, AcrossMin to AcrossMax along
// the other, all inclusive. It lets one routine serve both U and V.
struct TBoxSpan {
  int Min, Max, AcrossMin, AcrossMax;
};

TBoxSpan Span(const TSelectionBox& Box, TTType Direction) {
  if (Direction == ttU) return {Box.MinU, Box.MaxU, Box.MinV, Box.MaxV};
  return {Box.MinV, Box.MaxV, Box.MinU, Box.MaxU};
}

// Rule sees the point before its mark is overwritten, so it can return P.Selected to keep the old
// mark.
void SelectBy(TMesh& S, const auto& Rule) {
  for (int I = 0; I < S.NumU(); ++I)
    for (int J = 0; J < S.NumV(); ++J) {
      TRPoint& P = *S.GetPoint(I, J);
      P.Selected = Rule(I, J, P);
    }
}

// The extent check: each side of the main box moves out by one row when the next main row
// outside lies closer to the local part's edge than the box's own edge row.
void WidenToLocalEdges(const TMesh& M, TSelectionBox& Box, const TMesh& L, const TSelectionBox& LBox) {
  if (Box.MinU > 0) {
    const TMVector c = Mid(At(L, LBox.MinU, LBox.MinV), At(L, LBox.MinU, LBox.MaxV));
    const TMVector p = Mid(At(M, Box.MinU - 1, Box.MinV), At(M, Box.MinU - 1, Box.MaxV));
    const TMVector q = Mid(At(M, Box.MinU, Box.MinV), At(M, Box.MinU, Box.MaxV));
    if (Len(Sub(q, c)) > Len(Sub(p, c))) --Box.MinU;
  }
  if (Box.MaxU < M.NumU() - 1) {
    const TMVector c = Mid(At(L, LBox.MaxU, LBox.MinV), At(L, LBox.MaxU, LBox.MaxV));
    const TMVector p = Mid(At(M, Box.MaxU, Box.MinV), At(M, Box.MaxU, Box.MaxV));
    const TMVector q = Mid(At(M, Box.MaxU + 1, Box.MinV), At(M, Box.MaxU + 1, Box.MaxV));
    if (Len(Sub(q, c)) < Len(Sub(p, c))) ++Box.MaxU;
  }
  if (Box.MinV > 0) {
    const TMVector c = Mid(At(L, LBox.MinU, LBox.MinV), At(L, LBox.MaxU, LBox.MinV));
    const TMVector p = Mid(At(M, Box.MinU, Box.MinV - 1), At(M, Box.MaxU, Box.MinV - 1));
    const TMVector q = Mid(At(M, Box.MinU, Box.MinV), At(M, Box.MaxU, Box.MinV));
    if (Len(Sub(q, c)) > Len(Sub(p, c))) --Box.MinV;
  }
  if (Box.MaxV < M.NumV() - 1) {
    const TMVector c = Mid(At(L, LBox.MinU, LBox.MaxV), At(L, LBox.MaxU, LBox.MaxV));
    const TMVector p = Mid(At(M, Box.MinU, Box.MaxV), At(M, Box.MaxU, Box.MaxV));
    const TMVector q = Mid(At(M, Box.MinU, Box.MaxV + 1), At(M, Box.MaxU, Box.MaxV + 1));
    if (Len(Sub(q, c)) < Len(Sub(p, c))) ++Box.MaxV;
  }
}

// The interpolating cubic through the four points, evaluated where (I, J) falls between the inner
// two by its distances to them.
TMVector SplineAcross(const TMVector& P0, const TMVector& P1, const TMVector& P2, const TMVector& P3,
                      const TMVector& Point) {
  TCSpline Spline;
  for (const TMVector& P : {P0, P1, P2, P3}) Spline.Add(P);
  Spline.GenerateCurve();
  const double d1 = Len(Sub(P1, Point)), d2 = Len(Sub(P2, Point));
  // With Point at distance 1 from P1 and 3 from P2, T is 0.25 and the spline is read at 1.25. When
  // all three coincide the middle is taken instead of dividing by zero.
  const double T = d1 + d2 > 0 ? d1 / (d1 + d2) : 0.5;
  const std::unique_ptr<TRPoint> R = Spline.Ft(1 + T);
  return R ? Vec(*R) : Mid(P1, P2);
}

} // namespace

int DirectionSign(const TMVector& A, const TMVector& B) { return Len(Add(Unit(A), Unit(B))) < Root2 ? -1 : 1; }

// The share of the path A-B-C that lies before B: distances 1 and 3 give 0.25. Three coinciding
// points give 0.5.
double ChordRatio(const TMVector& A, const TMVector& B, const TMVector& C) {
  const double AB = Len(Sub(B, A)), BC = Len(Sub(C, B));
  return AB + BC > 0 ? AB / (AB + BC) : 0.5;
}

void OrientLocalSurface(const TMesh& M, TMesh& L) {
  if (M.NumU() < 1 || M.NumV() < 1 || L.NumU() < 1 || L.NumV() < 1) return;
  const TMVector MU = DirectionU(M), MV = DirectionV(M);
  // The swap must come first, because the two flip tests compare U with U and V with V. The local
  // directions are computed afresh for each test, as every swap or flip changes them.
  if (std::fabs(Dot(DirectionU(L), MV)) > std::fabs(Dot(DirectionU(L), MU))) L.FlipUV();
  if (Len(Add(DirectionU(L), MU)) < Root2) L.FlipU();
  if (Len(Add(DirectionV(L), MV)) < Root2) L.FlipV();
}

TSelectionBox SelectionExtent(const TMesh& S) {
  // The box starts inverted, so the first selected point sets all four bounds; if none is selected
  // it stays inverted and a default box is returned.
  TSelectionBox Box{S.NumU(), -1, S.NumV(), -1};
  for (int I = 0; I < S.NumU(); ++I)
    for (int J = 0; J < S.NumV(); ++J)
      if (S.PointAt(I, J).Selected) {
        Box.MinU = std::min(Box.MinU, I);
        Box.MaxU = std::max(Box.MaxU, I);
        Box.MinV = std::min(Box.MinV, J);
        Box.MaxV = std::max(Box.MaxV, J);
      }
  if (Box.Empty()) return {};
  return Box;
}

// The plane stands upright on the surface along the row: it holds the chord between the row's two
// end points and the summed point normals. Only the across range of MainBox is used, so Index may
// lie beyond the box in Direction.
TMPlane RowPlane(const TMesh& M, const TSelectionBox& MainBox, TTType Direction, int Index) {
  const TBoxSpan S = Span(MainBox, Direction);
  TMVector n{};
  for (int K = S.AcrossMin; K <= S.AcrossMax; ++K) {
    TMVector Normal;
    if (Direction == ttU)
      MeshPointNormal(M, Index, K, Normal);
    else
      MeshPointNormal(M, K, Index, Normal);
    n = Add(n, Normal);
  }
  n = Unit(n);
  const TMVector First = Along(M, Direction, Index, S.AcrossMin);
  const TMVector t = Unit(Sub(Along(M, Direction, Index, S.AcrossMax), First));
  TMPlane Plane;
  Plane.Normal = Unit(Cross(n, t));
  Plane.Offset = Dot(Plane.Normal, First);
  return Plane;
}

double RowPlaneDistance(const TMesh& L, const TSelectionBox& LocalBox, TTType Direction, int Row, const TMPlane& P) {
  const TBoxSpan S = Span(LocalBox, Direction);
  auto Distance = [&](int Across) { return Dot(P.Normal, Along(L, Direction, Row, Across)) - P.Offset; };
  return Distance(S.AcrossMin) + Distance(S.AcrossMax);
}

double EdgeRatio(const TMesh& L, const TSelectionBox& LocalBox, TTType Direction, int A, int B, int Best) {
  const TBoxSpan S = Span(LocalBox, Direction);
  auto Ratio = [&](int Across) {
    return ChordRatio(Along(L, Direction, A, Across), Along(L, Direction, B, Across), Along(L, Direction, Best, Across));
  };
  return (Ratio(S.AcrossMin) + Ratio(S.AcrossMax)) / 2;
}

// Walks main and local rows in step from the start of both boxes and inserts a knot at the first
// place where they disagree, until the main box has as many rows as the local one. MainBox itself
// is not updated, so the caller must grow it. On false, M may already hold some inserted knots and
// should be dropped.
bool InsertMatchingKnots(TBSplineSurface& M, const TSelectionBox& MainBox, const TMesh& L, TTType Direction,
                         const TSelectionBox& LocalBox) {
  M.CalcKnots();
  const TBoxSpan Main = Span(MainBox, Direction), Local = Span(LocalBox, Direction);
  const int pos0 = Main.Min;
  // Counted in steps between rows: local rows 2 to 7 need 5, and main rows 4 to 6 have 2, so three
  // knots go in. A main box that already has enough rows gets none.
  const int need = Local.Max - Local.Min;
  int last = Main.Max;
  int c = Local.Min;
  int pos = pos0;
  int best = -1;
  while (last - pos0 < need) {
    const TMPlane P = RowPlane(M, MainBox, Direction, pos + 1);
    double Smallest = MaxDouble;
    for (int l = c + 1; l <= Local.Max - 1; ++l) {
      const double m = std::fabs(RowPlaneDistance(L, LocalBox, Direction, l, P));
      if (m < Smallest) {
        Smallest = m;
        best = l;
      }
    }
    if (best == c + 1) {
      // The next local row lies on the next main row: nothing to insert there.
      ++pos;
      ++c;
      continue;
    }
    // Places the new row in proportion to the local spacing: if row c+1 lies a quarter of the way
    // from c to best, the knot goes a quarter of the way from Low to High. Once the walk has
    // reached the last local row but one, the search has no candidates, best still equals c, and
    // the ratio is 0.5.
    const double t = EdgeRatio(L, LocalBox, Direction, c, c + 1, best);
    const int Order = Direction == ttU ? M.OrderU() : M.OrderV();
    const double Low = Direction == ttU ? M.KnotU(pos + 1) : M.KnotV(pos + 1);
    const double High = Direction == ttU ? M.KnotU(pos + Order) : M.KnotV(pos + Order);
    const double Knot = TruncToDecimals(Low + (High - Low) * t, 4);
    const int Before = NumIn(M, Direction);
    if (Direction == ttU)
      M.InsertKnotU(Knot);
    else
      M.InsertKnotV(Knot);
    // A knot on the end of the vector adds no row; more passes would only repeat it.
    if (NumIn(M, Direction) != Before + 1) return false;
    ++last;
    // Inserting a knot moves neighbouring main rows, so matches found earlier no longer hold and
    // the walk starts again.
    pos = pos0;
    c = Local.Min;
  }
  return true;
}

// The bend of the net at a point in the section along Direction, signed by the side it bulges to:
// positive towards the net normal. It depends on the turning angle alone, not on the point
// spacing.
double SectionCurvature(const TMesh& S, TTType Direction, int I, int J) {
  TMVector C;
  TMVector Prev, Next;
  const TMVector P = At(S, I, J);
  if (Direction == ttU) {
    MeshPointTangentV(S, I, J, C);
    Prev = At(S, std::max(I - 1, 0), J);
    Next = At(S, std::min(I + 1, S.NumU() - 1), J);
  } else {
    MeshPointTangentU(S, I, J, C);
    Prev = At(S, I, std::max(J - 1, 0));
    Next = At(S, I, std::min(J + 1, S.NumV() - 1));
  }
  C = Unit(C);
  const TMVector a = Sub(P, Prev), b = Sub(Next, P);
  // Removing the part along the crossing tangent C leaves only the turn within the section, so a
  // skewed net does not count as bent.
  const TMVector u1 = Unit(Sub(a, Mul(C, Dot(a, C)))), u2 = Unit(Sub(b, Mul(C, Dot(b, C))));
  const TMVector d = Unit(Sub(Unit(a), Unit(b)));
  const double h = Len(Add(u1, u2));
  // h is twice the cosine of half the turning angle, and k works out as twice the sine of that
  // half: a 60 degree turn gives h = 1.73 and k = 1. A straight run (h = 2) and a full reversal (h
  // = 0) give 0, which also keeps asin within its range and avoids dividing by zero.
  const double k = (h == 0 || h >= 2) ? 0 : 2 * std::sin(2 * std::asin(h / 2)) / h;
  TMVector N;
  MeshPointNormal(S, I, J, N);
  return DirectionSign(d, N) * k;
}

// Compares each section's bend at the point with the same section's bend at the neighbours beside
// it, allowing twice the crossing bend as slack. With side values 0.1 and 0.2 and crossing values
// 0.05 and 0.1, the U section may lie between 0 and 0.4. The point needs neighbours on all four
// sides.
bool NeedsSmoothing(const TMesh& S, int I, int J) {
  const double kUm = SectionCurvature(S, ttV, I - 1, J), kUp = SectionCurvature(S, ttV, I + 1, J);
  const double kVm = SectionCurvature(S, ttU, I, J - 1), kVp = SectionCurvature(S, ttU, I, J + 1);
  const double k0 = SectionCurvature(S, ttU, I, J), k1 = SectionCurvature(S, ttV, I, J);
  const double lowU = std::min(kVm, kVp) - 2 * std::fabs(std::min(kUm, kUp));
  const double highU = std::max(kVm, kVp) + 2 * std::fabs(std::max(kUm, kUp));
  const double lowV = std::min(kUm, kUp) - 2 * std::fabs(std::min(kVm, kVp));
  const double highV = std::max(kUm, kUp) + 2 * std::fabs(std::max(kVm, kVp));
  // Keeps a flat area, where all the values and bounds are 0, from counting as uneven.
  const double Margin = 1e-4;
  return k0 <= lowU - Margin || k0 >= highU + Margin || k1 <= lowV - Margin || k1 >= highV + Margin;
}

void SmoothNetPoint(TMesh& S, int I, int J) {
  if (!(I > 0 && I < S.NumU() - 1 && J > 0 && J < S.NumV() - 1)) return;
  if (!NeedsSmoothing(S, I, J)) return;
  const TMVector P = At(S, I, J);
  // Next to the border the second neighbour does not exist, so the clamp repeats the edge point.
  auto U = [&](int K) { return At(S, std::clamp(K, 0, S.NumU() - 1), J); };
  auto V = [&](int K) { return At(S, I, std::clamp(K, 0, S.NumV() - 1)); };
  // The point itself is left out of both splines and only decides where they are read, so an
  // outlying position does not pull the curves towards it.
  const TMVector Pu = SplineAcross(U(I - 2), U(I - 1), U(I + 1), U(I + 2), P);
  const TMVector Pv = SplineAcross(V(J - 2), V(J - 1), V(J + 1), V(J + 2), P);
  const TRPoint Smoothed(Mid(Pu, Pv));
  S.SetPoint(I, J, Smoothed);
}

// Sweeps inwards from each of the four sides of the box and smooths the first selected point met
// on every line. Points change in place, so later sweeps see the results of earlier ones.
void SmoothSelectionEdges(TMesh& M, const TSelectionBox& Box) {
  SmoothNetPoint(M, 3, 8);
  auto Selected = [&](int I, int J) { return M.PointAt(I, J).Selected; };
  auto SmoothInU = [&](int I, int J) {
    // With 10 rows only indices 2 to 6 pass, so the rows nearest the border stay as they are.
    if (Selected(I, J) && 1 < I && I < M.NumU() - 3) SmoothNetPoint(M, I, J);
  };
  auto SmoothInV = [&](int I, int J) {
    if (Selected(I, J) && 1 < J && J < M.NumV() - 3) SmoothNetPoint(M, I, J);
  };
  for (int J = Box.MinV; J <= Box.MaxV; ++J) {
    // The walk stops two rows short of the far side at the latest; if the point there is not
    // selected, SmoothInU skips it.
    int I = Box.MinU;
    while (!Selected(I, J) && I < Box.MaxU - 2) ++I;
    SmoothInU(I, J);
  }
  for (int J = Box.MinV; J <= Box.MaxV; ++J) {
    int I = Box.MaxU;
    while (!Selected(I, J) && I > Box.MinU + 2) --I;
    SmoothInU(I, J);
  }
  for (int I = Box.MinU; I <= Box.MaxU; ++I) {
    int J = Box.MinV;
    while (!Selected(I, J) && J < Box.MaxV - 2) ++J;
    SmoothInV(I, J);
  }
  for (int I = Box.MinU; I <= Box.MaxU; ++I) {
    int J = Box.MaxV;
    while (!Selected(I, J) && J > Box.MinV + 2) --J;
    SmoothInV(I, J);
  }
}

// The caller owns the returned surface, and neither argument is changed.
std::unique_ptr<TBSplineSurface> MergeLocalSurface(const TBSplineSurface& MainSurface,
                                                   const TBSplineSurface& LocalSurface) {
  std::unique_ptr<TBSplineSurface> M = MainSurface.Copy();
  // What is returned, untouched, when there is nothing to paste or the knots cannot be matched.
  std::unique_ptr<TBSplineSurface> Unchanged = MainSurface.Copy();
  if (M->NumU() < 2 || M->NumV() < 2 || LocalSurface.NumU() < 2 || LocalSurface.NumV() < 2) {
    return Unchanged;
  }
  std::unique_ptr<TBSplineSurface> L = LocalSurface.Copy();
  // Must precede the boxes, since a flip or swap renumbers the local net's rows and columns.
  OrientLocalSurface(*M, *L);

  TSelectionBox LocalBox;
  {
    TBSPTree Tree;
    Tree.AddMesh(*M);
    SelectBy(*L, [&](int, int, const TRPoint& P) { return Tree.LocatePoint(P) == bspOut; });
    LocalBox = SelectionExtent(*L);
  }
  // The local net's points do not move from here on (only their selection marks change): its
  // partition, the costliest part of a merge, is built once for both of its uses.
  TBSPTree LocalTree;
  LocalTree.AddMesh(*L);
  TSelectionBox MainBox;
  {
    const TMaxMin Bounds = L->Size();
    // The bounding box test spares the tree search for main points far from the local net.
    SelectBy(*M, [&](int, int, const TRPoint& P) { return PointInMaxMin(P, Bounds) && LocalTree.LocatePoint(P) == bspIn; });
    MainBox = SelectionExtent(*M);
  }
  // Nothing of the local net sticks out, or nothing of the main net lies inside it: there is
  // nothing to paste.
  if (LocalBox.Empty() || MainBox.Empty()) {
    return Unchanged;
  }
  WidenToLocalEdges(*M, MainBox, *L, LocalBox);

  M->CalcKnots();
  if (!InsertMatchingKnots(*M, MainBox, *L, ttU, LocalBox)) {
    return Unchanged;
  }
  // Rows 4 to 6 matched to local rows 2 to 7 become 4 to 9. This must happen before the V pass,
  // whose row planes span the box's whole U range.
  MainBox.MaxU += (LocalBox.MaxU - LocalBox.MinU) - (MainBox.MaxU - MainBox.MinU);
  if (!InsertMatchingKnots(*M, MainBox, *L, ttV, LocalBox)) {
    return Unchanged;
  }
  MainBox.MaxV += (LocalBox.MaxV - LocalBox.MinV) - (MainBox.MaxV - MainBox.MinV);
  if (MainBox.MaxU >= M->NumU() || MainBox.MaxV >= M->NumV()) {
    return Unchanged;
  }

  // The inserted knots have changed the main net, so the marks in the box are made afresh. Points
  // on the local boundary now count too, whereas the first marking took only those inside.
  SelectBy(*M, [&](int I, int J, const TRPoint& P) {
    return MainBox.Contains(I, J) ? LocalTree.LocatePoint(P) != bspOut : P.Selected;
  });
  // Both boxes now have equal size, so a constant shift pairs their points: with local rows from 2
  // and main rows from 4, dU is -2 and main row 4 takes local row 2.
  const int dU = LocalBox.MinU - MainBox.MinU, dV = LocalBox.MinV - MainBox.MinV;
  for (int I = MainBox.MinU; I <= MainBox.MaxU; ++I)
    for (int J = MainBox.MinV; J <= MainBox.MaxV; ++J) {
      TRPoint& P = *M->GetPoint(I, J);
      if (P.Selected) P.Assign(L->PointAt(I + dU, J + dV));
    }
  SmoothSelectionEdges(*M, MainBox);
  // Done last, because pasting and smoothing have both replaced points; it covers the whole net,
  // not just the box.
  for (int I = 0; I < M->NumU(); ++I)
    for (int J = 0; J < M->NumV(); ++J) M->GetPoint(I, J)->R = 1;
  return M;
}

} // namespace hulvane
