/*
 * Shows and edits a monohull form curves entity: its name and colour, which ends are created, and
 * its form parameters in a grid. The constructor builds the controls and connects them before
 * UpdateFrame fills them for the first time. Edits go straight to the entity through SetEndOptions
 * and SetParameter, and these handlers do not refresh the frame themselves. FUpdating is set while
 * values flow from the entity to the controls, so that the signals this causes are not taken for
 * user edits.
 */
#include "hullgen/monohull/ui/CNMonohullFormCurvesFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtParameterGrid.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TCNMonohullFormCurvesFrame::TCNMonohullFormCurvesFrame(TGeoCNMonohullFormCurves* AEntity, QWidget* AParent)
    : TZtFrame(AParent), FEntity(AEntity) {
  setObjectName("CNMonohullFormCurvesFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText(TGeoCNMonohullFormCurves::EntityTitle);

  NameGroup = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1, "ZtEdit1");

  OptionsGroup = new QGroupBox("Generation Options", this);
  OptionsGroup->setObjectName("OptionsGroup");
  auto* OptionsLayout = new QHBoxLayout(OptionsGroup);
  CheckBox1 = new QCheckBox("Create Aft End", OptionsGroup);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox2 = new QCheckBox("Create Fore End", OptionsGroup);
  CheckBox2->setObjectName("CheckBox2");
  OptionsLayout->addWidget(CheckBox1);
  OptionsLayout->addWidget(CheckBox2);
  OptionsLayout->addStretch(1);
  Layout->addWidget(OptionsGroup);

  ParametersGroup = new QGroupBox("Form Parameters", this);
  ParametersGroup->setObjectName("ParametersGroup");
  auto* ParametersLayout = new QVBoxLayout(ParametersGroup);
  ZtParameterGrid1 = new TZtParameterGrid(ParametersGroup);
  ZtParameterGrid1->setObjectName("ZtParameterGrid1");
  // Starts from the grid's current options, clears the column header bit and adds editing and
  // automatic column sizing; the other options stay as they were.
  ZtParameterGrid1->SetOptions(static_cast<TZtParameterGridOptions>(
      (ZtParameterGrid1->Options() & ~GridOption(goShowColumnHeaders)) | GridOption(goEditing) |
      GridOption(goAutoSizeColumns)));
  ZtParameterGrid1->SetFirstColumnWidth(185);
  ZtParameterGrid1->SetShowCategories(true);
  ZtParameterGrid1->setMinimumHeight(400);
  ParametersLayout->addWidget(ZtParameterGrid1, 1);
  Layout->addWidget(ParametersGroup, 1);

  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  // toggled is also emitted when setChecked changes a box in code, so UpdateFrame reaches EndClick
  // too, where FUpdating stops it.
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool On) { EndClick(eoAftEnd, On); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this](bool On) { EndClick(eoForeEnd, On); });
  ZtParameterGrid1->OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                             TZtParameterValue*, const TParameterValue& Value) {
    if (FUpdating || FEntity == nullptr || AParameter == nullptr) return;
    // The grid names its rows by caption; the node's parameters answer to either.
    FEntity->SetParameter(AParameter->Name(), Value);
  };
  UpdateFrame();
}

// A null FEntity means there is no entity left to notify.
TCNMonohullFormCurvesFrame::~TCNMonohullFormCurvesFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Changes one option in a copy of the current set and writes the whole set back, so the other end
// keeps its state. With only eoAftEnd set, ticking the fore end stores both; unticking the aft end
// then leaves eoForeEnd alone.
void TCNMonohullFormCurvesFrame::EndClick(TCNMonoHullFormCurvesEndOption AOption, bool AChecked) {
  if (FUpdating || FEntity == nullptr) return;
  TCNMonoHullFormCurvesEndOptions Options = FEntity->EndOptions();
  if (AChecked)
    Options.Include(AOption);
  else
    Options.Exclude(AOption);
  FEntity->SetEndOptions(Options);
}

// Does nothing without an entity or inside another refresh. FUpdating must stay set until both
// boxes are written, since each can fire its handler.
void TCNMonohullFormCurvesFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  ZtParameterGrid1->UpdateParameters(FEntity->FormCurves().Parameters());
  CheckBox1->setChecked(FEntity->EndOptions().Contains(eoAftEnd));
  CheckBox2->setChecked(FEntity->EndOptions().Contains(eoForeEnd));
  FUpdating = false;
}

// Reloads only the parameter grid, under the same guard as UpdateFrame; name, colour and end boxes
// are left as they are.
void TCNMonohullFormCurvesFrame::UpdateParameters() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  ZtParameterGrid1->UpdateParameters(FEntity->FormCurves().Parameters());
  FUpdating = false;
}

// AOwner has to be a QWidget passed as void*; it becomes the parent of the new frame and so owns
// it.
void RegisterCNMonohullFormCurvesFrame() {
  RegisterEditFrameFactory("TCNMonohullFormCurvesFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCNMonohullFormCurvesFrame(dynamic_cast<TGeoCNMonohullFormCurves*>(&AObject),
                                                                   static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
