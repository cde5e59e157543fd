#pragma once
// The Gregory patch entity: one four-sided patch of 20 control points (corners, edge points and
// the paired inner twist points) whose edges are cubic curves. The points are dragged or typed in
// the side panel; the patch is shown through the surface representation (outline, parameter
// curves, contours, analysis shading, calculation sections). The object menu extracts the edges
// as B-spline curve entities and converts the patch into a mesh entity. Patches are made by
// TGeoGregoryCreator from a rectangle of two clicks.
#include <memory>
#include <string>

#include "entities/surfaces/GeoSurface.h"
#include "kernel/GregorySurface.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

// What the patch's side panel offers the entity beyond a refresh: the rows of the selected points
// rewritten during a drag.
class IGregoryEditFrame {
public:
  virtual ~IGregoryEditFrame() = default;
  virtual void UpdatePoints() = 0;
};

class TGeoGregorySurface : public TGeoDraggableSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoGregorySurface", &TGeoDraggableSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TGregorySurface";
  static constexpr int Icon = 77;

  TGeoGregorySurface();
  ~TGeoGregorySurface() override;

  TGregorySurface& Surface() const { return *FSurface; }

  // One coordinate (0 X, 1 Y, 2 Z) of a control point, as typed in the panel, with its undo.
  void SetPointCoordinate(int Index, int Coordinate, double Value);
  // The coordinate of every control point set to the value, with one undo record.
  void FillPointCoordinate(int Coordinate, double Value);

  // --- object-menu handlers
  // Four B-spline curve entities along the edges; the patch stays. Returns them in edge order.
  std::vector<TGeometry*> OnExtractEdges(TObject* Sender = nullptr);
  // The patch replaced by a mesh entity sampled from it, with its name and colour.
  TGeometry* OnConvertToSurfaceMesh(TObject* Sender = nullptr);

  // --- overrides
  TObject* GetData() const override { return FSurface.get(); }
  int GetNumPoints() const override { return FSurface->Count(); }
  TRPoint* GetPointObject(int Index) const override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgSurface; }
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  using TGeoDraggableSurface::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  virtual void DrawEditing(IGraphics& View);
  void PreviewDraw(IGraphics& View) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggableSurface::EndEdit;

  // The menu items that UpdateObjectMenu checks or enables.
  TGMenuItem* MOutline = nullptr;
  TGMenuItem* MParam = nullptr;
  TGMenuItem* MContours = nullptr;
  TGMenuItem* MExtractContours = nullptr;
  TGMenuItem* MMirrored = nullptr;
  TGMenuItem* MCurvatureMenu = nullptr;
  TGMenuItem* MCalSections = nullptr;

protected:
  TMaxMin CalculateBoundsBox() override;
  void DoTransform(const TMMatrix& AMatrix) override;
  // Every other surface follows a point-function transformation; so does the patch.
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;

private:
  std::unique_ptr<TGregorySurface> FSurface;
  std::unique_ptr<TGregorySurface> FEditSurface;
};

class TGeoGregoryCreator : public TGeoDraggableRectCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoGregoryCreator", &TGeoDraggableRectCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TGeoDraggableRectCreator::TGeoDraggableRectCreator;

  // A patch with straight edges through the four corners; the creator stays for the next one.
  void CreateFromRectangle(const TMVectorRectangle& Rectangle, TShiftState Shift,
                           TGeoDraggableCreateStatus& AStatus) override;
};

const TGeometryClassDescriptor& GeoGregorySurfaceClass();

} // namespace hulvane
