/*
 * Generates a sectional area curve from three cubic B-splines, the run aft and the entrance and
 * bulb forward of a middle body of constant area, as fair as the chosen targets allow. Setters
 * record the targets, Initialise lays out all unknowns in one column Xn, and each Iterate lets
 * Assemble fill F and A and adds the resulting Newton step to Xn. Generate repeats this until it
 * settles and, if the shape breaks or the plain iteration drifts, solves again holding control
 * points in order. Xn is in normalised units; the splines are its copy in ship units.
 */
#include "hullgen/monohull/SectionAreaGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/BSplineClosestPoint.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// Below this fullness the end tangent's cubic would fall again: it is the cubic's local minimum.
constexpr double LowestFullness = 0.48188;

// Written as a weighted sum, so t = 0 and t = 1 give A and B themselves and a row of points ends
// on its key points.
TMVector Lerp(const TMVector& A, const TMVector& B, double t) {
  return {(1 - t) * A.X + t * B.X, (1 - t) * A.Y + t * B.Y, (1 - t) * A.Z + t * B.Z};
}

// One piece's control coordinates as columns, with the forms the constraints are written in.
struct TSectionPiece {
  int XOffset = 0, YOffset = 0; // positions 1 .. n of the piece follow these offsets
  std::unique_ptr<TZtMatrix> X, Y;
  // Index 0 is unused so that both count from 1 like the matrices. They are the derivatives of s,
  // m_j by x_j and o_i by y_i, which is why the constraints use them as gradients.
  std::vector<double> m, o; // m = Y^T NArea (by column), o = NArea X (by row)
  double s = 0;             // Y^T NArea X
};

// Takes one piece out of Xn and forms its products with NArea once, for the areas, gradients and
// constraint rows to share. The point count comes from NArea, so NArea and Xn have to belong to
// the same initialisation.
TSectionPiece SectionPiece(const TZtMatrix& Xn, const TZtMatrix& NArea, int Piece) {
  const int n = NArea.M();
  TSectionPiece P;
  // With n = 6 the entrance, piece 1, has XOffset 12 and YOffset 18: its x stand at positions 13
  // to 18 and its y at 19 to 24.
  P.XOffset = 2 * n * Piece;
  P.YOffset = P.XOffset + n;
  P.X = std::make_unique<TZtMatrix>(n, 1);
  P.Y = std::make_unique<TZtMatrix>(n, 1);
  for (int i = 1; i <= n; ++i) {
    P.X->SetElement(i, 1, Xn.GetElement(P.XOffset + i, 1));
    P.Y->SetElement(i, 1, Xn.GetElement(P.YOffset + i, 1));
  }
  P.m.assign(static_cast<size_t>(n) + 1, 0.0);
  P.o.assign(static_cast<size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      P.m[static_cast<size_t>(j)] += P.Y->GetElement(i, 1) * NArea.GetElement(i, j);
      P.o[static_cast<size_t>(i)] += NArea.GetElement(i, j) * P.X->GetElement(j, 1);
    }
  for (int j = 1; j <= n; ++j) P.s += P.m[static_cast<size_t>(j)] * P.X->GetElement(j, 1);
  return P;
}

} // namespace

// The end tangent's factor is a cubic in the fullness: K3 c^3 - K2 c^2 + K1 c - K0.
constexpr double FactorK3 = 94.205, FactorK2 = 123.3, FactorK1 = 53.206, FactorK0 = 7.2618;

// Ratio of the end tangent's slope to the slope of the straight chord of the piece. A fullness
// outside LowestFullness to 1 is held at the nearer bound, so the factor runs from about 0.287 to
// about 16.85 and does not fall as the fullness grows. A straight line's fullness of 0.5 gives
// about 0.29.
double EndTangentFactor(double Fullness) {
  double c = Fullness;
  if (c < LowestFullness) c = LowestFullness;
  if (c > 1) c = 1;
  return FactorK3 * c * c * c - FactorK2 * c * c + FactorK1 * c - FactorK0;
}

// Its slope in the fullness; 0 where the fullness is held at a bound.
double EndTangentFactorSlope(double c) {
  // Has to match the bounds in EndTangentFactor: where the factor is held constant, a slope other
  // than 0 would make the Newton matrix disagree with the residual.
  if (c < LowestFullness || c > 1) return 0.0;
  return 3 * FactorK3 * c * c - 2 * FactorK2 * c + FactorK1;
}

// The splines exist from construction on, so Area and Draw can use the pointers before anything is
// generated. Initialise replaces all three objects, so a reference to one must not be kept across
// it.
TSectionAreaGenerator::TSectionAreaGenerator(const TSectionAreaSummary& ASectionAreaSummary)
    : FSectionAreaSummary(ASectionAreaSummary),
      FCurveAft(std::make_unique<TBSpline>(4)),
      FCurveFwd(std::make_unique<TBSpline>(4)),
      FCurveBulb(std::make_unique<TBSpline>(4)) {}

TSectionAreaGenerator::~TSectionAreaGenerator() = default;

// ---------------------------------------------------------------------------------------------
// Normalisation and measures

TMVector TSectionAreaGenerator::ToNormalised(const TMVector& P) const {
  const auto& S = FSectionAreaSummary;
  // XAft to XFwd becomes 0 to 10 and the largest area becomes 1. With XAft = 0, XFwd = 100 and a
  // largest area of 20, an area of 15 at X = 40 becomes (4, 0.75). Length and largest area must
  // not be zero. A bulb of positive length ends beyond 10.
  return {10 * (P.X - S.XAft) / (S.XFwd - S.XAft), P.Y / S.MaxSectionArea, P.Z};
}

// Inverse of ToNormalised; it brings solved coordinates back to the splines and stations into the
// failure messages.
TMVector TSectionAreaGenerator::FromNormalised(const TMVector& P) const {
  const auto& S = FSectionAreaSummary;
  return {S.XAft + P.X / 10 * (S.XFwd - S.XAft), P.Y * S.MaxSectionArea, P.Z};
}

// The volume of one normalised unit of area: length 100 and largest area 20 give 200, so a
// normalised area of 7 is a volume of 1400.
double TSectionAreaGenerator::VolumeScale() const {
  const auto& S = FSectionAreaSummary;
  return (S.XFwd - S.XAft) * S.MaxSectionArea / 10;
}

// Moment over area is a centroid on the 0 to 10 scale, mapped back to X here: 36.4 / 7 = 5.2,
// which is X = 52 on a hull from 0 to 100. Area must not be zero.
double TSectionAreaGenerator::StationOf(double Moment, double Area) const {
  const auto& S = FSectionAreaSummary;
  return S.XAft + (Moment / Area) / 10 * (S.XFwd - S.XAft);
}

