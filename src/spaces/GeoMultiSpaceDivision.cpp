/*
 * Edits several selected space divisions as one: it reads a common colour or limit, writes it to
 * the members, and lets the user pick the limiting entity in the view. The constructor records
 * serial ids once, and the accessors resolve them afresh through Divisions. A pick runs from
 * StartLimitSelection, which stores the options and the limit, through MouseMove, which tracks the
 * highlighted serial, to a left click, which goes by AssignPickedLimit to SetLimit. FSelecting
 * decides whether mouse input serves the pick or goes on to TGeoOperation.
 */
#include "spaces/GeoMultiSpaceDivision.h"

#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLViewCore.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

// A division has no limit along the axis it is placed on. A deck takes aft, forward, port and
// starboard but not lower or upper, while a transverse bulkhead takes port, starboard, lower and
// upper. A kind outside these three answers true for dlWithin alone.
bool KindHasLimit(TSpaceDivisionType AType, TGeoDivisionLimit ALimit) {
  switch (ALimit) {
  case dlWithin: return true;
  case dlAft:
  case dlForward: return AType == sdDeck || AType == sdLongitudinalBulkhead;
  case dlPort:
  case dlStarboard: return AType == sdDeck || AType == sdTransverseBulkhead;
  case dlLower:
  case dlUpper: return AType == sdTransverseBulkhead || AType == sdLongitudinalBulkhead;
  }
  return false;
}

// Runs AWrite inside one update of the list, so that all the writes are one undo step.
template <class F>
void InOneUpdate(TGeometryList* AList, F AWrite) {
  // Without a list AWrite is not run at all, so callers need no null test of their own.
  if (AList == nullptr) return;
  AList->BeginUpdate(TGeometryUpdateOptions());
  try {
    AWrite();
  } catch (...) {
    // BeginUpdate must be matched on the failing path too, or the list would stay inside an open
    // update after the exception leaves.
    AList->EndUpdate(false);
    throw;
  }
  AList->EndUpdate(false);
}

} // namespace

// FSelection and FSelected are a snapshot of the selection at this moment; selecting something
// else later changes neither. With a null list both stay empty and the object still works as an
// editor of nothing.
TGeoMultiSpaceDivision::TGeoMultiSpaceDivision(TGeometryList* AList) : TGeoOperation(AList) {
  if (AList != nullptr) {
    FSelection = EvaluateSelection(*AList);
    for (int I = 0; I < AList->Count(); ++I)
      if (auto* D = dynamic_cast<TGeoSpaceDivision*>(AList->GetObject(I)); D != nullptr && D->Selected())
        FSelected.push_back(D->SerialId());
  }
  FStyle.Include(gsSelectPoint);
}

TGeoMultiSpaceSelection TGeoMultiSpaceDivision::EvaluateSelection(const TGeometryList& AList) {
  bool Any = false;
  TGeoMultiSpaceSelection Kinds = 0;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (!G->Selected()) continue;
    Any = true;
    auto* D = dynamic_cast<TGeoSpaceDivision*>(G);
    // One selected entity that is not a division rules out the whole selection, whatever bits were
    // gathered before it. A division of a kind other than the three below is accepted but adds no
    // bit, so a selection of such divisions alone also yields 0.
    if (D == nullptr) return 0;
    const TSpaceDivisionType T = D->Division().DivisionType();
    if (T == sdDeck || T == sdTransverseBulkhead || T == sdLongitudinalBulkhead)
      Kinds = static_cast<TGeoMultiSpaceSelection>(Kinds | MultiSpaceKind(T));
  }
  return Any ? Kinds : 0;
}

bool IsMultiSpaceDivisionSelection(const TGeometryList& AList) {
  return TGeoMultiSpaceDivision::EvaluateSelection(AList) != 0;
}

// Looks each id up again on every call and skips those that no longer resolve, so the result can
// be shorter than FSelected. The pointers belong to the list; fetch them anew rather than keep
// them across calls.
std::vector<TGeoSpaceDivision*> TGeoMultiSpaceDivision::Divisions() const {
  std::vector<TGeoSpaceDivision*> Result;
  if (FOwner == nullptr) return Result;
  for (uint64_t Id : FSelected)
    if (auto* D = dynamic_cast<TGeoSpaceDivision*>(FOwner->FindBySerialId(Id))) Result.push_back(D);
  return Result;
}

