/*
 * Builds the Qt panels for editing a plane, creating one, intersecting two, fitting one to points
 * and setting the display of several, plus a modal dialog that picks a slicing plane. In the
 * panels, control signals run lambdas that test FUpdating and the model pointer, then call a
 * setter on the model object. UpdateFrame carries data the other way, reading the model and
 * writing the controls while FUpdating is set, so that those writes are not sent back. A panel
 * also reports its own destruction to its model object. RegisterPlaneFrames has to run before the
 * registry can make the panels by name or the slice dialog can be called.
 */
#include "entities/curves/ui/PlaneFrames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <numbers>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtControls.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// Degrees per radian. The entity holds its inclination in radians and the spin box shows degrees,
// so values are divided by this on the way in and multiplied on the way out: 90 typed becomes
// 1.5708.
constexpr double PlaneFrameDegrees = 180 / std::numbers::pi;

// ARows counts the heading row, so a grid for one point is made with 2 and a grid for three points
// with 4. Column 0 is left for row labels and the coordinates take columns 1 to 3, which is why
// the edit handlers subtract 1 from the column. The height works out at 74 pixels for 2 rows and
// 122 for 4.
TZtGrid* PlaneFrameGrid(QWidget* AParent, const char* AName, int ARows) {
  auto* Grid = NewCoordinateGrid(AParent, AName, ARows);
  Grid->GetCell(1, 0).SetValue(TZtGridValue(std::string("X")));
  Grid->GetCell(2, 0).SetValue(TZtGridValue(std::string("Y")));
  Grid->GetCell(3, 0).SetValue(TZtGridValue(std::string("Z")));
  // Room for the rows and no more: the groups below stay in view.
  Grid->setFixedHeight(24 * ARows + 26);
  return Grid;
}

// ARow is the grid row and not the point index: row 0 holds the headings, so the first point goes
// to row 1. The caller is expected to have FUpdating set and the grid between BeginUpdate and
// EndUpdate.
void PlaneFrameRow(TZtGrid* AGrid, int ARow, const TRPoint& P) {
  AGrid->GetCell(1, ARow).SetValue(TZtGridValue(P.X));
  AGrid->GetCell(2, ARow).SetValue(TZtGridValue(P.Y));
  AGrid->GetCell(3, ARow).SetValue(TZtGridValue(P.Z));
}

// The button widens with its layout but keeps its height. A caller that wants a narrow one sets
// the size policy again afterwards, as the least squares panel does for its Pick button.
QToolButton* PlaneFrameButton(QWidget* AParent, const char* AName, const QString& AText) {
  auto* Button = new QToolButton(AParent);
  Button->setObjectName(AName);
  Button->setText(AText);
  Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return Button;
}

// The order must match the values of TGeoPlaneMode: the index of a caption is cast to the mode on
// a click, and UpdateFrame uses the mode as an index to find the button to check.
const char* const PlaneModeCaptions[7] = {" X", "Y", "Z", "Roll", "Pitch", "Yaw", "Three Location Points"};

} // namespace

// ---------------------------------------------------------------------------------------------
// TPlaneFrame

