#include "crossnet/surface/CNLoftCurves.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveRelations.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineInterpolation.h"
#include "kernel/BSplineOperations.h"
#include "kernel/BSplinePoint.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr double LoftNoSelection = 1e33;
// A range's last value this close to its maximum, in steps, is the maximum itself.
constexpr double LoftRangeSnap = 1e-6;
// The handle length of a cubic over two points, as a share of the chord.
constexpr double LoftTwoPointFactor = 0.390322943;

[[noreturn]] void LoftIndexError(int Index) { throw Exception(Format("List index out of bounds (%d)", Index)); }

bool LoftOutsideSplit(const TMaxMin& ABox, TCNEndSelection AEndSelection, double AXSplit) {
  if (AEndSelection == esAft) return !(ABox.MinX < AXSplit + CNIntersectionTolerance);
  if (AEndSelection == esFwd) return !(ABox.MaxX > AXSplit - CNIntersectionTolerance);
  return false;
}

TMaxMin LoftControlBox(const TBSpline& ACurve) {
  TMaxMin Box;
  for (int I = 0; I < ACurve.Count(); ++I) Box.Add(*ACurve.GetPoint(I));
  return Box;
}

bool LoftDifferent(const TMVector& A, const TMVector& B) {
  return std::fabs(A.X - B.X) > CNIntersectionTolerance || std::fabs(A.Y - B.Y) > CNIntersectionTolerance ||
         std::fabs(A.Z - B.Z) > CNIntersectionTolerance;
}

// A value list that refuses more stations than the room the list it goes into has left, before
// its text's ranges are expanded: a short text cannot make a million values first, nor can line
// after line of them grow the list past the limit.
class TLoftBoundedArray : public TArray {
public:
  TLoftBoundedArray(std::string AKey, int64_t ARoom) : FKey(std::move(AKey)), FRoom(ARoom) {}
  using TArray::Add;
  void Add(double AValue) override {
    if (Count() >= FRoom) TooMany();
    TArray::Add(AValue);
  }

protected:
  // A text of ranges beyond the cap is refused before a value is made.
  void Expecting(int64_t ACount) override {
    if (Count() + ACount > FRoom) TooMany();
  }

private:
  [[noreturn]] void TooMany() const {
    throw Exception(Format("TCNLoftIntersections.ReadDataFromFile - More than %d stations (%s)", CNMaxLoftStations, FKey));
  }

  std::string FKey;
  int64_t FRoom;
};

// The plane a crossing point was cut from when it lies on a line lofted in a plane: the line
// through it may reach that plane only at the point itself. Zero normal otherwise.
TMVector CrossingPlaneNormal(const TCNIntersectionPoint& APoint) {
  const auto* Line = dynamic_cast<const TCNLoftCurve*>(APoint.FCurve);
  if (Line == nullptr || !Line->IsPlane()) return TMVector{};
  const TMVector Normal = Line->Plane().Normal;
  return IsZero(Normal) ? TMVector{} : Unit(Normal);
}

// The curve's points at the 39 even steps inside the parameters ALo to AHi, where the checks
// below look for a span passing beyond a plane or a bound.
std::vector<TMVector> SpanSamples(TBSpline& ACurve, double ALo, double AHi) {
  constexpr int Samples = 40;
  std::vector<TMVector> Points;
  Points.reserve(Samples - 1);
  for (int K = 1; K < Samples; ++K) Points.push_back(BSplinePointAt(ACurve, ALo + (AHi - ALo) * K / Samples));
  return Points;
}

// The same 39 points of a span on which the curve is one cubic, from its ends' points and
// derivatives (AP0, AD0 at parameter ALo; AP1, AD1 at AHi): the checks below sample every span of
// every line a generator lofts, and with each sample evaluated on the spline they took nearly half
// of a generation's time.
std::vector<TMVector> CubicSpanSamples(const TMVector& AP0, const TMVector& AD0, const TMVector& AP1,
                                       const TMVector& AD1, double ALo, double AHi) {
  constexpr int Samples = 40;
  const double H = AHi - ALo;
  const TMVector T0 = Mul(AD0, H), T1 = Mul(AD1, H);
  std::vector<TMVector> Points;
  Points.reserve(Samples - 1);
  for (int K = 1; K < Samples; ++K) Points.push_back(HermitePoint(AP0, T0, AP1, T1, double(K) / Samples));
  return Points;
}

// How far the samples of a span (ASamples() made on first need) pass beyond the plane through AOn
// with normal ANormal, away from the side ANeighbour lies on. Zero when the neighbour lies in the
// plane too: then no side is beyond.
template <typename TSamples>
double PlaneOvershoot(TSamples&& ASamples, const TMVector& ANormal, const TMVector& AOn, const TMVector& ANeighbour) {
  const double Side = Dot(ANormal, Sub(ANeighbour, AOn));
  if (Side == 0) return 0;
  double Worst = 0;
  for (const TMVector& P : ASamples()) {
    const double Distance = Dot(ANormal, Sub(P, AOn));
    Worst = std::max(Worst, Side > 0 ? -Distance : Distance);
  }
  return Worst;
}

// A cubic of Bezier spans through the points at the parameters, with the given derivatives
// there: tangent continuous, as the interpolating cubic it replaces.
std::unique_ptr<TBSpline> HermiteCurve(const std::vector<TMVector>& APoints, const std::vector<TMVector>& ADerivatives,
                                       const std::vector<double>& AParameters) {
  const size_t N = APoints.size();
  auto Curve = std::make_unique<TBSpline>(4);
  for (size_t I = 0; I < N; ++I) {
    if (I > 0) {
      const double H = AParameters[I] - AParameters[I - 1];
      Curve->Add(Add(APoints[I - 1], Mul(ADerivatives[I - 1], H / 3)));
      Curve->Add(Sub(APoints[I], Mul(ADerivatives[I], H / 3)));
    }
    Curve->Add(APoints[I]);
  }
  Curve->SetKnotType(ktNonUniform);
  int K = 0;
  for (int J = 0; J < 4; ++J) Curve->SetKnot(K++, AParameters.front());
  for (size_t I = 1; I + 1 < N; ++I)
    for (int J = 0; J < 3; ++J) Curve->SetKnot(K++, AParameters[I]);
  for (int J = 0; J < 4; ++J) Curve->SetKnot(K++, AParameters.back());
  return Curve;
}

// One span of a segment, between its points A < B, that must stay between its ends along Normal.
// A span held inside the form (Extremes) also flattens a point that is an extreme of its
// neighbours along that direction: the span beyond it then cannot swing past it either.
struct TLoftSpanLimit {
  size_t A, B;
  TMVector Normal;
  bool Extremes = false;
  // Held to the keel profile: above its keel line (Normal up) or within its breadth (Normal inward).
  bool Keel = false;
};

// The coordinate of a point along one of the axes.
double LoftAxisValue(const TMVector& APoint, int AAxis) {
  return AAxis == 0 ? APoint.X : (AAxis == 1 ? APoint.Y : APoint.Z);
}

// The range along the axis a span of a generated hull's line between values VA and VB keeps to:
// the form's box, widened to the span's own ends where the lines it is lofted through pass the box
// by a hair (a generation section is held to the form's half-breadth only beyond a ten-thousandth
// of the breadth), so that such a span stays within its ends there rather than swinging on past
// the box. False for a span with an end farther out (a thousandth of the box's extent), which the
// box does not hold.
bool LoftBoxRange(const TMaxMin& ABox, int AAxis, double VA, double VB, double& ALo, double& AHi) {
  const double Min = LoftAxisValue({ABox.MinX, ABox.MinY, ABox.MinZ}, AAxis);
  const double Max = LoftAxisValue({ABox.MaxX, ABox.MaxY, ABox.MaxZ}, AAxis);
  const double Slack = 1e-3 * (Max - Min);
  if (!(Slack > 0) || std::min(VA, VB) < Min - Slack || std::max(VA, VB) > Max + Slack) return false;
  ALo = std::min({Min, VA, VB});
  AHi = std::max({Max, VA, VB});
  return true;
}

// False when no point lies ADepth (> 0) below the highest the keel profile reaches over the
// points' length: none can then lie that far under the keel. Most spans are so, and the profile
// need not be looked up at each of their points. Half the depth is given away to rounding.
bool LoftKeelMayRise(const std::vector<TMVector>& AKeel, const std::vector<TMVector>& APoints, double ADepth) {
  if (AKeel.size() < 2 || APoints.empty()) return false;
  double XLo = APoints.front().X, XHi = XLo, ZLo = APoints.front().Z;
  for (const TMVector& P : APoints) {
    XLo = std::min(XLo, P.X);
    XHi = std::max(XHi, P.X);
    ZLo = std::min(ZLo, P.Z);
  }
  XLo = std::max(XLo, AKeel.front().X);
  XHi = std::min(XHi, AKeel.back().X);
  if (XLo > XHi) return false;
  double Highest = std::max(*LoftKeelAt(AKeel, XLo), *LoftKeelAt(AKeel, XHi));
  const auto Less = [](const TMVector& P, double V) { return P.X < V; };
  for (auto It = std::lower_bound(AKeel.begin(), AKeel.end(), XLo, Less); It != AKeel.end() && It->X <= XHi; ++It)
    Highest = std::max(Highest, It->Z);
  return ZLo < Highest - ADepth / 2;
}

// False when no point within the keel profile's length stands more than AWide (> 0) outside the
// narrowest half-breadth the profile gives over the points' length: none can then stand that far
// outside its half-breadth there, and the profile need not be looked up at each point. Half the
// breadth is given away to rounding.
bool LoftBreadthMayExceed(const std::vector<TMVector>& AKeel, const std::vector<TMVector>& APoints, double AWide) {
  if (AKeel.size() < 2) return false;
  double XLo = std::numeric_limits<double>::max(), XHi = -XLo, YHi = -XLo;
  for (const TMVector& P : APoints)
    if (P.X >= AKeel.front().X && P.X <= AKeel.back().X) {
      XLo = std::min(XLo, P.X);
      XHi = std::max(XHi, P.X);
      YHi = std::max(YHi, P.Y);
    }
  if (XLo > XHi) return false;
  // The profile's points from the one at or aft of XLo to the one at or forward of XHi bound it
  // between them.
  const auto Less = [](const TMVector& P, double V) { return P.X < V; };
  auto It = std::lower_bound(AKeel.begin(), AKeel.end(), XLo, Less);
  if (It != AKeel.begin()) --It;
  double Narrowest = It->Y;
  for (; It != AKeel.end(); ++It) {
    Narrowest = std::min(Narrowest, It->Y);
    if (It->X >= XHi) break;
  }
  return YHi - Narrowest > AWide / 2;
}

