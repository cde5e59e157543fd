/*
 * Finds how a hull floats, intact or damaged, and derives its righting-lever curve over a list of
 * heel angles. The settings entity keeps the inputs with the document; the calculation copies them
 * into its working values, solves the equilibrium and writes solved values back.
 * InitialiseConditions has to run first, since it binds the hull and builds the condition and the
 * display. UpdateInitialCondition then solves and discards the old curve, CalculateGZCurve heels
 * the solved position, and the grid and plot methods read the results. The position last solved or
 * picked is shared through FDisplayed.
 */
#include "analysis/IntactStability.h"

#include <cmath>
#include <istream>

#include "analysis/CrossCurves.h"
#include "analysis/ZtStabilityPoints.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ZtParameterGridModel.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/Curve.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "script/Parser.h"
#include "spaces/GeoDamageCase.h"

namespace hulvane {

namespace {

constexpr double DegToRad = M_PI / 180.0;

// Ties the settings entity to its block name in the document and to the class command that runs
// the whole calculation without a window.
class TGeoStabilityConfiguationAssociationClass : public TGeometryClassOf<TGeoStabilityConfiguationAssociation> {
public:
  std::string DataClassName() const override { return "TStabilityConfiguationAssociation"; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    RunAnalysisTableCommand(ACommand, GeoList, "FreeFloatandGZHydrostatics", "Free floating stability calculations",
                            [](TGeometryList& AList, TGeometry&, TZtGridBase& AGrid, std::string& ATitle) {
                              TIntactStabilityCalculation Calculation(AList);
                              Calculation.InitialiseConditions();
                              // Tested before the curve is asked for, so that a sinking hull is
                              // reported by name instead of with the general message of
                              // CalculateGZCurve.
                              if (!Calculation.Solved())
                                throw Exception("Free floating stability - " +
                                                SinksMessage(Calculation.Hull()->GetName()));
                              Calculation.CalculateGZCurve();
                              Calculation.FillGZTable(AGrid);
                              const THydrostaticsSummary& S = Calculation.InitialCondition()->Hydrostatics();
                              const TLoadingConditionSummary& C = Calculation.InitialCondition()->Condition();
                              ATitle = Format("GZ curve of %s: displacement %0.3f, G at (%0.3f, %0.3f, %0.3f), "
                                              "draught %0.3f, trim %0.3f",
                                              Calculation.Hull()->GetName(), C.Weight, C.X, C.Y, C.Z,
                                              S.Draught, S.Trim);
                              // The intact figures above stay in the title, and the damaged ones
                              // are added. Displayed() holds the damaged equilibrium here because
                              // CalculateGZCurve puts it back after heeling and no heel has been
                              // picked since. The heel is stored in radians and printed in
                              // degrees.
                              if (TGeoDamageCase* Case = Calculation.DamageCase()) {
                                const THydrostaticsSummary& D = Calculation.Displayed();
                                ATitle += Format("; damaged by %s: displacement %0.3f, draught %0.3f, "
                                                 "trim %0.3f, heel %0.2f",
                                                 Case->GetName(), D.Displacement, D.Draught, D.Trim,
                                                 D.Heel * 180 / M_PI);
                              }
                              ATitle += ":";
                            });
  }
};

// The text after the first "=" (the whole line without one).
std::string ValueOf(const std::string& ALine) {
  // Splitting at the first "=" keeps later ones in the value: "Geometry=A=B" gives "A=B".
  const size_t Equals = ALine.find('=');
  return Trim(Equals == std::string::npos ? ALine : ALine.substr(Equals + 1));
}

// Searches the whole line, key included, in any letter case. "ShowDeckOnGZ=true" gives true; a
// line without the word, even an empty one, gives false. A key containing "true" would therefore
// break it.
bool FlagOf(const std::string& ALine) { return UpperCase(ALine).find("TRUE") != std::string::npos; }

// The next line of the block; a block cut short raises rather than reading the next block's header.
std::string NextLine(std::istream& F, const char* AWhat) {
  std::string Line;
  // The peek leaves a following block's header unread for whoever reads that block. The key of the
  // line is not compared with AWhat, which serves the message, so callers depend on the order in
  // which Save writes.
  if (F.peek() == '[' || !ReadGeoLine(F, Line))
    throw EReadError(std::string("TStabilityConfiguationAssociation: the block ends before its ") + AWhat +
                     " line");
  return Line;
}

const char* TrueFalse(bool AValue) { return AValue ? "True" : "False"; }

// The console's output sent elsewhere for a while, and brought back whatever happens.
class TConsoleRedirection {
public:
  // The present console is remembered before it is replaced. A null output makes the whole object
  // inert, so callers can pass their optional output straight on.
  explicit TConsoleRedirection(IConsoleInterface* AOutput) : FPrevious(GlobalConsole->Console()), FActive(AOutput) {
    if (FActive != nullptr) {
      GlobalConsole->SetConsole(AOutput);
      AOutput->Clear();
    }
  }
  // Runs on every way out of the scope, exceptions included. Logging is switched off while the
  // temporary output is still the current console, and the earlier console is put back after that.
  ~TConsoleRedirection() {
    if (FActive == nullptr) return;
    GlobalConsole->SetLogging(false);
    GlobalConsole->SetConsole(FPrevious);
  }
  TConsoleRedirection(const TConsoleRedirection&) = delete;
  TConsoleRedirection& operator=(const TConsoleRedirection&) = delete;

private:
  IConsoleInterface* FPrevious;
  IConsoleInterface* FActive;
};

} // namespace

const TGeometryClassDescriptor& GeoStabilityConfiguationAssociationClass() {
  // Built at the first call and shared from then on, so every caller gets the same descriptor
  // address whatever the order of static initialisation.
  static const TGeoStabilityConfiguationAssociationClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoStabilityConfiguationAssociation::GeometryClass() const {
  return GeoStabilityConfiguationAssociationClass();
}

void RegisterIntactStabilityClasses() { RegisterGeometryClass(GeoStabilityConfiguationAssociationClass()); }

// ---------------------------------------------------------------------------------------------
// The configuration

TGeoStabilityConfiguationAssociation::TGeoStabilityConfiguationAssociation()
    : FReferences(std::make_unique<THydrostaticsReferences>()),
      FPointsOfInterest(std::make_unique<TPointsOfInterest>()), FDeckImmersion(std::make_unique<TDeckImmersion>()),
      FDeckGeometryAssociation(std::make_unique<TGeometryReference>(this)),
      FDamageCaseAssociation(std::make_unique<TGeometryReference>(this)) {
  // Gives an entity that is loaded or created without InitialiseAssociation a usable list of heel
  // angles.
  FReferences->GzSeries().FromStringF(DefaultGZAngles);
}

TGeoStabilityConfiguationAssociation::~TGeoStabilityConfiguationAssociation() = default;

// Sets the starting values for a newly bound hull. The extents come from the hull representation
// when there is one, otherwise from the bounding box. A null entity leaves the constructor's
// values in place.
void TGeoStabilityConfiguationAssociation::InitialiseAssociation(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return;
  THullRepresentation* Body = AGeometry->GetHullRepresentation();
  FReferences->Initialise(Body != nullptr ? Body->Size() : AGeometry->BoundsBox());
  FReferences->GzSeries().FromStringF(DefaultGZAngles);
  // Set after Initialise so that the entity's own design draught is the value that stands.
  FReferences->SetDesignDraught(AGeometry->GetDesignDraught());
  FUseDisplacement = false;
  FCentreOfGravityOption = cgEvenKeelAndVCG;
}

TGeoStabilityConfiguationAssociation* TGeoStabilityConfiguationAssociation::FindOrAdd(TGeometryList& AList,
                                                                                      TGeometry& AHull) {
  return TGeoDataAssociation::FindOrAdd<TGeoStabilityConfiguationAssociation>(AList, AHull);
}

std::string TGeoStabilityConfiguationAssociation::DeckName() {
  TGeometry* Deck = FDeckGeometryAssociation->Geometry();
  return Deck != nullptr ? Deck->GetName() : StabilityNoneName;
}

// Null when the name does not resolve and also when it resolves to something other than a
// TGeoPline. DeckName still answers with the name in the second case.
TGeoPline* TGeoStabilityConfiguationAssociation::DeckGeometry() {
  TGeometry* Deck = FDeckGeometryAssociation->Geometry();
  return Deck != nullptr && Deck->InheritsFrom(TGeoPline::ClassInfo) ? static_cast<TGeoPline*>(Deck) : nullptr;
}

void TGeoStabilityConfiguationAssociation::SetDeckName(const std::string& Value) {
  // Setting the present name again does nothing, so it does not take over a deck that was edited
  // meanwhile; AssignDeckGeometry does that.
  if (Value == DeckName()) return;
  if (!Value.empty() && Value != StabilityNoneName && FOwner != nullptr && FOwner->GetObjectByName(Value) != nullptr) {
    FDeckGeometryAssociation->SetName(Value);
    AssignDeckGeometry();
  } else {
    // An empty name, the "none" name and an unknown name all unbind. The stored name is cleared
    // along with the geometry because Save writes that name even when it does not resolve.
    FDeckGeometryAssociation->SetGeometry(nullptr);
    FDeckGeometryAssociation->SetName("");
    FDeckImmersion->Clear();
  }
}

// Takes the deck's points as they are now. A deck edited later needs another call, which
// UpdateInitialCondition makes before each solution while a deck is bound. Without a usable deck
// line the old points are cleared, so no immersion is evaluated for a deck that is gone.
void TGeoStabilityConfiguationAssociation::AssignDeckGeometry() {
  TGeoPline* Deck = DeckGeometry();
  if (Deck == nullptr) {
    FDeckImmersion->Clear();
    return;
  }
  TPolyline Line;
  Deck->AsPolyline(Line);
  FDeckImmersion->Assign(Line);
}

std::string TGeoStabilityConfiguationAssociation::DamageCaseName() {
  return FDamageCaseAssociation->Geometry() != nullptr ? FDamageCaseAssociation->Name() : StabilityNoneName;
}

// Binds the name alone. The damaged position is worked out at the next UpdateInitialCondition, so
// a result already shown does not change here.
void TGeoStabilityConfiguationAssociation::SetDamageCaseName(const std::string& Value) {
  if (Value == DamageCaseName()) return;
  if (!Value.empty() && Value != StabilityNoneName && FOwner != nullptr && FOwner->GetObjectByName(Value) != nullptr) {
    FDamageCaseAssociation->SetName(Value);
  } else {
    FDamageCaseAssociation->SetGeometry(nullptr);
    FDamageCaseAssociation->SetName("");
  }
}

TGeometry* TGeoStabilityConfiguationAssociation::DamageCase() { return FDamageCaseAssociation->Geometry(); }

// The case as its real type, or null when the bound entity is of another class; the calculation
// then stays intact.
TGeoDamageCase* TGeoStabilityConfiguationAssociation::DamageCaseGeometry() {
  TGeometry* Case = FDamageCaseAssociation->Geometry();
  return Case != nullptr && Case->InheritsFrom(TGeoDamageCase::ClassInfo) ? static_cast<TGeoDamageCase*>(Case)
                                                                          : nullptr;
}

void TGeoStabilityConfiguationAssociation::HandleMessage(TGeoMessage& AMessage) {
  TGeoDataAssociation::HandleMessage(AMessage);
  // New units or a new density make the results computed so far out of date; the user's set-up
  // (condition, points, deck) stays bound to its hull.
  if (AMessage.InheritsFrom(TGeoResetHydrostatics::ClassInfo)) FResultsStale = true;
}

// Load reads most of these lines by position, so the order here and there has to change together.
// The empty line at the end closes the block.
void TGeoStabilityConfiguationAssociation::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Geometry=" + AssociatedName());
  FReferences->WriteDataToFile(F);
  WriteGeoLine(F, std::string("UseDisplacement=") + TrueFalse(FUseDisplacement));
  WriteGeoLine(F, Format("CentreOfGravityOption=%d", FCentreOfGravityOption));
  // Load accepts a block without this line, so it is left out when no case is bound.
  if (FDamageCaseAssociation->Geometry() != nullptr) WriteGeoLine(F, "DamageCase=" + FDamageCaseAssociation->Name());
  // The stored name also while it does not resolve (a deck read after the configuration binds
  // when first used): saving must not drop the user's choice.
  WriteGeoLine(F, "DeckGeometry=" + FDeckGeometryAssociation->Name());
  WriteGeoLine(F, std::string("MirrorDeckGeometry=") + TrueFalse(FDeckImmersion->Mirrored()));
  WriteGeoLine(F, std::string("ShowPointsOfInterestOnGZ=") + TrueFalse(FShowPointsOfInterestOnGZ));
  WriteGeoLine(F, std::string("ShowCriticalPointOnlyOnGZ=") + TrueFalse(FShowCriticalPointOnlyOnGZ));
  WriteGeoLine(F, std::string("ShowDeckOnGZ=") + TrueFalse(FShowDeckOnGZ));
  FPointsOfInterest->WriteToFile(F);
  WriteGeoLine(F, "");
}

void TGeoStabilityConfiguationAssociation::Load(std::istream& F) {
  FAssociatedGeometry->SetName(ValueOf(NextLine(F, "Geometry")));
  FReferences->ReadDataFromFile(F);
  FUseDisplacement = FlagOf(NextLine(F, "UseDisplacement"));
  const std::string OptionLine = NextLine(F, "CentreOfGravityOption");
  const int32_t Option = StrToInt(ValueOf(OptionLine));
  // The test takes the options as one unbroken range from cgEvenKeelAndVCG to cgVCGLCGAndTCG; a
  // new option has to lie inside it or move its ends. A value outside raises before it is stored.
  if (Option < cgEvenKeelAndVCG || Option > cgVCGLCGAndTCG)
    throw EReadError("TStabilityConfiguationAssociation: no centre of gravity option in line \"" + OptionLine + "\"");
  FCentreOfGravityOption = Option;
  // A block of an earlier layout ends here, after the damage line when it has one.
  std::string Line;
  // The fields not reached keep the values they had. A '[' is left in the stream for the next
  // block.
  if (F.peek() == '[' || !ReadGeoLine(F, Line)) return;
  if (Line.find("DamageCase") != std::string::npos) {
    FDamageCaseAssociation->SetName(ValueOf(Line));
    if (F.peek() == '[' || !ReadGeoLine(F, Line)) return;
  }
  // Also the way out for the empty line that closes a shorter block. The deck line is the marker
  // for everything below it, which is why Save writes it even with an empty name.
  if (Line.find("DeckGeometry") == std::string::npos) return;
  FDeckGeometryAssociation->SetName(ValueOf(Line));
  Line = NextLine(F, "MirrorDeckGeometry");
  // The mirror line may be missing. Line then already holds the ShowPointsOfInterestOnGZ line, and
  // no further line is read before it is used.
  if (Line.find("MirrorDeckGeometry") != std::string::npos) {
    FDeckImmersion->SetMirrored(FlagOf(Line));
    Line = NextLine(F, "ShowPointsOfInterestOnGZ");
  }
  FShowPointsOfInterestOnGZ = FlagOf(Line);
  FShowCriticalPointOnlyOnGZ = FlagOf(NextLine(F, "ShowCriticalPointOnlyOnGZ"));
  FShowDeckOnGZ = FlagOf(NextLine(F, "ShowDeckOnGZ"));
  // Tested here because the reading of the points is left to another object, which would otherwise
  // be handed the next block's header.
  if (F.peek() == '[') throw EReadError("TStabilityConfiguationAssociation: the block ends before its PointCount line");
  FPointsOfInterest->ReadFromFile(F);
}

void TGeoStabilityConfiguationAssociation::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.DeckName", vtString, true) || ACommand.Match("*.DamageCaseName", vtString, true)) {
    // The first test accepts either name, so the deck is matched again to tell which of the two it
    // was.
    const bool IsDeck = ACommand.Match("*.DeckName") == cmMatchAll;
    if (ACommand.IsAssignment()) {
      const std::string Value = ACommand.AssignedValue()->StringValue();
      // A name that finds no entity would silently unbind: a script is told instead.
      if (!Value.empty() && Value != StabilityNoneName &&
          (FOwner == nullptr || FOwner->GetObjectByName(Value) == nullptr)) {
        ACommand.Error((IsDeck ? "DeckName: " : "DamageCaseName: ") + Value + " is not an entity of the document");
        return;
      }
      IsDeck ? SetDeckName(Value) : SetDamageCaseName(Value);
      ACommand.Return();
    } else {
      // The name goes back in quotes, as string text for the script.
      ACommand.Return("\"" + (IsDeck ? DeckName() : DamageCaseName()) + "\"");
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.AssignDeckGeometry") == cmMatchAll && !ACommand.IsAssignment()) {
    AssignDeckGeometry();
    ACommand.Return();
    return;
  }
  TGeoDataAssociation::Evaluate(ACommand);
}

