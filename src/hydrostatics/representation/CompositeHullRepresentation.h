#pragma once
// One hull representation made of several geometry objects (the surfaces and face meshes of a
// composite entity), each represented by the class the registry gives for it: joint extents, one
// face mesh, joint contours, calculation sections cut across all members and the hydrostatics of
// the whole. The members are built on demand and discarded by every Reset; the added objects
// belong to the entity.
#include <memory>
#include <vector>

#include "hydrostatics/representation/HullRepresentation.h"

namespace hulvane {

class TCompositeHullRepresentation : public THullRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TCompositeHullRepresentation", &THullRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCompositeHullRepresentation();
  ~TCompositeHullRepresentation() override;

  using THullRepresentation::GenerateIntersection;
  TMaxMin CalculateSize() override;
  // The members' areas summed; mirrored members already count both sides.
  TAreaSummary SurfaceArea() override;
  void SetMirrored(bool Value) override;
  // Copies of every member's face mesh in one list.
  TPolygonList* PolygonRepresentation() override;
  void GenerateIntersection(double X, TPolygonIntersections& AIntersection) override;
  void GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                            TIntersectionOptions AIntersectionOptions) override;
  std::unique_ptr<TPolylineList> DoGenerateIntersections(const TContours& AContours) override;
  // Members that lie apart along X are cut body by body: each stretch gets sections up to its own
  // ends, and every gap is closed by empty sections at its ends, so that no integration bridges
  // the gap as if the body went on through it.
  std::unique_ptr<TPolylineList> DoGenerateCalculationSections() override;
  void ClearCalculations() override;
  void CalculateAll() override;
  void DrawOutline(IGraphics& View) override;
  void DrawParameters(IGraphics& View) override;
  void Render(IGraphics& View) override;
  void DrawPolygons(IGraphics& View) override;

  // The number of member representations (built first when there are none).
  int Count();
  // Raises "List index out of bounds (Index)".
  THullRepresentation* GetSurface(int Index);
  // The registry has a representation for the object's class.
  static bool CanRepresent(const TObject& AObject);
  // Raises "TCompositeHullRepresentation.Add - <class> not supported as part of a composite hull
  // representation" for an object the registry cannot represent.
  void Add(TObject& ASurface);
  // Reset, then forgets the added objects (they are not freed).
  void Clear();
  void DrawNormals(IGraphics& View);

private:
  void BuildMembers();
  std::vector<THullRepresentation*> Members();

  std::vector<TObject*> FSurfaces;
  std::vector<std::unique_ptr<THullRepresentation>> FRepresentations;
  std::unique_ptr<TShadingBuffer> FRender;
  bool FMembersBuilt = false;
};

} // namespace hulvane
