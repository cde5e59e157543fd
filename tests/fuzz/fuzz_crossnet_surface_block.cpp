// A network surface read from its text block next to four curves that its names may refer to,
// then written and generated: names, counts and options in a block may be anything.
#include <memory>
#include <sstream>
#include <vector>

#include "FuzzSupport.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"

using namespace hulvane;

namespace {

// Keeps the nodes and swallows their information messages.
class FuzzSurfaceManager : public ICNManager {
public:
  std::vector<std::unique_ptr<TCNNode>> Nodes;
  // Searches in order of adding, so the first of two nodes with matching names wins; an unknown
  // name gives null.
  TCNNode* FindNode(const std::string& Name) override {
    for (const auto& N : Nodes)
      if (SameText(N->Name(), Name)) return N.get();
    return nullptr;
  }
  std::unique_ptr<TCNNodes> GetAllNodes() override {
    auto List = std::make_unique<TCNNodeList>();
    // The list receives plain pointers, while Nodes keeps the owning ones.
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
    // The node lives on the heap, so this pointer stays valid when later additions make the vector
    // grow.
    return static_cast<T*>(Nodes.back().get());
  }
  // Nodes die in reverse order of adding, the surface before its curves. Each leaves the vector
  // before it is destroyed, so a lookup made during its destruction meets only nodes that are
  // still alive.
  ~FuzzSurfaceManager() {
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
    // The manager's scope closes before the console procedure is reset, so messages written while
    // nodes are destroyed are swallowed too.
    FuzzSurfaceManager Manager;
    const TMVector Corners[4] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    for (int I = 0; I < 4; ++I) {
      auto* Curve = Manager.Add<TCNCurve>("C" + std::to_string(I + 1));
      Curve->Add(Corners[I]);
      // The modulo closes the loop: C4 runs from (0, 3, 0) back to (0, 0, 0), where C1 starts.
      Curve->Add(Corners[(I + 1) % 4]);
    }
    auto* Surface = Manager.Add<TCNSurface>("S");
    std::istringstream In(Text);
    fuzz::Answer([&] { Surface->ReadDataFromFile(In); });
    fuzz::Answer([&] {
      std::ostringstream Out;
      Surface->WriteDataToFile(Out);
    });
    fuzz::Answer([&] { Surface->Faces(); });
    fuzz::Answer([&] { Surface->RemoveSubManifolds(); });
  }
  GlobalConsole->SetWritelnProc(nullptr);
  return 0;
}
