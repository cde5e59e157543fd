/*
 * Tests the print preview of a grid at two levels. The first two tests run the whole dialog
 * through Execute, use the OnShowForm hook to read or change its controls, and let a timer close
 * it; afterwards they check what reached the preview object or the grid. The last test builds the
 * form directly, supplies the printing callback itself and examines the recorded pages and the
 * picture on screen.
 */
#include "controls/ui/ZtGridPrintPreview.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <string>

#include "controls/ui/ZtGrid.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::SaveScreen;
using testing::ShowWidget;

// A grid of 6 columns and 12 rows with a header row and column.
void FillPreviewGrid(TZtGrid& Grid) {
  Grid.SetGridSize(6, 12);
  Grid.SetFixedColumns(1);
  Grid.SetFixedRows(1);
  for (int c = 1; c < 6; ++c) Grid.GetCell(c, 0).SetValue(std::string("Column ") + std::to_string(c));
  for (int r = 1; r < 12; ++r) {
    Grid.GetCell(0, r).SetValue(std::string("Row ") + std::to_string(r));
    // Each number encodes its place: column 1 of row 1 holds 11 / 4 = 2.75.
    for (int c = 1; c < 6; ++c) Grid.GetCell(c, r).SetValue(double(r * 10 + c) / 4);
  }
}

TEST(ZtGridPrintPreviewQt, MarginsShowSideForSideAndComeBack) {
  TZtGrid Grid;
  FillPreviewGrid(Grid);
  TZtGridPrintPreview Preview;
  // Four different margins, so that two sides swapped on the way to the controls or back would
  // show up.
  Preview.SetPageMarginLeftMM(10);
  Preview.SetPageMarginTopMM(20);
  Preview.SetPageMarginRightMM(30);
  Preview.SetPageMarginBottomMM(40);
  int Shown[4] = {};
  std::string Caption;
  int Pages = 0;
  // The controls are copied into locals here, because the form is only at hand while Execute runs.
  Preview.OnShowForm = [&](TZtGridPrintPreviewForm& Form) {
    Shown[0] = Form.ZtSpinEdit7->ValueI();
    Shown[1] = Form.ZtSpinEdit8->ValueI();
    Shown[2] = Form.ZtSpinEdit9->ValueI();
    Shown[3] = Form.ZtSpinEdit10->ValueI();
    Caption = Form.windowTitle().toStdString();
    Pages = Form.Previewer().PageCount();
    // The zero timer fires once the dialog's event loop is running and closes it, so no user is
    // needed.
    QTimer::singleShot(0, &Form, &QDialog::reject);
  };
  Preview.Execute(Grid, "Hull");
  EXPECT_EQ(Shown[0], 10);
  EXPECT_EQ(Shown[1], 20);
  EXPECT_EQ(Shown[2], 30);
  EXPECT_EQ(Shown[3], 40);
  EXPECT_EQ(Caption, "Print Preview [Hull]");
  EXPECT_GE(Pages, 1);
  EXPECT_EQ(Preview.PageMarginLeftMM(), 10);
  EXPECT_EQ(Preview.PageMarginTopMM(), 20);
  EXPECT_EQ(Preview.PageMarginRightMM(), 30);
  EXPECT_EQ(Preview.PageMarginBottomMM(), 40);
}

