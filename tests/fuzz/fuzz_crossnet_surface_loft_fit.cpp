// A surface loft fit read from its text block next to a rectangular network surface and a lofting
// of the same curves that its names may refer to, then written, read back and regenerated:
// counts, indices, loops and curve blocks in a block may be anything.
#include <memory>
#include <sstream>
#include <vector>

#include "FuzzSupport.h"
#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/CNSurfaceLoftFit.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"

using namespace hulvane;

namespace {

class FuzzLoftFitManager : public ICNManager {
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
  template <typename T>
  T* Add(const std::string& AName) {
    auto Node = std::make_unique<T>();
    Node->SetName(AName);
    Node->SetManager(this);
    Nodes.push_back(std::move(Node));
    return static_cast<T*>(Nodes.back().get());
  }
  ~FuzzLoftFitManager() {
    while (!Nodes.empty()) {
      std::unique_ptr<TCNNode> Doomed = std::move(Nodes.back());
      Nodes.pop_back();
    }
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  {
    FuzzLoftFitManager Manager;
    const TMVector Corners[4] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    for (int I = 0; I < 4; ++I) {
      auto* Curve = Manager.Add<TCNCurve>("C" + std::to_string(I + 1));
      Curve->Add(Corners[I]);
      Curve->Add(Corners[(I + 1) % 4]);
    }
    auto* Surface = Manager.Add<TCNSurface>("S");
    auto* Lofting = Manager.Add<TCNLofting>("L");
    for (int I = 1; I <= 4; ++I) {
      Surface->Curves().Add("C" + std::to_string(I));
      Lofting->Curves().Add("C" + std::to_string(I));
    }
    // A section and a buttock across the rectangle, so that a regeneration cuts loft lines.
    Lofting->SectionIntersects().Add(2.0);
    Lofting->ButtockIntersects().Add(1.5);
    auto* Fit = Manager.Add<TCNSurfaceLoftFit>("F");
    std::istringstream In(Text);
    fuzz::Answer([&] { Fit->ReadDataFromFile(In); });
    std::string Written;
    fuzz::Answer([&] {
      std::ostringstream Out;
      Fit->WriteDataToFile(Out);
      Written = Out.str();
    });
    fuzz::Answer([&] {
      auto* Copy = Manager.Add<TCNSurfaceLoftFit>("G");
      std::istringstream Again(Written);
      Copy->ReadDataFromFile(Again);
      Copy->Assign(*Fit);
    });
    if (Fit->EdgeControlPoints() <= 32) fuzz::Answer([&] { Fit->Generate(); });
  }
  GlobalConsole->SetWritelnProc(nullptr);
  return 0;
}
