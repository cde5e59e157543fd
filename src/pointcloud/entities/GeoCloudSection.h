#pragma once
// The document entity of a cloud section: the slab of one dataset entity around a plane (an axis
// plane at an offset, or a plane entity), with its thickness, cell size and optional clip box.
// The section's points are not stored in the document; the entity regenerates them from its
// dataset whenever its parameters changed, together with the other changed sections of the same
// dataset when there are several. Also here: the creator that makes a section, and the operation
// that edits several selected sections at once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZtMaths.h"
#include "model/GeometryTypes.h"
#include "model/operations/GeoDraggable.h"
#include "model/operations/GeoDraggableCreator.h"
#include "model/operations/GeoOperation.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "pointcloud/sections/CloudSection.h"
#include "pointcloud/sections/CloudSectionFitPoints.h"
#include "pointcloud/sections/CloudSectionUpdater.h"

namespace hulvane {

class TGeometryReference;
class TGeoPlane;
class TGMenuItem;

// cspNone is the kind of a block whose plane type named no kind: no plane, no points.
enum TGeoCloudSectionPlane : uint8_t { cspXY, cspYZ, cspXZ, cspPlane, cspNone };

enum TCloudSectionPlaneModifier : uint8_t {
  mpDataset,
  mpPlaneType,
  mpPlaneOffset,
  mpPlaneReference,
  mpThickness,
  mpCellSize,
  mpClipVolume,
  mpClipping,
  mpUpdate
};
using TCloudSectionPlaneModifiers = TEnumSet<TCloudSectionPlaneModifier, uint16_t>;

// "cspXY" … "cspPlane"; empty for cspNone.
std::string CloudSectionPlaneName(TGeoCloudSectionPlane APlane);
// The kind named by the text with or without its prefix, in any case; cspNone when none.
TGeoCloudSectionPlane CloudSectionPlaneFromText(const std::string& AText);
// A number of a block line: "%0.3f" when that reads back as the same number, else every digit
// needed to read it back exactly.
std::string SectionNumberText(double AValue);

class TGeoCloudSection : public TGeoDraggable, public ICloudPointDependant {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCloudSection", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoCloudSection();
  TGeoCloudSection(TGeoCloudPoints* ADataset, TGeoCloudSectionPlane APlane, double APlaneOffset, double AThickness,
                   double ACellSize, bool AClipping, const TMaxMin& AClipVolume);
  TGeoCloudSection(TGeoCloudPoints* ADataset, TGeoPlane* AGeometryPlane, double AThickness, double ACellSize,
                   bool AClipping, const TMaxMin& AClipVolume);
  ~TGeoCloudSection() override;

  // --- properties
  TCloudPointManager* Dataset() const;
  TGeoCloudPoints* DatasetReference() const;
  void SetDatasetReference(TGeoCloudPoints* Value);
  TGeoCloudSectionPlane PlaneType() const { return FPlaneType; }
  void SetPlaneType(TGeoCloudSectionPlane Value);
  TGeoPlane* PlaneReference() const;
  void SetPlaneReference(TGeoPlane* Value);
  double PlaneOffset() const { return FPlaneOffset; }
  void SetPlaneOffset(double Value);
  double Thickness() const { return FThickness; }
  void SetThickness(double Value);
  double CellSize() const { return FCellSize; }
  void SetCellSize(double Value);
  const TMaxMin& ClipVolume() const { return FClipVolume; }
  void SetClipVolume(const TMaxMin& Value);
  bool Clipping() const { return FClipping; }
  void SetClipping(bool Value);
  bool DrawGridCells() const { return FDrawGridCells; }
  void SetDrawGridCells(bool Value);
  // The entity whose clip box was last taken (while it is in the document), else nullptr.
  TGeometry* ClipObject() const;
  void SetClipObject(TGeometry* AObject);
  TCloudSectionPlaneModifiers Changes() const { return FChanges; }
  bool Changed() const { return !FChanges.Empty(); }
  double LastPlaneOffset() const { return FLastPlaneOffset; }
  double LastThickness() const { return FLastThickness; }
  const TMaxMin& LastClipVolume() const { return FLastClipVolume; }
  bool LastClipping() const { return FLastClipping; }
  TMPlane SectionPlane() const;
  TCloudSection& CloudSection() { return *FCloudSection; }
  TCloudSectionFitSequences* Sequences() const { return FCloudSectionSequences.get(); }

