#pragma once
// The monohull generator: a loft-surface node that turns the form curves of one side of a
// monohull into a full set of lines. Generation runs in stages (topology, manifold, initial
// tangents, design waterline ends, section area curve, design waterline, tangent update and
// refinement, area-matched generation sections, lofting); the last stage reached is a setting.
// The lofting order of sections, buttocks and waterlines is held by two loft sequences, one per
// end. The node is stored as a line-oriented text block and can write a project file of its
// curves and itself.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "hullgen/monohull/EdgeTangentRibbon.h"
#include "hydrostatics/SectionsSummary.h"

namespace hulvane {

class TBSpline;
class TCNMonohullGenerator;
class TCNMonohullTopology;
class TCNSectionGenerator;
class TCNWaterlineGenerator;
class TManifold;
class TSectionAreaGenerator;

// Generate always runs the topology stage and a later stage only when the setting reaches it.
enum TCNMonohullGeneratorStages : uint8_t {
  gsTopology,
  gsManifold,
  gsInitialTangents,
  gsInitialWaterline,
  gsSectionArea,
  gsWaterline,
  gsUpdateTangents,
  gsRefineTangents,
  gsGenerateSections,
  gsAll
};

enum TCNMonohullGeneratorConstraint : uint8_t {
  gcCp,
  gcLCB,
  gcCpAft,
  gcCpFwd,
  gcFOSAft, // the section area curve passes through the section at the aft end of the flat of side
  gcFOSFwd, // and at its forward end
  gcBulbArea,
  gcBulbVolume
};
using TCNMonohullGeneratorConstraints = TCNSet<TCNMonohullGeneratorConstraint, uint16_t>;

enum TCNMonohullGeneratorDebugDrawOption : uint8_t {
  doGeneratorCurves,
  doVertices,
  doEdges,
  doFaces,
  doSurfaceTangents,
  doWaterlineRefinementSections,
  doTangentRefinementSections,
  doGeneratedSections,
  doSections,
  doWaterlines,
  doButtocks
};
using TCNMonohullGeneratorDebugDrawOptions = TCNSet<TCNMonohullGeneratorDebugDrawOption, uint16_t>;

class TCNMonoHullGeneratorLoftSequence;

// The first lofting stage: buttocks or waterlines (sections come second or third).
class TCNMonohullGeneratorLoftStage1 {
public:
  explicit TCNMonohullGeneratorLoftStage1(TCNMonoHullGeneratorLoftSequence* ASequence) : FSequence(ASequence) {}
  void Initialise();
  void Assign(const TCNMonohullGeneratorLoftStage1& AStage);
  TCNLoftPlaneType Plane() const { return FPlane; }
  // lpX, an unknown value and the current plane are ignored; stage 2 moves off a plane it shares.
  void SetPlane(TCNLoftPlaneType Value);
  bool GenerateStage() const { return FGenerateStage; }
  void SetGenerateStage(bool Value);
  TCNSet<TCNLoftPlaneType, uint8_t> AvailablePlanes() const { return {lpY, lpZ}; }
  void WriteDataToFile(std::ostream& F) const;
  // Two lines, stored without the plane rules and without a change notice.
  void ReadDataFromFile(std::istream& F);

private:
  TCNMonoHullGeneratorLoftSequence* FSequence;
  bool FGenerateStage = true;
  TCNLoftPlaneType FPlane = lpZ;
};

class TCNMonohullGeneratorLoftStage2 {
public:
  explicit TCNMonohullGeneratorLoftStage2(TCNMonoHullGeneratorLoftSequence* ASequence) : FSequence(ASequence) {}
  void Initialise();
  void Assign(const TCNMonohullGeneratorLoftStage2& AStage);
  TCNLoftPlaneType Plane() const { return FPlane; }
  // Stage 1's plane, an unknown value and the current plane are ignored.
  void SetPlane(TCNLoftPlaneType Value);
  bool GenerateStage() const { return FGenerateStage; }
  void SetGenerateStage(bool Value);
  TCNSet<TCNLoftPlaneType, uint8_t> AvailablePlanes() const;
  void WriteDataToFile(std::ostream& F) const;
  void ReadDataFromFile(std::istream& F);

private:
  friend class TCNMonohullGeneratorLoftStage1;
  TCNMonoHullGeneratorLoftSequence* FSequence;
  bool FGenerateStage = true;
  TCNLoftPlaneType FPlane = lpX;
};

// The last stage lofts the family the first two leave.
class TCNMonohullGeneratorLoftStage3 {
public:
  explicit TCNMonohullGeneratorLoftStage3(TCNMonoHullGeneratorLoftSequence* ASequence) : FSequence(ASequence) {}
  void Initialise();
  void Assign(const TCNMonohullGeneratorLoftStage3& AStage);
  TCNLoftPlaneType Plane() const;
  bool GenerateStage() const { return FGenerateStage; }
  void SetGenerateStage(bool Value);
  void WriteDataToFile(std::ostream& F) const;
  void ReadDataFromFile(std::istream& F);

private:
  TCNMonoHullGeneratorLoftSequence* FSequence;
  bool FGenerateStage = true;
};

// The order and switches of the three lofting stages: by default waterlines, sections, buttocks.
// Every change through a setter marks the owning node changed.
class TCNMonoHullGeneratorLoftSequence {
public:
  explicit TCNMonoHullGeneratorLoftSequence(TCNNode* ANode);
  TCNMonoHullGeneratorLoftSequence(const TCNMonoHullGeneratorLoftSequence&) = delete;
  TCNMonoHullGeneratorLoftSequence& operator=(const TCNMonoHullGeneratorLoftSequence&) = delete;

