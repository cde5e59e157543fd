#pragma once
// The B-spline surface entity: a control net edited as every net is, plus a knots mode in which
// the net is shown grey with the knot lines and the object menu holds the knot operations;
// knuckles in U and V, the order menu, subdivision and splitting, conversions to and from meshes
// and Bezier patches, the CORNERPOINTSURFACE macro block and the "bsplinesurface" script objects.
#include <functional>
#include <memory>
#include <vector>

#include "entities/surfaces/GeoMesh.h"
#include "kernel/BSplineSurface.h"
#include "model/GeometryClasses.h"
#include "model/PastedGeometry.h"

namespace hulvane {

class TGeoBSurf : public TGeoCustomMesh, public IPastedGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBSurf", &TGeoCustomMesh::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TBSplineSurface";
  static constexpr int Icon = 46;
  static constexpr const char* ConvertQuestion =
      "This operation can only be performed on a BSpline Surface \r\nwith an Open Uniform Knot Vector, Convert the "
      "Surface?";

  TGeoBSurf();
  ~TGeoBSurf() override;

  TBSplineSurface& Surface() const { return *FSurf; }
  bool EditingKnots() const { return FEditingKnots; }
  void SetEditingKnots(bool Value);
  bool InsertingKnot() const { return FInsertingKnot; }
  // Set by the interactive knot operations while they draw the surface themselves.
  void SetInsertingKnot(bool Value) { FInsertingKnot = Value; }

  // --- overrides
  using TGeoCustomMesh::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void DrawEditing(IGraphics& View) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  using TGeoCustomMesh::EndEdit;
  void EndEdit() override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgBSplineSurface; }
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Evaluate(TCommand& ACommand) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  bool CanModifyPoints() override;
  // Always redraws and starts again at line 0, also for the current mode.
  void SetEditMode(TEditMode Value) override;
  void AssignPastedData(const TObject& AData) override;

  // --- object-menu handlers
  void OnEditKnots(TObject* Sender = nullptr);
  // 3..6 sets both orders (open knots), 0 the Bezier knot type.
  void OnSurfaceOrder(int AOrder);
  void OnKnuckleU(TObject* Sender = nullptr);
  void OnKnuckleV(TObject* Sender = nullptr);
  void SubDivideU(TObject* Sender = nullptr);
  void SubDivideV(TObject* Sender = nullptr);
  void OnNormaliseKnotsU(TObject* Sender = nullptr);
  void OnNormaliseKnotsV(TObject* Sender = nullptr);
  void OnNormaliseKnotsBoth(TObject* Sender = nullptr);
  void OnReparameteriseKnots(TObject* Sender = nullptr);
  void OnForceUniformKnots(TObject* Sender = nullptr);
  void OnInsertKnotValue(TObject* Sender = nullptr);
  void OnRaiseOrder(TObject* Sender = nullptr);
  void OnInsertKnotInteractively(TObject* Sender = nullptr);
  void OnSplitInteractively(TObject* Sender = nullptr);
  // Each split returns the new entities (empty when nothing was split).
  std::vector<TGeometry*> OnSplitAtValue(TObject* Sender = nullptr);
  std::vector<TGeometry*> OnSplitAtControlRow(TObject* Sender = nullptr);
  // The surface cut at a parameter in U (ttU) or V (ttV) into two new entities.
  std::vector<TGeometry*> SplitAt(TTType ADirection, double AValue);
  void OnExtractEdges(TObject* Sender = nullptr);
  void OnExtendEdges(TObject* Sender = nullptr);
  TGeometry* OnConvertToSurfaceMesh(TObject* Sender = nullptr);
  TGeometry* OnControlPointsToMesh(TObject* Sender = nullptr);
  std::vector<TGeometry*> ConvertToBezierSegments(TObject* Sender = nullptr);

  // (enabled, checked) of "Knuckle in U" (ttU) or "Knuckle in V" (ttV).
  std::pair<bool, bool> KnuckleState(TTType ADirection) const;
  // Whether "Split at Control Point Row" may act now.
  bool CanSplitAtControlRow() const;

  // The menu items that UpdateObjectMenu checks or enables.
  TGMenuItem* MOutline = nullptr;
  TGMenuItem* MParam = nullptr;
  TGMenuItem* MNormal = nullptr;
  TGMenuItem* MContours = nullptr;
  TGMenuItem* MExtractContours = nullptr;
  TGMenuItem* MCurvature = nullptr;
  TGMenuItem* MCalSections = nullptr;
  TGMenuItem* MMirrored = nullptr;
  TGMenuItem* InsertKnotMenu = nullptr;
  TGMenuItem* MKnotEdit = nullptr;
  TGMenuItem* MUniform = nullptr;
  TGMenuItem* MBreak = nullptr;
  TGMenuItem* MBezier = nullptr;
  TGMenuItem* MStraighten = nullptr;
  TGMenuItem* MStraightenDistribute = nullptr;
  TGMenuItem* KnuckleU = nullptr;
  TGMenuItem* KnuckleV = nullptr;
  TGMenuItem* MSubdivideU = nullptr;
  TGMenuItem* MSubDivideV = nullptr;
  TGMenuItem* FMCo = nullptr;
  TGMenuItem* FMO3 = nullptr;
  TGMenuItem* FMO4 = nullptr;
  TGMenuItem* FMO5 = nullptr;
  TGMenuItem* FMO6 = nullptr;
  TGMenuItem* FMOBezier = nullptr;

