#pragma once
// The two bases of surface entities: TGeoSurface for surfaces that are generated or only shown,
// TGeoDraggableSurface for surfaces whose control points are dragged. Both wrap a kernel surface
// (a TSurface or a TSurfaces list) that the descendant owns and returns as its data, and build
// from it, on first use, a surface hull representation that draws, picks, analyses and carries
// the design draught. The shared behaviour lives in TSurfaceEntityOf; the two classes differ only
// where noted there.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "hydrostatics/representation/SurfaceRepresentation.h"
#include "kernel/Surface.h"
#include "model/Geometry.h"
#include "model/operations/GeoDraggable.h"

namespace hulvane {

class TGeometrySnapInfo;
class TMesh;
class TBSplineSurface;
class TGregorySurface;

enum TGeoSurfaceAnalysisMode : uint8_t {
  amOff,
  amIsophotes,
  amGaussianCurvature,
  amMeanCurvature,
  amPrincipleCurvature
};

// The shared half of the two surface bases. ADraggable selects the draggable twin's rules.
template <class TBase, bool ADraggable>
class TSurfaceEntityOf : public TBase {
public:
  TSurfaceEntityOf();
  ~TSurfaceEntityOf() override;

  // The surface data object: the entity's data unless a descendant says otherwise.
  virtual TObject* PolySurface() const { return this->GetData(); }
  // The representation, built on first use. Raises for data of the wrong kind.
  virtual TSurfaceAnalysisRepresentation* GetRepresentation();
  // The representation as it stands, without building it.
  TSurfaceAnalysisRepresentation* ExistingRepresentation() const { return FRepresentation.get(); }

  // --- hull services
  // Raises when the entity holds no surface that may be measured (a generated surface whose
  // last generation failed); called first by every measuring service below.
  virtual void RequireMeasurable() {}
  bool GetHasDesignDraught() const override;
  double GetDesignDraught() override;
  void SetDesignDraught(double Value) override;
  THydrostaticsSummary GetHydrostatics() override;
  TSectionsSummary GetSectionArea() override;
  TPolylineList* GetCalculationSections() override;
  THullRepresentation* GetHullRepresentation() override;
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane) override;
  TSectionsSummary EvaluateSectionArea(const TMPlane& Waterplane) override;
  void AsSurfaces(TSurfaces& ASurfaces) override;

  // --- the design draught that waits for the representation
  void SetStoredDesignDraught(double Value);
  bool HasStoredDesignDraught() const;
  double GetStoredDesignDraught() const;

  // --- drawing switches of the surface itself
  bool DrawNormal() const { return FDrawNormal; }
  void SetDrawNormal(bool Value);
  TGeoSurfaceAnalysisMode SurfaceAnalysisMode() const { return FSurfaceAnalysisMode; }
  void SetSurfaceAnalysisMode(TGeoSurfaceAnalysisMode Value);
  void SetDrawSurfaceCurvature(bool Value) override;

