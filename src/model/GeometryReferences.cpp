/*
 * Binds references to entities, by pointer or by a name looked up later, and passes on what
 * happens to the target. Attach enters a reference among the target's observers and, when its
 * owner is an entity, among the owner's references; Detach undoes both. Events run from the
 * target's observers to the reference, through its handlers to the reference list that owns it,
 * and on to the handlers set on that list. A handler may remove references or free the list on the
 * way, so loops read the count again and the deletion path tests flags before it touches members.
 */
#include "model/GeometryReferences.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"

namespace hulvane {

TGeometryReference::TGeometryReference(TGeometryObject* AOwner) : FOwner(AOwner) {}

TGeometryReference::~TGeometryReference() {
  // Tells a Deleting call of this object still on the stack that its members are gone.
  if (FFreedWhileDeleting != nullptr) *FFreedWhileDeleting = true;
  try {
    Detach();
  } catch (...) {
    // Destructors never throw; an owner's handler that fails while the reference dies is dropped.
  }
}

const std::string& TGeometryReference::Name() {
  if (FGeometry != nullptr) FName = FGeometry->GetName();
  return FName;
}

void TGeometryReference::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  if (Value.empty()) {
    SetGeometry(nullptr);
    return;
  }
  // With no entity of that name yet, an unbound reference keeps the name and Geometry() looks
  // again later.
  if (TGeometry* Found = FindByName()) SetGeometry(Found);
}

TGeometry* TGeometryReference::Geometry() {
  if (FGeometry != nullptr) {
    FName = FGeometry->GetName();
    return FGeometry;
  }
  if (FName.empty()) return nullptr;
  // A getter with effects: a successful look-up registers the reference and sends Invalidating.
  // Attach ignores nullptr, so the name stays for the next call to try.
  Attach(FindByName());
  return FGeometry;
}

TGeometry* TGeometryReference::FindByName() const {
  if (FOwner == nullptr || FOwner->Owner() == nullptr) return nullptr;
  return FOwner->Owner()->GetObjectByName(FName);
}

void TGeometryReference::Assign(TGeometryReference& AGeometryReference) {
  Detach();
  // Copies the name alone; the binding is made at the next Geometry(), in this owner's list. A
  // source in the middle of Deleting has already lost its own name, so the saved one is taken.
  FName = AGeometryReference.FDeletingGeometry != nullptr ? AGeometryReference.FDeletingName
                                                          : AGeometryReference.Name();
}

void TGeometryReference::Assign(const TGeometry* AGeometry) {
  Detach();
  FName = AGeometry != nullptr ? AGeometry->GetName() : std::string();
}

void TGeometryReference::SetGeometry(TGeometry* Value) {
  if (Value == FGeometry) return;
  Detach();
  Attach(Value);
}

namespace {

// Depth-first over the bound references from From: true when To is reached, with the entities
// passed on the way (From first) in Path.
bool ReachesThroughReferences(TGeometry* From, const TGeometry* To, std::unordered_set<const TGeometry*>& Seen,
                              std::vector<TGeometry*>& Path) {
  Path.push_back(From);
  if (From == To) return true;
  // An entity seen before led nowhere or is still being explored, so it is not entered again; this
  // also ends the walk on a loop that does not contain To.
  if (Seen.insert(From).second)
    if (TGeometryReferences* Held = From->References())
      for (int I = 0; I < Held->Count(); ++I)
        if (TGeometry* Next = Held->GetReference(I)->BoundGeometry())
          if (ReachesThroughReferences(Next, To, Seen, Path)) return true;
  Path.pop_back();
  return false;
}

} // namespace

