#pragma once
// The side panels of the surface and mesh creators: TCreateBSurfaceFrame (net density, orders,
// presets, templates and their dimensions), TCreateMeshFrame (net density) and
// TPolylineSelectFrame (the polylines picked for a lofted mesh, with the note why it cannot be
// made yet).
#include <QWidget>

#include "entities/surfaces/GeoBSurfaceCreator.h"
#include "entities/surfaces/GeoCreateLoftedMesh.h"
#include "entities/surfaces/GeoMeshCreator.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TZtSpinEdit;

class TCreateBSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateBSurfaceFrame(TGeoBSurfaceCreator* ACreator, QWidget* AParent = nullptr);
  ~TCreateBSurfaceFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }
  TGeoBSurfaceCreator* Creator() const { return FCreator; }

  QLabel* EntityClass = nullptr;
  QGroupBox* DensityGroup = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  TZtSpinEdit* ZtSpinEdit2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QPushButton* LinearSurfaceButton = nullptr;
  QPushButton* CubicSurfaceButton = nullptr;
  QGroupBox* TemplateGroup = nullptr;
  QRadioButton* RadioButtons[5] = {};
  TZtSpinEdit* ZtSpinEdit3 = nullptr;
  TZtSpinEdit* ZtSpinEdit4 = nullptr;
  TZtSpinEdit* ZtSpinEdit5 = nullptr;
  QPushButton* GenerateSurfaceButton = nullptr;

private:
  // Counts and orders of a preset: both counts, both orders.
  void Preset(int ACount, int AOrder);
  TGeoBSurfaceCreator* FCreator;
  bool FUpdating = false;
};

class TCreateMeshFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateMeshFrame(TGeoMeshCreator* ACreator, QWidget* AParent = nullptr);
  ~TCreateMeshFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* DensityGroup = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  TZtSpinEdit* ZtSpinEdit2 = nullptr;

private:
  TGeoMeshCreator* FCreator;
  bool FUpdating = false;
};

class TPolylineSelectFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TPolylineSelectFrame(TGeoCreateLoftedMesh* ACreator, QWidget* AParent = nullptr);
  ~TPolylineSelectFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }
  // The names selected in the list leave the picks.
  void RemoveSelected();
  // The menu of the polylines not yet picked ("Add All" first when there are several).
  void FillAddMenu();

  QLabel* EntityClass = nullptr;
  QGroupBox* SelectGroup = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* AddButton = nullptr;
  QToolButton* RemoveButton = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QLabel* NoteLabel = nullptr;
  QMenu* AddMenu = nullptr;

private:
  TGeoCreateLoftedMesh* FCreator;
};

// Installs the creators' frames with the core's frame registry.
void RegisterSurfaceCreatorFrames();

} // namespace hulvane
