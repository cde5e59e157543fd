/*
 * Lays out the curve fairing panel and passes its settings in both directions between the controls
 * and the fairing operation. User input runs through the handlers into the operation's setters,
 * while UpdateFrame copies the operation's state back into the controls. FUpdating is raised
 * during that copy so that the signals it causes do not write half-restored values into the
 * operation. FFairing may be null, and the handlers, the button lambdas and the destructor check
 * for that.
 */
#include "crossnet/entities/ui/CNFairingFrame.h"

#include <cmath>
#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "controls/ui/ZtGroupBox.h"
#include "kernel/CurveAnalysis.h"
#include "model/ui/TransformFrameParts.h"

namespace hulvane {

namespace {

// Two fixed decimals, so 0.5 reads "0.50". snprintf cuts the text at the buffer size, so a huge
// value cannot overrun it.
QString FairingFrameTuftText(double AValue) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "%0.2f", AValue);
  return QString::fromLatin1(Text);
}

// Positions are whole numbers from 0 to AMax; the callers scale them to the real quantity. ATick
// only spaces the marks and does not make the slider snap.
QSlider* FairingFrameSlider(QWidget* AParent, const char* AName, int AMax, int ATick) {
  auto* Slider = new QSlider(Qt::Horizontal, AParent);
  Slider->setObjectName(AName);
  Slider->setRange(0, AMax);
  Slider->setTickPosition(QSlider::TicksBelow);
  Slider->setTickInterval(ATick);
  return Slider;
}

// A bold heading across the grid's columns.
void FairingFrameHeading(QGridLayout* Grid, int Row, const QString& Text) {
  // The label takes its parent from the grid, so the grid must already be installed in a widget.
  auto* Label = new QLabel(Text, Grid->parentWidget());
  QFont Font = Label->font();
  Font.setBold(true);
  Label->setFont(Font);
  Grid->addWidget(Label, Row, 0, 1, 3);
}

} // namespace

TCNFairingFrame::TCNFairingFrame(TGeoCNCurveFairing* AFairing, QWidget* AParent)
    : QWidget(AParent), FFairing(AFairing) {
  setObjectName("CNFairingFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Header = AddOperationCaption(this, Layout, "Crossnet Curve Fairing");

  QGridLayout* V = nullptr;
  // V is null until this call hands back the group's grid, so rows can be added only afterwards. F
  // is obtained the same way for the second group.
  VisualisationGroup = AddTransformGroup(this, Layout, "Visualisation", "VisualisationGroup", gsExpanded, V);
  V->addWidget(new QLabel("Curvature Tuft Length:", VisualisationGroup), 0, 0, 1, 3);
  TrackBar1 = FairingFrameSlider(VisualisationGroup, "TrackBar1", 100, 10);
  // Set before valueChanged is connected, so this starting position does not reach the operation.
  TrackBar1->setValue(50);
  V->addWidget(TrackBar1, 1, 0, 1, 2);
  Label7 = new QLabel("1.0", VisualisationGroup);
  Label7->setObjectName("Label7");
  Label7->setMinimumWidth(40);
  V->addWidget(Label7, 1, 2);
  FairingFrameHeading(V, 2, "Original Curve");
  int Row = 3;
  using TFlagSetter = void (*)(TGeoCNCurveFairing&, bool);
  // Creates one check box on the next free row and ties it to one draw flag. The caption lambdas
  // capture nothing and so convert to the plain function pointer ASetter. ABox is a reference to
  // the member but is captured by value, so the handler keeps the pointer to the box just created.
  auto Box = [&](QCheckBox*& ABox, const char* AName, const QString& ACaption, TFlagSetter ASetter) {
    ABox = new QCheckBox(ACaption, VisualisationGroup);
    ABox->setObjectName(AName);
    V->addWidget(ABox, Row++, 0, 1, 3);
    connect(ABox, &QCheckBox::clicked, this, [this, ABox, ASetter] {
      if (!FUpdating && FFairing != nullptr) ASetter(*FFairing, ABox->isChecked());
    });
  };
  Box(CheckBox10, "CheckBox10", "Original Curve",
      [](TGeoCNCurveFairing& O, bool B) { O.SetDrawOriginalCurve(B); });
  Box(CheckBox6, "CheckBox6", "Original Control Polygon",
      [](TGeoCNCurveFairing& O, bool B) { O.SetDrawOriginalControlPolygon(B); });
  Box(CheckBox5, "CheckBox5", "Original Curve Data Points",
      [](TGeoCNCurveFairing& O, bool B) { O.SetDrawOriginalPoints(B); });
  Box(CheckBox2, "CheckBox2", "Original Curvature",
      [](TGeoCNCurveFairing& O, bool B) { O.SetDrawOriginalCurvature(B); });
  // Row is 7 here, after four boxes on rows 3 to 6; the fitted boxes follow on rows 8 to 11.
  FairingFrameHeading(V, Row++, "Fitted Curve");
  Box(CheckBox11, "CheckBox11", "Fitted Curve",
      [](TGeoCNCurveFairing& O, bool B) { O.SetDrawFairedCurve(B); });
  Box(CheckBox7, "CheckBox7", "Fitted Control Polygon",
      [](TGeoCNCurveFairing& O, bool B) { O.SetDrawFairedControlPolygon(B); });
  Box(CheckBox8, "CheckBox8", "Fitted Curve Data Points",
      [](TGeoCNCurveFairing& O, bool B) { O.SetDrawFairedPoints(B); });
  Box(CheckBox3, "CheckBox3", "Fitted Curvature",
      [](TGeoCNCurveFairing& O, bool B) { O.SetDrawFairedCurvature(B); });

  QGridLayout* F = nullptr;
  FairingGroup = AddTransformGroup(this, Layout, "Curve Fairing", "FairingGroup", gsExpanded, F);
  F->addWidget(new QLabel("Fairing Model:", FairingGroup), 0, 0);
  ComboBox2 = new QComboBox(FairingGroup);
  ComboBox2->setObjectName("ComboBox2");
  F->addWidget(ComboBox2, 0, 1, 1, 2);
  F->addWidget(new QLabel("Fairing Bias:", FairingGroup), 1, 0, 1, 3);
  TrackBar2 = FairingFrameSlider(FairingGroup, "TrackBar2", 1000, 100);
  // One page step is 1 of 1000 positions, which changes the bias by 0.001.
  TrackBar2->setPageStep(1);
  F->addWidget(TrackBar2, 2, 0, 1, 3);
  SpeedButton5 = new QPushButton("Apply", FairingGroup);
  SpeedButton5->setObjectName("SpeedButton5");
  SpeedButton2 = new QPushButton("Cancel", FairingGroup);
  SpeedButton2->setObjectName("SpeedButton2");
  F->addWidget(SpeedButton5, 3, 0);
  F->addWidget(SpeedButton2, 3, 1, 1, 2);
  Layout->addStretch(1);

  connect(ComboBox2, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ComboBox2Change(); });
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
  connect(TrackBar2, &QSlider::valueChanged, this, [this] { TrackBar2Change(); });
  // The buttons end the operation, which may free this frame: nothing runs after them.
  connect(SpeedButton5, &QPushButton::clicked, this, [this] {
    if (FFairing != nullptr) FFairing->ApplyFairing();
  });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] {
    if (FFairing != nullptr) FFairing->CancelFairing();
  });
  UpdateFrame();
}

