#include "kernel/PolylineMeshing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineResampling.h"
#include "kernel/SectionPolylines.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Outline triangulation. Points are plain positions.
using TOutline = std::vector<TMVector>;

// The outline's points projected onto its own plane, turning counter-clockwise there, with the
// tolerance below which a doubled triangle area counts as zero.
struct TEarPlane {
  std::vector<double> X, Y;
  double AreaTolerance = 0;
};

// Twice the signed area of the triangle A, B, C in the outline's plane.
double EarTwiceArea(const TEarPlane& E, int A, int B, int C) {
  return (E.X[B] - E.X[A]) * (E.Y[C] - E.Y[A]) - (E.Y[B] - E.Y[A]) * (E.X[C] - E.X[A]);
}

// The outline's vector area (the sum of the cross products of consecutive points): its length
// is twice the enclosed area and it points the way the outline turns counter-clockwise about.
TMVector OutlineAreaVector(const TOutline& O) {
  TMVector Sum;
  const size_t Count = O.size();
  for (size_t I = 0; I < Count; ++I) Sum = Add(Sum, Cross(O[I], O[(I + 1) % Count]));
  return Sum;
}

// False when the outline encloses no area (all points on one line, or loops cancelling out).
bool ProjectOutline(const TOutline& O, TEarPlane& E) {
  double Extent = 0;
  for (const TMVector& P : O)
    Extent = std::max({Extent, std::fabs(P.X - O[0].X), std::fabs(P.Y - O[0].Y), std::fabs(P.Z - O[0].Z)});
  const TMVector AreaVector = OutlineAreaVector(O);
  E.AreaTolerance = 1e-12 * Extent * Extent;
  if (!(Len(AreaVector) > E.AreaTolerance)) return false;
  const TMVector N = Unit(AreaVector);
  // A first axis in the plane, along the coordinate axis most nearly perpendicular to N.
  TMVector Seed{1, 0, 0};
  if (std::fabs(N.Y) <= std::fabs(N.X) && std::fabs(N.Y) <= std::fabs(N.Z)) Seed = {0, 1, 0};
  else if (std::fabs(N.Z) <= std::fabs(N.X) && std::fabs(N.Z) <= std::fabs(N.Y)) Seed = {0, 0, 1};
  const TMVector U = Unit(Cross(Seed, N)), V = Cross(N, U);
  for (const TMVector& P : O) {
    const TMVector D = Sub(P, O[0]);
    E.X.push_back(DotProduct(D, U));
    E.Y.push_back(DotProduct(D, V));
  }
  return true;
}

