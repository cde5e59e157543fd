/*
 * Builds the side panels through which the user steers the picture tools. A frame receives its
 * tool through ObjectAttached; from then on values travel both ways: a control's handler writes to
 * the tool, and UpdateFrame reads the tool's state back into the controls. Each frame casts the
 * attached tool to the kind it serves and does nothing when there is none or it is another kind.
 * The base class supplies the title, the Apply and Cancel buttons and an empty content area, which
 * the derived constructors fill. The factories at the end let tools create their frames by name.
 */
#include "images/ui/ImageEditorFrames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

#include "controls/ui/ZtSpin.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane::images {

namespace {

// Gives a value the form "120 px", as shown in the selection frame.
QString PixelText(int AValue) { return QString::asprintf("%d px", AValue); }

} // namespace

// ---------------------------------------------------------------------------------------------
// TBitmapOperationFrame

TBitmapOperationFrame::TBitmapOperationFrame(QWidget* AParent, const char* ATitle, const char* AApplyCaption)
    : TZtFrame(AParent) {
  // The right margin is wider than the others by the width of the frame's bar, so the controls do
  // not run under it.
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4 + ZtFrameBarWidth, 4);
  TitleLabel = new QLabel(ATitle, this);
  TitleLabel->setObjectName("TitleLabel");
  TitleLabel->setAutoFillBackground(true);
  TitleLabel->setBackgroundRole(QPalette::Mid);
  TitleLabel->setContentsMargins(4, 2, 4, 2);
  QFont Bold = TitleLabel->font();
  Bold.setBold(true);
  TitleLabel->setFont(Bold);
  // With no spacing, a check box added by TitleCheck sits right against the label. Both fill
  // themselves with the same background role, so they look like one strip. The label takes the
  // spare width and pushes the check box to the right.
  TitleBar = new QHBoxLayout;
  TitleBar->setSpacing(0);
  TitleBar->addWidget(TitleLabel, 1);
  Layout->addLayout(TitleBar);
  // Left empty here and filled by the derived constructors, which run after this one. Being laid
  // out before the buttons, it stands above them whatever is added later.
  Content = new QVBoxLayout;
  Layout->addLayout(Content);
  auto* Buttons = new QHBoxLayout;
  ApplyButton = new QPushButton(AApplyCaption, this);
  ApplyButton->setObjectName("ApplyButton");
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  Buttons->addWidget(ApplyButton, 1);
  Buttons->addWidget(CancelButton, 1);
  Layout->addLayout(Buttons);
  // Takes up the remaining height, so the controls stay together at the top of a tall panel.
  Layout->addStretch(1);
  // The tool ends (and frees itself) in these calls: nothing of it is touched afterwards.
  connect(ApplyButton, &QPushButton::clicked, this, [this] {
    if (TBitmapOperation* Op = Tool())
      Op->ApplyOperation();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (TBitmapOperation* Op = Tool())
      Op->CancelOperation();
  });
}

// The cast leaves FTool null when the attached object is no bitmap operation, and the buttons then
// do nothing.
void TBitmapOperationFrame::ObjectAttached(TObject* AObject) {
  FTool = dynamic_cast<TBitmapOperation*>(AObject);
}

// ---------------------------------------------------------------------------------------------
// TZtSelectionFrame

TZtSelectionFrame::TZtSelectionFrame(QWidget* AParent) : TBitmapOperationFrame(AParent, "Selection", "Crop") {
  setObjectName("SelectionFrame");
  auto* Grid = new QGridLayout;
  static const char* const Captions[8] = {"Left:", "Top:", "Right:", "Bottom:", "Width:", "Height:", "X:", "Y:"};
  for (int I = 0; I < 8; ++I) {
    // Two pairs of caption and value share a row. For I = 5, "Height:" goes to row 2, column 2,
    // and its value to column 3. The stretch given to columns 1 and 3 below widens the values and
    // not the captions.
    Grid->addWidget(new QLabel(Captions[I], this), I / 2, (I % 2) * 2);
    Values[size_t(I)] = new QLabel(PixelText(0), this);
    Values[size_t(I)]->setObjectName(QString("Value%1").arg(I));
    Grid->addWidget(Values[size_t(I)], I / 2, (I % 2) * 2 + 1);
  }
  Grid->setColumnStretch(1, 1);
  Grid->setColumnStretch(3, 1);
  Content->addLayout(Grid);
}

