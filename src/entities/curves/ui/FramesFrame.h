#pragma once
// The side panels of the frame scheme: the frames entity's page (name, colour, definition and
// direction) and the creator's page (definition, direction, "Create" and "Cancel"). Every change
// of a definition edit is applied at once; a text the scheme refuses puts the edit back.
#include <QWidget>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtFrame.h"
#include "model/Geometry.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hulvane {

class TGeoFrames;
class TGeoFramesCreator;

class TFramesFrame : public TZtFrame, public IGeometryEditFrame {
public:
  explicit TFramesFrame(TGeoFrames* AEntity, QWidget* AParent = nullptr);
  ~TFramesFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  TGeoFrames* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  QGroupBox* NameGroup = nullptr;
  QLineEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QGroupBox* DefinitionGroup = nullptr;
  QLineEdit* DefinitionEdit = nullptr;
  QCheckBox* ReverseCheck = nullptr;

private:
  TGeoFrames* FEntity;
  // Set while the frame writes its own controls, so that their signals do not write back.
  bool FUpdating = false;
};

class TCreateFramesFrame : public TZtFrame, public IGeometryEditFrame {
public:
  explicit TCreateFramesFrame(TGeoFramesCreator* ACreator, QWidget* AParent = nullptr);
  ~TCreateFramesFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }
  TGeoFramesCreator* Creator() const { return FCreator; }

  QLabel* EntityClass = nullptr;
  QGroupBox* DefinitionGroup = nullptr;
  QLineEdit* DefinitionEdit = nullptr;
  QCheckBox* ReverseCheck = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoFramesCreator* FCreator;
  bool FUpdating = false;
};

// Installs both panels with the core's frame registry.
void RegisterFramesFrames();

} // namespace hulvane
