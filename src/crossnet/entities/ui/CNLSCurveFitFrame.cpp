/*
 * Drives the side panel through which a user tunes a least-squares curve fit held by a creator
 * object. The constructor builds both fit groups, connects the handlers and ends with UpdateFrame,
 * which reads the creator and shows the group that suits the number of segments. A handler goes
 * the other way: it writes a control's value to the creator or a segment, has the fit recalculated
 * where needed and asks for a redraw. FUpdating separates the two directions, since change
 * handlers drop what arrives while it is set. ReleaseObject can turn FCreator null, so it is
 * tested before use.
 */
#include "crossnet/entities/ui/CNLSCurveFitFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/ui/CNFitFrameParts.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TCNLSCurveFitFrame::TCNLSCurveFitFrame(TGeoCNLeastSquaresCurveFit* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CNLSCurveFitFrame");
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, FLayout);
  EntityClass->setText("Least-Squares Fit Crossnet Curve");

  // --- one segment
  FitGroup = new QGroupBox("Fit Parameters", this);
  {
    auto* G = new QGridLayout(FitGroup);
    // The shared builder takes grid rows 0 to 3, so this panel's own rows start at 4.
    const TCNFitCountRows Rows =
        BuildCNFitCountRows(FitGroup, G, 0, "ZtSpinEdit2", "ZtSpinEdit3", "SpeedButton11", false);
    ZtSpinEdit2 = Rows.Count;
    ZtSpinEdit3 = Rows.Smoothing;
    SpeedButton11 = Rows.Optimise;
    Label3 = Rows.MaxDeviation;
    Label3->setObjectName("Label3");
    CheckBox9 = new QCheckBox("Attach to Crossnet Curves", FitGroup);
    G->addWidget(CheckBox9, 4, 0, 1, 2);
    CreateButton1 = new QPushButton("Create Fitted Crossnet Curve", FitGroup);
    CancelButton1 = new QPushButton("Cancel", FitGroup);
    G->addWidget(CreateButton1, 5, 0, 1, 2);
    G->addWidget(CancelButton1, 6, 0, 1, 2);
  }
  FLayout->addWidget(FitGroup);

  // --- several segments
  SegmentsGroup = new QGroupBox("Customise Fit Segments", this);
  {
    auto* G = new QGridLayout(SegmentsGroup);
    // Rows 0 to 5 belong to the shared builder. The struct is kept whole as well, because the kind
    // button helpers take it as their argument.
    FSegmentParts = BuildCNFitSegmentsRows(SegmentsGroup, G, false);
    ListBox1 = FSegmentParts.List;
    KindButtons = FSegmentParts.KindButtons;
    SpeedButton20 = FSegmentParts.FitButton;
    SpeedButton21 = FSegmentParts.NoneButton;
    SpeedButton22 = FSegmentParts.BlendButton;
    SpeedButton23 = FSegmentParts.StraightButton;
    SpeedButton15 = FSegmentParts.RemoveButton;
    Label5 = FSegmentParts.CountLabel;
    ZtSpinEdit5 = FSegmentParts.Count;
    Label6 = FSegmentParts.SmoothingLabel;
    ZtSpinEdit6 = FSegmentParts.Smoothing;
    SpeedButton19 = FSegmentParts.Optimise;
    Label13 = FSegmentParts.MaxDeviationLabel;
    Label14 = FSegmentParts.MaxDeviation;
    Label14->setObjectName("Label14");
    CheckBox21 = new QCheckBox("Attach to Crossnet Curves", SegmentsGroup);
    G->addWidget(CheckBox21, 6, 0, 1, 2);
    CreateButton2 = new QPushButton("Create Fitted Crossnet Curve", SegmentsGroup);
    CancelButton2 = new QPushButton("Cancel", SegmentsGroup);
    G->addWidget(CreateButton2, 7, 0, 1, 2);
    G->addWidget(CancelButton2, 8, 0, 1, 2);
  }
  FLayout->addWidget(SegmentsGroup);

  // --- preview
  FVisualisationParts = BuildCNFitVisualisationGroup(this);
  VisualisationGroup = FVisualisationParts.Group;
  ZtSpinEdit4 = FVisualisationParts.DeviationScale;
  ZtSpinEdit1 = FVisualisationParts.CurvatureScale;
  CheckBox8 = FVisualisationParts.Curvature;
  CheckBox13 = FVisualisationParts.Deviation;
  CheckBox14 = FVisualisationParts.ControlPoints;
  CheckBox15 = FVisualisationParts.SamplePoints;
  CheckBox11 = FVisualisationParts.SegmentOnly;
  FLayout->addWidget(VisualisationGroup);

  // --- source
  SourceGroup = new QGroupBox("Source Data", this);
  {
    auto* G = new QHBoxLayout(SourceGroup);
    G->addWidget(new QLabel("Entities:", SourceGroup));
    ComboBox2 = new QComboBox(SourceGroup);
    ComboBox2->setObjectName("ComboBox2");
    G->addWidget(ComboBox2, 1);
    SelectButton = new QToolButton(SourceGroup);
    SelectButton->setObjectName("SelectButton");
    SelectButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    SelectButton->setToolTip("Pick the source in the view");
    G->addWidget(SelectButton);
  }
  FLayout->addWidget(SourceGroup);
  // The stretch takes up spare height, so the groups stay packed at the top when some are hidden.
  FLayout->addStretch(1);

  // --- handlers
  for (QCheckBox* Box : {CheckBox9, CheckBox21})
    connect(Box, &QCheckBox::clicked, this, [this](bool Checked) {
      if (FUpdating || !FCreator) return;
      FCreator->SetAttachToCNCurves(Checked);
    });
  // A null creator makes the shared handlers drop the change, which covers both a refill in
  // progress and a released creator.
  ConnectCNFitVisualisation<TGeoCNLeastSquaresCurveFit>(FVisualisationParts, this, [this]() -> TGeoCNLeastSquaresCurveFit* {
    return FUpdating ? nullptr : FCreator;
  });
  connect(ComboBox2, qOverload<int>(&QComboBox::activated), this, [this](int Index) {
    if (FUpdating || !FCreator || FCreator->Owner() == nullptr || Index < 0) return;
    // An unnamed source's entry names no entity: choosing it leaves no source.
    FCreator->SetCurveEntity(FCreator->Owner()->GetObjectByName(ComboBox2->itemText(Index).toStdString()));
  });
  connect(SelectButton, &QToolButton::clicked, this, [this] {
    if (FCreator) FCreator->StartCurveSelection();
  });
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int Row) {
    // Clearing the list in UpdateFrame also reports a row change, to -1. Without the FUpdating
    // test that would reach SetDrawSegment and wipe the selection before UpdateFrame reads it
    // back.
    if (FUpdating || !FCreator) return;
    FCreator->SetDrawSegment(Row);
    UpdateSegmentControls();
  });
  // A new count starts again from zero smoothing. Both values are set before the single Update,
  // and the deviation is read after it.
  ZtSpinEdit2->OnChange = [this](QObject*) {
    if (FUpdating || !FCreator || !FCreator->HasFit()) return;
    TCNCurveFitSegment* Segment = FCreator->CurveFit()->First();
    Segment->SetFitCount(ZtSpinEdit2->ValueI());
    TGeoCNLeastSquaresCurveFit::SetSharedLastPointCount(ZtSpinEdit2->ValueI());
    Segment->SetSmoothing(0);
    // The flag keeps an OnChange raised by SetValue from running the smoothing handler and a
    // second recalculation.
    FUpdating = true;
    ZtSpinEdit3->SetValue(0);
    FUpdating = false;
    Segment->Update();
    Label3->setText(CNFitDeviationText(Segment->MaxDeviation()));
    FCreator->RedrawOwner();
  };
  ZtSpinEdit3->OnChange = [this](QObject*) {
    if (FUpdating || !FCreator || !FCreator->HasFit()) return;
    TCNCurveFitSegment* Segment = FCreator->CurveFit()->First();
    Segment->SetSmoothing(ZtSpinEdit3->Value());
    Segment->Update();
    Label3->setText(CNFitDeviationText(Segment->MaxDeviation()));
    FCreator->RedrawOwner();
  };
  connect(SpeedButton11, &QToolButton::clicked, this, [this] {
    if (!FCreator || !FCreator->HasFit()) return;
    FCreator->CurveFit()->First()->OptimiseFitCount();
    FCreator->RedrawOwner();
    // Optimising can change the count, so the whole panel is read back from the fit.
    UpdateFrame();
  });
  // Works like the single-segment handler, but on the selected segment and with the fit's
  // UpdateSegments in place of the segment's own Update.
  ZtSpinEdit5->OnChange = [this](QObject*) {
    TCNCurveFitSegment* Segment = FUpdating ? nullptr : SelectedSegment();
    if (Segment == nullptr) return;
    Segment->SetFitCount(ZtSpinEdit5->ValueI());
    TGeoCNLeastSquaresCurveFit::SetSharedLastPointCount(ZtSpinEdit5->ValueI());
    Segment->SetSmoothing(0);
    FUpdating = true;
    ZtSpinEdit6->SetValue(0);
    FUpdating = false;
    FCreator->CurveFit()->UpdateSegments();
    Label14->setText(CNFitDeviationText(Segment->MaxDeviation()));
    // A current item exists here, because SelectedSegment returns null when no row is selected.
    ListBox1->currentItem()->setText(QString::fromStdString(Segment->TextSummary()));
    FCreator->RedrawOwner();
  };
  ZtSpinEdit6->OnChange = [this](QObject*) {
    TCNCurveFitSegment* Segment = FUpdating ? nullptr : SelectedSegment();
    if (Segment == nullptr) return;
    Segment->SetSmoothing(ZtSpinEdit6->Value());
    FCreator->CurveFit()->UpdateSegments();
    Label14->setText(CNFitDeviationText(Segment->MaxDeviation()));
    ListBox1->currentItem()->setText(QString::fromStdString(Segment->TextSummary()));
    FCreator->RedrawOwner();
  };
  ConnectCNFitSegmentKinds(FSegmentParts, this, [this](TCNCurveFitSegmentType AKind) { SetKind(AKind); });
  connect(SpeedButton19, &QToolButton::clicked, this, [this] {
    TCNCurveFitSegment* Segment = SelectedSegment();
    if (Segment == nullptr) return;
    Segment->OptimiseFitCount();
    FCreator->CurveFit()->UpdateSegments();
    UpdateSegmentControls();
    FCreator->RedrawOwner();
  });
  for (QPushButton* B : {CreateButton1, CreateButton2})
    connect(B, &QPushButton::clicked, this, [this] {
      if (FCreator) FCreator->CreateCurve();
    });
  for (QPushButton* B : {CancelButton1, CancelButton2})
    connect(B, &QPushButton::clicked, this, [this] {
      if (FCreator) FCreator->Cancel();
    });
  UpdateFrame();
}

