#pragma once
// The control-net surface base TGeoCustomMesh (a rectangular net of NumU x NumV points edited
// whole or one line at a time, lines inserted and removed, a line added with the A key, the
// ".geo" block of a net) and the plain mesh entity TGeoMesh with its script object "mesh".
#include <memory>
#include <string>
#include <vector>

#include "entities/surfaces/GeoSurface.h"
#include "kernel/Surface.h"
#include "model/GeometryClasses.h"
#include "model/PastedGeometry.h"

namespace hulvane {

// What the net's side panel offers the entity beyond a refresh: the rows of the selected points
// rewritten during a drag.
class IMeshEditFrame {
public:
  virtual ~IMeshEditFrame() = default;
  virtual void UpdatePoints() = 0;
};

class TGeoCustomMesh : public TGeoDraggableSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCustomMesh", &TGeoDraggableSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeoCustomMesh();
  ~TGeoCustomMesh() override;

  // Whether the net may be restructured.
  virtual bool CanModifyPoints() { return true; }
  TEditMode EditMode() const { return FEditMode; }
  virtual void SetEditMode(TEditMode Value);
  int EditT() const { return FEditT; }
  void SetEditT(int Value);
  TMesh& Mesh() const { return *FMesh; }

  TObject* GetData() const override { return FMesh.get(); }
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  // The points of the edit line (emU: NumV points of U line EditT; emV: NumU points of V line
  // EditT); none in emUV.
  int EditLineCount() const;
  TRPoint* EditLinePoint(int Index) const;
  // One coordinate (0 X, 1 Y, 2 Z) of an edit-line point, as typed in the panel, with its undo.
  void SetEditLineCoordinate(int Index, int Coordinate, double Value);
  // The coordinate of every edit-line point set to the value, with one undo record.
  void FillEditLineCoordinate(int Coordinate, double Value);
  int GetNumPoints() const override;
  TRPoint* GetPointObject(int Index) const override;
  int SelectedCount() const;

  void InsertU(int U);
  void InsertV(int V);
  void RemoveU(int U);
  void RemoveV(int V);
  void OnDeleteRowColumn(TObject* Sender = nullptr);
  // Whether "Delete" may act now.
  bool CanDeleteRowColumn() const;
  void OnGeneratePolygonMesh(TObject* Sender = nullptr);
  void OnStraightenPoints(TObject* Sender = nullptr);
  void OnStraightenAndDistributePoints(TObject* Sender = nullptr);
  void OnReverseU(TObject* Sender = nullptr);
  void OnReverseV(TObject* Sender = nullptr);
  void OnSwapUV(TObject* Sender = nullptr);

  using TGeoDraggableSurface::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  virtual void DrawEditing(IGraphics& View);
  void PreviewDraw(IGraphics& View) override;
  // The preview shows only the bounds box for nets this large.
  bool PreviewsAsBox() const;

  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

  // The A key: where the new line would go (the boundary segment index), its preview, adding it.
  int AddPointIndex(const TPoint& ScreenPoint, IGraphics& View);
  // The same from a ray, for callers that already have it.
  int AddPointIndexFromRay(const TMVectorLine& Ray);
  void GetAddIndex(const TPoint& MousePoint, const TPoint& ScreenPoint, const TMVector& World, IGraphics& View,
                   int& Index) override;
  void AddPoint(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void AddLine(int Index);
  void DrawAdd(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void UndrawAdd(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;
  void EndAddPoint(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift,
                   IGraphics& View) override;
  double AddT() const { return FAddT; }
  TTType AddEdge() const { return FAddEdge; }
  const TPolyline* AddRow() const { return FAddRow.get(); }

  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggableSurface::EndEdit;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;

protected:
  TMaxMin CalculateBoundsBox() override;

  TTType FAddEdge = ttU;
  double FAddT = 0.5;
  std::unique_ptr<TMesh> FMesh;
  std::unique_ptr<TMesh> FEditMesh;
  int FEditT = 0;
  TEditMode FEditMode = emUV;
  std::unique_ptr<TPolyline> FAddRow;
};

class TGeoMesh : public TGeoCustomMesh, public IPastedGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMesh", &TGeoCustomMesh::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 45;

  TGeoMesh();
  TGeoMesh(int NumU, int NumV);

  // "cmdCreateLoftedMesh": the lofting operation made the editor of the list's view.
  static void CreateLoftedMesh(TGeometryList& AGeometryList);

  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgMesh; }
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Evaluate(TCommand& ACommand) override;
  void Assign(const TGeometry& AGeometry) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void AssignPastedData(const TObject& AData) override;

  // --- object-menu handlers
  // Whether "Break at selected row" may act: editing one inner line of the net.
  bool CanBreakAtSelectedRow() const;
  // The two meshes that replace this one (empty when nothing was broken).
  std::vector<TGeometry*> OnBreakAtSelectedRow(TObject* Sender = nullptr);
  // Four polyline entities along the net's edges; the mesh stays.
  std::vector<TGeometry*> OnExtractEdges(TObject* Sender = nullptr);
  // The mesh replaced by one polyline list of its lines in U, V or both, with its name and colour.
  TGeometry* OnExplodeULines(TObject* Sender = nullptr);
  TGeometry* OnExplodeVLines(TObject* Sender = nullptr);
  TGeometry* OnExplodeUVLines(TObject* Sender = nullptr);
  // A new B-spline surface on a copy of the net, orders the counts up to 4; the mesh stays.
  TGeometry* OnMakeBSplineSurface(TObject* Sender = nullptr);

  // The menu items that UpdateObjectMenu checks or enables.
  TGMenuItem* MMesh = nullptr;
  TGMenuItem* MContours = nullptr;
  TGMenuItem* MExtractContours = nullptr;
  TGMenuItem* MMirrored = nullptr;
  TGMenuItem* MBreak = nullptr;
  TGMenuItem* MStraighten = nullptr;
  TGMenuItem* MStraightenDistribute = nullptr;
  TGMenuItem* MCalSections = nullptr;

protected:
  void DoTransform(const TMMatrix& AMatrix) override;

private:
  // 0 U lines, 1 V lines, 2 both.
  TGeometry* ExplodeToPolylines(int AWhich);
};

const TGeometryClassDescriptor& GeoMeshClass();

} // namespace hulvane
