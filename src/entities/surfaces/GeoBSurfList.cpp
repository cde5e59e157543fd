/*
 * Keeps several B-spline patches in one drawing entity, so they are transformed, drawn, snapped
 * to, scripted and saved together. The entity owns a surface list, and menu handlers, script
 * commands and the file loader change that list and then call GeometryChange. A class descriptor
 * supplies the context menu for a selection and the script command that creates an empty entity.
 * Free functions build list entities from selected surfaces or lists and break lists up again,
 * with their additions to the document bracketed in one update. Handlers that replace the entity
 * delete it as their last step, so the order inside them matters.
 */
#include "entities/surfaces/GeoBSurfList.h"

#include <cctype>
#include <sstream>
#include <string>
#include <utility>

#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoMesh.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "kernel/PolygonList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "script/Parser.h"
#include "script/kernel/KernelScripting.h"

namespace hulvane {

namespace {

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char above 127 can have.
std::string BSurfListUpper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// Compares descriptor addresses, so an entity of a derived class does not match. The static_casts
// on selected entities further down rely on this exact match.
bool BSurfListIsExactly(const TGeometry* G, const TClassDescriptor& AClass) {
  return G != nullptr && &G->ClassType() == &AClass;
}

// The selected entities of exactly the class, in document order.
std::vector<TGeometry*> BSurfListSelected(TGeometryList& AList, const TClassDescriptor& AClass) {
  std::vector<TGeometry*> Result;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G->Selected() && BSurfListIsExactly(G, AClass)) Result.push_back(G);
  }
  return Result;
}

// The new entity belongs to the caller until a geometry list takes it through Add. GeometryChange
// runs after the patch is assigned, so it sees the final surface.
std::unique_ptr<TGeoBSurf> BSurfListPatchEntity(const TBSplineSurface& APatch) {
  auto Entity = std::make_unique<TGeoBSurf>();
  Entity->Surface().Assign(APatch);
  Entity->GeometryChange(false);
  return Entity;
}

std::unique_ptr<TGeoMesh> BSurfListMeshEntity(const TMesh& ANet) {
  auto Entity = std::make_unique<TGeoMesh>();
  Entity->Mesh().Assign(ANet);
  Entity->GeometryChange(false);
  return Entity;
}

// Runs the work inside one document update, closed also when it fails.
template <class F>
void BSurfListInUpdate(TGeometryList& AList, F Work) {
  // Callers put every addition inside Work, so a run that adds many entities still opens and
  // closes a single update.
  AList.BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    Work();
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  // This call stands outside the try block. If it threw from inside, the handler would call
  // EndUpdate a second time.
  AList.EndUpdate(false);
}

// The selected entities replaced by the new list entity, in one update; nothing happens without a
// selected entity of the class.
TGeometry* BSurfListReplaceSelection(TGeometryList& AList, const TClassDescriptor& AClass,
                                     const std::function<void(TGeometry&, TBSplineSurfaceList&)>& Collect) {
  const std::vector<TGeometry*> Sources = BSurfListSelected(AList, AClass);
  if (Sources.empty()) return nullptr;
  // The entity is filled before the update opens. If Collect throws, the unique_ptr frees the
  // half-built entity and the document has not been touched.
  auto Entity = std::make_unique<TGeoBSurfList>();
  for (TGeometry* G : Sources) Collect(*G, Entity->SurfList());
  Entity->GeometryChange(false);
  TGeometry* Added = nullptr;
  BSurfListInUpdate(AList, [&] {
    // Collect has already read the sources by now, so nothing here uses them after the selection
    // is cleared.
    AList.ClearSelection();
    Added = AList.Add(std::move(Entity));
  });
  // Drawing waits until the update has been closed. Added is a plain pointer, because ownership
  // went to the list with the move.
  if (Added != nullptr) Added->Draw();
  return Added;
}