TEST(ZtGridPrintPreviewQt, FittingDisablesTheScaleAndOptionsGoBackToTheGrid) {
  TZtGrid Grid;
  FillPreviewGrid(Grid);
  TZtGridPrintPreview Preview;
  // Each flag starts at the opposite of its expected result, so the test also fails if the hook is
  // never called.
  bool ScaleAtStart = false, ScaleWide = true, ScaleNone = false, SpaceSpin = true;
  Preview.OnShowForm = [&](TZtGridPrintPreviewForm& Form) {
    ScaleAtStart = Form.ZtSpinEdit3->isEnabled();
    SpaceSpin = Form.ZtSpinEdit4->isEnabled();
    Form.CheckBox5->setChecked(true);
    ScaleWide = Form.ZtSpinEdit3->isEnabled() || Form.ScaleLabel->isEnabled();
    // High is checked before Wide is cleared, so the fit passes from both to High alone and then
    // to neither, where the scale must be enabled again.
    Form.CheckBox6->setChecked(true);
    Form.CheckBox5->setChecked(false);
    Form.CheckBox6->setChecked(false);
    ScaleNone = Form.ZtSpinEdit3->isEnabled();
    // The settings made from here on are the ones looked for in the grid afterwards: Wide is
    // checked again while High stays clear.
    Form.CheckBox1->setChecked(true);
    Form.CheckBox3->setChecked(true);
    Form.CheckBox5->setChecked(true);
    Form.ZtSpinEdit5->SetValueI(2);
    // Setting the number is followed by a commit, as when a user finishes typing; the fitted page
    // count of 2 is read back below.
    Form.ZtSpinEdit5->Model().Commit();
    Form.RadioButton1->setChecked(true);
    // The dialog is rejected, yet the options are still expected in the grid.
    QTimer::singleShot(0, &Form, &QDialog::reject);
  };
  Preview.Execute(Grid, "");
  EXPECT_TRUE(ScaleAtStart);
  EXPECT_FALSE(SpaceSpin) << "no space after rows";
  EXPECT_FALSE(ScaleWide) << "checking Wide disables Scale:";
  EXPECT_TRUE(ScaleNone) << "neither Wide nor High enables it again";
  const TZtGridPagePrintOptions& O = Grid.PrintOptions();
  EXPECT_TRUE(O.GridLines());
  EXPECT_TRUE(O.ColumnHeaders());
  // The fit is a set of bits, so Wide and High are tested one by one.
  EXPECT_TRUE(O.FitPages() & GridFitPageBit(fpWide));
  EXPECT_FALSE(O.FitPages() & GridFitPageBit(fpHigh));
  EXPECT_EQ(O.WideFitPages(), 2);
  EXPECT_EQ(O.PrintDirection(), pdDownFirst);
}

TEST(ZtGridPrintPreviewQt, WindowShowsTheGridPageAndTheOptionsPanel) {
  TZtGrid Grid;
  FillPreviewGrid(Grid);
  Grid.PrintOptions().SetGridLines(true);
  Grid.PrintOptions().SetColumnHeaders(true);
  Grid.PrintOptions().SetRowHeaders(true);
  TZtGridPrintPreviewForm Form;
  // The form does not know the grid; it hands its printer and options to this callback, which must
  // be set before RenderGrid so that there is something to record.
  Form.OnPrintGrid = [&](void*, TZtPrinter& P, TZtGridPagePrintOptions& O) {
    Grid.SetPrintOptions(O);
    Grid.Print(P, "Offsets");
  };
  Form.SetOptionsAndMargins(15, 15, 15, 15, Grid.PrintOptions());
  int Recorded = 0;
  Form.RenderGrid();
  Recorded = Form.Previewer().PageCount();
  const QImage Image = ShowWidget(Form, QSize(1100, 800));
  SaveScreen(Image, "grid_print_preview");
  Form.Zoom100PercentAction->trigger();
  SaveScreen(ShowWidget(Form, QSize(1100, 800)), "grid_print_preview_100");
  EXPECT_EQ(Recorded, 1);
  EXPECT_EQ(Form.windowTitle().toStdString(), "Print Preview [Offsets]");
  EXPECT_EQ(Form.Previewer().PageWidthMM(), 203);
  const QRect Page(Form.Previewer().mapTo(&Form, QPoint(0, 0)), Form.Previewer().size());
  // Printed text and lines on the white paper.
  EXPECT_GT(CountPixelsNear(Image, Page, Qt::black, 90), 200);
  const int Before = Form.Previewer().PageCount();
  // Changing the option prints the grid again; the new pages must replace the old ones, or the
  // count would grow.
  Form.CheckBox4->setChecked(false);
  EXPECT_EQ(Form.Previewer().PageCount(), Before) << "an option change records again";
  EXPECT_FALSE(Form.GridPrintOptions().RowHeaders());
}

} // namespace
} // namespace hulvane
