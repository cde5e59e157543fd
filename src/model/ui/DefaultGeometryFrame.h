#pragma once
// The page an entity shows in the attributes tool window when its class has no page of its own:
// the entity's kind, and its name and colour, both editable.
#include <functional>

#include <QFrame>
#include <QWidget>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtFrame.h"
#include "model/Geometry.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace hulvane {

// An edit frame of the control library that offers what the entity needs of it (UpdateFrame,
// and letting go of the entity).
class TDefaultGeometryFrame : public TZtFrame, public IGeometryEditFrame {
public:
  TDefaultGeometryFrame(TGeometry* AEntity, QWidget* AParent = nullptr);
  ~TDefaultGeometryFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  TGeometry* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;

private:
  TGeometry* FEntity;
  // Set while the frame writes its own controls, so that their change signals do not write back.
  bool FUpdating = false;
};

// Installs the frames of the entity model and of its transform operations with the core's frame
// registry, and the undo managers' debug window.
void RegisterModelFrames();

} // namespace hulvane
