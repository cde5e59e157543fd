/*
 * Shows a thinned copy of a point cloud: the entity follows a dataset by reference, has that
 * dataset's manager write a sample of its points into a temporary file, and loads the file back
 * for drawing and picking. Setters for the dataset, the count and the clip box only add marks to
 * FChanges; the sample is rebuilt by GenerateVisualisation, or by DoUpdate once mvUpdate is
 * marked. Save writes the settings and the dataset's name but no points, so Load and
 * InvalidateVisualisation leave mvUpdate as the sole mark and the points come from the dataset
 * again. While there is no sample, the bounds box stands in for it in drawing and picking.
 */
#include "pointcloud/entities/GeoCloudVisualisation.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Box.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryReferences.h"
#include "pointcloud/TempFiles.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// Screen pixels within which a visualisation without a sample is picked by the edges of its box.
constexpr double BoxSelectionDistance = 10;

// Both ways of making the entity, directly and by command, end in
// TGeoCloudVisualisation::CreateEntity and differ only in how they treat its nullptr result.
class TGeoCloudVisualisationClass : public TGeometryClassOf<TGeoCloudVisualisation> {
public:
  // Save writes this text as the section heading, so changing it changes the document format.
  std::string DataClassName() const override { return "TCloudPointVisualisation"; }
  int IconIndex() const override { return 154; }

  // The result is dropped: a document without a dataset stays as it was and nothing is reported.
  void CreateEntity(TGeometryList& AGeometryList) const override { TGeoCloudVisualisation::CreateEntity(AGeometryList); }

  // A document without a dataset gets nothing, and the command says so rather than passing as
  // done (a batch run fails at its line).
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // A command already processed, or one that does not match in full, is left alone for other
    // classes.
    if (ACommand.Processed() || ACommand.Match("cmCreateCloudPointVisualisation") != cmMatchAll) return;
    ACommand.Return();
    if (TGeoCloudVisualisation::CreateEntity(GeoList) == nullptr)
      throw Exception("There is no point cloud dataset to make a visualisation of");
  }
};

// A count of sample points: a decimal integer of 64 bits, without sign.
uint64_t CountFromText(const std::string& AText) {
  // from_chars takes no leading space or plus sign, and no minus for an unsigned type. The test on
  // End refuses a partial read: "12x" gives Value 12 but stops one character short of Last, so it
  // throws. A number beyond 64 bits sets Error and throws as well.
  uint64_t Value = 0;
  const char* Last = AText.data() + AText.size();
  const auto [End, Error] = std::from_chars(AText.data(), Last, Value);
  if (AText.empty() || Error != std::errc() || End != Last)
    throw Exception("'" + AText + "' is not a valid integer value");
  return Value;
}

// A progress from the user interface for the length of one build (none headless).
std::unique_ptr<IProgress> PopupProgress(const std::string& ACaption) {
  // An unset hook gives nullptr, so code that uses the progress has to accept a null one, as
  // BuildSample does.
  return CloudPointHooks().Progress ? CloudPointHooks().Progress(ACaption) : nullptr;
}

} // namespace

