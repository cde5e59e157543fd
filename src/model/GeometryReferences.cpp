#include "model/GeometryReferences.h"

#include <algorithm>

#include "model/Geometry.h"

namespace hulvane {

TGeometryReference::TGeometryReference(TGeometryObject* AOwner) : FOwner(AOwner) {}

TGeometryReference::~TGeometryReference() {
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

void TGeometryReference::SetGeometry(TGeometry* Value) {
  if (Value == FGeometry) return;
  Detach();
  Attach(Value);
}

void TGeometryReference::Attach(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return;
  FGeometry = AGeometry;
  FName = AGeometry->GetName();
  AGeometry->AddObserver(this);
  if (auto* OwnerEntity = dynamic_cast<TGeometry*>(FOwner)) OwnerEntity->AddReference(this);
  Invalidating();
}

void TGeometryReference::Detach() {
  if (FGeometry == nullptr) return;
  if (auto* OwnerEntity = dynamic_cast<TGeometry*>(FOwner)) OwnerEntity->RemoveReference(this);
  FGeometry->RemoveObserver(this);
  FGeometry = nullptr;
  FName.clear();
  Invalidating();
}

void TGeometryReference::Deleting(TGeometry* AGeometry) {
  FDeletingGeometry = AGeometry;
  FDeletingName = AGeometry != nullptr ? AGeometry->GetName() : std::string();
  SetGeometry(nullptr);
  DoDeleting(FDeletingGeometry);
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

void TGeometryReferences::Add(TGeometryReference* AReference) { FList.push_back(AReference); }

void TGeometryReferences::Delete(TGeometryReference* AReference) {
  auto It = std::find(FList.begin(), FList.end(), AReference);
  if (It != FList.end()) FList.erase(It);
}

int TGeometryReferences::IndexOf(const TGeometryReference* AReference) const {
  auto It = std::find(FList.begin(), FList.end(), AReference);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

void TGeometryReferences::UpdateReferences(bool AQuietUpdate) {
  // A target's update may bind or unbind references of this list; the count is read each step.
  for (int I = 0; I < Count(); ++I)
    if (TGeometry* Target = FList[I]->Geometry()) Target->Update(AQuietUpdate);
}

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

} // namespace hulvane
