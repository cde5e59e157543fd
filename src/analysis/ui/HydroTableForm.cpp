/*
 * Builds and runs a modal window that calculates hydrostatics for a list of draughts and shows
 * them in a Tabulation tab and in chart tabs. LoadInformation has to come before the window is
 * first shown, because the first show event binds the hull list, calculates and adds the stored
 * charts. FTables does the calculating and holds the chart pages, while the window passes it the
 * draught text and the chosen values. FComboItems carries the value selection between the combo
 * box and whichever tab is in front. Tab index 0 stands for the table throughout, and the output
 * actions pick grid or chart by it.
 */
#include "analysis/ui/HydroTableForm.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/ui/AnalysisToolbar.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ZtGridToHTML.h"
#include "controls/ui/ZtCheckCombo.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridPrintPreview.h"
#include "controls/ui/ZtGridPrinting.h"
#include "controls/ui/ZtPrintPreview.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtStatusBar.h"
#include "controls/ui/ZtToolbar.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "foundation/ui/ZtSystemPrinter.h"
#include "hydrostatics/ZtHydro.h"
#include "model/GeometryList.h"

namespace hulvane {

THydrostaticsForm::THydrostaticsForm(QWidget* AParent)
    : QDialog(AParent), FPrinter(std::make_unique<QPrinter>()), ZtPrintPreview1(std::make_unique<TZtPrintPreview>()),
      ZtGridPrintPreview1(std::make_unique<TZtGridPrintPreview>()) {
  setObjectName("HydrostaticsForm");
  setWindowTitle("Hydrostatics");
  setModal(true);
  resize(900, 600);

  CopyAction = MakeWindowAction(this, "Copy", [this] { CopyActionExecute(); });
  PrintAction = MakeWindowAction(this, "Print...", [this] { PrintActionExecute(); });
  PrintPreviewAction = MakeWindowAction(this, "Print Preview...", [this] { PrintPreviewActionExecute(); });
  // Works on the same FPrinter that PrintActionExecute uses, so the page setup carries over to
  // printing.
  PrintSettingsAction = MakeWindowAction(this, "Print Settings...", [this] {
    QPageSetupDialog Dialog(FPrinter.get(), this);
    Dialog.exec();
  });
  HTMLDocumentAction = MakeWindowAction(this, "HTML Document", [this] { HTMLDocumentActionExecute(); });
  CalculateAction = MakeWindowAction(this, "Calculate", [this] { ZtEdit1->CommitChange(); });
  AddChartAction = MakeWindowAction(this, "Add Chart", [this] { AddChartPage(nullptr); });
  DeleteChartAction = MakeWindowAction(this, "Delete Chart", [this] { DeleteChartPage(); });

  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  Outer->setSpacing(0);

  ZtToolbar1 = NewAnalysisToolbar(*this);
  TZtToolbarGroup* Output = AddToolbarGroup(*ZtToolbar1, "Output", 250);
  int I = 0;
  for (QAction* A : {CopyAction, PrintAction, PrintPreviewAction, PrintSettingsAction, HTMLDocumentAction}) {
    // Fills columns of three from the top: I = 2 gives column 0, row 2, and I = 4 gives x = 3 +
    // 120 = 123 in row 1.
    AddToolbarButton(*Output, A, 3 + (I / 3) * 120, 3 + (I % 3) * AnalysisToolbarRowStep);
    ++I;
  }
  TZtToolbarGroup* Parameters = AddToolbarGroup(*ZtToolbar1, "Parameters", 330);
  AddToolbarButton(*Parameters, CalculateAction, 3, 3);
  auto* Panel = new QWidget(Parameters);
  Panel->setGeometry(80, 3, 245, 50);
  auto* PanelGrid = new QGridLayout(Panel);
  PanelGrid->setContentsMargins(0, 0, 0, 0);
  PanelGrid->setVerticalSpacing(2);
  PanelGrid->addWidget(new QLabel("Draughts:", Panel), 0, 0);
  PanelGrid->addWidget(new QLabel("Selection:", Panel), 1, 0);
  ZtEdit1 = new TZtEdit(Panel);
  ZtEdit1->setObjectName("ZtEdit1");
  ZtEdit1->SetFormat(efAllCharacters);
  ZtEdit1->SetAllowEmpty(true);
  ZtEdit1->SetEditingColor(clLime);
  ZtEdit1->setText("5");
  ZtEdit1->setToolTip("Comma separated draught values i.e, 1, 2, 3, 4, 5\n"
                      "Draught ranges defined in brackets (start draught, end draught, step draught), e.g. (1, 10, 0.5)\n"
                      "Both methods can be combined");
  PanelGrid->addWidget(ZtEdit1, 0, 1);
  ZtCheckComboBox2 = new TZtCheckComboBox(Panel);
  ZtCheckComboBox2->setObjectName("ZtCheckComboBox2");
  PanelGrid->addWidget(ZtCheckComboBox2, 1, 1);
  TZtToolbarGroup* Charting = AddToolbarGroup(*ZtToolbar1, "Charting", 130);
  AddToolbarButton(*Charting, AddChartAction, 3, 3);
  AddToolbarButton(*Charting, DeleteChartAction, 3, 3 + AnalysisToolbarRowStep);
  Outer->addWidget(ZtToolbar1);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  // Made without a parent because addTab hands it to the tab widget. It must stay the first tab,
  // since the other methods take index 0 for the table.
  ZtGrid1 = new TZtGrid();
  ZtGrid1->setObjectName("ZtGrid1");
  ZtGrid1->SetFixedRows(1);
  ZtGrid1->SetFixedColumns(0);
  ZtGrid1->SetAlternateColor(clAqua);
  ZtGrid1->SetOptions(ZtGrid1->Options() | GridOptionBit(loColorAlternateRows) | GridOptionBit(loAutoSizeColumns));
  ZtGrid1->SetRowHeight(18);
  ZtGrid1->SetAutoSize(true);
  PageControl1->addTab(ZtGrid1, "Tabulation");
  Outer->addWidget(PageControl1, 1);

  ZtStatusBar1 = new TZtStatusBar(this);
  // Order matters: panel 0 takes the wait message and panel 2 the draught range text.
  for (int Width : {300, 150, 50}) ZtStatusBar1->AddPanel()->SetWidth(Width);
  Outer->addWidget(ZtStatusBar1);

  FTables.SetGrid(ZtGrid1);

  ZtEdit1->OnChanging = [this](TZtEdit*) {
    CalculateAction->setEnabled(TDoubleArray::Validate(ZtEdit1->text().toStdString()));
  };
  ZtEdit1->OnValidate = [this](TZtEdit*, const std::string& Value, bool& Accept) {
    std::string Message;
    Accept = TDoubleSeries::Validate(Value, Message);
    if (!Accept) MessageDlg(Message, mtError, {mbOK});
  };
  ZtEdit1->OnChange = [this](TZtEdit*) { CalculateHydrostatics(); };
  ZtCheckComboBox2->OnCloseUp = [this](TZtCheckComboBox*) { ZtCheckComboBox2CloseUp(); };
  // The text comes from FComboItems, not from the combo box's own checks, so FComboItems must be
  // up to date before the box repaints.
  ZtCheckComboBox2->OnCustomUpdateText = [this](TZtCheckComboBox*, std::string& Text) {
    Text = SummaryValueCheckComboText(FComboItems);
  };
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  ZtPrintPreview1->SetPageMarginLeftMM(25);
  ZtPrintPreview1->OnPrint = [this](void*, TZtPrinter& APrinter) {
    if (TZtGraph* Graph = GraphOfTab(PageControl1->currentIndex())) Graph->Print(APrinter, "");
  };
  // The signal was connected after the first tab went in, so this first call is made by hand to
  // fill the combo and set the actions for the table.
  PageControl1Change();
}

THydrostaticsForm::~THydrostaticsForm() {
  // The pages point at the charts of the tabs: gone first.
  FTables.Pages().Clear();
  // The grid is a child widget, which Qt deletes after the members are gone, so FTables lets go of
  // it while both still exist.
  FTables.SetGrid(nullptr);
}

// Keeps just the pointer, so the list must outlive the window.
void THydrostaticsForm::LoadInformation(TGeometryList* AHullList) { FHullList = AHullList; }

// Gives null for the table, for index -1 (no current tab) and for a tab that holds no chart;
// callers then fall back to the grid or do nothing.
TZtGraph* THydrostaticsForm::GraphOfTab(int Index) const {
  return Index <= 0 ? nullptr : dynamic_cast<TZtGraph*>(PageControl1->widget(Index));
}

THydrostaticGraphPage* THydrostaticsForm::ActivePage() const {
  return FTables.Pages().GetPageByTabSheet(PageControl1->currentWidget());
}

void THydrostaticsForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Subtracting half the window's size centres it: a 900 by 600 window on a free area of 1920 by
  // 1080 at the origin moves to 959 - 449 = 510, 539 - 299 = 240.
  if (QScreen* Screen = QApplication::primaryScreen()) move(Screen->availableGeometry().center() - rect().center());
  if (!FInitialised) {
    // Set before the call, so a show event that arrives during it, or after it has thrown, doesn't
    // start the set-up again.
    FInitialised = true;
    InitialiseAnalysis();
  }
}

