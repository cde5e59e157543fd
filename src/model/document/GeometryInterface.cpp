/*
 * Keeps a document's entity list in step with its undo history, changed flag and view by wrapping
 * the operations of the base list. BeginUpdate and EndUpdate pair an undo group with the list's
 * update, and the entity hooks file their records into that group. Reading a file sets
 * FReadingFile, which silences those hooks until the read ends. Undo and redo go to the base
 * list's update directly, so that a step opens no group of its own. Expressions resolve a name
 * against frames, entities and macro variables, in that order.
 */
#include "model/document/GeometryInterface.h"

#include <filesystem>
#include <string_view>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Contours.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "view3d/OpenGLView.h"
#include "model/document/GeometryUndo.h"
#include "script/ExpressionEvaluator.h"
#include "script/MacroFile.h"
#include "script/Scripter.h"

namespace hulvane {

namespace {

const TGeometryUpdateOptions DocumentRunUpdate{uoFinishEditing, uoShowHourGlass};

// The local static is built at the first call, so a hook set during the static initialisation of
// another source file does not meet an unconstructed object.
TObjectsCommandHook& InstalledObjectsCommandHook() {
  static TObjectsCommandHook Hook;
  return Hook;
}

} // namespace

// One hook serves the whole process, not one document: a second call replaces the first, and an
// empty function removes it.
void SetObjectsCommandHook(TObjectsCommandHook AHook) { InstalledObjectsCommandHook() = std::move(AHook); }
const TObjectsCommandHook& ObjectsCommandHook() { return InstalledObjectsCommandHook(); }

// ---------------------------------------------------------------------------------------------
// Keyword table

void TGeometryMacroCommands::Add(const std::string& ACommand, TGeometryMacroFunction AFunction) {
  // The lookup compares in capitals, so "move" clashes with a registered "MOVE".
  if (Contains(ACommand))
    throw Exception("TGeometryMacroCommands.Add - Macro command " + ACommand + " already registered");
  // The name is stored in capitals because GetCommandByName capitalises what it looks for; stored
  // otherwise it would not be found. The unique_ptr keeps a command's address steady when the
  // vector grows, so a pointer from the lookup holds until Clear.
  FList.push_back(std::make_unique<TGeometryMacroCommand>(UpperCase(ACommand), std::move(AFunction)));
}

TGeometryMacroCommand* TGeometryMacroCommands::GetCommandByName(const std::string& AName) const {
  const std::string Upper = UpperCase(AName);
  for (const auto& C : FList)
    if (C->Name() == Upper) return C.get();
  return nullptr;
}

// The first word ends at a blank: "move X=5" looks up MOVE. False tells the caller to try the line
// as something else; a keyword that fails leaves by its exception and not by the result.
bool TGeometryMacroCommands::Process(TMacroFile& AMacro, TGeometryList& AGeometry) const {
  const std::string Line = UpperCase(Trim(AMacro.CurrentLine()));
  const std::string Word = Line.substr(0, Line.find(' '));
  TGeometryMacroCommand* C = GetCommandByName(Word);
  if (C == nullptr || Word.empty()) return false;
  C->Reference()(AMacro, AGeometry);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Creation and files

TGeometryInterface::TGeometryInterface()
    : FSubMenu(std::make_unique<TGMenuItem>("Multiple Selection", this, TNotifyEvent{})),
      FUndoManager(std::make_unique<TUndoManager>()),
      FMacroCommands(std::make_unique<TGeometryMacroCommands>()) {
  // The keyword table must exist before RegisterMacroKeywords fills it, which the initialiser list
  // above sees to.
  SetProjectOptions(TProjectOptions{poObjectSnap, po3DEditing});
  RegisterMacroKeywords();
}

TGeometryInterface::~TGeometryInterface() {
  FMacroCommands.reset();
  // Inside this destructor virtual calls still reach the overrides of this class. With the manager
  // gone, a removal made by the base Clear stops at the null test in RemoveEntity and makes no
  // record.
  FUndoManager.reset();
  // The list's destructor clears through the base: the entities go without records.
  TGeometryList::Clear();
}

void TGeometryInterface::SaveToFile(const std::string& AFileName) {
  GlobalConsole->Writeln("Saving " + AFileName + "...");
  try {
    TGeometryList::SaveToFile(AFileName);
  } catch (const EInOutError& E) {
    // "I/O Result 3" alone tells a user nothing: the file and the reason.
    throw EInOutError("Unable to save " + AFileName + ": " + ExceptionErrorText(E));
  }
  // Name, history and flag change once the write has succeeded, so a failed save leaves all three
  // as they were. Clearing the history means that undo does not reach back past a save.
  FFileName = AFileName;
  if (FUndoManager) FUndoManager->Clear();
  SetChanged(false);
}

void TGeometryInterface::ReadFile(const std::function<void()>& ARead) {
  // Kept because change messages sent during the read set the flag through HandleMessage, even
  // when the read fails in the end.
  const bool WasChanged = FChanged;
  FReadingFile = true;
  try {
    ARead();
  } catch (...) {
    // The list is as it was; so are the file name, the history and the changed flag.
    FReadingFile = false;
    // The reading flag is down before this call, since SetChanged runs the OnChange handler, which
    // should find the document in its normal state.
    SetChanged(WasChanged);
    throw;
  }
  FReadingFile = false;
}

void TGeometryInterface::LoadFromFile(const std::string& AFileName) {
  GlobalConsole->Writeln("Loading " + AFileName + "...");
  ReadFile([&] { TGeometryList::LoadFromFile(AFileName); });
  // Dropped after the read, not before it: a load that throws must keep the history of the
  // entities that stay.
  if (FUndoManager) FUndoManager->Clear();
  FFileName = AFileName;
  SetChanged(false);
}

void TGeometryInterface::ImportfromFile(const std::string& AFileName) {
  GlobalConsole->Writeln("Loading " + AFileName + "...");
  // Entities from this index on count as the imported ones: with 10 before and 13 after, records
  // are made for indices 10, 11 and 12.
  const int Before = Count();
  ReadFile([&] { TGeometryList::ImportfromFile(AFileName); });
  if (!FUndoManager || Count() <= Before) return;
  // The import is one step: undoing it deletes every entity it brought.
  FUndoManager->BeginUndo();
  try {
    // The silenced InsertEntity left no records, so they are made here under its own condition,
    // the gsCopy style. On a failure the group is still closed, as an open one would swallow the
    // steps that follow.
    for (int I = Before; I < Count(); ++I)
      if (TGeometry* G = GetObject(I); G->Style().Contains(gsCopy))
        FUndoManager->Push(std::make_unique<TUndoCreateObjectGeometry>(*G));
  } catch (...) {
    FUndoManager->EndUndo();
    throw;
  }
  FUndoManager->EndUndo();
}

void TGeometryInterface::ReadDataFromFile(std::istream& F) { TGeometryList::ReadDataFromFile(F); }

// ---------------------------------------------------------------------------------------------
// Undo

void TGeometryInterface::PushUndo(std::unique_ptr<TUndo> AUndo) {
  // While a file is read, or without a manager, the record is simply destroyed with the argument.
  if (FUndoManager && !FReadingFile) FUndoManager->Push(std::move(AUndo));
}

void TGeometryInterface::PushUndo(TGeometry& AGeometry) {
  if (FUndoManager && !FReadingFile && FUndoManager->UndoMode() != umEditing) {
    // Changed because an undo or redo deletes what it refers to: the change belongs to the
    // opposite step, like the deletion.
    const TUndoObjectId Deleting = FUndoManager->DeletingObject();
    // Zero means that no deletion is running. The entity being deleted is passed over, since its
    // own deletion is already part of the step; other changes made during an undo or redo leave no
    // record here.
    if (Deleting != 0 && AGeometry.SerialId() != Deleting)
      FUndoManager->PushOpposite(std::make_unique<TUndoModifyObjectGeometry>(AGeometry));
    return;
  }
  // Also reached during a file read or without a manager; the overload then drops the record.
  PushUndo(std::make_unique<TUndoModifyObjectGeometry>(AGeometry));
}

void TGeometryInterface::InsertEntity(TGeometry& AGeometry) {
  // The creation is recorded before the change notice: outside an update that notice purges an
  // empty entity at once, and the record would then read a freed entity.
  if (AGeometry.Style().Contains(gsCopy) && FUndoManager && !FReadingFile) {
    // The owner is set ahead of the base insertion so that the record is made from an entity that
    // already knows its list.
    AGeometry.SetOwner(this);
    PushUndo(std::make_unique<TUndoCreateObjectGeometry>(AGeometry));
  }
  TGeometryList::InsertEntity(AGeometry);
}

void TGeometryInterface::RemoveEntity(TGeometry& AGeometry) {
  // The record is made after the removal, so the entity has to be still alive when the base call
  // returns: its style and serial id are read below.
  TGeometryList::RemoveEntity(AGeometry);
  if (!AGeometry.Style().Contains(gsCopy) || !FUndoManager || FReadingFile) return;
  if (FUndoManager->UndoMode() == umEditing) {
    PushUndo(std::make_unique<TUndoDestroyObjectGeometry>(AGeometry));
  } else if (AGeometry.SerialId() != FUndoManager->DeletingObject()) {
    // Deleted because an undo or redo deleted what it depends on: bringing it back belongs to
    // the opposite step, else the next undo would lose it.
    FUndoManager->PushOpposite(std::make_unique<TUndoDestroyObjectGeometry>(AGeometry));
  }
}

void TGeometryInterface::BeginUpdate(TGeometryUpdateOptions Options) {
  // The group opens before the list's update, so that records made while that update begins, such
  // as those of an edit being finished, fall into it. If the base call throws, the group is closed
  // again to keep the pairs balanced.
  if (FUndoManager) FUndoManager->BeginUndo();
  try {
    TGeometryList::BeginUpdate(Options);
  } catch (...) {
    if (FUndoManager) FUndoManager->EndUndo();
    throw;
  }
}

void TGeometryInterface::EndUpdate(bool SuppressRefresh) {
  try {
    // The list closes first and the undo group last, so changes made while the update ends still
    // belong to the same step. The group is closed on an exception too, else later edits would
    // join it.
    TGeometryList::EndUpdate(SuppressRefresh);
  } catch (...) {
    if (FUndoManager) FUndoManager->EndUndo();
    throw;
  }
  if (FUndoManager) FUndoManager->EndUndo();
}

void TGeometryInterface::Clear() {
  if (FUndoManager) FUndoManager->Clear();
  TGeometryList::Clear();
}

void TGeometryInterface::Undo() {
  if (!FUndoManager) return;
  // Whether the step is a group is asked before it runs, because the answer decides the options of
  // the update around it.
  RunUndoStep(FUndoManager->NextUndoIsGroup(), std::make_unique<TGeoBeforeUndo>(), &TUndoManager::Undo);
}

void TGeometryInterface::Redo() {
  if (!FUndoManager) return;
  RunUndoStep(FUndoManager->NextRedoIsGroup(), std::make_unique<TGeoBeforeRedo>(), &TUndoManager::Redo);
}

// An undo or redo runs inside one update of the list, announced first by its message; a group
// finishes the editing under way.
void TGeometryInterface::RunUndoStep(bool IsGroup, std::unique_ptr<TGeoMessage> Announcement,
                                     void (TUndoManager::*Step)()) {
  TGeometryUpdateOptions Options{uoShowHourGlass};
  if (IsGroup) Options.Include(uoFinishEditing);
  // Calls the base and not the override, which would open an undo group around the undo itself.
  // Both EndUpdate calls below must name the base for the same reason.
  TGeometryList::BeginUpdate(Options);
  try {
    // Sent before the step, while the entities are still in their old state.
    DispatchMessage(std::move(Announcement));
    ((*FUndoManager).*Step)();
    NotifyChange();
    Redraw();
  } catch (...) {
    TGeometryList::EndUpdate(false);
    throw;
  }
  TGeometryList::EndUpdate(false);
}

// ---------------------------------------------------------------------------------------------
// View and notification

void TGeometryInterface::SetEditObject(TGeometry* Value) {
  TGeometryList::SetEditObject(Value);
  // Passes on what the base list holds as edit object after the call, not the value asked for.
  if (FWindow != nullptr) FWindow->SetEditorInterface(EditObject());
}

void TGeometryInterface::ResizeAndRedraw() {
  TGeometryList::ResizeAndRedraw();
  // Inside an update the zoom is left out; a macro run, for one, zooms by itself once its update
  // has ended.
  if (FWindow != nullptr && !Updating()) FWindow->ZoomAll();
}

void TGeometryInterface::Render(TGeometry& Entity) {
  if (FWindow == nullptr) return;
  // Within a view update this entity alone is rendered into it; outside one the whole view is
  // rendered anew. The line colour is reset afterwards, as an entity may leave its own behind.
  if (FWindow->InState(vsUpdating))
    Entity.Render(*FWindow);
  else
    FWindow->Render();
  FWindow->SetLineColor(GeometrySettings().DrawColor);
}

void TGeometryInterface::Draw(TGeometry& Entity) {
  if (FWindow != nullptr) {
    // Drawing goes into the view's update; one is opened only when none is open.
    const bool Began = !FWindow->InState(vsUpdating);
    // Whoever opened the update closes it: if the caller already has one open, Began is false and
    // it is left open, also on an exception.
    if (Began) FWindow->BeginUpdate();
    try {
      if (DrawingModel()) Entity.DrawEntity(*FWindow);
    } catch (...) {
      if (Began) FWindow->EndUpdate();
      throw;
    }
    if (Began) FWindow->EndUpdate();
  }
  // The base call runs even without a view or when DrawingModel is false.
  TGeometryList::Draw(Entity);
  if (FWindow != nullptr) FWindow->SetLineColor(GeometrySettings().DrawColor);
}

void TGeometryInterface::Undraw(TGeometry& Entity) {
  if (FWindow != nullptr) {
    // Same bracket as in Draw: an update opened by the caller stays open.
    const bool Began = !FWindow->InState(vsUpdating);
    if (Began) FWindow->BeginUpdate();
    try {
      if (DrawingModel()) Entity.UndrawEntity(*FWindow);
    } catch (...) {
      if (Began) FWindow->EndUpdate();
      throw;
    }
    if (Began) FWindow->EndUpdate();
  }
  TGeometryList::Undraw(Entity);
}

void TGeometryInterface::Redraw() {
  if (OnRedraw) OnRedraw(this);
}

void TGeometryInterface::RedrawHighlight() {
  if (FWindow != nullptr)
    FWindow->RedrawOverlay();
  else
    Redraw();
}

void TGeometryInterface::HandleMessage(TGeoMessage& AMessage) {
  // InheritsFrom also accepts descendants of both messages. The flag is set before the base list
  // handles the message.
  if (AMessage.InheritsFrom(TGeoGeometryChange::ClassInfo) || AMessage.InheritsFrom(TGeoListChange::ClassInfo))
    SetChanged(true);
  TGeometryList::HandleMessage(AMessage);
}

void TGeometryInterface::SetChanged(bool Value) {
  FChanged = Value;
  // The handler runs on every call, also when the value stays the same.
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// Selection by kind

template <class... M>
void TGeometryInterface::SelectKind() {
  // The fold sends one message for each type in the order given, all inside one update and so in
  // one undo group.
  BeginUpdate(DocumentRunUpdate);
  try {
    (DispatchMessage(std::make_unique<M>()), ...);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TGeometryInterface::SelectPolylines() { SelectKind<TGeoSelectPolylines>(); }
void TGeometryInterface::SelectArcs() { SelectKind<TGeoSelectArcs>(); }
void TGeometryInterface::SelectCircles() { SelectKind<TGeoSelectCircles>(); }
void TGeometryInterface::SelectPlanes() { SelectKind<TGeoSelectPlanes>(); }
// Two messages: openings are selected together with the polyline lists.
void TGeometryInterface::SelectPolylineLists() { SelectKind<TGeoSelectPolyLists, TGeoSelectOpenings>(); }
void TGeometryInterface::SelectBSplines() { SelectKind<TGeoSelectBSplines>(); }
void TGeometryInterface::SelectCurves() { SelectKind<TGeoSelectCurves>(); }
void TGeometryInterface::SelectMeshes() { SelectKind<TGeoSelectMeshes>(); }
void TGeometryInterface::SelectBSplineSurfaces() { SelectKind<TGeoSelectBSplineSurfaces>(); }
void TGeometryInterface::SelectSurfaces() { SelectKind<TGeoSelectSurfaces>(); }
void TGeometryInterface::SelectPolygons() { SelectKind<TGeoSelectPolygons>(); }
void TGeometryInterface::SelectPrimitives() { SelectKind<TGeoSelectPrimitives>(); }
void TGeometryInterface::SelectOpenGroups() { SelectKind<TGeoSelectOpenGroups>(); }
void TGeometryInterface::SelectClosedGroups() { SelectKind<TGeoSelectClosedGroups>(); }
void TGeometryInterface::SelectOpenings() { SelectKind<TGeoSelectOpenings>(); }

void TGeometryInterface::DeleteSelection() {
  // An entity under editing takes the deletion for its own selection; the document's selected
  // entities are then left alone.
  if (EditObject() != nullptr)
    EditObject()->DeleteSelection();
  else
    ClearSelection();
}

// ---------------------------------------------------------------------------------------------
// Values

IFrameScheme* TGeometryInterface::FrameScheme() {
  TGeometry* Frames = nullptr;
  // The name must match exactly, so an entity of a derived class does not count; of several
  // matches the first is used.
  for (int I = 0; I < Count() && Frames == nullptr; ++I)
    if (std::string_view(GetObject(I)->ClassType().Name) == "TGeoFrames") Frames = GetObject(I);
  if (Frames == nullptr) {
    // The frames entity is made on first use, when its class is registered. The class is found
    // by its class name: its block tag is the scheme's ("TFrames").
    TGeometryClass FramesClass = nullptr;
    for (int I = 0; I < GeometryClasses().Count() && FramesClass == nullptr; ++I)
      if (GeometryClasses().GetClass(I)->ClassName() == "TGeoFrames") FramesClass = GeometryClasses().GetClass(I);
    if (FramesClass == nullptr) return nullptr;
    Frames = Add(FramesClass->Create());
  }
  // The cast yields nullptr for an entity that carries no scheme, and the result passes that on.
  auto* Owner = dynamic_cast<IFrameSchemeOwner*>(Frames);
  return Owner == nullptr ? nullptr : Owner->FrameScheme();
}

namespace {

// The first entity of the list whose class is TGeoContours or descends from it.
TGeometry* DocumentContoursEntity(const TGeometryList& AList) {
  // Climbs from the entity's own class through its parents, so a derived class matches too, unlike
  // in FrameScheme.
  for (int I = 0; I < AList.Count(); ++I)
    for (const TClassDescriptor* C = &AList.GetObject(I)->ClassType(); C != nullptr; C = C->Parent)
      if (std::string_view(C->Name) == "TGeoContours") return AList.GetObject(I);
  return nullptr;
}

} // namespace

// Looks without making anything: callers that must not alter the list use this one rather than
// GetContours.
TContours* TGeometryInterface::FindContours() const {
  TGeometry* Entity = DocumentContoursEntity(*this);
  return Entity == nullptr ? nullptr : dynamic_cast<TContours*>(Entity->GetData());
}

TContours* TGeometryInterface::GetContours() const {
  TGeometry* Entity = DocumentContoursEntity(*this);
  if (Entity == nullptr) {
    // Making the entity now would put a new one into a list that is being emptied.
    if (Clearing()) return nullptr;
    // Made on first use, found by its class name: its block tag is the stations' ("TContours").
    TGeometryClass ContoursClass = nullptr;
    for (int I = 0; I < GeometryClasses().Count() && ContoursClass == nullptr; ++I)
      if (GeometryClasses().GetClass(I)->ClassName() == "TGeoContours") ContoursClass = GeometryClasses().GetClass(I);
    if (ContoursClass == nullptr) return nullptr;
    // Asking for the stations changes nothing a user sees, but the entity that keeps them has to
    // live in the list.
    Entity = const_cast<TGeometryInterface*>(this)->Add(ContoursClass->Create());
  }
  return Entity == nullptr ? nullptr : dynamic_cast<TContours*>(Entity->GetData());
}

double TGeometryInterface::Evaluate(const std::string& AExpression) {
  IFrameScheme* Frames = nullptr;
  std::string Text = AExpression;
  if (Text.find('#') != std::string::npos) {
    Frames = FrameScheme();
    if (Frames == nullptr || !Frames->SpacingDefined()) throw Exception("Frames are undefined");
    // "#-" has to go first: "#-3" becomes FN3 and "#12" becomes FR12. In the other order "#-3"
    // would turn into "FR-3", which reads as a subtraction. The replacements hold no "#", so both
    // loops end.
    for (size_t P = Text.find("#-"); P != std::string::npos; P = Text.find("#-", P)) Text.replace(P, 2, "FN");
    for (size_t P = Text.find('#'); P != std::string::npos; P = Text.find('#', P)) Text.replace(P, 1, "FR");
  }
  // Called for names in the expression. An entity hides a macro variable of the same name, since
  // it is looked up first.
  auto Resolve = [this](void*, const std::string& Name, double) -> double {
    const std::string Upper = UpperCase(Name);
    if (Upper.rfind("FR", 0) == 0 || Upper.rfind("FN", 0) == 0) {
      double N = 0;
      IFrameScheme* Scheme = FrameScheme();
      // FR12 gives X(12) and FN3 gives X(-3). A name such as FRONT passes the prefix test, but
      // "ONT" is no number, so it goes on to the lookups below.
      if (Scheme != nullptr && Scheme->SpacingDefined() && TryTextToFloat(Name.substr(2), N))
        return Scheme->X(Upper[1] == 'N' ? -N : N);
    }
    // Split at the first dot: "A.B.C" asks entity A for "B.C". An absent entity counts as 0 here,
    // while an unknown plain name raises.
    const size_t Dot = Name.find('.');
    if (Dot != std::string::npos) {
      TGeometry* G = GetObjectByName(Name.substr(0, Dot));
      return G == nullptr ? 0.0 : G->Expression(Name.substr(Dot + 1));
    }
    if (TGeometry* G = GetObjectByName(Name)) return G->Expression("");
    // The variables exist while a macro runs. Macro stores their names in capitals, hence the
    // lookup by Upper.
    if (FMacroVariables)
      if (TVariable* V = FMacroVariables->GetVariableByName(Upper); V != nullptr && V->VarType() == vtFloat)
        return V->FloatValue();
    throw EExpressionFunctionNotFound(Name + " not found");
  };
  return EvaluateExpression(Text, Resolve);
}

double TGeometryInterface::ProcessValue(const std::string& ComLine, TMacroFile& Macro) {
  // Tested ahead of Evaluate, whose own message about frames would be replaced by the general one
  // in the handler below.
  if (ComLine.find('#') != std::string::npos) {
    IFrameScheme* Frames = FrameScheme();
    if (Frames == nullptr || !Frames->SpacingDefined()) Macro.RaiseException("Frames are undefined");
  }
  try {
    return Evaluate(ComLine);
  } catch (const std::exception&) {
    // No value is returned after this call: the function relies on RaiseException to throw.
    Macro.RaiseException("Unable to convert " + ComLine + " to number");
  }
}

} // namespace hulvane
