/*
 * Puts a cloud point dataset into the model as an entity that can be drawn, picked, saved, copied
 * and clipped. Windows, wizards and progress displays are reached through the shared
 * CloudPointHooks, where an unset entry switches that feature off. Drawing and picking work on the
 * dataset manager's sample, while changes to the points' positions are passed on to the dependants
 * in the same list. The clip box is edited either by dragging handles or by digitising two points
 * with TGeoClipBoxCreator, which reports back through FinishDigitiseBox.
 */
#include "pointcloud/entities/GeoCloudPoints.h"

#include <algorithm>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

#include "entities/surfaces/GeoSurface.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Box.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/transforms/ScaleManager.h"
#include "script/Parser.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Used both for hot tracking and for the press, so the handle that lights up under the mouse is
// one that a press will take.
constexpr int HandlePickDistance = 10;
constexpr const char* NoFile = "- no file -";

// An empty name, a directory and a path that can't be read all count as absent. The error_code
// overload keeps a bad path from throwing.
bool FileIsThere(const std::string& AFileName) {
  std::error_code Ignored;
  return !AFileName.empty() && std::filesystem::is_regular_file(AFileName, Ignored);
}

// Gives nullptr for a view that is not a TOpenGLView; the handle code then falls back to FViewer.
TOpenGLView* AsView(IGraphics& View) { return dynamic_cast<TOpenGLView*>(&View); }

// A progress from the user interface for the length of one operation (none headless).
class TPopupScope {
public:
  // With no hook set, Get() returns nullptr, so users must either pass that on as "no progress" or
  // test it before calling it.
  explicit TPopupScope(const std::string& ACaption) {
    if (CloudPointHooks().Progress) FProgress = CloudPointHooks().Progress(ACaption);
  }
  IProgress* Get() const { return FProgress.get(); }

private:
  std::unique_ptr<IProgress> FProgress;
};

class TGeoCloudPointsClass : public TGeometryClassOf<TGeoCloudPoints> {
public:
  std::string DataClassName() const override { return "TCloudPointsDataset"; }
  int IconIndex() const override { return 152; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    auto* Creator = CreateOperation<TGeoCloudPointsCreator>(&AGeometryList);
    InstallOperationInView(AGeometryList, Creator);
  }

  // Each command is handled once matched, also when its action did nothing (a cancelled wizard,
  // no dataset for a section, not exactly one selected surface). A command whose window is not
  // installed (a batch run, or a part not built) is not answered, so that it is offered nowhere
  // and a batch run that asks for it fails.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // Another class may have answered the command already; it must not run twice.
    if (ACommand.Processed()) return;
    TCloudPointHooks& Hooks = CloudPointHooks();
    std::string FileName;
    if (ACommand.Match("cmCreateCloudPointSet") == cmMatchAll) {
      CreateEntity(GeoList);
    } else if (Hooks.SectionCreator && ACommand.Match("cmCreateCloudPointSection") == cmMatchAll) {
      if (TGeoCloudPoints::CloudPointDatasetExists(GeoList)) Hooks.SectionCreator(GeoList);
    } else if (Hooks.TextImportWizard && ACommand.Match("cmCloudPointConversion") == cmMatchAll) {
      if (Hooks.TextImportWizard(FileName)) TGeoCloudPoints::CreateEntity(GeoList, FileName);
    } else if (Hooks.E57ImportWizard && ACommand.Match("cme57Conversion") == cmMatchAll) {
      if (Hooks.E57ImportWizard(FileName)) TGeoCloudPoints::CreateEntity(GeoList, FileName);
    } else if (Hooks.SurfaceSampling && ACommand.Match("cmCloudPointFromSurface") == cmMatchAll) {
      TGeoCloudPoints::CreateFromSurface(GeoList);
    } else {
      // Leaves without Return(), so the command stays unanswered.
      return;
    }
    ACommand.Return();
  }
};

// The value of a block line as written, only trimmed: a file name is never cut.
std::string FullValue(const std::string& ALine) {
  // Cuts at the first '=' only, so a name with one inside survives: "Dataset=/data/a=b.pts" gives
  // "/data/a=b.pts". Without any '=' the search gives npos, npos + 1 wraps to 0 and the whole line
  // is returned.
  const size_t Eq = ALine.find('=');
  return Trim(ALine.substr(Eq + 1));
}

} // namespace

// One table for the whole program, created on first use. The user interface fills it in; code here
// tests an entry before calling it.
TCloudPointHooks& CloudPointHooks() {
  static TCloudPointHooks Hooks;
  return Hooks;
}

