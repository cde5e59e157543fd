// The table of offsets block after its header line: read, written, and the written block must
// read back to the same bound name and be written again unchanged. A station line may ask for up
// to a million stations from a few characters, which the reader takes: a table of more than a
// hundred thousand is judged on its reading alone, and the limit below leaves room for reading a
// million once in a sanitized build.
// Fuzz time limit: 3 s
#include "FuzzSupport.h"
#include "drawings/GTableOfOffsets.h"

#include <cstdlib>
#include <sstream>

using namespace hulvane;

namespace {

std::string WrittenBlock(TGeoTableOfOffsets& ATable) {
  std::ostringstream Out;
  ATable.Save(Out);
  const std::string Text = Out.str();
  return Text.substr(Text.find('\n') + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    TGeoTableOfOffsets Table;
    Table.Load(In);
    const TTableOfOffsets& Read = Table.TableOfOffsets();
    if (Read.Sections().Count() + Read.Buttocks().Count() + Read.Waterlines().Count() > 100000) return;
    const std::string Written = WrittenBlock(Table);
    TGeoTableOfOffsets Again;
    std::istringstream Back(Written);
    Again.Load(Back);
    if (Again.AssociatedName() != Table.AssociatedName() ||
        Again.TableOfOffsets().Grids().Count() != Table.TableOfOffsets().Grids().Count() || WrittenBlock(Again) != Written)
      std::abort();
  });
  return 0;
}