const TGeometryClassDescriptor& GeoCloudVisualisationClass() {
  // Built on the first call and shared by all entities of this class.
  static const TGeoCloudVisualisationClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCloudVisualisation::GeometryClass() const { return GeoCloudVisualisationClass(); }

// ---------------------------------------------------------------------------------------------
// Life

TGeoCloudVisualisation::TGeoCloudVisualisation()
    : FDatasetReference(std::make_unique<TGeometryReference>(this)),
      FVisualisation(std::make_unique<TCloudPointVisualisation>()) {
  // Both handlers capture this, so they must not outlive the entity; the destructor clears them.
  FDatasetReference->OnDeleting = [this](TGeometry*, TGeometryReference*) { DatasetDeleting(); };
  FVisualisation->OnClipBoxChange = [this](void*) { ClipBoxChanged(); };
  TGeomStyles Styles = FStyle;
  // Without a dataset (or before it resolves) the entity has no extent, yet keeps its settings
  // in the document.
  // Copies (undo records) keep the settings and the link to the dataset by its name; the sample
  // is rebuilt from the dataset rather than copied.
  for (TGeomStyle S : {gsEdit, gsSelectPoint, gsMouseEvents, gsDoNotPurge, gsCopy}) Styles.Include(S);
  Styles.Exclude(gsHasSurfaceCurvature);
  SetStyle(Styles);
  FName = "CloudPointsVisualisation1";
}

TGeoCloudVisualisation::~TGeoCloudVisualisation() {
  // The handler goes before the reference is released, so that the release cannot call
  // DatasetDeleting and start deleting an entity that is already being destroyed.
  FDatasetReference->OnDeleting = nullptr;
  FDatasetReference.reset();
  FVisualisation->OnClipBoxChange = nullptr;
}

// With exactly one dataset the new entity is linked to it. With two or more it is added unlinked,
// leaving the choice to the user, and with none nothing is added.
TGeoCloudVisualisation* TGeoCloudVisualisation::CreateEntity(TGeometryList& AGeometryList) {
  TGeoCloudPoints* Found = nullptr;
  int Datasets = 0;
  for (int I = 0; I < AGeometryList.Count(); ++I)
    if (auto* Cloud = dynamic_cast<TGeoCloudPoints*>(AGeometryList.GetObject(I))) {
      // Found keeps the first dataset, and is used below only if the count stays at 1.
      if (++Datasets == 1) Found = Cloud;
    }
  if (Datasets == 0) return nullptr;
  TGeoCloudPoints* Dataset = Datasets == 1 ? Found : nullptr;
  // The list takes ownership; Added is a plain pointer to the entity it now holds.
  auto* Added = static_cast<TGeoCloudVisualisation*>(AGeometryList.Add(std::make_unique<TGeoCloudVisualisation>()));
  Added->SetVisualisationCount(DefaultCount);
  Added->SetDatasetReference(Dataset);
  // The clip box starts at the full extents of the dataset, so the first sample leaves nothing
  // out.
  if (Dataset != nullptr) Added->ClipVolume().SetSize(Dataset->Dataset().Size());
  AGeometryList.Select(Added);
  return Added;
}

// ---------------------------------------------------------------------------------------------
// Properties

TGeoCloudPoints* TGeoCloudVisualisation::DatasetReference() const {
  // The cast gives nullptr for an unresolved reference and also for one that leads to another kind
  // of entity.
  return FDatasetReference ? dynamic_cast<TGeoCloudPoints*>(FDatasetReference->Geometry()) : nullptr;
}

void TGeoCloudVisualisation::SetDatasetReference(TGeoCloudPoints* Value) {
  if (Value == DatasetReference()) return;
  FDatasetReference->SetGeometry(Value);
  // This mark does not start a rebuild, since DoUpdate looks for mvUpdate alone; a sample already
  // loaded stays until the next generation.
  FChanges.Include(mvDataset);
  // A box that is not whole (made beside several datasets) becomes the linked dataset's extents.
  const TMaxMin& Box = ClipVolume().Size();
  // One inverted axis is enough, for example MinX 0 with MaxX -1. A flat box with MinZ equal to
  // MaxZ counts as whole and is kept.
  if (Value != nullptr && (Box.MaxX < Box.MinX || Box.MaxY < Box.MinY || Box.MaxZ < Box.MinZ))
    ClipVolume().SetSize(Value->Dataset().Size());
  // Without a sample the bounds are the dataset's.
  GeometryChange(false);
  // There is no owner until the entity has been added to a list.
  if (FOwner != nullptr) FOwner->Redraw();
  UpdateFrame();
}

TCloudPointManager* TGeoCloudVisualisation::Dataset() const {
  TGeoCloudPoints* Cloud = DatasetReference();
  return Cloud != nullptr ? &Cloud->Dataset() : nullptr;
}

void TGeoCloudVisualisation::SetVisualisationCount(uint64_t Value) {
  if (Value == FVisualisationCount) return;
  FVisualisationCount = Value;
  // A count equal to the number of points already loaded needs no new sample, so it adds no mark.
  if (Value != FVisualisation->Count()) FChanges.Include(mvCount);
}

const std::string& TGeoCloudVisualisation::VisualisationFileName() {
  // The file is made at the first request, so an entity that is never sampled has none. Later
  // samples reuse the same name.
  if (!FVisualisationFile) FVisualisationFile = std::make_unique<TTempFileName>("tmp");
  return FVisualisationFile->FileName();
}

// Shared body of the four display setters, which pass the getter and setter of their setting. The
// values live in the sample object and not in the entity. They alter how points look and not which
// points are chosen, so FChanges is not touched.
template <class T>
void TGeoCloudVisualisation::SetSampleSetting(T Value, T (TCloudPointVisualisation::*AGet)() const,
                                              void (TCloudPointVisualisation::*ASet)(T)) {
  if (Value == ((*FVisualisation).*AGet)()) return;
  ((*FVisualisation).*ASet)(Value);
  GeometryChange(true);
  Redraw();
}

void TGeoCloudVisualisation::SetBrightness(float Value) {
  SetSampleSetting(Value, &TCloudPointVisualisation::Brightness, &TCloudPointVisualisation::SetBrightness);
}

void TGeoCloudVisualisation::SetContrast(float Value) {
  SetSampleSetting(Value, &TCloudPointVisualisation::Contrast, &TCloudPointVisualisation::SetContrast);
}

void TGeoCloudVisualisation::SetEnableColor(bool Value) {
  SetSampleSetting(Value, &TCloudPointVisualisation::EnableColor, &TCloudPointVisualisation::SetEnableColor);
}

void TGeoCloudVisualisation::SetColorizePoints(bool Value) {
  SetSampleSetting(Value, &TCloudPointVisualisation::ColorizePoints, &TCloudPointVisualisation::SetColorizePoints);
}

// The count must be above the minimum; a count equal to it gives false. A mark other than mvCount
// does not make this true.
bool TGeoCloudVisualisation::CanSampleVisualisation() const {
  return Dataset() != nullptr && FChanges.Contains(mvCount) &&
         FVisualisationCount > TGeoCloudPoints::MinimumSampleCount;
}

// The counterpart of CanSampleVisualisation for a moved clip box: the same conditions, with
// mvClipping as the mark.
bool TGeoCloudVisualisation::CanUpdateVisualisation() const {
  return Dataset() != nullptr && FChanges.Contains(mvClipping) &&
         FVisualisationCount > TGeoCloudPoints::MinimumSampleCount;
}

// Bounds are numbered in pairs, minimum then maximum, for X, Y and Z: 3 puts MaxY back to the
// dataset's MaxY and leaves the other five. Returns false without a dataset or for a number
// outside 0 to 5.
bool TGeoCloudVisualisation::ResetClipBound(int ABound) {
  const TCloudPointManager* Manager = Dataset();
  if (Manager == nullptr) return false;
  const TMaxMin& Size = Manager->Size();
  TCloudPointClipVolume& Clip = ClipVolume();
  switch (ABound) {
    case 0: Clip.SetMinX(Size.MinX); break;
    case 1: Clip.SetMaxX(Size.MaxX); break;
    case 2: Clip.SetMinY(Size.MinY); break;
    case 3: Clip.SetMaxY(Size.MaxY); break;
    case 4: Clip.SetMinZ(Size.MinZ); break;
    case 5: Clip.SetMaxZ(Size.MaxZ); break;
    default: return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Operations

void TGeoCloudVisualisation::InvalidateVisualisation() {
  // The assignment replaces the whole set: a full rebuild also covers a changed count or clip box,
  // so their marks are no longer needed.
  FChanges = {mvUpdate};
  Invalidate();
}

// The common part of GenerateVisualisation and GroupGenerateVisualisation. It neither clears
// FChanges nor redraws; that is left to the callers. Without a dataset it returns before touching
// the file.
void TGeoCloudVisualisation::BuildSample(IProgress* AProgress) {
  TCloudPointManager* Manager = Dataset();
  if (Manager == nullptr) return;
  const std::string& FileName = VisualisationFileName();
  // A sample of nothing leaves the file as it was: it is emptied first so that an empty box
  // shows no points rather than the previous ones.
  std::filesystem::resize_file(FileName, 0);
  Manager->BuildVisualisation(static_cast<uint32_t>(FVisualisationCount), ClipVolume(), FileName, AProgress);
  // After a cancel the file is not loaded, because it may hold only part of a sample.
  if (AProgress != nullptr && AProgress->GetCancel()) return;
  std::error_code Ignored;
  // The file was emptied above, so a size of zero means that the build wrote no points, and the
  // loaded ones are cleared to match.
  if (std::filesystem::file_size(FileName, Ignored) > 0)
    FVisualisation->LoadFromFile(FileName);
  else
    FVisualisation->Clear();
}

void TGeoCloudVisualisation::GenerateVisualisation() {
  {
    // The enclosing block ends the life of the popup before the redraw below, and also when the
    // build throws.
    std::unique_ptr<IProgress> Popup = PopupProgress("Generating Visualisation");
    try {
      BuildSample(Popup.get());
    } catch (...) {
      // The marks are cleared on failure too. If mvUpdate stayed, each later DoUpdate would run
      // the failing build again.
      FChanges = {};
      throw;
    }
  }
  // Cleared after a cancel as well, so that the build is not started again by the next update. It
  // comes before GeometryChange so that an update following from it finds no mvUpdate.
  FChanges = {};
  GeometryChange(true);
  Redraw();
}

// For a caller that builds several samples: no popup and no redraw here. Unlike in
// GenerateVisualisation, an exception leaves the marks set.
void TGeoCloudVisualisation::GroupGenerateVisualisation() {
  BuildSample(nullptr);
  FChanges = {};
}

void TGeoCloudVisualisation::DatasetDeleting() {
  // The undo record has to be made while the entity is still in place, so it comes before
  // DeleteSelf, after which nothing here touches the entity.
  ModifyUndo();
  DeleteSelf();
}

// Runs through OnClipBoxChange. The sample keeps its points; the mark only lets
// CanUpdateVisualisation offer a rebuild, while the handles move to the new box at once.
void TGeoCloudVisualisation::ClipBoxChanged() {
  FChanges.Include(mvClipping);
  GeometryChange(true);
  HandlesFollowClipBox();
}

void TGeoCloudVisualisation::ClipBoxDragged() {
  // The frame may be absent or of another kind; the cast then gives nullptr and nothing is
  // refreshed.
  if (auto* EditFrame = dynamic_cast<ICloudVisualisationFrame*>(Frame())) EditFrame->UpdateClipDimension();
}

void TGeoCloudVisualisation::SavePointsToTextFile() {
  TFileDialogOptions Options;
  Options.Title = "Save to Text File";
  Options.DefaultExtension = "txt";
  Options.Filters = {{"Text File (*.txt)", "*.txt"}, {"Comma Separated Values (*.csv)", "*.csv"}};
  // Exports the points of the loaded sample, not those of the whole dataset.
  SaveCloudPointsToTextFile(*FVisualisation, Options, "Export Text File");
}

// ---------------------------------------------------------------------------------------------
// Entity overrides

// The sample is no TObject: callers reach it through Visualisation().
TObject* TGeoCloudVisualisation::GetData() const { return nullptr; }

void TGeoCloudVisualisation::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  const auto* Source = dynamic_cast<const TGeoCloudVisualisation*>(&AGeometry);
  // A source of another kind passes on only what the base class copies.
  if (Source == nullptr || Source == this) return;
  FDatasetReference->Assign(*Source->FDatasetReference);
  FVisualisationCount = Source->FVisualisationCount;
  TCloudPointVisualisation& From = *Source->FVisualisation;
  FVisualisation->SetEnableColor(From.EnableColor());
  FVisualisation->SetColorizePoints(From.ColorizePoints());
  FVisualisation->SetBrightness(From.Brightness());
  FVisualisation->SetContrast(From.Contrast());
  // The box is copied before FChanges: its setters can report a change through ClipBoxChanged, and
  // the assignment of the source's marks then replaces any mark this adds.
  TCloudPointClipVolume& Clip = ClipVolume();
  Clip.SetSize(From.ClipVolume().Size());
  Clip.SetEnabled(From.ClipVolume().Enabled());
  // Each entity samples into a temporary file of its own: a sampled source's points come back at
  // the first update, from the dataset the copy refers to.
  FChanges = Source->FChanges;
  // A source with 5000 points makes an empty copy sample at its next update. A copy that has
  // points is also marked when the source has none, since its points belong to its former
  // settings. With both empty, only the source's own marks count.
  if (From.Count() > 0 || FVisualisation->Count() > 0) FChanges.Include(mvUpdate);
  Invalidate();
}

void TGeoCloudVisualisation::DoUpdate() {
  TGeoDraggable::DoUpdate();
  if (!FChanges.Contains(mvUpdate)) return;
  TGeoCloudPoints* Cloud = DatasetReference();
  // Without a dataset the mark stays, so a reference that resolves later is still served by a
  // later update. The dataset is asked first, and the entity builds its own sample only if that
  // call returns false.
  if (Cloud != nullptr && !Cloud->UpdateAllVisualisation()) GenerateVisualisation();
}

// The sample's extents come first, then the dataset's. With neither, the box is a cleared one.
TMaxMin TGeoCloudVisualisation::CalculateBoundsBox() {
  if (FVisualisation->Count() > 0) return FVisualisation->Size();
  if (const TCloudPointManager* Manager = Dataset()) return Manager->Size();
  TMaxMin Empty;
  Empty.Clear();
  return Empty;
}

void TGeoCloudVisualisation::Save(std::ostream& F) {
  const TCloudPointClipVolume& Clip = ClipVolume();
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  // The link is stored by name, and Load hands the name back to the reference.
  WriteGeoLine(F, "Dataset=" + FDatasetReference->Name());
  WriteGeoLine(F, Format("Count=%u", FVisualisationCount));
  WriteClipVolumeKeys(F, Clip);
  WriteGeoLine(F, "EnableColor=" + GeoBoolText(FVisualisation->EnableColor()));
  WriteGeoLine(F, "ColorizePoints=" + GeoBoolText(FVisualisation->ColorizePoints()));
  // Three decimals are kept: 0.12345 is stored as 0.123.
  WriteGeoLine(F, "Brightness=" + FormatWithDecimalPoint("%0.3f", FVisualisation->Brightness()));
  WriteGeoLine(F, "Contrast=" + FormatWithDecimalPoint("%0.3f", FVisualisation->Contrast()));
  WriteGeometryKeys(F, *this);
  // The blank line closes the section; Load stops at the first line without a key.
  WriteGeoLine(F, "");
}

void TGeoCloudVisualisation::Load(std::istream& F) {
  TCloudPointClipVolume& Clip = ClipVolume();
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key || Key->Key.empty()) break;
    // Looks for "TRUE" in capitals anywhere in the line. The result is worked out for every line
    // but means something only for the switches.
    const bool True = Line.find("TRUE") != std::string::npos;
    // The value as written, only trimmed: names are never cut.
    const std::string Value = Trim(Line.substr(Line.find('=') + 1));
    // The first matching branch wins, so Name must stand before ReadGeometryKey to get the uncut
    // value. A key that no branch knows is passed over.
    if (Key->Is("Name"))
      SetName(Value);
    else if (ReadGeometryKey(*this, *Key))
      continue;
    else if (Key->Is("Dataset"))
      FDatasetReference->SetName(Value);
    else if (Key->Is("Count"))
      FVisualisationCount = CountFromText(Value);
    else if (ReadClipVolumeKey(Clip, *Key, Line))
      continue;
    else if (Key->Is("EnableColor"))
      FVisualisation->SetEnableColor(True);
    else if (Key->Is("ColorizePoints"))
      FVisualisation->SetColorizePoints(True);
    else if (Key->Is("Brightness"))
      FVisualisation->SetBrightness(static_cast<float>(TextToFloat(Value)));
    else if (Key->Is("Contrast"))
      FVisualisation->SetContrast(static_cast<float>(TextToFloat(Value)));
  }
  // Replaces any marks the clip box setters added while reading, so the first update with a
  // dataset builds the sample.
  FChanges = {mvUpdate};
}

