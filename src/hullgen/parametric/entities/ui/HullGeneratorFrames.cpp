/*
 * Builds the side panel of a hull generator and keeps it in step with the entity in both
 * directions. UpdateFrame copies the entity's state into the controls while FUpdating is set, and
 * the handlers of those controls do nothing during that time; otherwise they write the user's
 * change to the entity. A grid edit passes through EditParameter, which then rebuilds the grid or
 * only refreshes its values. The derived panels add row formats and fill the controls from their
 * own constructors, and registration maps frame names to factories.
 */
#include "hullgen/parametric/entities/ui/HullGeneratorFrames.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "foundation/PlatformServices.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// Shared by the rebuild and the refresh of the grid, so that both address the same dataset.
constexpr const char* DesignDataset = "Design";

QCheckBox* NewCheckBox(QWidget* AParent, QLayout* ALayout, const char* AName, const char* ACaption) {
  auto* Box = new QCheckBox(ACaption, AParent);
  Box->setObjectName(AName);
  ALayout->addWidget(Box);
  return Box;
}

} // namespace

// Creates the controls first and connects them afterwards, so that the settings made here run no
// handler. The values are left unfilled, because UpdateFrame calls the virtual FormatRows, which
// would not reach a derived class from this constructor.
THullGeneratorFrame::THullGeneratorFrame(TGeoHullGenerator* AEntity, const char* ATitle, QWidget* AParent)
    : TZtFrame(AParent), FEntity(AEntity) {
  setObjectName(QString(ATitle) + "Frame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Label1 = AddEntityCaptionRow(this, Layout);
  Label1->setText(ATitle);
  ZtGroupBox1 = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1, "ZtEdit1");

  ZtGroupBox2 = new QGroupBox("Parameters", this);
  ZtGroupBox2->setObjectName("ZtGroupBox2");
  auto* ParametersLayout = new QVBoxLayout(ZtGroupBox2);
  auto* Buttons = new QHBoxLayout;
  SpeedButton1 = new QPushButton("Update", ZtGroupBox2);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton2 = new QPushButton("Defaults", ZtGroupBox2);
  SpeedButton2->setObjectName("SpeedButton2");
  Buttons->addWidget(SpeedButton1);
  Buttons->addWidget(SpeedButton2);
  Buttons->addStretch(1);
  ParametersLayout->addLayout(Buttons);
  Panel2 = new QLabel(QString::fromUtf8(TGeoHullGenerator::UngeneratedText), ZtGroupBox2);
  Panel2->setObjectName("Panel2");
  Panel2->setFrameShape(QFrame::Panel);
  Panel2->setFrameShadow(QFrame::Sunken);
  Panel2->setAlignment(Qt::AlignCenter);
  ParametersLayout->addWidget(Panel2);
  CheckBox1 = NewCheckBox(ZtGroupBox2, ParametersLayout, "CheckBox1", "Interactive update");
  ZtParameterGrid1 = new TZtParameterGrid(ZtGroupBox2);
  ZtParameterGrid1->setObjectName("ZtParameterGrid1");
  // Clears one option bit and sets two; the grid's other default options stay as they are.
  ZtParameterGrid1->SetOptions(static_cast<TZtParameterGridOptions>(
      (ZtParameterGrid1->Options() & ~GridOption(goShowColumnHeaders)) | GridOption(goEditing) |
      GridOption(goAutoSizeColumns)));
  ZtParameterGrid1->SetFirstColumnWidth(170);
  ZtParameterGrid1->SetShowCategories(true);
  TZtParameterGridSpinOptions Spin;
  Spin.Increment = 0.01;
  ZtParameterGrid1->SetSpinButtonOptions(Spin);
  ZtParameterGrid1->setMinimumHeight(360);
  ParametersLayout->addWidget(ZtParameterGrid1, 1);
  Layout->addWidget(ZtGroupBox2, 1);

  ZtGroupBox6 = new QGroupBox("View Options", this);
  ZtGroupBox6->setObjectName("ZtGroupBox6");
  auto* ViewLayout = new QVBoxLayout(ZtGroupBox6);
  ContoursButton = new QPushButton("Setup Contours", ZtGroupBox6);
  ContoursButton->setObjectName("ContoursButton");
  ViewLayout->addWidget(ContoursButton);
  CheckBox2 = NewCheckBox(ZtGroupBox6, ViewLayout, "CheckBox2", "Contours");
  CheckBox3 = NewCheckBox(ZtGroupBox6, ViewLayout, "CheckBox3", "Surfaces");
  CheckBox5 = NewCheckBox(ZtGroupBox6, ViewLayout, "CheckBox5", "Outline");
  CheckBox22 = NewCheckBox(ZtGroupBox6, ViewLayout, "CheckBox22", "Mirrored");
  CheckBox4 = NewCheckBox(ZtGroupBox6, ViewLayout, "CheckBox4", "Surface Normals");
  CheckBox6 = NewCheckBox(ZtGroupBox6, ViewLayout, "CheckBox6", "Generation Curves");
  Layout->addWidget(ZtGroupBox6);

  // Answering nullptr during an update keeps the name and colour that UpdateFrame writes from
  // going back to the entity.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { UpdateClick(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { DefaultsClick(); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool On) { InteractiveClick(On); });
  connect(ContoursButton, &QPushButton::clicked, this, [this] { SetupContoursClick(); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this](bool On) { ContoursClick(On); });
  // ASet is a plain function pointer, which the captureless lambdas below convert to. It is
  // captured by value, because the connection outlives this constructor.
  auto Toggle = [this](QCheckBox* ABox, void (*ASet)(TGeoHullGenerator&, bool)) {
    connect(ABox, &QCheckBox::toggled, this, [this, ASet](bool On) {
      if (!FUpdating && FEntity != nullptr) ASet(*FEntity, On);
    });
  };
  Toggle(CheckBox3, [](TGeoHullGenerator& E, bool On) { E.SetDrawParameters(On); });
  Toggle(CheckBox4, [](TGeoHullGenerator& E, bool On) { E.SetDrawNormal(On); });
  Toggle(CheckBox5, [](TGeoHullGenerator& E, bool On) { E.SetDrawOutline(On); });
  Toggle(CheckBox6, [](TGeoHullGenerator& E, bool On) { E.SetDrawGenerationCurves(On); });
  Toggle(CheckBox22, [](TGeoHullGenerator& E, bool On) { E.SetMirrored(On); });
  ZtParameterGrid1->OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                             TZtParameterValue*, const TParameterValue& Value) {
    if (FUpdating || FEntity == nullptr || AParameter == nullptr) return;
    // A copy: the edit may rebuild the grid, and with it the row that named the parameter.
    const std::string Row = AParameter->Name();
    const TParameterValue Copy = Value;
    EditParameter(Row, Copy);
  };
}

