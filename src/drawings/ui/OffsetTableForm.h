#pragma once
// The table of offsets window: the station positions of the three families beside a view of the
// surface with its station curves, the three offset grids, and the vazi rizu (the report) with its
// style. The window only shows and forwards: what the stations, grids, flips and report come to is
// TTableOfOffsetsSession's. Closing the window, however it closes, stores the table in the
// document's entity.
#include <QDialog>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

#include "drawings/GTableOfOffsets.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
class QToolBar;

namespace hulvane {

class TOpenGLViewWidget;
class TZtColorPanel;
class TZtGrid;
class TZtStatusBar;

class TOffsetTableForm : public QDialog {
public:
  explicit TOffsetTableForm(QWidget* AParent = nullptr);
  ~TOffsetTableForm() override;

  // Initialises the working table from the entity (a reopened table is measured and shown at
  // once). Raises when the entity's surface cannot be measured.
  void LoadEntity(TGeoTableOfOffsets& AEntity);
  TTableOfOffsetsSession& Session() { return FSession; }
  TTableOfOffsets& Table() { return FSession.Table(); }
  // The preview file; it goes with the window.
  const std::string& PreviewFileName() const { return FTempFileName; }

  // Stores the table once, whichever way the window closes.
  void done(int Result) override;

  // The pages in order.
  enum TPage { pgIntersections, pgWaterlinesOnSections, pgButtocksOnSections, pgButtocksOnWaterlines, pgVaziRizu };
  // The station families in the order of their groups: sections, waterlines, buttocks.
  struct TStationGroup {
    QListWidget* List = nullptr;
    QPushButton* Add = nullptr;
    QPushButton* Delete = nullptr;
    QPushButton* DeleteAll = nullptr;
    QPushButton* CopyFromContours = nullptr;
    QPushButton* CopyFromFrames = nullptr; // sections only
  };

  QToolBar* OrganiseBar = nullptr;
  QToolBar* OutputBar = nullptr;
  QToolBar* GenerateBar = nullptr;
  QToolBar* ViewingBar = nullptr;
  QAction* FlipTableAction = nullptr;
  QAction* ReverseButtockWaterlineAction = nullptr;
  QAction* CopyAction = nullptr;
  QAction* PrintAction = nullptr;
  QAction* PrintPreviewAction = nullptr;
  QAction* PrintSettingsAction = nullptr;
  QAction* SaveAction = nullptr;
  QAction* GenerateOffsetsAction = nullptr;
  QAction* ZoomAction = nullptr;
  QAction* PanAction = nullptr;
  QAction* RotateViewAction = nullptr;
  QAction* ZoomAllAction = nullptr;
  QAction* SectionsViewAction = nullptr;
  QAction* WaterlinesViewAction = nullptr;
  QAction* ButtocksViewAction = nullptr;
  QTabWidget* Pages = nullptr;
  TStationGroup Stations[3];
  TOpenGLViewWidget* View = nullptr;
  TZtGrid* Grids[TableOfOffsetsGridPages] = {nullptr, nullptr, nullptr};
  QTextBrowser* Browser = nullptr;
  TZtStatusBar* StatusBar = nullptr;
  // The vazi rizu's style controls.
  QFontComboBox* TypefaceBox = nullptr;
  QComboBox* FontStyleBox = nullptr;
  QSpinBox* FontSizeEdit = nullptr;
  TZtColorPanel* BorderColorPanel = nullptr;
  TZtColorPanel* HeaderColorPanel = nullptr;
  TZtColorPanel* CellColorPanel = nullptr;
  QCheckBox* AlternateBox = nullptr;
  TZtColorPanel* AlternateColorPanel = nullptr;
  QSpinBox* ColumnsEdit = nullptr;
  QCheckBox* BreakAfterGroupBox = nullptr;
  QCheckBox* BreakAfterTableBox = nullptr;
  QSpinBox* TablesPerBreakEdit = nullptr;
  QCheckBox* SeparateStyleSheetBox = nullptr;
  QPushButton* ApplyButton = nullptr;
  QPushButton* StylesButton = nullptr;
  QMenu* StylesMenu = nullptr;

private:
  void BuildControls();
  QWidget* BuildIntersectionsPage();
  QWidget* BuildVaziRizuPage();
  void ConnectStyleControls();
  void ConnectActions();
  // The style controls shown from the table's style (no change goes back while they are set).
  void SetStyleControls();
  void StyleChanged();
  void StyleMenuDone();
  void FillStations(int AFamily);
  void StationsEdited(int AFamily);
  void AddStations(int AFamily);
  void DeleteStations(int AFamily);
  void PageChanged(int APage);
  void GenerateAndShow();
  void ShowOffsets();
  void ShowGrid(int AGridPage);
  void ShowPageCaptions();
  void UpdatePreview();
  void UpdateActions();
  TZtGrid* CurrentGrid() const;
  void CopyPage();
  void PrintPage();
  void PreviewPage();
  void SaveReport();

  TTableOfOffsetsSession FSession;
  QTemporaryDir FTempFolder;
  std::string FTempFileName;
  bool FSetting = false;
  bool FStored = false;
};

// The window over the entity, shown modally; installed as the way "cmdCreateTableOfOffsets" shows
// a table.
void ShowTableOfOffsetsWindow(TGeoTableOfOffsets& AEntity);
// ABackColor gives the application's background colour the view takes.
void RegisterTableOfOffsetsForm(std::function<TColor()> ABackColor);

} // namespace hulvane
