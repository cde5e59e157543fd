#pragma once
// The modal "Check Face Generation Process" window: the initial manifold of a surface's curve
// network in its own 3D view, with the face finder run at once or one step at a time, the
// candidate cycles of each step and the edges of the chosen cycle.
#include <QDialog>

#include <memory>

#include "crossnet/entities/CNManifoldCheck.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolBar;

namespace hulvane {

class TManifold;
class TOpenGLViewWidget;

class TManifoldCheckForm : public QDialog {
public:
  explicit TManifoldCheckForm(QWidget* AParent = nullptr);
  ~TManifoldCheckForm() override;

  void LoadObject(TManifold& AManifold);
  void ResetManifold();
  void ProcessManifold();
  void DebugManifold();
  // The enabled states and the spin edit's range from the check state and the options.
  void UpdateActions();
  TCNManifoldCheck& Check() { return FCheck; }

  TOpenGLViewWidget* View = nullptr;
  QToolBar* ViewControls = nullptr;
  QCheckBox* VerticesBox = nullptr;
  QCheckBox* VertexIdsBox = nullptr;
  QCheckBox* EdgesBox = nullptr;
  QCheckBox* FacesBox = nullptr;
  QCheckBox* SingleFaceBox = nullptr;
  QSpinBox* FaceSpin = nullptr;
  QPushButton* ResetButton = nullptr;
  QPushButton* ProcessButton = nullptr;
  QPushButton* StepButton = nullptr;
  QLabel* SelectedEdgeLabel = nullptr;
  QListWidget* CyclesList = nullptr;
  QListWidget* DetailsList = nullptr;

private:
  void PopulateCycles();
  void PopulateCycle(int ACycle);
  void Rerender();

  TCNManifoldCheck FCheck;
};

// Shows the manifold in the window, modally; the caller keeps the manifold.
void ShowManifoldCheck(TManifold& AManifold);

} // namespace hulvane