TColor TGeoMultiSpaceDivision::Color() const {
  const std::vector<TGeoSpaceDivision*> List = Divisions();
  return List.empty() ? TColor{} : List.front()->Color();
}

// An empty list counts as one colour: the loop body does not run, so front() is not reached.
bool TGeoMultiSpaceDivision::AllSameColor() const {
  const std::vector<TGeoSpaceDivision*> List = Divisions();
  for (TGeoSpaceDivision* D : List)
    if (D->Color() != List.front()->Color()) return false;
  return true;
}

void TGeoMultiSpaceDivision::SetColor(TColor AValue) {
  const std::vector<TGeoSpaceDivision*> List = Divisions();
  InOneUpdate(FOwner, [&] {
    for (TGeoSpaceDivision* D : List) D->SetColor(AValue);
  });
  // The redraw waits until the update has been closed, so the divisions are drawn with all the new
  // colours in place.
  for (TGeoSpaceDivision* D : List) D->Redraw();
  UpdateFrame();
}

std::string TGeoMultiSpaceDivision::Limit(TGeoDivisionLimit ALimit) const {
  const std::vector<TGeoSpaceDivision*> List = Divisions();
  if (List.empty()) return {};
  // The first division's text is the reference and is taken without a KindHasLimit test, which
  // suits the rows LimitRows offers for decks and bulkheads. With "Deck 2" and "DECK 2" the answer
  // is "Deck 2", since SameText ignores case.
  std::string Answer = List.front()->Limit(ALimit);
  for (size_t I = 1; I < List.size(); ++I) {
    if (!KindHasLimit(List[I]->Division().DivisionType(), ALimit)) continue;
    if (!SameText(List[I]->Limit(ALimit), Answer)) return DifferentLimitText;
  }
  return Answer;
}

void TGeoMultiSpaceDivision::SetLimit(TGeoDivisionLimit ALimit, const std::string& AValue) {
  // An edit box may hand back the placeholder it was showing; without this test that text would be
  // stored as a limit on the divisions.
  if (AValue == DifferentLimitText) return;
  const std::vector<TGeoSpaceDivision*> List = Divisions();
  InOneUpdate(FOwner, [&] {
    for (TGeoSpaceDivision* D : List)
      if (KindHasLimit(D->Division().DivisionType(), ALimit)) D->SetLimit(ALimit, AValue);
  });
  for (TGeoSpaceDivision* D : List) D->Redraw();
  UpdateFrame();
}

void TGeoMultiSpaceDivision::EnumerateLimitChoices(TGeoDivisionEnumerations AOptions, TGeoDivisionLimit ALimit,
                                                   std::vector<std::string>& AStrings) const {
  AStrings.clear();
  const auto Has = [&AStrings](const std::string& AText) {
    for (const std::string& S : AStrings)
      if (SameText(S, AText)) return true;
    return false;
  };
  if (FOwner != nullptr) {
    // The deNamed bit is added whatever the caller asked for, because a choice is offered and
    // later written by its name.
    const TGeoDivisionEnumerations Options = static_cast<TGeoDivisionEnumerations>(AOptions | (1u << deNamed));
    for (int I = 0; I < FOwner->Count(); ++I) {
      TGeometry* G = FOwner->GetObject(I);
      if (TGeoSpaceDivision::AcceptsReference(*G, Options)) AStrings.push_back(G->GetName());
    }
  }
  bool Different = false;
  bool First = true;
  std::string Reference;
  for (TGeoSpaceDivision* D : Divisions()) {
    const std::string Text = Trim(D->Limit(ALimit));
    if (!Text.empty() && !Has(Text)) AStrings.push_back(Text);
    // Once a difference is found the comparing stops but the loop goes on, since later divisions
    // may still add texts of their own. Texts "A", "B", "C" that match no entity add all three,
    // then the placeholder.
    if (Different) continue;
    if (First) {
      Reference = Text;
      First = false;
    } else if (!SameText(Text, Reference)) {
      Different = true;
    }
  }
  if (Different) AStrings.push_back(DifferentLimitText);
}

