/*
 * Builds the edit panels for a single image plane and for a group of them, plus the modal dialog
 * that rescales a plane to typed edges. Data runs in a loop: UpdateFrame copies the entity's state
 * into the controls, and a control's handler writes the user's change back through an entity
 * setter, often followed by a re-read. The FUpdating flag breaks that loop, because handlers
 * ignore changes made while it is raised. Entity pointers may be null, in which case a panel keeps
 * its initial look and its handlers do nothing. RegisterImagePlaneFrames makes the panels and the
 * dialog available to the rest of the program and has to run before they are requested.
 */
#include "images/ui/ImagePlaneFrames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtControls.h"
#include "images/ui/QtPictureCodecs.h"
#include "model/ui/EntityCaption.h"

namespace hulvane::images {

// Maps a percentage to the 0 to 255 scale with integer division, which drops the fraction: 50
// gives 12750 / 100 = 127. The spin edit's limits of 1 and 99 give 2 and 252, so a typed value
// reaches neither end of the scale.
int ThresholdFromPercent(int APercent) { return APercent * 255 / 100; }
// The opposite mapping, used to show the entity's threshold as a percentage. It also truncates:
// 255 gives 100, and 128 gives 12800 / 255 = 50.
int PercentFromThreshold(int AThreshold) { return AThreshold * 100 / 255; }

namespace {

QCheckBox* Check(QWidget* AParent, const char* AName, const char* ACaption) {
  auto* Box = new QCheckBox(ACaption, AParent);
  Box->setObjectName(AName);
  return Box;
}

// Four spin edits "Min U:", "Min V:", "Max U:", "Max V:" in a two-column grid.
void AddEdges(QWidget* AGroup, QGridLayout* ALayout, TZtSpinEdit* (&ASpins)[4], const char* const ANames[4]) {
  // The caption order fixes the meaning of the array slots for callers: 0 is the left edge, 1 the
  // bottom, 2 the right and 3 the top. The edge writers and UpdatePoints depend on the same order.
  static const char* const Captions[4] = {"Min U:", "Min V:", "Max U:", "Max V:"};
  for (int I = 0; I < 4; ++I) {
    ASpins[I] = NewFloatSpin(AGroup, ANames[I]);
    // Each caption and its edit take two adjacent grid columns, so the pairs fill four columns
    // over two rows. For I = 3 the row is 3 / 2 = 1, the label goes to column 2 and the edit to
    // column 3.
    ALayout->addWidget(new QLabel(Captions[I], AGroup), I / 2, (I % 2) * 2);
    ALayout->addWidget(ASpins[I], I / 2, (I % 2) * 2 + 1);
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TImagePlaneFrame

TImagePlaneFrame::TImagePlaneFrame(TGeoImagePlane* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  // The widgets are all created first, the handlers are attached next and UpdateFrame runs last.
  // Initial values set during construction therefore reach no handler of this frame and cannot
  // overwrite the entity's data.
  setObjectName("ImagePlaneFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Image Plane");
  AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  auto* PlaneGroup = new QGroupBox("Plane", this);
  auto* PlaneLayout = new QGridLayout(PlaneGroup);
  RadioButton1 = new QRadioButton("X Plane", PlaneGroup);
  RadioButton2 = new QRadioButton("Y Plane", PlaneGroup);
  RadioButton3 = new QRadioButton("Z Plane", PlaneGroup);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2->setObjectName("RadioButton2");
  RadioButton3->setObjectName("RadioButton3");
  PlaneLayout->addWidget(RadioButton1, 0, 0);
  PlaneLayout->addWidget(RadioButton2, 0, 1);
  PlaneLayout->addWidget(RadioButton3, 0, 2);
  ZtSpinEdit1 = NewFloatSpin(PlaneGroup, "ZtSpinEdit1");
  PlaneLayout->addWidget(new QLabel("Plane Offset:", PlaneGroup), 1, 0);
  PlaneLayout->addWidget(ZtSpinEdit1, 1, 1, 1, 2);
  Layout->addWidget(PlaneGroup);

  auto* ExtentsGroup = new QGroupBox("Extents", this);
  auto* ExtentsLayout = new QGridLayout(ExtentsGroup);
  TZtSpinEdit* Extents[4] = {};
  static const char* const ExtentNames[4] = {"ZtSpinEdit2", "ZtSpinEdit3", "ZtSpinEdit4", "ZtSpinEdit5"};
  AddEdges(ExtentsGroup, ExtentsLayout, Extents, ExtentNames);
  // The local array exists just to let AddEdges fill four fields at once; the widgets themselves
  // belong to the group box as their Qt parent.
  ZtSpinEdit2 = Extents[0];
  ZtSpinEdit3 = Extents[1];
  ZtSpinEdit4 = Extents[2];
  ZtSpinEdit5 = Extents[3];
  ZtSpinEdit10 = NewFloatSpin(ExtentsGroup, "ZtSpinEdit10");
  // The lower limit keeps the ratio above zero.
  ZtSpinEdit10->SetMinValue(0.01);
  ZtSpinEdit10->SetMaxValue(100);
  ExtentsLayout->addWidget(new QLabel("Pixel Aspect Ratio:", ExtentsGroup), 2, 0, 1, 2);
  ExtentsLayout->addWidget(ZtSpinEdit10, 2, 2, 1, 2);
  CheckBox3 = Check(ExtentsGroup, "CheckBox3", "Lock Aspect Ratio");
  ExtentsLayout->addWidget(CheckBox3, 3, 0, 1, 4);
  Layout->addWidget(ExtentsGroup);

  auto* SelectionGroup = new QGroupBox("Scaling Selection Window", this);
  auto* SelectionLayout = new QGridLayout(SelectionGroup);
  TZtSpinEdit* Selection[4] = {};
  static const char* const SelectionNames[4] = {"ZtSpinEdit6", "ZtSpinEdit7", "ZtSpinEdit8", "ZtSpinEdit9"};
  AddEdges(SelectionGroup, SelectionLayout, Selection, SelectionNames);
  ZtSpinEdit6 = Selection[0];
  ZtSpinEdit7 = Selection[1];
  ZtSpinEdit8 = Selection[2];
  ZtSpinEdit9 = Selection[3];
  BitBtn1 = new QPushButton("Rescale Image to Window Dimensions", SelectionGroup);
  BitBtn1->setObjectName("BitBtn1");
  SelectionLayout->addWidget(BitBtn1, 2, 0, 1, 4);
  CheckBox1 = Check(SelectionGroup, "CheckBox1", "Show Scaling Selection");
  CheckBox2 = Check(SelectionGroup, "CheckBox2", "Edit Scaling Selection");
  SelectionLayout->addWidget(CheckBox1, 3, 0, 1, 4);
  SelectionLayout->addWidget(CheckBox2, 4, 0, 1, 4);
  Layout->addWidget(SelectionGroup);

  auto* ImageGroup = new QGroupBox("Image", this);
  auto* ImageLayout = new QGridLayout(ImageGroup);
  Image1 = new QLabel(ImageGroup);
  Image1->setObjectName("Image1");
  Image1->setFrameShape(QFrame::Box);
  Image1->setFixedHeight(120);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setScaledContents(true); // stretched over the panel
  ImageLayout->addWidget(Image1, 0, 0, 1, 3);
  const auto Button = [ImageGroup](const char* AName, const char* AText) {
    auto* B = new QToolButton(ImageGroup);
    B->setObjectName(AName);
    B->setText(AText);
    B->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return B;
  };
  SpeedButton1 = Button("SpeedButton1", "Load Image...");
  SpeedButton3 = Button("SpeedButton3", "Edit Image...");
  SpeedButton2 = Button("SpeedButton2", "Save Image...");
  ImageLayout->addWidget(SpeedButton1, 1, 0);
  ImageLayout->addWidget(SpeedButton3, 1, 1);
  ImageLayout->addWidget(SpeedButton2, 1, 2);
  Layout->addWidget(ImageGroup);

  auto* FilterGroup = new QGroupBox("Image Filters", this);
  auto* FilterLayout = new QGridLayout(FilterGroup);
  CheckBox4 = Check(FilterGroup, "CheckBox4", "Invert Image Colours");
  CheckBox5 = Check(FilterGroup, "CheckBox5", "Threshold (Black / White)");
  ThresholdLabel = new QLabel("Threshold Percent:", FilterGroup);
  ZtSpinEdit11 = new TZtSpinEdit(FilterGroup);
  ZtSpinEdit11->setObjectName("ZtSpinEdit11");
  ZtSpinEdit11->SetSpinType(spInteger);
  ZtSpinEdit11->SetMinValue(1);
  ZtSpinEdit11->SetMaxValue(99);
  ZtSpinEdit11->SetIncrement(1);
  ZtSpinEdit11->SetEnableButtons(true);
  // A starting value for a frame without an entity; otherwise UpdateFrame replaces it with the
  // entity's own threshold at the end of the constructor.
  ZtSpinEdit11->SetValueI(50);
  CheckBox6 = Check(FilterGroup, "CheckBox6", "Transparent Image");
  CheckBox7 = Check(FilterGroup, "CheckBox7", "Thin Image Lines");
  CheckBox8 = Check(FilterGroup, "CheckBox8", "Recolour Non-Transparent Colour");
  ColourLabel = new QLabel("Colour:", FilterGroup);
  ZtColorPanel2 = new TZtColorPanel(FilterGroup);
  ZtColorPanel2->setObjectName("ZtColorPanel2");
  ZtColorPanel2->setFixedSize(40, 22);
  FilterLayout->addWidget(CheckBox4, 0, 0, 1, 2);
  FilterLayout->addWidget(CheckBox5, 1, 0, 1, 2);
  FilterLayout->addWidget(ThresholdLabel, 2, 0);
  FilterLayout->addWidget(ZtSpinEdit11, 2, 1);
  FilterLayout->addWidget(CheckBox6, 3, 0, 1, 2);
  FilterLayout->addWidget(CheckBox7, 4, 0, 1, 2);
  FilterLayout->addWidget(CheckBox8, 5, 0, 1, 2);
  FilterLayout->addWidget(ColourLabel, 6, 0);
  FilterLayout->addWidget(ZtColorPanel2, 6, 1, Qt::AlignLeft);
  Layout->addWidget(FilterGroup);
  Layout->addStretch();

  // --- handlers: each writes through the entity, which records the undo entries
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  // Shared guard of the handlers that write values. It captures the frame, not the flag's present
  // value, so FUpdating and FEntity are read afresh each time a handler runs.
  const auto Live = [this] { return !FUpdating && FEntity != nullptr; };
  // A plane is named on screen by the axis it is perpendicular to, but stored by the two axes it
  // contains: "X Plane" is opYZ, "Y Plane" is opZX and "Z Plane" is opXY. UpdateFrame must use the
  // same pairing.
  const std::pair<QRadioButton*, TOrthogonalPlane> Planes[3] = {
      {RadioButton1, opYZ}, {RadioButton2, opZX}, {RadioButton3, opXY}};
  for (auto [Radio, Kind] : Planes)
    connect(Radio, &QRadioButton::clicked, this, [this, Live, Kind = Kind] {
      if (Live()) FEntity->SetPlane(Kind);
    });
  ZtSpinEdit1->OnChange = [this, Live](QObject*) {
    if (Live()) FEntity->SetOffset(ZtSpinEdit1->Value());
  };
  using TEdgeWriter = void (TGeoImagePlaneRectangle::*)(double);
  // One table drives all eight edge edits. The bool picks the rectangle, false for the extents and
  // true for the scaling selection, and the member pointer picks the setter. For example, typing
  // in ZtSpinEdit7 calls SetBottom on Selection().
  const std::tuple<TZtSpinEdit*, bool, TEdgeWriter> Edges[8] = {
      {ZtSpinEdit2, false, &TGeoImagePlaneRectangle::SetLeft},  {ZtSpinEdit3, false, &TGeoImagePlaneRectangle::SetBottom},
      {ZtSpinEdit4, false, &TGeoImagePlaneRectangle::SetRight}, {ZtSpinEdit5, false, &TGeoImagePlaneRectangle::SetTop},
      {ZtSpinEdit6, true, &TGeoImagePlaneRectangle::SetLeft},   {ZtSpinEdit7, true, &TGeoImagePlaneRectangle::SetBottom},
      {ZtSpinEdit8, true, &TGeoImagePlaneRectangle::SetRight},  {ZtSpinEdit9, true, &TGeoImagePlaneRectangle::SetTop}};
  for (auto [Spin, OfSelection, Writer] : Edges)
    Spin->OnChange = [this, Live, Spin = Spin, OfSelection = OfSelection, Writer = Writer](QObject*) {
      if (!Live()) return;
      // The rectangle is fetched from the entity at the moment of the change, so the handler holds
      // no reference to it between calls.
      TGeoImagePlaneRectangle& R = OfSelection ? FEntity->Selection() : FEntity->Extents();
      (R.*Writer)(Spin->Value());
      // All edges and the pixel aspect ratio are read back, so anything else the entity adjusted
      // in response to this edit shows at once. UpdatePoints raises FUpdating, which stops the
      // refreshed edits from writing again.
      UpdatePoints();
    };
  ZtSpinEdit10->OnChange = [this, Live](QObject*) {
    if (!Live()) return;
    FEntity->SetPixelAspectRatio(ZtSpinEdit10->Value());
    UpdatePoints();
  };
  ZtSpinEdit11->OnChange = [this, Live](QObject*) {
    if (Live()) FEntity->SetThreshold(ThresholdFromPercent(ZtSpinEdit11->ValueI()));
  };
  // All eleven spin edits tell the entity when a spin starts and ends, so it can treat the changes
  // in between as belonging together. A numeric edit added to this frame needs to be in this list
  // as well as having its own OnChange.
  for (TZtSpinEdit* Spin : {ZtSpinEdit1, ZtSpinEdit2, ZtSpinEdit3, ZtSpinEdit4, ZtSpinEdit5, ZtSpinEdit6, ZtSpinEdit7,
                            ZtSpinEdit8, ZtSpinEdit9, ZtSpinEdit10, ZtSpinEdit11}) {
    Spin->OnSpinBeginChange = [this](QObject*) {
      if (FEntity != nullptr) FEntity->BeginSpinChange();
    };
    Spin->OnSpinEndChange = [this](QObject*) {
      if (FEntity != nullptr) FEntity->EndSpinChange();
    };
  }
  // The signal toggled also fires when code changes the box, so the guard is needed here. The
  // dependent controls follow the state read back from the entity rather than the On argument, and
  // so match what it really holds.
  connect(CheckBox1, &QCheckBox::toggled, this, [this, Live](bool On) {
    if (!Live()) return;
    FEntity->SetShowSelection(On);
    CheckBox2->setEnabled(FEntity->ShowSelection());
    BitBtn1->setEnabled(FEntity->ShowSelection());
    FEntity->Redraw();
  });
  connect(CheckBox2, &QCheckBox::toggled, this, [this, Live](bool On) {
    if (Live()) FEntity->SetEditSelection(On);
  });
  // Connects a check box to an entity setter and then recomputes which controls are enabled. The
  // setter is copied into the connected lambda, because the parameter is gone once Switch returns
  // while the connection lives on.
  const auto Switch = [this, Live](QCheckBox* ABox, std::function<void(TGeoImagePlane&, bool)> ASet) {
    connect(ABox, &QCheckBox::toggled, this, [this, Live, ASet](bool On) {
      if (!Live()) return;
      ASet(*FEntity, On);
      UpdateEnabling();
    });
  };
  Switch(CheckBox3, [](TGeoImagePlane& E, bool On) { E.SetLockAspectRatio(On); });
  Switch(CheckBox4, [](TGeoImagePlane& E, bool On) { E.SetInvert(On); });
  Switch(CheckBox5, [](TGeoImagePlane& E, bool On) { E.SetBlackWhite(On); });
  Switch(CheckBox6, [](TGeoImagePlane& E, bool On) { E.SetTransparent(On); });
  Switch(CheckBox7, [](TGeoImagePlane& E, bool On) { E.SetThinned(On); });
  Switch(CheckBox8, [](TGeoImagePlane& E, bool On) { E.SetReColor(On); });
  ZtColorPanel2->OnChange = [this, Live](TZtColorPanel*) {
    if (Live()) FEntity->SetImageColor(ZtColorPanel2->Color());
  };
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    if (FEntity != nullptr) FEntity->CalibrateImage();
  });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    // Errors are turned into a message here, since Qt does not support exceptions leaving a slot
    // and passing through its event loop. The preview is refreshed after a failure too, so it
    // shows whatever picture the entity holds at that point.
    try {
      FEntity->SelectImage();
    } catch (const Exception& E) {
      MessageDlg(E.what(), mtError, {mbOK});
    }
    ShowPreview();
  });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] {
    if (FEntity != nullptr) FEntity->EditImage();
  });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    try {
      FEntity->SaveImage();
    } catch (const Exception& E) {
      MessageDlg(E.what(), mtError, {mbOK});
    }
  });
  // Has to stay last, as it fills controls created throughout the constructor, and the enabling
  // rules read their checked states.
  UpdateFrame();
}

