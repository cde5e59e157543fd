#pragma once
// The hydrostatic tables window: the table of the selected hull's hydrostatics at a list of
// draughts and any number of chart pages, with the settings kept in the document. Modal, caption
// "Hydrostatics"; the document window's action opens it with ShowHydrostaticCurves.
#include <QDialog>

#include <memory>
#include <string>

#include "analysis/HydroTable.h"
#include "analysis/ZtHydroResults.h"

class QAction;
class QLabel;
class QPrinter;
class QTabWidget;

namespace hulvane {

class TGeometryList;
class TZtCheckComboBox;
class TZtEdit;
class TZtGraph;
class TZtGrid;
class TZtPrintPreview;
class TZtGridPrintPreview;
class TZtStatusBar;
class TZtToolbar;

class THydrostaticsForm : public QDialog {
public:
  explicit THydrostaticsForm(QWidget* AParent = nullptr);
  ~THydrostaticsForm() override;

  void LoadInformation(TGeometryList* AHullList);

  // The window's parts (tests look at them; users reach them by their controls).
  QTabWidget* PageControl1 = nullptr;
  TZtGrid* ZtGrid1 = nullptr;
  TZtToolbar* ZtToolbar1 = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtCheckComboBox* ZtCheckComboBox2 = nullptr;
  TZtStatusBar* ZtStatusBar1 = nullptr;
  QAction* CopyAction = nullptr;
  QAction* PrintAction = nullptr;
  QAction* PrintPreviewAction = nullptr;
  QAction* PrintSettingsAction = nullptr;
  QAction* HTMLDocumentAction = nullptr;
  QAction* CalculateAction = nullptr;
  QAction* AddChartAction = nullptr;
  QAction* DeleteChartAction = nullptr;

  THydrostaticTables& Tables() { return FTables; }
  // The chart on a tab; nullptr for the Tabulation tab.
  TZtGraph* GraphOfTab(int Index) const;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void InitialiseAnalysis();
  void CalculateHydrostatics();
  void UpdateTable();
  void AddChartPage(PHydrostaticSummaryValues AOptions);
  void DeleteChartPage();
  void UpdateSelectionCombo();
  void EnableControls(bool AEnabled);
  void PageControl1Change();
  void ZtCheckComboBox2CloseUp();
  void CopyActionExecute();
  void PrintActionExecute();
  void PrintPreviewActionExecute();
  void HTMLDocumentActionExecute();
  THydrostaticGraphPage* ActivePage() const;

  TGeometryList* FHullList = nullptr;
  THydrostaticTables FTables;
  TZtCheckComboItems FComboItems;
  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<TZtPrintPreview> ZtPrintPreview1;
  std::unique_ptr<TZtGridPrintPreview> ZtGridPrintPreview1;
  bool FInitialised = false;
};

// Opens the window modally on the document's entity list and frees it when it closes.
void ShowHydrostaticCurves(TGeometryList& AHullList);
// Exactly one selected entity that offers hydrostatics.
bool HydrostaticCurvesEnabled(const TGeometryList& AHullList);

} // namespace hulvane