const TGeometryClassDescriptor& GeoCloudPointsClass() {
  static const TGeoCloudPointsClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCloudPoints::GeometryClass() const { return GeoCloudPointsClass(); }

// ---------------------------------------------------------------------------------------------
// Life

TGeoCloudPoints::TGeoCloudPoints() : FDataset(std::make_unique<TCloudPointManager>()) {
  // The callback holds a bare pointer to this entity, so it must not outlive it; the destructor
  // takes it off again.
  FDataset->OnClipBoxChange = [this](void* ASender) { ClipBoxChange(ASender); };
  TGeomStyles Styles = FStyle;
  // Copies (undo records) open the same file again; the points are never copied.
  for (TGeomStyle S : {gsEdit, gsTransform, gsSelectPoint, gsMouseEvents, gsCopy}) Styles.Include(S);
  Styles.Exclude(gs3DEdit);
  SetStyle(Styles);
  FName = "CloudPointsDataset1";
}

TGeoCloudPoints::~TGeoCloudPoints() {
  // The dataset is a member and is destroyed after this body. Unhooking first keeps a late clip
  // box change from calling into an entity that is already being taken apart.
  if (FDataset) FDataset->OnClipBoxChange = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Class-level operations

TGeoCloudPoints* TGeoCloudPoints::CreateEntity(TGeometryList& AGeometryList, const std::string& AFileName) {
  // Returns nullptr with the list untouched when the file isn't there. Until Add takes it over,
  // the entity belongs to the unique_ptr, so an exception while loading frees it.
  if (!FileIsThere(AFileName)) return nullptr;
  auto Entity = std::make_unique<TGeoCloudPoints>();
  Entity->LoadDataset(AFileName);
  // Must follow LoadDataset, which sets the count to that of the sample stored with the file. The
  // sample is then rebuilt at the wizard's size before the entity joins the list.
  Entity->SetVisualisationCount(WizardSampleCount);
  Entity->GenerateVisualisation();
  auto* Added = static_cast<TGeoCloudPoints*>(AGeometryList.Add(std::move(Entity)));
  AGeometryList.ResizeAndRedraw();
  AGeometryList.Select(Added);
  return Added;
}

bool TGeoCloudPoints::CloudPointDatasetExists(const TGeometryList& AGeometryList) {
  for (int I = 0; I < AGeometryList.Count(); ++I)
    if (dynamic_cast<TGeoCloudPoints*>(AGeometryList.GetObject(I)) != nullptr) return true;
  return false;
}

// Needs exactly one selected surface, of either surface class. The sampling hook writes the points
// to a file and gives back its name, which then goes through CreateEntity like an imported file.
void TGeoCloudPoints::CreateFromSurface(TGeometryList& AGeometryList) {
  TGeometry* Surface = nullptr;
  for (int I = 0; I < AGeometryList.Count(); ++I) {
    TGeometry* G = AGeometryList.GetObject(I);
    if (!G->Selected() || (!G->InheritsFrom(TGeoSurface::ClassInfo) && !G->InheritsFrom(TGeoDraggableSurface::ClassInfo)))
      continue;
    // A second selected surface makes the choice ambiguous, so nothing is created.
    if (Surface != nullptr) return;
    Surface = G;
  }
  if (Surface == nullptr) return;
  TObject* PolySurface = Surface->GetData();
  std::string FileName;
  if (PolySurface != nullptr && CloudPointHooks().SurfaceSampling &&
      CloudPointHooks().SurfaceSampling(*PolySurface, FileName))
    CreateEntity(AGeometryList, FileName);
}

// ---------------------------------------------------------------------------------------------
// Properties

std::string TGeoCloudPoints::DatasetFileName() const {
  // Falls back to the name of a file that wasn't found on loading, so that saving the model again
  // keeps the reference instead of losing it.
  return FDataset->FileName().empty() ? FMissingFileName : FDataset->FileName();
}

// Text for display. Save writes DatasetFileName() instead, so the "- no file -" text doesn't get
// into a model file.
std::string TGeoCloudPoints::Filename() const {
  const std::string Name = DatasetFileName();
  return Name.empty() ? NoFile : Name;
}

template <class T>
void TGeoCloudPoints::SetDisplaySetting(T Value, T (TCloudPointManager::*AGet)(), void (TCloudPointManager::*ASet)(T)) {
  // An unchanged value stops here, so setting a control to what it already shows neither marks the
  // geometry as changed nor redraws.
  if (Value == ((*FDataset).*AGet)()) return;
  ((*FDataset).*ASet)(Value);
  GeometryChange(true);
  Redraw();
}

void TGeoCloudPoints::SetBrightness(float Value) {
  SetDisplaySetting(Value, &TCloudPointManager::Brightness, &TCloudPointManager::SetBrightness);
}

void TGeoCloudPoints::SetContrast(float Value) {
  SetDisplaySetting(Value, &TCloudPointManager::Contrast, &TCloudPointManager::SetContrast);
}

void TGeoCloudPoints::SetEnableColor(bool Value) {
  SetDisplaySetting(Value, &TCloudPointManager::EnableColor, &TCloudPointManager::SetEnableColor);
}

void TGeoCloudPoints::SetColorisePoints(bool Value) {
  SetDisplaySetting(Value, &TCloudPointManager::ColorisePoints, &TCloudPointManager::SetColorisePoints);
}

void TGeoCloudPoints::SetDrawPointCloud(bool Value) {
  if (Value == FDrawPointCloud) return;
  // Must come before the assignment, so that the undo record holds the old value.
  ModifyUndo();
  FDrawPointCloud = Value;
  GeometryChange(true);
  Redraw();
}

void TGeoCloudPoints::SetDrawGrid(bool Value) {
  if (Value == FDrawGrid) return;
  ModifyUndo();
  FDrawGrid = Value;
  GeometryChange(true);
  Redraw();
}

void TGeoCloudPoints::SetVisualisationCount(uint64_t Value) {
  if (Value == FVisualisationCount) return;
  FVisualisationCount = Value;
  TCloudPointVisualisation* Sample = FDataset->Visualisation();
  // Compared with the sample that exists, not with the previous request. With a sample of 50000,
  // asking for 80000 sets the flag and asking for 50000 again clears it. The sample itself stays
  // as it is until GenerateVisualisation.
  FVisualisationCountChanged = Sample == nullptr || Sample->Count() != Value;
}

// ---------------------------------------------------------------------------------------------
// Operations

void TGeoCloudPoints::LoadDataset(const std::string& AFilename) {
  {
    // The inner block closes the progress window before the state below is updated.
    TPopupScope Popup("Loading Cloud Point Dataset");
    FDataset->Load(AFilename, Popup.Get());
  }
  // Reached only when the load succeeded; if it throws, the remembered name is still there to be
  // saved.
  FMissingFileName.clear();
  TCloudPointVisualisation* Sample = FDataset->Visualisation();
  // The count takes over the size of the sample that came with the file, so a freshly loaded
  // dataset doesn't claim that its sample is out of date.
  FVisualisationCount = Sample != nullptr ? Sample->Count() : 0;
  FVisualisationCountChanged = false;
  FClipBoxChanged = false;
}

void TGeoCloudPoints::GenerateVisualisation() {
  {
    TPopupScope Popup("Generating Visualisation");
    FDataset->BuildVisualisation(static_cast<uint32_t>(FVisualisationCount), Popup.Get());
  }
  // The new sample was built with the current count and clip box, so both reasons for rebuilding
  // it are settled.
  FVisualisationCountChanged = false;
  FClipBoxChanged = false;
  GeometryChange(true);
  Redraw();
}

void TGeoCloudPoints::ResetTransformation() {
  FDataset->ResetTransformation();
  FVisualisationCountChanged = false;
  FClipBoxChanged = false;
  GeometryChange(true);
  Redraw();
  // Sections and visualisations were made from the points' former positions and have to be made
  // again.
  InvalidateDependants();
}

void TGeoCloudPoints::DoTransform(const TMMatrix& AMatrix) {
  FDataset->Transform(AMatrix);
  InvalidateDependants();
}

void TGeoCloudPoints::GenerateMap() {
  // Without the hook, or when it reports false, the dataset counts as unchanged and the dependants
  // keep their results.
  if (!CloudPointHooks().SpatialMap || !CloudPointHooks().SpatialMap(*FDataset)) return;
  Redraw();
  InvalidateDependants();
}

// Finds the dependants by searching the owner's list for entities that implement
// ICloudPointDependant and name this dataset, so no separate register has to be kept up to date.
// The visitor must not add or remove entities, since the loop goes by index. An entity outside a
// list has no dependants.
template <class F>
void TGeoCloudPoints::ForEachDependant(F&& AVisit) const {
  if (FOwner == nullptr) return;
  for (int I = 0; I < FOwner->Count(); ++I) {
    auto* Dependant = dynamic_cast<ICloudPointDependant*>(FOwner->GetObject(I));
    if (Dependant != nullptr && Dependant->CloudDataset() == this) AVisit(*Dependant);
  }
}

// Walks the list once for each kind, so that the order holds however the entities are arranged in
// it.
void TGeoCloudPoints::InvalidateDependants() {
  // Sections first, then visualisations.
  for (ICloudPointDependant::TKind Kind : {ICloudPointDependant::dkSection, ICloudPointDependant::dkVisualisation})
    ForEachDependant([Kind](ICloudPointDependant& D) {
      if (D.DependantKind() == Kind) D.InvalidateDependant();
    });
}

int TGeoCloudPoints::CountChangedDependants(ICloudPointDependant::TKind AKind) const {
  int Count = 0;
  ForEachDependant([&](ICloudPointDependant& D) {
    if (D.DependantKind() == AKind && D.DependantChanged()) ++Count;
  });
  return Count;
}

// Returns false, with nothing done, when fewer than two sections have changed or no hook is
// installed. The hook updates the whole group in one go.
bool TGeoCloudPoints::UpdateAllSections() {
  if (CountChangedDependants(ICloudPointDependant::dkSection) < 2 || !CloudPointHooks().UpdateSections) return false;
  CloudPointHooks().UpdateSections(*this);
  return true;
}

// Regenerates the changed visualisations together, but only when there are at least two; false
// means nothing was done. A cancel stops after the current one and still returns true, and those
// not reached are left as they were.
bool TGeoCloudPoints::UpdateAllVisualisation() {
  if (CountChangedDependants(ICloudPointDependant::dkVisualisation) < 2) return false;
  // Collected before any work starts, because regenerating one can alter the changed state that
  // picks them.
  std::vector<ICloudPointDependant*> Changed;
  ForEachDependant([&](ICloudPointDependant& D) {
    if (D.DependantKind() == ICloudPointDependant::dkVisualisation && D.DependantChanged()) Changed.push_back(&D);
  });
  TPopupScope Popup("Generating Cloud Visualisations");
  IProgress* Progress = Popup.Get();
  if (Progress) Progress->BeginProgress();
  try {
    const int N = static_cast<int>(Changed.size());
    for (int I = 0; I < N; ++I) {
      if (Progress) Progress->SetMessage(Format("Updating Visualisation %d of %d", I + 1, N));
      Changed[static_cast<size_t>(I)]->GroupGenerate();
      // N is at least 2 here, so the divisor can't be zero. Three visualisations report 0, 50 and
      // 100.
      if (Progress) Progress->SetProgress(I * 100 / (N - 1));
      // Lets the user interface handle its events between two visualisations, so that a press on
      // cancel can be seen by the test below.
      PlatformServices().ProcessMessages();
      if (Progress && Progress->GetCancel()) break;
    }
  } catch (...) {
    // BeginProgress must be matched on the error path too, before the exception goes on to the
    // caller.
    if (Progress) Progress->EndProgress();
    throw;
  }
  if (Progress) Progress->EndProgress();
  return true;
}

// Called by the dataset whenever its clip box changes, whatever caused it. The sample isn't
// rebuilt here; the flag records that it no longer matches the box, and handles on show are moved
// along.
void TGeoCloudPoints::ClipBoxChange(void*) {
  GeometryChange(true);
  FClipBoxChanged = true;
  HandlesFollowClipBox();
}

// Bounds are written with three decimals, so 2.5 becomes "2.500" and a bound read back can differ
// from the original by up to 0.0005. The key names must match the table in ReadClipVolumeKey.
void WriteClipVolumeKeys(std::ostream& F, const TCloudPointClipVolume& AClip) {
  WriteGeoLine(F, "Clipped=" + GeoBoolText(AClip.Enabled()));
  WriteGeoLine(F, "ClipMinX=" + FormatWithDecimalPoint("%0.3f", AClip.MinX()));
  WriteGeoLine(F, "ClipMaxX=" + FormatWithDecimalPoint("%0.3f", AClip.MaxX()));
  WriteGeoLine(F, "ClipMinY=" + FormatWithDecimalPoint("%0.3f", AClip.MinY()));
  WriteGeoLine(F, "ClipMaxY=" + FormatWithDecimalPoint("%0.3f", AClip.MaxY()));
  WriteGeoLine(F, "ClipMinZ=" + FormatWithDecimalPoint("%0.3f", AClip.MinZ()));
  WriteGeoLine(F, "ClipMaxZ=" + FormatWithDecimalPoint("%0.3f", AClip.MaxZ()));
}

// Returns true when the key belonged to the clip volume, which lets a block reader try it among
// its other keys. Each bound is set by itself as its line arrives, so the box is complete only
// after the last of the six.
bool ReadClipVolumeKey(TCloudPointClipVolume& AClip, const TGeoKeyValue& AKey, const std::string& ALine) {
  if (AKey.Is("Clipped")) {
    // Looks for capital TRUE anywhere in the line; other text, including "true", switches clipping
    // off.
    AClip.SetEnabled(ALine.find("TRUE") != std::string::npos);
    return true;
  }
  static const struct {
    const char* Key;
    void (TCloudPointClipVolume::*Set)(double);
  } Bounds[] = {{"ClipMinX", &TCloudPointClipVolume::SetMinX}, {"ClipMaxX", &TCloudPointClipVolume::SetMaxX},
                {"ClipMinY", &TCloudPointClipVolume::SetMinY}, {"ClipMaxY", &TCloudPointClipVolume::SetMaxY},
                {"ClipMinZ", &TCloudPointClipVolume::SetMinZ}, {"ClipMaxZ", &TCloudPointClipVolume::SetMaxZ}};
  for (const auto& B : Bounds)
    if (AKey.Is(B.Key)) {
      (AClip.*B.Set)(TextToFloat(Trim(AKey.Value)));
      return true;
    }
  return false;
}

void SaveCloudPointsToTextFile(TCloudPoints& APoints, const TFileDialogOptions& AOptions, const std::string& ACaption) {
  std::string FileName;
  if (!PlatformServices().SaveFileDialog(AOptions, FileName)) return;
  // The filter chosen is known by the extension the dialog gave the name.
  const bool Comma = LowerCase(FileName).ends_with(".csv");
  TPopupScope Popup(ACaption);
  APoints.OutputToTextFile(FileName, Comma ? fsComma : fsSpace, Popup.Get());
}

void TGeoCloudPoints::OutputPointsToTextFile() {
  TFileDialogOptions Options;
  Options.Title = "Export Points";
  Options.DefaultExtension = "txt";
  Options.Filters = {{"Space Separated Text File (*.txt)", "*.txt"}, {"Comma Separated Text File (*.csv)", "*.csv"}};
  SaveCloudPointsToTextFile(*FDataset, Options, "");
}

// ---------------------------------------------------------------------------------------------
// Entity overrides

// The manager is no TObject: callers reach the dataset through Dataset().
TObject* TGeoCloudPoints::GetData() const { return nullptr; }

// An entity that names a dataset is kept even if its file is missing, because the name alone is
// worth saving.
bool TGeoCloudPoints::RequiresPurge() { return DatasetFileName().empty() && TGeoDraggable::RequiresPurge(); }

// Copies by opening the source's file again and then bringing over the transformation, the clip
// box and the display settings. The base part is copied for any geometry; the rest needs another
// TGeoCloudPoints.
void TGeoCloudPoints::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  const auto* Source = dynamic_cast<const TGeoCloudPoints*>(&AGeometry);
  if (Source == nullptr || Source == this) return;
  TCloudPointManager& From = *Source->FDataset;
  // Both entities read the one file (and its ".visualisation" sample, written beside it); neither
  // owns a temporary file, so the copy going away removes nothing the other needs.
  if (From.FileName() != FDataset->FileName()) {
    if (From.IsOpen())
      FDataset->Load(From.FileName(), nullptr, false);
    else
      FDataset->Clear();
  }
  // The file header holds the transformation: the one file gets the source's back.
  bool Moved = false;
  if (FDataset->IsOpen() && (From.HasTransformation() || FDataset->HasTransformation())) {
    // Transform is applied on top of what is there, so the old transformation has to go first;
    // otherwise the two would add up. When neither side has one, the file is left alone.
    FDataset->ResetTransformation();
    if (From.HasTransformation()) FDataset->Transform(From.Transformation());
    Moved = true;
  }
  const TCloudPointClipVolume& FromClip = From.ClipVolume();
  TCloudPointClipVolume& Clip = FDataset->ClipVolume();
  Clip.SetSize(FromClip.Size());
  Clip.SetEnabled(FromClip.Enabled());
  FDataset->SetEnableColor(From.EnableColor());
  FDataset->SetColorisePoints(From.ColorisePoints());
  FDataset->SetBrightness(From.Brightness());
  FDataset->SetContrast(From.Contrast());
  FDrawPointCloud = Source->FDrawPointCloud;
  FDrawGrid = Source->FDrawGrid;
  FVisualisationCount = Source->FVisualisationCount;
  FVisualisationCountChanged = Source->FVisualisationCountChanged;
  // Copied after the clip volume was set, since a change reported by SetSize or SetEnabled sets
  // this flag through ClipBoxChange. The source's own state has to win.
  FClipBoxChanged = Source->FClipBoxChanged;
  FMissingFileName = Source->FMissingFileName;
  // Left to the end, so that dependants are told once the dataset has its final settings.
  if (Moved) InvalidateDependants();
}

TMaxMin TGeoCloudPoints::CalculateBoundsBox() {
  TCloudPointVisualisation* Sample = FDataset->Visualisation();
  // The sample is what gets drawn, so its box is preferred. The dataset's own box serves when
  // there is no sample or it is empty.
  if (Sample != nullptr && Sample->Count() > 0) return Sample->Size();
  return FDataset->Size();
}

void TGeoCloudPoints::Save(std::ostream& F) {
  const TCloudPointClipVolume& Clip = FDataset->ClipVolume();
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Dataset=" + DatasetFileName());
  WriteClipVolumeKeys(F, Clip);
  WriteGeoLine(F, "EnableColor=" + GeoBoolText(FDataset->EnableColor()));
  WriteGeoLine(F, "ColorisePoints=" + GeoBoolText(FDataset->ColorisePoints()));
  WriteGeoLine(F, Format("Brightness=%0.3f", FDataset->Brightness()));
  WriteGeoLine(F, Format("Contrast=%0.3f", FDataset->Contrast()));
  WriteGeometryKeys(F, *this);
  // The blank line ends the block; Load stops at the first line that isn't a key.
  WriteGeoLine(F, "");
}

void TGeoCloudPoints::Load(std::istream& F) {
  TCloudPointClipVolume& Clip = FDataset->ClipVolume();
  std::string FileName;
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) break;
    // Worked out once per line for the on/off keys; the other branches ignore it.
    const bool True = Line.find("TRUE") != std::string::npos;
    if (Key->Is("Name") || Key->Is("Color") || Key->Is("Visible"))
      ReadGeometryKey(*this, *Key);
    else if (Key->Is("Dataset"))
      FileName = FullValue(Line);
    else if (ReadClipVolumeKey(Clip, *Key, Line))
      continue;
    else if (Key->Is("EnableColor"))
      FDataset->SetEnableColor(True);
    else if (Key->Is("ColorisePoints"))
      FDataset->SetColorisePoints(True);
    else if (Key->Is("Brightness"))
      FDataset->SetBrightness(static_cast<float>(TextToFloat(Key->Value)));
    else if (Key->Is("Contrast"))
      FDataset->SetContrast(static_cast<float>(TextToFloat(Key->Value)));
  }
  // The file is opened only after the whole block has been read. A file that isn't there is no
  // error: its name is kept for display and for the next save.
  if (FileIsThere(FileName))
    LoadDataset(FileName);
  else
    FMissingFileName = FileName;
  // Reading the Clip keys can report clip box changes. They only restore the saved state, so they
  // must not count as an edit.
  FClipBoxChanged = false;
}

