/*
 * Runs the operations that let the user pick entities in the view. TGeoMultiSelector gathers a set
 * of entities through clicks, rectangles, names and menu items and reports changes through
 * SelectionChanged. TGeoSelector asks one question at a time, for an entity or a snapped point,
 * and answers through the callback given to StartSelection or StartDigitisation. While entities
 * are being picked, a mouse move finds the nearest valid one and keeps it as the highlight. The
 * selectors hold entities they do not own, so both check them against the list when a list change
 * message arrives.
 */
#include "model/operations/GeoSelectors.h"

#include <algorithm>

#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "model/operations/OperationViews.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

// Entities are picked strictly within this many pixels.
constexpr double SelectorPickDistance = 30.0;

} // namespace

// ---------------------------------------------------------------------------------------------
// TValidGeometryClasses

void TValidGeometryClasses::Add(TGeometryClass AGeometryClass) {
  if (AGeometryClass != nullptr && !Contains(AGeometryClass)) FList.push_back(AGeometryClass);
}

void TValidGeometryClasses::Add(std::initializer_list<TGeometryClass> AGeometryClasses) {
  for (TGeometryClass C : AGeometryClasses) Add(C);
}

void TValidGeometryClasses::Delete(TGeometryClass AGeometryClass) {
  FList.erase(std::remove(FList.begin(), FList.end(), AGeometryClass), FList.end());
}

// Compares class references only, so a listed base class does not answer for a descendant; the
// overload for an entity asks IsInstance instead. An empty list accepts nothing in either.
bool TValidGeometryClasses::Contains(TGeometryClass AGeometryClass) const {
  return std::find(FList.begin(), FList.end(), AGeometryClass) != FList.end();
}

bool TValidGeometryClasses::Contains(const TGeometry& AGeometry) const {
  return std::any_of(FList.begin(), FList.end(), [&](TGeometryClass C) { return C->IsInstance(AGeometry); });
}

// ---------------------------------------------------------------------------------------------
// TGeometryListSelection

void TGeometryListSelection::Add(TGeometry* AObject) {
  // Null and repeated entities are ignored, so one Remove is enough, and the order of picking is
  // kept.
  if (AObject != nullptr && !Contains(AObject)) FList.push_back(AObject);
}

void TGeometryListSelection::Remove(TGeometry* AObject) {
  FList.erase(std::remove(FList.begin(), FList.end(), AObject), FList.end());
}

void TGeometryListSelection::Remove(int Index) {
  if (Index >= 0 && Index < Count()) FList.erase(FList.begin() + Index);
}

bool TGeometryListSelection::Contains(const TGeometry* AObject) const {
  return std::find(FList.begin(), FList.end(), AObject) != FList.end();
}

void TGeometryListSelection::Draw(IGraphics& View) {
  if (FSelector == nullptr) return;
  for (TGeometry* G : FList) FSelector->DrawSelection(G, View);
}

void TGeometryListSelection::Enumerate(TGeometryEnumerationItems& AStrings) const {
  AStrings.clear();
  for (TGeometry* G : FList) {
    const std::string Name = G->GetName();
    AStrings.push_back({Name.empty() ? "Unnamed " + G->GeometryClass().EntityName() : Name, G});
  }
}

// ---------------------------------------------------------------------------------------------
// TGeoMultiSelector

TGeoMultiSelector::TGeoMultiSelector(TGeometryList* List)
    : TGeoOperation(List),
      FValidClasses(std::make_unique<TValidGeometryClasses>()),
      FSelectedObjects(std::make_unique<TGeometryListSelection>(this)) {}

TGeoMultiSelector::~TGeoMultiSelector() = default;

