/*
 * Compares a point cloud dataset with a surface and keeps the result as a document entity that can
 * be drawn, selected, saved and summarised as text. The entity holds references to both inputs
 * plus its own copy of the settings; Analyse builds a fit analysis from the surface, hands it
 * those settings, runs it against the cloud and then makes the statistics. Shading setters pass
 * their value straight to an existing analysis, while sampling setters and changes of the surface
 * mark the results as outdated until Analyse runs again. Files carry the settings and the names of
 * the two inputs but no results. The creator operation at the end collects a dataset and a
 * surface, adds the entity to the document and starts its first analysis.
 */
#include "pointcloud/entities/GeoCloudSurfaceAnalysis.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <istream>
#include <numbers>
#include <optional>
#include <ostream>

#include "entities/surfaces/GeoSurface.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/Progress.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/ZtHydro.h"
#include "hydrostatics/representation/SurfaceRepresentation.h"
#include "kernel/PolylineListCutting.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryReferences.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryEnumeration.h"
#include "pointcloud/analysis/Histogram.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

class TGeoCloudSurfaceAnalysisClass : public TGeometryClassOf<TGeoCloudSurfaceAnalysis> {
public:
  // Save writes this name in brackets as the heading of the entity's block, so changing it changes
  // the file format.
  std::string DataClassName() const override { return "TCloudSurfaceAnalysis"; }
  int IconIndex() const override { return 150; }

  void CreateEntity(TGeometryList& AGeometryList) const override { TGeoCloudSurfaceAnalysis::CreateEntity(AGeometryList); }

  // Without a dataset there is nothing to compare: the command says so, and a batch run fails.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // Acts only on a full match that nothing has processed yet; any other command is left alone.
    if (ACommand.Processed() || ACommand.Match("cmdCreateCloudSurfaceAnalysis") != cmMatchAll) return;
    ACommand.Return();
    // CreateEntity reports a missing dataset by returning nullptr. The override above ignores that
    // result, while a command turns it into an exception.
    if (TGeoCloudSurfaceAnalysis::CreateEntity(GeoList) == nullptr)
      throw Exception("There is no point cloud dataset to compare with a surface");
  }
};

// A progress that shows nothing and never cancels, for runs without a user interface.
class TQuietProgress : public IProgress {
public:
  int32_t GetProgress() override { return FProgress; }
  void SetProgress(int32_t Val) override { FProgress = Val; }
  std::string GetMessage() override { return FMessage; }
  void SetMessage(const std::string& Val) override { FMessage = Val; }
  std::string GetCaption() override { return FCaption; }
  void SetCaption(const std::string& Val) override { FCaption = Val; }
  // With this progress Analyse cannot take its cancel branch, so a run without a window goes
  // through to the statistics.
  bool GetCancel() override { return false; }
  void BeginProgress() override {}
  void EndProgress() override {}

private:
  int32_t FProgress = 0;
  std::string FMessage, FCaption;
};

// The three tables are indexed by enum value when writing, and the found index is cast back to the
// enum when reading. Their order therefore has to follow the enums, and renaming an entry stops
// files that hold the old name from being recognised.
constexpr const char* MeasureIdents[] = {"amAbsoluteDistance",          "amSidedDistance",
                                         "amAbsoluteStandardDeviation", "amSidedStandardDeviation",
                                         "amAbsoluteWithinCloud",       "amSidedWithinCloud"};
constexpr const char* ShadingIdents[] = {"asSingleTolerance", "asMultiBand"};
constexpr const char* ColorIdents[] = {"acHLS", "acRGB", "acRYB", "acContrasting", "acTwoColor"};

std::string Upper(std::string_view A) {
  std::string R(A);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for non-ASCII text.
  for (char& C : R) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return R;
}

// The index of the name the value gives, with or without its two-letter lower-case prefix, in
// any letter case; nothing when it names none.
template <size_t N>
std::optional<int> IdentIndex(const char* const (&AIdents)[N], const std::string& AValue) {
  const std::string Value = Upper(AValue);
  for (size_t I = 0; I < N; ++I) {
    const std::string Name = Upper(AIdents[I]);
    // Dropping two characters removes the prefix: "amSidedDistance", "SidedDistance" and
    // "sideddistance" all give index 1 in the measure table.
    if (Value == Name || Value == Name.substr(2)) return static_cast<int>(I);
  }
  return std::nullopt;
}

// The thresholds of the histogram lines, in the length unit.
constexpr double Thresholds[] = {0.001, 0.002, 0.003, 0.005, 0.007, 0.01, 0.02, 0.03, 0.05, 0.1, 0.2, 0.3, 0.5};

} // namespace

