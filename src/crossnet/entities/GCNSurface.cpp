/*
 * Wraps a network surface spanned by curves as a document entity that is drawn, edited, scripted,
 * saved and exported. The entity owns the surface and serves as its node manager, while the curves
 * belong to other entities of the same list. A change resets the representation; GetData later
 * runs the update, whose callback checks the topology, refreshes the edit points and notifies
 * listeners. Drawing, exports and menu actions read the patches that the last update left. Menu
 * handlers that replace the surface return true on success, and only then does ReplaceBy delete
 * it.
 */
#include "crossnet/entities/GCNSurface.h"

#include <algorithm>
#include <ctime>

#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/network/SurfaceManifold.h"
#include "crossnet/surface/CNSurface.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/GregorySurface.h"
#include "kernel/PolygonList.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySettings.h"
#include "script/Parser.h"
#include "script/kernel/CrossnetScripting.h"
#include "view3d/OpenGLView.h"
#include "model/GeometryRename.h"

namespace hulvane {

namespace {

// The alias parameter of "Curves.Add(a)" and its siblings as an entity of the list that holds it;
// nullptr after reporting the error.
TGeometry* CNSurfaceAliasEntity(TCommand& ACommand, TVariable& AParameter) {
  static constexpr const char* Invalid =
      "Entity is not a valid geometry entity, perhaps the variable has an invalid reference";
  // An alias names a list as its module and an entity as its instance. Both must have the right
  // type and the entity must still be in that list, otherwise the command fails with the message
  // above.
  const TAlias Alias = AParameter.AliasValue();
  auto* List = dynamic_cast<TGeometryList*>(Alias.Module);
  auto* Entity = dynamic_cast<TGeometry*>(Alias.Instance);
  if (List == nullptr || Entity == nullptr || List->IndexOf(Entity) < 0) {
    ACommand.Error(Invalid);
    return nullptr;
  }
  return Entity;
}

// A nullptr result means that the error has already been reported on the command, so callers
// simply return.
TCNCurve* CNSurfaceAliasCurve(TCommand& ACommand, TVariable& AParameter) {
  TGeometry* Entity = CNSurfaceAliasEntity(ACommand, AParameter);
  if (Entity == nullptr) return nullptr;
  auto* Curve = dynamic_cast<TGeoCNCurve*>(Entity);
  if (Curve == nullptr) {
    ACommand.Error("Entity is not an Crossnet Curve");
    return nullptr;
  }
  return &Curve->CNCurve();
}

// Every entity of the list is a surface entity of the B-spline kinds; the selected ones in order.
std::vector<TGeoCNSurface*> CNSurfaceSelection(TGeometryList& AList, bool& AllBSpline) {
  // Only selected entities are tested. One selected entity of another kind, or one surface with
  // other patches, clears AllBSpline, yet the surfaces are still collected. With nothing selected
  // the flag stays true and the result is empty.
  std::vector<TGeoCNSurface*> Result;
  AllBSpline = true;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G == nullptr || !G->Selected()) continue;
    auto* S = dynamic_cast<TGeoCNSurface*>(G);
    if (S == nullptr || !S->IsBSplineSurfaces()) AllBSpline = false;
    if (S != nullptr) Result.push_back(S);
  }
  return Result;
}

void CNSurfaceRunOnSelection(TObject* Sender, bool (TGeoCNSurface::*AHandler)(TObject*)) {
  auto* Item = dynamic_cast<TGMenuItem*>(Sender);
  if (Item == nullptr || Item->FList == nullptr) return;
  bool AllBSpline = false;
  // The surfaces are gathered before any handler runs, because the handlers add entities to the
  // list and ReplaceBy deletes the surface, which would upset a walk by index. The flag is not
  // needed here, since PopUpMenu offers the items only when it is true.
  const std::vector<TGeoCNSurface*> Surfaces = CNSurfaceSelection(*Item->FList, AllBSpline);
  for (TGeoCNSurface* S : Surfaces) TGeoCNSurface::ReplaceBy(*S, AHandler, nullptr);
}

