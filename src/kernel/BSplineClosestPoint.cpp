// Closest points, plane crossings and Greville abscissae of B-spline curves.
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplinePoint.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "foundation/VectorArithmetic.h"

namespace hulvane {

namespace {

constexpr int MaxNewtonSteps = 101;
constexpr double NewtonTolerance = 1e-6;
constexpr int MaxStepHalvings = 30;

using namespace vecmath;

bool Degenerate(const TBSpline& Curve) {
  return Curve.Count() == 0 || Curve.Order() < 2 || Curve.Count() < Curve.Order();
}

// The offset of a curve point from what it should approach (a point, or its foot on a line).
using TResidual = std::function<TMVector(const TMVector&)>;

// Coarse sampling at 4 NumPoints + 1 parameters (both ends included), then Newton steps on the
// squared distance inside a window of one control-point share of the range around the best sample.
// A step is kept only when it comes closer: halved while it does not, and where the curvature
// makes the full Newton step point uphill the Gauss-Newton step (always downhill) is taken instead.
// The result is therefore never farther than the best sample.
TMVector ClosestPoint(TBSpline& Curve, const TResidual& Residual, double& T) {
  Curve.CalcKnot();
  const double MinT = Curve.MinT(), MaxT = Curve.MaxT();
  if (Degenerate(Curve)) {
    T = MinT;
    return {};
  }
  const int N = Curve.Count();
  const double Range = MaxT - MinT;
  const int M = 4 * N;
  double t = MinT, Best = 0;
  for (int i = 0; i <= M; ++i) {
    const double ti = i == M ? MaxT : MinT + Range * i / M;
    const double Distance = Len(Residual(BSplinePointAt(Curve, ti)));
    if (i == 0 || Distance < Best) {
      Best = Distance;
      t = ti;
    }
  }
  const double Lo = std::max(MinT, t - Range / N), Hi = std::min(MaxT, t + Range / N);
  TCurveDerivatives D = Curve.Derivatives(t);
  Best = Len(Residual(D.Q));
  for (int Step = 0; Step < MaxNewtonSteps; ++Step) {
    const TMVector v = Residual(D.Q);
    if (Len(v) <= NewtonTolerance) break;
    const double Slope = Dot(D.Qd, v), Curvature = Dot(D.Qd, D.Qd) + Dot(D.Qdd, v);
    const double Denominator = Curvature > 0 ? Curvature : Dot(D.Qd, D.Qd);
    double tn = t - Slope / Denominator;
    if (!std::isfinite(tn)) break;
    tn = std::clamp(tn, Lo, Hi);
    bool Closer = false;
    for (int Halving = 0; Halving < MaxStepHalvings; ++Halving) {
      if (Len(Mul(D.Qd, tn - t)) <= NewtonTolerance) break;
      const TCurveDerivatives Dn = Curve.Derivatives(tn);
      const double Distance = Len(Residual(Dn.Q));
      if (Distance < Best) {
        Best = Distance;
        t = tn;
        D = Dn;
        Closer = true;
        break;
      }
      tn = (t + tn) / 2;
    }
    if (!Closer) break;
  }
  T = t;
  return D.Q;
}

// Newton on the signed plane distance from Start, kept inside [A, B] and the curve's range; false
// when it stalls or does not reach the plane within the step limit.
bool PlaneNewton(TBSpline& Curve, const TMPlane& Plane, double A, double B, double Start, TMVector& Point,
                 double& T) {
  const double Lo = std::max(A, Curve.MinT()), Hi = std::min(B, Curve.MaxT());
  if (!(Lo <= Hi)) return false;
  double t = std::clamp(Start, Lo, Hi);
  for (int Step = 0; Step < MaxNewtonSteps; ++Step) {
    const TCurveDerivatives D = Curve.Derivatives(t);
    const double f = Dot(D.Q, Plane.Normal) - Plane.Offset;
    if (std::fabs(f) <= NewtonTolerance) {
      Point = D.Q;
      T = t;
      return true;
    }
    double tn = t - f / Dot(D.Qd, Plane.Normal);
    if (std::isnan(tn)) return false;
    tn = std::clamp(tn, Lo, Hi);
    if (Len(Mul(D.Qd, tn - t)) <= NewtonTolerance) return false;
    t = tn;
  }
  return false;
}

} // namespace

TMVector BSplineClosestPoint(TBSpline& Curve, const TMVector& Point, double& T) {
  return ClosestPoint(Curve, [&](const TMVector& Q) { return Sub(Q, Point); }, T);
}

TMVector BSplineClosestPoint(TBSpline& Curve, const TMVector& Point) {
  double T = 0;
  return BSplineClosestPoint(Curve, Point, T);
}

TMVector BSplineClosestPointToLine(TBSpline& Curve, const TMVectorLine& Line, double& T) {
  const TMVector e = NormaliseVector(Line.Direction);
  const TMVector B = Line.Base;
  const double Be = Dot(B, e);
  return ClosestPoint(
      Curve,
      [&](const TMVector& Q) {
        const double s = Dot(Q, e) - Be;
        return Sub(Q, {B.X + e.X * s, B.Y + e.Y * s, B.Z + e.Z * s});
      },
      T);
}

TMVector BSplineClosestPointToLine(TBSpline& Curve, const TMVectorLine& Line) {
  double T = 0;
  return BSplineClosestPointToLine(Curve, Line, T);
}

TMVector BSplineClosestPointToMouse(const TPoint& ScreenPoint, TBSpline& Curve, IGraphics& View, double& T) {
  return BSplineClosestPointToLine(Curve, View.MouseRay(ScreenPoint), T);
}

TMVector BSplineClosestPointToMouse(const TPoint& ScreenPoint, TBSpline& Curve, IGraphics& View) {
  double T = 0;
  return BSplineClosestPointToMouse(ScreenPoint, Curve, View, T);
}

std::unique_ptr<TPolyline> BSplinePlaneIntersections(const TMPlane& Plane, TBSpline& Curve) {
  Curve.CalcKnot();
  const int N = Curve.Count();
  if (N < 2 || Degenerate(Curve)) return nullptr;
  const int Order = Curve.Order();
  const double MinT = Curve.MinT(), MaxT = Curve.MaxT();
  std::unique_ptr<TPolyline> Result;

  struct TEnd {
    double t, f, s;
  };
  // Ends beyond the range (the Greville abscissae of an unclamped vector) are evaluated at the
  // range's end: the curve is not defined past it.
  auto Evaluate = [&](double t) {
    const TCurveDerivatives D = Curve.Derivatives(std::clamp(t, MinT, MaxT));
    return TEnd{t, Dot(D.Q, Plane.Normal) - Plane.Offset, Dot(D.Qd, Plane.Normal)};
  };
  auto Append = [&](const TMVector& P, double T) {
    if (!Result) Result = std::make_unique<TPolyline>();
    if (Result->Count() > 0 && SameVector(PointToVector(*Result->Last()), P)) return;
    Result->Add(P)->T = T;
  };
  auto Examine = [&](const TEnd& A, const TEnd& B) {
    TMVector P1, P2;
    double T1 = 0, T2 = 0;
    if ((A.f <= 0 && 0 <= B.f) || (A.f >= 0 && 0 >= B.f)) {
      if (PlaneNewton(Curve, Plane, A.t, B.t, (A.t + B.t) / 2, P1, T1)) Append(P1, T1);
    } else if ((A.f < 0 && B.f < 0 && A.s > 0 && B.s < 0) || (A.f > 0 && B.f > 0 && A.s < 0 && B.s > 0)) {
      // The curve turns back within the half: it may touch the plane or cross it twice.
      const bool Found1 = PlaneNewton(Curve, Plane, A.t, B.t, A.t, P1, T1);
      const bool Found2 = PlaneNewton(Curve, Plane, A.t, B.t, B.t, P2, T2);
      if (Found1) Append(P1, T1);
      if (Found2 && (!Found1 || !SameVector(P1, P2))) Append(P2, T2);
    }
  };
  const std::vector<double>& K = Curve.Knots();
  TEnd Previous = Evaluate(MinT);
  for (int i = 1; i < N; ++i) {
    double Sum = 0;
    for (int j = i + 1; j <= i + Order - 1; ++j) Sum += K[static_cast<size_t>(j)];
    const double Greville = Sum / (Order - 1);
    const TEnd Middle = Evaluate((Previous.t + Greville) / 2);
    const TEnd End = Evaluate(Greville);
    Examine(Previous, Middle);
    Examine(Middle, End);
    Previous = End;
  }
  return Result;
}

std::unique_ptr<TArray> GrevilleAbscissae(int NumPoints, int Order, std::span<const double> Knots) {
  auto K = [&](int j) {
    return j >= 0 && static_cast<size_t>(j) < Knots.size() ? Knots[static_cast<size_t>(j)] : 0.0;
  };
  auto Result = std::make_unique<TArray>();
  for (int j = 0; j < NumPoints; ++j) {
    if (Order < 2) {
      Result->Add((K(j) + K(j + 1)) / 2);
      continue;
    }
    double Sum = 0;
    for (int i = j + 1; i <= j + Order - 1; ++i) Sum += K(i);
    Result->Add(Sum / (Order - 1));
  }
  return Result;
}

std::unique_ptr<TArray> BSplineGrevilleAbscissae(TBSpline& Curve) {
  Curve.CalcKnot();
  return GrevilleAbscissae(Curve.Count(), Curve.Order(), Curve.Knots());
}

} // namespace hulvane
