#pragma once
// Hull representations of the curve network's surface nodes, so that drawing, contours,
// calculation sections and hydrostatics come from the ordinary representation machinery.
//
// A patched surface node (a surface, and any node with a patch list) is represented by its patch
// surfaces: the members are built from the node's patches when first asked for and dropped on
// every Reset, so the owning entity only resets the representation when the node changes.
//
// A loft surface has no patches: its shape is the families of section, waterline and buttock
// curves. Its contours are those loft curves whatever stations are set, its calculation sections
// are cut by the loft's own section function and a plane cut intersects the loft itself.
//
// Neither representation owns the node it represents.
#include <memory>

#include "hydrostatics/representation/SurfaceRepresentation.h"

namespace hulvane {

class TCNLoftSurface;
class TCNSurfacePatches;

class TCNSurfaceRepresentation : public TSurfacesRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurfaceRepresentation", &TSurfacesRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNSurfaceRepresentation() = default;
  explicit TCNSurfaceRepresentation(TCNSurfacePatches* ASurface) : FSurface(ASurface) {}
  // Forgets the node; never frees it.
  ~TCNSurfaceRepresentation() override;

  TCNSurfacePatches* Surface() const { return FSurface; }
  // Keeps the node and runs Reset, also when it is the node already held.
  void SetSurface(TCNSurfacePatches* Value);
  bool RequiresSurfaces() const { return FRequiresSurfaces; }

  // Every question that reads the members first builds them from the node's patches (bringing
  // the node up to date) when they are due.
  int Count() const override;
  TSurfaceRepresentation* GetSurface(int Index) const override;
  TPolygonList* PolygonRepresentation() override;
  TPolylineList* Outline() override;
  TPolylineList* Parameters() override;
  TMaxMin CalculateSize() override;
  TAreaSummary SurfaceArea() override;
  using TSurfacesRepresentation::GenerateIntersection;
  using TSurfacesRepresentation::GeneratePolygons;
  void GenerateIntersection(double X, TPolygonIntersections& AIntersection) override;
  void GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                            TIntersectionOptions AIntersectionOptions) override;
  std::unique_ptr<TPolylineList> DoGenerateIntersections(const TContours& AContours) override;
  void CalculateAll() override;
  std::unique_ptr<TPolygonList> GeneratePolygons(TDigitisationQuality AQuality) override;
  void DrawPolygons(IGraphics& View) override;
  TSurfaceAnalysis* SurfaceAnalysis() override;
  void DrawNormals(IGraphics& View) override;
  // Frees the members and every calculated value; the members are rebuilt before the next use.
  void ClearCalculations() override;

  // The node's curves draw themselves.
  void DrawCurves(IGraphics& View);
  // One member per patch of the node, the node brought up to date first.
  void PopulateSurfaces();

protected:
  // Takes a patched surface node.
  void AcceptGeometry(TObject& AGeometry) override;
  void AddPolygonSurfaces(TPolygonSurfaces& ASurfaces, const TMaxMin& ABox) override;

private:
  // PopulateSurfaces when a node is set and the members are due.
  void EnsureSurfaces() const;

  TCNSurfacePatches* FSurface = nullptr;
  bool FRequiresSurfaces = true;
  // Set while the members are added, whose Reset must not drop them again.
  bool FPopulating = false;
};

class TCNLoftSurfaceRepresentation : public THullRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftSurfaceRepresentation", &THullRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNLoftSurfaceRepresentation() = default;
  explicit TCNLoftSurfaceRepresentation(TCNLoftSurface* ALoftSurface) : FLoftSurface(ALoftSurface) {}

  TCNLoftSurface* LoftSurface() const { return FLoftSurface; }
  // Keeps the loft and runs Reset.
  void SetLoftSurface(TCNLoftSurface* Value);

  using THullRepresentation::GenerateIntersection;
  // The loft's box, kept once computed; symmetric about Y = 0 when mirrored. Empty without a loft.
  TMaxMin CalculateSize() override;
  // Zero area at the origin: the loft has no faces.
  TAreaSummary SurfaceArea() override;
  // A generated hull whose generation failed (TCNLoftSurface::GenerationFailure) is not cut: it
  // has no calculation sections and no plane cuts, so that nothing is measured or drawn from the
  // form curves or lines of an earlier generation; asked for its volume or hydrostatics at any
  // waterplane it raises "<name> was not generated".
  void RequireMeasurable() override;
  // None: the loft has no faces.
  TPolygonList* PolygonRepresentation() override { return nullptr; }
  // Nothing: there are no faces to cut.
  void GenerateIntersection(double X, TPolygonIntersections& AIntersection) override;
  void GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                            TIntersectionOptions AIntersectionOptions) override;
  // The loft's section, then waterline, then buttock curves as polylines in the contour colours
  // of their families; the stations are not consulted.
  std::unique_ptr<TPolylineList> DoGenerateIntersections(const TContours& AContours) override;
  // Over the loft's box, cut by the loft's own section function.
  std::unique_ptr<TPolylineList> DoGenerateCalculationSections() override;
  // The loft's own section at X: the loft has no faces for the plane cut of other hulls to meet.
  std::unique_ptr<TPolyline> GenerateCalculationSection(double X) override;
  // Reset, then the contours and the calculation sections.
  void CalculateAll() override;
  // The contours in their colours.
  void Render(IGraphics& View) override;
  // ioAsDefined cuts the loft by the plane, ioReflected the loft by the plane reflected in Y = 0
  // with the result reflected back, after the first group and not joined to it. Within a group,
  // consecutive pieces meeting within 1e-4 make one polyline. nullptr when the plane (and its
  // reflection, when asked for) misses the loft's box. The caller owns the result.
  std::unique_ptr<TPolylineList> GenerateIntersection(const TMPlane& APlane, TIntersectionOptions AIntersectionOptions,
                                                      bool ARemoveColinearPoints) override;
  void DrawPolygons(IGraphics&) override {}

protected:
  // Takes a loft surface.
  void AcceptGeometry(TObject& AGeometry) override;

private:
  // The loft's box, unmirrored, cached.
  TMaxMin LoftSize();
  // The loft holds a hull: there is one and its generation did not fail.
  bool HoldsHull();
  // The loft cut by the plane, each piece reflected in Y = 0 first when AReflect, joined into or
  // appended to the list.
  void AddLoftCut(const TMPlane& APlane, bool AReflect, TPolylineList& AList);

  TCNLoftSurface* FLoftSurface = nullptr;
};

// Patched surface nodes and loft surfaces get their representations from the program's
// registry; registering again adds nothing.
void RegisterCrossnetHullRepresentations();

} // namespace hulvane
