/*
 * Cuts slices out of point cloud datasets and keeps them as entities that can be drawn, selected,
 * saved and copied. A parameter setter stores the new value and raises a change flag; the points
 * are regenerated later, in DoUpdate, either for one section or for a whole dataset in one pass.
 * The values of the last regeneration are kept beside the current ones, and copying and dragging
 * depend on them. One interactive operation creates a section, with thickness, cell size and clip
 * object shared between its instances; another edits several sections together. Registration
 * connects all this to the program through hooks.
 */
#include "pointcloud/entities/GeoCloudSection.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>

#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Plane.h"
#include "kernel/Curve.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/GeometryReferences.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Describes sections to the geometry framework and offers the joint edit operation when the
// selection consists of sections alone.
class TGeoCloudSectionClass : public TGeometryClassOf<TGeoCloudSection> {
public:
  std::string DataClassName() const override { return "TCloudPointsSection"; }
  int IconIndex() const override { return 153; }

  // Needs at least two selected objects, all of them sections: two sections and one selected plane
  // give false.
  bool HasMultiSelectOperation(TGeometryList& AGeoList) const override {
    if (AGeoList.NumSelected() <= 1) return false;
    for (int I = 0; I < AGeoList.Count(); ++I) {
      TGeometry* G = AGeoList.GetObject(I);
      if (G->Selected() && dynamic_cast<TGeoCloudSection*>(G) == nullptr) return false;
    }
    return true;
  }

  bool CreateMultiSelectOperation(TOpenGLView*, TGeometryList& AGeoList) const override {
    InstallOperationInView(AGeoList, CreateOperation<TGeoMultiCloudSection>(&AGeoList));
    return true;
  }
};

// The Progress hook may be unset. The result is then null, and callers pass that null on through
// Popup.get().
std::unique_ptr<IProgress> SectionPopup(const std::string& ACaption) {
  return CloudPointHooks().Progress ? CloudPointHooks().Progress(ACaption) : nullptr;
}

// The default branch serves cspXY and also cspNone and cspPlane, so a caller that must treat those
// two differently has to test for them first.
TOrthogonalPlane AxisPlane(TGeoCloudSectionPlane AKind) {
  switch (AKind) {
    case cspYZ: return opYZ;
    case cspXZ: return opZX;
    default: return opXY;
  }
}

// Compares the bounds exactly, without a tolerance, so the smallest difference counts as a new
// box.
bool SameBox(const TMaxMin& A, const TMaxMin& B) {
  return A.MinX == B.MinX && A.MaxX == B.MaxX && A.MinY == B.MinY && A.MaxY == B.MaxY && A.MinZ == B.MinZ &&
         A.MaxZ == B.MaxZ;
}

TMaxMin ClearedBox() {
  TMaxMin Box;
  Box.Clear();
  return Box;
}

// Asks before a section whose plane misses the box; true to go on.
bool ConfirmPlaneMeetsBox(const TMPlane& APlane, const TMaxMin& ABox, bool AClipped) {
  if (PlaneIntersectsMaxMin(APlane, ABox, 0)) return true;
  const char* Text = AClipped ? "Section does not intersect with the clipped dataset, continue?"
                              : "Section does not intersect with the dataset, continue?";
  // Anything but an explicit Yes, such as closing the dialog, stops the operation.
  return MessageDlg(Text, mtWarning, {mbYes, mbNo}) == mrYes;
}

// The changed sections of a dataset regenerated in one pass over its points.
void UpdateDatasetSections(TGeoCloudPoints& ADataset) {
  TGeometryList* List = ADataset.Owner();
  if (List == nullptr) return;
  // UpdateSection hands the updater a raw pointer to each changed section's points and clears that
  // section's flags. The points are made only in Update, so the sections must stay alive until it
  // returns.
  TCloudSectionUpdater Updater(&ADataset.Dataset());
  for (int I = 0; I < List->Count(); ++I)
    if (auto* Section = dynamic_cast<TGeoCloudSection*>(List->GetObject(I)))
      if (Section->DatasetReference() == &ADataset) Section->UpdateSection(Updater);
  std::unique_ptr<IProgress> Popup = SectionPopup("Sectioning Cloud Points");
  Updater.Update(Popup.get());
}

