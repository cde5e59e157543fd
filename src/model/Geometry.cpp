/*
 * Gives every document entity its common behaviour: naming, selection, drawing, lazy
 * recalculation, undo, copying, picking, edit frames, menus and links to other entities. A change
 * to the shape runs as ModifyUndo, the change itself, then GeometryChange, which marks the entity
 * stale through Invalidate and tells the owner list and the observers; Update later recalculates
 * it once. Painting, undo records, unique names and messages go through FOwner, so an entity
 * without an owner skips them. Subclasses fill in the empty hooks, and a calculation that a class
 * lacks raises an exception.
 */
#include "model/Geometry.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ScreenGeometry.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/Box.h"
#include "kernel/Contours.h"
#include "kernel/Curve.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometryRename.h"
#include "model/GeometrySettings.h"

namespace hulvane {

namespace {

// The highlight is drawn with a wider pen straight in the view's OpenGL context; outside a
// context the call does nothing.
void SetGeometryHighlightLineWidth(float Width) { glLineWidth(Width); }

// The map is a function-local static, built at the first call, so start-up code in other source
// files can register factories whatever order the initialisers run in.
std::map<std::string, TEditFrameFactory>& GeometryEditFrameFactories() {
  static std::map<std::string, TEditFrameFactory> Factories;
  return Factories;
}

// The counter is incremented before it is returned, so the first entity gets 1 and 0 is free to
// mean no entity. Being atomic, it gives different numbers to entities made on different threads.
uint64_t NextGeometrySerialId() {
  static std::atomic<uint64_t> Last{0};
  return ++Last;
}

// Builds, for example, "TGeometry.GetDesignDraught - TGeoUnknown does not implement design
// draught"; Tail must bring its own leading space. Because it is marked noreturn, callers that
// have a result type can end without a return statement.
[[noreturn]] void RaiseMissingGeometryCapability(const char* Operation, const TGeometry& AGeometry,
                                         const char* Tail) {
  throw Exception(std::string("TGeometry.") + Operation + " - " + AGeometry.ClassName() + Tail);
}

const TGeometryClassOf<TGeometry>& GeometryBaseClassObject() {
  static const TGeometryClassOf<TGeometry> BaseClass;
  return BaseClass;
}

} // namespace

const TGeometryClassDescriptor& GeometryBaseClass() { return GeometryBaseClassObject(); }

// Registering a name again replaces its earlier factory, and an empty factory removes the entry,
// so the lookup below never calls an empty function.
void RegisterEditFrameFactory(const std::string& AFrameClassName, TEditFrameFactory AFactory) {
  if (AFactory)
    GeometryEditFrameFactories()[AFrameClassName] = std::move(AFactory);
  else
    GeometryEditFrameFactories().erase(AFrameClassName);
}

// Gives nullptr when nothing is registered under the name, which is how a program without a user
// interface runs: callers have to accept an entity with no frame.
IGeometryEditFrame* CreateRegisteredEditFrame(const std::string& AFrameClassName,
                                              TGeometryFrameObject& AObject, void* AOwner) {
  auto It = GeometryEditFrameFactories().find(AFrameClassName);
  return It == GeometryEditFrameFactories().end() ? nullptr : It->second(AObject, AOwner);
}

// ---------------------------------------------------------------------------------------------
// TGeometryFrameObject

TGeometryFrameObject::~TGeometryFrameObject() {
  // An open frame still refers to this object and has to be told before the object goes. There is
  // no delete here, unlike in FreeFrame.
  if (FFrame != nullptr) FFrame->ReleaseObject();
}

IGeometryEditFrame* TGeometryFrameObject::CreateEditFrame(void*) { return nullptr; }
void TGeometryFrameObject::CreateObjectMenu() {}
void TGeometryFrameObject::UpdateObjectMenu(TGMenuItem&) {}
void TGeometryFrameObject::PopulateObjectMenu(TGMenuItem&) {}
void TGeometryFrameObject::HandleMessage(TGeoMessage&) {}

// Takes over the message in all cases: without an owner to dispatch it, it is destroyed on return.
// Sender is filled in here, so callers only need to make the message.
void TGeometryFrameObject::SendMessage(std::unique_ptr<TGeoMessage> AMessage) {
  if (FOwner == nullptr || !AMessage) return;
  AMessage->Sender = this;
  FOwner->DispatchMessage(std::move(AMessage));
}

// The flag is set before the owner is called, so a second Finish, even one made from inside
// AddFinishedEditor, does not enter this object twice.
void TGeometryFrameObject::Finish() {
  if (FFinishedWithMe) return;
  FFinishedWithMe = true;
  if (FOwner != nullptr) FOwner->AddFinishedEditor(this);
}

// FFrame is cleared before the delete, so a FrameDestroyed call made while the frame is being
// destroyed finds nothing to do, and UpdateFrame cannot reach a half-destroyed frame.
void TGeometryFrameObject::FreeFrame() {
  IGeometryEditFrame* Frame = FFrame;
  FFrame = nullptr;
  delete Frame;
}

void TGeometryFrameObject::UpdateFrame() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

IGeometryEditFrame* TGeometryFrameObject::EditFrame(void* AOwner) {
  FFrame = CreateEditFrame(AOwner);
  return FFrame;
}

// Compares first, so a late notice from an earlier frame does not wipe out the pointer to the
// frame that replaced it.
void TGeometryFrameObject::FrameDestroyed(IGeometryEditFrame* AFrame) {
  if (FFrame == AFrame) FFrame = nullptr;
}

// Remembers the new item in FLastMenuItem as the parent for the AddSubMenuItem calls that follow.
// Gives nullptr while the object menu has not been made.
TGMenuItem* TGeometryFrameObject::AddMenuItem(const std::string& Caption, TNotifyEvent OnClick) {
  if (!FObjectMenu) return nullptr;
  FLastMenuItem = FObjectMenu->Add(CreateGeoMenuItem(Caption, FOwner, std::move(OnClick)));
  return FLastMenuItem;
}

// FLastMenuItem stays on the parent, so several calls in a row add siblings under the same item
// rather than an ever deeper chain.
TGMenuItem* TGeometryFrameObject::AddSubMenuItem(const std::string& Caption, TNotifyEvent OnClick) {
  if (FLastMenuItem == nullptr) return nullptr;
  return FLastMenuItem->Add(CreateGeoMenuItem(Caption, FOwner, std::move(OnClick)));
}

// FLastMenuItem points at an item inside the menu just destroyed, so the two have to be cleared
// together.
void TGeometryFrameObject::FreeObjectMenu() {
  FObjectMenu.reset();
  FLastMenuItem = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TGeometry: creation and destruction

TGeometry::TGeometry()
    : FColor(GeometrySettings().DrawColor),
      FColors{TGeometryColors(this)},
      FStyle{gsSelectPoint, gsSelectRect, gsMultiplePointSelect, gsDimNonEditGeometry, gsContextMenu},
      FSerialId(NextGeometrySerialId()) {
  // A cleared box has no extent, which makes BoundsBox() calculate the real one when it is first
  // asked for.
  FBoundsBox.Clear();
}

// Runs after the subclass parts are gone, so a handler that calls a virtual method on this entity
// reaches the TGeometry version. Dependants are told first, then this entity's own links to others
// are undone.
TGeometry::~TGeometry() {
  try {
    SendDeletingToObservers();
  } catch (...) {
    // Destructors never throw: a dependant's deleting handler that fails is dropped.
  }
  // The references a subclass owns have detached themselves by now; any other reference held
  // in this entity's name is detached so that its target forgets it.
  for (int Guard = 0; FReferences && FReferences->Count() > 0 && Guard < 100000; ++Guard) {
    // SetGeometry(nullptr) may already take R out through RemoveReference, which also frees the
    // whole list when it becomes empty. That is why both the list and the membership are tested
    // again before R is deleted from it.
    TGeometryReference* R = FReferences->Last();
    R->SetGeometry(nullptr);
    if (FReferences && FReferences->Contains(R)) FReferences->Delete(R);
  }
  FReferences.reset();
}

// Runs Call on the observer list while FNotifyingObservers is above zero. A handler may disconnect
// the last observer in the middle of the round; the counter stops FreeEmptyObserverList from
// destroying the list that is still being walked. With a nested notification the counter goes 1,
// 2, 1, 0, and an empty list is freed only at the final 0, also when a handler throws.
template <typename F>
void TGeometry::NotifyObservers(F&& Call) {
  if (!FObservers) return;
  ++FNotifyingObservers;
  try {
    Call(*FObservers);
  } catch (...) {
    --FNotifyingObservers;
    FreeEmptyObserverList();
    throw;
  }
  --FNotifyingObservers;
  FreeEmptyObserverList();
}

const TGeometryClassDescriptor& TGeometry::GeometryClass() const { return GeometryBaseClass(); }

// Unlike NotifyObservers it drops the list at the end even if entries remain after the last round.
// When a handler throws, the list is kept and the exception goes on to the caller.
void TGeometry::SendDeletingToObservers() {
  if (!FObservers) return;
  ++FNotifyingObservers;
  try {
    // Each reference unbinds itself while it is told; the bound guards against a handler that
    // keeps binding again.
    for (int Round = 0; FObservers && FObservers->Count() > 0 && Round < 1000; ++Round)
      FObservers->SendDeleting(this);
  } catch (...) {
    --FNotifyingObservers;
    throw;
  }
  --FNotifyingObservers;
  FObservers.reset();
}

void TGeometry::FreeEmptyObserverList() {
  if (FNotifyingObservers == 0 && FObservers && FObservers->Count() == 0) FObservers.reset();
}

// The answer is cached after the first successful lookup. A null answer is not kept, so a class
// registered later is still found by the next call.
TGeometryClassReference* TGeometry::GeometryClassReference() const {
  if (FGeometryClassReference == nullptr)
    FGeometryClassReference = GeometryClasses().FindClassReference(*this);
  return FGeometryClassReference;
}

// ---------------------------------------------------------------------------------------------
// Naming

std::string TGeometry::GetTreeName() const { return FName.empty() ? "unnamed" : FName; }
std::string TGeometry::GetName() const { return FName; }

namespace {
// The entity being renamed through RenameWithWrappedData, whose undo record is already taken.
TGeometry* RenamingWrappedData = nullptr;
} // namespace

// Renames an entity together with the data it wraps under a single undo record. The record is
// taken before ARenameData runs, so it holds the old name of both. The qualified call to
// TGeometry::SetName bypasses a subclass's override, so such an override can use this function
// without calling itself endlessly.
void RenameWithWrappedData(TGeometry& AGeometry, const std::string& AName,
                           const std::function<void()>& ARenameData) {
  // A nested call for the same entity already has its record from the outer call, and an unchanged
  // name needs none from here; the data is still given its chance to follow.
  if (RenamingWrappedData == &AGeometry || AName == AGeometry.GetName()) {
    ARenameData();
    AGeometry.TGeometry::SetName(AName);
    return;
  }
  // The previous value is put back afterwards, so renames can nest. If renaming entity A's data
  // renames entity B as well, the pointer returns to A and A's own SetName still takes no second
  // record.
  TGeometry* const Outer = RenamingWrappedData;
  RenamingWrappedData = &AGeometry;
  try {
    AGeometry.ModifyUndo();
    ARenameData();
    AGeometry.TGeometry::SetName(AName);
  } catch (...) {
    RenamingWrappedData = Outer;
    throw;
  }
  RenamingWrappedData = Outer;
}

void TGeometry::SetName(const std::string& Value) {
  // FUpdatingName stops re-entry: the frame, the owner and the observers are all told below, and
  // one of them may set the name again in response.
  if (Value == FName || FUpdatingName) return;
  FUpdatingName = true;
  try {
    // Has to come before FName changes, or the undo record would hold the new name. During
    // RenameWithWrappedData the record exists already.
    if (RenamingWrappedData != this) ModifyUndo();
    FName = Value;
    NameChanged();
    UpdateFrame();
    // Inside an update (a command) the rename is announced with the list change at its end, so
    // that the document knows it changed and the tree shows the new name.
    if (FOwner != nullptr && FOwner->Updating()) FOwner->SetListChange();
    NotifyOwner();
    if (FOwner != nullptr && !FOwner->Updating()) SendMessage(std::make_unique<TGeoGeometryChange>());
    NotifyObservers([](TGeometryObservers& O) { O.SendUpdating(); });
  } catch (...) {
    FUpdatingName = false;
    throw;
  }
  FUpdatingName = false;
}

// For names typed by the user. Without an owner there are no other entities to clash with and the
// name goes straight in; with one, a clash is resolved by UniqueName and the user is told of the
// replacement.
void TGeometry::SetUIName(const std::string& Value) {
  if (Value == FName) return;
  if (FOwner == nullptr) {
    SetName(Value);
    return;
  }
  // The entity's own present name does not count as taken: a change of letter case only keeps
  // the typed name.
  const std::string Unique = FOwner->UniqueName(Value, this);
  if (Unique != Value)
    ShowMessage("Name " + Value + " already exists, name incremented to " + Unique);
  // If UniqueName comes back with the name the entity already has, SetName returns at once and
  // takes no undo record.
  SetName(Unique);
}

// Gives a first name only to an entity that has an owner and no name yet; otherwise it returns the
// present name, which may be empty. With an empty AName the default is the entity name without
// spaces plus "1": "Unknown Data" would become "UnknownData1", which UniqueName then adjusts if it
// is taken.
std::string TGeometry::InitialiseName(const std::string& AName) {
  if (FOwner == nullptr || HasName()) return GetName();
  std::string Name = AName;
  if (Name.empty()) {
    Name = EntityName();
    Name.erase(std::remove(Name.begin(), Name.end(), ' '), Name.end());
    Name += "1";
  }
  SetName(FOwner->UniqueName(Name));
  return GetName();
}

std::string TGeometry::EntityName() const { return GeometryClass().EntityName(); }

void TGeometry::SetOwner(TGeometryList* Value) { FOwner = Value; }

// ---------------------------------------------------------------------------------------------
// Colour, style, selection, visibility

void TGeometry::SetColor(TColor Value) {
  // Marks the colour as the entity's own, as opposed to the default that the constructor takes
  // from the settings.
  FHasColor = true;
  FColor = Value;
  Draw();
  Invalidate();
}

void TGeometry::SetStyle(TGeomStyles Value) { FStyle = Value; }

void TGeometry::NotifyOwner() {
  if (FOwner != nullptr) FOwner->NotifyChange();
}

bool TGeometry::OwnerUpdating() const { return FOwner != nullptr && FOwner->Updating(); }

// A hidden entity keeps its selection state whatever is asked. When deselecting, editing is ended
// first, while the entity is still selected, and the menu is dropped; ObjectMenu builds a new one
// when it is next needed.
void TGeometry::SetSelected(bool Value) {
  if (Value == FSelected || FVisible == vmHide) return;
  if (!Value && Editing()) SetEditing(false);
  FSelected = Value;
  if (!Value) FreeObjectMenu();
  Draw();
  NotifyOwner();
}

void TGeometry::SetHighlighted(bool Value) {
  if (Value == FHighlighted) return;
  FHighlighted = Value;
  Draw();
}

void TGeometry::SetVisible(TGeometryVisibility Value) {
  // The fallback comes before the comparison, so asking an already shown entity without gsRender
  // to render changes nothing instead of repainting it.
  if (Value == vmRender && !FStyle.Contains(gsRender)) Value = vmShow;
  if (Value == FVisible) return;
  // A rendered entity cannot be erased by itself, so entering or leaving vmRender asks for a full
  // redraw, which also wins over DrawSelf. From vmShow to vmBoundsBox the entity is undrawn and
  // drawn again; from vmRender to vmHide only the full redraw happens. Undraw has to run before
  // FVisible changes, because it depends on the old mode.
  bool FullRedraw = false;
  bool DrawSelf = false;
  if (FVisible == vmShow || FVisible == vmBoundsBox)
    Undraw();
  else if (FVisible == vmRender)
    FullRedraw = true;
  FVisible = Value;
  switch (Value) {
  case vmShow:
  case vmBoundsBox:
    DrawSelf = true;
    break;
  case vmHide:
    FSelected = false;
    FreeObjectMenu();
    break;
  case vmRender:
    FullRedraw = true;
    break;
  }
  if (FullRedraw)
    Redraw();
  else if (DrawSelf)
    Draw();
  Invalidate();
  NotifyOwner();
}

// Only asks the owner to change its edit object; the gsEditing state is set in StartEditing and
// cleared in EndEdit. Switching off acts only if the owner is editing this very entity, so another
// entity's editing is left alone.
void TGeometry::SetEditing(bool Value) {
  if (FOwner == nullptr) return;
  if (Value)
    FOwner->SetEditObject(this);
  else if (Editing() && FOwner->EditObject() == this)
    FOwner->SetEditObject(nullptr);
}

TGeometryHighlightGroup TGeometry::GetHighlightGroup() const { return hgNone; }

// ---------------------------------------------------------------------------------------------
// Draw switches

namespace {

// The common rule of the six switches: nothing without the capability or when unchanged;
// otherwise erase and draw again, or ask for a full redraw.
void SetGeometryDrawSwitch(TGeometry& G, TGeomStyle Capability, TGeomState Switch, bool Value,
                           bool FullRedraw, const std::function<void(TGeomStates&)>& Store) {
  // Undraw runs while the old switch is still in force, so it erases what was really on the
  // screen; after Store has changed a copy of the states and SetState has written it back, Draw
  // shows the new picture.
  if (!G.Style().Contains(Capability) || G.State().Contains(Switch) == Value) return;
  if (!FullRedraw) G.Undraw();
  TGeomStates States = G.State();
  Store(States);
  G.SetState(States);
  G.Invalidate();
  if (FullRedraw)
    G.Redraw();
  else
    G.Draw();
}

} // namespace

bool TGeometry::ContoursAvailable() const {
  if (FOwner == nullptr) return false;
  // Asking must not make the document's stations: an empty set answers the same.
  const TContours* Contours = FOwner->FindContours();
  return Contours != nullptr && !Contours->Empty();
}

// Not a plain query: when the document has no contours the switch itself is turned off, so
// contours made later do not appear on this entity until the switch is set again.
bool TGeometry::DrawContours() {
  if (!ContoursAvailable()) FState.Exclude(gsContours);
  return FStyle.Contains(gsHasContours) && FState.Contains(gsContours);
}

// The outline also serves as a fallback: with outline, parameters and contours all off it is still
// drawn, so the entity does not vanish. With only contours on, the answer is false.
bool TGeometry::GetCanDrawOutline() {
  return FState.Contains(gsOutline) ||
         (!FState.Contains(gsParameters) && !FState.Contains(gsContours));
}

// Parameters show during editing even when their switch is off, except when the contours switch is
// on and the settings keep contours visible while editing.
bool TGeometry::GetCanDrawParameters() {
  if (FState.Contains(gsParameters)) return true;
  if (Editing())
    return !(GeometrySettings().ShowSurfaceContoursWhileEditing && FState.Contains(gsContours));
  return false;
}

// Here the editing setting can turn the curvature on although the entity's own switch is off; for
// surface curvature and contours below, the settings can only hold the drawing back.
bool TGeometry::GetCanDrawCurveCurvature() {
  if (Editing() && GeometrySettings().ShowCurveCurvatureWhileEditing) return true;
  return DrawCurveCurvature();
}

// While editing, the setting for editing has to allow it; with the mouse button down the setting
// for dragging has to allow it as well; and in the end the entity's own switch decides.
bool TGeometry::GetCanDrawSurfaceCurvature() {
  const TGeometrySettings& S = GeometrySettings();
  if (!Editing()) return DrawSurfaceCurvature();
  if (!S.ShowSurfaceCurvatureWhileEditing) return false;
  if (FState.Contains(gsMouseDown) && !S.ShowSurfaceCurvatureWhileDragging) return false;
  return DrawSurfaceCurvature();
}

// Follows the same steps as the surface curvature, but returns early when there are no contours,
// so in that case the switch keeps its value instead of being cleared by DrawContours.
bool TGeometry::GetCanDrawContours() {
  if (!ContoursAvailable()) return false;
  const TGeometrySettings& S = GeometrySettings();
  if (!Editing()) return DrawContours();
  if (!S.ShowSurfaceContoursWhileEditing) return false;
  if (FState.Contains(gsMouseDown) && !S.ShowSurfaceContoursWhileDragging) return false;
  return DrawContours();
}

bool TGeometry::GetCanDrawCalculationSections() {
  return !Editing() && DrawCalculationSections();
}

void TGeometry::SetDrawContours(bool Value) {
  // Turning contours on is refused while the owner has none. An entity without an owner skips this
  // test and stores the switch.
  if (Value && FOwner != nullptr && !ContoursAvailable()) return;
  SetGeometryDrawSwitch(*this, gsHasContours, gsContours, Value, false,
                        [Value](TGeomStates& S) { S.Set(gsContours, Value); });
}
void TGeometry::SetDrawOutline(bool Value) {
  SetGeometryDrawSwitch(*this, gsHasOutline, gsOutline, Value, false,
                        [Value](TGeomStates& S) { S.Set(gsOutline, Value); });
}
void TGeometry::SetDrawParameters(bool Value) {
  SetGeometryDrawSwitch(*this, gsHasParameters, gsParameters, Value, false,
                        [Value](TGeomStates& S) { S.Set(gsParameters, Value); });
}
void TGeometry::SetDrawCurveCurvature(bool Value) {
  SetGeometryDrawSwitch(*this, gsHasCurveCurvature, gsCurveCurvature, Value, false,
                        [Value](TGeomStates& S) { S.Set(gsCurveCurvature, Value); });
}
void TGeometry::SetDrawSurfaceCurvature(bool Value) {
  // Surface curvature and the calculation sections use the full redraw, so the entity is not
  // undrawn first and the whole view is painted again.
  SetGeometryDrawSwitch(*this, gsHasSurfaceCurvature, gsSurfaceCurvature, Value, true,
                        [Value](TGeomStates& S) { S.Set(gsSurfaceCurvature, Value); });
}
void TGeometry::SetDrawCalculationSections(bool Value) {
  SetGeometryDrawSwitch(*this, gsHasSectionArea, gsCalculationSections, Value, true,
                        [Value](TGeomStates& S) { S.Set(gsCalculationSections, Value); });
}

// Undraws only when the mirrored half is being taken away; switching it on just adds to what is
// already on the screen.
void TGeometry::SetMirrored(bool Value) {
  if (!FStyle.Contains(gsHasMirrored) || Mirrored() == Value) return;
  if (Mirrored()) Undraw();
  FState.Set(gsMirrored, Value);
  Invalidate();
  Draw();
}

// ---------------------------------------------------------------------------------------------
// Data, children, classes

TObject* TGeometry::GetData() const { return nullptr; }
int TGeometry::GetChildCount() const { return 0; }
TGeometry* TGeometry::GetChildren(int) const { return nullptr; }

// Null entries are passed over, and an empty set matches nothing.
bool TGeometry::ClassIs(const TGeometryClassSetArray& ValidClasses) const {
  for (TGeometryClass C : ValidClasses)
    if (C != nullptr && C->IsInstance(*this)) return true;
  return false;
}

bool TGeometry::ClassIs(std::initializer_list<TGeometryClass> ValidClasses) const {
  return ClassIs(TGeometryClassSetArray(ValidClasses));
}

// ---------------------------------------------------------------------------------------------
// Capabilities the base lacks

bool TGeometry::GetHasDesignDraught() const { return false; }
// The base answers false in GetHasDesignDraught and throws here, so a caller that does not ask
// first gets an exception naming the class rather than a draught of zero that looks real. The
// capability methods that follow throw in the same way.
double TGeometry::GetDesignDraught() {
  RaiseMissingGeometryCapability("GetDesignDraught", *this, " does not implement design draught");
}
void TGeometry::SetDesignDraught(double) {
  RaiseMissingGeometryCapability("SetDesignDraught", *this, " does not implement design draught");
}
THydrostaticsSummary TGeometry::GetHydrostatics() {
  RaiseMissingGeometryCapability("GetHydrostatics", *this, " does not implement Hydrostatics Calculations");
}
TSectionsSummary TGeometry::GetSectionArea() {
  RaiseMissingGeometryCapability("GetSectionArea", *this, " does not implement Section Area Calculations");
}
TPolylineList* TGeometry::GetCalculationSections() {
  RaiseMissingGeometryCapability("GetCalculationSections", *this, " does not implement Calculation Sections");
}
THullRepresentation* TGeometry::GetHullRepresentation() {
  RaiseMissingGeometryCapability("GetHullRepresentation", *this, " does not implement THullRepresentation");
}
THydrostaticsSummary TGeometry::EvaluateHydrostatics(const TMPlane&) {
  RaiseMissingGeometryCapability("EvaluateHydrostatics", *this, " does not implement Hydrostatics Calculations");
}
TSectionsSummary TGeometry::EvaluateSectionArea(const TMPlane&) {
  RaiseMissingGeometryCapability("EvaluateSectionArea", *this, " does not implement Section Area Calculations");
}
void TGeometry::AsPolyline(TPolyline&) {
  RaiseMissingGeometryCapability("AsPolyline", *this, " does not implement AsPolyline");
}
void TGeometry::AsBSpline(TBSpline&) {
  RaiseMissingGeometryCapability("AsBSpline", *this, " does not implement AsBSpline");
}
void TGeometry::AsSurfaces(TSurfaces&) {
  RaiseMissingGeometryCapability("AsSurfaces", *this, " does not implement AsSurfaces");
}
double TGeometry::Expression(const std::string&) {
  throw Exception("Entry into TGeometry.Expression, This should not happen");
}
// Unlike the methods above, lacking this one is no error: the result is nullptr and the caller has
// to test it.
std::unique_ptr<TPolyline> TGeometry::PlaneIntersectionPoints(const TMPlane&) { return nullptr; }

// ---------------------------------------------------------------------------------------------
// Points

std::unique_ptr<TPointInfo> TGeometry::CreatePointInfo() { return std::make_unique<TRPointInfo>(); }

// Fills in only a TRPointInfo and silently leaves any other kind alone, so a subclass whose
// CreatePointInfo makes its own kind has to override this method too.
void TGeometry::AssignPointInfo(int Index, TPointInfo& APointInfo, IGraphics* View) {
  if (auto* Info = dynamic_cast<TRPointInfo*>(&APointInfo)) Info->Assign(GetPointObject(Index), View, true);
}

int TGeometry::GetNumPoints() const { return 0; }
TRPoint* TGeometry::GetPointObject(int) const { return nullptr; }

// One FPointInfo object serves every call, so the returned reference describes only the point
// asked for last. Read what is needed before asking for the next index, and do not hold two
// results at once.
TPointInfo& TGeometry::GetPointInfo(int Index, IGraphics* View) {
  // Made on first use rather than in the constructor, so that a subclass's own kind is made.
  if (!FPointInfo) FPointInfo = CreatePointInfo();
  FPointInfo->SetIndex(Index);
  AssignPointInfo(Index, *FPointInfo, View);
  return *FPointInfo;
}

// With nothing selected the box comes back cleared, which callers recognise by its lack of extent.
TMaxMin TGeometry::SelectedPointsBounds(IGraphics* View) {
  TMaxMin Box;
  Box.Clear();
  for (int I = 0; I < GetNumPoints(); ++I) {
    TPointInfo& Info = GetPointInfo(I, View);
    if (Info.Selected()) Box.Add(Info.World());
  }
  return Box;
}

void TGeometry::SelectAll() {
  if (!Editing()) return;
  for (int I = 0; I < GetNumPoints(); ++I) GetPointInfo(I, nullptr).SetSelected(true);
  Draw();
}

void TGeometry::DeleteSelection() {}

// ---------------------------------------------------------------------------------------------
// Lazy update

void TGeometry::Invalidate() {
  // An entity that is already stale has told its dependants and need not do so again until Update
  // clears the flag. Changes that DoUpdate makes to the entity itself are ignored through
  // FUpdating. FInvalidating, set before anyone is told, ends the round when entities depend on
  // each other in a circle.
  if (FInvalidated || FUpdating || FInvalidating) return;
  FInvalidating = true;
  FInvalidated = true;
  if (FOwner != nullptr) {
    FOwner->SetListChange();
    FOwner->NoteInvalidated(*this);
  }
  // While the hook and the observers run, FInvalidating is still set, so an Update requested by
  // one of them returns without recalculating from half-changed data.
  try {
    InvalidateHook();
    NotifyObservers([](TGeometryObservers& O) { O.SendInvalidating(); });
    // Inside an update the list only notes the entity: no message is made for it.
    if (FOwner == nullptr || !FOwner->QueueInvalidated(*this)) SendMessage(std::make_unique<TGeoGeometryInvalidated>());
  } catch (...) {
    FInvalidating = false;
    throw;
  }
  FInvalidating = false;
}

// ChangeHook runs at every change, even when the entity is already stale and Invalidate returns at
// once. Without an owner, or inside an update of the list, UpdateNow has no effect and the entity
// stays stale until someone calls Update.
void TGeometry::GeometryChange(bool UpdateNow) {
  ChangeHook();
  Invalidate();
  if (UpdateNow && FOwner != nullptr && !FOwner->Updating()) Update(false);
}

void TGeometry::Update(bool AQuietUpdate) {
  if (!FInvalidated) return;
  // While a mouse button or key is held down the entity stays stale, and the recalculation waits
  // for a call after the release. The other two flags stop Update from entering itself or running
  // inside Invalidate.
  if (FState.Contains(gsMouseDown) || FState.Contains(gsKeyDown) || FUpdating || FInvalidating)
    return;
  FUpdating = true;
  try {
    // The entities this one depends on are updated first, because DoUpdate calculates from their
    // data; the bounds come after DoUpdate for the same reason.
    if (FReferences) FReferences->UpdateReferences(AQuietUpdate);
    FInvalidated = false;
    DoUpdate();
    UpdateBoundsBox();
    // A quiet update leaves out the message and the frame, but the observers below are told in
    // either case.
    if (!AQuietUpdate) {
      if (FOwner != nullptr && !FOwner->Updating())
        SendMessage(std::make_unique<TGeoGeometryChange>());
      if (FFrame != nullptr) UpdateFrame();
    }
    NotifyObservers([](TGeometryObservers& O) { O.SendUpdating(); });
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TGeometry::UpdateBoundsBox() {
  // Entities on the clipboard keep the box they have.
  if (FOwner != nullptr && FOwner == GeometryClipboard()) return;
  const bool HadExtent = BoundsHaveExtent();
  FBoundsBox = CalculateBoundsBox();
  // The list leaves out of its purge checks what cannot need purging: it follows every change.
  if (FPurgeWatched && FOwner != nullptr && HadExtent != BoundsHaveExtent()) FOwner->EntityExtentChanged(*this);
}

// Recalculates only a box without two dimensions, so an entity with no extent does so at each
// call. It does not call Update: a stale entity answers with its old box. The reference is to the
// member and changes with it.
const TMaxMin& TGeometry::BoundsBox() {
  if (!MaxMinHasTwoDimensions(FBoundsBox)) UpdateBoundsBox();
  return FBoundsBox;
}

bool TGeometry::RequiresPurge() {
  // A stale entity is not reported, since its bounds say nothing yet about its real size.
  if (FStyle.Contains(gsDoNotPurge) || FInvalidated) return false;
  if (FOwner != nullptr && FOwner == GeometryClipboard()) return false;
  Update(false);
  return !BoundsHaveExtent();
}

void TGeometry::BeginUpdate(TGeometryUpdateOptions Options) {
  if (FOwner != nullptr) FOwner->BeginUpdate(Options);
}

void TGeometry::EndUpdate(bool SuppressRefresh) {
  if (FOwner != nullptr) FOwner->EndUpdate(SuppressRefresh);
}

// While the list is clearing it is already removing its entities, so no separate deletion is asked
// for. The entity may be gone when this returns, so it should be a caller's last use of it.
void TGeometry::DeleteSelf() {
  if (FOwner != nullptr && !FOwner->Clearing()) FOwner->Delete(this);
}

// Update calls DoUpdate to recalculate a stale entity; Invalidate calls InvalidateHook only on the
// step from valid to stale; GeometryChange calls ChangeHook each time. Assign and
// ExchangeBaseState call the last two directly, so the hooks must not count on being reached
// through Invalidate.
void TGeometry::DoUpdate() {}
void TGeometry::InvalidateHook() {}
void TGeometry::ChangeHook() {}
// The cleared box counts as no extent, so a subclass that keeps this version is reported by
// RequiresPurge unless it has gsDoNotPurge or, like TGeoUnknown, overrides that method.
TMaxMin TGeometry::CalculateBoundsBox() {
  TMaxMin Box;
  Box.Clear();
  return Box;
}

// ---------------------------------------------------------------------------------------------
// Copying and transforming

void TGeometry::ModifyUndo() {
  // Has to be called before the change, since the record is to hold the entity as it was. Entities
  // without gsCopy get no record, in line with Copy, which gives nullptr for them, but their
  // observers are still told that a change is coming.
  if (FOwner != nullptr && FStyle.Contains(gsCopy)) FOwner->PushUndo(*this);
  NotifyObservers([](TGeometryObservers& O) { O.SendChanging(); });
}

void TGeometry::Assign(const TGeometry& AGeometry) {
  // The name is written straight to FName, without an undo record or a check that it is unique.
  // Owner, style, visibility and serial id stay those of this entity.
  FSelected = AGeometry.FSelected;
  FColor = AGeometry.FColor;
  // Whether the colour is the entity's own travels with it, or copies and restored entities
  // would lose their colour on the next save.
  FHasColor = AGeometry.FHasColor;
  FName = AGeometry.GetName();
  NameChanged();
  // The switches are taken over only between entities of the same class, as another class may not
  // have the same capabilities.
  if (ClassName() == AGeometry.ClassName())
    for (TGeomState S : {gsMirrored, gsOutline, gsParameters, gsContours, gsCurveCurvature,
                         gsSurfaceCurvature})
      FState.Set(S, AGeometry.FState.Contains(S));
  // The hooks drop derived data, but the entity is not marked stale here; Invalidate or
  // GeometryChange remains the caller's task.
  ChangeHook();
  InvalidateHook();
}

// Asks the processor to load the object ahead of its use, one 64-byte step at a time: an object of
// 200 bytes gives the offsets 0, 64, 128 and 192. It is only a hint and changes no data. Just the
// TGeometry part is covered, not what a subclass adds or what the members point to.
void PrefetchEntityObject(const TGeometry* AGeometry) {
  const char* At = reinterpret_cast<const char*>(AGeometry);
  for (size_t Offset = 0; Offset < sizeof(TGeometry); Offset += 64) __builtin_prefetch(At + Offset);
}

void TGeometry::Prefetch(int) const {}

// Goes with ExchangeState below, which throws in the base: ask here first, and have a subclass
// override both together.
bool TGeometry::CanExchangeState(const TGeometry&) const { return false; }

void TGeometry::PrepareUpdate() {}

void TGeometry::ExchangeState(TGeometry&) {
  throw Exception("TGeometry.ExchangeState - " + ClassName() + " cannot exchange its state");
}

// Swaps the same properties that Assign copies, without creating a temporary entity.
void TGeometry::ExchangeBaseState(TGeometry& AOther) {
  std::swap(FSelected, AOther.FSelected);
  std::swap(FColor, AOther.FColor);
  std::swap(FHasColor, AOther.FHasColor);
  // The name look-up follows a name that changed (an equal one leaves it as it is).
  if (FName != AOther.FName) {
    // Both names are in place before either owner is told, so a lookup made during the first
    // NameChanged already finds the final names.
    FName.swap(AOther.FName);
    NameChanged();
    AOther.NameChanged();
  }
  for (TGeomState S : {gsMirrored, gsOutline, gsParameters, gsContours, gsCurveCurvature, gsSurfaceCurvature}) {
    // Kept aside because the next line overwrites this entity's own switch before the other one
    // has received it.
    const bool Mine = FState.Contains(S);
    FState.Set(S, AOther.FState.Contains(S));
    AOther.FState.Set(S, Mine);
  }
  ChangeHook();
  InvalidateHook();
  // The other stands as a new copy: its derived data is stale and its bounds unknown.
  AOther.ChangeHook();
  AOther.InvalidateHook();
  // The extent is read before the box is cleared, so the owner hears of a change only if the other
  // entity really had an extent to lose.
  const bool OtherHadExtent = AOther.BoundsHaveExtent();
  AOther.FBoundsBox.Clear();
  if (AOther.FPurgeWatched && AOther.FOwner != nullptr && OtherHadExtent) AOther.FOwner->EntityExtentChanged(AOther);
}

void TGeometry::AssignNameAndColor(const TGeometry& AGeometry) {
  FColor = AGeometry.FColor;
  FName = AGeometry.GetName();
  NameChanged();
}

// Keeps the owner's name lookup in step. Code that writes FName directly has to call it
// afterwards, or the owner goes on knowing the entity by its old name.
void TGeometry::NameChanged() {
  if (FOwner != nullptr) FOwner->EntityRenamed(*this);
}

// The result is nullptr for an entity without gsCopy, so callers have to test it.
std::unique_ptr<TGeometry> TGeometry::Copy() const {
  if (!FStyle.Contains(gsCopy)) return nullptr;
  return GeometryClasses().Clone(*this);
}

// Fixes the order for all subclasses: undo record first, then the points, then the change notice
// with an immediate update. A subclass overrides only DoTransform and leaves undo and notification
// to this method.
void TGeometry::Transform(const TMMatrix& AMatrix) {
  ModifyUndo();
  DoTransform(AMatrix);
  GeometryChange(true);
}

void TGeometry::Transform(const TTransformationFunction& ATransformation) {
  ModifyUndo();
  DoTransformFunction(ATransformation);
  GeometryChange(true);
}

void TGeometry::DoTransform(const TMMatrix&) {}
void TGeometry::DoTransformFunction(const TTransformationFunction&) {}

// ---------------------------------------------------------------------------------------------
// Picking and snapping

bool TGeometry::CanScreenSelect(TGeomScreenSelectQuery ScreenSelectQuery) const {
  if (FVisible == vmHide) return false;
  // Any query other than gsCanScreenSelectPoint is treated as a selection by region.
  return FStyle.Contains(ScreenSelectQuery == gsCanScreenSelectPoint ? gsSelectPoint : gsSelectRect);
}

// Returns the smallest screen distance to one of the points, leaving it to the caller to decide
// what is near enough. With points 12 and 5 away the answer is 5; a hidden entity or one without
// points gives 1e33, which no tolerance will accept.
double TGeometry::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  double Best = 1e33;
  if (FVisible == vmHide) return Best;
  for (int I = 0; I < GetNumPoints(); ++I)
    Best = std::min(Best, ScreenPointDistance(ScreenPoint, GetPointInfo(I, &View).Screen()));
  return Best;
}

// One point inside the region is enough. Lines that cross the region without a point in it do not
// count here.
bool TGeometry::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (FVisible == vmHide) return false;
  for (int I = 0; I < GetNumPoints(); ++I)
    if (PointInRect(GetPointInfo(I, &View).Screen(), Region)) return true;
  return false;
}

// A single selected point makes a box without size, which cannot be zoomed to, so the whole
// entity's box is used then, as it is when nothing is selected.
TMaxMin TGeometry::SelectionZoomExtents(IGraphics& View) {
  TMaxMin Box = SelectedPointsBounds(&View);
  if (!MaxMinHasTwoDimensions(Box)) return BoundsBox();
  return Box;
}

// Hidden entities are filtered out here, so a DoSnapInfo override need not test for them.
void TGeometry::SnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (FVisible != vmHide) DoSnapInfo(ASnapInfo);
}

void TGeometry::DoSnapInfo(TGeometrySnapInfo&) {}
void TGeometry::Query(TGeometryQuery&) {}

// ---------------------------------------------------------------------------------------------
// Drawing

void TGeometry::Draw() {
  // These versions without a view paint nothing themselves but pass the request to the owner list;
  // the ones taking an IGraphics do the painting. During an update of the list the requests are
  // dropped.
  if (FOwner == nullptr || FOwner->Updating()) return;
  if (FVisible == vmRender)
    FOwner->Render(*this);
  else
    FOwner->Draw(*this);
}

void TGeometry::Undraw() {
  if (FOwner == nullptr || FOwner->Updating()) return;
  // A rendered picture cannot be erased entity by entity; SetVisible asks for a full Redraw
  // instead.
  if (FVisible != vmRender) FOwner->Undraw(*this);
}

void TGeometry::Redraw() {
  if (FOwner == nullptr || FOwner->Updating()) return;
  FOwner->Redraw();
}

void TGeometry::Render() {
  if (FOwner == nullptr || FOwner->Updating()) return;
  FOwner->Render(*this);
}

void TGeometry::DrawEntity(IGraphics& View) {
  if (FVisible == vmHide) return;
  // Stale entities are recalculated here, on demand. The test above comes first, so a hidden
  // entity stays stale and costs nothing.
  Update(false);
  View.SetLineColor(FColors->LineColor());
  switch (FVisible) {
  case vmShow:
    Draw(View);
    break;
  case vmBoundsBox:
    DrawBoundsBox(View);
    break;
  case vmRender:
    // Rendering does not show the selection by line colour, so corner brackets mark a selected
    // entity.
    if (FSelected) DrawBoxCornerBrackets(BoundsBox(), View);
    Render(View);
    break;
  case vmHide:
    break;
  }
  // Set again because the drawing methods may have left another colour in the view.
  View.SetLineColor(FColors->LineColor());
}

// Erases by drawing the same shape in the background colour. Update is deliberately not called:
// the old shape is the one on the screen, and a recalculated one would leave traces of it behind.
// A rendered entity is left as it is.
void TGeometry::UndrawEntity(IGraphics& View) {
  const TColor Previous = View.GetLineColor();
  View.SetLineColor(FColors->BackColor());
  if (FVisible == vmShow)
    UnDraw(View);
  else if (FVisible == vmBoundsBox)
    DrawBoundsBox(View);
  View.SetLineColor(Previous);
}

void TGeometry::PreviewDrawEntity(IGraphics& View) {
  // Past this many entities a moving view shows boxes only.
  constexpr int PreviewEntityLimit = 500;
  if (FVisible == vmShow) {
    // With exactly 500 entities each shown one is still previewed in detail; from 501 on it is a
    // box. An entity without an owner is always previewed in detail.
    if (FOwner == nullptr || FOwner->Count() <= PreviewEntityLimit)
      PreviewDraw(View);
    else
      DrawBoundsBox(View);
  } else if (FVisible == vmBoundsBox || FVisible == vmRender) {
    DrawBoundsBox(View);
  }
}

void TGeometry::TransparentDrawEntity(IGraphics& View) {
  if ((FVisible == vmShow || FVisible == vmRender) && FStyle.Contains(gsTransparent)) {
    const TColor Previous = View.GetLineColor();
    DrawTransparent(View);
    View.SetLineColor(Previous);
  }
}

// The entity's own colour is replaced for the duration, not just the view's, because a Draw that
// sets the line colour again would take it from the entity. FHasColor is untouched, and the saved
// colour returns even if drawing throws.
void TGeometry::DrawWithColor(TColor AColor, IGraphics& View) {
  const TColor Saved = FColor;
  FColor = AColor;
  try {
    View.SetLineColor(FColor);
    Draw(View);
  } catch (...) {
    FColor = Saved;
    throw;
  }
  FColor = Saved;
}

void TGeometry::DrawHighlight(IGraphics& View) {
  View.SetLineColor(FColors->LineColor());
  // The line width belongs to the OpenGL context, not to this entity, so it has to go back to 1 on
  // both ways out, or whatever is drawn next would be thick as well.
  SetGeometryHighlightLineWidth(3);
  try {
    DrawRaw(View);
  } catch (...) {
    SetGeometryHighlightLineWidth(1);
    throw;
  }
  SetGeometryHighlightLineWidth(1);
}

void TGeometry::DrawRaw(IGraphics&) {}
void TGeometry::UnDraw(IGraphics&) {}
void TGeometry::PreviewDraw(IGraphics&) {}

void TGeometry::DrawBoundsBox(IGraphics& View) {
  const TMaxMin& Box = BoundsBox();
  if (MaxMinHasTwoDimensions(Box)) DrawMaxMinBox(Box, View);
}

void TGeometry::DrawTransparent(IGraphics&) {}
void TGeometry::DrawCalculationSectionCurves(IGraphics&) {}
void TGeometry::DrawWaterplane(IGraphics&) {}
void TGeometry::DrawCentreOfBuoyancy(IGraphics&) {}
void TGeometry::Render(IGraphics&) {}

// ---------------------------------------------------------------------------------------------
// Editing

void TGeometry::StartEditing() {
  // Visibility and selection are assigned directly below, without the drawing and notices of
  // SetVisible and SetSelected.
  if (Editing() || !FStyle.Contains(gsEdit) || FOwner == nullptr) return;
  FState.Include(gsEditing);
  FVisible = vmShow;
  FSelected = true;
  // Item 0 is the edit item, since CreateObjectMenu adds it first for entities with gsEdit. A menu
  // that ObjectMenu builds only now already has this caption, because gsEditing is set above; an
  // older menu needs the change.
  if (TGMenuItem* Menu = ObjectMenu(); Menu != nullptr && Menu->Count() > 0)
    Menu->Items(0)->Caption = "Finish Editing";
}

void TGeometry::EndEdit() {
  if (!Editing()) return;
  // gsEditing is still set here, so a menu built by this very call starts with "Finish Editing"
  // and is corrected at once. The selection outlasts the editing.
  if (TGMenuItem* Menu = ObjectMenu(); Menu != nullptr && Menu->Count() > 0)
    Menu->Items(0)->Caption = "Edit";
  FState.Exclude(gsEditing);
}

TInterfaceOptions TGeometry::EditOptions() {
  TInterfaceOptions Options;
  if (FStyle.Contains(gsSelectPoint) || FStyle.Contains(gsSelectRect)) Options.Include(ioSelect);
  if (FStyle.Contains(gsEdit)) Options.Include(ioMouseDrag);
  if (FStyle.Contains(gsMouseEvents)) Options.Include(ioCaptureMouse);
  if (FStyle.Contains(gsKeyEvents) || FStyle.Contains(gsAddPoint)) Options.Include(ioCaptureKeyboard);
  // While points are being added a click places a point, so selecting is taken out again even if
  // the style allows it, and the mouse is captured even without gsMouseEvents.
  if (FState.Contains(gsAddingPoint)) {
    Options.Exclude(ioSelect);
    Options.Include(ioCaptureMouse);
  }
  return Options;
}

bool TGeometry::EnablePopupMenu() { return FStyle.Contains(gsContextMenu); }

// ---------------------------------------------------------------------------------------------
// Frame, menu, messages

IGeometryEditFrame* TGeometry::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TDefaultGeometryFrame", *this, AOwner);
}

