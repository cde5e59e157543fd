/*
 * Runs a document entity whose geometry lives in a network node: the name, members, box and
 * patches come from FNode, and the entity adds drawing, undo, file and menu handling. Generation
 * goes through TryGenerate, which turns a failure into a flag and a message; SetPatches,
 * GetRepresentation and IsBSplineSurfaces then fall back on that flag. Member edits keep one
 * order: check, record undo, undraw, change, draw, report. The menu actions build new entities
 * from the patches, and ReplaceBy deletes the set afterwards. The class-level part builds a set
 * from a selection or runs those actions over several sets.
 */
#include "crossnet/entities/GCNSurfaceSet.h"

#include <algorithm>

#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/entities/GCNSurface.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometrySetTexts.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "script/Parser.h"
#include "view3d/OpenGLView.h"
#include "model/GeometryRename.h"

namespace hulvane {

void InstallCNSurfaceSetOperation(TGeometryList& AList, TGeoOperation* AOperation) {
  InstallOperationInView(AList, AOperation);
}

// ---------------------------------------------------------------------------------------------
// Construction

TGeoCNSurfaceSet::TGeoCNSurfaceSet(const TCNSurfaceSetKind& AKind, std::unique_ptr<TCNSurfacePatches> ANode,
                                   bool ANameFromNode)
    : FKind(AKind), FNode(std::move(ANode)) {
  // The node gets three links back to this entity: the manager and up to two callbacks that
  // capture this. The destructor has to undo all of them.
  FNode->SetManager(this);
  if (FKind.FollowsNode) FNode->OnChanged = [this](TCNNode*) { NodeChanged(); };
  FNode->OnRenamed = [this](TCNNode*) { NameChanged(); };
  // With ANameFromNode the node keeps its name and FName copies it; otherwise the default name
  // goes through SetName, which hands it to the node. Either way the node holds the name that
  // GetName returns.
  if (ANameFromNode)
    FName = FNode->Name();
  else
    SetName(FKind.DefaultName);
  // The styles are changed in a local copy, so nothing takes effect until SetStyle below.
  TGeomStyles Styles = Style();
  Styles.Include(gsCopy);
  Styles.Include(gsRender);
  Styles.Exclude(gsEdit);
  Styles.Exclude(gsGridSnap);
  Styles.Exclude(gsObjectSnap);
  // A set read before its members, or whose members are gone, has an empty box; it still holds
  // the user's member names and must not be purged as empty.
  Styles.Include(gsDoNotPurge);
  SetStyle(Styles);
}

TGeoCNSurfaceSet::~TGeoCNSurfaceSet() {
  // The links are cut before anything is freed, so that the node cannot call into an entity that
  // is already being destroyed.
  if (FNode) {
    FNode->OnChanged = nullptr;
    FNode->OnRenamed = nullptr;
    FNode->SetManager(nullptr);
  }
  // The representation points into the node's patch list.
  FRepresentation.reset();
  FNode.reset();
}

// Keeps the representation object and resets it. Replacing the object is left to
// GetRepresentation, which does so when generation starts or stops failing.
void TGeoCNSurfaceSet::NodeChanged() {
  Invalidate();
  if (FRepresentation) FRepresentation->Reset();
}

// --- the node manager

TCNNode* TGeoCNSurfaceSet::FindNode(const std::string& Name) { return CNFindNodeAmong(FOwner, Name); }

std::unique_ptr<TCNNodes> TGeoCNSurfaceSet::GetAllNodes() { return CNAllNodesAmong(FOwner); }

void TGeoCNSurfaceSet::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  TGeometry::TrackInfo(AInfoMessage, std::move(AGraphic));
}

void TGeoCNSurfaceSet::ClearInfo(const TObject* AObjectReference) {
  // The node's messages are filed under the entity.
  if (AObjectReference == nullptr || AObjectReference == FNode.get()) AObjectReference = this;
  TGeometry::ClearInfo(AObjectReference);
}

// A kind without a MemberClass gets nullptr for every name, so AddSurface and DeleteSurface do
// nothing for it.
TCNNode* TGeoCNSurfaceSet::FindSurface(const std::string& Name) {
  TCNNode* Node = FindNode(Name);
  if (Node == nullptr || FKind.MemberClass == nullptr || !Node->InheritsFrom(*FKind.MemberClass)) return nullptr;
  return Node;
}

// --- members

