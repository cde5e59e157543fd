// Compartment geometry XML: read into the model, then imported as polygon lists.
#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/CompartmentXML.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "compartment_xml", "compartments.cxml", [](const std::string& AName, TGeometryList& AList) {
    fuzz::Answer([&] {
      TTIDCompartments Model;
      Model.LoadFromFile(AName);
    });
    ImportCXML(AName, AList);
  });
  return 0;
}
