#pragma once
// Varies a Crossnet hull under form transformation to a requested displacement and, optionally,
// LCB, parallel-middle-body length and midship position. The handles are those of the
// transformation: the points at the ends of the parallel middle body (or at the midship section),
// the deck points beside them, and the aft and forward transformation regions, whose magnitudes
// deform the inner curves of the run and the entrance. The reasoning is that of the section-based
// changes (1-Cp stretches of the ends, Lackenby's balance of the ends, searches for the midship or
// the middle-body length that balance them), but every trial is a real transformation of the hull
// followed by its hydrostatics. Where the regions change the ends, their range is explored first
// and a linear model of volume and LCB in the two region magnitudes is built from it.
//
// One variation per change: made over the control, given rules, tolerances and console, Change
// called once. The change runs as one transformation of the control, ended with the caller's
// description; a change that raises abandons that transformation.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Formatting.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"
#include "transform/crossnet/CFTCurveLimits.h"

namespace hulvane {

class IConsoleInterface;
class TCFTTransformationControl;
class TCFTTransformationPoint;
class TCFTTransformationRegion;

enum TCFTHullTransformationConstraint : uint8_t { vcLCB, vcPMB, vcXMid };
using TCFTHullTransformationConstraints = TSmallSet<TCFTHullTransformationConstraint>;
enum TCFTVolumetricToleranceRule : uint8_t { vrDisplacement, vrCB };
enum TCFTDeckTransformationRule : uint8_t { drFixedToEnds, drProportional, drFixedToPMB };
enum TCFTEndsTransformationRule : uint8_t { erRegions, erLackenby };

// One end of the hull at one region magnitude.
struct TCFTHullVariationEndState {
  double ControlValue = 0, Cp = 0, LCB = 0;
};

// The hull's volume and LCB as linear in the two region fractions: Vm, Xm with both regions at
// their minimum; Vf, Xf (Va, Xa) the volume the forward (aft) region adds between its minimum and
// its maximum and the centroid of that addition; V, X the hull at both maxima.
struct TCFTDependantHydrostaticsModel {
  double V = 0, X = 0, Vm = 0, Xm = 0, Vf = 0, Xf = 0, Va = 0, Xa = 0;
};

// Raises when the model cannot be solved for a displacement and an LCB together: a region that
// adds no volume (Vf or Va of 0), or both adding theirs at one centroid (Xf = Xa).
void CheckRegionsModel(const TCFTDependantHydrostaticsModel& AModel);

struct TCFTSubOptimalSearch {
  double AftControlValue = 0, FwdControlValue = 0, TargetVolume = 0, TargetLCB = 0;
};

struct TCFTHydrostaticsLimitsState {
  double Displacement = 0, LCB = 0;
};

struct TCFTHydrostaticLimits {
  TCFTHydrostaticsLimitsState MinDisplacement, MaxDisplacement, MinLCB, MaxLCB;
};

// One evaluated trial of the region searches.
class TCFTHullVariationIteration {
public:
  double AftControl = 0, FwdControl = 0;
  THydrostaticsSummary Hydrostatics;
  TSectionAreaSummary SectionArea;
};

class TCFTHullVariationIterations {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCFTHullVariationIteration* GetIteration(int Index) const;
  void Add(const THydrostaticsSummary& AHydrostatics, const TSectionAreaSummary& ASectionArea, double AFwdControl,
           double AAftControl);
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TCFTHullVariationIteration>> FList;
};

class TCFTHullVariation {
public:
  explicit TCFTHullVariation(TCFTTransformationControl* ATransformationControl);
  ~TCFTHullVariation();
  TCFTHullVariation(const TCFTHullVariation&) = delete;
  TCFTHullVariation& operator=(const TCFTHullVariation&) = delete;

  // The change as one new state named ADescription. The displacement is always a target.
  void Change(double ANewDisplacement, double ANewLCB, double ANewPMB, double ANewXMid,
              TCFTHullTransformationConstraints Constraints, const std::string& ADescription);
  // The current hull's hydrostatics and section area summary (at the body ends, else at the
  // midship); raises when the hull has neither.
  void CollectCurrentState();
  // The range the regions can reach, explored inside a transformation that is then abandoned:
  // the hull and the history are left as they were.
  TCFTHydrostaticLimits SearchVariationRange();