// How far the samples of a span leave the range [AMin, AMax] along the axis.
double AxisOvershoot(const std::vector<TMVector>& ASamples, int AAxis, double AMin, double AMax) {
  double Worst = 0;
  for (const TMVector& P : ASamples) {
    const double V = LoftAxisValue(P, AAxis);
    Worst = std::max({Worst, V - AMax, AMin - V});
  }
  return Worst;
}

// Each point of a loft generator segment may be a crossing with a line of another family. Where
// the interpolating cubic passes beyond such a line's plane next to the point (a low waterline
// grazing a rising bottom makes a section sag under it and cross it again where no waterline
// runs), the derivatives along the plane's normal at the ends of the offending span are limited
// as a monotone cubic interpolation limits them, so the span stays on its own side of the plane.
// A crossing at an end of the segment holds the one span there. In a generated hull the lines
// also stay inside the form's box (ABox, when given): a span between two points inside it that
// leaves it (a section swinging past the flat of side, a line sagging below a flat keel) is
// limited the same way along that axis, and a line given waterline levels (ABands, a buttock)
// keeps each span between the nearest levels about its ends; given a keel profile (AKeel), a span
// keeps above its keel line and within its half-breadth. Curves that stay within a
// thousandth of ATolerance come back untouched.
// The segment's ends keep their directions where they carry a tangent (AFreeStart, AFreeEnd tell
// where they do not); a free end on the box's bound leaving it outward turns along the bound.
void LimitCrossingOvershoot(std::unique_ptr<TBSpline>& ACurve, const std::vector<TMVector>& APoints,
                            const std::vector<TMVector>& ANormals, double ATolerance, const TMaxMin* ABox = nullptr,
                            bool AFreeStart = false, bool AFreeEnd = false,
                            const std::vector<double>* ABands = nullptr, const std::vector<TMVector>* AKeel = nullptr) {
  const size_t N = APoints.size();
  if (!ACurve || N < 3 || ACurve->Order() != 4 || ACurve->Count() != static_cast<int>(N) + 2 ||
      ACurve->Knots().size() < N + 6)
    return;
  std::vector<double> T(N);
  for (size_t I = 0; I < N; ++I) T[I] = ACurve->Knot(static_cast<int>(I) + 3);
  for (size_t I = 1; I < N; ++I)
    if (!(T[I] > T[I - 1])) return;
  // A waterline keeps its height, and is not held to the keel; a buttock keeps its breadth, and
  // is held back along the length where the form narrows to it.
  const auto Constant = [&](int AAxis) {
    return std::all_of(APoints.begin(), APoints.end(),
                       [&](const TMVector& P) { return LoftAxisValue(P, AAxis) == LoftAxisValue(APoints[0], AAxis); });
  };
  const bool Level = Constant(2), Upright = Constant(1);
  // A candidate curve is one cubic between each two of its parameters T, given by its points and
  // derivatives there (AAt, ADerivatives).
  const auto Offending = [&](const std::vector<TMVector>& AAt, const std::vector<TMVector>& ADerivatives,
                             double ALimit) {
    std::vector<TLoftSpanLimit> Result;
    // Each span is sampled once, for its planes and the box alike.
    std::vector<std::vector<TMVector>> Samples(N - 1);
    const auto SpanPoints = [&](size_t A) -> const std::vector<TMVector>& {
      if (Samples[A].empty())
        Samples[A] = CubicSpanSamples(AAt[A], ADerivatives[A], AAt[A + 1], ADerivatives[A + 1], T[A], T[A + 1]);
      return Samples[A];
    };
    // The spans next to a crossing that pass beyond its plane; at an end of the segment, the one
    // span there.
    for (size_t I = 0; I < N; ++I) {
      if (IsZero(ANormals[I])) continue;
      for (const size_t J : {I - 1, I + 1})
        if (J < N && PlaneOvershoot([&]() -> const std::vector<TMVector>& { return SpanPoints(std::min(I, J)); },
                                    ANormals[I], APoints[I], APoints[J]) > ALimit)
          Result.push_back({std::min(I, J), std::max(I, J), ANormals[I]});
    }
    if (ABox == nullptr) return Result;
    // The spans that pass the plane of a waterline level beyond their ends' (a buttock dipping
    // through a waterline's plane between two points above it), held as closely as at the
    // crossings' planes. An end on a level is bounded by that level.
    if (ABands != nullptr)
      for (size_t I = 0; I + 1 < N; ++I) {
        const double ZLo = std::min(APoints[I].Z, APoints[I + 1].Z), ZHi = std::max(APoints[I].Z, APoints[I + 1].Z);
        const double Near = 1e-9 * std::max(1.0, ABox->MaxZ - ABox->MinZ);
        const auto Below = std::upper_bound(ABands->begin(), ABands->end(), ZLo + Near);
        const auto Above = std::lower_bound(ABands->begin(), ABands->end(), ZHi - Near);
        const double Lo = Below == ABands->begin() ? -std::numeric_limits<double>::max() : *std::prev(Below);
        const double Hi = Above == ABands->end() ? std::numeric_limits<double>::max() : *Above;
        if (AxisOvershoot(SpanPoints(I), 2, Lo, Hi) > ALimit) Result.push_back({I, I + 1, TMVector{0, 0, 1}, true});
      }
    // The spans whose ends stand on or above the keel profile that dip below it (a buttock
    // sagging under the keel where the profile rises or falls between two sections), held as
    // closely as at the box.
    if (AKeel != nullptr && !Level)
      for (size_t I = 0; I + 1 < N; ++I) {
        // The profile is drawn by points: a line standing on the keel (a section's foot) may lie
        // a hair below the chord between two of them, and a dip is held from a twentieth of a
        // thousandth of the depth.
        const double Depth = ABox->MaxZ - ABox->MinZ, Limit = 5e-5 * Depth, On = 1e-3 * Depth;
        const auto KA = LoftKeelAt(*AKeel, APoints[I].X), KB = LoftKeelAt(*AKeel, APoints[I + 1].X);
        if (!(Limit > 0) || !KA || !KB || APoints[I].Z < *KA - On || APoints[I + 1].Z < *KB - On) continue;
        // An end a hair below the keel holds the span only as far below it.
        const double Short = std::max({0.0, *KA - APoints[I].Z, *KB - APoints[I + 1].Z});
        const std::vector<TMVector>& Points = SpanPoints(I);
        if (!LoftKeelMayRise(*AKeel, Points, Limit + Short)) continue;
        double Worst = 0;
        for (const TMVector& P : Points)
          if (const auto K = LoftKeelAt(*AKeel, P.X)) Worst = std::max(Worst, *K - Short - P.Z);
        if (Worst > Limit) Result.push_back({I, I + 1, TMVector{0, 0, 1}, true, true});
      }
    // The spans whose ends stand within the half-breadth the profile gives at their stations that
    // swell past it, held as the keel's are, along the breadth: a waterline lofted between two
    // generation stations 4 m apart by the small ship's stem bowed 0.05 m out past its deck, which
    // narrows there towards the stem. The box holds the middle body, not a narrow end; where the
    // profile is as wide as the box at both ends of a span, the box holds it. A buttock keeps its
    // breadth and passes the outline by running on along the length past where the deck narrows
    // to it (0.13 m past it between the top waterline and the deck there): it is held back along
    // the length.
    if (AKeel != nullptr)
      for (size_t I = 0; I + 1 < N; ++I) {
        const double Depth = ABox->MaxZ - ABox->MinZ, Limit = 2e-4 * Depth, On = 1e-3 * Depth;
        const auto WA = LoftKeelAt(*AKeel, APoints[I].X, 1), WB = LoftKeelAt(*AKeel, APoints[I + 1].X, 1);
        if (!(Limit > 0) || !WA || !WB || APoints[I].Y > *WA + On || APoints[I + 1].Y > *WB + On ||
            std::min(*WA, *WB) >= ABox->MaxY - On)
          continue;
        // An end a hair outside the breadth holds the span only as far outside it.
        const double Wide = std::max({0.0, APoints[I].Y - *WA, APoints[I + 1].Y - *WB});
        const std::vector<TMVector>& Points = SpanPoints(I);
        if (!LoftBreadthMayExceed(*AKeel, Points, Limit + Wide)) continue;
        double Worst = 0, WorstX = 0;
        for (const TMVector& P : Points)
          if (const auto W = LoftKeelAt(*AKeel, P.X, 1); W && P.Y - *W - Wide > Worst) {
            Worst = P.Y - *W - Wide;
            WorstX = P.X;
          }
        if (!(Worst > Limit)) continue;
        const bool Ahead = WorstX > std::max(APoints[I].X, APoints[I + 1].X);
        const TMVector Inward = Upright ? TMVector{Ahead ? -1.0 : 1.0, 0, 0} : TMVector{0, -1, 0};
        Result.push_back({I, I + 1, Inward, true, true});
      }
    // The spans whose ends lie inside the box that leave it, held as closely as at the planes;
    // a long line (a buttock along the hull) no looser than a ten-thousandth of the form's extent
    // across it.
    const double Min[3]{ABox->MinX, ABox->MinY, ABox->MinZ}, Max[3]{ABox->MaxX, ABox->MaxY, ABox->MaxZ};
    for (size_t I = 0; I + 1 < N; ++I)
      for (int Axis = 0; Axis < 3; ++Axis) {
        const double Limit = std::min(ALimit, 1e-4 * (Max[Axis] - Min[Axis]));
        const double VA = LoftAxisValue(APoints[I], Axis), VB = LoftAxisValue(APoints[I + 1], Axis);
        double Lo = 0, Hi = 0;
        if (!(Limit > 0) || !LoftBoxRange(*ABox, Axis, VA, VB, Lo, Hi)) continue;
        if (AxisOvershoot(SpanPoints(I), Axis, Lo, Hi) > Limit)
          Result.push_back({I, I + 1, TMVector{double(Axis == 0), double(Axis == 1), double(Axis == 2)}, true});
      }
    return Result;
  };
  // An interior point whose neighbours both lie on one side of it along the direction.
  const auto Extreme = [&](size_t I, const TMVector& ANormal) {
    return I > 0 && I + 1 < N &&
           Dot(ANormal, Sub(APoints[I], APoints[I - 1])) * Dot(ANormal, Sub(APoints[I + 1], APoints[I])) <= 0;
  };
  // A span that passes a plane at all is limited: near a crossing where the line runs almost in
  // the plane (a waterline along a bottom with little rise of floor), a dip of a ten-thousandth of
  // the line's extent crosses the plane again far from the crossing.
  const double Strict = 1e-3 * ATolerance;
  std::vector<TMVector> At(N), D(N);
  for (size_t I = 0; I < N; ++I) {
    const TCurveDerivatives Derivatives = ACurve->Derivatives(T[I]);
    At[I] = Derivatives.Q;
    D[I] = Derivatives.Qd;
  }
  std::vector<TLoftSpanLimit> Spans = Offending(At, D, Strict);
  if (Spans.empty()) return;
  // The rate along a span's normal at its end I that holds it to the keel profile: along its chord
  // (along the parameter), or for a span held within the breadth, in plan: along the deck line
  // where the end stands on the breadth (a line touching the deck there and leaving it at another
  // angle passes it), else along the chord in plan, which stays inside a deck narrowing roundly.
  // A span held above the keel that its chord has not held in the passes (FollowKeel) follows the
  // keel line's slope, in profile, where its end stands on the keel: a buttock by the closed
  // ship's stern at 1.8 m ran on its chord between two stations where it stands on the rising
  // stern's profile, which bulges above that chord, and lay 0.015 m below it. An end stands on the
  // profile within two thousandths of the depth: at 2.2 m the same ship's buttock at Y 2 left the
  // station at X 26.9 0.007 m (0.0012 of the depth) above the keel, ran on its chord towards the
  // flat of bottom and lay 0.008 m below the stern's profile at X 27.95.
  // Where that rate across the breadth or the height is more than three times a neighbouring
  // span's own (where a monotone cubic turns back), the end's derivative is shortened along the
  // line instead: the top waterline by the small ship's stem at 1.0 m, held to the deck's slope
  // where it stands on the deck at X 64.7, ran 5.4 times as steeply across as its span aft from
  // the flat of side; that span swung out past the flat, the hold was not taken, and the span
  // ahead (X 72.1 to 76.5) stood 0.014 m outside the deck. A short derivative keeps both spans
  // near their chords.
  bool FollowKeel = false;
  const auto HeldRate = [&](const TLoftSpanLimit& ASpan, size_t I) {
    const TMVector Chord = Sub(APoints[ASpan.B], APoints[ASpan.A]);
    const int Axis = ASpan.Normal.Y != 0 ? 1 : 2;
    const double AlongChord = Dot(ASpan.Normal, Chord) / (T[ASpan.B] - T[ASpan.A]);
    if ((Axis == 2 && (ASpan.Normal.Z == 0 || !FollowKeel)) || !(std::fabs(Chord.X) > 1e-9 * ATolerance))
      return AlongChord;
    const auto W = LoftKeelAt(*AKeel, APoints[I].X, Axis);
    const auto ProfileSlope = LoftKeelSlopeAt(*AKeel, APoints[I].X, 5e-3 * (ABox->MaxX - ABox->MinX), Axis);
    const bool OnProfile =
        W && ProfileSlope && std::fabs(LoftAxisValue(APoints[I], Axis) - *W) < 2e-3 * (ABox->MaxZ - ABox->MinZ);
    if (Axis == 2 && !OnProfile) return AlongChord;
    const double Slope = OnProfile ? *ProfileSlope : LoftAxisValue(Chord, Axis) / Chord.X;
    const double Across = Slope * D[I].X;
    double Shorten = 1;
    for (const size_t J : {I - 1, I + 1})
      if (J < N) {
        const size_t Lo = std::min(I, J), Hi = std::max(I, J);
        const double Own = (LoftAxisValue(APoints[Hi], Axis) - LoftAxisValue(APoints[Lo], Axis)) / (T[Hi] - T[Lo]);
        if (Across * Own > 0 && std::fabs(Across) > 3 * std::fabs(Own))
          Shorten = std::min(Shorten, 3 * std::fabs(Own) / std::fabs(Across));
      }
    const double Normal = Dot(ASpan.Normal, D[I]);
    D[I] = Add(Mul(Sub(D[I], Mul(ASpan.Normal, Normal)), Shorten), Mul(ASpan.Normal, Normal));
    return LoftAxisValue(ASpan.Normal, Axis) * Slope * D[I].X;
  };
  std::unique_ptr<TBSpline> Limited;
  for (int Pass = 0; Pass < 4 && !Spans.empty(); ++Pass) {
    // The keel's spans first: where one shares an end with a span held at a crossing's plane, a
    // waterline's level or the box, that limit has the last word, and the line still crosses the
    // other families' planes only at their crossings.
    std::stable_partition(Spans.begin(), Spans.end(), [](const TLoftSpanLimit& S) { return S.Keel; });
    for (const TLoftSpanLimit& Span : Spans) {
      const size_t A = Span.A, B = Span.B;
      const TMVector& Normal = Span.Normal;
      const double Slope = Dot(Normal, Sub(APoints[B], APoints[A])) / (T[B] - T[A]);
      const double SA = Dot(Normal, D[A]), SB = Dot(Normal, D[B]);
      // A derivative against the chord's direction along the normal turns the span back past
      // the plane: it lies in the plane instead.
      // The segment's own ends keep their directions: they carry the end conditions and the
      // tangents shared with the neighbouring segments. Only their length may give way.
      // A free end held in the box has no tangent to keep.
      const bool FixA = A == 0 && !(Span.Extremes && AFreeStart), FixB = B == N - 1 && !(Span.Extremes && AFreeEnd);
      const bool FlatA = Slope == 0 || SA * Slope < 0 || (Span.Extremes && Extreme(A, Normal));
      const bool FlatB = Slope == 0 || SB * Slope < 0 || (Span.Extremes && Extreme(B, Normal));
      double NewSA = FixA || !FlatA ? SA : 0;
      double NewSB = FixB || !FlatB ? SB : 0;
      // Still below the keel after a pass: the span's rise follows its chord, which stays above
      // a sagging keel line between two points above it (a span held within the breadth follows
      // its chord or the deck line in plan, see HeldRate), and an end that keeps its direction
      // down past the keel (a section leaving its foot along a tangent that points under the
      // keel) reaches less far along it. The last pass is left to the planes, the levels and the
      // box: a buttock whose ends were turned to its chord there crossed a waterline's plane a
      // metre from that waterline.
      double KeelScaleA = 1, KeelScaleB = 1;
      if (Span.Keel && Pass > 0 && Pass < 3) {
        if (!FixA) NewSA = HeldRate(Span, A);
        else if (SA < 0 && Slope >= 0) KeelScaleA = 0.3;
        if (!FixB) NewSB = HeldRate(Span, B);
        else if (SB > 0 && Slope <= 0) KeelScaleB = 0.3;
      }
      double Scale = 1;
      if (Slope != 0) {
        const double Alpha = NewSA / Slope, Beta = NewSB / Slope;
        const double R = Alpha * Alpha + Beta * Beta;
        if (R > 9) Scale = 3 / std::sqrt(R);
      }
      if (FixA) D[A] = Mul(D[A], Scale * KeelScaleA);
      else D[A] = Add(D[A], Mul(Normal, NewSA * Scale - SA));
      if (FixB) D[B] = Mul(D[B], Scale * KeelScaleB);
      else D[B] = Add(D[B], Mul(Normal, NewSB * Scale - SB));
    }
    Limited = HermiteCurve(APoints, D, T);
    Spans = Offending(APoints, D, Strict);
    // A span held above the keel may take a few more passes than the planes and the box.
    if (Pass == 3 && std::all_of(Spans.begin(), Spans.end(), [](const TLoftSpanLimit& S) { return S.Keel; }))
      for (int More = 0; More < 4 && !Spans.empty(); ++More) {
        FollowKeel = true;
        for (const TLoftSpanLimit& Span : Spans) {
          const size_t A = Span.A, B = Span.B;
          const TMVector& Normal = Span.Normal;
          const double Slope = Dot(Normal, Sub(APoints[B], APoints[A])) / (T[B] - T[A]);
          const double SA = Dot(Normal, D[A]), SB = Dot(Normal, D[B]);
          const bool FixA = A == 0 && !AFreeStart, FixB = B == N - 1 && !AFreeEnd;
          if (FixA) {
            if (SA < 0 && Slope >= 0) D[A] = Mul(D[A], 0.3);
          } else {
            const double Rate = HeldRate(Span, A); // may shorten D[A] along the line
            D[A] = Add(D[A], Mul(Normal, Rate - SA));
          }
          if (FixB) {
            if (SB > 0 && Slope <= 0) D[B] = Mul(D[B], 0.3);
          } else {
            const double Rate = HeldRate(Span, B); // may shorten D[B] along the line
            D[B] = Add(D[B], Mul(Normal, Rate - SB));
          }
        }
        auto Next = HermiteCurve(APoints, D, T);
        auto NextSpans = Offending(APoints, D, Strict);
        // A pass that sends the line across a plane or out of the box again is not taken.
        if (!std::all_of(NextSpans.begin(), NextSpans.end(), [](const TLoftSpanLimit& S) { return S.Keel; })) break;
        Limited = std::move(Next);
        Spans = std::move(NextSpans);
      }
  }
  ACurve = std::move(Limited);
}

} // namespace

