/*
 * Shows an entity of an unknown kind as read-only text and registers the frame that does so. The
 * caption is written once, in the constructor, while UpdateFrame rebuilds the memo from the
 * entity's object name and lines. Data flows only from the entity to the controls, so no guard
 * against write-back is needed.
 */
#include "model/ui/GUnknownFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "model/GUnknown.h"
#include "model/GeometryClasses.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TGUnknownFrame::TGUnknownFrame(TGeoUnknown* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("GUnknownFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);

  EntityClass = AddEntityCaptionRow(this, Layout);

  GroupBox1 = new QGroupBox("Data", this);
  auto* GroupLayout = new QVBoxLayout(GroupBox1);
  Memo1 = new QPlainTextEdit(GroupBox1);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  GroupLayout->addWidget(Memo1);
  Layout->addWidget(GroupBox1, 1);

  // The class's data name begins with a blank that keeps it apart from real tags.
  if (FEntity != nullptr)
    EntityClass->setText(QString::fromStdString(FEntity->GeometryClass().DataClassName().substr(1)));
  UpdateFrame();
}

// The entity is told only while it is still attached; ReleaseObject clears the pointer first when
// the entity lets go.
TGUnknownFrame::~TGUnknownFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TGUnknownFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  // An object name N with the lines a and b gives three memo lines: [N], a, b. The break goes
  // before each line, so none trails at the end.
  QString Text = QString::fromStdString("[" + FEntity->Objectname() + "]");
  for (const std::string& Line : FEntity->Lines()) Text += "\n" + QString::fromStdString(Line);
  // Setting the text resets the scroll position and the selection, so an unchanged text is left
  // alone.
  if (Memo1->toPlainText() != Text) Memo1->setPlainText(Text);
}

void RegisterUnknownFrame() {
  RegisterEditFrameFactory("TGUnknownFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TGUnknownFrame(dynamic_cast<TGeoUnknown*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
