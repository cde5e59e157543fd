#pragma once
// Surfaces that follow curves of the same document. Such an entity keeps no surface data in the
// file: it holds its curves through TGeometryReference objects (by name, bound lazily) and builds
// its B-spline surface or point mesh again whenever a curve changes. TGeoReferencedCurveSurface
// holds what every such surface shares: the built form, the three reactions to the curves'
// reports (invalidated: rebuild lazily; deleted: a reaction the descendant chooses; dragged:
// rebuild at once unless rendered), the design draught carried across rebuilds, the query
// answers, the object menu, and the file helpers for the curve-name and display-key lines.
//
// A failed build never leaves the update: the kernel's message goes to the console once and the
// entity is left without a surface until its curves or options change.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entities/surfaces/GeoSurface.h"
#include "kernel/BSplineSurface.h"
#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoOperation;
class TGeometryList;

// A built surface: a B-spline surface, a point mesh, or neither (never both).
struct TReferencedSurfaceForm {
  std::unique_ptr<TBSplineSurface> Surface;
  std::unique_ptr<TMesh> Mesh;
  void Clear() {
    Surface.reset();
    Mesh.reset();
  }
  bool Empty() const { return !Surface && !Mesh; }
};

// The most rows a build makes across its curves, whatever count a file or a script asks for: a
// mesh costs memory in proportion.
inline constexpr int MaxReferencedSurfaceRows = 1000;

// Runs ABuild on AForm (cleared first); a kernel failure clears the form again and writes its
// message to the console. False when the build failed.
bool BuildReferencedForm(TReferencedSurfaceForm& AForm, const std::function<void(TReferencedSurfaceForm&)>& ABuild);

// The curve's B-spline form (order 4 to start with), or its polyline form.
std::unique_ptr<TBSpline> CurveBSplineForm(TGeometry& ACurve);
std::unique_ptr<TPolyline> CurvePolylineForm(TGeometry& ACurve);
bool HasCurveStyle(const TGeometry* ACurve, TGeomStyle AStyle);

// The text after the first "=" of a line (the whole line without one), cut to 255 characters.
std::string ReferencedLineValue(const std::string& ALine);

// The operation made the editor of the document's view; without a view it stays the list's
// operation editor, not yet finished.
void InstallReferencedSurfaceOperation(TGeometryList& AList, TGeoOperation* AOperation);

// TSurfaceBase is TGeoSurface for surfaces that are only generated, or TGeoEditableSurface for one
// that also has points of its own to drag.
template <class TSurfaceBase>
class TReferencedCurveSurfaceOf : public TSurfaceBase {
public:
  TReferencedCurveSurfaceOf();
  ~TReferencedCurveSurfaceOf() override;

  // The built surface, the built mesh (at most one of them exists).
  TBSplineSurface* BSplineSurface() const { return FForm.Surface.get(); }
  TMesh* SurfaceNet() const { return FForm.Mesh.get(); }
  TObject* GetData() const override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgSurface; }

  // Frees the old form and builds a new one from the curves now (failures reported, not raised).
  void RegenerateSurface();

  // Never purged: without a surface the entity still holds its curves' names and options, and
  // gets its surface back when they resolve again.
  bool RequiresPurge() override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;

  // The menu items that UpdateObjectMenu enables or ticks.
  TGMenuItem* FExtractEdges = nullptr;
  TGMenuItem* FExtendEdges = nullptr;
  TGMenuItem* FExtPolygon = nullptr;
  TGMenuItem* FExtBSurf = nullptr;
  TGMenuItem* FExtMesh = nullptr;
  TGMenuItem* FExtContours = nullptr;
  TGMenuItem* FOutlineMenu = nullptr;
  TGMenuItem* FParametersMenu = nullptr;
  TGMenuItem* FContourMenu = nullptr;
  TGMenuItem* FMirrorMenu = nullptr;
  TGMenuItem* FCurvatureMenu = nullptr;

