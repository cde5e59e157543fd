#pragma once
// Free-floating stability of the one selected hull: the configuration kept in the document (the
// loading condition as given by the user, the reference positions, the heel angles, openings and
// the deck edge) and the calculation road the "Free Body Hydrostatics and GZ Curve" window runs:
// find or make the configuration, solve the floating position of the condition, balance the body
// at each heel angle for its righting levers, and evaluate the openings and deck over them.
//
// In a run without windows the command "FreeFloatandGZHydrostatics", with the hull selected,
// finds or makes the configuration, runs the same road and writes the GZ table's copy text on the
// console.
#include <iosfwd>
#include <memory>
#include <string>

#include "analysis/GeoDataAssociation.h"
#include "analysis/ZtHydroResults.h"
#include "hydrostatics/HydrostaticsData.h"
#include "hydrostatics/HydrostaticsReferences.h"
#include "hydrostatics/LoadingConditions.h"

namespace hulvane {

class IConsoleInterface;
class TDeckImmersion;
class TGeoDamageCase;
class TGeoPline;
class TGeometryList;
class TPointsOfInterest;
class TZtGraphModel;
class TZtGridBase;
class TZtParameterGridModel;

// The standard heel angles of a new configuration, in degrees.
inline constexpr const char* DefaultGZAngles = "0, 1, 3, 5, 7, 10, 12, 15, 20, 25, 30, 35, 40";
// What the deck and damage-case choices show for "nothing bound".
inline constexpr const char* StabilityNoneName = "<none>";

// How the centre of gravity is given.
enum TCentreOfGravityOption : int {
  cgEvenKeelAndVCG = 1,
  cgTrimAndVCG = 2,
  cgVCGAndLCG = 3,
  cgVCGLCGAndTCG = 4
};

class TGeoStabilityConfiguationAssociation : public TGeoDataAssociation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoStabilityConfiguationAssociation",
                                              &TGeoDataAssociation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  // Draught given, even keel, no points, no deck, no damage case; the GZ marks on.
  TGeoStabilityConfiguationAssociation();
  ~TGeoStabilityConfiguationAssociation() override;

  THydrostaticsReferences& References() { return *FReferences; }
  TPointsOfInterest& PointsOfInterest() { return *FPointsOfInterest; }
  TDeckImmersion& DeckImmersion() { return *FDeckImmersion; }

  bool UseDisplacement() const { return FUseDisplacement; }
  void SetUseDisplacement(bool Value) { FUseDisplacement = Value; }
  int CentreOfGravityOption() const { return FCentreOfGravityOption; }
  void SetCentreOfGravityOption(int Value) { FCentreOfGravityOption = Value; }
  bool ShowPointsOfInterestOnGZ() const { return FShowPointsOfInterestOnGZ; }
  void SetShowPointsOfInterestOnGZ(bool Value) { FShowPointsOfInterestOnGZ = Value; }
  bool ShowCriticalPointOnlyOnGZ() const { return FShowCriticalPointOnlyOnGZ; }
  void SetShowCriticalPointOnlyOnGZ(bool Value) { FShowCriticalPointOnlyOnGZ = Value; }
  bool ShowDeckOnGZ() const { return FShowDeckOnGZ; }
  void SetShowDeckOnGZ(bool Value) { FShowDeckOnGZ = Value; }

  // The deck entity's name, "<none>" when the reference does not resolve.
  std::string DeckName();
  // A different name: an entity of that name is bound (and its polyline copied into the deck
  // when it is a polyline entity); an empty or unknown name unbinds and clears the deck.
  void SetDeckName(const std::string& Value);
  // The bound deck entity when it is a polyline entity.
  TGeoPline* DeckGeometry();
  // The deck's polyline copied again from its entity, or the deck cleared without one.
  void AssignDeckGeometry();

  // The damage case's name when it resolves, else "<none>".
  std::string DamageCaseName();
  void SetDamageCaseName(const std::string& Value);
  // The entity the damage reference resolves to; nullptr when it does not.
  TGeometry* DamageCase();
  // The bound entity when it is a damage case; nullptr otherwise (a deleted case included).
  TGeoDamageCase* DamageCaseGeometry();

