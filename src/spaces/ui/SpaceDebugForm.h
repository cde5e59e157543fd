#pragma once
// The modal "Space Modelling 2D Debug" window: the stages a division recorded while it rebuilt
// (the boundary before each boolean step, the tool and the result) listed and drawn over the
// division's outline in a 3D view of its own.
#include <QDialog>

class QAction;
class QCheckBox;
class QListWidget;
class QToolBar;

namespace hulvane {

class IGraphics;
class TOpenGLViewWidget;
class TSpaceDivision;
class TSpaceModellingStage;

class TSpaceDebugForm : public QDialog {
public:
  explicit TSpaceDebugForm(QWidget* AParent = nullptr);
  ~TSpaceDebugForm() override;

  // One "Stage n" row per recorded stage of the division (not owned; it must outlive the form).
  void LoadDivision(TSpaceDivision* ASpaceDivision);
  // The stage of the selected row, or nullptr when no row is selected.
  TSpaceModellingStage* SelectedStage() const;
  // The division's outline in grey, then over it in white the selected stage's parts that are
  // ticked.
  void Redraw(IGraphics& View);

  QToolBar* ToolBar1 = nullptr;
  QAction* ZoomInAction = nullptr;
  QAction* ZoomOutAction = nullptr;
  QAction* ZoomPreviousAction = nullptr;
  QAction* ZoomAllAction = nullptr;
  QAction* ZoomAction = nullptr;
  QAction* ZoomWindowAction = nullptr;
  QAction* PanAction = nullptr;
  QAction* RotateAction = nullptr;
  QListWidget* ListBox1 = nullptr;
  QCheckBox* CheckBox1 = nullptr; // "Draw Initial State"
  QCheckBox* CheckBox2 = nullptr; // "Draw Tool"
  QCheckBox* CheckBox3 = nullptr; // "Draw Result"
  TOpenGLViewWidget* OpenGLView1 = nullptr;

private:
  TSpaceDivision* FDivision = nullptr; // not owned
};

// Rebuilds the division recording its stages, shows them in the window modally, and stops the
// recording again when the window is closed.
void ShowSpaceDebug(TSpaceDivision& ADivision);

} // namespace hulvane