// The rows are the intersection of what KindHasLimit grants each kind present. Decks with
// transverse bulkheads share port and starboard, while a deck alone gets four rows besides Within.
// The two functions must be changed together.
std::vector<TDivisionLimitRow> TGeoMultiSpaceDivision::LimitRows() const {
  std::vector<TDivisionLimitRow> Rows{{dlWithin, ptWithin, WithinSet, "Within:"}};
  const bool Decks = (FSelection & MultiSpaceKind(sdDeck)) != 0;
  const bool Transverse = (FSelection & MultiSpaceKind(sdTransverseBulkhead)) != 0;
  const bool Longitudinal = (FSelection & MultiSpaceKind(sdLongitudinalBulkhead)) != 0;
  const TDivisionLimitRow Aft{dlAft, ptAft, LongitudinalLimitSet, "Aft:"};
  const TDivisionLimitRow Forward{dlForward, ptForward, LongitudinalLimitSet, "Forward:"};
  const TDivisionLimitRow Port{dlPort, ptPort, TransverseLimitSet, "Port:"};
  const TDivisionLimitRow Starboard{dlStarboard, ptStarboard, TransverseLimitSet, "Starboard:"};
  const TDivisionLimitRow Upper{dlUpper, ptUpper, VerticalLimitSet, "Upper:"};
  const TDivisionLimitRow Lower{dlLower, ptLower, VerticalLimitSet, "Lower:"};
  // The three kinds together have no directional limit in common, so Within stands alone. This
  // test has to come before the pairs, which would otherwise match first.
  if (Decks && Transverse && Longitudinal) return Rows;
  if (Decks && Transverse)
    Rows.insert(Rows.end(), {Port, Starboard});
  else if (Decks && Longitudinal)
    Rows.insert(Rows.end(), {Aft, Forward});
  else if (Transverse && Longitudinal)
    Rows.insert(Rows.end(), {Upper, Lower});
  else if (Transverse)
    Rows.insert(Rows.end(), {Port, Starboard, Upper, Lower});
  else if (Longitudinal)
    Rows.insert(Rows.end(), {Aft, Forward, Upper, Lower});
  else if (Decks)
    Rows.insert(Rows.end(), {Aft, Forward, Port, Starboard});
  return Rows;
}

void TGeoMultiSpaceDivision::UpdateSelected() {
  for (TGeoSpaceDivision* D : Divisions()) {
    D->Division().Invalidate();
    D->DataChanged();
  }
}

void TGeoMultiSpaceDivision::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  // The list is copied to a local because ResetOperation finishes this operation; after that call
  // no member of this object is read.
  TGeometryList* List = FOwner;
  ResetOperation(dfrFinish);
  auto* Document = dynamic_cast<TGeometryInterface*>(List);
  if (Document != nullptr && Shift.Contains(ssLeft)) Document->SelectByPoint(TPoint{X, Y}, View, Shift, Action);
}

// ---------------------------------------------------------------------------------------------
// Limit picking

TGeometry* TGeoMultiSpaceDivision::HighlightObject() const {
  // Serial 0 stands for no highlight. A highlighted entity that has been deleted is no longer
  // found by its serial, so no stale pointer is handed out.
  if (FHighlightSerial == 0 || FOwner == nullptr) return nullptr;
  return FOwner->FindBySerialId(FHighlightSerial);
}

