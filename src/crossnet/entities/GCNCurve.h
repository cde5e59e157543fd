#pragma once
// The document entity of one curve of the curve network. It owns its network curve and is the
// curve's node manager: every network node that names another one resolves the name among the
// entities of the same document, in any loading order. It writes and reads the curve's ".geo"
// block, draws the curve with its handles, answers its class and object commands, the curve
// expressions and the exporters' queries, and turns itself into plain polylines and B-splines.
// Also the point information linked to a network point, a plain list of entities and the
// message sent after every update of an entity's curve.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMessages.h"
#include "model/PointInfo.h"
#include "model/operations/GeoDraggableCurve.h"

namespace hulvane {

class TCNPoint;
class TGeometryList;
class TGMenuItem;

// The point information of the network entities. Filled from a network point it stays linked to
// it, so that selecting the information selects the network point itself.
class TCNPointInfo : public TPointInfo {
public:
  // Links the point (nullptr: the origin, not selected, not selectable, unlinked).
  void Assign(TCNPoint* APoint, IGraphics* View, bool ACanSelect);
  // Unlinks and fills from a plain point (nullptr: as above).
  void Assign(TRPoint* APoint, IGraphics* View, bool ACanSelect);
  using TPointInfo::Assign;
  // Selects the linked network point; nothing while unlinked.
  void SetSelected(bool Value) override;
  TCNPoint* Point() const { return FPoint; }

private:
  TCNPoint* FPoint = nullptr;
};

// A plain list of entities: it never frees them.
class TGeoCNList : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNList", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside 0..Count - 1.
  TGeometry* GetObject(int Index) const;
  void Add(TGeometry* AObject) { FList.push_back(AObject); }
  void Clear() { FList.clear(); }
  // Each entity's own drawing (or erasing) in the view, in list order.
  void Draw(IGraphics& View);
  void Undraw(IGraphics& View);

private:
  std::vector<TGeometry*> FList;
};

// Sent through the owner list after every update of a curve entity's network curve.
class TGeoCNCurveUpdate : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNCurveUpdate", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