// Integrates the pieces from the control coordinates in Xn, not from the splines, and answers in
// normalised units. The moments need a derivative cube that is built anew on each such call, so
// callers that want areas alone pass false. Before an initialisation the measures come back as
// constructed.
TSectionAreaGenerator::TMeasures TSectionAreaGenerator::Measure(bool WithMoments) const {
  TMeasures R;
  if (!Xn || !NArea) return R;
  const int n = NArea->M();
  TSectionPiece Pieces[3] = {SectionPiece(*Xn, *NArea, 0), SectionPiece(*Xn, *NArea, 1), SectionPiece(*Xn, *NArea, 2)};
  double Areas[3], XMoments[3] = {0, 0, 0}, YMoments[3] = {0, 0, 0};
  std::unique_ptr<TDerivativeCube> Cube;
  // One cube serves all three pieces because Initialise gives them the same order and point count.
  if (WithMoments) Cube = BuildMomentDerivatives(*FCurveAft);
  for (int c = 0; c < 3; ++c) {
    const TZtMatrix& X = *Pieces[c].X;
    const TZtMatrix& Y = *Pieces[c].Y;
    const double X1 = X.GetElement(1, 1), Xe = X.GetElement(n, 1);
    const double Y1 = Y.GetElement(1, 1), Ye = Y.GetElement(n, 1);
    // Integration by parts: half the difference of the end products plus half the integral of y dx
    // - x dy. A level piece of height 1 from x = 0 to 1 has s = 1 and end products 1 - 0, so its
    // area is 0.5 * (1 + 1) = 1.
    Areas[c] = 0.5 * (Ye * Xe - Y1 * X1 + Pieces[c].s);
    if (Cube) {
      XMoments[c] = (Ye * Xe * Xe - Y1 * X1 * X1 + Cube->Mv(Y, X)) / 3;
      YMoments[c] = (0.5 * Xe * Ye * Ye - 0.5 * X1 * Y1 * Y1 + Cube->Mu(Y, X)) / 3;
    }
  }
  const double RunEndX = Pieces[0].X->GetElement(n, 1);
  const double EntranceStartX = Pieces[1].X->GetElement(1, 1);
  const double EntranceStartY = Pieces[1].Y->GetElement(1, 1);
  R.Run = Areas[0];
  R.Entrance = Areas[1];
  R.Bulb = Areas[2];
  // The middle body has no unknowns of its own. It is the rectangle between the run's last and the
  // entrance's first control point, at the height of the latter, and so follows the iterate.
  R.PMB = (EntranceStartX - RunEndX) * EntranceStartY;
  R.XRun = XMoments[0];
  R.XEntrance = XMoments[1];
  R.XBulb = XMoments[2];
  R.XPMB = R.PMB * (RunEndX + EntranceStartX) / 2;
  R.YRun = YMoments[0];
  R.YEntrance = YMoments[1];
  R.YBulb = YMoments[2];
  R.YPMB = (EntranceStartX - RunEndX) * EntranceStartY * EntranceStartY / 2;
  return R;
}

// ---------------------------------------------------------------------------------------------
// Targets

double TSectionAreaGenerator::Volume() const {
  // With a target set this is the target itself, whether or not a curve meets it yet;
  // SectionAreaSummary gives the measured volume. The other volumes and LCB work the same way.
  if (FOptions.Contains(coVolume)) return FVolume;
  return Measure(false).Total() * VolumeScale();
}

void TSectionAreaGenerator::SetVolume(double Value) {
  FVolume = Value;
  // The option turns the volume from a measured result into a constraint, but its row in the
  // system appears at the next Initialise.
  FOptions.Include(coVolume);
}

double TSectionAreaGenerator::VolumeAft() const {
  if (FOptions.Contains(coVolumeAft)) return FVolumeAft;
  return Measure(false).Run * VolumeScale();
}

void TSectionAreaGenerator::SetVolumeAft(double Value) {
  FVolumeAft = Value;
  FOptions.Include(coVolumeAft);
}

double TSectionAreaGenerator::VolumeFwd() const {
  if (FOptions.Contains(coVolumeFwd)) return FVolumeFwd;
  const TMeasures M = Measure(false);
  return (M.Entrance + M.Bulb) * VolumeScale();
}

void TSectionAreaGenerator::SetVolumeFwd(double Value) {
  FVolumeFwd = Value;
  FOptions.Include(coVolumeFwd);
}

double TSectionAreaGenerator::BulbVolume() const {
  if (FOptions.Contains(coBulbVolume)) return FBulbVolume;
  return Measure(false).Bulb * VolumeScale();
}

void TSectionAreaGenerator::SetBulbVolume(double Value) {
  FBulbVolume = Value;
  FOptions.Include(coBulbVolume);
}

double TSectionAreaGenerator::Cp() const {
  const auto& S = FSectionAreaSummary;
  return Volume() / ((S.XFwd - S.XAft) * S.MaxSectionArea);
}

void TSectionAreaGenerator::SetCp(double Value) {
  const auto& S = FSectionAreaSummary;
  // Cp is no target of its own but is turned into a volume, so whichever of SetCp and SetVolume is
  // called last counts. Length 100, largest area 20 and Cp 0.7 give 1400.
  SetVolume((S.XFwd - S.XAft) * Value * S.MaxSectionArea);
}

double TSectionAreaGenerator::CpAft() const {
  const auto& S = FSectionAreaSummary;
  return VolumeAft() / ((S.XPMBAft - S.XAft) * S.MaxSectionArea);
}

void TSectionAreaGenerator::SetCpAft(double Value) {
  const auto& S = FSectionAreaSummary;
  // Relates to the run's own length, not the hull's: XAft = 0, XPMBAft = 40, largest area 20 and a
  // value of 0.65 give a run volume of 520.
  SetVolumeAft((S.XPMBAft - S.XAft) * Value * S.MaxSectionArea);
}

double TSectionAreaGenerator::CpFwd() const {
  const auto& S = FSectionAreaSummary;
  return VolumeFwd() / ((S.XFwd - S.XPMBFwd) * S.MaxSectionArea);
}

void TSectionAreaGenerator::SetCpFwd(double Value) {
  const auto& S = FSectionAreaSummary;
  SetVolumeFwd((S.XFwd - S.XPMBFwd) * Value * S.MaxSectionArea);
}

double TSectionAreaGenerator::LCB() const {
  if (FOptions.Contains(coCentroidX)) return FLCB;
  const TMeasures M = Measure(true);
  return StationOf(M.XTotal(), M.Total());
}

void TSectionAreaGenerator::SetLCB(double Value) {
  FLCB = Value;
  FOptions.Include(coCentroidX);
}

void TSectionAreaGenerator::SetThroughPointAft(const TMVector& Value) {
  // Kept in ship units and normalised by Initialise, so a point changed during a solve has no
  // effect until the next initialisation, while a changed volume is read again at each step.
  FThroughPointAftD = Value;
  FOptions.Include(coThroughPointAft);
}

void TSectionAreaGenerator::SetThroughPointFwd(const TMVector& Value) {
  FThroughPointFwdD = Value;
  FOptions.Include(coTHroughPointFwd);
}

// ---------------------------------------------------------------------------------------------
// Summaries

TSectionAreaSummary TSectionAreaGenerator::SectionAreaSummary() const {
  // Stations, largest area, draught and breadth pass through from the given summary; the volumes
  // and centroids below are measured on the curve and not taken from the targets.
  TSectionAreaSummary R = FSectionAreaSummary;
  const TMeasures M = Measure(true);
  const double s = VolumeScale();
  const double Length = R.XFwd - R.XAft;
  R.Volume = M.Total() * s;
  R.Cp = R.Volume / (Length * R.MaxSectionArea);
  R.LCB = StationOf(M.XTotal(), M.Total());
  R.VolumeRun = M.Run * s;
  R.CpRun = R.VolumeRun / ((R.XPMBAft - R.XAft) * R.MaxSectionArea);
  R.LCBRun = StationOf(M.XRun, M.Run);
  // Uses the given stations instead of the iterate's control points; the end constraints bring
  // those to the same rectangle once the solve has settled.
  R.VolumePMB = (R.XPMBFwd - R.XPMBAft) * R.MaxSectionArea;
  R.CpPMB = 1.0;
  R.LCBPMB = (R.XPMBFwd + R.XPMBAft) / 2;
  // The bulb counts with the entrance, while CpEntrance still divides by the rectangle that ends
  // at XFwd.
  R.VolumeEntrance = (M.Entrance + M.Bulb) * s;
  R.CpEntrance = R.VolumeEntrance / ((R.XFwd - R.XPMBFwd) * R.MaxSectionArea);
  R.LCBEntrance = StationOf(M.XEntrance + M.XBulb, M.Entrance + M.Bulb);
  // Cm and Cb need both draught and breadth; if either is missing they are 0 instead of the result
  // of a division by zero.
  if (R.Draught > 0 && R.Breadth > 0) {
    R.Cm = R.MaxSectionArea / (R.Draught * R.Breadth);
    R.Cb = R.Volume / (Length * R.Breadth * R.Draught);
  } else {
    R.Cm = 0;
    R.Cb = 0;
  }
  return R;
}

