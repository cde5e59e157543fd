/*
 * Fills the settings table, draws the chart marker and runs the two output tool bars. Row lists go
 * through BuildAnalysisParameters, which makes the cells; SetAnalysisParameterValues and
 * ShowParameterOverride then find those cells again by parameter name, so the table has to be
 * built first and the names must match letter for letter. The tool bar object keeps no chart or
 * grid of its own: at a click it asks the window's callbacks which one is active. While a chart
 * prints, FMarkerOff can name it, and the window's drawing code can ask MarkerOff whether to leave
 * the marker out.
 */
#include "analysis/ui/ResistanceFormParts.h"

#include <QAction>
#include <QDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>

#include "analysis/ui/StabilityCurveFormParts.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridPrintPreview.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtPrintPreview.h"
#include "controls/ui/ZtPrinting.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

namespace {

// Font styles are a set of bits numbered by the enumerator, so the single style has to be shifted
// into its place.
constexpr TFontStyles BoldStyle = static_cast<TFontStyles>(1u << fsBold);

// Appends the new actions to AActions in the order of the captions; the caller picks them out by
// index, so the two orders must agree. AParent owns the bar and the bar owns its actions.
QToolBar* ActionBar(QWidget* AParent, std::initializer_list<const char*> ACaptions, std::vector<QAction*>& AActions) {
  auto* Bar = new QToolBar(AParent);
  for (const char* Caption : ACaptions) AActions.push_back(Bar->addAction(QString::fromUtf8(Caption)));
  return Bar;
}

} // namespace

// Tests the unrounded displacement: 99.99 still gets 3 decimals, while 100 gets 1.
int HydrostaticsDecimals(const THydrostaticsSummary& AHydrostatics) {
  return AHydrostatics.Displacement >= 100 ? 1 : 3;
}

// The parameter names here are the keys under which HullParameterValues delivers the numbers.
// Renaming a row in one list alone leaves its cell without a value. ALcbPercentName must likewise
// be the same text in both calls.
std::vector<TAnalysisParameterRow> HydrostaticsParameterRows(const THydrostaticsSummary& AHydrostatics,
                                                             const char* ALcbPercentName) {
  const std::string L = DesignUnitsToString(DesignUnits());
  // The escapes are the UTF-8 bytes of the superscript two and, below, the superscript three,
  // which give the square and cubic units.
  const std::string L2 = L + "\xC2\xB2";
  const std::string L3 = L + "\xC2\xB3";
  const int D = HydrostaticsDecimals(AHydrostatics);
  return {{"Hydrostatics", "Design Waterline Length", L, pfNumeric, 3},
          {"Hydrostatics", "Design Waterline Breadth", L, pfNumeric, 3},
          {"Hydrostatics", "Immersed Draught", L, pfNumeric, 3},
          {"Hydrostatics", "Displacement", DesignMassUnitsToString(DesignMassUnits()), pfNumeric, D},
          {"Hydrostatics", "Moulded Volume", L3, pfNumeric, D},
          {"Hydrostatics", "LCB", L, pfNumeric, 3},
          {"Hydrostatics", ALcbPercentName, "%", pfNumeric, 2},
          {"Hydrostatics", "Wetted Surface Area", L2, pfNumeric, D},
          {"Hydrostatics", "Waterplane Area", L2, pfNumeric, D}};
}

std::vector<TAnalysisParameterRow> CoefficientParameterRows() {
  return {{"Coefficients", "Cb", "", pfNumeric, 3},
          {"Coefficients", "Cp", "", pfNumeric, 3},
          {"Coefficients", "Cwp", "", pfNumeric, 3},
          {"Coefficients", "Cm", "", pfNumeric, 3}};
}