const TGeometryClassDescriptor& GeoCloudSurfaceAnalysisClass() {
  // One shared instance, built at the first call, so every entity returns the same descriptor
  // object.
  static const TGeoCloudSurfaceAnalysisClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCloudSurfaceAnalysis::GeometryClass() const {
  return GeoCloudSurfaceAnalysisClass();
}

// These three lookups do no range check; the argument must be a named value of its enum.
std::string SurfaceFitMeasureIdent(TSurfaceFitAnalysisMeasure A) { return MeasureIdents[A]; }
std::string SurfaceFitShadingIdent(TSurfaceFitAnalysisShading A) { return ShadingIdents[A]; }
std::string SurfaceFitColorIdent(TSurfaceFitAnalysisColor A) { return ColorIdents[A]; }

std::vector<std::string> SurfaceFitStatisticsText(const TSurfaceFitAnalysis& AAnalysis, double AToMillimetres) {
  // Each threshold's bin counts the means on the inner side of it; its line reports the weight
  // beyond it, on the side its label names (below -t, above +t).
  THistogram Histogram;
  // Lower thresholds go in from the outermost to the innermost, then the upper ones from the
  // innermost outwards, so the bins run from -0.5 through -0.001 and 0.001 to 0.5. The index
  // arithmetic further down relies on this order.
  for (int I = 12; I >= 0; --I) Histogram.AddAbove(-Thresholds[I], "");
  for (double T : Thresholds) Histogram.AddBelow(T, "");
  for (int M = 0; M < AAnalysis.Count(); ++M) {
    const TSurfaceFitAnalysisMesh& Mesh = *AAnalysis.GetMesh(M);
    for (int U = 0; U < Mesh.CountU(); ++U)
      for (int V = 0; V < Mesh.CountV(); ++V) {
        const TSurfaceFitAnalysisPoint& P = *Mesh.GetPoint(U, V);
        // Each point counts with its area weight, so the percentages below are shares of weight
        // and not of the number of points.
        Histogram.AddData(P.MeanOffset(), P.AreaWeight());
      }
  }
  const double K = AToMillimetres;
  const double Mean = AAnalysis.GlobalMeanOffset(), SD = AAnalysis.GlobalStandardDeviationOffset();
  std::vector<std::string> Lines{Format("Mean Error: %0.1fmm", Mean * K),
                                 Format("Min  Error: %0.1fmm", AAnalysis.GlobalMinimumOffset() * K),
                                 Format("Max  Error: %0.1fmm", AAnalysis.GlobalMaximumOffset() * K),
                                 "",
                                 Format("Standard Deviation: %0.1fmm", SD * K),
                                 Format("95%% Confidence Interface: %0.1fmm - %0.1fmm", (Mean - SD) * K, (Mean + SD) * K),
                                 ""};
  const double Total = Histogram.PopulationWeight();
  for (int I = 0; I < Histogram.Bins().Count(); ++I) {
    const THistogramBin& Bin = Histogram.Bins().GetBin(I);
    // The first 13 bins are the negative ones and mirror the table: bin 0 takes Thresholds[12],
    // giving -0.5, and bin 12 takes Thresholds[0], giving -0.001. Bin 13 starts again at 0.001.
    // The 12 and 13 here and in the loop above depend on the table's length, so adding a threshold
    // means changing them too.
    const bool Negative = I < 13;
    const double Threshold = Negative ? -Thresholds[12 - I] : Thresholds[I - 13];
    // The bin holds the weight inside its threshold, so the rest lies beyond it: with a total of
    // 200 and a bin of 150 the line reports 25.0%. An analysis without weight gives 0 instead of
    // dividing by zero.
    const double Share = Total > 0 ? 100.0 * (Total - Bin.Weighting()) / Total : 0.0;
    // The threshold is converted like the offsets, so 0.01 with a factor of 1000 is shown as 10mm.
    // The lower limit of zero keeps rounding in the summed weights from printing a negative share.
    Lines.push_back(Format(Negative ? "< %4.0fmm: %5.1f%%" : "> %4.0fmm: %5.1f%%", Threshold * K,
                           std::max(0.0, Share)));
  }
  return Lines;
}

// ---------------------------------------------------------------------------------------------
// Life

TGeoCloudSurfaceAnalysis::TGeoCloudSurfaceAnalysis()
    : FCloudDatasetReference(std::make_unique<TGeometryReference>(this)),
      FSurfaceReference(std::make_unique<TGeometryReference>(this)),
      FSampleAcrossCLNormalAngle(std::numbers::pi / 6) {
  // Losing either input removes this entity, whereas a change or update of the surface only marks
  // the results as outdated. The callbacks capture this, which is why the destructor has to detach
  // them.
  FCloudDatasetReference->OnDeleting = [this](TGeometry*, TGeometryReference*) { ReferenceDeleting(); };
  FSurfaceReference->OnDeleting = [this](TGeometry*, TGeometryReference*) { ReferenceDeleting(); };
  FSurfaceReference->OnChanging = [this](TGeometry*, TGeometryReference*) { AnalysisChanged(); };
  FSurfaceReference->OnUpdating = [this](TGeometry*, TGeometryReference*) { AnalysisChanged(); };
  TGeomStyles Styles = FStyle;
  // Settings and references are kept even while the referenced entities are not resolved yet.
  for (TGeomStyle S : {gsCopy, gsSelectPoint, gsSelectRect, gsDoNotPurge}) Styles.Include(S);
  SetStyle(Styles);
}

TGeoCloudSurfaceAnalysis::TGeoCloudSurfaceAnalysis(TGeoCloudPoints* ADataset, TGeometry* ASurface)
    : TGeoCloudSurfaceAnalysis() {
  // The setters are used before the entity has an owner; they skip the redraw and frame update in
  // that case.
  SetCloudDatasetReference(ADataset);
  SetSurfaceReference(ASurface);
}

TGeoCloudSurfaceAnalysis::~TGeoCloudSurfaceAnalysis() {
  // The callbacks are cleared before the references are released, so that nothing they trigger can
  // call into an entity that is already being destroyed.
  for (auto* R : {FCloudDatasetReference.get(), FSurfaceReference.get()}) {
    R->OnDeleting = nullptr;
    R->OnChanging = nullptr;
    R->OnUpdating = nullptr;
  }
  FCloudDatasetReference.reset();
  FSurfaceReference.reset();
}

TGeoCloudSurfaceAnalysisCreator* TGeoCloudSurfaceAnalysis::CreateEntity(TGeometryList& AGeometryList) {
  // Returns nullptr without starting an operation when the document has no dataset; otherwise the
  // creator is installed in the view and the entity itself is made later, by CreateAnalysis.
  if (!TGeoCloudPoints::CloudPointDatasetExists(AGeometryList)) return nullptr;
  auto* Creator = CreateOperation<TGeoCloudSurfaceAnalysisCreator>(&AGeometryList);
  InstallOperationInView(AGeometryList, Creator);
  return Creator;
}

bool TGeoCloudSurfaceAnalysis::IsComparedSurface(const TGeometry* AGeometry) {
  return AGeometry != nullptr && IsSurfaceEntityObject(AGeometry);
}

// ---------------------------------------------------------------------------------------------
// Properties

TGeoCloudPoints* TGeoCloudSurfaceAnalysis::CloudDatasetReference() const {
  // A name that leads to an entity of another kind reads as nullptr here, the same as a reference
  // that leads nowhere.
  return dynamic_cast<TGeoCloudPoints*>(FCloudDatasetReference->Geometry());
}

TCloudPointManager* TGeoCloudSurfaceAnalysis::CloudDataset() const {
  TGeoCloudPoints* Cloud = CloudDatasetReference();
  return Cloud != nullptr ? &Cloud->Dataset() : nullptr;
}

TGeometry* TGeoCloudSurfaceAnalysis::SurfaceReference() const { return FSurfaceReference->Geometry(); }

void TGeoCloudSurfaceAnalysis::SetCloudDatasetReference(TGeoCloudPoints* Value) {
  if (Value == CloudDatasetReference()) return;
  // The undo record is taken before the field changes, so that it holds the old state. The other
  // setters keep the same order, after leaving early when the value is unchanged so that no empty
  // undo step appears.
  ModifyUndo();
  FCloudDatasetReference->SetGeometry(Value);
  Invalidate();
  if (FOwner != nullptr) {
    FOwner->Redraw();
    UpdateFrame();
  }
}

void TGeoCloudSurfaceAnalysis::SetSurfaceReference(TGeometry* Value) {
  if (Value == SurfaceReference()) return;
  ModifyUndo();
  // Save identifies the surface by name alone, so a nameless one is given a name before it is
  // referenced; otherwise the link could not be restored from a file.
  if (Value != nullptr && !Value->HasName()) Value->InitialiseName("Surface1");
  FSurfaceReference->SetGeometry(Value);
  Invalidate();
  if (FOwner != nullptr) {
    FOwner->Redraw();
    UpdateFrame();
  }
}

void TGeoCloudSurfaceAnalysis::ShadingChanged(bool ARefreshFrame) {
  Redraw();
  if (ARefreshFrame) UpdateFrame();
}

void TGeoCloudSurfaceAnalysis::SetMeasurement(TSurfaceFitAnalysisMeasure Value) {
  if (Value == FMeasure) return;
  ModifyUndo();
  FMeasure = Value;
  Invalidate();
  // Without an analysis the value is just stored; ApplyShading hands it over when the next one is
  // built.
  if (!FAnalysis) return;
  FAnalysis->SetMeasurement(Value);
  // The colour model is read back because the analysis may settle on another one for the new
  // measure. The entity then shows and saves the model that is really in use, and the edit frame
  // is refreshed for the same reason.
  FColorModel = FAnalysis->ColorModel();
  ShadingChanged(true);
}

void TGeoCloudSurfaceAnalysis::SetDisplay(TSurfaceFitAnalysisShading Value) {
  if (Value == FShading) return;
  ModifyUndo();
  FShading = Value;
  Invalidate();
  if (!FAnalysis) return;
  FAnalysis->SetDisplay(Value);
  // As with the measure, the new display can bring its own colour model, so the field follows the
  // analysis.
  FColorModel = FAnalysis->ColorModel();
  ShadingChanged(true);
}

void TGeoCloudSurfaceAnalysis::SetColorModel(TSurfaceFitAnalysisColor Value) {
  if (Value == FColorModel) return;
  ModifyUndo();
  FColorModel = Value;
  Invalidate();
  if (!FAnalysis) return;
  FAnalysis->SetColorModel(Value);
  ShadingChanged(true);
}

void TGeoCloudSurfaceAnalysis::SetColor1(TColor Value) {
  if (Value == FColor1) return;
  ModifyUndo();
  FColor1 = Value;
  Invalidate();
  if (!FAnalysis) return;
  FAnalysis->SetColor1(Value);
  ShadingChanged(false);
}

void TGeoCloudSurfaceAnalysis::SetColor2(TColor Value) {
  if (Value == FColor2) return;
  ModifyUndo();
  FColor2 = Value;
  Invalidate();
  if (!FAnalysis) return;
  FAnalysis->SetColor2(Value);
  ShadingChanged(false);
}

void TGeoCloudSurfaceAnalysis::SetBandCount(int Value) {
  if (Value == FBandCount) return;
  ModifyUndo();
  FBandCount = Value;
  Invalidate();
  if (!FAnalysis) return;
  FAnalysis->SetBandCount(Value);
  ShadingChanged(false);
}

void TGeoCloudSurfaceAnalysis::SetTolerance(float Value) {
  if (Value == FTolerance) return;
  ModifyUndo();
  FTolerance = Value;
  if (!FAnalysis) return;
  FAnalysis->SetTolerance(Value);
  ShadingChanged(false);
}

// A sampling setting acts at the next analysis.
void TGeoCloudSurfaceAnalysis::SettingChanged() {
  Invalidate();
  if (FAnalysis) {
    FAnalysis->SetSampleWindowLength(FSampleWindowLength);
    FAnalysis->SetSampleWindowWidth(FSampleWindowWidth);
    FAnalysis->SetSampleAcrossCL(FSampleAcrossCL);
    FAnalysis->SetSampleAcrossCLNormalAngle(FSampleAcrossCLNormalAngle);
  }
  // The present results stay visible with the new settings already handed over; only the flag
  // tells that the two no longer belong together.
  AnalysisChanged();
}

void TGeoCloudSurfaceAnalysis::SetSampleAcrossCL(bool Value) {
  if (Value == FSampleAcrossCL) return;
  ModifyUndo();
  FSampleAcrossCL = Value;
  SettingChanged();
}

void TGeoCloudSurfaceAnalysis::SetSampleWindowLength(double Value) {
  if (Value == FSampleWindowLength) return;
  ModifyUndo();
  FSampleWindowLength = Value;
  SettingChanged();
}

void TGeoCloudSurfaceAnalysis::SetSampleWindowWidth(double Value) {
  if (Value == FSampleWindowWidth) return;
  ModifyUndo();
  FSampleWindowWidth = Value;
  SettingChanged();
}

void TGeoCloudSurfaceAnalysis::SetSampleAcrossCLNormalAngle(double Value) {
  if (Value == FSampleAcrossCLNormalAngle) return;
  ModifyUndo();
  FSampleAcrossCLNormalAngle = Value;
  SettingChanged();
}

// The draw flags only choose what Draw shows, so the generated setters redraw and refresh the
// frame but leave the results valid and do not call AnalysisChanged.
#define HULVANE_DRAW_FLAG(Setter, Field)                                                                              \
  void TGeoCloudSurfaceAnalysis::Setter(bool Value) {                                                                  \
    if (Value == Field) return;                                                                                       \
    ModifyUndo();                                                                                                     \
    Field = Value;                                                                                                    \
    Invalidate();                                                                                                     \
    Redraw();                                                                                                         \
    UpdateFrame();                                                                                                    \
  }
HULVANE_DRAW_FLAG(SetDrawMesh, FDrawMesh)
HULVANE_DRAW_FLAG(SetDrawAnalysisTexture, FDrawAnalysisTexture)
HULVANE_DRAW_FLAG(SetDrawMeanSurface, FDrawMeanSurface)
HULVANE_DRAW_FLAG(SetDrawSamples, FDrawSamples)
#undef HULVANE_DRAW_FLAG

// ---------------------------------------------------------------------------------------------
// Operations

void TGeoCloudSurfaceAnalysis::AnalysisChanged() {
  // The flag stays set until an analysis runs to its end; a cancelled run does not clear it.
  FAnalysisChanged = true;
  UpdateFrame();
}

void TGeoCloudSurfaceAnalysis::ApplyShading() {
  // Needs an existing analysis. Measure and display go first because setting them can change the
  // colour model, and the stored model must have the last word. The sampling settings are not part
  // of this; Analyse passes them itself.
  FAnalysis->SetMeasurement(FMeasure);
  FAnalysis->SetDisplay(FShading);
  FAnalysis->SetColorModel(FColorModel);
  FAnalysis->SetColor1(FColor1);
  FAnalysis->SetColor2(FColor2);
  FAnalysis->SetTolerance(FTolerance);
  FAnalysis->SetBandCount(FBandCount);
}

void TGeoCloudSurfaceAnalysis::Analyse() {
  TCloudPointManager* Dataset = CloudDataset();
  if (Dataset == nullptr) return;
  if (!Dataset->HasMap()) {
    MessageDlg(NoMapMessage, mtError, {mbOK});
    return;
  }
  // The exits above, for a missing dataset or map, leave earlier results in place. From here on
  // the old analysis is gone, whatever the outcome of the new one.
  FAnalysis.reset();
  TGeometry* Surface = SurfaceReference();
  if (Surface == nullptr) return;
  // Without a progress hook, or when the hook returns nothing, the silent progress takes over, so
  // the code below can use Progress without a check.
  std::unique_ptr<IProgress> Popup =
      CloudPointHooks().Progress ? CloudPointHooks().Progress("Analysing Surface") : nullptr;
  TQuietProgress Quiet;
  IProgress& Progress = Popup ? *Popup : static_cast<IProgress&>(Quiet);
  const TDigitisationQuality Quality = GeometrySettings().SurfaceRealisationQuality;
  // The surface entity may carry a single surface or a list of them, and each has its own
  // constructor. Data of any other type leaves the analysis empty, and only the notifications at
  // the end take place.
  TObject* Data = SurfaceEntityData(*Surface);
  if (auto* Single = dynamic_cast<TSurface*>(Data))
    FAnalysis = std::make_unique<TSurfaceFitAnalysis>(*Single, Quality, 0);
  else if (auto* List = dynamic_cast<TSurfaces*>(Data))
    FAnalysis = std::make_unique<TSurfaceFitAnalysis>(*List, Quality);
  if (FAnalysis) {
    // All settings have to be in place before the run, since the sampling windows and the
    // centreline options are used while it is working.
    ApplyShading();
    FAnalysis->SetSampleWindowLength(FSampleWindowLength);
    FAnalysis->SetSampleWindowWidth(FSampleWindowWidth);
    FAnalysis->SetSampleAcrossCL(FSampleAcrossCL);
    FAnalysis->SetSampleAcrossCLNormalAngle(FSampleAcrossCLNormalAngle);
    FAnalysis->Analyse(*Dataset, Progress);
    // A cancelled run may have covered only part of the surface, so its results are dropped
    // together with the statistics text.
    if (Progress.GetCancel()) {
      FAnalysis.reset();
      FStatistics.clear();
    } else {
      FAnalysisChanged = false;
      GenerateStatistics();
    }
  }
  // Closes the progress window before the document is redrawn. Progress may refer to this object
  // and must not be used after this line.
  Popup.reset();
  GeometryChange(false);
  Redraw();
  UpdateFrame();
}

void TGeoCloudSurfaceAnalysis::GenerateStatistics() {
  if (!FAnalysis) return;
  // The factor turns design units into millimetres, for example 1000 when the design is in metres.
  // The text is fixed at this moment and is not rebuilt when only the shading changes.
  FStatistics = SurfaceFitStatisticsText(*FAnalysis, DesignUnitsFactor(DesignUnits(), duMilliMetres));
}

void TGeoCloudSurfaceAnalysis::ReviewAnalysis() {
  TCloudPointManager* Dataset = CloudDataset();
  if (!HasAnalysis() || Dataset == nullptr) return;
  if (CloudPointHooks().AnalysisWindow) CloudPointHooks().AnalysisWindow(*Dataset, *FAnalysis);
  // What the window changed is not kept: the entity's settings apply again.
  ApplyShading();
  Redraw();
}

void TGeoCloudSurfaceAnalysis::ReferenceDeleting() {
  // The undo record has to be made while the entity is still complete. DeleteSelf comes last
  // because the object may not be usable after it.
  ModifyUndo();
  DeleteSelf();
}

// ---------------------------------------------------------------------------------------------
// Entity overrides

void TGeoCloudSurfaceAnalysis::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoCloudSurfaceAnalysis*>(&AGeometry)) {
    // Settings and references are copied but the analysis, its statistics and the outdated flag
    // are not, so a fresh copy shows only the surface outline until Analyse is run on it. A source
    // of another class contributes just the base part.
    FCloudDatasetReference->Assign(*Other->FCloudDatasetReference);
    FSurfaceReference->Assign(*Other->FSurfaceReference);
    FMeasure = Other->FMeasure;
    FShading = Other->FShading;
    FColorModel = Other->FColorModel;
    FBandCount = Other->FBandCount;
    FTolerance = Other->FTolerance;
    FColor1 = Other->FColor1;
    FColor2 = Other->FColor2;
    FSampleAcrossCL = Other->FSampleAcrossCL;
    FSampleAcrossCLNormalAngle = Other->FSampleAcrossCLNormalAngle;
    FSampleWindowLength = Other->FSampleWindowLength;
    FSampleWindowWidth = Other->FSampleWindowWidth;
    FDrawMesh = Other->FDrawMesh;
    FDrawAnalysisTexture = Other->FDrawAnalysisTexture;
    FDrawMeanSurface = Other->FDrawMeanSurface;
    FDrawSamples = Other->FDrawSamples;
  }
  Invalidate();
}

