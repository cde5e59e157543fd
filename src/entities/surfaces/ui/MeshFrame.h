#pragma once
// The side panel of a control-net surface: name and colour, the edit mode (whole net, one U line,
// one V line) with the picture of the net for choosing or inserting lines, the grid of the edit
// line's points, and the view options.
#include <QWidget>

#include "entities/surfaces/GeoMesh.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace hulvane {

class TMeshEditSelector;
class TZtColorPanel;
class TZtEdit;
class TZtGrid;
struct TZtGridRect;

// The frame's own mode: a click in the net picture chooses a line or inserts one.
enum TSurfEditMode : uint8_t { emNormal, emAddV, emAddU };

class TMeshFrame : public QWidget, public IGeometryEditFrame, public IMeshEditFrame {
public:
  explicit TMeshFrame(TGeoCustomMesh* AEntity, QWidget* AParent = nullptr);
  ~TMeshFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  void UpdatePoints() override;
  TSurfEditMode EditMode() const { return FEditMode; }
  void SetEditMode(TSurfEditMode Value);
  TGeoCustomMesh* Entity() const { return FEntity; }

  // The handlers of the buttons and the picture.
  void EntityEditMode(TEditMode AMode);
  void MeshSelected(int GridIndex, int InsertIndex);
  void FloodValueButClick();
  void CopyValuesCoordinateClick();
  // The orders 2 .. n of a direction with n points; the selected item is the order's.
  static void FillOrderComboBox(QComboBox* ABox, int ANumPoints, int AOrder);
  // An order box changed (ADirection ttU or ttV) on a B-spline net.
  void OrderChange(TTType ADirection, int AItemIndex);

  QLabel* EntityClass = nullptr;
  QGroupBox* NameGroup = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* SelectionGroup = nullptr;
  QToolButton* UVBut = nullptr;
  QToolButton* UBut = nullptr;
  QToolButton* VBut = nullptr;
  QToolButton* SubDivU = nullptr;
  QToolButton* SubDivV = nullptr;
  QToolButton* AddUBut = nullptr;
  QToolButton* AddVBut = nullptr;
  QToolButton* DelBut = nullptr;
  TMeshEditSelector* MeshEditSelector1 = nullptr;
  QGroupBox* PointsGroup = nullptr;
  QToolButton* FloodValueBut = nullptr;
  QToolButton* GridUBut = nullptr;
  QToolButton* GridVBut = nullptr;
  QToolButton* DecEditT = nullptr;
  QToolButton* IncEditT = nullptr;
  QToolButton* CopyBut = nullptr;
  TZtGrid* ZtGrid1 = nullptr;
  QGroupBox* BSplineGroup = nullptr;
  QLabel* OrderLabel = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QGroupBox* ViewGroup = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox5 = nullptr;
  QCheckBox* CheckBox22 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* ContoursButton = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;
  QAction* CopyValueItem = nullptr;

private:
  void WriteRow(int Index);
  void SelectRange(const TZtGridRect& Range);
  void UpdateActions();
  void StopGridEditing();

  TGeoCustomMesh* FEntity;
  TSurfEditMode FEditMode = emNormal;
  bool FUpdating = false;
};

// Installs the frame with the core's frame registry.
void RegisterMeshFrame();

} // namespace hulvane
