#include "crossnet/surface/CNBorderSamples.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/PolygonList.h"

namespace hulvane {

namespace {

using namespace vecmath;

using TPointKey = std::tuple<double, double, double>;

TPointKey BorderKey(const TMVector& P) { return {P.X, P.Y, P.Z}; }

TMVector BorderCorner(const TPolygon& APolygon, int AIndex) {
  const TRPoint* R = APolygon.GetPoint(AIndex);
  return {R->X, R->Y, R->Z};
}

// A point placed on an open edge: the polygon, the edge (from corner Edge to the next) and where
// along it.
struct TBorderInsertion {
  int Edge;
  double T;
  TMVector Point;
};

} // namespace

std::vector<TMVector> CNBorderRunPoints(const TCNBorderRuns& ARuns, int ADensity) {
  std::vector<TMVector> Result;
  for (const TCNBorderRun& R : ARuns) {
    const int N = R.Count > 0 ? R.Count : ADensity;
    if (N < 1 || !R.Curve) continue;
    const double Lo = std::min(R.Lo, R.Hi), Hi = std::max(R.Lo, R.Hi);
    // Samples within a billionth of the stretch of its ends are its corners.
    const double Margin = 1e-9 * (Hi - Lo);
    for (int K = 0; K <= N; ++K) {
      const double T = R.From + (R.To - R.From) * K / N;
      if (T <= Lo + Margin || T >= Hi - Margin) continue;
      Result.push_back(PointToVector(*R.Curve->Ft(T)));
    }
  }
  return Result;
}

void CNInsertBorderPoints(TPolygonList& AList, const std::vector<TMVector>& APoints) {
  if (APoints.empty()) return;
  // The open edges: those one polygon alone uses (corners compared exactly: neighbouring polygons
  // of one tessellation share their corners' values).
  std::map<std::pair<TPointKey, TPointKey>, int> Uses;
  auto EdgeKey = [](const TMVector& A, const TMVector& B) {
    const TPointKey KA = BorderKey(A), KB = BorderKey(B);
    return KA < KB ? std::make_pair(KA, KB) : std::make_pair(KB, KA);
  };
  for (int I = 0; I < AList.Count(); ++I) {
    const TPolygon& P = *AList.GetPolygon(I);
    for (int K = 0; K < P.Count(); ++K) ++Uses[EdgeKey(BorderCorner(P, K), BorderCorner(P, (K + 1) % P.Count()))];
  }
  struct TOpenEdge {
    int Polygon, Edge;
    TMVector A, B;
  };
  std::vector<TOpenEdge> Open;
  for (int I = 0; I < AList.Count(); ++I) {
    const TPolygon& P = *AList.GetPolygon(I);
    for (int K = 0; K < P.Count(); ++K) {
      const TMVector A = BorderCorner(P, K), B = BorderCorner(P, (K + 1) % P.Count());
      if (Uses[EdgeKey(A, B)] == 1) Open.push_back({I, K, A, B});
    }
  }
  std::map<int, std::vector<TBorderInsertion>> ByPolygon;
  for (const TMVector& X : APoints) {
    const TOpenEdge* Best = nullptr;
    double BestDistance = 0, BestT = 0;
    bool OnCorner = false;
    for (const TOpenEdge& E : Open) {
      const TMVector D = Sub(E.B, E.A);
      const double L2 = Dot(D, D);
      if (!(L2 > 0)) continue;
      const double T = Dot(Sub(X, E.A), D) / L2;
      if (T < 0 || T > 1) continue;
      const double Distance = Len(Sub(X, Add(E.A, Mul(D, T))));
      // A point on the curve lies off the chord by the curve's sag, a small part of the chord.
      if (Distance > 0.25 * std::sqrt(L2)) continue;
      if (Best == nullptr || Distance < BestDistance) {
        Best = &E;
        BestDistance = Distance;
        BestT = T;
        const double Tiny = 1e-9 * std::sqrt(L2);
        OnCorner = Len(Sub(X, E.A)) <= Tiny || Len(Sub(X, E.B)) <= Tiny;
      }
    }
    if (Best == nullptr || OnCorner) continue;
    ByPolygon[Best->Polygon].push_back({Best->Edge, BestT, X});
  }
  if (ByPolygon.empty()) return;

  // The split polygons are replaced by their fans, in the list's order.
  std::vector<std::unique_ptr<TPolygon>> Fans;
  std::vector<int> Split;
  for (auto& [Index, Insertions] : ByPolygon) {
    const TPolygon& P = *AList.GetPolygon(Index);
    std::sort(Insertions.begin(), Insertions.end(),
              [](const TBorderInsertion& A, const TBorderInsertion& B) { return A.Edge != B.Edge ? A.Edge < B.Edge : A.T < B.T; });
    // The polygon's ring with the points in place; the corners' places in it.
    std::vector<TMVector> Ring;
    std::vector<bool> IsCorner;
    std::array<bool, 4> EdgeSplit{};
    size_t Next = 0;
    for (int K = 0; K < P.Count(); ++K) {
      Ring.push_back(BorderCorner(P, K));
      IsCorner.push_back(true);
      for (; Next < Insertions.size() && Insertions[Next].Edge == K; ++Next) {
        Ring.push_back(Insertions[Next].Point);
        IsCorner.push_back(false);
        EdgeSplit[static_cast<size_t>(K)] = true;
      }
    }
    int SplitEdges = 0;
    for (bool S : EdgeSplit) SplitEdges += S;
    const size_t N = Ring.size();
    if (P.Count() == 3 && SplitEdges == 1) {
      // A fan from the corner opposite the split edge.
      size_t Apex = 0;
      for (int K = 0; K < 3; ++K)
        if (EdgeSplit[static_cast<size_t>((K + 1) % 3)]) {
          // Edge K + 1 runs from corner K + 1 to K + 2: corner K is opposite it.
          size_t Place = 0;
          for (int C = 0, Seen = -1; C < static_cast<int>(N); ++C)
            if (IsCorner[static_cast<size_t>(C)] && ++Seen == K) Place = static_cast<size_t>(C);
          Apex = Place;
        }
      for (size_t K = 1; K + 1 < N; ++K)
        Fans.push_back(MakeTriangle(Ring[Apex], Ring[(Apex + K) % N], Ring[(Apex + K + 1) % N]));
    } else {
      // A fan from the centre of the corners, which lies in a triangle's plane.
      TMVector Centre{};
      for (int K = 0; K < P.Count(); ++K) Centre = Add(Centre, BorderCorner(P, K));
      Centre = Mul(Centre, 1.0 / P.Count());
      for (size_t K = 0; K < N; ++K) Fans.push_back(MakeTriangle(Centre, Ring[K], Ring[(K + 1) % N]));
    }
    Split.push_back(Index);
  }
  for (auto It = Split.rbegin(); It != Split.rend(); ++It) AList.Delete(*It);
  for (std::unique_ptr<TPolygon>& F : Fans) AList.Add(std::move(F));
}

std::unique_ptr<TPolygonList> CNBorderSampledPolygons(std::unique_ptr<TPolygonList> Base, TSurface& ASurface,
                                                      const TCNBorderRuns& ARuns, TDigitisationQuality Quality,
                                                      int GroupCount) {
  if (!Base || ARuns.empty()) return Base;
  // The density every surface of the network is sampled with at this quality.
  int UDensity = 0, VDensity = 0;
  ASurface.TSurface::Digitisation(Quality, GroupCount, UDensity, VDensity);
  std::vector<TMVector> Points = CNBorderRunPoints(ARuns, std::max(UDensity, 1));
  if (Quality == sdoHydrostatics)
    for (TMVector& P : Points) P = {RoundToThousandth(P.X), RoundToThousandth(P.Y), RoundToThousandth(P.Z)};
  CNInsertBorderPoints(*Base, Points);
  return Base;
}

} // namespace hulvane
