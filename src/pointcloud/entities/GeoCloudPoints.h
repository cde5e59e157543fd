#pragma once
// The document entity of one point-cloud dataset. The points stay in their PCDB file: the
// entity's block holds the file name, the clip box and the colour settings, and the view draws
// the in-memory sample of the dataset (its visualisation), on request the populated cells of its
// spatial map, and while the entity is edited the handles of its clip box.
//
// The class also answers the point-cloud commands of the command language. What needs a window
// (the import wizards, the surface sampling form, the spatial map form, the popup progress) is
// reached through hooks that the user interface fills; an empty hook means the command is
// handled and does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/PlatformServices.h"
#include "model/GeometryFile.h"
#include "model/operations/GeoDraggable.h"
#include "model/operations/GeoDraggableCreator.h"
#include "model/operations/GeoOperation.h"
#include "pointcloud/CloudPointManager.h"

namespace hulvane {

class TGeoCloudPoints;
class TGMenuItem;
class TScaleManager;
class TSurfaceFitAnalysis;

// What a section or a visualisation of a dataset offers the dataset, so that the dataset can
// invalidate them when its points move and regenerate changed ones together.
class ICloudPointDependant {
public:
  enum TKind : uint8_t { dkSection, dkVisualisation };
  virtual TKind DependantKind() const = 0;
  // The dataset entity the dependant is made from; nullptr when none.
  virtual TGeoCloudPoints* CloudDataset() const = 0;
  virtual bool DependantChanged() const = 0;
  virtual void InvalidateDependant() = 0;
  // Regenerates the dependant as one of a group.
  virtual void GroupGenerate() = 0;

protected:
  ~ICloudPointDependant() = default;
};

// An entity whose clip box the clip-box creator digitises.
class IClipBoxTarget {
public:
  // Unless ACancel, the clip box becomes AClipBox and the sample is rebuilt; in both cases the
  // digitising ends.
  virtual void FinishDigitiseBox(const TMaxMin& AClipBox, bool ACancel) = 0;

protected:
  ~IClipBoxTarget() = default;
};

// The hooks the user interface fills.
struct TCloudPointHooks {
  // A progress reporter shown with the caption while a long operation runs; nullptr (or an empty
  // hook) runs without one.
  std::function<std::unique_ptr<IProgress>(const std::string& ACaption)> Progress;
  // The text and E57 import wizards and the surface sampling form: true with the PCDB file they
  // wrote. The surface sampling form gets the surface entity's data.
  std::function<bool(std::string& AFileName)> TextImportWizard;
  std::function<bool(std::string& AFileName)> E57ImportWizard;
  std::function<bool(TObject& APolySurface, std::string& AFileName)> SurfaceSampling;
  // The spatial map form on the dataset: true when a map was built.
  std::function<bool(TCloudPointManager& ADataset)> SpatialMap;
  // Starts the section creator on the list (filled by the sections).
  std::function<void(TGeometryList& AList)> SectionCreator;
  // Fills several changed sections of a dataset in one pass (filled by the sections); without it
  // each section generates itself.
  std::function<void(TGeoCloudPoints& ADataset)> UpdateSections;
  // The deviation analysis window on a dataset and an analysis of it, shown modally.
  std::function<void(TCloudPointManager& ADataset, TSurfaceFitAnalysis& AAnalysis)> AnalysisWindow;
};
TCloudPointHooks& CloudPointHooks();

// An entity whose clip box is edited in the view: scale handles on the box while the entity is
// edited, and a box digitised with two clicks. The dataset and each of its visualisations have
// their own clip volume and build their own sample from it.
class TGeoCloudClipBoxEntity : public TGeoDraggable, public IClipBoxTarget {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCloudClipBoxEntity", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeoCloudClipBoxEntity();
  ~TGeoCloudClipBoxEntity() override;

