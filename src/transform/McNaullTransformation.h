#pragma once
// Two further section-based changes of a hull, each a point function that moves points in X
// only. The McNaull change reaches a displacement and an LCB together with new ends of the
// parallel middle body (PMB) by shifting the sections of each end along a quadratic in their
// distance from the midship section; the six coefficients come, step after step, from a 10 x 10
// linear system of the end conditions and the required changes of volume and moment. The PMB
// length change lengthens or shortens the body while run and entrance keep their shapes.
#include "transform/HullTransformation.h"

namespace hulvane {

class TMcNaullTransformation {
public:
  // ASectionsSummary is referenced, not owned: it must outlive the change.
  TMcNaullTransformation(const TSectionAreaSummary& ASectionAreaSummary,
                         const TSectionsSummary& ASectionsSummary);

  // Iterates the coefficients through the iteration handler. True when the steps stopped
  // without converging (100 steps, or cancelled by the handler); False otherwise, also without a
  // handler. A summary whose quantities make the system undefined is refused, and a singular
  // system raises, before any coefficient changes.
  bool Change(double ANewDisplacement, double ANewLCB, double ANewPMB, double ANewXMid);
  TMVector Transformation(const TMVector& AVector) const;
  TTransformationFunction TransformationFunction() const;

  void SetIteration(THullTransformationIteration AIteration) { FIteration = std::move(AIteration); }
  static constexpr int MaxIterations = 100;

  // The forward end's coefficients A, B, C, the aft end's D, E, F and the PMB end shifts.
  double CoefficientA() const { return A; }
  double CoefficientB() const { return B; }
  double CoefficientC() const { return C; }
  double CoefficientD() const { return D; }
  double CoefficientE() const { return E; }
  double CoefficientF() const { return F; }
  double PMBShiftFwd() const { return dPf; }
  double PMBShiftAft() const { return dPa; }

private:
  TSectionAreaSummary FSectionAreaSummary;
  const TSectionsSummary* FSectionsSummary;
  THullTransformationIteration FIteration;
  double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
  double dPf = 0, dPa = 0;
};

class TAddRemovePMBTransformation {
public:
  explicit TAddRemovePMBTransformation(const TSectionAreaSummary& ASectionAreaSummary);
  // Refuses a hull whose body is not longer than 1e-4 and a negative new length, before
  // anything changes.
  void ChangePMBLength(double ANewLength);
  TMVector Transformation(const TMVector& AVector) const;
  TTransformationFunction TransformationFunction() const;
  double Change() const { return FChange; }

private:
  TSectionAreaSummary FSectionAreaSummary;
  double FChange = 0;
};

} // namespace hulvane
