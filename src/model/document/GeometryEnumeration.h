#pragma once
// Fills pickers (a drop-down, a list box, any list of texts) with the names of the entities of
// a list that qualify, each item carrying its entity, and tells which item is the current choice.
#include <functional>
#include <string>
#include <vector>

#include "model/GeometryTypes.h"
#include "model/Geometry.h"

namespace hulvane {

class TGeometryList;

enum TGeometryEnumerationOption : uint8_t {
  eoNone,      // an entry that stands for no entity
  eoUnnamed,   // the current choice is listed even when it cannot be listed by name
  eoInvisible  // hidden entities are listed too
};
using TGeometryEnumerationOptions = TEnumSet<TGeometryEnumerationOption, uint8_t>;
using TGeometryEnumerationFilter = std::function<bool(TGeometry& AGeometry)>;

// One entry of a picker: its text and its entity (nullptr for the no-entity entry).
struct TGeometryEnumerationItem {
  std::string Text;
  TGeometry* Object = nullptr;
  bool operator==(const TGeometryEnumerationItem&) const = default;
};
using TGeometryEnumerationItems = std::vector<TGeometryEnumerationItem>;

class TGeometryEnumeration : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeometryEnumeration", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Without valid classes every entity qualifies.
  explicit TGeometryEnumeration(TGeometryList& AGeometryList, TGeometryClassSetArray AValidClasses = {});
  TGeometryEnumeration(TGeometryList& AGeometryList, TGeometryClass AValidClass);

  // Replaces the items; the index of the current choice's entry, or -1.
  int Enumerate(TGeometryEnumerationItems& AStrings) const;

  TGeometryEnumerationOptions Options;
  TGeometry* Selected = nullptr;
  TGeometryClassSetArray ValidClasses;
  TGeometryEnumerationFilter Filter;
  std::string NoneText = "<none>";

  TGeometryClass ValidClass() const { return ValidClasses.empty() ? nullptr : ValidClasses.front(); }
  void SetValidClass(TGeometryClass AClass) { ValidClasses = {AClass}; }

private:
  TGeometryList& FGeometryList;
};

} // namespace hulvane
