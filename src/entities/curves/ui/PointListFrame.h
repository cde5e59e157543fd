#pragma once
// The side panel of the point list entity: name and colour, and the grid of its points (row r
// shows point r - 1) with add, delete and copy buttons and the grid's menu.
#include <QWidget>

#include "entities/curves/GeoPointList.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace hulvane {

class TZtColorPanel;
class TZtGrid;
struct TZtGridRect;

class TPointListFrame : public QWidget, public IGeometryEditFrame, public IPointListFrame {
public:
  explicit TPointListFrame(TGeoPointList* AEntity, QWidget* AParent = nullptr);
  ~TPointListFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  void UpdatePoints() override;
  TGeoPointList* Entity() const { return FEntity; }

  // Ends cell editing and appends a point at the origin.
  void AddButtonClick();
  // Deletes the point of the grid's current row (the list keeps at least two points).
  void DeleteSelectedPointsClick();

  QLabel* EntityClass = nullptr;
  QGroupBox* NameGroup = nullptr;
  QLineEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QGroupBox* PointsGroup = nullptr;
  QToolButton* AddButton = nullptr;
  QToolButton* DeleteButton = nullptr;
  QToolButton* CopyButton = nullptr;
  TZtGrid* Grid = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction* DeleteItem = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;

private:
  void WriteRow(int Index);
  void SelectRange(const TZtGridRect& Range);
  void EnableActions(bool AEnabled);

  TGeoPointList* FEntity;
  bool FUpdating = false;
};

void RegisterPointListFrame();

} // namespace hulvane