  // --- operations
  // Asks before a plane that misses the box, then regenerates with an undo record; false when
  // the user declined.
  bool GenerateSection();
  void InvalidateSection();
  // Registers the section with a joint regeneration of its dataset.
  void UpdateSection(TCloudSectionUpdater& ASections);
  // One TGeoPline per fit-point sequence with a polyline; the number added.
  int GeneratePolylines();
  void SavePointsToTextFile();

  // --- the dataset's view of it
  TKind DependantKind() const override { return dkSection; }
  TGeoCloudPoints* CloudDataset() const override { return DatasetReference(); }
  bool DependantChanged() const override { return Changed(); }
  void InvalidateDependant() override { InvalidateSection(); }
  void GroupGenerate() override { RegenerateSection(); }

  // --- overrides
  std::string GetTreeName() const override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  void SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  // Answers a request for cloud points with the section itself: the consumer reads the
  // section's points through its enumerator.
  void Query(TGeometryQuery& AGeometryQuery) override;
  TObject* GetData() const override;
  using TGeoDraggable::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;

protected:
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoUpdate() override;
  TMaxMin CalculateBoundsBox() override;

private:
  void Initialise();
  void StyleFromPlaneType();
  void RegenerateSection();
  void TakeLastValues();
  void MakeSequences();
  void Changing(TCloudSectionPlaneModifier AModifier);

  TCloudSectionPlaneModifiers FChanges{mpUpdate};
  std::string FLastDatasetName;
  TGeoCloudSectionPlane FLastPlaneType = cspXY;
  double FLastPlaneOffset = 0;
  std::string FLastPlaneName;
  double FLastThickness = 0.001;
  double FLastCellSize = 0.1;
  TMaxMin FLastClipVolume;
  bool FLastClipping = false;
  std::unique_ptr<TCloudSection> FCloudSection;
  TMaxMin FClipVolume;
  TGeoCloudSectionPlane FPlaneType = cspXY;
  std::unique_ptr<TCloudSectionFitSequences> FCloudSectionSequences;
  bool FClipping = false;
  // The clip entity by serial id: it may be deleted while the section lives.
  uint64_t FClipObjectId = 0;
  double FPlaneOffset = 0;
  double FThickness = 0.001;
  double FCellSize = 0.1;
  std::unique_ptr<TGeometryReference> FDatasetReference;
  std::unique_ptr<TGeometryReference> FPlaneReference;
  bool FDrawGridCells = false;
  TGMenuItem* MDisplayGrid = nullptr;
  TGMenuItem* MSaveToTextFile = nullptr;
};

const TGeometryClassDescriptor& GeoCloudSectionClass();
// Registers the class and lets datasets regenerate their changed sections together.
void RegisterCloudSectionClasses();

// The clip box an entity gives sections: a dataset's enabled clip box (else its extents), a
// visualisation's clip box; false for anything else.
bool CloudClipBoxOf(TGeometry* AObject, TMaxMin& ABox);

// Makes a new section: dataset, plane, thickness, cell size and clip object. The thickness,
// cell size and clip object are shared by every creator of the program run.
class TGeoCloudSectionCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCloudSectionCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCloudSectionCreator(TGeometryList* AList);

  // The shared values back to their start (0.001, 0.1, no clip object).
  static void ResetSharedValues();