class TGeoCNCurve : public TGeoDraggableCurve, public ICNManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNCurve", &TGeoDraggableCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* EntityTitle = "Crossnet Curve";
  static constexpr int Icon = 75;
  static constexpr const char* DefaultName = "CNCurve1";
  static constexpr const char* EditHint =
      "Left Click to Select, Shift to Select by region, Ctrl to add to previous selection, Delete to "
      "remove points, 'A' to add points, ESC to cancel snapping";

  // A new empty curve named "CNCurve1"; it can be written as a polyline and as a B-spline.
  TGeoCNCurve();
  // Around a curve built elsewhere (the entity takes it over and its name); without the polyline
  // and B-spline capabilities.
  explicit TGeoCNCurve(std::unique_ptr<TCNCurve> ACNCurve);
  ~TGeoCNCurve() override;

  TCNCurve& CNCurve() const { return *FCNCurve; }
  // Frees the owned curve and takes the given one in its place.
  void AssignCurve(std::unique_ptr<TCNCurve> ACNCurve);

  // --- the node manager
  // The data of the first entity of the owner list of that name (letter case ignored) that is a
  // network node; nullptr without an owner or a match.
  TCNNode* FindNode(const std::string& Name) override;
  // Every network node of the owner list, in list order; nullptr without an owner.
  std::unique_ptr<TCNNodes> GetAllNodes() override;
  // The curve's modelling messages are filed under the entity.
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override;
  void ClearInfo(const TObject* AObjectReference) override;

  // --- naming and data: the entity's name is the node's
  std::string GetName() const override;
  void SetName(const std::string& Value) override;
  // Decorated with the plane of a plane-constrained curve.
  std::string GetTreeName() const override;
  TObject* GetData() const override;
  TGeometryHighlightGroup GetHighlightGroup() const override;

  // --- points
  std::unique_ptr<TPointInfo> CreatePointInfo() override;
  void AssignPointInfo(int Index, TPointInfo& APointInfo, IGraphics* View) override;
  // While editing the curve points, otherwise the points of the evaluated polyline.
  int GetNumPoints() const override;

  // --- forms of the curve
  std::unique_ptr<TPolyline> PlaneIntersectionPoints(const TMPlane& APlane) override;
  void AsPolyline(TPolyline& APolyline) override;
  void AsBSpline(TBSpline& ABSpline) override;
  void AnalyseCurve(TCurveAnalysis& AAnalysis) override;
  // New plain entities in the owner list; this one stays. nullptr without an owner.
  TGeometry* ConvertToPolyline();
  TGeometry* ConvertToBSplines();
  // "FX(v).Y" and the like: a coordinate of the point where the curve's B-spline reaches v.
  double Expression(const std::string& AExpression) override;
  // The whole B-spline when B-splines are asked for, else the evaluated polyline.
  void Query(TGeometryQuery& AGeometryQuery) override;

  // --- curves made from the document's network (nothing without an owner list)
  void GeneratePolylineCurveFromPolyline(const TPolyline& APolyline);
  void GenerateCublicSplineCurveFromPolyline(const TPolyline& APolyline);
  void GeneratePolylineCurveFromPlane(const TMPlane& APlane);
  void GenerateCublicSplineCurveFromPlane(const TMPlane& APlane);
  // The plane crosses a network curve of the list.
  static bool CheckPlaneIntersectionWithTopology(const TMPlane& APlane, TGeometryList& Owner);

  // --- file, scripts, messages, undo
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Evaluate(TCommand& ACommand) override;
  void Assign(const TGeometry& AGeometry) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  // One undo group recording this entity and every curve entity that depends on it directly.
  void ModifyUndoWithDescendants();
  // Refreshes the edit frame's point grid.
  void UpdatePoints();
  // The "TCNCurveFrame" side panel from the frame factory; none headless.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  // ===== menus, context actions and the edit frame's edits (GCNCurveMenus.cpp) =====
  // The object menu of one curve: constraint toggles, surface submenus, conversions.
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  // Rebuilds the two surface submenus and sets enabling and ticks.
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  // The constraint buttons of the minibar and the view's context popup.
  void CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions,
                             bool& AExclusiveActions) override;
  // The selection menu's items for several selected curves (the class descriptor forwards here).
  static void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList);

  // Constraint toggles: the class's status for the selected points, the selected range or the
  // whole curve decides (can apply: added; already: removed; cannot apply: nothing, no undo).
  void TogglePointConstraint(const TCNPointConstraintClass& AClass);
  void ToggleRangeConstraint(const TCNRangeConstraintClass& AClass);
  void ToggleCurveConstraint(const TCNCurveConstraintClass& AClass);
  // A tangent of the type through the selected point (added when there is none).
  void SetSelectedTangentType(TCNTangentConstraintType AType);
  // Nothing (and no undo record) when the curve already has that type.
  void ChangeRibbonTangentType(TCNRibbonTangentType AType);
  // Flips one curve option with an undo record.
  void ToggleCurveOption(TCNCurveOption AOption);
  void ReversePointOrder();
  // Drops the cubic-spline constraint and puts interpolation points on the inner plain points.
  void ConvertCubicSplineToInterpolationPoints();
  void ConvertCubicSplineToBSplinePolygon();
  // The single conversions: the new entity is made inside one list update and this curve is
  // deleted only once the conversion has returned; nothing is deleted when nothing was made.
  static void ReplaceByConversion(TGeoCNCurve& ACurve, TGeometry* (TGeoCNCurve::*AConversion)());
  // The multi-selection handlers; each takes the clicked TGMenuItem, whose list it acts on, and
  // ignores any other sender.
  static void OnCreate(TObject* Sender);
  static void OnGroupSurfaceBoundary(TObject* Sender);
  static void OnGroupChordLength(TObject* Sender);
  static void OnGroupSurfaceTangent(TObject* Sender);
  static void OnGroupPolyline(TObject* Sender);
  static void OnGroupCubicSpline(TObject* Sender);
  static void AllToPolylines(TObject* Sender);
  static void AllToBSplines(TObject* Sender);
  static void AddSelectionToSurfaceLoft(TObject* Sender);
  static void OnCreateCNSurface(TObject* Sender);
  static void OnCreateCNLofting(TObject* Sender);
  static void OnCreateCNLoftGeneration(TObject* Sender);

private:
  // The one toggle behind the three public ones; every constraint class offers the same status
  // query, add and delete for the selection.
  template <typename TConstraintClass>
  void ToggleConstraint(const TConstraintClass& AClass);

  // The object-menu items that UpdateObjectMenu refreshes (owned by the menu).
  TGMenuItem* FInsertToSurfaceMenu = nullptr;
  TGMenuItem* FRemoveFromSurfaceMenu = nullptr;
  TGMenuItem* FOverrideSurfaceTangent = nullptr;
  TGMenuItem* FKnuckleMenu = nullptr;
  TGMenuItem* FInterpolateMenu = nullptr;
  TGMenuItem* FTangentMenu = nullptr;
  TGMenuItem* FStraightMenu = nullptr;
  TGMenuItem* FBlendMenu = nullptr;
  TGMenuItem* FPolylineMenu = nullptr;
  TGMenuItem* FCubicSplineMenu = nullptr;
  TGMenuItem* FRibbonTangentMenu = nullptr;
  TGMenuItem* FAbsoluteSurfaceTangent = nullptr;
  TGMenuItem* FFitChordLengthMenu = nullptr;
  TGMenuItem* FSurfaceBoundaryMenu = nullptr;
  TGMenuItem* FLinkMenu = nullptr;
  TGMenuItem* FUnlinkMenu = nullptr;
  TGMenuItem* FConvertToInterpolationMenu = nullptr;
  TGMenuItem* FConvertToBSplineMenu = nullptr;
  TGMenuItem* FDrawFullControlPolygonMenu = nullptr;
  TGMenuItem* FCurvatureMenu = nullptr;

