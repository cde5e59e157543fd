#pragma once
// The section area curve generator: designs the curve of immersed section area along a
// monohull as four pieces (the run, a cubic B-spline from the transom to the parallel middle
// body; the middle body at the largest section area; the entrance, a cubic B-spline from the
// middle body to the forward end of the waterline; the bulb, a cubic B-spline beyond it), the
// fairest curve that meets the targets set, found by Newton steps on the Lagrange conditions of
// the constrained fairness problem.
//
// The solver works in normalised coordinates: stations x' = 10 (x - XAft) / (XFwd - XAft), areas
// y' = y / MaxSectionArea, so that a normalised area times (XFwd - XAft) MaxSectionArea / 10 is a
// real volume. The three pieces share one clamped uniform knot vector, so the integrals built
// from the run serve all three.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ZtMaths.h"
#include "foundation/ZtMatrix.h"
#include "hullgen/monohull/DerivativeCube.h"
#include "hydrostatics/SectionsSummary.h"
#include "kernel/BSpline.h"

namespace hulvane {

class IGraphics;

// The targets a curve generation can have. The section area generator uses only the last seven.
enum TCurveGenerationOption : uint8_t {
  coStartTangent,
  coStartTangentMagnitude,
  coEndTangent,
  coEndTangentMagnitude,
  coVolume,
  coCentroidX,
  coVolumeAft,
  coVolumeFwd,
  coThroughPointAft,
  coTHroughPointFwd,
  coBulbVolume
};

// A set of TCurveGenerationOption values.
struct TCurveGenerationOptions {
  uint16_t Bits = 0;
  constexpr TCurveGenerationOptions() = default;
  constexpr TCurveGenerationOptions(std::initializer_list<TCurveGenerationOption> Options) {
    for (auto O : Options) Bits |= uint16_t(1u << O);
  }
  constexpr bool Contains(TCurveGenerationOption O) const { return (Bits >> O) & 1u; }
  constexpr void Include(TCurveGenerationOption O) { Bits |= uint16_t(1u << O); }
  constexpr void Exclude(TCurveGenerationOption O) { Bits &= uint16_t(~(1u << O)); }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TCurveGenerationOptions, TCurveGenerationOptions) = default;
};

// Where the multipliers and free tangent lengths sit in the solution vector (1-based); -1 for a
// target that is not set. Positions 1 .. 6n are the control coordinates: run x', run y',
// entrance x', entrance y', bulb x', bulb y', n each.
struct TSectionAreaLayout {
  int FAftStartX = -1, FAftStartY = -1, FAftEndX = -1, FAftEndY = -1;
  int FFwdStartX = -1, FFwdStartY = -1, FFwdEndX = -1, FFwdEndY = -1;
  int FBulbStartX = -1, FBulbStartY = -1, FBulbEndX = -1, FBulbEndY = -1;
  int FAftStartTangentX = -1, FAftStartTangentY = -1, FAftStartTangentMagnitude = -1;
  int FAftEndTangentX = -1, FAftEndTangentY = -1, FAftEndTangentMagnitude = -1;
  int FFwdStartTangentX = -1, FFwdStartTangentY = -1, FFwdStartTangentMagnitude = -1;
  int FFwdEndTangentX = -1, FFwdEndTangentY = -1, FFwdEndTangentMagnitude = -1;
  int FBulbStartTangentX = -1, FBulbStartTangentY = -1, FBulbStartTangentMagnitude = -1;
  int FIndexVolume = -1, FIndexVolumeAft = -1, FIndexVolumeFwd = -1, FIndexLCB = -1;
  int FIndexThroughPointAftX = -1, FIndexThroughPointAftY = -1;
  int FIndexThroughPointFwdX = -1, FIndexThroughPointFwdY = -1;
  int FIndexBulbVolume = -1;
};

// The slope factor of the end tangent for a run or entrance fullness: the fullness is clamped to
// 0.48188 .. 1 (the cubic's local minimum, 0.2870, at the lower end; 16.8492 at 1), and the end
// leaves its low point at this many times the slope of its chord.
double EndTangentFactor(double Fullness);

class TSectionAreaGenerator : public TSectionAreaFunction {
public:
  // The convergence tolerance of every Newton step, compared with each component of the step in
  // normalised units: ten times the program-wide point tolerance.
  static constexpr double StepTolerance = 10 * 1e-4;

  explicit TSectionAreaGenerator(const TSectionAreaSummary& ASectionAreaSummary);
  ~TSectionAreaGenerator() override;
  TSectionAreaGenerator(const TSectionAreaGenerator&) = delete;
  TSectionAreaGenerator& operator=(const TSectionAreaGenerator&) = delete;