// The menu object has to exist before the first AddMenuItem, which otherwise adds nothing. The
// edit item must stay first, as StartEditing and EndEdit change the caption of item 0; subclasses
// add theirs after the common ones through PopulateObjectMenu.
void TGeometry::CreateObjectMenu() {
  if (FObjectMenu) return;
  FObjectMenu = std::make_unique<TGMenuItem>(EntityName(), FOwner, nullptr);
  FLastMenuItem = nullptr;
  if (FStyle.Contains(gsEdit))
    AddMenuItem(Editing() ? "Finish Editing" : "Edit", [this](TObject* Sender) { EditClick(Sender); });
  AddMenuItem("Show Attributes...", [this](TObject* Sender) { ShowAttributesPanel(Sender); });
  PopulateObjectMenu(*FObjectMenu);
  if (FObjectMenu->Count() == 0) {
    FreeObjectMenu();
    return;
  }
  // The first item is the default: the edit item for an entity with gsEdit, otherwise the
  // attributes.
  FObjectMenu->Items(0)->Default = true;
  FObjectMenu->ImageIndex = GeometryClass().IconIndex();
}

// Builds the menu at the first call and brings it up to date at each one. The result can be
// nullptr, so callers test it.
TGMenuItem* TGeometry::ObjectMenu() {
  if (!FObjectMenu) CreateObjectMenu();
  if (FObjectMenu) {
    SendMessage(std::make_unique<TGeoClearHulvanePopup>());
    // A receiver may have freed the menu (deselecting, hiding) while the message went round.
    if (FObjectMenu) UpdateObjectMenu(*FObjectMenu);
  }
  return FObjectMenu.get();
}

