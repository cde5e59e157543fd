#pragma once
// The curves a network surface is shaped by, gathered for editing from the surface's side: the
// curve entities the surface depends on (directly or through other curves), in dependency order,
// and the points of those curves that may be dragged directly. The edit point with index i is
// item i of the point list; the surface's point grid, handles and drag use that index.
#include <vector>

#include "foundation/ObjectBase.h"

namespace hulvane {

class IGraphics;
class TCNCurve;
class TCNNode;
class TCNPoint;
struct TEditFrame;
class TGeoCNCurve;
class TGeoEditDirections;
class TGeometryList;

// A plain list of curve entities: it never frees them.
class TGeoCNCurves : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNCurves", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside 0..Count - 1.
  TGeoCNCurve* GetCurve(int Index) const;
  TCNCurve* GetCNCurve(int Index) const;
  void Add(TGeoCNCurve* ACurve) { FList.push_back(ACurve); }
  void Clear() { FList.clear(); }
  // nullptr when empty.
  TGeoCNCurve* First() const;
  TGeoCNCurve* Last() const;
  bool Contains(const TGeoCNCurve* ACurve) const;
  // Some entity's curve is the node.
  bool Contains(const TCNNode* ANode) const;
  // Every curve after the curves it depends on.
  void SortHeirachy();
  // The first entity whose curve is the node; nullptr if none.
  TGeoCNCurve* FindGeoCurveForNode(const TCNNode* ANode) const;
  const std::vector<TGeoCNCurve*>& Items() const { return FList; }

private:
  std::vector<TGeoCNCurve*> FList;
};

// A plain list of curve points: it never frees them.
class TCNEditPoints : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNEditPoints", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside 0..Count - 1.
  TCNPoint* GetPoint(int Index) const;
  void Add(TCNPoint* APoint) { FList.push_back(APoint); }
  void Clear() { FList.clear(); }

private:
  std::vector<TCNPoint*> FList;
};

class TGeoCNCurvesEditor : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNCurvesEditor", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // ASurface is the node whose curves are edited (not owned); AGeometryList may be nullptr (the
  // editor then starts empty).
  TGeoCNCurvesEditor(TCNNode* ASurface, TGeometryList* AGeometryList);

  TCNNode* Surface() const { return FSurface; }
  TGeoCNCurves& Curves() { return FCurves; }
  TCNEditPoints& Points() { return FPoints; }
  TCNEditPoints& SelectedPoints() { return FSelectedPoints; }
  TGeoCNCurves& SelectedCurves() { return FSelectedCurves; }

  // Empties everything and collects again.
  void UpdatePoints(TGeometryList* AGeometryList);
  // Rebuilds the selected points and the entities that carry them from the points' flags.
  void CollectSelectedPoints();
  // An undo record for every collected curve entity that can be copied.
  void ModifyUnfo();
  // The directions and frame of the one curve that carries the selected points; left as they
  // are when the selection spans several curves or none.
  void SelectEditDirections(TGeoEditDirections& EditDirections);
  void SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections);
  void DrawCurves(IGraphics& View);
  void DrawCurvePolygons(IGraphics& View);
  void DrawCurveCurvature(IGraphics& View);
  // The curves with their polygons (and curvature when on), then every edit point labelled with
  // its index.
  void Draw(IGraphics& View);
  void ClearAll();
  void CollectCurves(TGeometryList* AGeometryList);
  // The entity and its editable points: the first point always, a vertex reference never, and on
  // a plane-constrained curve only the points without a constraint state.
  void AddCurveEntity(TGeoCNCurve* ACurve);

private:
  TCNNode* FSurface;
  TGeoCNCurves FCurves;
  TCNEditPoints FPoints;
  TCNEditPoints FSelectedPoints;
  TGeoCNCurves FSelectedCurves;
};

} // namespace hulvane