// Clips ears off a closed outline that turns counter-clockwise in its plane. An ear is a corner
// that turns strictly left and whose triangle with its two neighbours holds no other point of the
// remaining outline, not even on its sides; cutting it off along the diagonal between the
// neighbours leaves a smaller simple outline, and a simple outline always has such a corner, so n
// points give n - 2 triangles. Whether a corner is an ear only changes for the two neighbours of a
// clipped corner, so each clip costs one pass over the outline: O(n^2) in all.
void ProcessPolygon(const TOutline& O, TPolygonList& Result) {
  const int Count = static_cast<int>(O.size());
  if (Count < 3) throw Exception("Polygon.MeshPolyline.ProcessPolygon - A Polyline with less than 3 points was encounted");
  TEarPlane E;
  if (!ProjectOutline(O, E)) return;
  std::vector<int> Prev(Count), Next(Count);
  for (int I = 0; I < Count; ++I) {
    Prev[I] = (I + Count - 1) % Count;
    Next[I] = (I + 1) % Count;
  }
  const double Tol = E.AreaTolerance;
  auto Convex = [&](int I) { return EarTwiceArea(E, Prev[I], I, Next[I]) > Tol; };
  auto SameSpot = [&](int A, int B) { return E.X[A] == E.X[B] && E.Y[A] == E.Y[B]; };
  auto IsEar = [&](int I) {
    if (!Convex(I)) return false;
    const int A = Prev[I], C = Next[I];
    for (int J = Next[C]; J != A; J = Next[J]) {
      // A point where the outline touches itself at a corner of the triangle does not block it.
      if (SameSpot(J, A) || SameSpot(J, I) || SameSpot(J, C)) continue;
      if (EarTwiceArea(E, A, I, J) >= -Tol && EarTwiceArea(E, I, C, J) >= -Tol && EarTwiceArea(E, C, A, J) >= -Tol)
        return false;
    }
    return true;
  };
  std::vector<char> Ear(Count);
  for (int I = 0; I < Count; ++I) Ear[I] = IsEar(I);
  auto Clip = [&](int I) {
    const int A = Prev[I], C = Next[I];
    Result.Add(MakeTriangle(O[A], O[I], O[C]));
    Next[A] = C;
    Prev[C] = A;
  };
  // Trying the corner after the next one first cuts a convex outline into a zigzag of
  // well-shaped triangles (0 1 2, 2 3 4, ...) rather than a fan of slivers.
  int Cursor = 1 % Count, Remaining = Count;
  while (Remaining > 3) {
    int Found = -1;
    for (int K = 0, I = Cursor; K < Remaining; ++K, I = Next[I])
      if (Ear[I]) {
        Found = I;
        break;
      }
    // A simple outline always has an ear; an outline crossing itself may have none left, and
    // then its first left-turning corner is cut off all the same so that every point is used.
    for (int K = 0, I = Cursor; Found < 0 && K < Remaining; ++K, I = Next[I])
      if (Convex(I)) Found = I;
    if (Found < 0) return;
    const int A = Prev[Found], C = Next[Found];
    Clip(Found);
    --Remaining;
    Ear[A] = IsEar(A);
    Ear[C] = IsEar(C);
    Cursor = Next[C];
  }
  if (Convex(Cursor)) Clip(Cursor);
}

// A corner of a plate: Y and Z of P, X of P moved by DX.
TMVector PlateCorner(const TRPoint& P, double DX) { return {P.X + DX, P.Y, P.Z}; }

} // namespace

void MeshBetweenPolylines(const TPolyline& A, const TPolyline& B, TPolygonList& AList) {
  const auto L = LinkPolylinesByKnuckles(A, B);
  for (int K = 0; K + 1 < L->Count(); ++K) {
    const int a = L->GetLink(K)->N1, c = L->GetLink(K)->N2;
    const int b = L->GetLink(K + 1)->N1, d = L->GetLink(K + 1)->N2;
    if (a < 0 || b < 0 || a >= A.Count() || b >= A.Count() || c < 0 || d < 0 || c >= B.Count() || d >= B.Count())
      continue;
    if (a == b)
      AList.Add(MakeTriangle(*A[a], *B[c], *B[d]));
    else if (c == d)
      AList.Add(MakeTriangle(*A[a], *B[c], *A[b]));
    else
      AList.Add(MakeQuad(*A[a], *B[c], *B[d], *A[b]));
  }
}

std::unique_ptr<TPolygonList> MeshPolylineList(const TPolylineList& AList) {
  auto Result = std::make_unique<TPolygonList>();
  for (int I = 1; I < AList.Count(); ++I) MeshBetweenPolylines(*AList[I - 1], *AList[I], *Result);
  return Result;
}

std::unique_ptr<TPolygonList> MeshRedistributedPolylines(const TPolylineList& AList, double KnuckleAngle,
                                                         double Spacing) {
  TPolylineList Copies;
  for (const auto& P : AList) {
    auto C = P->Copy();
    RedistributeBetweenKnuckles(*C, KnuckleAngle, Spacing);
    Copies.Add(std::move(C));
  }
  return MeshPolylineList(Copies);
}

