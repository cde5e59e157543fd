/*
 * Builds the side panel of the mirror operation and keeps it in step with a TGeoMirrorGeometry. A
 * control's handler changes the modifier, mostly through Act, and UpdateFrame then reads plane,
 * origin and normal back into the controls. The world plane offsets are components of the one
 * mirror origin, so the same number appears in two edits. FUpdating stops the refresh from being
 * taken for input, and FChosenPlane remembers the named plane across refreshes of the list.
 */
#include "model/ui/MirrorFrame.h"

#include <cmath>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "model/transforms/GeoMirrorGeometry.h"
#include "model/ui/TransformFrameParts.h"

namespace hulvane {

namespace {

// Below this a normal component counts as zero.
constexpr double MirrorFrameZero = 1e-30;

// A radio button that the frame alone sets: several may be off at once (an oblique plane). It
// takes the place of the label of the row's offset edit.
QRadioButton* PlaneButton(QWidget* Parent, QGridLayout* Grid, int Row, const QString& Caption, const QString& Name) {
  // Deleting the widget also takes its item out of the grid, which frees the cell for the button.
  if (QLayoutItem* Label = Grid->itemAtPosition(Row, 0)) delete Label->widget();
  auto* Button = new QRadioButton(Caption, Parent);
  Button->setObjectName(Name);
  // Radio buttons under one parent exclude each other by default, and then the checked one could
  // not be switched off to show that no world plane applies.
  Button->setAutoExclusive(false);
  Button->setProperty("tag", 10);
  Grid->addWidget(Button, Row, 0);
  return Button;
}

} // namespace

TMirrorFrame::TMirrorFrame(TGeoMirrorGeometry* AModifier, QWidget* AParent) : TZtFrame(AParent), FModifier(AModifier) {
  setObjectName("MirrorFrame");
  setProperty("ztGroupBoxOwner", true);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4 + ZtFrameBarWidth, 4);
  EntityClass = AddOperationCaption(this, Layout, "Mirror Geometry");

  QGridLayout* Grid = nullptr;
  // Each AddTransformGroup call points Grid at the new group's layout, so a group's rows must be
  // added before the next call.
  OriginGroup = AddTransformGroup(this, Layout, "Mirror Origin", "OriginGroup", gsCollapsed, Grid);
  ZtSpinEdit4 = AddCoordinateRow(Grid, 0, "X:", "ZtSpinEdit4");
  ZtSpinEdit5 = AddCoordinateRow(Grid, 1, "Y:", "ZtSpinEdit5");
  ZtSpinEdit6 = AddCoordinateRow(Grid, 2, "Z:", "ZtSpinEdit6");
  SpeedButton10 = AddWideButton(Grid, 3, "Move to World Origin", "SpeedButton10");
  SpeedButton11 = AddWideButton(Grid, 4, "Move to Entities Centre", "SpeedButton11");

  PlanesGroup = AddTransformGroup(this, Layout, "Mirror Planes", "PlanesGroup", gsExpanded, Grid);
  // The row has to exist before its button, because PlaneButton replaces what it finds in column
  // 0.
  ZtSpinEdit7 = AddCoordinateRow(Grid, 0, "", "ZtSpinEdit7", "SpeedButton1", &SpeedButton1);
  RadioButton1 = PlaneButton(PlanesGroup, Grid, 0, "XY Plane = ", "RadioButton1");
  ZtSpinEdit8 = AddCoordinateRow(Grid, 1, "", "ZtSpinEdit8", "SpeedButton2", &SpeedButton2);
  RadioButton2 = PlaneButton(PlanesGroup, Grid, 1, "YZ Plane = ", "RadioButton2");
  ZtSpinEdit9 = AddCoordinateRow(Grid, 2, "", "ZtSpinEdit9", "SpeedButton3", &SpeedButton3);
  RadioButton3 = PlaneButton(PlanesGroup, Grid, 2, "ZX Plane = ", "RadioButton3");
  // Lasts only when there is no modifier; otherwise UpdateFrame at the end of the constructor sets
  // the buttons from the normal.
  RadioButton3->setChecked(true);
  // The narrow panel leaves the offsets room only with short "Zero" buttons.
  for (QPushButton* Zero : {SpeedButton1, SpeedButton2, SpeedButton3}) Zero->setMaximumWidth(48);
  Grid->addWidget(new QLabel("Named Mirror Plane = ", PlanesGroup), 3, 0, 1, 3);
  ComboBox1 = new QComboBox(PlanesGroup);
  ComboBox1->setObjectName("ComboBox1");
  Grid->addWidget(ComboBox1, 4, 0, 1, 3);
  SpeedButton7 = AddWideButton(Grid, 5, "Mirror Selection", "SpeedButton7");
  SpeedButton8 = AddWideButton(Grid, 6, "Copy and Mirror Selection", "SpeedButton8");
  SpeedButton9 = AddWideButton(Grid, 7, "Cancel", "SpeedButton9");
  Layout->addStretch();

