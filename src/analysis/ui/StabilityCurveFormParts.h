#pragma once
// What the cross-curve and section-area-curve windows share: the "Output" and "Parameters"
// groups of their tool bar, the status bar of three panels (message, progress, draught range), the
// draught edit and the look of their charts and grids.
#include <QAction>
#include <QDialog>

#include <string>

class QGridLayout;
class QTabWidget;
class QVBoxLayout;

namespace hulvane {

class TZtEdit;
class TZtGraph;
class TZtStatusBar;
class TZtToolbar;
class TZtToolbarGroup;

// The tool bar's "Output" group: Copy, Print..., Print Preview..., Print Settings..., HTML
// Document...; then the "Parameters" group's Calculate.
struct TStabilityCurveActions {
  QAction* CopyAction = nullptr;
  QAction* PrintAction = nullptr;
  QAction* PrintPreviewAction = nullptr;
  QAction* PrintSettingsAction = nullptr;
  QAction* HTMLDocumentAction = nullptr;
  QAction* CalculateAction = nullptr;
};

// The top of a window: its name, caption and size, a layout without margins, and the tool bar
// with the "Output" group and the "Parameters" group of the given width: Calculate, and beside it
// a panel whose grid starts with the label "Draughts:" and the draught edit (initial text "5") in
// its first row; the window adds its own parameters to the grid and its own groups to the bar.
struct TStabilityCurveFrame {
  QVBoxLayout* Layout = nullptr;
  TZtToolbar* Toolbar = nullptr;
  TStabilityCurveActions Actions;
  TZtToolbarGroup* Parameters = nullptr;
  QGridLayout* ParameterGrid = nullptr;
  TZtEdit* DraughtEdit = nullptr;
};
TStabilityCurveFrame BuildStabilityCurveForm(QDialog& AForm, const char* AName, const char* ACaption, int AWidth,
                                             int AParametersWidth);
// Centred on its screen.
void CentreOnScreen(QDialog& AForm);
// Panels of widths 300, 150 and 50.
TZtStatusBar* NewStabilityCurveStatusBar(QWidget& AParent);
void SetStatusText(TZtStatusBar& ABar, int APanel, const std::string& AText);
// All characters, empty text allowed, lime while an edit is pending.
TZtEdit* NewValueListEdit(QWidget& AParent, const char* AName, const std::string& AText);
// Grey dotted grid lines on both axes, a white chart area with a border.
void SetStabilityChartLook(TZtGraph& AGraph, bool ALegend);
// The printer set-up of the program's printer.
void ShowPrinterSetup(QWidget& AParent);
// The print dialog on the program's printer; false when the user cancelled.
bool AskPrintDialog(QWidget& AParent);

// The output of one page of a window: its grid or its chart.
class TZtGrid;
class TZtPrintPreview;
class TZtGridPrintPreview;
// Printed without a dialog on the preview's printer, with a title.
void PrintChart(TZtGraph& AGraph, TZtPrintPreview& APreview, const std::string& ATitle);
// The preview whose pages print the chart without a title.
void PreviewChart(TZtGraph& AGraph, TZtPrintPreview& APreview, QWidget& AParent);
// The grid as an HTML document window.
void ShowGridAsHTML(TZtGrid& AGrid, const std::string& ATitle);

} // namespace hulvane
