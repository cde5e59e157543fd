/*
 * Builds the side panels of the Wiro curve, surface and hull and of the creator that makes the
 * latter two. In the three entity panels a control writes to the entity and UpdateFrame then reads
 * the state back into the controls, with FUpdating set so that those writes are not taken for user
 * input. The surface and hull panels share two group builders, which receive callbacks instead of
 * the entity, so a click finds the one bound at that moment. ReleaseObject or the destructor ends
 * the link between panel and entity. The creator's panel follows the same pattern without the
 * flag.
 */
#include "hullgen/parametric/entities/ui/WiroFrames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <variant>
#include <string>
#include <vector>

#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "controls/ui/HelpTopics.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSpin.h"
#include "foundation/PlatformServices.h"
#include "kernel/BSpline.h"
#include "model/ui/GeometryEnumerationControls.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// The index is shared with PlaneButtons and their captions: entry 3 is pmRoll and the fourth
// button reads "Roll". Reordering one of the three means reordering all of them.
constexpr TPlaneConstraintType FramePlaneTypes[6] = {pmX, pmY, pmZ, pmRoll, pmPitch, pmYaw};
// Runs parallel to OffsetButtons and their captions, so entry 3, omVector, belongs to "by Vector".
constexpr TOffsetConstraintDirection FrameOffsetDirections[4] = {omX, omY, omZ, omVector};

// Tells the types whose parameter the panel shows in degrees while the constraint holds radians.
// Both directions of the conversion rely on this test, so a new angular type must be added here.
bool IsAngle(TPlaneConstraintType T) { return T == pmRoll || T == pmPitch || T == pmYaw; }

QPushButton* HintButton(QWidget* AParent, const char* ACaption, const char* AHint, const char* AName) {
  auto* B = new QPushButton(ACaption, AParent);
  B->setToolTip(AHint);
  B->setObjectName(AName);
  return B;
}

