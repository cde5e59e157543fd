/*
 * Works out how much the prismatic coefficients of run and entrance must change for a hull to
 * reach a target coefficient and centre of buoyancy. TEndShapes checks the lengths and derives the
 * end factors once, when a search is constructed. Each later call of FXMid or FPMB varies one
 * unknown, the position or the length of the parallel body, and goes through Balance to
 * EndBalance. The result is the forward change minus the aft one, zero when both ends need the
 * same change.
 */
#include "hydrostatics/LackenbyBalance.h"

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "hydrostatics/ZtHydro.h"

#include <cmath>
#include <string>

namespace hulvane {

namespace {

[[noreturn]] void RefuseQuantity(const char* AContext, const std::string& AQuantityAndFault) {
  throw Exception(std::string(AContext) + " - " + AQuantityAndFault +
                  ", the hull cannot be transformed");
}

// The balance of the two ends for a body of length Lp + dP centred at m, run and entrance
// keeping their shapes (centroid fractions Xa and Xf, Lackenby factors Ha and Hf): the changes of
// prismatic coefficient the aft and forward ends need to reach ATargetCP and ATargetLCB.
void EndBalance(const TSectionAreaSummary& S, double Xa, double Xf, double Ha, double Hf,
                double ATargetCP, double ATargetLCB, double m, double dP, double& dCpa,
                double& dCpf) {
  const double L = S.XFwd - S.XAft, La = S.XPMBAft - S.XAft, Lf = S.XFwd - S.XPMBFwd;
  const double Lp = S.XPMBFwd - S.XPMBAft, P = Lp + dP, M = (S.XPMBAft + S.XPMBFwd) / 2;
  const double dXMid = m - M;
  // Ra, P and Rf still add up to L, so the hull keeps its length. With La = Lf = 30, Lp = 40,
  // dXMid = 2 and dP = 10 they become 27, 50 and 23.
  const double Ra = La + dXMid - dP / 2, Rf = Lf - dP / 2 - dXMid;
  // Volumes are per unit of largest section area, so the parallel body counts by its length alone.
  // End coefficients of 0.6 with the lengths 27, 50 and 23 give 16.2 + 50 + 13.8 = 80, and Cp1 =
  // 0.8.
  const double VRun = Ra * S.CpRun, VBody = P, VEntrance = Rf * S.CpEntrance;
  const double Sum = VRun + VBody + VEntrance;
  const double Cp1 = Sum / L;
  const double LCB1 = (VRun * (S.XAft + Ra * (1 - Xa)) + VBody * m +
                       VEntrance * ((m + P / 2) + Rf * Xf)) / Sum;
  const double t = LCBFraction(S, ATargetLCB, m), v = LCBFraction(S, LCB1, m);
  LackenbyEndChanges(Cp1, ATargetCP - Cp1, v, t - v, Ha, Hf, dCpa, dCpf);
}

} // namespace

double DisplacementToCp(double ADisplacement, double L, double Amax) {
  return (ADisplacement * 1000 / WaterDensity()) / (L * Amax);
}

void RequireTransformationLength(double ALength, const char* AContext, const char* AName) {
  // The negated comparison also refuses NaN, which a plain "less than or equal" test would let
  // through.
  if (!(ALength > HullTransformationLengthTolerance))
    RefuseQuantity(AContext, std::string(AName) +
                                 (ALength < -HullTransformationLengthTolerance ? " is negative" : " is 0"));
}

void RequireNotFull(double C, const char* AContext, const char* AName) {
  // LackenbyFactor divides by 1 - C, so a coefficient this close to 1 has to be stopped
  // beforehand.
  if (!(std::fabs(1 - C) > 1e-9)) RefuseQuantity(AContext, std::string(AName) + " is 1");
}

void CheckTransformationLengths(const TSectionAreaSummary& S, const char* AContext) {
  RequireTransformationLength(S.XFwd - S.XAft, AContext, "Length L");
  RequireTransformationLength(S.XPMBAft - S.XAft, AContext, "Run length La");
  RequireTransformationLength(S.XFwd - S.XPMBFwd, AContext, "Entrance length Lf");
  if (!(S.MaxSectionArea > 0)) RefuseQuantity(AContext, "Largest section area Amax is 0");
}

double LackenbyFactor(double C, double X) { return (1 - 2 * X) * C / (1 - C); }

void LackenbyEndChanges(double Cp0, double dCp, double lcb0, double dL, double ha, double hf,
                        double& dCpa, double& dCpf) {
  // The two changes always sum to 2 * dCp; dL only shifts volume between the ends. The sum hf + ha
  // must not be 0.
  dCpa = 2 * ((hf - lcb0) * dCp - (Cp0 + dCp) * dL) / (hf + ha);
  dCpf = 2 * ((Cp0 + dCp) * dL + (ha + lcb0) * dCp) / (hf + ha);
}

double LackenbyMove(double X, double XAft, double XPMBAft, double XPMBFwd, double XFwd, double ChangeAft,
                    double ChangeFwd) {
  // Strict bounds keep the divisor above zero. The shift is nil at both ends of the run and
  // largest halfway: for a run from 0 to 30 and ChangeAft = 2, X = 15 moves to 14.5.
  if (XAft < X && X < XPMBAft) {
    const double u = (XPMBAft - X) / (XPMBAft - XAft);
    return X - ChangeAft * u * (1 - u);
  }
  if (XPMBFwd < X && X < XFwd) {
    const double u = (X - XPMBFwd) / (XFwd - XPMBFwd);
    return X + ChangeFwd * u * (1 - u);
  }
  return X;
}

double LCBFraction(const TSectionAreaSummary& S, double X, double m) {
  // Each side is scaled by its own half length, giving -1 at XAft, 0 at m and 1 at XFwd.
  return X <= m ? (X - m) / (m - S.XAft) : (X - m) / (S.XFwd - m);
}

THalfBodies::THalfBodies(const TSectionAreaSummary& S) {
  M = (S.XPMBAft + S.XPMBFwd) / 2;
  Va = S.VolumePMB / 2 + S.VolumeRun;
  Vf = S.VolumePMB / 2 + S.VolumeEntrance;
  Cpa = Va / ((M - S.XAft) * S.MaxSectionArea);
  Cpf = Vf / ((S.XFwd - M) * S.MaxSectionArea);
  pa = (M - S.XPMBAft) / (M - S.XAft);
  pf = (S.XPMBFwd - M) / (S.XFwd - M);
}

TEndShapes::TEndShapes(const TSectionAreaSummary& S, const char* AContext) {
  CheckTransformationLengths(S, AContext);
  RequireNotFull(S.CpRun, AContext, "Prismatic coefficient of the run CpRun");
  RequireNotFull(S.CpEntrance, AContext, "Prismatic coefficient of the entrance CpEntrance");
  // Both fractions are measured outwards from the parallel body: a run from 0 to 30 with its
  // centroid at 18 gives 12 / 30 = 0.4.
  Xa = (S.XPMBAft - S.LCBRun) / (S.XPMBAft - S.XAft);
  Xf = (S.LCBEntrance - S.XPMBFwd) / (S.XFwd - S.XPMBFwd);
  Ha = LackenbyFactor(S.CpRun, Xa);
  Hf = LackenbyFactor(S.CpEntrance, Xf);
}

// ---------------------------------------------------------------------------------------------
// The searches

TEndBalanceSearch::TEndBalanceSearch(double ATargetCP, double ATargetLCB,
                                     const TSectionAreaSummary& ASectionAreaSummary,
                                     const char* AContext)
    : FSectionAreaSummary(ASectionAreaSummary), FTargetCP(ATargetCP), FTargetLCB(ATargetLCB) {
  const TEndShapes E(FSectionAreaSummary, AContext);
  FXa = E.Xa;
  FXf = E.Xf;
  FHa = E.Ha;
  FHf = E.Hf;
}

double TEndBalanceSearch::Balance(double m, double dP, double AArgument) {
  // This changes the search's own copy of the summary, which afterwards holds the last m tried, as
  // FdCpa and FdCpf hold the last changes.
  FSectionAreaSummary.XMid = m;
  EndBalance(FSectionAreaSummary, FXa, FXf, FHa, FHf, FTargetCP, FTargetLCB, m, dP, FdCpa, FdCpf);
  ++FIterationCount;
  GlobalConsole->Writeln("%d - %0.3f: %0.3f, %0.3f, %0.3f", FIterationCount, AArgument, FdCpf,
                         FdCpa, FdCpf - FdCpa);
  return FdCpf - FdCpa;
}

TXMidSearch::TXMidSearch(double ATargetCP, double ATargetLCB, double ATargetPMB,
                         const TSectionAreaSummary& ASectionAreaSummary)
    : TEndBalanceSearch(ATargetCP, ATargetLCB, ASectionAreaSummary, "TXMidSearch.Create"),
      FTargetPMB(ATargetPMB), FM((ASectionAreaSummary.XPMBAft + ASectionAreaSummary.XPMBFwd) / 2),
      FLp(ASectionAreaSummary.XPMBFwd - ASectionAreaSummary.XPMBAft) {}

// The body length change is the same at each call; only the midpoint moves, counted from its
// initial position FM.
double TXMidSearch::FXMid(double dXMid) { return Balance(FM + dXMid, FTargetPMB - FLp, dXMid); }

TPMBSearch::TPMBSearch(double ATargetCP, double ATargetLCB, double ATargetXMid,
                       const TSectionAreaSummary& ASectionAreaSummary)
    : TEndBalanceSearch(ATargetCP, ATargetLCB, ASectionAreaSummary, "TPMBSearch.Create"),
      FTargetXMid(ATargetXMid) {}

double TPMBSearch::FPMB(double dPMB) { return Balance(FTargetXMid, dPMB, dPMB); }

} // namespace hulvane