  void SetConsole(IConsoleInterface* Value) { FConsole = Value; }
  void SetDisplacementTolerance(double Value) { FDisplacementTolerance = Value; }
  void SetCBTolerance(double Value) { FCBTolerance = Value; }
  void SetLCBTolerance(double Value) { FLCBTolerance = Value; }
  void SetVolumetricToleranceRule(TCFTVolumetricToleranceRule Value) { FVolumetricToleranceRule = Value; }
  void SetDeckTransformationRule(TCFTDeckTransformationRule Value) { FDeckTransformationRule = Value; }
  void SetEndsTransformationRule(TCFTEndsTransformationRule Value) { FEndsTransformationRule = Value; }
  // Steps of one change loop before it gives up (and steps without progress).
  void SetMaxSteps(int Value) { FMaxSteps = Value; }

  double DisplacementTolerance() const { return FDisplacementTolerance; }
  double CBTolerance() const { return FCBTolerance; }
  double LCBTolerance() const { return FLCBTolerance; }
  TCFTVolumetricToleranceRule VolumetricToleranceRule() const { return FVolumetricToleranceRule; }
  TCFTDeckTransformationRule DeckTransformationRule() const { return FDeckTransformationRule; }
  TCFTEndsTransformationRule EndsTransformationRule() const { return FEndsTransformationRule; }
  bool BracketsIdentified() const { return FBracketsIdentified; }
  // False when the last change loop stopped without meeting its targets.
  bool TargetsMet() const { return FTargetsMet; }

  TCFTTransformationRegion* FwdRegion() const { return FFwdRegion; }
  TCFTTransformationRegion* AftRegion() const { return FAftRegion; }
  TCFTTransformationPoint* VertexPMBF() const { return FVertexPMBF; }
  TCFTTransformationPoint* VertexPMBA() const { return FVertexPMBA; }
  TCFTTransformationPoint* VertexPDF() const { return FVertexPDF; }
  TCFTTransformationPoint* VertexPDA() const { return FVertexPDA; }
  TCFTTransformationPoint* VertexXMid() const { return FVertexXMid; }
  TCFTTransformationPoint* VertexBow() const { return FVertexBow; }
  TCFTTransformationPoint* VertexStern() const { return FVertexStern; }
  double PMBA() const;
  double PMBF() const;
  double XMid() const;

  const THydrostaticsSummary& CurrentHydrostatics() const { return FCurrentHydrostatics; }
  const TSectionAreaSummary& CurrentSectionAreaSummary() const { return FCurrentSectionAreaSummary; }
  const TCFTDependantHydrostaticsModel& DependantHydrostaticsModel() const { return FDependantHydrostaticsModel; }
  const TCFTHullVariationEndState& FwdRegionMinimum() const { return FFwdRegionMinimum; }
  const TCFTHullVariationEndState& FwdRegionCurrent() const { return FFwdRegionCurrent; }
  const TCFTHullVariationEndState& FwdRegionMaximum() const { return FFwdRegionMaximum; }
  const TCFTHullVariationEndState& AftRegionMinimum() const { return FAftRegionMinimum; }
  const TCFTHullVariationEndState& AftRegionCurrent() const { return FAftRegionCurrent; }
  const TCFTHullVariationEndState& AftRegionMaximum() const { return FAftRegionMaximum; }
  const TCFTHullVariationIterations& Iterations() const { return FIterations; }
  const TCFTSubOptimalSearch& SubOptimalSearch() const { return FSubOptimalSearch; }

  // The X of a point under the Lackenby changes of the ends.
  double LackenbyMove(double X) const;
  // Sets the end changes, held where the shift of either end stays free of folds.
  void SetLackenbyChanges(double AAft, double AFwd);

private:
  template <class A, class... Args> void Line(std::string_view fmt, const A& a, const Args&... args) {
    Line(Format(fmt, a, args...));
  }
  void Line(const std::string& S);
  void Line(const char* S) { Line(std::string(S)); }
  // The regions and body points of the control's transformation as it is now: every end or
  // abandon of a transformation builds the handles anew.
  void FindHandles();
  bool HasPMB() const { return FVertexPMBA && FVertexPMBF; }
  TSectionAreaSummary ReadSummary();
  double CpOfDisplacement(double ADisplacement) const;
  bool DisplacementMet(double ATarget, double AAchieved) const;
  bool LCBMet(double ATarget, double AAchieved) const { return std::fabs(AAchieved - ATarget) < FLCBTolerance; }

