/*
 * Keeps the undo and redo history of a document as stacks of records that it runs from the top
 * down. A change enters through Push, which puts it on the undo stack or into the open group; Undo
 * and Redo pass through Step, which pops one record, runs it and gathers the opposites it files
 * for the other stack. FUndoMode decides which of the two filing routes accepts a record, and
 * FGroupUndoLevel whether it waits in FUndoGroup. Records name objects by id, and the shared
 * relocation map turns an old id into the present one. Calls of BeginUndo and EndUndo must pair
 * up.
 */
#include "model/document/UndoManager.h"

#include <algorithm>
#include <cstdio>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"

namespace hulvane {

namespace {

// How many records ahead of the one running a group starts on the memory of the record itself,
// and the stages of what it reads that it asks for (TUndo::Prefetch).
constexpr int PrefetchRecordAhead = 14;
// Stages are two records apart, so stage 1 reaches 14 - 2 = 12 records below the top and stage 6
// reaches 14 - 12 = 2. Raising either constant must keep 2 * PrefetchStages below
// PrefetchRecordAhead, or a stage would touch the record about to run or look above the top.
constexpr int PrefetchStages = 6;

// A function-local static is built on first use, so a factory may be registered during static
// initialization. All managers share it.
TUndoInformationFormFactory& UndoInformationFormFactory() {
  static TUndoInformationFormFactory Factory;
  return Factory;
}

// Runs Call, then Finally, also when Call raises.
template <typename F, typename G>
void RunThenAlways(F&& Call, G&& Finally) {
  try {
    Call();
  } catch (...) {
    Finally();
    throw;
  }
  // Outside the try block, so that an exception from Finally itself does not run it a second time.
  Finally();
}

} // namespace

std::string UndoIdText(TUndoObjectId AId) {
  // A 64-bit id takes at most 16 digits plus the terminator. Id 255 gives 000000FF.
  char Buffer[24];
  std::snprintf(Buffer, sizeof Buffer, "%08llX", static_cast<unsigned long long>(AId));
  return Buffer;
}

void RegisterUndoInformationForm(TUndoInformationFormFactory AFactory) {
  UndoInformationFormFactory() = std::move(AFactory);
}

// ---------------------------------------------------------------------------------------------
// TPointerRelocationMap

void TPointerRelocationMap::Add(TUndoObjectId Previous, TUndoObjectId Current) {
  // An equal pair would change nothing in Map but would hide a later relocation of the same id, as
  // the first match wins.
  if (Previous != Current) FList.push_back({Current, Previous});
}

// Makes one lookup and follows no chain: with 5 -> 8 and 8 -> 11 in the list, 5 gives 8. Merge is
// what joins such pairs into one.
TUndoObjectId TPointerRelocationMap::Map(TUndoObjectId Previous) const {
  for (const TPointerRelocation& R : FList)
    if (R.Previous == Previous) return R.Current;
  return Previous;
}

void TPointerRelocationMap::DeleteMap(TUndoObjectId Previous, TUndoObjectId Current) {
  std::erase_if(FList, [&](const TPointerRelocation& R) { return R.Previous == Previous && R.Current == Current; });
}

void TPointerRelocationMap::DeleteMapsTo(TUndoObjectId Current) {
  std::erase_if(FList, [&](const TPointerRelocation& R) { return R.Current == Current; });
}

void TPointerRelocationMap::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FList.erase(FList.begin() + Index);
}

std::unique_ptr<TPointerRelocationMap> TPointerRelocationMap::Copy() const {
  auto Result = std::make_unique<TPointerRelocationMap>();
  Result->FList = FList;
  return Result;
}

std::unique_ptr<TPointerRelocationMap> TPointerRelocationMap::CopyReverse() const {
  auto Result = std::make_unique<TPointerRelocationMap>();
  // The struct declares Current before Previous, so this order of the braces is what swaps them: 5
  // -> 8 becomes 8 -> 5.
  for (const TPointerRelocation& R : FList) Result->FList.push_back({R.Previous, R.Current});
  return Result;
}

void TPointerRelocationMap::Merge(const TPointerRelocationMap& APointerRelocationMap) {
  // The other map may be this one: its relocations are read from a copy.
  const std::vector<TPointerRelocation> Other = APointerRelocationMap.FList;
  // Collected apart, so that Map never sees a pair made in this loop. Example: with 8 -> 11 here,
  // merging 5 -> 8 gives 5 -> 11 and removes 8 -> 11. Merging a reverse cancels out: with 5 -> 8
  // here, merging 8 -> 5 yields 8 -> 8, which Add drops, and removes 5 -> 8.
  TPointerRelocationMap Composed;
  for (const TPointerRelocation& R : Other) {
    const TUndoObjectId Now = Map(R.Current);
    Composed.Add(R.Previous, Now);
    if (Now != R.Current) DeleteMap(R.Current, Now);
  }
  FList.insert(FList.end(), Composed.FList.begin(), Composed.FList.end());
}