// Shared by every creator of the program run.
struct TCreatorShared {
  // These values outlive a single creator: what the user sets for one section is the starting
  // value for the next. A ClipObjectId of 0 means no clip object.
  double Thickness = 0.001;
  double CellSize = 0.1;
  uint64_t ClipObjectId = 0;
};
TCreatorShared& CreatorShared() {
  static TCreatorShared Shared;
  return Shared;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Names and numbers

std::string CloudSectionPlaneName(TGeoCloudSectionPlane APlane) {
  // Save writes these names and CloudSectionPlaneFromText reads them back, so changing one makes
  // existing files load as cspNone. cspNone itself has the empty name.
  switch (APlane) {
    case cspXY: return "cspXY";
    case cspYZ: return "cspYZ";
    case cspXZ: return "cspXZ";
    case cspPlane: return "cspPlane";
    default: return "";
  }
}

// Case and surrounding blanks are ignored and the prefix is optional: " xy " becomes "XY", which
// equals "CSPXY" without its first three characters. Unknown text gives cspNone.
TGeoCloudSectionPlane CloudSectionPlaneFromText(const std::string& AText) {
  const std::string Upper = UpperCase(Trim(AText));
  // cspNone must stay out of this list: its name is empty, and substr(3) on an empty string
  // throws.
  for (TGeoCloudSectionPlane P : {cspXY, cspYZ, cspXZ, cspPlane}) {
    const std::string Name = UpperCase(CloudSectionPlaneName(P));
    if (Upper == Name || Upper == Name.substr(3)) return P;
  }
  return cspNone;
}

// Uses three decimals when they read back as exactly the same number, otherwise 17 significant
// digits, which are enough to restore any double. For example 0.1 is written as 0.100, while
// 0.0625 would lose its last digit and is written in full.
std::string SectionNumberText(double AValue) {
  const std::string Short = FormatWithDecimalPoint("%0.3f", AValue);
  double Back = 0;
  if (TryTextToFloat(Short, Back) && Back == AValue) return Short;
  return FormatWithDecimalPoint("%.17g", AValue);
}

// The descriptor is a function static, so the reference given to the registry stays valid for the
// rest of the run.
const TGeometryClassDescriptor& GeoCloudSectionClass() {
  static const TGeoCloudSectionClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCloudSection::GeometryClass() const { return GeoCloudSectionClass(); }

void RegisterCloudSectionClasses() {
  RegisterGeometryClass(GeoCloudSectionClass());
  // Through this hook the dataset side can have its sections regenerated together.
  CloudPointHooks().UpdateSections = UpdateDatasetSections;
  // The creator is used in the view: without the program's window the command says so.
  CloudPointHooks().SectionCreator = [](TGeometryList& AList) {
    auto* Document = dynamic_cast<TGeometryInterface*>(&AList);
    if (Document == nullptr || Document->Window() == nullptr)
      throw Exception("A cloud section is made in the program's window");
    InstallOperationInView(AList, CreateOperation<TGeoCloudSectionCreator>(&AList));
  };
}

// Gives the box an object can clip with. A cloud offers its clip volume if that is enabled and its
// full extent otherwise; a visualisation offers its clip volume without asking whether it is
// enabled. For null or another kind of object the result is false and ABox is left untouched.
bool CloudClipBoxOf(TGeometry* AObject, TMaxMin& ABox) {
  if (auto* Cloud = dynamic_cast<TGeoCloudPoints*>(AObject)) {
    const TCloudPointClipVolume& Clip = Cloud->Dataset().ClipVolume();
    ABox = Clip.Enabled() ? Clip.Size() : Cloud->Dataset().Size();
    return true;
  }
  if (auto* Visualisation = dynamic_cast<TGeoCloudVisualisation*>(AObject)) {
    ABox = Visualisation->ClipVolume().Size();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Life

TGeoCloudSection::TGeoCloudSection()
    : FCloudSection(std::make_unique<TCloudSection>()),
      FDatasetReference(std::make_unique<TGeometryReference>(this)),
      FPlaneReference(std::make_unique<TGeometryReference>(this)) {
  Initialise();
}

// Delegates to the default constructor first, so the callbacks and basic styles exist before the
// values arrive. The fields are written directly, without the redraw and frame refresh of the
// setters. StyleFromPlaneType comes last because it reads FPlaneType.
TGeoCloudSection::TGeoCloudSection(TGeoCloudPoints* ADataset, TGeoCloudSectionPlane APlane, double APlaneOffset,
                                   double AThickness, double ACellSize, bool AClipping, const TMaxMin& AClipVolume)
    : TGeoCloudSection() {
  FDatasetReference->SetGeometry(ADataset);
  FPlaneType = APlane;
  FPlaneOffset = APlaneOffset;
  FThickness = AThickness;
  FCellSize = ACellSize;
  FClipping = AClipping;
  FClipVolume = AClipVolume;
  StyleFromPlaneType();
}

// May change the plane passed in: an unnamed plane with an owner is given a unique name, since the
// reference could not find it again without one. The plane offset keeps its default, as the
// position comes from the plane entity.
TGeoCloudSection::TGeoCloudSection(TGeoCloudPoints* ADataset, TGeoPlane* AGeometryPlane, double AThickness,
                                   double ACellSize, bool AClipping, const TMaxMin& AClipVolume)
    : TGeoCloudSection() {
  // References are held by name.
  if (AGeometryPlane != nullptr && AGeometryPlane->GetName().empty() && AGeometryPlane->Owner() != nullptr)
    AGeometryPlane->SetName(AGeometryPlane->Owner()->UniqueName("Plane"));
  FDatasetReference->SetGeometry(ADataset);
  FPlaneReference->SetGeometry(AGeometryPlane);
  FThickness = AThickness;
  FCellSize = ACellSize;
  FPlaneType = cspPlane;
  FClipping = AClipping;
  FClipVolume = AClipVolume;
  StyleFromPlaneType();
}

void TGeoCloudSection::Initialise() {
  // A section can't outlive its dataset or its plane: deleting either one deletes the section too.
  // The undo record is taken first, while the section is still in place.
  FDatasetReference->OnDeleting = [this](TGeometry*, TGeometryReference*) {
    ModifyUndo();
    DeleteSelf();
  };
  FPlaneReference->OnDeleting = FDatasetReference->OnDeleting;
  // A moved plane only raises the flag here; the points follow at the next DoUpdate.
  FPlaneReference->OnChanging = [this](TGeometry*, TGeometryReference*) { FChanges.Include(mpPlaneReference); };
  FClipVolume.Clear();
  FLastClipVolume.Clear();
  TGeomStyles Styles = FStyle;
  // A section whose dataset has not resolved yet has no extent, yet keeps its settings.
  for (TGeomStyle S : {gsEdit, gsCopy, gsTransform, gsSelectPoint, gsSelectRect, gsKeyEvents, gsDoNotPurge})
    Styles.Include(S);
  Styles.Exclude(gsHasSurfaceCurvature);
  SetStyle(Styles);
  FName = "CloudSection1";
}

// The handlers capture this, so they are detached before the references are released. Otherwise a
// reference could call back into a section that is being destroyed.
TGeoCloudSection::~TGeoCloudSection() {
  FDatasetReference->OnDeleting = nullptr;
  FPlaneReference->OnDeleting = nullptr;
  FPlaneReference->OnChanging = nullptr;
  FDatasetReference.reset();
  FPlaneReference.reset();
}

// A section on a plane entity takes its position from that entity, so it can't be transformed
// itself. Call this after every direct change of FPlaneType, or the style no longer fits the type.
void TGeoCloudSection::StyleFromPlaneType() {
  TGeomStyles Styles = FStyle;
  if (FPlaneType == cspPlane)
    Styles.Exclude(gsTransform);
  else
    Styles.Include(gsTransform);
  SetStyle(Styles);
}

// ---------------------------------------------------------------------------------------------
// Properties

TGeoCloudPoints* TGeoCloudSection::DatasetReference() const {
  // Null while the name has not resolved, and also when it resolves to something that is not a
  // point cloud.
  return FDatasetReference ? dynamic_cast<TGeoCloudPoints*>(FDatasetReference->Geometry()) : nullptr;
}

// The pointer is borrowed from the cloud entity and must not be kept beyond that entity's life.
TCloudPointManager* TGeoCloudSection::Dataset() const {
  TGeoCloudPoints* Cloud = DatasetReference();
  return Cloud != nullptr ? &Cloud->Dataset() : nullptr;
}

// Marks a parameter as changed without regenerating anything. The value used for the present
// points is still in the matching FLast field until TakeLastValues overwrites it.
void TGeoCloudSection::Changing(TCloudSectionPlaneModifier AModifier) {
  FChanges.Include(AModifier);
  Invalidate();
}

void TGeoCloudSection::SetDatasetReference(TGeoCloudPoints* Value) {
  if (Value == DatasetReference()) return;
  FDatasetReference->SetGeometry(Value);
  Changing(mpDataset);
  if (FOwner != nullptr) FOwner->Redraw();
  UpdateFrame();
}

// Leaving cspPlane drops the plane reference and flags it as well, so that Assign can still
// recover the former plane name. Switching to cspPlane here sets no plane; until one is given,
// SectionPlane falls back to XY at the current offset.
void TGeoCloudSection::SetPlaneType(TGeoCloudSectionPlane Value) {
  if (Value == FPlaneType) return;
  if (FPlaneType == cspPlane) {
    FPlaneReference->SetGeometry(nullptr);
    FChanges.Include(mpPlaneReference);
  }
  FPlaneType = Value;
  StyleFromPlaneType();
  Changing(mpPlaneType);
  if (FOwner != nullptr) FOwner->Redraw();
  UpdateFrame();
}

TGeoPlane* TGeoCloudSection::PlaneReference() const {
  return FPlaneReference ? dynamic_cast<TGeoPlane*>(FPlaneReference->Geometry()) : nullptr;
}

// Keeps type and reference in step: a plane selects cspPlane, and removing it returns to cspYZ.
// Passing null when there is no plane returns at once and leaves the type as it is. Both flags are
// raised because both values may have changed.
void TGeoCloudSection::SetPlaneReference(TGeoPlane* Value) {
  if (Value == PlaneReference()) return;
  FPlaneReference->SetGeometry(Value);
  FPlaneType = Value != nullptr ? cspPlane : cspYZ;
  StyleFromPlaneType();
  FChanges.Include(mpPlaneReference);
  Changing(mpPlaneType);
  if (FOwner != nullptr) FOwner->Redraw();
  UpdateFrame();
}

void TGeoCloudSection::SetPlaneOffset(double Value) {
  if (Value == FPlaneOffset) return;
  FPlaneOffset = Value;
  Changing(mpPlaneOffset);
  if (FOwner != nullptr) FOwner->Redraw();
  UpdateFrame();
}

void TGeoCloudSection::SetThickness(double Value) {
  if (Value == FThickness) return;
  FThickness = Value;
  Changing(mpThickness);
  UpdateFrame();
}

void TGeoCloudSection::SetCellSize(double Value) {
  if (Value == FCellSize) return;
  FCellSize = Value;
  Changing(mpCellSize);
  UpdateFrame();
}

// Stores the box without switching clipping on; it has an effect only while FClipping is true.
void TGeoCloudSection::SetClipVolume(const TMaxMin& Value) {
  if (SameBox(Value, FClipVolume)) return;
  FClipVolume = Value;
  Changing(mpClipVolume);
}

// Switching off forgets the clip object but keeps the box, so switching on again clips with the
// same bounds.
void TGeoCloudSection::SetClipping(bool Value) {
  if (Value == FClipping) return;
  FClipping = Value;
  if (!Value) FClipObjectId = 0;
  Changing(mpClipping);
  UpdateFrame();
}

// The grid is display only. No change flag is raised, so the points are not regenerated, but the
// undo record must still be taken before the field changes.
void TGeoCloudSection::SetDrawGridCells(bool Value) {
  if (Value == FDrawGridCells) return;
  ModifyUndo();
  FDrawGridCells = Value;
  Invalidate();
  Redraw();
  UpdateFrame();
}

// The object is looked up by serial id on each call, so no pointer is held to something that may
// have been deleted.
TGeometry* TGeoCloudSection::ClipObject() const {
  return FOwner != nullptr && FClipObjectId != 0 ? FOwner->FindBySerialId(FClipObjectId) : nullptr;
}

// Copies the object's box, so later changes to that object do not move the clipping. Null turns
// clipping off and keeps the last box; an object without a clip box changes nothing. Giving the
// same object again returns early until RegenerateSection resets the id to 0, after which its box
// can be taken afresh.
void TGeoCloudSection::SetClipObject(TGeometry* AObject) {
  if (AObject != nullptr && AObject == ClipObject()) return;
  TMaxMin Box;
  if (AObject == nullptr) {
    FClipObjectId = 0;
    FClipping = false;
    Changing(mpClipping);
  } else if (CloudClipBoxOf(AObject, Box)) {
    FClipVolume = Box;
    FClipping = true;
    FClipObjectId = AObject->SerialId();
    FChanges.Include(mpClipVolume);
    Changing(mpClipping);
  }
  UpdateFrame();
}

TMPlane TGeoCloudSection::SectionPlane() const {
  switch (FPlaneType) {
    case cspXY:
    case cspYZ:
    case cspXZ: return MPlane(AxisPlane(FPlaneType), FPlaneOffset);
    case cspPlane:
      // If the plane has not resolved, the section still gets a usable plane: XY at the stored
      // offset.
      if (TGeoPlane* Plane = PlaneReference()) return Plane->GetMPlane();
      return MPlane(opXY, FPlaneOffset);
    default: return TMPlane{};
  }
}

// ---------------------------------------------------------------------------------------------
// Regeneration

void TGeoCloudSection::TakeLastValues() {
  // Records what the current points were made with. References are stored as names, the form in
  // which Assign hands them to a copy. FDrawGridCells is left out because it has no influence on
  // the points.
  FLastDatasetName = FDatasetReference->Name();
  FLastPlaneType = FPlaneType;
  FLastPlaneOffset = FPlaneOffset;
  FLastPlaneName = FPlaneReference->Name();
  FLastThickness = FThickness;
  FLastCellSize = FCellSize;
  FLastClipVolume = FClipVolume;
  FLastClipping = FClipping;
}

// Forces regeneration although no parameter differs. The set is replaced, not extended, so after
// this call Assign takes the current value of every parameter.
void TGeoCloudSection::InvalidateSection() {
  FChanges = {mpUpdate};
  Invalidate();
}

// Regenerates this section alone. Without a dataset it returns before touching the flags, so the
// request stays open until a dataset is there.
void TGeoCloudSection::RegenerateSection() {
  TCloudPointManager* Manager = Dataset();
  if (Manager == nullptr) return;
  // The sequences were fitted to the old points and would no longer match the new ones.
  FCloudSectionSequences.reset();
  // Whatever happens, the section is not asked again until its parameters change.
  TakeLastValues();
  FClipObjectId = 0;
  FChanges = {};
  if (FPlaneType == cspNone) {
    FCloudSection->ClearPoints();
    return;
  }
  std::unique_ptr<IProgress> Popup = SectionPopup("Sectioning Cloud Points");
  // Without clipping the full extent of the dataset is the limit, so the generator gets a box in
  // either case.
  const TMaxMin Box = FClipping ? FClipVolume : Manager->Size();
  FCloudSection->Generate(SectionPlane(), FThickness, FCellSize, Box, Manager, Popup.get());
}

// Prepares the section for a shared pass and queues it; no points are made here. The caller must
// run Update on the same updater afterwards, because the change flags are already cleared when
// this returns.
void TGeoCloudSection::UpdateSection(TCloudSectionUpdater& ASections) {
  TCloudPointManager* Manager = Dataset();
  if (!Changed() || Manager == nullptr) return;
  FCloudSectionSequences.reset();
  FCloudSection->SetCloudPoints(Manager);
  FCloudSection->SetPlane(SectionPlane());
  FCloudSection->SetThickness(FThickness);
  FCloudSection->SetCellSize(FCellSize);
  TCloudPointClipVolume& Clip = FCloudSection->ClipVolume();
  // The switch alone is not enough: a box that fails MaxMinHasTwoDimensions is treated as no
  // clipping, and the volume is then set to the whole dataset.
  if (FClipping && MaxMinHasTwoDimensions(FClipVolume)) {
    Clip.SetSize(FClipVolume);
    Clip.SetEnabled(true);
  } else {
    Clip.SetEnabled(false);
    Clip.SetSize(Manager->Size());
  }
  // A section without a plane is emptied at once and never joins the pass.
  if (FPlaneType == cspNone) FCloudSection->ClearPoints();
  else ASections.Add(FCloudSection.get());
  FChanges = {};
  TakeLastValues();
}

void TGeoCloudSection::DoUpdate() {
  TGeoDraggable::DoUpdate();
  if (!Changed()) return;
  TGeoCloudPoints* Cloud = DatasetReference();
  // Without a dataset the section keeps what it has.
  if (Cloud == nullptr) return;
  // True means the shared pass has dealt with the dataset's sections, this one included. Otherwise
  // the section regenerates on its own.
  if (!Cloud->UpdateAllSections()) RegenerateSection();
}

// Asks the user before anything is changed, so a refusal leaves the points, flags and undo history
// as they were. The question concerns the clip box when clipping is on and the full extent
// otherwise; with neither clipping nor a dataset there is no question.
bool TGeoCloudSection::GenerateSection() {
  const TMPlane Plane = SectionPlane();
  if (FClipping) {
    if (!ConfirmPlaneMeetsBox(Plane, FClipVolume, true)) return false;
  } else if (TCloudPointManager* Manager = Dataset()) {
    if (!ConfirmPlaneMeetsBox(Plane, Manager->Size(), false)) return false;
  }
  ModifyUndo();
  GeometryChange(true);
  Redraw();
  UpdateFrame();
  return true;
}

// Uses only the movement of the origin along the plane's normal, so a rotation about the origin
// has no effect. Sections on a plane entity, or without a plane, stay where they are.
void TGeoCloudSection::DoTransform(const TMMatrix& AMatrix) {
  if (FPlaneType == cspPlane || FPlaneType == cspNone) return;
  const TMVector Origin = TransformPoint(AMatrix, TMVector{0, 0, 0});
  const double Along = FPlaneType == cspXY ? Origin.Z : FPlaneType == cspYZ ? Origin.X : Origin.Y;
  // Adds to the last generated offset, not the current one, so successive matrices measured from
  // the start of a drag do not pile up. With a YZ section at 2.0, moves of 1.0 and then 1.5 in X
  // give 3.0 and then 3.5, not 4.5.
  SetPlaneOffset(FLastPlaneOffset + Along);
}

void TGeoCloudSection::MakeSequences() {
  // The result is kept for drawing while editing and for GeneratePolylines, until a new selection
  // or regeneration drops it.
  FCloudSectionSequences = FCloudSection->FitPoints(0.3, true);
}

// Turns the fitted sequences into separate polyline entities in the section's own list and returns
// how many it made. Without sequences or an owner the result is 0.
int TGeoCloudSection::GeneratePolylines() {
  if (!FCloudSectionSequences || FOwner == nullptr) return 0;
  int Added = 0;
  TGeometryList* List = FOwner;
  List->BeginUpdate({});
  try {
    for (int I = 0; I < FCloudSectionSequences->Count(); ++I) {
      std::unique_ptr<TPolyline> Line = FCloudSectionSequences->GetSequence(I)->Polyline();
      // A sequence that yields no polyline is skipped and not counted.
      if (!Line) continue;
      auto Pline = std::make_unique<TGeoPline>();
      Pline->Polyline().Assign(*Line);
      TGeometry* New = List->Add(std::move(Pline));
      if (New != nullptr) New->Draw();
      ++Added;
    }
  } catch (...) {
    // BeginUpdate must be matched on the failing path too, or the list would stay in its updating
    // state.
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  return Added;
}

void TGeoCloudSection::SavePointsToTextFile() {
  TFileDialogOptions Options;
  Options.Title = "Save to Text File";
  Options.DefaultExtension = "txt";
  Options.Filters = {{"Text File (*.txt)", "*.txt"}, {"Comma Separated Values (*.csv)", "*.csv"}};
  std::string FileName;
  if (!PlatformServices().SaveFileDialog(Options, FileName)) return;
  // The chosen filter shows in the name's extension.
  const bool Comma = FileName.size() >= 4 && UpperCase(FileName.substr(FileName.size() - 4)) == ".CSV";
  std::unique_ptr<IProgress> Popup = SectionPopup("Export Text File");
  FCloudSection->OutputToTextFile(FileName, Comma ? fsComma : fsSpace, Popup.get());
}

// ---------------------------------------------------------------------------------------------
// Entity overrides

std::string TGeoCloudSection::GetTreeName() const {
  const std::string Base = TGeoDraggable::GetTreeName();
  // The letter is the axis the offset is measured along: a YZ section at 2.5 gets " (2.500x)".
  switch (FPlaneType) {
    case cspXY: return Base + " (" + FormatWithDecimalPoint("%0.3f", FPlaneOffset) + "z)";
    case cspYZ: return Base + " (" + FormatWithDecimalPoint("%0.3f", FPlaneOffset) + "x)";
    case cspXZ: return Base + " (" + FormatWithDecimalPoint("%0.3f", FPlaneOffset) + "y)";
    case cspPlane:
      if (TGeoPlane* Plane = PlaneReference()) return Base + " (Plane: " + Plane->GetName() + ")";
      return Base + " (Plane)";
    default: return Base;
  }
}

void TGeoCloudSection::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  const auto* Source = dynamic_cast<const TGeoCloudSection*>(&AGeometry);
  if (Source == nullptr) return;
  // A flag means the current value has not been used for the points yet, so the last one is taken
  // instead. If the offset was 5 at the last regeneration and has since been set to 7, the copy
  // gets 5; once the source has regenerated, the copy gets 7.
  const TCloudSectionPlaneModifiers C = Source->FChanges;
  // The copy takes the source's last generated state.
  FDatasetReference->SetName(C.Contains(mpDataset) ? Source->FLastDatasetName : Source->FDatasetReference->Name());
  FPlaneType = C.Contains(mpPlaneType) ? Source->FLastPlaneType : Source->FPlaneType;
  FPlaneOffset = C.Contains(mpPlaneOffset) ? Source->FLastPlaneOffset : Source->FPlaneOffset;
  FPlaneReference->SetName(C.Contains(mpPlaneReference) ? Source->FLastPlaneName : Source->FPlaneReference->Name());
  FThickness = C.Contains(mpThickness) ? Source->FLastThickness : Source->FThickness;
  FCellSize = C.Contains(mpCellSize) ? Source->FLastCellSize : Source->FCellSize;
  FClipVolume = C.Contains(mpClipVolume) ? Source->FLastClipVolume : Source->FClipVolume;
  FClipping = C.Contains(mpClipping) ? Source->FLastClipping : Source->FClipping;
  FDrawGridCells = Source->FDrawGridCells;
  // Must follow the assignments above, so that the copy's last values equal its current ones. The
  // points themselves are not copied here; mpUpdate makes the copy generate its own.
  TakeLastValues();
  FChanges = {mpUpdate};
  StyleFromPlaneType();
  Invalidate();
}

// Writes the current values, including any not yet used for the points. PlaneType must come before
// PlaneReference, because Load accepts a plane name only once the type is known to be cspPlane.
void TGeoCloudSection::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Dataset=" + FDatasetReference->Name());
  WriteGeoLine(F, "PlaneType=" + CloudSectionPlaneName(FPlaneType));
  WriteGeoLine(F, "PlaneOffset=" + SectionNumberText(FPlaneOffset));
  WriteGeoLine(F, "PlaneReference=" + (FPlaneType == cspPlane ? FPlaneReference->Name() : std::string()));
  WriteGeoLine(F, "Thickness=" + SectionNumberText(FThickness));
  WriteGeoLine(F, "CellSize=" + SectionNumberText(FCellSize));
  const std::pair<const char*, double> Bounds[] = {
      {"ClipMinX=", FClipVolume.MinX}, {"ClipMaxX=", FClipVolume.MaxX}, {"ClipMinY=", FClipVolume.MinY},
      {"ClipMaxY=", FClipVolume.MaxY}, {"ClipMinZ=", FClipVolume.MinZ}, {"ClipMaxZ=", FClipVolume.MaxZ}};
  for (const auto& [Key, Value] : Bounds) WriteGeoLine(F, Key + SectionNumberText(Value));
  WriteGeoLine(F, std::string("Clipping=") + (FClipping ? "True" : "False"));
  WriteGeoLine(F, std::string("DrawGridCells=") + (FDrawGridCells ? "True" : "False"));
  WriteGeometryKeys(F, *this);
  // The blank line ends the block: Load stops at the first line that holds no key.
  WriteGeoLine(F, "");
}

void TGeoCloudSection::Load(std::istream& F) {
  // Keys may be missing, in which case the field keeps its value, and unknown keys are ignored.
  // UseDatasetClipping and GridCellSize are read as other spellings of Clipping and CellSize,
  // which are the ones Save writes.
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key || Key->Key.empty()) break;
    // The value as written, only trimmed: names are never cut.
    const std::string Value = Trim(Line.substr(Line.find('=') + 1));
    // Any text that contains TRUE, in either case, counts as true; everything else is false.
    const bool True = UpperCase(Value).find("TRUE") != std::string::npos;
    // Name is tested before ReadGeometryKey so that the uncut Value above is the one used.
    if (Key->Is("Name"))
      SetName(Value);
    else if (ReadGeometryKey(*this, *Key))
      continue;
    else if (Key->Is("Dataset"))
      FDatasetReference->SetName(Value);
    else if (Key->Is("PlaneType"))
      FPlaneType = CloudSectionPlaneFromText(Value);
    else if (Key->Is("PlaneOffset"))
      FPlaneOffset = TextToFloat(Value);
    else if (Key->Is("PlaneReference")) {
      if (FPlaneType == cspPlane && !Value.empty()) FPlaneReference->SetName(Value);
    } else if (Key->Is("Thickness"))
      FThickness = TextToFloat(Value);
    else if (Key->Is("Clipping") || Key->Is("UseDatasetClipping"))
      FClipping = True;
    else if (Key->Is("DrawGridCells"))
      FDrawGridCells = True;
    else if (Key->Is("CellSize") || Key->Is("GridCellSize"))
      FCellSize = TextToFloat(Value);
    else if (Key->Is("ClipMinX"))
      FClipVolume.MinX = TextToFloat(Value);
    else if (Key->Is("ClipMaxX"))
      FClipVolume.MaxX = TextToFloat(Value);
    else if (Key->Is("ClipMinY"))
      FClipVolume.MinY = TextToFloat(Value);
    else if (Key->Is("ClipMaxY"))
      FClipVolume.MaxY = TextToFloat(Value);
    else if (Key->Is("ClipMinZ"))
      FClipVolume.MinZ = TextToFloat(Value);
    else if (Key->Is("ClipMaxZ"))
      FClipVolume.MaxZ = TextToFloat(Value);
  }
  StyleFromPlaneType();
  // The fields were filled without their setters, so no flag shows that points are needed.
  // mpUpdate requests them, and DoUpdate holds the request until the dataset name resolves.
  FChanges = {mpUpdate};
}

// A hit changes the selected points, so the sequences are fitted anew. A miss starts dragging a
// selection rectangle.
void TGeoCloudSection::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  if (FCloudSection->Select(TPoint{X, Y}, Shift, View)) {
    FCloudSectionSequences.reset();
    MakeSequences();
    UpdateFrame();
    Redraw();
    Action = saDoNothing;
  } else {
    Action = saDragRectangle;
  }
}

