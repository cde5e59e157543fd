/*
 * Builds the kernel surfaces that fill a face from its four patch edges, and chooses the
 * parameters at which the Bezier-Coons result is sampled. Edges 0 and 2 run along U at V = 0 and V
 * = 1, edges 1 and 3 along V at U = 0 and U = 1, and cross derivatives point into the face from
 * their own edge. A builder first makes opposite edges compatible where its method needs that,
 * then reads control points or corner data and keeps the finished surface. The factory routines at
 * the end run a builder and return a copy that outlives it.
 */
#include "crossnet/surface/CNCoonsPatch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "crossnet/surface/CoonsPatch.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurfaceSampling.h"
#include "kernel/PolygonList.h"
#include "kernel/VectorOperators.h"

namespace hulvane {

namespace {

using namespace vecops;

// The inner point of a cubic Bezier curve on 0..1 lies a third of the end derivative from the end
// point. A twist is differentiated once in each direction, so it counts with 1/3 * 1/3 = 1/9.
constexpr double OneThird = 1.0 / 3.0;
constexpr double OneNinth = 1.0 / 9.0;

void SetSurfacePoint(TBSplineSurface& Surface, int I, int J, const TMVector& V) {
  TRPoint* P = Surface.GetPoint(I, J);
  P->X = V.X;
  P->Y = V.Y;
  P->Z = V.Z;
}

// Order zeros followed by Order ones, the knots of a single Bezier span: order 4 gives 0 0 0 0 1 1
// 1 1.
std::vector<double> BezierKnots(int Order) {
  std::vector<double> K(static_cast<size_t>(2 * Order), 0.0);
  std::fill(K.begin() + Order, K.end(), 1.0);
  return K;
}

// The n + k knots of a curve (its stored array may be longer).
std::vector<double> LoftKnots(TBSpline& Curve) {
  // The knots are brought up to date before they are read; the curve may just have been changed by
  // a compatibility step.
  Curve.CalcKnot();
  const int Total = std::max(0, Curve.Count() + Curve.Order());
  std::vector<double> K(static_cast<size_t>(Total), 0.0);
  for (int i = 0; i < Total; ++i) K[static_cast<size_t>(i)] = Curve.Knot(i);
  return K;
}

// The cubic loft across two opposite edges: rows Along (the edges' direction) by 4, from the first
// edge to the second with the edges' cross derivatives as end tangents. Across edges 0 and 2 it
// runs along U; across edges 1 and 3 along V.
std::unique_ptr<TBSplineSurface> CubicLoft(TCNPatchEdge& First, TCNPatchEdge& Second, bool AlongU) {
  // This has to come first: the loop below pairs the control points of both edges by index, and
  // the surface takes its knots from the first edge alone. That is only right once both edges
  // share one knot vector.
  TCNPatchEdges::MakeCompatibleEdges(First, Second);
  const int n = std::min(First.Count(), Second.Count());
  // With AlongU the n edge points run in U and the four loft rows in V; otherwise the two
  // directions change places.
  auto S = AlongU ? std::make_unique<TBSplineSurface>(n, 4) : std::make_unique<TBSplineSurface>(4, n);
  S->SetKnotType(ktNonUniform);
  if (AlongU) {
    S->SetOrderU(First.Position().Order());
    S->SetKnotsU(LoftKnots(First.Position()));
    S->SetOrderV(4);
    S->SetKnotsV(BezierKnots(4));
  } else {
    S->SetOrderV(First.Position().Order());
    S->SetKnotsV(LoftKnots(First.Position()));
    S->SetOrderU(4);
    S->SetKnotsU(BezierKnots(4));
  }
  for (int k = 0; k < n; ++k) {
    const TCNPatchEdgeVector A = First.GetPoint(k), B = Second.GetPoint(k);
    // Both cross derivatives are added, because the second edge's points back towards the first.
    // With positions 0 and 9 and cross derivatives 3 and -3 the rows stand at 0, 1, 8 and 9.
    const TMVector Row[4] = {A.Position, A.Position + A.CrossDerivative / 3, B.Position + B.CrossDerivative / 3,
                             B.Position};
    for (int r = 0; r < 4; ++r) {
      if (AlongU)
        SetSurfacePoint(*S, k, r, Row[r]);
      else
        SetSurfacePoint(*S, r, k, Row[r]);
    }
  }
  S->CalcKnots();
  return S;
}

// The ruled loft between the position curves of two opposite edges.
std::unique_ptr<TBSplineSurface> LinearLoft(TCNPatchEdge& First, TCNPatchEdge& Second, bool AlongU) {
  TBSpline& A = First.Position();
  TBSpline& B = Second.Position();
  // Only the position curves are matched here, since the ruled loft makes no use of the cross
  // derivatives.
  MakeCurvesCompatible(A, B, 2);
  const int n = std::min(A.Count(), B.Count());
  auto S = AlongU ? std::make_unique<TBSplineSurface>(n, 2) : std::make_unique<TBSplineSurface>(2, n);
  S->SetKnotType(A.KnotType());
  if (AlongU) {
    S->SetOrderU(A.Order());
    S->SetKnotsU(LoftKnots(A));
    S->SetOrderV(2);
    S->SetKnotsV(BezierKnots(2));
  } else {
    S->SetOrderV(A.Order());
    S->SetKnotsV(LoftKnots(A));
    S->SetOrderU(2);
    S->SetKnotsU(BezierKnots(2));
  }
  for (int k = 0; k < n; ++k) {
    if (AlongU) {
      S->SetPoint(k, 0, *A.GetPoint(k));
      S->SetPoint(k, 1, *B.GetPoint(k));
    } else {
      S->SetPoint(0, k, *A.GetPoint(k));
      S->SetPoint(1, k, *B.GetPoint(k));
    }
  }
  S->CalcKnots();
  return S;
}

// Two edges meet at a corner and each brings its own twist, but a bicubic patch has room for one,
// so they are averaged. Where they differ, the patch meets neither edge's cross derivative exactly
// beside that corner.
TMVector Mean(const TMVector& A, const TMVector& B) { return 0.5 * (A + B); }

// The Bezier points of one edge of the Gregory patch, from its curves after the compatibility step.
struct TGregoryEdgePoints {
  TMVector Start, End;                       // the corners
  TMVector StartTangentPoint, EndTangentPoint; // the border's inner Bezier points
  TMVector StartInner, EndInner;             // the inner points reached across the border
};

// The derivative at the start (end) of a curve from its first (last) two control points; zero for
// fewer than two points or an empty end span.
TMVector StartDerivative(TBSpline& C) {
  // Uses the end formula of a B-spline of order k, (k - 1) / (t[k] - t[1]) times the first control
  // point difference. For a cubic Bezier on 0..1 that is 3 / (1 - 0) = 3 times the difference.
  if (C.Count() < 2) return {};
  C.CalcKnot();
  const int k = C.Order();
  const double Span = C.Knot(k) - C.Knot(1);
  // Written as a negated comparison so that a NaN span also gives zero and not a division.
  if (!(Span > 0)) return {};
  return ((k - 1) / Span) * (ControlPoint(C, 1) - ControlPoint(C, 0));
}

// Mirror image of StartDerivative. For n = 4 and k = 4 the span runs from knot 3 to knot 6, again
// 1 - 0 on Bezier knots. The result points along the curve's direction, so callers subtract it to
// step back inside.
TMVector EndDerivative(TBSpline& C) {
  const int n = C.Count();
  if (n < 2) return {};
  C.CalcKnot();
  const int k = C.Order();
  const double Span = C.Knot(n + k - 2) - C.Knot(n - 1);
  if (!(Span > 0)) return {};
  return ((k - 1) / Span) * (ControlPoint(C, n - 1) - ControlPoint(C, n - 2));
}

TGregoryEdgePoints GregoryEdgePoints(TCNPatchEdge& Edge) {
  TBSpline& P = Edge.Position();
  TBSpline& C = Edge.CrossDerivative();
  // The two counts can differ, because the Gregory builder makes only the position curves
  // compatible. The cross derivative is therefore read at its ends through its own count and never
  // by the position's index.
  const int n = P.Count(), m = C.Count();
  TGregoryEdgePoints R;
  R.Start = ControlPoint(P, 0);
  R.End = ControlPoint(P, n - 1);
  R.StartTangentPoint = R.Start + StartDerivative(P) / 3;
  R.EndTangentPoint = R.End - EndDerivative(P) / 3;
  TMVector StartCrossOffset, EndCrossOffset;
  if (m > 0) {
    // The cross derivative's own inner Bezier point is C(0) + C'(0) / 3, and a third of that is
    // the step across the border: C(0) / 3 + C'(0) / 9. At the far end the derivative is
    // subtracted. Without cross derivative points the offsets stay zero and the inner points fall
    // on the border.
    StartCrossOffset = ControlPoint(C, 0) / 3 + StartDerivative(C) / 9;
    EndCrossOffset = ControlPoint(C, m - 1) / 3 - EndDerivative(C) / 9;
  }
  // A single cubic span has its inner Bezier points as control points 1 and 2. A longer edge has
  // interior control points there, so its inner points are built on the tangent points instead.
  const bool SingleSpan = n == 4;
  R.StartInner = (SingleSpan ? ControlPoint(P, 1) : R.StartTangentPoint) + StartCrossOffset;
  R.EndInner = (SingleSpan ? ControlPoint(P, 2) : R.EndTangentPoint) + EndCrossOffset;
  return R;
}

void SetGregoryPoint(TGregorySurface& S, int Index, const TMVector& V) {
  TRPoint* P = S.GetPoint(Index);
  P->X = V.X;
  P->Y = V.Y;
  P->Z = V.Z;
}

} // namespace

std::unique_ptr<TBSplineSurface> CornerCoonsPatch(TCNPatchEdges& APatchEdges) {
  TCNPatchEdge& E0 = APatchEdges.GetEdgeGeometry(0);
  TCNPatchEdge& E1 = APatchEdges.GetEdgeGeometry(1);
  TCNPatchEdge& E2 = APatchEdges.GetEdgeGeometry(2);
  TCNPatchEdge& E3 = APatchEdges.GetEdgeGeometry(3);
  auto S = std::make_unique<TBSplineSurface>(4, 4);
  S->SetOrderU(4);
  S->SetOrderV(4);
  TMVector P[4][4];
  // Corner (0, 0).
  P[0][0] = E0.Ft0().Position;
  P[1][0] = P[0][0] + OneThird * E1.Ft0().CrossDerivative;
  P[0][1] = P[0][0] + OneThird * E0.Ft0().CrossDerivative;
  P[1][1] = P[0][1] + P[1][0] - P[0][0] + OneNinth * Mean(E0.Twist0(), E1.Twist0());
  // Corner (0, 1).
  P[0][3] = E2.Ft0().Position;
  P[1][3] = P[0][3] + OneThird * E1.Ft1().CrossDerivative;
  P[0][2] = P[0][3] + OneThird * E2.Ft0().CrossDerivative;
  // The twist signs follow from the directions. The mixed derivative enters negatively at (0, 1)
  // and (1, 0) and positively at the other two corners, while edges 2 and 3 carry it already
  // negated because their cross derivatives point against V and U. So edge 2 is added here and
  // edge 1 subtracted.
  P[1][2] = P[0][2] + P[1][3] - P[0][3] + OneNinth * Mean(E2.Twist0(), -E1.Twist1());
  // Corner (1, 0).
  P[3][0] = E0.Ft1().Position;
  P[2][0] = P[3][0] + OneThird * E3.Ft0().CrossDerivative;
  P[3][1] = P[3][0] + OneThird * E0.Ft1().CrossDerivative;
  P[2][1] = P[3][1] + P[2][0] - P[3][0] + OneNinth * Mean(-E0.Twist1(), E3.Twist0());
  // Corner (1, 1).
  P[3][3] = E2.Ft1().Position;
  P[2][3] = P[3][3] + OneThird * E3.Ft1().CrossDerivative;
  P[3][2] = P[3][3] + OneThird * E2.Ft1().CrossDerivative;
  P[2][2] = P[3][2] + P[2][3] - P[3][3] + OneNinth * Mean(-E2.Twist1(), -E3.Twist1());
  for (int J = 0; J < 4; ++J)
    for (int I = 0; I < 4; ++I) SetSurfacePoint(*S, I, J, P[I][J]);
  S->CalcKnots();
  return S;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The distinct values of both lists (within 1e-8, the tolerance the edges' knots merge with).
std::vector<double> MergedKnotValues(const std::vector<double>& A, const std::vector<double>& B) {
  std::vector<double> All(A);
  All.insert(All.end(), B.begin(), B.end());
  std::sort(All.begin(), All.end());
  std::vector<double> Result;
  // Each value is compared with the last one kept, not with its neighbour, so a chain of close
  // values cannot swallow a wide range: of 0.5, 0.5 + 0.6e-8 and 0.5 + 1.2e-8 the first and third
  // stay.
  for (const double K : All)
    if (Result.empty() || std::fabs(K - Result.back()) >= 1e-8) Result.push_back(K);
  return Result;
}

} // namespace

void TCNBezierCoonsSurface::SetSampleSkips(std::vector<double> U, std::vector<double> V) {
  FSkipU = std::move(U);
  FSkipV = std::move(V);
}

std::vector<double> TCNBezierCoonsSurface::SampleKnots(bool InU, int& Removed) const {
  const std::vector<double>& All = InU ? KnotsU() : KnotsV();
  const int Count = InU ? NumU() : NumV();
  const int Order = InU ? OrderU() : OrderV();
  const size_t Total = std::min(All.size(), static_cast<size_t>(std::max(0, Count + Order)));
  std::vector<double> Knots(All.begin(), All.begin() + static_cast<std::ptrdiff_t>(Total));
  Removed = 0;
  if (Knots.size() < 2) return Knots;
  const double Low = Knots.front(), High = Knots.back();
  for (const double Skip : InU ? FSkipU : FSkipV) {
    // Values at the ends of the range are passed over, as removing end knots would shorten the
    // parameter range itself.
    if (!(Skip > Low + 1e-9 && Skip < High - 1e-9)) continue;
    // Every occurrence: raising the degree after the insertion repeats the knot, and without it
    // the surface would have had none of them.
    const size_t Before = Knots.size();
    std::erase_if(Knots, [Skip](double K) { return std::fabs(K - Skip) < 1e-9; });
    // Callers lower the control point count by this number so that count + order still equals the
    // knots left. For order 4 and knots 0 0 0 0 0.25 0.5 0.5 1 1 1 1, skipping 0.5 removes 2: 7
    // points become 5, and 5 + 4 = 9 knots remain.
    Removed += static_cast<int>(Before - Knots.size());
  }
  return Knots;
}

// Even sampling takes precedence over skipped knots, and with neither set the kernel's own counts
// apply. The overload below follows the same precedence, so that densities and parameters belong
// to the same scheme.
void TCNBezierCoonsSurface::Digitisation(TDigitisationQuality Option, int GroupCount, int& UDensity, int& VDensity) {
  if (FSampleEvenly) return TSurface::Digitisation(Option, GroupCount, UDensity, VDensity);
  if (FSkipU.empty() && FSkipV.empty()) return TBSplineSurface::Digitisation(Option, GroupCount, UDensity, VDensity);
  // SampleKnots reads the stored knot vectors, so they must be current. Only the removed counts
  // matter here; the returned lists are dropped.
  CalcKnots();
  int RemovedU = 0, RemovedV = 0;
  SampleKnots(true, RemovedU);
  SampleKnots(false, RemovedV);
  // The densities of the surface without the skipped knots, as the kernel surface counts them.
  BSplineSampleDensities(Option, GroupCount, NumU() - RemovedU, NumV() - RemovedV, USegments(), VSegments(), UDensity,
                         VDensity);
}

void TCNBezierCoonsSurface::Digitisation(int UDensity, int VDensity, TDigitisationParameters& UParameters,
                                         TDigitisationParameters& VParameters) {
  // The kernel's sampling checks the densities and whether the surface can be evaluated at all.
  TBSplineSurface::Digitisation(UDensity, VDensity, UParameters, VParameters);
  if (FSampleEvenly && !UParameters.empty() && !VParameters.empty())
    return TSurface::Digitisation(UDensity, VDensity, UParameters, VParameters);
  // Empty lists from the kernel call are handed on unchanged, so a surface it refused to sample is
  // not given parameters here.
  if ((FSkipU.empty() && FSkipV.empty()) || UParameters.empty() || VParameters.empty()) return;
  int RemovedU = 0, RemovedV = 0;
  const std::vector<double> KU = SampleKnots(true, RemovedU), KV = SampleKnots(false, RemovedV);
  // The shortened count goes with the shortened knots, while the range is still the full
  // surface's. These lists replace the ones the kernel call filled in above.
  ParameterisationArray(NumU() - RemovedU, OrderU(), UDensity, 100, MinU(), MaxU(), KU, bspNonUniform, UParameters);
  ParameterisationArray(NumV() - RemovedV, OrderV(), VDensity, 100, MinV(), MaxV(), KV, bspNonUniform, VParameters);
}

// The skipped values are positions in the knot vector and have to turn with it. Left alone, a skip
// at 0.2 in 0..1 would miss its knot, now at 0.8, and that knot would affect the sampling again.
void TCNBezierCoonsSurface::FlipU() {
  TBSplineSurface::FlipU();
  FSkipU = MirroredKnots(FSkipU, MinU(), MaxU());
}

void TCNBezierCoonsSurface::FlipV() {
  TBSplineSurface::FlipV();
  FSkipV = MirroredKnots(FSkipV, MinV(), MaxV());
}

// U and V trade places, so the two lists are exchanged and their values stay as they are.
void TCNBezierCoonsSurface::FlipUV() {
  TBSplineSurface::FlipUV();
  std::swap(FSkipU, FSkipV);
}

std::unique_ptr<TPolygonList> TCNBezierCoonsSurface::Polygons(TDigitisationQuality Quality, int GroupCount) {
  return CNBorderSampledPolygons(TBSplineSurface::Polygons(Quality, GroupCount), *this, FBorderRuns, Quality, GroupCount);
}

std::unique_ptr<TCNBezierCoonsSurface> TCNBezierCoonsSurface::CopySampled() const {
  auto Result = std::make_unique<TCNBezierCoonsSurface>();
  // Assign is inherited and knows nothing of this class's own fields, so these are carried over
  // one by one below. A field added to the class needs a line here too.
  Result->Assign(*this);
  Result->FSkipU = FSkipU;
  Result->FSkipV = FSkipV;
  Result->FSampleEvenly = FSampleEvenly;
  Result->FBorderRuns = FBorderRuns;
  return Result;
}

// ---------------------------------------------------------------------------------------------

TCNBezierCoonsPatch::TCNBezierCoonsPatch(TCNPatchEdges& APatchEdges, TCNBezierCoonsPatchType APatchType)
    : FPatchEdges(APatchEdges), FPatchType(APatchType) {}

TCNBezierCoonsPatch::~TCNBezierCoonsPatch() = default;

void TCNBezierCoonsPatch::Generate() {
  // The old surfaces go first, so if a step below raises, Surface() is null and not a result of
  // earlier edges.
  FSurface.reset();
  FSurfaceU.reset();
  FSurfaceV.reset();
  FSurfaceUV.reset();
  FSurfaceU = GenerateSurfaceU();
  FSurfaceV = GenerateSurfaceV();
  FSurfaceUV = GenerateSurfaceUV();
  // The lofts changed the edges' curves in place.
  FPatchEdges.Changed();
  // The sum is U loft + V loft - corner surface. Along edge 0 the V loft and the corner surface
  // agree and cancel, leaving the edge itself; at a corner C it gives C + C - C = C.
  FSurface = CoonsBooleanSum(*FSurfaceU, *FSurfaceV, *FSurfaceUV);
}

std::unique_ptr<TBSplineSurface> TCNBezierCoonsPatch::GenerateSurfaceU() {
  TCNPatchEdge& E0 = FPatchEdges.GetEdgeGeometry(0);
  TCNPatchEdge& E2 = FPatchEdges.GetEdgeGeometry(2);
  return FPatchType == ptBiCubic ? CubicLoft(E0, E2, true) : LinearLoft(E0, E2, true);
}

std::unique_ptr<TBSplineSurface> TCNBezierCoonsPatch::GenerateSurfaceV() {
  TCNPatchEdge& E1 = FPatchEdges.GetEdgeGeometry(1);
  TCNPatchEdge& E3 = FPatchEdges.GetEdgeGeometry(3);
  return FPatchType == ptBiCubic ? CubicLoft(E1, E3, false) : LinearLoft(E1, E3, false);
}

std::unique_ptr<TBSplineSurface> TCNBezierCoonsPatch::GenerateSurfaceUV() {
  // The corner surface must be of the same kind as the lofts, or it would not cancel what they
  // both contain. The bilinear one takes all four corners from the ends of edges 0 and 2, which
  // relies on edges 1 and 3 meeting them there.
  if (FPatchType == ptBiCubic) return CornerCoonsPatch(FPatchEdges);
  const TBSpline& A = FPatchEdges.GetEdgeGeometry(0).Position();
  const TBSpline& B = FPatchEdges.GetEdgeGeometry(2).Position();
  auto S = std::make_unique<TBSplineSurface>(2, 2);
  S->SetKnotType(ktNonUniform);
  S->SetOrderU(2);
  S->SetOrderV(2);
  S->SetKnotsU(BezierKnots(2));
  S->SetKnotsV(BezierKnots(2));
  SetSurfacePoint(*S, 0, 0, ControlPoint(A, 0));
  SetSurfacePoint(*S, 1, 0, ControlPoint(A, A.Count() - 1));
  SetSurfacePoint(*S, 0, 1, ControlPoint(B, 0));
  SetSurfacePoint(*S, 1, 1, ControlPoint(B, B.Count() - 1));
  return S;
}

// Draws nothing until Generate has produced a surface.
void TCNBezierCoonsPatch::Draw(IGraphics& View) {
  if (FSurface) FSurface->Draw(View);
}

void TCNBezierCoonsPatch::DrawPolygon(IGraphics& View) {
  if (FSurface) FSurface->DrawPolygon(View);
}

// ---------------------------------------------------------------------------------------------

TCNCoonsPatch::TCNCoonsPatch(TCNPatchEdges& APatchEdges) : FPatchEdges(APatchEdges) {}

TCNCoonsPatch::~TCNCoonsPatch() = default;

// Unlike the other two builders this one alters no curves, so the edges are not told of a change.
void TCNCoonsPatch::Generate() {
  FSurface.reset();
  FSurface = CornerCoonsPatch(FPatchEdges);
}

void TCNCoonsPatch::Draw(IGraphics& View) {
  if (FSurface) FSurface->Draw(View);
}

void TCNCoonsPatch::DrawPolygon(IGraphics& View) {
  if (FSurface) FSurface->DrawPolygon(View);
}

// ---------------------------------------------------------------------------------------------

TCNGregoryPatch::TCNGregoryPatch(TCNPatchEdges& APatchEdges) : FPatchEdges(APatchEdges) {}

TCNGregoryPatch::~TCNGregoryPatch() = default;

void TCNGregoryPatch::Generate() {
  FSurface.reset();
  // Built in a local and stored only when every point is set, so a failure on the way leaves no
  // half-filled surface behind.
  auto S = std::make_unique<TGregorySurface>();
  S->SetISegments(20);
  TCNPatchEdge& E0 = FPatchEdges.GetEdgeGeometry(0);
  TCNPatchEdge& E1 = FPatchEdges.GetEdgeGeometry(1);
  TCNPatchEdge& E2 = FPatchEdges.GetEdgeGeometry(2);
  TCNPatchEdge& E3 = FPatchEdges.GetEdgeGeometry(3);
  // Must precede GregoryEdgePoints, which reads the control points and knots this step can change.
  MakeCurvesCompatible(E0.Position(), E2.Position(), 4);
  MakeCurvesCompatible(E1.Position(), E3.Position(), 4);
  FPatchEdges.Changed();
  const TGregoryEdgePoints G0 = GregoryEdgePoints(E0), G1 = GregoryEdgePoints(E1);
  const TGregoryEdgePoints G2 = GregoryEdgePoints(E2), G3 = GregoryEdgePoints(E3);
  // Points 0 to 3 and 12 to 15 are the borders of edges 0 and 2 with all four corners; 4, 8 and 7,
  // 11 are the inner border points of edges 1 and 3. Each corner has two inner points, one from
  // each edge meeting there: 16 and 5 at (0, 0), 17 and 6 at (1, 0), 18 and 9 at (0, 1), 19 and 10
  // at (1, 1).
  const std::pair<int, TMVector> Points[] = {
      {0, G0.Start},  {1, G0.StartTangentPoint},  {2, G0.EndTangentPoint},  {3, G0.End},
      {12, G2.Start}, {13, G2.StartTangentPoint}, {14, G2.EndTangentPoint}, {15, G2.End},
      {4, G1.StartTangentPoint}, {8, G1.EndTangentPoint}, {7, G3.StartTangentPoint}, {11, G3.EndTangentPoint},
      {16, G0.StartInner}, {17, G0.EndInner}, {18, G2.StartInner}, {19, G2.EndInner},
      {5, G1.StartInner},  {9, G1.EndInner},  {6, G3.StartInner},  {10, G3.EndInner}};
  for (const auto& [Index, V] : Points) SetGregoryPoint(*S, Index, V);
  FSurface = std::move(S);
}

void TCNGregoryPatch::Draw(IGraphics& View) {
  if (FSurface) FSurface->Draw(View);
}

void TCNGregoryPatch::DrawPolygon(IGraphics& View) {
  if (FSurface) FSurface->DrawPolygon(View);
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<TBSplineSurface> MakeBezierCoonsPatch(TCNPatchEdges& APatchEdges, TCNBezierCoonsPatchType APatchType) {
  TCNBezierCoonsPatch Builder(APatchEdges, APatchType);
  Builder.Generate();
  if (!Builder.Surface()) return nullptr;
  auto Result = std::make_unique<TCNBezierCoonsSurface>();
  Result->Assign(*Builder.Surface());
  auto Twist = [&APatchEdges](int Side) -> const std::vector<double>& { return APatchEdges.GetEdgeGeometry(Side).TwistKnots(); };
  // Opposite edges share their knots after the compatibility step, so a twist knot of either one
  // ends up in the surface and both lists are merged per direction: edges 0 and 2 for U, 1 and 3
  // for V.
  Result->SetSampleSkips(MergedKnotValues(Twist(0), Twist(2)), MergedKnotValues(Twist(1), Twist(3)));
  return Result;
}

// A single 4 x 4 patch of order 4 has no interior knots, so there is nothing to skip and a plain
// copy is enough.
std::unique_ptr<TBSplineSurface> MakeCoonsPatch(TCNPatchEdges& APatchEdges) {
  TCNCoonsPatch Builder(APatchEdges);
  Builder.Generate();
  return Builder.Surface() ? Builder.Surface()->Copy() : nullptr;
}

std::unique_ptr<TGregorySurface> MakeGregoryPatch(TCNPatchEdges& APatchEdges) {
  TCNGregoryPatch Builder(APatchEdges);
  Builder.Generate();
  return Builder.Surface() ? Builder.Surface()->Copy() : nullptr;
}

} // namespace hulvane