// The "Definition Curves" group of the surface's and the hull's panels: "Add Selected" adds the
// selected Wiro curves, the cross removes the current one, the arrow offers the curves the surface
// can add. AEntity answers the panel's entity at the time of the click.
QGroupBox* DefinitionCurvesGroup(QWidget* AFrame, QPushButton*& AAddSelected, QToolButton*& ADeleteCurve,
                                 QToolButton*& AAvailableCurves, QListWidget*& ACurveList,
                                 const std::function<TGeoWiroSurface*()>& AEntity,
                                 const std::function<void()>& AUpdateFrame) {
  // The reference parameters are the frame's own members, filled here for later use. The callbacks
  // are captured by value, because the std::function arguments are gone by the time of a click.
  // AFrame is the context of the connections, so they end with the frame.
  auto* Curves = new QGroupBox("Definition Curves", AFrame);
  auto* CurvesLayout = new QVBoxLayout(Curves);
  auto* Row = new QHBoxLayout();
  AAddSelected = new QPushButton("Add Selected", Curves);
  AAddSelected->setObjectName("AddSelected");
  ADeleteCurve = new QToolButton(Curves);
  ADeleteCurve->setObjectName("DeleteCurve");
  ADeleteCurve->setText("X");
  ADeleteCurve->setToolTip("Remove the curve from the definition curves");
  AAvailableCurves = new QToolButton(Curves);
  AAvailableCurves->setObjectName("AvailableCurves");
  AAvailableCurves->setText("u");
  AAvailableCurves->setToolTip("The curves that can be added");
  Row->addWidget(AAddSelected);
  Row->addStretch(1);
  Row->addWidget(ADeleteCurve);
  Row->addWidget(AAvailableCurves);
  CurvesLayout->addLayout(Row);
  ACurveList = new QListWidget(Curves);
  ACurveList->setObjectName("CurveList");
  CurvesLayout->addWidget(ACurveList);
  // Plain copies of the pointers for the lambdas, which must not hold the reference parameters
  // themselves.
  QListWidget* List = ACurveList;
  QToolButton* Available = AAvailableCurves;
  QObject::connect(AAddSelected, &QPushButton::clicked, AFrame, [AEntity, AUpdateFrame] {
    TGeoWiroSurface* Entity = AEntity();
    if (Entity == nullptr || Entity->Owner() == nullptr) return;
    bool Others = false;
    // The names are gathered before the first AddCurve, so that adding cannot disturb the
    // selection while it is being walked.
    std::vector<std::string> Names;
    for (TGeoWiroCurve* C : TGeoWiroSurface::SelectedCurves(*Entity->Owner(), Others)) Names.push_back(C->GetName());
    for (const std::string& Name : Names) Entity->AddCurve(Name);
    AUpdateFrame();
  });
  QObject::connect(ADeleteCurve, &QToolButton::clicked, AFrame, [AEntity, AUpdateFrame, List] {
    TGeoWiroSurface* Entity = AEntity();
    if (Entity == nullptr || List->currentItem() == nullptr) return;
    // The row's text serves as the key. UpdateFrame fills the list with bare reference names, and
    // a row decorated with anything more would no longer match here.
    Entity->DeleteCurve(List->currentItem()->text().toStdString());
    AUpdateFrame();
  });
  QObject::connect(AAvailableCurves, &QToolButton::clicked, AFrame, [AFrame, AEntity, AUpdateFrame, Available] {
    TGeoWiroSurface* Entity = AEntity();
    if (Entity == nullptr) return;
    QMenu Menu(AFrame);
    for (const std::string& Name : Entity->AddableCurveNames()) Menu.addAction(QString::fromStdString(Name));
    // The menu opens 2 pixels right of the button and 2 above its lower edge: a button of 20 by 20
    // gives the point (22, 18), mapped to the screen.
    const QPoint At = Available->mapToGlobal(QPoint(Available->width() + 2, Available->height() - 2));
    // exec waits until the menu closes and answers nullptr when nothing was chosen, which leaves
    // the curves as they were.
    if (QAction* Chosen = Menu.exec(At)) {
      Entity->AddCurve(Chosen->text().remove('&').toStdString());
      AUpdateFrame();
    }
  });
  return Curves;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The curve's panel

TWiroCurveFrame::TWiroCurveFrame(TGeoWiroCurve* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  // Builds the groups from top to bottom and connects them, then fills them with UpdateFrame at
  // the end. That call must stay last, since it writes to controls of all the groups, and to
  // pointers that are set only along the way.
  setObjectName("WiroCurveFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("WiroCurve");
  NameGroup = new TSurfaceNameGroup(this, false);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);

  auto* Points = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(Points);
  PointGrid = new QTableWidget(0, 4, Points);
  PointGrid->setObjectName("PointGrid");
  PointGrid->setHorizontalHeaderLabels({"", "X", "Y", "Z"});
  PointGrid->verticalHeader()->hide();
  // The coordinates share the panel's width, so that the narrow side panel shows X, Y and Z
  // without scrolling.
  PointGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  PointGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  PointGrid->setColumnWidth(0, 24);
  PointGrid->setMinimumHeight(120);
  PointsLayout->addWidget(PointGrid);
  Layout->addWidget(Points, 1);
  // Column 0 holds the point's index, so columns 1 to 3 become coordinates 0 to 2: an edit in
  // column 2 sets coordinate 1, the Y. Text that is no number is not stored, and the refresh puts
  // the old value back. The flag matters because filling the grid raises this signal too.
  connect(PointGrid, &QTableWidget::cellChanged, this, [this](int Row, int Column) {
    if (FUpdating || FEntity == nullptr || Column < 1) return;
    bool Ok = false;
    const double Value = PointGrid->item(Row, Column)->text().toDouble(&Ok);
    if (Ok) FEntity->SetPointCoordinate(Row, Column - 1, Value);
    UpdateFrame();
  });

  auto* Constraints = new QGroupBox("Constraints", this);
  auto* ConstraintsLayout = new QVBoxLayout(Constraints);
  auto* Buttons = new QGridLayout();
  const char* Captions[5] = {"Straight", "Curve", "Knuckle", "Plane", "Offset"};
  const char* Hints[5] = {"Apply Straight Modifier", "Apply Curve Modifier", "Apply Knuckle Modifier",
                          "Apply Plane Modifier", "Apply Offset Modifier"};
  const char* Names[5] = {"StraightButton", "CurveButton", "KnuckleButton", "PlaneButton", "OffsetButton"};
  // Three buttons to a row: "Offset", index 4, lands in row 1, column 1. That leaves row 2 for
  // "Delete" and "Clear".
  for (int I = 0; I < 5; ++I) {
    ConstraintButtons[I] = HintButton(Constraints, Captions[I], Hints[I], Names[I]);
    Buttons->addWidget(ConstraintButtons[I], I / 3, I % 3);
  }
  DeleteModifier = HintButton(Constraints, "Delete", "Delete Modifier", "DeleteModifier");
  ClearModifiers = HintButton(Constraints, "Clear", "Clear all Modifiers", "ClearModifiers");
  Buttons->addWidget(DeleteModifier, 2, 0);
  Buttons->addWidget(ClearModifiers, 2, 1);
  ConstraintsLayout->addLayout(Buttons);
  ConstraintList = new QListWidget(Constraints);
  ConstraintList->setObjectName("ConstraintList");
  ConstraintList->setMaximumHeight(90);
  ConstraintsLayout->addWidget(ConstraintList);
  Layout->addWidget(Constraints);

  // In the order of the first three buttons; "Curve" stands for the blend constraint. UpdateFrame
  // keeps the same list to enable them, so both must change together.
  const TRangeConstraintClass* Ranges[3] = {&StraightConstraintKind(), &BlendConstraintKind(),
                                            &KnuckleConstraintKind()};
  for (int I = 0; I < 3; ++I)
    connect(ConstraintButtons[I], &QPushButton::clicked, this, [this, Kind = Ranges[I]] {
      if (FEntity == nullptr) return;
      FEntity->ToggleSelectedRange(*Kind);
      UpdateFrame();
    });
  // Plane and offset go through AddCurveConstraint, which is given no range, unlike the three
  // toggles above that work on the selected range.
  connect(ConstraintButtons[3], &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    FEntity->AddCurveConstraint(PlaneConstraintKind());
    UpdateFrame();
  });
  connect(ConstraintButtons[4], &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    FEntity->AddCurveConstraint(OffsetConstraintKind());
    UpdateFrame();
  });
  connect(DeleteModifier, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    // The row number is the constraint's index, because UpdateFrame lists the constraints in their
    // own order with one row for each. Sorting or filtering the list would delete the wrong one.
    FEntity->DeleteConstraint(ConstraintList->currentRow());
    UpdateFrame();
  });
  connect(ClearModifiers, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    FEntity->ClearConstraints();
    UpdateFrame();
  });
  // A new current row changes what "Delete" can act on, so the panel is refreshed. Clearing and
  // refilling the list inside UpdateFrame moves the row as well, and the flag keeps that from
  // counting as a choice.
  connect(ConstraintList, &QListWidget::currentRowChanged, this, [this](int) {
    if (!FUpdating) UpdateFrame();
  });

  PlaneGroup = new QGroupBox("Plane Constraints", this);
  auto* PlaneLayout = new QGridLayout(PlaneGroup);
  const char* PlaneCaptions[6] = {"X", "Y", "Z", "Roll", "Pitch", "Yaw"};
  for (int I = 0; I < 6; ++I) {
    PlaneButtons[I] = new QRadioButton(PlaneCaptions[I], PlaneGroup);
    PlaneLayout->addWidget(PlaneButtons[I], I / 3, I % 3);
    // Going from one radio button to another raises toggled twice, once for the button going off
    // and once for the one going on. Only the second is passed on, so the entity is changed once.
    connect(PlaneButtons[I], &QRadioButton::toggled, this, [this, I](bool On) {
      if (FUpdating || !On || FEntity == nullptr) return;
      FEntity->SetPlaneType(FramePlaneTypes[I]);
      UpdateFrame();
    });
  }
  ParameterLabel = new QLabel("Parameter = ", PlaneGroup);
  ParameterEdit = new QDoubleSpinBox(PlaneGroup);
  ParameterEdit->setObjectName("PlaneParameter");
  ParameterEdit->setRange(-1e6, 1e6);
  ParameterEdit->setDecimals(3);
  PlaneLayout->addWidget(ParameterLabel, 2, 0);
  PlaneLayout->addWidget(ParameterEdit, 2, 1, 1, 2);
  connect(ParameterEdit, &QDoubleSpinBox::editingFinished, this, [this] {
    if (FUpdating || FEntity == nullptr) return;
    auto* Plane = static_cast<TPlaneConstraint*>(FEntity->WiroCurve().Constraints()->PlaneConstraint());
    if (Plane == nullptr) return;
    // The box shows angles in degrees: 45 entered for Yaw is stored as 45 * pi / 180, about 0.785,
    // while 2.5 entered for X is stored as 2.5.
    const double V = ParameterEdit->value();
    FEntity->SetPlaneParameter(IsAngle(Plane->PlaneType()) ? V * std::numbers::pi / 180 : V);
    UpdateFrame();
  });
  Layout->addWidget(PlaneGroup);

  OffsetGroup = new QGroupBox("Offset Curve Constraints", this);
  auto* OffsetLayout = new QGridLayout(OffsetGroup);
  OffsetLayout->addWidget(new QLabel("Curve:", OffsetGroup), 0, 0);
  OffsetCurve = new QComboBox(OffsetGroup);
  OffsetCurve->setObjectName("OffsetCurve");
  OffsetLayout->addWidget(OffsetCurve, 0, 1, 1, 3);
  OffsetLayout->addWidget(new QLabel("Offset in", OffsetGroup), 1, 0);
  const char* OffsetCaptions[4] = {"X-Axis", "Y-Axis", "Z-Axis", "by Vector"};
  for (int I = 0; I < 4; ++I) {
    OffsetButtons[I] = new QRadioButton(OffsetCaptions[I], OffsetGroup);
    // Two buttons to a row, starting below the curve choice and the label: "by Vector", index 3,
    // lands in row 3, column 1.
    OffsetLayout->addWidget(OffsetButtons[I], 2 + I / 2, I % 2);
    connect(OffsetButtons[I], &QRadioButton::toggled, this, [this, I](bool On) {
      if (FUpdating || !On || FEntity == nullptr) return;
      FEntity->SetOffset(nullptr, FrameOffsetDirections[I]);
      UpdateFrame();
    });
  }
  connect(OffsetCurve, &QComboBox::currentTextChanged, this, [this](const QString& Name) {
    if (FUpdating || FEntity == nullptr) return;
    auto* Offset = static_cast<TOffsetConstraint*>(FEntity->WiroCurve().Constraints()->OffsetConstraint());
    if (Offset == nullptr) return;
    // The present direction is passed along, so that choosing a curve changes the reference alone.
    // A name whose node is not a TWiroCurve, or that finds no node, casts to nullptr.
    FEntity->SetOffset(dynamic_cast<TWiroCurve*>(FEntity->FindNode(Name.toStdString())), Offset->Direction());
    UpdateFrame();
  });
  Layout->addWidget(OffsetGroup);

  auto* Operation = new QGroupBox("WiroCurve Surface Operation", this);
  auto* OperationLayout = new QVBoxLayout(Operation);
  // The captions follow the numeric values 0 to 2 of TSurfaceOperation, since the index is cast
  // straight to that type here and compared with it in UpdateFrame.
  const char* OperationCaptions[3] = {"Control Curve", "Tangent Curve", "Panel Break"};
  for (int I = 0; I < 3; ++I) {
    OperationButtons[I] = new QRadioButton(OperationCaptions[I], Operation);
    OperationLayout->addWidget(OperationButtons[I]);
    connect(OperationButtons[I], &QRadioButton::toggled, this, [this, I](bool On) {
      if (FUpdating || !On || FEntity == nullptr) return;
      FEntity->SetSurfaceOperation(static_cast<TSurfaceOperation>(I));
    });
  }
  Layout->addWidget(Operation);
  UpdateFrame();
}

