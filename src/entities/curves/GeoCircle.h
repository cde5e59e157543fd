#pragma once
// The circle and arc entities: a kernel circle (centre and four quadrant points) or arc (start,
// middle and end point) drawn through a cached polyline of 101 points, with an optional centre
// mark, point dragging, snap candidates, conversions to polylines and B-splines and their
// creators. The circle can also be meshed as a disc and the arc turned into a full circle.
#include <memory>
#include <string>

#include "kernel/CircleArc.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoDraggableCreator.h"
#include "model/operations/GeoDraggable.h"

namespace hulvane {

class TBSpline;

// The cached polyline of a circle or arc entity, taken from the owner's AsPolyline.
class TCircleRepresentation : public TGeometryRepresentation {
public:
  explicit TCircleRepresentation(TGeometry* AOwner);
  ~TCircleRepresentation() override;

  // Rebuilt first when invalidated; empty for a degenerate circle.
  TPolyline& Polyline();

protected:
  void DoDraw(IGraphics& View) override;
  void DoUndraw(IGraphics& View) override;
  void DoUpdate() override;

  std::unique_ptr<TPolyline> FPolyline;
};

class TArcRepresentation : public TCircleRepresentation {
public:
  using TCircleRepresentation::TCircleRepresentation;
};

// The side panel of a circle or arc beyond a refresh: the point rows rewritten during a drag.
class ICircularEditFrame {
public:
  virtual ~ICircularEditFrame() = default;
  virtual void UpdatePoints() = 0;
};

// What the circle and the arc share: the representation, the centre mark, the key lines of the
// block, the conversions and the drawing of the curve and its handles.
class TGeoCircularCurve : public TGeoDraggable {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCircularCurve", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // A screen-space cross of this half size (pixels) marks the centre.
  static constexpr int CentreMarkHalfSize = 5;

  ~TGeoCircularCurve() override;

  bool DrawCentre() const { return FDrawCentre; }
  // A change records undo, redraws and refreshes the frame.
  void SetDrawCentre(bool Value);
  void ToggleDrawCentre(TObject* Sender = nullptr);
  TCircleRepresentation& Representation() const { return *FRepresentation; }

  using TGeoDraggable::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  int GetNumPoints() const override;
  TRPoint* GetPointObject(int Index) const override;
  TGeometryHighlightGroup GetHighlightGroup() const override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;

  // A polyline entity of the 101 points (nullptr outside a list or for a degenerate curve) or
  // a B-spline entity replaces this one, with its name and colour.
  TGeometry* ConvertToPolyline(TObject* Sender = nullptr);
  TGeometry* ConvertToBSpline(TObject* Sender = nullptr);

  TGMenuItem* MDrawCentre = nullptr;

protected:
  TGeoCircularCurve();
  // The edit points (5 for a circle, 3 for an arc) and the kernel block.
  virtual int EditPointCount() const = 0;
  virtual TRPoint* EditPoint(int Index) const = 0;
  virtual TMVector CentrePoint() const = 0;
  virtual void WriteData(std::ostream& F) const = 0;
  virtual void ReadData(std::istream& F) = 0;
  virtual std::unique_ptr<TBSpline> MakeBSpline() const = 0;
  // The handles while editing; an arc adds its start point in the start colour.
  virtual void DrawHandles(IGraphics& View, bool AColours);
  void InvalidateHook() override;
  // The open frame's point rows follow a drag.
  void RefreshFramePoints();
  void DrawCurve(IGraphics& View, bool AColours);

  std::unique_ptr<TCircleRepresentation> FRepresentation;
  bool FDrawCentre = false;
};

class TGeoCircle : public TGeoCircularCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCircle", &TGeoCircularCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TCircle";
  static constexpr int Icon = 63;

  TGeoCircle();
  ~TGeoCircle() override;

  TCircle& Circle() const { return *FCircle; }
  TObject* GetData() const override { return FCircle.get(); }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  std::unique_ptr<TPolyline> PlaneIntersectionPoints(const TMPlane& APlane) override;
  void AsPolyline(TPolyline& APolyline) override;
  void AsBSpline(TBSpline& ABSpline) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void SnapPoint(IGraphics& View, const TPoint& MousePoint, TPoint& ScreenPoint, TMVector& WorldPoint) override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggable::EndEdit;

  // The triangulated disc as a new polygon list entity beside the circle (when that class is
  // registered); nullptr otherwise.
  TGeometry* MeshCircle(TObject* Sender = nullptr);
  // The centre moved to the position (the frame's centre row).
  void MoveCentre(const TMVector& APosition);
  // The radius box: undo, the new radius, redraw.
  void SetRadius(double Value);