// The order matters: the valid classes come first because IsValidGeometry reads them, and the
// list's selected entities are taken over before SelectNone clears that selection.
// SelectionChanged runs ahead of the base class's AfterConstruction, so code reacting to it cannot
// count on InitialiseOperation having run.
void TGeoMultiSelector::AfterConstruction() {
  InitialiseValidClasses();
  bool Any = false;
  if (FOwner != nullptr)
    for (TGeometry* G : *FOwner)
      if (G->Selected() && IsValidGeometry(G)) {
        FSelectedObjects->Add(G);
        Any = true;
      }
  if (Any) SelectionChanged();
  TGeoOperation::AfterConstruction();
  for (TGeomStyle S : {gsSelectPoint, gsSelectRect, gsMouseEvents, gsKeyEvents}) FStyle.Include(S);
  if (FOwner != nullptr) FOwner->SelectNone();
  FHighlightObject = nullptr;
}

bool TGeoMultiSelector::IsValidGeometry(TGeometry* AGeometry) {
  return AGeometry != nullptr && FValidClasses->Contains(*AGeometry);
}

void TGeoMultiSelector::InitialiseValidClasses() { FValidClasses->Add(&GeometryBaseClass()); }
void TGeoMultiSelector::SelectionChanged() {}

// SelectionChanged comes first so that the frame and the redraw show the state it leaves behind.
void TGeoMultiSelector::NotifySelectionChanged() {
  SelectionChanged();
  UpdateFrame();
  RedrawList();
}

void TGeoMultiSelector::SetCursor() {
  if (FViewer != nullptr) FViewer->SetCursor(crDefault);
}

void TGeoMultiSelector::OperationHintInformation() {
  if (FViewer != nullptr)
    FViewer->HelpInformation("Select objects to add, use Ctrl to select multiple. Right Click to Finish. Esc to Cancel");
}

std::string TGeoMultiSelector::OperationName() { return "Select Objects"; }

void TGeoMultiSelector::HandleMessage(TGeoMessage& AMessage) {
  TGeoOperation::HandleMessage(AMessage);
  if (!AMessage.InheritsFrom(TGeoListChange::ClassInfo) || FOwner == nullptr) return;
  // Picked entities are not owned: one deleted while the selector runs must not be drawn or
  // handed to the descendant afterwards.
  bool Dropped = false;
  // Counting down keeps the indices still to be visited valid when Remove closes a gap.
  for (int I = FSelectedObjects->Count() - 1; I >= 0; --I)
    if (!FOwner->Contains(FSelectedObjects->GetObject(I))) {
      FSelectedObjects->Remove(I);
      Dropped = true;
    }
  if (FHighlightObject != nullptr && !FHighlightObject.HeldBy(*FOwner)) FHighlightObject = nullptr;
  if (Dropped) SelectionChanged();
}

TGeometry* TGeoMultiSelector::NearestCandidate(IGraphics& View, const TPoint& P, bool NeedSelectPointStyle) {
  if (FOwner == nullptr) return nullptr;
  TGeometry* Best = nullptr;
  // The comparison below is strict: an entity exactly 30 pixels away is not picked, and of two at
  // the same distance the one earlier in the list wins.
  double BestDistance = SelectorPickDistance;
  for (TGeometry* G : *FOwner) {
    if (!IsValidGeometry(G)) continue;
    // Hovering passes true and tests the style and visibility directly; a click passes false and
    // leaves the decision to CanScreenSelect.
    if (NeedSelectPointStyle) {
      if (!G->Style().Contains(gsSelectPoint) || G->Visible() == vmHide) continue;
    } else if (!G->CanScreenSelect(gsCanScreenSelectPoint)) {
      continue;
    }
    const double D = G->SelectByPoint(P, View);
    if (D < BestDistance) {
      BestDistance = D;
      Best = G;
    }
  }
  return Best;
}

// A plain click replaces the picks, while Ctrl toggles one entity. With two entities picked, a
// plain click on a third leaves just the third, and a Ctrl click on one of the two leaves the
// other.
void TGeoMultiSelector::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  TGeometry* Pick = NearestCandidate(View, {X, Y}, false);
  const bool Ctrl = Shift.Contains(ssCtrl);
  if (Pick == nullptr) {
    if (!Ctrl) FSelectedObjects->Clear();
    Action = saDragRectangle;
    return;
  }
  if (!Ctrl) {
    FSelectedObjects->Clear();
    FSelectedObjects->Add(Pick);
  } else if (FSelectedObjects->Contains(Pick)) {
    FSelectedObjects->Remove(Pick);
  } else {
    FSelectedObjects->Add(Pick);
  }
  Action = saDoNothing;
  NotifySelectionChanged();
}

