/*
 * Builds the side panel of a hull transformation and keeps it in step with the operation it edits.
 * The constructor creates the widgets group by group, connects them and ends with a first refresh.
 * Edits take two paths: most commands go through Act straight to the transformation, while the
 * volumetric change fields go through EditField to the panel state and reach the hull only when
 * the change is applied. UpdateFrame is the way back, writing the current state into the widgets.
 * FUpdating is set during such writes so that the handlers do not take them for user input.
 */
#include "transform/ui/HullTransformFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "model/ui/TransformFrameParts.h"
#include "transform/GeoHullTransformation.h"

namespace hulvane {

namespace {

// A label whose click toggles the check box beside it.
class TToggleLabel : public QLabel {
public:
  TToggleLabel(const QString& AText, QCheckBox* ABox, QWidget* AParent) : QLabel(AText, AParent), FBox(ABox) {}

protected:
  void mouseReleaseEvent(QMouseEvent* Event) override {
    // click() rather than setChecked() sends the label's click down the same path as a click on
    // the box, so the box's toggled handlers run as usual.
    if (Event->button() == Qt::LeftButton && FBox->isEnabled()) FBox->click();
    QLabel::mouseReleaseEvent(Event);
  }

private:
  QCheckBox* FBox;
};

// A value field of the panel: 3 decimals, typed values only, changes shown in lime.
TZtSpinEdit* AddValueRow(QGridLayout* Grid, int Row, int Column, const QString& Label, const QString& Name,
                         double Increment, bool WithButtons = false) {
  // The widgets get the grid's parent as their own, so the grid must already be installed on its
  // group box when this is called.
  QWidget* Parent = Grid->parentWidget();
  auto* Spin = new TZtSpinEdit(Parent);
  Spin->setObjectName(Name);
  Spin->SetSpinType(spFloat);
  Spin->SetPrecision(3);
  Spin->SetIncrement(Increment);
  Spin->SetEnableButtons(WithButtons);
  Spin->SetEnabledDragging(WithButtons);
  Spin->SetAutoSelect(true);
  Spin->SetChangedColor(clLime);
  // An empty label leaves the cell at Column free. The rows with a check box rely on this:
  // AddCheckRow has already filled column 0 of the same row, and only the field is added beside
  // it.
  if (!Label.isEmpty()) Grid->addWidget(new QLabel(Label, Parent), Row, Column);
  Grid->addWidget(Spin, Row, Column + 1);
  return Spin;
}

// A check box with its clickable label in the grid's first two columns.
QCheckBox* AddCheckRow(QGridLayout* Grid, int Row, const QString& Label, const QString& Name, QLabel** ALabel) {
  QWidget* Parent = Grid->parentWidget();
  auto* Box = new QCheckBox(Parent);
  Box->setObjectName(Name);
  auto* Text = new TToggleLabel(Label, Box, Parent);
  // Box and label share the single cell in column 0 through a nested layout, which leaves column 1
  // of the row for the value field.
  auto* Pair = new QHBoxLayout;
  Pair->setContentsMargins(0, 0, 0, 0);
  Pair->addWidget(Box);
  Pair->addWidget(Text, 1);
  Grid->addLayout(Pair, Row, 0);
  *ALabel = Text;
  return Box;
}

// The row index is cast directly to TGeoHullTransformationDrawState, so these captions must stay
// in the order of that enumeration.
const char* const DrawRows[] = {"Outline", "Parameters", "Contours", "Calculation Sections", "Centre of Buoyancy",
                                "Waterplane"};

} // namespace

THullTransformFrame::THullTransformFrame(TGeoHullTransformation* ATransformation, QWidget* AParent)
    : TZtFrame(AParent), FTransformation(ATransformation) {
  setObjectName("HullTransformFrame");
  setProperty("ztGroupBoxOwner", true);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4 + ZtFrameBarWidth, 4);
  AddOperationCaption(this, Layout, "Hull Transformation");