void TGeoCloudSurfaceAnalysis::DoUpdate() {
  TGeometry::DoUpdate();
  // Load stores only names in the references, so both are validated again when the entity updates.
  FCloudDatasetReference->ValidateReference();
  FSurfaceReference->ValidateReference();
}

TMaxMin TGeoCloudSurfaceAnalysis::CalculateBoundsBox() {
  // The surface decides the box, the cloud stands in when there is no surface, and with neither
  // the box is returned cleared.
  if (TGeometry* Surface = SurfaceReference()) return Surface->BoundsBox();
  if (TGeometry* Cloud = CloudDatasetReference()) return Cloud->BoundsBox();
  TMaxMin Empty;
  Empty.Clear();
  return Empty;
}

void TGeoCloudSurfaceAnalysis::HandleMessage(TGeoMessage& AMessage) {
  TGeometry::HandleMessage(AMessage);
  // Analyse reads the digitisation quality from the settings when it builds the analysis, so
  // results made with the former quality are outdated.
  if (AMessage.InheritsFrom(TGeoChangeDigitisationQualityMessage::ClassInfo)) AnalysisChanged();
}

void TGeoCloudSurfaceAnalysis::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Dataset=" + FCloudDatasetReference->Name());
  WriteGeoLine(F, "Surface=" + FSurfaceReference->Name());
  WriteGeoLine(F, "Measure=" + SurfaceFitMeasureIdent(FMeasure));
  WriteGeoLine(F, "Shading=" + SurfaceFitShadingIdent(FShading));
  WriteGeoLine(F, "ColorModel=" + SurfaceFitColorIdent(FColorModel));
  WriteGeoLine(F, Format("BandCount=%d", FBandCount));
  // Four decimals are kept, so 0.01234 comes back as 0.0123 and anything under 0.00005 comes back
  // as zero. The sample windows below are rounded in the same way.
  WriteGeoLine(F, "Tolerance=" + FloatToStrFixed(FTolerance, 4));
  WriteGeoLine(F, "Color1=" + ColorToString(FColor1));
  WriteGeoLine(F, "Color2=" + ColorToString(FColor2));
  WriteGeoLine(F, "SampleWindowLength=" + FloatToStrFixed(FSampleWindowLength, 4));
  WriteGeoLine(F, "SampleWindowWidth=" + FloatToStrFixed(FSampleWindowWidth, 4));
  const auto Bool = [](bool A) { return std::string(A ? "True" : "False"); };
  WriteGeoLine(F, "SampleAcrossCL=" + Bool(FSampleAcrossCL));
  // The angle is held in radians but written in degrees with one decimal: the default of pi/6
  // becomes 30.0, and Load converts it back.
  WriteGeoLine(F, "SampleAcrossCLNormalAngle=" + FloatToStrFixed(FSampleAcrossCLNormalAngle * 180 / std::numbers::pi, 1));
  WriteGeoLine(F, "DrawMesh=" + Bool(FDrawMesh));
  WriteGeoLine(F, "DrawAnalysisTexture=" + Bool(FDrawAnalysisTexture));
  WriteGeoLine(F, "DrawMeanSurface=" + Bool(FDrawMeanSurface));
  WriteGeoLine(F, "DrawSamples=" + Bool(FDrawSamples));
  if (HasName()) WriteGeoLine(F, "Name=" + GetName());
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  // The empty line ends the block; Load stops at it.
  WriteGeoLine(F, "");
}