void TGeoCNSurfaceSet::AddSurface(const std::string& SurfaceName) {
  // Every refusal comes before ModifyUndo, so a rejected name leaves no undo step behind. Undraw
  // has to run while the old members are still in place, because what it takes away was drawn from
  // them.
  TCNNodeReferences* References = Members();
  TCNNode* Node = FindSurface(SurfaceName);
  if (References == nullptr || Node == nullptr || References->Contains(Node) || !References->CanAdd(Node)) return;
  ModifyUndo();
  Undraw();
  References->Add(Node);
  Draw();
  GeometryChange(true);
}

void TGeoCNSurfaceSet::DeleteSurface(const std::string& SurfaceName) {
  // The name is resolved among the owner's entities, not inside the member list. DeleteMembers
  // works on the member list directly and needs no name.
  TCNNodeReferences* References = Members();
  TCNNode* Node = FindSurface(SurfaceName);
  if (References == nullptr || Node == nullptr || !References->Contains(Node)) return;
  ModifyUndo();
  Undraw();
  References->Remove(Node);
  Draw();
  GeometryChange(true);
}

void TGeoCNSurfaceSet::DeleteMembers(std::vector<int> AIndices) {
  TCNNodeReferences* References = Members();
  if (References == nullptr || AIndices.empty()) return;
  ModifyUndo();
  Undraw();
  // From the last to the first, so that the indices still to come stay valid.
  std::sort(AIndices.begin(), AIndices.end());
  AIndices.erase(std::unique(AIndices.begin(), AIndices.end()), AIndices.end());
  // Indices {4, 1, 4} have become {1, 4} and are removed as 4, then 1. Removing 1 first would move
  // the old member 4 to index 3. Indices outside the list are skipped.
  for (auto It = AIndices.rbegin(); It != AIndices.rend(); ++It)
    if (*It >= 0 && *It < References->Count()) References->Remove(*It);
  Draw();
  GeometryChange(true);
}

// --- identity

std::string TGeoCNSurfaceSet::GetName() const { return FNode ? FNode->Name() : FName; }

// The lambda is the step that stores the name in the node; GetName reads it from there as long as
// the node exists.
void TGeoCNSurfaceSet::SetName(const std::string& Value) {
  RenameWithWrappedData(*this, Value, [&] { FNode->SetName(Value); });
}

// Asks the node for its patches and turns an Exception into false. The outcome stays in
// FGenerationFailed, which GenerationFailed, GetRepresentation and MakeOwnRepresentation read
// later, so it is as recent as the last call of this method.
bool TGeoCNSurfaceSet::TryGenerate() const {
  try {
    FNode->Patches();
    FGenerationFailed = false;
  } catch (const Exception& E) {
    // A set whose surfaces cannot be joined must not stop every update of the document: it shows
    // nothing and says why, once, until it generates again.
    if (!FGenerationFailed) {
      // The flag still holds the previous outcome here. Three failures in a row therefore post one
      // message; a success clears the flag, and the next failure posts again.
      TInfoMessage Message;
      Message.Initialise();
      Message.Caption = E.what();
      // Posting a message changes the entity, hence the cast inside a const method.
      const_cast<TGeoCNSurfaceSet*>(this)->TGeometry::TrackInfo(Message, nullptr);
    }
    FGenerationFailed = true;
  }
  return !FGenerationFailed;
}

// Callers get a reference in both cases, so a loop over Count() simply runs zero times after a
// failure. That depends on FNoPatches staying empty: do not add patches through the returned
// reference.
TSurfaces& TGeoCNSurfaceSet::SetPatches() const { return TryGenerate() ? FNode->Patches() : FNoPatches; }

TSurfaceAnalysisRepresentation* TGeoCNSurfaceSet::GetRepresentation() {
  // Must come first: the comparison below and MakeOwnRepresentation both rely on the fresh flag.
  TryGenerate();
  // FFallbackShown tells which state the present representation was made in. If generation failed
  // then and works now, or the other way round, the representation is dropped here and the base
  // call has to supply a new one.
  if (FRepresentation && FFallbackShown != FGenerationFailed) {
    // The representation changes kind: a draught it carries waits for the new one.
    if (FRepresentation->HasDraught()) SetStoredDesignDraught(FRepresentation->Draught());
    FRepresentation.reset();
  }
  // Recorded on every call, so that the next one compares against the state that this
  // representation belongs to.
  FFallbackShown = FGenerationFailed;
  return TGeoSurface::GetRepresentation();
}

bool TGeoCNSurfaceSet::IsBSplineSurfaces() const {
  // A set that cannot be generated has no patches to offer; its menus still open.
  if (!TryGenerate()) return false;
  TSurfaces& Patches = FNode->Patches();
  for (int I = 0; I < Patches.Count(); ++I)
    if (dynamic_cast<TBSplineSurface*>(Patches.GetSurface(I)) == nullptr) return false;
  return true;
}

