#pragma once
// The developable surface entity: a developable surface spanned between two B-spline-capable
// curves of the same document, held by reference and rebuilt from the curves whenever one of them
// changes (the file keeps only the curve names and display keys; a new colour or display switch
// rebuilds nothing). It draws through its hull representation, which also gives it contours,
// calculation sections and hydrostatics; the design draught is carried across rebuilds. Deleting
// either curve deletes the surface (undoably). TGeoCreateDevelopableSurface picks the two curves,
// previews the surface and creates the entity.
#include <memory>
#include <string>
#include <vector>

#include "entities/surfaces/DevelopableSurfaceRepresentation.h"
#include "model/GeometryClasses.h"
#include "model/GeometryReferences.h"
#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoDevelopableSurface : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDevelopableSurface", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TDevelopableSurface";
  static constexpr int Icon = 70;

  TGeoDevelopableSurface();
  ~TGeoDevelopableSurface() override;

  TGeometryReference& Curve1() const { return *FCurve1; }
  TGeometryReference& Curve2() const { return *FCurve2; }
  // The surface; nullptr while the curves do not both resolve to B-spline-capable entities.
  TDevelopableSurface* Surface() const { return FSurface.get(); }
  // The representation of the current surface, made on first use.
  TDevelopableSurfaceRepresentation& Representation();
  bool HasRepresentation() const { return FRepresentation != nullptr; }
  // Frees the surface and its representation and builds them again from the curves.
  void RegenerateSurface();
  // How often the surface was rebuilt (for checks of what triggers a rebuild).
  int RegenerationCount() const { return FRegenerations; }

  bool ShadeDevelopability() const { return FShadeDevelopability; }
  void SetShadeDevelopability(bool Value);

  // The names of the entities either curve may be: B-spline-capable, not the other curve.
  std::vector<std::string> EnumerateCurve1() const;
  std::vector<std::string> EnumerateCurve2() const;
  // Undoably re-targets a curve to the entity of that name (nothing when none), then redraws.
  void ChooseCurve(int AIndex, const std::string& AName);

  // --- object-menu actions; each answers the new entity (nullptr when nothing was made)
  TGeometry* CreateCalculationSections(TObject* Sender = nullptr);
  TGeometry* ExtractRulingLines(TObject* Sender = nullptr);
  TGeometry* ExtractDevelopment(TObject* Sender = nullptr);
  TGeometry* ExtractContours(TObject* Sender = nullptr);
  TGeometry* ExtractPolygons(TObject* Sender = nullptr);
  TGeometry* ExtractSurface(TObject* Sender = nullptr);

  TGMenuItem* FOutlineMenu = nullptr;
  TGMenuItem* FParametersMenu = nullptr;
  TGMenuItem* FContourMenu = nullptr;
  TGMenuItem* FMirrorMenu = nullptr;
  TGMenuItem* FExtractContours = nullptr;
  TGMenuItem* FCalSectionsMenu = nullptr;
  TGMenuItem* FShadeDevelopabilityMenu = nullptr;
  TGMenuItem* FExtPolygon = nullptr;
  TGMenuItem* FExtRulingLines = nullptr;
  TGMenuItem* FExtSurface = nullptr;
  TGMenuItem* FExtDevelopment = nullptr;

  // --- entity slots
  using TGeometry::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void Render(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  TObject* GetData() const override { return FSurface.get(); }
  int GetChildCount() const override { return 2; }
  TGeometry* GetChildren(int Index) const override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgSurface; }
  bool GetHasDesignDraught() const override;
  double GetDesignDraught() override;
  void SetDesignDraught(double Value) override;
  THydrostaticsSummary GetHydrostatics() override;
  TSectionsSummary GetSectionArea() override;
  TPolylineList* GetCalculationSections() override;
  THullRepresentation* GetHullRepresentation() override;
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane) override;
  TSectionsSummary EvaluateSectionArea(const TMPlane& Waterplane) override;
  void DrawCalculationSectionCurves(IGraphics& View) override;
  void DrawWaterplane(IGraphics& View) override;
  void DrawCentreOfBuoyancy(IGraphics& View) override;
  // Never purged: without a surface the entity still holds its curves' names.
  bool RequiresPurge() override { return false; }
  void Assign(const TGeometry& AGeometry) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  // The entity offers no exchange data.
  void Query(TGeometryQuery&) override {}

protected:
  void DoUpdate() override;
  void ChangeHook() override;
  TMaxMin CalculateBoundsBox() override;

private:
  void InstallHandlers(TGeometryReference& AReference);
  void DrawItems(IGraphics& View, bool AErase);
  TGeometry* AddExtracted(std::unique_ptr<TGeometry> AEntity);

  std::unique_ptr<TGeometryReference> FCurve1;
  std::unique_ptr<TGeometryReference> FCurve2;
  std::unique_ptr<TDevelopableSurface> FSurface;
  bool FShadeDevelopability = true;
  bool FHasStoredDesignDraught = false;
  double FStoredDesignDraught = 0;
  std::unique_ptr<TDevelopableSurfaceRepresentation> FRepresentation;
  int FRegenerations = 0;
  // The serial ids of the curve entities of the last build (a curve made later at a deleted one's
  // address is another curve), and whether one of them reported a change since.
  uint64_t FBuiltFrom[2] = {0, 0};
  bool FCurvesChanged = true;
};

// The developable surface between two entities, or nullptr unless both have B-spline forms. A
// failure of the construction is written to the console and gives nullptr.
std::unique_ptr<TDevelopableSurface> BuildDevelopableSurface(TGeometry* ACurve1, TGeometry* ACurve2);

class TGeoCreateDevelopableSurface : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCreateDevelopableSurface", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCreateDevelopableSurface(TGeometryList* AList);
  ~TGeoCreateDevelopableSurface() override;
  // Takes one (curve 1) or two (both, with a preview) selected B-spline-capable curves, then
  // clears the list's selection.
  void AfterConstruction() override;

  TGeometry* Curve1() const { return FCurve1; }
  TGeometry* Curve2() const { return FCurve2; }
  // A curve without a B-spline form, or the other curve, counts as none.
  void SetCurve1(TGeometry* Value);
  void SetCurve2(TGeometry* Value);
  // Whether the entity may become curve AIndex: a B-spline form, and not the other curve.
  bool AcceptsCurve(int AIndex, const TGeometry* AGeometry) const;
  // The candidates of each combo box: named ones, the current unnamed choice as "Unnamed ...".
  std::vector<std::pair<std::string, TGeometry*>> EnumerateCurve(int AIndex) const;
  void SelectCurve1() { SelectCurve(1); }
  void SelectCurve2() { SelectCurve(2); }
  TDevelopableSurface* Preview() const { return FSurface.get(); }
  // The referenced entity (nullptr without a preview); the operation finishes.
  TGeometry* CreateDynamicSurface();
  void Cancel() { ResetOperation(dfrFinish); }
  // The developable surface between the two curves taken from the selection.
  bool CompleteWithoutView() override { return CreateDynamicSurface() != nullptr; }

  void SetCursor() override;
  void UpdateFrame() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  // A chosen curve that has left the list is forgotten and the preview rebuilt.
  void HandleMessage(TGeoMessage& AMessage) override;

private:
  void SelectCurve(int AIndex);
  void RegenerateSurface();

  TGeometry* FCurve1 = nullptr;
  TGeometry* FCurve2 = nullptr;
  std::unique_ptr<TDevelopableSurface> FSurface;
};

const TGeometryClassDescriptor& GeoDevelopableSurfaceClass();

} // namespace hulvane
