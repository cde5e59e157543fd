/*
 * Moves the points of a hull along X so that displacement, LCB, middle body or midship meet new
 * targets. Change picks a schedule from the constraints, sets its ends and, where steps are
 * needed, builds a Step function that turns a requested prismatic coefficient and LCB into the two
 * end changes. Its loop runs Step, lets the iteration handler measure the hull moved by
 * Transformation, and corrects the request by the miss. Transformation reads the members that Step
 * writes, so the schedule and its ends must be set first.
 */
#include "transform/HullTransformation.h"

#include "foundation/Console.h"
#include "foundation/Exception.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace hulvane {

namespace {

constexpr double LengthTol = HullTransformationLengthTolerance;

} // namespace

// ---------------------------------------------------------------------------------------------
// The point function

THullTransformation::THullTransformation(const TSectionAreaSummary& ASectionAreaSummary)
    : FSectionAreaSummary(ASectionAreaSummary) {}

// Positive changes lengthen the body: each end's points move towards their perpendicular by a
// share of their distance from it, so the perpendiculars themselves stay put.
double THullTransformation::CPMove(double X) const {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  const double A = FCPXPMBAft, F = FCPXPMBFwd, ca = FCPChangeAft, cf = FCPChangeFwd;
  if (X <= A) return X - ca * (X - S.XAft);
  if (X >= F) return X + cf * (S.XFwd - X);
  // Blending the two end moves linearly keeps the move continuous at A and F. With A equal to F
  // the tests above catch the point first, so this does not divide by zero.
  const double s = (X - A) / (F - A);
  return X + s * cf * (S.XFwd - F) - (1 - s) * ca * (A - S.XAft);
}

double THullTransformation::LackenbyMove(double X) const {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  return hulvane::LackenbyMove(X, S.XAft, FLackenbyXPMBAft, FLackenbyXPMBFwd, S.XFwd, FLackenbyChangeAft,
                               FLackenbyChangeFwd);
}

// The move is d at the old midship and falls linearly to nothing at both ends. With ends 0 and
// 100, midship 50 and d = 4, a point at 25 goes to 27 and one at 75 to 77.
double THullTransformation::ShiftMove(double X) const {
  const double SA = FShiftXAft, SM = FShiftXMid, SF = FShiftXFwd, d = FShiftChange;
  if (SA <= X && X <= SM) return X + d * (X - SA) / (SM - SA);
  if (SM < X && X <= SF) return X + d * (1 - (X - SM) / (SF - SM));
  return X;
}

TMVector THullTransformation::Transformation(const TMVector& AVector) const {
  TMVector R = AVector;
  // In the combined schedules Lackenby receives a point that has already moved, so its ends must
  // be the new positions of the body or midship.
  switch (FTransformationSchedule) {
  case tsCP: R.X = CPMove(R.X); break;
  case tsLackenby: R.X = LackenbyMove(R.X); break;
  case tsCPLackenby: R.X = LackenbyMove(CPMove(R.X)); break;
  case tsXShift: R.X = ShiftMove(R.X); break;
  case tsXShiftLackenby: R.X = LackenbyMove(ShiftMove(R.X)); break;
  }
  return R;
}

TTransformationFunction THullTransformation::TransformationFunction() const {
  return [this](const TMVector& V) { return Transformation(V); };
}

// ---------------------------------------------------------------------------------------------
// Setting up the schedules

void THullTransformation::SetShift(double ANewXMid) {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  FShiftXAft = S.XAft;
  FShiftXMid = S.XMid;
  FShiftXFwd = S.XFwd;
  FShiftChange = ANewXMid - S.XMid;
}

// Also selects tsCP, so a caller that wants a Lackenby pass afterwards must set the schedule after
// this call.
void THullTransformation::SetCPEnds() {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  FTransformationSchedule = tsCP;
  FCPXPMBAft = S.XPMBAft;
  FCPXPMBFwd = S.XPMBFwd;
  FCPXMid = (S.XPMBAft + S.XPMBFwd) / 2;
}

void THullTransformation::MoveEndsByCP(double ANewAft, double ANewFwd) {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  SetCPEnds();
  // Solves CPMove for the body's ends: with a run from 0 to 40 and a new aft end at 36 the change
  // is 4 / 40 = 0.1, and CPMove takes 40 to 36.
  FCPChangeAft = (S.XPMBAft - ANewAft) / (S.XPMBAft - S.XAft);
  FCPChangeFwd = (ANewFwd - S.XPMBFwd) / (S.XFwd - S.XPMBFwd);
}