public:
  // --- drawing
  using TGeoDraggableCurve::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  bool DrawFullControlPolygon() const { return FDrawFullControlPolygon; }
  void SetDrawFullControlPolygon(bool Value);
  // Drawn live while points of this curve are dragged; nullptr when none.
  TGeoCNList* LiveDescendants() const { return FLiveDescendants.get(); }

protected:
  TMaxMin CalculateBoundsBox() override;
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;
  void DoUpdate() override;

  std::unique_ptr<TCNCurve> FCNCurve;
  std::unique_ptr<TGeoCNList> FLiveDescendants;
  bool FDrawFullControlPolygon = false;

private:
  void BindCurve();
  void ReleaseCurve();
  void CurveChanged();
  void CurveUpdated();
  // The figure the entity adds to the curve: polygons and handles.
  void DrawHandles(IGraphics& View, bool AErase);
  // Copies a generated curve in, with the constraint class and, for cubic splines, chord-length
  // fitting.
  void TakeGeneratedCurve(std::unique_ptr<TCNCurve> ACurve, bool ACubicSpline);

  // --- point editing, snapping and linking (GCNCurveEdit.cpp)
public:
  // The plane or line in which the curves that depend on this one hold one of its points.
  struct TDependentConstraint {
    enum TKind : uint8_t { dcNone, dcPlane, dcLine };
    TKind Kind = dcNone;
    TMPlane Plane;
    TMVectorLine Line;
  };

  void SelectEditDirections(TGeoEditDirections& EditDirections) override;
  void SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections) override;
  // Where the add-point mode inserts: before the returned index, at the place kept for DrawAdd
  // and AddPoint (on the curve or in its plane) unless the point snapped elsewhere.
  void GetAddIndex(const TPoint& MousePoint, const TPoint& ScreenPoint, const TMVector& World, IGraphics& View,
                   int& Index) override;
  // The own snapping of a dragged or added point: onto the network first, else the list's
  // candidates.
  void CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  // Also forgets the link found, so that a drag released after Escape never links.
  void CancelSnap() override;
  // The candidates this curve offers to other operations.
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void SetCursor() override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggableCurve::EndEdit;
  void AddPoint(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void DrawAdd(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void UndrawAdd(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void EndAddPoint(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift,
                   IGraphics& View) override;
  void SelectNone() override;
  // The selected points go, first to last, while more than two are left (one undo record).
  void DeleteSelection() override;
  // A point inserted before Index at World: linked to what the add-point mode snapped to, and the
  // neighbouring straight or blended segment turned into interpolation points or relaxed tangents.
  // Nothing for a negative index.
  void InsertEditPoint(int Index, const TMVector& World);
  // "Link Point": every selected plain point is linked to the network node it lies on (one undo
  // record); no point stays selected. False when nothing was linked.
  bool LinkSelectedPoints();
  // "Unlink Point": every selected reference point becomes a plain point.
  void UnlinkSelectedPoints();
  TDependentConstraint FindDependentConstraint(TCNPoint* APoint);
  // Moves the point, held in the plane or line its dependants impose.
  void SetConstrainedPosition(TCNPoint* APoint, const TMVector& APosition);
  void CollectLiveDescendants();
  // The entity of the owner list whose data is the node; nullptr for none.
  TGeometry* EntityOfNode(const TCNNode* ANode) const;
  // While editing: the number of selected points, and the point when exactly one is selected.
  int SelectedPointCount() const;
  TCNPoint* SingleSelectedPoint() const;
  std::unique_ptr<TPolyline> PointPositionPolyline() const;
  const TCNRelationshipQuery& SnapResult() const { return FQuery; }
  TCNSnapQuery* CurrentSnapQuery() const { return FSnap.get(); }

private:
  // The view the links are measured in: the editor's, else the document's.
  IGraphics* LinkView() const;
  // A new snap query on the curve that refuses hidden and unlisted nodes.
  std::unique_ptr<TCNSnapQuery> NewSnapQuery(IGraphics* AView, TCNSnapTypeOptions AOptions);
  // The point-editing members of the command language; true when one was taken.
  bool EvaluatePointEditing(TCommand& ACommand);
  void DrawAddFigure(int Index, const TMVector& World, IGraphics& View);
  TMVector AddPosition(const TMVector& World) const;

  std::unique_ptr<TCNSnapQuery> FSnap;
  TCNRelationshipQuery FQuery;
  std::unique_ptr<TPolyline> FEditPoly;
  TMVector FAddWorldPoint{};
  bool FHasAddWorldPoint = false;
};

// The class descriptor that the program's start-up list registers.
const TGeometryClassDescriptor& GeoCNCurveClass();

// Offers the curve class to the polyline and B-spline entities, whose "Create Crossnet Curve"
// items make curve entities through it; the program installs it with the class.
void InstallCrossnetCurveConversions();

// The interactive creator and the fit and intersection creators belong to their own units, which
// install them here; a class command whose hook is empty is left for the next class.
struct TCNCurveCreatorHooks {
  std::function<void(TGeometryList&)> Creator;
  std::function<void(TGeometryList&)> LeastSquaresFit;
  std::function<void(TGeometryList&)> IntersectionSplineFit;
  std::function<void(TGeometryList&)> IntersectionLeastSquaresFit;
};
TCNCurveCreatorHooks& CNCurveCreatorHooks();


// ===== the edit frame's rules that need no window (GCNCurveMenus.cpp) =====
// The location-plane part of the curve's edit frame. Reading it deletes a plane constraint of
// type ptNone, which the frame treats as none.
struct TCNCurveFramePlane {
  bool CanApply = false;     // the plane buttons are enabled
  bool Present = false;      // a plane constraint exists
  TCNPlaneType PlaneType = ptNone;
  bool SpinEnabled = false;  // only for the axis planes
  bool LabelEnabled = false;
  double SpinValue = 0;      // degrees for the rotations
  std::string Label = "Parameter =";
};
TCNCurveFramePlane CNCurveFramePlane(TGeoCNCurve& ACurve);
// The ribbon type of a radio button's tag (10 to 22); false for other tags.
bool CNCurveFrameRibbonType(int ATag, TCNRibbonTangentType& AType);
// The plane type of a plane button's tag (1 to 6); ptNone for other tags.
TCNPlaneType CNCurveFramePlaneType(int ATag);
// The absolute-surface-tangent box applies to these ribbon types only.
bool CNCurveRibbonTakesAbsoluteTangent(TCNRibbonTangentType AType);
// Plane buttons: adds the constraint when it can, then sets the type (undo, one entity update).
void CNCurveFrameSetPlaneType(TGeoCNCurve& ACurve, TCNPlaneType AType);
// "None (Reset)": removes a present plane constraint.
void CNCurveFrameRemovePlane(TGeoCNCurve& ACurve);
// The spin value as the plane parameter (degrees for the rotations); nothing without a plane.
void CNCurveFrameSetPlaneParameter(TGeoCNCurve& ACurve, double AValue);
// Ribbon buttons: records undo and sets the type.
void CNCurveFrameSetRibbon(TGeoCNCurve& ACurve, TCNRibbonTangentType AType);
// Grid rows: row r shows point r - 1. Inserting extrapolates at the ends, else takes midpoints.
void CNCurveFrameInsertAbove(TGeoCNCurve& ACurve, int ARow);
void CNCurveFrameInsertBelow(TGeoCNCurve& ACurve, int ARow);
// Typed cells (columns 1 to 3): every value through SetConstrainedPosition, one undo record.
struct TCNCurvePointCell {
  int Column = 0;
  int Row = 0;
  double Value = 0;
};
bool CNCurveFrameSetCells(TGeoCNCurve& ACurve, const std::vector<TCNCurvePointCell>& ACells);
// The fill dialog's result: every point's coordinate (0 X, 1 Y, 2 Z), held by dependants' planes.
void CNCurveFrameFillCoordinate(TGeoCNCurve& ACurve, int ACoordinate, double AValue);
// "Copy Value throughout Coordinate": the coordinate set directly, planes of dependants ignored.
void CNCurveFrameCopyValue(TGeoCNCurve& ACurve, int ACoordinate, double AValue);
// The grid's selected rows become the selected points.
void CNCurveFrameSelectRows(TGeoCNCurve& ACurve, int ATop, int ABottom);

} // namespace hulvane
