#pragma once
// The interactive knot operations of the B-spline curve entity: a click on the curve splits it in
// two there (TGeoBSplineCurveSplit) or inserts one knot there (TGeoBSplineCurveSubdivide). Both
// follow the mouse with the nearest curve point and preview the result.
#include <memory>

#include "entities/curves/GeoBSpline.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

// What both operations share: the curve, the parameter nearest the mouse with its point, and the
// preview copy with a knot there.
class TGeoBSplineCurveKnotPick : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBSplineCurveKnotPick", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  ~TGeoBSplineCurveKnotPick() override;

  void PointAdded(const TPoint& Screen, const TMVector& World, bool& AResult, IGraphics& View) override;
  void PointMoved(const TPoint& Screen, const TMVector& World, IGraphics& View) override;
  // The floating point moved: the nearest curve point and its parameter, and the preview.
  void DraggingPointMoved(const TPoint& Screen, IGraphics& View);

  double T() const { return FT; }
  const TMVector& Picked() const { return P; }
  TGeoBSpline* Curve() const { return FCurve; }
  // The copy of the curve with a knot at the picked parameter.
  const TBSpline& Preview() const { return *FBSpline; }

protected:
  // AEdited is the entity the creator edits (none: the curve stays as it is while picking).
  TGeoBSplineCurveKnotPick(TGeometryList* List, TGeoBSpline* ACurve, TGeometry* AEdited);

  double FT = 0;
  std::unique_ptr<TBSpline> FBSpline;
  TGeoBSpline* FCurve = nullptr;
  TMVector P;
};

class TGeoBSplineCurveSplit : public TGeoBSplineCurveKnotPick {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBSplineCurveSplit", &TGeoBSplineCurveKnotPick::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeoBSplineCurveSplit(TGeometryList* List, TGeoBSpline* ACurve);

  void InitialiseOptions() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

protected:
  void DrawItems(IGraphics& View);
};

class TGeoBSplineCurveSubdivide : public TGeoBSplineCurveKnotPick {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBSplineCurveSubdivide", &TGeoBSplineCurveKnotPick::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeoBSplineCurveSubdivide(TGeometryList* List, TGeoBSpline* ACurve);

  // Starting the operation ends the curve's editing; the mode it had is put back at once.
  void InitialiseOperation() override;
  void InitialiseOptions() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

  TGeoBSplineEditMode StartMode() const { return FEditMode; }

protected:
  void DrawItems(IGraphics& View, bool AColours);

  TGeoBSplineEditMode FEditMode = emPoints;
};

// Makes the operation the editor of the list's view; nothing without a view.
void StartBSplineCurveSplit(TGeoBSpline& ACurve);
void StartBSplineCurveSubdivide(TGeoBSpline& ACurve);

} // namespace hulvane
