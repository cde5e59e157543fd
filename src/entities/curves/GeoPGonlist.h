#pragma once
// The polygon list entity: a faceted hull held as a kernel face list (triangles and quads). It
// gives the analyses a hull representation of its faces, built on first use, and is edited by
// selecting polygons, then corners of the selected polygons; corners of different selected
// polygons at one position are edited together as one shared point. The shared-point lists live
// here too.
//
// Other units make polygon lists by creating the entity, filling PolygonList() (Assign,
// TransferList or a mesh's AssignTo), optionally naming and colouring it, and adding it to a
// list; nothing else is needed.
#include <memory>
#include <vector>

#include "kernel/PolygonList.h"
#include "model/GeometryClasses.h"
#include "model/PastedGeometry.h"
#include "model/operations/GeoDraggable.h"

namespace hulvane {

class TPolygonRepresentation;
class TPolyline;

// References to corners owned by polygons.
class TRPointList {
public:
  TRPointList() = default;
  virtual ~TRPointList() = default;
  TRPointList(const TRPointList&) = delete;
  TRPointList& operator=(const TRPointList&) = delete;

  // The references of another list.
  void Assign(const TRPointList& AList) { FList = AList.FList; }
  // APolyline is cleared and receives copies of the referenced points.
  void AssignTo(TPolyline& APolyline) const;
  int Count() const { return static_cast<int>(FList.size()); }
  TRPoint* GetPoint(int Index) const { return FList.at(Index); }
  void Add(TRPoint* APoint) { FList.push_back(APoint); }
  void Clear() { FList.clear(); }

protected:
  std::vector<TRPoint*> FList;
};

// One position shared by coincident corners.
class TSharedPoint : public TRPointList {
public:
  explicit TSharedPoint(const TRPoint& AFirst);

  // The flag of the first corner; setting it sets every corner's.
  bool Selected() const;
  void SetSelected(bool Value);
  double X() const { return FPoint.X; }
  double Y() const { return FPoint.Y; }
  double Z() const { return FPoint.Z; }
  // Set that coordinate of every corner and of the shared position.
  void SetX(double Value);
  void SetY(double Value);
  void SetZ(double Value);
  // Coordinate 0 X, 1 Y, 2 Z.
  void SetCoordinate(int ACoord, double Value);
  const TMVector& Point() const { return FPoint; }
  void SetPoint(const TMVector& Value);
  // The shared position follows the first corner.
  void Update();

private:
  TMVector FPoint;
};

// An owning list of shared points.
class TSharedPointList {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TSharedPoint* GetPoint(int Index) const { return FList.at(Index).get(); }
  // Joins the corner to the first shared point within 1e-10 in every coordinate, or starts one.
  void Add(TRPoint* APoint);
  // Cleared, then every corner of every selected polygon in list order.
  void Add(const TPolygons& APolygons);
  void Clear() { FList.clear(); }
  void Update();
  // That coordinate (ccX, ccY or ccZ) of every shared point, so of every corner of the selected
  // polygons, takes the value; the fill dialog of the frame asks for both.
  void Fill(TCoordComponent ACoord, double AValue);

private:
  std::vector<std::unique_ptr<TSharedPoint>> FList;
};

// The edit frame's view of the entity, implemented by the user interface.
class IGGonFrame {
public:
  virtual ~IGGonFrame() = default;
  // Rewrites the coordinate columns (called while dragging).
  virtual void UpdatePoints() = 0;
};

class TGeoPGonlist : public TGeoDraggable, public IPastedGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPGonlist", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 61;

  TGeoPGonlist();
  ~TGeoPGonlist() override;

  TPolygonList& PolygonList() const { return *FPolygonList; }
  TObject* GetData() const override { return FPolygonList.get(); }
  // The hull representation, made on first use (taking over a waiting design draught).
  TPolygonRepresentation& Representation();
  bool HasRepresentation() const { return FRepresentation != nullptr; }

  bool HasStoredDesignDraught() const;
  double GetStoredDesignDraught() const;
  // Keeps the value for the representation; an existing representation is not told.
  void SetStoredDesignDraught(double Value);

  bool DrawPolygons() const { return FDrawPolygons; }
  void SetPolygons(bool Value);
  bool DrawNormals() const { return FDrawNormals; }
  void SetNormals(bool Value);

  const TRPointList& EditPoints() const { return FEditPoints; }
  TSharedPointList& VisiblePoints() { return FVisiblePoints; }
  // The shared points of the selected polygons, rebuilt.
  void RebuildVisiblePoints();
  // The one selected polygon when it is a triangle; nullptr otherwise.
  TPolygon* SingleSelectedTriangle() const;
  // Exactly two polygons selected whose edges meet.
  bool CanMergePolygons() const;
  // A hundredth of the largest extent of the bounds box.
  double NormalLength();

