// The sampled derivative table of a curve and the ruling list with its drawings, polylines and
// triangles.
#include <algorithm>
#include <cmath>
#include <string>

#include "entities/surfaces/DevelopableSurface.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Samples a curve into a table of derivatives, and turns a list of rulings into lines, triangles
// and drawings. Analyse fills the table in ascending parameter order, and the lookups by parameter
// go through the binary search in IndexOf, which depends on that order. The planar searches start
// from the samples and then refine on the curve itself, so it has to outlive them. The ruling list
// treats neighbouring rulings as the two sides of a strip, and the P1 ends and P2 ends as its two
// long edges.
constexpr double DsPointTolerance = 1e-4;
constexpr double DsPlaneTolerance = 1e-10;
// Halving an interval of length 1 gets below this width after 20 steps, so the limit on the number
// of bisections matters just for extreme ranges.
constexpr double DsBisectionWidth = 1e-6;
constexpr int DsMaxBisections = 200;
// A curve is sampled at most this often; the step floor of a thousandth of each segment keeps
// real curves far below it.
constexpr int DsMaxSamples = 200000;

bool DsSamePoint(const TMVector& A, const TMVector& B) {
  // Compares coordinate by coordinate, so two points may be slightly further apart than the
  // tolerance and still count as the same.
  return std::fabs(A.X - B.X) < DsPointTolerance && std::fabs(A.Y - B.Y) < DsPointTolerance &&
         std::fabs(A.Z - B.Z) < DsPointTolerance;
}

// The parameter step that covers the sampling length L at a tangent of length |Qd|.
double DsSampleStep(double L, const TMVector& Qd, double Range) {
  const double Speed = Len(Qd);
  // Written as a negation so that a speed that is not a number is caught too. Such a point gets
  // the whole range as its step. Otherwise L = 0.5 at a speed of 10 gives 0.05.
  if (!(Speed > 1e-30) || !std::isfinite(Speed)) return Range;
  return L / Speed;
}

[[noreturn]] void DsIndexError(int Index) {
  throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
}

void DsAddTwoPointLine(TPolylineList& AList, const TMVector& A, const TMVector& B, TColor AColor, bool Colored) {
  auto P = std::make_unique<TPolyline>();
  P->Add(A);
  P->Add(B);
  if (Colored) P->SetDrawColor(AColor);
  AList.Add(std::move(P));
}

std::unique_ptr<TRPoint> DsPointOf(const TMVector& V) {
  auto P = std::make_unique<TRPoint>();
  P->X = V.X;
  P->Y = V.Y;
  P->Z = V.Z;
  return P;
}

std::unique_ptr<TPolygon> DsTriangle(const TMVector& A, const TMVector& B, const TMVector& C, const TMVector* NA,
                                     const TMVector* NB, const TMVector* NC) {
  auto Tri = MakeTriangle(A, B, C);
  // NA decides for all three normals: if it is given, NB and NC must be given as well.
  if (NA) {
    Tri->SetNormal(0, *DsPointOf(*NA));
    Tri->SetNormal(1, *DsPointOf(*NB));
    Tri->SetNormal(2, *DsPointOf(*NC));
  }
  return Tri;
}