TPlaneFrame::TPlaneFrame(TGeoPlane* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  // The controls are built first, the handlers attached next, and the entity's values are loaded
  // last, since UpdateFrame writes to nearly every control made here.
  setObjectName("PlaneFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Plane");

  NameGroup = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  ModeGroup = new QGroupBox("Plane Mode", this);
  auto* ModeLayout = new QGridLayout(ModeGroup);
  // The first six modes fill two rows of three, so index 4 (Pitch) lands in row 1, column 1. The
  // seventh has a long caption and spans the whole third row.
  for (int I = 0; I < 7; ++I) {
    RadioButtons[I] = new QRadioButton(PlaneModeCaptions[I], ModeGroup);
    RadioButtons[I]->setObjectName(QString("RadioButton%1").arg(I + 1));
    if (I < 6)
      ModeLayout->addWidget(RadioButtons[I], I / 3, I % 3);
    else
      ModeLayout->addWidget(RadioButtons[I], 2, 0, 1, 3);
    // The signal is clicked and not toggled, so checking a button from UpdateFrame does not set
    // the mode again. The handler leaves the groups below alone; ShowModeGroups switches those
    // when UpdateFrame runs.
    connect(RadioButtons[I], &QRadioButton::clicked, this, [this, I] {
      if (!FUpdating && FEntity != nullptr) FEntity->SetPlaneMode(static_cast<TGeoPlaneMode>(I));
    });
  }
  Layout->addWidget(ModeGroup);

  // This group and the two after it are alternatives. All three are built once and ShowModeGroups
  // shows the one that fits the mode, so the handlers can rely on every control being there
  // whatever the mode.
  OffsetGroup = new QGroupBox("Location", this);
  auto* OffsetLayout = new QHBoxLayout(OffsetGroup);
  OffsetLabel = new QLabel("Z =", OffsetGroup);
  ZtSpinEdit1 = NewFloatSpin(OffsetGroup, "ZtSpinEdit1");
  OffsetLayout->addWidget(OffsetLabel);
  OffsetLayout->addWidget(ZtSpinEdit1, 1);
  Layout->addWidget(OffsetGroup);

  OffsetInclinationGroup = new QGroupBox("Point Location and Inclination", this);
  auto* InclinationLayout = new QVBoxLayout(OffsetInclinationGroup);
  ZtGrid2 = PlaneFrameGrid(OffsetInclinationGroup, "ZtGrid2", 2);
  ZtGrid2->GetColumn(0).SetWidth(12);
  InclinationLayout->addWidget(ZtGrid2);
  auto* AngleRow = new QHBoxLayout();
  InclinationLabel = new QLabel("Inclination = ", OffsetInclinationGroup);
  ZtSpinEdit2 = NewFloatSpin(OffsetInclinationGroup, "ZtSpinEdit2");
  AngleRow->addWidget(InclinationLabel);
  AngleRow->addWidget(ZtSpinEdit2, 1);
  InclinationLayout->addLayout(AngleRow);
  Layout->addWidget(OffsetInclinationGroup);

  Points3Group = new QGroupBox("Three Location Points", this);
  auto* PointsLayout = new QVBoxLayout(Points3Group);
  ZtGrid1 = PlaneFrameGrid(Points3Group, "ZtGrid1", 4);
  ZtGrid1->GetColumn(0).SetWidth(40);
  for (int R = 1; R <= 3; ++R) ZtGrid1->GetCell(0, R).SetValue(TZtGridValue(std::to_string(R)));
  PointsLayout->addWidget(ZtGrid1);
  Layout->addWidget(Points3Group);
  Layout->addStretch();

  // The entity is fetched through a function at the time of an edit, so a pointer cleared since
  // construction is noticed. Returning null during an update tells the shared name and colour
  // handlers that there is nothing to write to.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  ZtSpinEdit1->OnChange = [this](QObject*) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetOffset(ZtSpinEdit1->Value());
  };
  ZtSpinEdit2->OnChange = [this](QObject*) {
    // The typed angle is in degrees: 45 / 57.2958 passes 0.7854 to the entity. SetInclination may
    // refuse a value by throwing, and the exception is caught here so that it does not travel on
    // through the signal handling.
    if (FUpdating || FEntity == nullptr) return;
    try {
      FEntity->SetInclination(ZtSpinEdit2->Value() / PlaneFrameDegrees);
    } catch (const Exception& E) {
      MessageDlg(E.what(), mtError, {mbOK});
    }
    // Runs after success and after failure. A refused angle is replaced in the spin box by the one
    // the entity still has, and an accepted one refreshes the coordinates that may have moved with
    // it.
    UpdatePoints();
  };
  // Only row 1, columns 1 to 3, holds data; edits elsewhere are ignored. Column 3 becomes
  // coordinate index 2, which is Z. Text that is not a number never reaches the entity.
  ZtGrid2->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    double D = 0;
    if (FUpdating || FEntity == nullptr || Row != 1 || Col < 1 || Col > 3) return;
    if (TryGridValueNumber(Value, D, PointGridDecimalComma)) FEntity->SetLocationCoordinate(Col - 1, D);
  };
  // Grid positions are one-based because of the headings, while points and coordinates are
  // zero-based: row 2, column 3 sets coordinate 2 (Z) of point 1.
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    double D = 0;
    if (FUpdating || FEntity == nullptr || Row < 1 || Row > 3 || Col < 1 || Col > 3) return;
    if (TryGridValueNumber(Value, D, PointGridDecimalComma)) FEntity->SetEditPointCoordinate(Row - 1, Col - 1, D);
  };
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || FEntity == nullptr) return;
    // The edited block may reach over the headings or past the last point, so it is clipped to
    // rows 1 to 3 and columns 1 to 3: a block of rows 0 to 5 is applied as 1 to 3. Cells that hold
    // no number are skipped one by one and the rest still take effect.
    for (int R = std::max(1, Data.TopRow()); R <= std::min(3, Data.BottomRow()); ++R)
      for (int C = std::max(1, Data.LeftColumn()); C <= std::min(3, Data.RightColumn()); ++C) {
        double D = 0;
        if (TryGridValueNumber(Data.GetValue(C, R), D, PointGridDecimalComma))
          FEntity->SetEditPointCoordinate(R - 1, C - 1, D);
      }
  };
  ZtGrid1->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) {
    // A selection that starts in the heading row marks no point and leaves the present marking as
    // it is.
    if (FUpdating || FEntity == nullptr || Range.Top < 1) return;
    TPolyline& Points = FEntity->EditPoly();
    // Only the top row of the range counts. With rows 2 and 3 selected, point 1 becomes the
    // selected one and the others are cleared. The redraw afterwards makes the marking visible in
    // the view.
    for (int I = 0; I < Points.Count(); ++I) Points.GetPoint(I)->Selected = I + 1 == Range.Top;
    FEntity->Draw();
  };
  UpdateFrame();
}

