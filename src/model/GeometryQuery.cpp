/*
 * Collects the answers to one data request as a list of owned items. An item reads its data
 * through one plain pointer in both states, and in instance state a unique_ptr beside it frees the
 * object. Item pointers handed out stay valid while the list grows, because the list stores
 * unique_ptrs, and end with the item's deletion.
 */
#include "model/GeometryQuery.h"

#include <fstream>

#include "foundation/Exception.h"
#include "model/Geometry.h"

namespace hulvane {

TGeometryQueryItem::TGeometryQueryItem(TGeometry* AGeometry, const std::string& AName,
                                       const std::string& AGroup, TColor AColor, bool ASelected)
    : FName(AName), FGroup(AGroup), FColor(AColor), FSelected(ASelected), FGeometry(AGeometry) {}

// Frees data the item owned before, so AData must not be that object; the caller keeps AData alive
// while the item is in use.
void TGeometryQueryItem::SetReference(TObject* AData) {
  FOwnedData.reset();
  FData = AData;
  FDataState = gdsReference;
}

void TGeometryQueryItem::SetInstance(std::unique_ptr<TObject> AData) {
  FOwnedData = std::move(AData);
  // Read from FOwnedData, since AData is empty after the move.
  FData = FOwnedData.get();
  FDataState = gdsInstance;
}

// Last() asks for -1 on an empty list and gets nullptr here.
TGeometryQueryItem* TGeometryQuery::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

void TGeometryQuery::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FList.erase(FList.begin() + Index);
}

void TGeometryQuery::RemoveUnselected() {
  // From the end, so that a deletion shifts items already tested.
  for (int I = Count() - 1; I >= 0; --I)
    if (!FList[I]->Selected()) Delete(I);
}

TGeometryQueryItem* TGeometryQuery::AddReference(TGeometry* AGeometry, TObject* AData,
                                                 const std::string& AName, const std::string& AGroup,
                                                 TColor AColor, bool ASelected) {
  if (QueryOnly)
    throw Exception("TGeometryQuery.AddReference - Querying Object data Only, Cannot Add Reference");
  auto Item = std::make_unique<TGeometryQueryItem>(AGeometry, AName, AGroup, AColor, ASelected);
  Item->SetReference(AData);
  FList.push_back(std::move(Item));
  return FList.back().get();
}

TGeometryQueryItem* TGeometryQuery::AddInstance(TGeometry* AGeometry, std::unique_ptr<TObject> AData,
                                                const std::string& AName, const std::string& AGroup,
                                                TColor AColor, bool ASelected) {
  // AData came by value, so raising here frees it.
  if (QueryOnly)
    throw Exception("TGeometryQuery.AddReference - Querying Object data Only, Cannot Add Instance");
  auto Item = std::make_unique<TGeometryQueryItem>(AGeometry, AName, AGroup, AColor, ASelected);
  Item->SetInstance(std::move(AData));
  FList.push_back(std::move(Item));
  return FList.back().get();
}

// Independent of the items: clearing the list leaves the count.
void TGeometryQuery::AddQuery(TGeometry*) { ++FQueryCount; }

bool TGeometryQuery::Selected() const {
  for (const auto& Item : FList)
    if (Item->Selected()) return true;
  return false;
}

void TGeometryQuery::SaveToFile(const std::string& AFileName) const {
  std::ofstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot create file \"" + AFileName + "\"");
  for (const auto& Item : FList) F << Item->Name() << '\n';
  if (!F) throw Exception("Cannot write file \"" + AFileName + "\"");
}

} // namespace hulvane
