#pragma once
// The side panel of a Crossnet curve: name and colour, the grid of the curve's points (points
// linked to another node shown in blue), the location plane with its parameter, the surface
// tangent ribbon type and the two curve options.
#include <QWidget>

#include <array>

#include "model/Geometry.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TGeoCNCurve;
class TZtColorPanel;
class TZtEdit;
class TZtGrid;
class TZtSpinEdit;
struct TPointRowControls;
struct TZtGridRect;

class TCNCurveFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCNCurveFrame(TGeoCNCurve* AEntity, QWidget* AParent = nullptr);
  ~TCNCurveFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // The coordinates and their colours of every point row, and the plane's spin value.
  void UpdatePoints();
  // Enables the point actions for a selected range of the grid.
  void UpdateActions(const TZtGridRect& ARange);
  TGeoCNCurve* Entity() const { return FEntity; }

  // Handlers, callable by tests.
  void InsAboveButClick();
  void InsBelowButClick();
  void DelRowButClick();
  void FloodValueButClick();
  void CopyButClick();
  void CopyValuesCoordinateClick();
  void PlaneClick(int ATag);
  void NoLocationSurfaceClick();
  void RibbonClick(int ATag);
  void SpinChange();

  QLabel* EntityClass = nullptr;
  QGroupBox* ZtGroupBox1 = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* ZtGroupBox2 = nullptr;
  QToolButton* InsAboveBut = nullptr;
  QToolButton* InsBelowBut = nullptr;
  QToolButton* FloodValueBut = nullptr;
  QToolButton* DelRowBut = nullptr;
  QToolButton* CopyBut = nullptr;
  TZtGrid* ZtGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* InsertRowAbove1 = nullptr;
  QAction* InsertRowBelow1 = nullptr;
  QAction* DeletePoints1 = nullptr;
  QAction* CopySelection1 = nullptr;
  QAction* Paste1 = nullptr;
  QAction* CopyValuesCoordinate = nullptr;
  QGroupBox* ZtGroupBox4 = nullptr;
  QLabel* Label1 = nullptr;
  // RBPlaneX, RBPlaneY, RBPlaneZ, RBPlaneRoll, RBPlanePitch, RBPlaneYaw: tags 1 to 6.
  std::array<QRadioButton*, 6> PlaneButtons{};
  QLabel* Label4 = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  QRadioButton* RBNoLocationSurface = nullptr;
  QGroupBox* ZtGroupBox3 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label5 = nullptr;
  // The ribbon-tangent buttons by tag: index 0 is tag 10 (RBrtcNone), index 12 tag 22 (RbRelaxedZOut).
  std::array<QRadioButton*, 13> RibbonButtons{};
  QCheckBox* CheckBox3 = nullptr;
  QGroupBox* ZtGroupBox5 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;

private:
  void WriteRow(int Index);
  void SelectRange(const TZtGridRect& ARange);
  TPointRowControls RowControls();

  TGeoCNCurve* FEntity;
  QButtonGroup* FPlaneGroup = nullptr;
  QButtonGroup* FRibbonGroup = nullptr;
  bool FUpdating = false;
};

// Installs the frame's factory ("TCNCurveFrame").
void RegisterCNCurveFrame();

} // namespace hulvane