class TGeoCNSurfaceClass : public TGeometryClassOf<TGeoCNSurface> {
public:
  std::string DataClassName() const override { return TCNSurface::ClassInfo.Name; }
  std::string EntityName() const override { return TGeoCNSurface::EntityTitle; }
  int IconIndex() const override { return TGeoCNSurface::Icon; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    // An identifier query only asks what a name stands for, so it is answered or left open here
    // and never reaches the branches that create something.
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && UpperCase(ACommand.First()->Name()) == "CNSURFACE")
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("cnsurface", Created, false)) {
      auto Surface = std::make_unique<TGeoCNSurface>();
      TGeomStyles Styles = Surface->Style();
      // A surface made by script starts without curves, and this style exempts it from purging
      // while the script has yet to add them.
      Styles.Include(gsDoNotPurge);
      Surface->SetStyle(Styles);
      TGeometry* Added = GeoList.Add(std::move(Surface));
      ACommand.Return(MakeAlias(&GeoList, Added));
      return;
    }
    // A failed match can still have processed the command, for instance by reporting an error, so
    // this is tested again before the next pattern is tried.
    if (ACommand.Processed()) return;
    if (!ACommand.Match("cmdCreateTGeoCNSurface", false)) return;
    std::vector<TGeoCNCurve*> Curves;
    for (int I = 0; I < GeoList.Count(); ++I) {
      auto* Curve = dynamic_cast<TGeoCNCurve*>(GeoList.GetObject(I));
      if (Curve != nullptr && Curve->Selected()) Curves.push_back(Curve);
    }
    // At least three selected curves are needed to build the surface directly. With two, for
    // example, the interactive creator runs if one is installed; either way the command counts as
    // done and no surface is added here.
    if (Curves.size() < 3) {
      if (CNSurfaceCreatorHooks().Creator) CNSurfaceCreatorHooks().Creator(GeoList);
      ACommand.Return();
      return;
    }
    auto Surface = std::make_unique<TGeoCNSurface>();
    // The curves are referenced in list order, not in the order in which the user selected them.
    // The surface refers to the nodes inside the curve entities, which remain their owners.
    for (TGeoCNCurve* Curve : Curves) Surface->Surface().Curves().Add(&Curve->CNCurve());
    Surface->SetDrawParameters(true);
    TGeometry* Added = GeoList.Add(std::move(Surface));
    Added->Draw();
    GeoList.Select(Added);
    ACommand.Return();
  }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    bool AllBSpline = false;
    CNSurfaceSelection(GeoList, AllBSpline);
    if (!AllBSpline) return;
    // The separator is added only below existing items, so the menu never starts with a line.
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", &GeoList, {}));
    AddCNReplaceAllItems(
        SubMenu, GeoList, [](TObject* Sender) { CNSurfaceRunOnSelection(Sender, &TGeoCNSurface::OnExplode); },
        [](TObject* Sender) { CNSurfaceRunOnSelection(Sender, &TGeoCNSurface::OnConvertToBSplineSurfaceList); });
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCNSurfaceClass() {
  static const TGeoCNSurfaceClass Class;
  return Class;
}

// The hooks are returned by reference so that other units can install them. Both may be empty, and
// callers here test each one before calling it.
TCNSurfaceCreatorHooks& CNSurfaceCreatorHooks() {
  static TCNSurfaceCreatorHooks Hooks;
  return Hooks;
}

// ---------------------------------------------------------------------------------------------
// Construction

TGeoCNSurface::TGeoCNSurface()
    : FSurface(std::make_unique<TCNSurface>()), FErrors(std::make_unique<TCNTopologyErrors>()) {
  // The callbacks are bound before the name is set, so the surface has its manager from the start.
  // The name goes to the node and to FName directly, without the renaming helper that SetName
  // uses.
  BindSurface();
  FSurface->SetName(DefaultName);
  FName = DefaultName;
  FEditor = std::make_unique<TGeoCNCurvesEditor>(FSurface.get(), FOwner);
  TGeomStyles Styles = Style();
  Styles.Include(gsCopy);
  Styles.Include(gsRender);
  Styles.Exclude(gsGridSnap);
  Styles.Exclude(gsObjectSnap);
  SetStyle(Styles);
  // Parameter lines are switched on by whoever makes the surface for the user.
  TGeomStates States = State();
  States.Exclude(gsParameters);
  SetState(States);
}

// Takes ownership of a surface made elsewhere and adopts its name; nullptr gives a new one. Unlike
// the default constructor it switches on editing and both snaps and leaves the parameter-line
// state alone.
TGeoCNSurface::TGeoCNSurface(std::unique_ptr<TCNSurface> ASurface)
    : FSurface(ASurface ? std::move(ASurface) : std::make_unique<TCNSurface>()),
      FErrors(std::make_unique<TCNTopologyErrors>()) {
  BindSurface();
  FName = FSurface->Name();
  FEditor = std::make_unique<TGeoCNCurvesEditor>(FSurface.get(), FOwner);
  TGeomStyles Styles = Style();
  for (TGeomStyle S : {gsEdit, gsGridSnap, gsObjectSnap, gsCopy, gsRender}) Styles.Include(S);
  SetStyle(Styles);
}

TGeoCNSurface::~TGeoCNSurface() {
  FErrors.reset();
  FEditor.reset();
  if (FSurface) {
    // The callbacks capture this and must be cut before the surface goes. An update arriving now
    // would run SurfaceUpdated, which uses the error list and the editor that were reset just
    // above.
    FSurface->OnChanged = nullptr;
    FSurface->OnUpdated = nullptr;
    FSurface->OnRenamed = nullptr;
  }
  // The representation points into the surface's patch list.
  FRepresentation.reset();
  FSurface.reset();
}

