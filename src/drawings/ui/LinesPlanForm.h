#pragma once
// The lines plan window: the plan drawn in a view beside its options, colours, text sizes,
// layout, quality, additional curves and the three station lists. Every change goes to the plan
// at once and the view is redrawn; closing the window, however it closes, stores the settings in
// the document's lines plan entity as one undo step.
#include <QDialog>

#include <functional>

#include "drawings/GLinesPlan.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolBar;
class QTreeWidget;

namespace hulvane {

class TOpenGLViewWidget;
class TZtGraphColorBox;

class TLinesPlanForm : public QDialog {
public:
  explicit TLinesPlanForm(QWidget* AParent = nullptr);
  ~TLinesPlanForm() override;

  // Raises "Object is not a valid Surface" when the bound entity gives nothing to draw.
  void LoadEntity(TGeoLinesPlan& AEntity);
  TLinesPlanSession& Session() { return FSession; }
  TLinesPlan& LinesPlan() { return FSession.LinesPlan(); }

  // Stores the settings once, whichever way the window closes.
  void done(int Result) override;

  // The station lists in the order sections, waterlines, buttocks.
  enum TStationKind { skSections, skWaterlines, skButtocks };
  struct TStationGroup {
    QListWidget* List = nullptr;
    QPushButton* Add = nullptr;
    QPushButton* Delete = nullptr;
    QPushButton* CopyFromContours = nullptr;
    QPushButton* DeleteAll = nullptr;
  };

  TOpenGLViewWidget* View = nullptr;
  QToolBar* OutputBar = nullptr;
  QToolBar* ViewBar = nullptr;
  QAction* PolylineAction = nullptr;
  QAction* ExportDxfAction = nullptr;
  QAction* PrintAction = nullptr;
  QAction* PrinterSettingsAction = nullptr;
  QAction* CopyAction = nullptr;
  QAction* PositionTextAction = nullptr;
  QCheckBox* GridBox = nullptr;
  QCheckBox* BorderBox = nullptr;
  QCheckBox* InformationBox = nullptr;
  QCheckBox* GridTextBox = nullptr;
  QCheckBox* ContourTextBox = nullptr;
  QCheckBox* SurfaceEdgesBox = nullptr;
  QCheckBox* FlipWaterlinesBox = nullptr;
  QCheckBox* FlipSectionsBox = nullptr;
  TZtGraphColorBox* GridColorBox = nullptr;
  TZtGraphColorBox* WaterlineColorBox = nullptr;
  TZtGraphColorBox* StationColorBox = nullptr;
  TZtGraphColorBox* ButtockColorBox = nullptr;
  TZtGraphColorBox* SurfaceColorBox = nullptr;
  QDoubleSpinBox* GridTextSizeEdit = nullptr;
  QDoubleSpinBox* ContourTextSizeEdit = nullptr;
  QRadioButton* LayoutButtons[4] = {nullptr, nullptr, nullptr, nullptr};
  QDoubleSpinBox* ViewGapEdit = nullptr;
  QDoubleSpinBox* ReflectEdit = nullptr;
  QComboBox* QualityBox = nullptr;
  QTreeWidget* CurveTree = nullptr;
  TStationGroup Stations[3];

private:
  void BuildControls();
  void ConnectControls();
  // The controls shown from the plan (no change goes back while they are set).
  void SetControls();
  void UpdateEnabled();
  void FillCurves();
  void FillStations(TStationKind AKind);
  void Changed();
  void AddStations(TStationKind AKind);
  void DeleteStations(TStationKind AKind);
  void PolylineLinesPlan();
  void ExportToDxf();
  void Print();

  TLinesPlanSession FSession;
  bool FSetting = false;
  bool FStored = false;
  bool FMouseDown = false;
};

// The window over the entity, shown modally; installed as the way "cmdLinesPlan" shows a plan.
void ShowLinesPlanWindow(TGeoLinesPlan& AEntity);
// ABackColor gives the application's background colour the view takes.
void RegisterLinesPlanForm(std::function<TColor()> ABackColor);

} // namespace hulvane
