// The hull's block in both layouts (the current one with its parameter and bulb lines, the earlier
// one with curve operations and a bulb surface), read onto a hull whose manager knows a few
// sections, generated (legacy operations applied, parameters rebuilt, bulb merged), written and
// read back.
#include "FuzzSupport.h"
#include "hullgen/parametric/WiroHull.h"

using namespace hulvane;

namespace {

class Sections : public INodeManager {
public:
  std::vector<std::unique_ptr<TWiroCurve>> Curves;
  Sections() {
    const char* Names[] = {"Bow", "PMBF", "Mid", "PMBA", "Transom"};
    const double Xs[] = {40, 28, 20, 12, 0}, Bs[] = {0, 5, 5, 5, 3};
    for (int K = 0; K < 5; ++K) {
      auto C = std::make_unique<TWiroCurve>();
      C->SetName(Names[K]);
      for (int I = 0; I < 5; ++I) C->Add(Xs[K], Bs[K] * (I == 0 ? 0 : 1), 1.5 * I);
      C->SetManager(this);
      Curves.push_back(std::move(C));
    }
  }
  TNode* FindNode(const std::string& Name) override {
    for (auto& C : Curves)
      if (SameText(C->Name(), Name)) return C.get();
    return nullptr;
  }
  std::unique_ptr<TNodes> AllNodes() override {
    auto List = std::make_unique<TNodes>();
    for (auto& C : Curves) List->Add(C.get());
    return List;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Sections Manager;
  fuzz::Answer([&] {
    TWiroHull Hull;
    Hull.SetManager(&Manager);
    std::istringstream In(fuzz::InputText(Data, Size));
    fuzz::Answer([&] { Hull.ReadDataFromFile(In); });
    fuzz::Answer([&] { Hull.Update(); });
    std::ostringstream Out;
    Hull.WriteDataToFile(Out);
    TWiroHull Again;
    Again.SetManager(&Manager);
    std::istringstream Back(Out.str());
    fuzz::Answer([&] { Again.ReadDataFromFile(Back); });
    fuzz::Answer([&] { Again.Update(); });
    for (int I = 0; I < Again.Parameters().Count(); ++I) (void)Again.Parameters().GetValue(I);
  });
  return 0;
}