// A null FEntity means the entity has already let go of the panel through ReleaseObject, and must
// not be called any more.
TWiroCurveFrame::~TWiroCurveFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TWiroCurveFrame::ReleaseObject() {
  FEntity = nullptr;
  // The name group was bound to the entity separately and would otherwise keep its own link to it.
  NameGroup->Bind(nullptr);
}

// Refills the grid from the curve. It must run under FUpdating, as it does from UpdateFrame,
// because setItem raises cellChanged and would otherwise come back as an edit. It does not test
// FEntity itself.
void TWiroCurveFrame::UpdatePoints() {
  TWiroCurve& C = FEntity->WiroCurve();
  // Brings the curve up to date before its points and their visibility are read.
  C.Update();
  PointGrid->setRowCount(C.Count());
  const QColor Shown = palette().color(QPalette::WindowText);
  const QColor Hidden = palette().color(QPalette::Disabled, QPalette::Text);
  for (int I = 0; I < C.Count(); ++I) {
    const TRPoint& P = *C.GetPoint(I);
    const double Values[3] = {P.X, P.Y, P.Z};
    auto* Index = new QTableWidgetItem(QString::number(I));
    Index->setTextAlignment(Qt::AlignCenter);
    // Enabled alone, without the editable flag, so the index can be read but not typed over.
    Index->setFlags(Qt::ItemIsEnabled);
    PointGrid->setItem(I, 0, Index);
    for (int J = 0; J < 3; ++J) {
      // Rounded for display only: 1.23456 shows as 1.2346. An edit sends back just the cell that
      // changed, so the rounding of its neighbours never reaches the curve.
      auto* Cell = new QTableWidgetItem(QString::number(Values[J], 'f', 4));
      // Points the curve reports as not visible are greyed but keep their row, so that the row
      // number stays equal to the point index used by an edit.
      Cell->setForeground(C.GetPointVisible(I) ? Shown : Hidden);
      PointGrid->setItem(I, J + 1, Cell);
    }
  }
}

