/*
 * Builds the panel that edits a TGeoScaleGeometry and shows the values it holds. The constructor
 * lays out the groups and wires the handlers. Factor and origin edits, the reset, the lock and the
 * two origin buttons go through Act, which changes the modifier and then calls UpdateFrame to read
 * the result back. FUpdating is raised during that read, so that values set by code are not taken
 * for typing. The modifier is not owned and can be cleared by ReleaseObject while the panel lives,
 * so its uses here test it for null first.
 */
#include "model/ui/ScaleFrame.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "model/transforms/GeoScaleGeometry.h"
#include "model/ui/TransformFrameParts.h"

namespace hulvane {

TScaleFrame::TScaleFrame(TGeoScaleGeometry* AModifier, QWidget* AParent) : TZtFrame(AParent), FModifier(AModifier) {
  setObjectName("ScaleFrame");
  // The groups remember their collapsed states per frame, not per hosting window.
  setProperty("ztGroupBoxOwner", true);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4 + ZtFrameBarWidth, 4);
  EntityClass = AddOperationCaption(this, Layout, "Scale Geometry");

  // AddTransformGroup overwrites Grid with the new group's grid, so the rows added after a call
  // land in that group. Moving a row above or below such a call moves it to another group.
  QGridLayout* Grid = nullptr;
  FactorsGroup = AddTransformGroup(this, Layout, "Scale Factors", "FactorsGroup", gsExpanded, Grid);
  ZtSpinEdit1 = AddCoordinateRow(Grid, 0, "X (Length):", "ZtSpinEdit1");
  ZtSpinEdit2 = AddCoordinateRow(Grid, 1, "Y (Breadth):", "ZtSpinEdit2");
  ZtSpinEdit3 = AddCoordinateRow(Grid, 2, "Z (Depth):", "ZtSpinEdit3");
  SpeedButton12 = AddWideButton(Grid, 3, "Reset", "SpeedButton12");
  CheckBox1 = new QCheckBox("Lock Scale Factors", FactorsGroup);
  CheckBox1->setObjectName("CheckBox1");
  Grid->addWidget(CheckBox1, 4, 0, 1, 3);
  SpeedButton7 = AddWideButton(Grid, 5, "Scale Selection", "SpeedButton7");
  SpeedButton8 = AddWideButton(Grid, 6, "Copy and Scale Selection", "SpeedButton8");
  SpeedButton9 = AddWideButton(Grid, 7, "Cancel", "SpeedButton9");

  OriginGroup = AddTransformGroup(this, Layout, "Scale Origin", "OriginGroup", gsExpanded, Grid);
  ZtSpinEdit4 = AddCoordinateRow(Grid, 0, "X:", "ZtSpinEdit4");
  ZtSpinEdit5 = AddCoordinateRow(Grid, 1, "Y:", "ZtSpinEdit5");
  ZtSpinEdit6 = AddCoordinateRow(Grid, 2, "Z:", "ZtSpinEdit6");
  SpeedButton10 = AddWideButton(Grid, 3, "Move to World Origin", "SpeedButton10");
  SpeedButton11 = AddWideButton(Grid, 4, "Move to Entities Centre", "SpeedButton11");

  UnitsGroup = AddTransformGroup(this, Layout, "Change Model Units", "UnitsGroup", gsCollapsed, Grid);
  SpeedButton2 = AddWideButton(Grid, 0, "Metres to Millimeters", "SpeedButton2");
  SpeedButton1 = AddWideButton(Grid, 1, "Millimetres to Metres", "SpeedButton1");
  SpeedButton3 = AddWideButton(Grid, 2, "Metres to Feet", "SpeedButton3");
  SpeedButton4 = AddWideButton(Grid, 3, "Millimetres to Feet", "SpeedButton4");
  SpeedButton5 = AddWideButton(Grid, 4, "Feet to Metres", "SpeedButton5");
  SpeedButton6 = AddWideButton(Grid, 5, "Feet to Millimetres", "SpeedButton6");
  Layout->addStretch();