const TGeometryClassDescriptor& TGeoCNSurface::GeometryClass() const { return GeoCNSurfaceClass(); }

// Must run once FSurface exists and before it can change or update. The callbacks hold a raw
// pointer to this entity, which is why the destructor clears them.
void TGeoCNSurface::BindSurface() {
  FSurface->SetManager(this);
  FSurface->OnChanged = [this](TCNNode*) { SurfaceChanged(); };
  FSurface->OnUpdated = [this](TCNNode*) { SurfaceUpdated(); };
  FSurface->OnRenamed = [this](TCNNode*) { NameChanged(); };
}

// Runs on each change of the network surface and only marks things stale; the rebuilding waits for
// the next update. The representation is made on demand and may not exist yet.
void TGeoCNSurface::SurfaceChanged() {
  Invalidate();
  if (FRepresentation) FRepresentation->Reset();
}

// Runs when the network surface has finished an update, often from within GetData. The topology is
// checked first so that Draw finds the errors of the new shape, then the edit points are
// refreshed, and listeners hear of it last, when errors and points are both current.
void TGeoCNSurface::SurfaceUpdated() {
  GlobalConsole->Writeln(Format("[%s] Begin Checking Topology: %s", TimeOfDayText(), GetName()));
  FErrors->Check(*FSurface, TopologyTolerance);
  GlobalConsole->Writeln(Format("[%s] End Checking Topology: %s", TimeOfDayText(), GetName()));
  if (FErrors->Count() > 0) {
    TInfoMessage Message;
    Message.Caption = TopologyMessage;
    TGeometry::TrackInfo(Message, nullptr);
  }
  // The editor was built in the constructor with the owner of that moment, so the current owner is
  // handed over with each refresh.
  FEditor->UpdatePoints(FOwner);
  SendMessage(std::make_unique<TGeoCNSurfaceUpdate>());
}

// --- the node manager

TCNNode* TGeoCNSurface::FindNode(const std::string& Name) { return CNFindNodeAmong(FOwner, Name); }

std::unique_ptr<TCNNodes> TGeoCNSurface::GetAllNodes() { return CNAllNodesAmong(FOwner); }

void TGeoCNSurface::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  TGeometry::TrackInfo(AInfoMessage, std::move(AGraphic));
}

void TGeoCNSurface::ClearInfo(const TObject* AObjectReference) {
  // The surface's messages are filed under the entity.
  if (AObjectReference == nullptr || AObjectReference == FSurface.get()) AObjectReference = this;
  TGeometry::ClearInfo(AObjectReference);
}

// --- naming, data, children

std::string TGeoCNSurface::GetName() const { return FSurface ? FSurface->Name() : FName; }

void TGeoCNSurface::SetName(const std::string& Value) {
  RenameWithWrappedData(*this, Value, [&] { FSurface->SetName(Value); });
}

// Updates the surface on demand, which makes this getter the usual trigger of SurfaceUpdated. A
// hidden surface is not updated, nor is any surface while the list's edited object has a mouse
// button or key down, which keeps a drag from rebuilding it at each step. The caller then gets the
// surface as the last update left it, so code that needs current data calls Update itself.
TObject* TGeoCNSurface::GetData() const {
  bool Quiet = Visible() == vmHide;
  if (!Quiet && FOwner != nullptr)
    if (TGeometry* Edited = FOwner->EditObject())
      Quiet = Edited->State().Contains(gsMouseDown) || Edited->State().Contains(gsKeyDown);
  if (!Quiet && !FSurface->Updated()) FSurface->Update();
  return FSurface.get();
}

TObject* TGeoCNSurface::PolySurface() const { return &FSurface->Patches(); }

std::unique_ptr<TSurfacesRepresentation> TGeoCNSurface::MakeOwnRepresentation() {
  return std::make_unique<TCNSurfaceRepresentation>(FSurface.get());
}

int TGeoCNSurface::GetChildCount() const { return FSurface->Curves().Count(); }

// The children are the entities of the referenced curves, found through the owner, not objects
// held by this surface. An index outside the list gives nullptr.
TGeometry* TGeoCNSurface::GetChildren(int Index) const {
  if (Index < 0 || Index >= FSurface->Curves().Count()) return nullptr;
  return FindCurveEntity(FSurface->Curves().GetCurve(Index));
}

// --- points

int TGeoCNSurface::GetNumPoints() const { return FEditor->Points().Count(); }

std::unique_ptr<TPointInfo> TGeoCNSurface::CreatePointInfo() { return std::make_unique<TCNPointInfo>(); }

void TGeoCNSurface::AssignPointInfo(int Index, TPointInfo& APointInfo, IGraphics* View) {
  auto* Info = dynamic_cast<TCNPointInfo*>(&APointInfo);
  if (Info == nullptr) return;
  Info->Assign(FEditor->Points().GetPoint(Index), View, true);
  APointInfo.SetIndex(Index);
}