TGeometry* TGeoCNSurfaceSet::EntityOfNode(const TCNNode* ANode) const { return CNEntityOfNodeAmong(FOwner, ANode); }

// Members() is not const, hence the cast; nothing is changed here. A kind without references has
// no children.
int TGeoCNSurfaceSet::GetChildCount() const {
  auto* Self = const_cast<TGeoCNSurfaceSet*>(this);
  TCNNodeReferences* References = Self->Members();
  return References != nullptr ? References->Count() : 0;
}

// Can return nullptr for a valid index too, when no entity in the owner list carries that node, so
// callers must test each child.
TGeometry* TGeoCNSurfaceSet::GetChildren(int Index) const {
  auto* Self = const_cast<TGeoCNSurfaceSet*>(this);
  TCNNodeReferences* References = Self->Members();
  if (References == nullptr || Index < 0 || Index >= References->Count()) return nullptr;
  return EntityOfNode(References->GetNode(Index));
}

// Decides by the flag of the last TryGenerate, which GetRepresentation refreshes before it calls
// the base class. The representation gets a plain pointer to the node and must be gone before the
// node is freed.
std::unique_ptr<TSurfacesRepresentation> TGeoCNSurfaceSet::MakeOwnRepresentation() {
  // Without a generated node the plain representation of no patches serves.
  if (FGenerationFailed) return nullptr;
  return std::make_unique<TCNSurfaceRepresentation>(FNode.get());
}

TMaxMin TGeoCNSurfaceSet::CalculateBoundsBox() { return CNMirroredBox(NodeSize(), Mirrored()); }

// --- drawing

void TGeoCNSurfaceSet::DrawCommon(IGraphics& View, bool AErase) {
  // Drawing and erasing are both skipped while the state contains gsMouseDown.
  if (State().Contains(gsMouseDown)) return;
  // Called for its effect, not its result: it brings the node up to date and swaps the
  // representation if needed before the overlays are drawn.
  GetRepresentation();
  // The analysis is drawn again, not taken away, when the set is erased.
  DrawCNPatchOverlays(*this, View, AErase, false);
  DrawKind(View);
}

void TGeoCNSurfaceSet::Draw(IGraphics& View) { DrawCommon(View, false); }

void TGeoCNSurfaceSet::UnDraw(IGraphics& View) { DrawCommon(View, true); }

void TGeoCNSurfaceSet::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

// --- file block

void TGeoCNSurfaceSet::Save(std::ostream& F) {
  SaveCNSurfaceBlock(*this, F, FKind.DataClassName, *FNode, [&] { SaveKindKeys(F); }, false);
}

void TGeoCNSurfaceSet::Load(std::istream& F) {
  // The order matters: the node is read first, FName is then copied from it, and AfterLoad lets a
  // subclass finish its own state before the change is reported.
  LoadCNSurfaceBlock(*this, F, *FNode,
                     [this](const std::string& AUpperKey, const std::string& AValue) { LoadKindKey(AUpperKey, AValue); });
  FName = FNode->Name();
  AfterLoad();
  GeometryChange(false);
}

// --- copying, messages

void TGeoCNSurfaceSet::Assign(const TGeometry& AGeometry) {
  TGeoSurface::Assign(AGeometry);
  auto* Source = dynamic_cast<TGeoCNSurfaceSet*>(const_cast<TGeometry*>(&AGeometry));
  // Kinds are compared by address, so each kind has to be one shared TCNSurfaceSetKind object. A
  // second object with equal fields would count as another kind, and the node would not be
  // assigned.
  if (Source == nullptr || Source == this || &Source->FKind != &FKind) return;
  AssignNode(*Source);
  FName = FNode->Name();
}

void TGeoCNSurfaceSet::HandleMessage(TGeoMessage& AMessage) {
  TGeoSurface::HandleMessage(AMessage);
  HandleCNNodeMessage(*this, *FNode, AMessage);
}

IGeometryEditFrame* TGeoCNSurfaceSet::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame(FKind.FrameClass, *this, AOwner);
}

// --- object menu

void TGeoCNSurfaceSet::ReplaceBy(TGeoCNSurfaceSet& ASet, bool (TGeoCNSurfaceSet::*AAction)(TObject*),
                                 TObject* Sender) {
  // Fetched up front because ASet may already be deleted when EndUpdate is called.
  TGeometryList* List = ASet.Owner();
  if (List == nullptr) return;
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    // The set is deleted only once the action has returned, and only when it made something.
    if ((ASet.*AAction)(Sender)) ASet.DeleteSelf();
  } catch (...) {
    // The update has to be closed on this path too, or the list would be left inside it. When the
    // action itself throws, DeleteSelf is not reached and the set stays.
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
}

