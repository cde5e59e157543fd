#pragma once
// The blended surface: a Coons patch filling the loop of two to four B-spline curve entities of
// the document, kept by reference in a list, interpolated bilinearly or bicubically. The patch is
// bound to the curves' own B-spline objects, so it lets go of them whenever a curve leaves, and
// the surface goes with any of its curves. TGeoCreateBlendedSurface picks the curves (a
// multi-selector) with a live preview.
#include <memory>
#include <string>
#include <vector>

#include "crossnet/surface/CoonsBoundaryPatch.h"
#include "entities/surfaces/ReferencedCurveSurface.h"
#include "model/GeometryClasses.h"

namespace hulvane {

// The B-spline objects of the entities that are B-spline curve entities, in order.
std::vector<TBSpline*> BlendedBoundaryCurves(const std::vector<TGeometry*>& AEntities);
// The list's selected entities are all B-spline curve entities whose curves close a Coons loop.
bool CanCreateBlendedSurface(TGeometryList& AList);

class TGeoBlendedSurface : public TGeoReferencedCurveSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBlendedSurface", &TGeoReferencedCurveSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TCoonsPatch";
  static constexpr int Icon = 71;

  TGeoBlendedSurface();
  ~TGeoBlendedSurface() override;

  TGeometryReferencesList& Curves() const { return *FCurves; }
  const TCoonsPatch& CoonsPatch() const { return *FCoonsPatch; }
  // The patch's type, read and written directly (no undo record, no redraw).
  TCoonsPatchType PatchType() const { return FCoonsPatch->PatchType(); }
  void SetPatchType(TCoonsPatchType Value) { FCoonsPatch->SetPatchType(Value); }
  // The panel's change of type: undo record, rebuilt at once, redrawn.
  void ChangePatchType(TCoonsPatchType Value);

  TObject* GetData() const override { return FForm.Surface.get(); }
  int GetChildCount() const override { return FCurves->Count(); }
  TGeometry* GetChildren(int Index) const override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

protected:
  void BuildSurface(TReferencedSurfaceForm& AForm) override;
  bool MeshIsSurface() const override { return false; }
  void CurveEditUpdate(IGraphics& View) override;

private:
  // Binds the patch to the curves' B-spline objects when they are no longer the ones it holds;
  // curves that close no loop leave it without a boundary.
  void BindBoundary();

  std::unique_ptr<TGeometryReferencesList> FCurves;
  std::unique_ptr<TCoonsPatch> FCoonsPatch;
};

class TGeoCreateBlendedSurface : public TGeoMultiSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCreateBlendedSurface", &TGeoMultiSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCreateBlendedSurface(TGeometryList* AList);
  ~TGeoCreateBlendedSurface() override;

  // The preview patch (nullptr while the picks close no loop).
  const TCoonsPatch* Preview() const { return FCoonsPatch.get(); }
  bool CanCreate() const { return FCoonsPatch != nullptr; }
  TCoonsPatchType PatchType() const { return FPatchType; }
  void SetPatchType(TCoonsPatchType Value);
  // The referenced surface of the picks; the operation ends and the new entity is selected.
  TGeometry* CreateDynamicSurface();
  // A plain B-spline surface entity holding a copy of the preview (nullptr without one).
  TGeometry* CreateStaticSurface();
  void Cancel() { ResetOperation(dfrDefault); }
  // The referenced blend of the loop taken from the selection.
  bool CompleteWithoutView() override { return CreateDynamicSurface() != nullptr; }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateFrame() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  std::string OperationName() override { return "Blended Surface Creation"; }
  bool IsValidGeometry(TGeometry* AGeometry) override;
  void DrawSelection(TGeometry* AGeometry, IGraphics& View) override;
  void SelectionChanged() override;

private:
  std::unique_ptr<TCoonsPatch> FCoonsPatch;
  TCoonsPatchType FPatchType = cpBiLinear;
};

const TGeometryClassDescriptor& GeoBlendedSurfaceClass();

} // namespace hulvane