std::unique_ptr<TPolygonList> MeshPolyline(const TPolyline& APolyline) {
  auto Result = std::make_unique<TPolygonList>();
  TOutline O;
  for (const TRPoint* P : APolyline) {
    if (!std::isfinite(P->X) || !std::isfinite(P->Y) || !std::isfinite(P->Z)) return Result;
    // A point repeating the one before adds no corner.
    if (O.empty() || !SameVector(O.back(), PointToVector(*P))) O.push_back(PointToVector(*P));
  }
  // The closing point repeats the first one.
  while (O.size() >= 3 && SameVector(O.front(), O.back())) O.pop_back();
  if (O.size() > 2) ProcessPolygon(O, *Result);
  return Result;
}

std::unique_ptr<TPolygonList> PlateStripMesh(const TPolyline& ASection, double Width, double Thickness) {
  auto Result = std::make_unique<TPolygonList>();
  auto V = ASection.Copy();
  RemoveCoincidentPoints(*V);
  if (V->Count() < 2) return Result;
  auto W = V->Copy();
  OffsetSectionPolyline(*W, -Thickness);
  const double H = Width / 2;
  const int N = std::min(V->Count(), W->Count());
  for (int D = 0; D + 1 < N; ++D) {
    const int C = D + 1;
    const TRPoint &Vd = *(*V)[D], &Vc = *(*V)[C], &Wd = *(*W)[D], &Wc = *(*W)[C];
    Result->Add(MakeQuad(PlateCorner(Vd, H), PlateCorner(Wd, H), PlateCorner(Wc, H), PlateCorner(Vc, H)));
    Result->Add(MakeQuad(PlateCorner(Vc, -H), PlateCorner(Wc, -H), PlateCorner(Wd, -H), PlateCorner(Vd, -H)));
    Result->Add(MakeQuad(PlateCorner(Wd, -H), PlateCorner(Wd, H), PlateCorner(Wc, H), PlateCorner(Wc, -H)));
    Result->Add(MakeQuad(PlateCorner(Vc, -H), PlateCorner(Vc, H), PlateCorner(Vd, H), PlateCorner(Vd, -H)));
  }
  Result->MakeAllTriangles();
  return Result;
}

std::unique_ptr<TPolygonList> SectionPlatesMesh(const TPolylineList& AList, double Width, double Thickness) {
  auto Result = std::make_unique<TPolygonList>();
  for (const auto& P : AList) {
    auto Plate = PlateStripMesh(*P, Width, Thickness);
    Result->TransferList(*Plate);
  }
  return Result;
}

std::unique_ptr<TPolygonList> SubdividePolygon(const TPolygon& APolygon) {
  auto Result = std::make_unique<TPolygonList>();
  if (!APolygon.P1() || !APolygon.P2() || !APolygon.P3()) return Result;
  const TRPoint &P1 = *APolygon.P1(), &P2 = *APolygon.P2(), &P3 = *APolygon.P3();
  if (APolygon.PolygonType() != ptQuad || !APolygon.P4()) {
    const auto C = APolygon.Centre();
    Result->Add(MakeTriangle(P1, P2, *C));
    Result->Add(MakeTriangle(P2, P3, *C));
    Result->Add(MakeTriangle(P3, P1, *C));
    return Result;
  }
  const TRPoint& P4 = *APolygon.P4();
  const auto M12 = PointMidPoint(P1, P2), M34 = PointMidPoint(P3, P4);
  const auto M23 = PointMidPoint(P2, P3), M41 = PointMidPoint(P4, P1);
  if (PointDistance(*M23, *M41) < PointDistance(*M12, *M34)) {
    Result->Add(MakeQuad(P1, P2, *M23, *M41));
    Result->Add(MakeQuad(P3, P4, *M41, *M23));
  } else {
    Result->Add(MakeQuad(P4, P1, *M12, *M34));
    Result->Add(MakeQuad(P2, P3, *M34, *M12));
  }
  return Result;
}