void TGeoCNSurfaceSet::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSurface::PopulateObjectMenu(AObjectMenu);
  // The items that replace the set delete it: they belong to its menu, which TGMenuItem::Click
  // keeps valid by running the handler from a copy; the deletion waits until the action returned.
  TCNPatchMenuActions Actions;
  // Each handler goes through ReplaceBy instead of calling the action directly, because the action
  // alone would leave the old set beside the new entities.
  Actions.Explode = [this](TObject* S) { ReplaceBy(*this, &TGeoCNSurfaceSet::OnExplode, S); };
  Actions.ExplodeAsMeshes = [this](TObject* S) { ReplaceBy(*this, &TGeoCNSurfaceSet::OnExplodeAsMeshes, S); };
  Actions.ConvertToBSplineSurfaceList = [this](TObject* S) {
    ReplaceBy(*this, &TGeoCNSurfaceSet::OnConvertToBSplineSurfaceList, S);
  };
  Actions.AddExtractItems = [this] { AddExtractItems(); };
  PopulateCNPatchMenu(*this, FPatchMenu, Actions);
}

void TGeoCNSurfaceSet::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSurface::UpdateObjectMenu(AObjectMenu);
  // The flag is passed negated: a kind with ExplodeAlwaysEnabled gives false here.
  UpdateCNPatchMenu(*this, FPatchMenu, !FKind.ExplodeAlwaysEnabled);
}

bool TGeoCNSurfaceSet::OnExplode(TObject*) {
  // Without an owner there is no list to take the new entities. Returning false makes ReplaceBy
  // keep the set; the two actions below begin with the same test.
  if (FOwner == nullptr) return false;
  return CNExplodePatches(*FOwner, SetPatches(), false, FKind.ExplodeSegments);
}

bool TGeoCNSurfaceSet::OnExplodeAsMeshes(TObject*) {
  if (FOwner == nullptr) return false;
  return CNExplodePatchesAsMeshes(*FOwner, SetPatches());
}

bool TGeoCNSurfaceSet::OnConvertToBSplineSurfaceList(TObject*) {
  if (FOwner == nullptr) return false;
  TSurfaces& Patches = SetPatches();
  TBSplineSurfaces List;
  for (int I = 0; I < Patches.Count(); ++I)
    if (auto* Patch = dynamic_cast<TBSplineSurface*>(Patches.GetSurface(I))) List.Add(Patch);
  // Reached with an empty list when generation failed or no patch is a B-spline surface; false
  // then keeps the set.
  if (List.Count() == 0) return false;
  auto Entity = std::make_unique<TGeoBSurfList>();
  Entity->SurfList().Assign(List);
  Entity->GeometryChange(false);
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(std::move(Entity));
  return CNAddNewEntities(*FOwner, std::move(New));
}

// ---------------------------------------------------------------------------------------------
// The class-level part of the union and the group

namespace {

// The selected entities whose data is of the member class, in list order; AllSets: every
// selected entity is a set of the kind whose patches are all B-spline surfaces.
std::vector<TGeometry*> CNSurfaceSetSelection(const TCNSurfaceSetKind& AKind, TGeometryList& GeoList, bool& AllSets) {
  std::vector<TGeometry*> Result;
  // AllSets starts true and falls at the first selected entity that does not fit. Any covers the
  // empty selection, which would otherwise count as all sets.
  AllSets = true;
  bool Any = false;
  for (int I = 0; I < GeoList.Count(); ++I) {
    TGeometry* G = GeoList.GetObject(I);
    if (G == nullptr || !G->Selected()) continue;
    Any = true;
    auto* Set = dynamic_cast<TGeoCNSurfaceSet*>(G);
    if (Set == nullptr || &Set->Kind() != &AKind || !Set->IsBSplineSurfaces()) AllSets = false;
    // Judged apart from AllSets: a selected plain surface clears AllSets but can still join
    // Result. AKind needs a MemberClass here, since it is dereferenced for each entity that has a
    // node.
    TCNNode* Node = CNEntityNodeQuiet(G);
    if (Node != nullptr && Node->InheritsFrom(*AKind.MemberClass)) Result.push_back(G);
  }
  if (!Any) AllSets = false;
  return Result;
}

void CNSurfaceSetRunOnSelection(const TCNSurfaceSetKind& AKind, TObject* Sender,
                                bool (TGeoCNSurfaceSet::*AAction)(TObject*)) {
  auto* Item = dynamic_cast<TGMenuItem*>(Sender);
  if (Item == nullptr || Item->FList == nullptr) return;
  // Collected first: each replacement changes the list.
  std::vector<TGeoCNSurfaceSet*> Sets;
  TGeometryList& List = *Item->FList;
  for (int I = 0; I < List.Count(); ++I)
    if (auto* Set = dynamic_cast<TGeoCNSurfaceSet*>(List.GetObject(I)); Set && Set->Selected() && &Set->Kind() == &AKind)
      Sets.push_back(Set);
  // Each set gets its own ReplaceBy, so an exception in one ends the loop with the earlier sets
  // already replaced.
  for (TGeoCNSurfaceSet* Set : Sets) TGeoCNSurfaceSet::ReplaceBy(*Set, AAction, nullptr);
}

} // namespace

