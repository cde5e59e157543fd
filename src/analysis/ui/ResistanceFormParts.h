#pragma once
// What the resistance windows share: the settings table on the left (a parameter grid whose
// editable rows are bold and the others grey, typed values marked with a reset button), the
// check of a typed speed list, the red dashed marker a chart draws at a chosen speed, and the
// chart and grid tool bars with copying, printing, previews and the printer set-up.
#include <QObject>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/ZtParameterGridModel.h"
#include "hydrostatics/ZtHydro.h"

class QAction;
class QDialog;
class QPainter;
class QString;
class QToolBar;
class QWidget;

namespace hulvane {

class TZtGraph;
class TZtGrid;
class TZtGridPrintPreview;
class TZtParameterGrid;
class TZtPrintPreview;

// ---- the settings table

// One row of the table: its category bar, name, unit and how its value shows.
struct TAnalysisParameterRow {
  const char* Category;
  const char* Parameter;
  std::string Unit;
  TZtParameterFormat Format;
  int Decimals;
};

// The hull's figures at the design draught: the "Hydrostatics" rows, with the LCB percentage
// under the window's own name, and the "Coefficients" rows; "d" decimals for the displacement,
// volume and areas (1 from a displacement of 100 on, else 3).
std::vector<TAnalysisParameterRow> HydrostaticsParameterRows(const THydrostaticsSummary& AHydrostatics,
                                                             const char* ALcbPercentName);
std::vector<TAnalysisParameterRow> CoefficientParameterRows();
// Their values, by the same names.
std::vector<std::pair<const char*, TParameterValue>> HullParameterValues(const THydrostaticsSummary& AHydrostatics,
                                                                         const char* ALcbPercentName);
// The decimals of displacement, volume and areas: 1 from a displacement of 100 on, else 3.
int HydrostaticsDecimals(const THydrostaticsSummary& AHydrostatics);

// An editing parameter grid with category bars and room for the longest names.
TZtParameterGrid* NewAnalysisParameterGrid(QWidget* AParent);
// The rows in one dataset "Basic Condition"; the rows AEditable names are bold, the others grey
// and read-only; the rows of AListRows open a drop-down list.
void BuildAnalysisParameters(TZtParameterGrid& AGrid, std::span<const TAnalysisParameterRow> ARows,
                             const std::function<bool(std::string_view)>& AEditable,
                             std::initializer_list<std::string_view> AListRows);
// The values of the named rows (rows the table does not have are passed over).
void SetAnalysisParameterValues(TZtParameterGrid& AGrid,
                                std::span<const std::pair<const char*, TParameterValue>> AValues);
// A typed value carries the override hint and a reset button back to the measured one.
void ShowParameterOverride(TZtParameterGrid& AGrid, std::string_view AName, bool ATyped);
// The text of an entered value, whatever form the grid handed it in.
std::string ParameterValueText(const TParameterValue& AValue);
// "OK", or "Exceeded (%0.2f)" with the tested value, for a row of the validity ranges.
std::string ValidationText(bool AOk, double AValue);
// True when the speed series accepts the text; otherwise its message in an error box.
bool AcceptTypedSpeeds(const std::string& AText);

// ---- the charts

// A red dashed vertical line at X over the whole height of the vertical axis, labelled along its
// left side, when X lies on the horizontal axis.
void DrawChartMarker(TZtGraph& AGraph, QPainter& ACanvas, double X, const QString& ALabel);

// The chart tool bar ("Copy Chart", "Print Chart", "Print Preview", "Print Settings") and the grid
// tool bar ("Copy Grid", "Print Grid", "Print Grid Preview", "Print Settings") of a window, acting
// on the chart and the grid the window names as active. Printing asks the print dialog first and
// prints on the preview's printer; the preview prints the same way.
class TAnalysisOutputBars : public QObject {
public:
  explicit TAnalysisOutputBars(QDialog& AForm);
  ~TAnalysisOutputBars() override;

  QToolBar* ChartBar = nullptr;
  QToolBar* GridBar = nullptr;
  QAction* CopyChartAction = nullptr;
  QAction* PrintChartAction = nullptr;
  QAction* PrintPreviewAction = nullptr;
  QAction* PrintSettingsAction = nullptr;
  QAction* CopyGridAction = nullptr;
  QAction* PrintGridAction = nullptr;
  QAction* PrintGridPreviewAction = nullptr;
  QAction* GridPrintSettingsAction = nullptr;

  // Set by the window.
  std::function<TZtGraph*()> ActiveChart;
  std::function<TZtGrid*()> ActiveGrid;
  std::function<std::string()> GridTitle;
  // The charts whose marker stays off on paper.
  std::function<bool(const TZtGraph&)> MarkerOffOnPaper;

  // True while the chart prints without its marker: the chart's drawing leaves it out then.
  bool MarkerOff(const TZtGraph* AGraph) const { return AGraph != nullptr && AGraph == FMarkerOff; }
  TZtPrintPreview& PrintPreview() { return *FPrintPreview; }
  TZtGridPrintPreview& GridPrintPreview() { return *FGridPrintPreview; }

private:
  void PrintActiveChart(bool APreview);
  void PrintActiveGrid(bool APreview);

  QDialog& FForm;
  std::unique_ptr<TZtPrintPreview> FPrintPreview;
  std::unique_ptr<TZtGridPrintPreview> FGridPrintPreview;
  const TZtGraph* FMarkerOff = nullptr;
};

} // namespace hulvane
