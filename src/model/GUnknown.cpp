#include "model/GUnknown.h"

#include <istream>
#include <ostream>

#include "foundation/Console.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"

namespace hulvane {

namespace {

class TGeoUnknownClass : public TGeometryClassOf<TGeoUnknown> {
public:
  // The leading blank keeps the tag apart from every real block tag.
  std::string DataClassName() const override { return " Unknown Data"; }
};

} // namespace

const TGeometryClassDescriptor& GeoUnknownClass() {
  static const TGeoUnknownClass UnknownClass;
  return UnknownClass;
}

void RegisterGeoUnknown() {
  RegisterGeometryClass(GeoUnknownClass());
  GeometryClasses().SetUnknownClass(&GeoUnknownClass());
}

const TGeometryClassDescriptor& TGeoUnknown::GeometryClass() const { return GeoUnknownClass(); }

void TGeoUnknown::Load(std::istream& F) {
  GlobalConsole->Writeln("Warning: Unknown Object loaded " + FObjectname + ", object will be stored");
  FLines.clear();
  std::string Line;
  while (ReadGeoLine(F, Line) && !Line.empty()) FLines.push_back(Line);
}

void TGeoUnknown::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + FObjectname + "]");
  for (const std::string& Line : FLines) WriteGeoLine(F, Line);
  WriteGeoLine(F, "");
}

void TGeoUnknown::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoUnknown*>(&AGeometry)) {
    FLines = Other->FLines;
    FObjectname = Other->FObjectname;
  }
}

IGeometryEditFrame* TGeoUnknown::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TGUnknownFrame", *this, AOwner);
}

} // namespace hulvane
