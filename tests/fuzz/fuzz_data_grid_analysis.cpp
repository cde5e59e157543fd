// Pasted text split into blocks of rows and classified for pasting as geometry, with both decimal
// separators: the grid is read, analysed, and every block's cells read as numbers.
#include "FuzzSupport.h"
#include "foundation/ZtDataGrid.h"
#include "model/operations/DataGridAnalysis.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  for (char Decimal : {'.', ','}) {
    TZtDataGrid Grid;
    fuzz::Answer([&] {
      Grid.ReadText(Text, false, Decimal);
      const TZtDataGridAnalysis Analysis(Grid, Decimal);
      double Sum = 0;
      for (int I = 0; I < Analysis.Count(); ++I) {
        const TZtDataGridBlock& Block = Analysis.GetBlock(I);
        if (!Block.AllNumeric() || Block.ColumnCount() > 3) continue;
        for (int R = 0; R < Block.RowCount(); ++R)
          for (int C = 0; C < Block.ColumnCount(); ++C) Sum += Block.GetNumber(C, R);
      }
      (void)Sum;
    });
  }
  return 0;
}