// The LCB percentage is turned into a signed distance from 50: an XPercent of 48 gives 2 and one
// of 53 gives -3. The other figures pass through unchanged, and rounding is left to the decimals
// set for the rows.
std::vector<std::pair<const char*, TParameterValue>> HullParameterValues(const THydrostaticsSummary& H,
                                                                         const char* ALcbPercentName) {
  return {{"Design Waterline Length", H.Lwl},
          {"Design Waterline Breadth", H.Bwl},
          {"Immersed Draught", H.ImmersedDraught},
          {"Displacement", H.Displacement},
          {"Moulded Volume", H.Volume},
          {"LCB", H.X},
          {ALcbPercentName, 50 - H.XPercent},
          {"Wetted Surface Area", H.WettedArea},
          {"Waterplane Area", H.WpArea},
          {"Cb", H.Cb},
          {"Cp", H.Cp},
          {"Cwp", H.Cwp},
          {"Cm", H.Cm}};
}

TZtParameterGrid* NewAnalysisParameterGrid(QWidget* AParent) {
  auto* Grid = new TZtParameterGrid(AParent);
  Grid->setObjectName("ParameterGrid");
  // Adds editing and column sizing to the options the grid starts with; assigning the two bits
  // alone would switch the others off.
  Grid->SetOptions(
      static_cast<TZtParameterGridOptions>(Grid->Options() | GridOption(goEditing) | GridOption(goAutoSizeColumns)));
  Grid->SetFirstColumnWidth(230);
  Grid->SetShowCategories(true);
  return Grid;
}

// Starts from an emptied table, so values and override marks have to be set after this call.
// AEditable must hold a function, because it is called for every row and an empty std::function
// throws.
void BuildAnalysisParameters(TZtParameterGrid& AGrid, std::span<const TAnalysisParameterRow> ARows,
                             const std::function<bool(std::string_view)>& AEditable,
                             std::initializer_list<std::string_view> AListRows) {
  AGrid.BeginUpdate();
  AGrid.Clear();
  // The dataset is the column the values stand in. It comes before the rows because the loop
  // fetches each row's cell in dataset 0 to style it.
  AGrid.AddDataSet("Basic Condition");
  for (const TAnalysisParameterRow& R : ARows) {
    const bool Editable = AEditable(R.Parameter);
    TZtParameter* P = AGrid.AddParameter(R.Parameter, R.Unit, R.Category, R.Format, R.Decimals,
                                         Editable ? 0 : ParameterHint(phReadOnly));
    // Fixed format makes the row's decimals show in full, so 2.5 with 3 decimals reads 2.500. Rows
    // of another format keep theirs.
    if (R.Format == pfNumeric) P->FloatFormat().SetFormat(ffFixed);
    TZtParameterValue* V = AGrid.GetValue(AGrid.IndexOfParameter(P), 0);
    // Without a cell there is nothing to style, but the row itself stays in the table.
    if (V == nullptr) continue;
    if (Editable) V->SetFontStyle(BoldStyle);
    else V->SetTextColor(clGrayText);
    // Compares the characters, not the pointers, so the names may come from different literals.
    // The drop-down button does not depend on whether the row is editable.
    for (std::string_view List : AListRows)
      if (List == R.Parameter) V->RightButton().SetStyle(rbComboBox);
  }
  AGrid.EndUpdate();
}

void SetAnalysisParameterValues(TZtParameterGrid& AGrid,
                                std::span<const std::pair<const char*, TParameterValue>> AValues) {
  AGrid.BeginUpdate();
  for (const auto& [Name, Value] : AValues)
    if (TZtParameterValue* Cell = AGrid.GetValue(AGrid.IndexOfParameterName(Name), 0)) Cell->SetValue(Value);
  AGrid.EndUpdate();
}

// Replaces the cell's hints and button style instead of adding to them. With ATyped false both are
// cleared, so a row that BuildAnalysisParameters gave a combo box loses it here.
void ShowParameterOverride(TZtParameterGrid& AGrid, std::string_view AName, bool ATyped) {
  TZtParameterValue* Cell = AGrid.GetValue(AGrid.IndexOfParameterName(std::string(AName)), 0);
  if (Cell == nullptr) return;
  Cell->SetHints(ATyped ? static_cast<TParameterHints>(ParameterHint(phOverride) | ParameterHint(phReset)) : 0);
  Cell->RightButton().SetStyle(ATyped ? rbButton : rbNone);
}