// Measures to the points of the sample, not to the whole dataset, so the cost follows the sample
// size. Hidden entities and those without a sample return 1e33, too far to be picked.
double TGeoCloudPoints::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  double Best = 1e33;
  if (FVisible == vmHide) return Best;
  TCloudPointVisualisation* Sample = FDataset->Visualisation();
  if (Sample == nullptr) return Best;
  for (uint64_t I = 0; I < Sample->Count(); ++I) {
    const TCloudPoint P = Sample->GetPoint(I);
    Best = std::min(Best, ScreenPointDistance(ScreenPoint, View.WorldToScreen(P.X, P.Y, P.Z)));
  }
  return Best;
}

bool TGeoCloudPoints::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (FVisible == vmHide) return false;
  TCloudPointVisualisation* Sample = FDataset->Visualisation();
  if (Sample == nullptr) return false;
  for (uint64_t I = 0; I < Sample->Count(); ++I) {
    const TCloudPoint P = Sample->GetPoint(I);
    // The first sample point inside settles it, so a region over the cloud returns early while a
    // miss goes through the whole sample.
    if (PointInRect(View.WorldToScreen(P.X, P.Y, P.Z), Region)) return true;
  }
  return false;
}

// With the points switched off or no sample built, the bounds box stands in, so the entity remains
// visible. UnDraw has to make the same choices in the same order, so a change here needs one
// there.
void TGeoCloudPoints::Draw(IGraphics& View) {
  if (FDataset->Visualisation() != nullptr && FDrawPointCloud)
    FDataset->Draw(View);
  else
    PreviewDraw(View);
  if (FDrawGrid && FDataset->Map() != nullptr) FDataset->Map()->Draw(View);
  DrawHandles();
}