// ---------------------------------------------------------------------------------------------
// Condition choices

TStabilityConditionEnabled ConditionEnabled(bool AUseDisplacement, int ACentreOfGravityOption) {
  TStabilityConditionEnabled Result;
  Result.Displacement = AUseDisplacement;
  Result.Draught = !AUseDisplacement;
  Result.Trim = ACentreOfGravityOption == cgTrimAndVCG;
  Result.LCG = ACentreOfGravityOption == cgVCGAndLCG || ACentreOfGravityOption == cgVCGLCGAndTCG;
  Result.TCG = ACentreOfGravityOption == cgVCGLCGAndTCG;
  return Result;
}

// With a given draught, LCG and TCG cannot be inputs, so the options that need them fall back to
// an even keel: cgVCGAndLCG becomes cgEvenKeelAndVCG, while cgTrimAndVCG stays.
int ConditionOptionFor(bool AUseDisplacement, int ACentreOfGravityOption) {
  if (AUseDisplacement) return ACentreOfGravityOption;
  return ACentreOfGravityOption == cgTrimAndVCG ? cgTrimAndVCG : cgEvenKeelAndVCG;
}

// Pastes tab-separated text over existing points, starting at the given cell; columns 1 to 3 are
// X, Y and Z and column 4 is the mirror flag. "1.5<tab>2" over "3" at row 0, column 2 sets Y and Z
// of point 0 and Y of point 1, and answers 3. Text beyond the last row or column is dropped, and
// no points are added.
int PastePointCells(TPointsOfInterest& APoints, int ARow, int AColumn, const std::string& AText) {
  if (AColumn < 1 || AColumn > 4 || ARow < 0 || ARow >= APoints.Count()) return 0;
  int Changed = 0;
  size_t LineStart = 0;
  // A newline at the very end adds no further row, while an empty line in the middle still uses
  // one up.
  for (int Row = ARow; LineStart < AText.size() && Row < APoints.Count(); ++Row) {
    size_t LineEnd = AText.find('\n', LineStart);
    if (LineEnd == std::string::npos) LineEnd = AText.size();
    std::string Line = AText.substr(LineStart, LineEnd - LineStart);
    LineStart = LineEnd + 1;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    TPointOfInterest& P = *APoints.GetPoint(Row);
    size_t CellStart = 0;
    // Equality lets the empty cell after a trailing tab be visited. One step further, substr would
    // throw.
    for (int Column = AColumn; Column <= 4 && CellStart <= Line.size(); ++Column) {
      size_t CellEnd = Line.find('\t', CellStart);
      if (CellEnd == std::string::npos) CellEnd = Line.size();
      const std::string Cell = Trim(Line.substr(CellStart, CellEnd - CellStart));
      CellStart = CellEnd + 1;
      if (Column == 4) {
        const std::string Flag = UpperCase(Cell);
        // A cell that cannot be read leaves its value as it was and is not counted, but the
        // following cells still go to their own columns.
        if (Flag != "TRUE" && Flag != "FALSE") continue;
        P.SetMirrored(Flag == "TRUE");
        ++Changed;
        continue;
      }
      double Value = 0;
      if (!TryTextToFloat(Cell, Value)) continue;
      // Read afresh for every cell, so a coordinate set by the cell before is kept.
      TMVector Position = P.Position();
      (Column == 1 ? Position.X : Column == 2 ? Position.Y : Position.Z) = Value;
      P.SetPosition(Position);
      ++Changed;
    }
  }
  return Changed;
}

