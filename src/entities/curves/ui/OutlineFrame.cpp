/*
 * Edits the name, colour, dimensions, view and scaling switches of an outline entity. The entity
 * holds the values: the handlers write to it, and UpdateFrame copies its state back into the
 * widgets. FUpdating marks that copying, and the handlers ignore changes while it is set, because
 * setChecked emits toggled just as a click does. Both contour controls can run the owner's contour
 * command before the drawing flag is set. FEntity becomes null when the entity lets go of the
 * panel, so it is tested before use.
 */
#include "entities/curves/ui/OutlineFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtParameterGrid.h"
#include "entities/curves/GeoOutlineDimensions.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// The object name is set along with the text, so the box can be found by a name that does not
// depend on its caption.
QCheckBox* OutlineFrameCheck(QWidget* AParent, const char* AName, const QString& AText) {
  auto* Box = new QCheckBox(AText, AParent);
  Box->setObjectName(AName);
  return Box;
}

} // namespace

TOutlineFrame::TOutlineFrame(TGeoOutlineDimensions* AEntity, QWidget* AParent) : TZtFrame(AParent), FEntity(AEntity) {
  setObjectName("OutlineFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Outline Dimensions");

  NameGroup = AddNameColorGroup(this, Layout, Edit1, ZtColorPanel1, "Edit1");

  DimensionsGroup = new QGroupBox("Outline Dimensions", this);
  auto* DimensionsLayout = new QVBoxLayout(DimensionsGroup);
  ZtParameterGrid1 = new TZtParameterGrid(DimensionsGroup);
  ZtParameterGrid1->setObjectName("ZtParameterGrid1");
  // One value column, without a header over it, filling what the names leave.
  ZtParameterGrid1->SetOptions(static_cast<TZtParameterGridOptions>(
      (ZtParameterGrid1->Options() & ~GridOption(goShowColumnHeaders)) | GridOption(goEditing) |
      GridOption(goAutoSizeColumns)));
  // The names get a fixed 185 pixels and the value column takes the rest.
  ZtParameterGrid1->SetFirstColumnWidth(185);
  ZtParameterGrid1->SetShowCategories(true);
  TZtParameterGridSpinOptions Spin;
  // One click on a spin button changes a dimension by 0.01.
  Spin.Increment = 0.01;
  ZtParameterGrid1->SetSpinButtonOptions(Spin);
  ZtParameterGrid1->setMinimumHeight(330);
  DimensionsLayout->addWidget(ZtParameterGrid1, 1);
  Layout->addWidget(DimensionsGroup, 1);

  ViewGroup = new QGroupBox("View Options", this);
  auto* ViewLayout = new QVBoxLayout(ViewGroup);
  ContoursButton = new QPushButton("Setup Contours", ViewGroup);
  ContoursButton->setObjectName("ContoursButton");
  ViewLayout->addWidget(ContoursButton);
  auto* Boxes = new QHBoxLayout();
  CheckBox2 = OutlineFrameCheck(ViewGroup, "CheckBox2", "Contours");
  CheckBox5 = OutlineFrameCheck(ViewGroup, "CheckBox5", "Outline");
  CheckBox1 = OutlineFrameCheck(ViewGroup, "CheckBox1", "Points");
  for (QCheckBox* B : {CheckBox2, CheckBox5, CheckBox1}) Boxes->addWidget(B);
  Boxes->addStretch(1);
  ViewLayout->addLayout(Boxes);
  Layout->addWidget(ViewGroup);

  ScalingGroup = new QGroupBox("Scaling", this);
  auto* ScalingLayout = new QVBoxLayout(ScalingGroup);
  CheckBox3 = OutlineFrameCheck(ScalingGroup, "CheckBox3", "Scale Breadth with Length");
  CheckBox4 = OutlineFrameCheck(ScalingGroup, "CheckBox4", "Scale Depth with Breadth");
  ScalingLayout->addWidget(CheckBox3);
  ScalingLayout->addWidget(CheckBox4);
  Layout->addWidget(ScalingGroup);

  // The entity is looked up at each change, not captured once. Null during a refresh means there
  // is no target, so filling the name and colour boxes does not edit the entity.
  ConnectNameColorGroup(Edit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  ZtParameterGrid1->OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                             TZtParameterValue*, const TParameterValue& Value) {
    // A grid row may come without a parameter, in which case there is nothing to edit.
    if (FUpdating || FEntity == nullptr || AParameter == nullptr) return;
    // The grid names its rows by caption; the entity's parameters answer to either.
    FEntity->EditParameter(AParameter->Name(), Value);
    // Reads the parameters back after an edit, so the grid shows what the entity made of the
    // value, including other dimensions that changed with it.
    UpdateFrame();
  };
  connect(ContoursButton, &QPushButton::clicked, this, [this] { SetupContoursClick(); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this](bool On) { ContoursClick(On); });
  connect(CheckBox5, &QCheckBox::toggled, this, [this](bool On) {
    // toggled also fires when UpdateFrame sets the box, hence the FUpdating test here and in the
    // handlers below.
    if (!FUpdating && FEntity != nullptr) FEntity->SetDrawOutline(On);
  });
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetDrawPoints(On);
  });
  connect(CheckBox3, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetScaleBreadthWithLength(On);
  });
  connect(CheckBox4, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetScaleDepthWithBreadth(On);
  });
  // Called after the handlers are connected, so the first fill already depends on FUpdating to
  // stay free of side effects.
  UpdateFrame();
}