// Whichever goes first tells the other: a frame destroyed first reports itself here, while
// ReleaseObject has already cleared FEntity when the entity went first.
THullGeneratorFrame::~THullGeneratorFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void THullGeneratorFrame::ShowStatus(const std::string& AText) {
  Panel2->setText(QString::fromStdString(AText));
  // Painted now, without letting other events through while the hull generates.
  Panel2->repaint();
}

// Needs a non-null FEntity, which the callers check. Calc reports failure by exception; the status
// line is corrected before the message appears.
void THullGeneratorFrame::Generate() {
  try {
    FEntity->Calc();
    ShowStatus(TGeoHullGenerator::CompleteText);
  } catch (const std::exception& E) {
    ShowStatus(TGeoHullGenerator::UngeneratedText);
    ShowMessage(E.what());
  }
}

// A refused edit still runs on to the refresh at the end, so the grid goes back to the value the
// generator holds. With interactive update on and no finished mesh, the status line keeps what was
// last written to it.
void THullGeneratorFrame::EditParameter(const std::string& ARow, const TParameterValue& AValue) {
  TGeoHullGenerator* E = FEntity;
  try {
    // The entity generates at once with interactive update, else it shows the hull ungenerated.
    E->EditParameter(ARow, AValue);
  } catch (const std::exception& Error) {
    ShowStatus(TGeoHullGenerator::UngeneratedText);
    ShowMessage(Error.what());
  }
  // The entity may have released this frame during the edit or the message, so the member is read
  // again.
  if (FEntity == nullptr) return;
  if (!FEntity->InteractiveUpdate()) {
    SpeedButton1->setEnabled(true);
    ShowStatus(TGeoHullGenerator::UngeneratedText);
  } else if (FEntity->EditState() == hullgenerator::esMesh) {
    ShowStatus(TGeoHullGenerator::CompleteText);
  }
  // On the Caldrin panel "Bulbous Bow" takes the first branch and rebuilds the rows; "Length",
  // say, takes the second.
  if (RebuildsGrid(ARow))
    UpdateFrame();
  else
    UpdateParameters();
}

void THullGeneratorFrame::UpdateClick() {
  if (FEntity == nullptr) return;
  SpeedButton1->setEnabled(false);
  Generate();
}

// UpdateFrame comes first because it writes the status line and the Update button itself; the two
// lines after it then set them for the new, ungenerated values. Interactive update generates at
// once, so Update stays disabled.
void THullGeneratorFrame::DefaultsClick() {
  if (FEntity == nullptr) return;
  FEntity->DefaultValues();
  UpdateFrame();
  ShowStatus(TGeoHullGenerator::UngeneratedText);
  SpeedButton1->setEnabled(!FEntity->InteractiveUpdate());
  if (FEntity->InteractiveUpdate()) Generate();
}