  // Each AddTransformGroup call points Grid at the new group's layout, and the rows added after it
  // land in that group. Moving a row above or below such a call moves it to another group.
  QGridLayout* Grid = nullptr;
  HistoryGroup = AddTransformGroup(this, Layout, "Transformation History", "HistoryGroup", gsExpanded, Grid);
  ListBox1 = new QListWidget(HistoryGroup);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setMinimumHeight(90);
  ListBox1->setMaximumHeight(130);
  Grid->addWidget(ListBox1, 0, 0, 1, 3);
  ApplyOriginalButton = AddWideButton(Grid, 1, "Apply Transformation to Original Hull", "ApplyOriginalButton");
  NewHullButton = AddWideButton(Grid, 2, "Generate New Hull", "NewHullButton");
  CancelButton = AddWideButton(Grid, 3, "Cancel", "CancelButton");

  GeoSimGroup = AddTransformGroup(this, Layout, "Scale Main Dimensions (GeoSim)", "GeoSimGroup", gsExpanded, Grid);
  const char* GeoSimLabels[] = {"Length Betw. Perpendiculars:", "Length Over All:", "Design Waterline Length:",
                                "Breadth Extreme:", "Breadth Waterline:", "Depth:", "Draught:"};
  // Row counts captions as well as fields, so it runs ahead of I: the captions take rows 0, 4 and
  // 7, the lengths rows 1 to 3, the breadths 5 and 6, depth and draught 8 and 9.
  int Row = 0;
  for (int I = 0; I < 7; ++I) {
    if (I == 0 || I == 3 || I == 5) {
      auto* Caption = new QLabel(I == 0 ? "Longitudinal Dimensions:" : I == 3 ? "Transverse Dimensions:"
                                                                             : "Vertical Dimensions:",
                                 GeoSimGroup);
      QFont Bold = Caption->font();
      Bold.setBold(true);
      Caption->setFont(Bold);
      Grid->addWidget(Caption, Row++, 0, 1, 3);
    }
    // The object names run from ZtSpinEdit11 for I = 0 to ZtSpinEdit17 for I = 6; the reference
    // fields below use ZtSpinEdit1 to ZtSpinEdit4.
    GeoSimEdits[I] = AddValueRow(Grid, Row++, 0, GeoSimLabels[I], QString("ZtSpinEdit%1").arg(11 + I), 1.0);
  }

  VolumeGroup = AddTransformGroup(this, Layout, "Transform Volume Distribution", "VolumeGroup", gsExpanded, Grid);
  // The long captions of this group need the room more than its fields.
  Grid->setColumnStretch(0, 3);
  Grid->setColumnStretch(1, 2);
  Row = 0;
  Grid->addWidget(new QLabel("Initial Reference Parameters (Parent):", VolumeGroup), Row++, 0, 1, 3);
  const char* ReferenceLabels[] = {"Aft Perpendicular:", "Parallel Middle Body Aft:", "Parallel Middle Body Fwd:",
                                   "Fwd Perpendicular:"};
  const char* PickNames[] = {"SpeedButton1", "SpeedButton6", "SpeedButton7", "SpeedButton8"};
  for (int I = 0; I < 4; ++I) {
    ReferenceEdits[I] = AddValueRow(Grid, Row, 0, ReferenceLabels[I], QString("ZtSpinEdit%1").arg(1 + I), 0.1, true);
    PickButtons[I] = new QPushButton("Pick", VolumeGroup);
    PickButtons[I]->setObjectName(PickNames[I]);
    Grid->addWidget(PickButtons[I], Row++, 2);
  }
  Grid->addWidget(new QLabel("Method:", VolumeGroup), Row, 0);
  LackenbyRadio = new QRadioButton("1-Cp / Lackenby", VolumeGroup);
  LackenbyRadio->setObjectName("LackenbyRadio");
  // This initial choice has to agree with the Method the panel state starts with: UpdateFrame does
  // not write the radios, and their handler runs only on a change.
  LackenbyRadio->setChecked(true);
  McNaullRadio = new QRadioButton("McNaull", VolumeGroup);
  McNaullRadio->setObjectName("McNaullRadio");
  Grid->addWidget(LackenbyRadio, Row, 1);
  Grid->addWidget(McNaullRadio, Row++, 2);
  Grid->addWidget(new QLabel("Volumetric Transformation Parameters (Change):", VolumeGroup), Row++, 0, 1, 3);
  // Row is not advanced here but by the AddValueRow call that follows, which puts the field on the
  // same row as its check box.
  DisplacementBox = AddCheckRow(Grid, Row, "Displacement:", "DisplacementBox", &DisplacementLabel);
  DisplacementEdit = AddValueRow(Grid, Row++, 0, "", "DisplacementEdit", 1.0);
  DisplacementEdit->SetPrecision(1);
  CbEdit = AddValueRow(Grid, Row++, 0, "Block Coefficient (Cb):", "CbEdit", 0.001);
  CpEdit = AddValueRow(Grid, Row++, 0, "Prismatic Coefficient (Cp):", "CpEdit", 0.001);
  // Both coefficients are ratios of the hull's volume to that of an enclosing box or prism, so 1
  // is the upper limit.
  CbEdit->SetMaxValue(1);
  CpEdit->SetMaxValue(1);
  LCBBox = AddCheckRow(Grid, Row, "Long. Centre of Buoyancy:", "LCBBox", &LCBLabel);
  LCBEdit = AddValueRow(Grid, Row++, 0, "", "LCBEdit", 0.1);
  ExtentsBox = AddCheckRow(Grid, Row, "Parallel Mid Body Extents:", "ExtentsBox", &ExtentsLabel);
  PMBLengthEdit = AddValueRow(Grid, Row++, 0, "", "PMBLengthEdit", 0.1);
  PositionBox = AddCheckRow(Grid, Row, "Parallel Mid Body Position:", "PositionBox", &PositionLabel);
  PMBCentreEdit = AddValueRow(Grid, Row++, 0, "", "PMBCentreEdit", 0.1);
  PMBAftEdit = AddValueRow(Grid, Row++, 0, "Aft Mid Body Position:", "PMBAftEdit", 0.1);
  PMBFwdEdit = AddValueRow(Grid, Row++, 0, "Fwd Mid Body Position:", "PMBFwdEdit", 0.1);
  ExtentsBox->setChecked(true);
  PositionBox->setChecked(true);
  ApplyChangeButton = AddWideButton(Grid, Row++, "Apply Change", "ApplyChangeButton");
  ApplyChangeButton->setEnabled(false);

