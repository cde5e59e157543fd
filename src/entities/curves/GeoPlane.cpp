/*
 * Implements a plane entity that lives in a geometry list, cuts the visible curves and surfaces
 * around it and shows the result as points and polylines. The plane equation in FPlane is the
 * master data; the plane mode, edit points, drawn rectangle and intersection lists are kept in
 * step with it. Setters and drags change FPlane and call GeometryChange, and DoUpdate then settles
 * the mode, brings invalidated neighbours up to date and recomputes the cuts that are switched on.
 * Menu commands turn the stored cut points into new curve entities owned by the list. File-local
 * vector helpers, the class descriptor that starts the creation operations, and replaceable hooks
 * for the slice dialog and crossnet curves support this.
 */
#include "entities/curves/GeoPlane.h"

#include <cmath>
#include <cstring>
#include <istream>
#include <numbers>
#include <ostream>
#include <sstream>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCSpline.h"
#include "entities/curves/GeoPlaneCreators.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/WindowProjection.h"
#include "foundation/Exception.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/Box.h"
#include "kernel/CircleArc.h"
#include "kernel/PolygonIntersections.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "view3d/Camera.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

constexpr double GplPi = std::numbers::pi;

TMVector GplSub(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TMVector GplAdd(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
TMVector GplScale(const TMVector& A, double S) { return {A.X * S, A.Y * S, A.Z * S}; }
double GplDot(const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
TMVector GplCross(const TMVector& A, const TMVector& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
double GplLength(const TMVector& A) { return std::sqrt(GplDot(A, A)); }
// A zero vector comes back unchanged instead of being divided by zero, so callers can test the
// length of the result afterwards.
TMVector GplUnit(const TMVector& A) {
  const double L = GplLength(A);
  return L > 0 ? GplScale(A, 1 / L) : A;
}
TMVector GplPoint(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

// Gives the normal for the axis modes and the rotation axis for the inclined ones. The default
// branch serves both Z and yaw, and also the three-point mode, where the result has no geometric
// meaning.
TMVector GplAxis(TGeoPlaneMode AMode) {
  switch (AMode) {
    case gpmX: case gpmRoll: return {1, 0, 0};
    case gpmY: case gpmPitch: return {0, 1, 0};
    default: return {0, 0, 1};
  }
}

// In these modes the plane contains a fixed axis direction and turns about it; in the axis modes
// below the normal itself is fixed and the plane can merely slide along it.
bool GplInclined(TGeoPlaneMode AMode) { return AMode == gpmRoll || AMode == gpmPitch || AMode == gpmYaw; }
bool GplAxisMode(TGeoPlaneMode AMode) { return AMode == gpmX || AMode == gpmY || AMode == gpmZ; }

// True when the entity's class or an ancestor has that name (the classes of later libraries are
// known here by name only).
bool GplClassNamed(const TGeometry* G, const char* AName) {
  // Walks from the object's own class up through its parents, so a class derived from the named
  // one matches as well.
  for (const TClassDescriptor* C = &G->ClassType(); C != nullptr; C = C->Parent)
    if (std::strcmp(C->Name, AName) == 0) return true;
  return false;
}

bool GplIsSurface(const TGeometry* G) {
  return GplClassNamed(G, "TGeoSurface") || GplClassNamed(G, "TGeoDraggableSurface");
}
bool GplIsPolygonList(const TGeometry* G) { return GplClassNamed(G, "TGeoPGonlist"); }

// The box the plane is drawn over when the document spans fewer than two dimensions.
TMaxMin GplDefaultBox() {
  TMaxMin Box;
  Box.Clear();
  Box.Add(-10, -10, -10);
  Box.Add(10, 10, 10);
  return Box;
}

// Flat and single-point boxes count as assigned, since equal limits pass. The box fails as soon as
// one axis has its maximum below its minimum.
bool GplBoxAssigned(const TMaxMin& B) { return B.MaxX >= B.MinX && B.MaxY >= B.MinY && B.MaxZ >= B.MinZ; }

// World length of one screen pixel at P; without a camera a small fraction of the box.
double GplPixelScale(IGraphics* View, const TMVector& P, const TMaxMin& ABox) {
  // A null View also ends up in the fallback, because the cast of a null pointer gives null.
  // UpdateEditPoints(nullptr) relies on that.
  if (auto* Window = dynamic_cast<TOpenGLView*>(View)) {
    const double S = Window->Camera().ScaleAt(P);
    if (std::isfinite(S) && S > 0) return S;
  }
  // Without a usable box there is no scale to derive, so a fixed 0.01 is used. Otherwise the
  // longest side counts: a box 200 long, 50 wide and 10 high gives 200 / 1000 = 0.2 per pixel.
  if (!GplBoxAssigned(ABox)) return 0.01;
  const double Span = std::max({ABox.MaxX - ABox.MinX, ABox.MaxY - ABox.MinY, ABox.MaxZ - ABox.MinZ});
  return Span > 0 ? Span / 1000 : 0.01;
}

// The labels beside the arrow tips, in window coordinates, each pushed a little further along its
// arrow as it appears on screen so that labels of arrows sharing a start do not overlap; nothing
// on a surface without a camera.
void GplDrawTipLabels(IGraphics& View, const TMVector& ABase, const std::vector<std::pair<TMVector, std::string>>& ATips) {
  auto* Window = dynamic_cast<TOpenGLView*>(&View);
  if (Window == nullptr || ATips.empty()) return;
  const int Width = Window->ClientWidth(), Height = Window->ClientHeight();
  double BX = 0, BY = 0, BZ = 0;
  // Label directions are measured from the projected arrow base, so nothing can be placed when the
  // base itself has no window position.
  if (!ProjectCurvePointToWindow(Window->Camera(), Width, Height, ABase, BX, BY, BZ)) return;
  Window->PushPixelSpace();
  for (const auto& [Tip, Text] : ATips) {
    double WX = 0, WY = 0, WZ = 0;
    if (!ProjectCurvePointToWindow(Window->Camera(), Width, Height, Tip, WX, WY, WZ)) continue;
    // A depth outside 0 to 1 lies before the near plane or beyond the far plane, where the arrow
    // tip is not visible either.
    if (WZ < 0 || WZ > 1) continue;
    // Window coordinates run upwards, the pixel space downwards.
    double DX = WX - BX, DY = -(WY - BY);
    const double Length = std::hypot(DX, DY);
    // An arrow seen end-on has almost no length on screen. Its direction is then left as the tiny
    // difference it is, which avoids dividing by nearly zero and leaves the label centred on the
    // tip.
    if (Length > 1e-6) {
      DX /= Length;
      DY /= Length;
    }
    const double Gap = 6;
    // The label centre is moved by the gap plus half the text size. For an arrow pointing right
    // with its tip at 100 and a text 8 wide, the centre is 100 + 6 + 4 = 110, so the text starts
    // at 106, six pixels clear of the tip.
    const double CX = std::round(WX) + DX * (Gap + View.TextWidth(Text) / 2.0);
    const double CY = (Height - std::round(WY)) + DY * (Gap + View.TextHeight(Text) / 2.0);
    View.TextOut(CX - View.TextWidth(Text) / 2.0, CY + View.TextHeight(Text) / 2.0, 0, Text);
  }
  // Must balance PushPixelSpace above. That is why tips that cannot be shown are skipped with
  // continue and not with an early return.
  Window->PopPixelSpace();
}

// Descriptor shared by all planes: it names the data class, starts the creation operations from
// menus or scripts, and decides when the commands for several selected entities are offered.
class TGeoPlaneClass : public TGeometryClassOf<TGeoPlane> {
public:
  std::string DataClassName() const override { return TPlane::ClassInfo.Name; }
  int IconIndex() const override { return TGeoPlane::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallOperation(AGeometryList, CreateOperation<TGeoPlaneCreator>(&AGeometryList));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Match("cmdCreateTGeoPlane") == cmMatchAll) {
      CreateEntity(GeoList);
      ACommand.Return();
    } else if (ACommand.Match("cmdIntersectTwoPlanes") == cmMatchAll) {
      InstallOperation(GeoList, CreateOperation<TGeoIntersectTwoPlanes>(&GeoList));
      ACommand.Return();
    } else if (ACommand.Match("cmdFitPlaneToPoints") == cmMatchAll) {
      InstallOperation(GeoList, CreateOperation<TGeoLeastSquaresPlaneFitCreator>(&GeoList));
      ACommand.Return();
    }
  }

  // Offers the projection command for exactly one selected plane together with one selected curve.
  // Planes are tested first, so a plane is never counted as a curve, and selected entities that
  // are neither do not prevent the offer.
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    int Planes = 0, Curves = 0;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (!G->Selected()) continue;
      if (dynamic_cast<TGeoPlane*>(G) != nullptr)
        ++Planes;
      else if (dynamic_cast<TRPoints*>(G->GetData()) != nullptr)
        ++Curves;
    }
    if (Planes != 1 || Curves != 1) return;
    TGeometryList* List = &GeoList;
    // The separator is added just when the menu already has items, so the menu cannot begin with a
    // line.
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, TNotifyEvent()));
    SubMenu.Add(CreateGeoMenuItem("Project Curve on to Plane...", List,
                                  [List](TObject*) { List->Command("cmdProjectCurveOntoPlane"); }));
  }

  // Needs at least two selected entities, all of them planes; a single selected entity of another
  // kind switches the operation off.
  bool HasMultiSelectOperation(TGeometryList& AGeoList) const override {
    if (AGeoList.NumSelected() <= 1) return false;
    for (int I = 0; I < AGeoList.Count(); ++I) {
      TGeometry* G = AGeoList.GetObject(I);
      if (G->Selected() && dynamic_cast<TGeoPlane*>(G) == nullptr) return false;
    }
    return true;
  }

  bool CreateMultiSelectOperation(TOpenGLView* AOpenGLView1, TGeometryList& AGeoList) const override {
    auto* Operation = CreateOperation<TGeoMultiPlane>(&AGeoList);
    // A view passed by the caller receives the operation directly. Without one, InstallOperation
    // looks for the document's view.
    if (AOpenGLView1 != nullptr)
      AOpenGLView1->SetEditorInterface(Operation);
    else
      InstallOperation(AGeoList, Operation);
    return true;
  }

private:
  // The document's view runs the operation; without one (batch runs) the list frees it.
  static void InstallOperation(TGeometryList& AList, TGeoOperation* AOperation) {
    InstallOperationInView(AList, AOperation);
  }
};

