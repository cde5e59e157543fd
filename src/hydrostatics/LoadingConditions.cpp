#include "hydrostatics/LoadingConditions.h"

#include "hydrostatics/HydrostaticsReferences.h"

#include <cmath>

namespace hulvane {

namespace {

// Loa, BMax and Depth from the body's box. The breadth the body's own hydrostatics gave is kept:
// they know whether a body ending at the centreline is one half completed by its mirror image
// (as broad as both halves) or a closed body standing there (as broad as it is). Without one, a
// body whose box ends at the centreline counts as one half.
void SetBodyDimensions(THydrostaticsSummary& Summary, IHydrostatics& Body) {
  const TMaxMin size = Body.Size();
  Summary.Loa = size.MaxX - size.MinX;
  const double breadth = size.MaxY - size.MinY;
  const bool halfBody = size.MinY < size.MaxY && (std::fabs(size.MinY) < 0.05 || std::fabs(size.MaxY) < 0.05);
  if (!(Summary.BMax > 0)) Summary.BMax = halfBody ? 2 * breadth : breadth;
  Summary.Depth = size.MaxZ - size.MinZ;
}

void ApplyReferences(THydrostaticsSummary& Summary, const THydrostaticsReferences* References) {
  if (References)
    SetReferenceAttitude(Summary, References->AP(), References->XMid(), References->FP());
}

// The metacentric heights from the condition's G, and the moment to change trim from the new
// longitudinal one: the integration behind the result knew no G and left MCT on KML.
void UpdateStability(THydrostaticsSummary& Summary) {
  UpdateMetacentricHeights(Summary);
  if (std::fabs(Summary.Lwl) > 1e-9)
    Summary.Mct = Summary.Displacement * Summary.GML / (Summary.Lwl * 100);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TInitialCondition

TInitialCondition::TInitialCondition(IHydrostatics* ABody, THydrostaticsReferences* AReferences)
    : FBody(ABody), FReferences(AReferences) {
  Reset();
}

void TInitialCondition::Reset() {
  FModes = {icmFindDisplacement, icmFindLCG};
  FDraught = FDisplacement = FTrim = FVCG = FLCG = FTCG = 0;
}

void TInitialCondition::Change(TInitialConditionModes Add, TInitialConditionModes Remove) {
  for (int m = 0; m <= icmSunk; ++m) {
    const auto mode = static_cast<TInitialConditionMode>(m);
    if (Add.Contains(mode))
      FModes.Include(mode);
    if (Remove.Contains(mode))
      FModes.Exclude(mode);
  }
  FModes.Exclude(icmHaveCondition);
}

void TInitialCondition::SetDraught(double Value) {
  FDraught = Value;
  Change({icmHaveDraught, icmFindDisplacement}, {icmHaveDisplacement});
}

void TInitialCondition::SetDisplacement(double Value) {
  FDisplacement = Value;
  Change({icmHaveDisplacement}, {icmHaveDraught, icmFindDisplacement});
}

void TInitialCondition::SetTrim(double Value) {
  FTrim = Value;
  Change({icmHaveTrim, icmFindLCG}, {icmHaveLCG});
}

void TInitialCondition::SetLCG(double Value) {
  FLCG = Value;
  Change({icmHaveLCG}, {icmHaveTrim, icmFindLCG});
}

void TInitialCondition::SetVCG(double Value) {
  FVCG = Value;
  Change({icmHaveVCG}, {});
}

void TInitialCondition::SetTCG(double Value) {
  FTCG = Value;
  Change({icmHaveTCG}, {});
}

TMPlane TInitialCondition::DraughtWaterplane(double ADraught) const {
  if (FReferences)
    return WaterplaneFromDraughtHeelTrim(ADraught, 0, FTrim, FReferences->FP(),
                                         FReferences->XMid(), FReferences->AP());
  return WaterplaneAtDraught(ADraught);
}

double TInitialCondition::EquilibriumLCG(const THydrostaticsSummary& AHydrostatics) const {
  // The line of buoyancy (through B along the normal) meets the plane through (0, 0, VCG)
  // parallel to the waterplane at the centre of gravity of equilibrium.
  const TMVector& n = AHydrostatics.Waterplane.Normal;
  const TMVector b{AHydrostatics.X, AHydrostatics.Y, AHydrostatics.Z};
  const double nn = DotProduct(n, n);
  if (nn == 0)
    return b.X;
  const double s = (n.Z * FVCG - DotProduct(n, b)) / nn;
  return b.X + s * n.X;
}

void TInitialCondition::Calculate() {
  if (FModes.Contains(icmHaveCondition))
    return;
  if (!FModes.Contains(icmHaveVCG))
    throw EInitialCondition("TInitialCondition.Calculate - VCG is not defined");
  if (!FBody)
    throw EInitialCondition("TInitialCondition.Calculate - Body is not defined");

  // Everything is worked out before the condition changes, so a failure leaves it as it was.
  THydrostaticsSummary result;
  TLoadingConditionSummary condition;
  const bool findDisplacement = FModes.Contains(icmFindDisplacement);
  const bool findLCG = FModes.Contains(icmFindLCG);
  if (findDisplacement && findLCG) {
    if (!FModes.Contains(icmHaveDraught))
      throw EInitialCondition("TInitialCondition.Calculate - Draught is not defined");
    result = FBody->EvaluateHydrostatics(DraughtWaterplane(FDraught));
    condition = {result.Displacement, EquilibriumLCG(result), FTCG, FVCG, 0};
  } else if (findLCG) {
    if (!FModes.Contains(icmHaveDisplacement))
      throw EInitialCondition("TInitialCondition.Calculate - Displacement is not defined");
    // The plane's normal carries the trim; the body sinks along it.
    TMPlane plane = DraughtWaterplane(0);
    result = FloatAtDisplacement(*FBody, plane, FDisplacement);
    if (!result.Sunk)
      condition = {FDisplacement, EquilibriumLCG(result), FTCG, FVCG, 0};
  } else {
    if (!FModes.Contains(icmHaveDisplacement))
      throw EInitialCondition("TInitialCondition.Calculate - Displacement is not defined");
    if (!FModes.Contains(icmHaveLCG))
      throw EInitialCondition("TInitialCondition.Calculate - LCG is not defined");
    // Too heavy a condition sinks the body, as it does when the trim is given, rather than
    // sending the balance after a draught that does not exist.
    if (SinksUnder(*FBody, FDisplacement)) {
      result.Sunk = true;
    } else {
      condition = {FDisplacement, FLCG, FTCG, FVCG, 0};
      result = FloatWithCentreOfGravity(*FBody, {FLCG, FTCG, FVCG}, {baHeel, baTrim},
                                        FDisplacement);
    }
  }

  if (result.Sunk) {
    // No position to measure a centre of gravity from: the condition is empty.
    FDisplacement = FVCG = FTCG = 0;
    result.Waterplane = THydrostaticsSummary{}.Waterplane;
    condition = {};
    FModes.Include(icmSunk);
  } else {
    FModes.Include(icmHaveCondition);
  }
  FCondition = condition;
  result.XG = condition.X;
  result.YG = condition.Y;
  result.ZG = condition.Z;
  SetBodyDimensions(result, *FBody);
  UpdateStability(result);
  ApplyReferences(result, FReferences);
  FHydrostatics = result;
}

TLoadingConditionSummary TInitialCondition::Load(const TMPlane&) {
  if (!FModes.Contains(icmHaveCondition))
    Calculate();
  return FCondition;
}

void TInitialCondition::UpdateReferenceAttitude() { ApplyReferences(FHydrostatics, FReferences); }

// ---------------------------------------------------------------------------------------------
// TDamageCondition

TDamageCondition::TDamageCondition(IHydrostatics* ABody, ILoadingCondition* ALoadingCondition,
                                   IDamageCondition* ADamageCase,
                                   THydrostaticsReferences* AReferences)
    : FBody(ABody), FLoadingCondition(ALoadingCondition), FDamageCase(ADamageCase),
      FReferences(AReferences) {}

TLoadingConditionSummary TDamageCondition::Load(const TMPlane& Waterplane) {
  TLoadingConditionSummary load;
  if (FLoadingCondition)
    load = FLoadingCondition->Load(Waterplane);
  if (FDamageCase)
    load = AddWeight(load, FDamageCase->Damage(Waterplane));
  return load;
}

void TDamageCondition::Calculate() {
  if (!FBody)
    throw Exception("TDamageCondition.Calculate - Body is not defined");
  THydrostaticsSummary result = FloatWithLoadingCondition(*FBody, *this, {baHeel, baTrim});
  if (result.Sunk)
    result.Waterplane = THydrostaticsSummary{}.Waterplane;
  FSunk = result.Sunk;
  UpdateStability(result);
  ApplyReferences(result, FReferences);
  FHydrostatics = result;
}

// ---------------------------------------------------------------------------------------------
// Stability curves of loading conditions

std::unique_ptr<THydrostaticsData> CalculateConditionStabilityCurve(TInitialCondition& Condition,
                                                                    const TArray& Heels) {
  THydrostaticsBalance balance;
  balance.SetHull(Condition.Body());
  if (Condition.Modes().Contains(icmHaveDisplacement))
    balance.SetDisplacement(Condition.Displacement());
  else if (Condition.Modes().Contains(icmFindDisplacement))
    balance.SetDisplacement(Condition.Hydrostatics().Displacement);
  balance.SetCentreOfGravity(Condition.Condition());
  auto data = BalanceAtHeels(balance, Heels);
  CalculateRightingLevers(*data); // the levers, then the areas under them
  return data;
}

std::unique_ptr<THydrostaticsData> CalculateDamageStabilityCurve(IHydrostatics& Body,
                                                                 TDamageCondition& Condition,
                                                                 const TArray& Heels) {
  THydrostaticsBalance balance;
  balance.SetHull(&Body);
  balance.SetLoadingCondition(&Condition);
  auto data = BalanceAtHeels(balance, Heels);
  CalculateRightingLevers(*data);
  return data;
}

} // namespace hulvane
