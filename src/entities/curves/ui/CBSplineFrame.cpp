/*
 * Shows and edits a cubic B-spline entity: the points through an embedded TPlineFrame, the
 * continuity, chord-length option and end conditions through buttons of its own. A click goes to
 * the matching setter of the entity, and for the radio buttons UpdateFrame then reads the curve
 * back into the controls, so the entity and not the widgets holds the state. The embedded panel
 * works on the same entity, and ReleaseObject detaches both. RegisterCBSplineFrame must run before
 * the frame registry can build this panel.
 */
#include "entities/curves/ui/CBSplineFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "entities/curves/ui/PlineFrame.h"

namespace hulvane {

namespace {

QRadioButton* CBSplineRadio(QWidget* AParent, QLayout* ALayout, const char* AName, const char* ACaption) {
  auto* Button = new QRadioButton(ACaption, AParent);
  Button->setObjectName(AName);
  ALayout->addWidget(Button);
  return Button;
}

} // namespace

TCBSplineFrame::TCBSplineFrame(TGeoCBSpline* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CBSplineFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  // The polyline panel supplies the title, the name and colour and the point grid; it does not
  // register itself as the entity's frame, this panel is.
  Points = new TPlineFrame(AEntity, this);
  Points->layout()->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(Points, 1);

  ContinuityGroup = new QGroupBox("Continuity", this);
  auto* C = new QVBoxLayout(ContinuityGroup);
  auto* Continuity = new QButtonGroup(this);
  RadioButton5 = CBSplineRadio(ContinuityGroup, C, "RadioButton5", "1st Order");
  RadioButton6 = CBSplineRadio(ContinuityGroup, C, "RadioButton6", "2nd Order");
  RadioButton7 = CBSplineRadio(ContinuityGroup, C, "RadioButton7", "2nd Order Piecewise");
  RadioButton8 = CBSplineRadio(ContinuityGroup, C, "RadioButton8", "2nd Order Node Fit");
  for (QRadioButton* B : {RadioButton5, RadioButton6, RadioButton7, RadioButton8}) Continuity->addButton(B);
  CheckBox1 = new QCheckBox("Account for Chord Length", ContinuityGroup);
  CheckBox1->setObjectName("CheckBox1");
  C->addWidget(CheckBox1);
  Layout->addWidget(ContinuityGroup);

  StartGroup = new QGroupBox("Start End Conditions", this);
  auto* S = new QHBoxLayout(StartGroup);
  // UpdateFrame reaches this group through the buttons' group() to lift exclusivity for a moment.
  // Without a group, Qt's auto-exclusive radio buttons would refuse to be cleared together.
  auto* Start = new QButtonGroup(this);
  RadioButton1 = CBSplineRadio(StartGroup, S, "RadioButton1", "Natural");
  RadioButton2 = CBSplineRadio(StartGroup, S, "RadioButton2", "Bessel");
  Start->addButton(RadioButton1);
  Start->addButton(RadioButton2);
  Layout->addWidget(StartGroup);

  EndGroup = new QGroupBox("End Conditions", this);
  auto* E = new QHBoxLayout(EndGroup);
  auto* End = new QButtonGroup(this);
  RadioButton3 = CBSplineRadio(EndGroup, E, "RadioButton3", "Natural");
  RadioButton4 = CBSplineRadio(EndGroup, E, "RadioButton4", "Bessel");
  End->addButton(RadioButton3);
  End->addButton(RadioButton4);
  Layout->addWidget(EndGroup);

  const std::pair<QRadioButton*, TInterpolationContinuity> Kinds[] = {{RadioButton5, icFirstOrder},
                                                                      {RadioButton6, icSecondOrder},
                                                                      {RadioButton7, icSecondOrderPiecewise},
                                                                      {RadioButton8, icGrevilleAbscissae}};
  // The init-captures copy each kind into its lambda, which outlives the local table. Qt sends
  // clicked for user clicks and not for setChecked, so FUpdating is a second guard here.
  for (const auto& [Button, Kind] : Kinds)
    connect(Button, &QRadioButton::clicked, this, [this, Kind = Kind] {
      if (FUpdating || !FEntity) return;
      FEntity->SetContinuity(Kind);
      // The continuity decides whether the end-condition controls are enabled, so the whole panel
      // is refreshed and not just this group.
      UpdateFrame();
    });
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool Checked) {
    if (!FUpdating && FEntity) FEntity->SetAccountForChordLength(Checked);
  });
  const std::tuple<QRadioButton*, bool, TEndCondtionType> Ends[] = {{RadioButton1, true, ecNatural},
                                                                    {RadioButton2, true, ecBessel},
                                                                    {RadioButton3, false, ecNatural},
                                                                    {RadioButton4, false, ecBessel}};
  for (const auto& [Button, AtStart, Kind] : Ends)
    connect(Button, &QRadioButton::clicked, this, [this, AtStart = AtStart, Kind = Kind] {
      if (FUpdating || !FEntity) return;
      if (AtStart)
        FEntity->SetStartKind(Kind);
      else
        FEntity->SetEndKind(Kind);
      UpdateFrame();
    });
  UpdateFrame();
}