  // Set when the hydrostatic settings (units, density) were reset: results computed before are
  // out of date, the set-up itself stays.
  bool ResultsStale() const { return FResultsStale; }
  void ClearResultsStale() { FResultsStale = false; }
  void HandleMessage(TGeoMessage& AMessage) override;

  // "[TStabilityConfiguationAssociation]", "Geometry=", the eleven reference lines,
  // "UseDisplacement=", "CentreOfGravityOption=", "DamageCase=" (only while bound),
  // "DeckGeometry=", "MirrorDeckGeometry=", the three GZ flags, the points and an empty line.
  void Save(std::ostream& F) override;
  // The lines by position; a block of an earlier layout ends after the damage line. A block cut
  // short or a value that does not read raises with the line.
  void Load(std::istream& F) override;
  // The script members DeckName and DamageCaseName (strings) and AssignDeckGeometry.
  void Evaluate(TCommand& ACommand) override;

  // The configuration of the hull in the list; a new one with its defaults from the hull (the
  // references from its representation's box, its design draught) added when there is none.
  static TGeoStabilityConfiguationAssociation* FindOrAdd(TGeometryList& AList, TGeometry& AHull);

protected:
  void InitialiseAssociation(TGeometry* AGeometry) override;

private:
  std::unique_ptr<THydrostaticsReferences> FReferences;
  bool FUseDisplacement = false;
  int FCentreOfGravityOption = cgEvenKeelAndVCG;
  std::unique_ptr<TPointsOfInterest> FPointsOfInterest;
  std::unique_ptr<TDeckImmersion> FDeckImmersion;
  std::unique_ptr<TGeometryReference> FDeckGeometryAssociation;
  std::unique_ptr<TGeometryReference> FDamageCaseAssociation;
  bool FShowPointsOfInterestOnGZ = true;
  bool FShowCriticalPointOnlyOnGZ = false;
  bool FShowDeckOnGZ = true;
  bool FResultsStale = false;
};

// Block tag "TStabilityConfiguationAssociation"; answers the command "FreeFloatandGZHydrostatics".
const TGeometryClassDescriptor& GeoStabilityConfiguationAssociationClass();
void RegisterIntactStabilityClasses();

// The six condition values as the window's edits hold them.
struct TStabilityConditionValues {
  double Displacement = 0, Draught = 0, Trim = 0, VCG = 0, LCG = 0, TCG = 0;
};

// Which condition values are given, from the two choices of the configuration: VCG always;
// displacement or draught; trim with "Trim and VCG"; LCG with "VCG and LCG" or "VCG, LCG and
// TCG"; TCG with the last.
struct TStabilityConditionEnabled {
  bool Displacement = false, Draught = false, Trim = false, VCG = true, LCG = false, TCG = false;
};
TStabilityConditionEnabled ConditionEnabled(bool AUseDisplacement, int ACentreOfGravityOption);
// The centre-of-gravity option after the displacement/draught choice: with a draught only 1 or 2
// remain (2 when "Trim and VCG" was chosen, else 1).
int ConditionOptionFor(bool AUseDisplacement, int ACentreOfGravityOption);

// The calculation road of the free-floating window, without windows. Nothing of the list is owned.
class TIntactStabilityCalculation {
public:
  explicit TIntactStabilityCalculation(TGeometryList& AList);
  ~TIntactStabilityCalculation();
  TIntactStabilityCalculation(const TIntactStabilityCalculation&) = delete;
  TIntactStabilityCalculation& operator=(const TIntactStabilityCalculation&) = delete;

  // The configuration of the one selected hull, found or made, the condition values and GZ angle
  // text filled from it, the condition objects and the display built and the condition solved.
  // Raises "TIntactStabilityForm.InitialiseConditions - Hydrostatics entity not found for
  // calculation" without such a hull.
  void InitialiseConditions();
  // The floating position from the condition values that the configuration's choices enable;
  // raises the condition's error naming a missing value (the previous results are gone then).
  // With a damage case bound the damaged position is found from it and is the one shown; a case
  // deleted since leaves the condition intact.
  void UpdateInitialCondition();
  // The GZ angle text into the references (raises the parser's message when it does not read),
  // then the curve at the solved condition. Console lines go to AOutput meanwhile when given;
  // the previous console comes back also after an error.
  void CalculateGZCurve(IConsoleInterface* AOutput = nullptr);
  // The points and deck at the displayed equilibrium and, with a GZ curve, over it.
  void EvaluatePoints();
  // AP and FP stored (midship halfway) and applied to the condition, the display and the curve.
  void SetPerpendiculars(double AAP, double AFP);
  // The result of GZ record AIndex shown; false outside the results.
  bool SelectResult(int AIndex);
  // The result interpolated at a heel (degrees) shown; false without results.
  bool PickHeel(double AHeelDegrees);