  // The deck points by the deck rule for body ends taken from A0 to PA and from F0 to PF.
  void PlaceDeckPoints(double A0, double PA, double F0, double PF);
  void PlaceEnds(double PA, double PF);
  void PlaceMidship(double M);
  THydrostaticsSummary PlaceAndEvaluate(double PA, double PF);
  void SetRegions(double AAft, double AFwd);
  TSectionAreaSummary EvaluateEnds(double AAft, double AFwd);
  THydrostaticsSummary EvaluateWithHydrostatics(double AAft, double AFwd);
  double RegionMargin(TCFTTransformationRegion* ARegion, double AValue);
  // ABox: the hull's extent before any trial (a trial that moves only the curves leaves the hull
  // without a surface, and so without an extent of its own).
  void ExploreRegion(TCFTTransformationRegion* ARegion, const char* AName, double B, const TMaxMin& ABox,
                     TCFTHullVariationEndState& AMin, TCFTHullVariationEndState& AMax);

  void OneMinusCpDisplacementChange(double ANewDisplacement);
  void OneMinusCpDisplacementLCBChange(double ANewDisplacement, double ANewLCB);
  void LackenbyDisplacementChange(double ANewDisplacement);
  void LackenbyDisplacementLCBChange(double ANewDisplacement, double ANewLCB);
  double MidshipSearch(double ANewDisplacement, double ANewLCB, double ANewPMB);
  double PMBSearch(double ANewDisplacement, double ANewLCB, double ANewXMid);
  TCFTHydrostaticLimits IdentifyRange();
  void RegionsDisplacementChange(double ANewDisplacement);
  // Marks the targets as not met, saying so, when the hull as it now is misses the displacement.
  void CheckRegionsDisplacement(double ANewDisplacement);
  void RegionsDisplacementLCBChange(double ANewLCB, double ANewDisplacement);
  void SearchRegions(bool ASearchAft, bool ASearchFwd, double AAft, double AFwd, double ACpAft, double ACpFwd);

  // Counts the steps of a change loop by the error left; false when the loop is to give up
  // (after which "Target not met" has been written).
  class TStepGuard;

  IConsoleInterface* FConsole = nullptr;
  bool FBracketsIdentified = false;
  bool FTargetsMet = true;
  int FMaxSteps = 100;
  double FDisplacementTolerance = 1.0, FCBTolerance = 0.01, FLCBTolerance = 0.1;
  TCFTTransformationControl* FTransformationControl;
  TCFTTransformationRegion* FFwdRegion = nullptr;
  TCFTTransformationRegion* FAftRegion = nullptr;
  TCFTTransformationPoint *FVertexPMBF = nullptr, *FVertexPMBA = nullptr, *FVertexPDF = nullptr,
                          *FVertexPDA = nullptr, *FVertexXMid = nullptr, *FVertexBow = nullptr,
                          *FVertexStern = nullptr;
  double FLackenbyChangeAft = 0, FLackenbyChangeFwd = 0;
  TCFTVolumetricToleranceRule FVolumetricToleranceRule = vrDisplacement;
  TCFTDeckTransformationRule FDeckTransformationRule = drFixedToEnds;
  TCFTEndsTransformationRule FEndsTransformationRule = erRegions;
  TCFTDependantHydrostaticsModel FDependantHydrostaticsModel;
  THydrostaticsSummary FCurrentHydrostatics;
  TSectionAreaSummary FCurrentSectionAreaSummary;
  TCFTHullVariationEndState FFwdRegionMinimum, FFwdRegionCurrent, FFwdRegionMaximum;
  TCFTHullVariationEndState FAftRegionMinimum, FAftRegionCurrent, FAftRegionMaximum;
  std::unique_ptr<TCNCurveLimits> FCurveLimits;
  TCFTHullVariationIterations FIterations;
  TCFTSubOptimalSearch FSubOptimalSearch;
};

} // namespace hulvane
