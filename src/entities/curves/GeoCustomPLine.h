#pragma once
// The base of the curve entities whose data is a kernel polyline or one of its descendants (the
// polyline, B-spline and cubic spline entities). It owns what does not depend on the kind of
// curve: the ".geo" block, point dragging, adding and deleting, snap candidates, the FX/FY/FZ
// expressions, the shared object-menu handlers and the edit actions of the point-grid frame.
#include <memory>
#include <string>

#include "kernel/Curve.h"
#include "model/operations/GeoDraggableCurve.h"

namespace hulvane {

// Where a new point goes for a mouse position: Index (0 prepends, Count appends) and the point on
// the mouse ray at the depth of the segment it goes into. Both keep their values when the
// polyline has fewer than two points.
void PickPolylineSegmentPoint(const TPolyline& APolyline, const TPoint& ScreenPoint, IGraphics& View, int& Index,
                              TMVector& WorldPoint);

class TGeoCustomPLine : public TGeoDraggableCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCustomPLine", &TGeoDraggableCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The hint while the entity is edited.
  static constexpr const char* EditHint =
      "Left Click to Select, Shift to Select by region, Ctrl to add to previous selection, Delete to remove "
      "points, 'A' to add points";

  TGeoCustomPLine();
  ~TGeoCustomPLine() override;

  // The data object: the list of control points the user edits.
  TPolyline& Polyline() const { return *FPolyline; }
  TObject* GetData() const override;
  // The representation's stages (TGeoDraggableCurve), and the points: stage 0 the field, 1 the
  // polyline object, 2 its array of points, 3 the points.
  void Prefetch(int Stage) const override;
  // The entity waits for its update, and that update reads none of the points (its drawn form
  // is made already): the later stages fetch none of them.
  bool UpdateSkipsPoints() const;
  int GetNumPoints() const override;
  TRPoint* GetPointObject(int Index) const override;

  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  double Expression(const std::string& AExpression) override;
  std::unique_ptr<TPolyline> PlaneIntersectionPoints(const TMPlane& APlane) override;
  void DeleteSelection() override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void PreviewDraw(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  void SelectEditDirections(TGeoEditDirections& EditDirections) override;
  void GetAddIndex(const TPoint& MousePoint, const TPoint& ScreenPoint, const TMVector& World, IGraphics& View,
                   int& Index) override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggable::EndEdit;
  void AddPoint(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void DrawAdd(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void UndrawAdd(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift,
                 IGraphics& View) override;
  void AnalyseCurve(TCurveAnalysis& AAnalysis) override;

  // Asked before the number or order of points changes.
  virtual bool CanModifyPoints();
  // The curve itself offers curve and plane-intersection snap points.
  virtual bool CurveSnapEnabled();

  // While editing, the number of selected points of the data; 0 otherwise.
  int SelectedPointCount() const;
  bool DrawDirection() const { return FDrawDirection; }
  void SetDrawDirection(bool Value);

  // Shared object-menu handlers.
  void ReversePoints(TObject* Sender = nullptr);
  void ToggleClosed(TObject* Sender = nullptr);
  void StraightenPoints(TObject* Sender = nullptr);
  void StraightenAndDistributePoints(TObject* Sender = nullptr);
  void ToggleDrawDirection(TObject* Sender = nullptr);
  void ExtrudeSurface(TObject* Sender = nullptr);
  void ProjectOntoPlane(TObject* Sender = nullptr);

  // --- the point grid's edit actions (row r shows point r - 1)
  // Insert above and below extrapolate from two points, so they need two.
  bool CanInsertPoints() const { return FPolyline->Count() >= 2; }
  void InsertPointAbove(int Row);
  void InsertPointBelow(int Row);
  // Rows Top .. Bottom selected, then deleted as the Delete key does.
  void DeleteRows(int Top, int Bottom);
  // Every point gets the value in the coordinate (0 X, 1 Y, 2 Z).
  void FillCoordinate(int Coordinate, double Value);
  // One grid cell: column 1..3 sets X, Y or Z of point Row - 1.
  void SetCell(int Row, int Column, double Value);

protected:
  void DoTransform(const TMMatrix& AMatrix) override;
  // The points change through the frame or a drag: the open frame shows it.
  void RefreshFrame();

  bool FDrawDirection = false;
  std::unique_ptr<TPolyline> FPolyline;
  std::unique_ptr<TPolyline> FEditPoly;
};

// Replaces a curve entity with a polyline entity of its polyline form, keeping name and colour.
// Returns the new entity (owned by the list), or nullptr when the entity belongs to no list.
TGeometry* ConvertCurveToPolyline(TGeometry& AEntity);

} // namespace hulvane
