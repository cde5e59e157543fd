#pragma once
// The side panels of the circle (name and colour, the centre's row, the radius) and of the arc
// (name and colour, the rows of its start, middle and end points).
#include <QWidget>

#include "entities/curves/GeoCircle.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtGrid;
class TZtSpinEdit;
struct TZtGridRect;

class TCircleFrame : public QWidget, public IGeometryEditFrame, public ICircularEditFrame {
public:
  explicit TCircleFrame(TGeoCircle* AEntity, QWidget* AParent = nullptr);
  ~TCircleFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // During a drag: the centre cells and the radius.
  void UpdatePoints() override;
  TGeoCircle* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  QGroupBox* ZtGroupBox1 = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* ZtGroupBox2 = nullptr;
  TZtGrid* ZtGrid1 = nullptr;
  QGroupBox* ZtGroupBox3 = nullptr;
  QLabel* Label1 = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;

private:
  void WriteCentre();
  void SelectRange(const TZtGridRect& Range);

  TGeoCircle* FEntity;
  bool FUpdating = false;
};

class TArcFrame : public QWidget, public IGeometryEditFrame, public ICircularEditFrame {
public:
  explicit TArcFrame(TGeoArc* AEntity, QWidget* AParent = nullptr);
  ~TArcFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // During a drag: the rows of the selected points.
  void UpdatePoints() override;
  TGeoArc* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  QGroupBox* ZtGroupBox1 = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* ZtGroupBox2 = nullptr;
  TZtGrid* ZtGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;

private:
  void WriteRow(int Index);
  void SelectRange(const TZtGridRect& Range);

  TGeoArc* FEntity;
  bool FUpdating = false;
};

// Installs both frames with the core's frame registry.
void RegisterCircleFrames();

} // namespace hulvane