// Adds one entity per patch of each selected list, in document order and then patch order: lists
// with 3 and 2 patches give five entities. The sources are collected first because Add changes the
// list that would otherwise be iterated.
template <class Make>
std::vector<TGeometry*> BSurfListExplodeSelection(TGeometryList& AList, Make MakeEntity) {
  const std::vector<TGeometry*> Sources = BSurfListSelected(AList, TGeoBSurfList::ClassInfo);
  std::vector<TGeometry*> Added;
  if (Sources.empty()) return Added;
  BSurfListInUpdate(AList, [&] {
    for (TGeometry* G : Sources) {
      const TBSplineSurfaceList& Patches = static_cast<TGeoBSurfList*>(G)->SurfList();
      for (int I = 0; I < Patches.Count(); ++I) Added.push_back(AList.Add(MakeEntity(*Patches.GetSurface(I))));
    }
    // Has to follow the loop, which still reads the patches of the selected entities.
    AList.ClearSelection();
  });
  AList.Redraw();
  return Added;
}

class TGeoBSurfListClass : public TGeometryClassOf<TGeoBSurfList> {
public:
  std::string DataClassName() const override { return TGeoBSurfList::DataClass; }
  int IconIndex() const override { return TGeoBSurfList::Icon; }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    // Both "all" flags start true and are only ever cleared, so Any is needed to tell an empty
    // selection from a uniform one. With two surfaces and one list selected, the list clears
    // AllSurfaces and the surfaces clear AllLists, and no items are added.
    bool Any = false, AllSurfaces = true, AllLists = true;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (!G->Selected()) continue;
      Any = true;
      AllSurfaces = AllSurfaces && BSurfListIsExactly(G, TGeoBSurf::ClassInfo);
      AllLists = AllLists && BSurfListIsExactly(G, TGeoBSurfList::ClassInfo);
    }
    if (!Any) return;
    TGeometryList* List = &GeoList;
    auto Item = [&](const std::string& Caption, std::function<void(TGeometryList&)> Action) {
      TNotifyEvent Click;
      // Without an Action the click event stays empty, which is how separators are made. The
      // handler captures Action by value because it runs after this function has returned, and it
      // takes the geometry list from the clicked item.
      if (Action)
        Click = [Action](TObject* S) {
          auto* MenuItem = dynamic_cast<TGMenuItem*>(S);
          if (MenuItem != nullptr && MenuItem->FList != nullptr) Action(*MenuItem->FList);
        };
      SubMenu.Add(CreateGeoMenuItem(Caption, List, Click));
    };
    if (AllSurfaces) {
      // The separator is left out when the menu is still empty, so the menu never starts with one.
      if (SubMenu.Count() > 0) Item("-", nullptr);
      Item("Create BSpline Surface List", [](TGeometryList& L) { CreateBSplineSurfaceListFromSelection(L); });
    } else if (AllLists) {
      if (SubMenu.Count() > 0) Item("-", nullptr);
      Item("Combine BSpline Surface Lists", [](TGeometryList& L) { CombineSelectedBSplineSurfaceLists(L); });
      Item("Explode", [](TGeometryList& L) { ExplodeSelectedBSplineSurfaceLists(L); });
      Item("Explode as Surface Meshes", [](TGeometryList& L) { ExplodeSelectedBSplineSurfaceListsAsMeshes(L); });
    }
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    // An identifier query only asks what a name stands for, so it is answered, or left unanswered,
    // without creating anything. The comparison ignores case.
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && BSurfListUpper(ACommand.First()->Name()) == "BSPLINESURFACELIST")
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("bsplinesurfacelist", Created, false)) {
      auto Entity = std::make_unique<TGeoBSurfList>();
      // Style is read, extended and written back, so the styles set by the constructor stay. This
      // happens before Add, while the entity is still held here.
      TGeomStyles Styles = Entity->Style();
      Styles.Include(gsDoNotPurge);
      Entity->SetStyle(Styles);
      TGeometry* Added = GeoList.Add(std::move(Entity));
      ACommand.Return(MakeAlias(&GeoList, Added));
    }
  }
};

} // namespace

// The function-local static is built on the first call, so other static initialisers can use it,
// and its address stays the same for the whole run.
const TGeometryClassDescriptor& GeoBSurfListClass() {
  static const TGeoBSurfListClass Class;
  return Class;
}

// One shared, changeable set for the program. The edge handlers test each hook before calling it,
// so an unassigned hook turns the menu item into a no-op.
TBSplineSurfaceListHooks& BSplineSurfaceListHooks() {
  static TBSplineSurfaceListHooks Hooks;
  return Hooks;
}

const TGeometryClassDescriptor& TGeoBSurfList::GeometryClass() const { return GeoBSurfListClass(); }

