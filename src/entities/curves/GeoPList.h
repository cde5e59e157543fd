#pragma once
// The polyline list entity: a set of hull sections or a compartment held as a kernel polyline
// list. When every polyline lies in one transverse plane it offers hydrostatics and section areas
// through a hull representation of the sections; it carries the permeability the compartment
// arrangement reads, and is shown either as its sections or as a compartment outline.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/PolylineList.h"
#include "model/GeometryClasses.h"
#include "model/PastedGeometry.h"
#include "model/operations/GeoDraggable.h"

namespace hulvane {

class TPolylistRepresentation;

class TGeoPList : public TGeoDraggable, public IPastedGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPList", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TPolylineList";
  static constexpr int Icon = 55;

  TGeoPList();
  ~TGeoPList() override;

  TPolylineList& PolyList() const { return *FPolyList; }
  TObject* GetData() const override { return FPolyList.get(); }

  double Permeability() const { return FPermeability; }
  void SetPermeability(double Value);
  bool DrawCompartment() const { return FDrawCompartment; }
  void SetDrawCompartment(bool Value);
  bool DrawDirection() const { return FDrawDirection; }
  void SetDrawDirection(bool Value);
  // The stored index clamped into the list (0 for an empty list).
  int EditLine() const;
  // An index outside the list is ignored.
  void SetEditLine(int Value);
  // The polyline being edited; nullptr for an empty list.
  TPolyline* SelectLine() const;
  TPolylistRepresentation& Representation();
  bool HasRepresentation() const { return FRepresentation != nullptr; }
  bool HasStoredDesignDraught() const { return FHasStoredDesignDraught; }

  void XSort();
  void XSortAndDefineSectionStartPoint();

  // --- entity slots
  using TGeoDraggable::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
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
  int GetNumPoints() const override;
  TRPoint* GetPointObject(int Index) const override;
  TGeometryHighlightGroup GetHighlightGroup() const override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Assign(const TGeometry& AGeometry) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  std::unique_ptr<TPolyline> PlaneIntersectionPoints(const TMPlane& APlane) override;
  void DeleteSelection() override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggable::EndEdit;
  void Evaluate(TCommand& ACommand) override;
  bool ProcessMacroObject(TMacroFile& Macro) override;
  void AssignPastedData(const TObject& AData) override;

  // --- object-menu actions
  void CloseHull(TObject* Sender = nullptr);
  void UnCloseHull(TObject* Sender = nullptr);
  void UnCloseDeck(TObject* Sender = nullptr);
  void ClosePolylines(TObject* Sender = nullptr);
  void UnClosePolylines(TObject* Sender = nullptr);
  void SortByX(TObject* Sender = nullptr);
  void SortByXAndStart(TObject* Sender = nullptr);
  void MakeUniqueSections(TObject* Sender = nullptr);
  // The edit changes the sections (tried on a copy).
  bool EditChangesLines(const std::function<void(TPolylineList&)>& AEdit) const;
  void ReversePoints(TObject* Sender = nullptr);
  // While editing: the edit polyline becomes a polyline entity; with fewer than three polylines
  // the list is exploded. Returns the new entities.
  std::vector<TGeometry*> ExtractSelectedPolyline(TObject* Sender = nullptr);
  // One polyline entity per polyline replaces the list.
  std::vector<TGeometry*> Explode(TObject* Sender = nullptr);
  // Asks for the tolerance; a weld into one polyline replaces the list by a polyline entity
  // (returned), otherwise the welded polylines replace the data (nullptr).
  TGeometry* WeldWithTolerance(TObject* Sender = nullptr);
  void WeldWithTolerance(double ATolerance, TGeometry** AReplacement);
  void ConvertToPointCloud(TObject* Sender = nullptr);
  void ChangeSectionSpacing(TObject* Sender = nullptr);
  void ChangeVertexSpacing(TObject* Sender = nullptr);
  // Asks for the thickness ("0.000" offered); every section offset in its own plane.
  void AddShellThickness(TObject* Sender = nullptr);
  void AddShellThickness(double AThickness);
  // A new polygon list entity (when that class is registered); the list stays.
  TGeometry* GenerateWebFrames(TObject* Sender = nullptr);
  TGeometry* GeneratePolygonMesh(TObject* Sender = nullptr);
  // Two new lists, one for each side of the plane, replace this one; only with a slice dialog.
  std::vector<TGeometry*> Slice(TObject* Sender = nullptr);
  // With contours shown: a new list of the contour lines without their colours.
  TGeometry* ExtractContours(TObject* Sender = nullptr);