  VisualisationGroup = AddTransformGroup(this, Layout, "Visualisation", "VisualisationGroup", gsCollapsed, Grid);
  Grid->addWidget(new QLabel("Original", VisualisationGroup), 0, 1);
  Grid->addWidget(new QLabel("Transformed", VisualisationGroup), 0, 2);
  for (int R = 0; R < 6; ++R) {
    auto* Caption = new QLabel(DrawRows[R], VisualisationGroup);
    // This caption is kept because its text changes: UpdateFrame replaces it with the one the
    // panel state supplies.
    if (R == 1) ParametersRowLabel = Caption;
    Grid->addWidget(Caption, R + 1, 0);
    for (int C = 0; C < 2; ++C) {
      // Column index 0 is the original hull and 1 the transformed one. The grid position is
      // shifted by one both ways because row 0 holds the headings and column 0 the captions.
      DrawBoxes[R][C] = new QCheckBox(VisualisationGroup);
      DrawBoxes[R][C]->setObjectName(QString("DrawBox%1%2").arg(R).arg(C));
      Grid->addWidget(DrawBoxes[R][C], R + 1, C + 1);
    }
  }

  LengthenGroup = AddTransformGroup(this, Layout, "Lengthen/Shorten Parallel Middle Body", "LengthenGroup",
                                    gsCollapsed, Grid);
  LengthenEdit = AddValueRow(Grid, 0, 0, "Parallel Mid Body Extents:", "LengthenEdit", 0.1);
  Grid->addWidget(new QLabel("(Length of Entrance and Run remain constant)", LengthenGroup), 1, 0, 1, 3);
  Layout->addStretch();

