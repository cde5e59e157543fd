// The hydrostatic table of 20 draughts of a box (whose hydrostatics cost next to nothing) against
// the 20 evaluations of its hydrostatics the table is made of: what the table adds is the fixed
// cost of the command (binding its settings, filling and formatting the table). Target: below
// 1 ms. The medians of interleaved samples. Prints the figures; exits 1 when the target is missed
// in an optimised build.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/HydroTable.h"
#include "hydrostatics/ZtHydro.h"
#include "bench/Growth.h"
#include "bench/Interleaved.h"
#include "entities/curves/GeoBox.h"
#include "foundation/Console.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"

using namespace hulvane;

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  RegisterGeometryClass(GeoBoxClass());
  RegisterGeometryClass(GeoHydrostaticCurvesClass());
  TGeometryInterface Document;
  auto Made = std::make_unique<TGeoBox>();
  Made->Box().SetBox(10, 3, 2, 5, 0, 1);
  TGeometry* Box = Document.Add(std::move(Made));
  Box->SetSelected(true);
  std::string Text;
  std::vector<double> Draughts;
  for (int I = 1; I <= 20; ++I) {
    Draughts.push_back(0.05 * I);
    Text += (I > 1 ? ", " : "") + std::to_string(0.05 * I);
  }
  int Rows = 0;
  double Volume = 0;
  auto Evaluations = [&] {
    for (double D : Draughts) Volume += Box->EvaluateHydrostatics(WaterplaneAtDraught(D)).Volume;
  };
  // The table as its window computes it.
  const bench::TInterleaved T = bench::Interleave(
      [&] {
        THydrostaticTables Tables;
        std::string Message;
        if (Tables.Bind(&Document) && Tables.Calculate(Text, Message)) Rows = Tables.Hydrostatics().Count();
      },
      Evaluations, 9);
  // The batch command at the draughts the settings now hold, its table written to the console.
  int Lines = 0;
  GlobalConsole->SetWritelnProc([&Lines](const std::string&) { ++Lines; });
  const bench::TInterleaved C =
      bench::Interleave([&] { Document.Command(std::string("HydrostaticCurves")); }, Evaluations, 9);
  GlobalConsole->SetWritelnProc(nullptr);
  const double Fixed = (T.Work - T.Reference) * 1000, CommandFixed = (C.Work - C.Reference) * 1000;
  std::printf("%zu evaluations of a box's hydrostatics: %.3f ms\n", Draughts.size(), T.Reference * 1000);
  std::printf("  the table of %d draughts: %.3f ms, fixed cost %.3f ms (target < 1 ms)\n", Rows, T.Work * 1000, Fixed);
  std::printf("  the batch command, its table written (%d console lines): %.3f ms, fixed cost %.3f ms (target < 1 ms)\n",
              Lines, C.Work * 1000, CommandFixed);
  if (Rows != 20 || Lines == 0) return 1;
  if (!bench::Optimised) return 0;
  return Fixed < 1 && CommandFixed < 1 ? 0 : 1;
}