void TGeoCNSurface::SelectEditDirections(TGeoEditDirections& EditDirections) {
  FEditor->SelectEditDirections(EditDirections);
}

void TGeoCNSurface::SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections) {
  FEditor->SelectEditFrame(EditFrame, EditDirections);
}

void TGeoCNSurface::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  // Records where every edit point stands at the start of the drag, selected or not, so that an
  // index in this polyline matches the same index in the editor's points.
  FEditPoly = std::make_unique<TPolyline>();
  TCNEditPoints& Points = FEditor->Points();
  for (int I = 0; I < Points.Count(); ++I) FEditPoly->Add(Points.GetPoint(I)->Position());
}

void TGeoCNSurface::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  if (!FEditPoly) return;
  TCNEditPoints& Points = FEditor->Points();
  // The editor's points can be refreshed during the drag, so their number may no longer equal that
  // of the recorded ones. The smaller count keeps both lookups in range.
  const int Count = std::min(Points.Count(), FEditPoly->Count());
  for (int I = 0; I < Count; ++I) {
    TCNPoint* P = Points.GetPoint(I);
    if (P == nullptr || !P->Selected()) continue;
    const TRPoint* Start = FEditPoly->GetPoint(I);
    // The displacement counts from the start of the drag, not from the previous step. A point that
    // began at X = 2 goes to 2.5 for dWorld.X = 0.5 and then to 2.8 for 0.8; adding to the current
    // position would give 3.3.
    P->SetPosition(TMVector{Start->X + dWorld.X, Start->Y + dWorld.Y, Start->Z + dWorld.Z});
  }
  UpdatePoints();
}

void TGeoCNSurface::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoly.reset();
}

// Must be called before the change, as the record has to hold the old state. Without an owner or
// the gsCopy style nothing is recorded, but observers are still told that a change is coming.
void TGeoCNSurface::ModifyUndo() {
  if (FOwner != nullptr && Style().Contains(gsCopy)) {
    if (Editing()) {
      TGeometryList& List = *FOwner;
      // While editing, the points that move belong to the curves, so the editor's part and the
      // surface's own record are taken inside one update bracket. The bracket has to be closed on
      // an exception too, or the list would stay in its updating state.
      List.BeginUpdate({});
      try {
        FEditor->ModifyUnfo();
        List.PushUndo(*this);
      } catch (...) {
        List.EndUpdate(false);
        throw;
      }
      List.EndUpdate(false);
    } else {
      FOwner->PushUndo(*this);
    }
  }
  if (Observers() != nullptr) Observers()->SendChanging();
}

// --- file block

void TGeoCNSurface::Save(std::ostream& F) {
  SaveCNSurfaceBlock(
      *this, F, FSurface->ClassName(), *FSurface,
      [&] {
        // The line is written only when some option is set, so files of surfaces without options
        // do not carry it.
        if (!FDrawOptions.Empty()) WriteGeoLine(F, "DrawOptions=" + SurfaceDrawOptionsToString(FDrawOptions));
      },
      true);
}

void TGeoCNSurface::Load(std::istream& F) {
  LoadCNSurfaceBlock(*this, F, *FSurface, [this](const std::string& AUpperKey, const std::string& AValue) {
    // Keys arrive in upper case, so the "DrawOptions" that Save writes is compared as
    // "DRAWOPTIONS". A block without the line leaves the present options as they are.
    if (AUpperKey == "DRAWOPTIONS") FDrawOptions = StringToSurfaceDrawOptions(AValue);
  });
  FName = FSurface->Name();
  GeometryChange(false);
}

// --- commands