  // Editing of the shared points from the frame: coordinate ACoord (0..2) of shared point ARow.
  void SetSharedPointCoordinate(int ARow, int ACoord, double Value);
  // A block of cells (paste): one undo step; AValues[row][column] from ATopRow / ALeftCoord.
  void SetSharedPointBlock(int ATopRow, int ALeftCoord, const std::vector<std::vector<double>>& AValues);
  // Selects the shared points of the rows AFirst..ALast, deselects the others.
  void SelectSharedPointRows(int AFirst, int ALast);
  // The frame's fill commands once the dialog is confirmed: one undo step, every shared point.
  void FillSharedPoints(TCoordComponent ACoord, double AValue);

  // --- menu actions
  void AddPolygons(TObject* Sender = nullptr);
  void MergePolygons(TObject* Sender = nullptr);
  void SplitPolygons(TObject* Sender = nullptr);
  // Answers the new entity, nullptr when none or all polygons are selected.
  TGeometry* MoveToNewPolygonList(TObject* Sender = nullptr);
  void FlipNormals(TObject* Sender = nullptr);
  void ConvertToTriangles(TObject* Sender = nullptr);
  // Two new lists, one for each side of the plane, replace this one; only with a slice dialog.
  std::vector<TGeometry*> Slice(TObject* Sender = nullptr);
  std::vector<TGeometry*> SliceByPlane(const TMPlane& APlane);
  TGeometry* CreateCalculationSections(TObject* Sender = nullptr);
  TGeometry* ExtractContours(TObject* Sender = nullptr);
  void ToggleNormals(TObject* = nullptr) { SetNormals(!FDrawNormals); }
  void TogglePolygons(TObject* = nullptr) { SetPolygons(!FDrawPolygons); }
  // The contour intersections of the representation in colour, or without colours to erase.
  void DrawContourCurves(IGraphics& View);
  void UndrawContourCurves(IGraphics& View);

  TGMenuItem* MPolygons = nullptr;
  TGMenuItem* MNormals = nullptr;
  TGMenuItem* MContours = nullptr;
  TGMenuItem* MExtract = nullptr;
  TGMenuItem* MAdd = nullptr;
  TGMenuItem* MMerge = nullptr;
  TGMenuItem* MSplit = nullptr;
  TGMenuItem* MExtractPolygons = nullptr;
  TGMenuItem* MCalSections = nullptr;
  TGMenuItem* MMirrored = nullptr;

  // --- entity slots
  using TGeoDraggable::Draw;
  using TGeoDraggable::EndEdit;
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  void SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) override;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void Render(IGraphics& View) override;
  void CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions,
                             bool& AExclusiveActions) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  bool GetHasDesignDraught() const override;
  double GetDesignDraught() override;
  void SetDesignDraught(double Value) override;
  THydrostaticsSummary GetHydrostatics() override;
  TSectionsSummary GetSectionArea() override;
  TPolylineList* GetCalculationSections() override;
  THullRepresentation* GetHullRepresentation() override;
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane) override;
  TSectionsSummary EvaluateSectionArea(const TMPlane& Waterplane) override;
  void DrawCalculationSectionCurves(IGraphics& View) override;
  void DrawWaterplane(IGraphics& View) override;
  void DrawCentreOfBuoyancy(IGraphics& View) override;
  int GetNumPoints() const override;
  TRPoint* GetPointObject(int Index) const override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgPolygons; }
  TMaxMin SelectedPointsBounds(IGraphics* View) override;
  void SelectAll() override;
  void DeleteSelection() override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void AssignPastedData(const TObject& AData) override;

  void GetAddIndex(const TPoint& MousePoint, const TPoint& ScreenPoint, const TMVector& World, IGraphics& View,
                   int& Index) override;
  // Where a corner would be added to the single selected triangle: the edge index (1-based, the
  // corner count for the closing edge; -1 for none) and the point on that edge nearest the ray.
  int AddPointIndex(const TPoint& ScreenPoint, IGraphics& View, TMVector& WorldPoint);
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  void AddPoint(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void DrawAdd(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void UndrawAdd(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void SelectNone() override;

  // Moves the selected edit corners from their drag origins by dWorld (the core of DoEdit).
  void DragSelectedCorners(const TMVector& dWorld);
  // Inserts a corner into the single selected triangle (the core of AddPoint).
  void AddCorner(int Index, const TMVector& World);

protected:
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;
  void DoUpdate() override;
  void ChangeHook() override;
  TMaxMin CalculateBoundsBox() override;

private:
  void DrawEditing(IGraphics& View, bool AUndraw);
  void DrawRepresentation(IGraphics& View, bool AUndraw);
  void UpdateAddPointStyle();
  void RefreshFramePoints();

  bool FHasStoredDesignDraught = false;
  double FStoredDesignDraught = 0;
  std::unique_ptr<TPolygonList> FPolygonList;
  TRPointList FEditPoints;
  TSharedPointList FVisiblePoints;
  std::unique_ptr<TPolyline> FEditPoly;
  bool FDrawNormals = false;
  bool FDrawPolygons = true;
  std::unique_ptr<TPolygonRepresentation> FRepresentation;
};

const TGeometryClassDescriptor& GeoPGonlistClass();

// The multi-selection actions: one new list of copies of every selected polygon list's faces
// replaces them; the intersection of the two selected surfaces or planes.
TGeometry* CombineSelectedPolygonLists(TGeometryList& AList);

} // namespace hulvane