TPlaneFrame::~TPlaneFrame() {
  // The entity is told so that it does not keep a pointer to a deleted panel. FEntity can be null,
  // for instance when the cast in the factory failed, and then there is nobody to tell.
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Uses FEntity without a test, so the caller must have made sure that it is set, as UpdateFrame
// does. The last branch of the label also covers the inclined and three point modes, where it does
// not matter because the group is hidden.
void TPlaneFrame::ShowModeGroups() {
  const TGeoPlaneMode Mode = FEntity->PlaneMode();
  OffsetGroup->setVisible(Mode == gpmX || Mode == gpmY || Mode == gpmZ);
  OffsetInclinationGroup->setVisible(Mode == gpmRoll || Mode == gpmPitch || Mode == gpmYaw);
  Points3Group->setVisible(Mode == gpm3Points);
  OffsetLabel->setText(Mode == gpmX ? "X =" : Mode == gpmY ? "Y =" : "Z =");
}

void TPlaneFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  // The text is written only when it differs. A refresh set off by typing a name would otherwise
  // rewrite the very box the user is typing in.
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  RadioButtons[FEntity->PlaneMode()]->setChecked(true);
  ShowModeGroups();
  // FUpdating is a plain flag and not a counter. UpdatePoints sets and clears it by itself, so it
  // is called after this block; called inside it, it would drop the protection for any lines that
  // followed.
  FUpdating = false;
  UpdatePoints();
}

// Refreshes only the numbers, apart from name, colour and mode, so that a handler such as the one
// for the inclination can call it alone.
void TPlaneFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ZtSpinEdit1->SetValue(FEntity->Offset());
  ZtSpinEdit2->SetValue(FEntity->Inclination() * PlaneFrameDegrees);
  const TPolyline& Points = FEntity->EditPoly();
  ZtGrid2->BeginUpdate();
  // The location row shows the first edit point when there is one. A plane without edit points
  // shows its normal scaled by its offset instead: normal (0, 0, 1) with offset 5 gives (0, 0, 5).
  if (Points.Count() > 0) {
    PlaneFrameRow(ZtGrid2, 1, *Points.GetPoint(0));
  } else {
    const TMVector Foot = VectorScale(FEntity->Plane().Normal(), FEntity->Offset());
    const TRPoint P(Foot);
    PlaneFrameRow(ZtGrid2, 1, P);
  }
  ZtGrid2->EndUpdate();
  ZtGrid1->BeginUpdate();
  for (int I = 0; I < 3 && I < Points.Count(); ++I) PlaneFrameRow(ZtGrid1, I + 1, *Points.GetPoint(I));
  ZtGrid1->EndUpdate();
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TSliceForm