// The sequences are fitted again even if the rectangle caught nothing, since the selection may
// have changed all the same.
void TGeoCloudSection::SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) {
  FCloudSection->Select(Rect, Shift, View);
  FCloudSectionSequences.reset();
  MakeSequences();
  UpdateFrame();
  Redraw();
  Action = saDoNothing;
}

// The result acts as a distance: zero for a hit and the largest finite double for a miss, so any
// real distance compares as nearer than a miss.
double TGeoCloudSection::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  return FCloudSection->SelectByPoint(ScreenPoint, View) ? 0.0 : 1.7976931348623157e308;
}

bool TGeoCloudSection::SelectByRegion(const TRect& Region, IGraphics& View) {
  return FCloudSection->SelectByRect(Region, View);
}

// Answers only queries that accept cloud points. QueryOnly announces the section as a candidate;
// otherwise a borrowed pointer to its points is handed over, which the section continues to own.
void TGeoCloudSection::Query(TGeometryQuery& AGeometryQuery) {
  if (!AGeometryQuery.Formats.Contains(gfCloudPoints)) return;
  if (AGeometryQuery.QueryOnly)
    AGeometryQuery.AddQuery(this);
  else
    AGeometryQuery.AddReference(this, FCloudSection.get(), GetName(), "", Color(), Selected());
}