void TGeoCNSurface::Evaluate(TCommand& ACommand) {
  TGeoDraggableSurface::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.type", false)) {
    // The class name is returned inside double quotes, which are part of the returned text.
    ACommand.Return("\"" + std::string(FSurface->ClassName()) + "\"");
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.Curves.Count", false)) {
    ACommand.Return(static_cast<int32_t>(FSurface->Curves().Count()));
    return;
  }
  if (ACommand.Processed()) return;
  TCNCurveReferences& Curves = FSurface->Curves();
  // Only the second component is matched here, because a longer command such as "S.Curves[0].x"
  // carries on into the curve's own commands, which a pattern for the whole command would not
  // cover.
  if (ACommand.Count() >= 2 && ACommand.GetComponent(1)->Match("Curves[i]") == cmMatchAll) {
    TCommandComponent& Component = *ACommand.GetComponent(1);
    // With no curves the range is 0 to -1, which admits no index.
    if (!Component.RangeCheck(int32_t{0}, int32_t{Curves.Count() - 1}, 0)) return;
    const int Index = Component.Parameters().GetVariable(0)->IntValue();
    TCNCurve* Curve = Curves.GetCurve(Index);
    // Two components mean the bare "S.Curves[i]", which yields the curve's entity as an alias.
    // Anything longer is evaluated on the curve itself and needs a resolved reference.
    if (ACommand.Count() == 2) {
      ACommand.Return(MakeAlias(FOwner, FindCurveEntity(Curve)));
      return;
    }
    if (Curve == nullptr) {
      ACommand.Error("Crossnet Curve %d is not resolved", Index);
      return;
    }
    // The curve is told of a change only when the evaluation returns true. Change is called on the
    // curve rather than on this surface, which is just one of its possible users.
    if (EvaluateCNCurve(Component.Command(), Curve->ScriptCurve())) Curve->Change();
    return;
  }
  for (const char* Spec : {"*.Curves.Add(a)", "*.Curves.Contains(a)", "*.Curves.Remove(a)"}) {
    if (!ACommand.Match(Spec, false)) {
      // A pattern that did not match may have ended the command with an error, in which case the
      // remaining ones must not be tried.
      if (ACommand.Processed()) return;
      continue;
    }
    TVariable& Parameter = *ACommand.GetComponent(2)->Parameters().GetVariable(0);
    TCNCurve* Curve = CNSurfaceAliasCurve(ACommand, Parameter);
    if (Curve == nullptr) return;
    const std::string Which = Spec;
    if (Which == "*.Curves.Contains(a)") {
      ACommand.Return(Curves.Contains(Curve));
      return;
    }
    if (Which == "*.Curves.Add(a)") {
      // A curve already referenced, or one that depends on the surface, would make a duplicate
      // or a cycle in the network.
      if (!Curves.CanAdd(Curve)) {
        ACommand.Error("Crossnet Curve %s cannot be added to %s", Curve->Name(), GetName());
        return;
      }
      // Taken after the check and before the change, so a refused curve leaves no undo record and
      // an accepted one can be undone.
      ModifyUndo();
      Curves.Add(Curve);
    } else {
      ModifyUndo();
      Curves.Remove(Curve);
    }
    GeometryChange(false);
    ACommand.Return();
    return;
  }
}

// --- copying, messages

void TGeoCNSurface::Assign(const TGeometry& AGeometry) {
  TGeoDraggableSurface::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoCNSurface*>(&AGeometry)) {
    // The curve references and settings come with the definition. Anything that is not a network
    // surface entity contributes only the base part.
    FSurface->AssignDefinition(*Source->FSurface);
    FDrawOptions = Source->FDrawOptions;
    FName = FSurface->Name();
  }
}

void TGeoCNSurface::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggableSurface::HandleMessage(AMessage);
  HandleCNNodeMessage(*this, *FSurface, AMessage);
}

IGeometryEditFrame* TGeoCNSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNSurfaceFrame", *this, AOwner);
}

// --- exporters

