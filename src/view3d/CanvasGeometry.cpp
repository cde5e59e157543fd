/*
 * Computes the arrow and handle sizes by plain arithmetic, drawing nothing itself.
 */
#include "view3d/CanvasGeometry.h"

#include <cmath>

#include "foundation/VectorArithmetic.h"

namespace hulvane {

std::vector<TWorldSegment> CanvasArrowLines(const TMVector& P, const TMVector& V, double Scale, bool Normal) {
  using namespace vecmath;
  const double Length = Len(V);
  if (!(Length > 0) || !std::isfinite(Length)) return {};
  const TMVector D = Mul(V, 1 / Length);
  const double L = Normal ? Scale : Scale * Length;
  TMVector U, W;
  if (std::abs(D.Z) >= 1) {
    U = {1, 0, 0};
    W = {0, 1, 0};
  } else {
    // Fixing Z at 1 and solving for a zero dot product with D gives the perpendicular: D = (0.6,
    // 0, 0.8) yields (-1.333, 0, 1), as -1.333 * 0.6 + 0.8 = 0.
    U = D.Y == 0 ? Unit(TMVector{-D.Z / D.X, 0, 1}) : Unit(TMVector{0, -D.Z / D.Y, 1});
    W = Cross(D, U);
  }
  const TMVector Tip = Add(P, Mul(D, L));
  const TMVector B = Sub(Tip, Mul(D, 0.3 * L));
  return {{P, Tip},
          {Add(B, Mul(U, 0.2 * L)), Tip},
          {Sub(B, Mul(U, 0.2 * L)), Tip},
          {Add(B, Mul(W, 0.2 * L)), Tip},
          {Sub(B, Mul(W, 0.2 * L)), Tip}};
}

TCanvasHandleSizes CanvasHandleSizes(int Width) {
  // Width 1600 gives 4, 8, 1, 4 and 2; any smaller width gives a CrossPen of 0.
  return {Width / 400, Width / 200, Width / 1600, Width / 400, Width / 800};
}

} // namespace hulvane
