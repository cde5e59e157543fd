#pragma once
// The equations that every section-based change of a hull's longitudinal volume distribution
// shares: Lackenby's balance of the two ends of a hull (how much each end's prismatic coefficient
// must change for a change of the whole hull's prismatic coefficient and LCB), the prismatic
// coefficient of a displacement, and the objectives of the two root searches that find the
// midship position or the middle-body length at which the changes demanded of the two ends
// balance. Whether the hull is a set of sections or a network of curves, it is described here by
// its section area summary only.
//
// Lengths below: L = XFwd - XAft, La = XPMBAft - XAft (the run), Lf = XFwd - XPMBFwd (the
// entrance), Lp = XPMBFwd - XPMBAft (the parallel middle body, PMB), Amax = MaxSectionArea.
#include "hydrostatics/SectionsSummary.h"

namespace hulvane {

// Ends shorter than this count as coincident.
inline constexpr double HullTransformationLengthTolerance = 1e-4;

// Displacement (in the unit the hydrostatics report) as the prismatic coefficient of a hull of
// length L and largest section area Amax, through the water density setting.
double DisplacementToCp(double ADisplacement, double L, double Amax);

// Refuses a summary whose ends or largest section make the transformation formulas divide by
// zero: raises "<AContext> - <quantity> is 0, the hull cannot be transformed" for L, La, Lf
// (each at most 1e-4) or Amax (not above 0).
void CheckTransformationLengths(const TSectionAreaSummary& S, const char* AContext);
// Raises "<AContext> - <AName> is 0" (or "is negative"), ", the hull cannot be transformed", for a
// length used as a divisor that is at most the length tolerance.
void RequireTransformationLength(double ALength, const char* AContext, const char* AName);
// Raises "<AContext> - <AName> is 1, the hull cannot be transformed" for a prismatic coefficient C
// used in 1 - C as a divisor.
void RequireNotFull(double C, const char* AContext, const char* AName);

// Lackenby's factor of an end with prismatic coefficient C and centroid fraction X (the distance of
// the end's centroid from the middle body as a share of the end's length).
double LackenbyFactor(double C, double X);

// Lackenby's end changes for a change dCp of the prismatic coefficient Cp0 and a change dL of
// the LCB fraction lcb0, the ends having the factors ha and hf.
void LackenbyEndChanges(double Cp0, double dCp, double lcb0, double dL, double ha, double hf,
                        double& dCpa, double& dCpf);

// Lackenby's parabolic shift of an end's sections: X moved by Change u (1 - u), u running from 0 at
// the end of the body (XPMBAft or XPMBFwd) to 1 at the perpendicular, aft of the body backwards by
// ChangeAft and forward of it forwards by ChangeFwd; X of the body and beyond the ends stays.
double LackenbyMove(double X, double XAft, double XPMBAft, double XPMBFwd, double XFwd, double ChangeAft,
                    double ChangeFwd);

// The signed fraction of X between the midship m and the perpendicular on its side.
double LCBFraction(const TSectionAreaSummary& S, double X, double m);

// The half-bodies on either side of the middle of the parallel middle body: their volumes,
// prismatic coefficients and the shares pa, pf of their lengths that the body takes.
struct THalfBodies {
  double M, Va, Vf, Cpa, Cpf, pa, pf;
  explicit THalfBodies(const TSectionAreaSummary& S);
};

// The shapes of run and entrance: centroid fractions and Lackenby factors; a summary the factors
// cannot be formed for is refused with AContext.
struct TEndShapes {
  double Xa, Xf, Ha, Hf;
  TEndShapes(const TSectionAreaSummary& S, const char* AContext);
};

// What the midship and middle-body searches share: for a body of some length centred at some
// midship, run and entrance keeping their shapes, the changes of prismatic coefficient that the
// aft and the forward end need to reach the target prismatic coefficient and LCB.
class TEndBalanceSearch {
public:
  int IterationCount() const { return FIterationCount; }
  double dCpAft() const { return FdCpa; }
  double dCpFwd() const { return FdCpf; }

protected:
  TEndBalanceSearch(double ATargetCP, double ATargetLCB,
                    const TSectionAreaSummary& ASectionAreaSummary, const char* AContext);
  // The balance dCpFwd - dCpAft for the body lengthened by dP and centred at m; logs the step
  // with AArgument, the searched value.
  double Balance(double m, double dP, double AArgument);

private:
  int FIterationCount = 0;
  TSectionAreaSummary FSectionAreaSummary;
  double FTargetCP = 0, FTargetLCB = 0;
  double FXa = 0, FXf = 0, FHa = 0, FHf = 0, FdCpf = 0, FdCpa = 0;
};

// The objective of the midship search: the balance for the midship moved by dXMid, with a body of
// the target length centred there.
class TXMidSearch : public TEndBalanceSearch {
public:
  TXMidSearch(double ATargetCP, double ATargetLCB, double ATargetPMB,
              const TSectionAreaSummary& ASectionAreaSummary);
  double FXMid(double dXMid);

private:
  double FTargetPMB = 0;
  double FM = 0; // the middle of the hull's body
  double FLp = 0;
};

// The objective of the middle-body search: the balance for the body lengthened by dPMB about the
// target midship.
class TPMBSearch : public TEndBalanceSearch {
public:
  TPMBSearch(double ATargetCP, double ATargetLCB, double ATargetXMid,
             const TSectionAreaSummary& ASectionAreaSummary);
  double FPMB(double dPMB);

private:
  double FTargetXMid = 0;
};

} // namespace hulvane