// The function object is a local static, built on first use, so a dialog can be registered during
// start-up whatever the order in which other static objects are initialised.
TSliceDialogFunction& GplSliceDialog() {
  static TSliceDialogFunction Dialog;
  return Dialog;
}

} // namespace

std::string SortDirectionToText(TCoordComponent Value) {
  switch (Value) {
    case ccY: return "Y";
    case ccZ: return "Z";
    default: return "X";
  }
}

// Letters are searched anywhere in the text and in either case, with Y before Z. Text holding
// neither gives X, so an empty or unknown value still yields a valid axis.
TCoordComponent TextToSortDirection(const std::string& Text) {
  const std::string Upper = UpperCase(Text);
  if (Upper.find('Y') != std::string::npos) return ccY;
  if (Upper.find('Z') != std::string::npos) return ccZ;
  return ccX;
}

// One shared set of hooks for the whole program. Callers test a hook before calling it, because
// the functions in it may be unset.
TPlaneCrossnetHooks& PlaneCrossnetHooks() {
  static TPlaneCrossnetHooks Hooks;
  return Hooks;
}

// Replaces an earlier dialog. Storing an empty function removes it, after which HasSliceDialog and
// ShowSliceDialog return false.
void SetSliceDialog(TSliceDialogFunction ADialog) { GplSliceDialog() = std::move(ADialog); }

bool HasSliceDialog() { return static_cast<bool>(GplSliceDialog()); }

// APlane and ACloseResult are written only when a dialog is installed and reports success. After a
// false result both still hold what the caller put in them.
bool ShowSliceDialog(const std::string& AKindText, TGeometryList* AList, bool AAllowClosing, bool& ACloseResult,
                     TMPlane& APlane) {
  if (!GplSliceDialog()) return false;
  TSliceDialogResult Result;
  if (!GplSliceDialog()(AKindText, AList, AAllowClosing, Result)) return false;
  APlane = Result.Plane;
  ACloseResult = Result.Close;
  return true;
}

// The three principal choices use AValue as the offset and ignore the name. Other choices look up
// a plane entity by name, and fail when there is no list, no name or no plane of that name; APlane
// is then left alone.
bool SlicePlaneFor(TSlicePlaneChoice AChoice, double AValue, const std::string& AName, const TGeometryList* AList,
                   TMPlane& APlane) {
  switch (AChoice) {
    case spcXY: APlane = MPlane(opXY, AValue); return true;
    case spcYZ: APlane = MPlane(opYZ, AValue); return true;
    case spcXZ: APlane = MPlane(opZX, AValue); return true;
    default: break;
  }
  if (AList == nullptr || AName.empty()) return false;
  // An entity of that name that is not a plane fails the cast and is treated like a missing one.
  const auto* Plane = dynamic_cast<const TGeoPlane*>(AList->GetObjectByName(AName));
  if (Plane == nullptr) return false;
  APlane = Plane->GetMPlane();
  return true;
}

const TGeometryClassDescriptor& GeoPlaneClass() {
  static const TGeoPlaneClass PlaneClass;
  return PlaneClass;
}

// ---------------------------------------------------------------------------------------------
// TGeoPlane

const TGeometryClassDescriptor& TGeoPlane::GeometryClass() const { return GeoPlaneClass(); }

// Starts as the plane z = 0 with a cleared world size, so the first UpdateWorldSize cannot take
// its early exit. The polylines are created here and live as long as the entity, so the other
// methods use them without null tests.
TGeoPlane::TGeoPlane()
    : FPlane(std::make_unique<TPlane>()),
      FEditPoly(std::make_unique<TPolyline>()),
      FSelectionPoly(std::make_unique<TPolyline>()),
      FCurveIntersections(std::make_unique<TPolyline>()),
      FSurfaceIntersections(std::make_unique<TPolylineList>()) {
  FPlane->Assign(TMPlane{{0, 0, 1}, 0});
  FWorldSize.Clear();
  TGeomStyles Styles = FStyle;
  Styles.Include(gsCopy);
  Styles.Include(gsTransform);
  Styles.Include(gsRender);
  SetStyle(Styles);
}

TGeoPlane::~TGeoPlane() = default;

// Replaces the equation without recording undo or redrawing, unlike the setters below, and passes
// false to GeometryChange where they pass true. Callers that need an undo step must record it
// themselves.
void TGeoPlane::SetMPlane(const TMPlane& Value) {
  FPlane->Assign(Value);
  GeometryChange(false);
}