std::unique_ptr<TPolygonList> SubdividePolygons(const TPolygons& APolygons) {
  auto Result = std::make_unique<TPolygonList>();
  for (const TPolygon* P : APolygons) {
    auto Pieces = SubdividePolygon(*P);
    Result->TransferList(*Pieces);
  }
  return Result;
}

bool SameEdge(const TRPoint& A, const TRPoint& B, const TRPoint& C, const TRPoint& D) {
  return (SamePoint(A, C) && SamePoint(B, D)) || (SamePoint(A, D) && SamePoint(B, C));
}

namespace {

// The first shared edge in the order A's edges, then B's: the indices of their first corners.
bool FindSharedEdge(const TPolygon& A, const TPolygon& B, int& EdgeA, int& EdgeB) {
  const int NA = A.Count(), NB = B.Count();
  for (int I = 0; I < NA; ++I) {
    const TRPoint *A1 = A.GetPoint(I), *A2 = A.GetPoint((I + 1) % NA);
    if (!A1 || !A2) return false;
    for (int J = 0; J < NB; ++J) {
      const TRPoint *B1 = B.GetPoint(J), *B2 = B.GetPoint((J + 1) % NB);
      if (!B1 || !B2) return false;
      if (SameEdge(*A1, *A2, *B1, *B2)) {
        EdgeA = I;
        EdgeB = J;
        return true;
      }
    }
  }
  return false;
}

// Two points of a face beside its shared edge (the edge starting at corner E).
void PointsOffEdge(const TPolygon& F, int E, const TRPoint*& First, const TRPoint*& Second) {
  const int N = F.Count();
  if (N == 3) {
    First = F.GetPoint((E + 2) % 3);
    Second = F.GetPoint(E);
  } else {
    First = F.GetPoint((E + 2) % 4);
    Second = F.GetPoint((E + 3) % 4);
  }
}

} // namespace

bool PolygonsShareEdge(const TPolygon& A, const TPolygon& B) {
  int EA, EB;
  return FindSharedEdge(A, B, EA, EB);
}

namespace {

// The parameters (each within [0, 1]) of the closest points of segments P0-P1 and Q0-Q1.
void ClosestSegmentParameters(const TMVector& P0, const TMVector& P1, const TMVector& Q0, const TMVector& Q1,
                              double& S, double& T) {
  const TMVector D1 = Sub(P1, P0), D2 = Sub(Q1, Q0), R = Sub(P0, Q0);
  const double A = DotProduct(D1, D1), E = DotProduct(D2, D2), F = DotProduct(D2, R);
  S = 0;
  T = 0;
  if (A < 1e-18 && E < 1e-18) return;
  if (A < 1e-18) {
    T = std::clamp(F / E, 0.0, 1.0);
    return;
  }
  const double C = DotProduct(D1, R);
  if (E < 1e-18) {
    S = std::clamp(-C / A, 0.0, 1.0);
    return;
  }
  const double B = DotProduct(D1, D2), Denominator = A * E - B * B;
  S = Denominator > 1e-18 ? std::clamp((B * F - C * E) / Denominator, 0.0, 1.0) : 0.0;
  T = (B * S + F) / E;
  if (T < 0) {
    T = 0;
    S = std::clamp(-C / A, 0.0, 1.0);
  } else if (T > 1) {
    T = 1;
    S = std::clamp((B - C) / A, 0.0, 1.0);
  }
}

} // namespace

