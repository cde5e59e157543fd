/*
 * Fills the division lists from the document's entities and looks entries up by index or address.
 * The base list takes the divisions in list order; the three lists by kind share TakeSorted, which
 * picks the entities of one class and orders them by a signed coordinate of their bounds' centre.
 * Entries are plain pointers that the list does not own, so a list goes stale once an entity is
 * deleted.
 */
#include "spaces/GeoSpaceDivisions.h"

#include <algorithm>

#include "model/GeometryList.h"

namespace hulvane {

namespace {

// Takes the entities of class T from the list in order, then sorts them stably by the key of
// their bounds' centre (stable: equal centres keep the document's order).
template <class T, class Key>
void TakeSorted(std::vector<TGeoSpaceDivision*>& AList, TGeometryList* AGeometryList, Key AKey) {
  AList.clear();
  if (AGeometryList == nullptr) return;
  std::vector<std::pair<double, TGeoSpaceDivision*>> Keyed;
  for (TGeometry* G : *AGeometryList)
    if (auto* D = dynamic_cast<T*>(G)) Keyed.emplace_back(AKey(D->BoundsBox().Centre()), D);
  // The order is ascending by key, so a negated key turns it round: decks with centres at 3, 9 and
  // 6 get the keys -3, -9 and -6 and are listed as 9, 6, 3.
  std::stable_sort(Keyed.begin(), Keyed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  for (const auto& K : Keyed) AList.push_back(K.second);
}

} // namespace

TGeoSpaceDivision* TGeoSpaceDivisions::GetDivision(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)];
}

void TGeoSpaceDivisions::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FList.erase(FList.begin() + Index);
}

// An absent entity gives the index -1, which the indexed Delete ignores.
void TGeoSpaceDivisions::Delete(const TGeoSpaceDivision* ASpaceDivision) { Delete(IndexOf(ASpaceDivision)); }

int TGeoSpaceDivisions::IndexOf(const TGeoSpaceDivision* ASpaceDivision) const {
  const auto It = std::find(FList.begin(), FList.end(), ASpaceDivision);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

void TGeoSpaceDivisions::Add(TGeometryList* AGeometryList) {
  FList.clear();
  if (AGeometryList == nullptr) return;
  for (TGeometry* G : *AGeometryList)
    if (auto* D = dynamic_cast<TGeoSpaceDivision*>(G)) FList.push_back(D);
}

void TGeoTransverseDivisions::Add(TGeometryList* AGeometryList) {
  TakeSorted<TGeoTransverseDivision>(FList, AGeometryList, [](const TMVector& C) { return C.X; });
}

TGeoTransverseDivision* TGeoTransverseDivisions::GetDivision(int Index) const {
  // The cast is unchecked: Add from the document admits this kind alone, and whoever appends a
  // single entity must keep to it.
  return static_cast<TGeoTransverseDivision*>(TGeoSpaceDivisions::GetDivision(Index));
}

void TGeoDeckDivisions::Add(TGeometryList* AGeometryList) {
  TakeSorted<TGeoDeckDivision>(FList, AGeometryList, [](const TMVector& C) { return -C.Z; });
}

TGeoDeckDivision* TGeoDeckDivisions::GetDivision(int Index) const {
  return static_cast<TGeoDeckDivision*>(TGeoSpaceDivisions::GetDivision(Index));
}

void TGeoLongitudinalDivisions::Add(TGeometryList* AGeometryList) {
  TakeSorted<TGeoLongitudinalDivision>(FList, AGeometryList, [](const TMVector& C) { return -C.Y; });
}

TGeoLongitudinalDivision* TGeoLongitudinalDivisions::GetDivision(int Index) const {
  return static_cast<TGeoLongitudinalDivision*>(TGeoSpaceDivisions::GetDivision(Index));
}

} // namespace hulvane