  // The clip volume the handles and the digitised box edit.
  virtual TCloudPointClipVolume& EditedClipVolume() = 0;
  // Rebuilds the sample from the clip volume.
  virtual void GenerateVisualisation() = 0;

  bool DigitisingBox() const { return FDigitisingBox; }
  TScaleManager* ClipVisualisation() const { return FClipVisualisation.get(); }
  void StartDigitiseBox();
  void FinishDigitiseBox(const TMaxMin& AClipBox, bool ACancel) override;

  void StartEditing() override;
  void EndEdit() override;
  TInterfaceOptions EditOptions() override;
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;

protected:
  // A drag moved the box: the frame shows the new bounds.
  virtual void ClipBoxDragged() { UpdateFrame(); }
  // The clip volume changed: while the entity is edited the handles follow and it redraws.
  void HandlesFollowClipBox();
  void DrawHandles();
  void UndrawHandles();

private:
  void PutHandlesOnClipBox();

  std::unique_ptr<TScaleManager> FClipVisualisation;
  bool FDigitisingBox = false;
};

class TGeoCloudPoints : public TGeoCloudClipBoxEntity {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCloudPoints", &TGeoCloudClipBoxEntity::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  // Below this many points the sample is not rebuilt from the frame.
  static constexpr uint64_t MinimumSampleCount = 10;
  static constexpr uint64_t WizardSampleCount = 100000;

  TGeoCloudPoints();
  ~TGeoCloudPoints() override;

  // --- class-level operations
  // Adds an entity for an existing file, sampled with WizardSampleCount points, and selects it;
  // nothing for a file that does not exist. Returns the entity.
  static TGeoCloudPoints* CreateEntity(TGeometryList& AGeometryList, const std::string& AFileName);
  static bool CloudPointDatasetExists(const TGeometryList& AGeometryList);
  // Exactly one selected surface entity is sampled into a new dataset; otherwise nothing.
  static void CreateFromSurface(TGeometryList& AGeometryList);

  // --- properties
  TCloudPointManager& Dataset() { return *FDataset; }
  // The dataset's file; a file named by the block that was missing when it was read; else
  // "- no file -".
  std::string Filename() const;
  // The file the block is saved with: the open dataset's, else the one the block named.
  std::string DatasetFileName() const;
  float Brightness() { return FDataset->Brightness(); }
  void SetBrightness(float Value);
  float Contrast() { return FDataset->Contrast(); }
  void SetContrast(float Value);
  bool EnableColor() { return FDataset->EnableColor(); }
  void SetEnableColor(bool Value);
  bool ColorisePoints() { return FDataset->ColorisePoints(); }
  void SetColorisePoints(bool Value);
  bool DrawPointCloud() const { return FDrawPointCloud; }
  void SetDrawPointCloud(bool Value);
  bool DrawGrid() const { return FDrawGrid; }
  void SetDrawGrid(bool Value);
  uint64_t VisualisationCount() const { return FVisualisationCount; }
  void SetVisualisationCount(uint64_t Value);
  bool VisualisationCountChanged() const { return FVisualisationCountChanged; }
  bool ClipBoxChanged() const { return FClipBoxChanged; }
  // A changed sample count above MinimumSampleCount may be sampled; a changed clip box with such
  // a count may rebuild the sample.
  bool CanSampleVisualisation() const { return FVisualisationCountChanged && FVisualisationCount > MinimumSampleCount; }
  bool CanUpdateVisualisation() const { return FClipBoxChanged && FVisualisationCount > MinimumSampleCount; }

  // --- operations
  // Opens the file; the manager's errors propagate after the progress is gone.
  void LoadDataset(const std::string& AFilename);
  void GenerateVisualisation() override;
  TCloudPointClipVolume& EditedClipVolume() override { return FDataset->ClipVolume(); }
  void ResetTransformation();
  void GenerateMap();
  bool UpdateAllSections();
  bool UpdateAllVisualisation();
  void InvalidateDependants();
  // The object-menu export: a save dialog, then every point written to the file.
  void OutputPointsToTextFile();

