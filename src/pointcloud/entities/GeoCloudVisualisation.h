#pragma once
// A document entity that shows its own sample of a point-cloud dataset: the points of the dataset
// entity it refers to that lie inside its own clip box, at most a chosen number of them. Several
// visualisations of one dataset can stand beside the dataset's own sample, a dense sample of a
// small region for example. The sample is kept in a temporary file and in memory; it is not
// stored in the document, and is rebuilt on request or at the first update after loading.
#include <cstdint>
#include <memory>
#include <string>

#include "model/GeometryTypes.h"
#include "pointcloud/CloudPointVisualisation.h"
#include "pointcloud/entities/GeoCloudPoints.h"

namespace hulvane {

class TGeometryReference;
class TTempFileName;

enum TCloudVisualisationModifier : uint8_t { mvDataset, mvCount, mvClipping, mvUpdate };
using TCloudVisualisationModifiers = TEnumSet<TCloudVisualisationModifier, uint8_t>;

// What the entity's edit frame offers beyond the common frame.
class ICloudVisualisationFrame {
public:
  // The six bound edits and the enabling that follow a dragged clip box.
  virtual void UpdateClipDimension() = 0;

protected:
  ~ICloudVisualisationFrame() = default;
};

class TGeoCloudVisualisation : public TGeoCloudClipBoxEntity, public ICloudPointDependant {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCloudVisualisation", &TGeoCloudClipBoxEntity::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr uint64_t DefaultCount = 100000;

  TGeoCloudVisualisation();
  ~TGeoCloudVisualisation() override;

  // With exactly one dataset in the list, a visualisation of it is added (count DefaultCount,
  // clip box the dataset's extents, no sample yet) and selected; with several, one without a
  // dataset; with none, nothing. Returns the entity added.
  static TGeoCloudVisualisation* CreateEntity(TGeometryList& AGeometryList);

  // --- properties
  // The referenced dataset entity; nullptr when the reference does not resolve.
  TGeoCloudPoints* DatasetReference() const;
  void SetDatasetReference(TGeoCloudPoints* Value);
  // The referenced dataset's manager; nullptr without a dataset.
  TCloudPointManager* Dataset() const;
  uint64_t VisualisationCount() const { return FVisualisationCount; }
  void SetVisualisationCount(uint64_t Value);
  TCloudPointClipVolume& ClipVolume() { return FVisualisation->ClipVolume(); }
  TCloudPointVisualisation& Visualisation() { return *FVisualisation; }
  // The temporary file that receives the sample (made when first needed).
  const std::string& VisualisationFileName();
  float Brightness() const { return FVisualisation->Brightness(); }
  void SetBrightness(float Value);
  float Contrast() const { return FVisualisation->Contrast(); }
  void SetContrast(float Value);
  bool EnableColor() const { return FVisualisation->EnableColor(); }
  void SetEnableColor(bool Value);
  bool ColorizePoints() const { return FVisualisation->ColorizePoints(); }
  void SetColorizePoints(bool Value);
  TCloudVisualisationModifiers Changes() const { return FChanges; }
  bool Changed() const { return !FChanges.Empty(); }
  // What the frame's buttons may do: sampling and updating need a dataset, a count above
  // TGeoCloudPoints::MinimumSampleCount and a change of count or clip box.
  bool CanSampleVisualisation() const;
  bool CanUpdateVisualisation() const;
  // One bound of the clip box (0..5: MinX, MaxX, MinY, MaxY, MinZ, MaxZ) set to the dataset's;
  // false without a dataset (nothing changes).
  bool ResetClipBound(int ABound);

  // --- operations
  void InvalidateVisualisation();
  // Builds the sample with a popup progress; a dataset-less entity only clears its changes.
  void GenerateVisualisation() override;
  // Builds the sample without a progress, as one of a group the dataset regenerates.
  void GroupGenerateVisualisation();
  TCloudPointClipVolume& EditedClipVolume() override { return ClipVolume(); }
  // The object-menu export: a save dialog, then the sample's points written to the file.
  void SavePointsToTextFile();

  // --- the dataset's view of it
  TKind DependantKind() const override { return dkVisualisation; }
  TGeoCloudPoints* CloudDataset() const override { return DatasetReference(); }
  bool DependantChanged() const override { return Changed(); }
  void InvalidateDependant() override { InvalidateVisualisation(); }
  void GroupGenerate() override { GroupGenerateVisualisation(); }

  // --- overrides
  TObject* GetData() const override;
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
  void DoUpdate() override;
  TMaxMin CalculateBoundsBox() override;
  void ClipBoxDragged() override;

private:
  void ClipBoxChanged();
  void DatasetDeleting();
  void BuildSample(IProgress* AProgress);
  template <class T>
  void SetSampleSetting(T Value, T (TCloudPointVisualisation::*AGet)() const, void (TCloudPointVisualisation::*ASet)(T));

  TGMenuItem* FSaveToTextFile = nullptr;
  std::unique_ptr<TGeometryReference> FDatasetReference;
  std::unique_ptr<TCloudPointVisualisation> FVisualisation;
  std::unique_ptr<TTempFileName> FVisualisationFile;
  uint64_t FVisualisationCount = 0;
  TCloudVisualisationModifiers FChanges;
};

const TGeometryClassDescriptor& GeoCloudVisualisationClass();

} // namespace hulvane