TZtHydrostaticTableValues GZAllOptions() {
  return {tvDraught, tvHeelAngle, tvGZ, tvGZArea, tvTrim, tvTrimAngle, tvDisplacement, tvLCB, tbVCB,
          tbTCB, tvWaterplaneArea, tvMidshipSectionArea, tvLCF, tvTPC, tvCb, tvCp, tvCwp, tvCm,
          tvWettedSurfaceArea, tvMCT, tvImmersion, tvCbImmersion, tvCmImmersion, tvDraughtAft, tvDraughtFwd,
          tvWaterlineLength, tvWaterlineBreadth};
}

TZtHydrostaticTableValues GZDefaultOptions() {
  // Each of these also appears in GZAllOptions; a new calculation starts with this choice.
  return {tvHeelAngle, tvGZ, tvGZArea, tvTrim, tvDisplacement, tvDraughtAft, tvDraughtFwd};
}

// ---------------------------------------------------------------------------------------------
// The calculation road

TIntactStabilityCalculation::TIntactStabilityCalculation(TGeometryList& AList)
    : FHullList(AList), FGZOptions(GZDefaultOptions()) {}

TIntactStabilityCalculation::~TIntactStabilityCalculation() = default;

// Binds the selected hull and solves its first position. It raises when no hull representation is
// found or the settings entity cannot be added, and both tests come before the working values are
// touched.
void TIntactStabilityCalculation::InitialiseConditions() {
  FHull = GetSingleHydrostaticsSelection(&FHullList);
  THullRepresentation* Body = FHull != nullptr ? FHull->GetHullRepresentation() : nullptr;
  if (Body == nullptr)
    throw Exception("TIntactStabilityForm.InitialiseConditions - Hydrostatics entity not found for calculation");
  FDataAssociation = TGeoStabilityConfiguationAssociation::FindOrAdd(FHullList, *FHull);
  if (FDataAssociation == nullptr)
    throw Exception("TIntactStabilityForm.InitialiseConditions - the document refused the stability configuration");
  FDataAssociation->ClearResultsStale();
  THydrostaticsReferences& R = FDataAssociation->References();
  // The working values start from the stored references. UpdateInitialCondition reads them from
  // here, so an edit has to go into FValues to take effect.
  FValues.Displacement = R.DesignDisplacement();
  FValues.Draught = R.DesignDraught();
  FValues.Trim = R.DesignTrim();
  FValues.VCG = R.VCG();
  FValues.LCG = R.LCG();
  FValues.TCG = R.TCG();
  FGZAnglesText = R.GzSeries().ToString();
  FInitialCondition = std::make_unique<TInitialCondition>(Body, &R);
  FStabilityDisplay = std::make_unique<TZtStabilityDisplay>(Body->CalculationSections());
  FStabilityDisplay->Options = {lsoRotate, lsoWaterplane, lsoGZ, lsoDeckImmersion, lsoPointsOfInterest, lsoUser};
  // The display holds addresses inside the settings entity, so that entity has to live as long as
  // the display is in use.
  FStabilityDisplay->PointsOfInterest = &FDataAssociation->PointsOfInterest();
  FStabilityDisplay->DeckImmersion = &FDataAssociation->DeckImmersion();
  FStabilityDisplay->AP = R.AP();
  FStabilityDisplay->FP = R.FP();
  FGZCurveUpdateAvailable = true;
  UpdateInitialCondition();
}

