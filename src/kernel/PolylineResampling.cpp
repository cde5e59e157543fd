#include "kernel/PolylineResampling.h"
#include "foundation/VectorArithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/PolylineAlgorithms.h"

namespace hulvane {

namespace {

// Beyond this many points a spacing is taken as a mistake rather than a request.
constexpr double MaxResampleCount = 1e6;

using vecmath::Vec;

// The nearest integer of a quotient held in single precision, halves to even.
int RoundSingle(double Value) { return static_cast<int>(RoundHalfEven(RoundToSingle(Value))); }

// Finds the point of a polyline nearest a given point, as NearestPointIndex does (the first of
// equally near points, 0 when none is nearer than 1e33), without measuring to every point: the
// points are sorted along the axis on which they spread most, and the search walks outwards from
// the query's place in that order until the gap along the axis alone exceeds the best distance.
// Linking two sections of many points then costs about their number, not its square.
class TNearestPointFinder {
public:
  explicit TNearestPointFinder(const TPolyline& APolyline) : FPolyline(APolyline) {
    const int Count = APolyline.Count();
    TMVector Lo{MaxDouble, MaxDouble, MaxDouble}, Hi{-MaxDouble, -MaxDouble, -MaxDouble};
    for (int i = 0; i < Count; ++i) {
      const TMVector V = Vec(*APolyline.GetPoint(i));
      if (!std::isfinite(V.X) || !std::isfinite(V.Y) || !std::isfinite(V.Z)) {
        FExhaustive = true; // distances that are not numbers admit no pruning
        return;
      }
      Lo = {std::min(Lo.X, V.X), std::min(Lo.Y, V.Y), std::min(Lo.Z, V.Z)};
      Hi = {std::max(Hi.X, V.X), std::max(Hi.Y, V.Y), std::max(Hi.Z, V.Z)};
    }
    const double DX = Hi.X - Lo.X, DY = Hi.Y - Lo.Y, DZ = Hi.Z - Lo.Z;
    FAxis = DX >= DY && DX >= DZ ? 0 : DY >= DZ ? 1 : 2;
    FOrder.reserve(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i) FOrder.push_back({Key(*APolyline.GetPoint(i)), i});
    std::sort(FOrder.begin(), FOrder.end());
  }

  int Nearest(const TRPoint& Q) const {
    const double QKey = Key(Q);
    if (FExhaustive || !std::isfinite(QKey)) return NearestPointIndex(Q, FPolyline);
    int Result = 0;
    double Best = 1e33;
    auto Consider = [&](int Index) {
      const double D = PointDistance(Q, *FPolyline.GetPoint(Index));
      if (D < Best || (D == Best && Index < Result)) {
        Best = D;
        Result = Index;
      }
    };
    // The gap along one axis never exceeds the distance; the margin covers rounding.
    auto Beyond = [&](double Gap) { return Gap * (1 - 1e-9) > Best; };
    const auto Start = std::lower_bound(FOrder.begin(), FOrder.end(), std::pair<double, int>{QKey, -1});
    ptrdiff_t Right = Start - FOrder.begin(), Left = Right - 1;
    const ptrdiff_t Count = static_cast<ptrdiff_t>(FOrder.size());
    while (Left >= 0 || Right < Count) {
      const double LeftGap = Left >= 0 ? QKey - FOrder[Left].first : MaxDouble;
      const double RightGap = Right < Count ? FOrder[Right].first - QKey : MaxDouble;
      if (LeftGap <= RightGap) {
        if (Beyond(LeftGap)) break;
        Consider(FOrder[Left--].second);
      } else {
        if (Beyond(RightGap)) break;
        Consider(FOrder[Right++].second);
      }
    }
    return Result;
  }

private:
  double Key(const TRPoint& P) const { return FAxis == 0 ? P.X : FAxis == 1 ? P.Y : P.Z; }

