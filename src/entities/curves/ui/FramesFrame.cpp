/*
 * Builds two side panels, one that edits an existing frames entity and one that drives its
 * creator, and registers a factory for each. User input runs from a control's signal straight into
 * a setter of the object, while UpdateFrame carries the stored values back into the controls under
 * the FUpdating flag. ReleaseObject clears the object pointer, after which the handlers,
 * UpdateFrame and the destructor leave the object alone.
 */
#include "entities/curves/ui/FramesFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "entities/curves/GeoFrames.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// The "Definition" group: the edit and the direction box, in the frame's layout.
QGroupBox* AddDefinitionGroup(QWidget* AFrame, QVBoxLayout* ALayout, QLineEdit*& AEdit, QCheckBox*& ACheck) {
  auto* Group = new QGroupBox("Definition", AFrame);
  auto* GroupLayout = new QVBoxLayout(Group);
  // AEdit and ACheck are references to the panel's own pointer members, so this call fills them.
  // The constructors must call it before they connect signals or run UpdateFrame, which
  // dereference both.
  AEdit = new QLineEdit(Group);
  AEdit->setObjectName("DefinitionEdit");
  ACheck = new QCheckBox("Reverse Direction", Group);
  ACheck->setObjectName("ReverseCheck");
  GroupLayout->addWidget(AEdit);
  GroupLayout->addWidget(ACheck);
  ALayout->addWidget(Group);
  return Group;
}

// Writes only a text that differs, because setText moves the cursor to the end and clears the undo
// history even when the text is the same. A refresh in the middle of typing thus leaves the caret
// where it was.
void ShowText(QLineEdit* AEdit, const std::string& AText) {
  const QString Text = QString::fromStdString(AText);
  if (AEdit->text() != Text) AEdit->setText(Text);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFramesFrame

TFramesFrame::TFramesFrame(TGeoFrames* AEntity, QWidget* AParent) : TZtFrame(AParent), FEntity(AEntity) {
  setObjectName("FramesFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  NameGroup = new QGroupBox("Name and Color", this);
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  ColorPanel = new TZtColorPanel(NameGroup);
  ColorPanel->setObjectName("ColorPanel");
  ColorPanel->setFixedSize(21, 21);
  NameLayout->addWidget(NameEdit, 1);
  NameLayout->addWidget(ColorPanel);
  Layout->addWidget(NameGroup);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Frames");
  DefinitionGroup = AddDefinitionGroup(this, Layout, DefinitionEdit, ReverseCheck);
  Layout->addStretch();

  // textChanged fires for setText as well as for typing, so the flag is needed here. Without it, a
  // refresh that shows a new name would call SetUIName with that same name.
  QObject::connect(NameEdit, &QLineEdit::textChanged, this, [this](const QString& Text) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetUIName(Text.toStdString());
  });
  ColorPanel->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetColor(ColorPanel->Color());
  };
  // Every keystroke reaches the entity, so SetDefinition also receives half-typed text.
  QObject::connect(DefinitionEdit, &QLineEdit::textChanged, this, [this](const QString& Text) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetDefinition(Text.toStdString());
  });
  QObject::connect(ReverseCheck, &QCheckBox::toggled, this, [this](bool Checked) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetReversed(Checked);
  });
  // Comes last because it writes through the controls made above. With a null entity it returns at
  // once and the controls stay blank.
  UpdateFrame();
}

TFramesFrame::~TFramesFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TFramesFrame::UpdateFrame() {
  // The FUpdating test stops a nested call, which would otherwise clear the flag while the outer
  // call is still writing controls.
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  ShowText(NameEdit, FEntity->GetName());
  ColorPanel->SetColor(FEntity->Color());
  ShowText(DefinitionEdit, FEntity->Definition());
  ReverseCheck->setChecked(FEntity->Reversed());
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TCreateFramesFrame

TCreateFramesFrame::TCreateFramesFrame(TGeoFramesCreator* ACreator, QWidget* AParent)
    : TZtFrame(AParent), FCreator(ACreator) {
  setObjectName("CreateFramesFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Create Frames");
  DefinitionGroup = AddDefinitionGroup(this, Layout, DefinitionEdit, ReverseCheck);
  auto* Buttons = new QHBoxLayout();
  // The buttons belong to the definition group, so they appear inside its box, below the check
  // box.
  CreateButton = new QPushButton("Create", DefinitionGroup);
  CancelButton = new QPushButton("Cancel", DefinitionGroup);
  Buttons->addWidget(CreateButton);
  Buttons->addWidget(CancelButton);
  // QWidget::layout() returns a plain QLayout, which has no addLayout. The cast holds because
  // AddDefinitionGroup installs a QVBoxLayout, and it must change along with that function.
  static_cast<QVBoxLayout*>(DefinitionGroup->layout())->addLayout(Buttons);
  Layout->addStretch();

  QObject::connect(DefinitionEdit, &QLineEdit::textChanged, this, [this](const QString& Text) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetDefinition(Text.toStdString());
  });
  QObject::connect(ReverseCheck, &QCheckBox::toggled, this, [this](bool Checked) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetReversed(Checked);
  });
  // Nothing is passed here: the definition and direction have already gone to the creator, one
  // change at a time, through the two handlers above.
  QObject::connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateFrames();
  });
  QObject::connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TCreateFramesFrame::~TCreateFramesFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCreateFramesFrame::UpdateFrame() {
  if (FCreator == nullptr || FUpdating) return;
  FUpdating = true;
  ShowText(DefinitionEdit, FCreator->Definition());
  ReverseCheck->setChecked(FCreator->Reversed());
  FUpdating = false;
}

void RegisterFramesFrames() {
  // The dynamic_cast gives null for an object of another type, and the panel is then built without
  // an entity. AOwner must have been a QWidget pointer when it became void*, since static_cast
  // cannot check or adjust it.
  RegisterEditFrameFactory("TFramesFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TFramesFrame(dynamic_cast<TGeoFrames*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TCreateFramesFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateFramesFrame(dynamic_cast<TGeoFramesCreator*>(&AObject),
                                                           static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
