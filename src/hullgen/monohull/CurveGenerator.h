#pragma once
// The constrained curve generator: one fair cubic B-spline in a principal plane that meets fixed
// end points, optional end tangents (of fixed or free length), an enclosed area and, for a
// transverse section, a draught with the half-breadth at the waterline and the area below the
// waterline, and any number of points to pass through. It minimises the fairness energy of the
// control polygon subject to the constraints by Newton steps on the Lagrange conditions.
//
// The solver works in two coordinates (U, V) of the plane; the third coordinate of every result
// point is taken from the start point.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/ZtMaths.h"
#include "foundation/ZtMatrix.h"
#include "kernel/BSpline.h"

namespace hulvane {

struct TCurveGeneratorPoint {
  double U = 0, V = 0;
};

// The constraints of a generation. Scoped: the section area generator's options share some of
// these names.
enum class TCurveGeneratorOption : uint8_t {
  coStartTangent,
  coStartTangentMagnitude,
  coEndTangent,
  coEndTangentMagnitude,
  coDraught,
  coArea,
  coAreaDraught,
  coHalfBreadth,
  coThroughPoint // never set: through points are counted by their list
};

struct TCurveGeneratorOptions {
  uint16_t Bits = 0;
  constexpr TCurveGeneratorOptions() = default;
  constexpr TCurveGeneratorOptions(std::initializer_list<TCurveGeneratorOption> Options) {
    for (auto O : Options) Include(O);
  }
  constexpr bool Contains(TCurveGeneratorOption O) const { return (Bits >> static_cast<unsigned>(O)) & 1u; }
  constexpr void Include(TCurveGeneratorOption O) { Bits |= uint16_t(1u << static_cast<unsigned>(O)); }
  constexpr void Exclude(TCurveGeneratorOption O) { Bits &= uint16_t(~(1u << static_cast<unsigned>(O))); }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TCurveGeneratorOptions, TCurveGeneratorOptions) = default;
};

// How an area is measured: enclosed by the curve and the chord joining its ends, between the
// curve and the U axis, or between the curve and the V axis.
enum TCurveGeneratorAreaEvaluation : uint8_t { gaSweep, gaUAxis, gaVAxis };

class TCurveGeneratorThroughPoint {
public:
  explicit TCurveGeneratorThroughPoint(const TMVector& APosition) : FPosition3D(APosition) {}
  TMVector Position() const { return FPosition3D; }
  // The target in plane coordinates (set when a generation starts), the nearest curve point and
  // its parameter (found in every step), and the multipliers' places in the solution vector.
  TCurveGeneratorPoint Point() const { return FPoint; }
  TCurveGeneratorPoint NearestPoint() const { return FNearestPoint; }
  double NearestT() const { return FNearestT; }
  int IndexThroughPointU() const { return FIndexThroughPointU; }
  int IndexThroughPointV() const { return FIndexThroughPointV; }

private:
  friend class TCurveGenerator;
  TCurveGeneratorPoint FPoint;
  TCurveGeneratorPoint FNearestPoint;
  double FNearestT = 0;
  TMVector FPosition3D;
  int FIndexThroughPointU = -1;
  int FIndexThroughPointV = -1;
};

class TCurveGeneratorThroughPoints {
public:
  TCurveGeneratorThroughPoint* Add(const TMVector& APosition);
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "TCurveGeneratorThroughPoints.GetPoint - Index out of range" outside 0 .. Count - 1.
  TCurveGeneratorThroughPoint* GetPoint(int Index) const;
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TCurveGeneratorThroughPoint>> FList;
};

class TCurveGenerator {
public:
  // The step tolerance, compared with every component of a Newton step in plane units.
  static constexpr double StepTolerance = 1e-4;

  // Raises "TCurveGenerator.Create - Curve Generation only supports principle planes" for opXYZ.
  explicit TCurveGenerator(TOrthogonalPlane APlane);
  ~TCurveGenerator();
  TCurveGenerator(const TCurveGenerator&) = delete;
  TCurveGenerator& operator=(const TCurveGenerator&) = delete;

  TOrthogonalPlane Plane() const { return FPlane; }
  // opYZ and opXn, where U is the half-breadth and V the height.
  bool IsSectionPlane() const { return FPlane == opYZ || FPlane == opXn; }
  TCurveGeneratorPoint ToPlaneCoordinates(const TMVector& P) const;
  TMVector FromPlaneCoordinates(double U, double V) const;

