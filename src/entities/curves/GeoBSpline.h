#pragma once
// The free B-spline curve entity: its control points are edited like a polyline's, and a knots
// mode shows the knot vector on the curve and offers the knot operations in the object menu.
// Also its interactive creator and the class-level commands ("bspline" script objects).
#include <functional>
#include <memory>
#include <utility>

#include "entities/curves/GeoCustomPLine.h"
#include "kernel/BSpline.h"
#include "model/GeometryClasses.h"
#include "model/PastedGeometry.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

enum TGeoBSplineEditMode { emPoints = 0, emKnots = 1 };

class TGeoBSpline : public TGeoCustomPLine, public IPastedGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBSpline", &TGeoCustomPLine::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TBSpline";
  static constexpr int Icon = 43;
  static constexpr const char* ConvertQuestion =
      "This operation can only be performed on a BSpline Curve \r\nwith an Open Uniform Knot Vector, Convert the Curve?";

  TGeoBSpline();
  ~TGeoBSpline() override;

  TBSpline& BSpline() const { return *FBSpline; }
  TGeoBSplineEditMode EditMode() const { return FEditMode; }
  void SetEditMode(TGeoBSplineEditMode Value);

  using TGeoCustomPLine::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions,
                             bool& AExclusiveActions) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  bool CanModifyPoints() override;
  void DeleteSelection() override;
  using TGeoCustomPLine::EndEdit;
  void EndEdit() override;
  void Assign(const TGeometry& AGeometry) override;
  void AsPolyline(TPolyline& APolyline) override;
  void AsBSpline(TBSpline& ABSpline) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void Evaluate(TCommand& ACommand) override;
  // A named curve with points is kept, however few: the surfaces built on it keep their link and
  // get their surface back when points are added again.
  bool RequiresPurge() override;
  // Of this very class (a derived one may act on more, or purge by rules of its own): it acts
  // on no list-wide notice, and needs purging only without an extent.
  bool ActsOnListNotices() const override;
  bool PurgedOnlyWithoutExtent() const override;
  void AssignPastedData(const TObject& AData) override;
  // Selects itself on TGeoSelectBSplines ("Select BSPLINES"), after the base handling.
  void HandleMessage(TGeoMessage& AMessage) override;

  bool CanSmoothPoints() const;
  // (enabled, checked) of "Knuckle Point".
  std::pair<bool, bool> KnuckleState() const;

  // --- object-menu handlers
  void ToggleKnotEdit(TObject* Sender = nullptr);
  // 3..6 sets the order, 0 the Bezier knot type.
  void SetCurveOrder(int AOrder);
  void SmoothSelectedPoints(TObject* Sender = nullptr);
  void ToggleKnuckle(TObject* Sender = nullptr);
  void NormaliseKnots(TObject* Sender = nullptr);
  void ReparameteriseKnots(TObject* Sender = nullptr);
  void ForceUniformKnots(TObject* Sender = nullptr);
  void InsertKnotValue(TObject* Sender = nullptr);
  void InsertKnotInteractively(TObject* Sender = nullptr);
  void RaiseOrder(TObject* Sender = nullptr);
  void SubdivideGlobally(TObject* Sender = nullptr);
  // Each break returns the two new entities (empty when nothing was broken).
  std::vector<TGeometry*> SimplePointBreak(TObject* Sender = nullptr);
  std::vector<TGeometry*> SubdivideAtSelectedPoint(TObject* Sender = nullptr);
  std::vector<TGeometry*> BreakAtValue(TObject* Sender = nullptr);
  std::vector<TGeometry*> SubdivideAt(double T);
  void BreakInteractively(TObject* Sender = nullptr);
  std::vector<TGeometry*> SliceWithPlane(TObject* Sender = nullptr);
  TGeometry* ConvertToWiroCurve(TObject* Sender = nullptr);
  TGeometry* ControlPointsToPolyline(TObject* Sender = nullptr);
  std::vector<TGeometry*> CurveToBezierSegments(TObject* Sender = nullptr);
  TGeometry* CreateCNCurve(TObject* Sender = nullptr);

  // The menu items that UpdateObjectMenu checks or enables.
  TGMenuItem* MKnotEdit = nullptr;
  TGMenuItem* MUniform = nullptr;
  TGMenuItem* InsertKnotMenu = nullptr;
  TGMenuItem* SubdivideMenu = nullptr;
  TGMenuItem* MBreakControlPoint = nullptr;
  TGMenuItem* MBreakKnot = nullptr;
  TGMenuItem* MFairPoints = nullptr;
  TGMenuItem* StraightenBS = nullptr;
  TGMenuItem* StraightenDistributeBS = nullptr;
  TGMenuItem* KnuckleP = nullptr;
  TGMenuItem* MBezier = nullptr;
  TGMenuItem* MExtrude = nullptr;
  TGMenuItem* ToCNCurveMenu = nullptr;
  TGMenuItem* CurveMenu = nullptr;
  TGMenuItem* FMO3 = nullptr;
  TGMenuItem* FMO4 = nullptr;
  TGMenuItem* FMO5 = nullptr;
  TGMenuItem* FMO6 = nullptr;
  TGMenuItem* FMOBezier = nullptr;