TOutlineFrame::~TOutlineFrame() {
  // Ends the link from the entity to this panel; after a release there is no entity left to tell.
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TOutlineFrame::UpdateFrame() {
  // The FUpdating test also stops a nested call, which would otherwise clear the flag while the
  // outer refresh is still running.
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  // The text is set only when it differs, because setText would move the caret to the end while
  // the user is typing a name.
  if (Edit1->text().toStdString() != FEntity->GetName()) Edit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  ZtParameterGrid1->UpdateParameters(FEntity->Parameters());
  // The spin style is applied after UpdateParameters on each refresh, so parameters that have just
  // entered the grid get their buttons too.
  for (int32_t I = 0; I < ZtParameterGrid1->ParameterCount(); ++I)
    ZtParameterGrid1->GetParameter(I)->RightButton().SetStyle(rbSpin);
  CheckBox3->setChecked(FEntity->ScaleBreadthWithLength());
  CheckBox4->setChecked(FEntity->ScaleDepthWithBreadth());
  CheckBox5->setChecked(FEntity->DrawOutline() || FEntity->GetCanDrawOutline());
  CheckBox2->setChecked(FEntity->DrawContours());
  CheckBox1->setChecked(FEntity->DrawPoints());
  FUpdating = false;
}

void TOutlineFrame::ContoursClick(bool AChecked) {
  if (FUpdating || FEntity == nullptr) return;
  // Switching contours on when none are available first opens the contour setup through the
  // owner's command. Switching them off, or having contours already, skips it.
  if (AChecked && FEntity->Owner() != nullptr && !FEntity->ContoursAvailable())
    FEntity->Owner()->Command("Contours.EditContours");
  // Set after the command, so that contours defined there exist when drawing is switched on.
  FEntity->SetDrawContours(AChecked);
}

void TOutlineFrame::SetupContoursClick() {
  if (FEntity == nullptr) return;
  if (FEntity->Owner() != nullptr) FEntity->Owner()->Command("Contours.EditContours");
  // Brings the entity in line with a box that is ticked although drawing is off. With the box
  // clear, the setup leaves the drawing flag alone.
  if (CheckBox2->isChecked() && !FEntity->DrawContours()) FEntity->SetDrawContours(true);
}

// Registers the factory under the panel's class name. An object of another type becomes a null
// entity, which the constructor, the handlers and the destructor allow for.
void RegisterOutlineFrame() {
  RegisterEditFrameFactory("TOutlineFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TOutlineFrame(dynamic_cast<TGeoOutlineDimensions*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
