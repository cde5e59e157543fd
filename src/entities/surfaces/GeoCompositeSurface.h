#pragma once
// The composite surface: several entities of different kinds (surfaces, boxes, polygon lists)
// treated as one hull for drawing and the naval-architecture calculations. It merges no geometry:
// it refers to its members by name and builds one composite hull representation over their own
// data, rebuilt after every change of a member. It is never picked in the view.
#include <memory>
#include <string>
#include <vector>

#include "hydrostatics/representation/CompositeHullRepresentation.h"
#include "model/Geometry.h"
#include "model/GeometryClasses.h"
#include "model/GeometryReferences.h"

namespace hulvane {

class TGeoCompositeSurface : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCompositeSurface", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TCompositeSurface";
  static constexpr int Icon = 158;

  TGeoCompositeSurface();
  ~TGeoCompositeSurface() override;

  TGeometryReferencesList& Surfaces() const { return *FSurfaces; }
  bool DrawNormal() const { return FDrawNormal; }
  void SetDrawNormal(bool Value);
  // The representation over the members that can be represented (built when needed).
  TCompositeHullRepresentation& Representation();
  bool HasStoredDesignDraught() const { return FHasStoredDesignDraught; }
  // Undoable: the members at the indices leave the composite (the entities stay).
  void RemoveMembers(const std::vector<int>& AIndices);
  // Undoable: the document's selected entities other than the composite and its members join it.
  void AddSelectedMembers();
  double StoredDesignDraught() const { return FStoredDesignDraught; }

  // No kernel object of its own: every service goes through the representation.
  TObject* GetData() const override { return nullptr; }
  int GetChildCount() const override { return FSurfaces->Count(); }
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

  using TGeometry::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void DrawRaw(IGraphics&) override {}
  void PreviewDraw(IGraphics& View) override;
  void Render(IGraphics& View) override;
  void DrawCalculationSectionCurves(IGraphics& View) override;
  void DrawWaterplane(IGraphics& View) override;
  void DrawCentreOfBuoyancy(IGraphics& View) override;
  // Never hit: the composite is selected through lists, the tree or scripts.
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;

  // Never purged: while its members have no extent (a revolution without its curve) it still
  // holds their names and comes back with them.
  bool RequiresPurge() override { return false; }
  void HandleMessage(TGeoMessage& AMessage) override;
  // Besides the drawing flags, the object menu's operations: "*.GeneratePolygonMesh",
  // "*.CreateCalculationSections" and "*.ExtractContours" add the new entity and answer it (an
  // empty answer when there was nothing to take).
  void Evaluate(TCommand& ACommand) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;

  // The object menu's operations: a new polygon list entity with the representation's face mesh,
  // a new polyline list entity with its calculation sections, or with its contours (colours
  // cleared). Each is added to the document in one update and returned; nullptr when there is
  // no document or nothing to take.
  TGeometry* GeneratePolygonMesh();
  TGeometry* CreateCalculationSections();
  TGeometry* ExtractContours();

  // The menu items that UpdateObjectMenu enables or ticks.
  TGMenuItem* FExtPolygon = nullptr;
  TGMenuItem* FExtCalSectionsMenu = nullptr;
  TGMenuItem* FExtContours = nullptr;
  TGMenuItem* FOutlineMenu = nullptr;
  TGMenuItem* FParametersMenu = nullptr;
  TGMenuItem* FContourMenu = nullptr;
  TGMenuItem* FCalSectionsMenu = nullptr;
  TGMenuItem* FMirrorMenu = nullptr;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

protected:
  void DoUpdate() override;
  void ChangeHook() override;
  TMaxMin CalculateBoundsBox() override;

private:
  void DrawItems(IGraphics& View, bool ANoColor);
  // AEntity added inside one update of the document; nullptr without one.
  TGeometry* AddDerivedEntity(std::unique_ptr<TGeometry> AEntity);

  std::unique_ptr<TGeometryReferencesList> FSurfaces;
  std::unique_ptr<TCompositeHullRepresentation> FRepresentation;
  bool FDrawNormal = false;
  bool FHasStoredDesignDraught = false;
  double FStoredDesignDraught = 0;
};

const TGeometryClassDescriptor& GeoCompositeSurfaceClass();

} // namespace hulvane