// Without Ctrl, valid entities with the gsSelectRect style are dropped first and those inside the
// rectangle are added; a picked entity without that style stays. If three entities have it, the
// first two are picked and the rectangle covers the last two, the result is the last two, or all
// three with Ctrl.
void TGeoMultiSelector::SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) {
  if (FOwner != nullptr)
    for (TGeometry* G : *FOwner) {
      if (!IsValidGeometry(G)) continue;
      if (!Shift.Contains(ssCtrl) && G->Style().Contains(gsSelectRect)) FSelectedObjects->Remove(G);
      if (G->CanScreenSelect(gsCanScreenSelectRect) && G->SelectByRegion(Rect, View)) FSelectedObjects->Add(G);
    }
  Action = saDoNothing;
  NotifySelectionChanged();
}

void TGeoMultiSelector::MouseMove(IGraphics& View, TShiftState, int X, int Y) {
  TGeometry* Candidate = NearestCandidate(View, {X, Y}, true);
  if (Candidate == FHighlightObject) return;
  FHighlightObject = Candidate;
  RedrawList();
}

void TGeoMultiSelector::DrawOperation(IGraphics& View) {
  SetViewLineWidth(FViewer, 3);
  View.SetLineColor(GeometrySettings().SelectColor);
  DisableViewDepth(FViewer);
  try {
    FSelectedObjects->Draw(View);
  } catch (...) {
    // Line width and depth are state of the view, so they are put back on the failing path as
    // well; otherwise later drawing would go on with width 3 and depth disabled.
    EnableViewDepth(FViewer);
    SetViewLineWidth(FViewer, 1);
    throw;
  }
  EnableViewDepth(FViewer);
  SetViewLineWidth(FViewer, 1);
  View.SetLineColor(GeometrySettings().DrawColor);
  if (FHighlightObject != nullptr && !FSelectedObjects->Contains(FHighlightObject))
    FHighlightObject->DrawHighlight(View);
}

void TGeoMultiSelector::UndrawOperation(IGraphics& View) {
  FSelectedObjects->Draw(View);
  if (FHighlightObject != nullptr) FHighlightObject->DrawHighlight(View);
}

void TGeoMultiSelector::SelectAll() {
  // Starting from an empty set puts the picks in list order, and the direct Add calls lead to a
  // single notification instead of one for each entity.
  FSelectedObjects->Clear();
  if (FOwner != nullptr)
    for (TGeometry* G : *FOwner)
      if (IsValidGeometry(G)) FSelectedObjects->Add(G);
  NotifySelectionChanged();
}

void TGeoMultiSelector::SelectNone() {
  FSelectedObjects->Clear();
  NotifySelectionChanged();
}

void TGeoMultiSelector::AddGeometry(TGeometry* AGeometry) {
  // FSelectedObjects would ignore a repeat by itself; the test is here so that a notification goes
  // out only on a real change.
  if (!IsValidGeometry(AGeometry) || FSelectedObjects->Contains(AGeometry)) return;
  FSelectedObjects->Add(AGeometry);
  NotifySelectionChanged();
}

void TGeoMultiSelector::AddGeometry(const std::string& AName) {
  if (FOwner == nullptr) return;
  for (TGeometry* G : *FOwner)
    if (SameText(G->GetName(), AName) && IsValidGeometry(G)) {
      AddGeometry(G);
      return;
    }
}

void TGeoMultiSelector::RemoveGeometry(TGeometry* AGeometry) {
  if (!FSelectedObjects->Contains(AGeometry)) return;
  FSelectedObjects->Remove(AGeometry);
  NotifySelectionChanged();
}

