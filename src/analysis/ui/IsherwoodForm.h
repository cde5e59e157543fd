#pragma once
// The window of the windage analysis: the named outlines used, their roles and areas, the mast
// count and the lateral perimeter on the left; the wind drag coefficients as a chart and a table
// on the right. Every change is made to the settings entity and the window is filled again.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QDoubleSpinBox;
class QPrinter;
class QSpinBox;
class QToolButton;

namespace hulvane {

class TGeoIsherwood;
class TGeoPline;
class TZtGraph;
class TZtGrid;

class TIsherwoodForm : public QDialog {
public:
  explicit TIsherwoodForm(QWidget* AParent = nullptr);
  ~TIsherwoodForm() override;

  void LoadObject(TGeoIsherwood& AIsherwood);
  void UpdateForm();

  TZtGrid* ElementsGrid = nullptr;
  // Says what the window needs while the document offers it nothing to list.
  QLabel* ElementsHint = nullptr;
  TZtGrid* ResultsGrid = nullptr;
  TZtGraph* Chart = nullptr;
  QSpinBox* MastsEdit = nullptr;
  QDoubleSpinBox* PerimeterEdit = nullptr;
  QComboBox* PerimeterPolylines = nullptr;
  QToolButton* CopyButton = nullptr;
  QToolButton* PrintButton = nullptr;
  QToolButton* HtmlButton = nullptr;

private:
  void FillElements();
  void ElementEdited(int32_t ACol, int32_t ARow, const std::string& AValue);

  TGeoIsherwood* FIsherwood = nullptr;
  std::vector<TGeoPline*> FPerimeterEntries;
  bool FUpdating = false;
  std::unique_ptr<QPrinter> FPrinter;
};

// Makes the window the one the windage settings open.
void RegisterIsherwoodForm();

} // namespace hulvane