  void Assign(const TCNMonoHullGeneratorLoftSequence& ASequence);
  void Initialise();
  // Five lines: "Stage1Plane=", "GenerateStage1Curves=", "Stage2Plane=", "GenerateStage2Curves=",
  // "GenerateStage3Curves=". Reading raises "TCNMonoHullGeneratorLoftSequence.ReadDataFromFile -
  // Unexpected end of file" when the lines run out.
  void WriteDataToFile(std::ostream& F) const;
  void ReadDataFromFile(std::istream& F);
  void Notify();

  TCNMonohullGeneratorLoftStage1& Stage1() { return FStage1; }
  TCNMonohullGeneratorLoftStage2& Stage2() { return FStage2; }
  TCNMonohullGeneratorLoftStage3& Stage3() { return FStage3; }
  const TCNMonohullGeneratorLoftStage1& Stage1() const { return FStage1; }
  const TCNMonohullGeneratorLoftStage2& Stage2() const { return FStage2; }
  const TCNMonohullGeneratorLoftStage3& Stage3() const { return FStage3; }
  TCNNode* Node() const { return FNode; }

private:
  TCNNode* FNode;
  TCNMonohullGeneratorLoftStage1 FStage1;
  TCNMonohullGeneratorLoftStage2 FStage2;
  TCNMonohullGeneratorLoftStage3 FStage3;
};

// The stage lines of a sequence as key lines, each key headed by APrefix ("Forward", "Aft"):
// "Stage1Plane=", "GenerateStage1Curves=", "Stage2Plane=", "GenerateStage2Curves=",
// "GenerateStage3Curves=". A sequence at its defaults (waterlines, sections, buttocks, each
// generated) writes nothing.
void WriteLoftSequenceKeys(std::ostream& F, const std::string& APrefix, const TCNMonoHullGeneratorLoftSequence& Q);
// One of those keys, upper-cased and without its prefix; false for any other key. The plane
// setters keep the stages apart.
bool ReadLoftSequenceKey(TCNMonoHullGeneratorLoftSequence& Q, const std::string& AKey, const std::string& AValue);

// One generated station.
struct TCNMonohullGeneratorSectionInfo {
  double FX = 0;
  double FSectionArea = 0;   // area of the generated section below the design draught, both sides
  double FNominalArea = 0;   // area of its nominal section
  double FRequestedArea = 0; // area asked of the section: the curve's, corrected for what the lofted hull loses
  double FCx = 0;
  // Held above its foot (where it leaves the keel, stem or stern profile), the section may hold
  // less than it was asked: what would bulge below the foot is cut away.
  bool FHeldAboveFoot = false;
};

class TCNMonohullGeneratorSectionsInfo {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  const TCNMonohullGeneratorSectionInfo& GetSection(int Index) const;
  void Clear() { FList.clear(); }
  void Add(double AX, double ASectionArea, double ANominalArea, double ARequestedArea, double ACx,
           bool AHeldAboveFoot = false);

private:
  std::vector<TCNMonohullGeneratorSectionInfo> FList;
};

// The station X of a generation section given in percent: -200 < P < -100 aft of the waterline
// towards the box's aft end, -100 <= P < 0 the run, 0 < P <= 100 the entrance, 100 < P <= 200
// forward of the waterline towards the box's forward end. False for any other value.
bool MonohullGenerationStation(double APercent, const TSectionAreaSummary& ASummary, const TMaxMin& ABox, double& AX);

// The design targets as stored: the constraint set and the raw target values behind it.
struct TCNMonohullGeneratorTargets {
  TCNMonohullGeneratorConstraints Constraints;
  double Cp = 0, LCB = 0, CpForward = 0, CpAft = 0, BulbArea = 0, BulbVolume = 0;
  bool operator==(const TCNMonohullGeneratorTargets&) const = default;
};

class TCNMonohullGenerator : public TCNLoftSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNMonohullGenerator", &TCNLoftSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNMonohullGenerator();
  ~TCNMonohullGenerator() override;