protected:
  void DoUpdate() override;
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;

  void ClearMenuFields();
  // The net, its handles and the knot lines of the knots mode.
  void DrawKnotMode(IGraphics& View, bool AColours);
  // The iso-lines of the edited direction's net lines (emU, emV).
  void DrawEditLines(IGraphics& View, bool AColours);
  void ToggleKnuckle(TTType ADirection);
  void UpdateKnuckleMenu();
  // The entity replaced by new surfaces (no name, default colour) inside one update.
  std::vector<TGeometry*> ReplaceBySurfaces(std::vector<std::unique_ptr<TBSplineSurface>> ASurfaces);

  bool FEditingKnots = false;
  bool FInsertingKnot = false;
  TBSplineSurface* FSurf = nullptr; // the same object as FMesh
};

// The dialogs, operations and creator that other units supply; an empty hook answers Cancel.
struct TBSplineSurfaceHooks {
  std::function<bool(TBSplineSurface& ASurface, TTType& ADirection, double& AMin, double& AMax)>
      KnotParameterisationDialog;
  // ASubdivide tells the split dialog from the insert one.
  std::function<bool(TBSplineSurface& ASurface, bool ASubdivide, TTType& ADirection, double& AValue)> KnotValueDialog;
  std::function<bool(TBSplineSurface& ASurface, TTType& ADirection, int& AOrder)> RaiseDegreeDialog;
  // The edge tools of the surface entities.
  std::function<void(TGeoBSurf& AEntity)> ExtractEdges;
  std::function<void(TGeoBSurf& AEntity)> ExtendEdges;
  // "cmdCreateTGeoBSurf": the interactive creator made the editor of the list's view.
  std::function<void(TGeometryList& AList)> Creator;
};
TBSplineSurfaceHooks& BSplineSurfaceHooks();

// An iso-parameter line at each distinct knot of both directions, as wide as the knot is repeated,
// labelled "U=..." or "V=..." at both of its ends.
void DrawSurfaceKnotLines(TBSplineSurface& ASurface, IGraphics& View);

const TGeometryClassDescriptor& GeoBSurfClass();

// The multi-selection conversions, each over the selected entities of the list (last to first).
void ConvertSelectedMeshesToBSplineSurfaces(TGeometryList& AList);
void ConvertSelectedBSplineSurfacesToMeshes(TGeometryList& AList);
void ConvertSelectedBSplineSurfaceNetsToMeshes(TGeometryList& AList);
void ConvertSelectedBSplineSurfacesToBezier(TGeometryList& AList);

} // namespace hulvane