TSliceForm::TSliceForm(QWidget* AParent) : QDialog(AParent) {
  // The dialog is not ready to show after construction alone: LoadList has to follow, as it fills
  // the plane list and sets which controls are enabled.
  setObjectName("SliceForm");
  auto* Layout = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(" Slicing Plane ", this);
  auto* PlaneLayout = new QGridLayout(GroupBox1);
  RadioButton1 = new QRadioButton("XY", GroupBox1);
  RadioButton2 = new QRadioButton("YZ", GroupBox1);
  RadioButton3 = new QRadioButton("XZ", GroupBox1);
  RadioButton4 = new QRadioButton("Plane ", GroupBox1);
  ComboBox1 = new QComboBox(GroupBox1);
  ComboBox1->setObjectName("ComboBox1");
  PlaneLayout->addWidget(RadioButton1, 0, 0);
  PlaneLayout->addWidget(RadioButton2, 0, 1);
  PlaneLayout->addWidget(RadioButton3, 0, 2);
  PlaneLayout->addWidget(RadioButton4, 1, 0);
  PlaneLayout->addWidget(ComboBox1, 1, 1, 1, 2);
  // Checked before the toggled handlers are connected, so ChoiceChanged does not run yet. The
  // label text "Z =" given below already fits the XY choice.
  RadioButton1->setChecked(true);
  Layout->addWidget(GroupBox1);

  GroupBox2 = new QGroupBox(" Position of Slicing Plane ", this);
  auto* PositionLayout = new QHBoxLayout(GroupBox2);
  Label1 = new QLabel("Z =", GroupBox2);
  Edit1 = new QLineEdit("0.000", GroupBox2);
  Edit1->setObjectName("Edit1");
  PositionLayout->addWidget(Label1);
  PositionLayout->addWidget(Edit1, 1);
  Layout->addWidget(GroupBox2);

  CheckBox1 = new QCheckBox("Close if Original is Closed", this);
  Layout->addWidget(CheckBox1);
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch(1);
  OkButton = new QPushButton("Ok", this);
  OkButton->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  Buttons->addWidget(OkButton);
  Buttons->addWidget(CancelButton);
  Layout->addLayout(Buttons);

  // A change of choice makes two buttons toggle, one off and one on. Reacting only to the one
  // going on runs ChoiceChanged once, when the new choice is in place.
  for (QRadioButton* B : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      if (On) ChoiceChanged();
    });
  // Picking a name from the list implies the "Plane" choice, and checking that button runs
  // ChoiceChanged in turn. The activated signal comes only from the user, so filling the list in
  // LoadList does not move the choice away from XY.
  connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int) { RadioButton4->setChecked(true); });
  connect(OkButton, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

// Only planes with a name are listed, because OkClick passes on the chosen plane by its name. The
// list is kept as a bare pointer for that later lookup and must outlive the dialog's use. With a
// null list, or one without named planes, the "Plane" choice is disabled and the three axis
// choices remain.
void TSliceForm::LoadList(TGeometryList* AList, bool AAllowClosing) {
  GList = AList;
  FAllowClosing = AAllowClosing;
  ComboBox1->clear();
  if (AList != nullptr)
    for (int I = 0; I < AList->Count(); ++I)
      if (auto* Plane = dynamic_cast<TGeoPlane*>(AList->GetObject(I)); Plane != nullptr && Plane->HasName())
        ComboBox1->addItem(QString::fromStdString(Plane->GetName()));
  const bool Named = ComboBox1->count() > 0;
  ComboBox1->setEnabled(Named);
  RadioButton4->setEnabled(Named);
  if (Named) ComboBox1->setCurrentIndex(0);
  // Called directly because no button has toggled: the closing box depends on FAllowClosing, which
  // has only just been set.
  ChoiceChanged();
}

// A position is needed only for the axis planes, and it is measured along the axis the plane does
// not contain: XY is placed by Z, YZ by X and XZ by Y. A named plane brings its own position, so
// the entry and the closing box are disabled for it.
void TSliceForm::ChoiceChanged() {
  const bool Position = !RadioButton4->isChecked();
  Label1->setText(RadioButton2->isChecked() ? "X =" : RadioButton3->isChecked() ? "Y =" : "Z =");
  Label1->setEnabled(Position);
  GroupBox2->setEnabled(Position);
  Edit1->setEnabled(Position);
  CheckBox1->setEnabled(Position && FAllowClosing);
}

bool TSliceForm::CloseResult() const { return CheckBox1->isChecked(); }

// The dialog closes only when a plane has been found. Text that cannot be read as a number, or a
// plane that cannot be made, leaves it open for another try.
void TSliceForm::OkClick() {
  double Value = 0;
  try {
    // A comma is a decimal point here whatever the locale: the box holds one number only.
    std::string Text = Edit1->text().toStdString();
    for (char& C : Text)
      if (C == ',') C = '.';
    Value = EditTextToFloat(Text, true);
  } catch (const Exception& E) {
    // The focus is set before the message appears, so the user is back in the faulty entry once
    // the message is dismissed.
    Edit1->setFocus();
    MessageDlg(E.what(), mtError, {mbOK});
    return;
  }
  // The named plane is what remains when none of the three axis buttons is checked, so
  // RadioButton4 is not asked directly.
  const TSlicePlaneChoice Choice = RadioButton1->isChecked()   ? spcXY
                                   : RadioButton2->isChecked() ? spcYZ
                                   : RadioButton3->isChecked() ? spcXZ
                                                               : spcNamedPlane;
  // The plane is built in a local variable and copied on success, so a failed attempt leaves
  // FPlane unchanged.
  TMPlane Plane;
  if (!SlicePlaneFor(Choice, Value, ComboBox1->currentText().toStdString(), GList, Plane)) return;
  FPlane = Plane;
  accept();
}

// Blocks until the user answers. On Cancel it returns false and AResult keeps what the caller had
// in it. The signature must stay as SetSliceDialog expects, since the function is passed to it at
// registration.
bool ExecuteSliceDialog(const std::string& AKindText, TGeometryList* AList, bool AAllowClosing,
                        TSliceDialogResult& AResult) {
  TSliceForm Form;
  Form.setWindowTitle(QString::fromStdString("Slice " + AKindText));
  Form.LoadList(AList, AAllowClosing);
  if (Form.exec() != QDialog::Accepted) return false;
  AResult.Plane = Form.Plane();
  AResult.Close = Form.CloseResult();
  return true;
}

// ---------------------------------------------------------------------------------------------
// TCreatePlaneFrame

TCreatePlaneFrame::TCreatePlaneFrame(TGeoPlaneCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  // Offers two ways to a plane: the upper buttons work from points already clicked, the lower
  // group from an axis and a typed position. UpdateFrame enables each according to the state of
  // the creator.
  setObjectName("CreatePlaneFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Create Plane");

  InteractiveGroup = new QGroupBox("Interactive Plane Definition", this);
  auto* InteractiveLayout = new QVBoxLayout(InteractiveGroup);
  const char* const Captions[6] = {"Principle X Plane (YZ - Section)", "Principle Y Plane (XZ - Buttock)",
                                   "Principle Z Plane (XY - Waterline)", "Plane Parallel to X (Roll)",
                                   "Plane Parallel to Y (Pitch)", "Plane Parallel to Z (Yaw)"};
  // The button index is turned into a mode by offset: 0 to 2 count from gpmX and 3 to 5 from
  // gpmRoll, so index 4 gives gpmRoll + 1, the Pitch mode. This needs X, Y, Z and Roll, Pitch, Yaw
  // to be consecutive in the enumeration, and the captions to keep the same order.
  for (int I = 0; I < 6; ++I) {
    SpeedButtons[I] = PlaneFrameButton(InteractiveGroup, "", Captions[I]);
    SpeedButtons[I]->setObjectName(QString("SpeedButton%1").arg(I + 1));
    // The filter lets eventFilter see the mouse enter a button, so the creator gets the mode
    // before any click.
    SpeedButtons[I]->installEventFilter(this);
    InteractiveLayout->addWidget(SpeedButtons[I]);
    connect(SpeedButtons[I], &QToolButton::clicked, this, [this, I] {
      if (FCreator == nullptr) return;
      if (I < 3)
        FCreator->CreatePrincipalPlane(static_cast<TGeoPlaneMode>(gpmX + I));
      else
        FCreator->CreateParallelPlane(static_cast<TGeoPlaneMode>(gpmRoll + I - 3));
    });
  }
  Layout->addWidget(InteractiveGroup);

  CoordinateGroup = new QGroupBox("Principle Plane by Coordinate", this);
  auto* CoordLayout = new QGridLayout(CoordinateGroup);
  RadioButton1 = new QRadioButton("XY Plane", CoordinateGroup);
  RadioButton2 = new QRadioButton("YZ Plane", CoordinateGroup);
  RadioButton3 = new QRadioButton("XZ Plane", CoordinateGroup);
  // The modes themselves serve as button ids, so a click delivers the mode and UpdateFrame can
  // find the button from it. The XY plane has the id gpmZ because it is the plane of constant Z.
  CoordButtons = new QButtonGroup(this);
  CoordButtons->addButton(RadioButton1, gpmZ);
  CoordButtons->addButton(RadioButton2, gpmX);
  CoordButtons->addButton(RadioButton3, gpmY);
  CoordLayout->addWidget(RadioButton1, 0, 0);
  CoordLayout->addWidget(RadioButton2, 0, 1);
  CoordLayout->addWidget(RadioButton3, 0, 2);
  Label1 = new QLabel("Plane =", CoordinateGroup);
  ZtSpinEdit1 = NewFloatSpin(CoordinateGroup, "ZtSpinEdit1");
  CoordLayout->addWidget(Label1, 1, 0);
  CoordLayout->addWidget(ZtSpinEdit1, 1, 1, 1, 2);
  SpeedButton7 = PlaneFrameButton(CoordinateGroup, "SpeedButton7", "Create Plane");
  SpeedButton8 = PlaneFrameButton(CoordinateGroup, "SpeedButton8", "Cancel");
  CoordLayout->addWidget(SpeedButton7, 2, 0, 1, 2);
  CoordLayout->addWidget(SpeedButton8, 2, 2);
  Layout->addWidget(CoordinateGroup);
  Layout->addStretch();

  // UpdateFrame follows at once, because the choice of an axis changes the label and enables the
  // position box and the create button.
  connect(CoordButtons, &QButtonGroup::idClicked, this, [this](int Id) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetCoordPlaneMode(static_cast<TGeoPlaneMode>(Id));
    UpdateFrame();
  });
  ZtSpinEdit1->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetCoordPlanePosition(ZtSpinEdit1->Value());
  };
  connect(SpeedButton7, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateCoordinatePlane();
  });
  connect(SpeedButton8, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TCreatePlaneFrame::~TCreatePlaneFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Entering an enabled button sets the mode it would create; a disabled one is passed over, as its
// points are not there yet. The index arithmetic must stay the same as in the click handler. The
// event goes on to the base class, so the button still shows its own hover effect.
bool TCreatePlaneFrame::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::Enter && FCreator != nullptr)
    for (int I = 0; I < 6; ++I)
      if (AWatched == SpeedButtons[I] && SpeedButtons[I]->isEnabled())
        FCreator->SetPlaneMode(static_cast<TGeoPlaneMode>(I < 3 ? gpmX + I : gpmRoll + I - 3));
  return QWidget::eventFilter(AWatched, AEvent);
}

void TCreatePlaneFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  const int Clicked = FCreator->ClickedCount();
  // The principal planes need exactly one clicked point and the parallel ones exactly two. With
  // any other count all six buttons are off.
  for (int I = 0; I < 6; ++I) SpeedButtons[I]->setEnabled(I < 3 ? Clicked == 1 : Clicked == 2);
  const TGeoPlaneMode Mode = FCreator->CoordPlaneMode();
  const bool Axis = Mode == gpmX || Mode == gpmY || Mode == gpmZ;
  if (Axis) {
    // Only the three axis modes are ids in the group. For another mode button() would return null,
    // which is why Axis is tested first.
    CoordButtons->button(Mode)->setChecked(true);
  } else {
    // Qt refuses to uncheck the checked button of an exclusive group. Exclusivity is lifted for
    // the moment so that all three can be cleared, then restored for the next click.
    CoordButtons->setExclusive(false);
    for (QAbstractButton* B : CoordButtons->buttons()) B->setChecked(false);
    CoordButtons->setExclusive(true);
  }
  ZtSpinEdit1->SetValue(FCreator->CoordPlanePosition());
  ZtSpinEdit1->setEnabled(Axis);
  SpeedButton7->setEnabled(Axis);
  Label1->setEnabled(Axis);
  Label1->setText(Mode == gpmX ? "X = " : Mode == gpmY ? "Y = " : Mode == gpmZ ? "Z = " : "Plane =");
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TIntersectTwoPlanesFrame