void TGeoMultiSelector::RemoveGeometry(const std::string& AName) {
  for (int I = FSelectedObjects->Count() - 1; I >= 0; --I)
    if (SameText(FSelectedObjects->GetObject(I)->GetName(), AName)) {
      FSelectedObjects->Remove(I);
      NotifySelectionChanged();
      return;
    }
}

void TGeoMultiSelector::EnumerateSelection(TGeometryEnumerationItems& AStrings) const {
  FSelectedObjects->Enumerate(AStrings);
}

// Add All counts unnamed candidates too, though they get no item of their own: three candidates,
// two of them named, give Add All, a separator and two names, while a single named candidate gives
// just its name. The items capture this selector, so they must not be chosen after it is gone.
void TGeoMultiSelector::EnumerateAvailable(TGMenuItem& APopupMenu) {
  APopupMenu.Clear();
  std::vector<TGeometry*> Candidates;
  if (FOwner != nullptr)
    for (TGeometry* G : *FOwner)
      if (IsValidGeometry(G) && !FSelectedObjects->Contains(G)) Candidates.push_back(G);
  const bool AnyNamed = std::any_of(Candidates.begin(), Candidates.end(), [](TGeometry* G) { return G->HasName(); });
  if (Candidates.size() >= 2) {
    APopupMenu.Add(CreateGeoMenuItem("Add All", FOwner, [this](TObject*) { SelectAll(); }));
    if (AnyNamed) APopupMenu.Add(CreateGeoMenuItem("-", FOwner, nullptr));
  }
  for (TGeometry* G : Candidates) {
    if (!G->HasName()) continue;
    // The name travels with the item rather than being read back from a caption that a menu may
    // have given an accelerator.
    const std::string Name = G->GetName();
    APopupMenu.Add(CreateGeoMenuItem(Name, FOwner, [this, Name](TObject*) { AddGeometry(Name); }));
  }
}

// ---------------------------------------------------------------------------------------------
// TGeoSelector

void TGeoSelector::InitialiseOperation() {
  FStyle.Include(gsMouseEvents);
  FStyle.Include(gsKeyEvents);
  FHighlightObject = nullptr;
  FMode = smOff;
  if (FOwner != nullptr) FOwner->SelectNone();
  TGeoOperation::InitialiseOperation();
}

void TGeoSelector::CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (FOwner != nullptr) FOwner->SnapInfo(ASnapInfo);
}

// Accept is set from scratch. A snap passes when its type is among the options, an entity stands
// behind it, and that entity meets the class set and the filter; without a filter the class alone
// decides about the entity.
void TGeoSelector::ValidateSnap(TGeometrySnapInfo&, const TMVector&, bool& Accept, TGeometry* AGeometry,
                                TGeometrySnapType ASnapType) {
  Accept = FSnapOptions.Contains(ASnapType) && AGeometry != nullptr && AGeometry->ClassIs(FSelectionClasses) &&
           (!FSelectionFilter || FSelectionFilter(*AGeometry));
}

bool TGeoSelector::IsSelectionCandidate(TGeometry& AGeometry) const {
  return AGeometry.Style().Contains(gsSelectPoint) && AGeometry.Visible() != vmHide &&
         AGeometry.ClassIs(FSelectionClasses) && (!FSelectionFilter || FSelectionFilter(AGeometry));
}

// A missing callback is refused before any field changes, so a question already open stays as it
// was. Otherwise the new question replaces the old one, whose callback is not called.
void TGeoSelector::StartSelection(const TGeometryClassSetArray& AValidClasses, TGeometryEnumerationFilter AFilter,
                                  TGeoNotifyEvent AOnSelect) {
  if (!AOnSelect) throw Exception("TGeoSelecter.StartSelection - OnSelect not assigned");
  if (FViewer != nullptr) FViewer->SetInteractionMode(imUser);
  FHighlightObject = nullptr;
  FSelectionClasses = AValidClasses;
  FSelectionFilter = std::move(AFilter);
  FSelectionEvent = std::move(AOnSelect);
  FMode = smSelectEntity;
  UpdateFrame();
  SetCursor();
}