void TPointerRelocationMap::Save(TUndoManager& UndoManager) {
  // The record copies the list in its constructor, so clearing the map afterwards does not touch
  // it.
  if (!Empty()) UndoManager.Push(std::make_unique<TUndoPRMOperation>(*this));
  Clear();
}

void TPointerRelocationMap::Description(TUndoStrings& Strings) const {
  Strings.clear();
  for (const TPointerRelocation& R : FList)
    Strings.push_back(UndoIdText(R.Previous) + " -> " + UndoIdText(R.Current));
}

// ---------------------------------------------------------------------------------------------
// TUndo, TUndoList, TUndoStack

std::string TUndo::Description() const { return "TUndo"; }
void TUndo::ListDescription(TUndoStrings& Strings) const { Strings.push_back(Description()); }

void TUndo::Prefetch(int) const {}

void TUndo::Run(std::unique_ptr<TUndo> ARecord) {
  if (!ARecord) return;
  // The reference is taken before the move empties ARecord. A null record, as popped from an empty
  // stack, has already returned above.
  TUndo& Record = *ARecord;
  Record.ExecuteOwned(std::move(ARecord));
}

void TUndo::ExecuteOwned(std::unique_ptr<TUndo> /*Self, which frees the record on return*/) { Execute(); }

void TUndo::PushOpposite(std::unique_ptr<TUndo> AUndo) {
  // A record that was never pushed has no manager to file its opposite with.
  if (FUndoManager != nullptr) FUndoManager->PushOpposite(std::move(AUndo));
}

