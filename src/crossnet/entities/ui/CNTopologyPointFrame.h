#pragma once
// The side panel of a Crossnet point: name and colour, and a grid of its X, Y and Z with the
// evaluated value and the formula of each. Only the formulas can be typed; the value column
// shows the evaluation again at the next refresh.
#include <QWidget>

#include <string>

#include "model/Geometry.h"

class QLabel;
class QLineEdit;

namespace hulvane {

class TGeoCNTopologyPoint;
class TZtColorPanel;
class TZtGrid;

class TCNTopologyPointFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCNTopologyPointFrame(TGeoCNTopologyPoint* AEntity, QWidget* AParent = nullptr);
  ~TCNTopologyPointFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // The value column only.
  void UpdatePoints();
  // A typed cell: a formula in column 2 of rows 1 to 3; anything else changes nothing.
  void EditCell(int ACol, int ARow, const std::string& AText);

  QLabel* EntityClass = nullptr;
  QLineEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  TZtGrid* ZtGrid1 = nullptr;

private:
  TGeoCNTopologyPoint* FEntity;
  bool FUpdating = false;
};

// Installs the frame's factory ("TCNTopologyPointFrame").
void RegisterCNTopologyPointFrame();

} // namespace hulvane