// A new entity shows outlines and parameter lines by default. Load has to clear both states first,
// because Save writes their keys only when they are on.
TGeoBSurfList::TGeoBSurfList() : FSurfList(std::make_unique<TBSplineSurfaceList>()) {
  TGeomStates States = State();
  States.Include(gsOutline);
  States.Include(gsParameters);
  SetState(States);
  TGeomStyles Styles = Style();
  for (TGeomStyle S : {gsCopy, gsTransform, gsRender, gsHasBSplineSurface}) Styles.Include(S);
  SetStyle(Styles);
}

TGeoBSurfList::~TGeoBSurfList() = default;

IGeometryEditFrame* TGeoBSurfList::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TBSplineSurfaceListFrame", *this, AOwner);
}

void TGeoBSurfList::DoTransform(const TMMatrix& AMatrix) { FSurfList->Transform(AMatrix); }

void TGeoBSurfList::DoTransformFunction(const TTransformationFunction& ATransformation) {
  FSurfList->Transform(ATransformation);
}

// --- object menu

void TGeoBSurfList::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  // The base class adds its items first. The items stored in fields here are those that
  // UpdateObjectMenu later enables or checks; the others stay as they were created.
  TGeoSurface::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddMenuItem("Swap U/V Knot Vectors", [this](TObject* S) { OnSwapUVKnotVectors(S); });
  AddMenuItem("-", {});
  AddMenuItem("Extract Edges...", [this](TObject* S) { OnExtractEdges(S); });
  AddMenuItem("Extend Edges...", [this](TObject* S) { OnExtendEdges(S); });
  AddMenuItem("-", {});
  FBezierMenu = AddMenuItem("Convert to Bezier Segments", [this](TObject* S) { OnConvertToBezierSegments(S); });
  AddMenuItem("Explode", [this](TObject* S) { OnExplode(S); });
  AddMenuItem("Explode as Surface Meshes", [this](TObject* S) { OnExplodeAsSurfaceMeshes(S); });
  AddMenuItem("-", {});
  FExtContours = AddMenuItem("Extract Contours", [this](TObject* S) { OnExtractContours(S); });
  AddMenuItem("Create Polygon Mesh", [this](TObject* S) { OnCreatePolygonMesh(S); });
  FExtCalSectionsMenu =
      AddMenuItem("Create Calculation Sections", [this](TObject* S) { OnCreateCalculationSections(S); });
  AddMenuItem("-", {});
  FOutLineMenu = AddMenuItem("Show Outlines", [this](TObject* S) { ShowOutlineClick(S); });
  FParametersMenu = AddMenuItem("Show Parameters", [this](TObject* S) { ShowParametersClick(S); });
  FContourMenu = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  FCalSectionsMenu = AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  FNormalMenu = AddMenuItem("Show Surface Normals", [this](TObject* S) { OnShowSurfaceNormal(S); });
  FCurvatureMenu = AddSurfaceAnalysisMenu();
  FMirrorMenu = AddMenuItem("Mirrored", [this](TObject* S) { MirroredClick(S); });
}

void TGeoBSurfList::UpdateObjectMenu(TGMenuItem&) {
  const bool SectionArea = Style().Contains(gsHasSectionArea);
  // Each field is tested because it is null until PopulateObjectMenu has assigned it.
  if (FExtContours) FExtContours->Enabled = DrawContours();
  if (FExtCalSectionsMenu) FExtCalSectionsMenu->Enabled = SectionArea;
  if (FBezierMenu) {
    // Only patches that are not yet single Bezier segments can be split.
    bool Splittable = false;
    // Stops at the first patch that is not a single Bezier segment. An empty list leaves
    // Splittable false, so the item is greyed.
    for (int I = 0; I < FSurfList->Count() && !Splittable; ++I)
      Splittable = !FSurfList->GetSurface(I)->IsBezierSurface();
    FBezierMenu->Enabled = Splittable;
  }
  if (FOutLineMenu) {
    // With neither parameters nor contours shown the item is greyed, so the outline cannot be
    // switched off from the menu then.
    FOutLineMenu->Enabled = DrawParameters() || DrawContours();
    FOutLineMenu->Checked = DrawOutline() || GetCanDrawOutline();
  }
  if (FParametersMenu) FParametersMenu->Checked = DrawParameters();
  if (FContourMenu) FContourMenu->Checked = DrawContours();
  if (FCalSectionsMenu) {
    FCalSectionsMenu->Checked = DrawCalculationSections();
    FCalSectionsMenu->Enabled = SectionArea;
  }
  if (FNormalMenu) FNormalMenu->Checked = FDrawNormal;
  if (FCurvatureMenu) UpdateSurfaceAnalysisMenu(*FCurvatureMenu);
  if (FMirrorMenu) FMirrorMenu->Checked = Mirrored();
}

