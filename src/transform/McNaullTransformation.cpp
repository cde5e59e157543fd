/*
 * Holds two ways of moving hull points along X. TMcNaullTransformation shifts each end by a
 * quadratic in the distance from the midship; Change finds the six coefficients from a linear
 * system and repeats the solution with corrected targets while the iteration handler measures the
 * result. Transformation reads the coefficients and body end shifts that Change stores, so it
 * follows the latest step. TAddRemovePMBTransformation stretches the middle body to a new length
 * and carries everything forward of it along.
 */
#include "transform/McNaullTransformation.h"

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ZtMatrix.h"

#include <cmath>
#include <string>

namespace hulvane {

namespace {

[[noreturn]] void RefuseMcNaull(const std::string& AQuantityAndFault) {
  throw Exception("TMcNaullTransformation.Change - " + AQuantityAndFault +
                  ", the hull cannot be transformed");
}

// The radius of gyration about XMid of the sections from AFrom to ATo; 0 when there are none or
// their second moment is not positive.
double RadiusOfGyration(const TSectionsSummary& ASections, double AFrom, double ATo, double XMid) {
  const std::unique_ptr<TSectionsSummary> Part = ASections.ExtractSections(AFrom, ATo);
  if (!Part) return 0;
  double Numerator = 0, Denominator = 0;
  for (int i = 0; i < Part->Count(); ++i) {
    const TSectionSummary& S = *Part->GetSection(i);
    const double d = S.X - XMid;
    // Area times multiplier weights each section, so the quotient below is the mean square
    // distance from XMid.
    Numerator += S.Area * S.Multiplier * d * d;
    Denominator += S.Area * S.Multiplier;
  }
  // Written as negated comparisons so that a NaN also gives 0.
  if (!(Numerator > 0) || !(Denominator > 0)) return 0;
  return std::sqrt(Numerator / Denominator);
}

} // namespace

// Only the address of ASectionsSummary is kept, so it must still exist when Change reads it.
TMcNaullTransformation::TMcNaullTransformation(const TSectionAreaSummary& ASectionAreaSummary,
                                               const TSectionsSummary& ASectionsSummary)
    : FSectionAreaSummary(ASectionAreaSummary), FSectionsSummary(&ASectionsSummary) {}

TMVector TMcNaullTransformation::Transformation(const TMVector& AVector) const {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  TMVector R = AVector;
  const double x = AVector.X;
  // Points beyond the perpendiculars match no branch and stay where they are. A point on a body
  // end takes the end formula, which the system below makes equal to the body's own shift there.
  if (S.XAft <= x && x <= S.XPMBAft) {
    const double t = S.XMid - x;
    R.X = x - (D * t * t + E * t + F);
  } else if (S.XPMBFwd <= x && x <= S.XFwd) {
    const double t = x - S.XMid;
    R.X = x + (A * t * t + B * t + C);
  } else if (S.XPMBAft <= x && x <= S.XPMBFwd) {
    // Reached only with a body longer than zero: a point on either end took the end formula.
    const double s = (x - S.XPMBAft) / (S.XPMBFwd - S.XPMBAft);
    R.X = x - (1 - s) * dPa + s * dPf;
  }
  return R;
}

TTransformationFunction TMcNaullTransformation::TransformationFunction() const {
  return [this](const TMVector& V) { return Transformation(V); };
}

bool TMcNaullTransformation::Change(double ANewDisplacement, double ANewLCB, double ANewPMB,
                                    double ANewXMid) {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  const double L = S.XFwd - S.XAft, Amax = S.MaxSectionArea;
  if (!(L > HullTransformationLengthTolerance)) RefuseMcNaull("Length L is 0");
  if (!(Amax > 0)) RefuseMcNaull("Largest section area Amax is 0");
  const double Va = S.VolumePMB / 2 + S.VolumeRun, Vf = S.VolumePMB / 2 + S.VolumeEntrance;
  if (!(Va > 0)) RefuseMcNaull("Volume of the aft half-body Va is 0");
  if (!(Vf > 0)) RefuseMcNaull("Volume of the forward half-body Vf is 0");

  // Quantities fixed for the whole change.
  const double dA = S.XMid - S.XPMBAft, dF = S.XPMBFwd - S.XMid;
  const double ha = S.XMid - S.XAft, hf = S.XFwd - S.XMid;
  // Lever of the aft half-body's centroid from XMid, with half of the middle body counted at the
  // midpoint of its aft part.
  const double la = S.XMid - (S.VolumeRun * S.LCBRun + S.VolumePMB / 2 * (S.XMid + S.XPMBAft) / 2) / Va;
  const double lf =
      (S.VolumeEntrance * S.LCBEntrance + S.VolumePMB / 2 * (S.XPMBFwd + S.XMid) / 2) / Vf - S.XMid;
  const double ka = RadiusOfGyration(*FSectionsSummary, S.XAft, S.XMid, S.XMid);
  const double kf = RadiusOfGyration(*FSectionsSummary, S.XMid, S.XFwd, S.XMid);
  // Both shifts are positive when the body grows outwards: a body from 40 to 60 with new centre 50
  // and length 30 runs from 35 to 65, which gives 5 and 5.
  const double NewPa = S.XPMBAft - (ANewXMid - ANewPMB / 2);
  const double NewPf = (ANewXMid + ANewPMB / 2) - S.XPMBFwd;
  const double T = DisplacementToCp(ANewDisplacement, L, Amax);

  // The system's matrix does not change from step to step; only its right-hand side does.
  TZtMatrix M(10, 10);
  SetZeroMatrix(M);
  auto Row = [&M](int I, std::initializer_list<std::pair<int, double>> Elements) {
    for (const auto& [J, Value] : Elements) M.SetElement(I, J, Value);
  };
  // Unknowns 1 to 3 are A, B and C, and 6 to 8 are D, E and F; 4 and 9 are the volume changes of
  // the forward and aft halves, 5 and 10 their moment changes. Rows 1 and 5 fix the shift at the
  // body's ends, rows 2 and 6 make it zero at the perpendiculars, and rows 9 and 10 tie the halves
  // to the whole hull's change.
  Row(1, {{1, dF * dF}, {2, dF}, {3, 1}});
  Row(2, {{1, hf * hf}, {2, hf}, {3, 1}});
  Row(3, {{1, 2 * Vf * lf}, {2, Vf}, {3, Amax}, {4, -1}});
  Row(4, {{1, 3 * Vf * kf * kf}, {2, 2 * Vf * lf}, {3, Vf}, {5, -1}});
  Row(5, {{6, dA * dA}, {7, dA}, {8, 1}});
  Row(6, {{6, ha * ha}, {7, ha}, {8, 1}});
  Row(7, {{6, 2 * Va * la}, {7, Va}, {8, Amax}, {9, -1}});
  Row(8, {{6, 3 * Va * ka * ka}, {7, 2 * Va * la}, {8, Va}, {10, -1}});
  Row(9, {{4, 1}, {9, 1}});
  Row(10, {{5, 1}, {10, -1}});
  const std::unique_ptr<TZtMatrix> Inverse = InvertMatrix(M);
  if (!Inverse)
    throw Exception("TMcNaullTransformation.Change - The system of the end shifts is singular "
                    "(the half-bodies cannot carry the change), the hull cannot be transformed");
  // Stored only after the inversion has succeeded, so a refused change leaves the point function
  // as it was.
  dPa = NewPa;
  dPf = NewPf;

  double CpReq = T, LCBReq = ANewLCB;
  for (int Step = 0;;) {
    const double dLCB = LCBReq - S.LCB;
    const double dV = CpReq * Amax * L - S.Volume;
    // Moment about XMid after the change minus before: volume 1000 with lever 2, plus 100 of
    // volume and 0.5 of LCB, gives 1100 * 2.5 - 2000 = 750.
    const double dM = (S.Volume + dV) * (S.LCB - S.XMid + dLCB) - S.Volume * (S.LCB - S.XMid);
    TZtMatrix g(10, 1);
    g.SetElement(1, 1, NewPf);
    g.SetElement(5, 1, NewPa);
    g.SetElement(9, 1, dV);
    g.SetElement(10, 1, dM);
    const std::unique_ptr<TZtMatrix> x = MultiplyMatrices(*Inverse, g);
    // The coefficients must be stored before the handler runs, because the function it receives
    // reads them.
    A = x->GetElement(1, 1);
    B = x->GetElement(2, 1);
    C = x->GetElement(3, 1);
    D = x->GetElement(6, 1);
    E = x->GetElement(7, 1);
    F = x->GetElement(8, 1);
    if (!FIteration) return false;
    THydrostaticsSummary H;
    bool Cancel = false;
    FIteration(TransformationFunction(), H, Cancel);
    const double CpAch = DisplacementToCp(H.Displacement, L, Amax), LCBAch = H.X;
    // The request drifts by the miss while T and ANewLCB stay fixed, so errors of the linear model
    // are worked off step by step.
    CpReq += T - CpAch;
    LCBReq += ANewLCB - LCBAch;
    GlobalConsole->Writeln("%d: dCp:%0.3f; dLCB: %0.3f", Step, CpAch - T, LCBAch - ANewLCB);
    ++Step;
    if (std::fabs(CpAch - T) < 0.001 && std::fabs(LCBAch - ANewLCB) < 0.001) return false;
    // Cancelled or out of steps before the targets were reached.
    if (Cancel || Step >= MaxIterations) return true;
  }
}

// ---------------------------------------------------------------------------------------------

TAddRemovePMBTransformation::TAddRemovePMBTransformation(
    const TSectionAreaSummary& ASectionAreaSummary)
    : FSectionAreaSummary(ASectionAreaSummary) {}

// The new length is taken against the original body, so repeated calls replace each other and do
// not add up. Zero is accepted and draws the whole body together at its aft end.
void TAddRemovePMBTransformation::ChangePMBLength(double ANewLength) {
  const double Lp = FSectionAreaSummary.XPMBFwd - FSectionAreaSummary.XPMBAft;
  if (!(Lp > HullTransformationLengthTolerance))
    throw Exception("TAddRemovePMBTransformation.ChangePMBLength - Length of the parallel middle "
                    "body Lp is 0, the hull cannot be transformed");
  // The negated comparison also refuses a NaN.
  if (!(ANewLength >= 0))
    throw Exception("TAddRemovePMBTransformation.ChangePMBLength - The new length of the "
                    "parallel middle body is negative");
  FChange = ANewLength - Lp;
}

TMVector TAddRemovePMBTransformation::Transformation(const TMVector& AVector) const {
  const TSectionAreaSummary& S = FSectionAreaSummary;
  TMVector R = AVector;
  // Without a body no change was accepted (FChange stays 0): nothing moves.
  if (FChange == 0) return R;
  // The aft end of the body is the fixed point, so the hull's overall length changes by FChange.
  // With a body from 40 to 60 and FChange = 10, a point at 50 goes to 55, one at 70 to 80, and one
  // at 30 stays.
  if (S.XPMBAft <= R.X && R.X <= S.XPMBFwd)
    R.X = S.XPMBAft + (R.X - S.XPMBAft) / (S.XPMBFwd - S.XPMBAft) * (S.XPMBFwd + FChange - S.XPMBAft);
  else if (R.X > S.XPMBFwd)
    R.X += FChange;
  return R;
}

TTransformationFunction TAddRemovePMBTransformation::TransformationFunction() const {
  return [this](const TMVector& V) { return Transformation(V); };
}

} // namespace hulvane
