#pragma once
// The modal window in which a user inspects a deviation analysis against its cloud: a view of
// its own showing the whole analysis, one patch or one analysis point, a toolbar of view,
// selection and analysis actions, and a side panel with what is drawn, the statistics of the
// selected patch or point and the shading settings. It works on the analysis and the dataset of
// the comparison that opened it and owns neither.
#include <memory>

#include <QDialog>

#include "pointcloud/analysis/SurfaceFitVisualisation.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QSpinBox;

namespace hulvane {

class TCloudPointManager;
class TOpenGLViewWidget;
class TZtColorPanel;
class TZtPopupProgress;

class TCloudPointAnalysisForm : public QDialog {
public:
  explicit TCloudPointAnalysisForm(QWidget* AParent = nullptr);
  ~TCloudPointAnalysisForm() override;

  // The analysis (with at least one mesh) and its dataset shown; one mesh opens in the patch view.
  void LoadObjects(TCloudPointManager& ACloudPoints, TSurfaceFitAnalysis& AAnalysis);
  void UpdateForm();
  void UpdateStatistics();
  TSurfaceFitVisualisation* Visualisation() const { return FVisualisation.get(); }

  QAction* RotateViewAction = nullptr;
  QAction* PanAction = nullptr;
  QAction* ZoomAction = nullptr;
  QAction* ZoomAllAction = nullptr;
  QAction* ZoomInAction = nullptr;
  QAction* ZoomOutAction = nullptr;
  QAction* ZoomRectangleAction = nullptr;
  QAction* ZoomPreviousAction = nullptr;
  QAction* SelectPatchPointAction = nullptr;
  QAction* PreviousPatchAction = nullptr;
  QAction* NextPatchAction = nullptr;
  QAction* VisualisePatchAction = nullptr;
  QAction* VisualisePointAction = nullptr;
  QAction* AnalyseSurfaceCloudAction = nullptr;
  QGroupBox* StatisticsGroup = nullptr;
  QLabel* StatisticCaptions[7] = {};
  QLabel* StatisticValues[7] = {};
  QComboBox* MeasureList = nullptr;
  QLabel* ToleranceCaption = nullptr;
  QDoubleSpinBox* ToleranceEdit = nullptr;
  QCheckBox* BandedCheck = nullptr;
  QLabel* BandsCaption = nullptr;
  QSpinBox* BandsEdit = nullptr;
  QComboBox* ColorModelList = nullptr;
  TZtColorPanel* Colour1Panel = nullptr;
  TZtColorPanel* Colour2Panel = nullptr;
  TOpenGLViewWidget* View = nullptr;

private:
  void UpdateActions();
  void ZoomToLevel();
  void ViewChanged();
  void VisualisePatch();
  void VisualisePoint();
  void StepPatch(int ADelta);
  void ClickInView(int X, int Y);

  std::unique_ptr<TZtPopupProgress> FProgress;
  TCloudPointManager* FCloudPoints = nullptr;
  TSurfaceFitAnalysis* FAnalysis = nullptr;
  std::unique_ptr<TSurfaceFitVisualisation> FVisualisation;
  bool FUpdating = false;
};

// Shows the window modally on the dataset and the analysis.
void ShowCloudPointAnalysis(TCloudPointManager& ACloudPoints, TSurfaceFitAnalysis& AAnalysis);

} // namespace hulvane