TUndo* TUndoList::GetUndo(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

void TUndoList::Add(std::unique_ptr<TUndo> AUndo) {
  if (AUndo) FList.push_back(std::move(AUndo));
}

// The owner returned by Extract is dropped here, which frees the record after the list has closed
// the gap.
void TUndoList::Delete(int Index) { Extract(Index); }

void TUndoList::Remove(TUndo* AUndo) {
  for (int I = 0; I < Count(); ++I)
    if (FList[I].get() == AUndo) {
      Delete(I);
      return;
    }
}

std::unique_ptr<TUndo> TUndoList::Extract(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  std::unique_ptr<TUndo> Result = std::move(FList[Index]);
  FList.erase(FList.begin() + Index);
  return Result;
}

void TUndoList::Reserve(int AMore) {
  if (AMore > 0) FList.reserve(FList.size() + static_cast<size_t>(AMore));
}

void TUndoList::Clear() {
  // Freed from the top down, as they were stacked.
  while (!FList.empty()) FList.pop_back();
}

// On an empty list the index is -1, for which Extract returns nullptr.
std::unique_ptr<TUndo> TUndoStack::Pop() { return FList.Extract(FList.Count() - 1); }

void TUndoStack::Description(TUndoStrings& Strings) const {
  Strings.clear();
  for (int I = 0; I < FList.Count(); ++I) FList.GetUndo(I)->ListDescription(Strings);
}

// ---------------------------------------------------------------------------------------------
// TUndoGroup, TUndoPRMOperation

std::string TUndoGroup::Description() const { return Format("UndoGroup(%d)", Count()); }

// Empties the group while running it. Records pushed as A, B, C run as C, B, A and file their
// opposites in that order, so the opposite group later runs A first again.
void TUndoGroup::Execute() {
  auto RunRecords = [this] {
    while (!Empty()) {
      // Records run from the top; those a few places below start on their memory meanwhile, the
      // record itself furthest ahead, then each stage two records nearer.
      const int Top = Count() - 1;
      // Near the bottom of the group the index turns negative and At returns nullptr, so nothing
      // is fetched.
      if (const TUndo* Ahead = FUndoStack->At(Top - PrefetchRecordAhead)) __builtin_prefetch(Ahead);
      for (int Stage = 1; Stage <= PrefetchStages; ++Stage)
        if (const TUndo* Ahead = FUndoStack->At(Top - PrefetchRecordAhead + 2 * Stage)) Ahead->Prefetch(Stage);
      Run(Pop());
    }
  };
  if (FUndoManager == nullptr) {
    RunRecords();
    return;
  }
  // Under Step a level is already open, so this one nests: the opposites join the group gathered
  // there, and the matching EndUndo files nothing by itself.
  FUndoManager->BeginUndo();
  RunThenAlways(
      [&] {
        // Count must be read before the records run, since running them pops them off.
        FUndoManager->ReserveOpposites(Count());
        RunRecords();
      },
      [this] { FUndoManager->EndUndo(); });
}

void TUndoGroup::ListDescription(TUndoStrings& Strings) const {
  Strings.push_back(Description());
  // The stack's Description clears the list it is given, so the lines are gathered apart and then
  // appended. Each level of nesting adds another three blanks.
  TUndoStrings Inner;
  FUndoStack->Description(Inner);
  for (const std::string& Line : Inner) Strings.push_back("   " + Line);
}

TUndoPRMOperation::TUndoPRMOperation(const TPointerRelocationMap& APointerRelocationMap)
    : FPRM(APointerRelocationMap.Copy()) {}

std::unique_ptr<TUndoPRMOperation> TUndoPRMOperation::CreateReverse(
    const TPointerRelocationMap& APointerRelocationMap) {
  // Uses new because the constructor that takes over a map is private and out of reach of
  // make_unique.
  return std::unique_ptr<TUndoPRMOperation>(new TUndoPRMOperation(APointerRelocationMap.CopyReverse()));
}

// The opposite carries the reversed pairs, so merging it later takes out the relocations that this
// merge put in.
void TUndoPRMOperation::Execute() {
  if (FUndoManager != nullptr) FUndoManager->Merge(*FPRM);
  PushOpposite(CreateReverse(*FPRM));
}

void TUndoPRMOperation::ListDescription(TUndoStrings& Strings) const {
  for (int I = 0; I < FPRM->Count(); ++I)
    Strings.push_back("PRM " + UndoIdText(FPRM->GetItem(I).Previous) + " -> " +
                      UndoIdText(FPRM->GetItem(I).Current));
}

// ---------------------------------------------------------------------------------------------
// Object records

TUndoObject::TUndoObject(TUndoOppositeOf AOpposite) : FReference(AOpposite.Record.FReference) {
  // Set at once rather than on filing, so that the constructor of a derived opposite can already
  // call CurrentObject.
  FUndoManager = AOpposite.Record.FUndoManager;
}

TUndoObjectId TUndoObject::CurrentObject() const {
  return FUndoManager != nullptr ? FUndoManager->Map(FReference) : FReference;
}

void TUndoCreateObject::Execute() {
  // Made before the object is acted on, while its state can still be read. Records filed during
  // Execute(Current) land above this one in the group and so run before it.
  PushOpposite(CreateOpposite());
  const TUndoObjectId Current = CurrentObject();
  if (FUndoManager == nullptr) {
    Execute(Current);
    return;
  }
  // The former value is put back afterwards, also on an exception, so nested executions keep their
  // own object.
  const TUndoObjectId WasDeleting = FUndoManager->DeletingObject();
  FUndoManager->SetDeletingObject(Current);
  RunThenAlways([&] { Execute(Current); }, [&] { FUndoManager->SetDeletingObject(WasDeleting); });
  // Map returns the first match, so a stale pair would win over a newer one. With 5 -> 8 left in
  // the list and the object later restored as 12, id 5 would still lead to 8. Without a relocation
  // Current equals FReference and nothing is removed.
  FUndoManager->DeleteMap(FReference, Current);
}

void TUndoModifyObject::Execute() {
  // The opposite has to capture the state before the change is undone.
  PushOpposite(CreateOpposite());
  Execute(CurrentObject());
}

void TUndoModifyObject::ExecuteOwned(std::unique_ptr<TUndo> Self) {
  // Filed as its own opposite only where the manager keeps it: else the record would be freed
  // while it still runs.
  if (FUndoManager != nullptr && FUndoManager->TakesOpposites())
    ExecuteAsOpposite(std::move(Self));
  else
    Execute();
}

// The unnamed parameter still owns the record and frees it on return, after Execute has filed a
// separate opposite. An override that files the record itself moves Self on instead.
void TUndoModifyObject::ExecuteAsOpposite(std::unique_ptr<TUndo>) { Execute(); }

// Runs in the reverse order of the other object records: the opposite can be made only once the
// object exists again, and the relocation must be in place by then for CurrentObject to find it.
// If 5 comes back as 9, older records that name 5 now reach 9.
void TUndoDestroyObject::Execute() {
  const TUndoObjectId Restored = Execute(CurrentObject());
  if (Restored == 0) return;
  if (FUndoManager != nullptr) FUndoManager->AddMap(FReference, Restored);
  PushOpposite(CreateOpposite());
}

// ---------------------------------------------------------------------------------------------
// TUndoManager

TUndoManager::TUndoManager()
    : FUndoStack(std::make_unique<TUndoStack>()),
      FRedoStack(std::make_unique<TUndoStack>()),
      FPointerRelocationMap(std::make_unique<TPointerRelocationMap>()) {}

TUndoManager::~TUndoManager() {
  if (IUndoInformationForm* Form = FInformationForm) {
    // Cleared first, so that a call back from the window while it closes finds no window to
    // refresh or forget.
    FInformationForm = nullptr;
    Form->ReleaseManager();
    delete Form;
  }
}

// Takes new changes in editing mode only; what objects report while a record runs is dropped here,
// as the opposites cover it.
void TUndoManager::Push(std::unique_ptr<TUndo> AUndo) {
  if (!AUndo) return;
  if (!FEnabled || FUndoMode != umEditing) return;
  if (FGroupUndoLevel > 0) {
    if (!FUndoGroup) {
      // Must be set before Save, which calls Push again: the map record then goes straight into
      // this group. Without a group that call would come back here with the map still filled,
      // without end. Being the lowest record, it runs last.
      FUndoGroup = std::make_unique<TUndoGroup>();
      FUndoGroup->SetUndoManager(this);
      // The map travels with the first group made after it grew, so that undoing the group
      // restores it before older records run.
      FPointerRelocationMap->Save(*this);
    }
    AUndo->SetUndoManager(this);
    FUndoGroup->Push(std::move(AUndo));
  } else if (FPointerRelocationMap->Empty()) {
    AUndo->SetUndoManager(this);
    FUndoStack->Push(std::move(AUndo));
    // A new change makes the undone steps unreachable. A group clears them only when it is filed,
    // so an empty group leaves redo intact.
    FRedoStack->Clear();
  } else {
    // A temporary group holds the map record below AUndo. The map is empty by the time EndUndo
    // files those two as a group, so that inner Push takes the plain branch.
    BeginUndo();
    RunThenAlways([&] { Push(std::move(AUndo)); }, [this] { EndUndo(); });
  }
  if (FGroupUndoLevel == 0) Changed();
}

void TUndoManager::PushOpposite(std::unique_ptr<TUndo> AUndo) {
  if (!AUndo) return;
  if (!FEnabled || FUndoMode == umEditing) return;
  AUndo->SetUndoManager(this);
  if (FGroupUndoLevel > 0) {
    if (!FUndoGroup) {
      FUndoGroup = std::make_unique<TUndoGroup>();
      FUndoGroup->SetUndoManager(this);
    }
    FUndoGroup->Push(std::move(AUndo));
  } else if (FUndoMode == umUndoing) {
    FRedoStack->Push(std::move(AUndo));
  } else {
    // Unlike Push, this leaves the redo stack alone, as the steps still waiting there remain valid
    // after a redo.
    FUndoStack->Push(std::move(AUndo));
  }
}

void TUndoManager::ReserveOpposites(int ACount) {
  // A single record gains nothing from reserving. A group made here that stays empty is dropped by
  // EndUndo.
  if (FGroupUndoLevel == 0 || !TakesOpposites() || ACount < 2) return;
  if (!FUndoGroup) {
    FUndoGroup = std::make_unique<TUndoGroup>();
    FUndoGroup->SetUndoManager(this);
  }
  FUndoGroup->Reserve(ACount);
}

void TUndoManager::BeginUndo() {
  // The group itself is made by the first record that needs it, so a begin and end with nothing
  // between files nothing.
  if (FGroupUndoLevel == 0) FUndoGroup.reset();
  ++FGroupUndoLevel;
}

void TUndoManager::EndUndo() {
  if (FGroupUndoLevel == 0) throw Exception("TUndoManager.EndUndo - EndUndo without BeginUndo");
  // Lowered before filing, since File must find level 0 to reach a stack instead of another group.
  --FGroupUndoLevel;
  if (FGroupUndoLevel == 0 && FUndoGroup) {
    std::unique_ptr<TUndoGroup> Group = std::move(FUndoGroup);
    // A lone record is filed without its wrapper.
    if (Group->Count() == 1)
      File(Group->Pop());
    else if (!Group->Empty())
      File(std::move(Group));
  }
  if (FGroupUndoLevel == 0) Changed();
}

void TUndoManager::File(std::unique_ptr<TUndo> AUndo) {
  if (FUndoMode == umEditing)
    Push(std::move(AUndo));
  else
    PushOpposite(std::move(AUndo));
}

void TUndoManager::Step(TUndoStack& From, TUndoManagerMode Mode, const char* Refusal) {
  if (FUndoMode != umEditing) throw Exception(Refusal);
  // The mode routes opposites to the right stack and makes Push refuse changes while the record
  // runs.
  FUndoMode = Mode;
  // One group level around the record: what its execution files besides its own opposite (the
  // records of dependants that delete themselves) is undone with it as one step.
  RunThenAlways(
      [&] {
        // Nested inside the mode change on purpose: EndUndo files the gathered opposites and must
        // still see the running mode, or they would count as new edits. If the record raises, the
        // opposites filed so far still become a step, and the exception travels on.
        BeginUndo();
        RunThenAlways(
            [&] {
              TUndo::Run(From.Pop());
            },
            [this] { EndUndo(); });
      },
      [this] { FUndoMode = umEditing; });
  Changed();
}

void TUndoManager::Undo() {
  Step(*FUndoStack, umUndoing, "TUndoManager.Undo - Unable to Undo, not in editing mode");
}

void TUndoManager::Redo() {
  Step(*FRedoStack, umRedoing, "TUndoManager.Redo - Unable to Redo, not in editing mode");
}

bool TUndoManager::CanUndo() const { return FUndoStack->Count() > 0 && FGroupUndoLevel == 0; }
bool TUndoManager::CanRedo() const { return FRedoStack->Count() > 0 && FGroupUndoLevel == 0; }

void TUndoManager::Clear() {
  FPointerRelocationMap->Clear();
  FUndoStack->Clear();
  FRedoStack->Clear();
  Changed();
}

void TUndoManager::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  // Changes made while disabled are not recorded, so older records would no longer fit the
  // document.
  Clear();
}