void THullGeneratorFrame::InteractiveClick(bool AChecked) {
  if (FUpdating || FEntity == nullptr) return;
  FEntity->SetInteractiveUpdate(AChecked);
  SpeedButton1->setEnabled(!AChecked);
  // A hull that is already a mesh is not generated a second time.
  if (AChecked && FEntity->EditState() == hullgenerator::esPreview) Generate();
}

void THullGeneratorFrame::ContoursClick(bool AChecked) {
  if (FUpdating || FEntity == nullptr) return;
  // Ticking the box with no contours available first runs the contour command, so that there can
  // be something to draw.
  if (AChecked && !FEntity->ContoursAvailable() && FEntity->Owner() != nullptr)
    FEntity->Owner()->Command("Contours.EditContours");
  FEntity->SetDrawContours(AChecked);
}

void THullGeneratorFrame::SetupContoursClick() {
  if (FEntity == nullptr || FEntity->Owner() == nullptr) return;
  FEntity->Owner()->Command("Contours.EditContours");
  // The command may have released the entity, hence the second check. A box left ticked while the
  // entity's flag is off gets the flag set again.
  if (FEntity != nullptr && CheckBox2->isChecked() && !FEntity->DrawContours()) FEntity->SetDrawContours(true);
}

// Refills all the controls. The test of FUpdating stops a nested call, and a return added between
// setting and clearing the flag would leave the handlers silent from then on.
void THullGeneratorFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  TGeoHullGenerator& E = *FEntity;
  if (ZtEdit1->text().toStdString() != E.GetName()) ZtEdit1->setText(QString::fromStdString(E.GetName()));
  ZtColorPanel1->SetColor(E.Color());
  CheckBox1->setChecked(E.InteractiveUpdate());
  const bool Generated = E.EditState() == hullgenerator::esMesh;
  SpeedButton1->setEnabled(!E.InteractiveUpdate() && !Generated);
  // A panel opened on a generated hull does not call it ungenerated.
  Panel2->setText(QString::fromUtf8(Generated ? TGeoHullGenerator::CompleteText : TGeoHullGenerator::UngeneratedText));
  ZtParameterGrid1->BeginUpdate();
  ZtParameterGrid1->Clear();
  ZtParameterGrid1->AddParameters(E.GeneratorParameters(), DesignDataset);
  // Clear has dropped the rows along with their formats, so this must follow AddParameters on
  // every rebuild.
  FormatRows();
  ZtParameterGrid1->EndUpdate();
  const bool Drawn = E.DrawOutline() || E.DrawParameters() || E.DrawContours();
  CheckBox6->setChecked(E.DrawGenerationCurves());
  CheckBox5->setChecked(E.DrawOutline() || E.GetCanDrawOutline());
  CheckBox3->setChecked(E.DrawParameters());
  CheckBox2->setChecked(E.DrawContours());
  CheckBox4->setChecked(E.DrawNormal());
  CheckBox22->setChecked(E.Mirrored());
  CheckBox6->setEnabled(Generated && Drawn);
  // With contours drawn the box is enabled even before generation; without them it needs both a
  // generated hull and drawn surfaces.
  CheckBox5->setEnabled((Generated && E.DrawParameters()) || E.DrawContours());
  for (QCheckBox* Box : {CheckBox2, CheckBox3, CheckBox4}) Box->setEnabled(Generated);
  FUpdating = false;
}

// Refreshes values in the existing rows. A change in the list of parameters needs UpdateFrame
// instead.
void THullGeneratorFrame::UpdateParameters() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  ZtParameterGrid1->UpdateParameters(FEntity->GeneratorParameters(), DesignDataset);
  ZtParameterGrid1->update();
  FUpdating = false;
}

// The first fill belongs here and not in the base constructor, since virtual calls reach this
// class's overrides only once the base is built.
TMarluneFrame::TMarluneFrame(TGeoHullGenerator* AEntity, QWidget* AParent)
    : THullGeneratorFrame(AEntity, "Marlune", AParent) {
  UpdateFrame();
}

TCaldrinFrame::TCaldrinFrame(TGeoHullGenerator* AEntity, QWidget* AParent)
    : THullGeneratorFrame(AEntity, "Caldrin", AParent) {
  UpdateFrame();
}

// The row can be absent, in which case nothing is formatted.
void TCaldrinFrame::FormatRows() {
  if (TZtParameter* Bulb = ZtParameterGrid1->GetParameterByName("Bulbous Bow")) Bulb->SetFormat(pfBoolean);
}

// An object of another type casts to nullptr and gives a panel that stays unfilled. AOwner must
// have been a QWidget pointer when it became void*, as the static_cast makes no check. A non-null
// owner becomes the Qt parent and deletes the panel.
void RegisterHullGeneratorFrames() {
  RegisterEditFrameFactory("TMarluneFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TMarluneFrame(dynamic_cast<TGeoHullGenerator*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TCaldrinFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCaldrinFrame(dynamic_cast<TGeoHullGenerator*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
