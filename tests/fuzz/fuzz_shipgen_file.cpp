// ShipGEN patch files: the patches read from the lines and evaluated, and the file imported into a
// document.
#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/IoShipGEN.h"
#include "exchange/ship/SurfaceTextLines.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::Answer([&] {
    ReadShipGENPatches(SplitSurfaceTextLines(fuzz::InputText(Data, Size)), [](std::unique_ptr<TBSplineSurface> APatch) {
      APatch->CalcKnots();
      for (double S : {0.0, 0.5, 1.0})
        for (double T : {0.0, 0.5, 1.0}) APatch->Fuv(APatch->MinU() + S * APatch->dU(), APatch->MinV() + T * APatch->dV());
    });
  });
  fuzz::ImportInput(Data, Size, "shipgen_file", "hull.pla",
                    [](const std::string& AName, TGeometryList& AList) { ImportShipGEN(AName, AList); });
  return 0;
}