// An entity that is still attached is told that its frame is gone. After ReleaseObject the pointer
// is null and no call is made to an entity that may no longer exist.
TCBSplineFrame::~TCBSplineFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TCBSplineFrame::ReleaseObject() {
  FEntity = nullptr;
  // The embedded panel keeps its own pointer to the same entity, so it has to be cleared along
  // with this one.
  if (Points != nullptr) Points->ReleaseObject();
}

void TCBSplineFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  Points->UpdateFrame();
  // The point group keeps its plain caption here.
  Points->ZtGroupBox2->setTitle("Points");
  const TCBSpline& Curve = FEntity->Curve();
  // A clamped end (from a file) checks neither of its buttons.
  auto SetEnd = [](QRadioButton* Natural, QRadioButton* Bessel, TEndCondtionType Kind) {
    // Qt refuses to uncheck the checked button of an exclusive group, so a curve with neither kind
    // could not be shown while the group is exclusive. Exclusivity returns once both buttons are
    // set.
    for (QRadioButton* B : {Natural, Bessel}) {
      auto* Group = B->group();
      if (Group) Group->setExclusive(false);
    }
    Natural->setChecked(Kind == ecNatural);
    Bessel->setChecked(Kind == ecBessel);
    if (auto* Group = Natural->group()) Group->setExclusive(true);
  };
  SetEnd(RadioButton1, RadioButton2, Curve.StartCondition.Kind);
  SetEnd(RadioButton3, RadioButton4, Curve.EndCondition.Kind);
  // This group stays exclusive: unchecking the old button is ignored, and checking the new one
  // then clears it. Going from icFirstOrder to icSecondOrderPiecewise, RadioButton5 clears only
  // when RadioButton7 is checked.
  RadioButton5->setChecked(Curve.Continuity == icFirstOrder);
  RadioButton6->setChecked(Curve.Continuity == icSecondOrder);
  RadioButton7->setChecked(Curve.Continuity == icSecondOrderPiecewise);
  RadioButton8->setChecked(Curve.Continuity == icGrevilleAbscissae);
  CheckBox1->setChecked(Curve.AccountForChordLength);
  // With icGrevilleAbscissae the chord-length box and all four end buttons are greyed but still
  // show the curve's stored values.
  const bool Ends = Curve.Continuity != icGrevilleAbscissae;
  for (QWidget* W : std::initializer_list<QWidget*>{CheckBox1, RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    W->setEnabled(Ends);
  FUpdating = false;
}

void TCBSplineFrame::UpdatePoints() {
  if (Points != nullptr) Points->UpdatePoints();
}

void RegisterCBSplineFrame() {
  // AOwner must have been a QWidget* when it was turned into void*, since the static_cast cannot
  // adjust a pointer of another type. That widget becomes the Qt parent and so deletes the frame.
  RegisterEditFrameFactory("TCBSplineFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCBSplineFrame(dynamic_cast<TGeoCBSpline*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