  // Copies the definition: curve references by name, station lists, both loft sequences, the
  // separate-ends flag, targets and constraints, draught, stage and refinement settings. The
  // generated geometry is not copied; the node is marked changed.
  void Assign(TCNMonohullGenerator& AGenerator);
  // Default station lists: the generation stations in percent and the multiples of 1 (or of
  // 1000 for curves longer than 1000) strictly inside the curves' box.
  void InitialiseIntersects();
  // Runs the stages up to UpdateStages; the topology exists only while this runs.
  void Generate();
  // The section area curve's area at X; raises "TCNMonohullGenerator.GetSectionArea - Section
  // Area Function not defined" without a section area curve.
  double GetSectionArea(double X) const;

  // TCNNode
  void DoUpdate() override;
  void Invalidate() override { FUpdated = false; }
  bool Updated() override { return FUpdated; }
  void Draw(IGraphics& View) override;
  // "Name=", "Draught=", "NumCurves=" and the curve names, then the four station lists.
  void WriteDataToFile(std::ostream& F) override;
  // Reads by position. Raises "TCNMonohullGenerator.ReadDataFromFile - Unexpected end of file"
  // when the block ends early, the conversion errors for a count or draught that is no number.
  void ReadDataFromFile(std::istream& F) override;
  void ValidateReferences() override;

