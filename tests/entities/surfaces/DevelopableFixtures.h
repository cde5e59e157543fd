#pragma once
// Hand-built curves with known developments for the developable-surface tests, and the door to the
// march's gap filling.
#include <cmath>
#include <initializer_list>
#include <memory>

#include "entities/surfaces/DevelopableSurface.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineOperations.h"

namespace hulvane {

struct TDevelopableSurfaceTestAccess {
  // FillRulings between two parameter pairs, appended.
  static void Fill(TDevelopableSurface& S, double A1, double A2, double B1, double B2, TDevSurfRulingLineType T) {
    TDevelopableSurface::TMarchState A, B;
    A.T1 = A1;
    A.T2 = A2;
    B.T1 = B1;
    B.T2 = B2;
    S.FillRulings(TDevelopableSurface::wLast, A, B, T);
  }
};

namespace testing {

inline std::unique_ptr<TBSpline> DevCurve(int Order, std::initializer_list<TMVector> Points) {
  auto Curve = std::make_unique<TBSpline>(Order);
  for (const auto& P : Points) Curve->Add(P);
  Curve->CalcKnot();
  return Curve;
}

// A quarter circle of radius R about the Z axis at height Z, from (R, 0, Z) to (0, R, Z).
inline std::unique_ptr<TBSpline> QuarterArc(double R, double Z) {
  TMArc Arc;
  Arc.Centre = {0, 0, Z};
  Arc.Normal = {0, 0, -1};
  Arc.U = {1, 0, 0};
  Arc.V = {0, 1, 0};
  Arc.Radius = R;
  Arc.StartAngle = 0;
  Arc.EndAngle = std::acos(-1.0) / 2;
  auto Curve = ArcToBSpline(Arc);
  Curve->CalcKnot();
  return Curve;
}

} // namespace testing
} // namespace hulvane
