#pragma once
// The window of a Holtrop and Mennen analysis: the settings and the hull's figures in a table on
// the left, the results as charts (with copy and print) and as tables (with copy) on the right.
// Pages about the propeller show only when the analysis has one.
#include <QDialog>

class QAction;
class QTabWidget;

namespace hulvane {

class TGeoHoltropMennen;
class TZtGraph;
class TZtGrid;

class THoltropMennenForm : public QDialog {
public:
  explicit THoltropMennenForm(QWidget* AParent = nullptr);

  // Recalculates the analysis and shows it.
  void LoadObject(TGeoHoltropMennen& AEntity);
  void UpdateForm();

  TZtGrid* ParameterGrid = nullptr;
  QTabWidget* ChartPages = nullptr;
  QTabWidget* GridPages = nullptr;
  TZtGraph* ResistanceChart = nullptr;
  TZtGraph* OpenWaterChart = nullptr;
  TZtGraph* PoweringSpeedChart = nullptr;
  TZtGraph* PoweringRPMChart = nullptr;
  TZtGraph* SpeedRPMChart = nullptr;
  TZtGrid* ResistanceGrid = nullptr;
  TZtGrid* PoweringGrid = nullptr;
  TZtGrid* CoefficientsGrid = nullptr;
  QAction* CopyChartAction = nullptr;
  QAction* PrintChartAction = nullptr;
  QAction* CopyGridAction = nullptr;

private:
  void FillParameters();
  TZtGraph* ActiveChart() const;
  TZtGrid* ActiveGrid() const;

  TGeoHoltropMennen* FHoltropMennen = nullptr;
};

// The analysis' window on the entity, shown modally.
void ShowHoltropMennenForm(TGeoHoltropMennen& AEntity);

} // namespace hulvane
