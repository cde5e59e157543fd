/*
 * Builds the rotation panel and ties it to a TGeoRotateGeometry. Most edits and buttons go through
 * Act, which changes the operation and then calls UpdateFrame to show the resulting state. The
 * buttons that apply, copy, array or cancel call the operation directly and do not refresh
 * afterwards. FUpdating is set while UpdateFrame writes to the widgets, so their change handlers
 * do not send those values back. Angles are degrees in the widgets and radians in the operation.
 */
#include "model/ui/RotateFrame.h"

#include <cstdio>
#include <numbers>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "model/transforms/GeoRotateGeometry.h"
#include "model/ui/TransformFrameParts.h"

namespace hulvane {

namespace {

// Radians in one degree: multiply on the way to the operation, divide on the way to the panel. 90
// degrees becomes about 1.5708.
constexpr double RotateFrameDegree = std::numbers::pi / 180;

// One line of the history list, numbered from 1.
std::string RotationHistoryLine(int Number, const TRotateManagerState& State) {
  char Line[96];
  // Used only by the default case below; any axis other than raY and raZ is shown there as X.
  const char* Axis = State.Axis == raY ? "Y" : State.Axis == raZ ? "Z" : "X";
  switch (State.Axis) {
  case raAlignWorld: std::snprintf(Line, sizeof Line, "%d: align Handle with World Frame", Number); break;
  case raAlignObject: std::snprintf(Line, sizeof Line, "%d: align Handle with Object Frame", Number); break;
  case raTransformWorld: std::snprintf(Line, sizeof Line, "%d: Transform Object to World Frame", Number); break;
  default:
    // State.Angle is in radians. Number 3, raZ and pi/4 give "3: about Z: 45.00 deg". snprintf
    // cuts text that would not fit in the buffer and still ends it with a null.
    std::snprintf(Line, sizeof Line, "%d: about %s: %0.2f deg", Number, Axis, State.Angle / RotateFrameDegree);
    break;
  }
  return Line;
}

// Span counts columns; the button is one row high.
QPushButton* GridButton(QWidget* Panel, QGridLayout* Grid, const QString& Caption, const QString& Name, int Row,
                        int Column, int Span) {
  auto* Button = new QPushButton(Caption, Panel);
  Button->setObjectName(Name);
  Grid->addWidget(Button, Row, Column, 1, Span);
  return Button;
}

} // namespace

// Creates the widgets first, then connects them, then loads the values. Initial values set before
// the handlers are attached cannot reach the operation. With a null AModifier the widgets keep
// these initial values, as UpdateFrame returns at once.
TRotateFrame::TRotateFrame(TGeoRotateGeometry* AModifier, QWidget* AParent) : TZtFrame(AParent), FModifier(AModifier) {
  setObjectName("RotateFrame");
  // The groups remember their collapsed states per frame, not per hosting window.
  setProperty("ztGroupBoxOwner", true);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4 + ZtFrameBarWidth, 4);
  EntityClass = AddOperationCaption(this, Layout, "Rotate Geometry");

