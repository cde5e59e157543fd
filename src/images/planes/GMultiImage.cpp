/*
 * Edits several selected image planes as one operation. The constructor collects the selected
 * planes of the list; getters merge their values into a common or a mixed result, and setters pass
 * one value to each plane's own setter. Both sides reach the planes through the same filtered
 * handle list, and writes are bracketed by a single BeginUpdate/EndUpdate pair on the owner.
 */
#include "images/planes/GMultiImage.h"

#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane::images {

// Rebuilt on each call, leaving out handles the owner no longer holds; without an owner nothing is
// filtered. An index therefore counts the remaining planes and may shift between calls.
std::vector<TGeoImagePlane*> TGeoImagePlanes::Live() const {
  std::vector<TGeoImagePlane*> Result;
  Result.reserve(FList.size());
  for (const TGeometryHandle& H : FList)
    if (FOwner == nullptr || H.HeldBy(*FOwner)) Result.push_back(static_cast<TGeoImagePlane*>(static_cast<TGeometry*>(H)));
  return Result;
}

int TGeoImagePlanes::Count() const { return static_cast<int>(Live().size()); }

// at() throws std::out_of_range for a bad index.
TGeoImagePlane* TGeoImagePlanes::GetImagePlane(int Index) const { return Live().at(Index); }

TGeoImagePlane* TGeoImagePlanes::First() const {
  const auto L = Live();
  return L.empty() ? nullptr : L.front();
}

TGeoImagePlane* TGeoImagePlanes::Last() const {
  const auto L = Live();
  return L.empty() ? nullptr : L.back();
}

// ---------------------------------------------------------------------------------------------

TGeoMultiImagePlane::TGeoMultiImagePlane(TGeometryList* AList) : TGeoOperation(AList), FImagePlanes(AList) {
  if (AList != nullptr)
    for (int I = 0; I < AList->Count(); ++I)
      if (auto* Plane = dynamic_cast<TGeoImagePlane*>(AList->GetObject(I)); Plane != nullptr && Plane->Selected())
        FImagePlanes.Add(Plane);
  FStyle.Include(gsSelectPoint);
}

// With three planes, two on gives grayed, three checked and none unchecked; an empty list is
// grayed too.
TCheckBoxState TGeoMultiImagePlane::Combined(bool (TGeoImagePlane::*AGetter)() const) const {
  const int N = FImagePlanes.Count();
  if (N == 0) return TCheckBoxState::cbGrayed;
  int On = 0;
  for (int I = 0; I < N; ++I)
    if ((FImagePlanes.GetImagePlane(I)->*AGetter)()) ++On;
  if (On == 0) return TCheckBoxState::cbUnchecked;
  return On == N ? TCheckBoxState::cbChecked : TCheckBoxState::cbGrayed;
}

template <typename F>
void TGeoMultiImagePlane::ForEachInOneUpdate(F AChange) {
  if (FOwner == nullptr) return;
  FOwner->BeginUpdate(TGeometryUpdateOptions());
  try {
    for (int I = 0; I < FImagePlanes.Count(); ++I) AChange(*FImagePlanes.GetImagePlane(I));
  } catch (...) {
    // Keeps the update pair balanced when a setter throws, before the exception goes on to the
    // caller.
    FOwner->EndUpdate(false);
    throw;
  }
  FOwner->EndUpdate(false);
}

void TGeoMultiImagePlane::SetAll(TCheckBoxState Value, void (TGeoImagePlane::*ASetter)(bool)) {
  // Grayed stands for a mixed state; without this return it would switch the property off on every
  // plane.
  if (Value == TCheckBoxState::cbGrayed) return;
  const bool On = Value == TCheckBoxState::cbChecked;
  ForEachInOneUpdate([&](TGeoImagePlane& P) { (P.*ASetter)(On); });
}

TColor TGeoMultiImagePlane::ImageColor() const {
  const int N = FImagePlanes.Count();
  if (N == 0) return MixedColor;
  const TColor First = FImagePlanes.GetImagePlane(0)->ImageColor();
  for (int I = 1; I < N; ++I)
    if (FImagePlanes.GetImagePlane(I)->ImageColor() != First) return MixedColor;
  return First;
}

void TGeoMultiImagePlane::SetImageColor(TColor Value) {
  ForEachInOneUpdate([&](TGeoImagePlane& P) { P.SetImageColor(Value); });
}

void TGeoMultiImagePlane::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  // Copied first so that nothing after ResetOperation reads a member of this operation.
  TGeometryList* List = FOwner;
  ResetOperation(dfrFinish);
  auto* Document = dynamic_cast<TGeometryInterface*>(List);
  if (Document != nullptr && Shift.Contains(ssLeft)) Document->SelectByPoint(TPoint{X, Y}, View, Shift, Action);
}

IGeometryEditFrame* TGeoMultiImagePlane::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TMultiImageFrame", *this, AOwner);
}

// Needs at least two selected objects, all image planes: two planes plus one other selected object
// give false.
bool HasImagePlaneMultiSelectOperation(const TGeometryList& AList) {
  if (AList.NumSelected() <= 1) return false;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G->Selected() && dynamic_cast<TGeoImagePlane*>(G) == nullptr) return false;
  }
  return true;
}

} // namespace hulvane::images