// Tells the entity that this frame is going away. FEntity must still point to a live object here
// or be null.
TImagePlaneFrame::~TImagePlaneFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TImagePlaneFrame::ShowPreview() {
  const TBitmap* Picture = FEntity != nullptr ? FEntity->Image().Bitmap() : nullptr;
  // Without a picture the label is cleared, so that an earlier preview does not stay on screen.
  if (Picture == nullptr || Picture->Empty()) {
    Image1->clear();
    return;
  }
  // A large picture is shrunk first: the preview needs no more pixels than a panel shows.
  QImage Pixels = PictureToQImage(*Picture);
  // The longer side is brought down to 512 with the proportions kept: 2048 by 1024 becomes 512 by
  // 256. A picture that already fits is used as it is and is never enlarged here.
  if (Pixels.width() > 512 || Pixels.height() > 512)
    Pixels = Pixels.scaled(QSize(512, 512), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  Image1->setPixmap(QPixmap::fromImage(Pixels));
}

// Reloads the whole frame from the entity, with FUpdating raised around the assignments so that
// they are not taken for user input. The flag is false on return, whatever it was at entry, so
// this method is not meant to be nested inside another guarded section.
void TImagePlaneFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ShowNameColorGroup(ZtEdit1, ZtColorPanel1, *FEntity);
  ZtSpinEdit1->SetValue(FEntity->Offset());
  const TOrthogonalPlane Kind = FEntity->Plane();
  SetRadioButtonChecked(RadioButton1, Kind == opYZ);
  SetRadioButtonChecked(RadioButton2, Kind == opZX);
  SetRadioButtonChecked(RadioButton3, Kind == opXY);
  SetCheckBoxChecked(CheckBox3, FEntity->LockAspectRatio());
  // Lowered for the two calls below; UpdatePoints raises the flag itself while it writes its
  // edits, and ShowPreview touches just the picture label.
  FUpdating = false;
  UpdatePoints();
  ShowPreview();
  FUpdating = true;
  SetCheckBoxChecked(CheckBox4, FEntity->Invert());
  SetCheckBoxChecked(CheckBox5, FEntity->BlackWhite());
  SetCheckBoxChecked(CheckBox6, FEntity->Transparent());
  SetCheckBoxChecked(CheckBox7, FEntity->Thinned());
  SetCheckBoxChecked(CheckBox8, FEntity->ReColor());
  ZtColorPanel2->SetColor(FEntity->ImageColor());
  ZtSpinEdit11->SetValueI(PercentFromThreshold(FEntity->Threshold()));
  SetCheckBoxChecked(CheckBox1, FEntity->ShowSelection());
  SetCheckBoxChecked(CheckBox2, FEntity->EditSelection());
  CheckBox2->setEnabled(FEntity->ShowSelection());
  BitBtn1->setEnabled(FEntity->ShowSelection());
  // Editing needs a handler installed in the hooks. The button is re-evaluated at each refresh, so
  // a hook installed later takes effect the next time the frame is updated.
  SpeedButton3->setEnabled(static_cast<bool>(ImagePlaneHooks().EditImage));
  FUpdating = false;
  // Comes after the check boxes have been set, because it takes its decisions from them and not
  // from the entity.
  UpdateEnabling();
}

void TImagePlaneFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  // The earlier value is put back at the end instead of plain false, so a caller that had already
  // raised the flag stays guarded after this call.
  const bool Was = FUpdating;
  FUpdating = true;
  TGeoImagePlaneRectangle& E = FEntity->Extents();
  TGeoImagePlaneRectangle& S = FEntity->Selection();
  ZtSpinEdit2->SetValue(E.Left());
  ZtSpinEdit3->SetValue(E.Bottom());
  ZtSpinEdit4->SetValue(E.Right());
  ZtSpinEdit5->SetValue(E.Top());
  ZtSpinEdit10->SetValue(FEntity->PixelAspectRatio());
  ZtSpinEdit6->SetValue(S.Left());
  ZtSpinEdit7->SetValue(S.Bottom());
  ZtSpinEdit8->SetValue(S.Right());
  ZtSpinEdit9->SetValue(S.Top());
  FUpdating = Was;
}

// Derives the enabled states from the check boxes alone, so these must be up to date before the
// call. It changes no checked state: a box that is greyed out keeps its tick.
void TImagePlaneFrame::UpdateEnabling() {
  const bool Threshold = CheckBox5->isChecked();
  ThresholdLabel->setEnabled(Threshold);
  ZtSpinEdit11->setEnabled(Threshold);
  // Recolouring changes the display only of a transparent black-and-white or thinned picture.
  const bool RecolourEnabled = CheckBox6->isChecked() && (Threshold || CheckBox7->isChecked());
  CheckBox8->setEnabled(RecolourEnabled);
  // Recolouring counts as active when its box is both ticked and available, and inverting is then
  // switched off. With transparent, thinned and recolour ticked, the invert box is disabled;
  // clearing transparent greys the recolour box and makes invert available again, although
  // recolour is still ticked.
  const bool Recolouring = RecolourEnabled && CheckBox8->isChecked();
  ColourLabel->setEnabled(CheckBox8->isChecked());
  ZtColorPanel2->setEnabled(CheckBox8->isChecked());
  CheckBox4->setEnabled(!Recolouring);
}