// The height (AAxis 2) or the half-breadth (AAxis 1) of a keel profile (points sorted by X) at X,
// by linear interpolation; none outside it. Where two points share an X the lower (narrower) holds.
std::optional<double> LoftKeelAt(const std::vector<TMVector>& AKeel, double X, int AAxis) {
  if (AKeel.size() < 2 || X < AKeel.front().X || X > AKeel.back().X) return std::nullopt;
  const auto It = std::lower_bound(AKeel.begin(), AKeel.end(), X, [](const TMVector& P, double V) { return P.X < V; });
  const auto Value = [AAxis](const TMVector& P) { return AAxis == 1 ? P.Y : P.Z; };
  if (It == AKeel.begin()) return Value(*It);
  const TMVector &B = *It, &A = *std::prev(It);
  return B.X > A.X ? Value(A) + (Value(B) - Value(A)) * (X - A.X) / (B.X - A.X) : std::min(Value(A), Value(B));
}

std::optional<double> LoftKeelSlopeAt(const std::vector<TMVector>& AKeel, double X, double AStep, int AAxis) {
  if (!(AStep > 0)) return std::nullopt;
  const auto Aft = LoftKeelAt(AKeel, X - AStep, AAxis), Ahead = LoftKeelAt(AKeel, X + AStep, AAxis);
  if (!Aft || !Ahead) return std::nullopt;
  return (*Ahead - *Aft) / (2 * AStep);
}

