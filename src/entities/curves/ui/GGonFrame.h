#pragma once
// The side panel of the polygon list: name and colour, the grid of the shared points of the
// selected polygons (a point shared by several corners is labelled with their count), fill and
// copy commands, and the view switches (contours, faces, normals, mirrored).
#include <QWidget>

#include "entities/curves/GeoPGonlist.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtGrid;
struct TZtGridRect;

class TGGonFrame : public QWidget, public IGeometryEditFrame, public IGGonFrame {
public:
  explicit TGGonFrame(TGeoPGonlist* AEntity, QWidget* AParent = nullptr);
  ~TGGonFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  void UpdatePoints() override;
  TGeoPGonlist* Entity() const { return FEntity; }

  // The fill commands: the coordinate of the grid's column (1 X, 2 Y, else Z), the value proposed.
  void FillClick(bool AFromFocusedCell);
  void SetupContoursClick();

  QLabel* EntityClass = nullptr;
  QGroupBox* NameGroup = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* PointsGroup = nullptr;
  QToolButton* CopyButton = nullptr;
  QToolButton* FillButton = nullptr;
  TZtGrid* ZtGrid1 = nullptr;
  QGroupBox* ViewGroup = nullptr;
  QToolButton* SetupContoursButton = nullptr;
  QCheckBox* ContoursBox = nullptr;
  QCheckBox* PolygonsBox = nullptr;
  QCheckBox* NormalsBox = nullptr;
  QCheckBox* MirroredBox = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;
  QAction* CopyValueItem = nullptr;

private:
  void WriteRow(int Index, bool ALabel);
  void SelectRange(const TZtGridRect& Range);

  TGeoPGonlist* FEntity;
  bool FUpdating = false;
};

// "3" for a point of one corner, "3 (x2)" for a point shared by two.
std::string SharedPointRowLabel(int AIndex, int ACorners);

void RegisterGGonFrame();

} // namespace hulvane