TCNFairingFrame::~TCNFairingFrame() {
  // Skipped once ReleaseObject has cleared the pointer, so a released operation is not called
  // back.
  if (FFairing != nullptr) FFairing->FrameDestroyed(this);
}

// The indices follow the order in which UpdateFrame adds the entries; both switches and that list
// must change together. An empty selection, index -1, changes nothing.
void TCNFairingFrame::ComboBox2Change() {
  if (FUpdating || FFairing == nullptr) return;
  switch (ComboBox2->currentIndex()) {
  case 0: FFairing->SetModel(fmSecondOrder); break;
  case 1: FFairing->SetModel(fmThirdOrder); break;
  case 2: FFairing->SetModel(fmSmoothing); break;
  default: break;
  }
}

void TCNFairingFrame::TrackBar1Change() {
  if (FUpdating || FFairing == nullptr) return;
  FFairing->SetTuftLength(SliderToFactor(TrackBar1->value()));
  // The text is read back from the operation, so it shows the length actually held there, not the
  // raw slider position.
  Label7->setText(FairingFrameTuftText(FFairing->TuftLength()));
  // Paints at once instead of waiting for the event loop, so the number keeps up with a dragged
  // slider.
  Label7->repaint();
}

void TCNFairingFrame::TrackBar2Change() {
  if (FUpdating || FFairing == nullptr) return;
  // Maps the position to 0..1: 250 of 1000 gives a bias of 0.25. The cast comes first because an
  // integer division would give 0 for every position below the maximum.
  FFairing->SetBias(static_cast<double>(TrackBar2->value()) / TrackBar2->maximum());
}

void TCNFairingFrame::UpdateFrame() {
  if (FFairing == nullptr) return;
  // Refilling the combo box selects its first entry and emits currentIndexChanged. Without the
  // flag that would set fmSecondOrder in the operation before the switch below reads the model,
  // and the real choice would be lost.
  FUpdating = true;
  ComboBox2->clear();
  ComboBox2->addItems({"Curvature", "Energy", "Smoothing"});
  switch (FFairing->Model()) {
  case fmSecondOrder: ComboBox2->setCurrentIndex(0); break;
  case fmThirdOrder: ComboBox2->setCurrentIndex(1); break;
  case fmSmoothing: ComboBox2->setCurrentIndex(2); break;
  }
  CheckBox10->setChecked(FFairing->DrawOriginalCurve());
  CheckBox6->setChecked(FFairing->DrawOriginalControlPolygon());
  CheckBox5->setChecked(FFairing->DrawOriginalPoints());
  CheckBox2->setChecked(FFairing->DrawOriginalCurvature());
  CheckBox11->setChecked(FFairing->DrawFairedCurve());
  CheckBox7->setChecked(FFairing->DrawFairedControlPolygon());
  CheckBox8->setChecked(FFairing->DrawFairedPoints());
  CheckBox3->setChecked(FFairing->DrawFairedCurvature());
  // Written here directly because TrackBar1Change, which normally sets it, returns early while
  // FUpdating is set.
  Label7->setText(FairingFrameTuftText(FFairing->TuftLength()));
  TrackBar1->setValue(FactorToSlider(FFairing->TuftLength()));
  // Reverses TrackBar2Change: 0.25 becomes position 250. The factor 1000 must equal the slider's
  // maximum, and rounding keeps a product just below a whole number from dropping one position.
  TrackBar2->setValue(static_cast<int>(std::nearbyint(FFairing->Bias() * 1000)));
  FUpdating = false;
}

void RegisterCNFairingFrame() {
  RegisterEditFrameFactory("TCNFairingFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    // For an object of another type the cast yields null, and the panel is built without an
    // operation behind it.
    return new TCNFairingFrame(dynamic_cast<TGeoCNCurveFairing*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