// Reads the whole state of the curve into the panel. A call made while one is running returns at
// once, and the flag is cleared only on the last line, so a new early return in between would
// block later refreshes.
void TWiroCurveFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  TWiroCurve& C = FEntity->WiroCurve();
  TConstraints& List = *C.Constraints();
  const TRangeConstraintClass* Ranges[3] = {&StraightConstraintKind(), &BlendConstraintKind(),
                                            &KnuckleConstraintKind()};
  // A constraint button is offered only when its kind answers csqCanApply: the first three are
  // asked for the selected range, plane and offset for the curve.
  for (int I = 0; I < 3; ++I) ConstraintButtons[I]->setEnabled(FEntity->SelectedRangeStatus(*Ranges[I]) == csqCanApply);
  ConstraintButtons[3]->setEnabled(PlaneConstraintKind().StatusQuery(C) == csqCanApply);
  ConstraintButtons[4]->setEnabled(OffsetConstraintKind().StatusQuery(C) == csqCanApply);
  UpdatePoints();
  // Remembered before clear, which drops the current row. It is restored only while still in
  // range: with three constraints and row 2 deleted, 2 < 2 fails and the row is not set again;
  // with row 0 deleted, row 0 comes back and shows the next constraint.
  const int Current = ConstraintList->currentRow();
  ConstraintList->clear();
  for (int I = 0; I < List.Count(); ++I)
    ConstraintList->addItem(QString::fromStdString(List.Constraint(I)->Description()));
  if (Current >= 0 && Current < List.Count()) ConstraintList->setCurrentRow(Current);
  const TConstraint* Selected = ConstraintList->currentRow() >= 0 ? List.Constraint(ConstraintList->currentRow()) : nullptr;
  DeleteModifier->setEnabled(Selected != nullptr);
  // "Clear" is offered from two constraints up; a single one is removed with "Delete".
  ClearModifiers->setEnabled(List.Count() > 1);

  auto* Plane = static_cast<TPlaneConstraint*>(List.PlaneConstraint());
  PlaneGroup->setVisible(Plane != nullptr);
  if (Plane != nullptr) {
    const TPlaneConstraintOptions Options = Plane->Options();
    for (int I = 0; I < 6; ++I) {
      PlaneButtons[I]->setEnabled(Options.Contains(FramePlaneTypes[I]));
      PlaneButtons[I]->setChecked(Plane->PlaneType() == FramePlaneTypes[I]);
    }
    const double P = Plane->Parameter();
    // The reverse of the conversion on entry: a Roll of 0.5236 radians shows as 30.000, and
    // lengths pass unchanged.
    ParameterEdit->setValue(IsAngle(Plane->PlaneType()) ? P * 180 / std::numbers::pi : P);
    ParameterLabel->setText(QString::fromStdString(Plane->ParameterLabel()) + " =");
    // With pmNone there is no plane the number could belong to, so the value and its label are
    // disabled.
    ParameterEdit->setEnabled(Plane->PlaneType() != pmNone);
    ParameterLabel->setEnabled(Plane->PlaneType() != pmNone);
  }
  auto* Offset = static_cast<TOffsetConstraint*>(List.OffsetConstraint());
  OffsetGroup->setVisible(Offset != nullptr);
  if (Offset != nullptr) {
    // Emptying and refilling the box changes its current text several times; FUpdating keeps those
    // changes from setting a new reference curve.
    OffsetCurve->clear();
    for (const std::string& Name : Offset->AvailableReferenceCurves()) OffsetCurve->addItem(QString::fromStdString(Name));
    if (TWiroCurve* R = Offset->ReferenceCurve()) {
      // The curve in use may be missing from the available ones. It is then added, so that the box
      // still shows the actual reference and not some other name.
      if (OffsetCurve->findText(QString::fromStdString(R->Name())) < 0)
        OffsetCurve->addItem(QString::fromStdString(R->Name()));
      OffsetCurve->setCurrentText(QString::fromStdString(R->Name()));
    } else {
      // No reference curve: index -1 leaves the box without a choice, where the first added item
      // would otherwise stand as if chosen.
      OffsetCurve->setCurrentIndex(-1);
    }
    for (int I = 0; I < 4; ++I) OffsetButtons[I]->setChecked(Offset->Direction() == FrameOffsetDirections[I]);
  }
  for (int I = 0; I < 3; ++I) OperationButtons[I]->setChecked(C.SurfaceOperation() == I);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// The "View Options" group the surface's and the hull's panels share