void TGeoCNSurface::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  const TCNSurfacePatchType Type = FSurface->SurfaceType().PatchType;
  const bool BSpline = IsBSplineSurfaces();
  const bool Gregory = Type == sptGregory;
  const bool Subdivision = Type == sptSubdivision;
  // Each patch type answers only the formats it can deliver. Spline patches serve all six, Gregory
  // patches all but the manifold, subdivision surfaces only polygons and meshes, and the remaining
  // types neither B-splines nor a manifold.
  bool Wanted = false;
  if (BSpline)
    Wanted = F.Contains(gfSurface) || F.Contains(gfSurfaces) || F.Contains(gfMesh) || F.Contains(gfBSplineSurface) ||
             F.Contains(gfPolygons) || F.Contains(gfSurfaceManifold);
  else if (Gregory)
    Wanted = F.Contains(gfSurface) || F.Contains(gfSurfaces) || F.Contains(gfMesh) || F.Contains(gfBSplineSurface) ||
             F.Contains(gfPolygons);
  else if (Subdivision)
    Wanted = F.Contains(gfPolygons) || F.Contains(gfMesh);
  else
    Wanted = F.Contains(gfSurface) || F.Contains(gfSurfaces) || F.Contains(gfMesh) || F.Contains(gfPolygons);
  if (!Wanted) return;
  // A query-only pass just registers this entity as able to answer; no geometry is built or handed
  // over.
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
    return;
  }
  TSurfaces& Patches = FSurface->Patches();
  const std::string Name = GetName();
  if (BSpline && F.Contains(gfSurfaceManifold)) {
    // Removing the sub-manifolds alters the surface, so it is done on a working copy. The copy
    // uses this entity as its manager while it is assigned and lets go of it before it is
    // destroyed.
    TCNSurface Copy;
    Copy.SetManager(this);
    Copy.Assign(*FSurface);
    Copy.RemoveSubManifolds();
    auto Manifold = std::make_unique<TSurfaceManifold>();
    Manifold->Assign(Copy.Manifold());
    Copy.SetManager(nullptr);
    AGeometryQuery.AddInstance(this, std::move(Manifold), Name, "", Color(), Selected());
    // The manifold stands for the whole surface, so the patches are not added a second time.
    return;
  }
  // The patches that are surfaces go as the request prefers; the n-sided and subdivision patches,
  // which are no surface, follow as meshes or polygons, so that no face of the surface is left out.
  // A subdivision surface has no patch that is a surface.
  if (!Subdivision) {
    // The order of the tests sets the preference when several formats are accepted: the whole list
    // first, then single surfaces, then meshes or converted splines for Gregory patches, and
    // digitised patches when nothing else fits. The list is passed by reference and stays owned by
    // the surface.
    if (F.Contains(gfSurfaces)) {
      AGeometryQuery.AddReference(this, &Patches, Name, "", TColor(0x1FFFFFFF), false);
    } else if (F.Contains(gfSurface) || (BSpline && F.Contains(gfBSplineSurface))) {
      AddCNPatchReferences(AGeometryQuery, *this, Patches, Name);
    } else if (Gregory && F.Contains(gfMesh) && !F.Contains(gfSurfaceManifold)) {
      // The rational form of a Gregory patch is exact only where its weights are honoured: sampled
      // or written without them (a drawing's polygon mesh, a nonrational net, the kernel's own
      // evaluation on reading back) it falls inside the patch, a sphere's volume by 4 %. The
      // patch's own points, at its own segment counts as a spline patch is sampled, lie on the
      // surface as drawn. An exporter that takes the B-rep of spline patches writes their weights,
      // and a mesh as a face per cell: it keeps the exact rational form.
      for (int I = 0; I < Patches.Count(); ++I) {
        TSurface* Patch = Patches.GetSurface(I);
        // A segment count below one is raised to one, so the patch still yields a mesh.
        AGeometryQuery.AddInstance(this,
                                   Patch->SurfaceMesh(std::max(1, Patch->USegments()), std::max(1, Patch->VSegments())),
                                   Name, "", Color(), Selected());
      }
    } else if (Gregory && F.Contains(gfBSplineSurface)) {
      for (int I = 0; I < Patches.Count(); ++I) {
        auto* Patch = dynamic_cast<TGregorySurface*>(Patches.GetSurface(I));
        if (Patch == nullptr) continue;
        auto Converted = std::make_unique<TBSplineSurface>(4, 4);
        // Converted into a new surface that the query takes over; the Gregory patch itself is left
        // unchanged.
        Patch->AssignTo(*Converted);
        AGeometryQuery.AddInstance(this, std::move(Converted), Name, "", Color(), Selected());
      }
    } else {
      AddCNPatchDigitised(AGeometryQuery, *this, Patches, Name);
    }
  }
  AddCNMeshPatches(AGeometryQuery, *this, *FSurface, Name);
}

// --- object menu

void TGeoCNSurface::ReplaceBy(TGeoCNSurface& ASurface, bool (TGeoCNSurface::*AHandler)(TObject*), TObject* Sender) {
  // The handler's result decides: false, as when there is no owner or nothing could be converted,
  // keeps the surface in the document. After a true result the surface must not be used any more.
  if ((ASurface.*AHandler)(Sender)) ASurface.DeleteSelf();
}

void TGeoCNSurface::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggableSurface::PopulateObjectMenu(AObjectMenu);
  // The handlers that replace the surface delete it: the item that runs them belongs to the
  // surface's menu, so the deletion waits until the handler has returned (see TGMenuItem::Click).
  TCNPatchMenuActions Actions;
  Actions.Explode = [this](TObject* S) { ReplaceBy(*this, &TGeoCNSurface::OnExplode, S); };
  Actions.ExplodeAsMeshes = [this](TObject* S) { ReplaceBy(*this, &TGeoCNSurface::OnExplodeAsMeshes, S); };
  Actions.ConvertToBSplineSurfaceList = [this](TObject* S) {
    ReplaceBy(*this, &TGeoCNSurface::OnConvertToBSplineSurfaceList, S);
  };
  // Extracting and exporting leave the surface in place, so these handlers are called directly and
  // not through ReplaceBy.
  Actions.AddExtractItems = [this] {
    AddMenuItem("Extract Curve Edges", [this](TObject* S) { OnExtractCurveEdges(S); });
  };
  Actions.AddExportItems = [this] {
    AddMenuItem("-", {});
    AddMenuItem("Export Surface and Curves...", [this](TObject* S) { OnExportSurfaceAndCurves(S); });
    AddMenuItem("Export Manifold...", [this](TObject* S) { OnExportManifold(S); });
  };
  PopulateCNPatchMenu(*this, FPatchMenu, Actions);
}