TObject* TGeoCloudSection::GetData() const { return FCloudSection.get(); }

void TGeoCloudSection::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  // Both options are needed: cloud points are offered as ordinary point snaps, but only when
  // snapping to clouds is also on.
  if (!Options.Contains(stPoint) || !Options.Contains(stCloudPoint)) return;
  TMVector Point;
  if (FCloudSection->SelectPoint(ASnapInfo.ScreenPoint(), ASnapInfo.View(), Point))
    ASnapInfo.AddSnapPoint(Point, stPoint, this);
}

void TGeoCloudSection::Draw(IGraphics& View) {
  // The selection colour and the fitted sequences appear only while the section is being edited.
  if (FState.Contains(gsEditing)) {
    const TColor Select = GeometrySettings().SelectColor;
    FCloudSection->Draw(View, Select, FColor);
    if (FDrawGridCells) FCloudSection->DrawGrid(View, Select, FColor);
    if (FCloudSectionSequences) {
      View.SetLineColor(FColor);
      FCloudSectionSequences->Draw(View);
    }
    return;
  }
  FCloudSection->Draw(View);
  if (FDrawGridCells) FCloudSection->DrawGrid(View);
}

void TGeoCloudSection::UnDraw(IGraphics& View) {
  FCloudSection->Draw(View);
  if (FDrawGridCells) FCloudSection->DrawGrid(View);
}

