#pragma once
// The modal window that inspects how a developable surface is built: its own 3D view of a copy of
// the surface, switches for the raw construction and for every drawing of its representation, the
// ruling through the curve point nearest the mouse ("Select on Line" with the left button held),
// contour setup, and opening and saving the surface's own text file. Nothing done here changes
// the document.
#include <QDialog>
#include <memory>
#include <string>

#include "entities/surfaces/DevelopableSurfaceRepresentation.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QToolBar;

namespace hulvane {

class TOpenGLViewWidget;

class TDevelopableSurfaceAnalysisForm : public QDialog {
public:
  explicit TDevelopableSurfaceAnalysisForm(QWidget* AParent = nullptr);
  ~TDevelopableSurfaceAnalysisForm() override;

  // Works on a copy of the surface (regenerated from its curves) and zooms to it.
  void SetSurface(const TDevelopableSurface& ASurface);
  TDevelopableSurface* Surface() const { return FSurface.get(); }
  TDevelopableSurfaceAnalytics* Analytics() const { return FAnalytics.get(); }
  // The surface file read into the window; false (with the reader's message shown) when it holds
  // no surface. A file with neither a surface block nor two curves changes nothing.
  bool OpenFile(const std::string& AFileName);
  void SaveFile(const std::string& AFileName);
  // Shows the options on the check boxes and enables the dependent ones.
  void UpdateActions();

  TOpenGLViewWidget* View = nullptr;
  QToolBar* ToolBar = nullptr;
  QAction* OpenAction = nullptr;
  QAction* SaveAction = nullptr;
  QAction* SelectAction = nullptr;
  QAction* ZoomAction = nullptr;
  QAction* PanAction = nullptr;
  QAction* RotateAction = nullptr;
  QAction* ZoomAllAction = nullptr;
  QAction* ZoomInAction = nullptr;
  QAction* ZoomOutAction = nullptr;
  QAction* ZoomWindowAction = nullptr;
  QAction* SectionAction = nullptr;
  QAction* ButtocksAction = nullptr;
  QAction* WaterlineAction = nullptr;
  QAction* PerspectiveAction = nullptr;
  QGroupBox* SurfaceGroup = nullptr;
  QGroupBox* RepresentationGroup = nullptr;
  QCheckBox* RawSurfaceBox = nullptr;
  QCheckBox* CurvesBox = nullptr;
  QCheckBox* NormalsBox = nullptr;
  QCheckBox* ExtensionsBox = nullptr;
  QCheckBox* OutlineBox = nullptr;
  QCheckBox* RepOutlineBox = nullptr;
  QCheckBox* RulingsBox = nullptr;
  QCheckBox* ShadeBox = nullptr;
  QCheckBox* ContoursBox = nullptr;
  QCheckBox* PolygonsBox = nullptr;
  QCheckBox* PolygonNormalsBox = nullptr;
  QCheckBox* RenderBox = nullptr;
  QCheckBox* MirroredBox = nullptr;
  QPushButton* ContoursButton = nullptr;

private:
  void ZoomToSurface();
  void AnalyticsChange();
  QCheckBox* OptionBox(QGroupBox* AGroup, const char* ACaption, TDevelopableSurfaceAnalyticsDrawOption AOption);

  std::unique_ptr<TDevelopableSurface> FSurface;
  std::unique_ptr<TDevelopableSurfaceAnalytics> FAnalytics;
  bool FUpdating = false;
};

// Shows the window modally on a copy of the surface.
void ExecuteDevelopableSurfaceAnalysis(const TDevelopableSurface& ASurface);
// Installs the window as what the entity panel's "Analyse Surface Construction" opens.
void RegisterDevelopableSurfaceAnalysis();

} // namespace hulvane