  // TCNLoftSurface
  TCNCurveReferences& Curves() override { return *FCurves; }
  TMaxMin Size() override;
  TCNLoftCurves& SectionCurves() override;
  TCNLoftCurves& ButtockCurves() override;
  TCNLoftCurves& WaterlineCurves() override;
  // A closed calculation section at X from the manifold and the loft curves as they stand;
  // nullptr when nothing is cut.
  std::unique_ptr<TPolyline> GenerateSection(double X) override;
  void Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints) override;

  // The four station lists alone: "GenerationSections", "Sections", "Waterlines", "Buttocks".
  void WriteParametersToFile(std::ostream& F);
  void ReadParametersFromFile(std::istream& F);
  // Each referenced curve's block, then this node's, each headed by its class name in brackets.
  void SaveProjectToFile(const std::string& AFileName);
  void DrawWithOptions(IGraphics& View, TCNMonohullGeneratorDebugDrawOptions Options, double AIndicatorLength);
  void DrawWaterlineRefinementSections(IGraphics& View);
  void DrawTangentRefinementSections(IGraphics& View);

  // Targets. Reads give the target when its constraint is set, else the summary's value; writes
  // set the target, add the constraint and mark the node changed. Volume, Cb, VolumeAft and
  // VolumeForward convert through the current summary and raise naming the property when its
  // divisor is zero.
  double Volume() const;
  void SetVolume(double Value);
  double Cp() const;
  void SetCp(double Value);
  double Cb() const;
  void SetCb(double Value);
  double LCB() const;
  void SetLCB(double Value);
  double CpAft() const;
  void SetCpAft(double Value);
  double CpForward() const;
  void SetCpForward(double Value);
  double VolumeAft() const;
  void SetVolumeAft(double Value);
  double VolumeForward() const;
  void SetVolumeForward(double Value);
  bool ConstrainAtForwardFlatOfSide() const { return FConstraints.Contains(gcFOSFwd); }
  void SetConstrainAtForwardFlatOfSide(bool Value);
  bool ConstrainAtAftFlatOfSide() const { return FConstraints.Contains(gcFOSAft); }
  void SetConstrainAtAftFlatOfSide(bool Value);
  // -1 until set.
  double BulbArea() const;
  void SetBulbArea(double Value);
  double BulbVolume() const;
  void SetBulbVolume(double Value);
  void SetDesignDraught(double Value);
  bool HasDraught() const { return FHasDraught; }
  double Draught() const { return FDraught; }
  TCNMonohullGeneratorStages UpdateStages() const { return FUpdateStages; }
  void SetUpdateStates(TCNMonohullGeneratorStages Value);
  TCNEdgeTangentRefineScheme TangentRefinementScheme() const { return FTangentRefinementScheme; }
  void SetTangentRefinementScheme(TCNEdgeTangentRefineScheme Value);
  TCNMonohullGeneratorConstraints Constraints() const { return FConstraints; }
  TCNMonohullGeneratorTargets Targets() const;
  // Replaces the constraint set and every target at once, without conversions.
  void SetTargets(const TCNMonohullGeneratorTargets& Value);
  // The message of the last generation that failed, empty after one that succeeded. A failed
  // generation keeps what it reached and counts as done until the next change, so that drawing
  // and questions never repeat (or raise) the failure.
  const std::string& GenerationError() const { return FGenerationError; }
  // The failure of the generation, generated first when it is due.
  std::string GenerationFailure() override;
  // What the last generation reached where it generated a hull that misses what was asked (its
  // volume or centre off the section area curve's), empty when the hull holds its targets.
  const std::string& GenerationWarning() const { return FGenerationWarning; }
  // nullptr before the section-area stage has run.
  const TSectionAreaFunction* SectionAreaCurve() const;
  const TSectionAreaSummary& SectionAreaSummary() const { return FSectionAreaSummary; }
  // Tests and the initial sizing fill the summary the conversions use before a generation.
  void SetSectionAreaSummary(const TSectionAreaSummary& Value) { FSectionAreaSummary = Value; }

  TCNLoftIntersections& GenerationSectionIntersects() { return *FGenerationSectionIntersects; }
  TCNLoftIntersections& SectionIntersects() { return *FSectionIntersects; }
  TCNLoftIntersections& WaterlineIntersects() { return *FWaterlineIntersects; }
  TCNLoftIntersections& ButtockIntersects() { return *FButtockIntersects; }
  TCNMonoHullGeneratorLoftSequence& ForwardLoftSequence() { return *FForwardLoftSequence; }
  TCNMonoHullGeneratorLoftSequence& AftLoftSequence() { return *FAftLoftSequence; }
  bool SeparateLoftSequences() const { return FSeparateLoftSequences; }
  // A change regenerates the hull.
  void SetSeparateLoftSequences(bool Value) {
    if (Value == FSeparateLoftSequences) return;
    FSeparateLoftSequences = Value;
    Change();
  }
  const TCNMonohullGeneratorSectionsInfo& SectionInfo() const { return FSectionInfo; }
  TManifold& Manifold() const { return *FManifold; }
  TCNLoftCurveList& GeneratedSections() { return FGeneratedSections; }
  TCNLoftCurveList& CurvesIntersections() { return FCurvesIntersections; }
  // The family lists as they stand, without an update.
  TCNLoftCurves& SectionList() { return FSections; }
  TCNLoftCurves& WaterlineList() { return FWaterlines; }
  TCNLoftCurves& ButtockList() { return FButtocks; }
  const std::vector<std::unique_ptr<TBSpline>>& WaterlineRefinementSections() const {
    return FWaterlineRefinementSections;
  }
  const std::vector<std::unique_ptr<TBSpline>>& TangentRefinementSections() const { return FTangentRefinementSections; }
  // True only while Generate runs.
  bool HasTopology() const { return FTopology != nullptr; }
  // Sections are generated to the section area curve's areas (a form target is set).
  bool AreaMatched() const;

