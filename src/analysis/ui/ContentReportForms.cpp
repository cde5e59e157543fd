/*
 * Shows three modal reports on a geometry list, volumes, areas and extents, each as a grid that
 * can be copied, previewed, printed or written as HTML. The shared dialog builds the tool bar,
 * grid and status bar, and its output actions work on whatever the grid holds at that moment. A
 * derived form's Calculate fills that grid from the list; the Show functions create the form, call
 * Calculate and only then run the dialog. The extents form also remembers its list, so that a
 * change of column arrangement can fill the grid again.
 */
#include "analysis/ui/ContentReportForms.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include "analysis/ui/AnalysisToolbar.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ZtGridToHTML.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridPrintPreview.h"
#include "controls/ui/ZtGridPrinting.h"
#include "controls/ui/ZtStatusBar.h"
#include "controls/ui/ZtToolbar.h"
#include "foundation/ui/ZtSystemPrinter.h"
#include "model/GeometryList.h"

namespace hulvane {

TContentReportForm::TContentReportForm(QWidget* AParent, const char* ACaption, const char* AReportTitle)
    : QDialog(AParent), FReportTitle(AReportTitle), FPrinter(std::make_unique<QPrinter>()),
      ZtGridPrintPreview1(std::make_unique<TZtGridPrintPreview>()) {
  setWindowTitle(ACaption);
  resize(760, 420);
  CopyAction = MakeWindowAction(this, "Copy", [this] { CopyActionExecute(); });
  PrintSettingsAction = MakeWindowAction(this, "Print Settings...", [this] {
    // The page setup changes the same QPrinter that Print uses later, so the settings last as long
    // as the form.
    QPageSetupDialog Dialog(FPrinter.get(), this);
    Dialog.exec();
  });
  PrintPreviewAction = MakeWindowAction(this, "Print Preview...", [this] { PrintPreviewActionExecute(); });
  PrintAction = MakeWindowAction(this, "Print...", [this] { PrintActionExecute(); });
  HTMLDocumentAction = MakeWindowAction(this, "HTML Document...", [this] { HTMLDocumentActionExecute(); });

  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  Outer->setSpacing(0);
  ZtToolbar1 = NewAnalysisToolbar(*this);
  TZtToolbarGroup* Output = AddToolbarGroup(*ZtToolbar1, "Output", 250);
  int I = 0;
  for (QAction* A : {CopyAction, PrintSettingsAction, PrintPreviewAction, PrintAction, HTMLDocumentAction}) {
    // Three buttons to a column, filled downwards: the fifth action (I = 4) gets column 1 and row
    // 1, so x = 3 + 120 = 123 and y = 3 + 22 = 25.
    AddToolbarButton(*Output, A, 3 + (I / 3) * 120, 3 + (I % 3) * AnalysisToolbarRowStep);
    ++I;
  }
  Outer->addWidget(ZtToolbar1);
  // Made without a parent; adding it to the layout below hands it to the dialog, which then
  // deletes it.
  ZtGrid1 = new TZtGrid();
  ZtGrid1->setObjectName("ZtGrid1");
  ZtGrid1->SetFixedRows(1);
  ZtGrid1->SetFixedColumns(0);
  ZtGrid1->SetAlternateColor(clAqua);
  ZtGrid1->SetOptions(ZtGrid1->Options() | GridOptionBit(loColorAlternateRows));
  ZtGrid1->SetRowHeight(18);
  Outer->addWidget(ZtGrid1, 1);
  StatusBar1 = new TZtStatusBar(this);
  StatusBar1->AddPanel()->SetWidth(300);
  Outer->addWidget(StatusBar1);
}

TContentReportForm::~TContentReportForm() = default;

void TContentReportForm::GridFilled() {
  ZtGrid1->update();
}

void TContentReportForm::CopyActionExecute() {
  CopyGridToClipboard(*ZtGrid1, true);
}

void TContentReportForm::PrintActionExecute() {
  QPrintDialog Dialog(FPrinter.get(), this);
  if (Dialog.exec() != QDialog::Accepted) return;
  TZtSystemPrinter Printer(FPrinter.get());
  TZtGridPagePrinter(*ZtGrid1).PrintDocument(Printer, FReportTitle);
}

void TContentReportForm::PrintPreviewActionExecute() {
  ZtGridPrintPreview1->Execute(*ZtGrid1, FReportTitle, this);
}

void TContentReportForm::HTMLDocumentActionExecute() {
  TZtGridToHTMLDocument Document;
  Document.Execute(TZtGridReportTable(*ZtGrid1), FReportTitle);
}

TVolumesForm::TVolumesForm(QWidget* AParent)
    : TContentReportForm(AParent, "Compartment Volumes and Centres", "Volumes and Centres") {
  setObjectName("VolumesForm");
}

void TVolumesForm::Calculate(TGeometryList& AList) {
  CalculateVolumes(AList, *ZtGrid1);
  GridFilled();
}

TAreasForm::TAreasForm(QWidget* AParent)
    : TContentReportForm(AParent, "Surface Areas and Centres", "Surface Areas and Centres") {
  setObjectName("AreasForm");
}

void TAreasForm::Calculate(TGeometryList& AList) {
  CalculateAreas(AList, *ZtGrid1);
  GridFilled();
}

TExtentsForm::TExtentsForm(QWidget* AParent) : TContentReportForm(AParent, "Entity Extents", "Entity Extents") {
  setObjectName("ExtentsForm");
  // Eleven columns: wide enough to show the extents without scrolling.
  resize(1000, 420);
  // Both actions run the same handler, which needs no argument: a checkable action changes its
  // state before triggered is sent, so Arrangement() already reads the new choice.
  MinMaxArrangementAction = MakeWindowAction(this, "Arrange Min/Max", [this] { XYZArrangementActionExecute(); });
  XYZArrangementAction = MakeWindowAction(this, "Arrange XYZ", [this] { XYZArrangementActionExecute(); });
  auto* Group = new QActionGroup(this);
  Group->setExclusive(true);
  for (QAction* A : {MinMaxArrangementAction, XYZArrangementAction}) {
    A->setCheckable(true);
    Group->addAction(A);
  }
  // setChecked does not send triggered, so no calculation runs during construction.
  MinMaxArrangementAction->setChecked(true);
  TZtToolbarGroup* Arrangement = AddToolbarGroup(*ZtToolbar1, "Column Arrangment", 130);
  AddToolbarButton(*Arrangement, MinMaxArrangementAction, 3, 3);
  AddToolbarButton(*Arrangement, XYZArrangementAction, 3, 3 + AnalysisToolbarRowStep);
}

TExtentsArrangement TExtentsForm::Arrangement() const {
  return XYZArrangementAction->isChecked() ? eaXYZ : eaMinMax;
}

void TExtentsForm::Calculate(TGeometryList& AList) {
  // Kept by address and not owned: the list must outlive the form's use of it, as it does in
  // ShowReport.
  FList = &AList;
  CalculateExtents(AList, *ZtGrid1, Arrangement());
  GridFilled();
}

void TExtentsForm::XYZArrangementActionExecute() {
  if (FList != nullptr) Calculate(*FList);
}

namespace {

// The form lives on the stack and exec blocks until it is closed, so the caller's list stays in
// use only during this call and the form is freed on return.
template <class TForm> void ShowReport(TGeometryList& AList) {
  TForm Form(QApplication::activeWindow());
  Form.Calculate(AList);
  Form.exec();
}

} // namespace

void ShowVolumesAndCentres(TGeometryList& AList) {
  ShowReport<TVolumesForm>(AList);
}

void ShowAreasAndCentres(TGeometryList& AList) {
  ShowReport<TAreasForm>(AList);
}

void ShowEntityExtents(TGeometryList& AList) {
  ShowReport<TExtentsForm>(AList);
}

} // namespace hulvane