  // --- history and writing back
  QObject::connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
    // The index is taken first and captured by value, since the refresh after the change clears
    // the list and deletes Item. itemClicked comes only from the mouse, so the setCurrentRow call
    // in UpdateFrame does not end up here.
    const int Index = ListBox1->row(Item);
    if (FTransformation != nullptr && Index != FTransformation->CurrentStateIndex())
      Act([Index](TGeoHullTransformation& T) { T.SetCurrentStateIndex(Index); });
  });
  // A hull the checks refuse is not written: the user is told and the operation goes on.
  QObject::connect(ApplyOriginalButton, &QPushButton::clicked, this,
                   [this] { Act([](TGeoHullTransformation& T) { T.ApplyToOriginal(); }); });
  QObject::connect(NewHullButton, &QPushButton::clicked, this,
                   [this] { Act([](TGeoHullTransformation& T) { T.ApplyToCopy(); }); });
  QObject::connect(CancelButton, &QPushButton::clicked, this, [this] {
    // Cancelling bypasses Act, so no refresh of the panel follows the call.
    if (FTransformation != nullptr) FTransformation->ResetOperation(dfrFinish);
  });

  // --- GeoSim: every typed value is a new state
  using TGeoSim = void (TGeoHullTransformation::*)(double);
  // The order must match GeoSimEdits and the GeoSim values in UpdateFrame; a swapped entry would
  // make one field change another dimension.
  const TGeoSim GeoSim[] = {&TGeoHullTransformation::ChangeLBP,  &TGeoHullTransformation::ChangeLOA,
                            &TGeoHullTransformation::ChangeDWL,  &TGeoHullTransformation::ChangeBMax,
                            &TGeoHullTransformation::ChangeBWL,  &TGeoHullTransformation::ChangeDepth,
                            &TGeoHullTransformation::ChangeDraught};
  for (int I = 0; I < 7; ++I) {
    TZtSpinEdit* Edit = GeoSimEdits[I];
    const TGeoSim Change = GeoSim[I];
    Edit->OnChange = [this, Edit, Change](QObject*) {
      // The field is read when the action runs, before the refresh in Act overwrites it with the
      // value of the resulting state.
      if (!FUpdating) Act([Edit, Change](TGeoHullTransformation& T) { (T.*Change)(Edit->Value()); });
    };
  }

  // --- reference positions and their picks
  using TSetPosition = void (TGeoHullTransformation::*)(double);
  const TSetPosition SetPosition[] = {&TGeoHullTransformation::SetXAft, &TGeoHullTransformation::SetXPMBAft,
                                      &TGeoHullTransformation::SetXPMBFwd, &TGeoHullTransformation::SetXFwd};
  for (int I = 0; I < 4; ++I) {
    TZtSpinEdit* Edit = ReferenceEdits[I];
    const TSetPosition Set = SetPosition[I];
    Edit->OnChange = [this, Edit, Set](QObject*) {
      if (!FUpdating) Act([Edit, Set](TGeoHullTransformation& T) { (T.*Set)(Edit->Value()); });
    };
    QObject::connect(PickButtons[I], &QPushButton::clicked, this, [this, I] {
      if (FTransformation != nullptr) FTransformation->PickPosition(I);
    });
  }

  // --- method and boxes: refresh only
  for (QRadioButton* R : {LackenbyRadio, McNaullRadio})
    QObject::connect(R, &QRadioButton::toggled, this, [this](bool) {
      if (FUpdating) return;
      // One switch toggles both radios, so this runs twice with opposite arguments. Reading
      // McNaullRadio instead of the argument gives the same method both times.
      FPanel.Method = McNaullRadio->isChecked() ? tmMcNaull : tmLackenby;
      UpdateFrame();
    });
  for (QCheckBox* Box : {DisplacementBox, LCBBox, ExtentsBox, PositionBox})
    QObject::connect(Box, &QCheckBox::toggled, this, [this](bool) {
      if (FUpdating) return;
      // All four flags are copied whichever box changed. The refresh then applies the method's
      // rules to them and writes the outcome back to the boxes.
      FPanel.DisplacementChecked = DisplacementBox->isChecked();
      FPanel.LCBChecked = LCBBox->isChecked();
      FPanel.ExtentsChecked = ExtentsBox->isChecked();
      FPanel.PositionChecked = PositionBox->isChecked();
      UpdateFrame();
    });

  // --- the change fields drive each other
  auto Bind = [this](TZtSpinEdit* Edit, void (THullTransformPanelState::*Field)(double)) {
    Edit->OnChange = [this, Edit, Field](QObject*) {
      if (!FUpdating) EditField([&](THullTransformPanelState& P) { (P.*Field)(Edit->Value()); });
    };
  };
  Bind(DisplacementEdit, &THullTransformPanelState::EditDisplacement);
  Bind(CbEdit, &THullTransformPanelState::EditCb);
  Bind(CpEdit, &THullTransformPanelState::EditCp);
  Bind(LCBEdit, &THullTransformPanelState::EditLCB);
  Bind(PMBLengthEdit, &THullTransformPanelState::EditPMBLength);
  Bind(PMBCentreEdit, &THullTransformPanelState::EditPMBCentre);
  Bind(PMBAftEdit, &THullTransformPanelState::EditPMBAft);
  Bind(PMBFwdEdit, &THullTransformPanelState::EditPMBFwd);
  QObject::connect(ApplyChangeButton, &QPushButton::clicked, this,
                   [this] { Act([this](TGeoHullTransformation& T) { FPanel.ApplyChange(T); }); });

  // --- visualisation
  for (int R = 0; R < 6; ++R)
    for (int C = 0; C < 2; ++C)
      QObject::connect(DrawBoxes[R][C], &QCheckBox::toggled, this, [this, R, C](bool On) {
        if (FUpdating || FTransformation == nullptr) return;
        const auto Flag = static_cast<TGeoHullTransformationDrawState>(R);
        // S is a copy of the whole set in which one flag is changed before it is written back, so
        // the other rows of that column keep their setting. For R = 2 and C = 1 only the Contours
        // flag of the transformed hull changes.
        TGeoHullTransformationDrawStates S = C == 0 ? FTransformation->OriginalDrawState()
                                                    : FTransformation->DerivedDrawState();
        On ? S.Include(Flag) : S.Exclude(Flag);
        C == 0 ? FTransformation->SetOriginalDrawState(S) : FTransformation->SetDerivedDrawState(S);
      });

  LengthenEdit->OnChange = [this](QObject*) {
    if (!FUpdating) Act([this](TGeoHullTransformation& T) { T.ChangePMB(LengthenEdit->Value()); });
  };
  // The refresh comes last because it dereferences nearly all the widgets created above.
  UpdateFrame();
}