// Changes the mode and adapts the normal so that it obeys the new mode. An unchanged mode or one
// beyond gpm3Points returns before any undo step is recorded.
void TGeoPlane::SetPlaneMode(TGeoPlaneMode Value) {
  if (Value == FPlaneMode || Value > gpm3Points) return;
  ModifyUndo();
  FPlaneMode = Value;
  const TMVector N = FPlane->Normal();
  if (GplAxisMode(Value)) {
    FPlane->SetNormal(GplAxis(Value));
  } else if (GplInclined(Value)) {
    const TMVector E = GplAxis(Value);
    // Removes the part of the normal along the rotation axis, which leaves the nearest direction
    // that the mode allows. For roll and a normal of (0.6, 0, 0.8) this leaves (0, 0, 0.8), and
    // the unit normal becomes (0, 0, 1).
    const TMVector Across = GplSub(N, GplScale(E, GplDot(N, E)));
    // A normal almost parallel to the axis leaves nothing to scale to unit length, so a fixed
    // direction perpendicular to the axis is taken: Y for yaw, Z for roll and pitch.
    if (GplLength(Across) < 1e-4)
      FPlane->SetNormal(Value == gpmYaw ? TMVector{0, 1, 0} : TMVector{0, 0, 1});
    else
      FPlane->SetNormal(GplUnit(Across));
  } else {
    // Switching to three points keeps the plane as it is. The points are the foot of the
    // perpendicular from the origin and one step from there along each plane axis, so they span
    // the same plane.
    TMVector U, V;
    PlaneAxes(N, U, V);
    const TMVector P0 = GplScale(N, FPlane->Offset());
    FEditPoly->Clear();
    FEditPoly->Add(P0);
    FEditPoly->Add(GplAdd(P0, U));
    FEditPoly->Add(GplAdd(P0, V));
  }
  // No view is at hand here, so handle distances are estimated from the box; the next Draw places
  // them again for its own view.
  UpdateEditPoints(nullptr);
  GeometryChange(true);
  Redraw();
}

// Returns before ModifyUndo when nothing would change, which keeps empty steps out of the undo
// history. Infinite and NaN values are ignored without an error.
void TGeoPlane::SetOffset(double Value) {
  if (Value == FPlane->Offset() || !std::isfinite(Value)) return;
  ModifyUndo();
  FPlane->SetOffset(Value);
  GeometryChange(true);
  Redraw();
}

// Read from the two components of the normal that can vary in the current mode. Axis and
// three-point modes have no inclination and report 0.
double TGeoPlane::Inclination() const {
  const TMVector N = FPlane->Normal();
  switch (FPlaneMode) {
    case gpmRoll: return AngleOfVector2D(N.Y, N.Z);
    case gpmPitch: return AngleOfVector2D(N.X, N.Z);
    case gpmYaw: return AngleOfVector2D(N.X, N.Y);
    default: return 0;
  }
}

// Turns the plane about its first edit point. A value that is not finite throws in any mode,
// because that test comes first; a finite value in a mode without inclination is ignored.
void TGeoPlane::SetInclination(double Value) {
  if (!std::isfinite(Value)) throw Exception("Invalid inclination");
  if (!GplInclined(FPlaneMode) || Value == Inclination()) return;
  ModifyUndo();
  // One reduction instead of stepping by pi: any finite angle ends in (-pi/2, pi/2].
  double A = std::fmod(Value, GplPi);
  // Half a turn gives the same plane with the opposite normal, so pi can be added or removed
  // freely. After fmod the angle lies strictly between -pi and pi, and one step is enough: 3
  // becomes 3 - 3.1416 = -0.1416, and exactly -pi/2 becomes pi/2.
  if (A <= -GplPi / 2) A += GplPi;
  if (A > GplPi / 2) A -= GplPi;
  const double S = std::sin(A), C = std::cos(A);
  const TMVector N = FPlaneMode == gpmRoll ? TMVector{0, S, C} : FPlaneMode == gpmPitch ? TMVector{S, 0, C}
                                                                                         : TMVector{S, C, 0};
  // The offset is recomputed from a point that must stay on the plane. With location (0, 0, 5) and
  // a roll of 30 degrees the normal is (0, 0.5, 0.866) and the offset 4.33. Without edit points
  // the foot of the perpendicular from the origin is the pivot.
  const TMVector Location =
      FEditPoly->Count() > 0 ? GplPoint(*FEditPoly->GetPoint(0)) : GplScale(FPlane->Normal(), FPlane->Offset());
  FPlane->Assign(TMPlane{N, GplDot(N, Location)});
  GeometryChange(true);
  Redraw();
}

// Common path of the display flags. Undraw has to come before the assignment, because DrawItems
// reads the flags and must go over the items that are on screen now.
void TGeoPlane::ChangeFlag(bool& AFlag, bool Value) {
  if (AFlag == Value) return;
  Undraw();
  AFlag = Value;
  GeometryChange(true);
  Draw();
}

// Values outside the three axes are refused. The old curve is undrawn before the direction
// changes, and GeometryChange leads to a new sort.
void TGeoPlane::SetSortIntersectionsDirection(TCoordComponent Value) {
  if (Value == FSortIntersectionsDirection || (Value != ccX && Value != ccY && Value != ccZ)) return;
  Undraw();
  FSortIntersectionsDirection = Value;
  GeometryChange(true);
  Draw();
}

void TGeoPlane::SetShowCurveIntersections(bool Value) { ChangeFlag(FShowCurveIntersections, Value); }
void TGeoPlane::SetShowIntersectionCurve(bool Value) { ChangeFlag(FShowIntersectionCurve, Value); }
void TGeoPlane::SetShowSurfaceIntersections(bool Value) { ChangeFlag(FShowSurfaceIntersections, Value); }
void TGeoPlane::SetShowNormal(bool Value) { ChangeFlag(FShowNormal, Value); }
void TGeoPlane::SetShowAxes(bool Value) { ChangeFlag(FShowAxes, Value); }

// Derives the mode from the normal using exact zero tests. Three-point mode is kept whatever the
// normal is. A Z normal met in roll or pitch, or the normal (0, 1, 0) in yaw, also keeps its mode,
// so turning through such a position does not drop the user out of it. A normal without a zero
// component gives three-point mode.
void TGeoPlane::UpdatePlaneMode() {
  const TMVector N = FPlane->Normal();
  const TGeoPlaneMode M = FPlaneMode;
  if (N.X == 0 && N.Y == 0 && M != gpmRoll && M != gpmPitch && M != gpm3Points)
    FPlaneMode = gpmZ;
  else if (N.Y == 0 && N.Z == 0 && M != gpm3Points)
    FPlaneMode = gpmX;
  else if (N.Z == 0 && N.X == 0 && M != gpmYaw && M != gpm3Points)
    FPlaneMode = gpmY;
  else if (N.X == 0 && M != gpm3Points && !(N.Y == 0 && M == gpmPitch) && !(N.Y == 1 && M == gpmYaw))
    FPlaneMode = gpmRoll;
  else if (N.Y == 0 && M != gpm3Points)
    FPlaneMode = gpmPitch;
  else if (N.Z == 0 && M != gpm3Points)
    FPlaneMode = gpmYaw;
  else
    FPlaneMode = gpm3Points;
}

// Refits the drawn rectangle to the document's extent. When the extent is the same as last time it
// returns early, which avoids invalidating the plane for nothing.
void TGeoPlane::UpdateWorldSize() {
  if (FOwner == nullptr) return;
  const TMaxMin Size = FOwner->Size();
  if (GplBoxAssigned(FWorldSize) && GplBoxAssigned(Size) && SameMaxMin(Size, FWorldSize)) return;
  FWorldSize = Size;
  // Counts the axes along which the document really extends. A single line along X gives one, too
  // little to draw a plane over, so the default box of 20 units a side is used instead.
  int Extents = 0;
  if (GplBoxAssigned(Size)) {
    if (Size.MaxX - Size.MinX > 1e-30) ++Extents;
    if (Size.MaxY - Size.MinY > 1e-30) ++Extents;
    if (Size.MaxZ - Size.MinZ > 1e-30) ++Extents;
  }
  FPlane->SetSize(Extents < 2 ? GplDefaultBox() : Size);
  // The first edit point depends on the rectangle, so it is created after SetSize.
  if (FEditPoly->Count() == 0) InitialiseEditPoints();
  Invalidate();
}