void TGeoMultiSpaceDivision::StartLimitSelection(TGeoDivisionEnumerations AOptions, TGeoDivisionLimit ALimit) {
  FSelectionOptions = AOptions;
  FSelectionLimit = ALimit;
  FHighlightSerial = 0;
  FSelecting = true;
  // Point selection, dimming and the context menu are turned off so that clicks reach MouseDown as
  // picks. EndLimitSelection reverses exactly these two sets of styles, so a style added here must
  // be added there.
  for (TGeomStyle S : {gsSelectPoint, gsDimNonEditGeometry, gsContextMenu}) FStyle.Exclude(S);
  for (TGeomStyle S : {gsMouseEvents, gsKeyEvents}) FStyle.Include(S);
  if (FViewer != nullptr) {
    FViewer->SetInteractionMode(imUser);
    if (auto* Core = dynamic_cast<TOpenGLViewCore*>(FViewer)) Core->RequestFocus();
  }
  UpdateFrame();
  SetCursor();
}

void TGeoMultiSpaceDivision::EndLimitSelection() {
  FSelecting = false;
  for (TGeomStyle S : {gsSelectPoint, gsDimNonEditGeometry, gsContextMenu}) FStyle.Include(S);
  for (TGeomStyle S : {gsMouseEvents, gsKeyEvents}) FStyle.Exclude(S);
  // Remembered before the serial is cleared: the list needs a redraw to wipe the highlight only if
  // there was one.
  const bool Highlighted = FHighlightSerial != 0;
  FHighlightSerial = 0;
  FSelectionOptions = 0;
  if (Highlighted && FOwner != nullptr) FOwner->Redraw();
  UpdateFrame();
  SetCursor();
}

TGeometry* TGeoMultiSpaceDivision::FindHighlightObject(const TPoint& Point, IGraphics& View,
                                                      double DistanceThreshold) const {
  if (FOwner == nullptr) return nullptr;
  return TGeoSpaceDivision::FindLimitCandidate(*FOwner, FSelectionOptions, Point, View, DistanceThreshold);
}

void TGeoMultiSpaceDivision::AssignPickedLimit(TGeometry& AGeometry) {
  // A limit is stored as text, so the entity must have a name before it can be referred to.
  TGeoSpaceDivision::EnsureReferenceName(AGeometry);
  const TGeoDivisionLimit Limit = FSelectionLimit;
  // The pick ends before the write, so that the frame the write refreshes shows the new value
  // with its boxes enabled again.
  const std::string Name = AGeometry.GetName();
  EndLimitSelection();
  SetLimit(Limit, Name);
}

void TGeoMultiSpaceDivision::MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) {
  if (!FSelecting) {
    TGeoOperation::MouseMove(View, Shift, X, Y);
    return;
  }
  TGeometry* Found = FindHighlightObject(TPoint{X, Y}, View, 30);
  const uint64_t Serial = Found != nullptr ? Found->SerialId() : 0;
  // Comparing serials keeps the list from being redrawn on each mouse movement; it happens only
  // when the highlight moves to another entity, appears or disappears.
  if (Serial != FHighlightSerial) {
    FHighlightSerial = Serial;
    if (FOwner != nullptr) FOwner->Redraw();
  }
}

void TGeoMultiSpaceDivision::MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FSelecting) {
    TGeoOperation::MouseDown(View, Button, Shift, X, Y);
    return;
  }
  // A left click with nothing highlighted leaves the pick running, and a right click cancels it
  // without writing. Other buttons are swallowed while picking.
  if (Button == mbLeft) {
    if (TGeometry* H = HighlightObject()) AssignPickedLimit(*H);
  } else if (Button == mbRight) {
    EndLimitSelection();
  }
}

void TGeoMultiSpaceDivision::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (FSelecting && Key == KeyEscape) {
    EndLimitSelection();
    return;
  }
  TGeoOperation::KeyDown(Key, Shift);
}

void TGeoMultiSpaceDivision::Draw(IGraphics& View) {
  TGeoOperation::Draw(View);
  // Drawn after the base class, so that the highlight lies over what that has drawn.
  if (FSelecting)
    if (TGeometry* H = HighlightObject()) H->DrawHighlight(View);
}

void TGeoMultiSpaceDivision::SetCursor() {
  if (!FSelecting) return;
  if (FViewer != nullptr && FViewer->Cursor() != crDefault) FViewer->SetCursor(crDefault);
}

IGeometryEditFrame* TGeoMultiSpaceDivision::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TMultiSpaceSelectFrame", *this, AOwner);
}

} // namespace hulvane