// Tells a living creator that its panel is gone. If the creator went first, ReleaseObject has
// cleared the pointer and no call is made.
TCNLSCurveFitFrame::~TCNLSCurveFitFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Row numbers in the list double as segment indexes. A non-null result also tells callers that
// FCreator and its fit exist.
TCNCurveFitSegment* TCNLSCurveFitFrame::SelectedSegment() const {
  return FCreator != nullptr ? CNFitSegmentAt(FCreator->CurveFit(), ListBox1->currentRow()) : nullptr;
}

// The recalculation comes before the controls are refreshed, since they show the segment's new
// summary and deviation.
void TCNLSCurveFitFrame::SetKind(TCNCurveFitSegmentType AType) {
  TCNCurveFitSegment* Segment = SelectedSegment();
  if (Segment == nullptr) return;
  Segment->SetSegmentType(AType);
  FCreator->CurveFit()->UpdateSegments();
  UpdateSegmentControls();
  FCreator->RedrawOwner();
}

// AIndex counts positions after the group has been taken out. From caption, fit, segments,
// preview, source, placing segments at 1 and then preview at 2 gives caption, segments, preview,
// fit, source.
void TCNLSCurveFitFrame::PlaceAt(QWidget* AGroup, int AIndex) {
  FLayout->removeWidget(AGroup);
  FLayout->insertWidget(AIndex, AGroup);
}

void TCNLSCurveFitFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  const bool Picking = FCreator->SelectActive();
  for (QGroupBox* G : {SegmentsGroup, SourceGroup, FitGroup, VisualisationGroup}) G->setEnabled(!Picking);
  // While a source is being picked the groups stay disabled with their old contents. The next call
  // after picking enables them again and refills them.
  if (Picking) return;
  // No return lies between here and the reset below, so the flag cannot stay set by accident.
  FUpdating = true;

  TGeometryEnumerationItems Items;
  const int Current = FCreator->EnumerateCurveEntities(Items);
  ComboBox2->clear();
  for (const TGeometryEnumerationItem& Item : Items) ComboBox2->addItem(QString::fromStdString(Item.Text));
  ComboBox2->setCurrentIndex(Current);
  CheckBox9->setChecked(FCreator->AttachToCNCurves());
  CheckBox21->setChecked(FCreator->AttachToCNCurves());

  const TCNCurveFit* Fit = FCreator->CurveFit();
  // A missing fit counts as zero segments. Three segments lead to the list, while one or zero lead
  // to the plain parameters.
  const int Segments = Fit != nullptr ? Fit->Count() : 0;
  // The caption stays first; the group of the fit's shape follows, then the preview and source.
  if (Segments > 1) {
    FitGroup->hide();
    SegmentsGroup->setEnabled(true);
    SegmentsGroup->show();
    PlaceAt(SegmentsGroup, 1);
    PlaceAt(VisualisationGroup, 2);
    ListBox1->clear();
    for (int I = 0; I < Segments; ++I)
      ListBox1->addItem(QString::fromStdString(Fit->GetSegment(I)->TextSummary()));
    const int Row = FCreator->DrawSegment();
    // A stored row outside the fit clears the selection: row 4 of a three-segment fit becomes -1.
    ListBox1->setCurrentRow(Row >= 0 && Row < Segments ? Row : -1);
  } else {
    SegmentsGroup->hide();
    FitGroup->show();
    PlaceAt(FitGroup, 1);
    PlaceAt(VisualisationGroup, 2);
    // With zero segments there is nothing to tune or create, so those controls go off while Cancel
    // stays usable.
    const bool One = Segments == 1;
    for (QWidget* W : {static_cast<QWidget*>(ZtSpinEdit2), static_cast<QWidget*>(ZtSpinEdit3),
                       static_cast<QWidget*>(SpeedButton11), static_cast<QWidget*>(CreateButton1)})
      W->setEnabled(One);
    CancelButton1->setEnabled(true);
    const TCNCurveFitSegment* Segment = One ? Fit->First() : nullptr;
    ShowCNFitSegmentCount(ZtSpinEdit2, ZtSpinEdit3, Segment);
    Label3->setText(CNFitDeviationText(Segment != nullptr ? Segment->MaxDeviation() : 0));
  }
  VisualisationGroup->setEnabled(true);
  VisualisationGroup->show();

  ShowCNFitVisualisation(FVisualisationParts, *FCreator);
  CheckBox11->setEnabled(Segments > 1);
  FUpdating = false;
  // This has to follow the refill, because it looks up the segment through the list's current row.
  UpdateSegmentControls();
  // Showing and hiding groups changes the size the panel wants, and the surrounding layout has to
  // be told.
  updateGeometry();
}