  ZtSpinEdit4->OnChange = [this](QObject*) { SetOriginComponent(0, ZtSpinEdit4->Value()); };
  ZtSpinEdit5->OnChange = [this](QObject*) { SetOriginComponent(1, ZtSpinEdit5->Value()); };
  ZtSpinEdit6->OnChange = [this](QObject*) { SetOriginComponent(2, ZtSpinEdit6->Value()); };
  // The offset of a plane is the origin's component along its normal: Z for XY, X for YZ and Y for
  // ZX. That is why the axes run 2, 0, 1 here.
  ZtSpinEdit7->OnChange = [this](QObject*) { SetOriginComponent(2, ZtSpinEdit7->Value()); };
  ZtSpinEdit8->OnChange = [this](QObject*) { SetOriginComponent(0, ZtSpinEdit8->Value()); };
  ZtSpinEdit9->OnChange = [this](QObject*) { SetOriginComponent(1, ZtSpinEdit9->Value()); };
  QObject::connect(SpeedButton1, &QPushButton::clicked, this, [this] { SetOriginComponent(2, 0); });
  QObject::connect(SpeedButton2, &QPushButton::clicked, this, [this] { SetOriginComponent(0, 0); });
  QObject::connect(SpeedButton3, &QPushButton::clicked, this, [this] { SetOriginComponent(1, 0); });
  QObject::connect(SpeedButton10, &QPushButton::clicked, this,
                   [this] { Act([](TGeoMirrorGeometry& M) { M.SetOrigin({0, 0, 0}); }); });
  QObject::connect(SpeedButton11, &QPushButton::clicked, this, [this] {
    Act([](TGeoMirrorGeometry& M) {
      // With an unassigned selection size there is no centre to take, and the origin stays where
      // it is.
      if (!M.SelectedGeometrySize().Unassigned()) M.SetOrigin(M.SelectedGeometrySize().Centre());
    });
  });
  // clicked comes from the user and not from setChecked, so UpdateFrame cannot trigger these. A
  // click on a checked button switches it off, and the refresh in Act then sets it again from the
  // normal.
  QObject::connect(RadioButton1, &QRadioButton::clicked, this, [this] { Act([](TGeoMirrorGeometry& M) { M.MirrorXY(); }); });
  QObject::connect(RadioButton2, &QRadioButton::clicked, this, [this] { Act([](TGeoMirrorGeometry& M) { M.MirrorYZ(); }); });
  QObject::connect(RadioButton3, &QRadioButton::clicked, this, [this] { Act([](TGeoMirrorGeometry& M) { M.MirrorXZ(); }); });
  // activated reports the user's choice only, and also when the current entry is picked again,
  // unlike currentIndexChanged.
  QObject::connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ComboBox1Change(); });
  // The three closing buttons call the modifier directly instead of through Act, so they do not
  // refresh the frame themselves.
  QObject::connect(SpeedButton7, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ApplyTransform();
  });
  QObject::connect(SpeedButton8, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ApplyTransformAndCopy();
  });
  QObject::connect(SpeedButton9, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ResetOperation(dfrFinish);
  });
  UpdateFrame();
}

TMirrorFrame::~TMirrorFrame() {
  if (FModifier != nullptr) FModifier->FrameDestroyed(this);
}

