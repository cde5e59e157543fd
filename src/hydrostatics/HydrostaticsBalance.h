#pragma once
// Where a body floats: sinkage at a fixed attitude for a volume (TQuickFloat), the free-floating
// position for a weight and centre of gravity or a loading condition (THydrostaticsBalance), and
// righting levers over heel angles with the areas under their curve.
//
// The balance builds its planes with WaterplaneThroughBoxCentre, so its trim angle is positive
// by the stern. In a summary B is the centre of buoyancy (X, Y, Z), G the centre of gravity
// (XG, YG, ZG) and N the waterplane normal; t = unit((1, 0, 0) x N) is the transverse direction
// in the waterplane and l = unit(t x N) the longitudinal one (pointing aft when upright).
#include "hydrostatics/HydrostaticsData.h"
#include "hydrostatics/ZtHydro.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace hulvane {

class TArray;

// A set of a small enumeration, bit n for the n-th value.
template <typename E> class TSmallSet {
public:
  constexpr TSmallSet() = default;
  constexpr TSmallSet(std::initializer_list<E> Values) {
    for (E v : Values)
      Include(v);
  }
  constexpr bool Contains(E V) const { return (FBits >> V & 1u) != 0; }
  constexpr void Include(E V) { FBits = static_cast<uint16_t>(FBits | 1u << V); }
  constexpr void Exclude(E V) { FBits = static_cast<uint16_t>(FBits & ~(1u << V)); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint16_t Bits() const { return FBits; }
  constexpr bool operator==(const TSmallSet&) const = default;

private:
  uint16_t FBits = 0;
};

// Sinks a body at a fixed attitude until it displaces a volume.
class TQuickFloat {
public:
  // Keeps AWaterplane's normal and moves its offset. A negative volume, or one larger than the
  // whole body, gives a cleared summary with Sunk set and AWaterplane the zero plane (normal and
  // offset 0); otherwise the body's hydrostatics at the plane found.
  THydrostaticsSummary Float(IHydrostatics& ABody, double AVolume, TMPlane& AWaterplane);

private:
  IHydrostatics* FBody = nullptr; // only during Float
  double FVolume = 0;
  TMPlane FWaterplane;
};

// TQuickFloat for the volume of a displacement.
THydrostaticsSummary FloatAtDisplacement(IHydrostatics& Body, TMPlane& Waterplane,
                                         double Displacement);

// Whether a displacement is more than the whole body displaces (or is not a number): such a
// weight sinks the body at any attitude, and no balance is to be searched for it.
bool SinksUnder(IHydrostatics& Body, double Displacement);
// What the whole body displaces, up to its top, at the water density.
double DisplacementToTop(IHydrostatics& Body);
// What every calculation says of a hull asked to carry more than it can: "<hull> sinks in the
// condition".
std::string SinksMessage(const std::string& AHullName);

enum THydrostaticsBalanceIteration : uint8_t { hbiDisplacement, hbiTrim, hbiHeel, hbiFinal };
using THydrostaticsBalanceIterations = TSmallSet<THydrostaticsBalanceIteration>;

enum TBalanceAxis : uint8_t { baHeel, baTrim };
using TBalanceAxes = TSmallSet<TBalanceAxis>;

class THydrostaticsBalance;
using THydrostaticsBalanceIterationEvent =
    std::function<void(THydrostaticsBalance& Sender, const THydrostaticsSummary& Status,
                       THydrostaticsBalanceIteration Iteration)>;

// The free-floating position of a body for a weight and centre of gravity, or a loading
// condition with optional floodwater, free in heel, trim, both or neither.
class THydrostaticsBalance {
public:
  THydrostaticsBalance();
  THydrostaticsBalance(const THydrostaticsBalance&) = delete;
  THydrostaticsBalance& operator=(const THydrostaticsBalance&) = delete;

  // Raises "THydrostaticsBalance.Calculate - Hull not assigned" without a hull, and
  // "ZtMaths.FindValueBrent - Value is outside of Bracket" for a weight the body cannot carry.
  // A free axis whose lever never changes sign within a full turn of the search window raises
  // "THydrostaticsBalance.Calculate - Unable to bracket the equilibrium" instead of searching
  // for ever (a body of revolution with G on its axis is one).
  THydrostaticsSummary Calculate();
  // One line on the latest evaluated position: iteration, draught, heel and trim in degrees,
  // displacement minus weight and the lever of the free axes.
  std::string StatusString() const;

  THydrostaticsBalanceIterations Logging() const { return FLogging; }
  void SetLogging(THydrostaticsBalanceIterations Value) { FLogging = Value; }
  TBalanceAxes BalanceAxes() const { return FBalanceAxes; }
  void SetBalanceAxes(TBalanceAxes Value) { FBalanceAxes = Value; }
  IHydrostatics* Hull() const { return FHull; }
  void SetHull(IHydrostatics* Value); // also takes the body's box
  ILoadingCondition* LoadingCondition() const { return FLoadingCondition; }
  void SetLoadingCondition(ILoadingCondition* Value) { FLoadingCondition = Value; }
  IDamageCondition* DamageCase() const { return FDamageCase; }
  void SetDamageCase(IDamageCondition* Value) { FDamageCase = Value; }
  double Displacement() const { return FDisplacement; }
  void SetDisplacement(double Value); // clears LoadingCondition
  TMVector CentreOfGravity() const { return FCentreOfGravity; }
  void SetCentreOfGravity(const TMVector& Value); // clears LoadingCondition
  const THydrostaticsBalanceIterationEvent& OnIteration() const { return FOnIteration; }
  void SetOnIteration(THydrostaticsBalanceIterationEvent Value) { FOnIteration = std::move(Value); }
  // The attitude held fixed and the start of a free search; after Calculate, the one found.
  double FixedHeel() const { return FFixedHeel; }
  void SetFixedHeel(double Value) { FFixedHeel = Value; }
  double FixedTrim() const { return FFixedTrim; }
  void SetFixedTrim(double Value) { FFixedTrim = Value; }
  int IterationCount() const { return FIterationCount; }
  // Whether the last Calculate met its tolerances: displacement equal to the weight and the
  // levers of the free axes within LeverTolerance (G on the line of buoyancy when both are
  // free). A position found short of them is still returned.
  bool Balanced() const { return FBalanced; }
  // Every position evaluated by the last Calculate.
  const THydrostaticsData& Iterations() const { return *FIterations; }

private:
  // The weight, its centre and the free surface moment at a waterplane.
  TLoadingConditionSummary LoadAt(const TMPlane& Plane);
  // Evaluates the volume at a plane, records and reports the step.
  const THydrostaticsSummary& Step(const TMPlane& Plane, THydrostaticsBalanceIteration Kind);
  // Sinks the body at an attitude until its displacement equals the weight.
  const THydrostaticsSummary& Sinkage(double Heel, double Trim);
  double HeelResidual(double Heel);
  double TrimResidual(double Trim);
  // Moves the window [A, B] until the residual is negative at A and positive at B.
  void Bracket(double& A, double& B, const std::function<double(double)>& Residual);
  // Brackets from [A, B], then solves the residual for zero.
  double SolveAxis(double A, double B, const std::function<double(double)>& Residual);
  // The lever a one-axis solution is refined to: 1e-5 m in the design unit.
  double LeverTolerance() const;
  void Report(THydrostaticsBalanceIteration Kind);
  // Whether the latest evaluated position meets the search's tolerances for the free axes.
  bool MeetsTolerances(bool FreeHeel, bool FreeTrim) const;

  // A position of the search: the plane's distance from the box centre along its normal, heel
  // and trim; and what is left to balance there: displacement minus weight, then the levers of
  // axes 1 and 2.
  struct TAttitude {
    double Distance = 0, Heel = 0, Trim = 0;
  };
  using TResiduals = std::array<double, 4>; // the fourth: the lever of axis 3
  using TJacobian = std::array<std::array<double, 3>, 3>;
  TResiduals Evaluate(const TAttitude& At, THydrostaticsBalanceIteration Kind);
  double DistanceOf(const TMPlane& Plane) const;
  // The distance from G to the line of buoyancy at which the search free in both axes stops.
  double CombinedTolerance() const;
  // Newton steps from FFixedHeel and FFixedTrim for the free axes; false, with the steps made
  // kept, when a step does not improve or the position found is not a stable one.
  bool NewtonSearch(bool FreeHeel, bool FreeTrim);
  // What the next Calculate starts from: the last position found, its waterplane area and
  // metacentric heights, and the derivatives of the residuals (rows) by distance, heel and trim
  // (columns) measured there.
  struct TWarmStart {
    bool Valid = false;
    std::array<bool, 3> Known{}; // which columns of Derivatives were measured
    double Distance = 0, WpArea = 0, GMT = 0, GML = 0;
    TJacobian Derivatives{};
  };
  TWarmStart FWarm;

  THydrostaticsBalanceIterations FLogging{hbiFinal};
  double FCalculationTrim = 0, FCalculationHeel = 0;
  TMPlane FCalculationWaterplane;
  THydrostaticsSummary FIterationHydrostatics;
  TMaxMin FHullSize;
  int FIterationCount = 0;
  bool FBalanced = true;
  std::unique_ptr<THydrostaticsData> FIterations;
  TBalanceAxes FBalanceAxes;
  double FDisplacement = 0;
  TMVector FCentreOfGravity;
  double FFixedHeel = 0, FFixedTrim = 0;
  IHydrostatics* FHull = nullptr;
  ILoadingCondition* FLoadingCondition = nullptr;
  IDamageCondition* FDamageCase = nullptr;
  THydrostaticsBalanceIterationEvent FOnIteration;
};

THydrostaticsSummary FloatWithCentreOfGravity(IHydrostatics& Body, const TMVector& CentreOfGravity,
                                              TBalanceAxes Axes, double Displacement);
THydrostaticsSummary FloatWithLoadingCondition(IHydrostatics& Body,
                                               ILoadingCondition& LoadingCondition,
                                               TBalanceAxes Axes);

// The load with an added weight (floodwater) at the weighted mean of both centres; the load
// unchanged when nothing is added, and its centre kept when the weights cancel.
TLoadingConditionSummary AddWeight(const TLoadingConditionSummary& Load,
                                   const TWeightSummary& Added);

// Axis 1: t . (B - G), the transverse lever; axis 2: l . (B - G), the longitudinal lever;
// axis 3: the distance from B to the line through G along N; any other axis 0.
double BalanceLever(const THydrostaticsSummary& Summary, int Axis);
// GZ: the distance from G to the line through B along N, positive when that line lies on the
// side toward which the body rights itself.
double RightingLever(const THydrostaticsSummary& Summary);
// GMT = BMT - (G - B) . N and GML = BML - (G - B) . N with N the unit normal: metacentric
// heights of a heeled or trimmed position, positive with the metacentre above G.
void UpdateMetacentricHeights(THydrostaticsSummary& Summary);

// GZLever of every record, then the areas when an equilibrium is found.
void CalculateRightingLevers(THydrostaticsData& Data);
// GZArea of every record: the area under the righting-lever curve from the equilibrium angle,
// by the trapezoidal rule. Nothing changes when no equilibrium is found.
void CalculateGZAreas(THydrostaticsData& Data);
// The positions of a balance held at each heel of Heels (degrees, in their order) and free in
// trim; each record's Heel is exactly the heel asked for, and a position short of the balance's
// tolerance is marked Unbalanced. No levers yet.
std::unique_ptr<THydrostaticsData> BalanceAtHeels(THydrostaticsBalance& Balance,
                                                  const TArray& Heels);
// The balance free in trim at each heel of Heels (degrees, in their order); each record's Heel
// is exactly the heel asked for. The caller owns the result.
std::unique_ptr<THydrostaticsData> CalculateStabilityCurve(IHydrostatics& Body,
                                                           const TMVector& CentreOfGravity,
                                                           const TArray& Heels,
                                                           double Displacement);

} // namespace hulvane
