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

// Outline triangulation. Points are plain positions; N is the outline's unit normal.
using TOutline = std::vector<TMVector>;

// Positive when the turn from U to V is counter-clockwise about N, negative when clockwise, 0
// when they are parallel.
double TurnSign(const TMVector& U, const TMVector& V, const TMVector& N) {
  const TMVector W = NormaliseVector(Cross(ProjectVectorOntoPlane(N, U), ProjectVectorOntoPlane(N, V)));
  return VectorLength(VectorAdd(W, N)) - 1;
}

bool DiagonalInsideCorner(const TMVector& P, const TMVector& Q, const TMVector& Prev, const TMVector& Next,
                          const TMVector& N) {
  const TMVector A = Sub(Q, P), B = Sub(Prev, P), C = Sub(Next, P);
  if (TurnSign(C, B, N) > 0) return TurnSign(C, A, N) > 0 && TurnSign(A, B, N) > 0;
  return TurnSign(C, A, N) > 0 || TurnSign(A, B, N) > 0;
}

// Parallel lines count as crossing, so such diagonals are never taken.
bool SegmentsCross(const TMVector& A, const TMVector& B, const TMVector& C, const TMVector& D) {
  const TClosestApproach R = ClosestPointsOfTwoLines({A, Sub(B, A)}, {C, Sub(D, C)});
  if (R.Kind == 0) return true;
  return R.T1 >= 0 && R.T1 <= 1 && R.T2 >= 0 && R.T2 <= 1;
}

TMVector OutlineNormal(const TOutline& O) {
  TPolyline P;
  for (const TMVector& V : O) P.Add(V);
  return P.PlaneNormal();
}

bool IsValidDiagonal(const TOutline& O, int A, int B, const TMVector& N) {
  if (A == B) return false;
  const int Count = static_cast<int>(O.size());
  const TMVector& Prev = O[(A + Count - 1) % Count];
  const TMVector& Next = O[(A + 1) % Count];
  if (!DiagonalInsideCorner(O[A], O[B], Prev, Next, N)) return false;
  for (int K = 1; K <= Count; ++K) {
    const int K0 = K - 1, K1 = K % Count;
    if (K0 == A || K0 == B || K1 == A || K1 == B) continue;
    if (SegmentsCross(O[A], O[B], O[K0], O[K1])) return false;
  }
  return true;
}

TOutline CyclicSubOutline(const TOutline& O, int A, int B) {
  const int Count = static_cast<int>(O.size());
  TOutline R;
  for (int I = A;; I = (I + 1) % Count) {
    R.push_back(O[I]);
    if (I == B) break;
  }
  return R;
}

void ProcessPolygon(const TOutline& O, TPolygonList& Result) {
  const int Count = static_cast<int>(O.size());
  if (Count < 3) throw Exception("Polygon.MeshPolyline.ProcessPolygon - A Polyline with less than 3 points was encounted");
  if (Count == 3) {
    Result.Add(MakeTriangle(O[0], O[1], O[2]));
    return;
  }
  const TMVector N = OutlineNormal(O);
  for (int I = 0; I < Count; ++I)
    for (int J = 0; J < Count; ++J) {
      if (J == I || J == I - 1 || J == I + 1) continue;
      if ((I == 0 && J == Count - 1) || (I == Count - 1 && J == 0)) continue;
      if (!IsValidDiagonal(O, I, J, N)) continue;
      // Both halves are smaller than the outline, so the recursion ends.
      ProcessPolygon(CyclicSubOutline(O, I, J), Result);
      ProcessPolygon(CyclicSubOutline(O, J, I), Result);
      return;
    }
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
  for (const TRPoint* P : APolyline) O.push_back(PointToVector(*P));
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