void TGeoCloudSurfaceAnalysis::Load(std::istream& F) {
  std::string Line;
  // Keys may come in any order, unknown ones are skipped and missing ones leave the field as it
  // was. Fields are written directly instead of through the setters, so loading makes no undo
  // records and no redraws. The bracketed heading has no branch here.
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key || Key->Key.empty()) break;
    const std::string& Value = Key->Value;
    // Worked out for every line but used only by the switches: any text containing "true" in any
    // letter case turns them on, and everything else turns them off.
    const bool True = Upper(Value).find("TRUE") != std::string::npos;
    if (Key->Is("Name")) {
      SetName(Value);
    } else if (Key->Is("Dataset")) {
      FCloudDatasetReference->SetName(Value);
    } else if (Key->Is("Surface")) {
      FSurfaceReference->SetName(Value);
    } else if (Key->Is("Measure")) {
      // A name that is not in the table leaves the present measure unchanged; shading and colour
      // model behave alike.
      if (auto I = IdentIndex(MeasureIdents, Value)) FMeasure = static_cast<TSurfaceFitAnalysisMeasure>(*I);
    } else if (Key->Is("Shading")) {
      if (auto I = IdentIndex(ShadingIdents, Value)) FShading = static_cast<TSurfaceFitAnalysisShading>(*I);
    } else if (Key->Is("ColorModel")) {
      if (auto I = IdentIndex(ColorIdents, Value)) FColorModel = static_cast<TSurfaceFitAnalysisColor>(*I);
    } else if (Key->Is("BandCount")) {
      FBandCount = StrToInt(Value);
    } else if (Key->Is("Tolerance")) {
      FTolerance = static_cast<float>(TextToFloat(Value));
    } else if (Key->Is("SampleWindowLength")) {
      FSampleWindowLength = TextToFloat(Value);
    } else if (Key->Is("SampleWindowWidth")) {
      FSampleWindowWidth = TextToFloat(Value);
    } else if (Key->Is("Color1") || Key->Is("Color2")) {
      const std::optional<TColor> Color = StringToColor(Value);
      // Unlike an unknown measure or shading, an unreadable colour aborts the load, and the
      // message quotes the whole line.
      if (!Color) throw EReadError("Invalid colour in line \"" + Line + "\"");
      (Key->Is("Color1") ? FColor1 : FColor2) = *Color;
    } else if (Key->Is("SampleAcrossCL")) {
      FSampleAcrossCL = True;
    } else if (Key->Is("SampleAcrossCLNormalAngle")) {
      FSampleAcrossCLNormalAngle = TextToFloat(Value) * std::numbers::pi / 180;
    } else if (Key->Is("DrawMesh")) {
      FDrawMesh = True;
    } else if (Key->Is("DrawAnalysisTexture")) {
      FDrawAnalysisTexture = True;
    } else if (Key->Is("DrawMeanSurface")) {
      FDrawMeanSurface = True;
    } else if (Key->Is("DrawSamples")) {
      FDrawSamples = True;
    } else if (Key->Is("Visible")) {
      SetVisible(TextToVisibility(Value));
    }
  }
}