bool TGeometryReference::BreaksCycle(TGeometry* AGeometry) {
  auto* OwnerEntity = dynamic_cast<TGeometry*>(FOwner);
  // The search walks entities, so an owner of another kind cannot close a loop.
  if (OwnerEntity == nullptr) return false;
  std::unordered_set<const TGeometry*> Seen;
  std::vector<TGeometry*> Path;
  if (!ReachesThroughReferences(AGeometry, OwnerEntity, Seen, Path)) return false;
  // Binding would close a loop of entities each built from the next, which no update could end:
  // this reference is dropped and the rest of the loop stays as it is.
  std::string Loop = OwnerEntity->GetName();
  // For owner A and target C, where C refers to B and B to A, Path is C, B, A and the text reads
  // "A -> C -> B -> A".
  for (TGeometry* G : Path) Loop += " -> " + G->GetName();
  const std::string Message =
      AGeometry == OwnerEntity
          ? "Warning: " + OwnerEntity->GetName() + " refers to itself; the reference is removed"
          : "Warning: reference cycle " + Loop + "; the reference of " + OwnerEntity->GetName() + " to " +
                AGeometry->GetName() + " is removed";
  // Without a name Geometry() returns at once, so the look-up and the warning do not recur with
  // later calls.
  FName.clear();
  GlobalConsole->Writeln(Message);
  return true;
}

// Callers unbind first: an older target would otherwise keep this reference among its observers.
void TGeometryReference::Attach(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return;
  if (BreaksCycle(AGeometry)) return;
  FGeometry = AGeometry;
  FName = AGeometry->GetName();
  AGeometry->AddObserver(this);
  if (auto* OwnerEntity = dynamic_cast<TGeometry*>(FOwner)) OwnerEntity->AddReference(this);
  // Sent after the binding is complete, as OnInvalidating is given FGeometry.
  Invalidating();
}

void TGeometryReference::Detach() {
  if (FGeometry == nullptr) return;
  if (auto* OwnerEntity = dynamic_cast<TGeometry*>(FOwner)) OwnerEntity->RemoveReference(this);
  FGeometry->RemoveObserver(this);
  FGeometry = nullptr;
  // The name goes with the binding, which is why Assign sets it after Detach.
  FName.clear();
  Invalidating();
}

void TGeometryReference::Deleting(TGeometry* AGeometry) {
  FDeletingGeometry = AGeometry;
  // Saved first, because SetGeometry(nullptr) clears FName; Assign reads this copy while handlers
  // run.
  FDeletingName = AGeometry != nullptr ? AGeometry->GetName() : std::string();
  SetGeometry(nullptr);
  // A reference list frees its reference inside the deleting event; it is not touched after.
  bool Freed = false;
  // The flag lives on the stack and the destructor sets it, so it can be read when this object is
  // gone.
  FFreedWhileDeleting = &Freed;
  try {
    DoDeleting(FDeletingGeometry);
  } catch (...) {
    if (!Freed) {
      FFreedWhileDeleting = nullptr;
      FDeletingGeometry = nullptr;
      FDeletingName.clear();
    }
    throw;
  }
  if (Freed) return;
  // Reset before Freed goes out of scope, or a later destructor would write through a dangling
  // pointer.
  FFreedWhileDeleting = nullptr;
  FDeletingGeometry = nullptr;
  FDeletingName.clear();
}

void TGeometryReference::DoInvalidating() {
  if (OnInvalidating) OnInvalidating(FGeometry, this);
}
void TGeometryReference::DoDeleting(TGeometry* AGeometry) {
  if (OnDeleting) OnDeleting(AGeometry, this);
}
void TGeometryReference::DoChanging() {
  if (OnChanging) OnChanging(FGeometry, this);
}
void TGeometryReference::DoUpdating() {
  if (OnUpdating) OnUpdating(FGeometry, this);
}
void TGeometryReference::DoEditUpdate(IGraphics& View) {
  if (OnEditUpdate) OnEditUpdate(FGeometry, this, View);
}

TGeometryReference* TGeometryReferences::GetReference(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index] : nullptr;
}

TGeometryReference* TGeometryReferences::GetReferenceByName(const std::string& AName) {
  return GetReference(IndexOf(AName));
}

void TGeometryReferences::Add(TGeometryReference* AReference) { FList.push_back(AReference); }

void TGeometryReferences::Delete(TGeometryReference* AReference) {
  auto It = std::find(FList.begin(), FList.end(), AReference);
  if (It != FList.end()) FList.erase(It);
}