// Cuts the plane to its stored box, or to the default box while none has been set, so there is a
// rectangle even before the plane belongs to a document.
TMVectorRectangle TGeoPlane::Rectangle() const {
  const TMaxMin Box = GplBoxAssigned(FPlane->Size()) ? FPlane->Size() : GplDefaultBox();
  return PlaneRectangle(FPlane->GetPlane(), Box);
}

TMVector TGeoPlane::RotationAxis() const { return GplAxis(FPlaneMode); }

// Rebuilds the edit points from the plane alone: three points spanning it in three-point mode,
// otherwise one at the centre of the rectangle. The two extra handles of the inclined modes are
// added later by UpdateEditPoints.
void TGeoPlane::InitialiseEditPoints() {
  FEditPoly->Clear();
  if (FPlaneMode == gpm3Points) {
    const TMVector N = FPlane->Normal();
    TMVector U, V;
    PlaneAxes(N, U, V);
    const TMVector P0 = GplScale(N, FPlane->Offset());
    FEditPoly->Add(P0);
    FEditPoly->Add(GplAdd(P0, U));
    FEditPoly->Add(GplAdd(P0, V));
  } else {
    const TMVectorRectangle R = Rectangle();
    FEditPoly->Add(InterpolateVectors(R.LeftBottom, R.RightTop, 0.5));
  }
}

// Recomputes the points that follow from the plane. The outline is refreshed on any call, the edit
// points just while editing. AView supplies the pixel size and may be null.
void TGeoPlane::UpdateEditPoints(IGraphics* AView) {
  const TMVectorRectangle R = Rectangle();
  FSelectionPoly->Clear();
  // The first corner is repeated at the end so that the fourth edge can be handled like the
  // others.
  const TMVector Corners[5] = {R.LeftTop, R.RightTop, R.RightBottom, R.LeftBottom, R.LeftTop};
  for (int Edge = 0; Edge < 4; ++Edge) {
    // Corners shared by two edges are added once, and the last edge stops short of the starting
    // corner. The edges give 26 + 25 + 25 + 24 = 100 distinct positions.
    const int First = Edge == 0 ? 0 : 1;
    const int Last = Edge == 3 ? 24 : 25;
    for (int I = First; I <= Last; ++I) FSelectionPoly->Add(InterpolateVectors(Corners[Edge], Corners[Edge + 1], I / 25.0));
  }
  if (!Editing()) return;
  const TMPlane Plane = FPlane->GetPlane();
  // Brings the edit points to exactly N, dropping from the end or padding with the origin, so the
  // first points keep their place and their selection.
  auto CutTo = [this](int N) {
    while (FEditPoly->Count() > N) FEditPoly->Delete(FEditPoly->Count() - 1);
    while (FEditPoly->Count() < N) FEditPoly->Add(0, 0, 0);
  };
  if (GplAxisMode(FPlaneMode)) {
    CutTo(1);
    FEditPoly->GetPoint(0)->Assign(InterpolateVectors(R.LeftBottom, R.RightTop, 0.5));
  } else if (FPlaneMode == gpm3Points) {
    CutTo(3);
    // After a change of offset or normal the points may lie beside the plane, so they are
    // projected back on to it.
    for (int I = 0; I < 3; ++I)
      FEditPoly->GetPoint(I)->Assign(ProjectPointOntoPlane(Plane, GplPoint(*FEditPoly->GetPoint(I))));
  } else {
    CutTo(3);
    TRPoint* P0 = FEditPoly->GetPoint(0);
    P0->Assign(ProjectPointOntoPlane(Plane, GplPoint(*P0)));
    const TMVector Location = GplPoint(*P0);
    // 100 pixels in world units, the same radius as the circle in DrawItems, so both turning
    // handles sit on that circle.
    const double S = GplPixelScale(AView, Location, FPlane->Size()) * 100;
    // The cross product lies in the plane and at right angles to the rotation axis. For roll and a
    // normal of (0, 0, 1) it is (0, -1, 0), so the handles appear on either side along Y.
    const TMVector D = GplUnit(GplCross(RotationAxis(), Plane.Normal));
    // A handle being dragged stays where the mouse has put it; moving it back to the circle would
    // pull it away from the pointer. The opposite handle still follows the plane.
    const bool Dragging = FState.Contains(gsMouseDown);
    TRPoint* P1 = FEditPoly->GetPoint(1);
    TRPoint* P2 = FEditPoly->GetPoint(2);
    if (!(Dragging && P1->Selected)) P1->Assign(GplAdd(Location, GplScale(D, S)));
    if (!(Dragging && P2->Selected)) P2->Assign(GplSub(Location, GplScale(D, S)));
  }
}

void TGeoPlane::PlaneFromEditPoints() {
  if (FEditPoly->Count() < 3) return;
  const TMVector P0 = GplPoint(*FEditPoly->GetPoint(0)), P1 = GplPoint(*FEditPoly->GetPoint(1)),
                 P2 = GplPoint(*FEditPoly->GetPoint(2));
  // Three points in line define no plane, so the old one is kept. Written as a negated comparison,
  // the test also rejects an area that is NaN.
  if (!(TriangleArea(P0, P1, P2) > 0)) return;
  FPlane->Assign(PlaneThroughThreePoints(P0, P1, P2));
}

// Moves the plane through the edited location without turning it. With a normal of (0, 0, 1),
// setting Z to 3 gives offset 3, while changing X or Y leaves the offset as it was.
void TGeoPlane::SetLocationCoordinate(int AIndex, double Value) {
  if (AIndex < 0 || AIndex > 2 || !std::isfinite(Value)) return;
  ModifyUndo();
  if (FEditPoly->Count() == 0) FEditPoly->Add(GplScale(FPlane->Normal(), FPlane->Offset()));
  TRPoint* P = FEditPoly->GetPoint(0);
  P->SetCoord(static_cast<TCoordComponent>(AIndex), Value);
  FPlane->SetOffset(GplDot(FPlane->Normal(), GplPoint(*P)));
  GeometryChange(true);
  Redraw();
}

// Changes one coordinate of one of the three points and refits the plane. If the points then lie
// in line the point keeps its new value, but the plane stays as it was.
void TGeoPlane::SetEditPointCoordinate(int ARow, int AIndex, double Value) {
  if (ARow < 0 || ARow > 2 || AIndex < 0 || AIndex > 2 || !std::isfinite(Value)) return;
  ModifyUndo();
  Undraw();
  while (FEditPoly->Count() < 3) FEditPoly->Add(0, 0, 0);
  FEditPoly->GetPoint(ARow)->SetCoord(static_cast<TCoordComponent>(AIndex), Value);
  PlaneFromEditPoints();
  GeometryChange(true);
  Redraw();
}