void TIntactStabilityCalculation::UpdateInitialCondition() {
  if (FInitialCondition == nullptr || FDataAssociation == nullptr) return;
  // Cleared before any work, so an exception further down leaves the calculation unsolved and
  // CalculateGZCurve refuses to heel it.
  FSolved = false;
  FHasPoint = false;
  FInitialCondition->Reset();
  FDataAssociation->PointsOfInterest().ClearEquilibriumAngle();
  FDataAssociation->DeckImmersion().ClearEquilibriumAngle();
  if (FDataAssociation->DeckGeometry() != nullptr) FDataAssociation->AssignDeckGeometry();
  THydrostaticsReferences& R = FDataAssociation->References();
  const TStabilityConditionEnabled Enabled =
      ConditionEnabled(FDataAssociation->UseDisplacement(), FDataAssociation->CentreOfGravityOption());
  // Only enabled inputs are passed to the condition and stored in the references. A value typed
  // into a disabled field stays in FValues without reaching the solution.
  if (Enabled.Trim) {
    FInitialCondition->SetTrim(FValues.Trim);
    R.SetDesignTrim(FValues.Trim);
  }
  FInitialCondition->SetVCG(FValues.VCG);
  R.SetVCG(FValues.VCG);
  if (Enabled.LCG) {
    FInitialCondition->SetLCG(FValues.LCG);
    R.SetLCG(FValues.LCG);
  }
  if (Enabled.TCG) {
    FInitialCondition->SetTCG(FValues.TCG);
    R.SetTCG(FValues.TCG);
  }
  if (Enabled.Displacement) {
    FInitialCondition->SetDisplacement(FValues.Displacement);
    R.SetDesignDisplacement(FValues.Displacement);
  }
  if (Enabled.Draught) {
    FInitialCondition->SetDraught(FValues.Draught);
    R.SetDesignDraught(FValues.Draught);
  }
  // The previous curve belongs to another condition.
  FGzData.reset();
  FGZCurveUpdateAvailable = true;
  FInitialCondition->Calculate();
  // What was not given is read back. With a given draught, the displacement becomes the weight
  // just found, so switching to a given displacement starts from the same condition. LCG is
  // treated likewise.
  if (!Enabled.Displacement) {
    FValues.Displacement = FInitialCondition->Condition().Weight;
    R.SetDesignDisplacement(FValues.Displacement);
  }
  if (!Enabled.LCG) {
    FValues.LCG = FInitialCondition->Condition().X;
    R.SetLCG(FValues.LCG);
  }
  FDisplayed = FInitialCondition->Hydrostatics();
  FSolved = !FDisplayed.Sunk;
  // The damaged position, when a case is bound, is found from the intact condition with the
  // case's floodwater following the waterplane; it is the one shown and heeled.
  FDamageCondition.reset();
  TGeoDamageCase* Case = FDataAssociation->DamageCaseGeometry();
  // The damaged position builds on the intact one, so it is not attempted when the intact hull
  // sinks.
  if (Case != nullptr && FSolved) {
    FDamageCondition = std::make_unique<TDamageCondition>(FInitialCondition->Body(), FInitialCondition.get(),
                                                          Case->DamageCondition(), &R);
    FDamageCondition->Calculate();
    FDisplayed = FDamageCondition->Hydrostatics();
    // Sinking may be reported by the hydrostatics or by the damage condition itself; either one
    // leaves the calculation unsolved.
    FDisplayed.Sunk = FDisplayed.Sunk || FDamageCondition->Sunk();
    FSolved = !FDisplayed.Sunk;
  }
  if (FStabilityDisplay != nullptr && FSolved) FStabilityDisplay->SetHydrostatics(FDisplayed);
  EvaluatePoints();
}

