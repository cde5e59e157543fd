// DXF drawings: layers, blocks and every entity kind, imported into a document.
#include "FuzzImportFile.h"
#include "entities/curves/CurveEntities.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/cad/IoDxf.h"
#include "spaces/GeoGroups.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Block insertions copy entities through their registered classes.
  static const bool Registered = [] {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    RegisterGroupClasses();
    return true;
  }();
  (void)Registered;
  fuzz::ImportInput(Data, Size, "dxf_file", "drawing.dxf",
                    [](const std::string& AName, TGeometryList& AList) { ImportDXF(AName, AList); });
  return 0;
}