// ---------------------------------------------------------------------------------------------
// TCalibrateImagePlaneForm

TCalibrateImagePlaneForm::TCalibrateImagePlaneForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("CalibrateImagePlaneForm");
  setWindowTitle("Rescale Image Plane to Selection Window Dimensions");
  auto* Layout = new QGridLayout(this);
  // The four edits start at 0 and have no spin buttons, so the dimensions are typed in. They are
  // placed around the picture label on the side they describe: Edit1 left, Edit2 top, Edit3 bottom
  // and Edit4 right.
  const auto Field = [this](const char* AName) {
    auto* Spin = new TZtSpinEdit(this);
    Spin->setObjectName(AName);
    Spin->SetSpinType(spFloat);
    Spin->SetIncrement(1);
    Spin->SetPrecision(3);
    Spin->SetEnableButtons(false);
    Spin->SetValue(0);
    return Spin;
  };
  Edit1 = Field("Edit1");
  Edit2 = Field("Edit2");
  Edit3 = Field("Edit3");
  Edit4 = Field("Edit4");
  auto* Picture = new QLabel("Image", this);
  Picture->setObjectName("Label5");
  Picture->setAlignment(Qt::AlignCenter);
  Picture->setMinimumSize(160, 100);
  Picture->setStyleSheet("background: #87CEEB; font: bold italic 14pt Arial; border: 1px dotted black;");
  Layout->addWidget(new QLabel("  Top:  ", this), 0, 1, Qt::AlignRight);
  Layout->addWidget(Edit2, 0, 2);
  Layout->addWidget(new QLabel("Left:", this), 1, 0);
  Layout->addWidget(Edit1, 2, 0);
  Layout->addWidget(Picture, 1, 1, 2, 2);
  Layout->addWidget(new QLabel("Right:", this), 1, 3);
  Layout->addWidget(Edit4, 2, 3);
  Layout->addWidget(new QLabel("  Bottom:  ", this), 3, 1, Qt::AlignRight);
  Layout->addWidget(Edit3, 3, 2);
  Button1 = new QPushButton("OK", this);
  Button2 = new QPushButton("Cancel", this);
  Button1->setDefault(true);
  Layout->addWidget(Button1, 4, 2);
  Layout->addWidget(Button2, 4, 3);
  // The calls form a chain, each one starting from the widget that ended the previous one, which
  // Qt needs to build a continuous order. Focus moves left, bottom, top, right and then to the
  // buttons.
  setTabOrder(Edit1, Edit3);
  setTabOrder(Edit3, Edit2);
  setTabOrder(Edit2, Edit4);
  setTabOrder(Edit4, Button1);
  setTabOrder(Button1, Button2);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TCalibrateImagePlaneForm::Button1Click() {
  if (FImagePlane == nullptr) return;
  try {
    // The arguments go in the order left, bottom, right, top, which differs from the numbering of
    // the edits. Swapping Edit2 and Edit3 would exchange top and bottom.
    FImagePlane->ScaleImageSelection(Edit1->Value(), Edit3->Value(), Edit4->Value(), Edit2->Value());
  } catch (const Exception& E) {
    MessageDlg(E.what(), mtError, {mbOK});
    // After an error the dialog stays open with the typed values, so the user can correct them or
    // cancel. It is accepted after a successful rescale and not otherwise.
    return;
  }
  accept();
}