  TGeoCloudPoints* Dataset() const;
  void SetDataset(TGeoCloudPoints* Value);
  TGeoCloudSectionPlane PlaneType() const { return FPlaneType; }
  void SetPlaneType(TGeoCloudSectionPlane Value);
  TGeoPlane* GeometryPlane() const;
  void SetGeometryPlane(TGeoPlane* Value);
  double PlaneOffset() const { return FPlaneOffset; }
  void SetPlaneOffset(double Value);
  double SectionThickness() const;
  void SetSectionThickness(double Value);
  double GridCellSize() const;
  void SetGridCellSize(double Value);
  // The shared clip object while it is in this document, else nullptr.
  TGeometry* ClipObject() const;
  void SetClipObject(TGeometry* Value);
  bool SectionParametersChanged() const { return FSectionParametersChanged; }
  bool CanCreateSection() const { return FSectionParametersChanged && Dataset() != nullptr; }
  TMPlane SectionPlane() const;

  void PickPlane();
  void PickPosition();
  // Makes the entity and finishes; nullptr when the user declined a plane that misses the box.
  TGeoCloudSection* CreateSection();
  void Cancel() { ResetOperation(dfrFinish); }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void InitialiseOptions() override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

private:
  void Changed();

  TGeoCloudSectionPlane FPlaneType = cspXY;
  bool FSectionParametersChanged = true;
  bool FDraggingPlaneDrawn = false;
  double FPlaneOffset = 0;
  uint64_t FDatasetId = 0;
  uint64_t FGeometryPlaneId = 0;
  TMPlane FDraggingPlane{};
};

// A non-owning list of sections.
class TGeoCloudSections {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TGeoCloudSection* GetSection(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  void Add(TGeoCloudSection* ASection) { FList.push_back(ASection); }
  TGeoCloudSection* First() const { return FList.empty() ? nullptr : FList.front(); }
  TGeoCloudSection* Last() const { return FList.empty() ? nullptr : FList.back(); }
  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }

private:
  std::vector<TGeoCloudSection*> FList;
};

enum TGeoCloudSectionOption : uint8_t { csoThickness, csoGridCellSize, csoClipping };
using TGeoCloudSectionOptions = TEnumSet<TGeoCloudSectionOption, uint8_t>;

// Edits the thickness, cell size and clipping of several selected sections at once and
// regenerates them with one pass over each dataset; shows or hides sections by plane type.
class TGeoMultiCloudSection : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMultiCloudSection", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoMultiCloudSection(TGeometryList* AList);

  const TGeoCloudSections& Sections() const { return FSections; }
  double Thickness() const { return FThickness; }
  void SetThickness(double Value) { FThickness = Value; }
  double GridCellSize() const { return FGridCellSize; }
  void SetGridCellSize(double Value) { FGridCellSize = Value; }
  TGeoCloudSectionOptions SectionOptions() const { return FSectionOptions; }
  void SetOption(TGeoCloudSectionOption AOption, bool AOn);
  bool SomeSectionsClipped() const { return FSomeSectionsClipped; }
  TGeometry* ClipObject() const;
  void SetClipObject(TGeometry* Value);
  // 0 none, 1 all, 2 mixed (or no section).
  int DrawGridCells() const;
  void SetDrawGridCells(int AState);
  bool HasPlaneType(TGeoCloudSectionPlane AType) const;
  int PlaneTypeState(TGeoCloudSectionPlane AType) const;
  void SetPlaneTypeVisible(TGeoCloudSectionPlane AType, int AState);
  // Applies the checked settings to every selected section (each with its undo record first) and
  // regenerates them, one pass per dataset. A section without a dataset is skipped.
  void UpdateSections();

  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  std::string OperationName() override { return "Cloud Point Sections"; }

private:
  // Sections of the document still in it (the lists are taken at creation).
  template <class F>
  void ForEachLiving(const TGeoCloudSections& AList, F&& AVisit) const;

  TGeoCloudSections FSections;
  TGeoCloudSections FAllSections;
  double FThickness = 0.001;
  double FGridCellSize = 0.1;
  TGeoCloudSectionOptions FSectionOptions;
  bool FSomeSectionsClipped = false;
  uint64_t FClipObjectId = 0;
};

} // namespace hulvane
