#pragma once
// The two curve entities that pass through their points: the cubic spline (natural cubic in
// Hermite form) and the interpolating cubic B-spline with its continuity and end conditions.
// Both keep at least four points and have their creators and "cspline"/"cbspline" script objects.
#include <memory>
#include <vector>

#include "entities/curves/GeoCustomPLine.h"
#include "kernel/GeneratedCurve.h"
#include "model/GeometryClasses.h"
#include "model/PastedGeometry.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

// What the two classes share: deleting down to four points, the straighten items, conversions to
// a polyline of the points, the script editing of the points.
class TGeoCubicSplineBase : public TGeoCustomPLine, public IPastedGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCubicSplineBase", &TGeoCustomPLine::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TGeoCustomPLine::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void DeleteSelection() override;
  void HandleMessage(TGeoMessage& AMessage) override;
  TGeometryHighlightGroup GetHighlightGroup() const override;
  void AsPolyline(TPolyline& APolyline) override;
  void Evaluate(TCommand& ACommand) override;
  void AssignPastedData(const TObject& AData) override;

  // A polyline entity of the points replaces this one, with its name and colour.
  TGeometry* PointsToPolyline(TObject* Sender = nullptr);

  TGMenuItem* CurveMenu = nullptr;
  TGMenuItem* StraightenCS = nullptr;
  TGMenuItem* StraightenDistributeCS = nullptr;

protected:
  TGeoCubicSplineBase();
  // The two straighten items, from the selection while editing.
  void UpdateStraightenItems();
  // Draws the point handles while editing.
  void DrawPointHandles(IGraphics& View, bool AColours);
  // This entity replaced by ANew, which takes the name and colour.
  TGeometry* ReplaceWith(std::unique_ptr<TGeometry> ANew);
};

class TGeoCSpline : public TGeoCubicSplineBase {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCSpline", &TGeoCubicSplineBase::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TCSpline";
  static constexpr int Icon = 44;

  TGeoCSpline();
  ~TGeoCSpline() override;

  TCSpline& Curve() const { return *FCurve; }
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void Assign(const TGeometry& AGeometry) override;
  void AsBSpline(TBSpline& ABSpline) override;
  void Query(TGeometryQuery& AGeometryQuery) override;

  TGMenuItem* MExtrude = nullptr;

private:
  TCSpline* FCurve = nullptr;
};

class TGeoCBSpline : public TGeoCubicSplineBase {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCBSpline", &TGeoCubicSplineBase::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TCBSpline";
  static constexpr int Icon = 144;

  TGeoCBSpline();
  ~TGeoCBSpline() override;

  TCBSpline& Curve() const { return *FCurve; }
  using TGeoCubicSplineBase::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  void AsBSpline(TBSpline& ABSpline) override;
  void Query(TGeometryQuery& AGeometryQuery) override;

  bool ShowPolygon() const { return FShowPolygon; }
  void SetShowPolygon(bool Value);
  void ToggleShowPolygon(TObject* Sender = nullptr);

  // The interpolation settings; each records undo and regenerates the curve when it changes.
  void SetContinuity(TInterpolationContinuity Value);
  void SetAccountForChordLength(bool Value);
  // Natural and Bessel swap only with each other: a clamped end (from a file) stays.
  void SetStartKind(TEndCondtionType Value);
  void SetEndKind(TEndCondtionType Value);

  // A B-spline entity of the internal curve replaces this one, with its name and colour.
  TGeometry* CBSplineToBSpline(TObject* Sender = nullptr);

  TGMenuItem* FShowPolygonMenu = nullptr;
  TGMenuItem* FToBSpline = nullptr;

private:
  void SetEndKind(TEndCondition& AEnd, TEndCondtionType Value);
  TCBSpline* FCurve = nullptr;
  bool FShowPolygon = false;
};

class TGeoCSplineCreator : public TGeoDraggablePolylineCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCSplineCreator", &TGeoDraggablePolylineCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoCSplineCreator(TGeometryList* AList);
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
};

class TGeoCBSplineCreator : public TGeoDraggablePolylineCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCBSplineCreator", &TGeoDraggablePolylineCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoCBSplineCreator(TGeometryList* AList);
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
};

const TGeometryClassDescriptor& GeoCSplineClass();
const TGeometryClassDescriptor& GeoCBSplineClass();

// Every selected entity of the class replaced (list order).
void ConvertSelectedCubicSplinesToPolylines(TGeometryList& AList, const TClassDescriptor& AClass);
void ConvertSelectedCubicSplinePointsToPolylines(TGeometryList& AList, const TClassDescriptor& AClass);
void ConvertSelectedCBSplinesToBSplines(TGeometryList& AList);

} // namespace hulvane