// Runs the dialog modally on the stack. The plane is handed over before exec, since OK does
// nothing without one. The result of exec is not needed, because the rescaling has been done by
// the time the dialog is accepted.
void CalibrateImagePlane(TImagePlane& AImagePlane) {
  TCalibrateImagePlaneForm Form;
  Form.LoadImagePlane(&AImagePlane);
  Form.exec();
}

// ---------------------------------------------------------------------------------------------
// TMultiImageFrame

namespace {

// Translates the merged state of several planes into Qt's. Grayed, meaning that there is no single
// common value, leaves the switch and becomes PartiallyChecked, as would a value outside the
// listed ones.
Qt::CheckState QtState(TCheckBoxState AState) {
  switch (AState) {
  case TCheckBoxState::cbUnchecked: return Qt::Unchecked;
  case TCheckBoxState::cbChecked: return Qt::Checked;
  case TCheckBoxState::cbGrayed: break;
  }
  return Qt::PartiallyChecked;
}

} // namespace

TMultiImageFrame::TMultiImageFrame(TGeoMultiImagePlane* AOperation, QWidget* AParent)
    : QWidget(AParent), FEntity(AOperation) {
  setObjectName("MultiImageFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Multiple Image Planes");
  ZtGroupBox4 = new QGroupBox("Image", this);
  ZtGroupBox4->setObjectName("ZtGroupBox4");
  auto* GroupLayout = new QGridLayout(ZtGroupBox4);
  // Creates a three-state box tied to one setter of the group. It listens to clicked, which Qt
  // emits for user clicks but not for setCheckState, so showing a state does not apply it to the
  // planes.
  auto Box = [this, GroupLayout](const char* AName, const char* ACaption, TSetter ASetter, int ARow) {
    QCheckBox* B = Check(ZtGroupBox4, AName, ACaption);
    B->setTristate(true);
    GroupLayout->addWidget(B, ARow, 0, 1, 2);
    connect(B, &QCheckBox::clicked, this, [this, B, ASetter] { BoxClicked(B, ASetter); });
    return B;
  };
  CheckBox1 = Box("CheckBox1", "Invert Image Colours", &TGeoMultiImagePlane::SetInvert, 0);
  CheckBox2 = Box("CheckBox2", "Threshold (Black / White)", &TGeoMultiImagePlane::SetBlackWhite, 1);
  CheckBox3 = Box("CheckBox3", "Transparent Image", &TGeoMultiImagePlane::SetTransparent, 2);
  CheckBox4 = Box("CheckBox4", "Thin Image Lines", &TGeoMultiImagePlane::SetThinned, 3);
  CheckBox5 = Box("CheckBox5", "Recolour Non-Transparent Colour", &TGeoMultiImagePlane::SetRecolor, 4);
  GroupLayout->addWidget(new QLabel("Colour:", ZtGroupBox4), 5, 0);
  ZtColorPanel1 = new TZtColorPanel(ZtGroupBox4);
  ZtColorPanel1->setObjectName("ZtColorPanel1");
  ZtColorPanel1->setFixedSize(40, 22);
  GroupLayout->addWidget(ZtColorPanel1, 5, 1, Qt::AlignLeft);
  // The guard matters here because UpdateFrame sets this panel's colour itself. After a real
  // change the frame is reloaded, so the panel shows the colour that the group reports.
  ZtColorPanel1->OnChange = [this](TZtColorPanel*) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetImageColor(ZtColorPanel1->Color());
    UpdateFrame();
  };
  Layout->addWidget(ZtGroupBox4);
  Layout->addStretch();
  UpdateFrame();
}