// Collects the points where other entities pass through the plane. The plane itself, hidden
// entities and those without the gsIntersectPlanePoints style are left out.
void TGeoPlane::CalculateCurveIntersections() {
  FCurveIntersections->Clear();
  if (FOwner == nullptr) return;
  const TMPlane Plane = FPlane->GetPlane();
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    if (G == this || G->Visible() == vmHide || !G->Style().Contains(gsIntersectPlanePoints)) continue;
    // A cheap test that spares the exact intersection for entities whose box the plane does not
    // touch.
    if (!PlaneIntersectsMaxMin(Plane, G->BoundsBox(), 0)) continue;
    std::unique_ptr<TPolyline> Points = G->PlaneIntersectionPoints(Plane);
    if (Points) FCurveIntersections->AddPoints(*Points);
  }
  // The order matters: rounding first lets points that differ by tiny calculation errors compare
  // as equal, duplicates are removed next, and the sort then decides the order in which the curve
  // runs through the points.
  RoundPolylineCoordinates(*FCurveIntersections);
  RemoveCoincidentPoints(*FCurveIntersections);
  FCurveIntersections->Sort(FSortIntersectionsDirection);
}

// Collects cut lines from surfaces and polygon lists. Surfaces are cut through their hull
// representation and polygon lists as a mesh; an entity that supplies neither adds nothing.
void TGeoPlane::CalculateSurfaceIntersections() {
  FSurfaceIntersections->Clear();
  if (FOwner == nullptr) return;
  const TMPlane Plane = FPlane->GetPlane();
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    if (G == this || G->Visible() == vmHide) continue;
    const bool Surface = GplIsSurface(G), PolygonList = GplIsPolygonList(G);
    if (!Surface && !PolygonList) continue;
    if (!PlaneIntersectsMaxMin(Plane, G->BoundsBox(), 0)) continue;
    std::unique_ptr<TPolylineList> Cut;
    if (Surface) {
      if (THullRepresentation* Representation = G->GetHullRepresentation())
        Cut = Representation->GenerateIntersection(Plane, TIntersectionOptions{ioAsDefined}, true);
    } else if (const auto* Polygons = dynamic_cast<const TPolygons*>(G->GetData())) {
      Cut = PlaneMeshContours(Plane, *Polygons);
    }
    if (Cut) FSurfaceIntersections->Transfer(*Cut);
  }
}

// Ownership passes to the list; the returned pointer just refers to the entity there. FOwner must
// not be null, which the callers check first.
TGeometry* TGeoPlane::AddCurveEntity(std::unique_ptr<TGeometry> AEntity) {
  TGeometry* Added = FOwner->Add(std::move(AEntity));
  Added->Draw();
  return Added;
}

// Works on the points of the last calculation, in their sorted order. Fewer than two points, or a
// plane outside a list, give null and no new entity.
TGeometry* TGeoPlane::PolylineFromIntersections(TObject*) {
  if (FOwner == nullptr || FCurveIntersections->Count() < 2) return nullptr;
  auto Pline = std::make_unique<TGeoPline>();
  Pline->Polyline().Assign(*FCurveIntersections);
  return AddCurveEntity(std::move(Pline));
}

// Needs four points, in line with the menu, which enables the item when there are more than three.
TGeometry* TGeoPlane::BSplineFromIntersections(TObject*) {
  if (FOwner == nullptr || FCurveIntersections->Count() < 4) return nullptr;
  auto Spline = std::make_unique<TGeoBSpline>();
  Spline->AssignPastedData(*FCurveIntersections);
  return AddCurveEntity(std::move(Spline));
}

TGeometry* TGeoPlane::CubicSplineFromIntersections(TObject*) {
  if (FOwner == nullptr || FCurveIntersections->Count() < 4) return nullptr;
  auto Spline = std::make_unique<TGeoCBSpline>();
  Spline->AssignPastedData(*FCurveIntersections);
  return AddCurveEntity(std::move(Spline));
}

// The hook builds the curve from the plane and the document; the stored points just serve as a
// condition. Null is returned when no hook is installed, when fewer than three points exist or
// when the hook itself finds no curve.
TGeometry* TGeoPlane::CrossnetCurveFromIntersections(bool ACubicSpline) {
  const auto& Make = PlaneCrossnetHooks().Curve;
  if (!Make || FOwner == nullptr || FCurveIntersections->Count() < 3) return nullptr;
  std::unique_ptr<TGeometry> Curve = Make(*FOwner, FPlane->GetPlane(), ACubicSpline);
  if (!Curve) return nullptr;
  return AddCurveEntity(std::move(Curve));
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TGeoPlane::DrawItems(IGraphics& View, bool ASetColors) {
  // Draw and UnDraw share this routine so that both cover the same shapes. With ASetColors false
  // the colour calls made here are skipped, and the current colour of the view applies to them.
  FPlane->Draw(View);
  const TMVectorRectangle R = Rectangle();
  const TMVector Centre = InterpolateVectors(R.LeftBottom, R.RightTop, 0.5);
  // Thirty pixels in world units, so the arrows keep their size on screen when the view is zoomed.
  const double Length = 30 * GplPixelScale(&View, Centre, FPlane->Size());
  std::vector<std::pair<TMVector, std::string>> Tips;
  if (FShowNormal) {
    const TMVector N = GplUnit(FPlane->Normal());
    View.Vector(Centre, N, Length, true);
    Tips.emplace_back(GplAdd(Centre, GplScale(N, Length)), "N");
  }
  if (FShowAxes) {
    TMVector U, V;
    PlaneAxes(FPlane->Normal(), U, V);
    View.Vector(Centre, GplUnit(U), Length, true);
    View.Vector(Centre, GplUnit(V), Length, true);
    Tips.emplace_back(GplAdd(Centre, GplScale(GplUnit(U), Length)), "U");
    Tips.emplace_back(GplAdd(Centre, GplScale(GplUnit(V), Length)), "V");
  }
  GplDrawTipLabels(View, Centre, Tips);
  if (FShowCurveIntersections) {
    // A connecting line needs two points, but the crosses are drawn even for a single one.
    if (FShowIntersectionCurve && FCurveIntersections->Count() > 1) FCurveIntersections->DrawPolygon(View);
    for (int I = 0; I < FCurveIntersections->Count(); ++I) View.EditHandle(*FCurveIntersections->GetPoint(I), eiCross);
  }
  if (FShowSurfaceIntersections) FSurfaceIntersections->Draw(View);
  if (!Editing() || FEditPoly->Count() == 0) return;
  if (ASetColors) View.SetLineColor(FColors->ControlColor());
  const TMVector P0 = GplPoint(*FEditPoly->GetPoint(0));
  if (GplInclined(FPlaneMode)) {
    // The circle and the line along the rotation axis show how the plane can turn; the turning
    // handles lie on the circle.
    const double Radius = 100 * GplPixelScale(&View, P0, FPlane->Size());
    const TMVector E = RotationAxis();
    DrawCircle(MakeCircle(P0, E, Radius), View);
    View.Line(GplAdd(P0, GplScale(E, Radius)), GplSub(P0, GplScale(E, Radius)));
  } else if (FPlaneMode == gpm3Points && FEditPoly->Count() >= 3) {
    TPolyline Triangle;
    for (int I = 0; I < 3; ++I) Triangle.Add(GplPoint(*FEditPoly->GetPoint(I)));
    // Repeating the first point closes the triangle.
    Triangle.Add(P0);
    Triangle.DrawPolygon(View);
  }
  for (int I = 0; I < FEditPoly->Count(); ++I) {
    const TRPoint& P = *FEditPoly->GetPoint(I);
    if (ASetColors) View.SetLineColor(P.Selected ? FColors->SelectColor() : FColors->ControlColor());
    View.EditHandle(P, eiCircle);
  }
}

void TGeoPlane::Draw(IGraphics& View) {
  // Handles must be placed for this view before they are drawn, since their distance depends on
  // its scale. UnDraw leaves this step out, so that it goes over the handles where they already
  // are.
  UpdateEditPoints(&View);
  DrawItems(View, true);
}

void TGeoPlane::UnDraw(IGraphics& View) { DrawItems(View, false); }

void TGeoPlane::DrawRaw(IGraphics& View) { FPlane->Draw(View); }

void TGeoPlane::PreviewDraw(IGraphics& View) { FPlane->Draw(View); }

void TGeoPlane::Render(IGraphics& View) {
  UpdateEditPoints(&View);
  if (Selected() && FSelectionPoly->Count() > 0) {
    // The selection box is widened by 5 percent about its centre so that it stands clear of the
    // plane's edges. Limits of 0 and 10 become -0.25 and 10.25; an axis without extent stays flat.
    TMaxMin Box = FSelectionPoly->Size();
    const TMVector C{(Box.MaxX + Box.MinX) / 2, (Box.MaxY + Box.MinY) / 2, (Box.MaxZ + Box.MinZ) / 2};
    TMaxMin Enlarged;
    Enlarged.Clear();
    Enlarged.Add(C.X + (Box.MaxX - C.X) * 1.05, C.Y + (Box.MaxY - C.Y) * 1.05, C.Z + (Box.MaxZ - C.Z) * 1.05);
    Enlarged.Add(C.X + (Box.MinX - C.X) * 1.05, C.Y + (Box.MinY - C.Y) * 1.05, C.Z + (Box.MinZ - C.Z) * 1.05);
    View.SetLineColor(FColors->SelectColor());
    DrawMaxMinBox(Enlarged, View);
  }
  // The material is an OpenGL state, so it is set for an OpenGL view and left out for other
  // graphics targets.
  if (dynamic_cast<TOpenGLView*>(&View) != nullptr) SetGLMaterial(Color(), 0xFFFFFF, 110);
  View.Draw(*FPlane);
}

IGeometryEditFrame* TGeoPlane::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TPlaneFrame", *this, AOwner);
}