  ZtSpinEdit1->OnChange = [this](QObject*) { FactorChanged(0, ZtSpinEdit1); };
  ZtSpinEdit2->OnChange = [this](QObject*) { FactorChanged(1, ZtSpinEdit2); };
  ZtSpinEdit3->OnChange = [this](QObject*) { FactorChanged(2, ZtSpinEdit3); };
  // The three edits share one handler that sends the whole origin, since SetOrigin takes a vector:
  // typing in Y sends the shown X and Z along with it.
  for (TZtSpinEdit* S : {ZtSpinEdit4, ZtSpinEdit5, ZtSpinEdit6})
    S->OnChange = [this](QObject*) {
      if (FUpdating) return;
      const TMVector V{ZtSpinEdit4->Value(), ZtSpinEdit5->Value(), ZtSpinEdit6->Value()};
      Act([V](TGeoScaleGeometry& M) { M.SetOrigin(V); });
    };
  QObject::connect(SpeedButton12, &QPushButton::clicked, this, [this] { Act([](TGeoScaleGeometry& M) { M.ResetScale(); }); });
  QObject::connect(CheckBox1, &QCheckBox::toggled, this, [this](bool On) {
    // Locking takes the largest factor shown; unlocking changes nothing.
    if (FUpdating || !On) return;
    // With 1, 2 and 0.5 shown, ticking the box sets all three factors to 2.
    const double Largest = std::max({ZtSpinEdit1->Value(), ZtSpinEdit2->Value(), ZtSpinEdit3->Value()});
    Act([Largest](TGeoScaleGeometry& M) { M.SetScale(Largest); });
  });
  // The apply, copy and cancel buttons call the modifier directly instead of through Act, so the
  // panel does not read the values back here afterwards.
  QObject::connect(SpeedButton7, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ApplyTransform();
  });
  QObject::connect(SpeedButton8, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ApplyTransformAndCopy();
  });
  QObject::connect(SpeedButton9, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ResetOperation(dfrFinish);
  });
  QObject::connect(SpeedButton10, &QPushButton::clicked, this,
                   [this] { Act([](TGeoScaleGeometry& M) { M.SetOrigin({0, 0, 0}); }); });
  QObject::connect(SpeedButton11, &QPushButton::clicked, this, [this] {
    Act([](TGeoScaleGeometry& M) {
      // Without an assigned size there is no centre to move to, so the origin stays as it was; Act
      // still refreshes the panel.
      if (!M.SelectedGeometrySize().Unassigned()) M.SetOrigin(M.SelectedGeometrySize().Centre());
    });
  });
  const std::pair<QPushButton*, double> Units[] = {{SpeedButton2, MetresToMillimetres}, {SpeedButton1, MillimetresToMetres},
                                                   {SpeedButton3, MetresToFeet},        {SpeedButton4, MillimetresToFeet},
                                                   {SpeedButton5, FeetToMetres},        {SpeedButton6, FeetToMillimetres}};
  // The init-capture copies the factor into the handler, because the handler outlives the Units
  // table, which is local to the constructor.
  for (const auto& [Button, Factor] : Units)
    QObject::connect(Button, &QPushButton::clicked, this, [this, Factor = Factor] {
      if (FModifier != nullptr) FModifier->ChangeModelUnits(Factor);
    });
  // The first fill comes last, when the edits exist and their handlers are wired; FUpdating keeps
  // those handlers quiet meanwhile.
  UpdateFrame();
}

// A modifier that is still attached is told that its panel is going. After ReleaseObject the
// pointer is null and nothing is called.
TScaleFrame::~TScaleFrame() {
  if (FModifier != nullptr) FModifier->FrameDestroyed(this);
}

// Runs one change on the modifier and shows the outcome. The edits therefore end up with what the
// modifier holds, which need not be what was typed.
template <class TAction> void TScaleFrame::Act(TAction Action) {
  if (FModifier == nullptr) return;
  Action(*FModifier);
  UpdateFrame();
}

// Value and lock state are read before Act runs, as Act rewrites the edits. Typing 2 for axis 1
// calls SetScaleY(2) when unlocked and SetScale(2) when locked; the refresh then brings the other
// edits into line.
void TScaleFrame::FactorChanged(int Axis, TZtSpinEdit* Edit) {
  if (FUpdating) return;
  const double Value = Edit->Value();
  const bool Locked = CheckBox1->isChecked();
  Act([Axis, Value, Locked](TGeoScaleGeometry& M) {
    if (Locked)
      M.SetScale(Value);
    else if (Axis == 0)
      M.SetScaleX(Value);
    else if (Axis == 1)
      M.SetScaleY(Value);
    else
      M.SetScaleZ(Value);
  });
}

void TScaleFrame::UpdateFrame() {
  if (FModifier == nullptr) return;
  // Were a change handler to run during these calls, setting the origin's X would send the new X
  // with the old Y and Z back to the modifier. The flag must be lowered again at the end, or later
  // typing would be ignored.
  FUpdating = true;
  ZtSpinEdit1->SetValue(FModifier->ScaleX());
  ZtSpinEdit2->SetValue(FModifier->ScaleY());
  ZtSpinEdit3->SetValue(FModifier->ScaleZ());
  const TMVector O = FModifier->Origin();
  ZtSpinEdit4->SetValue(O.X);
  ZtSpinEdit5->SetValue(O.Y);
  ZtSpinEdit6->SetValue(O.Z);
  ZtSpinEdit1->setEnabled(FModifier->CanScaleAxis(0));
  ZtSpinEdit2->setEnabled(FModifier->CanScaleAxis(1));
  ZtSpinEdit3->setEnabled(FModifier->CanScaleAxis(2));
  FUpdating = false;
}

} // namespace hulvane