void TGeoCloudPoints::UnDraw(IGraphics& View) {
  if (FDataset->Visualisation() != nullptr && FDrawPointCloud)
    FDataset->Undraw(View);
  else
    PreviewDraw(View);
  if (FDrawGrid && FDataset->Map() != nullptr) FDataset->Map()->Draw(View);
  UndrawHandles();
}

void TGeoCloudPoints::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

IGeometryEditFrame* TGeoCloudPoints::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCloudPointFrame", *this, AOwner);
}

void TGeoCloudPoints::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", nullptr);
  // The item is kept so that UpdateObjectMenu can disable it while the dataset has no points.
  MOutputPoints = AddMenuItem("Output Points to Text File...", [this](TObject*) { OutputPointsToTextFile(); });
}

void TGeoCloudPoints::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::UpdateObjectMenu(AObjectMenu);
  if (MOutputPoints != nullptr) MOutputPoints->Enabled = FDataset->Count() > 0;
}

// ---------------------------------------------------------------------------------------------
// Editing the clip box

TGeoCloudClipBoxEntity::TGeoCloudClipBoxEntity() = default;

TGeoCloudClipBoxEntity::~TGeoCloudClipBoxEntity() { FClipVisualisation.reset(); }

// The creator gets this entity as its target and hands the box back through FinishDigitiseBox,
// which also clears the digitising flag.
void TGeoCloudClipBoxEntity::StartDigitiseBox() {
  FDigitisingBox = true;
  UpdateFrame();
  if (FOwner == nullptr) return;
  auto* Creator = CreateOperation<TGeoClipBoxCreator>(FOwner, this);
  InstallOperationInView(*FOwner, Creator);
}