void TIntactStabilityCalculation::CalculateGZCurve(IConsoleInterface* AOutput) {
  if (FInitialCondition == nullptr || FDataAssociation == nullptr) return;
  TConsoleRedirection Redirection(AOutput);
  // Comes first because it may solve the condition again, which changes FSolved and drops the
  // damage condition that the steps below depend on.
  DropDeletedDamageCase();
  // The old curve goes before the angles are checked, so a rejected list leaves no curve that
  // disagrees with the text.
  FGzData.reset();
  std::string Message;
  if (!TDoubleSeries::Validate(FGZAnglesText, Message)) throw Exception(Message);
  THydrostaticsReferences& R = FDataAssociation->References();
  R.GzSeries().FromString(FGZAnglesText);
  const TArray Heels(R.GzSeries());
  if (Heels.Count() == 0) throw Exception("The GZ angle list is empty");
  if (!FSolved) throw Exception("The initial condition has no floating position to heel");
  GlobalConsole->Writeln(Format("Calculating the GZ curve of %s at %d heel angles...", FHull->GetName(), Heels.Count()));
  if (FDamageCondition != nullptr) {
    // The case is there whenever FDamageCondition is, since a deleted one was dropped above.
    GlobalConsole->Writeln("  damaged: " + DamageCase()->GetName());
    FGzData = CalculateDamageStabilityCurve(*FInitialCondition->Body(), *FDamageCondition, Heels);
  } else {
    FGzData = CalculateConditionStabilityCurve(*FInitialCondition, Heels);
  }
  FGzData->SetReferenceAttitudes(R.AP(), R.XMid(), R.FP());
  const THydrostaticsSummary& Upright = FInitialCondition->Hydrostatics();
  FGzData->SetMaxDimensions(Upright.Loa, Upright.BMax);
  // A heel whose balance stopped short of its tolerance is no floating position: it is named
  // and not counted.
  int Balanced = 0;
  // With 12 heels and one out of balance, that heel gets a warning and the closing line reads "11
  // of 12 positions balanced". The unbalanced position stays in the curve.
  for (int I = 0; I < FGzData->Count(); ++I) {
    const THydrostaticsSummary& S = FGzData->GetHydrostatics(I);
    if (!FGzData->Unbalanced(I)) ++Balanced;
    else
      GlobalConsole->Writeln(Format("Warning: the position at %0.1f degrees heel is not balanced "
                                    "(displacement off by %0.6f, trim lever %0.6f)",
                                    S.Heel * 180 / M_PI, S.Displacement - S.Weight, BalanceLever(S, 2)));
  }
  if (Balanced == FGzData->Count())
    GlobalConsole->Writeln(Format("  %d positions balanced", Balanced));
  else
    GlobalConsole->Writeln(Format("  %d of %d positions balanced", Balanced, FGzData->Count()));
  // Returns the view to the equilibrium, so a heel picked on the previous curve is no longer the
  // one shown.
  FDisplayed = FDamageCondition != nullptr ? FDamageCondition->Hydrostatics() : FInitialCondition->Hydrostatics();
  if (FStabilityDisplay != nullptr) FStabilityDisplay->SetHydrostatics(FDisplayed);
  FHasPoint = false;
  EvaluatePoints();
  // Reached only after success; an exception above leaves the update on offer.
  FGZCurveUpdateAvailable = false;
}