TPolylineList* TGeoCloudSurfaceAnalysis::SurfaceOutline() const {
  TGeometry* Surface = SurfaceReference();
  // The result belongs to the surface's representation and must not be deleted by the caller. It
  // is nullptr when there is no suitable surface or its representation is of another kind, and
  // both selection methods handle that.
  if (!IsComparedSurface(Surface)) return nullptr;
  auto* Representation = dynamic_cast<TSurfaceAnalysisRepresentation*>(Surface->GetHullRepresentation());
  return Representation != nullptr ? Representation->Outline() : nullptr;
}

double TGeoCloudSurfaceAnalysis::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  if (FAnalysis) return FAnalysis->SelectByPoint(ScreenPoint, View);
  TPolylineList* Outline = SurfaceOutline();
  // DBL_MAX stands for "nowhere near", so an entity with nothing to show loses against any real
  // distance.
  if (Outline == nullptr) return DBL_MAX;
  return PolylineListScreenDistance(ScreenPoint, *Outline, View, Mirrored());
}

bool TGeoCloudSurfaceAnalysis::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (FAnalysis) return FAnalysis->SelectByRect(Region, View);
  TPolylineList* Outline = SurfaceOutline();
  return Outline != nullptr && PolylineListPointInRect(Region, *Outline, View, Mirrored());
}

