#pragma once
// The side panel of a Crossnet surface: name and colour, the curves that define the surface, the
// patch generation options (four presets or custom settings), the view switches and debugging
// overlays, a grid of the coordinates of every edit point, and the manifold debugging window.
#include <QWidget>

#include <array>

#include "crossnet/entities/CNSurfaceFrameRules.h"
#include "model/Geometry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TGeoCNSurface;
class TZtColorPanel;
class TZtGrid;
struct TZtGridRect;

class TCNSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCNSurfaceFrame(TGeoCNSurface* ASurface, QWidget* AParent = nullptr);
  ~TCNSurfaceFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FSurface = nullptr; }
  void UpdateCustomOptions();
  void UpdateDrawOptions();
  // The coordinates and their colours only.
  void UpdatePoints();
  TGeoCNSurface* Surface() const { return FSurface; }

  // Handlers, callable by tests.
  void PresetClick(TCNSurfacePreset APreset);
  void PatchTypeChange(int AIndex);
  void OptionClick(int AOption, bool AChecked);
  void DrawOptionsClick();
  void DeleteCurvesClick();
  // The add-curve popup rebuilt from the owner list.
  void RebuildAddMenu();

  QLabel* EntityClass = nullptr;
  QLineEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QListWidget* CurveList = nullptr;
  QPushButton* AddButton = nullptr;
  QToolButton* DeleteButton = nullptr;
  QMenu* AddMenu = nullptr;
  std::array<QRadioButton*, 5> PresetButtons{};
  QComboBox* PatchTypeList = nullptr;
  // "Join Adjacent Curve Edges", "Force Bezier Edges", "Allow Triangle Patches", "Use Regular
  // Subdivision", "Use Irregular Subdivision", "Linear Tangent Interpolation".
  std::array<QCheckBox*, 6> OptionBoxes{};
  QPushButton* SetupContoursButton = nullptr;
  QCheckBox* ContoursBox = nullptr;
  QCheckBox* SurfacesBox = nullptr;
  QCheckBox* OutlinesBox = nullptr;
  QCheckBox* MirroredBox = nullptr;
  std::array<QCheckBox*, 14> OverlayBoxes{};
  TZtGrid* Grid = nullptr;
  QMenu* GridMenu = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;
  QToolButton* CopyButton = nullptr;
  QPushButton* DebugButton = nullptr;

private:
  void ChangeOptions(const TCNSurfaceGenerationOptions& AOptions);
  void WritePointRow(int Index);
  void SelectRange(const TZtGridRect& Range);

  TGeoCNSurface* FSurface;
  bool FUpdating = false;
};

// Installs the frame's factory ("TCNSurfaceFrame") and the manifold window for DebugManifold.
void RegisterCNSurfaceFrames();

} // namespace hulvane