void TZtSelectionFrame::UpdateFrame() {
  TBitmapSelection* Op = dynamic_cast<TBitmapSelection*>(Tool());
  if (Op == nullptr)
    return;
  const TRect R = Op->SelectionRect();
  const TPoint M = Op->MousePosition();
  // The order has to follow Captions in the constructor, since a number finds its label by
  // position alone.
  const int Numbers[8] = {R.Left, R.Top, R.Right, R.Bottom, R.Width(), R.Height(), M.X, M.Y};
  for (size_t I = 0; I < 8; ++I)
    Values[I]->setText(PixelText(Numbers[I]));
}

// ---------------------------------------------------------------------------------------------
// TZtCropFrame

TZtCropFrame::TZtCropFrame(QWidget* AParent) : TBitmapOperationFrame(AParent, "Crop", "Apply") {
  setObjectName("CropFrame");
  auto* Group = new QGroupBox("Extents", this);
  auto* Grid = new QGridLayout(Group);
  static const char* const Captions[4] = {"Left:", "Top:", "Right:", "Bottom:"};
  static const char* const Names[4] = {"LeftEdit", "TopEdit", "RightEdit", "BottomEdit"};
  for (int I = 0; I < 4; ++I) {
    auto* Spin = new TZtSpinEdit(Group);
    Spin->setObjectName(Names[I]);
    Spin->SetSpinType(spInteger);
    Spin->SetIncrement(1);
    Spin->SetEnableButtons(true);
    Edges[size_t(I)] = Spin;
    Grid->addWidget(new QLabel(Captions[I], Group), I / 2, (I % 2) * 2);
    Grid->addWidget(Spin, I / 2, (I % 2) * 2 + 1);
    // The index is captured by value, so each field keeps its own edge after the loop has ended.
    Spin->OnChange = [this, I](QObject*) {
      TBitmapCrop* Op = dynamic_cast<TBitmapCrop*>(Tool());
      if (FUpdating || Op == nullptr)
        return;
      // The tool's present rectangle is read and only one edge replaced, so the other three keep
      // the tool's values and not what their fields happen to show.
      TRect R = Op->Rect();
      const int Value = Edges[size_t(I)]->ValueI();
      (I == 0 ? R.Left : I == 1 ? R.Top : I == 2 ? R.Right : R.Bottom) = Value;
      Op->SetRect(R);
    };
  }
  Content->addWidget(Group);
}

// Sets the limits from the picture once the tool is known. Even indexes are the left and right
// edges and are bound by the width, odd ones by the height: a picture of 640 by 480 allows 0 to
// 640 and 0 to 480.
void TZtCropFrame::ObjectAttached(TObject* AObject) {
  TBitmapOperationFrame::ObjectAttached(AObject);
  auto* Op = dynamic_cast<TBitmapCrop*>(AObject);
  if (Op == nullptr)
    return;
  // Changing a limit may change a field's value. The flag keeps OnChange from writing such a value
  // into the tool's rectangle.
  FUpdating = true;
  for (size_t I = 0; I < 4; ++I) {
    Edges[I]->SetMinValue(0);
    Edges[I]->SetMaxValue(I % 2 == 0 ? Op->ImageWidth() : Op->ImageHeight());
  }
  FUpdating = false;
}