  // Passed to AddTransformGroup to receive the layout of the new group, so each later use of Grid
  // refers to the group added last. Moving a row past the next such call would put it into the
  // wrong group.
  QGridLayout* Grid = nullptr;
  RotationsGroup = AddTransformGroup(this, Layout, "Axis Rotations", "RotationsGroup", gsExpanded, Grid);
  Grid->addWidget(new QLabel("Rotate Axis:", RotationsGroup), 0, 0);
  ComboBox1 = new QComboBox(RotationsGroup);
  ComboBox1->setObjectName("ComboBox1");
  Grid->addWidget(ComboBox1, 0, 1, 1, 2);
  ZtSpinEdit8 = AddCoordinateRow(Grid, 1, "Rotate Angle:", "ZtSpinEdit8");
  ZtSpinEdit8->SetIncrement(1);
  SpeedButton9 = new QPushButton("Negate", RotationsGroup);
  SpeedButton9->setObjectName("SpeedButton9");
  Grid->addWidget(SpeedButton9, 1, 2);
  ListBox1 = new QListWidget(RotationsGroup);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setMinimumHeight(70);
  ListBox1->setMaximumHeight(110);
  Grid->addWidget(ListBox1, 2, 0, 1, 3);
  GridPanel1 = new QWidget(RotationsGroup);
  GridPanel1->setObjectName("GridPanel1");
  auto* Panel = new QGridLayout(GridPanel1);
  Panel->setContentsMargins(0, 0, 0, 0);
  Panel->setSpacing(2);
  SpeedButton6 = GridButton(GridPanel1, Panel, QString::fromUtf8("0°"), "SpeedButton6", 0, 0, 1);
  SpeedButton10 = GridButton(GridPanel1, Panel, QString::fromUtf8("30°"), "SpeedButton10", 0, 1, 1);
  SpeedButton11 = GridButton(GridPanel1, Panel, QString::fromUtf8("45°"), "SpeedButton11", 0, 2, 1);
  SpeedButton12 = GridButton(GridPanel1, Panel, QString::fromUtf8("60°"), "SpeedButton12", 0, 3, 1);
  SpeedButton13 = GridButton(GridPanel1, Panel, QString::fromUtf8("90°"), "SpeedButton13", 0, 4, 1);
  SpeedButton14 = GridButton(GridPanel1, Panel, QString::fromUtf8("180°"), "SpeedButton14", 0, 5, 1);
  SpeedButton19 = GridButton(GridPanel1, Panel, "Allign to Object", "SpeedButton19", 1, 0, 2);
  SpeedButton18 = GridButton(GridPanel1, Panel, "Align to World", "SpeedButton18", 1, 2, 2);
  SpeedButton20 = GridButton(GridPanel1, Panel, "Align Handle", "SpeedButton20", 1, 4, 2);
  SpeedButton20->setCheckable(true);
  SpeedButton21 = GridButton(GridPanel1, Panel, "Transform To World", "SpeedButton21", 2, 0, 3);
  SpeedButton3 = GridButton(GridPanel1, Panel, "Remove last", "SpeedButton3", 2, 3, 3);
  // Six equal columns let the rows line up: six single presets, three buttons of two columns, then
  // two of three.
  for (int c = 0; c < 6; ++c) Panel->setColumnStretch(c, 1);
  Grid->addWidget(GridPanel1, 3, 0, 1, 3);
  SpeedButton7 = AddWideButton(Grid, 4, "Rotate Selection", "SpeedButton7");
  SpeedButton8 = AddWideButton(Grid, 5, "Copy and Rotate Selection", "SpeedButton8");
  SpeedButton2 = AddWideButton(Grid, 6, "Cancel", "SpeedButton2");

  OriginGroup = AddTransformGroup(this, Layout, "Rotation Origin", "OriginGroup", gsExpanded, Grid);
  ZtSpinEdit4 = AddCoordinateRow(Grid, 0, "X:", "ZtSpinEdit4", "SpeedButton16", &SpeedButton16);
  ZtSpinEdit5 = AddCoordinateRow(Grid, 1, "Y:", "ZtSpinEdit5", "SpeedButton15", &SpeedButton15);
  ZtSpinEdit6 = AddCoordinateRow(Grid, 2, "Z:", "ZtSpinEdit6", "SpeedButton17", &SpeedButton17);
  SpeedButton4 = AddWideButton(Grid, 3, "Move to World Origin", "SpeedButton4");
  SpeedButton5 = AddWideButton(Grid, 4, "Move to Entities Centre", "SpeedButton5");

  ArrayGroup = AddTransformGroup(this, Layout, "Rotate Array", "ArrayGroup", gsCollapsed, Grid);
  CheckBox1 = new QCheckBox("Enable Array Rotate", ArrayGroup);
  CheckBox1->setObjectName("CheckBox1");
  Grid->addWidget(CheckBox1, 0, 0, 1, 3);
  ZtSpinEdit7 = AddCoordinateRow(Grid, 1, "Repeats:", "ZtSpinEdit7");
  ZtSpinEdit7->SetSpinType(spInteger);
  ZtSpinEdit7->SetMinValue(2);
  ZtSpinEdit7->SetMaxValue(100);
  ZtSpinEdit7->SetIncrement(1);
  ZtSpinEdit7->SetValueI(2);
  // The count and its button start disabled to match the unchecked box; UpdateFrame later enables
  // both from Arraying().
  ZtSpinEdit7->setEnabled(false);
  SpeedButton1 = AddWideButton(Grid, 2, "Array Selection", "SpeedButton1");
  SpeedButton1->setEnabled(false);
  Layout->addStretch();

