/*
 * Checks the window that turns a grid into an HTML report and previews it. A report table wraps
 * the grid, a document holds the style, and the form writes its controls into that style; the
 * preview follows only when the settings are applied. Two tests load the form directly, while the
 * last goes through the document's Execute and the registered handler.
 */
#include "controls/ui/ZtGridToHTML.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include <filesystem>
#include <string>

#include "controls/ui/ZtGrid.h"
#include "foundation/ZtWinTools.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::SaveScreen;
using testing::ShowWidget;

// Five columns and four rows: a header row and a header column around a block of offsets.
void FillHtmlGrid(TZtGrid& Grid) {
  Grid.SetGridSize(5, 4);
  Grid.SetFixedColumns(1);
  Grid.SetFixedRows(1);
  const char* Heads[5] = {"Station", "Half breadth", "Height", "Girth", "Area"};
  for (int c = 0; c < 5; ++c) Grid.GetCell(c, 0).SetValue(std::string(Heads[c]));
  for (int r = 1; r < 4; ++r) {
    Grid.GetCell(0, r).SetValue(std::string("St ") + std::to_string(r));
    // Gives fractions such as 107 / 8 = 13.375 in column 1 of row 1.
    for (int c = 1; c < 5; ++c) Grid.GetCell(c, r).SetValue(double(r * 100 + c * 7) / 8);
  }
}

TEST(ZtGridToHTMLQt, WindowPreviewsTheReportOfAFiveByFourGrid) {
  TZtGrid Grid;
  FillHtmlGrid(Grid);
  TZtGridReportTable Table(Grid);
  TZtGridToHTMLDocument Document;
  // Asks for a separate style sheet so the test can see that the preview overrides this without
  // changing the setting.
  Document.Style().SetSeparateStyleSheet(true);
  const std::string Css = TempFolder() + "HTMLGridReport.css";
  // A file left by an earlier run would make the check for its absence fail.
  std::filesystem::remove(Css);
  TZtGridToHTMLDocumentForm Form;
  Form.LoadGrid(Table, Document, "Offsets");
  EXPECT_EQ(Form.windowTitle().toStdString(), "Grid to HTML");
  EXPECT_FALSE(std::filesystem::exists(Css)) << "the preview embeds its style sheet";
  EXPECT_TRUE(Document.Style().SeparateStyleSheet()) << "and leaves the style as it was";
  EXPECT_TRUE(std::filesystem::exists(Form.TempFileName()));
  // Nothing has changed since loading, so there is nothing to apply yet.
  EXPECT_FALSE(Form.ApplyReportSettingsAction->isEnabled());
  EXPECT_TRUE(Form.WebBrowser1->toPlainText().contains("Half breadth"));
  EXPECT_TRUE(Form.WebBrowser1->toPlainText().contains("Offsets"));

  const QImage Image = ShowWidget(Form, QSize(1000, 700));
  SaveScreen(Image, "grid_to_html");
  const QRect Browser(Form.WebBrowser1->mapTo(&Form, QPoint(0, 0)), Form.WebBrowser1->size());
  EXPECT_GT(CountPixelsNear(Image, Browser, QColor(0xBF, 0xBF, 0xFF), 4), 500) << "header cells";
  EXPECT_EQ(Form.ZtSpinEdit2->ValueI(), 10);
  EXPECT_TRUE(Form.CheckBox1->isChecked());
}

TEST(ZtGridToHTMLQt, ControlsWriteTheStyleAndApplyShowsIt) {
  TZtGrid Grid;
  FillHtmlGrid(Grid);
  TZtGridReportTable Table(Grid);
  TZtGridToHTMLDocument Document;
  TZtGridToHTMLDocumentForm Form;
  Form.LoadGrid(Table, Document, "");
  // As the user types: the value, then its commit.
  Form.ZtSpinEdit2->SetValueI(2);
  Form.ZtSpinEdit2->Model().Commit();
  // The style changes at once, but the preview is only marked as out of date until Apply runs.
  EXPECT_EQ(Document.Style().MaxColumnCount(), 2);
  EXPECT_TRUE(Form.ApplyReportSettingsAction->isEnabled());
  EXPECT_TRUE(Form.ReportInvalidated());
  Form.CheckBox4->setChecked(false);
  EXPECT_FALSE(Document.Style().BreakAfterTable());
  // The spin edit that goes with the break is disabled along with it; the colour panel below
  // follows its own check box in the same way.
  EXPECT_FALSE(Form.ZtSpinEdit3->isEnabled());
  Form.CheckBox2->setChecked(false);
  EXPECT_FALSE(Form.ZtColorPanel4->isEnabled());
  EXPECT_FALSE(Document.Style().TableApplyAlternateCellColor());
  Form.ZtSpinEdit1->SetValueI(14);
  Form.ZtSpinEdit1->Model().Commit();
  EXPECT_EQ(Document.Style().Font().Size, 14);
  // Applying renders the report again, which clears the out-of-date mark and disables the action.
  Form.ApplyReportSettingsAction->trigger();
  EXPECT_FALSE(Form.ApplyReportSettingsAction->isEnabled());
  EXPECT_FALSE(Form.ReportInvalidated());
  Form.ResetStyleAction->trigger();
  // Reset must also refresh the controls: the 2 entered above gives way to 16.
  EXPECT_EQ(Form.ZtSpinEdit2->ValueI(), 16) << "the Initialise defaults";
  EXPECT_EQ(Form.ZtFontTypefaceComboBox1->currentText().toStdString(), "Segoe UI")
      << "the box names the style's typeface, installed here or not";
  Form.CopyAction->trigger();
  EXPECT_TRUE(QApplication::clipboard()->text().contains("Half breadth"));
  // Copying must not leave the report's text selected in the browser.
  EXPECT_FALSE(Form.WebBrowser1->textCursor().hasSelection());
}

TEST(ZtGridToHTMLQt, ExecuteOpensTheRegisteredWindowAndRemovesThePreviewFile) {
  // Installs the handler through which Execute opens the window; it is global, so the test clears
  // it again afterwards.
  RegisterGridToHTMLWindow();
  TZtGrid Grid;
  FillHtmlGrid(Grid);
  TZtGridToHTMLDocument Document;
  std::string Shown;
  // Queued before Execute, because that call does not return until the window closes; the timer
  // fires inside the window's event loop.
  QTimer::singleShot(0, [&] {
    // Execute creates the form itself, so it has to be found among the top-level widgets by its
    // type and visibility.
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* Form = dynamic_cast<TZtGridToHTMLDocumentForm*>(W); Form && Form->isVisible()) {
        Shown = Form->WebBrowser1->toPlainText().toStdString();
        Form->reject();
      }
  });
  // The temporary table lives until the end of this statement, and so for as long as the window is
  // open.
  Document.Execute(TZtGridReportTable(Grid), "Hull");
  TZtGridToHTMLDocument::SetExecuteHandler(nullptr);
  EXPECT_NE(Shown.find("Hull"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(TempFolder() + "HTMLGridReport.htm"));
}

} // namespace
} // namespace hulvane
