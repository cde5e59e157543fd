/*
 * Runs the side panel for fitting a curve to the points where a plane cuts the model's geometry.
 * While the plane is being chosen it offers the plane modes and the kinds of geometry to cut; in
 * the review stage it offers the fit, either as one segment or as a list, and the preview.
 * Handlers pass input to the creator or to a fit segment, and UpdateFrame reads the state back and
 * decides what shows and in which order. FUpdating is set during that refill so that change
 * handlers ignore it. A creator that goes away first clears FCreator through ReleaseObject, after
 * which the handlers do nothing to it.
 */
#include "crossnet/entities/ui/CNLeastSquaresIntersectionFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/ui/CNFitFrameParts.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

using TLSIKind = bool TPlaneSectionKinds::*;

} // namespace

// Creates the groups for both stages up front, then connects the handlers, then calls UpdateFrame
// to hide what the current stage does not need. The handlers come after the widgets because
// connect needs existing senders.
TCNLeastSquaresIntersectionFrame::TCNLeastSquaresIntersectionFrame(TGeoCNLeastSquaresIntersection* ACreator,
                                                                   QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CNLeastSquaresIntersectionFrame");
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, FLayout);
  EntityClass->setText("Least-Squares Fit Crossnet Curve");

  // --- the plane
  PlaneGroup = new QGroupBox("Select Intersection Plane", this);
  {
    auto* G = new QGridLayout(PlaneGroup);
    SpeedButton4 = CNFitFrameButton(PlaneGroup, "SpeedButton4", "Section", true, true);
    SpeedButton5 = CNFitFrameButton(PlaneGroup, "SpeedButton5", "Waterline", true, true);
    SpeedButton6 = CNFitFrameButton(PlaneGroup, "SpeedButton6", "Buttock", true, true);
    SpeedButton8 = CNFitFrameButton(PlaneGroup, "SpeedButton8", "along X", true, true);
    SpeedButton9 = CNFitFrameButton(PlaneGroup, "SpeedButton9", "along Y", true, true);
    SpeedButton10 = CNFitFrameButton(PlaneGroup, "SpeedButton10", "along Z", true, true);
    PlaneButton1 = CNFitFrameButton(PlaneGroup, "PlaneButton1", "Select Plane", true, true);
    // Three buttons go in each grid row. SpeedButton9 has index 4, which gives row 1 and column 1;
    // the plane button then spans row 2.
    int Index = 0;
    for (QToolButton* B : {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton8, SpeedButton9, SpeedButton10}) {
      G->addWidget(B, Index / 3, Index % 3);
      ++Index;
    }
    G->addWidget(PlaneButton1, 2, 0, 1, 3);
  }
  FLayout->addWidget(PlaneGroup);

  // --- the kinds of geometry
  CurvesGroup = new QGroupBox("Intersecting Curves", this);
  {
    auto* G = new QVBoxLayout(CurvesGroup);
    G->setSpacing(2);
    CheckBox1 = new QCheckBox("Polylines", CurvesGroup);
    CheckBox2 = new QCheckBox("BSplines", CurvesGroup);
    CheckBox3 = new QCheckBox("Other Curves (Cubic Spline, Cubic BSplines)", CurvesGroup);
    CheckBox4 = new QCheckBox("Polyline Groups", CurvesGroup);
    CheckBox5 = new QCheckBox("Crossnet Curves", CurvesGroup);
    CheckBox6 = new QCheckBox("Limit between Crossnet tangent curves", CurvesGroup);
    CheckBox7 = new QCheckBox("Crossnet Loft Surfaces", CurvesGroup);
    CheckBox16 = new QCheckBox("BSpline Surfaces (Note: 1)", CurvesGroup);
    // The doubled ampersand prints as a single one, since Qt reads a lone ampersand in a caption
    // as a shortcut mark.
    CheckBox17 = new QCheckBox("BSpline Surface Groups (Note: 1 && 2)", CurvesGroup);
    CheckBox18 = new QCheckBox("Meshes (Note: 1)", CurvesGroup);
    CheckBox19 = new QCheckBox("Polygon Groups", CurvesGroup);
    for (QCheckBox* B : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox16,
                         CheckBox17, CheckBox18, CheckBox19})
      G->addWidget(B);
    // Headings and their texts alternate and become separate labels. Word wrap keeps the long
    // texts from forcing the panel wide.
    for (const char* Text : {"Note 1:", "Turn on Snap to Surface Edges if no other snappable geometry exists.",
                             "Note 2:", "Turn on Snap to BSpline Surface List if no other snappable geometry exists."}) {
      auto* Note = new QLabel(Text, CurvesGroup);
      Note->setWordWrap(true);
      G->addWidget(Note);
    }
  }
  FLayout->addWidget(CurvesGroup);

  // --- a fit of one segment
  FitGroup = new QGroupBox("Fit Parameters", this);
  {
    auto* G = new QGridLayout(FitGroup);
    const TCNFitCountRows Rows =
        BuildCNFitCountRows(FitGroup, G, 0, "ZtSpinEdit2", "ZtSpinEdit3", "SpeedButton11", true);
    ZtSpinEdit2 = Rows.Count;
    ZtSpinEdit3 = Rows.Smoothing;
    SpeedButton11 = Rows.Optimise;
    Label3 = Rows.MaxDeviation;
    G->addWidget(new QLabel("Mean Deviation:", FitGroup), 4, 0);
    Label4 = new QLabel("0.000", FitGroup);
    G->addWidget(Label4, 4, 1);
    CheckBox9 = new QCheckBox("Attach to Crossnet Curves with Tangents", FitGroup);
    CheckBox10 = new QCheckBox("Attach Other Intersecting Crossnet Curves", FitGroup);
    G->addWidget(CheckBox9, 5, 0, 1, 2);
    G->addWidget(CheckBox10, 6, 0, 1, 2);
    ReselectButton1 = new QPushButton("Reselect Plane", FitGroup);
    CreateButton1 = new QPushButton("Create Fitted Crossnet Curve", FitGroup);
    CancelButton1 = new QPushButton("Cancel", FitGroup);
    G->addWidget(ReselectButton1, 7, 0, 1, 2);
    G->addWidget(CreateButton1, 8, 0, 1, 2);
    G->addWidget(CancelButton1, 9, 0, 1, 2);
  }
  FLayout->addWidget(FitGroup);

  // --- a fit of several segments
  SegmentsGroup = new QGroupBox("Customise Fit Segments", this);
  {
    auto* G = new QGridLayout(SegmentsGroup);
    // Rows 0 to 5 are filled by the shared builder, so the mean deviation goes in row 6 and the
    // panel's other rows follow.
    FSegmentParts = BuildCNFitSegmentsRows(SegmentsGroup, G, true);
    ListBox1 = FSegmentParts.List;
    KindButtons = FSegmentParts.KindButtons;
    SpeedButton20 = FSegmentParts.FitButton;
    SpeedButton21 = FSegmentParts.NoneButton;
    SpeedButton22 = FSegmentParts.BlendButton;
    SpeedButton23 = FSegmentParts.StraightButton;
    SpeedButton15 = FSegmentParts.RemoveButton;
    ZtSpinEdit5 = FSegmentParts.Count;
    ZtSpinEdit6 = FSegmentParts.Smoothing;
    SpeedButton19 = FSegmentParts.Optimise;
    Label14 = FSegmentParts.MaxDeviation;
    G->addWidget(new QLabel("Mean Deviation:", SegmentsGroup), 6, 0);
    Label15 = new QLabel("0.000", SegmentsGroup);
    G->addWidget(Label15, 6, 1);
    // These two boxes repeat the settings of CheckBox9 and CheckBox10 for the other fit group.
    // UpdateFrame gives both copies the same state.
    CheckBox21 = new QCheckBox("Attach to Crossnet Curves with Tangents", SegmentsGroup);
    CheckBox22 = new QCheckBox("Attach Other Intersecting Crossnet Curves", SegmentsGroup);
    G->addWidget(CheckBox21, 7, 0, 1, 2);
    G->addWidget(CheckBox22, 8, 0, 1, 2);
    ReselectButton2 = new QPushButton("Reselect Plane", SegmentsGroup);
    CreateButton2 = new QPushButton("Create Fitted Crossnet Curve", SegmentsGroup);
    CancelButton2 = new QPushButton("Cancel", SegmentsGroup);
    G->addWidget(ReselectButton2, 9, 0, 1, 2);
    G->addWidget(CreateButton2, 10, 0, 1, 2);
    G->addWidget(CancelButton2, 11, 0, 1, 2);
  }
  FLayout->addWidget(SegmentsGroup);

  // --- the point cloud
  CloudGroup = new QGroupBox("Intersect Point Cloud", this);
  {
    auto* G = new QGridLayout(CloudGroup);
    G->addWidget(new QLabel("Point Cloud:", CloudGroup), 0, 0);
    ComboBox1 = new QComboBox(CloudGroup);
    ComboBox1->setObjectName("ComboBox1");
    G->addWidget(ComboBox1, 0, 1);
    auto* ThicknessLabel = new QLabel("Thickness:", CloudGroup);
    G->addWidget(ThicknessLabel, 1, 0);
    // Three decimals are asked for because the step is 0.001; with the default of two, a single
    // step would not be visible.
    ZtSpinEdit7 = CNFitFrameSpin(CloudGroup, "ZtSpinEdit7", spFloat, 1000, 0.001, 3);
    G->addWidget(ZtSpinEdit7, 1, 1);
    auto* CellLabel = new QLabel("Map Cell Size:", CloudGroup);
    G->addWidget(CellLabel, 2, 0);
    ZtSpinEdit8 = CNFitFrameSpin(CloudGroup, "ZtSpinEdit8", spFloat, 1000, 1, 3);
    G->addWidget(ZtSpinEdit8, 2, 1);
    auto* ClipLabel = new QLabel("Clipped to:", CloudGroup);
    G->addWidget(ClipLabel, 3, 0);
    ComboBox3 = new QComboBox(CloudGroup);
    ComboBox3->setObjectName("ComboBox3");
    G->addWidget(ComboBox3, 3, 1);
    SpeedButton7 = CNFitFrameButton(CloudGroup, "SpeedButton7", "Update Intersection Points", false, true);
    G->addWidget(SpeedButton7, 4, 0, 1, 2);
    // These follow the choice of a cloud. ComboBox1 is left out, since disabling it would leave no
    // way to choose a cloud again.
    FCloudDependents = {ThicknessLabel, ZtSpinEdit7, CellLabel, ZtSpinEdit8, ClipLabel, ComboBox3};
  }
  FLayout->addWidget(CloudGroup);

  // --- the preview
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
  FLayout->addStretch(1);

  // --- handlers
  const std::pair<QCheckBox*, TLSIKind> KindBoxes[] = {
      {CheckBox1, &TPlaneSectionKinds::Polylines},     {CheckBox2, &TPlaneSectionKinds::BSplines},
      {CheckBox3, &TPlaneSectionKinds::OtherCurves},   {CheckBox4, &TPlaneSectionKinds::PolylineLists},
      {CheckBox5, &TPlaneSectionKinds::CNCurves},      {CheckBox7, &TPlaneSectionKinds::CNLoftSurfaces},
      {CheckBox16, &TPlaneSectionKinds::Surfaces},     {CheckBox17, &TPlaneSectionKinds::SurfaceLists},
      {CheckBox18, &TPlaneSectionKinds::Meshes},       {CheckBox19, &TPlaneSectionKinds::PolygonLists}};
  for (const auto& [Box, Kind] : KindBoxes)
    connect(Box, &QCheckBox::clicked, this, [this, K = Kind](bool On) {
      if (FUpdating || !FCreator) return;
      FCreator->SetKind(K, On);
      // Other controls depend on the kinds: switching Crossnet curves off also disables the limit
      // box and the attach boxes.
      UpdateFrame();
    });
  connect(CheckBox6, &QCheckBox::clicked, this, [this](bool On) {
    if (!FUpdating && FCreator) FCreator->SetLimitWithinCNCurves(On);
  });
  // One setting has a box in each fit group. UpdateFrame shows at most one of these groups, so the
  // other box can wait for the next refill.
  for (QCheckBox* Box : {CheckBox9, CheckBox21})
    connect(Box, &QCheckBox::clicked, this, [this](bool On) {
      if (!FUpdating && FCreator) FCreator->SetAttachToCNCurvesWithSurfaceTangents(On);
    });
  for (QCheckBox* Box : {CheckBox10, CheckBox22})
    connect(Box, &QCheckBox::clicked, this, [this](bool On) {
      if (!FUpdating && FCreator) FCreator->SetAttachOtherCNCurves(On);
    });
  ConnectCNFitVisualisation<TGeoCNLeastSquaresIntersection>(FVisualisationParts, this, [this]() -> TGeoCNLeastSquaresIntersection* {
    return FUpdating ? nullptr : FCreator;
  });
  // The order is not alphabetical: Waterline is ptZ and Buttock is ptY. UpdateFrame holds the same
  // pairs and must be changed together with this table.
  const std::pair<QToolButton*, TCNPlaneType> Modes[] = {{SpeedButton4, ptX},   {SpeedButton5, ptZ},
                                                         {SpeedButton6, ptY},   {SpeedButton8, ptRoll},
                                                         {SpeedButton9, ptPitch}, {SpeedButton10, ptYaw}};
  for (const auto& [Button, Mode] : Modes)
    connect(Button, &QToolButton::clicked, this, [this, M = Mode] {
      if (FCreator) FCreator->SetPlaneMode(M);
      // A click can change the button's own checked state, so the buttons are set again from the
      // creator's actual mode.
      UpdateFrame();
    });
  connect(PlaneButton1, &QToolButton::clicked, this, [this] {
    if (FCreator) FCreator->StartPlaneSelection();
    UpdateFrame();
  });
  for (QPushButton* B : {ReselectButton1, ReselectButton2})
    connect(B, &QPushButton::clicked, this, [this] {
      // Both reselect and cancel go through ResetOperation and differ in the argument alone:
      // dfrReset here, dfrFinish for cancel.
      if (FCreator) FCreator->ResetOperation(dfrReset);
    });
  // Creating and cancelling end the creator, which frees this panel.
  for (QPushButton* B : {CreateButton1, CreateButton2})
    connect(B, &QPushButton::clicked, this, [this] {
      if (FCreator) FCreator->CreateCurve();
    });
  for (QPushButton* B : {CancelButton1, CancelButton2})
    connect(B, &QPushButton::clicked, this, [this] {
      if (FCreator) FCreator->ResetOperation(dfrFinish);
    });
  ZtSpinEdit2->OnChange = [this](QObject*) {
    // First is used just for a fit of exactly one segment. The null test has to come before the
    // count test.
    if (FUpdating || !FCreator || !FCreator->CurveFit() || FCreator->CurveFit()->Count() != 1) return;
    TCNCurveFitSegment* Segment = FCreator->CurveFit()->First();
    Segment->SetFitCount(ZtSpinEdit2->ValueI());
    Segment->SetSmoothing(0);
    // Smoothing restarts at zero with a new count. The flag stops an OnChange from SetValue from
    // starting a recalculation of its own before the one below.
    FUpdating = true;
    ZtSpinEdit3->SetValue(0);
    FUpdating = false;
    Segment->Update();
    ShowDeviation(Segment, Label3, Label4);
    FCreator->RedrawOwner();
  };
  // Changing the smoothing leaves the point count as it is, so the count control needs no refresh.
  ZtSpinEdit3->OnChange = [this](QObject*) {
    if (FUpdating || !FCreator || !FCreator->CurveFit() || FCreator->CurveFit()->Count() != 1) return;
    TCNCurveFitSegment* Segment = FCreator->CurveFit()->First();
    Segment->SetSmoothing(ZtSpinEdit3->Value());
    Segment->Update();
    ShowDeviation(Segment, Label3, Label4);
    FCreator->RedrawOwner();
  };
  connect(SpeedButton11, &QToolButton::clicked, this, [this] {
    if (!FCreator || !FCreator->CurveFit() || FCreator->CurveFit()->Count() != 1) return;
    FCreator->CurveFit()->First()->OptimiseFitCount();
    FCreator->RedrawOwner();
    // The optimised count is known to the fit but not yet to the controls, so the panel is
    // refilled from it.
    UpdateFrame();
  });
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int Row) {
    // Refilling the list reports row changes too, first -1 from clearing it. Letting those through
    // would overwrite the stored segment before UpdateFrame restores the selection from it.
    if (FUpdating || !FCreator) return;
    FCreator->SetDrawSegment(Row);
    UpdateSegmentControls();
  });
  ZtSpinEdit5->OnChange = [this](QObject*) {
    TCNCurveFitSegment* Segment = FUpdating ? nullptr : SelectedSegment();
    if (Segment == nullptr) return;
    Segment->SetFitCount(ZtSpinEdit5->ValueI());
    Segment->SetSmoothing(0);
    FCreator->CurveFit()->UpdateSegments();
    // This refresh also writes the zero smoothing into its control. It sets FUpdating itself, so
    // the handler needs no guard of its own around it.
    UpdateSegmentControls();
    FCreator->RedrawOwner();
  };
  ZtSpinEdit6->OnChange = [this](QObject*) {
    TCNCurveFitSegment* Segment = FUpdating ? nullptr : SelectedSegment();
    if (Segment == nullptr) return;
    // UpdateSegments comes before the refresh, which reads the deviations and the list text from
    // the recalculated segment.
    Segment->SetSmoothing(ZtSpinEdit6->Value());
    FCreator->CurveFit()->UpdateSegments();
    UpdateSegmentControls();
    FCreator->RedrawOwner();
  };
  ConnectCNFitSegmentKinds(FSegmentParts, this, [this](TCNCurveFitSegmentType AKind) { SetKind(AKind); });
  connect(SpeedButton19, &QToolButton::clicked, this, [this] {
    TCNCurveFitSegment* Segment = SelectedSegment();
    if (Segment == nullptr) return;
    // The kind is not tested here, because UpdateSegmentControls disables this button for a
    // segment that is not fitted.
    Segment->OptimiseFitCount();
    FCreator->CurveFit()->UpdateSegments();
    UpdateSegmentControls();
    FCreator->RedrawOwner();
  });
  connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int Index) {
    if (FUpdating || !FCreator) return;
    // The last entry stands for no cloud. With three entries, index 2 sends an empty name, while 0
    // and 1 send the entry's text as the dataset name.
    const bool None = Index == ComboBox1->count() - 1;
    FCreator->SetCloudPointsDatasetName(None ? std::string() : ComboBox1->itemText(Index).toStdString());
    EnableCloudControls();
  });
  connect(ComboBox3, qOverload<int>(&QComboBox::activated), this, [this](int Index) {
    // FClipItems is filled together with the combo box, so an index means the same entry in both.
    // The range test comes before the cast to size_t.
    if (FUpdating || !FCreator || Index < 0 || Index >= static_cast<int>(FClipItems.size())) return;
    FCreator->SetCloudSectionClipObject(FClipItems[static_cast<size_t>(Index)].Object);
  });
  ZtSpinEdit7->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator) FCreator->SetCloudSectionThickness(ZtSpinEdit7->Value());
  };
  ZtSpinEdit8->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator) FCreator->SetCloudSectionCellSize(ZtSpinEdit8->Value());
  };
  // The new points can change the number of segments, so the full refill comes last and may swap
  // the fit group.
  connect(SpeedButton7, &QToolButton::clicked, this, [this] {
    if (!FCreator) return;
    FCreator->UpdateIntersection();
    FCreator->RedrawOwner();
    UpdateFrame();
  });
  UpdateFrame();
}