private:
  void ClearGenerated();
  void GenerateStages(TCNNodes& AWorking);
  void GenerateTangents(TCNNodes& AWorking);
  void GenerateSectionAreaCurve(TCNWaterlineGenerator& AWaterline);
  void GenerateDesignWaterline(TCNWaterlineGenerator& AWaterline);
  void RefineTangents();
  // The generation sections, each asked for the curve's area at its station plus its entry of
  // AAreaCorrections (by the station's index in the list; none when the list is shorter). An
  // area-matched section that could hold its area only by leaving the form is asked for the most
  // it holds inside; when ACapacities is given (one entry per station), that area is kept there as
  // the station's limit (the smaller of it and the entry already there).
  void GenerateSections(const std::vector<double>& AAreaCorrections, std::vector<double>* ACapacities = nullptr);
  void GenerateLoftCurves();
  void ClearLoftCurves();
  // Generation sections and loft lines, the sections' areas corrected until the lofted hull holds
  // the curve's volume and centre.
  void GenerateHullToCurve();
  // One fit of the generation sections and loft lines to the curve's volume and centre.
  void FitHullToCurve();
  // The lofted hull measured against the curve at fine stations; the generation warning says what
  // it reached where it misses.
  void MeasureHullAgainstCurve();
  // Generate without the added stations: once, and again with fine ends where the hull fell short.
  // True when the hull it leaves has had its stations added already (see AddStationsToCurve).
  bool GenerateWithEnds();
  // Generate again with stations added where the hull departs from its curve, if it does.
  void AddStationsToCurve();
  // GenerateWithEnds, then AddStationsToCurve unless the hull it left has its stations already:
  // the hull as close to its curve as one set of requests gets it.
  void GenerateToCurve();
  // Generate again with the shoulder's stations asked all the curve asks there, where holding them
  // to a fair section's fill of their frame left the hull off its curve.
  void AskShoulderItsCurve();
  // Generate again with the design waterline passing also through sections made to the curve near
  // the ends, where the hull left by the others is still off its curve.
  void AskWaterlineItsCurve();
  // Generate again, stations added, with every station's stretch fitted to the curve on average as
  // well as the hull to its volume and centre, where the hull left by the others is still off its
  // curve.
  void AskStretchesTheirCurve();
  // Makes the hull again by AMake and keeps it when it follows its curve more closely than the hull
  // it had (while still off it, by AGain of the first hull's miss) and stands no further outside its
  // form, below it or across its lines; else makes the hull it had again from its recipe.
  void KeepCloserHull(const std::function<void()>& AMake, double AGain = 1);
  // Whether the curve asks at X as much as the shoulder of the body holds (MhgShoulder of the
  // largest section or more).
  bool OnShoulder(double X) const;
  // One generation of every stage, for Generate.
  void GenerateOnce();
  // How far the hull stands outside its form: the immersed part of its calculation sections (with
  // AWhole, the whole of them up to the deck), a hundredth of the length apart, beyond the widest
  // half-breadth of the form curves at their station and below their lowest point there, as
  // fractions of the depth there; and its lofted lines beyond the form curves' box, as a fraction
  // of the box's depth. With AWhole as well, how far (of the length) a lofted line crosses the
  // plane of a line of another family away from that line.
  struct THullOutside {
    double Outside = 0, Below = 0, Lines = 0, Crossing = 0;
    // A hull made again is kept only when it stands no further out than the one before in any of
    // these (to a ten-thousandth), or keeps within the thousandth of the depth a hull may stand
    // outside its form by (with a twentieth of it to spare for the stations between the ones
    // measured); its lines may cross each other away from where they should within the thousandth
    // of the length a lines plan allows (with the same to spare), however closely the hull before
    // kept them. The fine small ship at 2 m, its sections by the stern 0.0007 of the depth below
    // the keel, kept a hull 3.6 % of its largest section short of its curve there over one that
    // keeps within 1 % and 0.0009 of the depth. The yacht at 1 m kept one 1.9 % short of its curve
    // forward of its midship section over one with a station added there, whose lines crossed
    // 0.0006 of the length apart (half the thousandth was allowed then); with that station and
    // three more it keeps within 1 %.
    bool NoWorseThan(const THullOutside& A) const {
      constexpr double Inside = 0.95e-3;
      return Outside <= std::max(A.Outside + 1e-4, Inside) && Below <= std::max(A.Below + 1e-4, Inside) &&
             Lines <= std::max(A.Lines + 1e-4, Inside) && Crossing <= std::max(A.Crossing + 1e-4, Inside);
    }
  };
  THullOutside HullOutsideForm(bool AWhole = false);
  // Measures the hull outside its form, both ways, into FMeasured.
  void MeasureHullOutsideForm();
  // What the sections of a hull were asked for: each station's correction to the curve's area, and
  // the most each could hold (none: unbounded), as the sections were last made (see MakeSections).
  struct TSectionRequests {
    std::vector<double> Corrections;
    std::optional<std::vector<double>> Capacities;
  };
  // What made a hull and what measuring it found. A search tries hulls and, when a trial is
  // refused, goes back to the hull it had: made again from its recipe, that hull is lofted once,
  // without searching again for its stations and their requests.
  struct THullRecipe {
    bool FineAft = false, FineFwd = false, HoldRunVolume = false, ShoulderAsCurve = false, WaterlineToCurve = false;
    double FirstRunVolume = 0;
    TMVector HeldAft, HeldFwd;
    std::vector<double> Stations;
    TSectionRequests Sections;
    double HullMiss = 0, WorstDepartureX = 0, ShoulderWithheld = 0;
    bool ShortAft = false, ShortFwd = false;
    TMVector ShortAftAt, ShortFwdAt;
    std::string Warning;
  };
  THullRecipe Recipe() const;
  // Makes the hull of ARecipe again, with every measure of it as it was.
  void MakeAgain(const THullRecipe& ARecipe);
  // Takes the measures of the hull ARecipe made (how far it departs from its curve, and where).
  void TakeMeasures(const THullRecipe& ARecipe);
  // GenerateSections, remembering what the sections were asked for.
  void MakeSections(const std::vector<double>& AAreaCorrections, std::vector<double>* ACapacities);
  // The sections made again as ARequests asked them, and the hull lofted through them.
  void RemakeSections(const TSectionRequests& ARequests);
  // Makes a fine end's curve pass through what the hull held where it fell shortest of it (see
  // GenerateWithEnds); AHoldSplit: the run may keep the first curve's volume.
  void HoldFineEndsToHull(bool AHoldSplit);
  // How far the lofted lines cross each other away from where they should, of the length.
  double LinesCrossing();
  // The area below the draught of the lofted hull's calculation section at X (both sides).
  double HullSectionArea(double X);
  void RunLoftSequence(TCNMonoHullGeneratorLoftSequence& ASequence, TCNEndSelection AEnd, double AXSplit);
  void LoftFamily(TCNLoftPlaneType APlane, TCNEndSelection AEnd, double AXSplit);
  // The section procedure: the manifold cut at X, prepared and generated, held within the form's
  // box (FFormBox, taken once for the generation).
  std::unique_ptr<TCNSectionGenerator> MakeSection(double X, TCNIntersectionPoints& APoints, int ATangentOption,
                                                   int AGenerateOption, double ARequiredArea, bool AHasRequiredArea,
                                                   std::optional<double> AFloor = std::nullopt);
  void EnsureUpdated();
  double SummaryDivisor(double ALength, const char* AProperty) const;

  TMaxMin FSize;
  // The box of the form curves as they run, taken when the hull is generated: the calculation
  // sections are held inside it.
  TMaxMin FFormBox;
  // The keel line the form curves draw (their lowest point at stations along the length), taken
  // with the box: no lofted line and no calculation section lies below it at its station.
  std::vector<TMVector> FKeelProfile;
  TSectionAreaSummary FSectionAreaSummary;
  std::unique_ptr<TCNCurveReferences> FCurves;
  TCNLoftCurves FSections, FWaterlines, FButtocks;
  TCNLoftCurveList FGeneratedSections;
  TCNLoftCurveList FCurvesIntersections;
  std::unique_ptr<TCNLoftIntersections> FGenerationSectionIntersects;
  std::unique_ptr<TCNLoftIntersections> FSectionIntersects, FWaterlineIntersects, FButtockIntersects;
  bool FSeparateLoftSequences = false;
  std::unique_ptr<TCNMonoHullGeneratorLoftSequence> FForwardLoftSequence, FAftLoftSequence;
  std::vector<std::unique_ptr<TBSpline>> FWaterlineRefinementSections;
  std::vector<std::unique_ptr<TBSpline>> FTangentRefinementSections;
  bool FUpdated = false;
  TCNMonohullTopology* FTopology = nullptr;
  std::unique_ptr<TManifold> FManifold;
  std::unique_ptr<TSectionAreaGenerator> FSectionAreaCurve;
  TCNMonohullGeneratorSectionsInfo FSectionInfo;
  size_t FFailedStation = 0; // the index of the generation station that could not be generated
  TCNMonohullGeneratorStages FUpdateStages = gsAll;
  TCNEdgeTangentRefineScheme FTangentRefinementScheme = rfCentre;
  bool FHasDraught = false;
  double FDraught = 0;
  TCNMonohullGeneratorConstraints FConstraints;
  double FCp = 0, FLCB = 0, FCpForward = 0, FCpAft = 0, FBulbArea = 0, FBulbVolume = 0;
  std::string FGenerationError;
  std::string FGenerationWarning;
  // Whether the last measured hull fell short of its curve by the aft end or the forward end of
  // the waterline where the keel rises through the waterplane, whether the curve is made to meet
  // the base line tangentially at those ends, and how far the last measured hull missed its
  // curve in multiples of the tolerances (0 when unmeasured).
  bool FShortAft = false, FShortFwd = false, FFineAft = false, FFineFwd = false;
  // The run's volume of the curve made first, and whether a curve made fine at an end keeps it (NaN
  // when there is none): see GenerateWithEnds.
  bool FHoldRunVolume = false;
  double FFirstRunVolume = std::numeric_limits<double>::quiet_NaN();
  // Where the last measured hull fell shortest of its curve towards a short end, and the area it
  // held there (X NaN when it did not fall short there); and the points a fine end's curve is made
  // to pass through (X NaN: none): see HoldFineEndsToHull.
  TMVector FShortAftAt{std::numeric_limits<double>::quiet_NaN(), 0, 0};
  TMVector FShortFwdAt{std::numeric_limits<double>::quiet_NaN(), 0, 0};
  TMVector FHeldAft{std::numeric_limits<double>::quiet_NaN(), 0, 0};
  TMVector FHeldFwd{std::numeric_limits<double>::quiet_NaN(), 0, 0};
  // While the hull is made again within one generation.
  bool FRegenerating = false;
  double FHullMiss = 0;
  // The generation stations in use, in percent: the user's, with those a generation adds where its
  // lofted hull departs from its curve between two of them (empty: the user's alone). Where the
  // last measured hull departs most from its curve, when by more than the tolerance (else NaN).
  std::vector<double> FStationPercents;
  double FWorstDepartureX = std::numeric_limits<double>::quiet_NaN();
  // While the hull is made with stations added where it departs from its curve.
  bool FAddStations = false;
  // While the fit holds each station's stretch to the curve on average (see AskStretchesTheirCurve).
  bool FFitStretches = false;
  // Whether the stations on the shoulder of the body are asked all the curve asks there, however
  // much of their frame that fills (as the hull in hand was made); and the most the last hull made
  // withheld from one of them so, in multiples of the tolerance a section may depart from its curve
  // (see AskShoulderItsCurve).
  bool FShoulderAsCurve = false;
  double FShoulderWithheld = 0;
  // While the design waterline is made to pass through sections generated to the curve at three
  // quarters and nine tenths of the way from the middle body to each end (see AskWaterlineItsCurve);
  // and the X of the sections it passes through midway along the run and the entrance, beyond
  // which its fit is free.
  bool FWaterlineToCurve = false;
  double FWaterlineMidAft = std::numeric_limits<double>::quiet_NaN();
  double FWaterlineMidFwd = std::numeric_limits<double>::quiet_NaN();
  // What the last sections made were asked for; and, while a hull is made again, its recipe.
  TSectionRequests FSectionRequests;
  const THullRecipe* FRemaking = nullptr;
  // Renewed whenever the hull's sections or lines change; and what was measured of the hull it
  // numbers: how far it stands outside its form up to the deck and up to the draught, and how far
  // its lines cross.
  uint64_t FHullSerial = 1;
  struct THullMeasured {
    explicit THullMeasured(uint64_t ASerial = 0) : Serial(ASerial) {}
    uint64_t Serial = 0;
    bool HasOutside = false, HasCrossing = false;
    THullOutside Whole, Immersed;
    double Crossing = 0;
    // The areas of the hull's sections cut so far, by their X.
    std::map<double, double> SectionAreas;
  };
  THullMeasured FMeasured;
  const std::vector<double>& StationPercents() const;
};

} // namespace hulvane