// Fills the set before it joins the list. Ownership passes to the list in Add, so from then on the
// entity is reached through Added.
TGeoCNSurfaceSet* TGeoCNSurfaceSetClass::AddSet(TGeometryList& GeoList, const std::vector<TCNNode*>& ANodes) const {
  std::unique_ptr<TGeoCNSurfaceSet> Set = MakeSet();
  TCNNodeReferences* References = Set->Members();
  if (References != nullptr)
    for (TCNNode* Node : ANodes) References->Add(Node);
  Set->SetDrawParameters(true);
  TGeometry* Added = GeoList.Add(std::move(Set));
  Added->Draw();
  return static_cast<TGeoCNSurfaceSet*>(Added);
}

void TGeoCNSurfaceSetClass::EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const {
  if (ACommand.Processed()) return;
  if (!ACommand.Match(SetKind().Command, false)) return;
  std::vector<TCNNode*> Surfaces;
  for (int I = 0; I < GeoList.Count(); ++I) {
    auto* Surface = dynamic_cast<TGeoCNSurface*>(GeoList.GetObject(I));
    if (Surface != nullptr && Surface->Selected()) Surfaces.push_back(&Surface->Surface());
  }
  // One selected surface, or none, starts the interactive creator; two or more become a set at
  // once. Only TGeoCNSurface entities count here, while the selection menu goes by the class of
  // the node.
  if (Surfaces.size() < 2)
    StartCreator(GeoList);
  else
    AddSet(GeoList, Surfaces);
  ACommand.Return();
}

void TGeoCNSurfaceSetClass::PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const {
  const TCNSurfaceSetKind& Kind = SetKind();
  bool AllSets = false;
  const std::vector<TGeometry*> Members = CNSurfaceSetSelection(Kind, GeoList, AllSets);
  const int N = static_cast<int>(Members.size());
  // One selected set of B-spline patches gets the replace items but no create entry, as that needs
  // N above 1. A single plain surface gets nothing.
  if (!AllSets && N <= 1) return;
  // An empty submenu gets no separator, and neither does one that ends with the other kind's
  // create entry, so the two create entries stay together.
  if (SubMenu.Count() > 0 && SubMenu.Items(SubMenu.Count() - 1)->Caption != Kind.OtherCreateCaption)
    SubMenu.Add(CreateGeoMenuItem("-", &GeoList, {}));
  if (AllSets) {
    AddCNReplaceAllItems(
        SubMenu, GeoList,
        [&Kind](TObject* Sender) { CNSurfaceSetRunOnSelection(Kind, Sender, &TGeoCNSurfaceSet::OnExplode); },
        [&Kind](TObject* Sender) {
          CNSurfaceSetRunOnSelection(Kind, Sender, &TGeoCNSurfaceSet::OnConvertToBSplineSurfaceList);
        });
  }
  // The handler collects the selection again when clicked, because the one counted above may have
  // changed by then. It holds this and Kind by reference, so both must outlive the menu.
  if (N > 1)
    SubMenu.Add(CreateGeoMenuItem(Kind.CreateCaption, &GeoList, [this, &Kind](TObject* Sender) {
      auto* Item = dynamic_cast<TGMenuItem*>(Sender);
      if (Item == nullptr || Item->FList == nullptr) return;
      bool Ignored = false;
      std::vector<TCNNode*> Nodes;
      for (TGeometry* G : CNSurfaceSetSelection(Kind, *Item->FList, Ignored)) Nodes.push_back(CNEntityNodeQuiet(G));
      if (Nodes.size() > 1) AddSet(*Item->FList, Nodes);
    }));
}

} // namespace hulvane