// ---------------------------------------------------------------------------------------------
// Loft planes

TCNLoftPlaneType StringToLoftPlaneType(const std::string& Text) {
  const std::string Upper = UpperCase(Text);
  if (Upper.find("SECTIONS") != std::string::npos) return lpX;
  if (Upper.find("BUTTOCKS") != std::string::npos) return lpY;
  return lpZ;
}

std::string LoftPlaneTypeToString(TCNLoftPlaneType AType) {
  switch (AType) {
  case lpX:
    return "Sections";
  case lpY:
    return "Buttocks";
  default:
    return "Waterlines";
  }
}

TMPlane LoftPlaneToPlane(const TCNLoftPlane& ALoftPlane) {
  const TOrthogonalPlane Kind = ALoftPlane.Normal == lpX ? opXn : ALoftPlane.Normal == lpY ? opYn : opZn;
  return MPlane(Kind, ALoftPlane.Offset);
}

// ---------------------------------------------------------------------------------------------
// TCNLoftIntersections

void TCNLoftIntersections::Changed() {
  if (FOwner != nullptr) FOwner->Change();
}

double TCNLoftIntersections::GetValue(int Index) {
  if (Index < 0 || Index >= Count()) LoftIndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

void TCNLoftIntersections::Add(double AIntersect) {
  if (!std::isfinite(AIntersect)) return;
  const int N = Count();
  if (N == 0 || AIntersect < FList.front()) {
    FList.insert(FList.begin(), AIntersect);
    Changed();
    return;
  }
  if (AIntersect > FList.back()) {
    FList.push_back(AIntersect);
    Changed();
    return;
  }
  int Lo = 0, Hi = N - 1;
  while (true) {
    const double VLo = FList[static_cast<size_t>(Lo)], VHi = FList[static_cast<size_t>(Hi)];
    if (AIntersect == VLo || AIntersect == VHi) return;
    if (Hi - Lo <= 1) {
      FList.insert(FList.begin() + Hi, AIntersect);
      Changed();
      return;
    }
    const int Mid = (Lo + Hi) / 2;
    const double VMid = FList[static_cast<size_t>(Mid)];
    if (AIntersect == VMid) return;
    if (VLo <= AIntersect && AIntersect <= VMid)
      Hi = Mid;
    else if (VMid <= AIntersect && AIntersect <= VHi)
      Lo = Mid;
    else
      return;
  }
}

void TCNLoftIntersections::AddSorted(const std::vector<double>& AValues) {
  if (AValues.empty()) return;
  const bool Ascending = std::adjacent_find(FList.begin(), FList.end(), std::greater_equal<double>()) == FList.end();
  if (!Ascending) {
    // Values set out of order by SetValue: only the insertion rule itself is defined.
    for (double V : AValues) Add(V);
    return;
  }
  std::vector<double> Finite;
  Finite.reserve(AValues.size());
  for (double V : AValues)
    if (std::isfinite(V)) Finite.push_back(V);
  std::sort(Finite.begin(), Finite.end());
  std::vector<double> Merged;
  Merged.reserve(FList.size() + Finite.size());
  std::merge(FList.begin(), FList.end(), Finite.begin(), Finite.end(), std::back_inserter(Merged));
  Merged.erase(std::unique(Merged.begin(), Merged.end()), Merged.end());
  if (Merged.size() == FList.size()) return;
  FList = std::move(Merged);
  Changed();
}

void TCNLoftIntersections::Add(double AMinIntersect, double AMaxIntersect, double AStepIntersect) {
  if (AStepIntersect == 0) {
    Add(AMinIntersect);
    return;
  }
  if (!(AStepIntersect > 0) || !std::isfinite(AStepIntersect) || !std::isfinite(AMinIntersect) ||
      !std::isfinite(AMaxIntersect))
    return;
  // Each value is made from the minimum, so that no rounding builds up along the range.
  const double Steps = (AMaxIntersect - AMinIntersect) / AStepIntersect;
  if (!std::isfinite(Steps) || Steps + LoftRangeSnap < 0) return;
  if (Steps + LoftRangeSnap >= CNMaxLoftStations)
    throw Exception(Format("TCNLoftIntersections.Add - A range of more than %d stations was requested", CNMaxLoftStations));
  const int Last = static_cast<int>(std::floor(Steps + LoftRangeSnap));
  std::vector<double> Values;
  Values.reserve(static_cast<size_t>(Last) + 1);
  for (int I = 0; I <= Last; ++I) {
    double V = AMinIntersect + I * AStepIntersect;
    if (I == Last && std::fabs(V - AMaxIntersect) <= LoftRangeSnap * AStepIntersect) V = AMaxIntersect;
    Values.push_back(V);
  }
  AddSorted(Values);
}

void TCNLoftIntersections::Clear() {
  FList.clear();
  Changed();
}

void TCNLoftIntersections::Assign(TDoubleValues& ADoubleArray) {
  if (&ADoubleArray == this) return;
  std::vector<double> Values;
  for (int I = 0; I < ADoubleArray.Count(); ++I) Values.push_back(ADoubleArray.GetValue(I));
  FList = std::move(Values);
  Changed();
}

void TCNLoftIntersections::SetValue(int Index, double Val) {
  if (Index < 0 || Index >= Count()) LoftIndexError(Index);
  FList[static_cast<size_t>(Index)] = Val;
  Changed();
}

double TCNLoftIntersections::First() const {
  if (FList.empty()) LoftIndexError(0);
  return FList.front();
}

double TCNLoftIntersections::Last() const {
  if (FList.empty()) LoftIndexError(-1);
  return FList.back();
}

void TCNLoftIntersections::Delete(double AIntersect) {
  const int Index = IndexOf(AIntersect);
  if (Index >= 0) Delete(Index);
}

void TCNLoftIntersections::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) LoftIndexError(AIndex);
  FList.erase(FList.begin() + AIndex);
  Changed();
}

int TCNLoftIntersections::IndexOf(double AIntersect) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (std::fabs(FList[I] - AIntersect) < CNIntersectionTolerance) return static_cast<int>(I);
  return -1;
}

void TCNLoftIntersections::Populate(std::vector<std::string>& AStrings) const {
  AStrings.clear();
  for (double V : FList) AStrings.push_back(Format("%0.3f", V));
}

void TCNLoftIntersections::WriteDataToFile(std::ostream& F, const std::string& AKey) {
  F << AKey << '=' << ToStringF() << '\n';
}

void TCNLoftIntersections::ReadDataFromFile(std::istream& F) {
  const std::string Line = ReadBlockLine(F);
  const size_t Equals = Line.find('=');
  if (Equals == std::string::npos) return;
  const std::string Key = Trim(Line.substr(0, Equals));
  const std::string Value = Trim(Line.substr(Equals + 1));
  if (UpperCase(Key) == "COUNT") {
    int N = 0;
    if (!TryBlockInteger(Value, N))
      throw Exception("TCNLoftIntersections.ReadDataFromFile - Invalid station count (" + Line + ")");
    if (N > CNMaxLoftStations - Count())
      throw Exception(Format("TCNLoftIntersections.ReadDataFromFile - More than %d stations (%s)", CNMaxLoftStations, Line));
    std::vector<double> Values;
    for (int I = 0; I < N; ++I) {
      std::string Row;
      if (!ReadBlockLine(F, Row)) {
        AddSorted(Values);
        throw Exception(Format("TCNLoftIntersections.ReadDataFromFile - %d of %d stations missing", N - I, N));
      }
      double V = 0;
      if (!TryTextToFloat(Row, V)) {
        AddSorted(Values);
        throw Exception("TCNLoftIntersections.ReadDataFromFile - Invalid station (" + Row + ")");
      }
      Values.push_back(V);
    }
    AddSorted(Values);
    return;
  }
  TLoftBoundedArray Parsed(Key, static_cast<int64_t>(CNMaxLoftStations) - Count());
  // One value that is no number makes the line unreadable, not an empty list of stations.
  std::string Why;
  if (!Parsed.FromString(Value, Why, TFormatSettings{}))
    throw EReadError("TCNLoftIntersections.ReadDataFromFile - " + Why + " in line \"" + Line + "\"");
  AddSorted(Parsed.Values());
}

// ---------------------------------------------------------------------------------------------
// Realisation points

TMaxMin TCNLoftCurveRealisationPoints::Size() const {
  TMaxMin Box;
  for (const auto& P : FList) Box.Add(P.Derivatives.Q);
  return Box;
}

// ---------------------------------------------------------------------------------------------
// TCNLoftCurveSegment

TCNLoftCurveSegment::TCNLoftCurveSegment(const TBSpline& ACurve, const TCNLoftPlane& /*ALoftPlane*/)
    : FCurve(ACurve.Copy()) {
  MakeDerived();
  FSize = FPoints->Size();
}

TCNLoftCurveSegment::TCNLoftCurveSegment(TCNSegment& ASegment) : FCurve(ASegment.AsBSpline()) {
  MakeDerived();
  FSize = FPoints->Size();
}

TCNLoftCurveSegment::~TCNLoftCurveSegment() = default;

void TCNLoftCurveSegment::FreeDerived() {
  FPoints.reset();
  FCurveD.reset();
  FRepresentation.reset();
  FCurvature.reset();
}

