/*
 * Declares a dialog bound to one graph and a colour drop-down that it uses for both the chart and
 * the series colours. AssignGraph hands over the graph, UpdateControls and FillAxis work from the
 * graph towards the controls, and ShowSeries takes an index for the series page. The two axis
 * pages are built and filled by the same methods, which receive the axis's own set of controls by
 * reference.
 */
#pragma once
// The chart's properties form: four tabs whose controls act on the chart at once.
#include <QComboBox>
#include <QDialog>

#include <functional>

#include "foundation/ZtColors.h"

// Forward declarations are enough for these types because the header uses them only through
// pointers and references. QComboBox and QDialog are base classes, so they need their full
// headers.
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace hulvane {

class TZtAxis;
class TZtGraph;
class TZtLineStyleComboBox;
class TZtSeries;
class TZtSpinEdit;

// A drop-down of the sixteen standard named colours (and the current colour when it is another).
class TZtGraphColorBox : public QComboBox {
public:
  explicit TZtGraphColorBox(QWidget* AParent = nullptr);
  TColor Selected() const;
  // Selects the colour without firing OnChange.
  void SetSelected(TColor Value);
  // Empty until a handler is assigned. Calling an empty std::function throws, so code that fires
  // it has to test it first.
  std::function<void(TColor)> OnChange;

private:
  int AddColor(TColor Value, const QString& Name);
  bool FSetting = false;
};

class TZtGraphForm : public QDialog {
public:
  explicit TZtGraphForm(QWidget* AParent = nullptr);
  ~TZtGraphForm() override;

  void AssignGraph(TZtGraph* AGraph);
  void UpdateControls();
  // The pointer starts as null and the constructor takes no graph, so callers must be ready for
  // null.
  TZtGraph* Graph() const { return FGraph; }
  TZtSeries* ShownSeries() const { return FSeries; }
  QTabWidget* Pages() const { return FPages; }
  QListWidget* SeriesListBox() const { return FSeriesList; }
  void ShowSeries(int Index);

private:
  // One set per axis: FX and FY. The pointers stay null until a page is built for the set, so
  // BuildAxisPage has to run before FillAxis.
  struct TAxisControls {
    TZtSpinEdit* Min = nullptr;
    TZtSpinEdit* Max = nullptr;
    TZtSpinEdit* Gap = nullptr;
    QCheckBox* AutoMin = nullptr;
    QCheckBox* AutoMax = nullptr;
    QCheckBox* AutoGap = nullptr;
    QLineEdit* Title = nullptr;
    QCheckBox* GridLines = nullptr;
    QRadioButton* Loose = nullptr;
    QRadioButton* Tight = nullptr;
  };
  QWidget* BuildChartPage();
  QWidget* BuildAxisPage(TAxisControls& Controls, bool XAxis);
  QWidget* BuildSeriesPage();
  void FillAxis(TAxisControls& Controls, TZtAxis& Axis);
  // Returns a reference and so cannot report a missing axis; a graph must be assigned before the
  // call.
  TZtAxis& AxisOf(const TAxisControls& Controls);
  void FillSeriesList();
  void UpdatePointStyleIcons();

  TZtGraph* FGraph = nullptr;
  TZtSeries* FSeries = nullptr;
  bool FFilling = false;
  QTabWidget* FPages = nullptr;
  // Chart page.
  TZtGraphColorBox* FColor = nullptr;
  TZtGraphColorBox* FChartColor = nullptr;
  TZtGraphColorBox* FGridColor = nullptr;
  QLineEdit* FTitle = nullptr;
  TZtLineStyleComboBox* FGridStyle = nullptr;
  QCheckBox* FShowBorder = nullptr;
  QCheckBox* FShowLegend = nullptr;
  QLabel* FFontPanel = nullptr;
  TAxisControls FX;
  TAxisControls FY;
  // Series page.
  QListWidget* FSeriesList = nullptr;
  QToolButton* FDelete = nullptr;
  QToolButton* FPaste = nullptr;
  QWidget* FSeriesGroup = nullptr;
  QLineEdit* FSeriesName = nullptr;
  TZtGraphColorBox* FSeriesColor = nullptr;
  QComboBox* FPointStyle = nullptr;
  TZtSpinEdit* FLineWidth = nullptr;
  TZtLineStyleComboBox* FLineStyle = nullptr;
  QCheckBox* FSmoothed = nullptr;
};

} // namespace hulvane
