/*
 * Connects two side panels to the interactive curve creators they steer. The creator holds the
 * state: a click passes the choice on to it, and UpdateFrame then reads it back into the buttons
 * and boxes, so the panel shows what the creator really has. The link runs both ways: a panel
 * reports its destruction through FrameDestroyed, and ReleaseObject clears FCreator, after which
 * the handlers do nothing. The registration at the end makes both panels available by name.
 */
#include "crossnet/entities/ui/CNCurveCreatorFrames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// The button belongs to AParent, which deletes it as Qt does with child widgets. Checkable buttons
// show a state that UpdateFrame sets; the others only start an action.
QToolButton* CreatorFramesButton(QWidget* AParent, const char* AName, const char* ACaption, bool ACheckable) {
  auto* Button = new QToolButton(AParent);
  Button->setObjectName(AName);
  Button->setText(ACaption);
  Button->setCheckable(ACheckable);
  Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return Button;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNCreateCurveFrame

TCNCreateCurveFrame::TCNCreateCurveFrame(TGeoCNCurveCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CNCreateCurveFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Create Crossnet Curve");
  PlaneGroup = new QGroupBox("Select Intersection Plane", this);
  auto* Grid = new QGridLayout(PlaneGroup);
  SpeedButton5 = CreatorFramesButton(PlaneGroup, "SpeedButton5", "Waterline", true);
  SpeedButton6 = CreatorFramesButton(PlaneGroup, "SpeedButton6", "Buttock", true);
  SpeedButton4 = CreatorFramesButton(PlaneGroup, "SpeedButton4", "Section", true);
  SpeedButton1 = CreatorFramesButton(PlaneGroup, "SpeedButton1", "Free Definition", true);
  SpeedButton2 = CreatorFramesButton(PlaneGroup, "SpeedButton2", "Spline Intersection", false);
  SpeedButton3 = CreatorFramesButton(PlaneGroup, "SpeedButton3", "Least Squares Intersection", false);
  int Index = 0;
  // Two columns are filled row by row: SpeedButton1 has index 3 and lands in row 1, column 1, and
  // the two intersection tools, 4 and 5, share row 2.
  for (QToolButton* B : {SpeedButton5, SpeedButton6, SpeedButton4, SpeedButton1, SpeedButton2, SpeedButton3}) {
    Grid->addWidget(B, Index / 2, Index % 2);
    ++Index;
  }
  Layout->addWidget(PlaneGroup);
  Layout->addStretch(1);

  // A waterline is a cut at constant Z, a buttock at constant Y and a section at constant X. Qt
  // emits clicked for user clicks but not for setChecked, so UpdateFrame does not come back here.
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { ChoosePlane(ipZ); });
  connect(SpeedButton6, &QToolButton::clicked, this, [this] { ChoosePlane(ipY); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { ChoosePlane(ipX); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { ChoosePlane(ipNone); });
  // The intersection tools replace this creator as the view's editor, which frees this panel:
  // nothing of it may be touched after the command.
  connect(SpeedButton2, &QToolButton::clicked, this, [this] {
    if (FCreator) FCreator->RunDocumentCommand("cmdCreateCNCurveIntersectionSplineFit");
  });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] {
    if (FCreator) FCreator->RunDocumentCommand("cmdCreateCNCurveIntersectionLeastSquaresFit");
  });
  // Shows the plane the creator already has, so the panel does not open with all buttons up.
  UpdateFrame();
}

// The creator is told that its panel is gone so that it does not keep a dangling pointer. If
// ReleaseObject has run before, FCreator is null and there is nobody to tell.
TCNCreateCurveFrame::~TCNCreateCurveFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Qt has already flipped the clicked button by now. UpdateFrame sets all four again, so a second
// click on the current plane leaves its button down instead of showing no choice.
void TCNCreateCurveFrame::ChoosePlane(TCNCurveIntersectionPlane APlane) {
  if (FCreator == nullptr) return;
  FCreator->SetIntersectionPlane(APlane);
  UpdateFrame();
}

// The four plane buttons are in no exclusive group; comparing each with the one plane of the
// creator is what keeps at most one of them down.
void TCNCreateCurveFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  const TCNCurveIntersectionPlane Plane = FCreator->IntersectionPlane();
  SpeedButton1->setChecked(Plane == ipNone);
  SpeedButton4->setChecked(Plane == ipX);
  SpeedButton5->setChecked(Plane == ipZ);
  SpeedButton6->setChecked(Plane == ipY);
}

// ---------------------------------------------------------------------------------------------
// TCNSplineIntersectionFrame