void TGeoSelector::StartSelection(std::initializer_list<TGeometryClass> AValidClasses,
                                  TGeometryEnumerationFilter AFilter, TGeoNotifyEvent AOnSelect) {
  StartSelection(TGeometryClassSetArray(AValidClasses), std::move(AFilter), std::move(AOnSelect));
}

void TGeoSelector::StartSelection(TGeometryClass AValidClass, TGeometryEnumerationFilter AFilter,
                                  TGeoNotifyEvent AOnSelect) {
  StartSelection(TGeometryClassSetArray{AValidClass}, std::move(AFilter), std::move(AOnSelect));
}

// Shares the class set and the filter with StartSelection; here they limit the entities a point
// may snap to, while ASnapOptions limits the types of snap.
void TGeoSelector::StartDigitisation(const TGeometrySnapOptions& ASnapOptions, TGeometryClass AValidClass,
                                     TGeometryEnumerationFilter AFilter, TGeoDigitiseEvent AOnDigitise) {
  if (!AOnDigitise) throw Exception("TGeoSelecter.StartDigitisation - OnSelect not assigned");
  if (FViewer != nullptr) FViewer->SetInteractionMode(imUser);
  FHighlightObject = nullptr;
  FSelectionClasses = {AValidClass};
  FSelectionFilter = std::move(AFilter);
  FSnapOptions = ASnapOptions;
  FDigitiseEvent = std::move(AOnDigitise);
  FMode = smDigitise;
  UpdateFrame();
  SetCursor();
}

// Closes the question without calling its callback. The view is left in imUser, which the next
// mouse move, finding the mode off, replaces by the rotation mode from the settings.
void TGeoSelector::CancelSelection() {
  if (!SelectActive()) return;
  if (FViewer != nullptr) {
    FViewer->SetInteractionMode(imUser);
    FViewer->ClearSnapIcon();
  }
  FHighlightObject = nullptr;
  FMode = smOff;
  UpdateFrame();
  SetCursor();
}

// WorldPoint is overwritten only on success. The snapped point, type, entity and icon are also
// kept in fields, from which MouseMove shows the icon and DigitisePoint builds its answer; a
// failed snap clears just the entity.
bool TGeoSelector::SnapPoint(IGraphics& View, const TPoint& ScreenPoint, TMVector& WorldPoint) {
  TGeometrySnapInfo Info(ScreenPoint, WorldPoint, this, View);
  Info.SetSnapOptions(FSnapOptions);
  Info.OnValidate = [this](TGeometrySnapInfo& ASnapInfo, const TMVector& APoint, TGeometrySnapType ASnapType,
                           TGeometry* ASnapObject) {
    bool Accept = false;
    ValidateSnap(ASnapInfo, APoint, Accept, ASnapObject, ASnapType);
    return Accept;
  };
  CollectSnapInfo(Info);
  if (!Info.Snapped()) {
    FSnapEntity = nullptr;
    return false;
  }
  FSnapWorldPoint = Info.SnapPoint();
  FSnapType = Info.SnapPointMode();
  FSnapEntity = Info.SnapObject();
  WorldPoint = FSnapWorldPoint;
  FSnapIcon = SnapTypeToIcon(FSnapType);
  return true;
}

// Both kinds of answer end here. The callback and the filter stay stored, but with FMode off no
// mouse event reaches them.
void TGeoSelector::EndQuestion() {
  FHighlightObject = nullptr;
  FMode = smOff;
  if (FViewer != nullptr) FViewer->ClearSnapIcon();
  RedrawList();
  UpdateFrame();
  SetCursor();
}

void TGeoSelector::PickEntity(TGeometry* AGeometry) {
  if (FSelectionEvent) FSelectionEvent(AGeometry);
  EndQuestion();
}

void TGeoSelector::DigitisePoint() {
  if (FDigitiseEvent) FDigitiseEvent(this, FSnapType, FSnapWorldPoint, FSnapEntity);
  EndQuestion();
}

