// Panel model deck files: read from a file, written again and read back, their structures turned
// into polygons and floating bodies, and imported into a document.
#include <sstream>

#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/AQWA.h"
#include "exchange/ship/IoAqwa.h"
#include "kernel/PolygonList.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::ImportInput(Data, Size, "aqwa_deck", "model.dat", [](const std::string& AName, TGeometryList& AList) {
    TAQWAModel Model;
    fuzz::Answer([&] { Model.LoadFromFile(AName); });
    Model.AutoSettings();
    for (int I = 0; I < Model.Structures().Count(); ++I) {
      TAQWAStructure* S = Model.Structures().GetStructure(I);
      S->Check();
      (void)S->Size();
      (void)S->Draught();
      (void)S->Polygons();
      (void)AQWAStructureBody(*S);
    }
    std::ostringstream Written;
    Model.SaveToStream(Written);
    fuzz::Answer([&] {
      TAQWAModel Again;
      std::istringstream In(Written.str());
      Again.LoadFromStream(In);
    });
    ImportAqwaDAT(AName, AList);
  });
  return 0;
}