void THullTransformation::OneMinusCpChange(double ACpAft, double ACpFwd) {
  constexpr const char* Context = "THullTransformation.OneMinusCpChange";
  CheckTransformationLengths(FSectionAreaSummary, Context);
  const THalfBodies H(FSectionAreaSummary);
  RequireNotFull(H.Cpa, Context, "Prismatic coefficient of the aft half-body Cpa");
  RequireNotFull(H.Cpf, Context, "Prismatic coefficient of the forward half-body Cpf");
  SetCPEnds();
  // The stretch scales 1 - Cp: from 0.70 to 0.76 the change is 0.06 / 0.30 = 0.2, which leaves 0.8
  // * 0.30 = 0.24.
  FCPChangeAft = (ACpAft - H.Cpa) / (1 - H.Cpa);
  FCPChangeFwd = (ACpFwd - H.Cpf) / (1 - H.Cpf);
}

void THullTransformation::LackenbyChange(double ACpAft, double ACpFwd) {
  constexpr const char* Context = "THullTransformation.LackenbyChange";
  const TSectionAreaSummary& S = FSectionAreaSummary;
  CheckTransformationLengths(S, Context);
  const double La = S.XPMBAft - S.XAft, Lf = S.XFwd - S.XPMBFwd;
  FTransformationSchedule = tsLackenby;
  FLackenbyXPMBAft = S.XPMBAft;
  FLackenbyXPMBFwd = S.XPMBFwd;
  // The divisor depends on the centroid's distance from the body's end and vanishes when that is
  // half of La. With La = 40, CpRun = 0.6, a distance of 14 and a target of 0.63 the change is
  // 0.03 / (0.6 * 0.3) * 40 = 6.67.
  FLackenbyChangeAft = (ACpAft - S.CpRun) / (S.CpRun * (1 - 2 * (S.XPMBAft - S.LCBRun) / La)) * La;
  FLackenbyChangeFwd =
      (ACpFwd - S.CpEntrance) / ((1 - 2 * (S.LCBEntrance - S.XPMBFwd) / Lf) * S.CpEntrance) * Lf;
}

// ---------------------------------------------------------------------------------------------
// Change

