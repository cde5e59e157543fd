#pragma once
// Hull representations of hulls given as data rather than as surfaces: a set of transverse
// sections (TPolylistRepresentation), a face mesh (TPolygonRepresentation) and a box
// (TBoxRepresentation). The source data belongs to the entity; the representation only reads it
// and must be Reset by the entity when the data change.
#include <memory>

#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/Box.h"

namespace hulvane {

// A hull given by transverse sections. Its calculation sections are the sections themselves,
// closed (and completed by their mirror when they are open halves touching the centreline).
class TPolylistRepresentation : public THullRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TPolylistRepresentation", &THullRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TPolylistRepresentation() = default;
  explicit TPolylistRepresentation(TPolylineList* APolylineList) : FPolylineList(APolylineList) {}
  ~TPolylistRepresentation() override;

  using THullRepresentation::GenerateIntersection;
  TMaxMin CalculateSize() override;
  TAreaSummary SurfaceArea() override;
  void SetMirrored(bool Value) override;
  // The sections meshed into triangles.
  TPolygonList* PolygonRepresentation() override;
  // Adds nothing: the calculation sections come from the sections themselves.
  void GenerateIntersection(double X, TPolygonIntersections& AIntersection) override;
  void GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                            TIntersectionOptions AIntersectionOptions) override;
  std::unique_ptr<TPolylineList> DoGenerateIntersections(const TContours& AContours) override;
  std::unique_ptr<TPolylineList> DoGenerateCalculationSections() override;
  void ClearCalculations() override;
  void CalculateAll() override;
  void DrawOutline(IGraphics& View) override;
  void DrawParameters(IGraphics& View) override;
  void Render(IGraphics& View) override;
  // The section interpolated at X and closed; nullptr outside the sections.
  std::unique_ptr<TPolyline> GenerateCalculationSection(double X) override;
  void DrawPolygons(IGraphics& View) override;

  TPolylineList* PolylineList() const { return FPolylineList; }
  // The first and last sections and the lines along the sections' knuckles (both sides when
  // mirrored); nullptr for fewer than two sections.
  TPolylineList* CompartmentRepresentation();
  void DrawCompartment(IGraphics& View);

private:
  TPolylineList* FPolylineList = nullptr;
  std::unique_ptr<TPolylineList> FCompartmentRepresentation;
};

// A hull given by a face mesh.
class TPolygonRepresentation : public THullRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TPolygonRepresentation", &THullRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TPolygonRepresentation() = default;
  explicit TPolygonRepresentation(TPolygonList* APolygonList) : FPolygonList(APolygonList) {}
  ~TPolygonRepresentation() override;

  using THullRepresentation::GenerateIntersection;
  TMaxMin CalculateSize() override;
  TAreaSummary SurfaceArea() override;
  // A copy of the faces.
  TPolygonList* PolygonRepresentation() override;
  // Cuts the face mesh when X lies within its extents.
  void GenerateIntersection(double X, TPolygonIntersections& AIntersection) override;
  void GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                            TIntersectionOptions AIntersectionOptions) override;
  std::unique_ptr<TPolylineList> DoGenerateIntersections(const TContours& AContours) override;
  void ClearCalculations() override;
  void CalculateAll() override;
  void DrawParameters(IGraphics& View) override;
  void Render(IGraphics& View) override;
  void DrawPolygons(IGraphics& View) override;

  TPolygonList* PolygonList() const { return FPolygonList; }
  bool SmoothShading() const { return FSmoothShading; }
  void SetSmoothShading(bool Value);
  double SmoothingAngle() const { return FSmoothingAngle; } // radians
  void SetSmoothingAngle(double Value);
  // Each face's unit normal at its centre, 1 % of the largest extent long.
  void DrawNormals(IGraphics& View);
  // The shading buffer, nullptr until the first Render.
  TShadingBuffer* ShadingBuffer() const { return FRender.get(); }

protected:
  void AcceptGeometry(TObject& AGeometry) override;

private:
  TPolygonList* FPolygonList = nullptr;
  std::unique_ptr<TShadingBuffer> FRender;
  bool FSmoothShading = true;
  double FSmoothingAngle = 0.7853981633974483; // 45 degrees
};

// A box; never mirrored, and its area and volume are the box's own.
class TBoxRepresentation : public TPolygonRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TBoxRepresentation", &TPolygonRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TBoxRepresentation() = default;
  explicit TBoxRepresentation(TBox* ABox) : FBox(ABox) {}

  TMaxMin CalculateSize() override;
  TAreaSummary SurfaceArea() override;
  TVolumeSummary Volume() override;
  void SetMirrored(bool Value) override;
  // The box's six faces split into triangles.
  TPolygonList* PolygonRepresentation() override;
  void Render(IGraphics& View) override;

  TBox* Box() const { return FBox; }

protected:
  void AcceptGeometry(TObject& AGeometry) override;

private:
  TBox* FBox = nullptr;
};

} // namespace hulvane
