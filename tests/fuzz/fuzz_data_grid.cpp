// Text pasted into a data grid, read with both decimal separators, numeric and not.
#include "FuzzSupport.h"
#include "foundation/ZtDataGrid.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  for (char Decimal : {'.', ','})
    for (bool AllNumeric : {false, true}) {
      TZtDataGrid Grid;
      fuzz::Answer([&] { Grid.ReadText(Text, AllNumeric, Decimal); });
    }
  return 0;
}