  TGMenuItem* MMirrored = nullptr;
  TGMenuItem* MContours = nullptr;
  TGMenuItem* MExtract = nullptr;
  TGMenuItem* MOutLine = nullptr;
  TGMenuItem* MDirection = nullptr;
  TGMenuItem* MExtractLine = nullptr;
  TGMenuItem* MCalSections = nullptr;
  // The section edits of the menu with what each does to the list.
  std::vector<std::pair<TGMenuItem*, std::function<void(TPolylineList&)>>> FLineEditItems;

protected:
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;
  void DoUpdate() override;
  void ChangeHook() override;
  TMaxMin CalculateBoundsBox() override;

private:
  void DrawSections(IGraphics& View, bool ANoColor);
  void DrawEditLines(IGraphics& View, bool AUndraw);
  void ReplaceData(std::unique_ptr<TPolylineList> AData);
  // Inside one update: this entity replaced by ANew (in order); returns the added ones.
  std::vector<TGeometry*> ReplaceSelf(std::vector<std::unique_ptr<TGeometry>> ANew);
  void RefreshFrame();

  bool FHasStoredDesignDraught = false;
  double FStoredDesignDraught = 0;
  std::unique_ptr<TPolylineList> FPolyList;
  bool FDrawDirection = false;
  bool FDrawCompartment = false;
  double FPermeability = 1.0;
  int FEditLine = 0;
  std::unique_ptr<TPolyline> FEditPoly;
  std::unique_ptr<TPolylistRepresentation> FRepresentation;
};

// The dialogs the list's menu opens, installed by the user interface; an empty hook means the
// item does nothing (headless). The slice dialog is the plane unit's (ShowSliceDialog).
struct TPolylineListDialogHooks {
  // Edits the section spacing of the list in place; true when confirmed.
  std::function<bool(TPolylineList& AList)> SectionSpacing;
  // Web depth and thickness; false when cancelled.
  std::function<bool(double& ADepth, double& AThickness)> WebFrames;
  // Segment length, knuckle threshold (radians), cap start, cap end; false when cancelled.
  std::function<bool(double& ASegmentLength, double& AKnuckle, bool& ACapStart, bool& ACapEnd)> PolyMesh;
};
TPolylineListDialogHooks& PolylineListDialogHooks();

// The legacy macro's compartment readers (COMPARTMENT / POLYLIST and CMIRROR), installed by the
// compartment unit; the lines are not handled while they are empty.
struct TPolylineListMacroReaders {
  std::function<void(TMacroFile& Macro, TGeometryList& GeoList)> CreateCompartment;
  std::function<void(TMacroFile& Macro, TGeometryList& GeoList)> CompartmentMirror;
};
TPolylineListMacroReaders& PolylineListMacroReaders();

const TGeometryClassDescriptor& GeoPListClass();

// The multi-selection actions.
void ShowSelectedPolylineListsAsCompartments(TGeometryList& AList, bool ACompartment);
void ShowSelectedPolylineListDirections(TGeometryList& AList, bool AShow);
TGeometry* CombineSelectedPolylineLists(TGeometryList& AList);
std::vector<TGeometry*> ExplodeSelectedPolylineLists(TGeometryList& AList);
void AddSelectedPolylinesToPolylineList(TGeometryList& AList);

} // namespace hulvane