// A variant holds one alternative at a time, so the order of the tests does not matter. A double
// is written without the row's fixed decimals, and an alternative not tested here gives an empty
// text.
std::string ParameterValueText(const TParameterValue& AValue) {
  if (const auto* S = std::get_if<std::string>(&AValue)) return *S;
  if (const auto* I = std::get_if<int32_t>(&AValue)) return std::to_string(*I);
  if (const auto* D = std::get_if<double>(&AValue)) return FloatToStr(*D);
  if (const auto* B = std::get_if<bool>(&AValue)) return *B ? "True" : "False";
  return {};
}

// AValue matters only on failure: 0.456 gives "Exceeded (0.46)".
std::string ValidationText(bool AOk, double AValue) {
  return AOk ? std::string("OK") : Format("Exceeded (%0.2f)", AValue);
}

// Checks the text without keeping the numbers; a caller that gets false has already had the
// message shown and need not add one.
bool AcceptTypedSpeeds(const std::string& AText) {
  std::string Error;
  if (TDoubleSeries::Validate(AText, Error)) return true;
  PlatformServices().MessageDlg(Error, mtError, mbOKOnly, mrOk);
  return false;
}

void DrawChartMarker(TZtGraph& AGraph, QPainter& ACanvas, double X, const QString& ALabel) {
  TZtGraphModel& M = AGraph.Model();
  const double XMin = M.XAxis().Min();
  const double XMax = M.XAxis().Max();
  // The smaller end is looked up first because an axis may run backwards: on an axis from 20 to 0,
  // an X of 5 still passes. The condition is written as a negated "inside" so that a NaN X, which
  // fails every comparison, also draws nothing.
  if (!(X >= std::min(XMin, XMax) && X <= std::max(XMin, XMax))) return;
  const TPoint Bottom = M.ClientPoint(X, M.YAxis().Min());
  const TPoint Top = M.ClientPoint(X, M.YAxis().Max());
  // The pen, the shift and the rotation below would otherwise carry over into whatever the chart
  // draws next.
  ACanvas.save();
  ACanvas.setPen(QPen(Qt::red, 1, Qt::DashLine));
  ACanvas.drawLine(Bottom.X, Bottom.Y, Top.X, Top.Y);
  const QFontMetrics Metrics(ACanvas.font());
  // Moves the origin to 2 units left of the line at half its height. After the turn by -90 degrees
  // the text runs upwards, so starting at minus half its width centres it: a label 60 wide reaches
  // from -30 to 30. Raising the baseline by the descent keeps the tails of letters off the line.
  ACanvas.translate(Bottom.X - 2, (Bottom.Y + Top.Y) / 2);
  ACanvas.rotate(-90);
  ACanvas.setPen(Qt::red);
  ACanvas.drawText(-Metrics.horizontalAdvance(ALabel) / 2, -Metrics.descent(), ALabel);
  ACanvas.restore();
}

