// FastShip surface files: the surfaces read from the lines (the same lines also read as a
// companion file), written again and read back, and the file imported into a document and
// exported from it.
#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/IoFastShip.h"
#include "exchange/ship/SurfaceTextLines.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::vector<std::string> Lines = SplitSurfaceTextLines(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    std::vector<TFastShipSurface> Read;
    ReadFastShipSurfaces(Lines, FastShipZSign(Lines), [&](const std::string& AName, std::unique_ptr<TBSplineSurface> S) {
      S->CalcKnots();
      Read.push_back({AName, std::move(S)});
    });
    const std::vector<std::string> Written = FastShipLines(Read);
    ReadFastShipSurfaces(Written, -1, [](const std::string&, std::unique_ptr<TBSplineSurface>) {});
  });
  fuzz::ImportInput(Data, Size, "fastship_file", "hull.srf", [](const std::string& AName, TGeometryList& AList) {
    ImportFastShip(AName, AList);
    ExportFastShip(AName + ".out", AList);
  });
  return 0;
}
