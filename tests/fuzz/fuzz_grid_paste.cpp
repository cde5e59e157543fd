// Clipboard text pasted into grid cells: into a selection of text cells, of numeric cells (which
// only take numbers), at the grid's first data cell, and copied back out.
#include "FuzzSupport.h"
#include "controls/ZtGridClipboard.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  for (bool Numeric : {false, true}) {
    TZtGridBase Grid;
    Grid.SetGridSize(5, 4);
    Grid.GetCell(3, 2).SetFormat(lfTextMultiline);
    if (Numeric)
      for (int32_t c = 1; c < 5; ++c)
        for (int32_t r = 1; r < 4; ++r) Grid.GetCell(c, r).SetFormat(lfNumeric);
    Grid.SetSelectedRange(ZtGridRect(2, 1, 3, 2));
    fuzz::Answer([&] {
      CanPasteTextToGridSelection(Grid, Text);
      PasteTextToGridSelection(Grid, Text);
      PasteTextToGrid(Grid, Text);
      GridClipboardTexts(Grid, true);
    });
  }
  return 0;
}