void TGeoBSurfList::OnSwapUVKnotVectors(TObject*) {
  // Undo and undraw come before the loop because they concern the surfaces as they were; after
  // FlipUV the old shape is gone.
  ModifyUndo();
  Undraw();
  for (int I = 0; I < FSurfList->Count(); ++I) FSurfList->GetSurface(I)->FlipUV();
  GeometryChange(true);
  Redraw();
}

void TGeoBSurfList::OnExtractEdges(TObject*) {
  if (BSplineSurfaceListHooks().ExtractEdges) BSplineSurfaceListHooks().ExtractEdges(*this);
}

void TGeoBSurfList::OnExtendEdges(TObject*) {
  if (BSplineSurfaceListHooks().ExtendEdges) BSplineSurfaceListHooks().ExtendEdges(*this);
}

void TGeoBSurfList::OnConvertToBezierSegments(TObject*) {
  // Knots are brought up to date before the copy is taken, so the split works on current knot
  // vectors.
  for (int I = 0; I < FSurfList->Count(); ++I) FSurfList->GetSurface(I)->CalcKnots();
  // Built on a copy first: a patch that cannot be split leaves the list as it was.
  std::unique_ptr<TBSplineSurfaceList> Split = FSurfList->Copy();
  Split->SplitIntoPatches();
  // Only reached when the split succeeded, so a failing one leaves neither an undo step nor an
  // undrawn entity behind.
  ModifyUndo();
  Undraw();
  FSurfList->Assign(*Split);
  // Drops the representation made from the unsplit patches, so it cannot be used for the new ones.
  FRepresentation.reset();
  GeometryChange(true);
  Redraw();
}

std::vector<TGeometry*> TGeoBSurfList::OnExplode(TObject*) {
  std::vector<TGeometry*> Added;
  // The owner is kept in a local because the update is closed through it after this entity has
  // been freed. Without an owner nothing is added and the entity stays.
  TGeometryList* List = Owner();
  if (List == nullptr) return Added;
  BSurfListInUpdate(*List, [&] {
    for (int I = 0; I < FSurfList->Count(); ++I) {
      TGeometry* G = List->Add(BSurfListPatchEntity(*FSurfList->GetSurface(I)));
      G->Draw();
      Added.push_back(G);
    }
    DeleteSelf(); // frees this entity: nothing of it is used below
  });
  return Added;
}

std::vector<TGeometry*> TGeoBSurfList::OnExplodeAsSurfaceMeshes(TObject*) {
  std::vector<TGeometry*> Added;
  TGeometryList* List = Owner();
  if (List == nullptr) return Added;
  BSurfListInUpdate(*List, [&] {
    for (int I = 0; I < FSurfList->Count(); ++I) {
      TBSplineSurface* Patch = FSurfList->GetSurface(I);
      // SurfaceMesh samples the patch, so its knots are recalculated first.
      Patch->CalcKnots();
      std::unique_ptr<TMesh> Sampled = Patch->SurfaceMesh();
      // A patch that yields no mesh is skipped, so the result can hold fewer entities than the
      // list had patches.
      if (Sampled) Added.push_back(List->Add(BSurfListMeshEntity(*Sampled)));
    }
    DeleteSelf(); // frees this entity: nothing of it is used below
  });
  return Added;
}

// --- snapping, commands and queries

