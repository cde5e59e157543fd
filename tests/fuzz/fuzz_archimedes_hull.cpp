// ArchimedesMB hull files: the hull model read from a stream, and the file imported into a
// document.
#include <sstream>

#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/ArchimedesMB.h"
#include "exchange/ship/IoArchimedesMB.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::Answer([&] {
    TArchimedesMB Hull;
    std::istringstream In(fuzz::InputText(Data, Size));
    Hull.LoadFromStream(In);
    for (int I = 0; I < Hull.Count(); ++I) ArchimedesSections(*Hull.GetAppendage(I));
  });
  fuzz::ImportInput(Data, Size, "archimedes_hull", "hull.hll",
                    [](const std::string& AName, TGeometryList& AList) { ImportArchimedesMB(AName, AList); });
  return 0;
}