int TGeometryReferences::IndexOf(const TGeometryReference* AReference) const {
  auto It = std::find(FList.begin(), FList.end(), AReference);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

int TGeometryReferences::IndexOf(const std::string& AName) {
  for (int I = 0; I < Count(); ++I)
    if (SameText(FList[I]->Name(), AName)) return I;
  return -1;
}

// Geometry() binds waiting names on the way, so this search can have effects. A nullptr argument
// matches the first reference that finds no entity.
int TGeometryReferences::IndexOf(const TGeometry* AGeometry) {
  // Binding a reference may change the list (an owner that lists its references): the count is
  // read on every step.
  for (int I = 0; I < Count(); ++I)
    if (FList[I]->Geometry() == AGeometry) return I;
  return -1;
}

void TGeometryReferences::UpdateReferences(bool AQuietUpdate) {
  // A target's update may bind or unbind references of this list; the count is read each step.
  for (int I = 0; I < Count(); ++I)
    if (TGeometry* Target = FList[I]->Geometry()) Target->Update(AQuietUpdate);
}

// Runs last to first, so that a call which removes its own reference shifts only those already
// called.
template <typename F>
void TGeometryObservers::ForEachLastFirst(F&& Call) {
  for (int I = Count() - 1; I >= 0; --I) {
    if (I >= Count()) {
      // Earlier calls removed more than themselves: carry on from the new end.
      I = Count();
      continue;
    }
    Call(*FList[I]);
  }
}

void TGeometryObservers::SendInvalidating() {
  ForEachLastFirst([](TGeometryReference& R) { R.Invalidating(); });
}
void TGeometryObservers::SendDeleting(TGeometry* AGeometry) {
  ForEachLastFirst([AGeometry](TGeometryReference& R) { R.Deleting(AGeometry); });
}
void TGeometryObservers::SendChanging() {
  ForEachLastFirst([](TGeometryReference& R) { R.Changing(); });
}
void TGeometryObservers::SendUpdating() {
  ForEachLastFirst([](TGeometryReference& R) { R.Updating(); });
}
void TGeometryObservers::SendEditUpdate(IGraphics& View) {
  ForEachLastFirst([&View](TGeometryReference& R) { R.EditUpdate(View); });
}

// ---------------------------------------------------------------------------------------------
// TGeometryReferencesList

TGeometryReferencesList::~TGeometryReferencesList() {
  *FAlive = false;
  // The owner is being destroyed: the unbinding of its references no longer reaches it.
  OnUpdating = nullptr;
  OnDeleting = nullptr;
  OnChanging = nullptr;
  OnInvalidating = nullptr;
  OnEditUpdate = nullptr;
  try {
    // The references still report to this list through their handlers, so they are freed while its
    // members exist.
    Clear();
  } catch (...) {
    // Destructors never throw: an owner's handler that fails while its references go is dropped.
  }
}

void TGeometryReferencesList::RaiseIfOwner(bool IsOwner) const {
  if (IsOwner)
    throw Exception(
        "TGeometryReferencesList.Add - Attempting to add owning object to its list of references");
}

TGeometryReference* TGeometryReferencesList::Append(std::unique_ptr<TGeometryReference> AReference) {
  TGeometryReference* R = AReference.get();
  R->OnUpdating = [this](TGeometry* G, TGeometryReference* Ref) { ReferenceUpdating(G, Ref); };
  R->OnChanging = [this](TGeometry* G, TGeometryReference* Ref) { ReferenceChanging(G, Ref); };
  R->OnInvalidating = [this](TGeometry* G, TGeometryReference* Ref) { ReferenceInvalidating(G, Ref); };
  R->OnDeleting = [this](TGeometry* G, TGeometryReference* Ref) { ReferenceDeleting(G, Ref); };
  R->OnEditUpdate = [this](TGeometry* G, TGeometryReference* Ref, IGraphics& View) {
    ReferenceEditUpdate(G, Ref, View);
  };
  // From here on the list owns the raw pointer; Delete and Clear free it.
  FList.push_back(AReference.release());
  return R;
}

TGeometryReference* TGeometryReferencesList::Add(const std::string& AName) {
  RaiseIfOwner(FOwner != nullptr && AName == FOwner->GetName());
  auto R = std::make_unique<TGeometryReference>(FOwner);
  // A binding made here comes before Append connects the handlers, so its Invalidating does not
  // reach this list.
  R->SetName(AName);
  return Append(std::move(R));
}

TGeometryReference* TGeometryReferencesList::Add(TGeometry* AGeometry) {
  RaiseIfOwner(AGeometry != nullptr && AGeometry == FOwner);
  auto R = std::make_unique<TGeometryReference>(FOwner);
  // A target that would close a loop is refused in Attach, yet the unbound reference is still
  // listed.
  R->SetGeometry(AGeometry);
  return Append(std::move(R));
}

void TGeometryReferencesList::Delete(TGeometryReference* AReference) {
  const int Index = TGeometryReferences::IndexOf(AReference);
  if (Index < 0) return;
  // Out of the list before it is freed: its destructor runs handlers that may walk the list. A
  // reference that is not listed is not freed.
  FList.erase(FList.begin() + Index);
  delete AReference;
}

void TGeometryReferencesList::Delete(const std::string& AName) { Delete(GetReference(IndexOf(AName))); }

void TGeometryReferencesList::Delete(TGeometry* AGeometry) {
  Delete(GetReference(IndexOf(static_cast<const TGeometry*>(AGeometry))));
}

void TGeometryReferencesList::Clear() {
  // A reference's destructor reports its unbinding to the owner, whose handler may delete other
  // references of this list: each step takes the last one left.
  for (int Guard = 0; !FList.empty() && Guard < 1000000; ++Guard) {
    TGeometryReference* R = FList.back();
    FList.pop_back();
    delete R;
  }
  FList.clear();
}

void TGeometryReferencesList::Assign(TGeometryReferences& AGeometryReferences) {
  if (&AGeometryReferences == this) return;
  Clear();
  // Names are copied and resolved for this owner. Add raises when one is the owner's own name, and
  // the rest are then not copied.
  for (int I = 0; I < AGeometryReferences.Count(); ++I) {
    TGeometryReference* Other = AGeometryReferences.GetReference(I);
    const bool Dying = Other->DeletingGeometry() != nullptr && !Other->DeletingName().empty();
    Add(Dying ? Other->DeletingName() : Other->Name());
  }
}

void TGeometryReferencesList::ReferenceUpdating(TGeometry* AGeometry, TGeometryReference* AReference) {
  if (OnUpdating) OnUpdating(AGeometry, AReference);
}
void TGeometryReferencesList::ReferenceChanging(TGeometry* AGeometry, TGeometryReference* AReference) {
  if (OnChanging) OnChanging(AGeometry, AReference);
}
void TGeometryReferencesList::ReferenceInvalidating(TGeometry* AGeometry,
                                                    TGeometryReference* AReference) {
  if (OnInvalidating) OnInvalidating(AGeometry, AReference);
}
void TGeometryReferencesList::ReferenceEditUpdate(TGeometry* AGeometry, TGeometryReference* AReference,
                                                  IGraphics& View) {
  if (OnEditUpdate) OnEditUpdate(AGeometry, AReference, View);
}

void TGeometryReferencesList::ReferenceDeleting(TGeometry* AGeometry, TGeometryReference* AReference) {
  // ModifyUndo or the handler may destroy this list; the local share keeps the flag readable
  // afterwards.
  const std::shared_ptr<bool> Alive = FAlive;
  // The owner loses the reference: its state before, which still names the dying target, is
  // recorded, so that undoing the deletion gives the owner its reference back.
  if (FOwner != nullptr && FOwner != AGeometry) FOwner->ModifyUndo();
  if (!*Alive) return;
  if (OnDeleting) OnDeleting(AGeometry, AReference);
  if (!*Alive) return;
  // The last step, since it frees AReference, whose Deleting call is still running and learns of
  // it through its flag.
  Delete(AReference);
}

} // namespace hulvane