// Can arrive twice for one operation: with the box when the second point is set, and again as a
// cancel when the creator ends. The cancel touches only the flag and the frame, so the box just
// set survives it.
void TGeoCloudClipBoxEntity::FinishDigitiseBox(const TMaxMin& AClipBox, bool ACancel) {
  if (!ACancel) {
    EditedClipVolume().SetEnabled(true);
    EditedClipVolume().SetSize(AClipBox);
    GenerateVisualisation();
  }
  FDigitisingBox = false;
  UpdateFrame();
}

void TGeoCloudClipBoxEntity::HandlesFollowClipBox() {
  // Outside editing there are no handles to move, and the box may still change, for instance while
  // a file is loading.
  if (!Editing() || !FClipVisualisation) return;
  PutHandlesOnClipBox();
  Redraw();
}

void TGeoCloudClipBoxEntity::PutHandlesOnClipBox() {
  if (FClipVisualisation) FClipVisualisation->SetInitialSize(EditedClipVolume().Size());
}

// The handles go to FViewer and not to the view being drawn, and only during editing.
// UndrawHandles tests the same three conditions.
void TGeoCloudClipBoxEntity::DrawHandles() {
  if (Editing() && FClipVisualisation && FViewer != nullptr) FClipVisualisation->Draw(*FViewer);
}