// Calls aren't counted: the first one with true ends the busy state, even when
// CalculateHydrostatics runs inside InitialiseAnalysis.
void THydrostaticsForm::EnableControls(bool AEnabled) {
  ZtToolbar1->setEnabled(AEnabled);
  PlatformServices().SetScreenCursor(AEnabled ? TCursorShape::crDefault : TCursorShape::crHourGlass);
}

void THydrostaticsForm::InitialiseAnalysis() {
  if (!HasSingleHydrostaticsSelection(FHullList)) return;
  ZtStatusBar1->Panel(0)->SetText("Please Wait, Creating Calculation Sections... ");
  EnableControls(false);
  // Gives the message and the disabled toolbar a chance to appear before the work in Bind starts.
  PlatformServices().ProcessMessages();
  try {
    // Must come first: the range text, the initial draughts and the chart options below are all
    // read from FTables once it is bound.
    FTables.Bind(FHullList);
    ZtStatusBar1->Panel(2)->SetText(FTables.DraughtRangeText());
    ZtEdit1->setText(QString::fromStdString(FTables.InitialDraughtText()));
    ZtStatusBar1->Panel(0)->SetText("");
    CalculateHydrostatics();
    TGeoHydrostaticChartOptions& Charts = FTables.DataAssociation()->ChartOptions();
    for (int I = 0; I < Charts.Count(); ++I) AddChartPage(Charts.OptionsItem(I));
    PageControl1->setCurrentIndex(0);
    // Called directly because setting index 0 when it is already current emits no signal, and the
    // combo still shows the defaults from before Bind.
    UpdateSelectionCombo();
  } catch (...) {
    // Without this an exception would leave the toolbar disabled and the hourglass showing.
    EnableControls(true);
    throw;
  }
  EnableControls(true);
}

