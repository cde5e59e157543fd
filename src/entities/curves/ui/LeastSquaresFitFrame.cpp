/*
 * Lets the user set up a least-squares curve fit, with the settings held by the creator object and
 * not by the widgets. Most handlers write one value to the creator and then call UpdateFrame,
 * which reads the settings back, so limits that depend on another setting follow at once.
 * FUpdating is set during that read-back, and the setting handlers do nothing while it is. While a
 * source is being picked, the groups are disabled and the read-back is skipped. FCreator can be
 * null, after ReleaseObject or from the factory's cast, so it is tested before use.
 */
#include "entities/curves/ui/LeastSquaresFitFrame.h"

#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoBSpline.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// Makes an integer spin box that steps by 1 between the given limits. Its value is left to
// UpdateFrame.
TZtSpinEdit* FitFrameSpin(QWidget* AParent, const char* AName, int AMin, int AMax) {
  auto* Spin = new TZtSpinEdit(AParent);
  Spin->setObjectName(AName);
  Spin->SetSpinType(spInteger);
  Spin->SetIncrement(1);
  Spin->SetMinValue(AMin);
  Spin->SetMaxValue(AMax);
  Spin->SetEnableButtons(true);
  return Spin;
}

} // namespace

TLeastSquaresFitFrame::TLeastSquaresFitFrame(TGeoLeastSquaresBSplineCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("LeastSquaresFitFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Least Squares Fit BSpline Curve");

  SampledGroup = new QGroupBox("Sampled Data", this);
  auto* S = new QGridLayout(SampledGroup);
  S->addWidget(new QLabel("Sampled Points:", SampledGroup), 0, 0);
  ZtSpinEdit1 = FitFrameSpin(SampledGroup, "ZtSpinEdit1", 6, 200);
  S->addWidget(ZtSpinEdit1, 0, 1);
  RadioButton1 = new QRadioButton("Sample at uniform parameter spacing", SampledGroup);
  RadioButton2 = new QRadioButton("Sample at uniform chord length", SampledGroup);
  // A starting state set before the handlers are connected; UpdateFrame replaces it with the
  // creator's method.
  RadioButton2->setChecked(true);
  S->addWidget(RadioButton1, 1, 0, 1, 2);
  S->addWidget(RadioButton2, 2, 0, 1, 2);
  Layout->addWidget(SampledGroup);

  FittedGroup = new QGroupBox("Fitted BSpline Curve", this);
  auto* F = new QGridLayout(FittedGroup);
  F->addWidget(new QLabel("Number of generated control points:", FittedGroup), 0, 0);
  // The limits 4 to 30 are provisional: UpdateFrame sets the creator's own minimum and maximum.
  ZtSpinEdit2 = FitFrameSpin(FittedGroup, "ZtSpinEdit2", 4, 30);
  F->addWidget(ZtSpinEdit2, 0, 1);
  F->addWidget(new QLabel("Curve Order:", FittedGroup), 1, 0);
  ComboBox1 = new QComboBox(FittedGroup);
  ComboBox1->setObjectName("ComboBox1");
  F->addWidget(ComboBox1, 1, 1);
  CheckBox1 = new QCheckBox("Match End Tangents", FittedGroup);
  CheckBox2 = new QCheckBox("Display Curvature", FittedGroup);
  F->addWidget(CheckBox1, 2, 0, 1, 2);
  F->addWidget(CheckBox2, 3, 0, 1, 2);
  Label4 = new QLabel("Sampled BSpline - Points: 0 Order: 0", FittedGroup);
  Label4->setEnabled(false);
  F->addWidget(Label4, 4, 0, 1, 2);
  Layout->addWidget(FittedGroup);

  SourceGroup = new QGroupBox("Source Data", this);
  auto* D = new QHBoxLayout(SourceGroup);
  D->addWidget(new QLabel("Entities:", SourceGroup));
  ComboBox2 = new QComboBox(SourceGroup);
  ComboBox2->setObjectName("ComboBox2");
  D->addWidget(ComboBox2, 1);
  SpeedButton1 = new QToolButton(SourceGroup);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText("Pick");
  SpeedButton1->setToolTip("Pick the source in the view");
  D->addWidget(SpeedButton1);
  Layout->addWidget(SourceGroup);

  GenerationGroup = new QGroupBox("Curve Generation", this);
  auto* G = new QVBoxLayout(GenerationGroup);
  Button1 = new QPushButton("Generate New Curve", GenerationGroup);
  Button3 = new QPushButton("Generate and Delete Sampled Curve", GenerationGroup);
  Button2 = new QPushButton("Cancel", GenerationGroup);
  for (QPushButton* B : {Button1, Button3, Button2}) G->addWidget(B);
  Layout->addWidget(GenerationGroup);
  Layout->addStretch(1);

  // OnChange is a plain callback of the spin box, not a Qt signal, so FUpdating is what keeps the
  // value set by UpdateFrame from being written back to the creator.
  ZtSpinEdit1->OnChange = [this](QObject*) {
    if (FUpdating || !FCreator) return;
    FCreator->SetSamplePointCount(ZtSpinEdit1->ValueI());
    UpdateFrame();
  };
  ZtSpinEdit2->OnChange = [this](QObject*) {
    if (FUpdating || !FCreator) return;
    FCreator->SetControlPointCount(ZtSpinEdit2->ValueI());
    UpdateFrame();
  };
  // clicked is emitted for user clicks and not by setChecked, so refreshing the two buttons does
  // not change the sampling method.
  connect(RadioButton1, &QRadioButton::clicked, this, [this] {
    if (FUpdating || !FCreator) return;
    FCreator->SetSampleMethod(scoUniformParameter);
    UpdateFrame();
  });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] {
    if (FUpdating || !FCreator) return;
    FCreator->SetSampleMethod(scoUniformChord);
    UpdateFrame();
  });
  connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int Index) {
    if (FUpdating || !FCreator || Index < 0) return;
    // The rows start at order 3, so the row number plus 3 is passed: row 1, "4 (Cubic)", gives 4.
    // UpdateFrame subtracts the same 3, and both must change together with the list of texts.
    FCreator->SetDegree(Index + 3);
    UpdateFrame();
  });
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool Checked) {
    if (FUpdating || !FCreator) return;
    FCreator->SetMatchTangent(Checked);
    UpdateFrame();
  });
  connect(CheckBox2, &QCheckBox::clicked, this, [this](bool Checked) {
    // The curvature display changes no other control of this panel, so no refresh follows.
    if (!FUpdating && FCreator) FCreator->SetShowCurvature(Checked);
  });
  connect(ComboBox2, qOverload<int>(&QComboBox::activated), this, [this](int Index) {
    if (FUpdating || !FCreator || FCreator->Owner() == nullptr || Index < 0) return;
    // The source is found again by the name shown in the row, so the owner list is needed and an
    // entity is identified by its name alone.
    FCreator->SetCurveEntity(FCreator->Owner()->GetObjectByName(ComboBox2->itemText(Index).toStdString()));
    UpdateFrame();
  });
  // Picking and the three generation buttons leave the work to the creator and touch no widget
  // afterwards.
  connect(SpeedButton1, &QToolButton::clicked, this, [this] {
    if (FCreator) FCreator->PickSource();
  });
  connect(Button1, &QPushButton::clicked, this, [this] {
    if (FCreator) FCreator->GenerateNewCurve();
  });
  connect(Button3, &QPushButton::clicked, this, [this] {
    if (FCreator) FCreator->GenerateAndDeleteSource();
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    if (FCreator) FCreator->Cancel();
  });
  // Runs last, once the widgets it fills exist.
  UpdateFrame();
}

