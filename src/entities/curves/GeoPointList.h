#pragma once
// The point list entity: a set of loose points drawn as small crosses, dragged, edited in a grid,
// fitted with a plane and joined into a polyline; its creator collects clicked points. The data
// is a TPointCloud, written as the "[TPointCloud]" block.
#include <memory>
#include <string>

#include "entities/curves/PointCloud.h"
#include "model/GeometryClasses.h"
#include "model/PastedGeometry.h"
#include "model/operations/GeoDraggable.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

class TGeoPointList : public TGeoDraggable, public IPastedGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPointList", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 50;

  TGeoPointList();
  ~TGeoPointList() override;

  TPointCloud& PointList() const { return *FPointList; }

  TInterfaceOptions EditOptions() override;
  using TGeoDraggable::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  TObject* GetData() const override { return FPointList.get(); }
  // A list that holds a point is kept: one point has no extent, and is still the user's point.
  bool RequiresPurge() override;
  int GetNumPoints() const override { return FPointList->Count(); }
  TRPoint* GetPointObject(int Index) const override { return FPointList->GetPoint(Index); }
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  // The point block, then "Name=", "Color=" (only when it differs from the draw colour) and
  // "Visible=", and an empty line.
  void Save(std::ostream& F) override;
  // The point block (appended to the points there are), then the key lines up to the empty line.
  void Load(std::istream& F) override;
  // The first selected point goes until none is selected or two points are left.
  void DeleteSelection() override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void AssignPastedData(const TObject& AData) override;

  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggable::EndEdit;

  // Selected points while editing, else 0.
  int SelectedPointCount() const;

  // --- object-menu actions and the frame's edits
  // Starts the least-squares plane fit with this list as its source.
  void FitPlane(TObject* Sender = nullptr);
  // A new polyline entity through the selected points (editing) or all points; nullptr with
  // fewer than two.
  TGeometry* PolylineThroughPoints(TObject* Sender = nullptr);
  // Appends a point at the origin.
  void AddOriginPoint();
  // One coordinate (column 1 to 3) of point Row - 1.
  void SetCell(int Row, int Column, double Value);

  TGMenuItem* MPolyline = nullptr;

protected:
  void DoTransform(const TMMatrix& AMatrix) override;
  // The points move through the function like those of any other entity.
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;
  TMaxMin CalculateBoundsBox() override;

private:
  void RefreshFramePoints();

  std::unique_ptr<TPointCloud> FPointList;
  std::unique_ptr<TPointCloud> FEditList;
};

// The creator: any number of clicked points, finished by a right click or Escape.
class TGeoPointCloudCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPointCloudCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoPointCloudCreator(TGeometryList* AList);

  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
};

// The edit frame's view of the entity, implemented by the user interface.
class IPointListFrame {
public:
  virtual ~IPointListFrame() = default;
  // Rewrites the rows of the selected points only (called while dragging).
  virtual void UpdatePoints() = 0;
};

const TGeometryClassDescriptor& GeoPointListClass();

} // namespace hulvane