void TGeoCloudSection::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

TMaxMin TGeoCloudSection::CalculateBoundsBox() {
  // An empty section reports a cleared box instead of asking an empty point set for its size.
  if (FCloudSection->Count() == 0) return ClearedBox();
  return FCloudSection->Size();
}

IGeometryEditFrame* TGeoCloudSection::CreateEditFrame(void* AOwner) {
  // The frame is found by this name, so it must match the name under which the frame was
  // registered.
  return CreateRegisteredEditFrame("TCloudSectionFrame", *this, AOwner);
}

void TGeoCloudSection::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", nullptr);
  // The menu items are kept so that UpdateObjectMenu can set their state later.
  MSaveToTextFile = AddMenuItem("Save Points To Text File...", [this](TObject*) { SavePointsToTextFile(); });
  AddMenuItem("-", nullptr);
  MDisplayGrid = AddMenuItem("Show Grid Cells", [this](TObject*) { SetDrawGridCells(!FDrawGridCells); });
}

void TGeoCloudSection::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::UpdateObjectMenu(AObjectMenu);
  if (MDisplayGrid != nullptr) MDisplayGrid->Checked = FDrawGridCells;
  // There is nothing to export while the section has no points.
  if (MSaveToTextFile != nullptr) MSaveToTextFile->Enabled = FCloudSection->Count() > 0;
}