// Places the points and the deck at the equilibrium, damaged if there is one. The immersion angles
// need the curve, so after UpdateInitialCondition alone they are not evaluated; CalculateGZCurve
// calls again once the curve exists.
void TIntactStabilityCalculation::EvaluatePoints() {
  if (FDataAssociation == nullptr || !FSolved) return;
  TPointsOfInterest& Points = FDataAssociation->PointsOfInterest();
  TDeckImmersion& Deck = FDataAssociation->DeckImmersion();
  const THydrostaticsSummary& Equilibrium =
      FDamageCondition != nullptr ? FDamageCondition->Hydrostatics() : FInitialCondition->Hydrostatics();
  Points.EvaluateEquilibriumPosition(Equilibrium);
  Deck.EvaluateEquilibriumPosition(Equilibrium);
  if (FGzData != nullptr) {
    Points.EvaluateImmersionAngle(FGzData.get());
    Deck.EvaluateImmersionAngle(FGzData.get());
  }
}

// Moves the perpendiculars and puts the middle halfway: 0 and 100 give 50. The curve is not heeled
// again; its results are only given the new reference positions.
void TIntactStabilityCalculation::SetPerpendiculars(double AAP, double AFP) {
  if (FDataAssociation == nullptr) return;
  THydrostaticsReferences& R = FDataAssociation->References();
  R.SetAP(AAP);
  R.SetFP(AFP);
  R.SetXMid((AAP + AFP) / 2);
  if (FInitialCondition != nullptr) FInitialCondition->UpdateReferenceAttitude();
  if (FStabilityDisplay != nullptr) {
    FStabilityDisplay->AP = AAP;
    FStabilityDisplay->FP = AFP;
    FStabilityDisplay->XDraught = (AAP + AFP) / 2;
  }
  // May solve again and so discard the curve, which is why FGzData is tested afterwards.
  DropDeletedDamageCase();
  if (FInitialCondition != nullptr && FSolved) {
    // A damaged position is found again for the new perpendiculars rather than replaced by the
    // intact one: the view and the grids keep showing the condition that is being analysed.
    if (FDamageCondition != nullptr) {
      FDamageCondition->Calculate();
      FDisplayed = FDamageCondition->Hydrostatics();
    } else {
      FDisplayed = FInitialCondition->Hydrostatics();
    }
    if (FStabilityDisplay != nullptr) FStabilityDisplay->SetHydrostatics(FDisplayed);
  }
  if (FGzData != nullptr) FGzData->SetReferenceAttitudes(R.AP(), R.XMid(), R.FP());
}

