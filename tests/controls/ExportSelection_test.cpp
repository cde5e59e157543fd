#include "controls/ExportSelection.h"

#include <gtest/gtest.h>

namespace {

using namespace hulvane;

TEST(ExportSelection, WithoutADialogEverythingIsExportedAndOddAnswersCountAsClosed) {
  SetExportSelectionQuestion({});
  EXPECT_EQ(AskExportSelection(), esEverything);
  const struct {
    int Given;
    TExportSelectionAnswer Taken;
  } Cases[] = {{0, esClosed}, {1, esSelection}, {2, esEverything}, {3, esClosed}, {-1, esClosed}};
  for (const auto& C : Cases) {
    SetExportSelectionQuestion([&C] { return C.Given; });
    EXPECT_EQ(AskExportSelection(), C.Taken) << C.Given;
  }
  SetExportSelectionQuestion({});
}

} // namespace