void TGeoCloudSurfaceAnalysis::Draw(IGraphics& View) {
  // Once there is an analysis, the four flags alone decide what appears, and with all of them off
  // nothing is drawn. Without one they have no effect and the outline of the surface is shown,
  // which matches what the selection methods test.
  if (FAnalysis) {
    if (FDrawMesh) FAnalysis->Draw(View);
    if (FDrawMeanSurface) FAnalysis->DrawMeanSurface(View);
    if (FDrawSamples) FAnalysis->DrawSamples(View);
    if (FDrawAnalysisTexture) FAnalysis->RenderTexture();
    return;
  }
  TGeometry* Surface = SurfaceReference();
  if (!IsComparedSurface(Surface)) return;
  if (auto* Representation = dynamic_cast<TSurfaceAnalysisRepresentation*>(Surface->GetHullRepresentation()))
    Representation->DrawOutline(View);
}

void TGeoCloudSurfaceAnalysis::UnDraw(IGraphics& View) { Draw(View); }

void TGeoCloudSurfaceAnalysis::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

IGeometryEditFrame* TGeoCloudSurfaceAnalysis::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCloudSurfaceAnalysisFrame", *this, AOwner);
}

// ---------------------------------------------------------------------------------------------
// The creator

TGeoCloudSurfaceAnalysisCreator::TGeoCloudSurfaceAnalysisCreator(TGeometryList* AList) : TGeoSelector(AList) {
  FStyle.Include(gsKeyEvents);
}