TLeastSquaresFitFrame::~TLeastSquaresFitFrame() {
  // Tells the creator that this panel is gone, so that it need not keep a pointer to it. After
  // ReleaseObject the pointer is null and the call is left out.
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Copies the creator's state into the widgets. It may be called at any time, and returns at once
// when there is no creator.
void TLeastSquaresFitFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  const bool Picking = FCreator->SelectActive();
  // During a pick the four groups are disabled and the old values stay visible. The next call
  // after the pick enables them again and refreshes the contents.
  for (QGroupBox* G : {SampledGroup, FittedGroup, SourceGroup, GenerationGroup}) G->setEnabled(!Picking);
  if (Picking) return;
  FUpdating = true;
  ComboBox1->clear();
  ComboBox1->addItems({"3 (Quadratic)", "4 (Cubic)", "5", "6"});
  ComboBox2->clear();
  if (TGeometryList* List = FCreator->Owner())
    for (int I = 0; I < List->Count(); ++I) {
      TGeometry* G = List->GetObject(I);
      // Offers only entities that the creator accepts as point data, so row numbers here differ
      // from positions in the geometry list.
      if (!TGeoLeastSquaresBSplineCreator::IsPointDataEntity(*G)) continue;
      ComboBox2->addItem(QString::fromStdString(G->GetName()));
      // The item was just appended, so the last row, count - 1, belongs to this entity.
      if (G == FCreator->CurveEntity()) ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
    }
  // The first item added becomes current by itself. Without a source the selection is cleared, or
  // the box would name an entity that the creator does not use.
  if (FCreator->CurveEntity() == nullptr) ComboBox2->setCurrentIndex(-1);
  CheckBox1->setChecked(FCreator->MatchTangent());
  CheckBox2->setChecked(FCreator->ShowCurvature());
  ZtSpinEdit1->SetValueI(FCreator->SamplePointCount());
  RadioButton1->setChecked(FCreator->SampleMethod() == scoUniformParameter);
  RadioButton2->setChecked(FCreator->SampleMethod() == scoUniformChord);
  ComboBox1->setCurrentIndex(FCreator->Degree() - 3);
  const bool Polyline = FCreator->IsPolyline();
  CheckBox1->setEnabled(!Polyline);
  // The limits are set before the value, so that the new count is not measured against the range
  // of the previous source.
  ZtSpinEdit2->SetMinValue(FCreator->MinControlPointCount());
  ZtSpinEdit2->SetMaxValue(FCreator->MaxControlPointCount());
  ZtSpinEdit2->SetValueI(FCreator->ControlPointCount());
  const std::string Sampled = FCreator->SampledBSplineText();
  Label4->setEnabled(!Sampled.empty());
  // With no sampled text the label is greyed and keeps its last wording.
  if (!Sampled.empty()) Label4->setText(QString::fromStdString(Sampled));
  // Both generate buttons need a fitted curve, so they stay disabled until the creator has one.
  const bool Fitted = FCreator->FittedCurve() != nullptr;
  Button1->setEnabled(Fitted);
  Button3->setEnabled(Fitted);
  // Has to follow the loop above, which enabled this group: a polyline source takes no sampling
  // settings, so the group is disabled again.
  SampledGroup->setEnabled(!Polyline);
  FUpdating = false;
}

void RegisterLeastSquaresFitFrame() {
  RegisterEditFrameFactory("TLeastSquaresFitFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             // The cast yields null for an object of another type; the panel then
                             // opens with its starting values and its handlers do nothing. AOwner
                             // must have been a QWidget pointer when it was turned into void*.
                             return new TLeastSquaresFitFrame(dynamic_cast<TGeoLeastSquaresBSplineCreator*>(&AObject),
                                                              static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