// ---------------------------------------------------------------------------------------------
// Menu and messages

void TGeoPlane::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  // The inherited items come first. The item pointers stored here are used again by
  // UpdateObjectMenu to set check marks and enabled states.
  TGeoDraggable::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", nullptr);
  MIntersectCurve = AddMenuItem("Curve Intersections", nullptr);
  // Has to remain the first entry of the submenu, because UpdateObjectMenu finds it by index 0.
  AddSubMenuItem("Curve Through Intersections", [this](TObject*) { SetShowIntersectionCurve(!FShowIntersectionCurve); });
  AddSubMenuItem("-", nullptr);
  MSortX = AddSubMenuItem("Sort in X", [this](TObject*) { SetSortIntersectionsDirection(ccX); });
  MSortY = AddSubMenuItem("Sort in Y", [this](TObject*) { SetSortIntersectionsDirection(ccY); });
  MSortZ = AddSubMenuItem("Sort in Z", [this](TObject*) { SetSortIntersectionsDirection(ccZ); });
  AddMenuItem("-", nullptr);
  MPolyline = AddMenuItem("Polyline from Curve Intersection Points", [this](TObject* S) { PolylineFromIntersections(S); });
  MBSpline = AddMenuItem("BSpline from Curve Intersection Points", [this](TObject* S) { BSplineFromIntersections(S); });
  MCSpline = AddMenuItem("Cubic Spline from Curve Intersection Points",
                         [this](TObject* S) { CubicSplineFromIntersections(S); });
  MCBSpline = AddMenuItem("Cubic Interpolating BSpline from Curve Intersection Points",
                          [this](TObject* S) { CubicSplineFromIntersections(S); });
  AddMenuItem("-", nullptr);
  // Cleared first, since these items are made only when a crossnet hook is installed;
  // UpdateObjectMenu skips null pointers, so none are left over from an earlier menu.
  MCubicSplineCNCurve = nullptr;
  MPolylineCNCurve = nullptr;
  if (PlaneCrossnetHooks().Curve) {
    MCubicSplineCNCurve = AddMenuItem("Intersect Crossnet Curve (Cubic Spline) through Topology",
                                      [this](TObject*) { CrossnetCurveFromIntersections(true); });
    MPolylineCNCurve = AddMenuItem("Intersect Crossnet Curve (Polyline) through Topology",
                                   [this](TObject*) { CrossnetCurveFromIntersections(false); });
    AddMenuItem("-", nullptr);
  }
  MCurveIntersections = AddMenuItem("Show Curve Intersections",
                                    [this](TObject*) { SetShowCurveIntersections(!FShowCurveIntersections); });
  MSurfaceIntersections = AddMenuItem("Show Surface Intersections",
                                      [this](TObject*) { SetShowSurfaceIntersections(!FShowSurfaceIntersections); });
  MNormal = AddMenuItem("Show Normal", [this](TObject*) { SetShowNormal(!FShowNormal); });
  MAxes = AddMenuItem("Show Plane Axes", [this](TObject*) { SetShowAxes(!FShowAxes); });
}

void TGeoPlane::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::UpdateObjectMenu(AObjectMenu);
  const int Points = FCurveIntersections->Count();
  if (MIntersectCurve != nullptr && MIntersectCurve->Count() > 0) {
    TGMenuItem* Curve = MIntersectCurve->Items(0);
    Curve->Checked = FShowIntersectionCurve;
    Curve->Enabled = FShowCurveIntersections;
  }
  // The sort direction affects the line through the points, so the choice is available only while
  // both the points and the line are shown.
  const bool SortEnabled = FShowIntersectionCurve && FShowCurveIntersections;
  for (auto [Item, Axis] : {std::pair{MSortX, ccX}, std::pair{MSortY, ccY}, std::pair{MSortZ, ccZ}})
    if (Item != nullptr) {
      Item->Checked = FSortIntersectionsDirection == Axis;
      Item->Enabled = SortEnabled;
    }
  // The limits match the methods behind the items: two points for a polyline, four for the
  // splines. The points must be shown, because DoUpdate does not refresh them while they are
  // hidden.
  if (MPolyline != nullptr) MPolyline->Enabled = FShowCurveIntersections && Points > 1;
  for (TGMenuItem* Item : {MBSpline, MCSpline, MCBSpline})
    if (Item != nullptr) Item->Enabled = FShowCurveIntersections && Points > 3;
  const auto& Check = PlaneCrossnetHooks().CheckPlaneIntersectionWithTopology;
  // The hook is called last, once the owner and the hook itself are known to exist and there are
  // enough points to make the question worthwhile.
  const bool Network = FShowCurveIntersections && Points > 3 && FOwner != nullptr && Check &&
                       Check(FPlane->GetPlane(), *FOwner);
  for (TGMenuItem* Item : {MCubicSplineCNCurve, MPolylineCNCurve})
    if (Item != nullptr) Item->Enabled = Network;
  if (MCurveIntersections != nullptr) MCurveIntersections->Checked = FShowCurveIntersections;
  if (MSurfaceIntersections != nullptr) MSurfaceIntersections->Checked = FShowSurfaceIntersections;
  if (MNormal != nullptr) MNormal->Checked = FShowNormal;
  if (MAxes != nullptr) MAxes->Checked = FShowAxes;
}

void TGeoPlane::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggable::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoListChange::ClassInfo)) {
    UpdateWorldSize();
  } else if (AMessage.InheritsFrom(TGeoGeometryChange::ClassInfo)) {
    // Changes to other planes are ignored: planes report an empty bounds box, so they do not alter
    // the document's extent.
    if (dynamic_cast<TGeoPlane*>(AMessage.Sender) == nullptr) UpdateWorldSize();
  } else if (AMessage.InheritsFrom(TGeoSelectPlanes::ClassInfo)) {
    SetSelected(true);
  }
}

// ---------------------------------------------------------------------------------------------
// Points, snapping, copying