void TGeoCloudSurfaceAnalysisCreator::InitialiseOperation() {
  TGeometry* Dataset = nullptr;
  TGeometry* Surface = nullptr;
  int Datasets = 0, Surfaces = 0;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    // The counter is raised for every dataset while the pointer keeps the first one found;
    // surfaces are handled the same way.
    if (dynamic_cast<TGeoCloudPoints*>(G) != nullptr && ++Datasets == 1) Dataset = G;
    if (TGeoCloudSurfaceAnalysis::IsComparedSurface(G) && ++Surfaces == 1) Surface = G;
  }
  // An input is preset only when there is no choice to make: with one dataset and three surfaces
  // the dataset is filled in and the surface is left to the user.
  if (Datasets == 1) FCloudDataset = Dataset;
  if (Surfaces == 1) FSurface = Surface;
  TGeoSelector::InitialiseOperation();
}

TGeometry* TGeoCloudSurfaceAnalysisCreator::CloudDataset() const {
  // The entity may have left the document since it was chosen, so it is returned only while the
  // owner still holds it; otherwise the choice reads as nullptr.
  return FOwner != nullptr && FCloudDataset.HeldBy(*FOwner) ? static_cast<TGeometry*>(FCloudDataset) : nullptr;
}

TGeometry* TGeoCloudSurfaceAnalysisCreator::Surface() const {
  return FOwner != nullptr && FSurface.HeldBy(*FOwner) ? static_cast<TGeometry*>(FSurface) : nullptr;
}

