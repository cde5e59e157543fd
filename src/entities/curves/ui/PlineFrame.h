#pragma once
// The side panel of a curve entity: name and colour, the curve order of a B-spline, and the grid
// of its points (row r shows point r - 1) with insert, fill, delete and copy actions.
#include <QWidget>

#include "entities/curves/GeoCustomPLine.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtGrid;
struct TPointRowControls;
struct TZtGridRect;

class TPlineFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TPlineFrame(TGeoCustomPLine* AEntity, QWidget* AParent = nullptr);
  ~TPlineFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // During a drag: the rows of the selected points, then the actions.
  void UpdatePoints();
  // Enables the actions for the grid's selected range.
  void UpdateActions();
  TGeoCustomPLine* Entity() const { return FEntity; }

  // The actions of the buttons and the grid's menu.
  void InsAboveButClick();
  void InsBelowButClick();
  void DelRowButClick();
  void FloodValueButClick();
  void CopyButClick();
  void CopyValuesCoordinateClick();
  // A B-spline's order chosen in the list (index 0 is order 2).
  void OrderChanged(int Index);

  QLabel* EntityClass = nullptr;
  QGroupBox* ZtGroupBox1 = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* CurveOrderGroupBox = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QGroupBox* ZtGroupBox2 = nullptr;
  QToolButton* InsAboveBut = nullptr;
  QToolButton* InsBelowBut = nullptr;
  QToolButton* FloodValueBut = nullptr;
  QToolButton* DelRowBut = nullptr;
  QToolButton* CopyBut = nullptr;
  TZtGrid* ZtGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* InsertAboveItem = nullptr;
  QAction* InsertBelowItem = nullptr;
  QAction* DeleteItem = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;
  QAction* CopyValueItem = nullptr;

private:
  void SelectRange(const TZtGridRect& Range);
  void WriteRow(int Index);
  TPointRowControls RowControls();

  TGeoCustomPLine* FEntity;
  bool FUpdating = false;
};

// Installs the frame with the core's frame registry.
void RegisterPlineFrame();

} // namespace hulvane