TIntersectTwoPlanesFrame::TIntersectTwoPlanesFrame(TGeoIntersectTwoPlanes* AOperation, QWidget* AParent)
    : QWidget(AParent), FOperation(AOperation) {
  // The two plane slots are numbered 1 and 2 throughout: in the pick calls, in ListChosen and
  // FillList, and in the operation's AcceptsPlane.
  setObjectName("IntersectTwoPlanesFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Intersection of Two Planes");
  PlanesGroup = new QGroupBox("Planes", this);
  auto* PlanesLayout = new QGridLayout(PlanesGroup);
  ComboBox1 = new QComboBox(PlanesGroup);
  ComboBox2 = new QComboBox(PlanesGroup);
  SpeedButton1 = PlaneFrameButton(PlanesGroup, "SpeedButton1", "Pick");
  SpeedButton2 = PlaneFrameButton(PlanesGroup, "SpeedButton2", "Pick");
  PlanesLayout->addWidget(new QLabel("Plane 1:", PlanesGroup), 0, 0);
  PlanesLayout->addWidget(ComboBox1, 0, 1);
  PlanesLayout->addWidget(SpeedButton1, 0, 2);
  PlanesLayout->addWidget(new QLabel("Plane 2:", PlanesGroup), 1, 0);
  PlanesLayout->addWidget(ComboBox2, 1, 1);
  PlanesLayout->addWidget(SpeedButton2, 1, 2);
  PlanesLayout->setColumnStretch(1, 1);
  Layout->addWidget(PlanesGroup);
  GenerationGroup = new QGroupBox("Curve Generation", this);
  auto* GenerationLayout = new QHBoxLayout(GenerationGroup);
  GenerateButton = new QPushButton("Generate New Polyline", GenerationGroup);
  CancelButton = new QPushButton("Cancel", GenerationGroup);
  GenerationLayout->addWidget(GenerateButton);
  GenerationLayout->addWidget(CancelButton);
  Layout->addWidget(GenerationGroup);
  Layout->addStretch();

  connect(SpeedButton1, &QToolButton::clicked, this, [this] {
    if (FOperation != nullptr) FOperation->PickPlane(1);
  });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] {
    if (FOperation != nullptr) FOperation->PickPlane(2);
  });
  // textActivated comes only from a choice by the user, and it passes the text, which is all that
  // ListChosen needs to look the plane up.
  connect(ComboBox1, &QComboBox::textActivated, this, [this](const QString& Name) { ListChosen(1, Name); });
  connect(ComboBox2, &QComboBox::textActivated, this, [this](const QString& Name) { ListChosen(2, Name); });
  connect(GenerateButton, &QPushButton::clicked, this, [this] {
    if (FOperation != nullptr) FOperation->CreateEntity();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FOperation != nullptr) FOperation->Cancel();
  });
  UpdateFrame();
}

TIntersectTwoPlanesFrame::~TIntersectTwoPlanesFrame() {
  if (FOperation != nullptr) FOperation->FrameDestroyed(this);
}

// Goes from the name to the object, then to a plane, then through the same AcceptsPlane test that
// filled the list. The test is repeated because the lookup is by name alone and may yield
// something other than what was listed. A name that fails at any stage changes nothing.
void TIntersectTwoPlanesFrame::ListChosen(int AIndex, const QString& AName) {
  if (FUpdating || FOperation == nullptr || FOperation->Owner() == nullptr) return;
  auto* Plane = dynamic_cast<TGeoPlane*>(FOperation->Owner()->GetObjectByName(AName.toStdString()));
  if (Plane == nullptr || !FOperation->AcceptsPlane(AIndex, Plane)) return;
  if (AIndex == 1) FOperation->SetPlane1(Plane); else FOperation->SetPlane2(Plane);
}

// Called only while UpdateFrame has FUpdating set and has checked FOperation. AIndex is passed to
// the filter, so the two boxes can list different planes. Without an owner list the box stays
// empty.
void TIntersectTwoPlanesFrame::FillList(QComboBox* ABox, int AIndex, TGeoPlane* AChosen) {
  ABox->clear();
  TGeometryList* List = FOperation->Owner();
  if (List == nullptr) return;
  for (int I = 0; I < List->Count(); ++I) {
    TGeometry* G = List->GetObject(I);
    if (!FOperation->AcceptsPlane(AIndex, G)) continue;
    ABox->addItem(QString::fromStdString(G->GetName()));
    if (G == AChosen) ABox->setCurrentIndex(ABox->count() - 1);
  }
  // Qt makes the first item current when it is added to an empty box. Clearing the index keeps the
  // box from showing a plane that has not been chosen.
  if (AChosen == nullptr) ABox->setCurrentIndex(-1);
}