  QObject::connect(ComboBox1, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int Index) {
    // Clearing the choice reports index -1, which is no axis and must not be converted.
    if (FUpdating || Index < 0) return;
    // The list starts at 0 and the axis values at 1, so "about Z" at index 2 becomes axis 3.
    // UpdateFrame subtracts the same 1.
    Act([Index](TGeoRotateGeometry& M) { M.SetRotateAxis(static_cast<TRotateManagerAxis>(Index + 1)); });
  });
  ZtSpinEdit8->OnChange = [this](QObject*) {
    if (FUpdating) return;
    const double Value = ZtSpinEdit8->Value() * RotateFrameDegree;
    Act([Value](TGeoRotateGeometry& M) { M.SetRotateAngle(Value); });
  };
  QObject::connect(SpeedButton9, &QPushButton::clicked, this,
                   [this] { Act([](TGeoRotateGeometry& M) { M.SetRotateAngle(-M.RotateAngle()); }); });
  const std::pair<QPushButton*, double> Presets[] = {{SpeedButton6, 0},   {SpeedButton10, 30}, {SpeedButton11, 45},
                                                     {SpeedButton12, 60}, {SpeedButton13, 90}, {SpeedButton14, 180}};
  for (const auto& [Button, Degrees] : Presets)
    QObject::connect(Button, &QPushButton::clicked, this, [this, Angle = Degrees * RotateFrameDegree] {
      Act([Angle](TGeoRotateGeometry& M) { M.SetRotateAngle(Angle); });
    });
  QObject::connect(SpeedButton19, &QPushButton::clicked, this,
                   [this] { Act([](TGeoRotateGeometry& M) { M.AlignHandleToObject(); }); });
  QObject::connect(SpeedButton18, &QPushButton::clicked, this,
                   [this] { Act([](TGeoRotateGeometry& M) { M.AlignHandleToWorld(); }); });
  // A click already flips the checkable button, but UpdateFrame then sets it from AlignIcon(), so
  // the operation's state decides what is shown. Setting the mark does not emit clicked, so this
  // does not loop.
  QObject::connect(SpeedButton20, &QPushButton::clicked, this,
                   [this] { Act([](TGeoRotateGeometry& M) { M.ToggleAlignHandle(); }); });
  QObject::connect(SpeedButton21, &QPushButton::clicked, this,
                   [this] { Act([](TGeoRotateGeometry& M) { M.TransformObjectToWorld(); }); });
  QObject::connect(SpeedButton3, &QPushButton::clicked, this,
                   [this] { Act([](TGeoRotateGeometry& M) { M.PopRotation(); }); });
  // Act is bypassed here and for the other finishing buttons, so the panel does not read the
  // operation again after the call.
  QObject::connect(SpeedButton7, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ApplyTransform();
  });
  QObject::connect(SpeedButton8, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ApplyTransformAndCopy();
  });
  QObject::connect(SpeedButton2, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ResetOperation(dfrFinish);
  });
  // The three edits share one handler, which sends the whole vector: changing Y also sends the X
  // and Z shown at that moment.
  for (TZtSpinEdit* S : {ZtSpinEdit4, ZtSpinEdit5, ZtSpinEdit6})
    S->OnChange = [this](QObject*) {
      if (FUpdating) return;
      const TMVector V{ZtSpinEdit4->Value(), ZtSpinEdit5->Value(), ZtSpinEdit6->Value()};
      Act([V](TGeoRotateGeometry& M) { M.SetOrigin(V); });
    };
  // Makes the click handler for one axis, 0 to 2. It starts from the operation's origin, not the
  // edits, so the other two coordinates keep their exact values: axis 1 turns (4, 7, 2) into (4,
  // 0, 2).
  auto ZeroOrigin = [this](int Axis) {
    return [this, Axis] {
      Act([Axis](TGeoRotateGeometry& M) {
        TMVector V = M.Origin();
        (Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z) = 0;
        M.SetOrigin(V);
      });
    };
  };
  QObject::connect(SpeedButton16, &QPushButton::clicked, this, ZeroOrigin(0));
  QObject::connect(SpeedButton15, &QPushButton::clicked, this, ZeroOrigin(1));
  QObject::connect(SpeedButton17, &QPushButton::clicked, this, ZeroOrigin(2));
  QObject::connect(SpeedButton4, &QPushButton::clicked, this,
                   [this] { Act([](TGeoRotateGeometry& M) { M.SetOrigin({0, 0, 0}); }); });
  QObject::connect(SpeedButton5, &QPushButton::clicked, this, [this] {
    Act([](TGeoRotateGeometry& M) {
      // With unassigned extents there is no centre to use, so the origin stays as it is; Act still
      // refreshes the panel.
      if (!M.SelectedGeometrySize().Unassigned()) M.SetOrigin(M.SelectedGeometrySize().Centre());
    });
  });
  // toggled fires for setChecked as well as for clicks, so the FUpdating test is needed to ignore
  // the mark set by UpdateFrame.
  QObject::connect(CheckBox1, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating) Act([On](TGeoRotateGeometry& M) { M.SetArraying(On); });
  });
  ZtSpinEdit7->OnChange = [this](QObject*) {
    if (!FUpdating) Act([this](TGeoRotateGeometry& M) { M.SetArrayCount(ZtSpinEdit7->ValueI()); });
  };
  QObject::connect(SpeedButton1, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ApplyTransformAndArray();
  });
  UpdateFrame();
}

