#include "analysis/ui/StabilityCurveFormParts.h"

#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

#include "controls/ZtGridToHTML.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtPrintPreview.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtStatusBar.h"

namespace hulvane {

namespace {

QAction* NamedAction(QDialog& AForm, QToolBar& AToolBar, const char* AName, const char* ACaption) {
  auto* Action = new QAction(QString::fromUtf8(ACaption), &AForm);
  Action->setObjectName(AName);
  AToolBar.addAction(Action);
  if (QWidget* Button = AToolBar.widgetForAction(Action)) Button->setObjectName(QString(AName) + "Button");
  return Action;
}

} // namespace

namespace {

TStabilityCurveActions AddStabilityCurveActions(QDialog& AForm, QToolBar& AToolBar) {
  TStabilityCurveActions A;
  A.CopyAction = NamedAction(AForm, AToolBar, "CopyAction", "Copy");
  A.PrintAction = NamedAction(AForm, AToolBar, "PrintAction", "Print...");
  A.PrintPreviewAction = NamedAction(AForm, AToolBar, "PrintPreviewAction", "Print Preview...");
  A.PrintSettingsAction = NamedAction(AForm, AToolBar, "PrintSettingsAction", "Print Settings...");
  A.HTMLDocumentAction = NamedAction(AForm, AToolBar, "HTMLDocumentAction", "HTML Document...");
  AToolBar.addSeparator();
  A.CalculateAction = NamedAction(AForm, AToolBar, "CalculateAction", "Calculate");
  return A;
}

} // namespace

TStabilityCurveFrame BuildStabilityCurveForm(QDialog& AForm, const char* AName, const char* ACaption, int AWidth) {
  AForm.setObjectName(AName);
  AForm.setWindowTitle(ACaption);
  AForm.resize(AWidth, 600);
  TStabilityCurveFrame F;
  F.Layout = new QVBoxLayout(&AForm);
  F.Layout->setContentsMargins(0, 0, 0, 0);
  F.Layout->setSpacing(0);
  F.ToolBar = new QToolBar(&AForm);
  F.ToolBar->setObjectName("ZtToolbar1");
  F.Actions = AddStabilityCurveActions(AForm, *F.ToolBar);
  F.ToolBar->addWidget(new QLabel("Draughts:", F.ToolBar));
  F.DraughtEdit = NewValueListEdit(*F.ToolBar, "ZtEdit1", "5");
  F.ToolBar->addWidget(F.DraughtEdit);
  F.Layout->addWidget(F.ToolBar);
  return F;
}

void CentreOnScreen(QDialog& AForm) {
  if (QScreen* Screen = AForm.screen()) AForm.move(Screen->availableGeometry().center() - AForm.rect().center());
}

TZtStatusBar* NewStabilityCurveStatusBar(QWidget& AParent) {
  auto* Bar = new TZtStatusBar(&AParent);
  Bar->setObjectName("ZtStatusBar1");
  for (int Width : {300, 150, 50}) Bar->AddPanel()->SetWidth(Width);
  Bar->Loaded();
  return Bar;
}

void SetStatusText(TZtStatusBar& ABar, int APanel, const std::string& AText) {
  if (TZtStatusPanel* Panel = ABar.Panel(APanel)) Panel->SetText(AText);
}

TZtEdit* NewValueListEdit(QWidget& AParent, const char* AName, const std::string& AText) {
  auto* Edit = new TZtEdit(&AParent);
  Edit->setObjectName(AName);
  Edit->SetFormat(efAllCharacters);
  Edit->SetAllowEmpty(true);
  Edit->SetEditingColor(RGBColor(0, 255, 0));
  Edit->setText(QString::fromStdString(AText));
  Edit->setMinimumWidth(160);
  return Edit;
}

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
  QPrinter Printer;
  QPageSetupDialog Dialog(&Printer, &AParent);
  Dialog.exec();
}

void PrintChart(TZtGraph& AGraph, TZtPrintPreview& APreview, const std::string& ATitle) {
  AGraph.Print(APreview.Printer(), ATitle);
}

void PreviewChart(TZtGraph& AGraph, TZtPrintPreview& APreview, QWidget& AParent) {
  APreview.OnPrint = [&AGraph](void*, TZtPrinter& APrinter) { AGraph.Print(APrinter, ""); };
  APreview.Execute(&AParent);
}

void ShowGridAsHTML(TZtGrid& AGrid, const std::string& ATitle) {
  TZtGridToHTMLDocument Document;
  Document.Execute(TZtGridReportTable(AGrid), ATitle);
}

} // namespace hulvane