// The strip between two segments (A1 A2 on one side, B1 B2 on the other), each in 20 equal steps:
// a step in which only one side advances gives one triangle, one in which both do two.
void DsStrip(TPolygonList& AList, const TMVector& A1, const TMVector& A2, const TMVector& B1, const TMVector& B2,
             const TMVector* NA, const TMVector* NB) {
  constexpr int Steps = 20;
  TMVector pa = A1, pb = B1;
  for (int i = 1; i <= Steps; ++i) {
    const double f = static_cast<double>(i) / Steps;
    const TMVector na = InterpolateVectors(A1, A2, f);
    const TMVector nb = InterpolateVectors(B1, B2, f);
    // A step counts as movement from 1e-4 in some coordinate. A side 0.001 long advances by
    // 0.00005 a step and is treated as standing still. Two moving sides give 40 triangles, one
    // gives 20.
    const bool AMoved = !DsSamePoint(pa, na);
    const bool BMoved = !DsSamePoint(pb, nb);
    if (BMoved && !AMoved) {
      AList.Add(DsTriangle(pa, nb, pb, NA, NB, NB));
    } else if (AMoved && !BMoved) {
      AList.Add(DsTriangle(na, pb, pa, NA, NB, NA));
    } else if (AMoved && BMoved) {
      // The two triangles share the edge na-pb and run along it in opposite directions, so both
      // face the same way. The single triangles above keep that same turn.
      AList.Add(DsTriangle(na, pb, pa, NA, NB, NA));
      AList.Add(DsTriangle(na, nb, pb, NA, NB, NB));
    }
    pa = na;
    pb = nb;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDevSurfCurveDerivatives

void TDevSurfCurveDerivatives::Add(const TDevSurfCurveDerivativePoint& AP) {
  // Drops a sample whose T does not exceed the last one, which keeps the table strictly ascending.
  // Analyse relies on this where one segment ends and the next begins at the same knot.
  if (FList.empty() || AP.T > FList.back().T) FList.push_back(AP);
}

TDevSurfCurveDerivativePoint TDevSurfCurveDerivatives::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) DsIndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

int TDevSurfCurveDerivatives::IndexOf(double T) const {
  const int N = Count();
  // Index 0 is not valid in an empty table, so callers have to test for that first.
  if (N == 0) return 0;
  if (!(T > FList.front().T)) return 0; // also a parameter that is not a number
  if (T >= FList.back().T) return N - 1;
  int Lo = 0, Hi = N - 1;
  // Keeps the T of Lo at or below the one sought and the T of Hi above it, until the two are
  // neighbours. With samples 0, 0.4 and 1, T = 0.8 ends between 0.4 and 1 and returns index 2, the
  // nearer one. A tie goes to the lower index.
  while (Hi - Lo > 1) {
    const int Mid = (Lo + Hi) / 2;
    if (FList[static_cast<size_t>(Mid)].T <= T)
      Lo = Mid;
    else
      Hi = Mid;
  }
  const double DLo = T - FList[static_cast<size_t>(Lo)].T;
  const double DHi = FList[static_cast<size_t>(Hi)].T - T;
  return DHi < DLo ? Hi : Lo;
}

int TDevSurfCurveDerivatives::Dec(double& T, int Decrement) const {
  if (FList.empty()) return -1;
  int i = IndexOf(T);
  if (Decrement > 1 && i - (Decrement - 1) > 0) i -= Decrement - 1;
  // The nearest sample may lie on either side of T. With samples 0, 0.4 and 1 and a Decrement of
  // 1, T = 0.8 finds index 2 and steps back to 0.4, while T = 0.5 finds 0.4, which is already
  // below and stays.
  if (i > 0 && FList[static_cast<size_t>(i)].T >= T) --i;
  T = FList[static_cast<size_t>(i)].T;
  return i;
}

int TDevSurfCurveDerivatives::Inc(double& T, int Increment) const {
  if (FList.empty()) return -1;
  const int N = Count();
  int i = IndexOf(T);
  if (Increment > 1 && i + (Increment - 1) < N - 1) i += Increment - 1;
  // The mirror of the step in Dec: a nearest sample already above T is the answer, one at or below
  // T moves on by one. At the last sample T stays there.
  if (i < N - 1 && FList[static_cast<size_t>(i)].T <= T) ++i;
  T = FList[static_cast<size_t>(i)].T;
  return i;
}

double TDevSurfCurveDerivatives::dT(double T) const {
  if (FList.empty()) return 0;
  // The step of the nearest sample, without interpolation.
  return FList[static_cast<size_t>(IndexOf(T))].dT;
}

bool TDevSurfCurveDerivatives::InPlane(const TMVector& Qd, const TMPlane& APlane) const {
  // The tolerance applies to the raw dot product, so it tightens in angle as the tangent grows
  // longer. A zero tangent counts as lying in the plane.
  return std::fabs(Dot(Qd, APlane.Normal)) <= DsPlaneTolerance;
}

bool TDevSurfCurveDerivatives::FindPlanarStart(const TMPlane& APlane, double T, double& OutT) const {
  OutT = -1;
  const int N = Count();
  if (N == 0) return false;
  // The stretch is looked for at the nearest sample and, failing that, at the one after it. If
  // neither tangent lies in the plane, the result is false and OutT stays -1.
  int i = IndexOf(T);
  if (!InPlane(FList[static_cast<size_t>(i)].Derivatives.Qd, APlane)) {
    if (i < N - 1 && InPlane(FList[static_cast<size_t>(i + 1)].Derivatives.Qd, APlane))
      ++i;
    else
      return false;
  }
  while (i > 0 && InPlane(FList[static_cast<size_t>(i - 1)].Derivatives.Qd, APlane)) --i;
  const int Outside = i > 0 ? i - 1 : 0;
  if (Outside + 1 >= N) {
    OutT = FList[static_cast<size_t>(Outside)].T;
    return true;
  }
  const double OutsideT = FList[static_cast<size_t>(Outside)].T;
  double Out = OutsideT;
  double In = FList[static_cast<size_t>(Outside + 1)].T;
  // Narrows the boundary between the sample before the stretch and its first planar sample.
  // Without a curve the midpoints count as outside, and In keeps its sample.
  for (int k = 0; k < DsMaxBisections && std::fabs(In - Out) >= DsBisectionWidth; ++k) {
    const double Mid = 0.5 * (In + Out);
    if (FCurve && InPlane(FCurve->Derivatives(Mid).Qd, APlane))
      In = Mid;
    else
      Out = Mid;
  }
  // If the bisection ran right up to the outer sample, that sample's exact T is returned instead
  // of a value a fraction beside it.
  OutT = std::fabs(In - OutsideT) < DsBisectionWidth ? OutsideT : In;
  return true;
}

bool TDevSurfCurveDerivatives::FindPlanarEnd(const TMPlane& APlane, double T, double& OutT) const {
  OutT = -1;
  const int N = Count();
  if (N == 0) return false;
  int i = IndexOf(T);
  if (!InPlane(FList[static_cast<size_t>(i)].Derivatives.Qd, APlane)) {
    if (i < N - 1 && InPlane(FList[static_cast<size_t>(i + 1)].Derivatives.Qd, APlane))
      ++i;
    else
      return false;
  }
  while (i < N - 1 && InPlane(FList[static_cast<size_t>(i + 1)].Derivatives.Qd, APlane)) ++i;
  // The same search as in FindPlanarStart, but forwards: the outer sample is now the one after the
  // stretch, or the last one in the table.
  const int Outside = i < N - 1 ? i + 1 : N - 1;
  if (Outside == 0) {
    OutT = FList[0].T;
    return true;
  }
  const double OutsideT = FList[static_cast<size_t>(Outside)].T;
  double Out = OutsideT;
  double In = FList[static_cast<size_t>(Outside - 1)].T;
  for (int k = 0; k < DsMaxBisections && std::fabs(Out - In) >= DsBisectionWidth; ++k) {
    const double Mid = 0.5 * (In + Out);
    if (FCurve && std::fabs(Dot(FCurve->Derivatives(Mid).Qd, APlane.Normal)) < DsPlaneTolerance)
      In = Mid;
    else
      Out = Mid;
  }
  OutT = std::fabs(In - OutsideT) < DsBisectionWidth ? OutsideT : In;
  return true;
}

void TDevSurfCurveDerivatives::Analyse(TBSpline* ACurve) {
  Clear();
  // The pointer is kept, not a copy, because the planar searches evaluate the curve again later.
  // The curve is also changed here, since its knots are recomputed.
  FCurve = ACurve;
  if (!ACurve) return;
  TBSpline& C = *ACurve;
  const int NumPoints = C.Count();
  const int Order = C.Order();

  if (Order == 2 && NumPoints == 2) {
    // A straight segment: its two ends, whatever its extents.
    C.CalcKnot();
    const double MinT = C.MinT(), MaxT = C.MaxT();
    const double L = DistanceBetweenPoints(Vec(*C.GetPoint(0)), Vec(*C.GetPoint(1)));
    for (double T : {MinT, MaxT}) {
      TDevSurfCurveDerivativePoint P;
      P.T = T;
      P.Derivatives = C.Derivatives(T);
      P.dT = DsSampleStep(L, P.Derivatives.Qd, MaxT - MinT);
      P.PointType = ptEnd;
      Add(P);
    }
  } else if (Order > 2 && NumPoints >= Order) {
    const TMaxMin Box = C.Size();
    double Spans[3] = {Box.MaxX - Box.MinX, Box.MaxY - Box.MinY, Box.MaxZ - Box.MinZ};
    std::sort(Spans, Spans + 3);
    // The middle one of the three extents sets the sampling length. Extents of 10, 4 and 0 give S
    // = 4 and L = 0.2. If two extents are zero, S is 0 and no samples are taken.
    const double S = Spans[1];
    if (S > 0 && std::isfinite(S)) {
      const double L = S / 20;
      C.CalcKnot();
      const double MinT = C.MinT(), MaxT = C.MaxT();
      if (MaxT > MinT && std::isfinite(MaxT - MinT)) {
        // Keeps the step from shrinking towards nothing where the tangent is very long.
        const double MinStep = (MaxT - MinT) / 1000;
        // Knot i (numbered from 1) and control point j (numbered from 0).
        auto KnotAt = [&C](int i) { return C.Knot(i - 1); };
        auto PointAt = [&C](int j) { return Vec(*C.GetPoint(j)); };
        double T = MinT;
        int k = Order;
        int Samples = 0;
        bool Done = false;
        while (!Done && NumPoints >= k && Samples < DsMaxSamples) {
          double SegmentEnd = MaxT;
          double BreakKnot = MaxT;
          int NextK = NumPoints + 2;
          for (int i = k; i <= NumPoints + 1; ++i) {
            bool Multiple = true;
            // Looks for Order - 1 equal knots, where the curve may have a corner. For order 4 and
            // i = 6 these are knots 6, 7 and 8, and the next search starts at 8.
            for (int m = i + 1; m <= i + Order - 2 && Multiple; ++m) Multiple = KnotAt(m) == KnotAt(i);
            if (Multiple) {
              SegmentEnd = BreakKnot = KnotAt(i);
              NextK = i + Order - 2;
              break;
            }
            const int j0 = i - Order;
            if (j0 >= 0 && j0 + 2 < NumPoints && DsSamePoint(PointAt(j0), PointAt(j0 + 1)) &&
                DsSamePoint(PointAt(j0), PointAt(j0 + 2))) {
              SegmentEnd = BreakKnot = KnotAt(i + 1);
              int j = j0 + 1;
              while (j < NumPoints && DsSamePoint(PointAt(j), PointAt(j0))) ++j;
              NextK = Order + j - 2;
              break;
            }
          }
          // A later search must start further on, whatever the knots say.
          k = std::max(NextK, k + 1);
          bool EndHit = false;
          while (Samples < DsMaxSamples) {
            TDevSurfCurveDerivativePoint P;
            P.T = T;
            P.Derivatives = C.Derivatives(T);
            P.dT = DsSampleStep(L, P.Derivatives.Qd, MaxT - MinT);
            P.PointType = ptNormal;
            Add(P);
            ++Samples;
            if (EndHit) {
              T = BreakKnot + 1e-30;
              break;
            }
            T += std::max(P.dT, MinStep);
            // A step beyond the segment is cut back to its end, so that the break itself is
            // sampled. From T = 0.48 a step of 0.05 with a segment end of 0.5 yields one last
            // sample at 0.5, and EndHit then leaves the loop.
            if (T >= SegmentEnd) {
              T = SegmentEnd - 1e-30;
              EndHit = true;
            }
          }
          if (T > MaxT) Done = true;
        }
      }
    }
  }

  const int N = Count();
  if (N > 0) {
    FList.front().PointType = ptEnd;
    FList.back().PointType = ptEnd;
  }
  if (N >= 3) {
    for (int i = 1; i < N - 1; ++i) {
      const TMVector Q0 = FList[static_cast<size_t>(i - 1)].Derivatives.Q;
      const TMVector Q1 = FList[static_cast<size_t>(i)].Derivatives.Q;
      const TMVector Q2 = FList[static_cast<size_t>(i + 1)].Derivatives.Q;
      const double Base = Len(Sub(Q1, Q0));
      // The cross product over the base length is the distance of Q2 from the line through Q0 and
      // Q1. For (0,0,0), (1,0,0) and (2,0.1,0) it is 0.1, so the middle point is not straight. The
      // test on Base keeps coincident points out of the division.
      if (Base > 0 && Len(Cross(Sub(Q1, Q0), Sub(Q2, Q0))) / Base < 1e-10)
        FList[static_cast<size_t>(i)].PointType = ptStraight;
    }
  }
}

void TDevSurfCurveDerivatives::Draw(IGraphics& View) const {
  if (FList.empty()) return;
  View.LineStart(FList.front().Derivatives.Q);
  for (size_t i = 1; i < FList.size(); ++i) View.LineNext(FList[i].Derivatives.Q);
  View.LineFinish();
  for (const auto& P : FList) {
    TEditHandleIcon Icon = eiDot;
    switch (P.PointType) {
    case ptStraight: Icon = eiSquare; break;
    case ptKnuckle: Icon = eiCross; break;
    case ptEnd: Icon = eiCircle; break;
    case ptNormal: Icon = eiDot; break;
    }
    View.EditHandle(P.Derivatives.Q.X, P.Derivatives.Q.Y, P.Derivatives.Q.Z, Icon);
  }
}

// ---------------------------------------------------------------------------------------------
// TDevelopableSurfaceRulings

TColor RulingTypeColor(TDevSurfRulingLineType AType) {
  switch (AType) {
  case rlDevelopable: return DevelopableRulingColor;
  case rlPlanar: return PlanarRulingColor;
  case rlUndevelopable: return UndevelopableRulingColor;
  // A negative value means the ruling has no colour of its own; callers test for that before
  // setting one.
  case rlCoincidence: return -1;
  }
  return -1;
}

void TDevelopableSurfaceRulings::Assign(const TDevelopableSurfaceRulings& ARulings) {
  if (&ARulings == this) return;
  FMinX = ARulings.FMinX;
  FMinY = ARulings.FMinY;
  FMaxX = ARulings.FMaxX;
  FMaxY = ARulings.FMaxY;
  FMirrored = ARulings.FMirrored;
  FList = ARulings.FList;
}

TDevSurfRulingLine TDevelopableSurfaceRulings::GetRuling(int Index) const {
  if (Index < 0 || Index >= Count()) DsIndexError(Index);
  // Returns a copy, so changes to it do not reach the list.
  return FList[static_cast<size_t>(Index)];
}

TMaxMin TDevelopableSurfaceRulings::Size() const {
  // Computed from the end points at the time of the call; the stored FMinX to FMaxY are neither
  // read nor updated.
  TMaxMin Box;
  Box.Clear();
  for (const auto& R : FList) {
    Box.Add(R.P1);
    Box.Add(R.P2);
  }
  return Box;
}

void TDevelopableSurfaceRulings::OutLine(TPolylineList& APolylineList) const {
  APolylineList.Clear();
  if (Count() < 2) return;
  // The order of the result is fixed: first ruling, last ruling, edge through the P1 ends, edge
  // through the P2 ends.
  DsAddTwoPointLine(APolylineList, FList.front().P1, FList.front().P2, 0, false);
  DsAddTwoPointLine(APolylineList, FList.back().P1, FList.back().P2, 0, false);
  auto E1 = std::make_unique<TPolyline>();
  auto E2 = std::make_unique<TPolyline>();
  for (const auto& R : FList) {
    E1->Add(R.P1);
    E2->Add(R.P2);
  }
  APolylineList.Add(std::move(E1));
  APolylineList.Add(std::move(E2));
}

void TDevelopableSurfaceRulings::RulingLines(TPolylineList& APolylineList, bool ColorState) const {
  APolylineList.Clear();
  if (Count() < 2) return;
  auto Whole = PolylineList();
  if (!ColorState) Whole->RemoveColor();
  APolylineList.Transfer(*Whole);
}

std::unique_ptr<TPolylineList> TDevelopableSurfaceRulings::PolylineList() const {
  // N rulings give N + 2 polylines, the two edges last. An empty list still yields the two edges,
  // without points, which is why RulingLines tests the count beforehand.
  auto Result = std::make_unique<TPolylineList>();
  for (const auto& R : FList) {
    const TColor C = RulingTypeColor(R.LineType);
    DsAddTwoPointLine(*Result, R.P1, R.P2, C, C >= 0);
  }
  auto E1 = std::make_unique<TPolyline>();
  auto E2 = std::make_unique<TPolyline>();
  for (const auto& R : FList) {
    E1->Add(R.P1);
    E2->Add(R.P2);
  }
  Result->Add(std::move(E1));
  Result->Add(std::move(E2));
  return Result;
}

std::unique_ptr<TPolygonList> TDevelopableSurfaceRulings::PolygonList() const {
  auto Result = std::make_unique<TPolygonList>();
  for (size_t i = 1; i < FList.size(); ++i) {
    const auto& A = FList[i - 1];
    const auto& B = FList[i];
    DsStrip(*Result, A.P1, A.P2, B.P1, B.P2, &A.Normal, &B.Normal);
  }
  return Result;
}

std::unique_ptr<TPolygonList> TDevelopableSurfaceRulings::PolygonList(double Thickness) const {
  auto Result = std::make_unique<TPolygonList>();
  // The qualified name is needed because the class has an Add of its own that would hide the
  // vector one. The offset equals Thickness for a normal of unit length, and a negative value goes
  // to the other side.
  auto Offset = [Thickness](const TMVector& P, const TMVector& N) { return vecmath::Add(P, Mul(N, Thickness)); };
  for (size_t i = 1; i < FList.size(); ++i) {
    const auto& A = FList[i - 1];
    const auto& B = FList[i];
    // Four strips for a pair of rulings: the face itself, the offset face, and the two walls that
    // join them along the P1 and P2 edges.
    DsStrip(*Result, A.P1, A.P2, B.P1, B.P2, nullptr, nullptr);
    DsStrip(*Result, Offset(A.P1, A.Normal), Offset(A.P2, A.Normal), Offset(B.P1, B.Normal),
            Offset(B.P2, B.Normal), nullptr, nullptr);
    DsStrip(*Result, A.P1, Offset(A.P1, A.Normal), B.P1, Offset(B.P1, B.Normal), nullptr, nullptr);
    DsStrip(*Result, A.P2, Offset(A.P2, A.Normal), B.P2, Offset(B.P2, B.Normal), nullptr, nullptr);
  }
  return Result;
}

void TDevelopableSurfaceRulings::DrawEdges(IGraphics& View) const {
  if (Count() <= 1) return;
  View.LineStart(FList.front().P1);
  for (size_t i = 1; i < FList.size(); ++i) View.LineNext(FList[i].P1);
  View.LineFinish();
  View.LineStart(FList.front().P2);
  for (size_t i = 1; i < FList.size(); ++i) View.LineNext(FList[i].P2);
  View.LineFinish();
}

void TDevelopableSurfaceRulings::Draw(IGraphics& View) const {
  const TColor Saved = View.GetLineColor();
  for (const auto& R : FList) {
    const TColor C = RulingTypeColor(R.LineType);
    if (C >= 0) View.SetLineColor(C);
    View.Line(R.P1, R.P2);
  }
  // Restored before the edges are drawn, so that they appear in the caller's colour and not in
  // that of the last ruling.
  View.SetLineColor(Saved);
  DrawEdges(View);
}

void TDevelopableSurfaceRulings::DrawNoColor(IGraphics& View) const {
  for (const auto& R : FList) View.Line(R.P1, R.P2);
  DrawEdges(View);
}

void TDevelopableSurfaceRulings::DrawOutline(IGraphics& View) const {
  // DrawEdges covers fewer than two rulings itself, but front and back need at least one.
  if (FList.empty()) return;
  View.Line(FList.front().P1, FList.front().P2);
  View.Line(FList.back().P1, FList.back().P2);
  DrawEdges(View);
}

void TDevelopableSurfaceRulings::DrawNormals(IGraphics& View, double Scale, bool Normalise) const {
  for (const auto& R : FList) {
    // One normal serves both ends, as the ruling stores a single one for its whole length.
    View.Vector(R.P1, R.Normal, Scale, Normalise);
    View.Vector(R.P2, R.Normal, Scale, Normalise);
  }
}

} // namespace hulvane
