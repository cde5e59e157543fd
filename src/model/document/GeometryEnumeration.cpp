/*
 * Walks the geometry list in order, keeps the named entities that pass the visibility, class and
 * filter tests, and notes where the current choice lands, before adding the optional unnamed and
 * no-entity entries at the end.
 */
#include "model/document/GeometryEnumeration.h"

#include "model/GeometryClasses.h"
#include "model/GeometryList.h"

namespace hulvane {

TGeometryEnumeration::TGeometryEnumeration(TGeometryList& AGeometryList, TGeometryClassSetArray AValidClasses)
    : ValidClasses(std::move(AValidClasses)), FGeometryList(AGeometryList) {}

TGeometryEnumeration::TGeometryEnumeration(TGeometryList& AGeometryList, TGeometryClass AValidClass)
    : ValidClasses{AValidClass}, FGeometryList(AGeometryList) {}

int TGeometryEnumeration::Enumerate(TGeometryEnumerationItems& AStrings) const {
  AStrings.clear();
  int Index = -1;
  for (int I = 0; I < FGeometryList.Count(); ++I) {
    TGeometry* G = FGeometryList.GetObject(I);
    // The current choice is exempt from the visibility test only; it still needs a name and must
    // pass the rest.
    const bool Visible = G->Visible() != vmHide || Options.Contains(eoInvisible) || G == Selected;
    if (!Visible || G->GetName().empty()) continue;
    if (!ValidClasses.empty() && !G->ClassIs(ValidClasses)) continue;
    if (Filter && !Filter(*G)) continue;
    if (G == Selected) Index = static_cast<int>(AStrings.size());
    AStrings.push_back({G->GetName(), G});
  }
  // Also covers a named choice that the classes or the filter rejected.
  if (Index < 0 && Selected != nullptr && Options.Contains(eoUnnamed)) {
    Index = static_cast<int>(AStrings.size());
    AStrings.push_back({"Unnamed " + Selected->GeometryClass().EntityName(), Selected});
  }
  if (Options.Contains(eoNone)) {
    // With two entities listed and no choice, this gives index 2.
    if (Selected == nullptr) Index = static_cast<int>(AStrings.size());
    AStrings.push_back({NoneText, nullptr});
  }
  return Index;
}

} // namespace hulvane