// Shows one calculated heel by its index in the curve. An index outside the curve changes nothing
// and answers false.
bool TIntactStabilityCalculation::SelectResult(int AIndex) {
  if (FGzData == nullptr || AIndex < 0 || AIndex >= FGzData->Count()) return false;
  FDisplayed = FGzData->GetHydrostatics(AIndex);
  if (FStabilityDisplay != nullptr) FStabilityDisplay->SetHydrostatics(FDisplayed);
  FHasPoint = true;
  return true;
}

bool TIntactStabilityCalculation::PickHeel(double AHeelDegrees) {
  if (FGzData == nullptr || FGzData->Count() == 0) return false;
  // The curve is asked in radians: 30 degrees becomes about 0.5236.
  FDisplayed = FGzData->FHeel(AHeelDegrees * DegToRad);
  if (FStabilityDisplay != nullptr) FStabilityDisplay->SetHydrostatics(FDisplayed);
  FHasPoint = true;
  return true;
}

void TIntactStabilityCalculation::FillGZTable(TZtGridBase& AGrid) const {
  // A single cell stands for "no curve", so rows of an earlier one do not remain.
  if (FGzData == nullptr) {
    AGrid.SetGridSize(1, 1);
    return;
  }
  FillHydroResultsGrid(*FGzData, FGZOptions, AGrid);
}