void TGeoCloudSurfaceAnalysisCreator::SetCloudDataset(TGeometry* Value) {
  if (Value == CloudDataset()) return;
  // Passing an entity that is not a dataset clears the choice.
  FCloudDataset = dynamic_cast<TGeoCloudPoints*>(Value) != nullptr ? Value : nullptr;
  UpdateFrame();
}

void TGeoCloudSurfaceAnalysisCreator::SetSurface(TGeometry* Value) {
  if (Value == Surface()) return;
  // The value is stored as given, so callers must pass a comparable surface or nullptr. A pick
  // still in progress is ended, because the question it asks has been answered.
  FSurface = Value;
  CancelSelection();
  UpdateFrame();
}

void TGeoCloudSurfaceAnalysisCreator::StartSurfaceSelection() {
  // The first function limits what can be picked to comparable surfaces, and the second receives
  // the pick and passes it on to SetSurface.
  StartSelection(&GeometryBaseClass(), [](TGeometry& G) { return TGeoCloudSurfaceAnalysis::IsComparedSurface(&G); },
                 [this](TGeometry* G) { SurfaceSelected(G); });
  UpdateFrame();
}

void TGeoCloudSurfaceAnalysisCreator::SurfaceSelected(TGeometry* Value) {
  if (TGeoCloudSurfaceAnalysis::IsComparedSurface(Value)) SetSurface(Value);
}

TGeometryEnumerationItems TGeoCloudSurfaceAnalysisCreator::EnumerateDatasets() const {
  TGeometryEnumerationItems Items;
  if (FOwner == nullptr) return Items;
  TGeometryEnumeration Enumeration(*FOwner, &GeoCloudPointsClass());
  // Hidden datasets are offered as well, since a cloud can be compared without being shown.
  Enumeration.Options.Include(eoInvisible);
  Enumeration.Selected = CloudDataset();
  Enumeration.Enumerate(Items);
  return Items;
}

TGeometryEnumerationItems TGeoCloudSurfaceAnalysisCreator::EnumerateSurfaces() const {
  TGeometryEnumerationItems Items;
  if (FOwner == nullptr) return Items;
  // Unnamed surfaces are listed too, each under its own entry.
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    if (!TGeoCloudSurfaceAnalysis::IsComparedSurface(G)) continue;
    // Several unnamed surfaces of one kind share the same text, so an entry is identified by its
    // entity pointer and not by its label.
    Items.push_back({G->HasName() ? G->GetName() : "Unnamed " + G->GeometryClass().EntityName(), G});
  }
  return Items;
}

TGeoCloudSurfaceAnalysis* TGeoCloudSurfaceAnalysisCreator::CreateAnalysis() {
  auto* Dataset = dynamic_cast<TGeoCloudPoints*>(CloudDataset());
  TGeometry* SurfaceEntity = Surface();
  // With either input missing nothing is added and the operation stays active.
  if (Dataset == nullptr || SurfaceEntity == nullptr) return nullptr;
  // The owner is kept in a local because finishing the operation below may end the creator's life;
  // after that point only locals are used.
  TGeometryList* List = FOwner;
  auto* Added = static_cast<TGeoCloudSurfaceAnalysis*>(
      List->Add(std::make_unique<TGeoCloudSurfaceAnalysis>(Dataset, SurfaceEntity)));
  Added->Redraw();
  // Runs after the entity has joined the document, so its redraws and notifications reach the
  // owner. The entity is kept and returned even when the run was cancelled or the dataset had no
  // map, and can then be analysed later.
  Added->Analyse();
  ResetOperation(dfrFinish);
  List->ClearSelection();
  List->Select(Added);
  return Added;
}

IGeometryEditFrame* TGeoCloudSurfaceAnalysisCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateCloudSurfaceAnalysisFrame", *this, AOwner);
}

} // namespace hulvane