void TGeoCloudClipBoxEntity::UndrawHandles() {
  if (Editing() && FClipVisualisation && FViewer != nullptr) FClipVisualisation->Undraw(*FViewer);
}

void TGeoCloudClipBoxEntity::StartEditing() {
  TGeoDraggable::StartEditing();
  // Each editing session gets new handles, placed on the current clip box at once so that the
  // first drawing shows them in the right place.
  FClipVisualisation = std::make_unique<TScaleManager>();
  FClipVisualisation->SetOptions(TScaleManagerOptions{soCorners, soFaceZones});
  PutHandlesOnClipBox();
}

void TGeoCloudClipBoxEntity::EndEdit() {
  // Moving the pointer out leaves the member null before the handles are destroyed. A redraw set
  // off by that, or by the base class below, then finds no handles to draw.
  std::unique_ptr<TScaleManager> Handles = std::move(FClipVisualisation);
  Handles.reset();
  TGeoDraggable::EndEdit();
}

TInterfaceOptions TGeoCloudClipBoxEntity::EditOptions() {
  TInterfaceOptions Options = TGeoDraggable::EditOptions();
  Options.Include(ioRedraw);
  return Options;
}

void TGeoCloudClipBoxEntity::SelectPoint(IGraphics& View, int X, int Y, TShiftState, TSelectAction& Action) {
  TOpenGLView* V = AsView(View);
  if (V == nullptr) V = FViewer;
  if (FClipVisualisation && V != nullptr && FClipVisualisation->SelectPoint(X, Y, *V, HandlePickDistance)) {
    // The drag starts from the handle's own point instead of the spot clicked, so the box doesn't
    // jump by the small distance between them.
    SetCustomInitialWorldPoint(FClipVisualisation->InitialEditPoint());
    Action = saMouseDrag;
  } else {
    Action = saDoNothing;
  }
}