// The rectangle is read before any field is set, and the flag stays up until the last one is done.
// Otherwise setting the first field would call SetRect on the tool in the middle of showing its
// state.
void TZtCropFrame::UpdateFrame() {
  TBitmapCrop* Op = dynamic_cast<TBitmapCrop*>(Tool());
  if (Op == nullptr)
    return;
  const TRect R = Op->Rect();
  FUpdating = true;
  Edges[0]->SetValueI(R.Left);
  Edges[1]->SetValueI(R.Top);
  Edges[2]->SetValueI(R.Right);
  Edges[3]->SetValueI(R.Bottom);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TZtStraightenFrame

TZtStraightenFrame::TZtStraightenFrame(QWidget* AParent) : TBitmapOperationFrame(AParent, "Straighten", "Apply") {
  setObjectName("StraightenFrame");
  auto* Group = new QGroupBox("Vector Interpretation", this);
  auto* Grid = new QGridLayout(Group);
  Grid->addWidget(new QLabel("Vector 1", Group), 0, 1);
  Grid->addWidget(new QLabel("Vector 2", Group), 0, 2);
  static const char* const Rows[4] = {"Axis:", "Start:", "End:", "Delta:"};
  for (int R = 0; R < 4; ++R) {
    Grid->addWidget(new QLabel(Rows[R], Group), R + 1, 0);
    for (int C = 0; C < 2; ++C) {
      auto* Cell = new QLabel("-", Group);
      // The name carries row and column, so "Cell21" is the end of vector 2. In the grid
      // everything lies one further down and right, because the headings take row 0 and column 0.
      Cell->setObjectName(QString("Cell%1%2").arg(R).arg(C));
      Cells[size_t(R)][size_t(C)] = Cell;
      Grid->addWidget(Cell, R + 1, C + 1);
    }
  }
  Grid->addWidget(new QLabel("Rotation:", Group), 5, 0);
  RotationValue = new QLabel(Group);
  RotationValue->setObjectName("RotationValue");
  Grid->addWidget(RotationValue, 5, 1, 1, 2);
  Grid->addWidget(new QLabel("Shear:", Group), 6, 0);
  ShearValue = new QLabel(Group);
  ShearValue->setObjectName("ShearValue");
  Grid->addWidget(ShearValue, 6, 1, 1, 2);
  Grid->setColumnStretch(1, 1);
  Grid->setColumnStretch(2, 1);
  Content->addWidget(Group);
  // A default reading supplies the texts for the time before a tool is attached. Apply stays
  // disabled until UpdateFrame finds a reading that can be applied.
  const TStraightenReading None;
  Cells[0][0]->setText(QString::fromStdString(None.Axis[0]));
  Cells[0][1]->setText(QString::fromStdString(None.Axis[1]));
  RotationValue->setText(QString::fromStdString(None.Rotation));
  ShearValue->setText(QString::fromStdString(None.Shear));
  ApplyButton->setEnabled(false);
}

void TZtStraightenFrame::UpdateFrame() {
  TBitmapStraighten* Op = dynamic_cast<TBitmapStraighten*>(Tool());
  if (Op == nullptr)
    return;
  // The reading is taken once, so the table, the two results and the button all show the same
  // moment.
  const TStraightenReading R = ReadStraighten(*Op);
  // Pointers to the four parts of the reading, in the order of the table's rows, let one loop fill
  // all the cells. They stay valid because R lives to the end of the method.
  const std::array<const std::array<std::string, 2>*, 4> Rows{&R.Axis, &R.Start, &R.End, &R.Delta};
  for (size_t Row = 0; Row < 4; ++Row)
    for (size_t C = 0; C < 2; ++C)
      Cells[Row][C]->setText(QString::fromStdString((*Rows[Row])[C]));
  RotationValue->setText(QString::fromStdString(R.Rotation));
  ShearValue->setText(QString::fromStdString(R.Shear));
  ApplyButton->setEnabled(R.CanApply);
  // The values follow the pointer while a line is dragged.
  for (const auto& Row : Cells)
    for (QLabel* Cell : Row)
      Cell->repaint();
  // repaint draws at once, while setText alone only asks for a later paint, which may wait as long
  // as pointer events keep coming.
  RotationValue->repaint();
  ShearValue->repaint();
  ApplyButton->repaint();
}

// ---------------------------------------------------------------------------------------------
// The preview tools' frames

namespace {

// Adds a check box to the end of the title strip. The frame becomes its parent, and the layout
// only places it.
QCheckBox* TitleCheck(TBitmapOperationFrame& AFrame, QHBoxLayout& ABar, const char* ACaption, const char* AName) {
  auto* Check = new QCheckBox(ACaption, &AFrame);
  Check->setObjectName(AName);
  Check->setAutoFillBackground(true);
  Check->setBackgroundRole(QPalette::Mid);
  ABar.addWidget(Check);
  return Check;
}

// The range is set here, before the callers connect to valueChanged, so setting it up sends
// nothing to a tool.
QSlider* TrackBar(QWidget* AParent, const char* AName, int AMin, int AMax, int APage, int ATick) {
  auto* Bar = new QSlider(Qt::Horizontal, AParent);
  Bar->setObjectName(AName);
  Bar->setRange(AMin, AMax);
  Bar->setPageStep(APage);
  Bar->setTickInterval(ATick);
  Bar->setTickPosition(QSlider::TicksBelow);
  return Bar;
}

} // namespace

// Offers a level, an inversion and a switch for the preview. Each control sends its value to the
// tool as soon as it changes, so the tool already has the settings when Apply is pressed.
TZtThresholdFrame::TZtThresholdFrame(QWidget* AParent) : TBitmapOperationFrame(AParent, "Threshold", "Apply") {
  setObjectName("ThresholdFrame");
  PreviewCheck = TitleCheck(*this, *TitleBar, "Preview", "PreviewCheck");
  ThresholdBar = TrackBar(this, "ThresholdBar", 0, 255, 25, 25);
  Content->addWidget(ThresholdBar);
  InvertCheck = new QCheckBox("Invert", this);
  InvertCheck->setObjectName("InvertCheck");
  Content->addWidget(InvertCheck);
  connect(PreviewCheck, &QCheckBox::toggled, this, [this](bool On) {
    if (auto* Op = dynamic_cast<TBitmapThreshold*>(Tool())) Op->SetPreview(On);
  });
  connect(InvertCheck, &QCheckBox::toggled, this, [this](bool On) {
    if (auto* Op = dynamic_cast<TBitmapThreshold*>(Tool())) Op->SetInvert(On);
  });
  connect(ThresholdBar, &QSlider::valueChanged, this, [this](int Position) {
    // The level is held to 0 to 255 before the conversion to uint8_t, which would otherwise wrap:
    // 256 would turn into 0.
    if (auto* Op = dynamic_cast<TBitmapThreshold*>(Tool())) Op->SetThreshold(uint8_t(std::clamp(Position, 0, 255)));
  });
}

// Brings the controls to the tool's values. A frame made again for a running tool, after a change
// of tabs, gets the earlier settings back this way.
void TZtThresholdFrame::UpdateFrame() {
  auto* Op = dynamic_cast<TBitmapThreshold*>(Tool());
  if (Op == nullptr) return;
  SetCheckBoxChecked(PreviewCheck, Op->Preview());
  SetTrackBarPosition(ThresholdBar, Op->Threshold());
  SetCheckBoxChecked(InvertCheck, Op->Invert());
}

// Takes the angle in degrees, whereas the tool keeps it in radians; the conversion happens in this
// frame, in both directions.
TZtRotateFrame::TZtRotateFrame(QWidget* AParent) : TBitmapOperationFrame(AParent, "Rotate", "Apply") {
  setObjectName("RotateFrame");
  PreviewCheck = TitleCheck(*this, *TitleBar, "Preview", "PreviewCheck");
  auto* Group = new QGroupBox("Angle", this);
  auto* Row = new QHBoxLayout(Group);
  Row->addWidget(new QLabel("Rotate:", Group));
  AngleEdit = new TZtSpinEdit(Group);
  AngleEdit->setObjectName("AngleEdit");
  AngleEdit->SetSpinType(spFloat);
  AngleEdit->SetIncrement(1);
  AngleEdit->SetEnableButtons(true);
  Row->addWidget(AngleEdit, 1);
  Row->addWidget(new QLabel("Degrees", Group));
  Content->addWidget(Group);
  connect(PreviewCheck, &QCheckBox::toggled, this, [this](bool On) {
    if (auto* Op = dynamic_cast<TBitmapRotate*>(Tool())) Op->SetPreview(On);
  });
  AngleEdit->OnChange = [this](QObject*) {
    auto* Op = dynamic_cast<TBitmapRotate*>(Tool());
    if (FUpdating || Op == nullptr) return;
    // 90 degrees become 90 / 180 * pi, about 1.5708. UpdateFrame does the reverse.
    Op->SetAngle(AngleEdit->Value() / 180.0 * std::numbers::pi);
  };
}

void TZtRotateFrame::UpdateFrame() {
  auto* Op = dynamic_cast<TBitmapRotate*>(Tool());
  if (Op == nullptr) return;
  // While the flag is up, AngleEdit does not write back. The angle has been through a conversion
  // to degrees, and returning it could replace the tool's value with a slightly different one.
  FUpdating = true;
  SetCheckBoxChecked(PreviewCheck, Op->Preview());
  AngleEdit->SetValue(Op->Angle() * 180.0 / std::numbers::pi);
  FUpdating = false;
}

// Has two stages, each with a check box and a bar. The speckle stage can only be used while the
// threshold stage is shown, and the threshold bar itself stays usable either way.
TZtDespeckleFrame::TZtDespeckleFrame(QWidget* AParent) : TBitmapOperationFrame(AParent, "Despeckle", "Apply") {
  setObjectName("DespeckleFrame");
  ThresholdCheck = new QCheckBox("Threshold:", this);
  ThresholdCheck->setObjectName("ThresholdCheck");
  Content->addWidget(ThresholdCheck);
  ThresholdBar = TrackBar(this, "ThresholdBar", 0, 255, 25, 25);
  Content->addWidget(ThresholdBar);
  SpeckleCheck = new QCheckBox("Speckle Size:", this);
  SpeckleCheck->setObjectName("SpeckleCheck");
  Content->addWidget(SpeckleCheck);
  SpeckleBar = TrackBar(this, "SpeckleBar", 0, 100, 10, 10);
  Content->addWidget(SpeckleBar);
  // The tool is told first, and then the speckle controls follow the box. They follow it even
  // without a tool, because they depend on the check box alone.
  connect(ThresholdCheck, &QCheckBox::toggled, this, [this](bool On) {
    if (auto* Op = dynamic_cast<TBitmapDespeckle*>(Tool())) Op->SetShowThreshold(On);
    EnableSpeckleControls();
  });
  connect(SpeckleCheck, &QCheckBox::toggled, this, [this](bool On) {
    if (auto* Op = dynamic_cast<TBitmapDespeckle*>(Tool())) Op->SetShowDespeckle(On);
  });
  connect(ThresholdBar, &QSlider::valueChanged, this, [this](int Position) {
    if (auto* Op = dynamic_cast<TBitmapDespeckle*>(Tool())) Op->SetThreshold(uint8_t(std::clamp(Position, 0, 255)));
  });
  connect(SpeckleBar, &QSlider::valueChanged, this, [this](int Position) {
    // The bar's 0 to 100 is a position and not the size itself. The tool translates it here, and
    // SpecklePosition gives the position for the way back in UpdateFrame.
    if (auto* Op = dynamic_cast<TBitmapDespeckle*>(Tool())) Op->SetSpeckleSize(Op->SpeckleSizeOfPosition(Position));
  });
}

// Disabling the controls does not clear them: the speckle box and bar keep their values and show
// them again when the threshold is switched back on.
void TZtDespeckleFrame::EnableSpeckleControls() {
  SpeckleCheck->setEnabled(ThresholdCheck->isChecked());
  SpeckleBar->setEnabled(ThresholdCheck->isChecked());
}

void TZtDespeckleFrame::UpdateFrame() {
  auto* Op = dynamic_cast<TBitmapDespeckle*>(Tool());
  if (Op == nullptr) return;
  SetCheckBoxChecked(ThresholdCheck, Op->ShowThreshold());
  SetTrackBarPosition(ThresholdBar, Op->Threshold());
  SetCheckBoxChecked(SpeckleCheck, Op->ShowDespeckle());
  SetTrackBarPosition(SpeckleBar, Op->SpecklePosition());
  // Called directly because toggled is sent only when the state really changes. In a new frame the
  // box is already unchecked, so a tool with its threshold hidden would send no signal and leave
  // the speckle controls enabled.
  EnableSpeckleControls();
}

// Two bars from -100 to 100 stand for factors from -1 to 1 in the tool, with 0 in the middle.
TZtBrightContrastFrame::TZtBrightContrastFrame(QWidget* AParent)
    : TBitmapOperationFrame(AParent, "Brightness/Contrast", "Apply") {
  setObjectName("BrightContrastFrame");
  PreviewCheck = TitleCheck(*this, *TitleBar, "Preview", "PreviewCheck");
  auto* Group = new QGroupBox("Brightness / Contrast", this);
  auto* Grid = new QGridLayout(Group);
  BrightnessBar = TrackBar(Group, "BrightnessBar", -100, 100, 25, 25);
  ContrastBar = TrackBar(Group, "ContrastBar", -100, 100, 25, 25);
  Grid->addWidget(new QLabel("Brightness:", Group), 0, 0);
  Grid->addWidget(BrightnessBar, 0, 1);
  Grid->addWidget(new QLabel("Contrast:", Group), 1, 0);
  Grid->addWidget(ContrastBar, 1, 1);
  Content->addWidget(Group);
  connect(PreviewCheck, &QCheckBox::toggled, this, [this](bool On) {
    if (auto* Op = dynamic_cast<TBitmapBrightContrast*>(Tool())) Op->SetPreview(On);
  });
  connect(BrightnessBar, &QSlider::valueChanged, this, [this](int Position) {
    // Position 25 is sent as 0.25 and -100 as -1. Dividing as float keeps the fraction, which a
    // division of integers would drop.
    if (auto* Op = dynamic_cast<TBitmapBrightContrast*>(Tool())) Op->SetBrightness(float(Position) / 100.0f);
  });
  connect(ContrastBar, &QSlider::valueChanged, this, [this](int Position) {
    if (auto* Op = dynamic_cast<TBitmapBrightContrast*>(Tool())) Op->SetContrast(float(Position) / 100.0f);
  });
}

void TZtBrightContrastFrame::UpdateFrame() {
  auto* Op = dynamic_cast<TBitmapBrightContrast*>(Tool());
  if (Op == nullptr) return;
  SetCheckBoxChecked(PreviewCheck, Op->Preview());
  // The factor is turned back into a position, so 0.25 shows as 25. Rounding matters because a
  // float product can fall just below the whole number, and cutting it off would put the bar one
  // step too low.
  SetTrackBarPosition(BrightnessBar, RoundToInteger(Op->Brightness() * 100.0f));
  SetTrackBarPosition(ContrastBar, RoundToInteger(Op->Contrast() * 100.0f));
}

namespace {

// The owner a tool's OperationFrame receives is the parent widget.
template <class TFrame> void RegisterFrame(const char* AName) {
  // The lambda captures nothing; the frame's type is fixed by the template. The owner arrives as
  // void*, so the cast is right only if it was passed as a QWidget*, as the window does with its
  // panel. The new frame becomes a child of that widget.
  RegisterOperationFrameFactory(AName, [](void* AOwner) -> TZtFrameBase* { return new TFrame(static_cast<QWidget*>(AOwner)); });
}

} // namespace

// The string is the key under which a tool's frame is looked up, so it has to stay the same when a
// class is renamed. A new frame class needs its own line here before a tool can show it.
// RegisterImageEditor calls this before it sets the hook that opens the window.
void RegisterImageEditorFrames() {
  RegisterFrame<TZtSelectionFrame>("TZtSelectionFrame");
  RegisterFrame<TZtCropFrame>("TZtCropFrame");
  RegisterFrame<TZtStraightenFrame>("TZtStraightenFrame");
  RegisterFrame<TZtThresholdFrame>("TZtThresholdFrame");
  RegisterFrame<TZtRotateFrame>("TZtRotateFrame");
  RegisterFrame<TZtDespeckleFrame>("TZtDespeckleFrame");
  RegisterFrame<TZtBrightContrastFrame>("TZtBrightContrastFrame");
}

} // namespace hulvane::images
