// HullCAD hull files: the net read from the lines and evaluated, and the file imported into a
// document.
#include "FuzzImportFile.h"
#include "FuzzSupport.h"
#include "exchange/ship/IoHullCAD.h"
#include "exchange/ship/SurfaceTextLines.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::Answer([&] {
    const std::unique_ptr<TBSplineSurface> Surface = ReadHullCADSurface(SplitSurfaceTextLines(fuzz::InputText(Data, Size)));
    Surface->CalcKnots();
    for (double S : {0.0, 0.5, 1.0})
      for (double T : {0.0, 0.5, 1.0}) Surface->Fuv(Surface->MinU() + S * Surface->dU(), Surface->MinV() + T * Surface->dV());
  });
  fuzz::ImportInput(Data, Size, "hullcad_file", "hull.hcd",
                    [](const std::string& AName, TGeometryList& AList) { ImportHullCAD(AName, AList); });
  return 0;
}
