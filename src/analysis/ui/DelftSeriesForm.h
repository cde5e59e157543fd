#pragma once
// The window of a Delft series yacht analysis: the settings, the hull's figures, the series'
// ranges and the keel and rudder in a table on the left; the upright and heeled results as charts
// (with copy and print) and the upright results as a table (with copy) on the right.
#include <QDialog>

class QAction;
class QTabWidget;

namespace hulvane {

class TGeoDelftSeries;
class TZtGraph;
class TZtGrid;

class TDelftSeriesForm : public QDialog {
public:
  explicit TDelftSeriesForm(QWidget* AParent = nullptr);

  // Recalculates the analysis and shows it.
  void LoadObject(TGeoDelftSeries& AEntity);
  void UpdateForm();

  TZtGrid* ParameterGrid = nullptr;
  QTabWidget* ChartPages = nullptr;
  TZtGraph* ResistanceChart = nullptr;
  TZtGraph* HeeledResistanceChart = nullptr;
  TZtGraph* LiftSlopeChart = nullptr;
  TZtGrid* ResultsGrid = nullptr;
  QAction* CopyChartAction = nullptr;
  QAction* PrintChartAction = nullptr;
  QAction* CopyGridAction = nullptr;

private:
  void FillParameters();
  TZtGraph* ActiveChart() const;

  TGeoDelftSeries* FDelftSeries = nullptr;
};

// Makes the analysis' window the one its settings entity opens.
void RegisterDelftSeriesForm();

} // namespace hulvane