void TCNLoftCurveSegment::MakeDerived() {
  if (!FCurveD && FCurve->Count() >= 2) FCurveD = BSplineDerivativeCurve(*FCurve);
  if (FPoints) return;
  FPoints = std::make_unique<TCNLoftCurveRealisationPoints>();
  FControlBox = LoftControlBox(*FCurve);
  if (FCurve->Count() == 0) return;
  std::unique_ptr<TArray> Greville = BSplineGrevilleAbscissae(*FCurve);
  if (!Greville || Greville->Count() == 0) return;
  auto AddAt = [&](double T) { FPoints->Add({T, Derivatives(T)}); };
  AddAt(Greville->GetValue(0));
  for (int K = 1; K < Greville->Count(); ++K) {
    AddAt((Greville->GetValue(K - 1) + Greville->GetValue(K)) / 2);
    AddAt(Greville->GetValue(K));
  }
}

void TCNLoftCurveSegment::Assign(const TCNLoftCurveSegment& ALoftCurveSegment) {
  if (&ALoftCurveSegment == this) return;
  FCurve->Assign(*ALoftCurveSegment.FCurve);
  FreeDerived();
  FSize = ALoftCurveSegment.FSize;
}

void TCNLoftCurveSegment::Transform(const TMMatrix& AMatrix) {
  FreeDerived();
  FCurve->Transform(AMatrix);
  FSize = LoftControlBox(*FCurve);
}

void TCNLoftCurveSegment::Transform(const TTransformationFunction& AFunction) {
  FreeDerived();
  FCurve->Transform(AFunction);
  FSize = LoftControlBox(*FCurve);
}

void TCNLoftCurveSegment::Draw(IGraphics& View, bool Mirrored) {
  if (!FRepresentation) FRepresentation = FCurve->ResultLine();
  if (!FRepresentation) return;
  FRepresentation->Draw(View);
  if (!Mirrored || FRepresentation->Count() == 0) return;
  const TRPoint& P0 = *FRepresentation->GetPoint(0);
  View.LineStart(P0.X, -P0.Y, P0.Z);
  for (int I = 1; I < FRepresentation->Count(); ++I) {
    const TRPoint& P = *FRepresentation->GetPoint(I);
    View.LineNext(P.X, -P.Y, P.Z);
  }
  View.LineFinish();
}

void TCNLoftCurveSegment::DrawCurvature(IGraphics& View) {
  if (!FCurvature) {
    FCurvature = std::make_unique<TCurveAnalysis>();
    if (FCurvatureModelSizeRequest) FCurvature->SetOnRequestModelSize(FCurvatureModelSizeRequest);
    FCurvature->Analyse(FCurve.get());
  }
  FCurvature->Draw(View, true);
}

void TCNLoftCurveSegment::DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options) {
  if (!FCurvature) {
    FCurvature = std::make_unique<TCurveAnalysis>();
    if (FCurvatureModelSizeRequest) FCurvature->SetOnRequestModelSize(FCurvatureModelSizeRequest);
    FCurvature->Analyse(FCurve.get());
  }
  FCurvature->Draw(View, Options);
}

TMVector TCNLoftCurveSegment::Ft(double T) { return BSplinePointAt(*FCurve, T); }

TCurveDerivatives TCNLoftCurveSegment::Derivatives(double T) {
  TCurveDerivatives D;
  D.Q = Ft(T);
  if (FCurveD && FCurveD->Count() == 1) {
    D.Qd = Vec(*FCurveD->GetPoint(0));
  } else if (FCurveD && FCurveD->Count() > 1) {
    D.Qd = BSplinePointAt(*FCurveD, std::clamp(T, FCurveD->MinT(), FCurveD->MaxT()));
  }
  return D;
}

TCNCurve* TCNLoftCurveSegment::CNCurve() const { return FLoftCurve != nullptr ? FLoftCurve->CNCurve() : nullptr; }

int TCNLoftCurveSegment::SegmentIndex() const { return FLoftCurve != nullptr ? FLoftCurve->IndexOf(this) : -1; }

bool TCNLoftCurveSegment::IsPlane() const { return FLoftCurve != nullptr && FLoftCurve->IsPlane(); }

TMPlane TCNLoftCurveSegment::Plane() const { return FLoftCurve != nullptr ? FLoftCurve->Plane() : TMPlane{}; }

TCNLoftPlane TCNLoftCurveSegment::LoftPlane() const {
  return FLoftCurve != nullptr ? FLoftCurve->LoftPlane() : TCNLoftPlane{};
}

void TCNLoftCurveSegment::GenerateRealisation() { MakeDerived(); }

void TCNLoftCurveSegment::PurgePostGeneration() {
  FPoints.reset();
  FCurveD.reset();
}

std::unique_ptr<TCNIntersectionPoint> TCNLoftCurveSegment::Root(const TMPlane& APlane, double ALo, double AHi,
                                                                double AStart) {
  const double MinT = FCurve->MinT(), MaxT = FCurve->MaxT();
  const double Lo = std::clamp(ALo, MinT, MaxT), Hi = std::clamp(AHi, MinT, MaxT);
  auto F = [&](const TCurveDerivatives& D) { return Dot(APlane.Normal, D.Q) - APlane.Offset; };
  const TCurveDerivatives DLo = Derivatives(Lo), DHi = Derivatives(Hi);
  const double LoNext = Lo - F(DLo) / Dot(APlane.Normal, DLo.Qd);
  const double HiNext = Hi - F(DHi) / Dot(APlane.Normal, DHi.Qd);
  // Newton steps from both ends that jump past each other: no root inside.
  if (LoNext >= Hi && HiNext <= Lo) return nullptr;
  double T = std::clamp(AStart, Lo, Hi);
  bool Found = false;
  for (int Step = 0; Step < 101; ++Step) {
    const TCurveDerivatives D = Derivatives(T);
    const double Value = F(D);
    if (!std::isfinite(Value)) return nullptr;
    if (std::fabs(Value) <= 1e-6) {
      Found = true;
      break;
    }
    const double Next = T - Value / Dot(APlane.Normal, D.Qd);
    if (!std::isfinite(Next)) return nullptr;
    const double Clipped = std::clamp(Next, Lo, Hi);
    if (Len(D.Qd) * std::fabs(Clipped - T) <= 1e-6) return nullptr;
    T = Clipped;
  }
  if (!Found) return nullptr;
  auto Point = std::make_unique<TCNIntersectionPoint>();
  const int Index = SegmentIndex();
  TCNCurve* Curve = CNCurve();
  // A network curve edited since the loft curve was made may no longer hold the address.
  if (Curve != nullptr && Curve->ValidBeadAddress(MakeBeadAddress(Index, T))) {
    Point->PopulateIntersection(APlane, Curve, MakeBeadAddress(Index, T), nullptr);
  } else {
    Point->FPosition = Ft(T);
    Point->FCurve = FLoftCurve;
    Point->FBeadAddress = MakeBeadAddress(Index, T);
  }
  return Point;
}

void TCNLoftCurveSegment::Offer(std::unique_ptr<TCNIntersectionPoint> APoint, TCNIntersectionPoints& APoints,
                                TCNEndSelection AEndSelection, double AXSplit) {
  if (APoint && TCNIntersectionPoints::IncludePoint(APoint->FPosition, AEndSelection, AXSplit))
    APoints.Add(std::move(APoint));
}

void TCNLoftCurveSegment::Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints,
                                    TCNEndSelection AEndSelection, double AXSplit) {
  MakeDerived();
  if (FCurve->Count() == 0) return;
  if (CNCurve() != nullptr && IsPlane()) {
    const double Cos = Dot(Unit(Plane().Normal), Unit(APlane.Normal));
    if (std::fabs(Cos) > 1 - 1e-4) return;
  }
  // The control points hold the whole curve; the realisation points can miss a crest between
  // them that a plane just below it still cuts.
  const TMaxMin& Hull = FControlBox;
  if (LoftOutsideSplit(Hull, AEndSelection, AXSplit) || !PlaneIntersectsMaxMin(APlane, Hull, 0)) return;
  const TCNLoftCurveRealisationPoints& Points = *FPoints;
  for (int K = 0; K + 1 < Points.Count(); ++K) {
    const TCNLoftCurveRealisationPoint& A = Points.GetPoint(K);
    const TCNLoftCurveRealisationPoint& B = Points.GetPoint(K + 1);
    const double FA = Dot(APlane.Normal, A.Derivatives.Q) - APlane.Offset;
    const double FB = Dot(APlane.Normal, B.Derivatives.Q) - APlane.Offset;
    const double GA = Dot(APlane.Normal, A.Derivatives.Qd);
    const double GB = Dot(APlane.Normal, B.Derivatives.Qd);
    if (FA == 0 && FB == 0 && GA == 0 && GB == 0) continue;
    if (K == 0 && FA == 0) {
      Offer(Root(APlane, A.T, B.T, A.T), APoints, AEndSelection, AXSplit);
    } else if (FB == 0) {
      Offer(Root(APlane, A.T, B.T, B.T), APoints, AEndSelection, AXSplit);
    } else if ((FA < 0 && FB > 0) || (FA > 0 && FB < 0)) {
      Offer(Root(APlane, A.T, B.T, (A.T + B.T) / 2), APoints, AEndSelection, AXSplit);
    } else if ((FA < 0 && FB < 0 && GA > 0 && GB < 0) || (FA > 0 && FB > 0 && GA < 0 && GB > 0)) {
      // The curve turns back towards the plane inside the pair: it may touch or cross it twice.
      std::unique_ptr<TCNIntersectionPoint> FromA = Root(APlane, A.T, B.T, A.T);
      std::unique_ptr<TCNIntersectionPoint> FromB = Root(APlane, A.T, B.T, B.T);
      if (FromA && FromB) {
        const bool Two = LoftDifferent(FromA->FPosition, FromB->FPosition);
        Offer(std::move(FromA), APoints, AEndSelection, AXSplit);
        if (Two) Offer(std::move(FromB), APoints, AEndSelection, AXSplit);
      } else {
        Offer(FromA ? std::move(FromA) : std::move(FromB), APoints, AEndSelection, AXSplit);
      }
    }
  }
}

void TCNLoftCurveSegment::ScreenImages(IGraphics& View, bool Mirrored, std::vector<TPoint>& AImages) const {
  AImages.clear();
  if (!FRepresentation) return;
  for (int I = 0; I < FRepresentation->Count(); ++I) {
    const TRPoint& P = *FRepresentation->GetPoint(I);
    AImages.push_back(View.WorldToScreen(P.X, P.Y, P.Z));
    if (Mirrored) AImages.push_back(View.WorldToScreen(P.X, -P.Y, P.Z));
  }
}

