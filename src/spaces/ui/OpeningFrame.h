#pragma once
// The side panel of an opening: name and colour; the points of one section at a time, with the
// section picker and the steps to the previous and next section; the two sides of the connection
// and its direction; the collapse head and the opening time.
#include <QWidget>

#include "model/Geometry.h"

class QComboBox;
class QGroupBox;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace hulvane {

class TGeoOpening;
class TZtColorPanel;

class TOpeningFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TOpeningFrame(TGeoOpening* AOpening, QWidget* AParent = nullptr);
  ~TOpeningFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FOpening = nullptr; }

  QLineEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QGroupBox* PointsGroup = nullptr;
  QComboBox* SectionSelector = nullptr;
  QPushButton* PreviousButton = nullptr;
  QPushButton* NextButton = nullptr;
  QPushButton* InsertAboveButton = nullptr;
  QPushButton* InsertBelowButton = nullptr;
  QPushButton* DeletePointButton = nullptr;
  QPushButton* DeleteSectionButton = nullptr;
  QPushButton* SetCoordinateButton = nullptr;
  // The grid's menu.
  QMenu* PopupMenu = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;
  QAction* CopyGridItem = nullptr;
  QAction* CopyValueItem = nullptr;
  QTableWidget* PointGrid = nullptr;
  QComboBox* GroupABox = nullptr;
  QComboBox* GroupBBox = nullptr;
  QRadioButton* AtoBButton = nullptr;
  QRadioButton* BtoAButton = nullptr;
  QRadioButton* BothButton = nullptr;
  QLineEdit* CollapseHeadEdit = nullptr;
  QLineEdit* OpeningTimeEdit = nullptr;

private:
  void FillSides();
  void ChooseSide(bool ASideA, const QString& AText);
  void EditCell(int ARow, int AColumn);
  void InsertPoint(bool ABelow);
  void DeletePoint();
  void DeleteSection();
  void UpdateActions();
  // The grid's cell texts of those rows and columns, tabs between cells, CR LF between rows.
  QString CellsText(int ATop, int ABottom, int ALeft, int ARight) const;
  void CopySelectedPoints();
  void Paste();
  // The focused cell's coordinate: straight from the cell, or through the fill dialog.
  void FillCoordinate(bool AFromDialog);

  TGeoOpening* FOpening;
  bool FUpdating = false;
};

// Installs the frame's factory ("TOpeningFrame").
void RegisterOpeningFrame();

} // namespace hulvane
