// A network curve read from its text block next to a host curve that its beads and vertex
// references may name, then written, updated, and left by its host: coordinates, addresses and
// indices in a block may be anything.
#include <memory>
#include <sstream>
#include <vector>

#include "FuzzSupport.h"
#include "crossnet/network/CrossnetCurve.h"
#include "foundation/ZtWinTools.h"

using namespace hulvane;

namespace {

// Keeps the curves and swallows their information messages.
class FuzzCurveManager : public ICNManager {
public:
  std::vector<std::unique_ptr<TCNNode>> Nodes;
  TCNNode* FindNode(const std::string& Name) override {
    for (const auto& N : Nodes)
      if (SameText(N->Name(), Name)) return N.get();
    return nullptr;
  }
  std::unique_ptr<TCNNodes> GetAllNodes() override {
    auto List = std::make_unique<TCNNodeList>();
    for (const auto& N : Nodes) List->Add(N.get());
    return List;
  }
  void TrackInfo(const TInfoMessage&, std::unique_ptr<TObject>) override {}
  void ClearInfo(const TObject*) override {}
  TCNCurve* AddCurve(const std::string& AName) {
    auto Curve = std::make_unique<TCNCurve>();
    Curve->SetName(AName);
    Curve->SetManager(this);
    Nodes.push_back(std::move(Curve));
    return static_cast<TCNCurve*>(Nodes.back().get());
  }
  ~FuzzCurveManager() {
    while (!Nodes.empty()) {
      std::unique_ptr<TCNNode> Doomed = std::move(Nodes.back());
      Nodes.pop_back();
    }
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  FuzzCurveManager Manager;
  TCNCurve* Host = Manager.AddCurve("C1");
  for (int I = 0; I < 5; ++I) Host->Add(I, 0.3 * I * I, 0);
  TCNCurve* Curve = Manager.AddCurve("C2");
  std::istringstream In(Text);
  fuzz::Answer([&] { Curve->ReadDataFromFile(In); });
  fuzz::Answer([&] {
    std::ostringstream Out;
    Curve->WriteDataToFile(Out);
  });
  fuzz::Answer([&] { Curve->Update(); });
  fuzz::Answer([&] {
    Host->ReversePoints();
    Host->Insert(1, 0.5, 0.1, 0);
    Curve->Update();
  });
  fuzz::Answer([&] {
    std::unique_ptr<TCNNode> Doomed = std::move(Manager.Nodes.front());
    Manager.Nodes.erase(Manager.Nodes.begin());
    Doomed.reset();
    Curve->Update();
    std::ostringstream Out;
    Curve->WriteDataToFile(Out);
  });
  return 0;
}