void TGeoCNSurface::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggableSurface::UpdateObjectMenu(AObjectMenu);
  // Works on the items that PopulateObjectMenu stored in FPatchMenu, so the menu has to be
  // populated before it is updated.
  UpdateCNPatchMenu(*this, FPatchMenu, true);
}

bool TGeoCNSurface::OnExplode(TObject*) {
  if (FOwner == nullptr) return false;
  return CNExplodePatches(*FOwner, FSurface->Patches(), true, true);
}

bool TGeoCNSurface::OnExplodeAsMeshes(TObject*) {
  if (FOwner == nullptr) return false;
  return CNExplodePatchesAsMeshes(*FOwner, FSurface->Patches());
}

void TGeoCNSurface::OnExtractCurveEdges(TObject*) {
  if (FOwner == nullptr) return;
  // The edges come from the manifold, which the update rebuilds, and GetData may have skipped that
  // for a hidden surface.
  FSurface->Update();
  std::vector<std::unique_ptr<TGeometry>> New;
  for (TEdge* Edge : FSurface->Manifold().Edges()) {
    auto* NetworkEdge = dynamic_cast<TCNEdge*>(Edge);
    if (NetworkEdge == nullptr) continue;
    if (std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TBSpline", NetworkEdge->Position().BSpline()))
      New.push_back(std::move(Entity));
  }
  // The entities are collected first and added together, after the walk over the edges has ended.
  CNAddNewEntities(*FOwner, std::move(New));
}

bool TGeoCNSurface::OnConvertToBSplineSurfaceList(TObject*) {
  if (FOwner == nullptr) return false;
  TSurfaces& Patches = FSurface->Patches();
  // Only B-spline patches go into the new list entity; other kinds are passed over. If there are
  // none the result is false, and the surface is not deleted in exchange for nothing.
  TBSplineSurfaces List;
  for (int I = 0; I < Patches.Count(); ++I)
    if (auto* Patch = dynamic_cast<TBSplineSurface*>(Patches.GetSurface(I))) List.Add(Patch);
  if (List.Count() == 0) return false;
  std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity(TBSplineSurfaces::ClassInfo.Name, List);
  if (!Entity) return false;
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(std::move(Entity));
  return CNAddNewEntities(*FOwner, std::move(New));
}

void TGeoCNSurface::OnExportSurfaceAndCurves(TObject*) {
  TFileDialogOptions Options;
  Options.Title = "Export Surface and Curves";
  Options.DefaultExtension = "geo";
  Options.Filters = {{"Geometry File (*.geo)", "*.geo"}};
  std::string FileName;
  // Cancelling the dialog ends the command with no file written.
  if (!PlatformServices().SaveFileDialog(Options, FileName)) return;
  FSurface->SaveToFile(FileName);
}

void TGeoCNSurface::OnExportManifold(TObject*) {
  TFileDialogOptions Options;
  Options.Title = "Export Manifold";
  Options.DefaultExtension = "man";
  Options.Filters = {{"Manifold File (*.man)", "*.man"}};
  std::string FileName;
  if (!PlatformServices().SaveFileDialog(Options, FileName)) return;
  // Brings the manifold up to date before it is written, even when the surface is hidden.
  FSurface->Update();
  FSurface->Manifold().SaveToFile(FileName);
}

// --- drawing

void TGeoCNSurface::Draw(IGraphics& View) {
  if (Editing()) {
    View.SetLineColor(Colors().ControlColor());
    FEditor->DrawCurves(View);
    FEditor->DrawCurvePolygons(View);
    FEditor->DrawCurveCurvature(View);
    TCNEditPoints& Points = FEditor->Points();
    for (int I = 0; I < Points.Count(); ++I) {
      TCNPoint* P = Points.GetPoint(I);
      // Selection takes precedence over position: the first point has the start colour only while
      // it is not selected.
      View.SetLineColor(P->Selected() ? Colors().SelectColor()
                        : I == 0      ? Colors().StartColor()
                                      : Colors().ControlColor());
      const TMVector At = P->Position();
      View.EditHandle(At.X, At.Y, At.Z, eiCircle);
    }
    // Puts the entity's own colour back after the handles, for the overlays that follow.
    View.SetLineColor(Color());
  }
  // With the mouse button down the surface is not rebuilt, so its overlays are left out and only
  // the curves and handles follow the drag.
  if (!State().Contains(gsMouseDown)) {
    // Called for its effect of providing the representation before the overlays are drawn; the
    // result is not used.
    GetRepresentation();
    DrawCNPatchOverlays(*this, View, false, false);
    if (!FDrawOptions.Empty()) {
      const TMVector Extents = BoundsBox().Extents();
      const double Largest = std::max({Extents.X, Extents.Y, Extents.Z});
      // The size passed for the options is one hundredth of the largest box side, so they scale
      // with the model: a box of 20 by 8 by 5 gives 0.2.
      FSurface->DrawWithOptions(View, FDrawOptions, 0.01 * Largest);
    }
  }
  if (FErrors->Count() > 0) {
    auto* GL = dynamic_cast<TOpenGLView*>(&View);
    // Only the OpenGL view has a line width to set. It goes back to 1 afterwards so that later
    // drawing is not thickened.
    if (GL != nullptr) GL->SetLineWidth(3);
    View.SetLineColor(TColor(255));
    FErrors->Draw(View);
    if (GL != nullptr) GL->SetLineWidth(1);
  }
}

void TGeoCNSurface::UnDraw(IGraphics& View) {
  if (Editing()) FEditor->Draw(View);
  // Tests for an existing representation instead of asking for one, as erasing should not cause
  // one to be built.
  if (!State().Contains(gsMouseDown) && FRepresentation) DrawCNPatchOverlays(*this, View, true, true);
  if (FErrors->Count() > 0) {
    auto* GL = dynamic_cast<TOpenGLView*>(&View);
    if (GL != nullptr) GL->SetLineWidth(3);
    FErrors->Draw(View);
    if (GL != nullptr) GL->SetLineWidth(1);
  }
}

void TGeoCNSurface::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

// --- operations of its own

void TGeoCNSurface::AddCurve(const std::string& CurveName) {
  TCNCurve* Curve = FindCurve(CurveName);
  // An unknown name, or a curve that is already referenced or would close a cycle, is ignored
  // without an undo record or a redraw.
  if (Curve == nullptr || !FSurface->Curves().CanAdd(Curve)) return;
  ModifyUndo();
  // The old picture has to be erased while the curve list is still the one it was drawn from;
  // drawing again follows the change.
  Undraw();
  FSurface->Curves().Add(Curve);
  Draw();
  GeometryChange(true);
}

void TGeoCNSurface::DeleteCurve(const std::string& CurveName) {
  TCNCurve* Curve = FindCurve(CurveName);
  if (Curve == nullptr || !FSurface->Curves().Contains(Curve)) return;
  ModifyUndo();
  Undraw();
  FSurface->Curves().Remove(Curve);
  Draw();
  GeometryChange(true);
}

// Only the side frame is refreshed here, and there may be none. The editor's points are renewed in
// SurfaceUpdated.
void TGeoCNSurface::UpdatePoints() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

void TGeoCNSurface::DebugManifold() {
  // The manifold is a local that lives only until this method returns, so the hook must not keep a
  // reference to it.
  TManifold Manifold;
  FSurface->ExtractInitialManifold(Manifold);
  if (CNSurfaceCreatorHooks().ShowManifold) CNSurfaceCreatorHooks().ShowManifold(Manifold);
}

bool TGeoCNSurface::IsBSplineSurfaces() const {
  const TCNSurfacePatchType Type = FSurface->SurfaceType().PatchType;
  if (Type != sptLinearCoonsBezier && Type != sptCubicCoonsBezier && Type != sptCoons) return false;
  // Smooth joins build triangles, split faces and the quads beside them as Coons-Gregory patches,
  // which are no spline patches: an exporter of spline patches would leave them out.
  if (!FSurface->SurfaceType().SmoothSplitFaces || Type != sptCubicCoonsBezier) return true;
  // Here the type alone does not settle the answer, so the patches of the last update are
  // examined. A single patch of another class gives false; an empty list gives true.
  TSurfaces& Patches = FSurface->Patches();
  for (int I = 0; I < Patches.Count(); ++I)
    if (dynamic_cast<TBSplineSurface*>(Patches.GetSurface(I)) == nullptr) return false;
  return true;
}

void TGeoCNSurface::SetDrawOptions(TCNSurfaceDrawOptions Value) {
  // An unchanged value causes neither a redraw nor a message. A real change takes no undo record.
  if (Value == FDrawOptions) return;
  Undraw();
  FDrawOptions = Value;
  Draw();
  SendMessage(std::make_unique<TGeoListChange>());
}

// The name may belong to a node that is no curve, which the cast turns into nullptr just like an
// unknown name.
TCNCurve* TGeoCNSurface::FindCurve(const std::string& Name) { return dynamic_cast<TCNCurve*>(FindNode(Name)); }

TGeometry* TGeoCNSurface::FindCurveEntity(TCNCurve* ACurve) const { return CNEntityOfNodeAmong(FOwner, ACurve); }

void TGeoCNSurface::UpdateSurface() { FSurface->Update(); }

void TGeoCNSurface::DoUpdate() {
  // Called for its side effect: the network surface is updated before the base class does its
  // part. GetData's exceptions for hidden surfaces and running drags apply here as well.
  GetData();
  TGeoDraggableSurface::DoUpdate();
}

TMaxMin TGeoCNSurface::CalculateBoundsBox() { return CNMirroredBox(FSurface->Size(), Mirrored()); }

} // namespace hulvane
