/*
 * Evaluates a cubic space curve between two ends. The ends are set first, Solve turns them into
 * coefficients for X, Y and Z, and evaluation then reads those stored numbers alone. A change to
 * an end therefore shows in Ft, Fx, Fy and Fz after the next Solve; Draw calls Solve itself.
 */
#include "hullgen/parametric/Blend.h"

#include "foundation/VectorArithmetic.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

// In btmPoint mode the tangent is measured from Point, so moving Point afterwards changes the
// tangent; in btmVector mode the vector stays and the tangent point moves along.
TMVector TBlendEnd::Tangent() const { return FMode == btmPoint ? vecmath::Sub(FTangentPoint, Point) : FTangent; }

void TBlendEnd::SetTangent(const TMVector& Value) {
  FTangent = Value;
  FMode = btmVector;
}

TMVector TBlendEnd::TangentPoint() const { return FMode == btmPoint ? FTangentPoint : vecmath::Add(Point, FTangent); }

void TBlendEnd::SetTangentPoint(const TMVector& Value) {
  FTangentPoint = Value;
  FMode = btmPoint;
}

TMVector TBlendFunction::GetEnd(int Index) const {
  switch (Index) {
  case bpFirstPoint: return FFirst.Point;
  case bpFirstTangent: return FFirst.Tangent();
  case bpFirstTangentPoint: return FFirst.TangentPoint();
  case bpLastPoint: return FLast.Point;
  case bpLastTangent: return FLast.Tangent();
  case bpLastTangentPoint: return FLast.TangentPoint();
  default: return {};
  }
}

void TBlendFunction::SetEnd(int Index, const TMVector& Value) {
  switch (Index) {
  case bpFirstPoint: FFirst.Point = Value; break;
  case bpFirstTangent: FFirst.SetTangent(Value); break;
  case bpFirstTangentPoint: FFirst.SetTangentPoint(Value); break;
  case bpLastPoint: FLast.Point = Value; break;
  case bpLastTangent: FLast.SetTangent(Value); break;
  case bpLastTangentPoint: FLast.SetTangentPoint(Value); break;
  default: break;
  }
}

void TBlendFunction::Solve() {
  const TMVector P0 = FFirst.Point, T0 = FFirst.Tangent(), P1 = FLast.Point, T1 = FLast.Tangent();
  // The conditions are c(0) = P0, c'(0) = T0, c(1) = P1 and c'(1) = T1. A must be found before B,
  // which uses it. With P0 = 0, P1 = 1 and both tangents 0 this gives A = -2, B = 3, so c(0.5) =
  // -0.25 + 0.75 = 0.5.
  auto Coefficients = [](double P0c, double T0c, double P1c, double T1c, double& A, double& B, double& C,
                         double& D) {
    D = P0c;
    C = T0c;
    A = T1c - 2 * P1c + C + 2 * D;
    B = P1c - A - C - D;
  };
  Coefficients(P0.X, T0.X, P1.X, T1.X, Ax, Bx, Cx, Dx);
  Coefficients(P0.Y, T0.Y, P1.Y, T1.Y, Ay, By, Cy, Dy);
  Coefficients(P0.Z, T0.Z, P1.Z, T1.Z, Az, Bz, Cz, Dz);
}

TMVector TBlendFunction::Ft(double T) const { return {EvaluateX(T), EvaluateY(T), EvaluateZ(T)}; }

TMVector TBlendFunction::Fx(double X) const { return Ft(ParameterAtX(X)); }
TMVector TBlendFunction::Fy(double Y) const { return Ft(ParameterAtY(Y)); }
TMVector TBlendFunction::Fz(double Z) const { return Ft(ParameterAtZ(Z)); }

double TBlendFunction::ParameterAtX(double Value) const {
  return BlendInverseSearch([this](double T) { return EvaluateX(T); }, Value);
}
double TBlendFunction::ParameterAtY(double Value) const {
  return BlendInverseSearch([this](double T) { return EvaluateY(T); }, Value);
}
double TBlendFunction::ParameterAtZ(double Value) const {
  return BlendInverseSearch([this](double T) { return EvaluateZ(T); }, Value);
}

void TBlendFunction::Draw(IGraphics& View) {
  Solve();
  TMVector Previous = Ft(0);
  for (int I = 1; I <= FSegments; ++I) {
    // The cast keeps the division from being an integer one; the last step is exactly 1, so the
    // chords end on the last point.
    const TMVector Next = Ft(static_cast<double>(I) / FSegments);
    View.Line(Previous.X, Previous.Y, Previous.Z, Next.X, Next.Y, Next.Z);
    Previous = Next;
  }
  View.Vector(FFirst.Point, FFirst.Tangent(), 1.0, false);
  View.Vector(FLast.Point, FLast.Tangent(), 1.0, false);
}

} // namespace hulvane