// The creator is told so that it can drop its link to the panel. A creator released earlier has
// left FCreator null and is not called.
TCNLeastSquaresIntersectionFrame::~TCNLeastSquaresIntersectionFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Returns null without a creator, without a fit or with no row selected. Callers lean on this:
// after a non-null result they use FCreator, its fit and the list's current item without further
// tests.
TCNCurveFitSegment* TCNLeastSquaresIntersectionFrame::SelectedSegment() const {
  return FCreator != nullptr ? CNFitSegmentAt(FCreator->CurveFit(), ListBox1->currentRow()) : nullptr;
}

// Does nothing without a selection. Otherwise the fit is recalculated first, so that the controls
// and the redraw both see the segment in its new kind.
void TCNLeastSquaresIntersectionFrame::SetKind(TCNCurveFitSegmentType AType) {
  TCNCurveFitSegment* Segment = SelectedSegment();
  if (Segment == nullptr) return;
  Segment->SetSegmentType(AType);
  FCreator->CurveFit()->UpdateSegments();
  UpdateSegmentControls();
  FCreator->RedrawOwner();
}

// Writes both labels together, and a null segment gives zero in each. Callers use that to reset
// the display.
void TCNLeastSquaresIntersectionFrame::ShowDeviation(const TCNCurveFitSegment* ASegment, QLabel* AMax, QLabel* AMean) {
  AMax->setText(CNFitDeviationText(ASegment ? ASegment->MaxDeviation() : 0));
  AMean->setText(CNFitDeviationText(ASegment ? ASegment->MeanDeviation() : 0));
}

