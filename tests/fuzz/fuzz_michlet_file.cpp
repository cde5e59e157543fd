// Thin-ship wave-resistance input: read and imported into a document as a point mesh.
#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/IoMichlet.h"
#include "exchange/ship/MichletFile.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "michlet_file", "hull.mlt", [](const std::string& AName, TGeometryList& AList) {
    ImportMichlet(AName, AList);
  });
  return 0;
}