void TGeometry::ShowAttributesPanel(TObject*) {
  SendMessage(std::make_unique<TGeoShowAttributesPanel>());
}

void TGeometry::EditClick(TObject*) { SetEditing(!Editing()); }
void TGeometry::MirroredClick(TObject*) { SetMirrored(!Mirrored()); }

// Without contours the command for making them runs first. If there are still none afterwards,
// DrawContours clears the switch and answers false, and SetDrawContours(true) then refuses, so the
// entity stays as it was.
void TGeometry::ShowContoursClick(TObject*) {
  if (!ContoursAvailable() && FOwner != nullptr) FOwner->Command("Contours.EditContours");
  SetDrawContours(!DrawContours());
}

void TGeometry::ShowParametersClick(TObject*) { SetDrawParameters(!DrawParameters()); }
void TGeometry::ShowOutlineClick(TObject*) { SetDrawOutline(!DrawOutline()); }
void TGeometry::ShowCalculationSectionsClick(TObject*) {
  SetDrawCalculationSections(!DrawCalculationSections());
}
void TGeometry::DeleteSelectionClick(TObject*) { DeleteSelection(); }

void TGeometry::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  if (FOwner == nullptr) return;
  TInfoMessage Message = AInfoMessage;
  // The entity serves as the key of the message: the same reference finds the entry again below to
  // give it the entity's name as caption.
  Message.SetReference(this);
  FOwner->TrackInfo(Message, std::move(AGraphic));
  if (TObjectInfo* Info = FOwner->InfoMessages().GetObjectByReference(this)) Info->SetCaption(GetName());
}