protected:
  // A curve of one point cannot be drawn: every change that leaves it so tells the console.
  void ChangeHook() override;
  void ClearMenuFields();
  // Inner point selected alone while editing: its index, else -1.
  int SingleSelectedInnerPoint() const;
  // The entity replaced by new curves (no name, default colour) inside one update.
  std::vector<TGeometry*> ReplaceByCurves(std::vector<std::unique_ptr<TBSpline>> ACurves);

  TBSpline* FBSpline = nullptr; // the same object as FPolyline
  TGeoBSplineEditMode FEditMode = emPoints;
};

// The dialogs and interactive operations that other units supply; an empty hook answers Cancel
// (or, for the conversions, means the item is not offered).
struct TBSplineCurveHooks {
  // Value typed or picked; ASubdivide tells the subdivide dialog from the insert one.
  std::function<bool(TBSpline& ACurve, bool ASubdivide, double& AValue)> KnotValueDialog;
  std::function<bool(TBSpline& ACurve, double& AFrom, double& ATo)> KnotParameterisationDialog;
  std::function<bool(TBSpline& ACurve, int& AOrder)> RaiseDegreeDialog;
  // Makes the interactive subdivide (knot insertion) or split operation the view's editor.
  std::function<void(TGeoBSpline& AEntity)> InsertKnotInteractively;
  std::function<void(TGeoBSpline& AEntity)> BreakInteractively;
  // New entities made from the curve (not yet added).
  std::function<std::unique_ptr<TGeometry>(TGeometryList& AList, const TBSpline& ACurve)> WiroCurve;
  std::function<std::unique_ptr<TGeometry>(TGeometryList& AList, const TPolyline& APoints)> CrossnetCurve;
};
TBSplineCurveHooks& BSplineCurveHooks();
// "cmdFitBSplineToPoints" starts the least-squares fit creator through this hook.
void SetBSplineFitCreatorHook(std::function<void(TGeometryList&)> AHook);

// A dot at each distinct knot value on the curve, labelled with the value.
void DrawCurveKnots(TBSpline& ACurve, IGraphics& View);

// The interactive creator: clicked control points, a right click makes the curve.
class TGeoBSplineCreator : public TGeoDraggablePolylineCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBSplineCreator", &TGeoDraggablePolylineCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoBSplineCreator(TGeometryList* AList);
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

protected:
  void DrawCurve(IGraphics& View);
};

const TGeometryClassDescriptor& GeoBSplineClass();

// The selected B-splines of the list, every one replaced (list order).
void ConvertSelectedBSplinesToPolylines(TGeometryList& AList);
void ConvertSelectedBSplineControlPointsToPolylines(TGeometryList& AList);
void ConvertSelectedBSplinesToBezierSegments(TGeometryList& AList);
// Two selected: joined at their nearest ends into one non-uniform curve.
TGeometry* WeldSelectedBSplines(TGeometryList& AList);

} // namespace hulvane
