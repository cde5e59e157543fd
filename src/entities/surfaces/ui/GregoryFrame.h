#pragma once
// The side panel of the Gregory patch: name and colour, the grid of the 20 control points (typed,
// filled, copied and pasted) and the view options.
#include <QWidget>

#include "entities/surfaces/GeoGregorySurface.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtGrid;
struct TZtGridRect;

class TGregoryFrame : public QWidget, public IGeometryEditFrame, public IGregoryEditFrame {
public:
  explicit TGregoryFrame(TGeoGregorySurface* AEntity, QWidget* AParent = nullptr);
  ~TGregoryFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // The rows of the selected points rewritten (during a drag).
  void UpdatePoints() override;
  TGeoGregorySurface* Entity() const { return FEntity; }

  void FloodValueButClick();
  void CopyValuesCoordinateClick();

  QLabel* EntityClass = nullptr;
  QGroupBox* NameGroup = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* PointsGroup = nullptr;
  QToolButton* FloodValueBut = nullptr;
  QToolButton* CopyBut = nullptr;
  TZtGrid* ZtGrid1 = nullptr;
  QGroupBox* ViewGroup = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox5 = nullptr;
  QCheckBox* CheckBox22 = nullptr;
  QPushButton* ContoursButton = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;
  QAction* CopyValueItem = nullptr;

private:
  void WriteRow(int Index);
  void SelectRange(const TZtGridRect& Range);
  void UpdateActions();

  TGeoGregorySurface* FEntity;
  bool FUpdating = false;
};

// Installs the frame with the core's frame registry.
void RegisterGregoryFrame();

} // namespace hulvane