TCNSplineIntersectionFrame::TCNSplineIntersectionFrame(TGeoCNSplineIntersection* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CNSplineIntersectionFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Spline Fit Crossnet Curve");

  CurvesGroup = new QGroupBox("Intersecting Curves", this);
  {
    auto* G = new QVBoxLayout(CurvesGroup);
    CheckBox1 = new QCheckBox("Polylines", CurvesGroup);
    CheckBox2 = new QCheckBox("BSplines", CurvesGroup);
    CheckBox3 = new QCheckBox("Other Curves (Cubic Spline, Cubic BSplines)", CurvesGroup);
    CheckBox4 = new QCheckBox("Polyline Groups", CurvesGroup);
    CheckBox5 = new QCheckBox("Crossnet Curves", CurvesGroup);
    CheckBox6 = new QCheckBox("Limit between major Crossnet curves", CurvesGroup);
    CheckBox7 = new QCheckBox("Attach to Crossnet Curves", CurvesGroup);
    CheckBox8 = new QCheckBox("Add new curve to Crossnet Surface", CurvesGroup);
    for (QCheckBox* B : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8})
      G->addWidget(B);
  }
  Layout->addWidget(CurvesGroup);

  PlaneGroup = new QGroupBox("Select Intersection Plane", this);
  {
    auto* G = new QGridLayout(PlaneGroup);
    SpeedButton5 = CreatorFramesButton(PlaneGroup, "SpeedButton5", "Waterline", true);
    SpeedButton6 = CreatorFramesButton(PlaneGroup, "SpeedButton6", "Buttock", true);
    SpeedButton4 = CreatorFramesButton(PlaneGroup, "SpeedButton4", "Section", true);
    SpeedButton8 = CreatorFramesButton(PlaneGroup, "SpeedButton8", "along X", true);
    SpeedButton9 = CreatorFramesButton(PlaneGroup, "SpeedButton9", "along Y", true);
    SpeedButton10 = CreatorFramesButton(PlaneGroup, "SpeedButton10", "along Z", true);
    int Index = 0;
    // Three columns here: the axis planes fill row 0 and the along-axis modes row 1, so
    // SpeedButton9 with index 4 stands in row 1, column 1, below Buttock.
    for (QToolButton* B : {SpeedButton5, SpeedButton6, SpeedButton4, SpeedButton8, SpeedButton9, SpeedButton10}) {
      G->addWidget(B, Index / 3, Index % 3);
      ++Index;
    }
  }
  Layout->addWidget(PlaneGroup);

  LocationGroup = new QGroupBox("Generate Intersection Curve at Location", this);
  {
    auto* G = new QHBoxLayout(LocationGroup);
    LocationLabel = new QLabel("Z=", LocationGroup);
    LocationLabel->setObjectName("LocationLabel");
    G->addWidget(LocationLabel);
    ZtSpinEdit1 = new TZtSpinEdit(LocationGroup);
    ZtSpinEdit1->setObjectName("ZtSpinEdit1");
    ZtSpinEdit1->SetSpinType(spFloat);
    ZtSpinEdit1->SetMinValue(-1e6);
    ZtSpinEdit1->SetMaxValue(1e6);
    ZtSpinEdit1->SetIncrement(0.1);
    ZtSpinEdit1->SetPrecision(3);
    ZtSpinEdit1->SetEnableButtons(true);
    G->addWidget(ZtSpinEdit1, 1);
    GenerateButton = CreatorFramesButton(LocationGroup, "GenerateButton", "Generate", false);
    // Replaces the expanding width set by the helper, so that the number field, added with stretch
    // 1, takes the spare room of the row.
    GenerateButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    G->addWidget(GenerateButton);
  }
  Layout->addWidget(LocationGroup);
  Layout->addStretch(1);

  using TSetter = void (*)(TGeoCNSplineIntersection&, bool);
  // Each box is paired with its setter. The lambdas capture nothing and therefore convert to the
  // plain function pointer TSetter, which lets one loop connect all eight boxes.
  const std::pair<QCheckBox*, TSetter> Boxes[] = {
      {CheckBox1, [](TGeoCNSplineIntersection& C, bool On) { C.SetIntersectPolylines(On); }},
      {CheckBox2, [](TGeoCNSplineIntersection& C, bool On) { C.SetIntersectBSplines(On); }},
      {CheckBox3, [](TGeoCNSplineIntersection& C, bool On) { C.SetIntersectOtherCurves(On); }},
      {CheckBox4, [](TGeoCNSplineIntersection& C, bool On) { C.SetIntersectPolylineLists(On); }},
      {CheckBox5, [](TGeoCNSplineIntersection& C, bool On) { C.SetIntersectCNCurves(On); }},
      {CheckBox6, [](TGeoCNSplineIntersection& C, bool On) { C.SetLimitWithinCNCurves(On); }},
      {CheckBox7, [](TGeoCNSplineIntersection& C, bool On) { C.SetAttachToCNCurves(On); }},
      {CheckBox8, [](TGeoCNSplineIntersection& C, bool On) { C.SetAddToCNSurface(On); }}};
  for (const auto& [Box, Setter] : Boxes)
    connect(Box, &QCheckBox::clicked, this, [this, Set = Setter](bool On) {
      // Set is a copy of the pointer made by the capture: the Boxes array is local to the
      // constructor and gone by the time a click arrives.
      if (!FUpdating && FCreator) Set(*FCreator, On);
    });
  // The roll, pitch and yaw modes are the buttons captioned along X, Y and Z, in that order.
  // UpdateFrame repeats this pairing, so a change here has to be made there too.
  const std::pair<QToolButton*, TCNPlaneType> Modes[] = {{SpeedButton5, ptZ}, {SpeedButton6, ptY},
                                                         {SpeedButton4, ptX}, {SpeedButton8, ptRoll},
                                                         {SpeedButton9, ptPitch}, {SpeedButton10, ptYaw}};
  for (const auto& [Button, Mode] : Modes)
    connect(Button, &QToolButton::clicked, this, [this, Mode = Mode] {
      // UpdateFrame follows because the click has toggled the button by itself, and because the
      // new mode also decides the location label and whether the location group is enabled.
      if (FCreator) FCreator->SetPlaneMode(Mode);
      UpdateFrame();
    });
  // A changed number only previews the cut; the curve itself is made by the Generate button from
  // the same field.
  ZtSpinEdit1->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator) FCreator->PreviewAtPosition(ZtSpinEdit1->Value());
  };
  connect(GenerateButton, &QToolButton::clicked, this, [this] {
    if (FCreator) FCreator->CreateCurve(ZtSpinEdit1->Value());
  });
  UpdateFrame();
}

