#pragma once
// The side panel of a damage case (its name, colour, spaces and their permeabilities) and the
// side panel of the damage case creator (the picked spaces, "Create Damage Case" and "Cancel").
#include <QWidget>

#include "model/Geometry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace hulvane {

class TGeoDamageCase;
class TGeoDamageCaseCreator;
class TZtColorPanel;
class TZtGrid;

class TDamageCaseFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TDamageCaseFrame(TGeoDamageCase* ACase, QWidget* AParent = nullptr);
  ~TDamageCaseFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCase = nullptr; }

  QLabel* Heading = nullptr;
  QLineEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QPushButton* AddSelectedButton = nullptr;
  QToolButton* DeleteButton = nullptr;
  TZtGrid* Grid = nullptr;

private:
  TGeoDamageCase* FCase;
  bool FUpdating = false;
};

class TDamageSpaceSelectFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TDamageSpaceSelectFrame(TGeoDamageCaseCreator* ACreator, QWidget* AParent = nullptr);
  ~TDamageSpaceSelectFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }
  // The entities of the selected entries leave the picks, last entry first.
  void RemoveSelected();
  void FillAddMenu();

  QLabel* Heading = nullptr;
  QGroupBox* SelectGroup = nullptr;
  QPushButton* AddButton = nullptr;
  QListWidget* SpaceList = nullptr;
  QToolButton* RemoveButton = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QMenu* AddMenu = nullptr;

private:
  TGeoDamageCaseCreator* FCreator;
};

// Installs "TDamageCaseFrame" and "TDamageSpaceSelectFrame".
void RegisterDamageCaseFrames();

} // namespace hulvane