void THydrostaticsForm::CalculateHydrostatics() {
  EnableControls(false);
  std::string Message;
  bool Computed = false;
  try {
    Computed = FTables.Calculate(ZtEdit1->text().toStdString(), Message, &ZtStatusBar1->Progress());
  } catch (...) {
    EnableControls(true);
    throw;
  }
  EnableControls(true);
  // Comes after the controls are released, so the message doesn't appear under an hourglass. With
  // no entity bound, a failed calculation stays silent.
  if (!Computed && FTables.Entity() != nullptr) MessageDlg(Message, mtError, {mbOK});
}

void THydrostaticsForm::UpdateTable() { FTables.UpdateTable(&ZtStatusBar1->Progress()); }

// Null options mean a new chart asked for by the user, which needs a data association and is
// brought to the front. Stored options add their chart without changing the current tab.
void THydrostaticsForm::AddChartPage(PHydrostaticSummaryValues AOptions) {
  if (AOptions == nullptr && FTables.DataAssociation() == nullptr) return;
  auto* Graph = new TZtGraph();
  TZtGraphModel& Model = Graph->Model();
  Model.SetTitle("Title");
  Model.SetGridLinesColor(clGray);
  Model.SetGridLinesStyle(psDot);
  Model.SetChartColor(clWhite);
  Model.SetShowChartBorder(true);
  Model.SetShowLegend(true);
  Model.XAxis().SetGridLines(true);
  Model.YAxis().SetGridLines(true);
  Model.YAxis().SetTitle("Draught [" + DesignUnitsToString(DesignUnits()) + "]");
  Graph->SetMouseModes({lgmQueryValue, lgmPan, lgmZoom, lgmModify});
  Graph->SetMouseMode(lgmUser);
  Graph->SetUsePopupMenu(true);
  const int Index = PageControl1->addTab(Graph, "");
  // The page is registered before the tab is selected below, so that the tab change handler finds
  // it through ActivePage. The tab starts without a caption because the page supplies it.
  THydrostaticGraphPage* Page = FTables.Pages().Add(Graph, &Model, AOptions);
  Page->UpdateGraph();
  PageControl1->setTabText(Index, QString::fromStdString(Page->Caption()));
  if (AOptions == nullptr) {
    PageControl1->setCurrentIndex(Index);
    UpdateSelectionCombo();
  }
}

void THydrostaticsForm::DeleteChartPage() {
  QWidget* Tab = PageControl1->currentWidget();
  if (!FTables.Pages().Contains(Tab)) return;
  // The page goes first because it points at the chart. removeTab then detaches the widget without
  // deleting it, hence the delete at the end.
  FTables.Pages().Delete(Tab);
  PageControl1->removeTab(PageControl1->indexOf(Tab));
  delete Tab;
}