protected:
  // "Extract Edges..." and "Extend Edges...": the tool started on the owner list with this entity
  // selected; nothing without a B-spline surface.
  void StartEdgeTool(void (*AStart)(TGeometryList&));
  // "Extract Edges...", "Extend Edges..."; then "Generate Polygon Mesh", "Convert to BSpline
  // Surface", "Convert to Mesh", "Extract Contours".
  void AddEdgeToolItems();
  void AddConversionItems();
  // The descendant's build from its curves into AForm (already empty). It may raise.
  virtual void BuildSurface(TReferencedSurfaceForm& AForm) = 0;
  // The curve entities, for snapping (the surface's edges are not offered while one is edited).
  virtual bool IsReferencedCurve(const TGeometryObject* AObject) const;
  // Whether the mesh form, not only the B-spline form, counts as a surface for the menu.
  virtual bool MeshIsSurface() const { return true; }

  void DoUpdate() override;

  // The three reactions installed on a reference the entity owns. The deleting reaction is the
  // descendant's: ADeleting runs after the reference has unbound itself.
  void InstallReferenceHandlers(TGeometryReference& AReference,
                                std::function<void(TGeometry*, TGeometryReference*)> ADeleting);
  // A curve is being dragged: rebuild and redraw in that view, unless the surface is rendered.
  virtual void CurveEditUpdate(IGraphics& View);

  // "Name=", "Color=", "Visible=", then the drawing flags that are on.
  void SaveDisplayKeys(std::ostream& F) const;
  // Key lines up to the first line without a key; the display keys are applied, any other key
  // goes to AOther with its upper-cased key.
  void LoadDisplayKeys(std::istream& F, const std::function<void(const std::string&, const std::string&)>& AOther);

  // After a load: a reference naming the entity itself is emptied and the load fails with
  // "TGeometryReferencesList.Add - Attempting to add owning object to its list of references".
  void RejectSelfReferences(const std::vector<TGeometryReference*>& AReferences);

  TReferencedSurfaceForm FForm;
};

class TGeoReferencedCurveSurface : public TReferencedCurveSurfaceOf<TGeoSurface> {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoReferencedCurveSurface", &TGeoSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// The creator of a surface between two picked curves (both with a polyline form): the curves
// taken from the selection, picking either one in the view, a preview rebuilt on every change,
// and the plain copy of the preview ("Create Surface"). The descendant builds the preview and the
// referenced entity.
class TGeoCreateTwoCurveSurface : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCreateTwoCurveSurface", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCreateTwoCurveSurface(TGeometryList* AList);
  ~TGeoCreateTwoCurveSurface() override;
  // Takes the selected curves (ASingleGivesPreview: one curve already makes a preview), then
  // clears the list's selection.
  void AfterConstruction() override;

  TGeometry* Curve1() const { return FCurve1; }
  TGeometry* Curve2() const { return FCurve2; }
  // A new curve (nullptr unless it has a polyline form) rebuilds the preview and ends picking.
  void SetCurve1(TGeometry* Value);
  void SetCurve2(TGeometry* Value);
  // Entities that may become curve AIndex (1 or 2): a polyline form, and not the other curve.
  bool AcceptsCurve(int AIndex, const TGeometry* AGeometry) const;
  void SelectCurve1() { SelectCurve(1); }
  void SelectCurve2() { SelectCurve(2); }
  const TReferencedSurfaceForm& Preview() const { return FPreview; }
  bool HasPreview() const { return !FPreview.Empty(); }
  // The referenced entity (nullptr without a preview); the operation resets, the entity is selected.
  virtual TGeometry* CreateDynamicSurface() = 0;
  // A plain mesh or B-spline surface entity holding a copy of the preview (nullptr without one).
  virtual TGeometry* CreateStaticSurface();
  virtual void Cancel() { ResetOperation(dfrReset); }
  // The referenced entity on the curves taken from the selection.
  bool CompleteWithoutView() override { return CreateDynamicSurface() != nullptr; }

  void SetCursor() override;
  void UpdateFrame() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  // A chosen curve that has left the list is forgotten and the preview rebuilt.
  void HandleMessage(TGeoMessage& AMessage) override;

protected:
  virtual void RegeneratePreview() = 0;
  virtual bool SingleCurveGivesPreview() const { return false; }
  // Whether the plain copy is selected once added.
  virtual bool SelectsStaticSurface() const { return false; }
  void SelectCurve(int AIndex);
  void CurvesChanged();
  // Names unnamed curves from "Curve1" and "Curve2"; adds AEntity, selects it, resets.
  TGeometry* AddCreated(std::unique_ptr<TGeometry> AEntity, bool ASelect, TGeoDraggableFinishRequest ARequest);
  void NameUnnamedCurves();

  TGeometry* FCurve1 = nullptr;
  TGeometry* FCurve2 = nullptr;
  TReferencedSurfaceForm FPreview;
};

// The curves a panel offers for curve AIndex of the creator: named, visible, accepted ones; the
// current unnamed choice as "Unnamed " + its kind.
std::vector<std::pair<std::string, TGeometry*>> TwoCurveCandidates(TGeoCreateTwoCurveSurface& ACreator, int AIndex);
// The named curves (hidden ones too) with a polyline form other than AExcluded, for entity panels.
std::vector<std::string> ReferencedCurveNames(TGeometryList* AList, const TGeometry* AExcluded, TGeomStyle AStyle);

} // namespace hulvane