TUndoGroup* TUndoManager::UndoGroup() const {
  if (FGroupUndoLevel == 0) return nullptr;
  if (!FUndoGroup)
    throw Exception("TUndoManager.GetUndoGroup - In group undo mode but not TUndoGroup available");
  return FUndoGroup.get();
}

// False for a step of one record, even if made between BeginUndo and EndUndo, as EndUndo unwraps
// it.
bool TUndoManager::NextUndoIsGroup() const {
  const TUndo* Top = FUndoStack->Peek();
  return Top != nullptr && Top->InheritsFrom(TUndoGroup::ClassInfo);
}

bool TUndoManager::NextRedoIsGroup() const {
  const TUndo* Top = FRedoStack->Peek();
  return Top != nullptr && Top->InheritsFrom(TUndoGroup::ClassInfo);
}

void TUndoManager::AddMap(TUndoObjectId Previous, TUndoObjectId Current) {
  if (Previous != 0 && Current != 0 && Previous != Current) FPointerRelocationMap->Add(Previous, Current);
}

void TUndoManager::DeleteMap(TUndoObjectId Previous, TUndoObjectId Current) {
  FPointerRelocationMap->DeleteMap(Previous, Current);
}

void TUndoManager::Merge(const TPointerRelocationMap& APointerRelocationMap) {
  FPointerRelocationMap->Merge(APointerRelocationMap);
}