// Reads the last entry as no cloud, the same rule as in the handler of ComboBox1. With three
// entries, indexes 0 and 1 enable the controls, while 2 and -1 disable them.
void TCNLeastSquaresIntersectionFrame::EnableCloudControls() {
  const bool Chosen = ComboBox1->currentIndex() >= 0 && ComboBox1->currentIndex() != ComboBox1->count() - 1;
  for (QWidget* W : FCloudDependents) W->setEnabled(Chosen);
}

// The group must leave its old position before it is inserted again. Its visibility does not
// change, so hidden groups may sit between or after the shown ones.
void TCNLeastSquaresIntersectionFrame::PlaceAt(QWidget* AGroup, int AIndex) {
  FLayout->removeWidget(AGroup);
  FLayout->insertWidget(AIndex, AGroup);
}

// Rebuilds the panel's whole display from the creator. It can be called after any change, and does
// nothing once the creator is released.
void TCNLeastSquaresIntersectionFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  // The flag stays set until the lists, boxes and spins are filled. There is no return in between
  // that could leave it set.
  FUpdating = true;
  const TGeoCNIntersectionStage Stage = FCreator->Stage();
  const bool Review = Stage == fsReviewParameters;
  const TCNPlaneType Mode = FCreator->PlaneMode();
  const std::pair<QToolButton*, TCNPlaneType> Modes[] = {{SpeedButton4, ptX},   {SpeedButton5, ptZ},
                                                         {SpeedButton6, ptY},   {SpeedButton8, ptRoll},
                                                         {SpeedButton9, ptPitch}, {SpeedButton10, ptYaw},
                                                         {PlaneButton1, ptNone}};
  // At most one button matches the mode. PlaneButton1 stands for ptNone, so it is the one shown
  // pressed when none of the six fixed modes applies.
  for (const auto& [Button, M] : Modes) Button->setChecked(Mode == M);
  // Input is accepted in the digitising stage alone. In a stage that is neither this nor the
  // review, both groups stay visible but disabled.
  PlaneGroup->setEnabled(Stage == fsDigitisePoints);
  CurvesGroup->setEnabled(Stage == fsDigitisePoints);
  PlaneGroup->setVisible(!Review);
  CurvesGroup->setVisible(!Review);

  const TPlaneSectionKinds& Kinds = FCreator->Kinds();
  CheckBox1->setChecked(Kinds.Polylines);
  CheckBox2->setChecked(Kinds.BSplines);
  CheckBox3->setChecked(Kinds.OtherCurves);
  CheckBox4->setChecked(Kinds.PolylineLists);
  CheckBox5->setChecked(Kinds.CNCurves);
  CheckBox6->setChecked(FCreator->LimitWithinCNCurves());
  // Limiting between Crossnet curves makes sense when such curves are being cut, so the box needs
  // both that kind and the digitising stage.
  CheckBox6->setEnabled(Kinds.CNCurves && Stage == fsDigitisePoints);
  CheckBox7->setChecked(Kinds.CNLoftSurfaces);
  CheckBox16->setChecked(Kinds.Surfaces);
  CheckBox17->setChecked(Kinds.SurfaceLists);
  CheckBox18->setChecked(Kinds.Meshes);
  CheckBox19->setChecked(Kinds.PolygonLists);
  for (QCheckBox* B : {CheckBox9, CheckBox21}) B->setChecked(FCreator->AttachToCNCurvesWithSurfaceTangents());
  for (QCheckBox* B : {CheckBox10, CheckBox22}) B->setChecked(FCreator->AttachOtherCNCurves());

  // The cloud lists and settings.
  TGeometryEnumerationItems Clouds;
  const int Cloud = FCreator->EnumerateCloudPoints(Clouds);
  ComboBox1->clear();
  for (const TGeometryEnumerationItem& Item : Clouds) ComboBox1->addItem(QString::fromStdString(Item.Text));
  ComboBox1->setCurrentIndex(Cloud);
  // The items are kept in a member because the handler of ComboBox3 later needs the object behind
  // the chosen index.
  const int Clip = FCreator->EnumerateClipObjects(FClipItems);
  ComboBox3->clear();
  for (const TGeometryEnumerationItem& Item : FClipItems) ComboBox3->addItem(QString::fromStdString(Item.Text));
  ComboBox3->setCurrentIndex(Clip);
  ZtSpinEdit7->SetValue(FCreator->CloudSectionThickness());
  ZtSpinEdit8->SetValue(FCreator->CloudSectionCellSize());
  // Must come after the list is filled and its index set, since it compares the index with the
  // number of entries.
  EnableCloudControls();
  SpeedButton7->setVisible(Review);
  // Hiding the group hides the update button as well, whatever visibility was set for that button
  // above.
  CloudGroup->setVisible(FCreator->CloudPointsAvailable());

  // The fit: one segment, none or several; before the review neither group shows.
  const TCNCurveFit* Fit = FCreator->CurveFit();
  const int Segments = Fit != nullptr ? Fit->Count() : 0;
  if (!Review) {
    FitGroup->hide();
    SegmentsGroup->hide();
    VisualisationGroup->hide();
  } else if (Segments > 1) {
    FitGroup->hide();
    SegmentsGroup->show();
    SegmentsGroup->setEnabled(true);
    ListBox1->clear();
    for (int I = 0; I < Segments; ++I) ListBox1->addItem(QString::fromStdString(Fit->GetSegment(I)->TextSummary()));
    const int Row = FCreator->DrawSegment();
    // The stored segment is selected again if it still exists. With three segments, 2 is kept
    // while 3 or a negative number clears the selection.
    ListBox1->setCurrentRow(Row >= 0 && Row < Segments ? Row : -1);
    for (QCheckBox* B : {CheckBox21, CheckBox22}) B->setEnabled(Kinds.CNCurves);
  } else {
    SegmentsGroup->hide();
    FitGroup->show();
    FitGroup->setEnabled(true);
    // In the review a fit may be missing or have no segments. Tuning and creating are then
    // disabled, but reselecting the plane and cancelling remain possible.
    const bool One = Segments == 1;
    for (QWidget* W : {static_cast<QWidget*>(ZtSpinEdit2), static_cast<QWidget*>(ZtSpinEdit3),
                       static_cast<QWidget*>(SpeedButton11), static_cast<QWidget*>(CreateButton1)})
      W->setEnabled(One);
    ReselectButton1->setEnabled(true);
    CancelButton1->setEnabled(true);
    for (QCheckBox* B : {CheckBox9, CheckBox10}) B->setEnabled(Kinds.CNCurves);
    // Fit is used here just when the count is one, which rules out a null fit. Otherwise the null
    // segment makes the count, smoothing and deviations read zero.
    const TCNCurveFitSegment* Segment = One ? Fit->First() : nullptr;
    ShowCNFitSegmentCount(ZtSpinEdit2, ZtSpinEdit3, Segment);
    ShowDeviation(Segment, Label3, Label4);
  }
  if (Review) {
    VisualisationGroup->show();
    VisualisationGroup->setEnabled(Fit != nullptr);
    // The fit's group, then the cloud, then the preview.
    PlaceAt(Segments > 1 ? SegmentsGroup : FitGroup, 1);
    // The positions are filled in rising order, so a later insertion does not push an earlier
    // group down. With several segments the result is caption, segments, cloud, preview, and then
    // the hidden groups.
    PlaceAt(CloudGroup, 2);
    PlaceAt(VisualisationGroup, 3);
  } else {
    PlaceAt(PlaneGroup, 1);
    PlaceAt(CurvesGroup, 2);
    PlaceAt(CloudGroup, 3);
  }
  ShowCNFitVisualisation(FVisualisationParts, *FCreator);
  CheckBox11->setEnabled(Review && Segments > 1);
  FUpdating = false;
  // Comes after the list has its final row, because the selected segment is found through it.
  UpdateSegmentControls();
  updateGeometry();
}

