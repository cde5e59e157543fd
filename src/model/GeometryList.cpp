#include "model/GeometryList.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryReferences.h"
#include "model/GeometrySettings.h"
#include "script/MacroFile.h"

namespace hulvane {

namespace {

// The corners of the entity's box, carried by the matrix, stay finite numbers. A transformation
// that overflows (a move by 1e308 twice, a scale by 1e300 twice) would leave infinities in the
// geometry that no file can hold.
bool TransformStaysFinite(const TMMatrix& AMatrix, TGeometry& AGeometry) {
  const TMaxMin& Box = AGeometry.BoundsBox();
  if (Box.Unassigned()) return true;
  for (const double X : {Box.MinX, Box.MaxX})
    for (const double Y : {Box.MinY, Box.MaxY})
      for (const double Z : {Box.MinZ, Box.MaxZ}) {
        const TMVector P = TransformPoint(AMatrix, TMVector{X, Y, Z});
        if (!std::isfinite(P.X) || !std::isfinite(P.Y) || !std::isfinite(P.Z)) return false;
      }
  return true;
}


TTransformTopologyHook& GeometryTransformTopologyHook() {
  static TTransformTopologyHook Hook;
  return Hook;
}

TGeometryList*& GeometryClipboardSlot() {
  static TGeometryList* Clipboard = nullptr;
  return Clipboard;
}

const TGeometryUpdateOptions GeometryListWideUpdate{uoFinishEditing, uoShowHourGlass};

// The stages of TGeometry::Prefetch that UpdateAll asks for, the first this many entities ahead,
// each later one two entities nearer.
constexpr int UpdatePrefetchStages = 4;
constexpr int UpdateAheadOfStage0 = 10;

// The entities noted invalidated that are always searched rather than all visited.
constexpr size_t NotedInvalidatedLimit = 64;

// How many held invalidations ahead the look-up of an entity starts.
constexpr size_t HeldLookAhead = 8;

// The notices sent on every change of a list or its selection and on every undo and redo; they
// reach only the entities that act on them (TGeometry::ActsOnListNotices).
bool IsListNotice(const TGeoMessage& AMessage) {
  return AMessage.InheritsFrom(TGeoListChange::ClassInfo) || AMessage.InheritsFrom(TGeoSelectionChange::ClassInfo) ||
         AMessage.InheritsFrom(TGeoGeometryChange::ClassInfo) || AMessage.InheritsFrom(TGeoBeforeUndo::ClassInfo) ||
         AMessage.InheritsFrom(TGeoBeforeRedo::ClassInfo);
}

uint64_t NextHeldRound() {
  static std::atomic<uint64_t> Last{0};
  return ++Last;
}

} // namespace

void SetTransformTopologyHook(TTransformTopologyHook AHook) {
  GeometryTransformTopologyHook() = std::move(AHook);
}

TGeometryList* GeometryClipboard() { return GeometryClipboardSlot(); }

TGeometry* ReplaceEntity(TGeometry& AOld, std::unique_ptr<TGeometry> ANew) {
  TGeometryList* List = AOld.Owner();
  if (List == nullptr || !ANew) return nullptr;
  TGeometryUpdateOptions Options;
  Options.Include(uoFinishEditing);
  Options.Include(uoShowHourGlass);
  List->BeginUpdate(Options);
  TGeometry* Added = nullptr;
  try {
    AOld.DeleteSelf();
    Added = List->Add(std::move(ANew));
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  const uint64_t Id = Added->SerialId();
  List->EndUpdate(false);
  return List->FindBySerialId(Id);
}
void SetGeometryClipboard(TGeometryList* AList) { GeometryClipboardSlot() = AList; }

// ---------------------------------------------------------------------------------------------
// Life

TGeometryList::TGeometryList() : FHeldRound(NextHeldRound()), FInfoMessages(std::make_unique<TTrackInfo>()) {}

TGeometryList::~TGeometryList() {
  // The handlers belong to the owner of the list, which may already be gone.
  OnMessage = nullptr;
  OnDraw = nullptr;
  try {
    Clear();
  } catch (...) {
    // Destructors never throw; the entities are freed below in any case.
  }
  FEditObject = nullptr;
  FHighlightObject = nullptr;
  FOperationEditor = nullptr;
  FIndex.Clear();
  FList.clear();
  // Operations still waiting for the idle moment are freed with the list, not lost.
  FEditors.clear();
}

template <typename F>
void TGeometryList::ForAllInUpdate(F&& Call) {
  BeginUpdate(GeometryListWideUpdate);
  try {
    for (int I = 0; I < Count(); ++I) Call(*FList[I]);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

// ---------------------------------------------------------------------------------------------
// Virtual operations

void TGeometryList::SetEditObject(TGeometry* Value) {
  if (Value != nullptr && !Value->Style().Contains(gsEdit)) return;
  if (Value == FEditObject) return;
  if (FEditObject != nullptr) FEditObject->EndEdit();
  FEditObject = Value;
  if (NumSelected() > 1)
    for (auto& G : FList) G->FSelected = false;
  if (FEditObject != nullptr) FEditObject->StartEditing();
  Redraw();
  NotifyChange();
}

void TGeometryList::SetProjectOptions(TProjectOptions Value) {
  if (Value == FProjectOptions) return;
  FProjectOptions = Value;
  NotifyChange();
}

TContours* TGeometryList::GetContours() const { return nullptr; }
TContours* TGeometryList::FindContours() const { return GetContours(); }
TFrames* TGeometryList::GetFrames() const { return nullptr; }

void TGeometryList::InsertEntity(TGeometry& AGeometry) {
  AGeometry.SetOwner(this);
  FListChange = true;
  NotifyChange();
}

void TGeometryList::RemoveEntity(TGeometry& AGeometry) {
  if (FEditObject == &AGeometry) SetEditObject(nullptr);
  FListChange = true;
  ClearInfo(&AGeometry);
  if (FHighlightObject == &AGeometry) FHighlightObject = nullptr;
  NotifyChange();
}

TGeometry* TGeometryList::Add(std::unique_ptr<TGeometry> AGeometry) {
  if (!AGeometry) return nullptr;
  if (AGeometry->HasName()) AGeometry->SetName(UniqueName(AGeometry->GetName()));
  TGeometry* Added = AGeometry.get();
  const uint64_t Id = Added->SerialId();
  FList.push_back(std::move(AGeometry));
  FIndex.Insert(*Added);
  if (Added->Invalidated()) NoteInvalidated(*Added);
  InsertEntity(*Added);
  // Outside an update the list change may purge entities whose references are unresolved, the
  // new one among them: answer it only while the list still holds it.
  return FindBySerialId(Id);
}

void TGeometryList::Clear() {
  FInfoMessages->Clear();
  if (FList.empty()) return;
  SelectNone();
  BeginUpdate(GeometryListWideUpdate);
  FClearing = true;
  try {
    while (!FList.empty()) {
      std::unique_ptr<TGeometry> Last = std::move(FList.back());
      FList.pop_back();
      FIndex.Erase(Last.get());
      if (FEditObject == Last.get()) FEditObject = nullptr;
      if (FHighlightObject == Last.get()) FHighlightObject = nullptr;
      Last.reset();
    }
    FListChange = true;
  } catch (...) {
    FClearing = false;
    EndUpdate(false);
    throw;
  }
  FClearing = false;
  EndUpdate(false);
}

void TGeometryList::BeginUpdate(TGeometryUpdateOptions Options) {
  if (Options.Contains(uoShowHourGlass)) {
    PlatformServices().SetScreenCursor(TCursorShape::crHourGlass);
    PlatformServices().ProcessMessages();
  }
  if (Options.Contains(uoFinishEditing) && FUpdateIndex == 0) SetEditObject(nullptr);
  ++FUpdateIndex;
}

void TGeometryList::EndUpdate(bool SuppressRefresh) {
  if (FUpdateIndex == 0) throw Exception("TGeometryList.EndUpdate - TGeometryList is not Updating");
  if (FUpdateIndex == 1) {
    try {
      SendHeldInvalidations();
      UpdateAll();
    } catch (...) {
      --FUpdateIndex;
      throw;
    }
  }
  --FUpdateIndex;
  if (FUpdateIndex > 0 || SuppressRefresh) return;
  PlatformServices().SetScreenCursor(TCursorShape::crDefault);
  NotifyChange();
  if (FResizeAfterUpdate) {
    FResizeAfterUpdate = false;
    ResizeAndRedraw();
  } else {
    Redraw();
  }
}

void TGeometryList::SendHeldInvalidations() {
  // With no entity listening, no operation open and no one following the list's messages, an
  // invalidation reaches nobody: a large undo need not look every entity up again for it.
  if (FIndex.InvalidationListeners().empty() && FOperationEditor == nullptr && !OnMessage) {
    FInvalidatedInUpdate.clear();
    // Those held are held no longer: the next update holds them again.
    FHeldRound = NextHeldRound();
    return;
  }
  std::vector<uint64_t> Held;
  while (!FInvalidatedInUpdate.empty()) {
    Held.clear();
    Held.swap(FInvalidatedInUpdate);
    // What the messages invalidate is held in a new round.
    FHeldRound = NextHeldRound();
    for (size_t I = 0; I < Held.size(); ++I) {
      // The look-ups of a large document each wait on memory: the ones ahead start early.
      if (I + HeldLookAhead < Held.size()) FIndex.PrefetchSerialId(Held[I + HeldLookAhead]);
      if (TGeometry* G = FindBySerialId(Held[I])) {
        TGeoGeometryInvalidated Message;
        Message.Sender = G;
        Message.List = this;
        if (!FClearing) HandleMessage(Message);
      }
    }
  }
  // The larger buffer stays for the next update: a large one would otherwise grow it again.
  if (Held.capacity() > FInvalidatedInUpdate.capacity()) {
    Held.clear();
    Held.swap(FInvalidatedInUpdate);
  }
}

void TGeometryList::NoteInvalidated(const TGeometry& AGeometry) {
  if (FUpdateEveryEntity) return;
  // Beyond a quarter of the entities a pass over all of them costs less than the search.
  if (FNotedInvalidated.size() >= NotedInvalidatedLimit && 4 * FNotedInvalidated.size() >= FList.size()) {
    FUpdateEveryEntity = true;
    FNotedInvalidated.clear();
    return;
  }
  FNotedInvalidated.push_back(&AGeometry);
}

void TGeometryList::UpdateAll() {
  if (!FUpdateEveryEntity && FNotedInvalidated.empty()) return;
  // The entities noted before this pass, sorted for the search; those invalidated during it are
  // noted anew and found at their place if the pass has not gone by it yet, as a pass over every
  // entity would update them.
  std::vector<const TGeometry*> Noted;
  Noted.swap(FNotedInvalidated);
  // Addresses of unrelated objects are ordered by std::less only.
  const std::less<const TGeometry*> Before;
  std::sort(Noted.begin(), Noted.end(), Before);
  // Every entity from here on: all of them, or the rest once many were invalidated on the way.
  bool Every = FUpdateEveryEntity;
  FUpdateEveryEntity = false;
  // Most entities lie outside the range of the noted addresses and are passed at a glance.
  const TGeometry* const Lowest = Noted.empty() ? nullptr : Noted.front();
  const TGeometry* const Highest = Noted.empty() ? nullptr : Noted.back();
  auto Visits = [&](const TGeometry* G) {
    if (Every || FUpdateEveryEntity) return true;
    if (!Before(G, Lowest) && !Before(Highest, G) && std::binary_search(Noted.begin(), Noted.end(), G, Before))
      return true;
    return !FNotedInvalidated.empty() &&
           std::find(FNotedInvalidated.begin(), FNotedInvalidated.end(), G) != FNotedInvalidated.end();
  };
  for (int I = 0; I < Count(); ++I) {
    TGeometry* G = FList[I].get();
    if (!Visits(G)) continue;
    if (Every) {
      // The entities a few places on start on their memory (TGeometry::Prefetch): a large
      // document would otherwise wait on it for every entity in turn.
      if (I + UpdateAheadOfStage0 + 2 < Count()) PrefetchEntityObject(FList[I + UpdateAheadOfStage0 + 2].get());
      for (int Stage = 0; Stage < UpdatePrefetchStages; ++Stage) {
        const int Ahead = I + UpdateAheadOfStage0 - 2 * Stage;
        if (Ahead < Count() && FList[Ahead]->Invalidated()) FList[Ahead]->Prefetch(Stage);
      }
    }
    G->Update(false);
    // One left invalidated (busy with the mouse or the keyboard, or invalidated by a later one's
    // update) is visited by the next pass.
    if (G->Invalidated()) NoteInvalidated(*G);
    if (FNotedInvalidated.size() > NotedInvalidatedLimit) Every = true;
  }
}

double TGeometryList::ProcessValue(const std::string& ComLine, TMacroFile& Macro) {
  double Value = 0;
  if (!TryTextToFloat(ComLine, Value)) Macro.RaiseException("Unable to convert " + ComLine + " to number");
  return Value;
}

double TGeometryList::Evaluate(const std::string& AExpression) { return TextToFloat(AExpression); }

void TGeometryList::Select(TGeometry* AGeometry) {
  BeginUpdate(GeometryListWideUpdate);
  try {
    for (int I = 0; I < Count(); ++I)
      if (FList[I].get() != AGeometry) FList[I]->SetSelected(false);
    if (AGeometry != nullptr && Contains(AGeometry)) {
      if (AGeometry->Visible() == vmHide) AGeometry->SetVisible(vmShow);
      AGeometry->SetSelected(true);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TGeometryList::Select(const std::string& AName) {
  if (TGeometry* G = GetObjectByName(AName)) Select(G);
}

void TGeometryList::SelectAll() {
  if (FEditObject != nullptr && FEditObject->Editing()) {
    FEditObject->SelectAll();
    return;
  }
  ForAllInUpdate([](TGeometry& G) { G.SetSelected(true); });
}

void TGeometryList::SelectNone() {
  ForAllInUpdate([](TGeometry& G) { G.SetSelected(false); });
}

void TGeometryList::SelectInvert() {
  ForAllInUpdate([](TGeometry& G) { G.SetSelected(!G.Selected()); });
}

void TGeometryList::Redraw() {}

void TGeometryList::ResizeAndRedraw() {
  if (Updating()) FResizeAfterUpdate = true;
}

void TGeometryList::Render(TGeometry&) {}
void TGeometryList::Draw(TGeometry&) {}
void TGeometryList::Undraw(TGeometry&) {}

void TGeometryList::Draw(IGraphics& View) {
  if (!FDrawingModel) return;
  // Selected entities are drawn over the others.
  for (int I = 0; I < Count(); ++I)
    if (!FList[I]->Selected()) FList[I]->DrawEntity(View);
  for (int I = 0; I < Count(); ++I)
    if (FList[I]->Selected()) FList[I]->DrawEntity(View);
  for (int I = 0; I < Count(); ++I) FList[I]->TransparentDrawEntity(View);
  if (OnDraw) OnDraw(View);
  View.SetLineColor(GeometrySettings().DrawColor);
}

void TGeometryList::DrawOverlay(IGraphics& View) {
  if (!FDrawingModel || FHighlightObject == nullptr || FEditObject != nullptr) return;
  FHighlightObject->DrawHighlight(View);
  View.SetLineColor(GeometrySettings().DrawColor);
}

void TGeometryList::Undraw(IGraphics& View) {
  if (!FDrawingModel) return;
  for (int I = 0; I < Count(); ++I) FList[I]->UndrawEntity(View);
}

void TGeometryList::PreviewDraw(IGraphics& View) {
  if (!FDrawingModel) return;
  for (int I = 0; I < Count(); ++I) FList[I]->PreviewDrawEntity(View);
}

void TGeometryList::HandleMessage(TGeoMessage& AMessage) {
  if (AMessage.InheritsFrom(TGeoGeometryInvalidated::ClassInfo)) {
    // Only the entities that act on it hear of an invalidation, not every entity of the list.
    const std::vector<uint64_t> Listeners = FIndex.InvalidationListeners();
    for (auto Id = Listeners.rbegin(); Id != Listeners.rend(); ++Id)
      if (TGeometry* G = FindBySerialId(*Id)) G->HandleMessage(AMessage);
  } else if (IsListNotice(AMessage)) {
    // The notices of every change reach only the entities that act on them, last one first as
    // the list goes; an entity a receiver deletes meanwhile is passed over.
    const std::vector<uint64_t> Listeners = FIndex.NoticeListeners();
    for (auto Id = Listeners.rbegin(); Id != Listeners.rend(); ++Id)
      if (TGeometry* G = FindBySerialId(*Id)) G->HandleMessage(AMessage);
  } else {
    // A receiver may delete entities while the message goes round.
    for (int I = Count() - 1; I >= 0; --I)
      if (I < Count()) FList[I]->HandleMessage(AMessage);
  }
  if (AMessage.InheritsFrom(TGeoEditorCreate::ClassInfo))
    FOperationEditor = dynamic_cast<TGeometryFrameObject*>(AMessage.Sender);
  else if (AMessage.InheritsFrom(TGeoEditorDestroy::ClassInfo) && AMessage.Sender == FOperationEditor)
    // An operation freed after its successor started must not make the list forget the successor.
    FOperationEditor = nullptr;
  if (FOperationEditor != nullptr) FOperationEditor->HandleMessage(AMessage);
  if (OnMessage) OnMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoListChange::ClassInfo)) Purge();
}

void TGeometryList::PushUndo(TGeometry&) {}
void TGeometryList::Command(const std::string&) {}

// ---------------------------------------------------------------------------------------------
// Contents

TGeometry* TGeometryList::GetObject(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

bool TGeometryHandle::HeldBy(const TGeometryList& AList) const {
  return FGeometry != nullptr && AList.FindBySerialId(FSerialId) == FGeometry;
}

TGeometry* TGeometryList::FindBySerialId(uint64_t AId) const {
  return AId == 0 ? nullptr : FIndex.BySerialId(AId);
}

TGeometry* TGeometryList::GetObjectByName(const std::string& AName) const { return FirstOfName(AName, 0); }

TGeometry* TGeometryList::FirstOfName(const std::string& AName, uint64_t AExceptId) const {
  const std::vector<TGeometry*>& Holders = FIndex.Holders(AName);
  TGeometry* Only = nullptr;
  int Candidates = 0;
  for (TGeometry* G : Holders)
    if (G->SerialId() != AExceptId) {
      Only = G;
      ++Candidates;
    }
  if (Candidates <= 1) return Only;
  // Several entities share the name (a name set by a script is not made unique): the first
  // in list order answers.
  for (const auto& G : FList)
    if (G->SerialId() != AExceptId && std::find(Holders.begin(), Holders.end(), G.get()) != Holders.end())
      return G.get();
  return nullptr;
}

void TGeometryList::RebuildIndex() {
  FUpdateEveryEntity = true;
  FNotedInvalidated.clear();
  FIndex.Clear();
  for (const auto& G : FList) FIndex.Insert(*G);
}

TGeometry* TGeometryList::SelectObject() const {
  TGeometry* Found = nullptr;
  for (const auto& G : FList)
    if (G->Selected()) {
      if (Found != nullptr) return nullptr;
      Found = G.get();
    }
  return Found;
}

int TGeometryList::NumSelected() const {
  return static_cast<int>(std::count_if(FList.begin(), FList.end(), [](const auto& G) { return G->Selected(); }));
}

int TGeometryList::NumVisible() const {
  return static_cast<int>(
      std::count_if(FList.begin(), FList.end(), [](const auto& G) { return G->Visible() != vmHide; }));
}

TMaxMin TGeometryList::Size() const {
  TMaxMin Box;
  Box.Clear();
  for (const auto& G : FList) Box.Add(G->BoundsBox());
  return Box;
}

TMaxMin TGeometryList::SelectedSize() const {
  TMaxMin Box;
  Box.Clear();
  for (const auto& G : FList)
    if (G->Selected()) Box.Add(G->BoundsBox());
  return Box;
}

int TGeometryList::IndexOf(const TGeometry* AGeometry) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[I].get() == AGeometry) return I;
  return -1;
}

int TGeometryList::IndexOf(const std::string& AName) const {
  const TGeometry* G = GetObjectByName(AName);
  return G != nullptr ? IndexOf(G) : -1;
}

bool TGeometryList::Contains(TGeometryClass AGeometryClass) const {
  return FindFirstOfClass(AGeometryClass) != nullptr;
}

bool TGeometryList::Contains(const TGeometryClassSetArray& AValidClasses) const {
  for (const auto& G : FList)
    if (G->ClassIs(AValidClasses)) return true;
  return false;
}

TGeometry* TGeometryList::FindFirstOfClass(TGeometryClass AGeometryClass) const {
  if (AGeometryClass == nullptr) return nullptr;
  for (const auto& G : FList)
    if (AGeometryClass->IsInstance(*G)) return G.get();
  return nullptr;
}

TGeometryEnumerator TGeometryList::begin() const { return TGeometryEnumerator(this, 0); }
TGeometryEnumerator TGeometryList::end() const { return TGeometryEnumerator(this, 0); }

// ---------------------------------------------------------------------------------------------
// Removing and ordering

void TGeometryList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  std::unique_ptr<TGeometry> Entity = std::move(FList[Index]);
  FList.erase(FList.begin() + Index);
  FIndex.Erase(Entity.get());
  const int WasRemovingIndex = FRemovingIndex;
  FRemovingIndex = Index;
  try {
    RemoveEntity(*Entity);
  } catch (...) {
    FRemovingIndex = WasRemovingIndex;
    throw;
  }
  FRemovingIndex = WasRemovingIndex;
  Entity.reset();
}

void TGeometryList::Delete(TGeometry* AGeometry) { Delete(IndexOf(AGeometry)); }

std::unique_ptr<TGeometry> TGeometryList::Remove(TGeometry* AGeometry) {
  const int Index = IndexOf(AGeometry);
  if (Index < 0) return nullptr;
  std::unique_ptr<TGeometry> Entity = std::move(FList[Index]);
  FList.erase(FList.begin() + Index);
  FIndex.Erase(Entity.get());
  // The list keeps no pointer to an entity it no longer holds.
  if (FEditObject == AGeometry) {
    AGeometry->EndEdit();
    FEditObject = nullptr;
  }
  if (FHighlightObject == AGeometry) FHighlightObject = nullptr;
  Entity->SetOwner(nullptr);
  return Entity;
}

void TGeometryList::MoveIndex(int NewIndex, TGeometry* AGeometry) {
  const int Index = IndexOf(AGeometry);
  if (Index < 0) return;
  std::unique_ptr<TGeometry> Entity = std::move(FList[Index]);
  FList.erase(FList.begin() + Index);
  NewIndex = std::clamp(NewIndex, 0, Count());
  FList.insert(FList.begin() + NewIndex, std::move(Entity));
  // The notices go round in the list's order.
  if (FIndex.IsNoticeListener(*AGeometry)) FIndex.OrderNoticeListeners(FList);
  FListChange = true;
  NotifyChange();
}

void TGeometryList::ClearSelection() {
  if (NumSelected() == 0) return;
  DispatchMessage(std::make_unique<TGeoClearingSelection>());
  BeginUpdate(GeometryListWideUpdate);
  try {
    for (int I = Count() - 1; I >= 0; --I)
      if (I < Count() && FList[I]->Selected()) Delete(I);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

std::string TGeometryList::UniqueName(const std::string& AName, const TGeometry* AExcept) const {
  return FIndex.UniqueName(AName, AExcept);
}

// ---------------------------------------------------------------------------------------------
// Copying and transforming

void TGeometryList::Assign(TGeometryList& AList, TGeomCopyMode ACopyMode, bool ClearFirst) {
  const bool Moving = ACopyMode == gcmMoveAll || ACopyMode == gcmMoveSelected;
  const bool SelectedOnly = ACopyMode == gcmCopySelected || ACopyMode == gcmMoveSelected;
  // Moving a list's entities into itself would change nothing.
  if (Moving && &AList == this) return;
  BeginUpdate(GeometryListWideUpdate);
  try {
    AList.BeginUpdate(GeometryListWideUpdate);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  try {
    if (ClearFirst) Clear();
    if (!Moving) {
      DispatchMessage(std::make_unique<TGeoPreCopyMessage>());
      // The source is walked backwards and each clone appended, which reverses the order. A clone
      // renamed here would leave the copies that refer to it on the entity of its old name.
      std::vector<std::pair<std::string, uint64_t>> Renamed;
      const int First = Count();
      for (int I = AList.Count() - 1; I >= 0; --I) {
        TGeometry* G = AList.GetObject(I);
        if (G == nullptr || (SelectedOnly && !G->Selected())) continue;
        const std::string Name = G->GetName();
        if (TGeometry* Clone = Add(GeometryClasses().Clone(*G)); Clone != nullptr && Clone->GetName() != Name)
          Renamed.emplace_back(Name, Clone->SerialId());
      }
      RebindRenamedCopies(Renamed, First);
      DispatchMessage(std::make_unique<TGeoPostCopyMessage>());
    } else {
      DispatchMessage(std::make_unique<TGeoPrePasteMessage>());
      for (int I = AList.Count() - 1; I >= 0; --I) {
        TGeometry* G = AList.GetObject(I);
        if (G == nullptr || (SelectedOnly && !G->Selected())) continue;
        Add(AList.Remove(G));
      }
      DispatchMessage(std::make_unique<TGeoPostPasteMessage>());
    }
  } catch (...) {
    try {
      AList.EndUpdate(false);
    } catch (...) {
    }
    EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  EndUpdate(false);
}

void TGeometryList::Transform(const TMMatrix& AMatrix, bool CopySelected) {
  std::vector<TGeometry*> Selected;
  for (const auto& G : FList)
    if (G->Selected()) Selected.push_back(G.get());
  // Checked before anything moves: a refused transformation changes nothing.
  for (const double M : AMatrix)
    if (!std::isfinite(M)) throw Exception("the transformation is not made of finite numbers");
  for (TGeometry* G : Selected)
    if (!TransformStaysFinite(AMatrix, *G))
      throw Exception("the transformation would carry " + G->GetName() + " beyond the largest number");
  BeginUpdate(GeometryListWideUpdate);
  try {
    if (CopySelected) {
      TCopiedEntities Copies;
      const int First = Count();
      for (TGeometry* G : Selected)
        if (TGeometry* Clone = Add(GeometryClasses().Clone(*G))) {
          Copies.emplace_back(G->SerialId(), Clone->SerialId());
          Clone->Transform(AMatrix);
        }
      RebindCopiedReferences(Copies, First);
    } else {
      bool HasTopology = false;
      for (TGeometry* G : Selected) {
        if (G->Style().Contains(gsHasCrossnet)) {
          HasTopology = true;
        } else {
          G->Transform(AMatrix);
          // While the entity is at hand: the update at the end of a large move would fetch it again.
          G->PrepareUpdate();
        }
      }
      if (HasTopology && GeometryTransformTopologyHook()) GeometryTransformTopologyHook()(*this, AMatrix);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TGeometryList::RebindCopiedReferences(const TCopiedEntities& ACopies, int AFirst) {
  if (ACopies.empty()) return;
  std::unordered_map<uint64_t, uint64_t> CopyOf;
  for (const auto& [Original, Copy] : ACopies) CopyOf.emplace(Original, Copy);
  std::vector<uint64_t> Referrers;
  for (int I = std::max(AFirst, 0); I < Count(); ++I) Referrers.push_back(FList[I]->SerialId());
  for (uint64_t CopyId : Referrers) {
    TGeometry* Copy = FindBySerialId(CopyId);
    if (Copy == nullptr) continue;
    // A copy binds its references by name when it is brought up to date.
    Copy->Invalidate();
    Copy->Update(true);
    if (Copy->References() == nullptr) continue;
    std::vector<TGeometryReference*> References;
    for (int I = 0; I < Copy->References()->Count(); ++I) References.push_back(Copy->References()->GetReference(I));
    for (TGeometryReference* R : References) {
      TGeometry* Target = R->IsReferenced() ? R->Geometry() : nullptr;
      if (Target == nullptr) continue;
      const auto It = CopyOf.find(Target->SerialId());
      // A copy of an entity that named itself names itself in turn: binding it to itself is
      // refused as the cycle it is.
      if (It == CopyOf.end()) continue;
      if (TGeometry* Standing = FindBySerialId(It->second)) R->SetGeometry(Standing);
    }
  }
}

void TGeometryList::RebindRenamedCopies(const std::vector<std::pair<std::string, uint64_t>>& ARenamed,
                                        int AFirst) {
  TCopiedEntities Copies;
  for (const auto& [Name, CopyId] : ARenamed)
    // The first entity of the name that is not itself one of the renamed copies.
    if (const TGeometry* G = FirstOfName(Name, CopyId)) Copies.emplace_back(G->SerialId(), CopyId);
  RebindCopiedReferences(Copies, AFirst);
}

// ---------------------------------------------------------------------------------------------
// Messages

void TGeometryList::DispatchMessage(std::unique_ptr<TGeoMessage> AMessage) {
  if (!AMessage) return;
  if (AMessage->Sender == nullptr) AMessage->Sender = this;
  AMessage->List = this;
  if (FClearing) return;
  if (Updating() && AMessage->InheritsFrom(TGeoGeometryInvalidated::ClassInfo)) {
    // The sender is alive: it is one of this list's entities when the list knows it by its id.
    const auto* G = dynamic_cast<const TGeometry*>(AMessage->Sender);
    if (G != nullptr && QueueInvalidated(*G)) return;
  }
  HandleMessage(*AMessage);
}

bool TGeometryList::QueueInvalidated(const TGeometry& AGeometry) {
  // Held back to the end of the outermost update: one per entity however often it changed.
  if (FClearing || !Updating() || FindBySerialId(AGeometry.SerialId()) != &AGeometry) return false;
  if (AGeometry.FHeldRound != FHeldRound) {
    AGeometry.FHeldRound = FHeldRound;
    FInvalidatedInUpdate.push_back(AGeometry.SerialId());
  }
  return true;
}

void TGeometryList::NotifyChange() {
  if (Updating()) return;
  if (FListChange) {
    FListChange = false;
    DispatchMessage(std::make_unique<TGeoListChange>());
    FListChange = false;
  } else {
    DispatchMessage(std::make_unique<TGeoSelectionChange>());
  }
}

void TGeometryList::Purge() {
  if (FPurging || Updating()) return;
  // Every entity left out would answer no: its class needs purging only without an extent, and
  // its bounds have one.
  if (FIndex.PurgeCandidates() == 0) return;
  bool Any = false;
  for (int I = 0; I < Count() && !Any; ++I) Any = FList[I]->RequiresPurge();
  if (!Any) return;
  FPurging = true;
  BeginUpdate({});
  try {
    for (int I = Count() - 1; I >= 0; --I) {
      if (I >= Count()) continue;
      TGeometry& G = *FList[I];
      if (!G.RequiresPurge()) continue;
      if (G.HasName())
        GlobalConsole->Writeln(Format("Purging %s:%s", G.GetName(), G.ClassName()));
      else
        GlobalConsole->Writeln(Format("Purging %s", G.ClassName()));
      Delete(I);
    }
  } catch (...) {
    try {
      EndUpdate(false);
    } catch (...) {
    }
    FPurging = false;
    throw;
  }
  try {
    EndUpdate(false);
  } catch (...) {
    FPurging = false;
    throw;
  }
  FPurging = false;
}

// ---------------------------------------------------------------------------------------------
// Snapping, queries, rendering

void TGeometryList::Query(TGeometryQuery& AGeometryQuery, bool Selected) {
  for (int I = 0; I < Count(); ++I)
    if (!Selected || FList[I]->Selected()) FList[I]->Query(AGeometryQuery);
}

void TGeometryList::SnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (!FDrawingModel) return;
  for (int I = 0; I < Count(); ++I) FList[I]->SnapInfo(ASnapInfo);
}

void TGeometryList::Render(IGraphics& View) {
  for (int I = 0; I < Count(); ++I) FList[I]->Render(View);
}

// ---------------------------------------------------------------------------------------------
// Selection and visibility

void TGeometryList::SelectClass(TGeometryClass AClass) {
  if (AClass != nullptr) SelectClass(AClass->ClassName());
}

void TGeometryList::SelectClass(const std::string& AClassName) {
  ForAllInUpdate([&AClassName](TGeometry& G) {
    if (G.GetData() != nullptr) G.SetSelected(G.ClassName() == AClassName);
  });
}

void TGeometryList::SelectDataClass(const TClassDescriptor& AClass) { SelectDataClass(std::string(AClass.Name)); }

void TGeometryList::SelectDataClass(const std::string& AClassName) {
  ForAllInUpdate([&AClassName](TGeometry& G) {
    if (const TObject* Data = G.GetData()) G.SetSelected(Data->ClassName() == AClassName);
  });
}

void TGeometryList::ClearHighlightObject() {
  if (FHighlightObject == nullptr) return;
  FHighlightObject->SetHighlighted(false);
  FHighlightObject = nullptr;
  RedrawHighlight();
}

void TGeometryList::HideAll() {
  ForAllInUpdate([](TGeometry& G) { G.SetVisible(vmHide); });
}
void TGeometryList::ShowAll() {
  ForAllInUpdate([](TGeometry& G) { G.SetVisible(vmShow); });
}
void TGeometryList::RenderAll() {
  ForAllInUpdate([](TGeometry& G) { G.SetVisible(vmRender); });
}
void TGeometryList::ShowSelected() {
  ForAllInUpdate([](TGeometry& G) {
    if (G.Selected()) G.SetVisible(vmShow);
  });
}
void TGeometryList::RenderSelected() {
  ForAllInUpdate([](TGeometry& G) {
    if (G.Selected()) G.SetVisible(vmRender);
  });
}
void TGeometryList::HideSelected() {
  ForAllInUpdate([](TGeometry& G) {
    if (G.Selected()) G.SetVisible(vmHide);
  });
}
void TGeometryList::HideUnselected() {
  ForAllInUpdate([](TGeometry& G) {
    if (!G.Selected()) G.SetVisible(vmHide);
  });
}

TMaxMin TGeometryList::SelectedZoomExtents(IGraphics& View) {
  return FEditObject != nullptr ? FEditObject->SelectionZoomExtents(View) : SelectedSize();
}

// ---------------------------------------------------------------------------------------------
// Information messages and finished operations

void TGeometryList::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  FInfoMessages->TrackInfo(AInfoMessage, std::move(AGraphic));
}

void TGeometryList::ClearInfo(const TObject* AObjectReference) { FInfoMessages->ClearInfo(AObjectReference); }

void TGeometryList::AddFinishedEditor(TGeometryFrameObject* Item) {
  if (Item == nullptr) return;
  for (const auto& E : FEditors)
    if (E.get() == Item) return;
  FEditors.emplace_back(Item);
}

void TGeometryList::FreeEditors() {
  // Operations finished while these are freed wait for the next idle moment.
  std::vector<std::unique_ptr<TGeometryFrameObject>> Finished = std::move(FEditors);
  FEditors.clear();
  for (auto& E : Finished) {
    if (FOperationEditor == E.get()) FOperationEditor = nullptr;
    E.reset();
  }
}

} // namespace hulvane