THullTransformFrame::~THullTransformFrame() {
  // Once the frame has been released the pointer is null and there is no operation left to notify.
  if (FTransformation != nullptr) FTransformation->FrameDestroyed(this);
}

// Runs Action on the operation and then refreshes the panel, whether it succeeded or threw.
// Without an operation nothing happens. Catching everything here matters because Qt does not
// support exceptions leaving a slot.
template <class TAction> void THullTransformFrame::Act(TAction Action) {
  if (FTransformation == nullptr) return;
  // A change the transformation refuses leaves the history as it was; the user is told and the
  // panel shows the state again.
  try {
    Action(*FTransformation);
  } catch (...) {
    HandleCurrentException();
  }
  // The write-back commands end the operation, which releases this frame.
  if (FTransformation != nullptr) UpdateFrame();
}

// Applies one typed value to the panel state only; the transformation is not touched. One edit can
// move the other values, so all the change fields are shown again, and the apply button follows
// the new state.
template <class TEdit> void THullTransformFrame::EditField(TEdit Edit) {
  Edit(FPanel);
  ShowChangeFields();
  ApplyChangeButton->setEnabled(FPanel.ApplyEnabled);
}

void THullTransformFrame::ShowChangeFields() {
  // The previous flag is restored rather than cleared because UpdateFrame calls this with
  // FUpdating already set. Clearing it would let the LengthenEdit write that follows there count
  // as input and run ChangePMB.
  const bool Was = FUpdating;
  FUpdating = true;
  DisplacementEdit->SetValue(FPanel.Displacement);
  CbEdit->SetValue(FPanel.Cb);
  CpEdit->SetValue(FPanel.Cp);
  LCBEdit->SetValue(FPanel.LCB);
  PMBLengthEdit->SetValue(FPanel.PMBLength);
  PMBCentreEdit->SetValue(FPanel.PMBCentre);
  PMBAftEdit->SetValue(FPanel.PMBAft);
  PMBFwdEdit->SetValue(FPanel.PMBFwd);
  FUpdating = Was;
}