  TGeometry* Hull() const { return FHull; }
  TGeoStabilityConfiguationAssociation* Configuration() const { return FDataAssociation; }
  TStabilityConditionValues& Values() { return FValues; }
  std::string& GZAnglesText() { return FGZAnglesText; }
  TInitialCondition* InitialCondition() const { return FInitialCondition.get(); }
  // The damaged condition of the last update; nullptr while intact.
  TDamageCondition* DamageCondition() const { return FDamageCondition.get(); }
  // The damage case of that condition, through the configuration's reference (nullptr once the
  // case was deleted).
  TGeoDamageCase* DamageCase() const;
  // The initial condition solved (and not sunk).
  bool Solved() const { return FSolved; }
  const THydrostaticsData* GZData() const { return FGzData.get(); }
  // The result shown in the view and the floating-position grid.
  const THydrostaticsSummary& Displayed() const { return FDisplayed; }
  bool HasPickedPoint() const { return FHasPoint; }
  TZtStabilityDisplay* Display() const { return FStabilityDisplay.get(); }
  TZtHydrostaticTableValues& GZOptions() { return FGZOptions; }
  bool GZCurveUpdateAvailable() const { return FGZCurveUpdateAvailable; }
  void SetGZCurveUpdateAvailable(bool Value) { FGZCurveUpdateAvailable = Value; }

  // The selected variables of the GZ results, a row per heel.
  void FillGZTable(TZtGridBase& AGrid) const;
  // "GZ" in red and "Area" in blue against heel in degrees.
  void PlotGZ(TZtGraphModel& AGraph) const;
  // The damaged spaces' floodwater at the displayed waterplane, a row per space and the total;
  // one empty row while intact.
  void FillFloodwaterTable(TZtGridBase& AGrid) const;
  // The solved condition, damaged when a case is bound ("Initial Condition"), and the displayed
  // result ("Floating Position").
  void FillInitialConditionGrid(TZtParameterGridModel& AGrid) const;
  void FillFloatingPositionGrid(TZtParameterGridModel& AGrid) const;

private:
  // A damaged condition whose case was deleted since is dropped (the condition is intact again).
  void DropDeletedDamageCase();

  TGeometryList& FHullList;
  TGeometry* FHull = nullptr;
  TGeoStabilityConfiguationAssociation* FDataAssociation = nullptr;
  TStabilityConditionValues FValues;
  std::string FGZAnglesText;
  std::unique_ptr<TInitialCondition> FInitialCondition;
  std::unique_ptr<TDamageCondition> FDamageCondition;
  std::unique_ptr<THydrostaticsData> FGzData;
  std::unique_ptr<TZtStabilityDisplay> FStabilityDisplay;
  THydrostaticsSummary FDisplayed;
  TZtHydrostaticTableValues FGZOptions;
  bool FSolved = false;
  bool FHasPoint = false;
  bool FGZCurveUpdateAvailable = true;
};

// A block of cells (tab-separated, a line per row) pasted at a cell of the points table, whose
// columns are name, X, Y, Z, symmetry, freeboard and immersion angle: only X, Y, Z and symmetry
// (columns 1 to 4) of point rows take pasted text; cells falling elsewhere are dropped, and text
// that does not read as a number (or as True/False for the symmetry) leaves its cell as it was.
// The number of cells changed.
int PastePointCells(TPointsOfInterest& APoints, int ARow, int AColumn, const std::string& AText);

// The variables the GZ table may show, and those it shows at first.
TZtHydrostaticTableValues GZAllOptions();
TZtHydrostaticTableValues GZDefaultOptions();

} // namespace hulvane