  int ControlPointCount() const { return FControlPointCount; }
  void SetControlPointCount(int Value) { FControlPointCount = Value; }
  TMVector StartPoint() const { return FStart3D; }
  void SetStartPoint(const TMVector& Value) { FStart3D = Value; }
  TMVector EndPoint() const { return FEnd3D; }
  void SetEndPoint(const TMVector& Value) { FEnd3D = Value; }
  TMVector StartTangent() const { return FStartTangent3D; }
  void SetStartTangent(const TMVector& Value);
  TMVector EndTangent() const { return FEndTangent3D; }
  void SetEndTangent(const TMVector& Value);
  // A free tangent length: the tangent then gives only the direction of the end.
  bool OptimiseStartTangent() const { return FOptions.Contains(TCurveGeneratorOption::coStartTangentMagnitude); }
  void SetOptimiseStartTangent(bool Value);
  bool OptimiseEndTangent() const { return FOptions.Contains(TCurveGeneratorOption::coEndTangentMagnitude); }
  void SetOptimiseEndTangent(bool Value);
  // The area of the current curve, or -1 when the last generation failed; writing sets the
  // target and replaces an area-below-waterline target.
  double Area() const;
  void SetArea(double Value);
  // The area from the start to the waterline point; -1 without a draught or after a failure.
  // The three section targets raise outside the section planes.
  double AreaBelowWaterline() const;
  void SetAreaBelowWaterline(double Value);
  double Draught() const { return FDraught; }
  void SetDraught(double Value);
  double HalfBreadth() const { return FHalfBreadth; }
  void SetHalfBreadth(double Value);
  TCurveGeneratorAreaEvaluation AreaEvaluation() const { return FAreaEvaluation; }
  void SetAreaEvaluation(TCurveGeneratorAreaEvaluation Value) { FAreaEvaluation = Value; }
  int MaxIterations() const { return FMaxIterations; }
  void SetMaxIterations(int Value) { FMaxIterations = Value; }
  // Holds the height (the plane's V) of the inner control point AIndex (from 0) at AV, as a
  // bound the caller found the curve passing: the curve stays in the hull of its control points,
  // so held there it keeps to that side. The end points and an index outside the polygon are not
  // held. Cleared with the generator.
  void HoldControlPointHeight(int AIndex, double AV) { FHeldHeights.push_back({AIndex, AV, -1}); }
  TCurveGeneratorThroughPoints& ThroughPoints() { return FThroughPoints; }
  const TCurveGeneratorThroughPoints& ThroughPoints() const { return FThroughPoints; }
  TBSpline* Curve() const { return FCurve.get(); }
  TCurveGeneratorOptions Options() const { return FOptions; }
  int Iterations() const { return FIterations; }
  bool IterationFailed() const { return FIterationFailed; }
  const TZtMatrix* MatrixA() const { return A.get(); }

  // The state of the Newton system, for inspection: the number of variables, the solution
  // vector, the residual of the last step (negated, as solved), the waterline point and its
  // parameter, and the places of the multipliers (-1 when absent).
  int ParamCount() const { return FParamCount; }
  const TZtMatrix* SolutionVector() const { return Xn.get(); }
  const TZtMatrix* Residual() const { return F.get(); }
  TCurveGeneratorPoint NearestPoint() const { return FNearestPoint; }
  double NearestT() const { return FNearestT; }
  int IndexArea() const { return FIndexArea; }
  int IndexHalfBreadthU() const { return FIndexThroughPointU; }
  int IndexHalfBreadthV() const { return FIndexThroughPointV; }

  // The first call initialises (the straight line), a single step takes one Newton step, a full
  // run steps until one converges or the iteration limit is reached. Returns true when the
  // generation failed. Raises "TCurveGenerator.Initialise - ControlPointCount has not been
  // initialised" for fewer than 4 control points.
  bool Generate(bool ASingleStep);
  // One Newton step; true when it converged (every component within the tolerance) or failed.
  // Raises "TCurveGenerator.Iterate - The generator has not been initialised" before the first
  // Generate.
  bool Iterate();
  // Forgets the constraints, the iteration and the through points; the curve stays.
  void Clear();

  // Area and centroid of the whole curve, and of the part from the start to the waterline point.
  TAreaSummary AreaSummary() const;
  TAreaSummary AreaSummaryBelowWaterline() const;

private:
  void Initialise();
  void Assemble();
  void UpdateCurve();
  void ResetCurve();
  // The area of the current control polygon's curve between MinT and T1 with (U1, V1) as the
  // last point, by the area evaluation.
  double CurveArea(double T1, const TCurveGeneratorPoint& First, const TCurveGeneratorPoint& Last) const;
  TAreaSummary AreaSummaryBetween(TBSpline& ACurve, double T0, double T1) const;
  TCurveGeneratorPoint ControlPoint(int Index) const; // 1-based, from the solution vector
  TCurveGeneratorPoint CurvePoint(int Index) const;   // 0-based, from the curve

  TOrthogonalPlane FPlane;
  bool FIterationFailed = false;
  TCurveGeneratorOptions FOptions;
  TCurveGeneratorAreaEvaluation FAreaEvaluation = gaSweep;
  int FIterations = 0;
  int FControlPointCount = 0;
  int FMaxIterations = 20;
  std::unique_ptr<TBSpline> FCurve;
  int FParamCount = 0;
  TMVector FStart3D, FEnd3D, FStartTangent3D, FEndTangent3D;
  TCurveGeneratorPoint FStart, FEnd, FStartTangent, FEndTangent;
  TCurveGeneratorPoint FNearestPoint;
  double FArea = 0, FAreaBelowWaterline = 0, FHalfBreadth = 0, FDraught = 0;
  double FNearestT = 0;
  std::unique_ptr<TZtMatrix> N2, NArea, F, Xn, A;
  int FIndexArea = -1, FIndexStartU = -1, FIndexStartV = -1, FIndexEndU = -1, FIndexEndV = -1;
  int FIndexStartTangentU = -1, FIndexStartTangentV = -1, FIndexEndTangentU = -1, FIndexEndTangentV = -1;
  int FIndexStartTangentMagnitude = -1, FIndexEndTangentMagnitude = -1;
  int FIndexThroughPointU = -1, FIndexThroughPointV = -1;
  TCurveGeneratorThroughPoints FThroughPoints;
  struct THeldHeight {
    int Index;
    double V;
    int Multiplier; // its place in the solution vector, -1 when not held
  };
  std::vector<THeldHeight> FHeldHeights;
};

} // namespace hulvane