// ---------------------------------------------------------------------------------------------
// The creator

TGeoCloudSectionCreator::TGeoCloudSectionCreator(TGeometryList* AList) : TGeoDraggableCreator(AList) {
  // Preselects what is unambiguous. A dataset is taken only if the list holds exactly one; with
  // two clouds the count ends at 2 and the choice is left open. The first selected plane, if there
  // is one, becomes the section plane.
  if (AList != nullptr) {
    TGeoCloudPoints* Single = nullptr;
    int Datasets = 0;
    for (int I = 0; I < AList->Count(); ++I)
      if (auto* Cloud = dynamic_cast<TGeoCloudPoints*>(AList->GetObject(I)))
        if (++Datasets == 1) Single = Cloud;
    if (Datasets == 1) FDatasetId = Single->SerialId();
    for (int I = 0; I < AList->Count(); ++I)
      if (auto* Plane = dynamic_cast<TGeoPlane*>(AList->GetObject(I)); Plane != nullptr && Plane->Selected()) {
        FGeometryPlaneId = Plane->SerialId();
        FPlaneType = cspPlane;
        break;
      }
  }
  FStyle.Include(gsKeyEvents);
}

// Affects every creator, as the values are shared: thickness returns to 0.001, cell size to 0.1,
// and the clip object is forgotten.
void TGeoCloudSectionCreator::ResetSharedValues() { CreatorShared() = TCreatorShared{}; }

void TGeoCloudSectionCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  // The operation starts without taking clicks, since the plane can be set by value; PickPosition
  // turns clicking on for one point.
  FClickStyle = csNoClicks;
  FMinimumPointsStyle = 1;
  FActionStyle = asActThenContinue;
  FReturnStyle = rsReturnToEntity;
}

void TGeoCloudSectionCreator::Changed() {
  FSectionParametersChanged = true;
  // While the list is in an update the redraw is left out; the frame is still refreshed.
  if (FOwner != nullptr && !FOwner->Updating()) FOwner->Redraw();
  UpdateFrame();
}

TGeoCloudPoints* TGeoCloudSectionCreator::Dataset() const {
  return FOwner != nullptr && FDatasetId != 0 ? dynamic_cast<TGeoCloudPoints*>(FOwner->FindBySerialId(FDatasetId))
                                              : nullptr;
}

void TGeoCloudSectionCreator::SetDataset(TGeoCloudPoints* Value) { FDatasetId = Value != nullptr ? Value->SerialId() : 0; }

// The chosen plane entity is dropped even when the new type is cspPlane. SectionPlane then uses XY
// at the offset until a plane is picked.
void TGeoCloudSectionCreator::SetPlaneType(TGeoCloudSectionPlane Value) {
  if (Value == FPlaneType) return;
  FGeometryPlaneId = 0;
  FPlaneType = Value;
  Changed();
}

TGeoPlane* TGeoCloudSectionCreator::GeometryPlane() const {
  return FOwner != nullptr && FGeometryPlaneId != 0 ? dynamic_cast<TGeoPlane*>(FOwner->FindBySerialId(FGeometryPlaneId))
                                                    : nullptr;
}

void TGeoCloudSectionCreator::SetGeometryPlane(TGeoPlane* Value) {
  if (Value == GeometryPlane()) return;
  FGeometryPlaneId = Value != nullptr ? Value->SerialId() : 0;
  FPlaneType = Value != nullptr ? cspPlane : cspYZ;
  Changed();
}

void TGeoCloudSectionCreator::SetPlaneOffset(double Value) {
  if (Value == FPlaneOffset) return;
  FPlaneOffset = Value;
  Changed();
}

double TGeoCloudSectionCreator::SectionThickness() const { return CreatorShared().Thickness; }

// Writes the shared value, so other creators see it too. Nothing is redrawn, because the preview
// shows only the plane and does not depend on the thickness.
void TGeoCloudSectionCreator::SetSectionThickness(double Value) {
  if (Value == CreatorShared().Thickness) return;
  CreatorShared().Thickness = Value;
  FSectionParametersChanged = true;
  UpdateFrame();
}

double TGeoCloudSectionCreator::GridCellSize() const { return CreatorShared().CellSize; }

void TGeoCloudSectionCreator::SetGridCellSize(double Value) {
  if (Value == CreatorShared().CellSize) return;
  CreatorShared().CellSize = Value;
  FSectionParametersChanged = true;
  UpdateFrame();
}

