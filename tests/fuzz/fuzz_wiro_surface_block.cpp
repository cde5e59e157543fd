// The text block of the surface through constraint-driven curves (name, curve count, curve names),
// read, generated, written and read back. The manager knows four sections, one a tangent curve
// depending on both ends and one a panel break, and the surface itself, so names may resolve to
// curves, to a node that is not a curve, or to nothing.
#include "FuzzSupport.h"
#include "hullgen/parametric/WiroSurface.h"
// The name-keyed node manager of the parametric tests.
#include "../hullgen/parametric/ParametricTestNodes.h"

#include <cmath>

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  testing::NameManager Manager;
  std::vector<std::unique_ptr<TWiroCurve>> Curves;
  const char* Names[] = {"A", "T", "B", "C"};
  for (int K = 0; K < 4; ++K) {
    auto C = std::make_unique<TWiroCurve>();
    C->SetName(Names[K]);
    for (int I = 0; I < 4 + K % 2; ++I) C->Add(2.0 * K, std::sin(0.4 * I) * (1 + 0.1 * K), 1 - std::cos(0.4 * I));
    Manager.Nodes.push_back(C.get());
    Curves.push_back(std::move(C));
  }
  Curves[1]->SetSurfaceOperation(soTangent);
  Curves[2]->SetSurfaceOperation(soPanelBreak);
  TNodeReference OnA(Curves[1].get()), OnC(Curves[1].get());
  OnA.SetNode(Curves[0].get());
  OnC.SetNode(Curves[3].get());
  fuzz::Answer([&] {
    TWiroSurface Surface;
    Surface.SetManager(&Manager);
    testing::ManagedNode Known(Manager, Surface);
    std::istringstream In(fuzz::InputText(Data, Size));
    fuzz::Answer([&] { Surface.ReadDataFromFile(In); });
    fuzz::Answer([&] { Surface.Update(); });
    (void)Surface.MinimumPointCount();
    std::ostringstream Out;
    Surface.WriteDataToFile(Out);
    TWiroSurface Again;
    Again.SetManager(&Manager);
    std::istringstream Back(Out.str());
    Again.ReadDataFromFile(Back);
    fuzz::Answer([&] { Again.Update(); });
    // A definition curve changes under the surface.
    Curves[0]->Insert(1, 0.0, 0.2, 0.05);
    fuzz::Answer([&] { Surface.Update(); });
  });
  return 0;
}