namespace {

// Carries the created controls from ViewOptionsGroup to the frame, and back to UpdateViewOptions
// at each refresh. The frames fill it there by position, so the order of these members must match
// both of those initializer lists.
struct TViewOptionsBoxes {
  QPushButton* ContoursButton = nullptr;
  QCheckBox *SurfaceBox = nullptr, *ContoursBox = nullptr, *BlendsBox = nullptr, *CurvesBox = nullptr,
            *BulbBox = nullptr, *MirroredBox = nullptr, *OutlineBox = nullptr;
};

// "Setup Contours" on a row of its own (beside the boxes it cut their captions in the narrow side
// panel), then the boxes in the order given; each box is named for the panel's tests. A click
// sets its flag on the entity (the hull's bulb box is wired by the hull's panel) and refreshes
// the panel.
QGroupBox* ViewOptionsGroup(QWidget* AFrame, TViewOptionsBoxes& ABoxes,
                            std::initializer_list<std::pair<QCheckBox* TViewOptionsBoxes::*, const char*>> AOrder,
                            const std::function<TGeoWiroSurface*()>& AEntity, const std::function<bool()>& AUpdating,
                            const std::function<void()>& AUpdateFrame) {
  // ABoxes is a local of the frame's constructor, so the lambdas copy single pointers out of it
  // and never hold the struct. AOrder has to name all the boxes except the bulb's, because the
  // others are connected below without a null test.
  auto* Group = new QGroupBox("View Options", AFrame);
  auto* Layout = new QGridLayout(Group);
  ABoxes.ContoursButton = new QPushButton("Setup Contours", Group);
  ABoxes.ContoursButton->setObjectName("ContoursButton");
  Layout->addWidget(ABoxes.ContoursButton, 0, 0, 1, 2, Qt::AlignLeft);
  const std::pair<QCheckBox* TViewOptionsBoxes::*, const char*> Names[] = {
      {&TViewOptionsBoxes::SurfaceBox, "SurfaceBox"},   {&TViewOptionsBoxes::ContoursBox, "ContoursBox"},
      {&TViewOptionsBoxes::BlendsBox, "BlendsBox"},     {&TViewOptionsBoxes::CurvesBox, "CurvesBox"},
      {&TViewOptionsBoxes::BulbBox, "BulbBox"},         {&TViewOptionsBoxes::MirroredBox, "MirroredBox"},
      {&TViewOptionsBoxes::OutlineBox, "OutlineBox"}};
  int Row = 1;
  for (const auto& [Member, Caption] : AOrder) {
    // The pointer to member picks the slot to fill, so a caller sets order and caption without
    // this function knowing either.
    QCheckBox*& Box = ABoxes.*Member;
    Box = new QCheckBox(Caption, Group);
    // The object name depends on the slot and not on the caption: "Blends" on the surface's panel
    // and "Blend Curves" on the hull's are both named BlendsBox.
    for (const auto& [Named, Name] : Names)
      if (Named == Member) Box->setObjectName(Name);
    Layout->addWidget(Box, Row++, 0, 1, 2);
  }
  QCheckBox* Contours = ABoxes.ContoursBox;
  QObject::connect(ABoxes.ContoursButton, &QPushButton::clicked, AFrame, [AEntity, Contours, AUpdateFrame] {
    RunContourSetup([AEntity]() -> TGeometry* { return AEntity(); }, Contours);
    AUpdateFrame();
  });
  // clicked comes from the user and not from setChecked, so the writes in UpdateViewOptions do not
  // come back here. Changing it to toggled would leave only the AUpdating test to prevent that.
  QObject::connect(Contours, &QCheckBox::clicked, AFrame, [AEntity, AUpdating, AUpdateFrame](bool On) {
    if (AUpdating() || AEntity() == nullptr) return;
    SwitchContours(AEntity(), On);
    AUpdateFrame();
  });
  // Capturing by reference is enough for this helper, which runs only before the function returns;
  // the inner lambda lives on and therefore copies what it needs.
  auto Toggle = [&](QCheckBox* ABox, void (*ASet)(TGeoWiroSurface&, bool)) {
    QObject::connect(ABox, &QCheckBox::clicked, AFrame, [AEntity, AUpdating, AUpdateFrame, ASet](bool On) {
      if (AUpdating() || AEntity() == nullptr) return;
      ASet(*AEntity(), On);
      AUpdateFrame();
    });
  };
  Toggle(ABoxes.SurfaceBox, [](TGeoWiroSurface& E, bool On) { E.SetDrawParameters(On); });
  Toggle(ABoxes.BlendsBox, [](TGeoWiroSurface& E, bool On) { E.SetDrawBlends(On); });
  Toggle(ABoxes.CurvesBox, [](TGeoWiroSurface& E, bool On) { E.SetDrawCurves(On); });
  Toggle(ABoxes.MirroredBox, [](TGeoWiroSurface& E, bool On) { E.SetMirrored(On); });
  Toggle(ABoxes.OutlineBox, [](TGeoWiroSurface& E, bool On) { E.SetDrawOutline(On); });
  return Group;
}

// The boxes shown as the entity's flags are, without running their handlers: "Outline" is
// offered only while contours are drawn and the surface is not, and ticked while the outline is
// drawn or can be.
void UpdateViewOptions(const TViewOptionsBoxes& ABoxes, TGeoWiroSurface& E) {
  // BulbBox is left alone here, because the surface's panel has none and passes nullptr in its
  // place. The hull's panel sets its own box after this call.
  ABoxes.OutlineBox->setEnabled(E.DrawContours() && !E.DrawParameters());
  ABoxes.CurvesBox->setChecked(E.DrawCurves());
  ABoxes.BlendsBox->setChecked(E.DrawBlends());
  ABoxes.OutlineBox->setChecked(E.DrawOutline() || E.GetCanDrawOutline());
  ABoxes.SurfaceBox->setChecked(E.DrawParameters());
  ABoxes.ContoursBox->setChecked(E.DrawContours());
  ABoxes.MirroredBox->setChecked(E.Mirrored());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The surface's panel

TWiroSurfaceFrame::TWiroSurfaceFrame(TGeoWiroSurface* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("WiroSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("WiroSurface");
  NameGroup = new TSurfaceNameGroup(this, false);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);

  // The lambda reads FEntity at the time of the click, so after ReleaseObject it answers nullptr
  // and the handlers do nothing.
  Layout->addWidget(DefinitionCurvesGroup(
                        this, AddSelected, DeleteCurve, AvailableCurves, CurveList,
                        [this]() -> TGeoWiroSurface* { return FEntity; }, [this] { UpdateFrame(); }),
                    1);

  TViewOptionsBoxes Boxes;
  using B = TViewOptionsBoxes;
  Layout->addWidget(ViewOptionsGroup(
      this, Boxes,
      {{&B::SurfaceBox, "Surface"}, {&B::ContoursBox, "Contours"}, {&B::BlendsBox, "Blends"},
       {&B::CurvesBox, "Construction Curves"}, {&B::OutlineBox, "Outline"}, {&B::MirroredBox, "Mirrored"}},
      [this]() -> TGeoWiroSurface* { return FEntity; }, [this] { return FUpdating; }, [this] { UpdateFrame(); }));
  // Boxes ends with this constructor, so the pointers are kept in members for UpdateFrame. The
  // widgets themselves belong to the group and live on.
  ContoursButton = Boxes.ContoursButton;
  SurfaceBox = Boxes.SurfaceBox;
  ContoursBox = Boxes.ContoursBox;
  BlendsBox = Boxes.BlendsBox;
  CurvesBox = Boxes.CurvesBox;
  OutlineBox = Boxes.OutlineBox;
  MirroredBox = Boxes.MirroredBox;
  UpdateFrame();
}

TWiroSurfaceFrame::~TWiroSurfaceFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TWiroSurfaceFrame::ReleaseObject() {
  FEntity = nullptr;
  // Unbinds the name group too, which was given the entity in the constructor.
  NameGroup->Bind(nullptr);
}

// Rebuilds the curve list and the view options from the entity. The curve names are written bare,
// since the remove button hands the row's text back to DeleteCurve.
void TWiroSurfaceFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  CurveList->clear();
  const TNodeReferences& Refs = FEntity->Surface().Curves().References();
  // A reference that does not resolve shows the name it was stored with.
  for (int I = 0; I < Refs.Count(); ++I) CurveList->addItem(QString::fromStdString(Refs.GetReference(I)->Name()));
  UpdateViewOptions({ContoursButton, SurfaceBox, ContoursBox, BlendsBox, CurvesBox, nullptr, MirroredBox, OutlineBox},
                    *FEntity);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// The hull's panel

namespace {

// One row of the bulb group. Its position gives the key of the value: index 3, "Beam:", is 1001 +
// 3 = 1004 for BulbValue and EditBulb. Inserting or moving a row therefore connects the edits to
// other values. Help is the tooltip and also the text shown when no help topic opens.
struct TBulbRow {
  const char* Label;
  const char* Name;
  int HelpTopic;
  const char* Help;
};

// In tag order, 1001 to 1009.
constexpr TBulbRow BulbRows[9] = {
    {"BulbLength:", "SpBulbLength", 1020, "How far the bulb's nose stands ahead of the stem."},
    {"TailLength:", "SpTailLength", 1030, "How far aft of the stem the bulb fairs into the hull."},
    {"TailBeam:", "SpTailBeam", 1020, "The bulb's breadth at its tail, where it meets the hull."},
    {"Beam:", "SpBeam", 1030, "The bulb's breadth forward, at its widest."},
    {"Point Height:", "SpPointHeight", 1040, "The height of the bulb's widest part forward."},
    {"Tail Height:", "SpTailHeight", 1050, "The height of the bulb's widest part at its tail."},
    {"Bar Width:", "SpBarWidth", 1060, "The breadth of the flat of the bulb's keel."},
    {"Separation:", "SpSeparation", 1070, "How far apart in height the bulb's two widest rows are."},
    {"SoftNose:", "SpSoftnose", 1080, "The breadth of the nose: how round it is."},
};

constexpr const char* WiroHullDataset = "Design";

} // namespace

TWiroHullFrame::TWiroHullFrame(TGeoWiroHull* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  // Adds to the groups shared with the surface's panel a bulb group and a parameter grid. The
  // final UpdateFrame needs all of them in place, as it writes to the bulb edits and the grid as
  // well.
  setObjectName("WiroHullFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("WiroHULL");
  NameGroup = new TSurfaceNameGroup(this, false);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);

  // The return type is spelled out so that the hull pointer converts to its base, which is what
  // the shared group works with.
  Layout->addWidget(DefinitionCurvesGroup(this, AddSelected, DeleteCurve, AvailableCurves, CurveList,
                                          [this]() -> TGeoWiroSurface* { return FEntity; }, [this] { UpdateFrame(); }));
  CurveList->setMaximumHeight(90);

  TViewOptionsBoxes Boxes;
  using B = TViewOptionsBoxes;
  Layout->addWidget(ViewOptionsGroup(this, Boxes,
                                     {{&B::SurfaceBox, "Surface"},
                                      {&B::ContoursBox, "Contours"},
                                      {&B::BlendsBox, "Blend Curves"},
                                      {&B::CurvesBox, "Construction Curves"},
                                      {&B::BulbBox, "Bulb Surface"},
                                      {&B::MirroredBox, "Mirrored"},
                                      {&B::OutlineBox, "Outline"}},
                                     [this]() -> TGeoWiroSurface* { return FEntity; }, [this] { return FUpdating; },
                                     [this] { UpdateFrame(); }));
  ContoursButton = Boxes.ContoursButton;
  SurfaceBox = Boxes.SurfaceBox;
  ContoursBox = Boxes.ContoursBox;
  BlendsBox = Boxes.BlendsBox;
  CurvesBox = Boxes.CurvesBox;
  BulbBox = Boxes.BulbBox;
  MirroredBox = Boxes.MirroredBox;
  OutlineBox = Boxes.OutlineBox;
  // Connected here because the shared group knows only TGeoWiroSurface, while the bulb flag is set
  // on the hull.
  connect(BulbBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetDrawBulb(On);
    UpdateFrame();
  });

  BulbGroup = new TZtGroupBox(this);
  BulbGroup->setObjectName("BulbParameters");
  BulbGroup->SetCaption("Bulb Parameters");
  BulbGroup->SetInitialState(gsCollapsed);
  auto* BulbLayout = new QGridLayout(BulbGroup);
  ApplyBulb = new QCheckBox("Apply Bulb", BulbGroup);
  ApplyBulb->setObjectName("ApplyBulb");
  BulbLayout->addWidget(ApplyBulb, 0, 0, 1, 3);
  for (int I = 0; I < 9; ++I) {
    const TBulbRow& R = BulbRows[I];
    BulbLabels[I] = new QLabel(R.Label, BulbGroup);
    BulbEdits[I] = new TZtSpinEdit(BulbGroup);
    TZtSpinEdit* Edit = BulbEdits[I];
    Edit->setObjectName(R.Name);
    // The same number that the handlers below compute as 1001 + I.
    Edit->setProperty("tag", 1001 + I);
    Edit->SetSpinType(spFloat);
    Edit->SetPrecision(3);
    Edit->SetIncrement(0.05);
    Edit->SetPixelPerInc(10);
    Edit->SetEnabledDragging(true);
    Edit->SetMinValue(-1e6);
    Edit->SetMaxValue(1e6);
    auto* Help = new QPushButton("?", BulbGroup);
    Help->setObjectName(QString("BulbHelp%1").arg(I + 1));
    Help->setProperty("helpTopic", R.HelpTopic);
    Help->setFixedWidth(22);
    Help->setToolTip(R.Help);
    BulbLayout->addWidget(BulbLabels[I], I + 1, 0);
    BulbLayout->addWidget(Edit, I + 1, 1);
    BulbLayout->addWidget(Help, I + 1, 2);
    // Topic and text are copied out of the row. The text appears at the button's lower right
    // corner only when ShowHelpTopic answers false.
    connect(Help, &QPushButton::clicked, this, [Help, Topic = R.HelpTopic, Text = R.Help] {
      if (ShowHelpTopic(Topic)) return;
      QWhatsThis::showText(Help->mapToGlobal(QPoint(Help->width(), Help->height())), Text, Help);
    });
    // A value equal to the stored one is dropped, so setting an edit without changing it does not
    // offer "Update Surface". UpdateFrame is deliberately absent: it would disable that button
    // again and rewrite the edit the user is still dragging or typing in.
    Edit->OnChange = [this, I](QObject*) {
      if (FUpdating || FEntity == nullptr) return;
      if (FEntity->BulbValue(1001 + I) == BulbEdits[I]->Value()) return;
      FEntity->EditBulb(1001 + I, BulbEdits[I]->Value());
      UpdateSurface->setEnabled(true);
    };
  }
  BulbLayout->setColumnStretch(1, 1);
  UpdateSurface = new QPushButton("Update Surface", BulbGroup);
  UpdateSurface->setObjectName("UpdateSurface");
  // Row 10 follows "Apply Bulb" in row 0 and the nine values in rows 1 to 9; a tenth value would
  // need this row moved down.
  BulbLayout->addWidget(UpdateSurface, 10, 0, 1, 3);
  Layout->addWidget(BulbGroup);
  connect(ApplyBulb, &QCheckBox::clicked, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->EditApplyBulb(On);
    UpdateFrame();
  });
  // Runs the entity's update for the bulb values edited so far. The refresh after it disables the
  // button until the next edit.
  connect(UpdateSurface, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    FEntity->UpdateSurface();
    UpdateFrame();
  });

  auto* Parameters = new QGroupBox("Parameters", this);
  Parameters->setObjectName("ParametersGroup");
  auto* ParametersLayout = new QVBoxLayout(Parameters);
  ParameterGrid = new TZtParameterGrid(Parameters);
  ParameterGrid->setObjectName("ParameterGrid");
  // Takes away the column headers and adds editing and automatic column width, keeping the grid's
  // remaining options.
  ParameterGrid->SetOptions(static_cast<TZtParameterGridOptions>(
      (ParameterGrid->Options() & ~GridOption(goShowColumnHeaders)) | GridOption(goEditing) |
      GridOption(goAutoSizeColumns)));
  // The value column keeps room for three-digit lengths.
  ParameterGrid->SetFirstColumnWidth(120);
  TZtParameterGridSpinOptions Spin;
  Spin.Increment = 0.01;
  Spin.EnableDragging = true;
  Spin.PixelsPerIncrement = 1;
  // Edits arrive while the mouse is still dragging, at 0.01 for each pixel: 50 pixels make 0.5.
  // EditParameter and the refresh after it therefore run many times within a single drag.
  Spin.WantIntermediateEvents = true;
  ParameterGrid->SetSpinButtonOptions(Spin);
  ParameterGrid->setMinimumHeight(300);
  ParametersLayout->addWidget(ParameterGrid, 1);
  Layout->addWidget(Parameters, 1);
  ParameterGrid->OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                          TZtParameterValue*, const TParameterValue& Value) {
    if (FUpdating || FEntity == nullptr || AParameter == nullptr || !IsNumericValue(Value)) return;
    double V = 0;
    // The grid's value is a variant and the hull takes a double: an integer 3 becomes 3.0, and a
    // tick becomes 1 or 0. Values that are not numeric were turned away above.
    if (const auto* D = std::get_if<double>(&Value))
      V = *D;
    else if (const auto* N = std::get_if<int32_t>(&Value))
      V = *N;
    else if (const auto* B = std::get_if<bool>(&Value))
      V = *B ? 1 : 0;
    // A copy: the edit rebuilds the grid, and with it the row that named the parameter.
    const std::string Row = AParameter->Name();
    EditParameter(Row, V);
  };
  UpdateFrame();
}

