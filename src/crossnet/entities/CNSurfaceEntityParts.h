#pragma once
// The parts that the document entities showing network surface patches share: the network
// surface entity, and the surface union, group and loft fit. Each owns one network node whose
// patches it shows and is that node's manager among the document's entities; they draw the
// patches' overlays, build and update the same object menu, write and read the same display keys
// after the node's block, replace themselves by the patches and hand the patches to exporters.
// The templates take either surface base (the draggable one or the plain one).
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetNode.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/Geometry.h"
#include "model/GeometryFile.h"
#include "model/GeometryMenu.h"
#include "model/GeometrySetTexts.h"

namespace hulvane {

class TCNSurfacePatches;
class TGeometryList;
class TGeometryQuery;
class TSurfaces;

// --- the node manager's look-ups among the entities of a list

// The data of an entity as a network node, without bringing a network surface up to date: the
// manager merely looks for names. nullptr for none.
TCNNode* CNEntityNodeQuiet(TGeometry* AGeometry);
// The node of the first entity of that name (letter case ignored) whose data is a network node;
// nullptr without a list or a match.
TCNNode* CNFindNodeAmong(TGeometryList* AList, const std::string& Name);
// Every network node of the list's entities, in list order; nullptr without a list.
std::unique_ptr<TCNNodes> CNAllNodesAmong(TGeometryList* AList);
// The first entity of the list whose data is the node; nullptr when none.
TGeometry* CNEntityOfNodeAmong(TGeometryList* AList, const TCNNode* ANode);

// The node's part in the messages the entity handles: selecting surfaces selects the entity;
// copying and reference checks reach the node.
void HandleCNNodeMessage(TGeometry& AEntity, TCNNode& ANode, TGeoMessage& AMessage);

// --- replacing the entity by its patches

// Adds the new entities in one list update; answers whether any was made.
bool CNAddNewEntities(TGeometryList& AList, std::vector<std::unique_ptr<TGeometry>> AEntities);
// A B-spline surface entity per B-spline patch (and a Gregory surface entity per Gregory patch
// when AGregory), with 5 x 5 segments when ASegments; whether any was made.
bool CNExplodePatches(TGeometryList& AList, TSurfaces& APatches, bool AGregory, bool ASegments);
// A mesh entity per mesh patch; whether any was made.
bool CNExplodePatchesAsMeshes(TGeometryList& AList, TSurfaces& APatches);
// The class menu's entries that replace every selected entity of the class by its patches.
void AddCNReplaceAllItems(TGMenuItem& SubMenu, TGeometryList& GeoList, TNotifyEvent AExplodeAll,
                          TNotifyEvent AConvertAll);

// --- exporters

// The patches one by one as references named "<name>(<n>)".
void AddCNPatchReferences(TGeometryQuery& AQuery, TGeometry& AEntity, TSurfaces& APatches, const std::string& AName);
// A mesh of every patch when meshes are asked for, else their polygons when those are.
void AddCNPatchDigitised(TGeometryQuery& AQuery, TGeometry& AEntity, TSurfaces& APatches, const std::string& AName);
// The patches that are no surface (n-sided and subdivision patches): a point mesh per sector or
// grid when meshes are asked for, else each patch's polygons (as drawn) when those are; a request
// for surfaces that takes polygons gets the polygons.
void AddCNMeshPatches(TGeometryQuery& AQuery, TGeometry& AEntity, TCNSurfacePatches& ASurface,
                      const std::string& AName);

// The node's box, symmetric in Y when mirrored.
TMaxMin CNMirroredBox(TMaxMin ABox, bool AMirrored);

// --- the object menu

// The object-menu items that are checked or enabled by the entity's state.
struct TCNPatchMenuItems {
  TGMenuItem* Explode = nullptr;
  TGMenuItem* ExplodeAsMeshes = nullptr;
  TGMenuItem* BSurfList = nullptr;
  TGMenuItem* ExtContours = nullptr;
  TGMenuItem* Outline = nullptr;
  TGMenuItem* Parameters = nullptr;
  TGMenuItem* Contours = nullptr;
  TGMenuItem* CalSections = nullptr;
  TGMenuItem* Normal = nullptr;
  TGMenuItem* Curvature = nullptr;
  TGMenuItem* Mirror = nullptr;
};

// What the kinds put into the shared object menu.
struct TCNPatchMenuActions {
  // The items that replace the entity by its patches.
  TNotifyEvent Explode;
  TNotifyEvent ExplodeAsMeshes;
  TNotifyEvent ConvertToBSplineSurfaceList;
  // Adds the kind's items after "Explode as Surface Meshes"; may be empty.
  std::function<void()> AddExtractItems;
  // Adds the kind's section before the display switches; may be empty.
  std::function<void()> AddExportItems;
};

// Adds the shared items after the base's own.
template <class TEntity>
void PopulateCNPatchMenu(TEntity& E, TCNPatchMenuItems& M, const TCNPatchMenuActions& A) {
  E.AddMenuItem("-", {});
  M.Explode = E.AddMenuItem("Explode", A.Explode);
  M.ExplodeAsMeshes = E.AddMenuItem("Explode as Surface Meshes", A.ExplodeAsMeshes);
  if (A.AddExtractItems) A.AddExtractItems();
  E.AddMenuItem("-", {});
  M.BSurfList = E.AddMenuItem("Convert to BSpline Surface List", A.ConvertToBSplineSurfaceList);
  M.ExtContours = E.AddMenuItem("Extract Contours", [&E](TObject* S) { E.OnExtractContours(S); });
  E.AddMenuItem("Create Polygon Mesh", [&E](TObject* S) { E.OnCreatePolygonMesh(S); });
  E.AddMenuItem("Create Calculation Sections", [&E](TObject* S) { E.OnCreateCalculationSections(S); });
  if (A.AddExportItems) A.AddExportItems();
  E.AddMenuItem("-", {});
  M.Outline = E.AddMenuItem("Show Outlines", [&E](TObject* S) { E.ShowOutlineClick(S); });
  M.Parameters = E.AddMenuItem("Show Parameters", [&E](TObject* S) { E.ShowParametersClick(S); });
  M.Contours = E.AddMenuItem("Show Contours", [&E](TObject* S) { E.ShowContoursClick(S); });
  M.CalSections = E.AddMenuItem("Show Calculation Sections", [&E](TObject* S) { E.ShowCalculationSectionsClick(S); });
  M.Normal = E.AddMenuItem("Show Surface Normals", [&E](TObject* S) { E.OnShowSurfaceNormal(S); });
  M.Curvature = E.AddSurfaceAnalysisMenu();
  M.Mirror = E.AddMenuItem("Mirrored", [&E](TObject* S) { E.MirroredClick(S); });
}

// Sets the checks; with AByPatches the replacing items are enabled only for B-spline patches and
// "Extract Contours" only while contours are shown.
template <class TEntity>
void UpdateCNPatchMenu(TEntity& E, const TCNPatchMenuItems& M, bool AByPatches) {
  if (AByPatches) {
    const bool BSpline = E.IsBSplineSurfaces();
    for (TGMenuItem* Item : {M.Explode, M.ExplodeAsMeshes, M.BSurfList})
      if (Item) Item->Enabled = BSpline;
    if (M.ExtContours) M.ExtContours->Enabled = E.DrawContours();
  }
  if (M.Outline) M.Outline->Checked = static_cast<TGeometry&>(E).DrawOutline();
  if (M.Parameters) M.Parameters->Checked = E.DrawParameters();
  if (M.Contours) M.Contours->Checked = E.DrawContours();
  if (M.CalSections) M.CalSections->Checked = E.DrawCalculationSections();
  if (M.Normal) M.Normal->Checked = E.DrawNormal();
  if (M.Curvature) E.UpdateSurfaceAnalysisMenu(*M.Curvature);
  if (M.Mirror) M.Mirror->Checked = E.Mirrored();
}

// --- drawing

// The overlays the entity shows over its representation: outlines, parameter lines, contours,
// surface analysis, calculation sections and normals. AEraseContours (AEraseAnalysis) takes the
// contours (the analysis) away instead of drawing them.
template <class TEntity>
void DrawCNPatchOverlays(TEntity& E, IGraphics& View, bool AEraseContours, bool AEraseAnalysis) {
  if (E.GetCanDrawOutline()) E.DrawOutlineCurves(View);
  if (E.GetCanDrawParameters()) E.DrawParametersCurves(View);
  if (E.GetCanDrawContours()) {
    if (AEraseContours)
      E.UndrawContourCurves(View);
    else
      E.DrawContourCurves(View);
  }
  if (E.GetCanDrawSurfaceCurvature()) {
    if (AEraseAnalysis)
      E.UndrawCurvatureRepresentation(View);
    else
      E.DrawCurvatureRepresentation(View);
  }
  if (E.GetCanDrawCalculationSections()) E.DrawCalculationSectionCurves(View);
  if (E.DrawNormal() && E.ExistingRepresentation()) E.ExistingRepresentation()->DrawNormals(View);
}

// --- the file block

// Writes the block: the tag line, the node's lines (in the document's CR LF), then the display
// keys, the kind's own (AKindKeys, may be empty) after "DrawParameters=". ADraughtOfRepresentation:
// without a stored design draught, the representation's is written.
template <class TEntity>
void SaveCNSurfaceBlock(TEntity& E, std::ostream& F, const std::string& ATag, TCNNode& ANode,
                        const std::function<void()>& AKindKeys, bool ADraughtOfRepresentation) {
  WriteGeoLine(F, "[" + ATag + "]");
  std::ostringstream Block;
  ANode.WriteDataToFile(Block);
  // The network writes its lines with LF; the document's lines end in CR LF.
  F << GeoCRLFText(Block.str());
  if (static_cast<TGeometry&>(E).DrawOutline()) WriteGeoLine(F, "DrawOutline=TRUE");
  if (E.State().Contains(gsParameters)) WriteGeoLine(F, "DrawParameters=TRUE");
  if (AKindKeys) AKindKeys();
  if (E.State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (E.Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  if (E.HasStoredDesignDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(E.GetStoredDesignDraught(), 3));
  else if (ADraughtOfRepresentation && E.GetHasDesignDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(E.ExistingRepresentation()->Draught(), 3));
  if (E.HasColor()) WriteGeoLine(F, "Color=" + ColorToString(E.Color()));
  if (E.Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(E.Visible()));
  WriteGeoLine(F, "");
}

// Reads the node's lines and the display keys after them, up to the block's end; outlines and
// parameter lines are off unless a key turns them on. A key the display does not know goes to
// AKindKey (with the key in capitals), which may be empty.
template <class TEntity>
void LoadCNSurfaceBlock(TEntity& E, std::istream& F, TCNNode& ANode,
                        const std::function<void(const std::string&, const std::string&)>& AKindKey) {
  TGeomStates States = E.State();
  States.Exclude(gsOutline);
  States.Exclude(gsParameters);
  E.SetState(States);
  ANode.ReadDataFromFile(F);
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key || Key->Key.empty()) break;
    const std::string Upper = UpperCase(Key->Key);
    const bool True = UpperCase(Key->Value) == "TRUE";
    States = E.State();
    if (Upper == "DRAWOUTLINE") {
      States.Set(gsOutline, True);
      E.SetState(States);
    } else if (Upper == "DRAWPARAMETERS") {
      States.Set(gsParameters, True);
      E.SetState(States);
    } else if (Upper == "DRAWCONTOURS") {
      States.Set(gsContours, True);
      E.SetState(States);
    } else if (Upper == "MIRRORED") {
      States.Set(gsMirrored, True);
      E.SetState(States);
    } else if (Upper == "DESIGNDRAUGHT") {
      E.SetStoredDesignDraught(TextToFloat(Key->Value));
    } else if (Upper == "COLOR" || Upper == "VISIBLE") {
      ReadGeometryKey(E, *Key);
    } else if (AKindKey) {
      AKindKey(Upper, Key->Value);
    }
  }
}

} // namespace hulvane