int TGeoPlane::GetNumPoints() const { return Editing() ? FEditPoly->Count() : FSelectionPoly->Count(); }

// Uses the same choice as GetNumPoints: the edit points while editing, the outline otherwise. An
// index is therefore valid only as long as the editing state does not change.
TRPoint* TGeoPlane::GetPointObject(int Index) const {
  return Editing() ? FEditPoly->GetPoint(Index) : FSelectionPoly->GetPoint(Index);
}

// Offers the calculated intersection points for point snapping, but not while a point is being
// added in edit mode. Selected points are left out.
void TGeoPlane::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (!ASnapInfo.SnapOptions().Contains(stPoint)) return;
  if (Editing() && FState.Contains(gsAddingPoint)) return;
  for (int I = 0; I < FCurveIntersections->Count(); ++I) {
    const TRPoint& P = *FCurveIntersections->GetPoint(I);
    if (!P.Selected) ASnapInfo.AddSnapPoint(P, stPoint, this);
  }
}

// From an entity of another kind just the inherited part is taken. The intersection lists and the
// world size are not copied, as they depend on the surrounding document and not on the source
// plane.
void TGeoPlane::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TGeoPlane*>(&AGeometry);
  if (Other == nullptr) return;
  FPlane->Assign(*Other->FPlane);
  FPlaneMode = Other->FPlaneMode;
  FEditPoly->Assign(*Other->FEditPoly);
  FSortIntersectionsDirection = Other->FSortIntersectionsDirection;
  FShowCurveIntersections = Other->FShowCurveIntersections;
  FShowIntersectionCurve = Other->FShowIntersectionCurve;
  FShowSurfaceIntersections = Other->FShowSurfaceIntersections;
  FShowNormal = Other->FShowNormal;
  FShowAxes = Other->FShowAxes;
}

// The edit points go through the same matrix as the plane, so they keep their relation to it.
void TGeoPlane::DoTransform(const TMMatrix& AMatrix) {
  FPlane->Assign(TransformPlane(AMatrix, FPlane->GetPlane()));
  for (int I = 0; I < FEditPoly->Count(); ++I) FEditPoly->GetPoint(I)->Transform(AMatrix);
}

// The order counts: the mode is settled first, then invalidated entities that can be cut are
// updated, and after that they are intersected. Cutting earlier would use their old shapes.
void TGeoPlane::DoUpdate() {
  UpdatePlaneMode();
  if (FOwner != nullptr)
    for (int I = 0; I < FOwner->Count(); ++I) {
      TGeometry* G = FOwner->GetObject(I);
      if (G == this || G->Visible() == vmHide || !G->Invalidated()) continue;
      if (GplIsSurface(G) || GplIsPolygonList(G) || G->Style().Contains(gsIntersectPlanePoints)) G->Update(true);
    }
  // Cuts that are not shown are not calculated, so their lists can hold older results until the
  // flag is switched on.
  if (FShowCurveIntersections) CalculateCurveIntersections();
  if (FShowSurfaceIntersections) CalculateSurfaceIntersections();
  TGeoDraggable::DoUpdate();
}

TMaxMin TGeoPlane::CalculateBoundsBox() {
  // A plane is drawn over the document's extent: counting its rectangle in that extent would
  // make the extent grow with every inclined plane.
  TMaxMin Box;
  Box.Clear();
  return Box;
}

// A query-only request just registers the entity. Otherwise it hands out a pointer to the plane
// data, which stays owned by this entity and must not be freed by the receiver.
void TGeoPlane::Query(TGeometryQuery& AGeometryQuery) {
  if (!AGeometryQuery.Formats.Contains(gfPlane)) return;
  if (AGeometryQuery.QueryOnly)
    AGeometryQuery.AddQuery(this);
  else
    AGeometryQuery.AddReference(this, FPlane.get(), GetName(), "", Color(), Selected());
}

// ---------------------------------------------------------------------------------------------
// File

void TGeoPlane::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TPlane::ClassInfo.Name) + "]");
  // The plane data is written to a string first so that GeoCRLFText can process the text before it
  // reaches the file.
  std::ostringstream Block;
  FPlane->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  WriteGeometryKeys(F, *this);
  // Load finds these keys by name, so their order is free, but a renamed key would no longer be
  // recognised in existing files. The plane mode is not among them; UpdatePlaneMode derives it
  // from the normal.
  WriteGeoLine(F, "ShowCurveIntersections=" + GeoBoolText(FShowCurveIntersections));
  WriteGeoLine(F, "Sort=" + SortDirectionToText(FSortIntersectionsDirection));
  WriteGeoLine(F, "ShowNormal=" + GeoBoolText(FShowNormal));
  WriteGeoLine(F, "ShowAxes=" + GeoBoolText(FShowAxes));
  WriteGeoLine(F, "ShowSurfaceIntersections=" + GeoBoolText(FShowSurfaceIntersections));
  WriteGeoLine(F, "ShowIntersectionCurve=" + GeoBoolText(FShowIntersectionCurve));
  WriteGeoLine(F, "");
}

