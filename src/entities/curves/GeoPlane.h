#pragma once
// The plane entity: an infinite reference plane drawn as a rectangle over the document's extent.
// Its orientation follows a mode (fixed to an axis, inclined about one axis by an angle, or
// through three points); it shows where it cuts the document's curves (points) and surfaces
// (section curves), turns those points into new curves and offers them as snap points. The unit
// also holds the slice dialog's contract with which curve and list entities ask for a plane.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kernel/Curve.h"
#include "kernel/Plane.h"
#include "kernel/PolylineList.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoDraggable.h"

namespace hulvane {

enum TGeoPlaneMode : uint8_t { gpmX, gpmY, gpmZ, gpmRoll, gpmPitch, gpmYaw, gpm3Points };

// "X", "Y" or "Z" for the sort axis; the reverse reads "Y" anywhere in the upper-cased text as
// ccY, else "Z" as ccZ, else ccX.
std::string SortDirectionToText(TCoordComponent Value);
TCoordComponent TextToSortDirection(const std::string& Text);

class TGeoPlane : public TGeoDraggable {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPlane", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 68;

  // Normal (0, 0, 1), offset 0, Z mode, the normal shown.
  TGeoPlane();
  ~TGeoPlane() override;

  TPlane& Plane() const { return *FPlane; }
  TMPlane GetMPlane() const { return FPlane->GetPlane(); }
  // Normal and offset as given (not oriented), then the mode follows at the next update.
  void SetMPlane(const TMPlane& Value);

  // --- published members; each setter records an undo step when it changes anything
  TGeoPlaneMode PlaneMode() const { return FPlaneMode; }
  void SetPlaneMode(TGeoPlaneMode Value);
  double Offset() const { return FPlane->Offset(); }
  void SetOffset(double Value);
  // Radians, in (-pi/2, pi/2] about the mode's axis; 0 outside roll, pitch and yaw.
  double Inclination() const;
  // Only in roll, pitch and yaw. Any finite angle is reduced into (-pi/2, pi/2]; NaN and
  // infinite values raise "Invalid inclination" and change nothing.
  void SetInclination(double Value);
  TCoordComponent SortIntersectionsDirection() const { return FSortIntersectionsDirection; }
  // Only ccX, ccY and ccZ are taken.
  void SetSortIntersectionsDirection(TCoordComponent Value);
  bool ShowCurveIntersections() const { return FShowCurveIntersections; }
  void SetShowCurveIntersections(bool Value);
  bool ShowIntersectionCurve() const { return FShowIntersectionCurve; }
  void SetShowIntersectionCurve(bool Value);
  bool ShowSurfaceIntersections() const { return FShowSurfaceIntersections; }
  void SetShowSurfaceIntersections(bool Value);
  bool ShowNormal() const { return FShowNormal; }
  void SetShowNormal(bool Value);
  bool ShowAxes() const { return FShowAxes; }
  void SetShowAxes(bool Value);

  // --- derived data
  TPolyline& EditPoly() const { return *FEditPoly; }
  TPolyline& SelectionPoly() const { return *FSelectionPoly; }
  TPolyline& CurveIntersections() const { return *FCurveIntersections; }
  TPolylineList& SurfaceIntersections() const { return *FSurfaceIntersections; }
  const TMaxMin& WorldSize() const { return FWorldSize; }

  // The mode that fits the normal (see the rules in the source); three points stays.
  void UpdatePlaneMode();
  // Takes the document's extent as the drawn box (±10 when it spans fewer than two dimensions).
  void UpdateWorldSize();
  void InitialiseEditPoints();
  // The outline and, while editing, the edit points of the mode; AView sizes the handles of the
  // inclined modes (nullptr: a hundredth of the box).
  void UpdateEditPoints(IGraphics* AView);
  // The plane through the three edit points, unless they span no triangle.
  void PlaneFromEditPoints();
  // A coordinate (0..2) of the location point typed in the frame: the plane moves through it.
  void SetLocationCoordinate(int AIndex, double Value);
  // A coordinate of edit point ARow (0..2) in three-point mode: the plane follows the points.
  void SetEditPointCoordinate(int ARow, int AIndex, double Value);
  void CalculateCurveIntersections();
  void CalculateSurfaceIntersections();

  // --- object-menu actions; each answers the new entity (nullptr when too few points)
  TGeometry* PolylineFromIntersections(TObject* Sender = nullptr);
  TGeometry* BSplineFromIntersections(TObject* Sender = nullptr);
  TGeometry* CubicSplineFromIntersections(TObject* Sender = nullptr);
  TGeometry* CrossnetCurveFromIntersections(bool ACubicSpline);