void TGeoBSurfList::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  // stSurfaceList is the gate for the whole entity; the point and edge options only count when it
  // is set too.
  if (!Options.Contains(stSurfaceList)) return;
  if (Options.Contains(stPoint)) {
    for (int I = 0; I < FSurfList->Count(); ++I) {
      TBSplineSurface* S = FSurfList->GetSurface(I);
      const int NU = S->NumU(), NV = S->NumV();
      // An empty net has no corners, and NU - 1 or NV - 1 would index -1.
      if (NU < 1 || NV < 1) continue;
      // The four corners of the control net: for 4 by 3 points these are (0,0), (3,0), (0,2) and
      // (3,2). A net with a single row or column yields the same point twice.
      for (auto [U, V] : {std::pair{0, 0}, std::pair{NU - 1, 0}, std::pair{0, NV - 1}, std::pair{NU - 1, NV - 1}})
        ASnapInfo.AddSnapPoint(*S->GetPoint(U, V), stPoint, this);
    }
  }
  if (Options.Contains(stSurfaceEdge)) {
    TMVector Position;
    if (PickBSplineSurfaceEdge(ASnapInfo.ScreenPoint(), *FSurfList, ASnapInfo.View(), Position))
      ASnapInfo.AddSnapPoint(Position, stSurfaceEdge, this);
  }
}

void TGeoBSurfList::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  // Handles commands on an alias of one patch, such as the one returned for an index below.
  // Contains makes sure the patch is in this list. Once it is, the command goes no further, even
  // if the patch evaluator did not handle it.
  if (ACommand.MatchAlias(this)) {
    auto* Patch = dynamic_cast<TBSplineSurface*>(ACommand.GetComponent(0)->Alias().Instance);
    if (Patch != nullptr && FSurfList->Contains(Patch)) {
      if (EvaluateBSplineSurface(ACommand, *Patch)) GeometryChange(false);
      return;
    }
  }
  TGeoSurface::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  // A lone index returns an alias to that patch. Indices start at 0, so three patches accept 0 to
  // 2. An empty list gives an upper bound of -1, which no index can meet.
  if (ACommand.Count() == 1 && ACommand.Match("*[i]") == cmMatchAll) {
    TCommandComponent& First = *ACommand.GetComponent(0);
    if (!First.RangeCheck(int32_t{0}, int32_t{FSurfList->Count() - 1}, 0)) return;
    const int Index = static_cast<int>(First.Parameters().GetVariable(0)->IntValue());
    ACommand.Return(MakeAlias(this, FSurfList->GetSurface(Index)));
    return;
  }
  // What remains is tried as a command on the whole list, and the entity is refreshed only if the
  // evaluator reports true.
  if (EvaluateBSplineSurfaceList(ACommand, *FSurfList)) GeometryChange(false);
}

void TGeoBSurfList::Assign(const TGeometry& AGeometry) {
  TGeoSurface::Assign(AGeometry);
  // A source of another class passes on only its base-class part, and the patches here stay. The
  // contents are assigned into the existing list object, whose address Query hands out.
  if (const auto* Other = dynamic_cast<const TGeoBSurfList*>(&AGeometry)) FSurfList->Assign(*Other->FSurfList);
}

void TGeoBSurfList::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  // The formats are tried in a fixed order: whole list, single patches, meshes, then polygons.
  // Only the first that matches is answered, so a query accepting both a list and meshes gets the
  // list.
  const bool AsList = F.Contains(gfSurfaces) || F.Contains(gfBSplineSurfaces);
  const bool AsPatches = F.Contains(gfSurface) || F.Contains(gfBSplineSurface);
  if (!AsList && !AsPatches && !F.Contains(gfMesh) && !F.Contains(gfPolygons)) return;
  // A query-only pass registers the entity itself and builds no meshes or polygons.
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
  } else if (AsList) {
    AGeometryQuery.AddReference(this, FSurfList.get(), GetName(), "", Color(), Selected());
  } else if (AsPatches) {
    // Patches are named from 1, unlike the script index: the patch at index 0 of an entity named
    // Deck becomes "Deck(1)".
    for (int I = 0; I < FSurfList->Count(); ++I)
      AGeometryQuery.AddReference(this, FSurfList->GetSurface(I), Format("%s(%d)", GetName().c_str(), I + 1), "",
                                  Color(), Selected());
  } else if (F.Contains(gfMesh)) {
    for (int I = 0; I < FSurfList->Count(); ++I)
      AGeometryQuery.AddInstance(
          this, FSurfList->GetSurface(I)->SurfaceMesh(AGeometryQuery.DigitisationQuality(), FSurfList->Count()),
          GetName(), "", Color(), Selected());
  } else {
    AGeometryQuery.AddInstance(this, FSurfList->Polygons(AGeometryQuery.DigitisationQuality()), GetName(), "",
                               Color(), Selected());
  }
}

