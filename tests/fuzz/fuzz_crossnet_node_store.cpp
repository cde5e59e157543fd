// The stand-alone node store's file: blocks headed by a class name in square brackets, of any
// known or unknown class, in any order, with any line ends. The store is loaded, saved, loaded
// again from what it wrote, copied, sorted and (when small) brought up to date.
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "crossnet/entities/CNManager.h"
#include "foundation/Console.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  {
    TCNManager Store;
    std::istringstream In(Text);
    fuzz::Answer([&] { Store.LoadFromStream(In); });
    std::string Written;
    fuzz::Answer([&] {
      std::ostringstream Out;
      Store.SaveToStream(Out);
      Written = Out.str();
    });
    TCNManager Again;
    fuzz::Answer([&] {
      std::istringstream Back(Written);
      Again.LoadFromStream(Back);
    });
    fuzz::Answer([&] {
      TCNManager Copy;
      Copy.Assign(Store, auNoUpdate, false);
      Copy.Size();
    });
    fuzz::Answer([&] { Store.SortHierachy(); });
    if (Size <= 4096 && Store.Nodes().Count() <= 12) fuzz::Answer([&] {
        Store.Update();
        Store.Size();
      });
  }
  GlobalConsole->SetWritelnProc(nullptr);
  return 0;
}