void THullTransformFrame::UpdateFrame() {
  if (FTransformation == nullptr) return;
  FUpdating = true;
  // Refresh has to come before the widgets are written: it brings FPanel up to date with the
  // operation, and the flags and values shown below are read from FPanel.
  const THullTransformPanelEnables E = FPanel.Refresh(*FTransformation);
  for (TZtGroupBox* G : {HistoryGroup, GeoSimGroup, VolumeGroup, VisualisationGroup, LengthenGroup})
    G->setEnabled(E.Groups);
  if (!E.Groups) {
    // The early exit must clear the flag too, or the handlers would go on ignoring the user's
    // edits.
    FUpdating = false;
    return;
  }
  ParametersRowLabel->setText(QString::fromStdString(E.ParametersRow));
  // Without a current state the fields and the history list keep what they show, while the check
  // boxes and draw flags below are still refreshed.
  if (const TGeoHullFormState* S = FTransformation->CurrentState()) {
    const double GeoSim[] = {S->LBP(), S->LOA(), S->DWL(), S->BMax(), S->Bwl(), S->Depth(), S->Draught()};
    for (int I = 0; I < 7; ++I) GeoSimEdits[I]->SetValue(GeoSim[I]);
    const double Reference[] = {S->XAft(), S->XPMBAft(), S->XPMBFwd(), S->XFwd()};
    for (int I = 0; I < 4; ++I) {
      ReferenceEdits[I]->SetValue(Reference[I]);
      ReferenceEdits[I]->setEnabled(E.ReferenceFields);
      PickButtons[I]->setEnabled(E.ReferenceFields);
    }
    ShowChangeFields();
    LengthenEdit->SetValue(S->PMBLength());
    LengthenEdit->setEnabled(E.LengthenField);
    ListBox1->clear();
    for (const std::string& Name : FTransformation->States().EnumerateStates())
      ListBox1->addItem(QString::fromStdString(Name));
    // The list is filled in the order of the states, so a state's index is also its row; the click
    // handler relies on the same match.
    ListBox1->setCurrentRow(FTransformation->CurrentStateIndex());
    ApplyOriginalButton->setEnabled(E.WriteBack);
    NewHullButton->setEnabled(E.WriteBack);
  }
  // The check boxes the method forces.
  DisplacementBox->setChecked(FPanel.DisplacementChecked);
  LCBBox->setChecked(FPanel.LCBChecked);
  ExtentsBox->setChecked(FPanel.ExtentsChecked);
  PositionBox->setChecked(FPanel.PositionChecked);
  DisplacementBox->setEnabled(E.DisplacementBox);
  DisplacementLabel->setEnabled(E.DisplacementBox);
  LCBBox->setEnabled(E.LCBBox);
  LCBLabel->setEnabled(E.LCBBox);
  ExtentsBox->setEnabled(E.ExtentsBox);
  ExtentsLabel->setEnabled(E.ExtentsBox);
  PositionBox->setEnabled(E.PositionBox);
  PositionLabel->setEnabled(E.PositionBox);
  PositionLabel->setText(QString::fromStdString(E.PositionLabel));
  for (TZtSpinEdit* F : {DisplacementEdit, CbEdit, CpEdit}) F->setEnabled(E.DisplacementFields);
  LCBEdit->setEnabled(E.LCBField);
  PMBLengthEdit->setEnabled(E.PMBLengthField);
  PMBCentreEdit->setEnabled(E.PMBCentreField);
  PMBAftEdit->setEnabled(E.EndFields);
  PMBFwdEdit->setEnabled(E.EndFields);
  ApplyChangeButton->setEnabled(FPanel.ApplyEnabled);
  for (int R = 0; R < 6; ++R) {
    const auto Flag = static_cast<TGeoHullTransformationDrawState>(R);
    DrawBoxes[R][0]->setChecked(FTransformation->OriginalDrawState().Contains(Flag));
    DrawBoxes[R][1]->setChecked(FTransformation->DerivedDrawState().Contains(Flag));
  }
  FUpdating = false;
}

void RegisterHullTransformFrame() {
  RegisterEditFrameFactory("THullTransformFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             // An object of another type yields no frame. AOwner arrives as a void
                             // pointer, so callers must pass an address that was a QWidget pointer
                             // when converted; the cast back cannot check it.
                             auto* Operation = dynamic_cast<TGeoHullTransformation*>(&AObject);
                             return Operation != nullptr
                                        ? new THullTransformFrame(Operation, static_cast<QWidget*>(AOwner))
                                        : nullptr;
                           });
}

} // namespace hulvane