bool THullTransformation::Change(double ANewDisplacement, double ANewLCB, double ANewPMB,
                                 double ANewXMid, THullTransformationConstraints Constraints) {
  constexpr const char* Context = "THullTransformation.Change";
  using TSet = THullTransformationConstraints;
  const TSectionAreaSummary& S = FSectionAreaSummary;
  const bool HasPMB = std::fabs(S.XPMBAft - S.XPMBFwd) >= LengthTol;
  TSet C = Constraints;
  // Without a body a request for its length is dropped, so displacement with PMB is handled as
  // displacement alone.
  if (!HasPMB) C.Exclude(tcPMB);

  const TSet X{tcXMid}, D{tcDisplacement}, DX{tcDisplacement, tcXMid},
      DL{tcDisplacement, tcLCB}, DLX{tcDisplacement, tcLCB, tcXMid},
      DP{tcDisplacement, tcPMB}, DPX{tcDisplacement, tcPMB, tcXMid},
      DLP{tcDisplacement, tcLCB, tcPMB}, DLPX{tcDisplacement, tcLCB, tcPMB, tcXMid},
      PX{tcPMB, tcXMid};
  const bool Known = HasPMB ? (C == PX || C == D || C == DX || C == DL || C == DP || C == DPX ||
                               C == DLPX || C == DLP || C == DLX)
                            : (C == X || C == D || C == DX || C == DLX || C == DL);
  // An unsupported combination, such as LCB alone, leaves the parameters as they were; the result
  // is false, as after a converged change.
  if (!Known) return false;

  // Everything the cases divide by is checked before any parameter changes.
  CheckTransformationLengths(S, Context);
  const double L = S.XFwd - S.XAft, La = S.XPMBAft - S.XAft, Lf = S.XFwd - S.XPMBFwd;
  const double Lp = S.XPMBFwd - S.XPMBAft, Amax = S.MaxSectionArea;
  const double T = DisplacementToCp(ANewDisplacement, L, Amax);

  // The parameters of one step from the requested prismatic coefficient and LCB.
  std::function<void(double CpReq, double LCBReq)> Step;
  bool LCBCase = false;

  // The LCB iteration for ends of lengths La2 and Lf2 shaped by Lackenby about Xm, with a body of
  // length Lbody between them; the end shapes are those of the hull before the change.
  auto SetLCBIteration = [&](double Xm, double La2, double Lf2, double Lbody) {
    const TEndShapes E(S, Context);
    const double Ca = S.CpRun, Cf = S.CpEntrance, xa = E.Xa, xf = E.Xf;
    // The coefficient with the ends in place but before any Lackenby shift, from which Step
    // measures its demand. Ends of 40 with 0.6 and 0.7, a body of 20 and L = 100 give (24 + 20 +
    // 28) / 100 = 0.72.
    const double Cp0 = (La2 * Ca + Lbody + Lf2 * Cf) / L;
    const double LCB0 = ((S.XAft + (1 - xa) * La2) * La2 * Ca + Lbody * Xm +
                         (Xm + Lbody / 2 + xf * Lf2) * Lf2 * Cf) / (L * Cp0);
    const double lcb0 = LCBFraction(S, LCB0, Xm);
    const double ha = E.Ha, hf = E.Hf;
    LCBCase = true;
    // The local values are captured by copy because this helper has returned by the time the loop
    // calls Step.
    Step = [this, &S, Xm, La2, Lf2, Ca, Cf, xa, xf, Cp0, lcb0, ha, hf](double CpReq,
                                                                        double LCBReq) {
      const double dCp = CpReq - Cp0, dL = LCBFraction(S, LCBReq, Xm) - lcb0;
      double dCpa = 0, dCpf = 0;
      LackenbyEndChanges(Cp0, dCp, lcb0, dL, ha, hf, dCpa, dCpf);
      FLackenbyChangeAft = La2 * dCpa / ((1 - 2 * xa) * Ca);
      FLackenbyChangeFwd = Lf2 * dCpf / ((1 - 2 * xf) * Cf);
    };
  };

  // Lackenby ends at both sides of a midship without body (hull without PMB), with the midship
  // shifted first when it moves.
  auto SetMidship = [&](double NewXMid, bool AllowShift) {
    if (AllowShift && std::fabs(NewXMid - S.XMid) > LengthTol) {
      RequireTransformationLength(NewXMid - S.XAft, Context, "Run length after the change");
      RequireTransformationLength(S.XFwd - NewXMid, Context, "Entrance length after the change");
      SetShift(NewXMid);
      FTransformationSchedule = tsXShiftLackenby;
    } else {
      // An unmoved midship is set back to the present one, so callers must go on with the returned
      // position, not the one they asked for.
      NewXMid = S.XMid;
      FTransformationSchedule = tsLackenby;
    }
    FLackenbyXPMBAft = NewXMid;
    FLackenbyXPMBFwd = NewXMid;
    return NewXMid;
  };

  // The new PMB ends reached by 1-Cp when either moves, then Lackenby about them.
  auto SetNewEnds = [&](double NewA, double NewF) {
    RequireTransformationLength(NewA - S.XAft, Context, "Run length after the change");
    RequireTransformationLength(S.XFwd - NewF, Context, "Entrance length after the change");
    if (std::fabs(NewA - S.XPMBAft) >= LengthTol || std::fabs(NewF - S.XPMBFwd) >= LengthTol) {
      MoveEndsByCP(NewA, NewF);
      // Replaces the tsCP that MoveEndsByCP has just selected; otherwise the Lackenby changes
      // would have no effect.
      FTransformationSchedule = tsCPLackenby;
    } else {
      FTransformationSchedule = tsLackenby;
    }
    FLackenbyXPMBAft = NewA;
    FLackenbyXPMBFwd = NewF;
  };

  // All four constraints on a hull with a body: the body from NewXMid and NewPMB, then the LCB.
  auto SetAllFour = [&](double NewPMB, double NewXMid) {
    const double NewA = NewXMid - NewPMB / 2, NewF = NewXMid + NewPMB / 2;
    (void)TEndShapes(S, Context);
    SetNewEnds(NewA, NewF);
    SetLCBIteration((NewA + NewF) / 2, NewA - S.XAft, S.XFwd - NewF, NewF - NewA);
  };

  auto MidshipSearch = [&](double PMB, double Mid) {
    TXMidSearch Search(T, ANewLCB, PMB, S);
    // The search runs over the offset from Mid, with limits that keep the midship between the
    // hull's ends.
    return Mid + FindValueBrent(TFindValueOptions{}, S.XAft - Mid, S.XFwd - Mid, 0,
                                [&](double V) { return Search.FXMid(V); });
  };

  if (!HasPMB) {
    if (C == X) {
      RequireTransformationLength(ANewXMid - S.XAft, Context, "Run length after the change");
      RequireTransformationLength(S.XFwd - ANewXMid, Context, "Entrance length after the change");
      SetShift(ANewXMid);
      FTransformationSchedule = tsXShift;
      return false;
    }
    if (C == D || C == DX) {
      const double NewXMid = SetMidship(ANewXMid, C.Contains(tcXMid));
      const double xa = (NewXMid - S.LCBRun) / (NewXMid - S.XAft);
      const double xf = (S.LCBEntrance - NewXMid) / (S.XFwd - NewXMid);
      Step = [this, &S, La, Lf, xa, xf](double CpReq, double) {
        // Both ends take the same relative change of Cp; the LCB is not steered here.
        FLackenbyChangeAft = La * (CpReq - S.Cp) / ((1 - 2 * xa) * S.Cp);
        FLackenbyChangeFwd = Lf * (CpReq - S.Cp) / ((1 - 2 * xf) * S.Cp);
      };
    } else {
      (void)TEndShapes(S, Context);
      const double NewXMid = C == DL ? MidshipSearch(0, S.XMid) : ANewXMid;
      const double Xm = SetMidship(NewXMid, true);
      SetLCBIteration(Xm, Xm - S.XAft, S.XFwd - Xm, 0);
    }
  } else if (C == PX) {
    // The requested length and centre fix both ends, so one stretch is final and the handler is
    // not called.
    MoveEndsByCP(ANewXMid - ANewPMB / 2, ANewXMid + ANewPMB / 2);
    return false;
  } else if (C == D || C == DX || C == DL) {
    const THalfBodies H(S);
    RequireNotFull(S.Cp, Context, "Prismatic coefficient Cp");
    if (C != D) {
      RequireNotFull(H.Cpa, Context, "Prismatic coefficient of the aft half-body Cpa");
      RequireNotFull(H.Cpf, Context, "Prismatic coefficient of the forward half-body Cpf");
    }
    SetCPEnds();
    if (C == D) {
      Step = [this, &S](double CpReq, double) {
        // One common change for both ends: Cp from 0.70 to 0.73 gives 0.03 / 0.30 = 0.1.
        FCPChangeAft = FCPChangeFwd = (CpReq - S.Cp) / (1 - S.Cp);
      };
    } else if (C == DX) {
      // The requested midship on a scale from -1 at the aft perpendicular to 1 at the forward one:
      // 55 on a hull from 0 to 100 gives 0.1.
      const double k = 2 * (ANewXMid - S.XAft) / L - 1;
      Step = [this, &S, H, k](double CpReq, double) {
        const double dCpf =
            (2 * k + (H.pa - H.pf) + 2 * (1 - H.pa) * (CpReq - S.Cp) / (1 - H.Cpa)) /
            ((1 - H.pa) / (1 - H.Cpa) + (1 - H.pf) / (1 - H.Cpf));
        // The two half-body changes add up to twice the hull's: with 0.02 wanted and 0.03 forward,
        // 0.01 is left aft.
        const double dCpa = 2 * (CpReq - S.Cp) - dCpf;
        FCPChangeAft = dCpa / (1 - H.Cpa);
        FCPChangeFwd = dCpf / (1 - H.Cpf);
      };
    } else {
      const double M = H.M;
      // Half of the body's volume counts with each end, centred midway between M and that end of
      // the body.
      const double LCBa =
          (S.VolumeRun * S.LCBRun + S.VolumePMB / 2 * (M + S.XPMBAft) / 2) / H.Va;
      const double LCBf =
          (S.VolumeEntrance * S.LCBEntrance + S.VolumePMB / 2 * (S.XPMBFwd + M) / 2) / H.Vf;
      const double xa = (M - LCBa) / (M - S.XAft), xf = (LCBf - M) / (S.XFwd - M);
      const double Cp0 = S.Cp, lcb0 = LCBFraction(S, S.LCB, M);
      const double ha = LackenbyFactor(H.Cpa, xa), hf = LackenbyFactor(H.Cpf, xf);
      LCBCase = true;
      Step = [this, &S, H, M, Cp0, lcb0, ha, hf](double CpReq, double LCBReq) {
        const double dCp = CpReq - Cp0, dL = LCBFraction(S, LCBReq, M) - lcb0;
        double dCpa = 0, dCpf = 0;
        LackenbyEndChanges(Cp0, dCp, lcb0, dL, ha, hf, dCpa, dCpf);
        FCPChangeAft = dCpa / (1 - H.Cpa);
        FCPChangeFwd = dCpf / (1 - H.Cpf);
      };
    }
  } else if (C == DP || C == DPX) {
    // Without a midship constraint the body changes about its present centre: 40 to 60 with a new
    // length of 30 becomes 35 to 65.
    const double NewA = C.Contains(tcXMid) ? ANewXMid - ANewPMB / 2
                                           : (S.XPMBAft + S.XPMBFwd - ANewPMB) / 2;
    const double NewF = C.Contains(tcXMid) ? ANewXMid + ANewPMB / 2
                                           : (S.XPMBAft + S.XPMBFwd + ANewPMB) / 2;
    SetNewEnds(NewA, NewF);
    const double xa = (NewA - S.LCBRun) / (NewA - S.XAft);
    const double xf = (S.LCBEntrance - NewF) / (S.XFwd - NewF);
    Step = [this, &S, La, Lf, xa, xf](double CpReq, double) {
      FLackenbyChangeAft = La * (CpReq - S.Cp) / ((1 - 2 * xa) * S.Cp);
      FLackenbyChangeFwd = Lf * (CpReq - S.Cp) / ((1 - 2 * xf) * S.Cp);
    };
  } else if (C == DLPX) {
    SetAllFour(ANewPMB, ANewXMid);
  } else if (C == DLP) {
    (void)TEndShapes(S, Context);
    const double M = (S.XPMBAft + S.XPMBFwd) / 2;
    SetAllFour(ANewPMB, MidshipSearch(ANewPMB, M));
  } else { // DLX
    (void)TEndShapes(S, Context);
    TPMBSearch Search(T, ANewLCB, ANewXMid, S);
    // The search variable is the change in body length. The lower limit removes the body; the
    // upper one is where growth shared equally by both sides would use up the shorter end, 60 for
    // ends of 30 and 40.
    const double dPMB = FindValueBrent(fvoGuardBrackets, -Lp, 2 * std::min(La, Lf), 0,
                                       [&](double V) { return Search.FPMB(V); });
    SetAllFour(Lp + dPMB, ANewXMid);
  }

  // The steps.
  double CpReq = T, LCBReq = ANewLCB;
  int Counter = 0, DisplacementStall = 0, LCBStall = 0;
  double SmallestDisplacementError = std::numeric_limits<double>::max();
  double SmallestLCBError = std::numeric_limits<double>::max();
  const double Rho = WaterDensity();
  for (;;) {
    Step(CpReq, LCBReq);
    THydrostaticsSummary H;
    bool Cancel = false;
    if (FIteration) {
      FIteration(TransformationFunction(), H, Cancel);
      const double CpAch = DisplacementToCp(H.Displacement, L, Amax);
      // The miss is added to the request while the target T stays fixed: reaching 0.69 for 0.70
      // raises the next request by 0.01. The handler must start from the unchanged hull each time,
      // since Step measures from the original summary.
      CpReq += T - CpAch;
      if (LCBCase) {
        LCBReq += ANewLCB - H.X;
        GlobalConsole->Writeln("%d: dCp:%0.3f; dLCB: %0.3f", Counter, CpAch - T, H.X - ANewLCB);
      } else {
        GlobalConsole->Writeln("%d: dCp:%0.3f", Counter, CpAch - T);
      }
    }
    ++Counter;
    // Without a handler nothing can be measured, so the parameters of the first step stand.
    if (!FIteration) return false;
    if (Counter > FMaxIterations) return true;
    const double DisplacementError = std::fabs(H.Displacement - ANewDisplacement);
    bool DisplacementMet = DisplacementError < FDisplacementTolerance;
    if (FVolumetricToleranceRule == trCB) {
      auto Cb = [&](double Disp) { return Disp * 1000 / Rho / (L * S.Breadth * S.Draught); };
      DisplacementMet = std::fabs(Cb(H.Displacement) - Cb(ANewDisplacement)) < FCbTolerance;
    }
    const double LCBError = std::fabs(H.X - ANewLCB);
    // Tested before Cancel, so a handler that cancels on the step that meets the targets still
    // gets false.
    if (DisplacementMet && (!LCBCase || LCBError < FLCBTolerance)) return false;
    // The handler asked to stop before the targets were reached.
    if (Cancel) return true;
    // Counts steps in a row without a new smallest error and reports a stall at the sixth. An
    // equal error or a NaN counts as no progress.
    auto Stalled = [](double Error, double& Smallest, int& Stall) {
      if (Error < Smallest) {
        Smallest = Error;
        Stall = 0;
      } else {
        ++Stall;
      }
      return Stall > 5;
    };
    const bool DisplacementStalled =
        Stalled(DisplacementError, SmallestDisplacementError, DisplacementStall);
    // With an LCB target both errors must have stalled, since one may stand still while the other
    // improves. The LCB test comes first in its condition so that its counter runs on every step.
    if (!LCBCase) {
      if (DisplacementStalled) return true;
    } else if (Stalled(LCBError, SmallestLCBError, LCBStall) && DisplacementStalled) {
      return true;
    }
  }
}

} // namespace hulvane