  int ControlPointCount() const { return FControlPointCount; }
  void SetControlPointCount(int Value) { FControlPointCount = Value; }
  // Each read gives the target when it is set, else the value of the current curve (real units);
  // each write sets the target.
  double Volume() const;
  void SetVolume(double Value);
  double VolumeAft() const;
  void SetVolumeAft(double Value);
  // Entrance and bulb together.
  double VolumeFwd() const;
  void SetVolumeFwd(double Value);
  double BulbVolume() const;
  void SetBulbVolume(double Value);
  // Prismatic coefficients of the whole (over XAft .. XFwd), the run and the entrance; they
  // write the volume targets.
  double Cp() const;
  void SetCp(double Value);
  double CpAft() const;
  void SetCpAft(double Value);
  double CpFwd() const;
  void SetCpFwd(double Value);
  // The station of the centroid.
  double LCB() const;
  void SetLCB(double Value);
  // End values: the area at XFwd, the bulb's length beyond XFwd and the area at XAft.
  double BulbArea() const { return FBulbArea; }
  void SetBulbArea(double Value) { FBulbArea = Value; }
  double BulbLength() const { return FBulbLength; }
  void SetBulbLength(double Value) { FBulbLength = Value; }
  double TransomArea() const { return FTransomArea; }
  void SetTransomArea(double Value) { FTransomArea = Value; }
  // Points (X a station, Y an area) that the run and the entrance must pass through.
  TMVector ThroughPointAft() const { return FThroughPointAftD; }
  void SetThroughPointAft(const TMVector& Value);
  TMVector ThroughPointFwd() const { return FThroughPointFwdD; }
  void SetThroughPointFwd(const TMVector& Value);
  // Ends where the hull's profile rises through the waterplane (no transom, no bulb there): the
  // sections shrink in depth as well as in breadth towards such an end, and their area falls to
  // nothing along the base line. The curve meets the base line there tangentially instead of at
  // the slope its fullness gives.
  void SetFineEnds(bool AAft, bool AFwd) {
    FFineAft = AAft;
    FFineFwd = AFwd;
  }
  bool FineAft() const { return FFineAft; }
  bool FineFwd() const { return FFineFwd; }

  // The stored summary with the volumes, coefficients and centres of the current curve.
  TSectionAreaSummary SectionAreaSummary() const;
  // Area: the total volume; X: the centroid station; Y: the height of the centroid of the area
  // under the curve, in area units.
  TAreaSummary AreaSummary() const;

  double MinX() const override;
  double MaxX() const override;
  // The section area at station X: run, middle body, entrance or bulb, the earlier piece at a
  // shared station; 0 outside them.
  double Area(double X) const override;

  TBSpline* CurveAft() const { return FCurveAft.get(); }
  TBSpline* CurveFwd() const { return FCurveFwd.get(); }
  TBSpline* CurveBulb() const { return FCurveBulb.get(); }
  TCurveGenerationOptions Options() const { return FOptions; }
  int MaxIterations() const { return FMaxIterations; }
  void SetMaxIterations(int Value) { FMaxIterations = Value; }
  // Newton steps taken, the initialisation counting as one (those of the second solve when a
  // full run took it).
  int Iterations() const { return FIterations; }
  bool IterationFailed() const { return FIterationFailed; }
  // The Jacobian of the last step (nullptr before the first initialisation).
  const TZtMatrix* MatrixA() const { return A.get(); }

  // Runs or continues the iteration: the first call initialises (the straight-line start), a
  // single step takes one Newton step, a full run steps until convergence or the iteration
  // limit. Returns true when the generation failed, or at once, without iterating, when more
  // than two of the volume, run volume, entrance volume and LCB targets are set. Raises
  // "TSectionAreaGenerator.Initialise - ControlPointCount has not been initialised" for fewer
  // than 5 control points.
  //
  // A full run accepts only a curve that no hull can refuse: the run rising steadily from the
  // transom to the middle body and the entrance falling steadily from it to the forward end,
  // judged on their control polygons, which keeps both at or below the largest section area.
  // When the plain iteration settles on any other curve, or runs out of steps with the split
  // between run and entrance left free, the curve is solved once more from the start: the end
  // tangents' turning with the fullness enters the Newton system, and each pair of neighbouring
  // control points that a settled curve has out of order is held level from then on. That
  // second solve has the same step limit, counted afresh whenever it holds more pairs; when it
  // fails too, the generation fails.
  bool Generate(bool ASingleStep);
  // Why the last full run failed, to follow "The section area curve": empty after a success.
  const std::string& FailureReason() const { return FFailureReason; }
  // Whether the last full run took the second solve, and the pairs of neighbouring control
  // points it holds level (positions in the solution vector).
  bool HoldsOrder() const { return FHoldOrder; }
  int HeldPairCount() const { return static_cast<int>(FHeldPairs.size()); }
  // Forgets targets, end values, the iteration and the solution (the curves stay).
  void Clear();
  // Base line, the parallel middle body and the three pieces, in the view's plane
  // (x = station, y = area).
  void Draw(IGraphics& View) const;