double TGeoCloudVisualisation::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  // Far beyond any distance on a screen, so returning it means no hit.
  double Best = 1e33;
  if (FVisible == vmHide) return Best;
  const uint64_t N = FVisualisation->Count();
  // Without a sample or a dataset there is no box to pick.
  if (N == 0 && Dataset() == nullptr) return Best;
  // Without a sample the edges of the box are tested, which is also what Draw shows in that case.
  if (N == 0)
    return MaxMinBoxScreenDistance(BoundsBox(), ScreenPoint, View, BoxSelectionDistance);
  // Each point is projected and the smallest distance kept: 14, 3 and 8 pixels give 3. The cost
  // grows with the size of the sample.
  for (uint64_t I = 0; I < N; ++I) {
    const TCloudPoint P = FVisualisation->GetPoint(I);
    Best = std::min(Best, ScreenPointDistance(ScreenPoint, View.WorldToScreen(P.X, P.Y, P.Z)));
  }
  return Best;
}

bool TGeoCloudVisualisation::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (FVisible == vmHide) return false;
  const uint64_t N = FVisualisation->Count();
  if (N == 0 && Dataset() == nullptr) return false;
  if (N == 0) return MaxMinBoxInRect(BoundsBox(), Region, View);
  // One point inside the rectangle is enough; the search ends there.
  for (uint64_t I = 0; I < N; ++I) {
    const TCloudPoint P = FVisualisation->GetPoint(I);
    if (PointInRect(View.WorldToScreen(P.X, P.Y, P.Z), Region)) return true;
  }
  return false;
}