void TIntactStabilityCalculation::PlotGZ(TZtGraphModel& AGraph) const {
  // Without a curve the graph is emptied instead of keeping lines of an earlier condition.
  if (FGzData == nullptr) {
    AGraph.Series().Clear();
    return;
  }
  PlotGZCurve(*FGzData, "GZ", static_cast<TColor>(0xFF0000), AGraph);
  PlotGZAreaCurve(*FGzData, "Area", static_cast<TColor>(0xFF), AGraph);
}

// Null unless a damaged position has been calculated and its case still resolves. A case that is
// bound while the intact hull sinks therefore also gives null.
TGeoDamageCase* TIntactStabilityCalculation::DamageCase() const {
  return FDamageCondition != nullptr && FDataAssociation != nullptr ? FDataAssociation->DamageCaseGeometry() : nullptr;
}

void TIntactStabilityCalculation::DropDeletedDamageCase() {
  // Solves again from the working values when the case behind the damaged position is gone, which
  // brings back the intact condition and drops the damaged curve.
  if (FDamageCondition != nullptr && DamageCase() == nullptr) UpdateInitialCondition();
}

void TIntactStabilityCalculation::FillFloodwaterTable(TZtGridBase& AGrid) const {
  TGeoDamageCase* Case = DamageCase();
  if (Case == nullptr || !FSolved) {
    AGrid.SetGridSize(1, 1);
    return;
  }
  // Taken at the displayed waterplane, so the volumes follow a heel chosen with SelectResult or
  // PickHeel.
  Case->EnumerateVolumes(FDisplayed.Waterplane, AGrid);
}

void TIntactStabilityCalculation::FillInitialConditionGrid(TZtParameterGridModel& AGrid) const {
  if (FInitialCondition == nullptr) return;
  // The equilibrium being analysed: the damaged one while a damage case is bound.
  FillHydroParameterGrid(FDamageCondition != nullptr ? FDamageCondition->Hydrostatics() : FInitialCondition->Hydrostatics(),
                         "Initial Condition", AGrid, 7);
}

// Unlike the initial condition grid, this one follows the displayed position, including a heel
// picked from the curve.
void TIntactStabilityCalculation::FillFloatingPositionGrid(TZtParameterGridModel& AGrid) const {
  FillHydroParameterGrid(FDisplayed, "Floating Position", AGrid, 7);
}

} // namespace hulvane
