#pragma once
// The polyline entity: a plain 3D polyline whose points are edited directly, with its creator,
// its object menu (conversions, breaks, closing, resampling), its multi-selection operations
// (welds, bridge, break at visual crossings, groups), the legacy macro keywords POLYLINE and
// GROUPPOLYLINES and the script object "polyline".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entities/curves/GeoCustomPLine.h"
#include "model/GeometryClasses.h"
#include "model/PastedGeometry.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

class TGeoPline : public TGeoCustomPLine, public IPastedGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPline", &TGeoCustomPLine::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TPolyline";
  static constexpr int Icon = 42;

  TGeoPline();
  ~TGeoPline() override;

  using TGeoCustomPLine::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  // Delete, Break and Straighten as image buttons of the view's context popup.
  void CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions,
                             bool& AExclusiveActions) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  bool GetCanDrawCurveCurvature() override;
  TGeometryHighlightGroup GetHighlightGroup() const override;
  bool RequiresPurge() override;
  // Of this very class (a derived one may act on more, or purge by rules of its own): it acts
  // on no list-wide notice, and needs purging only without an extent.
  bool ActsOnListNotices() const override;
  bool PurgedOnlyWithoutExtent() const override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  // Another polyline entity of exactly this class whose data is a plain polyline.
  bool CanExchangeState(const TGeometry& AOther) const override;
  void ExchangeState(TGeometry& AOther) override;
  // Of this very class: the box of the densified points, which the update reads.
  void PrepareUpdate() override;
  void AsPolyline(TPolyline& APolyline) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void Evaluate(TCommand& ACommand) override;
  void AssignPastedData(const TObject& AData) override;

  // --- object-menu actions
  // While editing: the first selected point becomes the first point.
  void SetPointAsFirst(TObject* Sender = nullptr);
  // While editing with one inner point selected: two polylines replace this one.
  void BreakAtSelectedPoint(TObject* Sender = nullptr);
  // The slice dialog's plane cuts the polyline: the pieces on its negative side, then those on
  // its positive side, replace it. Returns the new entities (none when cancelled).
  std::vector<TGeometry*> Slice(TObject* Sender = nullptr);
  // The vertex modification dialog on the data.
  void ChangeVertexSpacing(TObject* Sender = nullptr);
  // Replaces the polyline with a point list of its points (when that class is registered).
  void ConvertToPointCloud(TObject* Sender = nullptr);
  void FitBSpline(TObject* Sender = nullptr);
  // A curve of the registered class with that block tag ("TBSpline", "TCSpline", "TCBSpline")
  // through the points: added beside the polyline, or replacing it with its name and colour.
  // nullptr when the class is not registered.
  TGeometry* ConvertToCurve(const std::string& ADataClassName, bool AReplace);
  // A crossnet curve made by the hook (cubic spline or polyline kind); nullptr without a hook.
  TGeometry* ConvertToCrossnetCurve(bool ACubicSpline, bool AReplace);
  void FitPlane(TObject* Sender = nullptr);
  // The closed outline triangulated into a polygon list entity (when that class is registered);
  // the polyline stays. nullptr when not registered or the polyline is open.
  TGeometry* MeshClosedPolyline(TObject* Sender = nullptr);

  // The menu items that UpdateObjectMenu checks or enables.
  TGMenuItem* CurveMenu = nullptr;
  TGMenuItem* DirectionMenu = nullptr;
  TGMenuItem* ClosedMenu = nullptr;
  TGMenuItem* BreakPl = nullptr;
  TGMenuItem* StraightenPl = nullptr;
  TGMenuItem* StraightenDistributePl = nullptr;
  TGMenuItem* MeshPl = nullptr;
  TGMenuItem* MStartPoint = nullptr;
  TGMenuItem* ExtrudeMenu = nullptr;

protected:
  void DoTransform(const TMMatrix& AMatrix) override;
  // Inner point selected alone while editing: its index, else -1.
  int SingleSelectedInnerPoint() const;
};

// The interactive creator: clicked points, a right click makes the polyline.
class TGeoPolylineCreator : public TGeoDraggablePolylineCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPolylineCreator", &TGeoDraggablePolylineCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoPolylineCreator(TGeometryList* AList);
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
};

// Crossnet curves from a polyline, filled by the crossnet entity library; an empty hook means the
// items are not offered. Each makes a new crossnet curve entity owned by the list from a copy of
// the points (the entity is not yet added).
struct TPolylineCrossnetHooks {
  std::function<std::unique_ptr<TGeometry>(TGeometryList& AList, const TPolyline& APoints)> CubicSplineCurve;
  std::function<std::unique_ptr<TGeometry>(TGeometryList& AList, const TPolyline& APoints)> PolylineCurve;
};
TPolylineCrossnetHooks& PolylineCrossnetHooks();

// The class-level operations of TGeoPline.
const TGeometryClassDescriptor& GeoPlineClass();

// --- multi-selection operations on the selected polylines of a list (list order); each returns
// the new entities it added.
// Two selected: joined at their nearest ends.
std::vector<TGeometry*> WeldSelectedPolylines(TGeometryList& AList);
// Two selected: the loop merged into the other through their closest segments.
std::vector<TGeometry*> BridgeSelectedPolylines(TGeometryList& AList);
// Any number selected: welded end to end; ATolerance < 0 welds without a distance limit.
std::vector<TGeometry*> WeldMultipleSelectedPolylines(TGeometryList& AList, double ATolerance);
// Asks for the tolerance ("0.001" offered); nothing when cancelled or not a number.
std::vector<TGeometry*> WeldMultipleSelectedPolylinesWithTolerance(TGeometryList& AList);
// Two selected: each split where the other crosses it as seen across the plane.
std::vector<TGeometry*> BreakSelectedPolylinesAtCrossings(TGeometryList& AList, const TMPlane& AViewPlane);
// Every selected TGeoPline reversed, or its direction marks switched.
void ReverseSelectedPolylines(TGeometryList& AList);
void ShowSelectedPolylineDirection(TGeometryList& AList, bool AShow);
// The selected polylines' data become one polyline list entity (when its class is registered);
// a hull is sorted by station and drawn mirrored. nullptr when the class is not registered.
TGeometry* GroupSelectedPolylines(TGeometryList& AList, const std::string& AName, bool AHull);
// The selected polylines' points become one point list entity; nullptr when not registered.
TGeometry* ConvertSelectedPolylinesToPointCloud(TGeometryList& AList);

// Makes a new entity of the registered class with that block tag, filled with the data through
// the paste contract; nullptr when no such class is registered.
std::unique_ptr<TGeometry> MakeRegisteredEntity(const std::string& ADataClassName, const TObject& AData);

} // namespace hulvane