// Offers the chart values with the active page's options, or the table values with the table's
// options. Until Bind has supplied an association, the default table options stand in.
void THydrostaticsForm::UpdateSelectionCombo() {
  if (THydrostaticGraphPage* Page = ActivePage())
    FillSummaryValueCheckCombo(FComboItems, HydrostaticChartValues(), Page->Options());
  else
    FillSummaryValueCheckCombo(FComboItems, HydrostaticTableValues(),
                               FTables.DataAssociation() != nullptr ? FTables.DataAssociation()->TableOptions()
                                                                    : DefaultHydrostaticTableOptions);
  std::vector<std::string> Texts;
  for (const TZtCheckComboItem& Item : FComboItems.Items) Texts.push_back(Item.Text);
  ZtCheckComboBox2->SetItems(Texts);
  // Both lists share one order, so an index means the same value in each; ZtCheckComboBox2CloseUp
  // relies on this when reading the checks back.
  for (size_t I = 0; I < FComboItems.Items.size(); ++I)
    ZtCheckComboBox2->SetChecked(static_cast<int>(I), FComboItems.Items[I].Checked);
  ZtCheckComboBox2->update();
}

void THydrostaticsForm::ZtCheckComboBox2CloseUp() {
  for (size_t I = 0; I < FComboItems.Items.size(); ++I)
    FComboItems.Items[I].Checked = ZtCheckComboBox2->GetChecked(static_cast<int>(I));
  if (THydrostaticGraphPage* Page = ActivePage()) {
    THydrostaticSummaryValues Options = Page->Options();
    // Starts from the page's present options and changes just the listed values, so an option that
    // the list doesn't offer is kept. The table branch instead replaces its options with the whole
    // selection.
    for (const TZtCheckComboItem& Item : FComboItems.Items) {
      const auto Value = static_cast<THydrostaticSummaryValue>(Item.Object);
      if (Item.Checked)
        Options.Include(Value);
      else
        Options.Exclude(Value);
    }
    Page->SetOptions(Options);
    // The caption is read again after SetOptions, so the tab text follows the new options.
    PageControl1->setTabText(PageControl1->currentIndex(), QString::fromStdString(Page->Caption()));
  } else if (FTables.DataAssociation() != nullptr) {
    FTables.DataAssociation()->SetTableOptions(SummaryValueCheckComboSelection(FComboItems));
    UpdateTable();
  }
  ZtCheckComboBox2->update();
}

void THydrostaticsForm::PageControl1Change() {
  UpdateSelectionCombo();
  const bool OnTable = PageControl1->currentIndex() == 0;
  // The export reads the grid, so it is offered on the table tab alone.
  HTMLDocumentAction->setEnabled(OnTable);
  // The Tabulation tab itself is never deleted.
  DeleteChartAction->setEnabled(!OnTable);
}

void THydrostaticsForm::CopyActionExecute() {
  if (TZtGraph* Graph = GraphOfTab(PageControl1->currentIndex()))
    Graph->CopyToClipboard();
  else
    CopyGridToClipboard(*ZtGrid1, true);
}

void THydrostaticsForm::PrintActionExecute() {
  // The dialog writes the user's choices into FPrinter, which the wrapper below then prints with;
  // cancelling prints nothing.
  QPrintDialog Dialog(FPrinter.get(), this);
  if (Dialog.exec() != QDialog::Accepted) return;
  TZtSystemPrinter Printer(FPrinter.get());
  if (TZtGraph* Graph = GraphOfTab(PageControl1->currentIndex()))
    Graph->Print(Printer, Graph->Model().Title());
  else
    TZtGridPagePrinter(*ZtGrid1).PrintDocument(Printer, "Hydrostatics");
}

// The chart preview gets its content through the OnPrint handler set in the constructor, while the
// grid preview is handed the grid directly.
void THydrostaticsForm::PrintPreviewActionExecute() {
  if (GraphOfTab(PageControl1->currentIndex()) != nullptr)
    ZtPrintPreview1->Execute(this);
  else
    ZtGridPrintPreview1->Execute(*ZtGrid1, "Hydrostatics", this);
}

void THydrostaticsForm::HTMLDocumentActionExecute() {
  TZtGridToHTMLDocument Document;
  Document.Execute(TZtGridReportTable(*ZtGrid1), "Hydrostatic Tables");
}

// The form lives on the stack and exec returns when it closes, so the caller's list stays valid
// throughout. With no active window the dialog simply has no parent.
void ShowHydrostaticCurves(TGeometryList& AHullList) {
  THydrostaticsForm Form(QApplication::activeWindow());
  Form.LoadInformation(&AHullList);
  Form.exec();
}

// The same test guards InitialiseAnalysis, so a caller can tell beforehand whether the window
// would have anything to calculate.
bool HydrostaticCurvesEnabled(const TGeometryList& AHullList) { return HasSingleHydrostaticsSelection(&AHullList); }

} // namespace hulvane
