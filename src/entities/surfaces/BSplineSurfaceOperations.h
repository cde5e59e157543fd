#pragma once
// The interactive knot operations of the B-spline surface entity: a click near a boundary edge
// cuts the surface in two along the iso-line through the picked edge point
// (TGeoBSplineSurfaceSplit) or inserts one knot there (TGeoBSplineSurfaceSubdivide). An edge of
// constant V (seVMin, seVMax) gives a U value, an edge of constant U a V value.
#include <memory>

#include "kernel/BSplineSurface.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

class TGeoBSurf;

// The direction an edge's parameter belongs to: ttU along seVMin/seVMax, ttV along seUMin/seUMax.
TTType EdgeParameterDirection(TSurfaceEdge AEdge);

class TGeoBSplineSurfaceSplit : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBSplineSurfaceSplit", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeoBSplineSurfaceSplit(TGeometryList* List, TGeoBSurf* ASurface);
  ~TGeoBSplineSurfaceSplit() override;

  void InitialiseOptions() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
  void PointAdded(const TPoint& Screen, const TMVector& World, bool& AResult, IGraphics& View) override;
  void PointMoved(const TPoint& Screen, const TMVector& World, IGraphics& View) override;
  // The floating point moved: the nearest boundary edge, the parameter along it and the point.
  void DraggingPointMoved(const TPoint& Screen, IGraphics& View);

  TSurfaceEdge Edge() const { return FEdge; }
  double T() const { return FT; }
  const TMVector& Picked() const { return P; }
  TGeoBSurf* Surface() const { return FSurface; }

protected:
  // The picked iso-line, 3 pixels wide.
  void DrawPickedLine(IGraphics& View);

  TSurfaceEdge FEdge = seUMin;
  double FT = 0;
  TGeoBSurf* FSurface = nullptr;
  TMVector P;
};

class TGeoBSplineSurfaceSubdivide : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBSplineSurfaceSubdivide", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeoBSplineSurfaceSubdivide(TGeometryList* List, TGeoBSurf* ASurface);
  ~TGeoBSplineSurfaceSubdivide() override;

  // Starting the operation ends the surface's editing; its knots mode is put back at once.
  void InitialiseOperation() override;
  void InitialiseOptions() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
  // The surface draws itself again.
  void ResetEntity() override;
  // Replaced by another editor: the surface is given back its own drawing and picking.
  bool DisposeEditor(TOpenGLView* Sender) override;
  void PointAdded(const TPoint& Screen, const TMVector& World, bool& AResult, IGraphics& View) override;
  void PointMoved(const TPoint& Screen, const TMVector& World, IGraphics& View) override;
  void DraggingPointMoved(const TPoint& Screen, IGraphics& View);

  TSurfaceEdge Edge() const { return FEdge; }
  double T() const { return FT; }
  bool StartedInKnotsMode() const { return FEditingKnots; }
  const TBSplineSurface& Preview() const { return *FBSplineSurface; }

protected:
  void DrawItems(IGraphics& View, bool AColours);
  // The surface, when it is still in the list.
  TGeoBSurf* LiveSurface() const;

  TSurfaceEdge FEdge = seUMin;
  double FT = 0;
  TMVector P;
  std::unique_ptr<TBSplineSurface> FBSplineSurface;
  TGeoBSurf* FSurface = nullptr;
  uint64_t FSurfaceId = 0;
  bool FEditingKnots = false;
};

// Makes the operation the editor of the list's view; nothing without a view.
void StartBSplineSurfaceSplit(TGeoBSurf& ASurface);
void StartBSplineSurfaceSubdivide(TGeoBSurf& ASurface);

} // namespace hulvane