  TGMenuItem* MCurveIntersections = nullptr;
  TGMenuItem* MSurfaceIntersections = nullptr;
  TGMenuItem* MNormal = nullptr;
  TGMenuItem* MAxes = nullptr;
  TGMenuItem* MSortX = nullptr;
  TGMenuItem* MSortY = nullptr;
  TGMenuItem* MSortZ = nullptr;
  TGMenuItem* MPolyline = nullptr;
  TGMenuItem* MBSpline = nullptr;
  TGMenuItem* MCSpline = nullptr;
  TGMenuItem* MCBSpline = nullptr;
  TGMenuItem* MIntersectCurve = nullptr;
  TGMenuItem* MPolylineCNCurve = nullptr;
  TGMenuItem* MCubicSplineCNCurve = nullptr;

  // --- entity overrides
  using TGeoDraggable::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void Render(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  TObject* GetData() const override { return FPlane.get(); }
  int GetNumPoints() const override;
  TRPoint* GetPointObject(int Index) const override;
  bool RequiresPurge() override { return false; }
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void Evaluate(TCommand& ACommand) override;

  void SelectEditDirections(TGeoEditDirections& EditDirections) override;
  void SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections) override;
  void SnapPoint(IGraphics& View, const TPoint& MousePoint, TPoint& ScreenPoint, TMVector& WorldPoint) override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  // Moves edit point AIndex to P as a drag does (the core of DoEdit, usable without a view).
  void DragEditPoint(int AIndex, const TMVector& P);

protected:
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoUpdate() override;
  TMaxMin CalculateBoundsBox() override;

private:
  void ChangeFlag(bool& AFlag, bool Value);
  void RefreshFramePoints();
  TMVectorRectangle Rectangle() const;
  TMVector RotationAxis() const;
  void DrawItems(IGraphics& View, bool ASetColors);
  TGeometry* AddCurveEntity(std::unique_ptr<TGeometry> AEntity);

  std::unique_ptr<TPlane> FPlane;
  TGeoPlaneMode FPlaneMode = gpmZ;
  std::unique_ptr<TPolyline> FEditPoly;
  std::unique_ptr<TPolyline> FSelectionPoly;
  std::unique_ptr<TPolyline> FCurveIntersections;
  std::unique_ptr<TPolylineList> FSurfaceIntersections;
  TMVectorLine FFixedEditLine;
  TCoordComponent FSortIntersectionsDirection = ccX;
  bool FShowCurveIntersections = false;
  bool FShowIntersectionCurve = false;
  bool FShowSurfaceIntersections = false;
  bool FShowNormal = true;
  bool FShowAxes = false;
  TMaxMin FWorldSize;
  int FDraggedPoint = -1;
};

// The edit frame's view of the plane, implemented by the user interface.
class IPlaneFrame {
public:
  virtual ~IPlaneFrame() = default;
  // Refreshes only the location, the inclination or the point grid (called while dragging).
  virtual void UpdatePoints() = 0;
};

// Crossnet curves through a plane's cut points, filled by the crossnet entity library; an empty
// hook means the items are not offered.
struct TPlaneCrossnetHooks {
  // The plane cuts the document's curve network in a way a curve can follow.
  std::function<bool(const TMPlane& APlane, TGeometryList& AList)> CheckPlaneIntersectionWithTopology;
  // A new crossnet curve entity (not yet added) along the plane, cubic spline or polyline kind.
  std::function<std::unique_ptr<TGeometry>(TGeometryList& AList, const TMPlane& APlane, bool ACubicSpline)> Curve;
};
TPlaneCrossnetHooks& PlaneCrossnetHooks();

// --- the slice dialog
struct TSliceDialogResult {
  TMPlane Plane;
  bool Close = false;
};
// The modal dialog itself, installed by the user interface: the title word, the list whose named
// planes it offers, whether closing may be asked; false when cancelled.
using TSliceDialogFunction =
    std::function<bool(const std::string& AKindText, TGeometryList* AList, bool AAllowClosing, TSliceDialogResult& AResult)>;
void SetSliceDialog(TSliceDialogFunction ADialog);
bool HasSliceDialog();
// Shows the dialog; on OK the plane and the close choice are stored and the answer is true; on
// Cancel (or headless, where no dialog is installed) both are left untouched.
bool ShowSliceDialog(const std::string& AKindText, TGeometryList* AList, bool AAllowClosing, bool& ACloseResult,
                     TMPlane& APlane);
// The plane that a slice dialog's choice stands for: "XY", "YZ" and "XZ" the planes Z, X and Y =
// value, or the named plane entity of the list. False when the named entity is no plane.
enum TSlicePlaneChoice : uint8_t { spcXY, spcYZ, spcXZ, spcNamedPlane };
bool SlicePlaneFor(TSlicePlaneChoice AChoice, double AValue, const std::string& AName, const TGeometryList* AList,
                   TMPlane& APlane);

const TGeometryClassDescriptor& GeoPlaneClass();

} // namespace hulvane
