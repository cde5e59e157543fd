#pragma once
// The hull representation of a developable surface and an inspection tool for its construction.
//
// TDevelopableSurfaceRepresentation gives a developable surface everything a hull body needs: its
// outline, its rulings (plain or in their type colours), a triangle mesh built along the rulings,
// contours, calculation sections, area and shading, each computed on first use and cached. While
// mirrored every one of these includes the Y-mirrored side. It is registered for the class
// TDevelopableSurface, so the registry makes one for a bare developable surface.
//
// TDevelopableSurfaceAnalytics draws the raw construction of a surface (derivative samples,
// curves, normals, curve extensions, ruling outline) next to the drawings of its own
// representation, and picks the ruling through the point of a curve nearest the mouse.
#include <functional>
#include <memory>

#include "entities/surfaces/DevelopableSurface.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "model/GeometryTypes.h"

namespace hulvane {

class TPolyline;

class TDevelopableSurfaceRepresentation : public THullRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TDevelopableSurfaceRepresentation", &THullRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TDevelopableSurfaceRepresentation() = default;
  // The surface is kept, not owned.
  explicit TDevelopableSurfaceRepresentation(TDevelopableSurface* ADevelopableSurface);
  ~TDevelopableSurfaceRepresentation() override;

  using THullRepresentation::GenerateIntersection;
  TMaxMin CalculateSize() override;
  TAreaSummary SurfaceArea() override;
  // A changed state drops the mirrored copies of the outline and the rulings.
  void SetMirrored(bool Value) override;
  // Triangles between consecutive rulings; nullptr when the surface has no rulings.
  TPolygonList* PolygonRepresentation() override;
  void GenerateIntersection(double X, TPolygonIntersections& AIntersection) override;
  void GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                            TIntersectionOptions AIntersectionOptions) override;
  std::unique_ptr<TPolylineList> DoGenerateIntersections(const TContours& AContours) override;
  void ClearCalculations() override;
  void CalculateAll() override;
  void DrawOutline(IGraphics& View) override;
  // The rulings in the view's current colour.
  void DrawParameters(IGraphics& View) override;
  void Render(IGraphics& View) override;
  void DrawPolygons(IGraphics& View) override;

  TDevelopableSurface* Surface() const { return FDevelopableSurface; }
  TDevelopableSurfaceRulings* Rulings() const;
  // The first and last ruling and the two edges; built on first use, empty without a surface.
  TPolylineList* Outline();
  // One polyline per ruling coloured by its type, then the two edges.
  TPolylineList* Parameters();
  // The rulings in their type colours.
  void DrawRulingLines(IGraphics& View);
  // Each face's unit normal at its centre, 1 % of the largest extent long.
  void DrawNormals(IGraphics& View);

protected:
  void AcceptGeometry(TObject& AGeometry) override;

private:
  TPolylineList* OutlineMirrored();
  TPolylineList* ParametersMirrored();

  TDevelopableSurface* FDevelopableSurface = nullptr;
  std::unique_ptr<TShadingBuffer> FRender;
  std::unique_ptr<TPolylineList> FOutline;
  std::unique_ptr<TPolylineList> FParameters;
  std::unique_ptr<TPolylineList> FOutlineMirrored;
  std::unique_ptr<TPolylineList> FParametersMirrored;
};

// Registers the representation for TDevelopableSurface once; running it again changes nothing.
void RegisterDevelopableSurfaceRepresentation();

enum TDevelopableSurfaceAnalyticsDrawOption : uint8_t {
  doSurface,
  doOutline,
  doCurves,
  doNormals,
  doCurveExtensions,
  doRepresentationOutline,
  doRepresentationParameters,
  doRepresentationParameterShading,
  doRepresentationContours,
  doRepresentationPolygons,
  doRepresentationPolygonsNormals,
  doRepresentationRender,
  doRepresentationMirrored
};
using TDevelopableSurfaceAnalyticsDrawOptions = TEnumSet<TDevelopableSurfaceAnalyticsDrawOption, uint16_t>;

// The mouse buttons and keys held during a move, as the analysis window hands them on.
struct TAnalyticsMouseState {
  bool LeftButton = false;
};

class TDevelopableSurfaceAnalytics {
public:
  // The surface is not owned; the analytics keep their own representation of it.
  explicit TDevelopableSurfaceAnalytics(TDevelopableSurface* ASurface);
  ~TDevelopableSurfaceAnalytics();
  TDevelopableSurfaceAnalytics(const TDevelopableSurfaceAnalytics&) = delete;
  TDevelopableSurfaceAnalytics& operator=(const TDevelopableSurfaceAnalytics&) = delete;

  TDevelopableSurface* Surface() const { return FSurface; }
  // A new representation and new curve extensions for the other surface.
  void SetSurface(TDevelopableSurface* Value);
  TDevelopableSurfaceRepresentation& Representation() const { return *FRepresentation; }
  TDevelopableSurfaceAnalyticsDrawOptions Options() const { return FOptions; }
  void SetOptions(TDevelopableSurfaceAnalyticsDrawOptions Value);

  // Called when the options or the picked ruling change.
  std::function<void()> OnChange;

  // Only while the left button is held: picks the point of the curve nearest the mouse ray
  // (curve 2 on equal screen distances) and the ruling through it.
  void MouseMove(const TAnalyticsMouseState& AShift, int X, int Y, IGraphics& View);
  void Draw(IGraphics& View, TDevelopableSurfaceAnalyticsDrawOptions AOptions);
  void Draw(IGraphics& View) { Draw(View, FOptions); }
  // The standalone contour setup on the representation's station sets; false when cancelled.
  bool DefineContours();

  bool HasCurvePoint() const { return FHasCurvePoint; }
  int CurveIndex() const { return FCurveIndex; }
  double CurveT() const { return FCurveT; }
  const TMVector& CurvePoint() const { return FCurvePoint; }
  const TDevSurfRulingResult& RulingLine() const { return FRulingLine; }
  // The extension of curve 1 or 2 before its start (AAfter false) or after its end.
  TPolyline* Extension(int ACurve, bool AAfter) const;

  // The default options: the rulings, shaded by developability.
  static TDevelopableSurfaceAnalyticsDrawOptions DefaultOptions();

private:
  void Change();
  void BuildRepresentation();
  void BuildCurveExtensions();
  void ClearCurveExtensions();

  TDevelopableSurface* FSurface;
  std::unique_ptr<TDevelopableSurfaceRepresentation> FRepresentation;
  std::unique_ptr<TContours> FContours;
  TDevelopableSurfaceAnalyticsDrawOptions FOptions;
  std::unique_ptr<TPolyline> FExtendMin1, FExtendMin2, FExtendMax1, FExtendMax2;
  bool FHasCurvePoint = false;
  int FCurveIndex = -1;
  double FCurveT = 0;
  TMVector FCurvePoint{0, 0, 0};
  TDevSurfRulingResult FRulingLine;
};

} // namespace hulvane