void TGeometry::ClearInfo(const TObject* AObjectReference) {
  if (FOwner != nullptr) FOwner->ClearInfo(AObjectReference);
}

// ---------------------------------------------------------------------------------------------
// References

void TGeometry::AddObserver(TGeometryReference* AReference) {
  // FObservers holds the links by which others depend on this entity; FReferences, filled by
  // AddReference, holds the links from this entity to those it depends on. Notices go out along
  // the first, and Update brings the second up to date before calculating.
  if (!FObservers) FObservers = std::make_unique<TGeometryObservers>();
  FObservers->Add(AReference);
  if (AReference != nullptr && AReference->Owner() != nullptr)
    GlobalConsole->Writeln(AReference->Owner()->ClassName() + " connecting to " + ClassName());
}

void TGeometry::RemoveObserver(TGeometryReference* AReference) {
  if (!FObservers) return;
  FObservers->Delete(AReference);
  if (AReference != nullptr && AReference->Owner() != nullptr)
    GlobalConsole->Writeln(AReference->Owner()->ClassName() + " disconnecting to " + ClassName());
  // Leaves the list standing while a notification is running, because the call may come from one
  // of its handlers.
  FreeEmptyObserverList();
}

void TGeometry::AddReference(TGeometryReference* AReference) {
  if (!FReferences) FReferences = std::make_unique<TGeometryReferences>();
  FReferences->Add(AReference);
}

void TGeometry::RemoveReference(TGeometryReference* AReference) {
  if (!FReferences) return;
  FReferences->Delete(AReference);
  // The list goes with its last entry, so a loop over FReferences that detaches entries has to
  // test the pointer again each time, as the destructor does.
  if (FReferences->Count() == 0) FReferences.reset();
}

} // namespace hulvane
