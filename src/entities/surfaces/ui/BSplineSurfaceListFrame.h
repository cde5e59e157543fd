#pragma once
// The side panel of the B-spline surface list: name and colour and the view options (patch
// surfaces, contours, patch outlines, normals, mirrored) with the contour setup.
#include <QWidget>

#include "entities/surfaces/GeoBSurfList.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;

class TBSplineSurfaceListFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TBSplineSurfaceListFrame(TGeoBSurfList* ASurface, QWidget* AParent = nullptr);
  ~TBSplineSurfaceListFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FSurface = nullptr; }
  TGeoBSurfList* Surface() const { return FSurface; }

  QLabel* EntityClass = nullptr;
  QGroupBox* NameGroup = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* ViewGroup = nullptr;
  QCheckBox* SurfacesCheck = nullptr;
  QCheckBox* ContoursCheck = nullptr;
  QCheckBox* OutlinesCheck = nullptr;
  QCheckBox* NormalsCheck = nullptr;
  QCheckBox* MirroredCheck = nullptr;
  QPushButton* ContoursButton = nullptr;

private:
  TGeoBSurfList* FSurface;
  bool FUpdating = false;
};

// Installs the frame with the core's frame registry.
void RegisterBSplineSurfaceListFrame();

} // namespace hulvane