double TCNLoftCurveSegment::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View, bool Mirrored) {
  if (!FRepresentation) return LoftNoSelection;
  std::vector<TPoint> Images;
  ScreenImages(View, Mirrored, Images);
  double Best = LoftNoSelection;
  for (const TPoint& S : Images) Best = std::min(Best, ScreenPointDistance(S, ScreenPoint));
  return Best;
}

bool TCNLoftCurveSegment::SelectByRegion(const TRect& Region, IGraphics& View, bool Mirrored) {
  std::vector<TPoint> Images;
  ScreenImages(View, Mirrored, Images);
  return std::any_of(Images.begin(), Images.end(), [&](const TPoint& S) { return PointInRect(S, Region); });
}

// ---------------------------------------------------------------------------------------------
// TCNLoftCurve

TCNLoftCurve::TCNLoftCurve() = default;

TCNLoftCurve::TCNLoftCurve(const TCNLoftPlane& ALoftPlane) : FLoftPlane(ALoftPlane) {}

TCNLoftCurve::TCNLoftCurve(TCNCurve& ACNCurve) : FCNCurve(&ACNCurve) {
  if (!ACNCurve.Updated()) ACNCurve.Update();
  TMPlane Plane;
  if (GetCurvePlane(&ACNCurve, Plane)) {
    FPlane = Plane;
    FCurveType = ltCNPlane;
  } else {
    FCurveType = lt3DCurve;
  }
  TCNSegments& Segments = ACNCurve.Segments();
  for (int I = 0; I < Segments.Count(); ++I) Add(std::make_unique<TCNLoftCurveSegment>(*Segments.GetSegment(I)));
}

TCNLoftCurve::~TCNLoftCurve() = default;

void TCNLoftCurve::RecomputeSize() {
  FSize.Clear();
  for (const auto& S : FList) FSize.Add(S->Size());
}

void TCNLoftCurve::Assign(const TCNLoftCurve& ALoftCurve) {
  if (&ALoftCurve == this) return;
  Clear();
  FCurveType = ALoftCurve.FCurveType;
  FLoftPlane = ALoftCurve.FLoftPlane;
  FPlane = ALoftCurve.FPlane;
  for (const auto& S : ALoftCurve.FList) {
    auto Copy = std::make_unique<TCNLoftCurveSegment>(*S->FCurve, FLoftPlane);
    Copy->FCurvatureModelSizeRequest = S->FCurvatureModelSizeRequest;
    Add(std::move(Copy));
  }
}

void TCNLoftCurve::Transform(const TMMatrix& AMatrix) {
  FCNCurve = nullptr;
  FPlane = TransformPlane(AMatrix, FPlane);
  for (auto& S : FList) S->Transform(AMatrix);
  RecomputeSize();
}

void TCNLoftCurve::Transform(const TTransformationFunction& AFunction) {
  FCNCurve = nullptr;
  const double O = FLoftPlane.Offset;
  const TMVector OnAxis = FLoftPlane.Normal == lpX ? TMVector{O, 0, 0} : FLoftPlane.Normal == lpY ? TMVector{0, O, 0} : TMVector{0, 0, O};
  const TMVector Moved = AFunction(OnAxis);
  FLoftPlane.Offset = FLoftPlane.Normal == lpX ? Moved.X : FLoftPlane.Normal == lpY ? Moved.Y : Moved.Z;
  const TMVector Origin = AFunction(TMVector{});
  const TMVector Foot = AFunction(Mul(FPlane.Normal, FPlane.Offset));
  FPlane.Normal = Unit(Sub(Foot, Origin));
  FPlane.Offset = Dot(FPlane.Normal, Foot);
  for (auto& S : FList) S->Transform(AFunction);
  RecomputeSize();
}

TCNLoftCurveSegment* TCNLoftCurve::Add(std::unique_ptr<TCNLoftCurveSegment> ASegment) {
  if (!ASegment) return nullptr;
  ASegment->FLoftCurve = this;
  FSize.Add(ASegment->Size());
  FList.push_back(std::move(ASegment));
  return FList.back().get();
}

TCNLoftCurveSegment* TCNLoftCurve::Add(const TBSpline& ACurve) {
  return Add(std::make_unique<TCNLoftCurveSegment>(ACurve, FLoftPlane));
}

void TCNLoftCurve::Delete(int Index) {
  if (Index < 0 || Index >= Count()) LoftIndexError(Index);
  FList.erase(FList.begin() + Index);
  RecomputeSize();
}

void TCNLoftCurve::Delete(TCNLoftCurveSegment* ASegment) {
  const int Index = IndexOf(ASegment);
  if (Index >= 0) Delete(Index);
}

void TCNLoftCurve::Clear() {
  FList.clear();
  FSize.Clear();
}

TCNLoftCurveSegment* TCNLoftCurve::First() const { return FList.empty() ? nullptr : FList.front().get(); }

TCNLoftCurveSegment* TCNLoftCurve::Last() const { return FList.empty() ? nullptr : FList.back().get(); }

TCNLoftCurveSegment* TCNLoftCurve::GetSegment(int Index) const {
  if (Index < 0 || Index >= Count()) LoftIndexError(Index);
  return FList[static_cast<size_t>(Index)].get();
}

int TCNLoftCurve::IndexOf(const TCNLoftCurveSegment* ASegment) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I].get() == ASegment) return static_cast<int>(I);
  return -1;
}

TMPlane TCNLoftCurve::Plane() const {
  switch (FCurveType) {
  case ltLoftPlane:
    return LoftPlaneToPlane(FLoftPlane);
  case ltCNPlane:
    return FPlane;
  default:
    return TMPlane{};
  }
}

void TCNLoftCurve::Draw(IGraphics& View, bool Mirrored) {
  for (auto& S : FList) S->Draw(View, Mirrored);
}

void TCNLoftCurve::DrawCurvature(IGraphics& View) {
  for (auto& S : FList) S->DrawCurvature(View);
}

void TCNLoftCurve::DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options) {
  for (auto& S : FList) S->DrawCurvature(View, Options);
}

void TCNLoftCurve::Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints, TCNEndSelection AEndSelection,
                             double AXSplit) {
  for (auto& S : FList) S->Intersect(APlane, APoints, AEndSelection, AXSplit);
}

void TCNLoftCurve::NearestPointToPoint(const TMVector& APoint, TCNIntersectionPoints& APoints, TEdge* AEdge) {
  auto Append = [&](int ASegment, double AT, const TMVector& APosition) {
    TCNIntersectionPoint* P = APoints.Add(APosition);
    P->FCurve = this;
    P->FBeadAddress = MakeBeadAddress(ASegment, AT);
    P->FEdge = AEdge;
  };
  bool AtEnd = false;
  for (int I = 0; I < Count(); ++I) {
    TBSpline& Curve = *FList[static_cast<size_t>(I)]->FCurve;
    if (Curve.Count() == 0) continue;
    const TMVector First = Vec(*Curve.First()), Last = Vec(*Curve.Last());
    if (Len(Sub(First, APoint)) <= CNIntersectionTolerance) {
      Append(I, Curve.MinT(), First);
      AtEnd = true;
    }
    if (Len(Sub(Last, APoint)) <= CNIntersectionTolerance) {
      Append(I, Curve.MaxT(), Last);
      AtEnd = true;
    }
  }
  if (AtEnd) return;
  GenerateRealisation();
  int Segment = -1;
  double T = 0, Best = std::numeric_limits<double>::max();
  for (int I = 0; I < Count(); ++I) {
    const TCNLoftCurveRealisationPoints* Points = FList[static_cast<size_t>(I)]->FPoints.get();
    for (int K = 0; Points != nullptr && K < Points->Count(); ++K) {
      const double D = Len(Sub(Points->GetPoint(K).Derivatives.Q, APoint));
      if (D < Best) {
        Best = D;
        Segment = I;
        T = Points->GetPoint(K).T;
      }
    }
  }
  if (Segment < 0) return;
  TBSpline& Curve = *FList[static_cast<size_t>(Segment)]->FCurve;
  const double MinT = Curve.MinT(), MaxT = Curve.MaxT();
  const double Reach = (MaxT - MinT) / std::max(1, Curve.Count());
  const double Lo = std::max(MinT, T - Reach), Hi = std::min(MaxT, T + Reach);
  double Evaluated = T;
  TMVector Q;
  for (int Step = 0; Step < 101; ++Step) {
    const TCurveDerivatives D = Curve.Derivatives(T);
    Q = D.Q;
    Evaluated = T;
    const TMVector R = Sub(D.Q, APoint);
    if (Len(R) <= 1e-6) break;
    const double Next = std::clamp(T - Dot(D.Qd, R) / (Dot(D.Qd, D.Qd) + Dot(D.Qdd, R)), Lo, Hi);
    if (!std::isfinite(Next) || Len(D.Qd) * std::fabs(Next - T) <= 1e-6) break;
    T = Next;
  }
  Append(Segment, Evaluated, Q);
}

void TCNLoftCurve::GenerateRealisation() {
  for (auto& S : FList) S->GenerateRealisation();
}

void TCNLoftCurve::PurgePostGeneration() {
  for (auto& S : FList) S->PurgePostGeneration();
}

void TCNLoftCurve::WriteDataToFile(std::ostream& F) const {
  for (const auto& S : FList) {
    F << '[' << S->FCurve->ClassName() << "]\n";
    S->FCurve->WriteDataToFile(F);
    F << '\n';
  }
}

void TCNLoftCurve::SaveToFile(const std::string& AFileName) const {
  std::ofstream F = CreateBlockFile(AFileName);
  WriteDataToFile(F);
  FinishBlockFile(F, AFileName);
}

double TCNLoftCurve::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View, bool Mirrored) {
  double Best = LoftNoSelection;
  for (auto& S : FList) Best = std::min(Best, S->SelectByPoint(ScreenPoint, View, Mirrored));
  return Best;
}