// AForm becomes the parent and so deletes this object and both bars. The window's callbacks are
// still empty here, which is fine because the connections look them up at the click and not now.
// The bars are created but not placed; the window has to put them in its layout.
TAnalysisOutputBars::TAnalysisOutputBars(QDialog& AForm)
    : QObject(&AForm), FForm(AForm), FPrintPreview(std::make_unique<TZtPrintPreview>()),
      FGridPrintPreview(std::make_unique<TZtGridPrintPreview>()) {
  std::vector<QAction*> Chart;
  ChartBar = ActionBar(&AForm, {"Copy Chart", "Print Chart", "Print Preview", "Print Settings"}, Chart);
  // The indexes follow the order of the captions above.
  CopyChartAction = Chart[0];
  PrintChartAction = Chart[1];
  PrintPreviewAction = Chart[2];
  PrintSettingsAction = Chart[3];
  std::vector<QAction*> Grid;
  GridBar = ActionBar(&AForm, {"Copy Grid", "Print Grid", "Print Grid Preview", "Print Settings"}, Grid);
  CopyGridAction = Grid[0];
  PrintGridAction = Grid[1];
  PrintGridPreviewAction = Grid[2];
  GridPrintSettingsAction = Grid[3];

  connect(CopyChartAction, &QAction::triggered, this, [this] {
    if (TZtGraph* Chart = ActiveChart ? ActiveChart() : nullptr) Chart->CopyToClipboard();
  });
  connect(PrintChartAction, &QAction::triggered, this, [this] { PrintActiveChart(false); });
  connect(PrintPreviewAction, &QAction::triggered, this, [this] { PrintActiveChart(true); });
  connect(PrintSettingsAction, &QAction::triggered, this, [this] { ShowPrinterSetup(FForm); });
  connect(GridPrintSettingsAction, &QAction::triggered, this, [this] { ShowPrinterSetup(FForm); });
  connect(CopyGridAction, &QAction::triggered, this, [this] {
    if (TZtGrid* Grid = ActiveGrid ? ActiveGrid() : nullptr) CopyGridToClipboard(*Grid, true);
  });
  connect(PrintGridAction, &QAction::triggered, this, [this] { PrintActiveGrid(false); });
  connect(PrintGridPreviewAction, &QAction::triggered, this, [this] { PrintActiveGrid(true); });
}

// Defined here because the unique_ptr members need the complete preview classes to delete them,
// and the header only declares those.
TAnalysisOutputBars::~TAnalysisOutputBars() = default;

// Prints or previews the active chart, with its marker switched off when MarkerOffOnPaper says so.
// Only direct printing asks the print dialog first, and cancelling it prints nothing.
void TAnalysisOutputBars::PrintActiveChart(bool APreview) {
  TZtGraph* Chart = ActiveChart ? ActiveChart() : nullptr;
  if (Chart == nullptr) return;
  if (!APreview && !AskPrintDialog(FForm)) return;
  // The marker is put back also when printing fails.
  struct TRestore {
    const TZtGraph*& Slot;
    ~TRestore() { Slot = nullptr; }
  } Restore{FMarkerOff};
  // Set after Restore exists, so every way out from here on, an exception included, clears it
  // again.
  if (MarkerOffOnPaper && MarkerOffOnPaper(*Chart)) FMarkerOff = Chart;
  if (!APreview) {
    Chart->Print(FPrintPreview->Printer(), Chart->Model().Title());
    return;
  }
  // The preview calls this back to draw, so the marker must stay off until Execute returns;
  // Restore's scope covers that.
  FPrintPreview->OnPrint = [Chart](void*, TZtPrinter& APrinter) { Chart->Print(APrinter, Chart->Model().Title()); };
  FPrintPreview->Execute(&FForm);
  // The preview object outlives this call, and the captured Chart may not be the active one next
  // time.
  FPrintPreview->OnPrint = nullptr;
  // update() only queues a repaint. It is carried out after this method has returned and Restore
  // has cleared FMarkerOff, so the screen shows the marker again.
  Chart->update();
}

// Without a GridTitle callback the title is empty. The preview opens without the print dialog;
// direct printing uses the printer of the chart preview, so both bars share one.
void TAnalysisOutputBars::PrintActiveGrid(bool APreview) {
  TZtGrid* Grid = ActiveGrid ? ActiveGrid() : nullptr;
  if (Grid == nullptr) return;
  const std::string Title = GridTitle ? GridTitle() : std::string();
  if (APreview) {
    FGridPrintPreview->Execute(*Grid, Title, &FForm);
    return;
  }
  if (AskPrintDialog(FForm)) Grid->Print(FPrintPreview->Printer(), Title);
}

} // namespace hulvane
