#pragma once
// The side panels of the developable surface (TDevelopableSurfaceFrame) and of its creator
// (TCreateDevelopableSurfaceFrame).
#include <QGroupBox>
#include <QWidget>
#include <functional>

#include "entities/surfaces/GeoDevelopableSurface.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;

namespace hulvane {

class TSurfaceNameGroup;

// What "Analyse Surface Construction" opens on the entity's surface; installed with the analysis
// window. Without it the button is disabled.
std::function<void(TDevelopableSurface&)>& DevelopableSurfaceAnalysisHook();

class TDevelopableSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TDevelopableSurfaceFrame(TGeoDevelopableSurface* AEntity, QWidget* AParent = nullptr);
  ~TDevelopableSurfaceFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override;

  TSurfaceNameGroup* NameGroup = nullptr;
  QGroupBox* CurvesGroup = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QGroupBox* ViewGroup = nullptr;
  QPushButton* ContoursButton = nullptr;
  QCheckBox* ContoursBox = nullptr;
  QCheckBox* RulingsBox = nullptr;
  QCheckBox* OutlineBox = nullptr;
  QCheckBox* MirroredBox = nullptr;
  QCheckBox* ShadeBox = nullptr;
  QGroupBox* DebugGroup = nullptr;
  QPushButton* AnalyseButton = nullptr;

private:
  TGeoDevelopableSurface* FEntity;
  bool FUpdating = false;
};

class TCreateDevelopableSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateDevelopableSurfaceFrame(TGeoCreateDevelopableSurface* ACreator, QWidget* AParent = nullptr);
  ~TCreateDevelopableSurfaceFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QGroupBox* CurvesGroup = nullptr;
  QToolButton* PickButton1 = nullptr;
  QToolButton* PickButton2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QGroupBox* CreateGroup = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoCreateDevelopableSurface* FCreator;
  bool FUpdating = false;
};

// Installs both panels with the core's frame registry.
void RegisterDevelopableSurfaceFrames();

} // namespace hulvane