  // One Newton step; true when it converged (every component of the step within Tolerance) or
  // failed. Raises "TSectionAreaGenerator.Iterate - The generator has not been initialised"
  // before the first Generate.
  bool Iterate(double Tolerance);

  TMVector ToNormalised(const TMVector& P) const;
  TMVector FromNormalised(const TMVector& P) const;

  // The Newton system's state, for inspection: the variable positions, the solution vector, the
  // residual of the last step (negated, as solved) and the end tangents that step used.
  const TSectionAreaLayout& Layout() const { return FLayout; }
  int ParamCount() const { return FParamCount; }
  const TZtMatrix* SolutionVector() const { return Xn.get(); }
  const TZtMatrix* Residual() const { return F.get(); }
  TMVector AftTangent() const { return FAftTangent; }
  TMVector FwdTangent() const { return FFwdTangent; }

private:
  // The normalised areas of the pieces and of the middle body from the current solution
  // (all 0 without one), with the first moments when asked for.
  struct TMeasures {
    double Run = 0, PMB = 0, Entrance = 0, Bulb = 0;
    double XRun = 0, XPMB = 0, XEntrance = 0, XBulb = 0; // moments about x' = 0
    double YRun = 0, YPMB = 0, YEntrance = 0, YBulb = 0; // moments about y' = 0
    double Total() const { return Run + PMB + Entrance + Bulb; }
    double XTotal() const { return XRun + XPMB + XEntrance + XBulb; }
    double YTotal() const { return YRun + YPMB + YEntrance + YBulb; }
  };
  TMeasures Measure(bool WithMoments) const;
  // A normalised area times this is a real volume.
  double VolumeScale() const;
  // The centroid station of a normalised area and its x' moment.
  double StationOf(double Moment, double Area) const;

  void Initialise();
  // Builds the residual F and the Jacobian A from the current solution.
  void Assemble();
  // The second solve of a full run (see Generate): true when it failed.
  bool SolveHoldingOrder();
  // Steps until convergence or the limit; with the order held, a converged curve whose control
  // points are out of order has those pairs held and steps on. True when it converged.
  bool StepToConvergence();
  // Neighbouring control coordinates that must not decrease, as (lower, upper) positions.
  std::vector<std::pair<int, int>> OrderedPairs() const;
  // The pairs out of order by more than a rounding error in the current solution.
  std::vector<std::pair<int, int>> PairsOutOfOrder() const;
  // Holds the pairs level: one multiplier each, appended to the solution vector.
  void HoldPairs(const std::vector<std::pair<int, int>>& APairs);
  // Why the current curve cannot shape a hull ("" when it can), with the station where it shows.
  std::string ShapeFault() const;
  // The control points of the three curves from the solution vector.
  void UpdateCurves();
  // The three curves as straight lines between their key end values, in real units.
  void ResetCurvesToLines();

  bool FIterationFailed = false;
  // The second solve's state: the end tangents turn with the fullness inside the Newton system,
  // and the held pairs (lower, upper, multiplier position) keep neighbouring control
  // coordinates level.
  bool FHoldOrder = false;
  // Whether the tangents' turning is in the system yet: the second solve takes the plain steps
  // from the straight start until one is below TurningStep (normalised), since Newton's method
  // with the turning, started that far from a curve, can run off.
  bool FTangentsTurn = false;
  static constexpr double TurningStep = 0.1;
  // The largest component of the last Newton step.
  double FLastStep = 0;
  struct THeldPair {
    int Lower, Upper, Multiplier;
  };
  std::vector<THeldPair> FHeldPairs;
  std::string FFailureReason;
  TSectionAreaSummary FSectionAreaSummary;
  TCurveGenerationOptions FOptions;
  int FIterations = 0;
  int FControlPointCount = 0;
  int FMaxIterations = 20;
  int FParamCount = 0;
  TMVector FThroughPointAftD, FThroughPointFwdD;
  TMVector FAft, FAftPMB, FFwdPMB, FFwd, FBulb;
  TMVector FAftTangent, FAftPMBTangent, FFwdPMBTangent, FFwdTangent;
  TMVector FThroughPointAft, FThroughPointFwd;
  bool FFineAft = false, FFineFwd = false;
  double FVolume = 0, FLCB = 0, FBulbArea = 0, FTransomArea = 0, FBulbLength = 0;
  double FVolumeAft = 0, FVolumeFwd = 0, FBulbVolume = 0;
  std::unique_ptr<TZtMatrix> N2, NArea, F, Xn, A;
  std::unique_ptr<TDerivativeCube> MomentDerivatives;
  TSectionAreaLayout FLayout;
  std::unique_ptr<TBSpline> FCurveAft, FCurveFwd, FCurveBulb;
};

} // namespace hulvane