  const TPolyline& FPolyline;
  std::vector<std::pair<double, int>> FOrder; // key along the axis, point index
  int FAxis = 0;
  bool FExhaustive = false;
};

// Replaces the points and keeps the list's colours and tag.
void ReplacePoints(TPolyline& Polyline, TPolyline& Points) {
  while (Polyline.Count() > 0) Polyline.Delete(Polyline.Count() - 1);
  Polyline.Transfer(Points);
}

struct TSample {
  double T = 0;      // curve parameter
  double Length = 0; // running chord length
};

// Samples the curve at Count parameters evenly spread from MinT to MaxT. The parameter is kept
// with each sample, so any curve serves, whatever its Ft stores in the point's T.
// A curve that parameterises itself on first use (a polyline whose T are all equal) does it now,
// before its parameter range is read.
void PrepareParameters(TCurve& Curve) {
  if (Curve.Count() >= 2 && Curve.MaxT() == Curve.MinT()) (void)Curve.Ft(Curve.MinT());
}

std::vector<TSample> SampleCurve(TCurve& Curve, int Count) {
  PrepareParameters(Curve);
  const double T0 = Curve.MinT(), T1 = Curve.MaxT();
  std::vector<TSample> Samples;
  Samples.reserve(Count);
  TMVector Previous;
  for (int k = 0; k < Count; ++k) {
    const double T = Count > 1 ? T0 + (T1 - T0) * k / (Count - 1) : T0;
    const auto P = Curve.Ft(T);
    if (!P) continue;
    const TMVector V = Vec(*P);
    const double L = Samples.empty() ? 0.0 : Samples.back().Length + DistanceBetweenPoints(Previous, V);
    Samples.push_back({T, L});
    Previous = V;
  }
  return Samples;
}

// The curve at the target lengths Total k / (N - 1), k = 0 to N - 1, the sample index moving
// forward only.
std::unique_ptr<TPolyline> PointsAtLengths(TCurve& Curve, const std::vector<TSample>& Samples,
                                           int N) {
  auto Result = std::make_unique<TPolyline>();
  if (Samples.empty()) return Result;
  const double Total = Samples.back().Length;
  size_t i = std::min<size_t>(1, Samples.size() - 1);
  for (int k = 0; k < N; ++k) {
    const double Target = N > 1 ? Total * k / (N - 1) : 0.0;
    while (i + 1 < Samples.size() && Samples[i].Length < Target) ++i;
    const TSample& A = Samples[i == 0 ? 0 : i - 1];
    const TSample& B = Samples[i];
    double T = B.T;
    const double Span = B.Length - A.Length;
    if (Span > 0) {
      const double U = std::clamp((Target - A.Length) / Span, 0.0, 1.0);
      T = A.T + U * (B.T - A.T);
    }
    Result->IncludePoint(Curve.Ft(T));
  }
  return Result;
}

bool CarriesKnuckleFlags(const TPolyline& Polyline) {
  for (int i = 0; i < Polyline.Count(); ++i) {
    const int N = Polyline.GetPoint(i)->N;
    if (N != 1 && N != -1) return false;
  }
  return true;
}

} // namespace

void MarkKnucklePoints(TCurve& Curve, double Angle) {
  RemoveCoincidentPoints(Curve);
  const int Count = Curve.Count();
  if (Count == 0) return;
  for (int i = 0; i < Count; ++i) Curve.GetPoint(i)->N = -1;
  Curve.GetPoint(0)->N = 1;
  Curve.GetPoint(Count - 1)->N = 1;
  for (int i = 1; i + 1 < Count; ++i) {
    const TMVector P0 = Vec(*Curve.GetPoint(i - 1)), P1 = Vec(*Curve.GetPoint(i)),
                   P2 = Vec(*Curve.GetPoint(i + 1));
    const TMVector D1 = NormaliseVector(VectorSubtract(P0, P1));
    const TMVector D2 = NormaliseVector(VectorSubtract(P1, P2));
    const double Turn = std::acos(std::clamp(DotProduct(D1, D2), -1.0, 1.0));
    const double Used =
        DistanceBetweenPoints(D1, D2) > std::numbers::sqrt2 ? std::numbers::pi - Turn : Turn;
    if (Used > Angle) Curve.GetPoint(i)->N = 1;
  }
}

namespace {

// The number of steps each span of a polyline of ACount points is cut into to reach ATarget
// points; 0 when it is not densified (as many points already, or too few to have a span).
int DensifySteps(int ATarget, int ACount) {
  return ACount < ATarget && ACount > 1 ? std::min(ATarget / (ACount - 1), 15) : 0;
}

// Hands the densified points of the polyline to AVisit in order: the first point, then each
// span's K steps ending at its end point.
template <typename TVisit> void VisitDensifiedPoints(const TPolyline& Polyline, int K, TVisit&& AVisit) {
  AVisit(Vec(*Polyline.GetPoint(0)));
  for (int i = 1; i < Polyline.Count(); ++i) {
    const TMVector A = Vec(*Polyline.GetPoint(i - 1)), B = Vec(*Polyline.GetPoint(i));
    for (int j = 1; j <= K; ++j) AVisit(InterpolateVectors(A, B, double(j) / K));
  }
}

} // namespace

std::unique_ptr<TPolyline> DensifyPolyline(int Target, const TPolyline& Polyline) {
  const int K = DensifySteps(Target, Polyline.Count());
  if (K == 0) return Polyline.Copy();
  auto Result = std::make_unique<TPolyline>();
  VisitDensifiedPoints(Polyline, K, [&](const TMVector& V) { Result->Add(V); });
  return Result;
}

namespace {

// The list-wide state of a polyline as it is when made: what DensifyPolyline's new result has.
bool AsMadeNew(const TPolyline& Polyline) {
  static const TPolyline Fresh;
  return Polyline.Filled() == Fresh.Filled() && Polyline.Colored() == Fresh.Colored() &&
         Polyline.FillColor() == Fresh.FillColor() && Polyline.DrawColor() == Fresh.DrawColor() &&
         Polyline.Tag() == Fresh.Tag();
}

} // namespace

TMaxMin DensifiedPolylineSize(int Target, const TPolyline& Polyline) {
  const int K = DensifySteps(Target, Polyline.Count());
  if (K == 0) return Polyline.Size();
  TMaxMin Box;
  Box.Clear();
  VisitDensifiedPoints(Polyline, K, [&](const TMVector& V) { Box.Add(V); });
  return Box;
}

void DensifyPolylineInto(int Target, const TPolyline& Polyline, std::unique_ptr<TPolyline>& Into) {
  const int Count = Polyline.Count();
  const int K = DensifySteps(Target, Count);
  if (K == 0 || !Into || Into->Count() != 1 + (Count - 1) * K || !AsMadeNew(*Into)) {
    Into = DensifyPolyline(Target, Polyline);
    return;
  }
  int At = 0;
  // The values a point made from the vector has: no name, not selected, R 1, T and N 0.
  VisitDensifiedPoints(Polyline, K, [&](const TMVector& V) {
    TRPoint& P = *Into->GetPoint(At++);
    P.Name.clear();
    P.X = V.X;
    P.Y = V.Y;
    P.Z = V.Z;
    P.R = 1;
    P.T = 0;
    P.N = 0;
    P.Selected = false;
  });
}

void DecimatePolyline(int Target, TPolyline& Polyline) {
  while (Polyline.Count() > Target && Polyline.Count() >= 3) {
    for (int i = 1; i + 1 < Polyline.Count(); ++i) {
      const TMVector A = Vec(*Polyline.GetPoint(i - 1)), B = Vec(*Polyline.GetPoint(i + 1));
      const TMVector D = NormaliseVector(VectorSubtract(A, B));
      TRPoint& P = *Polyline.GetPoint(i);
      if (VectorLength(D) > 0) {
        const double Distance = DistanceFromPointToLine(Vec(P), MakeVectorLine(A, D));
        P.R = Distance * Distance;
      } else {
        P.R = 2 * std::numbers::pi;
      }
    }
    int Smallest = -1;
    double Best = MaxDouble;
    for (int i = 1; i + 1 < Polyline.Count(); ++i)
      if (Polyline.GetPoint(i)->R < Best) {
        Best = Polyline.GetPoint(i)->R;
        Smallest = i;
      }
    // Coordinates that are not numbers leave no candidate: stop rather than loop.
    if (Smallest < 0) return;
    Polyline.Delete(Smallest);
  }
}

std::unique_ptr<TPolyline> ResamplePoints(TCurve& Curve, int Count, bool ByLength) {
  if (Count < 2) throw Exception("ResamplePoints - Count must be at least 2");
  if (Count > MaxResampleCount) throw Exception("ResamplePoints - Count is too large");
  if (!ByLength) {
    PrepareParameters(Curve);
    const double T0 = Curve.MinT(), T1 = Curve.MaxT();
    auto Result = std::make_unique<TPolyline>();
    for (int k = 0; k < Count; ++k) Result->IncludePoint(Curve.Ft(T0 + (T1 - T0) * k / (Count - 1)));
    return Result;
  }
  return PointsAtLengths(Curve, SampleCurve(Curve, 4 * Count - 3), Count);
}

std::unique_ptr<TPolyline> ResampleCurveBySpacing(TCurve& Curve, double Spacing) {
  if (!(Spacing > 0)) throw Exception("ResampleCurveBySpacing - Spacing must be greater than 0");
  const auto Samples = SampleCurve(Curve, 797);
  if (Samples.empty()) return std::make_unique<TPolyline>();
  const double L = Samples.back().Length;
  if (!(L / Spacing < MaxResampleCount))
    throw Exception("ResampleCurveBySpacing - Spacing is too small for the curve");
  int N = std::max(RoundSingle(L / Spacing), 2);
  if (std::fabs(Spacing - L / N) < std::fabs(Spacing - (L / N - 1))) ++N;
  return PointsAtLengths(Curve, Samples, N);
}

void RedistributePoints(int Target, TPolyline& Polyline) {
  const int Count = Polyline.Count();
  if (Count < 2) return;
  if (Target > MaxResampleCount) throw Exception("RedistributePoints - Target is too large");
  int S = 0;
  if (CarriesKnuckleFlags(Polyline))
    for (int i = 1; i < Count; ++i) S += Polyline.GetPoint(i)->N == 1;
  std::vector<TKnuckleSegment> Runs;
  auto SegmentLength = [&](int i) { return PointDistance(*Polyline.GetPoint(i - 1), *Polyline.GetPoint(i)); };
  if (S < 1) {
    TKnuckleSegment Run{0, Count - 1, std::max(Target, 1) - 1, 0};
    for (int i = 1; i < Count; ++i) Run.Length += SegmentLength(i);
    Runs.push_back(Run);
  } else {
    TKnuckleSegment Run{0, 0, 0, 0};
    for (int i = 1; i < Count; ++i) {
      Run.Length += SegmentLength(i);
      if (Polyline.GetPoint(i)->N == 1) {
        Run.EndIndex = i;
        Runs.push_back(Run);
        Run = {i, i, 0, 0};
      }
    }
    // Points after the last knuckle (the end not flagged) form a last run instead of being lost.
    if (Run.StartIndex < Count - 1) {
      Run.EndIndex = Count - 1;
      Runs.push_back(Run);
    }
    double Total = 0;
    for (const auto& R : Runs) Total += R.Length;
    const double Spacing = Total / Target;
    int C = 1;
    for (auto& R : Runs) {
      const double Q = R.Length / Spacing;
      // A polyline without length has no spacing: its runs start undivided.
      R.Divisions = std::isfinite(Q) && std::fabs(Q) < 2e9 ? RoundSingle(Q) : 0;
      C += R.Divisions;
    }
    auto PerDivision = [](const TKnuckleSegment& R) {
      return R.Divisions == 0 ? std::numeric_limits<double>::infinity() : R.Length / R.Divisions;
    };
    while (C < Target) {
      int Best = -1;
      double Value = 0;
      for (size_t r = 0; r < Runs.size(); ++r)
        if (PerDivision(Runs[r]) > Value) {
          Value = PerDivision(Runs[r]);
          Best = static_cast<int>(r);
        }
      if (Best < 0) break;
      ++Runs[Best].Divisions;
      ++C;
    }
    while (C > Target) {
      int Best = -1;
      double Value = MaxDouble;
      for (size_t r = 0; r < Runs.size(); ++r)
        if (PerDivision(Runs[r]) < Value) {
          Value = PerDivision(Runs[r]);
          Best = static_cast<int>(r);
        }
      if (Best < 0) break;
      --Runs[Best].Divisions;
      --C;
    }
  }
  TPolyline Points;
  Points.AddPoint(Polyline.GetPoint(Runs.front().StartIndex));
  for (const auto& R : Runs) {
    const int D = std::max(R.Divisions, 1);
    int Segment = R.StartIndex + 1;
    double Before = 0; // running length at the start of Segment
    for (int m = 1; m <= D; ++m) {
      if (m == D) { // the run ends exactly at its end point
        Points.Add(Vec(*Polyline.GetPoint(R.EndIndex)));
        break;
      }
      const double Target = R.Length * m / D;
      while (Segment <= R.EndIndex) {
        const double After = Before + SegmentLength(Segment);
        if (Before < Target && Target <= After) {
          const TMVector A = Vec(*Polyline.GetPoint(Segment - 1)), B = Vec(*Polyline.GetPoint(Segment));
          Points.Add(InterpolateVectors(A, B, (Target - Before) / (After - Before)));
          break;
        }
        Before = After;
        ++Segment;
      }
    }
  }
  ReplacePoints(Polyline, Points);
}

void RedistributePointsBySpacing(TPolyline& Polyline, double Spacing) {
  if (!(Spacing > 0))
    throw Exception("RedistributePointsBySpacing - Spacing must be greater than 0");
  const double Q = Polyline.Length() / Spacing;
  if (!(Q < MaxResampleCount))
    throw Exception("RedistributePointsBySpacing - Spacing is too small for the polyline");
  RedistributePoints(std::max(RoundSingle(Q), 2), Polyline);
}

void RedistributeBetweenKnuckles(TPolyline& Polyline, double Angle, double Spacing) {
  if (Polyline.Count() < 2) return;
  const auto Work = Polyline.Copy();
  MarkKnucklePoints(*Work, Angle);
  TPolyline Result;
  int i = 0;
  while (i < Work->Count() - 1) {
    int k = i + 1;
    while (k < Work->Count() - 1 && Work->GetPoint(k)->N != 1) ++k;
    const auto Piece = SubPolyline(*Work, i, k);
    RedistributePointsBySpacing(*Piece, Spacing);
    Result.AddPoints(*Piece);
    i = k;
  }
  RemoveCoincidentPoints(Result);
  MarkKnucklePoints(Result, Angle);
  ReplacePoints(Polyline, Result);
}

int KnuckleCount(const TPolyline& Polyline) {
  if (!CarriesKnuckleFlags(Polyline)) return 0;
  int Result = 0;
  for (int i = 0; i < Polyline.Count(); ++i) Result += Polyline.GetPoint(i)->N == 1;
  return Result;
}

std::unique_ptr<TPolyline> KnucklePoints(const TPolyline& Polyline) {
  auto Result = std::make_unique<TPolyline>();
  for (int i = 1; i + 1 < Polyline.Count(); ++i)
    if (Polyline.GetPoint(i)->N == 1) {
      Result->AddPoint(Polyline.GetPoint(i));
      Result->Last()->N = i;
    }
  return Result;
}

std::unique_ptr<TPolyline> SubPolyline(const TPolyline& Polyline, int FromIndex, int ToIndex) {
  auto Result = std::make_unique<TPolyline>();
  for (int i = std::max(FromIndex, 0); i <= ToIndex && i < Polyline.Count(); ++i)
    Result->AddPoint(Polyline.GetPoint(i));
  return Result;
}

std::unique_ptr<TLinksList> LinkPolylinePoints(const TPolyline& A, const TPolyline& B) {
  auto Links = std::make_unique<TLinksList>();
  if (A.Count() == 0 || B.Count() == 0) return Links;
  const bool AIsLong = A.Count() >= B.Count();
  const TPolyline& Long = AIsLong ? A : B;
  const TPolyline& Short = AIsLong ? B : A;
  const int LastShort = Short.Count() - 1, LastLong = Long.Count() - 1;
  // Every point of the long polyline to its nearest on the short one; the links (i, Near[i]) are
  // in sorted order as made.
  const TNearestPointFinder Finder(Short);
  std::vector<int> Near(static_cast<size_t>(Long.Count()));
  std::vector<bool> Linked(static_cast<size_t>(Short.Count()), false);
  for (int i = 0; i <= LastLong; ++i) {
    Near[i] = Finder.Nearest(*Long.GetPoint(i));
    Linked[Near[i]] = true;
  }
  std::vector<std::pair<int, int>> Result;
  Result.reserve(static_cast<size_t>(Long.Count() + Short.Count()));
  for (int i = 0; i <= LastLong; ++i) Result.push_back({i, Near[i]});
  // A point of the short polyline that no link reaches borrows the first index of the first
  // link, in sorted order and not counting the last link, that reaches it or a later point. The
  // links added on the way reach earlier points only and never move the last link's place among
  // those that could lend, so the lender is the first i below LastLong with Near[i] >= j; it
  // only moves forward as j grows.
  int Lender = 0;
  for (int j = 0; j <= LastShort; ++j) {
    if (Linked[j]) continue;
    if (j == 0) {
      Result.push_back({0, 0});
    } else if (j == LastShort) {
      Result.push_back({LastLong, j});
    } else {
      while (Lender < LastLong && Near[Lender] < j) ++Lender;
      Result.push_back({Lender < LastLong ? Lender : LastLong, j});
    }
  }
  std::sort(Result.begin(), Result.end());
  for (const auto& [N1, N2] : Result) Links->Add(N1, N2);
  if (A.Count() < B.Count()) Links->Swap();
  return Links;
}

std::unique_ptr<TLinksList> LinkPolylinesByKnuckles(const TPolyline& A, const TPolyline& B) {
  TLinksList Knuckles;
  if (KnuckleCount(A) > 2 && KnuckleCount(B) > 2) {
    const auto KA = KnucklePoints(A);
    const auto KB = KnucklePoints(B);
    const bool WalkA = KA->Count() >= KB->Count();
    const TPolyline& Walked = WalkA ? *KA : *KB;
    const TPolyline& OtherKnuckles = WalkA ? *KB : *KA;
    const TPolyline& OtherLine = WalkA ? B : A;
    const TNearestPointFinder NearOnLine(OtherLine), NearKnuckle(OtherKnuckles);
    for (int i = 0; i < Walked.Count(); ++i) {
      const TRPoint& K = *Walked.GetPoint(i);
      const double E = PointDistance(K, *OtherLine.GetPoint(NearOnLine.Nearest(K)));
      const TRPoint& Match = *OtherKnuckles.GetPoint(NearKnuckle.Nearest(K));
      if (1.2 * E > PointDistance(K, Match)) Knuckles.Add(K.N, Match.N);
    }
    if (!WalkA) Knuckles.Swap();
  }
  Knuckles.Add(0, 0);
  Knuckles.Add(A.Count() - 1, B.Count() - 1);
  Knuckles.Sort();
  auto Result = std::make_unique<TLinksList>();
  for (int k = 0; k + 1 < Knuckles.Count(); ++k) {
    const TLink P = *Knuckles.GetLink(k);
    const TLink Q = *Knuckles.GetLink(k + 1);
    const auto Piece =
        LinkPolylinePoints(*SubPolyline(A, P.N1, Q.N1), *SubPolyline(B, P.N2, Q.N2));
    for (int l = 0; l < Piece->Count(); ++l) {
      const int N1 = Piece->GetLink(l)->N1 + P.N1;
      const int N2 = Piece->GetLink(l)->N2 + P.N2;
      if (l == 0 && Result->Count() > 0) {
        const TLink& Last = *Result->GetLink(Result->Count() - 1);
        if (Last.N1 == N1 || Last.N2 == N2) continue;
      }
      Result->Add(N1, N2);
    }
  }
  return Result;
}

std::unique_ptr<TPolyline> XPolyline(const TPolyline& A, const TPolyline& B, double X) {
  if (!((X >= A.X() && X <= B.X()) || (X >= B.X() && X <= A.X())))
    throw Exception("XPOLYLINE: X is not between Polylines");
  auto Result = std::make_unique<TPolyline>();
  const auto Links = LinkPolylinesByKnuckles(A, B);
  for (int k = 0; k < Links->Count(); ++k) {
    const TLink& L = *Links->GetLink(k);
    if (L.N1 < 0 || L.N1 >= A.Count() || L.N2 < 0 || L.N2 >= B.Count()) continue;
    const TRPoint& P = *A.GetPoint(L.N1);
    const TRPoint& Q = *B.GetPoint(L.N2);
    const double C = Q.X != P.X ? (X - P.X) / (Q.X - P.X) : 0.0;
    Result->Add(X, P.Y + C * (Q.Y - P.Y), P.Z + C * (Q.Z - P.Z));
  }
  return Result;
}

void StraightenSelectedPoints(TPolyline& Polyline, const TSelectionQuery& Query) {
  if (Query.Status != pssContiguous && Query.Status != pssMulti) return;
  const int S = Query.StartIndex, E = Query.EndIndex;
  if (S < 0 || E >= Polyline.Count() || E - S < 2) return;
  const TMVector A = Vec(*Polyline.GetPoint(S)), B = Vec(*Polyline.GetPoint(E));
  const TMVector D = NormaliseVector(VectorSubtract(A, B));
  // Coincident ends define no line; the points stay.
  if (!(VectorLength(D) > 0)) return;
  const TMVectorLine Line = MakeVectorLine(A, D);
  for (int i = S + 1; i < E; ++i) {
    TRPoint& P = *Polyline.GetPoint(i);
    if (P.Selected) P.Assign(PointOnLineClosestToPoint(Line, Vec(P)));
  }
}

void SpaceSelectedPointsEvenly(TPolyline& Polyline, const TSelectionQuery& Query) {
  if (Query.Status != pssContiguous) return;
  const int S = Query.StartIndex, E = Query.EndIndex;
  if (S < 0 || E >= Polyline.Count() || E - S < 2) return;
  const TMVector A = Vec(*Polyline.GetPoint(S)), B = Vec(*Polyline.GetPoint(E));
  for (int i = S + 1; i < E; ++i)
    Polyline.GetPoint(i)->Assign(InterpolateVectors(A, B, double(i - S) / (E - S)));
}

} // namespace hulvane
