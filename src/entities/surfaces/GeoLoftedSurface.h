#pragma once
// The lofted surface through any number of B-spline curves of the document, kept by reference in
// a list: the fit across the curves and the end conditions are options, the surface is built
// again whenever a curve changes. A deleted curve leaves the list and the loft goes on through
// the others. TGeoCreateLoftedSurface picks the curves (a multi-selector) with a live preview.
#include <memory>
#include <string>

#include "entities/surfaces/ReferencedCurveSurface.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "model/GeometryClasses.h"

namespace hulvane {

std::string LoftFitToText(TLoftFit Value);
// "CHORDLENGTH" anywhere (any letter case) gives lfChordLength, else "NODEFIT" lfGrevilleAbscissa,
// else lfUniform.
TLoftFit TextToLoftFit(const std::string& Text);
std::string EndConditionToText(TLoftEndCondition Value);
TLoftEndCondition TextToEndCondition(const std::string& Text);

class TGeoLoftedSurface : public TGeoReferencedCurveSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoLoftedSurface", &TGeoReferencedCurveSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TLoftedSurface";
  static constexpr int Icon = 157;

  TGeoLoftedSurface();
  ~TGeoLoftedSurface() override;

  TGeometryReferencesList& Curves() const { return *FCurves; }
  TLoftFit LoftFit() const { return FLoftFit; }
  void SetLoftFit(TLoftFit Value);
  TLoftEndCondition FirstEndCondition() const { return FFirstEndCondition; }
  void SetFirstEndCondition(TLoftEndCondition Value);
  TLoftEndCondition LastEndCondition() const { return FLastEndCondition; }
  void SetLastEndCondition(TLoftEndCondition Value);
  bool DrawControlPolygon() const { return FDrawControlPolygon; }
  void SetDrawControlPolygon(bool Value);
  // Undoable: the references at the indices leave the list (the curves stay) and the loft is
  // built again.
  void RemoveCurves(const std::vector<int>& AIndices);

  TObject* GetData() const override { return FForm.Surface.get(); }
  int GetChildCount() const override { return FCurves->Count(); }
  TGeometry* GetChildren(int Index) const override;
  using TGeoReferencedCurveSurface::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

  TGMenuItem* FControlPolygon = nullptr;
  TGMenuItem* FCalSectionsMenu = nullptr;

protected:
  void BuildSurface(TReferencedSurfaceForm& AForm) override;
  bool MeshIsSurface() const override { return false; }
  void CurveEditUpdate(IGraphics& View) override;

private:
  void SetLoftOption(TLoftFit AFit, TLoftEndCondition AFirst, TLoftEndCondition ALast);

  std::unique_ptr<TGeometryReferencesList> FCurves;
  TLoftFit FLoftFit = lfUniform;
  bool FDrawControlPolygon = false;
  TLoftEndCondition FFirstEndCondition = lecNatural;
  TLoftEndCondition FLastEndCondition = lecNatural;
};

// The loft of the curves' B-spline forms, in the given order (curves without one are skipped).
std::unique_ptr<TBSplineSurface> LoftCurveEntities(const std::vector<TGeometry*>& ACurves, TLoftFit AFit,
                                                   TLoftEndCondition AFirst, TLoftEndCondition ALast);

class TGeoCreateLoftedSurface : public TGeoMultiSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCreateLoftedSurface", &TGeoMultiSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCreateLoftedSurface(TGeometryList* AList);
  ~TGeoCreateLoftedSurface() override;

  TBSplineSurface* Preview() const { return FSurface.get(); }
  TLoftFit LoftFit() const { return FLoftFit; }
  void SetLoftFit(TLoftFit Value);
  TLoftEndCondition FirstEndCondition() const { return FFirstEndCondition; }
  void SetFirstEndCondition(TLoftEndCondition Value);
  TLoftEndCondition LastEndCondition() const { return FLastEndCondition; }
  void SetLastEndCondition(TLoftEndCondition Value);
  // The referenced loft of the picks (nullptr below two picks); the operation ends.
  TGeometry* CreateReferenceSurface();
  // A plain B-spline surface entity holding a copy of the preview (nullptr without one).
  TGeometry* CreateSurface();
  void Cancel() { ResetOperation(dfrDefault); }
  // The referenced loft through the sections taken from the selection.
  bool CompleteWithoutView() override { return CreateReferenceSurface() != nullptr; }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateFrame() override;
  void InitialiseOperation() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  std::string OperationName() override { return "Lofted Surface Creation"; }
  bool IsValidGeometry(TGeometry* AGeometry) override;
  void DrawSelection(TGeometry* AGeometry, IGraphics& View) override;
  void SelectionChanged() override;

private:
  void OptionChanged();

  std::unique_ptr<TBSplineSurface> FSurface;
  TLoftFit FLoftFit = lfUniform;
  TLoftEndCondition FFirstEndCondition = lecNatural;
  TLoftEndCondition FLastEndCondition = lecNatural;
};

const TGeometryClassDescriptor& GeoLoftedSurfaceClass();

} // namespace hulvane