// Same duty as in the other panel: the creator drops its pointer to this one, unless the link was
// already cut.
TCNSplineIntersectionFrame::~TCNSplineIntersectionFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCNSplineIntersectionFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  // Set only after the null test above, so the early return cannot leave the flag on and the box
  // and spin handlers dead.
  FUpdating = true;
  const TCNPlaneType Mode = FCreator->PlaneMode();
  SpeedButton5->setChecked(Mode == ptZ);
  SpeedButton6->setChecked(Mode == ptY);
  SpeedButton4->setChecked(Mode == ptX);
  SpeedButton8->setChecked(Mode == ptRoll);
  SpeedButton9->setChecked(Mode == ptPitch);
  SpeedButton10->setChecked(Mode == ptYaw);
  // Only the axis modes change the label. After a switch from ptY to ptRoll none of the three
  // tests holds and it still reads "Y=".
  if (Mode == ptX) LocationLabel->setText("X=");
  if (Mode == ptY) LocationLabel->setText("Y=");
  if (Mode == ptZ) LocationLabel->setText("Z=");
  CheckBox1->setChecked(FCreator->IntersectPolylines());
  CheckBox2->setChecked(FCreator->IntersectBSplines());
  CheckBox3->setChecked(FCreator->IntersectOtherCurves());
  CheckBox4->setChecked(FCreator->IntersectPolylineLists());
  CheckBox5->setChecked(FCreator->IntersectCNCurves());
  CheckBox6->setChecked(FCreator->LimitWithinCNCurves());
  CheckBox7->setChecked(FCreator->AttachToCNCurves());
  CheckBox8->setChecked(FCreator->AddToCNSurface());
  // The typed position, its preview and Generate are offered together, and only in the modes that
  // PlaneSectionOnePointMode accepts.
  LocationGroup->setEnabled(PlaneSectionOnePointMode(Mode));
  FUpdating = false;
}

void RegisterCNCurveCreatorFrames() {
  RegisterEditFrameFactory("TCNCreateCurveFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    // An object of another type makes the cast give null; the panel is still built, but its
    // handlers do nothing. AOwner has to be a void* made from a QWidget*, since static_cast cannot
    // check it.
    return new TCNCreateCurveFrame(dynamic_cast<TGeoCNCurveCreator*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TCNSplineIntersectionFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCNSplineIntersectionFrame(dynamic_cast<TGeoCNSplineIntersection*>(&AObject),
                                                                   static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
