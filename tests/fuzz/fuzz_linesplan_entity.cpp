// The lines plan settings block after its header line: read, written, and the written block must
// read back to the same bound name and curves and be written again unchanged (numbers keep three
// decimals, so the first writing may round).
#include "FuzzSupport.h"
#include "drawings/GLinesPlan.h"

#include <cstdlib>
#include <sstream>

using namespace hulvane;

namespace {

std::string WrittenBlock(TGeoLinesPlan& APlan) {
  std::ostringstream Out;
  APlan.Save(Out);
  const std::string Text = Out.str();
  return Text.substr(Text.find('\n') + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    TGeoLinesPlan Plan;
    Plan.Load(In);
    const std::string Written = WrittenBlock(Plan);
    TGeoLinesPlan Again;
    std::istringstream Back(Written);
    Again.Load(Back);
    if (Again.AssociatedName() != Plan.AssociatedName() || Again.Curves().Count() != Plan.Curves().Count() ||
        WrittenBlock(Again) != Written)
      std::abort();
  });
  return 0;
}
