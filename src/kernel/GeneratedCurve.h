#pragma once
// Generated curves: polylines whose own points are the points the user places and whose shape is
// computed from them. The shape is regenerated whenever the representation, the B-spline, the
// drawing, a coordinate search or the result line is asked for; evaluation by parameter and the
// parameter range use what the last generation built.
#include <iosfwd>
#include <memory>

#include "foundation/ZtMatrix.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineInterpolation.h"

namespace hulvane {

// The abstract generated curve: the representation is the digitised polyline of the shape.
class TGeneratedCurve : public TPolyline {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeneratedCurve", &TPolyline::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeneratedCurve();
  ~TGeneratedCurve() override;

  // Clears the representation, then the points.
  void Clear() override;
  // The range of the base: 0 to the number of points less one.
  double MaxT() const override;
  double MinT() const override;
  void Draw(IGraphics& View) override;
  // nullptr in the base.
  std::unique_ptr<TRPoint> Ft(double T) override;
  // Bisection over 0 .. Count - 1 after a generation; nullptr when the value is not bracketed.
  std::unique_ptr<TRPoint> Fx(double X) override;
  std::unique_ptr<TRPoint> Fy(double Y) override;
  std::unique_ptr<TRPoint> Fz(double Z) override;
  TFrenetFrame Frenet(double T) override;
  // Segments + 1 parameters evenly over MinT .. MaxT, whatever the parameterisation.
  void Digitisation(TDigitisationParameterisation Parameterisation,
                    TDigitisationParameters& Parameters) override;
  // A copy of the representation after a generation.
  std::unique_ptr<TPolyline> ResultLine() const override;

  // Builds the shape and the representation from the points.
  virtual void GenerateCurve() const = 0;
  const TPolyline& Representation() const;

  int Segments() const { return FSegments; }
  void SetSegments(int Value) { FSegments = Value; }
  double Accuracy() const { return FAccuracy; }
  void SetAccuracy(double Value) { FAccuracy = Value; }

protected:
  std::unique_ptr<TRPoint> CoordinateSearch(TCoordComponent Coord, double Value);

  int FSegments = 100;
  double FAccuracy = 1e-4;
  // Derived from the points, rebuilt by GenerateCurve.
  mutable std::unique_ptr<TPolyline> FRepresentation;
};

// A generated curve evaluated through an owned B-spline.
class TBSplineBasedCurve : public TGeneratedCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TBSplineBasedCurve", &TGeneratedCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TBSplineBasedCurve();
  ~TBSplineBasedCurve() override;

  double MaxT() const override;
  double MinT() const override;
  std::unique_ptr<TRPoint> Ft(double T) override;
  TCurveDerivatives Derivatives(double T) override;
  void Digitisation(TDigitisationParameterisation Parameterisation,
                    TDigitisationParameters& Parameters) override;
  using TPolyline::DrawPolygon;
  // The B-spline's control polygon with a cross at every control point.
  void DrawPolygon(IGraphics& View) override;
  // The representation from the B-spline as it stands (descendants build the B-spline first).
  void GenerateCurve() const override;
  TBSpline& BSpline() const;

protected:
  mutable std::unique_ptr<TBSpline> FBSpline;
};

// A curve interpolating its points with a choice of continuity and end conditions.
class TCBSpline : public TBSplineBasedCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TCBSpline", &TBSplineBasedCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  bool AccountForChordLength = false;
  TInterpolationContinuity Continuity = icSecondOrder;
  TEndCondition StartCondition;
  TEndCondition EndCondition;

  // Exchanges the end conditions (the vectors are not negated), then reverses the points.
  void ReversePointOrder() override;
  // Continuity, the two end conditions and the chord option, then the polyline block.
  void WriteDataToFile(std::ostream& F) const override;
  void ReadDataFromFile(std::istream& F) override;
  // More than 2 points: interpolation of the points without consecutive duplicates; 2 points: the
  // straight line of order 2; fewer (or fewer than 2 distinct points): the last shape remains.
  void GenerateCurve() const override;

  using TPolyline::Assign;
  // The points, then the interpolation settings.
  void Assign(const TCBSpline& ACBSpline);
  std::unique_ptr<TCBSpline> Copy() const;
};

// The natural cubic spline through the points in Hermite form, one unit of parameter per segment.
class TCSpline : public TGeneratedCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TCSpline", &TGeneratedCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCSpline();
  ~TCSpline() override;

  double MaxT() const override; // Count - 1
  double MinT() const override; // 0
  // nullptr outside 0 .. Count (a parameter from Count - 1 on gives the last point) and before a
  // generation with 4 to 200 points.
  std::unique_ptr<TRPoint> Ft(double Tp) override;
  TCurveDerivatives Derivatives(double Tp) override;
  // 4 to 200 points: the coefficient tables and Segments + 1 samples; otherwise the points.
  void GenerateCurve() const override;
  std::unique_ptr<TCSpline> Copy() const;

  // Row k (from 1) holds a, b, c, d of a + b u + c u^2 + d u^3 of segment k; nullptr before a
  // generation.
  const TZtMatrix* Qx() const { return FQx.get(); }
  const TZtMatrix* Qy() const { return FQy.get(); }
  const TZtMatrix* Qz() const { return FQz.get(); }

private:
  // The row and local parameter of Tp; false where Ft gives nullptr.
  bool Segment(double Tp, int& Row, double& u) const;
  std::unique_ptr<TRPoint> Evaluate(double Tp) const;

  mutable std::unique_ptr<TZtMatrix> FQx, FQy, FQz;
};

} // namespace hulvane