void TIntersectTwoPlanesFrame::UpdateFrame() {
  if (FOperation == nullptr) return;
  FUpdating = true;
  const bool Picking = FOperation->SelectActive();
  PlanesGroup->setEnabled(!Picking);
  GenerationGroup->setEnabled(!Picking);
  // During a pick the groups are disabled and the lists keep their contents; they are filled again
  // on the first update after it ends.
  if (!Picking) {
    FillList(ComboBox1, 1, FOperation->Plane1());
    FillList(ComboBox2, 2, FOperation->Plane2());
  }
  // The button depends on a result being there to keep. During a pick it stays off even with a
  // preview, since its disabled group overrides its own state.
  GenerateButton->setEnabled(FOperation->Preview() != nullptr);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TLeastSquaresPlaneFrame

TLeastSquaresPlaneFrame::TLeastSquaresPlaneFrame(TGeoLeastSquaresPlaneFitCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("LeastSquaresPlaneFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Least Squares Fit Plane");
  SourceGroup = new QGroupBox("Source Data", this);
  auto* SourceLayout = new QHBoxLayout(SourceGroup);
  ComboBox1 = new QComboBox(SourceGroup);
  ComboBox1->setObjectName("ComboBox1");
  PickButton = PlaneFrameButton(SourceGroup, "PickButton", "Pick");
  // Replaces the expanding policy from PlaneFrameButton, so the button keeps its own width and the
  // list takes the rest of the row.
  PickButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  SourceLayout->addWidget(new QLabel("Entities:", SourceGroup));
  SourceLayout->addWidget(ComboBox1, 1);
  SourceLayout->addWidget(PickButton);
  Layout->addWidget(SourceGroup);
  DirectionGroup = new QGroupBox("Plane Fit Direction", this);
  auto* DirectionLayout = new QVBoxLayout(DirectionGroup);
  const char* const Captions[4] = {"Minimise Square of Errors in X", "Minimise Square of Errors in Y",
                                   "Minimise Square of Errors in Z", "Minimise Square of Perpendicular Errors"};
  // The index is cast to the fit direction here and the direction is used as an index in
  // UpdateFrame, so the captions must stay in the order of TLeastSquaresFitDirection.
  for (int I = 0; I < 4; ++I) {
    FitButtons[I] = new QRadioButton(Captions[I], DirectionGroup);
    DirectionLayout->addWidget(FitButtons[I]);
    // Choosing a direction refits at once, as the property does.
    connect(FitButtons[I], &QRadioButton::clicked, this, [this, I] {
      if (!FUpdating && FCreator != nullptr) FCreator->SetFitMethod(static_cast<TLeastSquaresFitDirection>(I));
    });
  }
  Layout->addWidget(DirectionGroup);
  GenerationGroup = new QGroupBox("Plane Generation", this);
  auto* GenerationLayout = new QHBoxLayout(GenerationGroup);
  GenerateButton = new QPushButton("Generate Plane", GenerationGroup);
  CancelButton = new QPushButton("Cancel", GenerationGroup);
  GenerationLayout->addWidget(GenerateButton);
  GenerationLayout->addWidget(CancelButton);
  Layout->addWidget(GenerationGroup);
  Layout->addStretch();

  connect(ComboBox1, &QComboBox::textActivated, this, [this](const QString& Name) {
    if (FUpdating || FCreator == nullptr || FCreator->Owner() == nullptr) return;
    TGeometry* G = FCreator->Owner()->GetObjectByName(Name.toStdString());
    // The same test as used for filling the list, applied again because the object is found by
    // name only. Anything that is not a usable source is ignored.
    if (TGeoLeastSquaresPlaneFitCreator::IsSourceEntity(G)) FCreator->SetCurveEntity(G);
  });
  connect(PickButton, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->PickSource();
  });
  connect(GenerateButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->GeneratePlane();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TLeastSquaresPlaneFrame::~TLeastSquaresPlaneFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TLeastSquaresPlaneFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  const bool Picking = FCreator->SelectActive();
  SourceGroup->setEnabled(!Picking);
  DirectionGroup->setEnabled(!Picking);
  GenerationGroup->setEnabled(!Picking);
  // The list is rebuilt from the owner on each update outside a pick, so entities added, renamed
  // or deleted since the last one are accounted for. Items are matched to the current source by
  // pointer, so two entities with the same name are told apart here.
  if (!Picking) {
    ComboBox1->clear();
    if (TGeometryList* List = FCreator->Owner())
      for (int I = 0; I < List->Count(); ++I) {
        TGeometry* G = List->GetObject(I);
        if (!TGeoLeastSquaresPlaneFitCreator::IsSourceEntity(G)) continue;
        ComboBox1->addItem(QString::fromStdString(G->GetName()));
        if (G == FCreator->CurveEntity()) ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
      }
    // With no source chosen, the item that Qt selected by itself on filling the box is deselected
    // again.
    if (FCreator->CurveEntity() == nullptr) ComboBox1->setCurrentIndex(-1);
    FitButtons[FCreator->FitMethod()]->setChecked(true);
  }
  GenerateButton->setEnabled(FCreator->HasFit());
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TMultiPlaneFrame

TMultiPlaneFrame::TMultiPlaneFrame(TGeoMultiPlane* AOperation, QWidget* AParent)
    : QWidget(AParent), FOperation(AOperation) {
  // One panel sets the options of several planes together, so an option can be on, off or mixed.
  // The check boxes have a third, grey state for the mixed case.
  setObjectName("MultiPlaneFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Multiple Image Planes");
  ImageGroup = new QGroupBox("Image", this);
  auto* ImageLayout = new QVBoxLayout(ImageGroup);
  // Makes one check box and ties it to one setter; the order of the calls below is the order on
  // screen. The setter is a member function held in std::function, called with the operation and 0
  // or 1. The click handler copies Check and ASetter because it runs long after this helper has
  // gone out of scope.
  auto Box = [&](const char* ACaption, std::function<void(TGeoMultiPlane&, int)> ASetter) {
    auto* Check = new QCheckBox(ACaption, ImageGroup);
    Check->setTristate(true);
    ImageLayout->addWidget(Check);
    connect(Check, &QCheckBox::clicked, this, [this, Check, ASetter] {
      // Qt has already moved the box on when clicked arrives, in the cycle unchecked, grey,
      // checked, unchecked. A click on an unchecked box therefore arrives as grey and is raised to
      // checked below, while a click on a grey box arrives as checked. The user can thus never
      // choose the mixed state, and the setter gets only 0 or 1.
      if (FUpdating || FOperation == nullptr) return;
      // A click on a grey box turns it on for all.
      if (Check->checkState() == Qt::PartiallyChecked) Check->setCheckState(Qt::Checked);
      ASetter(*FOperation, Check->checkState() == Qt::Checked ? 1 : 0);
      // Reads all the options back, so the boxes show what the operation now reports rather than
      // what was clicked.
      UpdateFrame();
    });
    return Check;
  };
  ShowNormalBox = Box("Show Normal", &TGeoMultiPlane::SetShowNormal);
  ShowSurfaceIntersectionsBox = Box("Show Surface Intersections", &TGeoMultiPlane::SetShowSurfaceIntersections);
  ShowIntersectionCurveBox = Box("Show Intersection Curve", &TGeoMultiPlane::SetShowIntersectionCurve);
  ShowCurveIntersectionsBox = Box("Show Curve Intersections", &TGeoMultiPlane::SetShowCurveIntersections);
  ShowAxesBox = Box("Show Axes", &TGeoMultiPlane::SetShowAxes);
  SortGroup = new QButtonGroup(this);
  const char* const Captions[3] = {"Sort Intersections in X", "Sort Intersections in Y", "Sort Intersections in Z"};
  for (int I = 0; I < 3; ++I) {
    SortButtons[I] = new QRadioButton(Captions[I], ImageGroup);
    // The ids 0, 1 and 2 stand for X, Y and Z and go to the operation unchanged. UpdateFrame uses
    // the same numbers as indexes.
    SortGroup->addButton(SortButtons[I], I);
    ImageLayout->addWidget(SortButtons[I]);
  }
  Layout->addWidget(ImageGroup);
  Layout->addStretch();
  connect(SortGroup, &QButtonGroup::idClicked, this, [this](int Id) {
    if (!FUpdating && FOperation != nullptr) FOperation->SetSortIntersectionsDirection(Id);
  });
  UpdateFrame();
}

TMultiPlaneFrame::~TMultiPlaneFrame() {
  if (FOperation != nullptr) FOperation->FrameDestroyed(this);
}

void TMultiPlaneFrame::UpdateFrame() {
  if (FOperation == nullptr) return;
  FUpdating = true;
  // 0 is off and 1 is on; any other value is shown as grey. Setting the state from code does not
  // emit clicked, so no setter is called.
  auto Show = [](QCheckBox* ABox, int AState) {
    ABox->setCheckState(AState == 0 ? Qt::Unchecked : AState == 1 ? Qt::Checked : Qt::PartiallyChecked);
  };
  Show(ShowNormalBox, FOperation->ShowNormal());
  Show(ShowSurfaceIntersectionsBox, FOperation->ShowSurfaceIntersections());
  Show(ShowIntersectionCurveBox, FOperation->ShowIntersectionCurve());
  Show(ShowCurveIntersectionsBox, FOperation->ShowCurveIntersections());
  Show(ShowAxesBox, FOperation->ShowAxes());
  const int Sort = FOperation->SortIntersectionsDirection();
  // A direction outside 0 to 2 belongs to no button, so all three are cleared, again by lifting
  // the group's exclusivity for the moment.
  if (Sort >= 0 && Sort <= 2) {
    SortButtons[Sort]->setChecked(true);
  } else {
    SortGroup->setExclusive(false);
    for (QRadioButton* B : SortButtons) B->setChecked(false);
    SortGroup->setExclusive(true);
  }
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------

void RegisterPlaneFrames() {
  // The string is the key for the factory and must match the name the panel is asked for by. If
  // the object is of another type the cast gives null; the panel is then still built, but its
  // UpdateFrame returns at once and its handlers do nothing. AOwner must have been a QWidget
  // pointer when it was turned into void*, as the cast back makes no adjustment. As the Qt parent,
  // it deletes the panel along with itself.
  RegisterEditFrameFactory("TPlaneFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TPlaneFrame(dynamic_cast<TGeoPlane*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TCreatePlaneFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreatePlaneFrame(dynamic_cast<TGeoPlaneCreator*>(&AObject),
                                                          static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TIntersectTwoPlanesFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TIntersectTwoPlanesFrame(dynamic_cast<TGeoIntersectTwoPlanes*>(&AObject),
                                                                 static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TLeastSquaresPlaneFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TLeastSquaresPlaneFrame(
                                 dynamic_cast<TGeoLeastSquaresPlaneFitCreator*>(&AObject), static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TMultiPlaneFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TMultiPlaneFrame(dynamic_cast<TGeoMultiPlane*>(&AObject),
                                                         static_cast<QWidget*>(AOwner));
                           });
  // The slice dialog edits no object and lives only for one call, so it is installed as a plain
  // function and not as a panel factory.
  SetSliceDialog(ExecuteSliceDialog);
}

} // namespace hulvane
