#pragma once
// Loading conditions: what a vessel weighs and where its centre of gravity lies.
// TInitialCondition builds one from what the user knows (draught and trim, displacement and
// trim, or displacement and a full centre of gravity) and calculates the rest;
// TDamageCondition adds a damage case's floodwater to an intact condition and finds the damaged
// floating position. Both can be floated by the balance and the stability curves.
#include "foundation/Exception.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/HydrostaticsData.h"
#include "hydrostatics/ZtHydro.h"

#include <cstdint>
#include <memory>

namespace hulvane {

class TArray;
class THydrostaticsReferences;

enum TInitialConditionMode : uint8_t {
  icmFindDisplacement,
  icmFindLCG,
  icmHaveVCG,
  icmHaveDraught,
  icmHaveDisplacement,
  icmHaveTrim,
  icmHaveLCG,
  icmHaveTCG,
  icmHaveCondition,
  icmSunk
};
using TInitialConditionModes = TSmallSet<TInitialConditionMode>;

class EInitialCondition : public Exception {
public:
  using Exception::Exception;
};

// An intact loading condition. Every setter returns it to the uncalculated state; the modes say
// what is given and what is to be found.
class TInitialCondition : public ILoadingCondition {
public:
  // Neither the body nor the references (which may be none) are owned.
  TInitialCondition(IHydrostatics* ABody, THydrostaticsReferences* AReferences);

  // Modes {icmFindDisplacement, icmFindLCG}, every value 0.
  void Reset();
  // Draught and trim known: the displacement and the LCG of equilibrium; displacement and trim
  // known: the LCG; displacement and LCG known: the free-floating position. Raises
  // EInitialCondition "TInitialCondition.Calculate - VCG is not defined", "... - Draught is not
  // defined", "... - Displacement is not defined" or "... - LCG is not defined" before changing
  // anything. Nothing is done once calculated.
  void Calculate();
  // The condition, calculated first when needed; the waterplane is not used.
  TLoadingConditionSummary Load(const TMPlane& Waterplane) override;
  // Draughts and trim of Hydrostatics at the references' perpendiculars, when there are any.
  void UpdateReferenceAttitude();

  IHydrostatics* Body() const { return FBody; }
  TInitialConditionModes Modes() const { return FModes; }
  double Draught() const { return FDraught; }
  void SetDraught(double Value);
  double Displacement() const { return FDisplacement; }
  void SetDisplacement(double Value);
  // Draught forward minus draught aft.
  double Trim() const { return FTrim; }
  void SetTrim(double Value);
  double VCG() const { return FVCG; }
  void SetVCG(double Value);
  double LCG() const { return FLCG; }
  void SetLCG(double Value);
  double TCG() const { return FTCG; }
  void SetTCG(double Value);
  // The calculated weight and centre of gravity (no free surface moment).
  const TLoadingConditionSummary& Condition() const { return FCondition; }
  // The floating position of the condition.
  const THydrostaticsSummary& Hydrostatics() const { return FHydrostatics; }

private:
  // Adds the given modes and removes the others, and the calculated state with them.
  void Change(TInitialConditionModes Add, TInitialConditionModes Remove);
  // The waterplane of the draught and trim, at the references' perpendiculars when there are
  // any.
  TMPlane DraughtWaterplane(double ADraught) const;
  // X of the centre of gravity at VCG that lies on the line of buoyancy of a position.
  double EquilibriumLCG(const THydrostaticsSummary& AHydrostatics) const;

  TInitialConditionModes FModes;
  IHydrostatics* FBody;
  double FDraught = 0, FDisplacement = 0, FTrim = 0, FVCG = 0, FLCG = 0, FTCG = 0;
  THydrostaticsReferences* FReferences;
  TLoadingConditionSummary FCondition;
  THydrostaticsSummary FHydrostatics;
};

// An intact condition with a damage case's floodwater added at every trial waterplane.
class TDamageCondition : public ILoadingCondition {
public:
  // Nothing is owned; the damage case and the references may be none.
  TDamageCondition(IHydrostatics* ABody, ILoadingCondition* ALoadingCondition,
                   IDamageCondition* ADamageCase, THydrostaticsReferences* AReferences);

  // The intact load plus the floodwater at the waterplane.
  TLoadingConditionSummary Load(const TMPlane& Waterplane) override;
  // The damaged floating position, free in heel and trim.
  void Calculate();

  IHydrostatics* Body() const { return FBody; }
  const THydrostaticsSummary& Hydrostatics() const { return FHydrostatics; }
  bool Sunk() const { return FSunk; }

private:
  IHydrostatics* FBody;
  ILoadingCondition* FLoadingCondition;
  IDamageCondition* FDamageCase;
  THydrostaticsSummary FHydrostatics;
  THydrostaticsReferences* FReferences;
  bool FSunk = false;
};

// Righting-lever curves of a loading condition over heel angles in degrees; the caller owns
// the result. The intact curve takes the weight and centre of the condition's summary.
std::unique_ptr<THydrostaticsData> CalculateConditionStabilityCurve(TInitialCondition& Condition,
                                                                    const TArray& Heels);
// Floodwater follows every trial waterplane.
std::unique_ptr<THydrostaticsData> CalculateDamageStabilityCurve(IHydrostatics& Body,
                                                                 TDamageCondition& Condition,
                                                                 const TArray& Heels);

} // namespace hulvane