bool TCNLoftCurve::SelectByRegion(const TRect& Region, IGraphics& View, bool Mirrored) {
  for (auto& S : FList)
    if (S->SelectByRegion(Region, View, Mirrored)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// TCNLoftCurves, TCNLoftCurveList

TCNLoftCurves::~TCNLoftCurves() { FList.clear(); }

void TCNLoftCurves::Clear() {
  FList.clear();
  FSize.Clear();
}

void TCNLoftCurves::Transform(const TMMatrix& AMatrix) {
  for (TCNLoftCurve* C : FList) C->Transform(AMatrix);
}

void TCNLoftCurves::Transform(const TTransformationFunction& AFunction) {
  for (TCNLoftCurve* C : FList) C->Transform(AFunction);
}

TCNLoftCurve* TCNLoftCurves::GetCurve(int Index) const {
  if (Index < 0 || Index >= Count()) LoftIndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

void TCNLoftCurves::Add(TCNLoftCurve* ACurve) {
  if (ACurve == nullptr) return;
  FList.push_back(ACurve);
  FSize.Add(ACurve->Size());
}

void TCNLoftCurves::Draw(IGraphics& View, bool Mirrored) {
  for (TCNLoftCurve* C : FList) C->Draw(View, Mirrored);
}

void TCNLoftCurves::DrawCurvature(IGraphics& View) {
  for (TCNLoftCurve* C : FList) C->DrawCurvature(View);
}

void TCNLoftCurves::DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options) {
  for (TCNLoftCurve* C : FList) C->DrawCurvature(View, Options);
}

void TCNLoftCurves::Intersect(const TCNLoftPlane& APlane, TCNIntersectionPoints& APoints,
                              TCNEndSelection AEndSelection, double AXSplit) {
  Intersect(LoftPlaneToPlane(APlane), APoints, AEndSelection, AXSplit);
}

void TCNLoftCurves::Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints, TCNEndSelection AEndSelection,
                              double AXSplit) {
  for (TCNLoftCurve* C : FList) C->Intersect(APlane, APoints, AEndSelection, AXSplit);
}

void TCNLoftCurves::PurgePostGeneration() {
  for (TCNLoftCurve* C : FList) C->PurgePostGeneration();
}

void TCNLoftCurves::SaveToFile(const std::string& AFileName) const {
  std::ofstream F = CreateBlockFile(AFileName);
  for (const TCNLoftCurve* C : FList) C->WriteDataToFile(F);
  FinishBlockFile(F, AFileName);
}

double TCNLoftCurves::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View, bool Mirrored) {
  double Best = LoftNoSelection;
  for (TCNLoftCurve* C : FList) Best = std::min(Best, C->SelectByPoint(ScreenPoint, View, Mirrored));
  return Best;
}

bool TCNLoftCurves::SelectByRegion(const TRect& Region, IGraphics& View, bool Mirrored) {
  for (TCNLoftCurve* C : FList)
    if (C->SelectByRegion(Region, View, Mirrored)) return true;
  return false;
}

TCNLoftCurveList::~TCNLoftCurveList() { TCNLoftCurveList::Clear(); }

void TCNLoftCurveList::Clear() {
  for (TCNLoftCurve* C : FList) delete C;
  TCNLoftCurves::Clear();
}

// ---------------------------------------------------------------------------------------------
// Loft generator segments

void TCNLoftGeneratorSegment::GenerateCurve() {
  const int N = Count();
  if (FPoints == nullptr || N < 2) return;
  // The crossing points, and the plane of the other family's line through each.
  std::vector<TMVector> Positions, Normals;
  TPolyline Points;
  TMaxMin Extent;
  for (int I = 0; I < N; ++I) {
    const TMVector& P = GetPoints(I)->FPosition;
    Positions.push_back(P);
    Normals.push_back(CrossingPlaneNormal(*GetPoints(I)));
    Points.Add(P);
    Extent.Add(P.X, P.Y, P.Z);
  }
  const TMVector P0 = GetPoints(0)->FPosition, P1 = GetPoints(1)->FPosition;
  const TMVector PL = GetPoints(N - 1)->FPosition, PL1 = GetPoints(N - 2)->FPosition;
  // The end vector along the tangent, turned to run into the run and scaled to a third of the
  // end chord.
  auto Condition = [](bool AHas, const TMVector& ATangent, const TMVector& AFrom, const TMVector& ATo) {
    TEndCondition C;
    if (!AHas || IsZero(ATangent)) return C;
    const TMVector Chord = Sub(ATo, AFrom);
    const double L = Len(Chord);
    const TMVector T = Dot(Unit(Chord), ATangent) < 0 ? Mul(ATangent, -1) : ATangent;
    C.Kind = ecClamped;
    C.Vector = Mul(T, L / 3);
    return C;
  };
  // A line that starts or ends on the centreline of the half hull leaves it along the one face
  // inside. The face beyond the network's boundary carries no surface: where its tangent differs,
  // the crossing is typed a knuckle and the end is left free. When the inside face meets the
  // centreline square (a flat keel) and the line's first chord leaves square as well, the mirror
  // image continues the face smoothly; a free end that sags below the keel there then leaves
  // along that face's tangent instead. A true knuckle (a V keel or the stem), a line that leaves
  // the centreline at a slant, and knuckles inside a line keep their segments' ends free.
  const auto SquareOffCentreline = [](const TCNIntersectionPoint& AKnuckle, const TMVector& ANext,
                                      TMVector& ATangent) {
    const auto* Edge = dynamic_cast<const TCNEdge*>(AKnuckle.FEdge);
    if (Edge == nullptr || !Edge->Boundary() || std::fabs(AKnuckle.FPosition.Y) > 1e-6) return false;
    const TMVector Inside = Edge->Fin1()->Face()->Boundary() ? AKnuckle.TangentOut() : AKnuckle.TangentIn();
    const TMVector Chord = Sub(ANext, AKnuckle.FPosition);
    if (IsZero(Inside) || IsZero(Chord)) return false;
    if (std::fabs(Unit(Inside).Y) < std::cos(5 * std::numbers::pi / 180) ||
        std::fabs(Unit(Chord).Y) < std::cos(15 * std::numbers::pi / 180))
      return false;
    ATangent = Inside;
    return true;
  };
  const TCNIntersectionPoint& Start = *GetPoints(0);
  TMVector StartTangent, SquareStart;
  bool HasStart = false, CanSquareStart = false;
  if (Start.FPointType == ipRelaxedIn && FLastSegment != nullptr) {
    StartTangent = Mul(FLastSegment->EndTangent(), -1);
    HasStart = true;
  } else if (Start.FPointType == ipTangent) {
    StartTangent = Start.Tangent();
    HasStart = true;
  } else if (Start.FPointType == ipKnuckle && FLastSegment == nullptr) {
    CanSquareStart = SquareOffCentreline(Start, P1, SquareStart);
  }
  const TCNIntersectionPoint& End = *GetPoints(N - 1);
  TMVector EndTangent, SquareEnd;
  bool HasEnd = false, CanSquareEnd = false;
  if (End.FPointType == ipRelaxedOut && FNextSegment != nullptr) {
    EndTangent = Mul(FNextSegment->StartTangent(), -1);
    HasEnd = true;
  } else if (End.FPointType == ipTangent) {
    EndTangent = End.Tangent();
    HasEnd = true;
  } else if (End.FPointType == ipKnuckle && FNextSegment == nullptr) {
    CanSquareEnd = SquareOffCentreline(End, PL1, SquareEnd);
  }
  const double TwoPointHandle = LoftTwoPointFactor * Len(Sub(P1, P0));
  const auto BuildTwo = [&](const TEndCondition& First, const TEndCondition& Last, double AStartHandle,
                            double AEndHandle) {
    const bool ClampStart = First.Kind == ecClamped, ClampEnd = Last.Kind == ecClamped;
    auto Curve = std::make_unique<TBSpline>(2 + int(ClampStart) + int(ClampEnd));
    Curve->Add(P0);
    if (ClampStart) Curve->Add(Add(P0, Mul(Unit(First.Vector), AStartHandle)));
    if (ClampEnd) Curve->Add(Add(P1, Mul(Unit(Last.Vector), AEndHandle)));
    Curve->Add(P1);
    Curve->CalcKnot();
    return Curve;
  };
  const auto Build = [&](const TEndCondition& First, const TEndCondition& Last) -> std::unique_ptr<TBSpline> {
    if (N == 2) return BuildTwo(First, Last, TwoPointHandle, TwoPointHandle);
    return InterpolateBSplineSecondOrder(Points, First, Last, true);
  };
  const double Reach = std::max({Extent.MaxX - Extent.MinX, Extent.MaxY - Extent.MinY, Extent.MaxZ - Extent.MinZ});
  // A ten-thousandth of the segment's extent: far below what a lofted line's crossings are
  // measured against, far above the interpolation's own rounding. The limiter of longer runs
  // holds them a thousand times closer still.
  const double OvershootTolerance = 1e-4 * Reach;
  const auto* Owner = dynamic_cast<const TCNLoftGeneratorSegments*>(FSegments);
  const TMaxMin* FormBox = Owner != nullptr ? Owner->FormBox() : nullptr;
  const std::vector<double>* Bands =
      FormBox != nullptr && !Owner->WaterlineBands().empty() ? &Owner->WaterlineBands() : nullptr;
  const std::vector<TMVector>* Keel =
      FormBox != nullptr && Owner->KeelProfile().size() > 1 ? &Owner->KeelProfile() : nullptr;
  FCurve = Build(Condition(HasStart, StartTangent, P0, P1), Condition(HasEnd, EndTangent, PL, PL1));
  // Lofted inside a form across waterlines lofted before it, a line that leaves the centreline at
  // its lowest crossing (a section standing on a keel or stern profile that rises above a
  // waterline) and sags below that foot through the plane of a waterline it does not cross takes
  // every line lofted across it through that plane where the waterline does not run. It is held
  // at its foot instead: the form's box is raised to the foot for this line.
  TMaxMin FootBox;
  if (FormBox != nullptr && FCurve && !Owner->WaterlineLevels().empty()) {
    double Foot = std::numeric_limits<double>::max();
    for (const TMVector& End : {P0, PL})
      if (std::fabs(End.Y) <= 1e-6 && End.Z <= Extent.MinZ) Foot = std::min(Foot, End.Z);
    if (Foot > FormBox->MinZ && Foot < std::numeric_limits<double>::max()) {
      double Lowest = Foot;
      for (const TMVector& P : SpanSamples(*FCurve, FCurve->MinT(), FCurve->MaxT())) Lowest = std::min(Lowest, P.Z);
      for (const double Level : Owner->WaterlineLevels())
        if (Level > Lowest && Level < Foot) {
          FootBox = *FormBox;
          FootBox.MinZ = Foot;
          FormBox = &FootBox;
          break;
        }
    }
  }
  const TEndCondition First = Condition(HasStart, StartTangent, P0, P1);
  const TEndCondition Last = Condition(HasEnd, EndTangent, PL, PL1);
  double StartHandle = TwoPointHandle, EndHandle = TwoPointHandle;
  if (N == 2 && FCurve && !(IsZero(Normals[0]) && IsZero(Normals[1]))) {
    // A run of two points with a crossing at an end: a handle that reaches past that crossing's
    // plane makes the curve cross it a second time. The handle at the other end is shortened to
    // reach the plane at most (the curve stays within its control polygon); one standing on the
    // crossing itself and pointing past it is the end's own tangent, kept.
    for (int E = 0; E < 2; ++E) {
      const TMVector& Normal = Normals[E];
      const TMVector& On = E == 0 ? P0 : P1;
      const TMVector& Other = E == 0 ? P1 : P0;
      if (IsZero(Normal) ||
          PlaneOvershoot([&] { return SpanSamples(*FCurve, FCurve->MinT(), FCurve->MaxT()); }, Normal, On, Other) <=
              OvershootTolerance)
        continue;
      const double Side = Dot(Normal, Sub(Other, On));
      const TEndCondition& Far = E == 0 ? Last : First;
      double& Handle = E == 0 ? EndHandle : StartHandle;
      if (Far.Kind != ecClamped || Side == 0) continue;
      const double Along = Dot(Normal, Unit(Far.Vector)) * (Side > 0 ? 1 : -1);
      if (Along < 0) Handle = std::min(Handle, std::fabs(Side) / -Along);
    }
    if (StartHandle != TwoPointHandle || EndHandle != TwoPointHandle)
      FCurve = BuildTwo(First, Last, StartHandle, EndHandle);
  }
  if (N == 2 && FCurve && FormBox != nullptr) {
    // A run of two points inside the form's box that its handles carry out of it (a short run
    // from the flat of side turning down to the bilge): each handle is shortened to end inside
    // the box along that axis, and the curve stays inside its control polygon. Held as closely
    // as the spans of longer runs.
    const double Min[3]{FormBox->MinX, FormBox->MinY, FormBox->MinZ};
    const double Max[3]{FormBox->MaxX, FormBox->MaxY, FormBox->MaxZ};
    const std::vector<TMVector> Samples = SpanSamples(*FCurve, FCurve->MinT(), FCurve->MaxT());
    bool Shortened = false;
    for (int Axis = 0; Axis < 3; ++Axis) {
      const double Limit = std::min(1e-3 * OvershootTolerance, 1e-4 * (Max[Axis] - Min[Axis]));
      const double V0 = LoftAxisValue(P0, Axis), V1 = LoftAxisValue(P1, Axis);
      double Lo = 0, Hi = 0;
      if (!(Limit > 0) || !LoftBoxRange(*FormBox, Axis, V0, V1, Lo, Hi) || AxisOvershoot(Samples, Axis, Lo, Hi) <= Limit)
        continue;
      for (int E = 0; E < 2; ++E) {
        const TEndCondition& End = E == 0 ? First : Last;
        if (End.Kind != ecClamped) continue;
        const double From = E == 0 ? V0 : V1;
        const double Along = LoftAxisValue(Unit(End.Vector), Axis);
        double& Handle = E == 0 ? StartHandle : EndHandle;
        const double Room = Along > 0 ? Hi - From : (Along < 0 ? Lo - From : 0);
        if (Along != 0 && Handle > Room / Along) {
          Handle = std::max(0.0, Room / Along);
          Shortened = true;
        }
      }
    }
    if (Shortened) FCurve = BuildTwo(First, Last, StartHandle, EndHandle);
  }
  if (!(CanSquareStart || CanSquareEnd) || !FCurve) {
    LimitCrossingOvershoot(FCurve, Positions, Normals, OvershootTolerance, FormBox, !HasStart, !HasEnd, Bands, Keel);
    return;
  }
  // A sag of a thousandth of the segment's extent below its lowest point: a line that sags below
  // the keel by more than that carries every line lofted across it below the keel too (a
  // hundredth let a section sag 0.04 m below a 6 m deep hull's keel and its buttocks twice that).
  const std::unique_ptr<TPolyline> Line = FCurve->ResultLine();
  bool Sags = false;
  for (int I = 0; Line && I < Line->Count() && !Sags; ++I) Sags = Line->GetPoint(I)->Z < Extent.MinZ - 1e-3 * Reach;
  if (Sags) {
    FCurve = Build(Condition(HasStart || CanSquareStart, HasStart ? StartTangent : SquareStart, P0, P1),
                   Condition(HasEnd || CanSquareEnd, HasEnd ? EndTangent : SquareEnd, PL, PL1));
    HasStart = HasStart || CanSquareStart;
    HasEnd = HasEnd || CanSquareEnd;
  }
  LimitCrossingOvershoot(FCurve, Positions, Normals, OvershootTolerance, FormBox, !HasStart, !HasEnd, Bands, Keel);
}

