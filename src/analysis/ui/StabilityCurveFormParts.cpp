/*
 * Builds the common frame of the curve windows and carries out their printing, preview and HTML
 * output. BuildStabilityCurveForm comes first and returns pointers to the layout, toolbar, actions
 * and draught field; the window then adds its own parts to that layout and connects the actions,
 * which do nothing until then. Page set-up and print dialog both work on the one current system
 * printer, so a choice made in one is there for the other.
 */
#include "analysis/ui/StabilityCurveFormParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

#include "analysis/ui/AnalysisToolbar.h"
#include "controls/ZtGridToHTML.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtPrintPreview.h"
#include "controls/ui/ZtPrinting.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtStatusBar.h"
#include "controls/ui/ZtToolbar.h"

namespace hulvane {

namespace {

// The form owns the action, and the object name lets it be found among the form's children.
QAction* NamedAction(QDialog& AForm, const char* AName, const char* ACaption) {
  auto* Action = new QAction(QString::fromUtf8(ACaption), &AForm);
  Action->setObjectName(AName);
  return Action;
}

} // namespace

// The returned frame is a plain set of pointers that may be copied and dropped: the widgets and
// actions belong to the form through their Qt parents.
TStabilityCurveFrame BuildStabilityCurveForm(QDialog& AForm, const char* AName, const char* ACaption, int AWidth,
                                             int AParametersWidth) {
  AForm.setObjectName(AName);
  AForm.setWindowTitle(ACaption);
  AForm.resize(AWidth, 600);
  TStabilityCurveFrame F;
  F.Layout = new QVBoxLayout(&AForm);
  F.Layout->setContentsMargins(0, 0, 0, 0);
  F.Layout->setSpacing(0);
  F.Toolbar = NewAnalysisToolbar(AForm);
  TStabilityCurveActions& A = F.Actions;
  A.CopyAction = NamedAction(AForm, "CopyAction", "Copy");
  A.PrintAction = NamedAction(AForm, "PrintAction", "Print...");
  A.PrintPreviewAction = NamedAction(AForm, "PrintPreviewAction", "Print Preview...");
  A.PrintSettingsAction = NamedAction(AForm, "PrintSettingsAction", "Print Settings...");
  A.HTMLDocumentAction = NamedAction(AForm, "HTMLDocumentAction", "HTML Document...");
  A.CalculateAction = NamedAction(AForm, "CalculateAction", "Calculate");
  TZtToolbarGroup* Output = AddToolbarGroup(*F.Toolbar, "Output", 250);
  int I = 0;
  for (QAction* Action :
       {A.CopyAction, A.PrintAction, A.PrintPreviewAction, A.PrintSettingsAction, A.HTMLDocumentAction}) {
    // Fills columns of three: Copy, Print and Print Preview in the first, then I = 3 starts the
    // second at x = 123, y = 3.
    AddToolbarButton(*Output, Action, 3 + (I / 3) * 120, 3 + (I % 3) * AnalysisToolbarRowStep);
    ++I;
  }
  F.Parameters = AddToolbarGroup(*F.Toolbar, "Parameters", AParametersWidth);
  AddToolbarButton(*F.Parameters, A.CalculateAction, 3, 3);
  auto* Panel = new QWidget(F.Parameters);
  // Starts to the right of the Calculate button and stops 5 short of the group's width: a width of
  // 600 gives a panel of 515 that ends at 595.
  Panel->setGeometry(80, 3, AParametersWidth - 85, 3 * AnalysisToolbarRowStep + 4);
  F.ParameterGrid = new QGridLayout(Panel);
  F.ParameterGrid->setContentsMargins(0, 0, 0, 0);
  F.ParameterGrid->setVerticalSpacing(2);
  F.ParameterGrid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  F.ParameterGrid->addWidget(new QLabel("Draughts:", Panel), 0, 0);
  // A starting text, which the window can replace once it knows its hull. Grid columns from 2 on
  // are left free for the window's own widgets.
  F.DraughtEdit = NewValueListEdit(*Panel, "ZtEdit1", "5");
  F.ParameterGrid->addWidget(F.DraughtEdit, 0, 1);
  F.Layout->addWidget(F.Toolbar);
  return F;
}

void CentreOnScreen(QDialog& AForm) {
  // Subtracting the window's half size turns the centre into a top left corner: 1200 x 600 on a
  // free area of 1920 x 1080 goes to (360, 240). Without a screen the window stays where it is.
  if (QScreen* Screen = AForm.screen()) AForm.move(Screen->availableGeometry().center() - AForm.rect().center());
}

TZtStatusBar* NewStabilityCurveStatusBar(QWidget& AParent) {
  auto* Bar = new TZtStatusBar(&AParent);
  Bar->setObjectName("ZtStatusBar1");
  // The order of the widths fixes the panel numbers, 0 to 2, that SetStatusText is called with.
  for (int Width : {300, 150, 50}) Bar->AddPanel()->SetWidth(Width);
  Bar->Loaded();
  return Bar;
}

// A panel number the bar does not have is passed over.
void SetStatusText(TZtStatusBar& ABar, int APanel, const std::string& AText) {
  if (TZtStatusPanel* Panel = ABar.Panel(APanel)) Panel->SetText(AText);
}

TZtEdit* NewValueListEdit(QWidget& AParent, const char* AName, const std::string& AText) {
  auto* Edit = new TZtEdit(&AParent);
  Edit->setObjectName(AName);
  // A list needs commas, brackets and spaces besides digits, so the field lets them in and leaves
  // the checking to the window's handlers.
  Edit->SetFormat(efAllCharacters);
  Edit->SetAllowEmpty(true);
  Edit->SetEditingColor(RGBColor(0, 255, 0));
  Edit->setText(QString::fromStdString(AText));
  Edit->setMinimumWidth(160);
  return Edit;
}

// Changes the look alone; the title and the curves are left to the window.
void SetStabilityChartLook(TZtGraph& AGraph, bool ALegend) {
  TZtGraphModel& Model = AGraph.Model();
  Model.SetGridLinesColor(clGray);
  Model.SetGridLinesStyle(psDot);
  Model.SetChartColor(clWhite);
  Model.SetShowChartBorder(true);
  Model.SetShowLegend(ALegend);
  Model.XAxis().SetGridLines(true);
  Model.YAxis().SetGridLines(true);
}

void ShowPrinterSetup(QWidget& AParent) {
  // The program's own printer, so that the chosen paper and orientation hold for what is printed
  // next.
  QPageSetupDialog Dialog(&CurrentSystemPrinter(), &AParent);
  // The result is not needed: the dialog writes accepted settings to the printer itself, and
  // cancelling leaves them alone.
  Dialog.exec();
}

// Prints nothing itself; false means the user cancelled and the caller must not go on.
bool AskPrintDialog(QWidget& AParent) {
  QPrintDialog Dialog(&CurrentSystemPrinter(), &AParent);
  return Dialog.exec() == QDialog::Accepted;
}

void PrintChart(TZtGraph& AGraph, TZtPrintPreview& APreview, const std::string& ATitle) {
  AGraph.Print(APreview.Printer(), ATitle);
}

void PreviewChart(TZtGraph& AGraph, TZtPrintPreview& APreview, QWidget& AParent) {
  // The callback refers to AGraph and stays in APreview after this call, so the graph must live
  // until the callback is replaced or the preview is gone.
  APreview.OnPrint = [&AGraph](void*, TZtPrinter& APrinter) { AGraph.Print(APrinter, ""); };
  APreview.Execute(&AParent);
}

void ShowGridAsHTML(TZtGrid& AGrid, const std::string& ATitle) {
  TZtGridToHTMLDocument Document;
  // The report table is a temporary that lasts until Execute returns.
  Document.Execute(TZtGridReportTable(AGrid), ATitle);
}

} // namespace hulvane