TWiroHullFrame::~TWiroHullFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TWiroHullFrame::ReleaseObject() {
  FEntity = nullptr;
  NameGroup->Bind(nullptr);
}

void TWiroHullFrame::EditParameter(const std::string& ARow, double AValue) {
  // The grid names its rows by caption; the hull's list knows the names.
  TFTParameters& List = FEntity->Hull().Parameters();
  // Starts as the row's own text, so a row whose caption matches no parameter is passed on
  // unchanged. Should two parameters share a caption, the later one wins.
  std::string Name = ARow;
  for (int I = 0; I < List.Count(); ++I)
    if (List.Item(I)->Caption() == ARow) Name = List.Item(I)->Name();
  // An empty answer means the value was accepted; otherwise it is the text to show. The refresh
  // follows in both cases, so a refused entry gives way to the value the hull holds.
  const std::string Refused = FEntity->EditParameter(Name, AValue);
  if (!Refused.empty()) ShowMessage(Refused);
  // The entity may have let go of the panel during the edit or the message, so the pointer is
  // tested again before the refresh.
  if (FEntity != nullptr) UpdateFrame();
}

// Brings the hull up to date and then copies curves, parameters, bulb values and view options into
// the controls. The flag has to cover the whole of it, since setting the bulb edits can run their
// OnChange.
void TWiroHullFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  TGeoWiroHull& E = *FEntity;
  TWiroHull& H = E.Hull();
  // Comes before the reads, so that the lists and values below belong to the current hull.
  H.Update();
  NameGroup->UpdateGroup();
  CurveList->clear();
  const TNodeReferences& Refs = H.Curves().References();
  for (int I = 0; I < Refs.Count(); ++I) CurveList->addItem(QString::fromStdString(Refs.GetReference(I)->Name()));
  // The rows are made anew on each refresh, which is why an edit must copy the row's name before
  // it gets here.
  ParameterGrid->BeginUpdate();
  ParameterGrid->Clear();
  ParameterGrid->AddParameters(H.Parameters(), WiroHullDataset);
  ParameterGrid->EndUpdate();
  const bool Applied = H.MorphBulb();
  ApplyBulb->setChecked(Applied);
  // The values are shown even without a bulb, but can be edited only while it is applied.
  for (int I = 0; I < 9; ++I) {
    BulbLabels[I]->setEnabled(Applied);
    BulbEdits[I]->setEnabled(Applied);
    BulbEdits[I]->SetValue(E.BulbValue(1001 + I));
  }
  // The edits now show what the entity holds, so nothing is waiting; the next change of a bulb
  // value enables the button again.
  UpdateSurface->setEnabled(false);
  UpdateViewOptions({ContoursButton, SurfaceBox, ContoursBox, BlendsBox, CurvesBox, BulbBox, MirroredBox, OutlineBox},
                    E);
  // Set after the shared options, which do not touch this box.
  BulbBox->setChecked(E.DrawBulb());
  BulbBox->setEnabled(Applied);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// The creator's panel

