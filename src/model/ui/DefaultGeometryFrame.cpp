/*
 * Builds an edit page with a caption, a name edit and a colour panel for one TGeometry, and
 * registers the edit frames of the entity model. A change in a control goes through its callback
 * to the entity's setter, and UpdateFrame carries the entity's state back to the controls.
 * FUpdating keeps the two directions apart. FEntity is null after ReleaseObject or when the
 * factory's cast fails, and then neither direction does anything.
 */
#include "model/ui/DefaultGeometryFrame.h"
#include "model/ui/EntityCaption.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/ui/ZtControls.h"
#include "model/ui/GUnknownFrame.h"
#include "model/ui/PasteFrame.h"
#include "model/ui/MoveFrame.h"
#include "model/ui/UndoInformationForm.h"

namespace hulvane {

TDefaultGeometryFrame::TDefaultGeometryFrame(TGeometry* AEntity, QWidget* AParent)
    : TZtFrame(AParent), FEntity(AEntity) {
  setObjectName("DefaultGeometryFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);

  EntityClass = AddEntityCaptionRow(this, Layout);

  GroupBox1 = new QGroupBox("Name and Color", this);
  auto* GroupLayout = new QHBoxLayout(GroupBox1);
  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setObjectName("Edit1");
  ZtColorPanel1 = new TZtColorPanel(GroupBox1);
  ZtColorPanel1->setObjectName("ZtColorPanel1");
  ZtColorPanel1->setFixedSize(21, 21);
  GroupLayout->addWidget(Edit1, 1);
  GroupLayout->addWidget(ZtColorPanel1);
  Layout->addWidget(GroupBox1);
  Layout->addStretch();

  // textChanged also fires on setText from code, so without the FUpdating test a refresh would
  // write the name back to the entity.
  QObject::connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& Text) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetName(Text.toStdString());
  });
  ZtColorPanel1->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetColor(ZtColorPanel1->Color());
  };
  UpdateFrame();
}

// An entity still attached learns that its frame is gone; after ReleaseObject the pointer is null
// and the entity is not touched.
TDefaultGeometryFrame::~TDefaultGeometryFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TDefaultGeometryFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  EntityClass->setText(QString::fromStdString(FEntity->EntityName()));
  const QString Name = QString::fromStdString(FEntity->GetName());
  // setText moves the cursor to the end, so rewriting an equal text would disturb someone typing
  // in the middle of the name.
  if (Edit1->text() != Name) Edit1->setText(Name);
  ZtColorPanel1->SetColor(FEntity->Color());
  FUpdating = false;
}

void RegisterModelFrames() {
  RegisterEditFrameFactory("TDefaultGeometryFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             // An object that is not a TGeometry gives null here; the page is
                             // still created, with an empty caption and controls that change
                             // nothing.
                             auto* Entity = dynamic_cast<TGeometry*>(&AObject);
                             return new TDefaultGeometryFrame(Entity, static_cast<QWidget*>(AOwner));
                           });
  RegisterUnknownFrame();
  RegisterPasteFrame();
  RegisterTransformFrames();
  InstallUndoInformationForm();
}

} // namespace hulvane