  // --- drawing routines for the descendants
  void DrawCurvatureRepresentation(IGraphics& View);
  void UndrawCurvatureRepresentation(IGraphics& View);
  void DrawOutlineCurves(IGraphics& View);
  void DrawParametersCurves(IGraphics& View);
  void DrawContourCurves(IGraphics& View);
  void UndrawContourCurves(IGraphics& View);
  void DrawCalculationSectionCurves(IGraphics& View) override;
  void DrawWaterplane(IGraphics& View) override;
  void DrawCentreOfBuoyancy(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  void Render(IGraphics& View) override;
  using TBase::Render;

  // --- menus
  TGMenuItem* AddSurfaceAnalysisMenu();
  void UpdateSurfaceAnalysisMenu(TGMenuItem& Item);
  void OnGaussianCurvature(TObject* = nullptr) { SetSurfaceAnalysisMode(amGaussianCurvature); }
  void OnMeanCurvature(TObject* = nullptr) { SetSurfaceAnalysisMode(amMeanCurvature); }
  void OnPrincipleCurvature(TObject* = nullptr) { SetSurfaceAnalysisMode(amPrincipleCurvature); }
  void OnIsophotes(TObject* = nullptr) { SetSurfaceAnalysisMode(amIsophotes); }
  void OnAnalysisOff(TObject* Sender = nullptr);
  void OnShowSurfaceNormal(TObject* = nullptr) { SetDrawNormal(!FDrawNormal); }
  void OnCreatePolygonMesh(TObject* Sender = nullptr);
  void OnExtractContours(TObject* Sender = nullptr);
  void OnCreateCalculationSections(TObject* Sender = nullptr);

  // --- representation callbacks
  TContours* SupplyContoursToRepresentation();
  int SupplySurfaceCountToRepresentation();

  // --- entity overrides
  void HandleMessage(TGeoMessage& AMessage) override;
  void Evaluate(TCommand& ACommand) override;
  void Assign(const TGeometry& AGeometry) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;

protected:
  void DoUpdate() override;
  void ChangeHook() override;
  // The lines a pick tests, chosen by what is drawn; none when nothing can be hit. AUseBase: the
  // entity's own test applies instead (a draggable surface never builds a representation to pick).
  TPolylineList* PickedLines(bool& AUseBase);
  // A representation of a kind of the descendant's own over the surface data, or none for the
  // plain one the data's kind calls for.
  virtual std::unique_ptr<TSurfacesRepresentation> MakeOwnRepresentation() { return nullptr; }

  bool FDrawNormal = false;
  TGeoSurfaceAnalysisMode FSurfaceAnalysisMode = amOff;
  bool FHasStoredDesignDraught = false;
  double FStoredDesignDraught = 0;
  std::unique_ptr<TSurfaceAnalysisRepresentation> FRepresentation;
};

// A generated surface: drawn from its representation, which also gives its extent.
template <class TBase>
class TGeneratedSurfaceOf : public TSurfaceEntityOf<TBase, false> {
public:
  using TBase::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;

protected:
  TMaxMin CalculateBoundsBox() override;
};

class TGeoSurface : public TGeneratedSurfaceOf<TGeometry> {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSurface", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // A surface entity whose data is a point mesh (B-spline surfaces included).
  static bool CanConvertToSurface(const TGeometry& AGeometry);
  // The multi-selection handlers; each acts on the list the menu item carries and does nothing
  // for any other sender.
  static void OnConvertToSurface(TObject* Sender);
  static void OnConvertToMesh(TObject* Sender);
  static void OnCreatePolygons(TObject* Sender);
};

class TGeoDraggableSurface : public TSurfaceEntityOf<TGeoDraggable, true> {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDraggableSurface", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// A generated surface that also has points of its own the user drags in the view (the axis of a
// surface of revolution): it is drawn, picked and brought up to date like any generated surface,
// and is edited through the draggable protocol. Its kind counts as a draggable surface.
class TGeoEditableSurface : public TGeneratedSurfaceOf<TGeoDraggable> {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoEditableSurface", &TGeoDraggableSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// The surface data object of a surface entity of any of the three kinds (nullptr for any other
// entity or a surface without data).
bool IsSurfaceEntityObject(const TGeometry* AGeometry);
TObject* SurfaceEntityData(const TGeometry& AGeometry);

// The multi-selection submenu of a generated surface class: "Convert to Surfaces" and
// "Convert to Surfaces Meshes..." when every selected entity is of exactly that class and
// convertible, "Create Polygons" when every selected entity is of exactly that class.
void PopUpSurfaceMenu(const TGeometryClassDescriptor& AClass, TGMenuItem& SubMenu, TGeometryList& GeoList);
// The entity replaced by a B-spline surface entity (its data is a B-spline surface) or a mesh
// entity holding a copy of its net, with its name and colour, at the end of the list. False when
// nothing was replaced (no net, no list, or the new entity's class is not registered).
bool ConvertEntityToSurface(TGeometry& Entity);
bool ConvertEntityToMesh(TGeometry& Entity);

// Edge snapping of surface entities: the point of each boundary edge (and of its mirror image)
// nearest the mouse ray, and, when that point is within the snap radius, the edge's crossings with
// the query's intersection planes.
void AddMeshEdgeSnapPoints(const TMesh& AMesh, TGeometrySnapInfo& ASnapInfo, TGeometry& AEntity);
void AddSurfaceEdgeSnapPoints(const TBSplineSurface& ASurface, TGeometrySnapInfo& ASnapInfo, TGeometry& AEntity);
void AddSurfaceEdgeSnapPoints(const TGregorySurface& ASurface, TGeometrySnapInfo& ASnapInfo, TGeometry& AEntity);

// "Extract Edges" of a four-sided surface entity: one curve entity per boundary edge, made by
// AMakeEdge and named "<surface>.MinUEdge", "MinVEdge", "MaxUEdge", "MaxVEdge" (without the prefix
// when the surface has no name), added to ASurface's list in one update and drawn. Empty when the
// surface is in no list.
std::vector<TGeometry*> AddSurfaceEdgeEntities(TGeometry& ASurface,
                                               const std::function<std::unique_ptr<TGeometry>(TSurfaceEdge)>& AMakeEdge);

// A surface's bounds box widened, when AMirrored, to hold its image in the centre plane too
// (Y made symmetric about zero).
TMaxMin MirroredSurfaceBox(TMaxMin ABox, bool AMirrored);

// The keys after the data block of a dragged surface entity in a .geo file: "Name",
// "DrawOutline" (only where AWithOutline), "DrawParameters", "DrawContours", "Mirrored",
// "DesignDraught", "Color" and "Visible", each only when it differs from the default, then the
// closing empty line. The reader takes them in any order, ignores unknown keys and stops at the
// first line that is not a key.
void WriteDraggableSurfaceKeys(std::ostream& F, const TGeoDraggableSurface& ASurface, bool AWithOutline);
void ReadDraggableSurfaceKeys(std::istream& F, TGeoDraggableSurface& ASurface, bool AWithOutline);

} // namespace hulvane
