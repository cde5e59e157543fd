#pragma once
// The side panels of the surface sets and their creators: the union's and the group's panel
// (name and colour, view options, the member surfaces), the loft fit's panel (its definitions and
// fit settings with "Generate", its construction drawing options, view options), the panel of
// the group and union creators (the picked surfaces and the build button) and the panel of the
// loft-fit creator. Every refresh sets the controls without running their handlers.
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "model/Geometry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace hulvane {

class TGeoCNSurfaceLoftFit;
class TGeoCNSurfaceLoftFitCreator;
class TGeoCNSurfaceSelector;
class TGeoCNSurfaceSet;
class TZtColorPanel;
class TZtGroupBox;
class TZtSpinEdit;

// The "View Options" group of the three set panels.
class TCNSurfaceSetViewOptions {
public:
  // Builds the group into the layout; the handlers act on the entity AEntity gives.
  TCNSurfaceSetViewOptions(QWidget* AFrame, QVBoxLayout* ALayout, std::function<TGeoCNSurfaceSet*()> AEntity);
  // The four boxes from the entity, their handlers not run.
  void Update(TGeoCNSurfaceSet& AEntity);

  QGroupBox* Group = nullptr;
  QPushButton* SetupContoursButton = nullptr;
  QCheckBox* ContoursBox = nullptr;
  QCheckBox* SurfacesBox = nullptr;
  QCheckBox* OutlinesBox = nullptr;
  QCheckBox* MirroredBox = nullptr;
};

// The panel of a union or a group: the two differ in their header only.
class TCNSurfaceMembersFrame : public QWidget, public IGeometryEditFrame {
public:
  TCNSurfaceMembersFrame(TGeoCNSurfaceSet* AEntity, const char* AHeader, QWidget* AParent);
  ~TCNSurfaceMembersFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // Handlers, callable by tests.
  void DeleteMembersClick();
  // The add popup rebuilt from the owner list: every entity whose data can join the set.
  void RebuildAddMenu();

  QLabel* Header = nullptr;
  QLineEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  TCNSurfaceSetViewOptions* ViewOptions = nullptr;
  QPushButton* AddButton = nullptr;
  QToolButton* DeleteButton = nullptr;
  QListWidget* MemberList = nullptr;
  QMenu* AddMenu = nullptr;

private:
  TGeoCNSurfaceSet* FEntity;
  std::unique_ptr<TCNSurfaceSetViewOptions> FViewOptions;
  bool FUpdating = false;
};

class TCNSurfaceCombinationFrame : public TCNSurfaceMembersFrame {
public:
  explicit TCNSurfaceCombinationFrame(TGeoCNSurfaceSet* AEntity, QWidget* AParent = nullptr)
      : TCNSurfaceMembersFrame(AEntity, "CNSurfaceCombination", AParent) {}
};

class TCNSurfaceGroupFrame : public TCNSurfaceMembersFrame {
public:
  explicit TCNSurfaceGroupFrame(TGeoCNSurfaceSet* AEntity, QWidget* AParent = nullptr)
      : TCNSurfaceMembersFrame(AEntity, "CNSurfaceGroup", AParent) {}
};

// The eleven construction drawing boxes, in the panel's order.
inline constexpr int CNSurfaceLoftFitOptionBoxCount = 11;

class TCNSurfaceLoftFitFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCNSurfaceLoftFitFrame(TGeoCNSurfaceLoftFit* AEntity, QWidget* AParent = nullptr);
  ~TCNSurfaceLoftFitFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // Handlers, callable by tests.
  void OptionsClick();

  QLabel* Header = nullptr;
  QLineEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QComboBox* SurfaceBox = nullptr;
  QComboBox* LoftingBox = nullptr;
  TZtSpinEdit* ControlPointsSpin = nullptr;
  QCheckBox* SmoothingBox = nullptr;
  TZtSpinEdit* SmoothingSpin = nullptr;
  QPushButton* GenerateButton = nullptr;
  TZtGroupBox* ExtendedGroup = nullptr;
  std::array<QCheckBox*, CNSurfaceLoftFitOptionBoxCount> OptionBoxes{};
  TCNSurfaceSetViewOptions* ViewOptions = nullptr;

private:
  void DefinitionChosen();

  TGeoCNSurfaceLoftFit* FEntity;
  std::unique_ptr<TCNSurfaceSetViewOptions> FViewOptions;
  bool FUpdating = false;
};

// The panel of the group and union creators.
class TCreateCNSurfaceGroupFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateCNSurfaceGroupFrame(TGeoCNSurfaceSelector* ACreator, QWidget* AParent = nullptr);
  ~TCreateCNSurfaceGroupFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }
  // Handlers, callable by tests.
  void DeleteClick();
  // The candidates, as the "Add" button pops them up.
  void FillAddMenu();

  QLabel* Header = nullptr;
  QPushButton* AddButton = nullptr;
  QToolButton* DeleteButton = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QListWidget* PickedList = nullptr;
  QMenu* AddMenu = nullptr;

private:
  TGeoCNSurfaceSelector* FCreator;
};

// The panel of the loft-fit creator.
class TCreateCNSurfaceLoftFitFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateCNSurfaceLoftFitFrame(TGeoCNSurfaceLoftFitCreator* ACreator, QWidget* AParent = nullptr);
  ~TCreateCNSurfaceLoftFitFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* Header = nullptr;
  QComboBox* SurfaceBox = nullptr;
  QComboBox* LoftingBox = nullptr;
  TZtSpinEdit* ControlPointsSpin = nullptr;
  QCheckBox* SmoothingBox = nullptr;
  TZtSpinEdit* SmoothingSpin = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoCNSurfaceLoftFitCreator* FCreator;
  bool FUpdating = false;
};

// Installs the five panels' factories.
void RegisterCNSurfaceSetFrames();

} // namespace hulvane