TCreateWiroHullFrame::TCreateWiroHullFrame(TGeoWiroSurfCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  // The list and its two buttons come from AddSelectionList, which sets the three members passed
  // to it. It must therefore run before the connections that use them.
  setObjectName("CreateWiroHullFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Title = AddEntityCaptionRow(this, Layout);
  Title->setText("Create WiroHull");
  SelectGroup = new QGroupBox("Select WiroCurves", this);
  auto* SelectLayout = new QVBoxLayout(SelectGroup);
  AddSelectionList(SelectGroup, SelectLayout, "Remove", 120, AddButton, RemoveButton, ListBox1);
  // Each on a row of its own, so that the narrow side panel shows the captions whole.
  CreateButton = new QPushButton("Generate WiroHull", SelectGroup);
  CreateButton->setObjectName("CreateButton");
  CancelButton = new QPushButton("Cancel", SelectGroup);
  CancelButton->setObjectName("CancelButton");
  SelectLayout->addWidget(CreateButton);
  SelectLayout->addWidget(CancelButton);
  Layout->addWidget(SelectGroup);
  Layout->addStretch();
  // A member and not a local, because popup returns at once and the menu has to outlive the click.
  // It is emptied and filled again each time it opens.
  AddMenu = new QMenu(this);

  // Selecting a pick is what enables "Remove"; losing the last selected one disables it.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { RemoveButton->setEnabled(!ListBox1->selectedItems().isEmpty()); });
  connect(RemoveButton, &QToolButton::clicked, this, [this] { RemoveSelected(); });
  connect(AddButton, &QPushButton::clicked, this, [this] {
    AddMenu->clear();
    if (FCreator == nullptr) return;
    FillAvailableMenu(*AddMenu, this, [this](TGMenuItem& AMenu) { FCreator->EnumerateAvailable(AMenu); });
    AddMenu->popup(AddButton->mapToGlobal(QPoint(AddButton->width() + 2, AddButton->height() - 2)));
  });
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    // CanCreate is asked again at the click, since the button's state dates from the last refresh.
    // Neither this handler nor the one for "Cancel" touches the panel after its call, so the
    // creator is free to take the panel down.
    if (FCreator != nullptr && FCreator->CanCreate()) FCreator->CreateEntity();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TCreateWiroHullFrame::~TCreateWiroHullFrame() {
  // Tells a creator that is still bound that its panel is gone.
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Needs no updating flag: refilling the list signals only the handler that switches "Remove".
void TCreateWiroHullFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  // The same panel serves both results, and the creator tells which of them it makes. The button's
  // caption below replaces the one given in the constructor.
  Title->setText(FCreator->MakesHull() ? "Create WiroHull" : "Create WiroSurface");
  CreateButton->setText("Create Surface");
  CreateButton->setEnabled(FCreator->CanCreate());
  TGeometryEnumerationItems Items;
  FCreator->EnumerateSelection(Items);
  ListBox1->clear();
  for (const auto& Item : Items) ListBox1->addItem(QString::fromStdString(Item.Text));
  // The refilled list starts with nothing selected, so there is nothing to remove yet.
  RemoveButton->setEnabled(false);
}

void TCreateWiroHullFrame::RemoveSelected() {
  if (FCreator == nullptr) return;
  // The picks leave the creator first. The list is filled from the creator's selection, so
  // refreshing before this call would show the removed picks again.
  RemoveSelectedPicks(*FCreator, ListBox1);
  FCreator->RedrawList();
  UpdateFrame();
}

// The strings are the keys under which the frame registry finds a factory. A cast to the wrong
// type gives nullptr, which the frames accept and then stay unfilled. AOwner must have started as
// a QWidget pointer; when it is set, it becomes the parent and owns the panel.
void RegisterWiroFrames() {
  RegisterEditFrameFactory("TWiroCurveFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TWiroCurveFrame(dynamic_cast<TGeoWiroCurve*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TWiroSurfaceFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TWiroSurfaceFrame(dynamic_cast<TGeoWiroSurface*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TWiroHullFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TWiroHullFrame(dynamic_cast<TGeoWiroHull*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TCreateWiroHullFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCreateWiroHullFrame(dynamic_cast<TGeoWiroSurfCreator*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