// The shared id is looked up in this creator's own list; if it is not found there, the section is
// made without clipping.
TGeometry* TGeoCloudSectionCreator::ClipObject() const {
  const uint64_t Id = CreatorShared().ClipObjectId;
  return FOwner != nullptr && Id != 0 ? FOwner->FindBySerialId(Id) : nullptr;
}

void TGeoCloudSectionCreator::SetClipObject(TGeometry* Value) {
  if (Value == ClipObject()) return;
  CreatorShared().ClipObjectId = Value != nullptr ? Value->SerialId() : 0;
  FSectionParametersChanged = true;
  UpdateFrame();
}

TMPlane TGeoCloudSectionCreator::SectionPlane() const {
  if (FPlaneType == cspPlane) {
    if (TGeoPlane* Plane = GeometryPlane()) return Plane->GetMPlane();
    return MPlane(opXY, FPlaneOffset);
  }
  return MPlane(AxisPlane(FPlaneType), FPlaneOffset);
}

void TGeoCloudSectionCreator::PickPlane() {
  StartSelection({&GeoPlaneClass()}, nullptr,
                 [this](TGeometry* G) { SetGeometryPlane(dynamic_cast<TGeoPlane*>(G)); });
}

// Arms the operation for a single click, which PerformAction turns into the plane offset.
void TGeoCloudSectionCreator::PickPosition() {
  if (Viewer() != nullptr) Viewer()->SetInteractionMode(imUser);
  SetClickStyle(csFirstClick);
  FMinimumPointsStyle = 1;
  FActionStyle = asActThenContinue;
  FReturnStyle = rsReturnToEntity;
}

// Takes the coordinate along the plane's normal: for a YZ section a click at (4, 2, 0) sets the
// offset to 4. With a plane entity the offset stays as it is. Clicking is switched off again
// either way.
void TGeoCloudSectionCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus&) {
  if (ClickedCount() != 1) return;
  const TRPoint& P = *ClickedPoints().GetPoint(0);
  switch (FPlaneType) {
    case cspXY: SetPlaneOffset(P.Z); break;
    case cspYZ: SetPlaneOffset(P.X); break;
    case cspXZ: SetPlaneOffset(P.Y); break;
    default: break;
  }
  SetClickStyle(csNoClicks);
}

// Builds the section from the current settings, adds it to the list and selects it. Null means
// there was no dataset or owner, or the user declined a plane that misses the box; nothing has
// been added then.
TGeoCloudSection* TGeoCloudSectionCreator::CreateSection() {
  TGeoCloudPoints* Cloud = Dataset();
  if (Cloud == nullptr || FOwner == nullptr) return nullptr;
  TGeometry* Clip = ClipObject();
  // Starts from the extent of the sectioned dataset and is replaced only by a clip object's own
  // volume. If the clip object is a cloud whose volume is disabled, this extent remains the clip
  // box.
  TMaxMin Box = Cloud->Dataset().Size();
  if (auto* ClipCloud = dynamic_cast<TGeoCloudPoints*>(Clip)) {
    if (ClipCloud->Dataset().ClipVolume().Enabled()) Box = ClipCloud->Dataset().ClipVolume().Size();
  } else if (auto* Visualisation = dynamic_cast<TGeoCloudVisualisation*>(Clip)) {
    Box = Visualisation->ClipVolume().Size();
  }
  if (!ConfirmPlaneMeetsBox(SectionPlane(), Box, Clip != nullptr)) return nullptr;
  std::unique_ptr<TGeoCloudSection> Section;
  TGeoPlane* Plane = GeometryPlane();
  // With cspPlane but no plane entity the other constructor is used, and the section falls back to
  // XY at the offset.
  if (FPlaneType == cspPlane && Plane != nullptr)
    Section = std::make_unique<TGeoCloudSection>(Cloud, Plane, SectionThickness(), GridCellSize(), Clip != nullptr, Box);
  else
    Section = std::make_unique<TGeoCloudSection>(Cloud, FPlaneType, FPlaneOffset, SectionThickness(), GridCellSize(),
                                                 Clip != nullptr, Box);
  // List and Added are held in locals because ResetOperation ends this operation while both are
  // still needed.
  TGeometryList* List = FOwner;
  auto* Added = static_cast<TGeoCloudSection*>(List->Add(std::move(Section)));
  Added->Draw();
  ResetOperation(dfrFinish);
  List->Select(Added);
  return Added;
}

void TGeoCloudSectionCreator::DrawOperation(IGraphics& View) {
  TGeoDraggableCreator::DrawOperation(View);
  TGeoCloudPoints* Cloud = Dataset();
  if (Cloud == nullptr) return;
  if (!DraggingPoint()) {
    DrawPlaneInBox(SectionPlane(), Cloud->Dataset().Size(), View);
  } else if (FPlaneType != cspPlane) {
    // The plane through the pointer is remembered, because the pointer may have moved on by the
    // time UndrawOperation must draw that same plane again.
    FDraggingPlane = MPlane(AxisPlane(FPlaneType), WorldPoint());
    DrawPlaneInBox(FDraggingPlane, Cloud->Dataset().Size(), View);
    FDraggingPlaneDrawn = true;
  }
}

void TGeoCloudSectionCreator::UndrawOperation(IGraphics& View) {
  TGeoDraggableCreator::UndrawOperation(View);
  TGeoCloudPoints* Cloud = Dataset();
  if (Cloud == nullptr) return;
  if (!DraggingPoint()) {
    DrawPlaneInBox(SectionPlane(), Cloud->Dataset().Size(), View);
  } else if (FDraggingPlaneDrawn) {
    DrawPlaneInBox(FDraggingPlane, Cloud->Dataset().Size(), View);
    FDraggingPlaneDrawn = false;
  }
}

IGeometryEditFrame* TGeoCloudSectionCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCloudSectionCreatorFrame", *this, AOwner);
}

// ---------------------------------------------------------------------------------------------
// Several sections at once

TGeoMultiCloudSection::TGeoMultiCloudSection(TGeometryList* AList) : TGeoOperation(AList) {
  // Keeps two lists: all sections, for showing and hiding by plane type, and the selected ones,
  // for changing values.
  if (AList != nullptr)
    for (int I = 0; I < AList->Count(); ++I)
      if (auto* Section = dynamic_cast<TGeoCloudSection*>(AList->GetObject(I))) {
        FAllSections.Add(Section);
        if (Section->Selected()) FSections.Add(Section);
      }
  // The first selected section supplies the starting values; the others may differ, and they keep
  // their own until the matching option is switched on.
  if (TGeoCloudSection* First = FSections.First()) {
    FThickness = First->Thickness();
    FGridCellSize = First->CellSize();
  }
  FSomeSectionsClipped =
      std::any_of(FSections.begin(), FSections.end(), [](TGeoCloudSection* S) { return S->Clipping(); });
  FStyle.Include(gsSelectPoint);
  FStyle.Include(gsContextMenu);
}

