#pragma once
// Section-based changes of a hull's longitudinal volume distribution. Every change moves points
// in X only (Y and Z never change) by a piecewise formula: the 1-Cp stretch of each half-body
// about its perpendicular, Lackenby's parabolic shift of each end's sections (vanishing at the
// perpendicular and at the end of the parallel middle body), and a pure shift of the midship
// section. Two root searches find the midship position or the middle-body length at which the
// changes demanded of the two ends balance (the equations and search objectives are in
// hydrostatics/LackenbyBalance.h, shared with the Crossnet hull variation).
//
// Nothing here knows the hull itself: the caller gives the section area summary of the current
// hull, and an iteration handler applies the point function to a copy of the hull and reports
// that copy's hydrostatics, step after step, until the change converges or gives up.
//
// Lengths below: L = XFwd - XAft, La = XPMBAft - XAft (the run), Lf = XFwd - XPMBFwd (the
// entrance), Lp = XPMBFwd - XPMBAft (the parallel middle body, PMB), Amax = MaxSectionArea.
#include "foundation/ZtMaths.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/LackenbyBalance.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"

#include <cstdint>
#include <functional>

namespace hulvane {

enum THullTransformationConstraint : uint8_t { tcDisplacement, tcLCB, tcPMB, tcXMid };
using THullTransformationConstraints = TSmallSet<THullTransformationConstraint>;

enum THullTransformationSchedule : uint8_t {
  tsCP,
  tsLackenby,
  tsCPLackenby,
  tsXShift,
  tsXShiftLackenby
};

enum THullTransformationToleranceRule : uint8_t { trDisplacement, trCB };

// Called once per step: apply Transformation to a copy of the hull, fill Hydrostatics with that
// copy's results and set CancelTransformation to stop the change. A handler that needs the
// transformation object binds it when it is made.
using THullTransformationIteration =
    std::function<void(const TTransformationFunction& Transformation,
                       THydrostaticsSummary& Hydrostatics, bool& CancelTransformation)>;

class THullTransformation {
public:
  explicit THullTransformation(const TSectionAreaSummary& ASectionAreaSummary);

  // The point function: a copy of AVector with X replaced as the current schedule says.
  TMVector Transformation(const TMVector& AVector) const;
  // The point function bound to this object (valid while the object lives).
  TTransformationFunction TransformationFunction() const;

  // Sets up the schedule for the requested change and, where it is iterative, runs the steps
  // through the iteration handler. True when the steps stopped without converging (too many,
  // no progress, or cancelled by the handler); False otherwise, also when no step ran. A
  // summary the chosen case cannot work with is refused before anything changes.
  bool Change(double ANewDisplacement, double ANewLCB, double ANewPMB, double ANewXMid,
              THullTransformationConstraints Constraints);
  // Schedule tsCP for target prismatic coefficients of the aft and forward half-bodies.
  void OneMinusCpChange(double ACpAft, double ACpFwd);
  // Schedule tsLackenby for target prismatic coefficients of the run and the entrance.
  void LackenbyChange(double ACpAft, double ACpFwd);

  void SetIteration(THullTransformationIteration AIteration) { FIteration = std::move(AIteration); }
  const TSectionAreaSummary& SectionAreaSummary() const { return FSectionAreaSummary; }
  THullTransformationSchedule TransformationSchedule() const { return FTransformationSchedule; }
  int MaxIterations() const { return FMaxIterations; }
  double DisplacementTolerance() const { return FDisplacementTolerance; }
  double LCBTolerance() const { return FLCBTolerance; }

  // The schedule's parameters as the last step left them.
  double CPChangeAft() const { return FCPChangeAft; }
  double CPChangeFwd() const { return FCPChangeFwd; }
  double CPXPMBAft() const { return FCPXPMBAft; }
  double CPXPMBFwd() const { return FCPXPMBFwd; }
  double LackenbyChangeAft() const { return FLackenbyChangeAft; }
  double LackenbyChangeFwd() const { return FLackenbyChangeFwd; }
  double LackenbyXPMBAft() const { return FLackenbyXPMBAft; }
  double LackenbyXPMBFwd() const { return FLackenbyXPMBFwd; }
  double ShiftXMid() const { return FShiftXMid; }
  double ShiftChange() const { return FShiftChange; }

private:
  double CPMove(double X) const;
  double LackenbyMove(double X) const;
  double ShiftMove(double X) const;
  void SetShift(double ANewXMid);
  void SetCPEnds();
  void MoveEndsByCP(double ANewAft, double ANewFwd);

  int FMaxIterations = 100;
  double FDisplacementTolerance = 1.0;
  double FCbTolerance = 0.01;
  double FLCBTolerance = 0.1;
  THullTransformationToleranceRule FVolumetricToleranceRule = trDisplacement;
  TSectionAreaSummary FSectionAreaSummary;
  THullTransformationIteration FIteration;
  THullTransformationSchedule FTransformationSchedule = tsCP;
  double FCPChangeAft = 0, FCPChangeFwd = 0, FCPXPMBAft = 0, FCPXPMBFwd = 0, FCPXMid = 0;
  double FLackenbyChangeAft = 0, FLackenbyChangeFwd = 0, FLackenbyXPMBAft = 0,
         FLackenbyXPMBFwd = 0;
  double FShiftXAft = 0, FShiftXMid = 0, FShiftXFwd = 0, FShiftChange = 0;
};

} // namespace hulvane