void TGeoCloudClipBoxEntity::MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) {
  TGeoDraggable::MouseMove(View, Shift, X, Y);
  // While the button is down the drag has the handles, so the highlight must not pass to another
  // one.
  if (FState.Contains(gsMouseDown) || !FClipVisualisation) return;
  TOpenGLView* V = AsView(View);
  if (V == nullptr) V = FViewer;
  // HotTrack decides whether a redraw is needed; redrawing on every mouse move would be costly
  // with a large sample.
  if (V != nullptr && FClipVisualisation->HotTrack(X, Y, *V, HandlePickDistance)) Redraw();
}

// First step of a drag that SelectPoint allowed. DoEdit then follows each move and the EndEdit
// with a screen point closes it; all three need the handles and do nothing without them.
void TGeoCloudClipBoxEntity::BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld,
                                TShiftState Shift, IGraphics& View) {
  if (FClipVisualisation) FClipVisualisation->BeginMouseDrag(Screen, World, dWorld, Shift, false, View);
}

void TGeoCloudClipBoxEntity::DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                             IGraphics& View) {
  if (!FClipVisualisation) return;
  FClipVisualisation->DoMouseDrag(Screen, World, dWorld, Shift, false, View);
  // Copied before the clip volume changes. Setting the volume can lead back to
  // HandlesFollowClipBox, which puts the handles on the stored box, and the dragged size would be
  // lost if it were read afterwards.
  const TMaxMin Box = FClipVisualisation->TransformedSize();
  // Dragging a handle switches clipping on, as digitising a box does.
  EditedClipVolume().SetEnabled(true);
  EditedClipVolume().SetSize(Box);
  ClipBoxDragged();
}

void TGeoCloudClipBoxEntity::EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                              IGraphics& View) {
  if (FClipVisualisation) FClipVisualisation->EndMouseDrag(Screen, World, dWorld, Shift, false, View);
}

// ---------------------------------------------------------------------------------------------
// The import creator

TGeoCloudPointsCreator::TGeoCloudPointsCreator(TGeometryList* AList) : TGeoOperation(AList) {
  FStyle.Include(gsKeyEvents);
}

// The name is stored even when the file isn't there, and the result tells the caller which it was.
// CreateDataset tests it again.
bool TGeoCloudPointsCreator::SetFilename(const std::string& AFileName) {
  FFilename = AFileName;
  return FileIsThere(FFilename);
}

