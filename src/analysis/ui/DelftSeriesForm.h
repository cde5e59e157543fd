#pragma once
// The window of a Delft series yacht analysis: the settings, the hull's figures, the series'
// ranges and the keel and rudder in a table on the left, where the settings and the keel and
// rudder are edited; the upright and heeled results as charts and the upright results as a table
// on the right, each with copying, printing and a print preview.
#include <QDialog>

#include <string>

class QTabWidget;

namespace hulvane {

class TAnalysisOutputBars;
class TGeoDelftSeries;
class TZtGraph;
class TZtGrid;
class TZtParameterGrid;

class TDelftSeriesForm : public QDialog {
public:
  explicit TDelftSeriesForm(QWidget* AParent = nullptr);

  // Recalculates the analysis and shows it.
  void LoadObject(TGeoDelftSeries& AEntity);
  void UpdateForm();

  TZtParameterGrid* ParameterGrid = nullptr;
  QTabWidget* ChartPages = nullptr;
  TZtGraph* ResistanceChart = nullptr;
  TZtGraph* HeeledResistanceChart = nullptr;
  TZtGraph* LiftSlopeChart = nullptr;
  TZtGrid* ResultsGrid = nullptr;
  // The chart and grid tool bars and their actions; a child of the window.
  TAnalysisOutputBars* const Output;

private:
  void BuildParameters();
  void FillParameters();
  void EditParameter(const std::string& AName, const std::string& AText);
  void ResetOverride(const std::string& AName);
  // The keel's (or rudder's) doubled area only counts with a measured area of an entity.
  bool DoubleAreaSelectable(const std::string& AName);

  TGeoDelftSeries* FDelftSeries = nullptr;
};

// Makes the analysis' window the one its settings entity opens.
void RegisterDelftSeriesForm();

} // namespace hulvane