  // --- overrides
  TObject* GetData() const override;
  // A dataset whose file is missing has no extent, yet stays in the document with its file name.
  bool RequiresPurge() override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  using TGeoDraggable::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;

protected:
  void DoTransform(const TMMatrix& AMatrix) override;
  TMaxMin CalculateBoundsBox() override;

private:
  // A display setting of the manager: a new value is set, then the entity redraws (no undo).
  template <class T>
  void SetDisplaySetting(T Value, T (TCloudPointManager::*AGet)(), void (TCloudPointManager::*ASet)(T));
  void ClipBoxChange(void* ASender);
  // The dependants of this dataset in the owning list, in list order.
  template <class F>
  void ForEachDependant(F&& AVisit) const;
  int CountChangedDependants(ICloudPointDependant::TKind AKind) const;

  std::unique_ptr<TCloudPointManager> FDataset;
  bool FDrawPointCloud = true;
  bool FDrawGrid = false;
  uint64_t FVisualisationCount = 0;
  bool FVisualisationCountChanged = false;
  bool FClipBoxChanged = false;
  TGMenuItem* MOutputPoints = nullptr;
  // The file a block named that did not exist when the block was read: kept, shown and saved
  // back, so that a later save does not lose the dataset.
  std::string FMissingFileName;
};

const TGeometryClassDescriptor& GeoCloudPointsClass();

// The clip volume's lines of a block: "Clipped=" and the six bounds, "%0.3f" with a full stop.
void WriteClipVolumeKeys(std::ostream& F, const TCloudPointClipVolume& AClip);
// Applies one of those lines (ALine whole, for the "TRUE" test); false for any other key. A bound
// that is not a number raises the conversion's error.
bool ReadClipVolumeKey(TCloudPointClipVolume& AClip, const TGeoKeyValue& AKey, const std::string& ALine);

// The object-menu export of points: a save dialog with the options, then the points written to
// the chosen file, comma separated when it ends in ".csv", else space separated, with a progress
// of the caption. Nothing when the dialog is cancelled.
void SaveCloudPointsToTextFile(TCloudPoints& APoints, const TFileDialogOptions& AOptions, const std::string& ACaption);

// The import creator: the user picks an existing PCDB file, sees what it holds, and adds a
// dataset entity for it.
class TGeoCloudPointsCreator : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCloudPointsCreator", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCloudPointsCreator(TGeometryList* AList);

  const std::string& Filename() const { return FFilename; }
  // Remembers the chosen file; true when it exists (the create button's enabling).
  bool SetFilename(const std::string& AFileName);
  // The file's summary, read without opening the dataset; the reader's errors propagate.
  TCloudPointInformation FileInformation() const;
  // Adds the entity for the chosen file and finishes; a file that no longer exists finishes with
  // nothing added. A file that cannot be opened leaves the operation open and adds nothing.
  TGeoCloudPoints* CreateDataset();
  void Cancel() { ResetOperation(dfrFinish); }
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

private:
  std::string FFilename;
};

// Digitises a clip box for a dataset (or a visualisation entity) with two clicks in the view.
class TGeoClipBoxCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoClipBoxCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // AEntity is a TGeometry that is an IClipBoxTarget; it is found again by its serial id, so a
  // deleted entity is never called.
  TGeoClipBoxCreator(TGeometryList* AList, TGeometry* AEntity);

  bool EditingGeometry() const { return FEditingGeometry; }

  void InitialiseOperation() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void ResetOperation(TGeoDraggableFinishRequest FinishRequest) override;
  void InitialiseOptions() override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

private:
  // The entity while it is still in the list; nullptr after it was deleted.
  TGeometry* Entity() const;
  void Finish(const TMaxMin& ABox, bool ACancel);

  uint64_t FEntityId = 0;
  bool FEditingGeometry = false;
  bool FEnded = false;
};

} // namespace hulvane