void TGeoPlane::Load(std::istream& F) {
  // A block without the key shows no normal, although a new plane shows it.
  FShowNormal = false;
  FPlane->ReadDataFromFile(F);
  ReadGeometryKeys(F, *this, [this](const TGeoKeyValue& Key) {
    // Any value containing TRUE in either case switches a flag on, and any other text switches it
    // off. Flags whose key is missing keep the value they had before the call.
    const bool True = UpperCase(Key.Value).find("TRUE") != std::string::npos;
    if (Key.Is("ShowCurveIntersections"))
      FShowCurveIntersections = True;
    else if (Key.Is("ShowNormal"))
      FShowNormal = True;
    else if (Key.Is("ShowAxes"))
      FShowAxes = True;
    else if (Key.Is("ShowIntersectionCurve"))
      FShowIntersectionCurve = True;
    else if (Key.Is("ShowSurfaceIntersections"))
      FShowSurfaceIntersections = True;
    else if (Key.Is("Sort"))
      FSortIntersectionsDirection = TextToSortDirection(Key.Value);
  });
  GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// Scripts

void TGeoPlane::Evaluate(TCommand& ACommand) {
  // The inherited commands have priority. What follows tries the plane's own properties one after
  // another, each readable and assignable.
  TGeoDraggable::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  const bool Assignment = ACommand.IsAssignment();
  // Ties a script name to its getter and setter, so a further flag needs just one more row.
  // Assignments go through the setters and thus undraw, update and redraw like the menu.
  struct TFlag {
    const char* Spec;
    bool (TGeoPlane::*Get)() const;
    void (TGeoPlane::*Set)(bool);
  };
  static const TFlag Flags[] = {
      {"*.ShowCurveIntersections", &TGeoPlane::ShowCurveIntersections, &TGeoPlane::SetShowCurveIntersections},
      {"*.ShowIntersectionCurve", &TGeoPlane::ShowIntersectionCurve, &TGeoPlane::SetShowIntersectionCurve},
      {"*.ShowSurfaceIntersections", &TGeoPlane::ShowSurfaceIntersections, &TGeoPlane::SetShowSurfaceIntersections},
      {"*.ShowNormal", &TGeoPlane::ShowNormal, &TGeoPlane::SetShowNormal},
      {"*.ShowAxes", &TGeoPlane::ShowAxes, &TGeoPlane::SetShowAxes}};
  for (const TFlag& Flag : Flags) {
    if (ACommand.Match(Flag.Spec, vtBoolean, true)) {
      if (Assignment) {
        (this->*Flag.Set)(ACommand.AssignedValue()->BoolValue());
        ACommand.Return();
      } else {
        ACommand.Return((this->*Flag.Get)());
      }
      return;
    }
    // A Match that returns false may still have marked the command as processed, and then the
    // remaining names must not be tried.
    if (ACommand.Processed()) return;
  }
  if (ACommand.Match("*.Offset", vtFloat, true)) {
    if (Assignment) {
      SetOffset(ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
    } else {
      ACommand.Return(Offset());
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.Inclination", vtFloat, true)) {
    if (Assignment) {
      // SetInclination throws for a value that is not finite; here this becomes a script error
      // instead of leaving the evaluation as an exception.
      try {
        SetInclination(ACommand.AssignedValue()->FloatValue());
        ACommand.Return();
      } catch (const Exception& E) {
        ACommand.Error(E.what());
      }
    } else {
      ACommand.Return(Inclination());
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.PlaneMode", vtFloat, true)) {
    if (Assignment) {
      const double Mode = ACommand.AssignedValue()->FloatValue();
      // Checked before the cast, because converting a number outside the enumeration would give no
      // usable mode. 2.5 fails as its floor is 2, and the negated range test also catches NaN.
      if (!(Mode >= 0 && Mode <= 6.0) || Mode != std::floor(Mode)) {
        ACommand.Error("PlaneMode must be a whole number from 0 to 6");
        return;
      }
      SetPlaneMode(static_cast<TGeoPlaneMode>(Mode));
      ACommand.Return();
    } else {
      ACommand.Return(static_cast<double>(FPlaneMode));
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.SortIntersectionsDirection", vtFloat, true)) {
    if (Assignment) {
      const double Axis = ACommand.AssignedValue()->FloatValue();
      // The same test as for the mode: whole numbers 0, 1 and 2 pass, while fractions, NaN and
      // values outside that range are reported as errors.
      if (!(Axis >= 0 && Axis <= 2) || Axis != std::floor(Axis)) {
        ACommand.Error("SortIntersectionsDirection must be 0, 1 or 2");
        return;
      }
      SetSortIntersectionsDirection(static_cast<TCoordComponent>(Axis));
      ACommand.Return();
    } else {
      ACommand.Return(static_cast<double>(FSortIntersectionsDirection));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Dragging

void TGeoPlane::SelectEditDirections(TGeoEditDirections& EditDirections) {
  // Limits dragging to the direction of the normal, since a plane in an axis mode can move in no
  // other way. In other modes the given directions are left untouched.
  if (!GplAxisMode(FPlaneMode)) return;
  EditDirections.Directions = TEditDirections{FPlaneMode == gpmX ? edX : FPlaneMode == gpmY ? edY : edZ};
}

void TGeoPlane::SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections&) {
  if (!GplAxisMode(FPlaneMode)) return;
  EditFrame.Direction = FPlaneMode == gpmX ? edX : FPlaneMode == gpmY ? edY : edZ;
}

// Runs the inherited snapping first, then forces the result on to the line fixed in BeginEdit.
// This applies to axis modes, and only once that line has a direction.
void TGeoPlane::SnapPoint(IGraphics& View, const TPoint& MousePoint, TPoint& ScreenPoint, TMVector& WorldPoint) {
  TGeoDraggable::SnapPoint(View, MousePoint, ScreenPoint, WorldPoint);
  if (!GplAxisMode(FPlaneMode) || GplLength(FFixedEditLine.Direction) <= 0) return;
  // With snapping on, the snapped point is dropped on to the line. Without it, the point of the
  // line nearest to the mouse ray is used, so the plane follows the pointer in a slanted view too.
  if (Snapping())
    WorldPoint = PointOnLineClosestToPoint(FFixedEditLine, WorldPoint);
  else
    WorldPoint = PointOnLineClosestToLine(FFixedEditLine, View.MouseRay(MousePoint.X, MousePoint.Y));
  // The world point has been moved, so its screen position is computed again to keep the two in
  // agreement.
  ScreenPoint = View.WorldToScreen(WorldPoint);
}

// Remembers the first selected edit point as the one to drag. When none is selected the index
// stays -1 and DoEdit does nothing.
void TGeoPlane::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FDraggedPoint = -1;
  for (int I = 0; I < FEditPoly->Count(); ++I)
    if (FEditPoly->GetPoint(I)->Selected) {
      FDraggedPoint = I;
      break;
    }
  // The line through the handle along the normal is fixed once for the whole drag, so sideways
  // mouse movement cannot make the handle drift.
  if (GplAxisMode(FPlaneMode) && FEditPoly->Count() > 0)
    FFixedEditLine = TMVectorLine{GplPoint(*FEditPoly->GetPoint(0)), GplUnit(FPlane->Normal())};
}

void TGeoPlane::DoEdit(const TPoint&, const TMVector& World, const TMVector&, TShiftState, IGraphics&) {
  if (FDraggedPoint < 0) return;
  DragEditPoint(FDraggedPoint, World);
}

// Moves one edit point and derives the plane from it according to the mode; an index outside the
// edit points is ignored.
void TGeoPlane::DragEditPoint(int AIndex, const TMVector& P) {
  if (AIndex < 0 || AIndex >= FEditPoly->Count()) return;
  const TMVector N = FPlane->Normal();
  if (GplAxisMode(FPlaneMode)) {
    TMVector Location = P;
    // With normal (0, 0, 1), a line through (0, 0, 2) and P at (1, 1, 5), the location becomes (0,
    // 0, 5) and the offset 5.
    if (GplLength(FFixedEditLine.Direction) > 0) Location = PointOnLineClosestToPoint(FFixedEditLine, P);
    FPlane->SetOffset(GplDot(Location, N));
    FEditPoly->GetPoint(0)->Assign(Location);
  } else if (GplInclined(FPlaneMode)) {
    const TMVector P0 = GplPoint(*FEditPoly->GetPoint(0));
    if (AIndex == 0) {
      // The first point of an inclined plane shifts the plane parallel to itself: the normal stays
      // and the offset follows the point.
      FPlane->SetOffset(GplDot(P, N));
      FEditPoly->GetPoint(0)->Assign(P);
    } else {
      const TMVector E = RotationAxis();
      // A is the foot of P on the rotation axis through P0. A plane through P0, A and P contains
      // that axis, so the drag turns the plane about it.
      TMVector A = PointOnLineClosestToPoint(TMVectorLine{P0, E}, P);
      // A point on the axis itself fixes no angle, so the plane keeps its position while the
      // handle still follows the mouse.
      if (DistanceBetweenPoints(P, A) > 1e-4) {
        // When the foot falls on P0 there would be just two different points, so it is moved one
        // unit along the axis. For roll with P0 at the origin and P at (0, 3, 0), A becomes (1, 0,
        // 0) and the plane is z = 0.
        if (DistanceBetweenPoints(A, P0) <= 1e-4) A = GplAdd(A, E);
        FPlane->Assign(PlaneThroughThreePoints(P0, A, P));
      }
      FEditPoly->GetPoint(AIndex)->Assign(P);
    }
  } else {
    FEditPoly->GetPoint(AIndex)->Assign(P);
    PlaneFromEditPoints();
  }
  RefreshFramePoints();
  // The curve points are recalculated at once so that they follow the drag; surface cuts are left
  // to DoUpdate.
  if (FShowCurveIntersections) CalculateCurveIntersections();
  GeometryChange(true);
}

void TGeoPlane::RefreshFramePoints() {
  // The cast gives null when no edit frame is open or when the frame is of another kind, and then
  // there is nothing to refresh.
  if (auto* Frame = dynamic_cast<IPlaneFrame*>(FFrame)) Frame->UpdatePoints();
}

} // namespace hulvane
