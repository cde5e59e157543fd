#pragma once
// The operations that make or manage plane entities: the interactive creator (three points, a
// principal plane through one point, a plane through two points parallel to an axis, a principal
// plane at a typed coordinate), the line where two planes meet, the least-squares plane through
// the points of a curve or point list, and the operation on several selected planes that switches
// their display options together.
#include <memory>
#include <vector>

#include "entities/curves/GeoPlane.h"
#include "model/operations/GeoDraggableCreator.h"
#include "model/operations/GeoSelectors.h"

namespace hulvane {

// A plain, non-owning list of planes.
class TGeoPlanes {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TGeoPlane* GetPlane(int Index) const { return FList.at(Index); }
  void Add(TGeoPlane* APlane) { FList.push_back(APlane); }
  TGeoPlane* First() const { return FList.empty() ? nullptr : FList.front(); }
  TGeoPlane* Last() const { return FList.empty() ? nullptr : FList.back(); }

private:
  std::vector<TGeoPlane*> FList;
};

// The document's extent, or the box ±10 when it spans fewer than two dimensions.
TMaxMin PlaneModelSize(const TGeometryList* AList);

class TGeoPlaneCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPlaneCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoPlaneCreator(TGeometryList* AList);

  TGeoPlaneMode PlaneMode() const { return FPlaneMode; }
  void SetPlaneMode(TGeoPlaneMode Value);
  // gpmX, gpmY or gpmZ for a plane by coordinate; gpm3Points for none.
  TGeoPlaneMode CoordPlaneMode() const { return FCoordPlaneMode; }
  void SetCoordPlaneMode(TGeoPlaneMode Value);
  double CoordPlanePosition() const { return FCoordPlanePosition; }
  void SetCoordPlanePosition(double Value);
  const TMaxMin& ModelSize() const { return FModelSize; }

  // With one clicked point: the X, Y or Z plane through it (AMode gpmX, gpmY, gpmZ).
  TGeoPlane* CreatePrincipalPlane(TGeoPlaneMode AMode);
  // With two clicked points: the plane through both containing the axis (AMode gpmRoll, gpmPitch,
  // gpmYaw for X, Y, Z); nothing when the points lie along the axis. The operation resets.
  TGeoPlane* CreateParallelPlane(TGeoPlaneMode AMode);
  // The plane of CoordPlaneMode at CoordPlanePosition; nothing without a coordinate plane.
  TGeoPlane* CreateCoordinatePlane();
  void Cancel();

  void MouseUp(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions,
                             bool& AExclusiveActions) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void InitialiseOptions() override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

private:
  TGeoPlane* AddPlane(std::unique_ptr<TGeoPlane> APlane);

  TGeoPlaneMode FPlaneMode = gpmZ;
  TGeoPlaneMode FCoordPlaneMode = gpm3Points;
  double FCoordPlanePosition = 0;
  TMaxMin FModelSize;
};

class TGeoIntersectTwoPlanes : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoIntersectTwoPlanes", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoIntersectTwoPlanes(TGeometryList* AList);
  ~TGeoIntersectTwoPlanes() override;

  TGeoPlane* Plane1() const { return FPlane1; }
  void SetPlane1(TGeoPlane* Value);
  TGeoPlane* Plane2() const { return FPlane2; }
  void SetPlane2(TGeoPlane* Value);
  // The two-point line where the planes meet inside the document box; nullptr when none.
  const TPolyline* Preview() const { return FPreview.get(); }
  // Planes of the document that may become plane AIndex (1 or 2): any but the other chosen one.
  bool AcceptsPlane(int AIndex, TGeometry* AGeometry) const;
  void PickPlane(int AIndex);
  // A new polyline along the preview (nullptr without one); the operation resets.
  TGeometry* CreateEntity();
  // The line where the two planes taken from the selection meet.
  bool CompleteWithoutView() override { return CreateEntity() != nullptr; }
  void Cancel();

  void SetCursor() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateFrame() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;

private:
  void UpdatePreview();
  void PlaneChanged();

  TGeoPlane* FPlane1 = nullptr;
  TGeoPlane* FPlane2 = nullptr;
  std::unique_ptr<TPolyline> FPreview;
  TMaxMin FSize;
};

class TGeoLeastSquaresPlaneFitCreator : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoLeastSquaresPlaneFitCreator", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoLeastSquaresPlaneFitCreator(TGeometryList* AList);

  void AfterConstruction() override;
  TLeastSquaresFitDirection FitMethod() const { return FFitMethod; }
  void SetFitMethod(TLeastSquaresFitDirection Value);
  // The source while the document still holds it (it may be deleted while the fit is open).
  TGeometry* CurveEntity() const;
  void SetCurveEntity(TGeometry* Value);
  // A fit has been made (FittedPlane is then a true plane).
  bool HasFit() const { return FHasFit; }
  const TMPlane& FittedPlane() const { return FFittedPlane; }
  // Entities whose data is a point list (curves, polylines) or a point cloud.
  static bool IsSourceEntity(TGeometry* AGeometry);
  void PickSource();
  // A new plane entity of the fit, and the operation finishes; without a fit nothing is added.
  TGeoPlane* GeneratePlane();
  // The plane fitted to the entity taken from the selection.
  bool CompleteWithoutView() override { return GeneratePlane() != nullptr; }
  void Cancel();

  void SetCursor() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;

private:
  void FitPlane();
  void Refit();

  TGeometryHandle FCurveEntity;
  TMPlane FFittedPlane{{0, 0, 0}, 0};
  bool FHasFit = false;
  TLeastSquaresFitDirection FFitMethod = fitOrthogonal;
  TMaxMin FSize;
};

class TGeoMultiPlane : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMultiPlane", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoMultiPlane(TGeometryList* AList);

  const TGeoPlanes& Planes() const { return FPlanes; }
  // Check-box states: 0 all off, 1 all on, 2 mixed. Writes above 1 are ignored.
  int ShowCurveIntersections() const;
  void SetShowCurveIntersections(int Value);
  int ShowIntersectionCurve() const;
  void SetShowIntersectionCurve(int Value);
  int ShowSurfaceIntersections() const;
  void SetShowSurfaceIntersections(int Value);
  int ShowNormal() const;
  void SetShowNormal(int Value);
  int ShowAxes() const;
  void SetShowAxes(int Value);
  // 0..2 for a common ccX..ccZ, 3 when the planes differ; writes outside 0..2 are ignored.
  int SortIntersectionsDirection() const;
  void SetSortIntersectionsDirection(int Value);

  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

private:
  int Combined(bool (TGeoPlane::*AGetter)() const) const;
  void SetAll(int Value, void (TGeoPlane::*ASetter)(bool));

  TGeoPlanes FPlanes;
};

} // namespace hulvane