TCNLoftGeneratorSegments::TCNLoftGeneratorSegments(TCNIntersectionPoints* APoints) : TCNIntersectionSegments(APoints) {
  FRespectBoundarySequence = true;
}

void TCNLoftGeneratorSegments::PreparePoints(TCNIntersectionPoints* APoints) {
  TCNIntersectionSegments::PreparePoints(APoints);
  // Lofted across the lines of an earlier family in a form, a line through two crossings close
  // together that the chain visits against the order of their lines (the nearer first) runs back
  // past the first to reach the second and crosses that line's plane once more, away from it.
  if (APoints != nullptr && FFormBox) APoints->ShortenChain();
}

void TCNLoftGeneratorSegments::SetWaterlineBands(std::vector<double> ALevels) {
  ALevels.erase(std::remove_if(ALevels.begin(), ALevels.end(), [](double V) { return !std::isfinite(V); }), ALevels.end());
  std::sort(ALevels.begin(), ALevels.end());
  FWaterlineBands = std::move(ALevels);
}

std::unique_ptr<TCNIntersectionSegment> TCNLoftGeneratorSegments::CreateSegment(TCNIntersectionPoints* APoints,
                                                                                int AStartIndex, int AEndIndex) {
  return std::make_unique<TCNLoftGeneratorSegment>(APoints, AStartIndex, AEndIndex);
}

std::unique_ptr<TCNLoftCurve> TCNLoftGeneratorSegments::GenerateLoftCurve(const TCNLoftPlane& APlane) {
  auto Result = std::make_unique<TCNLoftCurve>(APlane);
  for (auto& Segment : FList) {
    if (!Segment->FCurve) continue;
    Segment->FCurve->SetSegments(50);
    Result->Add(*Segment->FCurve);
  }
  return Result;
}

std::unique_ptr<TCNCurve> TCNLoftGeneratorSegments::GenerateCNCurve(TCNPlaneType APlaneConstraint,
                                                                    bool AttachToCNCurve, bool /*AddToCNSurface*/) {
  if (FList.empty() || FPoints == nullptr) return nullptr;
  auto Curve = std::make_unique<TCNCurve>();
  bool WithPlane = false;
  const bool Rotation = APlaneConstraint == ptRoll || APlaneConstraint == ptPitch || APlaneConstraint == ptYaw;
  if (AttachToCNCurve && Rotation) {
    // A rotated plane is fixed by the curve's ends, so both must follow the network.
    const TCNIntersectionPoint* First = FPoints->First();
    const TCNIntersectionPoint* Last = FPoints->Last();
    WithPlane = First != nullptr && Last != nullptr && First->IsCNCurve() && Last->IsCNCurve() && Last->FPoint != nullptr;
  } else {
    WithPlane = APlaneConstraint == ptX || APlaneConstraint == ptY || APlaneConstraint == ptZ;
  }
  if (WithPlane) {
    TCNPlaneConstraint::AddConstraint(*Curve);
    if (TCNPlaneConstraint* Plane = Curve->Constraints().Plane()) Plane->SetPlaneType(APlaneConstraint);
  }
  for (int I = 0; I < FPoints->Count(); ++I) {
    const TCNIntersectionPoint& Source = *FPoints->GetPoint(I);
    TCNPoint* Point = Curve->Add(Source.FPosition);
    TCNCurve* Host = Source.CNCurve();
    if (!AttachToCNCurve || Host == nullptr) continue;
    TCNRelationshipQuery Query;
    Query.Node = Host;
    Query.Point = Point;
    Query.WorldPoint = Source.FPosition;
    Query.WorldDistance = 0;
    if (Source.FPoint != nullptr) {
      Query.PointIndex = Source.FPoint->Index();
      Query.RelationshipType = rtqPoint;
    } else {
      Query.BeadAddress = Source.FBeadAddress;
      Query.RelationshipType = rtqBead;
    }
    TCNSnapQuery::ResolvePointReferenceHierarchy(Curve.get(), Query);
    ChangeRelationship(*Curve, Query);
  }
  TCNCubicSplineConstraint::Class().AddConstraint(*Curve);
  TCNCurveOptions Options = Curve->CurveOptions();
  Options.Include(coFitChordLength);
  Curve->SetCurveOptions(Options);
  Curve->Update();
  return Curve;
}

std::unique_ptr<TCNLoftCurve> GenerateLoftCurve(const TCNLoftPlane& ALoftPlane, TCNIntersectionPoints& APoints,
                                                const TMaxMin* AFormBox, const std::vector<double>& AWaterlineLevels,
                                                const std::vector<double>& AWaterlineBands,
                                                const std::vector<TMVector>* AKeelProfile) {
  TCNLoftGeneratorSegments Segments(&APoints);
  if (AFormBox != nullptr) Segments.SetFormBox(*AFormBox);
  Segments.SetWaterlineLevels(AWaterlineLevels);
  Segments.SetWaterlineBands(AWaterlineBands);
  if (AKeelProfile != nullptr) Segments.SetKeelProfile(*AKeelProfile);
  Segments.Update();
  return Segments.GenerateLoftCurve(ALoftPlane);
}

void AddLoftCurve(const TCNLoftPlane& ALoftPlane, TCNIntersectionPoints& APoints, TCNLoftCurveList& AList) {
  std::unique_ptr<TCNLoftCurve> Curve = GenerateLoftCurve(ALoftPlane, APoints);
  if (Curve) AList.Add(Curve.release());
}

} // namespace hulvane