// --- the ".geo" block

void TGeoBSurfList::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(FSurfList->ClassName()) + "]");
  // The patch data is written to a string first because GeoCRLFText converts a finished text, not
  // a stream.
  std::ostringstream Block;
  FSurfList->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  if (!GetName().empty()) WriteGeoLine(F, "Name=" + GetName());
  // Flags are written only when set, so a missing key means off for the outline and parameters,
  // which Load clears beforehand.
  if (DrawOutline()) WriteGeoLine(F, "DrawOutline=TRUE");
  if (DrawParameters()) WriteGeoLine(F, "DrawParameters=TRUE");
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  // Written with three decimals, so a draught of 2.34567 comes back from the file as 2.346.
  if (HasStoredDesignDraught()) WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(GetStoredDesignDraught(), 3));
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  WriteGeoLine(F, "");
}

void TGeoBSurfList::Load(std::istream& F) {
  // Undoes the constructor's defaults, since the file has no key for a flag that is off.
  TGeomStates States = State();
  States.Exclude(gsOutline);
  States.Exclude(gsParameters);
  SetState(States);
  // The patches come first in the block, so they must be read before the key lines.
  FSurfList->ReadDataFromFile(F);
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    // The first line that is not a key ends the block, and it has already been taken from the
    // stream.
    if (!Key) break;
    const std::string Upper = BSurfListUpper(Key->Key);
    const bool True = BSurfListUpper(Key->Value) == "TRUE";
    // Any value other than TRUE, in whatever case, switches the state off. The state is read
    // afresh each time, so flags from earlier keys are kept.
    auto Flag = [&](TGeomState S) {
      TGeomStates Now = State();
      if (True)
        Now.Include(S);
      else
        Now.Exclude(S);
      SetState(Now);
    };
    // Keys are compared in upper case, and an unknown key is passed over without ending the loop.
    if (Upper == "NAME")
      SetName(Key->Value);
    else if (Upper == "DRAWOUTLINE")
      Flag(gsOutline);
    else if (Upper == "DRAWPARAMETERS")
      Flag(gsParameters);
    else if (Upper == "DRAWCONTOURS")
      Flag(gsContours);
    else if (Upper == "MIRRORED")
      Flag(gsMirrored);
    else if (Upper == "DESIGNDRAUGHT")
      SetStoredDesignDraught(TextToFloat(Key->Value));
    else if (Upper == "COLOR" || Upper == "VISIBLE")
      ReadGeometryKey(*this, *Key);
  }
  // Runs once, after the patches and all keys have been read.
  GeometryChange(false);
}

// --- the context menu's operations

TGeometry* CreateBSplineSurfaceListFromSelection(TGeometryList& AList) {
  // Each surface is copied into the new list, so the list does not share patches with the source
  // entities.
  return BSurfListReplaceSelection(AList, TGeoBSurf::ClassInfo, [](TGeometry& G, TBSplineSurfaceList& L) {
    L.Add(static_cast<TGeoBSurf&>(G).Surface().Copy());
  });
}

// The cast to TBSplineSurfaces selects the Add overload that takes a whole collection instead of a
// single surface.
TGeometry* CombineSelectedBSplineSurfaceLists(TGeometryList& AList) {
  return BSurfListReplaceSelection(AList, TGeoBSurfList::ClassInfo, [](TGeometry& G, TBSplineSurfaceList& L) {
    L.Add(static_cast<const TBSplineSurfaces&>(static_cast<TGeoBSurfList&>(G).SurfList()));
  });
}

std::vector<TGeometry*> ExplodeSelectedBSplineSurfaceLists(TGeometryList& AList) {
  // The lambda names its return type because the helper returns a pointer to the derived entity,
  // which is converted to the base pointer here.
  return BSurfListExplodeSelection(AList, [](const TBSplineSurface& P) -> std::unique_ptr<TGeometry> {
    return BSurfListPatchEntity(P);
  });
}

std::vector<TGeometry*> ExplodeSelectedBSplineSurfaceListsAsMeshes(TGeometryList& AList) {
  return BSurfListExplodeSelection(AList, [](const TBSplineSurface& P) -> std::unique_ptr<TGeometry> {
    return BSurfListMeshEntity(P);
  });
}

} // namespace hulvane
