/*
 * Varies a hull to a requested displacement and, as the constraints ask, to a centre of buoyancy,
 * a body length and a midship position. Change turns the constraint set into one method: move the
 * body's ends, shift the stations of the ends, or drive the transformation regions. Each method
 * measures a starting hull with CollectCurrentState, then repeats a loop that places the hull,
 * measures it and corrects the request by the miss until the tolerances are met or the step guard
 * gives up. The starting summary, the region limits and the linear model are members shared by the
 * steps, so the collecting and IdentifyRange must come before whatever reads them. The handles are
 * plain pointers into the transformation control and are looked up again whenever a transformation
 * ends or is abandoned. A missed target raises nothing; it is only noted in FTargetsMet.
 */
#include "transform/crossnet/CFTHullVariation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/LackenbyBalance.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "transform/crossnet/CFTTransformation.h"

namespace hulvane {

namespace {

constexpr const char* VariationContext = "TCFTHullVariation.Change";

double Clamp01(double V) { return std::clamp(V, 0.0, 1.0); }

// Moves a transformation point to an X, leaving it untouched when it is there already.
void PlaceX(TCFTTransformationPoint* APoint, double X) {
  // The comparison is exact: a target that arithmetic leaves a rounding error away from the
  // present X still counts as a move.
  if (APoint->X() != X) APoint->SetX(X);
}

// The largest end change of a Lackenby shift as a share of the end's length.
constexpr double LackenbyFoldFree = 0.9;

// The requests of a change loop that asks the hull for two measured values (a prismatic
// coefficient and an LCB as a share of the length): each request is corrected through the
// response the trials so far have shown (a secant, Broyden's update of the two by two gain),
// starting from the requests equal to the targets and a gain of one. Correcting each request by
// its own miss alone assumes the hull answers one for one; a ship with an inserted body answers
// the moves of its body ends almost three times over (the bow's waterline goes along with the
// body's forward end), and such corrections swung ever wider until the body's ends crossed.
class TSecantRequests {
public:
  TSecantRequests(double ATarget0, double ATarget1) : FTarget{ATarget0, ATarget1}, FRequest{ATarget0, ATarget1} {}
  // The requests that leave the hull as it is and what it measures: the first secant runs from
  // there, and a first step too long is shortened towards there.
  void Start(double ARequest0, double ARequest1, double AValue0, double AValue1) {
    // Stores a pair of requests and misses without touching the current requests, so that the very
    // first Measured already has a difference to learn the gain from. Call it before the first
    // Measured.
    FHasLast = true;
    FLastRequest[0] = ARequest0, FLastRequest[1] = ARequest1;
    FLastMiss[0] = AValue0 - FTarget[0], FLastMiss[1] = AValue1 - FTarget[1];
  }
  double Request(int I) const { return FRequest[I]; }
  // Halves the step to the current requests, back towards the last requests measured; false
  // before any was measured.
  bool Halve() {
    // Only the current requests change, so the caller must work out its hull again from them
    // before measuring. With a last request of 0.70 and a current one of 0.80, two calls give 0.75
    // and then 0.725.
    if (!FHasLast) return false;
    for (int I = 0; I < 2; ++I) FRequest[I] = (FRequest[I] + FLastRequest[I]) / 2;
    return true;
  }
  // The values the hull measured for the current requests: the next requests.
  void Measured(double AValue0, double AValue1) {
    // Example with the second value on target throughout: started at request 0.70 with value 0.70,
    // target and request 0.80, measured 0.76. The miss went from -0.10 to -0.04, so a step of 0.10
    // brought 0.06 and the gain falls from 1 to 0.6. The next request is 0.80 + 0.04 / 0.6 =
    // 0.867, where a correction by the bare miss would ask for 0.84.
    const double R[2] = {AValue0 - FTarget[0], AValue1 - FTarget[1]};
    if (FHasLast) {
      const double dX[2] = {FRequest[0] - FLastRequest[0], FRequest[1] - FLastRequest[1]};
      const double dR[2] = {R[0] - FLastMiss[0], R[1] - FLastMiss[1]};
      const double Norm = dX[0] * dX[0] + dX[1] * dX[1];
      // The squared length of the step is the divisor below. Two equal requests in a row teach
      // nothing about the response, so the gain is then left as it is.
      if (Norm > 1e-24)
        for (int I = 0; I < 2; ++I) {
          // The part of the observed change that the present gain does not explain. Spread along
          // the step, it makes the new gain reproduce this step exactly and leaves its answer to
          // steps at right angles unchanged.
          const double Left = (dR[I] - FGain[I][0] * dX[0] - FGain[I][1] * dX[1]) / Norm;
          FGain[I][0] += Left * dX[0];
          FGain[I][1] += Left * dX[1];
        }
    }
    // Must be stored before the requests are corrected below, so that each miss stays paired with
    // the request that produced it.
    FHasLast = true;
    FLastRequest[0] = FRequest[0], FLastRequest[1] = FRequest[1];
    FLastMiss[0] = R[0], FLastMiss[1] = R[1];
    double Det = FGain[0][0] * FGain[1][1] - FGain[0][1] * FGain[1][0];
    // A gain that no longer tells how to correct (the hull answered a step by nothing, or the
    // wrong way) starts again from one for one.
    if (!(Det > 1e-3) || !(FGain[0][0] > 0) || !(FGain[1][1] > 0)) {
      // The tests above are written as negated comparisons, so a gain that has become NaN is reset
      // here too.
      FGain[0][0] = FGain[1][1] = 1;
      FGain[0][1] = FGain[1][0] = 0;
      Det = 1;
    }
    // Solves gain times correction equals miss by the inverse of the two by two matrix. Both lines
    // read only the gain and the misses, so the first does not disturb the second.
    FRequest[0] -= (FGain[1][1] * R[0] - FGain[0][1] * R[1]) / Det;
    FRequest[1] -= (FGain[0][0] * R[1] - FGain[1][0] * R[0]) / Det;
  }

private:
  double FTarget[2], FRequest[2], FLastRequest[2] = {0, 0}, FLastMiss[2] = {0, 0};
  double FGain[2][2] = {{1, 0}, {0, 1}};
  bool FHasLast = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The linear model of the regions

void CheckRegionsModel(const TCFTDependantHydrostaticsModel& AModel) {
  // Vf and Va are the volumes the forward and the aft region add between their minimum and maximum
  // limits. RegionsDisplacementLCBChange divides by both, and by Xf - Xa below, so it calls this
  // before its loop.
  if (std::fabs(AModel.Vf) < 1e-12 || std::fabs(AModel.Va) < 1e-12)
    throw Exception(std::string(VariationContext) +
                    " - A transformation region does not change the hull's volume, the displacement and LCB "
                    "cannot be reached through the regions");
  // Xf and Xa are the centroids of the added volumes. If they coincide, trading volume from one
  // region to the other leaves the centre of buoyancy where it was, and the two conditions no
  // longer determine two fractions.
  if (std::fabs(AModel.Xf - AModel.Xa) < 1e-9)
    throw Exception(std::string(VariationContext) +
                    " - Both transformation regions move the centre of buoyancy alike, the displacement and LCB "
                    "cannot be reached through the regions");
}

// ---------------------------------------------------------------------------------------------
// Iterations

TCFTHullVariationIteration* TCFTHullVariationIterations::GetIteration(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  // The list keeps the ownership. Each entry is a heap object of its own, so the pointer stays
  // good when later trials are added.
  return FList[static_cast<size_t>(Index)].get();
}

// Takes the forward control before the aft one, while EvaluateEnds, EvaluateWithHydrostatics and
// SetRegions take the aft one first. All are doubles, so the compiler does not notice a swap.
void TCFTHullVariationIterations::Add(const THydrostaticsSummary& AHydrostatics, const TSectionAreaSummary& ASectionArea,
                                      double AFwdControl, double AAftControl) {
  auto I = std::make_unique<TCFTHullVariationIteration>();
  I->Hydrostatics = AHydrostatics;
  I->SectionArea = ASectionArea;
  I->FwdControl = AFwdControl;
  I->AftControl = AAftControl;
  FList.push_back(std::move(I));
}

// ---------------------------------------------------------------------------------------------
// The bound of the change loops

class TCFTHullVariation::TStepGuard {
public:
  explicit TStepGuard(TCFTHullVariation& AVariation) : FVariation(AVariation) {}
  // AError measures how far the last step left the targets; false when the loop gives up: too
  // many steps, or six without getting closer by a hundredth of the best miss (a search pressed
  // against the folds of the hull once crept closer by a hair at each of its hundred steps).
  bool Continue(double AError) {
    // The best miss starts at the largest double, so the first call counts as progress. With a
    // best of 10, a miss of 9.95 is a stall and leaves the best at 10, so slow gains add up: a
    // following 9.85 is below 9.9 and clears the stall count.
    ++FCount;
    if (AError < 0.99 * FBest) {
      FBest = AError;
      FStall = 0;
    } else {
      ++FStall;
    }
    // Giving up also clears FTargetsMet, so a loop must test its targets before it calls this;
    // otherwise a hull that met them on the last permitted step would be reported as a miss.
    if (FCount < FVariation.FMaxSteps && FStall < 6) return true;
    FVariation.FTargetsMet = false;
    FVariation.Line("Target not met: the change stopped after %d steps", FCount);
    return false;
  }

private:
  TCFTHullVariation& FVariation;
  int FCount = 0, FStall = 0;
  double FBest = std::numeric_limits<double>::max();
};

// ---------------------------------------------------------------------------------------------
// Creation

TCFTHullVariation::TCFTHullVariation(TCFTTransformationControl* ATransformationControl)
    : FTransformationControl(ATransformationControl) {
  FindHandles();
}

void TCFTHullVariation::FindHandles() {
  // The regions are assigned only when the control has some, so stale pointers must be cleared
  // first. The points below are overwritten in any case, with null where the lookup finds none.
  FFwdRegion = FAftRegion = nullptr;
  TCFTTransformationRegions& Regions = FTransformationControl->Regions();
  if (Regions.Count() > 0) {
    TCFTTransformationRegion *First = Regions.First(), *Last = Regions.Last();
    // The order of the regions in the list says nothing about where they lie, so the larger X of
    // the centres decides which is forward. Only the first and the last region are considered.
    if (First->Centre().X > Last->Centre().X) {
      FFwdRegion = First;
      FAftRegion = Last;
    } else {
      FFwdRegion = Last;
      FAftRegion = First;
    }
  }
  TCFTTransformationControl& C = *FTransformationControl;
  FVertexPMBF = C.FindTransformationPoint(tiMidshipSectionForward, tiCentreline);
  FVertexXMid = C.FindTransformationPoint(tiMidshipSection, tiCentreline);
  FVertexPMBA = C.FindTransformationPoint(tiMidshipSectionAft, tiCentreline);
  FVertexPDF = C.FindTransformationPoint(tiFlatOfSideForward, tiDeckForward);
  FVertexPDA = C.FindTransformationPoint(tiFlatOfSideAft, tiDeckAft);
  FVertexBow = C.FindTransformationPoint(tiStem, tiDeck);
  FVertexStern = C.FindTransformationPoint(tiTransom, tiDeck);
  if (!FVertexStern) FVertexStern = C.FindTransformationPoint(tiStern, tiDeck);
}

TCFTHullVariation::~TCFTHullVariation() = default;

// These three readers give 0 for a missing point, which is also a possible position. Callers
// therefore test HasPMB or the pointer before they rely on the value.
double TCFTHullVariation::PMBA() const { return FVertexPMBA ? FVertexPMBA->X() : 0; }
double TCFTHullVariation::PMBF() const { return FVertexPMBF ? FVertexPMBF->X() : 0; }
double TCFTHullVariation::XMid() const { return FVertexXMid ? FVertexXMid->X() : 0; }

void TCFTHullVariation::Line(const std::string& S) {
  if (FConsole)
    FConsole->Writeln(S);
  else
    GlobalConsole->Writeln(S);
}

// ---------------------------------------------------------------------------------------------
// Measuring

TSectionAreaSummary TCFTHullVariation::ReadSummary() {
  TSectionsSummary* Sections = FTransformationControl->SectionArea();
  // With a middle body the entrance and the run are parted at its two ends, without one at the
  // single midship position. The result is returned and not stored, so trials can be measured
  // without disturbing the starting summary.
  if (!Sections) throw Exception("TCFTHullVariation.CollectCurrentState - The hull has no sections to measure");
  if (HasPMB()) return Sections->SectionAreaSummary(PMBA(), PMBF());
  if (FVertexXMid) return Sections->SectionAreaSummary(XMid());
  throw Exception("TCFTHullVariation.CollectCurrentState - Unable to determine if ship had PMB or not");
}

void TCFTHullVariation::CollectCurrentState() {
  Line("Calculating Region Hydrostatics for Current State...");
  // ReadSummary would raise the same, but only after the stored hydrostatics had been replaced.
  // Asking first leaves the former state whole.
  if (!HasPMB() && !FVertexXMid)
    throw Exception("TCFTHullVariation.CollectCurrentState - Unable to determine if ship had PMB or not");
  // These two members are the baseline of a change. CpOfDisplacement, DisplacementMet and the
  // Lackenby shift read them, and the loops do not refresh them, so every trial is judged against
  // the same starting hull.
  FCurrentHydrostatics = FTransformationControl->Hydrostatics();
  FCurrentSectionAreaSummary = ReadSummary();
  const TSectionAreaSummary& S = FCurrentSectionAreaSummary;
  // The control value 0 stands for the region as it is found, unmoved.
  FFwdRegionCurrent = {0, S.CpEntrance, S.LCBEntrance};
  FAftRegionCurrent = {0, S.CpRun, S.LCBRun};
  Line("   Forward Region Current Hydrostatics: Cp: %0.3f; LCB: %0.3f", S.CpEntrance, S.LCBEntrance);
  Line("       Aft Region Current Hydrostatics: Cp: %0.3f; LCB: %0.3f", S.CpRun, S.LCBRun);
  Line("");
}

double TCFTHullVariation::CpOfDisplacement(double ADisplacement) const {
  // Uses the length and the largest section of the starting hull, also for the displacement of a
  // trial. Target and trial are thus put on one scale, even when the trial has changed its own
  // sections.
  const TSectionAreaSummary& S = FCurrentSectionAreaSummary;
  return DisplacementToCp(ADisplacement, S.XFwd - S.XAft, S.MaxSectionArea);
}

bool TCFTHullVariation::DisplacementMet(double ATarget, double AAchieved) const {
  // Both rules ask for a miss strictly below the tolerance, so a tolerance of 0 is never met.
  if (FVolumetricToleranceRule == vrDisplacement) return std::fabs(AAchieved - ATarget) < FDisplacementTolerance;
  const TSectionAreaSummary& S = FCurrentSectionAreaSummary;
  // The divisor comes from the starting hull. With breadth 20, depth 10 and length 100 it is
  // 20000: a displacement miss of 150 becomes 0.0075 and passes a tolerance of 0.01, though it
  // fails a displacement tolerance of 1.
  const double c = S.Breadth * S.Depth * (S.XFwd - S.XAft);
  return std::fabs(AAchieved / c - ATarget / c) < FCBTolerance;
}

// ---------------------------------------------------------------------------------------------
// Placing the body ends and the regions

void TCFTHullVariation::PlaceDeckPoints(double A0, double PA, double F0, double PF) {
  // A0 and F0 are the body ends before the change, PA and PF the new ones. Every position is
  // worked out from the original positions and not from the present ones, so repeated trials do
  // not add up.
  switch (FDeckTransformationRule) {
  case drProportional:
    if (FVertexPDF && FVertexBow) {
      const double D0 = FVertexPDF->OriginalPosition().X, Bow0 = FVertexBow->OriginalPosition().X;
      // Keeps the deck point's share of the distance from the body end to the bow. Bow at 100,
      // body end at 60 and deck point at 70 give a share of 0.75; with the body end moved to 64
      // the point goes to 70 + 0.75 * 4 = 73, and 27 of 36 is again 0.75.
      PlaceX(FVertexPDF, D0 + (Bow0 - D0) / (Bow0 - F0) * (PF - F0));
    }
    if (FVertexPDA && FVertexStern) {
      const double D0 = FVertexPDA->OriginalPosition().X, Stern0 = FVertexStern->OriginalPosition().X;
      // The same rule mirrored to the stern: stern at 0, body end at 40, deck point at 30; a body
      // end moved to 36 takes the point to 27.
      PlaceX(FVertexPDA, D0 + (D0 - Stern0) / (A0 - Stern0) * (PA - A0));
    }
    break;
  case drFixedToPMB:
    if (FVertexPDF) PlaceX(FVertexPDF, FVertexPDF->OriginalPosition().X + (PF - F0));
    if (FVertexPDA) PlaceX(FVertexPDA, FVertexPDA->OriginalPosition().X + (PA - A0));
    break;
  case drFixedToEnds: break;
  }
}

// A body end placed where it already is stays untouched: a moved point makes every later step of
// the transformation a step of its topology, whose curve repair rebuilds the sections over the
// regions' own points, and the regions would then no longer change the ends.
void TCFTHullVariation::PlaceEnds(double PA, double PF) {
  // Both body end points must exist, since they are used without a test. Change sees to it: a hull
  // without a body does not get here.
  PlaceDeckPoints(FVertexPMBA->OriginalPosition().X, PA, FVertexPMBF->OriginalPosition().X, PF);
  PlaceX(FVertexPMBF, PF);
  PlaceX(FVertexPMBA, PA);
  // One call after all the points are set, so the hull is carried by the complete set of moves and
  // not by a half-placed one.
  FTransformationControl->Transform(*FTransformationControl->Transformation(), false);
}

void TCFTHullVariation::PlaceMidship(double M) {
  // The midship is handed on as both body ends, so the deck points follow it as they would follow
  // a body of no length.
  const double M0 = FVertexXMid->OriginalPosition().X;
  PlaceDeckPoints(M0, M, M0, M);
  PlaceX(FVertexXMid, M);
  FTransformationControl->Transform(*FTransformationControl->Transformation(), false);
}

THydrostaticsSummary TCFTHullVariation::PlaceAndEvaluate(double PA, double PF) {
  // Without a body the two requested ends collapse to their mean, the one position such a hull can
  // take.
  if (HasPMB())
    PlaceEnds(PA, PF);
  else
    PlaceMidship((PA + PF) / 2);
  THydrostaticsSummary H = FTransformationControl->Hydrostatics();
  Line("Transformation Iteration [%0.6f, %0.6f] -> [%0.6f, %0.6f]", PA, PF, H.Displacement, H.X);
  return H;
}

void TCFTHullVariation::SetRegions(double AAft, double AFwd) {
  if (!FAftRegion || !FFwdRegion)
    throw Exception("TCFTHullVariation - The hull has no transformation regions for its ends");
  FAftRegion->SetTransformation(AAft);
  FFwdRegion->SetTransformation(AFwd);
  FTransformationControl->Transform(*FTransformationControl->Transformation(), false);
}

TSectionAreaSummary TCFTHullVariation::EvaluateEnds(double AAft, double AFwd) {
  // Leaves the hull at these magnitudes and records the trial. The last evaluation of a search
  // therefore decides the hull that is kept. EvaluateWithHydrostatics does the same but returns
  // displacement and centre of buoyancy instead of the section areas.
  SetRegions(AAft, AFwd);
  const TSectionAreaSummary S = ReadSummary();
  FIterations.Add(FTransformationControl->Hydrostatics(), S, AFwd, AAft);
  Line("Transformation Iteration [%0.6f, %0.6f] -> [%0.6f, %0.6f]", AAft, AFwd, S.CpRun, S.CpEntrance);
  return S;
}

THydrostaticsSummary TCFTHullVariation::EvaluateWithHydrostatics(double AAft, double AFwd) {
  SetRegions(AAft, AFwd);
  const TSectionAreaSummary S = ReadSummary();
  const THydrostaticsSummary H = FTransformationControl->Hydrostatics();
  FIterations.Add(H, S, AFwd, AAft);
  Line("Transformation Iteration [%0.6f, %0.6f] -> [%0.6f, %0.6f, %0.6f]", AAft, AFwd, H.Displacement, H.Volume, H.X);
  return H;
}

double TCFTHullVariation::LackenbyMove(double X) const {
  const TSectionAreaSummary& S = FCurrentSectionAreaSummary;
  return hulvane::LackenbyMove(X, S.XAft, S.XPMBAft, S.XPMBFwd, S.XFwd, FLackenbyChangeAft, FLackenbyChangeFwd);
}

// The shift X + c u (1 - u) over an end of length L has the slope 1 + c / L at the middle body
// and 1 - c / L at the end: beyond |c| = L stations pass each other and the end folds over itself,
// pushing the hull far past its own ends. A change that asks for that much is out of reach; the
// shift stops where the stations at either side keep a tenth of their spacing.
void TCFTHullVariation::SetLackenbyChanges(double AAft, double AFwd) {
  const TSectionAreaSummary& S = FCurrentSectionAreaSummary;
  // An end 40 long admits a change of 36 either way. A request of 50 is cut to 36; the hull then
  // stops answering, the miss no longer shrinks and the step guard ends the loop as not met.
  const double Aft = LackenbyFoldFree * std::fabs(S.XPMBAft - S.XAft);
  const double Fwd = LackenbyFoldFree * std::fabs(S.XFwd - S.XPMBFwd);
  FLackenbyChangeAft = std::clamp(AAft, -Aft, Aft);
  FLackenbyChangeFwd = std::clamp(AFwd, -Fwd, Fwd);
}

// ---------------------------------------------------------------------------------------------
// Change

void TCFTHullVariation::Change(double ANewDisplacement, double ANewLCB, double ANewPMB, double ANewXMid,
                               TCFTHullTransformationConstraints Constraints, const std::string& ADescription) {
  using TSet = TCFTHullTransformationConstraints;
  // Ending or abandoning an earlier transformation builds the handles anew.
  FindHandles();
  // A hull drawn without transformation regions for its ends still has ends to change: they
  // are changed by Lackenby's rule, which needs none.
  if (FEndsTransformationRule == erRegions && (!FAftRegion || !FFwdRegion)) {
    Line("The hull has no transformation regions for its ends: they are changed by Lackenby's rule");
    // Sets the member and not a local choice, so the rule stays changed for later calls on this
    // object.
    FEndsTransformationRule = erLackenby;
  }
  TSet C = Constraints;
  // Without a body its length cannot be varied, so it counts as fixed. As a result the cases None,
  // L, X and LX below are reached only by hulls with a body, which lets them use both body end
  // points untested.
  if (!HasPMB() && FVertexXMid) C.Include(vcPMB);
  const TSet None{}, L{vcLCB}, P{vcPMB}, LP{vcLCB, vcPMB}, X{vcXMid}, LX{vcLCB, vcXMid}, PX{vcPMB, vcXMid},
      LPX{vcLCB, vcPMB, vcXMid};
  // These two cases take the body's centre from the midship point. The others with a fixed body or
  // midship get the centre from a search or from the caller.
  if (!FVertexXMid && (C == P || C == X))
    throw Exception(std::string(VariationContext) +
                    " - The hull has no midship vertex to centre the parallel middle body on");
  if (!HasPMB() && !FVertexXMid)
    throw Exception("TCFTHullVariation.CollectCurrentState - Unable to determine if ship had PMB or not");
  // Assumed met until something reports otherwise: a step guard, a limit case or the final check
  // of the regions.
  FTargetsMet = true;
  const double Half = ANewPMB / 2;

  // The searches run on the hull before the change, outside the transformation.
  double SearchedXMid = 0, SearchedPMB = 0;
  // With the body's length fixed but its place free, or the place fixed but its length free, one
  // quantity is left over. These searches choose it so that the changes asked of the two ends
  // balance.
  if (C == LP) SearchedXMid = MidshipSearch(ANewDisplacement, ANewLCB, ANewPMB);
  if (C == LX) SearchedPMB = PMBSearch(ANewDisplacement, ANewLCB, ANewXMid);

  // The regions' search aims at prismatic coefficients of the ends and needs a separate check of
  // the displacement. The Lackenby loop compares the displacement itself at each step.
  auto EndsDisplacement = [&] {
    if (FEndsTransformationRule == erRegions) {
      RegionsDisplacementChange(ANewDisplacement);
      CheckRegionsDisplacement(ANewDisplacement);
    } else {
      LackenbyDisplacementChange(ANewDisplacement);
    }
  };
  auto EndsDisplacementLCB = [&] {
    if (FEndsTransformationRule == erRegions)
      RegionsDisplacementLCBChange(ANewLCB, ANewDisplacement);
    else
      LackenbyDisplacementLCBChange(ANewDisplacement, ANewLCB);
  };
  auto CentreBody = [&](double M) {
    if (HasPMB())
      PlaceEnds(M - Half, M + Half);
    else
      PlaceMidship(M);
  };

  // The handles found above stay in use from here until the transformation is ended or abandoned.
  FTransformationControl->BeginTransformation();
  try {
    const double x0 = FVertexXMid ? FVertexXMid->OriginalPosition().X : 0;
    // Where the body's length is free (None, L, X) the displacement is reached by moving the
    // body's ends. Where it is given, or found by the search (LX), the body is placed first and
    // then the ends change shape around it.
    if (C == None) {
      OneMinusCpDisplacementChange(ANewDisplacement);
    } else if (C == L) {
      OneMinusCpDisplacementLCBChange(ANewDisplacement, ANewLCB);
    } else if (C == P) {
      // The new length is laid about the midship's original position. A hull without a body has
      // nothing to place and goes straight to its ends.
      if (HasPMB()) PlaceEnds(x0 - Half, x0 + Half);
      EndsDisplacement();
    } else if (C == LP) {
      CentreBody(SearchedXMid);
      EndsDisplacementLCB();
    } else if (C == X) {
      const double Shift = ANewXMid - x0;
      // Shifts both ends alike, which keeps the body's length. It must come first, because the
      // call below collects its baseline from the hull as it then stands.
      PlaceEnds(FVertexPMBA->OriginalPosition().X + Shift, FVertexPMBF->OriginalPosition().X + Shift);
      OneMinusCpDisplacementChange(ANewDisplacement);
    } else if (C == LX) {
      PlaceEnds(ANewXMid - SearchedPMB / 2, ANewXMid + SearchedPMB / 2);
      EndsDisplacementLCB();
    } else if (C == PX) {
      CentreBody(ANewXMid);
      EndsDisplacement();
    } else if (C == LPX) {
      CentreBody(ANewXMid);
      EndsDisplacementLCB();
    }
  } catch (...) {
    // Abandoning builds the handles anew, so they are looked up before the exception leaves;
    // otherwise the object would hold pointers to what is gone.
    FTransformationControl->AbandonTransformation();
    FindHandles();
    throw;
  }
  // Reached also when the targets were missed: the state is made all the same, and the caller has
  // to look at whether they were met.
  FTransformationControl->EndTransformation(ADescription);
  FindHandles();
}

void TCFTHullVariation::OneMinusCpDisplacementChange(double ANewDisplacement) {
  CollectCurrentState();
  const TSectionAreaSummary S = FCurrentSectionAreaSummary;
  CheckTransformationLengths(S, VariationContext);
  // The loop divides by 1 - Cp, which vanishes for a hull that fills its prism completely.
  RequireNotFull(S.Cp, VariationContext, "Prismatic coefficient Cp");
  const double T = CpOfDisplacement(ANewDisplacement);
  double CpReq = T;
  TStepGuard Guard(*this);
  for (int Step = 0;; ++Step) {
    // The share of the unfilled part of the prism that has to be filled. From Cp 0.70 to a request
    // of 0.73 it is 0.03 / 0.30 = 0.1, so with a run of 40 and an entrance of 30 the body grows by
    // 4 aft and 3 forward. At a request of 1 the body would reach both ends of the hull.
    const double f = (CpReq - S.Cp) / (1 - S.Cp);
    const THydrostaticsSummary H = PlaceAndEvaluate(S.XPMBAft - f * (S.XPMBAft - S.XAft),
                                                    S.XPMBFwd + f * (S.XFwd - S.XPMBFwd));
    const double CpAch = CpOfDisplacement(H.Displacement);
    Line("%d: dCp:%0.3f", Step, CpAch - T);
    if (DisplacementMet(ANewDisplacement, H.Displacement)) break;
    if (!Guard.Continue(std::fabs(H.Displacement - ANewDisplacement))) break;
    // The request moves by the miss while the target stays: a request of 0.730 that gives 0.725
    // becomes 0.735.
    CpReq += T - CpAch;
  }
}

void TCFTHullVariation::OneMinusCpDisplacementLCBChange(double ANewDisplacement, double ANewLCB) {
  CollectCurrentState();
  const TSectionAreaSummary S = FCurrentSectionAreaSummary;
  CheckTransformationLengths(S, VariationContext);
  const THalfBodies HB(S);
  RequireNotFull(HB.Cpa, VariationContext, "Prismatic coefficient of the aft half-body Cpa");
  RequireNotFull(HB.Cpf, VariationContext, "Prismatic coefficient of the forward half-body Cpf");
  const double m = HB.M;
  // Centroid of the aft half-body: half the middle body's volume, centred between its aft end and
  // m, together with the run. With m at 50, the body's end at 40, a half body volume of 100 and a
  // run of 300 centred at 28, it is (100 * 45 + 300 * 28) / 400 = 32.25.
  const double LCBa = (S.VolumePMB / 2 * (m + S.XPMBAft) / 2 + S.VolumeRun * S.LCBRun) / HB.Va;
  const double LCBf = (S.VolumePMB / 2 * (m + S.XPMBFwd) / 2 + S.VolumeEntrance * S.LCBEntrance) / HB.Vf;
  // Distances from m towards the ends as shares of the half lengths, so both are positive: a
  // centroid at 32.25 with m at 50 and the aft end at 0 gives 0.355.
  const double xa = (m - LCBa) / (m - S.XAft), xf = (LCBf - m) / (S.XFwd - m);
  const double Cp0 = S.Cp, lcb0 = LCBFraction(S, S.LCB, m);
  const double ha = LackenbyFactor(HB.Cpa, xa), hf = LackenbyFactor(HB.Cpf, xf);
  const double T = CpOfDisplacement(ANewDisplacement);
  const double L = S.XFwd - S.XAft;
  // The centre of buoyancy is divided by the length so that both requests are small numbers of
  // like size; the secant's step length adds their squares.
  TSecantRequests Requests(T, ANewLCB / L);
  // Requests equal to the summary's own values ask for no change, so they leave the hull as it is.
  // The values beside them come from the measured hydrostatics, the same source as in the loop.
  Requests.Start(Cp0, S.LCB / L, CpOfDisplacement(FCurrentHydrostatics.Displacement), FCurrentHydrostatics.X / L);
  TStepGuard Guard(*this);
  for (int Step = 0;; ++Step) {
    double PA = 0, PF = 0;
    // Reads the requests afresh at each call, so it must run again after each halving for PA and
    // PF to match them.
    const auto Ends = [&] {
      const double CpReq = Requests.Request(0), LCBReq = Requests.Request(1) * L;
      const double dCp = CpReq - Cp0, dL = LCBFraction(S, LCBReq, m) - lcb0;
      double dCpa = 0, dCpf = 0;
      LackenbyEndChanges(Cp0, dCp, lcb0, dL, ha, hf, dCpa, dCpf);
      // The one-minus-Cp rule applied to each half by itself: the body's end moves by the share of
      // the unfilled part of its own half-body that the change asks for.
      PA = S.XPMBAft - dCpa / (1 - HB.Cpa) * (S.XPMBAft - S.XAft);
      PF = S.XPMBFwd + dCpf / (1 - HB.Cpf) * (S.XFwd - S.XPMBFwd);
    };
    // A step that would cross the body's ends or take them (or the midship) into the last tenth
    // of the run or the entrance builds no hull to learn from: it is shortened towards the last
    // trial.
    const auto Folded = [&] {
      // For a hull from 0 to 100 with a body from 40 to 60 the limits are 4 and 96, and the body
      // must stay longer than 0.1. The conditions are negated as a whole, so a NaN position also
      // counts as folded.
      const double Aft = S.XAft + (S.XPMBAft - S.XAft) / 10, Fwd = S.XFwd - (S.XFwd - S.XPMBFwd) / 10;
      return HasPMB() ? !(Aft < PA && PA + 1e-3 * L < PF && PF < Fwd) : !(Aft < (PA + PF) / 2 && (PA + PF) / 2 < Fwd);
    };
    Ends();
    // Twenty halvings leave about a millionth of the step. The halved request stays the current
    // one, so Measured below pairs the hull's answer with what was really built.
    for (int Halved = 0; Halved < 20 && Folded() && Requests.Halve(); ++Halved) Ends();
    const THydrostaticsSummary H = PlaceAndEvaluate(PA, PF);
    const double CpAch = CpOfDisplacement(H.Displacement);
    Requests.Measured(CpAch, H.X / L);
    Line("%d: dCp:%0.3f; dLCB: %0.3f", Step, CpAch - T, H.X - ANewLCB);
    if (DisplacementMet(ANewDisplacement, H.Displacement) && LCBMet(ANewLCB, H.X)) break;
    // Each miss is counted in its own tolerances so that the two can be added: 5 off in
    // displacement at a tolerance of 1 and 0.2 off in the centre at 0.1 make 5 + 2 = 7.
    if (!Guard.Continue(std::fabs(H.Displacement - ANewDisplacement) / FDisplacementTolerance +
                        std::fabs(H.X - ANewLCB) / FLCBTolerance))
      break;
  }
}

void TCFTHullVariation::LackenbyDisplacementChange(double ANewDisplacement) {
  CollectCurrentState();
  const TSectionAreaSummary& S = FCurrentSectionAreaSummary;
  const TEndShapes E(S, VariationContext);
  RequireNotFull(1 - 2 * E.Xa, VariationContext, "Centroid fraction of the run 1 - 2xa");
  RequireNotFull(1 - 2 * E.Xf, VariationContext, "Centroid fraction of the entrance 1 - 2xf");
  const double T = CpOfDisplacement(ANewDisplacement);
  double CpReq = T;
  TStepGuard Guard(*this);
  // Captures the object and not the shift, so this one function follows every call of
  // SetLackenbyChanges in the loop.
  const TTransformationFunction Move = [this](const TMVector& V) { return TMVector{LackenbyMove(V.X), V.Y, V.Z}; };
  for (int Step = 0;; ++Step) {
    // Both ends are asked for the same relative change of Cp, measured from the starting hull and
    // not from the last trial. From 0.70 to 0.714 it is 0.02; with a centroid fraction of 0.35 and
    // a run of 40 the change is 0.02 / 0.3 * 40 = 2.67.
    SetLackenbyChanges((CpReq - S.Cp) / (S.Cp * (1 - 2 * E.Xa)) * (S.XPMBAft - S.XAft),
                       (CpReq - S.Cp) / (S.Cp * (1 - 2 * E.Xf)) * (S.XFwd - S.XPMBFwd));
    FTransformationControl->Transform(Move, true);
    const THydrostaticsSummary H = FTransformationControl->Hydrostatics();
    const double CpAch = CpOfDisplacement(H.Displacement);
    GlobalConsole->Writeln("%d: dCp:%0.3f", Step, CpAch - T);
    if (DisplacementMet(ANewDisplacement, H.Displacement)) break;
    if (!Guard.Continue(std::fabs(H.Displacement - ANewDisplacement))) break;
    CpReq += T - CpAch;
  }
}

void TCFTHullVariation::LackenbyDisplacementLCBChange(double ANewDisplacement, double ANewLCB) {
  CollectCurrentState();
  const TSectionAreaSummary& S = FCurrentSectionAreaSummary;
  const TEndShapes E(S, VariationContext);
  const double Ca = S.CpRun, Cf = S.CpEntrance, xa = E.Xa, xf = E.Xf;
  RequireNotFull(1 - 2 * xa, VariationContext, "Centroid fraction of the run 1 - 2xa");
  RequireNotFull(1 - 2 * xf, VariationContext, "Centroid fraction of the entrance 1 - 2xf");
  const double La = S.XPMBAft - S.XAft, Lp = S.XPMBFwd - S.XPMBAft, Lf = S.XFwd - S.XPMBFwd;
  const double L = S.XFwd - S.XAft;
  // Put together from the parts, the body counting as full, so that it fits the end coefficients
  // used below. Lengths 40, 20 and 40 with end coefficients 0.60 and 0.65 give (24 + 20 + 26) /
  // 100 = 0.70.
  const double Cp0 = (La * Ca + Lp + Lf * Cf) / L;
  // xa and xf are measured outwards from the middle body, hence 1 - xa for the run. With the hull
  // from 0 to 100, those lengths, xa 0.35 and xf 0.40, the centroids are 26, 50 and 76, and the
  // centre is (24 * 26 + 20 * 50 + 26 * 76) / 70 = 51.43.
  const double LCB0 = ((S.XAft + (1 - xa) * La) * La * Ca + Lp * S.XMid + (S.XPMBFwd + xf * Lf) * Lf * Cf) / (L * Cp0);
  const double lcb0 = LCBFraction(S, LCB0, S.XMid);
  const double T = CpOfDisplacement(ANewDisplacement);
  double CpReq = T, LCBReq = ANewLCB;
  TStepGuard Guard(*this);
  const TTransformationFunction Move = [this](const TMVector& V) { return TMVector{LackenbyMove(V.X), V.Y, V.Z}; };
  for (int Step = 0;; ++Step) {
    const double dCp = CpReq - Cp0, dL = LCBFraction(S, LCBReq, S.XMid) - lcb0;
    double dCpa = 0, dCpf = 0;
    LackenbyEndChanges(Cp0, dCp, lcb0, dL, E.Ha, E.Hf, dCpa, dCpf);
    SetLackenbyChanges(dCpa / ((1 - 2 * xa) * Ca) * La, dCpf / ((1 - 2 * xf) * Cf) * Lf);
    FTransformationControl->Transform(Move, true);
    const THydrostaticsSummary H = FTransformationControl->Hydrostatics();
    const double CpAch = CpOfDisplacement(H.Displacement);
    // Each request is corrected by its own miss. Doing so before the tests is harmless, since the
    // tests compare the measured values and not the requests.
    CpReq += T - CpAch;
    LCBReq += ANewLCB - H.X;
    GlobalConsole->Writeln("%d: dCp:%0.3f; dLCB: %0.3f", Step, CpAch - T, H.X - ANewLCB);
    if (DisplacementMet(ANewDisplacement, H.Displacement) && LCBMet(ANewLCB, H.X)) break;
    if (!Guard.Continue(std::fabs(H.Displacement - ANewDisplacement) / FDisplacementTolerance +
                        std::fabs(H.X - ANewLCB) / FLCBTolerance))
      break;
  }
}

double TCFTHullVariation::MidshipSearch(double ANewDisplacement, double ANewLCB, double ANewPMB) {
  CollectCurrentState();
  const TSectionAreaSummary& S = FCurrentSectionAreaSummary;
  CheckTransformationLengths(S, VariationContext);
  Line("");
  Line("Finding Optimal XMid which will balance changes in hull ends");
  TXMidSearch Search(CpOfDisplacement(ANewDisplacement), ANewLCB, ANewPMB, S);
  // The unknown is an offset from the present midship, bracketed by the hull's two ends: 50 to -50
  // for a midship in the middle of a hull of 100.
  TZtBrent Brent(S.XFwd - S.XMid, S.XAft - S.XMid, 0);
  double x = Brent.FirstIteration();
  int Count = 0;
  while (!Brent.Completed() && Count < FMaxSteps) {
    const double Balance = Search.FXMid(x);
    x = Brent.NextIteration(Balance);
    Line("%d - %0.3f: %0.3f, %0.3f, %0.3f", ++Count, x, Search.dCpFwd(), Search.dCpAft(), 0.0);
  }
  Line("");
  // Turns the offset into a position. A search that ran out of steps also returns its last
  // proposal; whether the targets can be met from there shows in the loops that follow.
  return (S.XPMBAft + S.XPMBFwd) / 2 + x;
}

double TCFTHullVariation::PMBSearch(double ANewDisplacement, double ANewLCB, double ANewXMid) {
  CollectCurrentState();
  const TSectionAreaSummary& S = FCurrentSectionAreaSummary;
  CheckTransformationLengths(S, VariationContext);
  const double La = S.XPMBAft - S.XAft, Lf = S.XFwd - S.XPMBFwd, Lp = S.XPMBFwd - S.XPMBAft;
  Line("");
  Line("Finding Optimal PMB which will balance changes in hull ends");
  TPMBSearch Search(CpOfDisplacement(ANewDisplacement), ANewLCB, ANewXMid, S);
  // The unknown is the change of the body's length. A body growing about its centre takes half on
  // each side, so with a run of 40 and an entrance of 30 a growth of 60 uses up the entrance. The
  // result is returned as a full length, which Change halves about the midship.
  TZtBrent Brent(2 * std::min(La, Lf), S.XAft - S.XFwd, 0);
  double x = Brent.FirstIteration();
  int Count = 0;
  while (!Brent.Completed() && Count < FMaxSteps) {
    const double Balance = Search.FPMB(x);
    x = Brent.NextIteration(Balance);
    GlobalConsole->Writeln("%d - %0.3f: %0.3f, %0.3f, %0.3f", ++Count, x, Search.dCpFwd(), Search.dCpAft(), 0.0);
  }
  Line("");
  return Lp + x;
}

// ---------------------------------------------------------------------------------------------
// The range of the regions

double TCFTHullVariation::RegionMargin(TCFTTransformationRegion* ARegion, double AValue) {
  // Builds the hull for this magnitude and leaves it there. The region's curves are updated before
  // the limits are read, since the margin is taken from them; a negative margin means a limit has
  // been passed. FCurveLimits must exist, which ExploreRegion sees to.
  ARegion->SetTransformation(AValue);
  FTransformationControl->Transform(*FTransformationControl->Transformation(), true);
  TCNCurves& Curves = ARegion->InternalCurves();
  for (int I = 0; I < Curves.Count(); ++I)
    if (TCNCurve* C = Curves.GetCurve(I)) C->Update();
  return FCurveLimits->Update();
}

void TCFTHullVariation::ExploreRegion(TCFTTransformationRegion* ARegion, const char* AName, double B,
                                      const TMaxMin& ABox, TCFTHullVariationEndState& AMin,
                                      TCFTHullVariationEndState& AMax) {
  // Lives only while this region is explored and is released on both ways out, so no later step
  // can measure against another region's limits.
  FCurveLimits = std::make_unique<TCNCurveLimits>(ARegion->InternalCurves(), ABox);
  const std::string Name = AName;
  Line(std::string(Name == "Fwd" ? "Checking Forward" : "Checking Aft") + " Region Variation Range...");
  double LastValue = 0, LastMargin = 0;
  const TDoubleFunction Margin = [&](double V) {
    LastValue = V;
    return LastMargin = RegionMargin(ARegion, V);
  };
  // The root search stops within its tolerance of the sign change, on either side of it. Just
  // past a face a sample sits a hair beyond it, which does no harm; just past a fold the curve
  // has already turned back and the hull built on it breaks. The limit is taken on the
  // admissible side, stepping back towards the unmoved region (whose margin is the largest
  // double) until no limit is passed by more than the move tolerance.
  const auto Admissible = [&](double Root) {
    // The hull is built again only if the search did not finish on its root, so that LastMargin
    // truly belongs to this value.
    if (LastValue != Root) Margin(Root);
    // The step doubles, so even a distant fault is left behind quickly: from 0.5 the twelfth step
    // arrives at 0.0905 and the thirteenth is cut off at 0, the unmoved region, which ends the
    // loop.
    for (double Step = 1e-4; LastMargin < -1e-4 && Root != 0; Step *= 2) {
      Root = Root > 0 ? std::max(Root - Step, 0.0) : std::min(Root + Step, 0.0);
      Margin(Root);
    }
    return Root;
  };
  try {
    // The limits are looked for within half the breadth to either side of the unmoved region.
    // Minimum and maximum here mean the control value, which need not be the order of the
    // fullness; IdentifyRange sorts that out.
    AMin.ControlValue = Admissible(FindValueBrent(fvoFinalEvaluation, -B / 2, 0, 0, Margin));
    AMax.ControlValue = Admissible(FindValueBrent(fvoFinalEvaluation, 0, B / 2, 0, Margin));
  } catch (...) {
    FCurveLimits.reset();
    throw;
  }
  Line("   " + Name + " Region Min Value: %0.3f", AMin.ControlValue);
  Line("   " + Name + " Region Max Value: %0.3f", AMax.ControlValue);
  Line("");
  FCurveLimits.reset();
}

TCFTHydrostaticLimits TCFTHullVariation::IdentifyRange() {
  if (!FAftRegion || !FFwdRegion)
    throw Exception("TCFTHullVariation - The hull has no transformation regions for its ends");
  const double Rho = WaterDensity();
  // The record starts afresh, its first entry being the unchanged hull with both controls at 0.
  FIterations.Clear();
  TCFTHydrostaticLimits Limits;
  TCFTDependantHydrostaticsModel& Model = FDependantHydrostaticsModel;
  CollectCurrentState();
  const TSectionAreaSummary S = FCurrentSectionAreaSummary;
  FIterations.Add(FCurrentHydrostatics, S, 0, 0);
  const double B = S.Breadth;
  // The limit box of both regions: the hull as it stands.
  const TMaxMin Box = FTransformationControl->Size();

  if (HasPMB()) {
    ExploreRegion(FFwdRegion, "Fwd", B, Box, FFwdRegionMinimum, FFwdRegionMaximum);
    ExploreRegion(FAftRegion, "Aft", B, Box, FAftRegionMinimum, FAftRegionMaximum);
    Line("Calculating Region Hydrostatics for Minimum range of control values...");
    const TSectionAreaSummary Min = EvaluateEnds(FAftRegionMinimum.ControlValue, FFwdRegionMinimum.ControlValue);
    FFwdRegionMinimum.Cp = Min.CpEntrance, FFwdRegionMinimum.LCB = Min.LCBEntrance;
    FAftRegionMinimum.Cp = Min.CpRun, FAftRegionMinimum.LCB = Min.LCBRun;
    Line("   Forward Region Min Hydrostatics: Cp: %0.3f; LCB: %0.3f", Min.CpEntrance, Min.LCBEntrance);
    Line("       Aft Region Min Hydrostatics: Cp: %0.3f; LCB: %0.3f", Min.CpRun, Min.LCBRun);
    Line("");
    Line("Calculating Region Hydrostatics for Maximum range of control values...");
    const TSectionAreaSummary Max = EvaluateEnds(FAftRegionMaximum.ControlValue, FFwdRegionMaximum.ControlValue);
    FFwdRegionMaximum.Cp = Max.CpEntrance, FFwdRegionMaximum.LCB = Max.LCBEntrance;
    FAftRegionMaximum.Cp = Max.CpRun, FAftRegionMaximum.LCB = Max.LCBRun;
    Line("   Forward Region Max Hydrostatics: Cp: %0.3f; LCB: %0.3f", Max.CpEntrance, Max.LCBEntrance);
    Line("       Aft Region Max Hydrostatics: Cp: %0.3f; LCB: %0.3f", Max.CpRun, Max.LCBRun);
    Line("");
    // From here on the minimum is the end with the smaller prismatic coefficient, even where its
    // control value is the larger. RegionsDisplacementChange relies on this when it picks the
    // limits for a smaller or larger displacement.
    if (FAftRegionMinimum.Cp > FAftRegionMaximum.Cp) {
      std::swap(FAftRegionMinimum, FAftRegionMaximum);
      Line(" Aft Region Limits Swapped");
    }
    if (FFwdRegionMinimum.Cp > FFwdRegionMaximum.Cp) {
      std::swap(FFwdRegionMinimum, FFwdRegionMaximum);
      Line(" Fwd Region Limits Swapped");
    }
    const double La = S.XPMBAft - S.XAft, Lp = S.XPMBFwd - S.XPMBAft, Lf = S.XFwd - S.XPMBFwd;
    const double Amax = S.MaxSectionArea;
    // A middle body keeps the two ends apart, so the mixed pairs of limits are composed from the
    // two trials above and not built. With a section of 200, lengths 20, 40 and 40 and
    // coefficients 0.60 and 0.65 the volume is 200 * (20 + 24 + 26) = 14000.
    auto Body = [&](const TCFTHullVariationEndState& Aft, const TCFTHullVariationEndState& Fwd, double& V, double& X) {
      V = Amax * (Lp + La * Aft.Cp + Lf * Fwd.Cp);
      X = Amax * (Lp * S.XMid + La * Aft.Cp * Aft.LCB + Lf * Fwd.Cp * Fwd.LCB) / V;
    };
    Body(FAftRegionMinimum, FFwdRegionMinimum, Model.Vm, Model.Xm);
    Body(FAftRegionMinimum, FFwdRegionMaximum, Model.V, Model.X);
    Model.Vf = Model.V - Model.Vm;
    // Centroid of the added volume alone, from the difference of the moments: 14000 at 51 growing
    // to 15000 at 52.6 gives (789000 - 714000) / 1000 = 75.
    Model.Xf = Model.Vf != 0 ? (Model.V * Model.X - Model.Vm * Model.Xm) / Model.Vf : 0;
    // V and X serve as working values in this branch and end up holding this mixed pair. Without a
    // middle body they hold the hull with both regions at their maximum, and it is there that
    // RegionsDisplacementChange reads V.
    Body(FAftRegionMaximum, FFwdRegionMinimum, Model.V, Model.X);
    Model.Va = Model.V - Model.Vm;
    Model.Xa = Model.Va != 0 ? (Model.V * Model.X - Model.Vm * Model.Xm) / Model.Va : 0;
    const double Vm = Model.Vm, Vf = Model.Vf, Va = Model.Va;
    Limits.MinDisplacement = {Vm * Rho / 1000, Model.Xm};
    Limits.MaxDisplacement = {(Vm + Vf + Va) * Rho / 1000,
                              (Vm * Model.Xm + Vf * Model.Xf + Va * Model.Xa) / (Vm + Vf + Va)};
    // The extremes of the centre come from opposite settings: a full run with a fine entrance
    // draws it aft, the reverse draws it forward.
    Limits.MinLCB = {(Vm + Va) * Rho / 1000, (Vm * Model.Xm + Va * Model.Xa) / (Vm + Va)};
    Limits.MaxLCB = {(Vm + Vf) * Rho / 1000, (Vm * Model.Xm + Vf * Model.Xf) / (Vm + Vf)};
    Line("");
  } else {
    ExploreRegion(FFwdRegion, "Fwd", B, Box, FFwdRegionMinimum, FFwdRegionMaximum);
    // Puts the forward end back before the aft one is explored, so that the aft limits are found
    // on a hull moved at one end only.
    FFwdRegion->SetTransformation(0);
    FTransformationControl->Transform(*FTransformationControl->Transformation(), false);
    ExploreRegion(FAftRegion, "Aft", B, Box, FAftRegionMinimum, FAftRegionMaximum);
    struct TStage {
      TSectionAreaSummary S;
      double Volume = 0, LCB = 0;
    };
    auto Stage = [&](const char* ATitle, double AAft, double AFwd) {
      GlobalConsole->Writeln(std::string(ATitle));
      TStage R;
      R.S = EvaluateEnds(AAft, AFwd);
      R.Volume = R.S.Volume, R.LCB = R.S.LCB;
      GlobalConsole->Writeln(std::string(" "));
      return R;
    };
    // Without a middle body the four pairs of limits are each built and measured: both minimum,
    // aft maximum, forward maximum, both maximum. The coefficients of the ends are then taken from
    // the first and the last.
    TStage S1 = Stage("   Hydrostatics Model Build Stage 1", FAftRegionMinimum.ControlValue, FFwdRegionMinimum.ControlValue);
    TStage S2 = Stage("   Hydrostatics Model Build Stage 2", FAftRegionMaximum.ControlValue, FFwdRegionMinimum.ControlValue);
    TStage S3 = Stage("   Hydrostatics Model Build Stage 3", FAftRegionMinimum.ControlValue, FFwdRegionMaximum.ControlValue);
    TStage S4 = Stage("   Hydrostatics Model Confirmation Stage 4", FAftRegionMaximum.ControlValue,
                      FFwdRegionMaximum.ControlValue);
    FFwdRegionMinimum.Cp = S1.S.CpEntrance, FFwdRegionMinimum.LCB = S1.S.LCBEntrance;
    FAftRegionMinimum.Cp = S1.S.CpRun, FAftRegionMinimum.LCB = S1.S.LCBRun;
    FFwdRegionMaximum.Cp = S4.S.CpEntrance, FFwdRegionMaximum.LCB = S4.S.LCBEntrance;
    FAftRegionMaximum.Cp = S4.S.CpRun, FAftRegionMaximum.LCB = S4.S.LCBRun;
    const bool AftReversed = FAftRegionMinimum.Cp > FAftRegionMaximum.Cp;
    const bool FwdReversed = FFwdRegionMinimum.Cp > FFwdRegionMaximum.Cp;
    // When a region's limits change places, the stages must be renamed with them. A reversed run
    // turns the stage with both at minimum into the one with the aft at maximum, so 1 changes with
    // 2 and 3 with 4; a reversed entrance pairs 1 with 3 and 2 with 4.
    if (AftReversed && FwdReversed) {
      std::swap(FAftRegionMinimum, FAftRegionMaximum);
      std::swap(FFwdRegionMinimum, FFwdRegionMaximum);
      std::swap(S1, S4);
      std::swap(S2, S3);
      Line(" Fwd and Aft Region Limits Swapped");
    } else if (AftReversed) {
      std::swap(FAftRegionMinimum, FAftRegionMaximum);
      std::swap(S1, S2);
      std::swap(S3, S4);
      Line(" Aft Region Limits Swapped");
    } else if (FwdReversed) {
      std::swap(FFwdRegionMinimum, FFwdRegionMaximum);
      std::swap(S1, S3);
      std::swap(S2, S4);
      Line(" Fwd Region Limits Swapped");
    }
    Model.Vm = S1.Volume, Model.Xm = S1.LCB;
    Model.Va = S2.Volume - Model.Vm;
    Model.Xa = Model.Va != 0 ? (S2.Volume * S2.LCB - Model.Vm * Model.Xm) / Model.Va : 0;
    Model.Vf = S3.Volume - Model.Vm;
    Model.Xf = Model.Vf != 0 ? (S3.Volume * S3.LCB - Model.Vm * Model.Xm) / Model.Vf : 0;
    // Measured with both regions at maximum, not added up from the parts; the displacement search
    // uses it as the value at its far end.
    Model.V = S4.Volume, Model.X = S4.LCB;
    Limits.MinDisplacement = {S1.Volume * Rho / 1000, S1.LCB};
    Limits.MinLCB = {S2.Volume * Rho / 1000, S2.LCB};
    Limits.MaxLCB = {S3.Volume * Rho / 1000, S3.LCB};
    Limits.MaxDisplacement = {S4.Volume * Rho / 1000, S4.LCB};
    Line("   Hull Hydrostatics Extreme Range:");
    Line("     Displacement [%0.3f, %0.3f]", Limits.MinDisplacement.Displacement, Limits.MaxDisplacement.Displacement);
    Line("     LCB          [%0.3f, %0.3f]", Limits.MinLCB.LCB, Limits.MaxLCB.LCB);
    Line("");
  }
  // Lets the region-driven changes use these limits and the model without exploring again.
  FBracketsIdentified = true;
  return Limits;
}

TCFTHydrostaticLimits TCFTHullVariation::SearchVariationRange() {
  // The exploration has to move the hull, so it runs in a transformation that is abandoned on
  // success as well and leaves no state. The limits, the model and the record of trials stay in
  // the members.
  FTransformationControl->BeginTransformation();
  TCFTHydrostaticLimits Result;
  try {
    Result = IdentifyRange();
  } catch (...) {
    FTransformationControl->AbandonTransformation();
    FindHandles();
    throw;
  }
  FTransformationControl->AbandonTransformation();
  // Abandoning builds the transformation anew, and with it every handle.
  FindHandles();
  return Result;
}

// ---------------------------------------------------------------------------------------------
// The region-driven changes

void TCFTHullVariation::SearchRegions(bool ASearchAft, bool ASearchFwd, double AAft, double AFwd, double ACpAft,
                                      double ACpFwd) {
  if (!ASearchAft && !ASearchFwd) {
    EvaluateEnds(AAft, AFwd);
    return;
  }
  // Two independent searches share each trial: one hull is built for both controls, the run's
  // coefficient feeds the aft search and the entrance's the forward one.
  TZtBrent AftSearch(FAftRegionMinimum.ControlValue, FAftRegionMinimum.Cp, FAftRegionMaximum.ControlValue,
                     FAftRegionMaximum.Cp, ACpAft);
  TZtBrent FwdSearch(FFwdRegionMinimum.ControlValue, FFwdRegionMinimum.Cp, FFwdRegionMaximum.ControlValue,
                     FFwdRegionMaximum.Cp, ACpFwd);
  AftSearch.SetGuardBrackets(true);
  FwdSearch.SetGuardBrackets(true);
  double a = ASearchAft ? AftSearch.FirstIteration() : AAft;
  double f = ASearchFwd ? FwdSearch.FirstIteration() : AFwd;
  // NaN differs from every number, so the final evaluation below also takes place when the loop
  // built no hull at all.
  double EvaluatedA = std::numeric_limits<double>::quiet_NaN(), EvaluatedF = EvaluatedA;
  for (int Step = 0; Step < FMaxSteps; ++Step) {
    // Taken before the trial, so a finished search is not advanced again and its control stays at
    // the value found while the other goes on.
    const bool AftDone = !ASearchAft || AftSearch.Completed(), FwdDone = !ASearchFwd || FwdSearch.Completed();
    if (AftDone && FwdDone) break;
    const TSectionAreaSummary S = EvaluateEnds(a, f);
    EvaluatedA = a, EvaluatedF = f;
    if (!AftDone) a = AftSearch.NextIteration(S.CpRun);
    if (!FwdDone) f = FwdSearch.NextIteration(S.CpEntrance);
  }
  // The hull ends at the magnitudes the searches settled on.
  if (a != EvaluatedA || f != EvaluatedF) EvaluateEnds(a, f);
}

void TCFTHullVariation::RegionsDisplacementChange(double ANewDisplacement) {
  if (!FBracketsIdentified) IdentifyRange();
  const TSectionAreaSummary& S = FCurrentSectionAreaSummary;
  const double Rho = WaterDensity();
  const double T = CpOfDisplacement(ANewDisplacement), dCp = T - S.Cp;
  if (HasPMB()) {
    const double L = S.XFwd - S.XAft, La = S.XPMBAft - S.XAft, Lf = S.XFwd - S.XPMBFwd, Lp = S.XPMBFwd - S.XPMBAft;
    // The middle body is full already, so the ends must carry the whole change. For a change of
    // 0.01 over a length of 100 with a body of 20, each end rises by 0.01 * 100 / 80 = 0.0125.
    const double g = dCp * L / (L - Lp);
    double CpaT = S.CpRun + g, CpfT = S.CpEntrance + g;
    double Aft = FAftRegionCurrent.ControlValue, Fwd = FFwdRegionCurrent.ControlValue;
    bool SearchAft = dCp != 0, SearchFwd = dCp != 0;
    if (dCp != 0) {
      const bool Less = dCp < 0;
      const TCFTHullVariationEndState& AftLimit = Less ? FAftRegionMinimum : FAftRegionMaximum;
      const TCFTHullVariationEndState& FwdLimit = Less ? FFwdRegionMinimum : FFwdRegionMaximum;
      // Beyond the limit in the direction of the change only: below the minimum when less is
      // asked, above the maximum when more is.
      auto Out = [Less](double Target, double Limit) { return Less ? Target < Limit : Target > Limit; };
      const char* LimitCase = Less
                                  ? "Requested Displacement is less than can be achieved, applying minimum displacement case"
                                  : "Requested Displacement is greater than can be achieved, applying maximum displacement case";
      bool ApplyLimits = false;
      const bool AftOut = Out(CpaT, AftLimit.Cp), FwdOut = Out(CpfT, FwdLimit.Cp);
      if (AftOut && FwdOut) {
        ApplyLimits = true;
      } else if (AftOut) {
        Aft = AftLimit.ControlValue;
        CpaT = AftLimit.Cp;
        // The aft end stays at its limit and the forward end takes the rest. A change of 0.01 over
        // 100 needs 1.0; a run of 40 that can rise by 0.005 gives 0.2, so an entrance of 40 must
        // rise by 0.8 / 40 = 0.02. If that is beyond its limit too, both ends go to their limits.
        CpfT = (dCp * L - (AftLimit.Cp - FAftRegionCurrent.Cp) * La) / Lf + S.CpEntrance;
        if (Out(CpfT, FwdLimit.Cp)) {
          ApplyLimits = true;
        } else {
          Line(Less ? "Aft Region is at minimum limit" : "Aft Region is at maximum limit");
          SearchAft = false;
        }
      } else if (FwdOut) {
        Fwd = FwdLimit.ControlValue;
        CpfT = FwdLimit.Cp;
        CpaT = (dCp * L - (FwdLimit.Cp - FFwdRegionCurrent.Cp) * Lf) / La + S.CpRun;
        if (Out(CpaT, AftLimit.Cp)) {
          ApplyLimits = true;
        } else {
          Line(Less ? "Forward Region is at minimum limit" : "Forward Region is at maximum limit");
          SearchFwd = false;
        }
      }
      if (ApplyLimits) {
        Line(LimitCase);
        Aft = AftLimit.ControlValue;
        Fwd = FwdLimit.ControlValue;
        SearchAft = SearchFwd = false;
        // Set here, it also keeps CheckRegionsDisplacement from reporting the same miss a second
        // time.
        FTargetsMet = false;
      }
    }
    Line("Requesting: [%0.3f, %0.3f]", CpaT, CpfT);
    SearchRegions(SearchAft, SearchFwd, Aft, Fwd, CpaT, CpfT);
    return;
  }
  // A hull with a midship only: both regions driven together towards their limits.
  if (dCp == 0) {
    EvaluateWithHydrostatics(FAftRegionCurrent.ControlValue, FFwdRegionCurrent.ControlValue);
    return;
  }
  const bool More = dCp > 0;
  const TCFTHullVariationEndState& AftLimit = More ? FAftRegionMaximum : FAftRegionMinimum;
  const TCFTHullVariationEndState& FwdLimit = More ? FFwdRegionMaximum : FFwdRegionMinimum;
  const double AtLimit = (More ? FDependantHydrostaticsModel.V : FDependantHydrostaticsModel.Vm) * Rho / 1000;
  // One unknown drives both regions: 0 is the hull as collected and 1 has both at their limits. At
  // 0.5, limits of 0.8 and -0.6 give controls of 0.4 and -0.3.
  TZtBrent Search(0, S.Volume * Rho / 1000, 1, AtLimit, ANewDisplacement);
  Search.SetGuardBrackets(true);
  double t = Search.FirstIteration();
  double Evaluated = std::numeric_limits<double>::quiet_NaN();
  for (int Step = 0; Step < FMaxSteps && !Search.Completed(); ++Step) {
    const THydrostaticsSummary H = EvaluateWithHydrostatics(t * AftLimit.ControlValue, t * FwdLimit.ControlValue);
    Evaluated = t;
    t = Search.NextIteration(H.Displacement);
  }
  if (t != Evaluated) EvaluateWithHydrostatics(t * AftLimit.ControlValue, t * FwdLimit.ControlValue);
}

// The region searches settle on the end prismatics their linear model asks for, which need not
// give the displacement: the hull they leave (the last trial, kept) is measured against it. A
// limit case has said already that the displacement is beyond the regions.
void TCFTHullVariation::CheckRegionsDisplacement(double ANewDisplacement) {
  const double Achieved = FTransformationControl->Hydrostatics().Displacement;
  if (DisplacementMet(ANewDisplacement, Achieved) || !FTargetsMet) return;
  FTargetsMet = false;
  Line("Target not met: the regions reached a displacement of %0.3f for %0.3f", Achieved, ANewDisplacement);
}

void TCFTHullVariation::RegionsDisplacementLCBChange(double ANewLCB, double ANewDisplacement) {
  if (!FBracketsIdentified) IdentifyRange();
  const TCFTDependantHydrostaticsModel& M = FDependantHydrostaticsModel;
  CheckRegionsModel(M);
  const double Rho = WaterDensity();
  // The reverse of the volume times density over 1000 used for the limits: at a density of 1025 a
  // displacement of 14350 is a volume of 14000.
  const double Vt = ANewDisplacement * 1000 / Rho;
  double VReq = Vt, LCBReq = ANewLCB;
  int OutOfRange = 0;
  double Aft = 0, Fwd = 0, ClampedFwd = 0, ClampedAft = 0;
  TStepGuard Guard(*this);
  for (;;) {
    // Solves volume and moment for the share of each region's range. With Vm 14000 at 51, Vf 1000
    // at 75, Va 1000 at 25 and a request of 15000 at 51.6, phf is (774000 - 714000 - 25000) /
    // 50000 = 0.7 and pha is 0.3.
    const double phf = (VReq * LCBReq - M.Vm * M.Xm - (VReq - M.Vm) * M.Xa) / ((M.Xf - M.Xa) * M.Vf);
    const double pha = (VReq - phf * M.Vf - M.Vm) / M.Va;
    const bool Out = phf < 0 || phf > 1 || pha < 0 || pha > 1;
    // Counts passes out of range in a row; a single pass within it starts the count again. Five in
    // a row end the loop and lead to the closest match below.
    OutOfRange = Out ? OutOfRange + 1 : 0;
    ClampedFwd = std::fabs(phf - Clamp01(phf));
    ClampedAft = std::fabs(pha - Clamp01(pha));
    // The shares are held between 0 and 1, so no trial leaves the explored limits however far the
    // corrected requests run.
    Fwd = FFwdRegionMinimum.ControlValue + Clamp01(phf) * (FFwdRegionMaximum.ControlValue - FFwdRegionMinimum.ControlValue);
    Aft = FAftRegionMinimum.ControlValue + Clamp01(pha) * (FAftRegionMaximum.ControlValue - FAftRegionMinimum.ControlValue);
    const THydrostaticsSummary H = EvaluateWithHydrostatics(Aft, Fwd);
    VReq += Vt - H.Volume;
    LCBReq += ANewLCB - H.X;
    if (OutOfRange >= 5) break;
    if (DisplacementMet(ANewDisplacement, H.Displacement) && LCBMet(ANewLCB, H.X)) return;
    if (!Guard.Continue(std::fabs(H.Displacement - ANewDisplacement) / FDisplacementTolerance +
                        std::fabs(H.X - ANewLCB) / FLCBTolerance))
      return;
  }
  Line("");
  Line("Hydrostatics Outside of Range - Searching for closest match...");
  Line("");
  FTargetsMet = false;
  FSubOptimalSearch.TargetVolume = Vt;
  FSubOptimalSearch.TargetLCB = ANewLCB;
  auto Error = [this](const THydrostaticsSummary& H) {
    // The centre's miss is weighted by 100 before squaring: 0.1 off in the centre counts as much
    // as 10 off in volume.
    const double dL = 100 * FSubOptimalSearch.TargetLCB - 100 * H.X, dV = FSubOptimalSearch.TargetVolume - H.Volume;
    return dL * dL + dV * dV;
  };
  // The limits are ordered by fullness and their control values may run the other way, while the
  // minimiser is given an ascending interval.
  const double AMin = std::min(FAftRegionMinimum.ControlValue, FAftRegionMaximum.ControlValue);
  const double AMax = std::max(FAftRegionMinimum.ControlValue, FAftRegionMaximum.ControlValue);
  const double FMin = std::min(FFwdRegionMinimum.ControlValue, FFwdRegionMaximum.ControlValue);
  const double FMax = std::max(FFwdRegionMinimum.ControlValue, FFwdRegionMaximum.ControlValue);
  // The region whose share lay further outside its range stays at the limit it was held to, and
  // the other one alone is searched for the smallest error. On a tie the forward region is held.
  if (ClampedFwd >= ClampedAft) {
    FSubOptimalSearch.FwdControlValue = Fwd;
    BrentMinimum(AMin, AMax, [&](double a) {
      FSubOptimalSearch.AftControlValue = a;
      return Error(EvaluateWithHydrostatics(a, FSubOptimalSearch.FwdControlValue));
    });
  } else {
    FSubOptimalSearch.AftControlValue = Aft;
    BrentMinimum(FMin, FMax, [&](double f) {
      FSubOptimalSearch.FwdControlValue = f;
      return Error(EvaluateWithHydrostatics(FSubOptimalSearch.AftControlValue, f));
    });
  }
}

} // namespace hulvane