TCloudPointInformation TGeoCloudPointsCreator::FileInformation() const {
  return TCloudPointManager::FileInformation(FFilename);
}

TGeoCloudPoints* TGeoCloudPointsCreator::CreateDataset() {
  // Copied to a local because ResetOperation below ends this operation; after that call only
  // locals are used.
  TGeometryList* List = FOwner;
  TGeoCloudPoints* Added = nullptr;
  if (FileIsThere(FFilename) && List != nullptr) {
    // A file that cannot be opened frees the entity made for it and leaves the operation open.
    auto Entity = std::make_unique<TGeoCloudPoints>();
    Entity->LoadDataset(FFilename);
    Added = static_cast<TGeoCloudPoints*>(List->Add(std::move(Entity)));
    List->ResizeAndRedraw();
  }
  // Runs also when no file was found, so the operation is reset without a dataset and the method
  // returns nullptr.
  ResetOperation(dfrReset);
  // Selecting waits until the operation has been reset, since selecting ends whatever editing is
  // active.
  if (Added != nullptr && List != nullptr) List->Select(Added);
  return Added;
}

IGeometryEditFrame* TGeoCloudPointsCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateCloudPointsFrame", *this, AOwner);
}

// ---------------------------------------------------------------------------------------------
// The clip-box creator

TGeoClipBoxCreator::TGeoClipBoxCreator(TGeometryList* AList, TGeometry* AEntity)
    : TGeoDraggableCreator(AList, AEntity), FEntityId(AEntity != nullptr ? AEntity->SerialId() : 0) {}

TGeometry* TGeoClipBoxCreator::Entity() const {
  return FOwner != nullptr ? FOwner->FindBySerialId(FEntityId) : nullptr;
}

void TGeoClipBoxCreator::Finish(const TMaxMin& ABox, bool ACancel) {
  // Does nothing when the target has gone from the list or can't take a clip box.
  if (auto* Target = dynamic_cast<IClipBoxTarget*>(Entity())) Target->FinishDigitiseBox(ABox, ACancel);
}

void TGeoClipBoxCreator::InitialiseOperation() {
  TGeometry* E = Entity();
  // Noted before the base class starts the operation, so that ResetOperation can return the entity
  // to editing if it was being edited.
  FEditingGeometry = E != nullptr && E->Editing();
  TGeoDraggableCreator::InitialiseOperation();
}

void TGeoClipBoxCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  // Set after the base call so that these values replace its defaults: two points, the opposite
  // corners of the box, complete the operation.
  FClickStyle = csSecondClick;
  FMinimumPointsStyle = 2;
}

void TGeoClipBoxCreator::DrawOperation(IGraphics& View) {
  // With two points there is a box to preview; with fewer the base class draws. The corners may be
  // given in either order, since the box is built from the smaller and larger coordinates.
  if (FClickedPoints->Count() == 2) {
    const TRPoint& A = *FClickedPoints->GetPoint(0);
    const TRPoint& B = *FClickedPoints->GetPoint(1);
    DrawMaxMinBox(MaxMinOfTwoPoints(TMVector{A.X, A.Y, A.Z}, TMVector{B.X, B.Y, B.Z}), View);
  } else {
    TGeoDraggableCreator::DrawOperation(View);
  }
}

void TGeoClipBoxCreator::UndrawOperation(IGraphics& View) { DrawOperation(View); }

void TGeoClipBoxCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  // The preview is taken off while the clicked points still describe it and before Finish rebuilds
  // the sample and redraws.
  Undraw();
  if (FClickedPoints->Count() >= 2) {
    const TRPoint& A = *FClickedPoints->GetPoint(0);
    const TRPoint& B = *FClickedPoints->GetPoint(1);
    Finish(MaxMinOfTwoPoints(TMVector{A.X, A.Y, A.Z}, TMVector{B.X, B.Y, B.Z}), false);
    // A completed box puts the entity into editing even if it wasn't before, so the user can
    // adjust the new box with the handles.
    FEditingGeometry = true;
  }
  AStatus = csSuccess;
}

void TGeoClipBoxCreator::ResetOperation(TGeoDraggableFinishRequest) {
  // Selecting below ends the active editing and can lead back here; the flag keeps the closing
  // steps from running a second time.
  if (FEnded) return;
  FEnded = true;
  TMaxMin Empty;
  Empty.Clear();
  // Sent as a cancel even after a completed box. The target then clears its digitising state and
  // ignores the empty box.
  Finish(Empty, true);
  TGeometry* E = Entity();
  TGeometryList* List = FOwner;
  // Selecting ends the active editing, and with it this creator.
  if (List != nullptr) List->Select(E);
  TGeoDraggableCreator::ResetOperation(dfrFinish);
  // Comes last, once the operation is finished, because the entity takes over as the edited
  // object.
  if (FEditingGeometry && E != nullptr && List != nullptr) List->SetEditObject(E);
}

} // namespace hulvane