// FModifier is null once ReleaseObject has run, and then there is no operation left to notify.
TRotateFrame::~TRotateFrame() {
  if (FModifier != nullptr) FModifier->FrameDestroyed(this);
}

// Does nothing without an operation. The refresh afterwards shows the value the operation now
// holds, which need not be the one entered, and brings dependent widgets such as the history up to
// date.
template <class TAction> void TRotateFrame::Act(TAction Action) {
  if (FModifier == nullptr) return;
  Action(*FModifier);
  UpdateFrame();
}

// Returns without an operation, leaving the last values on display, and also when reached again
// from a change handler during its own run. Any new early exit below must reset FUpdating, or
// later edits and refreshes would be ignored.
void TRotateFrame::UpdateFrame() {
  if (FModifier == nullptr || FUpdating) return;
  FUpdating = true;
  ZtSpinEdit8->SetValue(FModifier->RotateAngle() / RotateFrameDegree);
  {
    // clear and addItems change the current index and would signal it; the blocker silences the
    // combo box until the end of this block.
    const QSignalBlocker Quiet(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems({"about X", "about Y", "about Z"});
    const int Axis = FModifier->RotateAxis();
    // Axis values outside raX to raZ have no entry in the list, so the box is left without a
    // choice. Axis 2 selects index 1, "about Y".
    ComboBox1->setCurrentIndex(Axis >= raX && Axis <= raZ ? Axis - 1 : -1);
  }
  // While the mouse is down the history keeps its old lines, so an UpdateFrame after the release
  // is needed to bring it up to date.
  if (!FModifier->IsMouseDown()) {
    ListBox1->clear();
    TRotateManagerStates& States = FModifier->RotateManager().States();
    for (int i = 0; i < States.Count(); ++i)
      ListBox1->addItem(QString::fromStdString(RotationHistoryLine(i + 1, States.GetState(i))));
  }
  const TMVector O = FModifier->Origin();
  ZtSpinEdit4->SetValue(O.X);
  ZtSpinEdit5->SetValue(O.Y);
  ZtSpinEdit6->SetValue(O.Z);
  const bool Aligning = FModifier->RotateManager().AlignIcon();
  SpeedButton20->setChecked(Aligning);
  // The transform to the world frame is unavailable while the handle is being aligned.
  SpeedButton21->setEnabled(!Aligning);
  CheckBox1->setChecked(FModifier->Arraying());
  ZtSpinEdit7->SetValueI(FModifier->ArrayCount());
  ZtSpinEdit7->setEnabled(FModifier->Arraying());
  SpeedButton1->setEnabled(FModifier->Arraying());
  // Reset last, after every widget has been written, so that the user's next change gets through.
  FUpdating = false;
}

} // namespace hulvane