TUndoObjectId TUndoManager::Map(TUndoObjectId Previous) const { return FPointerRelocationMap->Map(Previous); }

void TUndoManager::UndoStackDefinition(TUndoStrings& Strings) const { FUndoStack->Description(Strings); }
void TUndoManager::RedoStackDefinition(TUndoStrings& Strings) const { FRedoStack->Description(Strings); }
void TUndoManager::PRMStackDefinition(TUndoStrings& Strings) const {
  FPointerRelocationMap->Description(Strings);
}

void TUndoManager::ShowInformationForm() {
  // An existing window is reused. The factory is tested first because calling an empty
  // std::function raises.
  if (FInformationForm == nullptr && UndoInformationFormFactory())
    FInformationForm = UndoInformationFormFactory()(*this);
  if (FInformationForm == nullptr) return;
  FInformationForm->ShowForm();
  FInformationForm->UpdateForm();
}

void TUndoManager::InformationFormClosed(IUndoInformationForm* AForm) {
  // From here on the manager neither refreshes nor frees that window. The comparison keeps another
  // window from detaching the current one.
  if (FInformationForm == AForm) FInformationForm = nullptr;
}

void TUndoManager::Changed() {
  if (FInformationForm != nullptr) FInformationForm->UpdateForm();
}

} // namespace hulvane