bool PolygonEdgesCross(const TPolygon& A, const TPolygon& B) {
  if (PolygonsShareEdge(A, B)) return true;
  const int NA = A.Count(), NB = B.Count();
  constexpr double Tolerance = 1e-4, Inner = 1e-9;
  for (int I = 0; I < NA; ++I) {
    const TRPoint *A1 = A.GetPoint(I), *A2 = A.GetPoint((I + 1) % NA);
    if (!A1 || !A2) return false;
    for (int J = 0; J < NB; ++J) {
      const TRPoint *B1 = B.GetPoint(J), *B2 = B.GetPoint((J + 1) % NB);
      if (!B1 || !B2) return false;
      const TMVector P0 = PointToVector(*A1), P1 = PointToVector(*A2), Q0 = PointToVector(*B1), Q1 = PointToVector(*B2);
      double S = 0, T = 0;
      ClosestSegmentParameters(P0, P1, Q0, Q1, S, T);
      // Meeting at a shared corner only is no crossing.
      if ((S <= Inner || S >= 1 - Inner) && (T <= Inner || T >= 1 - Inner)) continue;
      const TMVector PS{P0.X + S * (P1.X - P0.X), P0.Y + S * (P1.Y - P0.Y), P0.Z + S * (P1.Z - P0.Z)};
      const TMVector QT{Q0.X + T * (Q1.X - Q0.X), Q0.Y + T * (Q1.Y - Q0.Y), Q0.Z + T * (Q1.Z - Q0.Z)};
      if (DistanceBetweenPoints(PS, QT) < Tolerance) return true;
    }
  }
  return false;
}

std::unique_ptr<TPolygon> MergeAdjacentPolygons(const TPolygon& A, TPolygon& B) {
  int EA, EB;
  if (!FindSharedEdge(A, B, EA, EB)) return nullptr;
  const auto NA = A.Normal(), NB = B.Normal();
  if (PointDistance(*NA, *NB) > std::sqrt(2.0)) {
    B.FlipNormal();
    if (!FindSharedEdge(A, B, EA, EB)) return nullptr;
  }
  const TRPoint *A1, *A2, *B1, *B2;
  PointsOffEdge(A, EA, A1, A2);
  PointsOffEdge(B, EB, B1, B2);
  return MakeQuad(*A1, *A2, *B1, *B2);
}

std::unique_ptr<TPolygonList> ClipPolygonListByPlane(const TPolygonList& AList, int Side, const TMPlane& APlane) {
  TMPlane Plane = APlane;
  if (Side == 1) Plane = {VectorNegate(APlane.Normal), -APlane.Offset};
  auto Result = std::make_unique<TPolygonList>();
  for (const TPolygon* P : AList) {
    if (!P->P1() || !P->P2() || !P->P3()) continue;
    auto Clip = [&](const TRPoint& X, const TRPoint& Y, const TRPoint& Z) {
      const auto T = MakeTriangle(X, Y, Z);
      Result->Add(ClippedPolygonArea(*T, Plane));
    };
    Clip(*P->P1(), *P->P2(), *P->P3());
    if (P->PolygonType() == ptQuad && P->P4()) Clip(*P->P1(), *P->P3(), *P->P4());
  }
  Result->MakeAllTriangles();
  return Result;
}

TPolygonNearestEdge PolygonNearestEdge(const TPolygon& APolygon, const TRPoint& APoint) {
  TPolygonNearestEdge Result;
  double Best = MaxDouble;
  const int N = APolygon.Count();
  const TMVector P = PointToVector(APoint);
  for (int I = 0; I < N; ++I) {
    const TRPoint *A = APolygon.GetPoint(I), *B = APolygon.GetPoint((I + 1) % N);
    if (!A || !B) return Result;
    const TMVector Pi = PointToVector(*A), Pj = PointToVector(*B);
    const TMVector D = Sub(Pj, Pi);
    const double DD = DotProduct(D, D);
    double T;
    if (std::abs(DD) < 1e-9)
      T = DistanceBetweenPoints(Pj, P) <= DistanceBetweenPoints(Pi, P) ? 1 : 0;
    else
      T = std::clamp(DotProduct(Sub(P, Pi), D) / DD, 0.0, 1.0);
    const TMVector Foot{Pi.X + T * D.X, Pi.Y + T * D.Y, Pi.Z + T * D.Z};
    const double Dist = DistanceBetweenPoints(Foot, P);
    if (Dist < Best) {
      Best = Dist;
      Result.Index = I + 1;
      Result.T = T;
    }
  }
  return Result;
}

} // namespace hulvane
