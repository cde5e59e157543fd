#pragma once
// The modal "Free Body Hydrostatics and GZ Curve" window: the loading condition of the one selected
// hull and its floating position, the GZ curve over the configuration's heel angles with its table,
// and the openings and deck edge with their freeboard and immersion angle. The calculation is the
// display-free TIntactStabilityCalculation; the set-up lives on in the document's configuration.
#include <QDialog>

#include <memory>
#include <utility>
#include <vector>

#include "analysis/IntactStability.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace hulvane {

class IGraphics;
class TGeometryList;
class TOpenGLViewWidget;
class TZtEdit;
class TZtGraph;
class TZtGrid;
class TZtParameterGrid;
class TZtSpinEdit;

class TIntactStabilityForm : public QDialog {
public:
  explicit TIntactStabilityForm(QWidget* AParent = nullptr);
  ~TIntactStabilityForm() override;

  void LoadInformation(TGeometryList* AHullList) { FHullList = AHullList; }

  TIntactStabilityCalculation* Calculation() const { return FCalculation.get(); }
  TZtGrid* GZGrid() const { return GZTable; }
  TZtGrid* FloodwaterGrid() const { return FloodTable; }
  TZtGraph* GZChart() const { return Chart; }
  QTableWidget* PointsGrid() const { return PointsTable; }
  TOpenGLViewWidget* StabilityView() const { return View; }
  QToolBar* ViewToolBar() const { return ViewTools; }
  QMenu* TableFieldsMenu() const { return FieldsMenu; }

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Initialise();
  void UpdateConditionControls();
  void ConditionRadioClick();
  void ConditionEditChange();
  void FillEdits();
  void RunInitialCondition();
  void ShowInitialResults();
  void CalculateGZCurve();
  void UpdateGZResults();
  // The document's damage cases, hidden ones too, then "<none>"; the bound case chosen.
  void FillDamageCombo();
  // The floodwater table at the displayed waterplane; its page shown only for a damaged curve.
  void UpdateFloodwater(bool AShowPage);
  // The displayed result changed (a table row or the chart): grids, chart mark and view follow.
  void ShowPickedResult();
  // The GZ table on the program's printer, asked through the print dialog first.
  void PrintGZTable();
  void UpdateCalculateEnabled();
  void PerpendicularChange();
  void UpdatePointsTable();
  void PointsCellChanged(int ARow, int AColumn);
  void DeckComboChange();
  void DeletePoint();
  void CopyPoints();
  // The clipboard's cells pasted at the current cell of the points table.
  void PastePoints();
  void UpdatePointButtons();
  // The 3D view: its tool bar, the heeled hull under the waterplane and the hull itself.
  void BuildViewToolBar();
  void RedrawView();
  void DrawHull(IGraphics& AView);
  void UpdateViewActions();
  void TableFieldClick(QAction* AItem);
  // Errors of the calculation go to the error box; the window stays open.
  template <class F> void Guarded(F AWork);

  TGeometryList* FHullList = nullptr;
  std::unique_ptr<TIntactStabilityCalculation> FCalculation;
  bool FActivated = false;
  bool FUpdating = false;
  bool FAnglesChanged = false;

  QTabWidget* PageControl1;
  QRadioButton* DisplacementRadio;
  QRadioButton* DraughtRadio;
  QRadioButton* EvenKeelRadio;
  QRadioButton* TrimRadio;
  QRadioButton* LCGRadio;
  QRadioButton* TCGRadio;
  TZtSpinEdit* DisplacementEdit;
  TZtSpinEdit* DraughtEdit;
  TZtSpinEdit* TrimEdit;
  TZtSpinEdit* VCGEdit;
  TZtSpinEdit* LCGEdit;
  TZtSpinEdit* TCGEdit;
  QLabel* DisplacementLabel;
  QLabel* TrimLabel;
  QLabel* LCGLabel;
  QLabel* TCGLabel;
  QComboBox* DamageCombo;
  TZtParameterGrid* InitialGrid;
  TZtSpinEdit* APEdit;
  TZtSpinEdit* FPEdit;
  TZtEdit* AnglesEdit;
  QAction* CalculateGZAction;
  QToolButton* CalculateGZButton;
  TZtGraph* Chart;
  QTabWidget* ResultPages;
  TZtParameterGrid* FloatingGrid;
  TZtGrid* GZTable;
  QToolButton* CopyButton;
  QToolButton* PrintButton;
  QWidget* FloodPage;
  TZtGrid* FloodTable;
  QToolButton* FloodCopyButton;
  QPlainTextEdit* OutputMemo;
  QTableWidget* PointsTable;
  QLabel* CriticalEquilibriumValue;
  QLabel* CriticalFreeboardValue;
  QLabel* CriticalImmersionValue;
  QLabel* CriticalAngleValue;
  QComboBox* DeckCombo;
  QLabel* DeckFreeboardValue;
  QLabel* DeckAngleValue;
  QCheckBox* PlotPointsCheck;
  QCheckBox* CriticalOnlyCheck;
  QCheckBox* PlotDeckCheck;
  QCheckBox* SymmetricalDeckCheck;
  QAction* DisplayDeckImmersionAction;
  QAction* DisplayPointsAction = nullptr;
  QToolButton* FieldsButton;
  QMenu* FieldsMenu;
  QToolButton* HTMLButton;
  QToolButton* DeletePointButton;
  QToolButton* CopyPointsButton;
  TOpenGLViewWidget* View;
  QToolBar* ViewTools;
  QAction* PerspectiveAction = nullptr;
  // The tool bar's display toggles and the option each one switches.
  std::vector<std::pair<QAction*, TZtStabilityOption>> FOptionActions;
};

// Opens the window modally on the document.
void ShowFreeFloatandGZHydrostatics(TGeometryList* AHullList);
// Exactly one selected entity offers hydrostatics.
bool FreeFloatandGZHydrostaticsEnabled(const TGeometryList* AHullList);

} // namespace hulvane