void TGeoCloudVisualisation::Draw(IGraphics& View) {
  // UnDraw makes the same choice between points and box, so a change to one has to be made in the
  // other.
  if (FVisualisation->Count() > 0)
    View.Draw(*FVisualisation);
  else
    PreviewDraw(View);
  DrawHandles();
}

void TGeoCloudVisualisation::UnDraw(IGraphics& View) {
  if (FVisualisation->Count() > 0)
    View.Draw(*FVisualisation);
  else
    PreviewDraw(View);
  UndrawHandles();
}

void TGeoCloudVisualisation::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

IGeometryEditFrame* TGeoCloudVisualisation::CreateEditFrame(void* AOwner) {
  // The frame is looked up by this text, which must match the name it was registered under.
  return CreateRegisteredEditFrame("TCloudVisualisationFrame", *this, AOwner);
}

void TGeoCloudVisualisation::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", nullptr);
  // The item is kept so that UpdateObjectMenu can switch it on and off.
  FSaveToTextFile = AddMenuItem("Save Points To Text File...", [this](TObject*) { SavePointsToTextFile(); });
}

void TGeoCloudVisualisation::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::UpdateObjectMenu(AObjectMenu);
  // The pointer is tested because the menu may not have been populated yet. An empty sample has
  // nothing to export, so the item is then disabled.
  if (FSaveToTextFile != nullptr) FSaveToTextFile->Enabled = FVisualisation->Count() > 0;
}

} // namespace hulvane