// Refreshes the kind buttons, count, smoothing and deviations of the selected segment. It also
// runs on its own after a row change or an edit, without rebuilding the list.
void TCNLeastSquaresIntersectionFrame::UpdateSegmentControls() {
  if (FCreator == nullptr) return;
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  // The list keeps its old lines when the fit drops to one segment, so a selected row alone does
  // not prove that the segment group is in use.
  TCNCurveFitSegment* Segment =
      FCreator->CurveFit() && FCreator->CurveFit()->Count() > 1 ? SelectedSegment() : nullptr;
  QWidget* const FitControls[] = {ZtSpinEdit5, ZtSpinEdit6, SpeedButton19};
  ShowCNFitSegmentKinds(FSegmentParts, Segment);
  if (Segment != nullptr) {
    // The summary is rewritten in place. Rebuilding the list instead would lose the selection that
    // this method works from.
    ListBox1->currentItem()->setText(QString::fromStdString(Segment->TextSummary()));
    const bool Fitted = Segment->SegmentType() == fsFit;
    for (QWidget* W : FitControls) W->setEnabled(Fitted);
    if (Fitted) {
      ShowCNFitSegmentCount(ZtSpinEdit5, ZtSpinEdit6, Segment);
      ShowDeviation(Segment, Label14, Label15);
    } else {
      ShowDeviation(nullptr, Label14, Label15);
    }
  } else {
    for (QWidget* W : FitControls) W->setEnabled(false);
    ShowDeviation(nullptr, Label14, Label15);
  }
  // Puts back the value found on entry, so a refresh inside a longer refill does not lift that
  // refill's guard.
  FUpdating = WasUpdating;
}

// Makes the panel available under its class name. The factory's cast gives null for an object of
// another type, which leaves the panel without a creator, and AOwner has to be a QWidget pointer
// because its cast is not checked.
void RegisterCNLeastSquaresIntersectionFrame() {
  RegisterEditFrameFactory("TCNLeastSquaresIntersectionFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCNLeastSquaresIntersectionFrame(
                                 dynamic_cast<TGeoCNLeastSquaresIntersection*>(&AObject), static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