TAreaSummary TSectionAreaGenerator::AreaSummary() const {
  const TMeasures M = Measure(true);
  TAreaSummary R;
  R.Area = M.Total() * VolumeScale();
  R.X = StationOf(M.XTotal(), M.Total());
  // The normalised centroid height is a fraction of the largest section area, so that area alone
  // brings it back and the length plays no part.
  R.Y = M.YTotal() / M.Total() * FSectionAreaSummary.MaxSectionArea;
  R.Z = 0;
  return R;
}

// ---------------------------------------------------------------------------------------------
// The area function

double TSectionAreaGenerator::MinX() const { return FSectionAreaSummary.XAft; }

double TSectionAreaGenerator::MaxX() const { return FSectionAreaSummary.XFwd + FBulbLength; }

double TSectionAreaGenerator::Area(double X) const {
  const auto& S = FSectionAreaSummary;
  // A spline with fewer points than its order cannot be evaluated, and an X at which Fx finds no
  // point has no value; both count as area 0.
  auto PieceArea = [X](TBSpline& Curve) {
    if (Curve.Count() < Curve.Order()) return 0.0;
    const auto P = Curve.Fx(X);
    return P ? P->Y : 0.0;
  };
  // Neighbouring ranges share their end stations and the first that holds X decides: XPMBAft is
  // answered by the run and XFwd by the entrance, not by the bulb.
  if (S.XAft <= X && X <= S.XPMBAft) return PieceArea(*FCurveAft);
  if (S.XPMBAft <= X && X <= S.XPMBFwd) return S.MaxSectionArea;
  if (S.XPMBFwd <= X && X <= S.XFwd) return PieceArea(*FCurveFwd);
  if (S.XFwd <= X && X <= S.XFwd + FBulbLength) return PieceArea(*FCurveBulb);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Generation

void TSectionAreaGenerator::Clear() {
  // Drops targets, options and unknowns, so targets have to be set after this call. The step count
  // of 0 is what makes the next Generate initialise again. Control point count, step limit and the
  // splines' points stay as they are.
  FIterationFailed = false;
  FHoldOrder = FTangentsTurn = false;
  FHeldPairs.clear();
  FFailureReason.clear();
  FVolume = FLCB = FBulbArea = FTransomArea = FBulbLength = 0;
  FVolumeAft = FVolumeFwd = FBulbVolume = 0;
  FParamCount = 0;
  FIterations = 0;
  FOptions = {};
  FFineAft = FFineFwd = false;
  Xn.reset();
  A.reset();
  F.reset();
  N2.reset();
  NArea.reset();
}

void TSectionAreaGenerator::Draw(IGraphics& View) const {
  const auto& S = FSectionAreaSummary;
  View.Line(S.XAft, 0, S.XFwd, 0);
  View.Line(S.XPMBAft, 0, S.XPMBAft, S.MaxSectionArea);
  View.Line(S.XPMBFwd, 0, S.XPMBFwd, S.MaxSectionArea);
  View.Line(S.XPMBAft, S.MaxSectionArea, S.XPMBFwd, S.MaxSectionArea);
  for (TBSpline* Curve : {FCurveAft.get(), FCurveFwd.get(), FCurveBulb.get()})
    if (Curve->Count() > 0) Curve->Draw(View);
}

// True means failure, with the cause in FFailureReason. With ASingleStep the first call just lays
// out the straight-line start and a later call takes one Newton step; without it the solve runs on
// from wherever the steps have got to.
bool TSectionAreaGenerator::Generate(bool ASingleStep) {
  int IntegralTargets = 0;
  // Bulb volume and through points are not counted: they add rows of their own without using up
  // the limit of two.
  for (auto O : {coVolume, coVolumeAft, coVolumeFwd, coCentroidX}) IntegralTargets += FOptions.Contains(O);
  if (IntegralTargets > 2) {
    // Over-determined: the straight-line start is all there is.
    Initialise();
    FFailureReason = "has more than two of the volume, run volume, entrance volume and LCB targets";
    return true;
  }
  // A count of 0 alone starts afresh. It becomes 1 before any step is taken, so a target added to
  // a running solve gets no row here.
  if (FIterations == 0) {
    FHoldOrder = FTangentsTurn = false;
    Initialise();
    FIterations = 1;
  } else if (ASingleStep) {
    Iterate(StepTolerance);
  }
  // A remembered failure ends the call here. Calling again does not reset the flag; Clear does.
  if (ASingleStep || FIterationFailed) return FIterationFailed;

  FFailureReason.clear();
  const bool Settled = StepToConvergence();
  if (FIterationFailed) return true; // a singular or not-a-number step, named by Iterate
  if (Settled) {
    // Convergence says that the equations hold, not that the curve can be a hull's, so the shape
    // is judged separately.
    const std::string Fault = ShapeFault();
    if (Fault.empty()) return false;
    // The fairest curve for the targets bulges above the middle body or swells again towards an
    // end: a hull cannot hold it.
    if (!FHoldOrder) return SolveHoldingOrder();
    // The order is already being held at this point, so no second way of solving is left.
    FIterationFailed = true;
    FFailureReason = Fault;
    return true;
  }
  // With the split between run and entrance free, the end tangents following the fullness feed
  // the split: a fuller run leaves the transom steeper, which fills it further, and the plain
  // iteration drifts towards a lopsided curve instead of settling. With the split held by a
  // target there is no such drift, and running out of steps is the answer.
  const bool SplitFree =
      !FOptions.Contains(coCentroidX) && !FOptions.Contains(coVolumeAft) && !FOptions.Contains(coVolumeFwd);
  if (!FHoldOrder && SplitFree) return SolveHoldingOrder();
  FIterationFailed = true;
  FFailureReason = "did not settle within " + std::to_string(FMaxIterations) + " steps";
  return true;
}

// Steps until Iterate reports true or the count reaches the limit. The count starts at 1, so a
// limit of 50 allows 49 steps. Iterate also returns true for a failed step, so Done alone does not
// mean success and the result checks the failure flag too.
bool TSectionAreaGenerator::StepToConvergence() {
  bool Done = false;
  int Limit = FMaxIterations;
  while (!Done && FIterations < Limit) {
    Done = Iterate(StepTolerance);
    // The solve that holds the order has two stages. At first the end tangents count as fixed
    // within a step; once a step is small or has converged, their dependence on the fullness
    // enters the matrix. Done is taken back so that convergence is confirmed in the second stage.
    if (FHoldOrder && !FTangentsTurn && !FIterationFailed && (Done || FLastStep < TurningStep)) {
      FTangentsTurn = true;
      Done = false;
    }
    if (Done && FHoldOrder && !FIterationFailed) {
      const auto OutOfOrder = PairsOutOfOrder();
      if (!OutOfOrder.empty()) {
        // A new problem, started from the settled curve: it has the limit's steps of its own.
        // Pairs are only ever added, so this ends.
        HoldPairs(OutOfOrder);
        // Allows as many further steps as a fresh solve has: settled at count 20 with a maximum of
        // 50, the limit becomes 69 and the loop can run 49 more times.
        Limit = FIterations + FMaxIterations - 1;
        Done = false;
      }
    }
  }
  // A step that converged as the count reached the limit is a success, not a failure.
  return Done && !FIterationFailed;
}

// Starts again from the straight lines, not from the curve that drifted or bulged. Initialise also
// drops the held pairs, so those held at the end were found out of order during this solve.
bool TSectionAreaGenerator::SolveHoldingOrder() {
  FHoldOrder = true;
  FTangentsTurn = false;
  FIterationFailed = false;
  Initialise();
  // Initialise leaves the count alone; without this line the second solve would have just the
  // steps that the first one left over.
  FIterations = 1;
  FFailureReason.clear();
  const bool Settled = StepToConvergence();
  if (FIterationFailed) return true;
  std::string Fault = Settled ? ShapeFault() : std::string();
  if (Settled && Fault.empty()) return false;
  FIterationFailed = true;
  if (Fault.empty()) {
    Fault = "did not settle within " + std::to_string(FMaxIterations) + " steps";
    if (!FHeldPairs.empty())
      Fault += " with the run rising and the entrance falling steadily, at or below the largest section area";
  }
  FFailureReason = Fault;
  return true;
}

// Pairs (Lower, Upper) of positions in Xn whose values have to satisfy Lower <= Upper. With n = 6
// the run's stations give (1, 2) to (5, 6) and its areas (8, 9) to (10, 11); the entrance's areas
// fall, so their pairs are reversed, (21, 20) to (23, 22).
std::vector<std::pair<int, int>> TSectionAreaGenerator::OrderedPairs() const {
  const int n = FControlPointCount;
  std::vector<std::pair<int, int>> Pairs;
  // Stations rise along both pieces; this also keeps each free tangent length at the transom,
  // the forward end and the middle body from turning negative.
  for (int i = 1; i < n; ++i) {
    Pairs.emplace_back(i, i + 1);
    Pairs.emplace_back(2 * n + i, 2 * n + i + 1);
  }
  // Areas rise along the run and fall along the entrance. The pairs at the ends are left out:
  // next to the middle body the tangent holds them level, and next to the transom and the
  // forward end they rise or fall with the tangent length already held above.
  for (int i = 2; i <= n - 2; ++i) {
    Pairs.emplace_back(n + i, n + i + 1);
    Pairs.emplace_back(3 * n + i + 1, 3 * n + i);
  }
  return Pairs;
}

std::vector<std::pair<int, int>> TSectionAreaGenerator::PairsOutOfOrder() const {
  // Normalised units: far below any tolerance of the iteration, far above rounding.
  constexpr double Tolerance = 1e-9;
  std::vector<std::pair<int, int>> Result;
  if (!Xn) return Result;
  for (const auto& [Lower, Upper] : OrderedPairs()) {
    // A pair already held is left out: holding it twice would put two equal rows into the matrix
    // and make it singular.
    const bool Held = std::any_of(FHeldPairs.begin(), FHeldPairs.end(),
                                  [&, Lower = Lower, Upper = Upper](const THeldPair& H) { return H.Lower == Lower && H.Upper == Upper; });
    if (!Held && Xn->GetElement(Upper, 1) < Xn->GetElement(Lower, 1) - Tolerance) Result.emplace_back(Lower, Upper);
  }
  return Result;
}

// Adds one multiplier for each pair and copies the values so far, so the iteration goes on from
// the settled curve. Sizing and copying use the old FParamCount and have to come before the loop
// that raises it: with 63 unknowns, two new pairs get positions 64 and 65.
void TSectionAreaGenerator::HoldPairs(const std::vector<std::pair<int, int>>& APairs) {
  auto Grown = std::make_unique<TZtMatrix>(FParamCount + static_cast<int>(APairs.size()), 1);
  for (int i = 1; i <= FParamCount; ++i) Grown->SetElement(i, 1, Xn->GetElement(i, 1));
  for (const auto& [Lower, Upper] : APairs) FHeldPairs.push_back({Lower, Upper, ++FParamCount});
  Xn = std::move(Grown);
  // F and A have to grow together with Xn, because Assemble walks up to the new FParamCount.
  F = std::make_unique<TZtMatrix>(FParamCount, 1);
  A = std::make_unique<TZtMatrix>(FParamCount, FParamCount);
}

// Names a fault of the current curve, or gives an empty string when the pairs are in order.
// Testing the order first is enough to find a bulge: the points beside the middle body are held at
// height 1, so an inner point above 1 has to come down again and breaks a pair on the way.
std::string TSectionAreaGenerator::ShapeFault() const {
  const auto OutOfOrder = PairsOutOfOrder();
  if (OutOfOrder.empty()) return {};
  const int n = FControlPointCount;
  const auto Station = [this](int Position) {
    // The station of the control point at a position of either piece, x or y.
    const int Piece = (Position - 1) / (2 * FControlPointCount);
    // With n = 6, position 20 lies in piece 1 (19 / 12) at index 2 (19 % 6 + 1), so its station is
    // read at position 12 + 2 = 14.
    const int Index = (Position - 1) % FControlPointCount + 1;
    const double x = Xn->GetElement(2 * FControlPointCount * Piece + Index, 1);
    return FloatToStrFixed(FromNormalised({x, 0, 0}).X, 3);
  };
  // The highest control point first: above the largest section is what a hull refuses outright.
  int Highest = 0;
  for (int i = 1; i <= n; ++i)
    for (int Position : {n + i, 3 * n + i})
      if (Highest == 0 || Xn->GetElement(Position, 1) > Xn->GetElement(Highest, 1)) Highest = Position;
  if (Xn->GetElement(Highest, 1) > 1 + 1e-9) return "rises above the largest section area near X " + Station(Highest);
  // OrderedPairs lists stations before areas, so a piece that turns back is reported ahead of one
  // that swells.
  const auto& [Lower, Upper] = OutOfOrder.front();
  if (Lower <= n) return "turns back along the run near X " + Station(Lower);
  if (Lower <= 2 * n) return "falls towards the middle body near X " + Station(Lower);
  if (Lower <= 3 * n) return "turns back along the entrance near X " + Station(Lower);
  // In the entrance's area pairs Upper is the aft point of the two, the one from which the curve
  // rises.
  return "rises towards the forward end near X " + Station(Upper);
}

// Lays out the unknowns for the options set at this moment and puts the curve on straight lines
// between its key points. Step count, failure flag and the two stage flags are left to the caller.
void TSectionAreaGenerator::Initialise() {
  const int n = FControlPointCount;
  if (n < 5) throw Exception("TSectionAreaGenerator.Initialise - ControlPointCount has not been initialised");
  const auto& S = FSectionAreaSummary;
  FAft = ToNormalised({S.XAft, FTransomArea, 0});
  FAftPMB = ToNormalised({S.XPMBAft, S.MaxSectionArea, 0});
  FFwdPMB = ToNormalised({S.XPMBFwd, S.MaxSectionArea, 0});
  FFwd = ToNormalised({S.XFwd, FBulbArea, 0});
  FBulb = ToNormalised({S.XFwd + FBulbLength, 0, 0});
  FThroughPointAft = ToNormalised(FThroughPointAftD);
  FThroughPointFwd = ToNormalised(FThroughPointFwdD);
  // The curve meets the middle body level: the points next to it lie aft of XPMBAft and forward of
  // XPMBFwd at the same height. The tangents at the outer ends depend on the fullness and are set
  // in Assemble.
  FAftPMBTangent = {-1, 0, 0};
  FFwdPMBTangent = {1, 0, 0};

  FCurveAft = std::make_unique<TBSpline>(4);
  FCurveFwd = std::make_unique<TBSpline>(4);
  FCurveBulb = std::make_unique<TBSpline>(4);

  TSectionAreaLayout& L = FLayout;
  // Resetting matters: an index that stays 0 marks a target without a row, as positions count from
  // 1.
  L = {};
  // Positions 1 to 6n are the control coordinates, followed by 27 unknowns for the ends and
  // tangents. With n = 6 those take 37 to 63 and the first target gets 64.
  int Next = 6 * n;
  // The order of this list counts: the start values below fill everything from FAftStartX to
  // FBulbStartTangentMagnitude as one range, so a new unknown of this kind belongs between those
  // two.
  for (int* Position :
       {&L.FAftStartX, &L.FAftStartY, &L.FAftEndX, &L.FAftEndY, &L.FFwdStartX, &L.FFwdStartY, &L.FFwdEndX,
        &L.FFwdEndY, &L.FBulbStartX, &L.FBulbStartY, &L.FBulbEndX, &L.FBulbEndY, &L.FAftStartTangentX,
        &L.FAftStartTangentY, &L.FAftStartTangentMagnitude, &L.FAftEndTangentX, &L.FAftEndTangentY,
        &L.FAftEndTangentMagnitude, &L.FFwdStartTangentX, &L.FFwdStartTangentY, &L.FFwdStartTangentMagnitude,
        &L.FFwdEndTangentX, &L.FFwdEndTangentY, &L.FFwdEndTangentMagnitude, &L.FBulbStartTangentX,
        &L.FBulbStartTangentY, &L.FBulbStartTangentMagnitude})
    *Position = ++Next;
  if (FOptions.Contains(coVolume)) L.FIndexVolume = ++Next;
  if (FOptions.Contains(coVolumeAft)) L.FIndexVolumeAft = ++Next;
  if (FOptions.Contains(coVolumeFwd)) L.FIndexVolumeFwd = ++Next;
  if (FOptions.Contains(coCentroidX)) L.FIndexLCB = ++Next;
  if (FOptions.Contains(coThroughPointAft)) {
    L.FIndexThroughPointAftX = ++Next;
    L.FIndexThroughPointAftY = ++Next;
  }
  if (FOptions.Contains(coTHroughPointFwd)) {
    L.FIndexThroughPointFwdX = ++Next;
    L.FIndexThroughPointFwdY = ++Next;
  }
  if (FOptions.Contains(coBulbVolume)) L.FIndexBulbVolume = ++Next;
  FParamCount = Next;
  FHeldPairs.clear();
  Xn = std::make_unique<TZtMatrix>(FParamCount, 1);

  const TMVector Ends[3][2] = {{FAft, FAftPMB}, {FFwdPMB, FFwd}, {FFwd, FBulb}};
  for (int c = 0; c < 3; ++c)
    for (int i = 1; i <= n; ++i) {
      // Evenly spaced points, t = 0, 0.2, 0.4 and so on for n = 6. First and last fall on the key
      // points, so the end constraints hold from the start.
      const TMVector P = Lerp(Ends[c][0], Ends[c][1], double(i - 1) / (n - 1));
      Xn->SetElement(2 * n * c + i, 1, P.X);
      Xn->SetElement(2 * n * c + n + i, 1, P.Y);
    }
  auto Start = [this](int Position, double Value) {
    if (Position > 0) Xn->SetElement(Position, 1, Value);
  };
  for (int Position = L.FAftStartX; Position <= L.FBulbStartTangentMagnitude; ++Position) Start(Position, 1.0);
  for (int Position : {L.FAftStartTangentMagnitude, L.FAftEndTangentMagnitude, L.FFwdStartTangentMagnitude,
                       L.FFwdEndTangentMagnitude, L.FBulbStartTangentMagnitude})
    Start(Position, 0.0);
  Start(L.FIndexVolume, 0.1);
  Start(L.FIndexVolumeAft, 0.1);
  Start(L.FIndexVolumeFwd, 0.1);
  Start(L.FIndexLCB, 0.01);
  Start(L.FIndexThroughPointAftX, 1.0);
  Start(L.FIndexThroughPointAftY, 1.0);
  Start(L.FIndexThroughPointFwdX, 1.0);
  Start(L.FIndexThroughPointFwdY, 1.0);
  Start(L.FIndexBulbVolume, 1.0);

  for (TBSpline* Curve : {FCurveAft.get(), FCurveFwd.get(), FCurveBulb.get()}) {
    Curve->CreatePoints(n);
    Curve->CalcKnot();
  }
  // The matrices come from the run's spline but serve all three pieces, which have the same order
  // and point count. N2, from second derivatives, is the fairness term.
  N2 = BasisProductIntegrals(*FCurveAft, 2, 2);
  const auto M = BasisProductIntegrals(*FCurveAft, 0, 1);
  // Subtracting the transpose makes Y^T NArea X the integral of y dx - x dy, the form that Measure
  // and Assemble turn into areas.
  NArea = SubtractMatrices(*M, *TransposeMatrix(*M));
  // Has to come after NArea, from which UpdateCurves reads the point count.
  UpdateCurves();
  // A cube left from an earlier layout may belong to another point count, so it is dropped even
  // when no new one is needed.
  MomentDerivatives.reset();
  if (FOptions.Contains(coCentroidX)) MomentDerivatives = BuildMomentDerivatives(*FCurveAft);
  F = std::make_unique<TZtMatrix>(FParamCount, 1);
  A = std::make_unique<TZtMatrix>(FParamCount, FParamCount);
}

// Copies the control coordinates from Xn to the splines in ship units; multipliers and tangent
// lengths have no place there. Positions in Xn count from 1, GetPoint from 0.
void TSectionAreaGenerator::UpdateCurves() {
  const int n = NArea->M();
  TBSpline* Curves[3] = {FCurveAft.get(), FCurveFwd.get(), FCurveBulb.get()};
  for (int c = 0; c < 3; ++c)
    for (int i = 1; i <= n && i <= Curves[c]->Count(); ++i) {
      const TMVector V =
          FromNormalised({Xn->GetElement(2 * n * c + i, 1), Xn->GetElement(2 * n * c + n + i, 1), 0});
      TRPoint* P = Curves[c]->GetPoint(i - 1);
      P->X = V.X;
      P->Y = V.Y;
      P->Z = 0;
    }
}

// Gives the splines a plain shape to draw after a singular system. It works in ship units on the
// splines alone: Xn keeps the last iterate, and Measure goes on reading that.
void TSectionAreaGenerator::ResetCurvesToLines() {
  const auto& S = FSectionAreaSummary;
  const struct {
    TBSpline* Curve;
    TMVector From, To;
  } Lines[] = {
      {FCurveAft.get(), {S.XAft, FTransomArea, 0}, {S.XPMBAft, S.MaxSectionArea, 0}},
      {FCurveFwd.get(), {S.XPMBFwd, S.MaxSectionArea, 0}, {S.XFwd, FBulbArea, 0}},
      {FCurveBulb.get(), {S.XFwd, FBulbArea, 0}, {S.XFwd + FBulbLength, 0, 0}},
  };
  for (const auto& Line : Lines) {
    const int Count = Line.Curve->Count();
    for (int i = 0; i < Count; ++i) {
      // A spline of a single point gets the line's start, where the division would be 0 / 0.
      const TMVector V = Lerp(Line.From, Line.To, Count > 1 ? double(i) / (Count - 1) : 0.0);
      TRPoint* P = Line.Curve->GetPoint(i);
      P->X = V.X;
      P->Y = V.Y;
      P->Z = 0;
    }
  }
}

// One Newton step: solves A Delta = -F and adds Delta to all the unknowns, multipliers and tangent
// lengths included. True means that stepping should stop, through convergence or through failure;
// FIterationFailed tells the two apart.
bool TSectionAreaGenerator::Iterate(double Tolerance) {
  if (!Xn || !F || !A || !N2 || !NArea)
    throw Exception("TSectionAreaGenerator.Iterate - The generator has not been initialised");
  bool Singular = false, NotANumber = false;
  std::unique_ptr<TZtMatrix> Delta;
  try {
    Assemble();
    F->Multiply(-1.0);
    TLUDecomposition LU;
    LU.Decompose(*A);
    if (LU.Singular()) {
      Singular = true;
    } else {
      Delta = LU.BackSubstitition(*F);
      for (int i = 1; i <= Delta->M(); ++i)
        if (!std::isfinite(Delta->GetElement(i, 1))) NotANumber = true;
    }
  } catch (const Exception&) {
    // Non-numbers in the curve (from degenerate key points) can stop a kernel routine of the
    // assembly; the step fails like one whose solution is not a number.
    NotANumber = true;
  }
  ++FIterations;
  if (Singular || NotANumber) {
    FIterationFailed = true;
    FFailureReason = Singular ? "met a singular Newton system" : "met a Newton step that is not a number";
    if (Singular) ResetCurvesToLines();
    return true;
  }
  bool Converged = true;
  // Convergence asks that no unknown moves by more than Tolerance, in normalised units. FLastStep
  // keeps the largest move, by which StepToConvergence decides when the tangents start to turn.
  FLastStep = 0;
  for (int i = 1; i <= Delta->M(); ++i) {
    FLastStep = std::max(FLastStep, std::fabs(Delta->GetElement(i, 1)));
    if (std::fabs(Delta->GetElement(i, 1)) > Tolerance) Converged = false;
  }
  // Reached by finite steps alone, so a failed step leaves the previous iterate in Xn.
  Xn = AddMatrices(*Xn, *Delta);
  UpdateCurves();
  return Converged;
}

// Fills F with the derivatives of the fairness measure plus each multiplier times its constraint,
// and A with the matrix for the Newton step, both at the current Xn. The fairness part sets its
// cells and has to come first, because the constraints then add to them.
void TSectionAreaGenerator::Assemble() {
  const int n = NArea->M();
  const auto& S = FSectionAreaSummary;
  const TSectionAreaLayout& L = FLayout;
  const double Length = S.XFwd - S.XAft;
  const double Scale = Length * S.MaxSectionArea;
  // Targets are brought to the scale of Xn: a volume of 1400 at length 100 and largest area 20
  // becomes 10 * 1400 / 2000 = 7, and an LCB 52 forward of XAft becomes 5.2.
  const double VolumeTarget = 10 * FVolume / Scale;
  const double VolumeAftTarget = 10 * FVolumeAft / Scale;
  const double VolumeFwdTarget = 10 * FVolumeFwd / Scale;
  const double BulbVolumeTarget = 10 * FBulbVolume / Scale;
  const double LCBTarget = 10 * (FLCB - S.XAft) / Length;

  TZtMatrix& Fm = *F;
  TZtMatrix& Am = *A;
  const TZtMatrix& NA = *NArea;
  auto Var = [this](int i) { return Xn->GetElement(i, 1); };
  auto SetF = [&Fm](int i, double v) { Fm.SetElement(i, 1, v); };
  auto AddF = [&Fm](int i, double v) { Fm.SetElement(i, 1, Fm.GetElement(i, 1) + v); };
  auto AddA = [&Am](int i, int j, double v) { Am.SetElement(i, j, Am.GetElement(i, j) + v); };
  // Overwrites, so it is meant for cells that belong to one constraint, a multiplier against its
  // unknowns. Cells that several constraints share go through AddA.
  auto SetPair = [&Am](int i, int j, double v) {
    Am.SetElement(i, j, v);
    Am.SetElement(j, i, v);
  };

  // Fairness: the gradient N2 times each coordinate vector, N2 on the six diagonal blocks.
  for (int i = 1; i <= FParamCount; ++i) SetF(i, 0);
  SetZeroMatrix(Am);
  for (int Block = 0; Block < 6; ++Block) {
    const int Offset = Block * n;
    for (int i = 1; i <= n; ++i) {
      double Sum = 0;
      for (int j = 1; j <= n; ++j) {
        Sum += N2->GetElement(i, j) * Var(Offset + j);
        Am.SetElement(Offset + i, Offset + j, N2->GetElement(i, j));
      }
      SetF(Offset + i, Sum);
    }
  }

  const TSectionPiece Run = SectionPiece(*Xn, NA, 0);
  const TSectionPiece Entrance = SectionPiece(*Xn, NA, 1);
  const TSectionPiece Bulb = SectionPiece(*Xn, NA, 2);
  // Areas with the end terms of the key points (which the end constraints make the ends).
  const double ARun = 0.5 * (Run.s + FAftPMB.Y * FAftPMB.X - FAft.Y * FAft.X);
  const double AEntrance = 0.5 * (Entrance.s + FFwd.Y * FFwd.X - FFwdPMB.Y * FFwdPMB.X);
  const double ABulb = 0.5 * (Bulb.s + FBulb.Y * FBulb.X - FFwd.Y * FFwd.X);
  const double ATotal = (FFwdPMB.X - FAftPMB.X) * FFwdPMB.Y + ARun + AEntrance + ABulb;
  // Fullness of the run and the entrance above their low ends.
  const double CRun =
      (ARun - (FAftPMB.X - FAft.X) * FAft.Y) / ((FAftPMB.X - FAft.X) * (FAftPMB.Y - FAft.Y));
  // A straight line has fullness 0.5. An entrance from (6, 1) to (10, 0.1) with area 2.8 has (2.8
  // - 0.4) / (4 * 0.9), about 0.667. Each piece needs a length and a height difference other than
  // zero.
  const double CEntrance =
      (AEntrance - (FFwd.X - FFwdPMB.X) * FFwd.Y) / ((FFwd.X - FFwdPMB.X) * (FFwdPMB.Y - FFwd.Y));

  // End points.
  const struct {
    int Multiplier, Coordinate;
    double Key;
  } Ends[] = {
      {L.FAftStartX, 1, FAft.X},           {L.FAftStartY, n + 1, FAft.Y},
      {L.FAftEndX, n, FAftPMB.X},          {L.FAftEndY, 2 * n, FAftPMB.Y},
      {L.FFwdStartX, 2 * n + 1, FFwdPMB.X}, {L.FFwdStartY, 3 * n + 1, FFwdPMB.Y},
      {L.FFwdEndX, 3 * n, FFwd.X},         {L.FFwdEndY, 4 * n, FFwd.Y},
      {L.FBulbStartX, 4 * n + 1, FFwd.X},  {L.FBulbStartY, 5 * n + 1, FFwd.Y},
      {L.FBulbEndX, 5 * n, FBulb.X},       {L.FBulbEndY, 6 * n, FBulb.Y},
  };
  // A multiplier holds each end coordinate: it enters that coordinate's row, and its own row is
  // the distance from the key point, 0 when the end is in place.
  for (const auto& E : Ends) {
    AddF(E.Coordinate, Var(E.Multiplier));
    SetF(E.Multiplier, Var(E.Coordinate) - E.Key);
    SetPair(E.Coordinate, E.Multiplier, 1);
  }

  // End tangents at the transom and at the forward end follow the current fullness.
  const double ThetaRun = std::atan(EndTangentFactor(CRun) * (FAftPMB.Y - FAft.Y) / (FAftPMB.X - FAft.X));
  // A fullness of 0.667 gives a factor of about 1.32; on a chord rising 0.9 over 4 the tangent's
  // slope is then about 0.30, against 0.225 for the chord.
  FAftTangent = {std::cos(ThetaRun), std::sin(ThetaRun), 0};
  const double ThetaEntrance =
      std::atan(EndTangentFactor(CEntrance) * (FFwdPMB.Y - FFwd.Y) / (FFwd.X - FFwdPMB.X));
  // Points aft and up from the forward end; the bulb takes its negative, forward and down.
  FFwdTangent = {-std::cos(ThetaEntrance), std::sin(ThetaEntrance), 0};
  // A fine end ignores the fullness and leaves level.
  if (FFineAft) FAftTangent = {1, 0, 0};
  if (FFineFwd) FFwdTangent = {-1, 0, 0};

  // Tangents: the point next to an end lies on the ray from the end point along T, at the free
  // length m.
  const struct {
    int LambdaX, LambdaY, Length, QX, QY;
    TMVector E, T;
  } Tangents[] = {
      {L.FAftStartTangentX, L.FAftStartTangentY, L.FAftStartTangentMagnitude, 2, n + 2, FAft, FAftTangent},
      {L.FAftEndTangentX, L.FAftEndTangentY, L.FAftEndTangentMagnitude, n - 1, 2 * n - 1, FAftPMB, FAftPMBTangent},
      {L.FFwdStartTangentX, L.FFwdStartTangentY, L.FFwdStartTangentMagnitude, 2 * n + 2, 3 * n + 2, FFwdPMB,
       FFwdPMBTangent},
      {L.FFwdEndTangentX, L.FFwdEndTangentY, L.FFwdEndTangentMagnitude, 3 * n - 1, 4 * n - 1, FFwd, FFwdTangent},
      // The bulb continues the entrance's end tangent: one tangent line through XFwd.
      {L.FBulbStartTangentX, L.FBulbStartTangentY, L.FBulbStartTangentMagnitude, 4 * n + 2, 5 * n + 2, FFwd,
       -FFwdTangent},
  };
  // The two multipliers hold Q - m T - E = 0 in x and y. The row of m is the derivative by m, so
  // the length is not prescribed and settles where the curve is fairest.
  for (const auto& T : Tangents) {
    const double LambdaX = Var(T.LambdaX), LambdaY = Var(T.LambdaY), m = Var(T.Length);
    AddF(T.QX, LambdaX);
    AddF(T.QY, LambdaY);
    SetF(T.Length, -(LambdaX * T.T.X + LambdaY * T.T.Y));
    SetF(T.LambdaX, Var(T.QX) - (m * T.T.X + T.E.X));
    SetF(T.LambdaY, Var(T.QY) - (m * T.T.Y + T.E.Y));
    SetPair(T.QX, T.LambdaX, 1);
    SetPair(T.QY, T.LambdaY, 1);
    SetPair(T.Length, T.LambdaX, -T.T.X);
    SetPair(T.Length, T.LambdaY, -T.T.Y);
  }

  if (FHoldOrder && FTangentsTurn) {
    // The second solve: the end tangents at the transom and the forward end turn with the
    // fullness of their piece, and the tangent rows gain that dependence through the piece's
    // area, so that Newton's method settles the fullness and its tangent together.
    const double RunChord = (FAftPMB.Y - FAft.Y) / (FAftPMB.X - FAft.X);
    const double EntranceChord = (FFwdPMB.Y - FFwd.Y) / (FFwd.X - FFwdPMB.X);
    const struct {
      const TSectionPiece* Piece;
      double Fullness, Chord, Rectangle;
      int LambdaX, LambdaY, Length;
      double SignX, SignY; // the direction is (SignX cos theta, SignY sin theta)
    } Turning[] = {
        {&Run, CRun, RunChord, (FAftPMB.X - FAft.X) * (FAftPMB.Y - FAft.Y), L.FAftStartTangentX,
         L.FAftStartTangentY, L.FAftStartTangentMagnitude, 1, 1},
        {&Entrance, CEntrance, EntranceChord, (FFwd.X - FFwdPMB.X) * (FFwdPMB.Y - FFwd.Y), L.FFwdEndTangentX,
         L.FFwdEndTangentY, L.FFwdEndTangentMagnitude, -1, 1},
        {&Entrance, CEntrance, EntranceChord, (FFwd.X - FFwdPMB.X) * (FFwdPMB.Y - FFwd.Y), L.FBulbStartTangentX,
         L.FBulbStartTangentY, L.FBulbStartTangentMagnitude, 1, -1},
    };
    for (const auto& T : Turning) {
      // A fine end has a fixed tangent and so nothing to add. The bulb's entry goes by the
      // entrance's flag, since it shares that tangent.
      if (T.LambdaX == L.FAftStartTangentX ? FFineAft : FFineFwd) continue;
      const double Slope = EndTangentFactor(T.Fullness) * T.Chord;
      const double Theta = std::atan(Slope);
      // Chain rule through theta = atan(factor * chord); it is 0 where the fullness is held at a
      // bound.
      const double dTheta = EndTangentFactorSlope(T.Fullness) * T.Chord / (1 + Slope * Slope);
      const double dTx = -T.SignX * std::sin(Theta) * dTheta, dTy = T.SignY * std::cos(Theta) * dTheta;
      const double m = Var(T.Length), LambdaX = Var(T.LambdaX), LambdaY = Var(T.LambdaY);
      for (int j = 1; j <= n; ++j) {
        // The fullness moves with the piece's area: half of m_j and o_j over the rectangle.
        const double dcx = 0.5 * T.Piece->m[static_cast<size_t>(j)] / T.Rectangle;
        const double dcy = 0.5 * T.Piece->o[static_cast<size_t>(j)] / T.Rectangle;
        for (const auto& [Column, dc] : {std::pair{T.Piece->XOffset + j, dcx}, std::pair{T.Piece->YOffset + j, dcy}}) {
          // These terms go into the three tangent rows and not into the mirrored cells, so A is no
          // longer symmetric in this stage and needs a general solver.
          AddA(T.LambdaX, Column, -m * dTx * dc);
          AddA(T.LambdaY, Column, -m * dTy * dc);
          AddA(T.Length, Column, -(LambdaX * dTx + LambdaY * dTy) * dc);
        }
      }
    }
  }
  if (FHoldOrder) {
    // Held pairs: the upper coordinate equals the lower one.
    for (const THeldPair& H : FHeldPairs) {
      // The multiplier pushes the two coordinates in opposite directions and its row is their
      // difference. Once held, a pair stays equal for the rest of the solve.
      const double l = Var(H.Multiplier);
      AddF(H.Upper, l);
      AddF(H.Lower, -l);
      SetF(H.Multiplier, Var(H.Upper) - Var(H.Lower));
      SetPair(H.Upper, H.Multiplier, 1);
      SetPair(H.Lower, H.Multiplier, -1);
    }
  }

  // Volume constraints. The coupling blocks carry lambda NArea, twice the exact second
  // derivative: the iteration's behaviour is tuned to it.
  auto AddAreaTerms = [&](const TSectionPiece& P, int Lambda) {
    const double l = Var(Lambda);
    for (int j = 1; j <= n; ++j) {
      const double mj = P.m[static_cast<size_t>(j)], oj = P.o[static_cast<size_t>(j)];
      // The area's end terms use the fixed key points and have no derivative, which leaves half of
      // m_j and o_j as the gradient.
      AddF(P.XOffset + j, 0.5 * l * mj);
      AddF(P.YOffset + j, 0.5 * l * oj);
      SetPair(Lambda, P.XOffset + j, 0.5 * mj);
      SetPair(Lambda, P.YOffset + j, 0.5 * oj);
    }
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        // Added, not set: a total and a run volume target both write to the run's block.
        AddA(P.XOffset + i, P.YOffset + j, l * NA.GetElement(j, i));
        AddA(P.YOffset + i, P.XOffset + j, l * NA.GetElement(i, j));
      }
  };
  // The targets are those laid out by the last initialisation.
  if (L.FIndexVolume > 0) {
    // The bulb's area counts in the total, but its coordinates take no part.
    SetF(L.FIndexVolume, ATotal - VolumeTarget);
    AddAreaTerms(Run, L.FIndexVolume);
    AddAreaTerms(Entrance, L.FIndexVolume);
  }
  if (L.FIndexVolumeAft > 0) {
    SetF(L.FIndexVolumeAft, ARun - VolumeAftTarget);
    AddAreaTerms(Run, L.FIndexVolumeAft);
  }
  if (L.FIndexVolumeFwd > 0) {
    SetF(L.FIndexVolumeFwd, AEntrance - VolumeFwdTarget);
    AddAreaTerms(Entrance, L.FIndexVolumeFwd);
  }
  if (L.FIndexBulbVolume > 0) {
    SetF(L.FIndexBulbVolume, ABulb - BulbVolumeTarget);
    AddAreaTerms(Bulb, L.FIndexBulbVolume);
  }

  if (L.FIndexLCB > 0) {
    if (!MomentDerivatives) MomentDerivatives = BuildMomentDerivatives(*FCurveAft);
    const TDerivativeCube& D = *MomentDerivatives;
    // First moment of the area about x = 0, the station of XAft: a third of the end terms and cube
    // products for the curved pieces, plus the middle body's rectangle times its middle station.
    const double M = (D.Mv(*Run.Y, *Run.X) + FAftPMB.X * FAftPMB.X * FAftPMB.Y - FAft.X * FAft.X * FAft.Y +
                      D.Mv(*Entrance.Y, *Entrance.X) + FFwd.X * FFwd.X * FFwd.Y - FFwdPMB.X * FFwdPMB.X * FFwdPMB.Y +
                      D.Mv(*Bulb.Y, *Bulb.X) + FBulb.X * FBulb.X * FBulb.Y - FFwd.X * FFwd.X * FFwd.Y) /
                         3 +
                     (FFwdPMB.X - FAftPMB.X) * FFwdPMB.Y * (FFwdPMB.X + FAftPMB.X) / 2;
    const double a = ATotal;
    const int Lambda = L.FIndexLCB;
    const double l = Var(Lambda);
    SetF(Lambda, M / a - LCBTarget);
    // The bulb counts in M and in the area, but its coordinates take no part, as with the total
    // volume.
    for (const TSectionPiece* P : {&Run, &Entrance}) {
      const auto p = D.Mvdv(*P->Y, *P->X);
      const auto q = D.Mvdu(*P->Y, *P->X);
      const auto H = D.Mvdvv(*P->Y, *P->X);
      const auto K = D.Mvduv(*P->Y, *P->X);
      auto m = [P](int j) { return P->m[static_cast<size_t>(j)]; };
      auto o = [P](int j) { return P->o[static_cast<size_t>(j)]; };
      auto pv = [&p](int j) { return p->GetElement(j, 1); };
      auto qv = [&q](int j) { return q->GetElement(j, 1); };
      for (int j = 1; j <= n; ++j) {
        // Quotient rule for M / a: M changes by p / 3 and the area by m / 2, which gives (a * p /
        // 3 - M * m / 2) / a^2. Gy does the same with q and o.
        const double Gx = (pv(j) * a / 3 - m(j) * M / 2) / (a * a);
        const double Gy = (qv(j) * a / 3 - o(j) * M / 2) / (a * a);
        AddF(P->XOffset + j, l * Gx);
        AddF(P->YOffset + j, l * Gy);
        SetPair(Lambda, P->XOffset + j, Gx);
        SetPair(Lambda, P->YOffset + j, Gy);
      }
      // The brackets stand as the iteration has always used them (the factors 2/9 and 2/4, the
      // term without a, q_j beside m_j): changing one changes every iterate.
      const double f = l / (a * a * a);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          AddA(P->XOffset + i, P->XOffset + j,
               f * (H->GetElement(j, i) * a * a / 3 + m(j) * pv(i) * a / 6 - m(i) * pv(j) * a / 6 -
                    2 * m(j) * pv(i) / 6 + 2 * m(i) * m(j) * M / 9));
          AddA(P->XOffset + i, P->YOffset + j,
               f * (K->GetElement(j, i) * a * a / 3 + o(j) * pv(i) * a / 6 - NA.GetElement(j, i) * a * M / 2 -
                    m(i) * qv(j) * a / 6 - 2 * a * o(j) * pv(i) / 6 + 2 * m(i) * o(j) * M / 4));
          AddA(P->YOffset + i, P->XOffset + j,
               f * (K->GetElement(i, j) * a * a / 3 + m(j) * qv(j) * a / 6 - NA.GetElement(i, j) * a * M / 2 -
                    o(i) * pv(j) * a / 6 - 2 * a * m(j) * qv(i) / 6 + 2 * o(i) * m(j) * M / 4));
        }
    }
  }

  // Through points: the closest point of the piece to the target, with the basis values at its
  // parameter (found anew each step, not a variable).
  auto AddThroughPoint = [&](const TSectionPiece& P, int LambdaX, int LambdaY, const TMVector& Target) {
    // Rebuilt from Xn in normalised units, because the member splines hold ship units, where the
    // nearest point can be another one.
    TBSpline Temporary(4);
    for (int k = 1; k <= n; ++k) Temporary.Add(Var(P.XOffset + k), Var(P.YOffset + k), 0);
    Temporary.CalcKnot();
    double t = 0;
    const TMVector Closest = BSplineClosestPoint(Temporary, {Target.X, Target.Y, 0}, t);
    Temporary.CalcBasis(t);
    const std::vector<double>& b = Temporary.Basis();
    const double lx = Var(LambdaX), ly = Var(LambdaY);
    for (int k = 1; k <= n; ++k) {
      // The point at t is the sum of the control points weighted by b_k, so b_k is its derivative
      // by control point k. The basis counts from 0, the unknowns from 1.
      const double bk = b[static_cast<size_t>(k - 1)];
      AddF(P.XOffset + k, lx * bk);
      AddF(P.YOffset + k, ly * bk);
      SetPair(LambdaX, P.XOffset + k, bk);
      SetPair(LambdaY, P.YOffset + k, bk);
    }
    // Both differences vanish when the piece passes through the target.
    SetF(LambdaX, Closest.X - Target.X);
    SetF(LambdaY, Closest.Y - Target.Y);
  };
  // The aft point acts on the run and the forward point on the entrance, whatever station the
  // point itself has.
  if (L.FIndexThroughPointAftX > 0)
    AddThroughPoint(Run, L.FIndexThroughPointAftX, L.FIndexThroughPointAftY, FThroughPointAft);
  if (L.FIndexThroughPointFwdX > 0)
    AddThroughPoint(Entrance, L.FIndexThroughPointFwdX, L.FIndexThroughPointFwdY, FThroughPointFwd);
}

} // namespace hulvane
