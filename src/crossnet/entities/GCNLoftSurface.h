#pragma once
// The abstract document entity of a loft surface: an entity whose data is a loft node that yields
// sections, waterlines and buttocks. It draws the three families and their curvature, picks and
// cuts them, answers the hull questions through a hull representation of the loft and resolves
// the loft's node names among the entities of its document. It edits the loft's curves, which it
// shows as its children, and fills the object menu with the loft's actions and display switches.
// Each subclass makes its own loft in its constructor and hands it over with AdoptLoftSurface.
#include <memory>
#include <string>

#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "model/Geometry.h"

namespace hulvane {

class TCNCurve;

class TGeoCNLoftSurface : public TGeometry, public ICNManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNLoftSurface", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeoCNLoftSurface();
  // The loft goes first, then the representation.
  ~TGeoCNLoftSurface() override;

  // --- the node manager
  // The data node of the first entity of the owner list of that name (letter case ignored) whose
  // data is a network node; nullptr without an owner or a match.
  TCNNode* FindNode(const std::string& Name) override;
  // FindNode when it is a curve.
  TCNCurve* FindCurve(const std::string& Name);
  std::unique_ptr<TCNNodes> GetAllNodes() override;
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override;
  void ClearInfo(const TObject* AObjectReference) override;

  // --- identity
  std::string GetName() const override;
  void SetName(const std::string& Value) override;
  TObject* GetData() const override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgNone; }
  TCNLoftSurface* LoftSurface() const { return FLoftSurface.get(); }
  // The hull representation, made on first use by the subclass.
  virtual TCNLoftSurfaceRepresentation* Representation() = 0;

  // --- the loft's curves
  // The curves as children, each as the entity that holds it.
  int GetChildCount() const override;
  TGeometry* GetChildren(int Index) const override;
  // Adds (removes) the document's curve of that name, as one undo step; nothing for a name that
  // is no curve, a curve the loft cannot take (one that would make a cycle), or one already
  // there (not there).
  void AddCurve(const std::string& CurveName);
  void DeleteCurve(const std::string& CurveName);

  // --- drawing flags; each keeps gsContours / gsCurveCurvature in step
  bool GetDrawSections() const { return FDrawSections; }
  bool GetDrawWaterlines() const { return FDrawWaterlines; }
  bool GetDrawButtocks() const { return FDrawButtocks; }
  bool GetDrawSectionCurvature() const { return FDrawSectionCurvature; }
  bool GetDrawWaterlineCurvature() const { return FDrawWaterlineCurvature; }
  bool GetDrawButtockCurvature() const { return FDrawButtockCurvature; }
  bool GetDrawContourColors() const { return FDrawContourColors; }
  void SetDrawSections(bool Value);
  void SetDrawWaterlines(bool Value);
  void SetDrawButtocks(bool Value);
  void SetDrawSectionCurvature(bool Value);
  void SetDrawWaterlineCurvature(bool Value);
  void SetDrawButtockCurvature(bool Value);
  void SetDrawContourColors(bool Value);
  void SetDrawContours(bool Value) override;
  void SetDrawCurveCurvature(bool Value) override;
  void OnToggleSections(TObject* Sender);
  void OnToggleWaterlines(TObject* Sender);
  void OnToggleButtocks(TObject* Sender);
  void OnToggleContourColors(TObject* Sender);

  // --- hull questions
  bool GetHasDesignDraught() const override;
  double GetDesignDraught() override;
  void SetDesignDraught(double Value) override;
  THydrostaticsSummary GetHydrostatics() override;
  TSectionsSummary GetSectionArea() override;
  // Raises "<name> was not generated" for a generated hull whose generation failed.
  TPolylineList* GetCalculationSections() override;
  THullRepresentation* GetHullRepresentation() override { return Representation(); }
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane) override;
  TSectionsSummary EvaluateSectionArea(const TMPlane& Waterplane) override;
  void DrawCalculationSectionCurves(IGraphics& View) override;
  void DrawWaterplane(IGraphics& View) override;
  void DrawCentreOfBuoyancy(IGraphics& View) override;
  bool HasDesignDraughtToSave() const;
  double DesignDraughtToSave() const;
  void SetStoredDesignDraught(double Value);

  // --- picking and cutting
  // The nearest drawn family; the largest finite double when none is drawn.
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  std::unique_ptr<TPolyline> PlaneIntersectionPoints(const TMPlane& APlane) override;

  // --- drawing
  using TGeometry::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void DrawHighlight(IGraphics&) override {}
  // The hull's lines for an exporter: every segment of the sections, waterlines and buttocks, as
  // a B-spline when the request takes curves, else as its evaluated polyline.
  void Query(TGeometryQuery& AGeometryQuery) override;

  void Assign(const TGeometry& AGeometry) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  // The extraction actions and the display switches of the families, mirroring and outline.
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;

  // --- object menu actions
  // A B-spline entity per segment of every section, buttock and waterline, in one update.
  void OnExtractCurves(TObject* Sender);
  // A polyline-list entity of the calculation sections.
  void OnCalculationSections(TObject* Sender);

protected:
  // Takes the loft over: the entity becomes its manager, redraws on its changes and is kept
  // through purges.
  void AdoptLoftSurface(std::unique_ptr<TCNLoftSurface> ALoftSurface);
  // The loft's class header and data block, and reading the block back (the entity takes the
  // loft's name).
  void SaveLoftBlock(std::ostream& F);
  void LoadLoftBlock(std::istream& F);
  // The representation over the loft with a pending draught moved in.
  TCNLoftSurfaceRepresentation* MakeRepresentation();
  // Hands one curve to an export query: as a curve where the query takes curves, else as its
  // polyline; a query that only asks who has something learns it once (AAny).
  void QueryCurve(TGeometryQuery& AGeometryQuery, TBSpline& ACurve, bool AWantsCurves, bool& AAny);
  TMaxMin CalculateBoundsBox() override;
  void DoUpdate() override;
  void ChangeHook() override;
  // Reads the entity's key lines after the loft's block (see the implementation).
  void LoadEntityKeys(std::istream& F);
  // Lines 3 to 14 of the entity's block.
  void SaveEntityKeys(std::ostream& F);

  std::unique_ptr<TCNLoftSurface> FLoftSurface;
  bool FHasStoredDesignDraught = false;
  double FStoredDesignDraught = 0;
  bool FDrawContourColors = true;
  bool FDrawSections = true;
  bool FDrawWaterlines = true;
  bool FDrawButtocks = true;
  bool FDrawSectionCurvature = false;
  bool FDrawWaterlineCurvature = false;
  bool FDrawButtockCurvature = false;
  std::unique_ptr<TCNLoftSurfaceRepresentation> FRepresentation;

private:
  TGMenuItem* FCurvesMenu = nullptr;
  TGMenuItem* FSectionsMenu = nullptr;
  TGMenuItem* FWaterlinesMenu = nullptr;
  TGMenuItem* FButtocksMenu = nullptr;
  TGMenuItem* FMirroredMenu = nullptr;
  TGMenuItem* FColorsMenu = nullptr;
  TGMenuItem* FCalSectionsMenu = nullptr;

  void LoftSurfaceChanged();
  void SetFamilyFlag(bool& AFlag, bool Value);
  void SetCurvatureFlag(bool& AFlag, bool Value);
  void DrawFamilies(IGraphics& View, bool AColours);
};

} // namespace hulvane