  // While a quadrant point is dragged: the opposite point and the plane of the dragged diameter.
  const TMVector& FixedEditPoint() const { return FFixedEditPoint; }
  const TMPlane& FixedEditPlane() const { return FFixedEditPlane; }

protected:
  int EditPointCount() const override { return 5; }
  TRPoint* EditPoint(int Index) const override { return FCircle->GetPoint(Index); }
  TMVector CentrePoint() const override;
  void WriteData(std::ostream& F) const override;
  void ReadData(std::istream& F) override;
  std::unique_ptr<TBSpline> MakeBSpline() const override;
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;
  TMaxMin CalculateBoundsBox() override;

private:
  // A quadrant point is being dragged (FFixedEditPlane holds).
  bool DraggingQuadrant() const;

  TMVector FFixedEditPoint;
  TMPlane FFixedEditPlane;
  std::unique_ptr<TPolyline> FEditPoly;
  std::unique_ptr<TCircle> FCircle;
};

class TGeoArc : public TGeoCircularCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoArc", &TGeoCircularCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TArc";
  static constexpr int Icon = 62;

  TGeoArc();
  ~TGeoArc() override;

  TArc& Arc() const { return *FArc; }
  TObject* GetData() const override { return FArc.get(); }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  std::unique_ptr<TPolyline> PlaneIntersectionPoints(const TMPlane& APlane) override;
  void AsPolyline(TPolyline& APolyline) override;
  void AsBSpline(TBSpline& ABSpline) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggable::EndEdit;

  // A circle entity of the arc's centre, axes and radius (unnamed, default colour, the arc's
  // centre mark) replaces the arc; nullptr outside a list.
  TGeometry* ConvertToCircle(TObject* Sender = nullptr);
  // One grid cell: column 1..3 sets X, Y or Z of point Row - 1 (0 start, 1 middle, 2 end).
  void SetCell(int Row, int Column, double Value);

protected:
  int EditPointCount() const override { return 3; }
  TRPoint* EditPoint(int Index) const override { return FArc->GetPoint(Index); }
  TMVector CentrePoint() const override;
  void WriteData(std::ostream& F) const override;
  void ReadData(std::istream& F) override;
  std::unique_ptr<TBSpline> MakeBSpline() const override;
  void DrawHandles(IGraphics& View, bool AColours) override;
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;
  TMaxMin CalculateBoundsBox() override;

private:
  std::unique_ptr<TPolyline> FEditPoly;
  std::unique_ptr<TArc> FArc;
};

// Centre, then a point on the circle.
class TGeoCircleCentreRadiusCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCircleCentreRadiusCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoCircleCentreRadiusCreator(TGeometryList* AList);

  void InitialiseOptions() override;
  void CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
  // The circle of the clicked points (the zero circle below two points).
  const TMCircle& PreviewCircle();

private:
  void DrawPreview(IGraphics& View);
  TMCircle FCircle;
};

// A circular curve through three clicked points. Until the third click the clicked points show;
// then the curve through them, or the points again while they lie on one line.
class TGeoThreeClickCircularCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoThreeClickCircularCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoThreeClickCircularCreator(TGeometryList* AList);

  void InitialiseOptions() override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;

protected:
  // Draws the curve through the three clicked points; false, drawing nothing, while they lie on
  // one line.
  virtual bool DrawThroughClickedPoints(IGraphics& View) = 0;

private:
  void DrawPreview(IGraphics& View);
};

// Three points on the circle.
class TGeoCircle3PointsCreator : public TGeoThreeClickCircularCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCircle3PointsCreator", &TGeoThreeClickCircularCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoCircle3PointsCreator(TGeometryList* AList);

  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

protected:
  bool DrawThroughClickedPoints(IGraphics& View) override;
};

// Start, middle and end of the arc.
class TGeoArcCreator : public TGeoThreeClickCircularCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoArcCreator", &TGeoThreeClickCircularCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoArcCreator(TGeometryList* AList);

  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

protected:
  bool DrawThroughClickedPoints(IGraphics& View) override;
};

const TGeometryClassDescriptor& GeoCircleClass();
const TGeometryClassDescriptor& GeoArcClass();

// The multi-selection actions: every selected entity of the kind, in list order, inside one
// update; they run only when every selected entity is of that kind.
void ConvertSelectedCircularCurvesToPolylines(TGeometryList& AList, const TClassDescriptor& AClass);
void ConvertSelectedCircularCurvesToBSplines(TGeometryList& AList, const TClassDescriptor& AClass);
void MeshSelectedCircles(TGeometryList& AList);

} // namespace hulvane