// Runs one change on the modifier and shows the result. UpdateFrame tests FModifier itself, so a
// release during the action merely skips the refresh.
template <class TAction> void TMirrorFrame::Act(TAction Action) {
  if (FModifier == nullptr) return;
  Action(*FModifier);
  UpdateFrame();
}

// Replaces one component and keeps the other two: with the origin (1, 2, 3), Axis 2 and Value 0
// give (1, 2, 0). The FUpdating test drops the changes UpdateFrame causes when it fills the edits.
void TMirrorFrame::SetOriginComponent(int Axis, double Value) {
  if (FUpdating) return;
  Act([Axis, Value](TGeoMirrorGeometry& M) {
    TMVector O = M.Origin();
    (Axis == 0 ? O.X : Axis == 1 ? O.Y : O.Z) = Value;
    M.SetOrigin(O);
  });
}

void TMirrorFrame::ComboBox1Change() {
  if (FModifier == nullptr || FUpdating) return;
  const std::string Name = ComboBox1->currentText().toStdString();
  TMPlane Plane;
  // A name that no longer leads to a plane leaves the mirror plane alone and only empties the
  // selection.
  if (ComboBox1->currentIndex() < 0 || !FModifier->PlaneNamed(Name, Plane)) {
    const QSignalBlocker Quiet(ComboBox1);
    ComboBox1->setCurrentIndex(-1);
    return;
  }
  // Set before UpdateFrame, which would otherwise look up the previous choice and show that or
  // nothing in the list.
  FChosenPlane = Name;
  FModifier->SetPlane(Plane);
  UpdateFrame();
}

// Returns at once when entered again during a refresh, so the outer call alone clears FUpdating.
void TMirrorFrame::UpdateFrame() {
  if (FModifier == nullptr || FUpdating) return;
  FUpdating = true;
  // The chosen plane entity stays chosen only while the mirror plane still lies on it.
  TMPlane Chosen;
  if (!FModifier->PlaneNamed(FChosenPlane, Chosen) || !SamePlane(Chosen, FModifier->Plane())) FChosenPlane.clear();
  {
    const QSignalBlocker Quiet(ComboBox1);
    ComboBox1->clear();
    int Index = -1;
    for (const std::string& Name : FModifier->PlaneNames()) {
      // The count before adding is the index the new item will get. For the names A, B, B with B
      // chosen, Index becomes 1 at the first B and the second does not change it.
      if (Index < 0 && !FChosenPlane.empty() && Name == FChosenPlane) Index = ComboBox1->count();
      ComboBox1->addItem(QString::fromStdString(Name));
    }
    ComboBox1->setCurrentIndex(Index);
  }
  const TMVector N = FModifier->Normal();
  // A normal lies along an axis when its other two components vanish, whatever its sign: (0, 0,
  // -1) sets AlongZ alone. An oblique (0.6, 0.8, 0) sets none, so the three buttons go off and the
  // plane offsets are disabled.
  const bool AlongZ = std::fabs(N.X) < MirrorFrameZero && std::fabs(N.Y) < MirrorFrameZero;
  const bool AlongX = std::fabs(N.Y) < MirrorFrameZero && std::fabs(N.Z) < MirrorFrameZero;
  const bool AlongY = std::fabs(N.X) < MirrorFrameZero && std::fabs(N.Z) < MirrorFrameZero;
  RadioButton1->setChecked(AlongZ);
  RadioButton2->setChecked(AlongX);
  RadioButton3->setChecked(AlongY);
  ZtSpinEdit7->setEnabled(AlongZ);
  ZtSpinEdit8->setEnabled(AlongX);
  ZtSpinEdit9->setEnabled(AlongY);
  const TMVector O = FModifier->Origin();
  // An origin of (1, 2, 3) shows as 1, 2, 3 in the origin edits and as 3, 1, 2 in the plane
  // offsets.
  ZtSpinEdit4->SetValue(O.X);
  ZtSpinEdit5->SetValue(O.Y);
  ZtSpinEdit6->SetValue(O.Z);
  ZtSpinEdit7->SetValue(O.Z);
  ZtSpinEdit8->SetValue(O.X);
  ZtSpinEdit9->SetValue(O.Y);
  FUpdating = false;
}

} // namespace hulvane