void TCNLSCurveFitFrame::UpdateSegmentControls() {
  if (FCreator == nullptr) return;
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  // The list is not cleared when a fit shrinks to one segment. An old row 0 would then still match
  // a segment, so the count is tested too.
  TCNCurveFitSegment* Segment =
      FCreator->HasFit() && FCreator->CurveFit()->Count() > 1 ? SelectedSegment() : nullptr;
  QWidget* const FitControls[] = {ZtSpinEdit5, ZtSpinEdit6, SpeedButton19, Label5, Label6, Label13, Label14};
  ShowCNFitSegmentKinds(FSegmentParts, Segment);
  if (Segment != nullptr) {
    ListBox1->currentItem()->setText(QString::fromStdString(Segment->TextSummary()));
    // Count, smoothing and deviation apply to fitted segments. For another kind they are disabled
    // and read zero.
    const bool Fitted = Segment->SegmentType() == fsFit;
    for (QWidget* W : FitControls) W->setEnabled(Fitted);
    ShowCNFitSegmentCount(ZtSpinEdit5, ZtSpinEdit6, Fitted ? Segment : nullptr);
    Label14->setText(CNFitDeviationText(Fitted ? Segment->MaxDeviation() : 0));
  } else {
    for (QWidget* W : FitControls) W->setEnabled(false);
    ShowCNFitSegmentCount(ZtSpinEdit5, ZtSpinEdit6, nullptr);
    Label14->setText("0.000");
  }
  // Restores the earlier value instead of clearing it, so a caller that had the flag set keeps its
  // guard.
  FUpdating = WasUpdating;
}

// An object of another type makes the cast null, and the panel is then built without a creator.
// AOwner must have been a QWidget pointer before it became void, since the cast back is unchecked.
void RegisterCNLSCurveFitFrame() {
  RegisterEditFrameFactory("TCNLSCurveFitFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCNLSCurveFitFrame(dynamic_cast<TGeoCNLeastSquaresCurveFit*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