// Until the operation is finished, every left click is used up here, even one that finds nothing,
// which leaves the question open. Other buttons go to the base class.
void TGeoSelector::MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FFinishedWithMe) return;
  if (Button == mbLeft) {
    if (FMode == smSelectEntity) {
      // The click takes what the last mouse move highlighted and does not measure again, whereas a
      // digitised point is snapped anew at the click position.
      if (FHighlightObject != nullptr) PickEntity(FHighlightObject);
    } else if (FMode == smDigitise) {
      TMVector World = View.ScreenToWorld(X, Y);
      if (SnapPoint(View, {X, Y}, World)) DigitisePoint();
    }
    return;
  }
  TGeoOperation::MouseDown(View, Button, Shift, X, Y);
}

void TGeoSelector::MouseMove(IGraphics& View, TShiftState, int X, int Y) {
  switch (FMode) {
  case smSelectEntity: {
    TGeometry* Best = nullptr;
    // With candidates at 12, 8 and 35 pixels the one at 8 is highlighted; if all are at 30 or more
    // the highlight is cleared.
    double BestDistance = SelectorPickDistance;
    if (FOwner != nullptr)
      for (TGeometry* G : *FOwner) {
        if (!IsSelectionCandidate(*G)) continue;
        const double D = G->SelectByPoint({X, Y}, View);
        if (D < BestDistance) {
          BestDistance = D;
          Best = G;
        }
      }
    if (Best != FHighlightObject) {
      FHighlightObject = Best;
      RedrawList();
    }
    break;
  }
  case smDigitise: {
    // The previous snap entity drawn again loses its highlight.
    if (FSnapEntity != nullptr) FSnapEntity->Draw();
    TMVector World = View.ScreenToWorld(X, Y);
    if (FViewer == nullptr) break;
    if (SnapPoint(View, {X, Y}, World))
      FViewer->SetSnapIcon(FSnapWorldPoint, FSnapWorldPoint, FSnapIcon);
    else
      FViewer->ClearSnapIcon();
    break;
  }
  case smOff:
    // Hands the view back after a question: a move with the mode off replaces imUser by the
    // rotation mode from the settings, and any other interaction mode is left alone.
    if (FViewer != nullptr && FViewer->InteractionMode() == imUser)
      FViewer->SetInteractionMode(GeometrySettings().RotationMode);
    break;
  }
}

void TGeoSelector::HandleMessage(TGeoMessage& AMessage) {
  TGeoOperation::HandleMessage(AMessage);
  if (!AMessage.InheritsFrom(TGeoListChange::ClassInfo) || FOwner == nullptr) return;
  // Only the references are dropped; FMode stays, so the question remains open and the next move
  // can highlight another entity.
  if (FHighlightObject != nullptr && !FHighlightObject.HeldBy(*FOwner)) FHighlightObject = nullptr;
  if (FSnapEntity != nullptr && !FSnapEntity.HeldBy(*FOwner)) FSnapEntity = nullptr;
}

void TGeoSelector::DrawOperation(IGraphics& View) {
  if (FMode == smSelectEntity && FHighlightObject != nullptr) FHighlightObject->DrawHighlight(View);
}

void TGeoSelector::ResetOperation(TGeoDraggableFinishRequest FinishRequest) {
  // With a question open, a default or reset request closes just that question, without an answer,
  // and the operation goes on; the next request, or dfrFinish at any time, reaches the base class
  // and ends it.
  if (SelectActive() && (FinishRequest == dfrDefault || FinishRequest == dfrReset)) {
    // Has to precede the redraw, as DrawOperation shows the highlight for as long as the mode is
    // smSelectEntity.
    FMode = smOff;
    if (FViewer != nullptr) FViewer->ClearSnapIcon();
    RedrawList();
    UpdateFrame();
    SetCursor();
    return;
  }
  TGeoOperation::ResetOperation(FinishRequest);
}

} // namespace hulvane