// Qt has already advanced the box when this runs, in the cycle unchecked, partial, checked. A
// click on a cleared box thus arrives as partial and is raised to checked, a mixed box arrives as
// checked, and a checked box arrives as unchecked.
void TMultiImageFrame::BoxClicked(QCheckBox* ABox, TSetter ASetter) {
  if (FUpdating || FEntity == nullptr) return;
  // Grey is what the planes show, not a choice: a click on a mixed or cleared box moves on to
  // checked or unchecked and applies that to every plane.
  if (ABox->checkState() == Qt::PartiallyChecked) {
    // Keeps the correction from sending out further state signals; the blocker ends with this
    // block, before the setter is called.
    const QSignalBlocker Blocker(ABox);
    ABox->setCheckState(Qt::Checked);
  }
  (FEntity->*ASetter)(ABox->checkState() == Qt::Checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
  // Reads the states back from the group, so the boxes show what the planes now hold and not
  // merely what was clicked.
  UpdateFrame();
}

TMultiImageFrame::~TMultiImageFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TMultiImageFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  SetCheckBoxState(CheckBox1, QtState(FEntity->Invert()));
  SetCheckBoxState(CheckBox2, QtState(FEntity->BlackWhite()));
  SetCheckBoxState(CheckBox3, QtState(FEntity->Transparent()));
  SetCheckBoxState(CheckBox4, QtState(FEntity->Thinned()));
  SetCheckBoxState(CheckBox5, QtState(FEntity->Recolor()));
  ZtColorPanel1->SetColor(FEntity->ImageColor());
  FUpdating = false;
}

// Both factories expect AOwner to have been a QWidget pointer when it was turned into void*, since
// the cast back does no checking or adjustment. That widget becomes the Qt parent and so deletes
// the frame with itself. An object of another type makes dynamic_cast yield null, and the frame is
// then created without an entity.
void RegisterImagePlaneFrames() {
  RegisterEditFrameFactory("TMultiImageFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TMultiImageFrame(dynamic_cast<TGeoMultiImagePlane*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TImagePlaneFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TImagePlaneFrame(dynamic_cast<TGeoImagePlane*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  // Lets code that knows just the hooks open the rescaling dialog without depending on the
  // widgets.
  ImagePlaneHooks().CalibrateImagePlane = CalibrateImagePlane;
}

} // namespace hulvane::images
