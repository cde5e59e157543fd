#pragma once
// The side panel of a polyline list: one polyline at a time as a point grid, stepping through
// the polylines, deleting one, and the list's display options; and the dialog that re-spaces the
// sections of a list by count or by spacing.
#include <QDialog>
#include <QWidget>

#include "entities/curves/GeoPList.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TMeshEditSelector;
class TZtColorPanel;
class TZtEdit;
class TZtGrid;
struct TPointRowControls;
struct TZtGridRect;

class TPlistFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TPlistFrame(TGeoPList* AEntity, QWidget* AParent = nullptr);
  ~TPlistFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // During a drag: the rows of the selected points.
  void UpdatePoints();
  void UpdateActions();
  TGeoPList* Entity() const { return FEntity; }

  void LeftButClick();
  void RightButClick();
  void SelectSection(int AIndex);
  // With at least four polylines the edit polyline goes; otherwise nothing happens.
  void DelButClick();
  void InsAboveButClick();
  void InsBelowButClick();
  void DelRowButClick();
  void FloodValueButClick();
  void CopyValuesCoordinateClick();
  void SetCell(int Row, int Column, double Value);

  QLabel* EntityClass = nullptr;
  QGroupBox* ZtGroupBox1 = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* ZtGroupBox2 = nullptr;
  QToolButton* InsAboveBut = nullptr;
  QToolButton* InsBelowBut = nullptr;
  QToolButton* FloodValueBut = nullptr;
  QToolButton* DelRowBut = nullptr;
  QToolButton* LeftBut = nullptr;
  QToolButton* RightBut = nullptr;
  QToolButton* CopyBut = nullptr;
  QToolButton* DelBut = nullptr;
  TMeshEditSelector* MeshEditSelector1 = nullptr;
  TZtGrid* ZtGrid1 = nullptr;
  QGroupBox* ViewGroup = nullptr;
  QPushButton* ContoursButton = nullptr;
  QCheckBox* CheckBox5 = nullptr;  // "Contours"
  QCheckBox* CheckBox6 = nullptr;  // "Compartment Representation"
  QCheckBox* CheckBox7 = nullptr;  // "Curve Direction"
  QCheckBox* CheckBox22 = nullptr; // "Mirrored"
  QMenu* PopupMenu1 = nullptr;
  QAction* InsertAboveItem = nullptr;
  QAction* InsertBelowItem = nullptr;
  QAction* DeleteItem = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;
  QAction* CopyValueItem = nullptr;

private:
  void SelectRange(const TZtGridRect& Range);
  void WriteRow(const TPolyline& ALine, int Index);
  void ContoursToggled(bool AChecked);
  void SetupContours();
  TPointRowControls RowControls();
  // Undo step and erase before, invalidate and draw after.
  template <typename F> void ChangeEditLine(F AChange);

  TGeoPList* FEntity;
  bool FUpdating = false;
};

// The section-spacing dialog: it changes the list given to LoadObject.
class TSectionForm : public QDialog {
public:
  explicit TSectionForm(QWidget* AParent = nullptr);
  void LoadObject(TPolylineList& APolylist);
  // Reads the edits (an unreadable one is focused and raises), re-spaces and accepts.
  void OkClick();

  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  TZtEdit* Edit1 = nullptr;
  TZtEdit* Edit2 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

private:
  TPolylineList* FPolylist = nullptr;
};

bool ExecuteSectionSpacingDialog(TPolylineList& APolylist);

// Installs the frame and the list's dialogs.
void RegisterPlistFrame();

} // namespace hulvane
