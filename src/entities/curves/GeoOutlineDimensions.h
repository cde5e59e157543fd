#pragma once
// The principal dimensions entity: the block outline of a vessel's main dimensions and its
// characteristic points, drawn and snapped to in the views and edited through the parameter grid
// of its side panel. Its faces stand in for a hull: a polygon representation of them answers
// hydrostatics, section areas, calculation sections and contours like a real hull's, so a
// simple block can be analysed before any surface exists.
#include <memory>
#include <string>

#include "entities/curves/OutlineDimensions.h"
#include "model/Geometry.h"

namespace hulvane {

class TPolygonList;
class TPolygonRepresentation;

class TGeoOutlineDimensions : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoOutlineDimensions", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 165;

  TGeoOutlineDimensions();
  // Sized from another entity: from its hydrostatics when it is a hull with a design draught,
  // else from its bounds box.
  explicit TGeoOutlineDimensions(TGeometry& AExtentsGeometry);
  ~TGeoOutlineDimensions() override;

  TOutlineDimensions& OutlineDimensions() const { return *FOutlineDimensions; }
  TObject* GetData() const override { return FOutlineDimensions.get(); }
  TParameters& Parameters() const { return FOutlineDimensions->Parameters(); }
  // The hull representation of the faces, made on first use.
  TPolygonRepresentation& Representation();
  bool HasRepresentation() const { return FRepresentation != nullptr; }

  bool ScaleBreadthWithLength() const { return FOutlineDimensions->ScaleBreadthWithLength(); }
  void SetScaleBreadthWithLength(bool Value);
  bool ScaleDepthWithBreadth() const { return FOutlineDimensions->ScaleDepthWithBreadth(); }
  void SetScaleDepthWithBreadth(bool Value);
  bool DrawPoints() const { return FDrawPoints; }
  void SetDrawPoints(bool Value);
  void ToggleDrawPoints(TObject* = nullptr) { SetDrawPoints(!FDrawPoints); }

  // A value typed into the side panel's grid for the parameter of that name: one undo step,
  // applied through the dimensions' coupling rules, then the faces are rebuilt and redrawn.
  // False when there is no such parameter.
  bool EditParameter(const std::string& AName, const TParameterValue& AValue);

  // --- object-menu actions; each answers the new entity or nullptr
  TGeometry* CreateCalculationSections(TObject* Sender = nullptr);
  TGeometry* ExtractContours(TObject* Sender = nullptr);
  TGeometry* CreatePolygons(TObject* Sender = nullptr);

  // --- class operations
  // A new entity with the default dimensions, selected alone.
  static TGeometry* CreateEntity(TGeometryList& AList);
  // Only when exactly one entity is selected: a new entity sized from it, selected alone.
  static TGeometry* CreateEntityFromSelected(TGeometryList& AList);

  TGMenuItem* FExtCalcSectionsMenu = nullptr;
  TGMenuItem* FExtContMenu = nullptr;
  TGMenuItem* FCalcSectionsMenu = nullptr;
  TGMenuItem* FContoursMenu = nullptr;
  TGMenuItem* FDrawPointsMenu = nullptr;

  // --- entity slots
  using TGeometry::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void Render(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  bool GetHasDesignDraught() const override { return true; }
  double GetDesignDraught() override { return FOutlineDimensions->Draught(); }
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
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

protected:
  void ChangeHook() override;
  TMaxMin CalculateBoundsBox() override;

private:
  void DrawOutlineAndAnalyses(IGraphics& View, bool AUndraw);
  void FreeRepresentation();

  std::unique_ptr<TOutlineDimensions> FOutlineDimensions;
  std::unique_ptr<TPolygonList> FPolygons;
  std::unique_ptr<TPolygonRepresentation> FRepresentation;
  bool FDrawPoints = true;
};

const TGeometryClassDescriptor& GeoOutlineDimensionsClass();

} // namespace hulvane