// The lists hold plain pointers, and a section can be deleted while the operation is open. Each
// one is therefore looked up in the owner before it is dereferenced. Without an owner nothing is
// visited.
template <class F>
void TGeoMultiCloudSection::ForEachLiving(const TGeoCloudSections& AList, F&& AVisit) const {
  for (TGeoCloudSection* Section : AList)
    if (FOwner != nullptr && FOwner->Contains(Section)) AVisit(*Section);
}

// The options decide which values UpdateSections writes; a value whose option is off leaves the
// sections' own settings alone.
void TGeoMultiCloudSection::SetOption(TGeoCloudSectionOption AOption, bool AOn) {
  if (AOn)
    FSectionOptions.Include(AOption);
  else
    FSectionOptions.Exclude(AOption);
}

TGeometry* TGeoMultiCloudSection::ClipObject() const {
  return FOwner != nullptr && FClipObjectId != 0 ? FOwner->FindBySerialId(FClipObjectId) : nullptr;
}

// Choosing an object, even null, switches the clipping option on, and null then means that
// clipping is to be turned off. The early return also requires the option to be on, or a first
// choice of null would go unrecorded.
void TGeoMultiCloudSection::SetClipObject(TGeometry* Value) {
  if (Value == ClipObject() && FSectionOptions.Contains(csoClipping)) return;
  FClipObjectId = Value != nullptr ? Value->SerialId() : 0;
  FSectionOptions.Include(csoClipping);
}

// Three states: 1 if all living selected sections show the grid, 0 if none does, 2 if they differ
// or there are none. Three on and one off give 2.
int TGeoMultiCloudSection::DrawGridCells() const {
  int On = 0, Off = 0;
  ForEachLiving(FSections, [&](TGeoCloudSection& S) { ++(S.DrawGridCells() ? On : Off); });
  if (On > 0 && Off == 0) return 1;
  if (Off > 0 && On == 0) return 0;
  return 2;
}

void TGeoMultiCloudSection::SetDrawGridCells(int AState) {
  // The mixed state 2 can be reported but not applied, so it changes nothing.
  if (AState != 0 && AState != 1) return;
  FOwner->BeginUpdate({});
  try {
    ForEachLiving(FSections, [&](TGeoCloudSection& S) { S.SetDrawGridCells(AState == 1); });
  } catch (...) {
    FOwner->EndUpdate(false);
    throw;
  }
  FOwner->EndUpdate(false);
}

bool TGeoMultiCloudSection::HasPlaneType(TGeoCloudSectionPlane AType) const {
  bool Found = false;
  ForEachLiving(FAllSections, [&](TGeoCloudSection& S) { Found = Found || S.PlaneType() == AType; });
  return Found;
}

// Three states like DrawGridCells, but a plane type without any sections gives 0 instead of 2. A
// section shown as a bounds box counts as drawn.
int TGeoMultiCloudSection::PlaneTypeState(TGeoCloudSectionPlane AType) const {
  int Drawn = 0, Hidden = 0;
  ForEachLiving(FAllSections, [&](TGeoCloudSection& S) {
    if (S.PlaneType() != AType) return;
    const TGeometryVisibility V = S.Visible();
    ++(V == vmShow || V == vmBoundsBox ? Drawn : Hidden);
  });
  if (Drawn > 0 && Hidden > 0) return 2;
  return Drawn > 0 ? 1 : 0;
}

// Applies to every section of that plane type, selected or not.
void TGeoMultiCloudSection::SetPlaneTypeVisible(TGeoCloudSectionPlane AType, int AState) {
  // HasPlaneType can be true only with an owner, so the use of FOwner below depends on this test.
  if (!HasPlaneType(AType) || (AState != 0 && AState != 1)) return;
  FOwner->BeginUpdate({});
  try {
    ForEachLiving(FAllSections, [&](TGeoCloudSection& S) {
      if (S.PlaneType() == AType) S.SetVisible(AState == 1 ? vmShow : vmHide);
    });
  } catch (...) {
    FOwner->EndUpdate(false);
    throw;
  }
  FOwner->EndUpdate(false);
}

// Works in two stages: the chosen values are first written to all selected sections, then each
// dataset is read through once for all of its sections.
void TGeoMultiCloudSection::UpdateSections() {
  if (FOwner == nullptr) return;
  TMaxMin Box;
  // Without a clip object there is no box, and the clipping option then turns clipping off.
  const bool HasBox = CloudClipBoxOf(ClipObject(), Box);
  std::vector<TGeoCloudPoints*> Datasets;
  FOwner->BeginUpdate({});
  try {
    ForEachLiving(FSections, [&](TGeoCloudSection& S) {
      TGeoCloudPoints* Cloud = S.DatasetReference();
      // A section without a dataset has nothing to be regenerated from; it is left as it is.
      if (Cloud == nullptr) return;
      // The undo record holds the state before the change.
      S.ModifyUndo();
      if (FSectionOptions.Contains(csoThickness)) S.SetThickness(FThickness);
      if (FSectionOptions.Contains(csoGridCellSize)) S.SetCellSize(FGridCellSize);
      if (FSectionOptions.Contains(csoClipping)) {
        if (HasBox) {
          S.SetClipVolume(Box);
          S.SetClipping(true);
        } else {
          S.SetClipping(false);
        }
      }
      S.InvalidateDependant();
      // Each dataset is listed once, however many sections use it: sections on clouds A, B and A
      // lead to two passes.
      if (std::find(Datasets.begin(), Datasets.end(), Cloud) == Datasets.end()) Datasets.push_back(Cloud);
    });
    std::unique_ptr<IProgress> Popup = SectionPopup("Updating Sections");
    for (TGeoCloudPoints* Cloud : Datasets) {
      TCloudSectionUpdater Updater(&Cloud->Dataset());
      ForEachLiving(FSections, [&](TGeoCloudSection& S) {
        // Sections without a raised change flag are passed over by UpdateSection and keep their
        // points.
        if (S.DatasetReference() == Cloud) S.UpdateSection(Updater);
      });
      Updater.Update(Popup.get());
    }
  } catch (...) {
    FOwner->EndUpdate(false);
    throw;
  }
  FOwner->EndUpdate(false);
}

void TGeoMultiCloudSection::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  // The owner is copied first because ResetOperation ends this operation. The click then goes on
  // to the document as an ordinary selection, for the left button only.
  TGeometryList* List = FOwner;
  ResetOperation(dfrFinish);
  auto* Document = dynamic_cast<TGeometryInterface*>(List);
  if (Document != nullptr && Shift.Contains(ssLeft)) Document->SelectByPoint(TPoint{X, Y}, View, Shift, Action);
}

IGeometryEditFrame* TGeoMultiCloudSection::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TMultiCloudSectionFrame", *this, AOwner);
}

} // namespace hulvane
