#pragma once
// The window of a Holtrop and Mennen analysis: the settings and the hull's figures in a table on
// the left, the results as charts (with copy and print) and as tables (with copy) on the right.
// Pages about the propeller show only when the analysis has one.
#include <QDialog>

#include <memory>
#include <string>

class QTabWidget;

namespace hulvane {

class TAnalysisOutputBars;
class TGeoHoltropMennen;
class TZtGraph;
class TZtGrid;
class TZtParameterGrid;

class THoltropMennenForm : public QDialog {
public:
  explicit THoltropMennenForm(QWidget* AParent = nullptr);
  ~THoltropMennenForm() override;

  // Recalculates the analysis and shows it.
  void LoadObject(TGeoHoltropMennen& AEntity);
  void UpdateForm();

  TZtParameterGrid* ParameterGrid = nullptr;
  TZtGrid* AppendageGrid = nullptr;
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
  // The chart and grid tool bars and their actions; a child of the window.
  TAnalysisOutputBars* const Output;

private:
  void BuildParameters();
  void FillParameters();
  void FillAppendages();
  void EditParameter(const std::string& AName, const std::string& AText);
  void ResetOverride(const std::string& AName);
  void EditAppendage(int32_t ACol, int32_t ARow, const std::string& AText);

  TGeoHoltropMennen* FHoltropMennen = nullptr;
};

// The analysis' window on the entity, shown modally.
void ShowHoltropMennenForm(TGeoHoltropMennen& AEntity);

} // namespace hulvane
