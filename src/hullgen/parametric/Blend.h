#pragma once
// Cubic Hermite blends: a space curve between two ends, each a point and a tangent (given as a
// vector or as a point the tangent runs to), with the point at a parameter and the point at a
// given X, Y or Z found by bisection.
#include <cmath>
#include <cstdint>

#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;

enum TBlendTangentMode : uint8_t { btmVector, btmPoint };

// The comparison tolerance of the blends' inverse searches.
inline constexpr double GeneralTolerance = 1e-4;

// One end of a blend. Whichever of Tangent and TangentPoint was set last decides the other.
class TBlendEnd {
public:
  TMVector Point;

  TBlendTangentMode Mode() const { return FMode; }
  TMVector Tangent() const;
  void SetTangent(const TMVector& Value);
  TMVector TangentPoint() const;
  void SetTangentPoint(const TMVector& Value);

private:
  TMVector FTangent;
  TMVector FTangentPoint;
  TBlendTangentMode FMode = btmVector;
};

class TBlendFunction {
public:
  // The indexes of the end properties read and written through GetEnd and SetEnd.
  enum TEndProperty : int {
    bpFirstPoint = 1,
    bpFirstTangent,
    bpFirstTangentPoint,
    bpLastPoint,
    bpLastTangent,
    bpLastTangentPoint
  };

  TBlendFunction() = default;
  virtual ~TBlendFunction() = default;

  int Segments() const { return FSegments; }
  void SetSegments(int Value) { FSegments = Value; }
  TBlendEnd& First() { return FFirst; }
  TBlendEnd& Last() { return FLast; }

  // Any other index reads the zero vector and writes nothing. Setting an end does not solve.
  TMVector GetEnd(int Index) const;
  void SetEnd(int Index, const TMVector& Value);
  TMVector FirstPoint() const { return GetEnd(bpFirstPoint); }
  void SetFirstPoint(const TMVector& V) { SetEnd(bpFirstPoint, V); }
  TMVector FirstTangent() const { return GetEnd(bpFirstTangent); }
  void SetFirstTangent(const TMVector& V) { SetEnd(bpFirstTangent, V); }
  TMVector FirstTangentPoint() const { return GetEnd(bpFirstTangentPoint); }
  void SetFirstTangentPoint(const TMVector& V) { SetEnd(bpFirstTangentPoint, V); }
  TMVector LastPoint() const { return GetEnd(bpLastPoint); }
  void SetLastPoint(const TMVector& V) { SetEnd(bpLastPoint, V); }
  TMVector LastTangent() const { return GetEnd(bpLastTangent); }
  void SetLastTangent(const TMVector& V) { SetEnd(bpLastTangent, V); }
  TMVector LastTangentPoint() const { return GetEnd(bpLastTangentPoint); }
  void SetLastTangentPoint(const TMVector& V) { SetEnd(bpLastTangentPoint, V); }

  // The twelve coefficients from the two ends: c(t) = A t^3 + B t^2 + C t + D per coordinate.
  void Solve();
  // The point at T with the stored coefficients (any T, also outside 0..1).
  TMVector Ft(double T) const;
  // The point whose coordinate is the value; a value the curve does not bracket on 0..1 gives the
  // point at t = -1.
  TMVector Fx(double X) const;
  TMVector Fy(double Y) const;
  TMVector Fz(double Z) const;
  // Solves, then draws the curve in Segments chords and both end tangents.
  virtual void Draw(IGraphics& View);

  double Ax = 0, Bx = 0, Cx = 0, Dx = 0;
  double Ay = 0, By = 0, Cy = 0, Dy = 0;
  double Az = 0, Bz = 0, Cz = 0, Dz = 0;

private:
  double EvaluateX(double T) const { return ((Ax * T + Bx) * T + Cx) * T + Dx; }
  double EvaluateY(double T) const { return ((Ay * T + By) * T + Cy) * T + Dy; }
  double EvaluateZ(double T) const { return ((Az * T + Bz) * T + Cz) * T + Dz; }
  double ParameterAtX(double Value) const;
  double ParameterAtY(double Value) const;
  double ParameterAtZ(double Value) const;

  int FSegments = 100;
  TBlendEnd FFirst;
  TBlendEnd FLast;
};

// The halvings of the inverse search before it settles for the midpoint of its last bracket.
inline constexpr int BlendSearchLimit = 200;

// The bisection of the blends' inverse search over t in [0, 1] for the value of a coordinate
// function: the parameter, or -1 when the value is not bracketed.
template <typename F>
double BlendInverseSearch(const F& Evaluate, double Value) {
  double Lo = 0, Hi = 1, Mid = 0.5;
  for (int Pass = 0; Pass < BlendSearchLimit; ++Pass) {
    Mid = (Lo + Hi) / 2;
    const double CHi = Evaluate(Hi), CLo = Evaluate(Lo), CMid = Evaluate(Mid);
    if (CMid == Value) return Mid;
    if (std::abs(CHi - Value) < GeneralTolerance) return Hi;
    if (std::abs(CLo - Value) < GeneralTolerance) return Lo;
    auto Between = [Value](double A, double B) { return (A <= Value && Value <= B) || (B <= Value && Value <= A); };
    if (Between(CLo, CMid))
      Hi = Mid;
    else if (Between(CMid, CHi))
      Lo = Mid;
    else
      return -1;
    if (std::abs(Value - CMid) < GeneralTolerance) return Mid;
  }
  return (Lo + Hi) / 2;
}

} // namespace hulvane
