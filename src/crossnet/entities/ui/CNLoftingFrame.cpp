/*
 * Builds and runs the edit panel of a lofting. The constructor creates the controls and connects
 * their handlers, and UpdateFrame copies the state of the entity into them. Changes to stations
 * and sequences go through Edit, which wraps them in undo, regeneration and redraw, while removing
 * a curve or choosing the split curve calls the entity directly. FUpdating marks a refresh in
 * progress, and handlers that store a control's value do nothing while it is set. FEntity becomes
 * null once ReleaseObject has been called, so code that runs later has to test it first.
 */
#include "crossnet/entities/ui/CNLoftingFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtSpin.h"
#include "crossnet/network/CrossnetCurve.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// Station groups in frame order: sections, waterlines, buttocks.
constexpr TCNLoftPlaneType LoftingFramePlanes[3] = {lpX, lpZ, lpY};
// Stage 1's plane buttons in frame order.
constexpr TCNLoftPlaneType LoftingFrameStage1Planes[3] = {lpX, lpZ, lpY};

// Supplies both the stage 2 button captions and the "Interpolate ..." captions, so a plane reads
// the same in each of them.
QString LoftingFramePlaneName(TCNLoftPlaneType APlane) {
  return QString::fromStdString(LoftPlaneTypeToString(APlane));
}

} // namespace

// The order of the building calls is the order of the groups on screen. UpdateFrame has to come
// last because it writes to the controls of each group. With a null entity it returns at once and
// the panel stays unfilled.
TCNLoftingFrame::TCNLoftingFrame(TGeoCNLofting* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CNLoftingFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->setSpacing(2);
  Header = AddEntityCaptionRow(this, Layout);
  Header->setText("Crossnet Lofting");

  NameGroup = new QGroupBox("Name and Color", this);
  FillNameColorGroup(NameGroup, NameEdit, ColorPanel, "NameEdit", "ColorPanel");
  Layout->addWidget(NameGroup);
  // The lambda looks the entity up at the time of the call, so it sees a refresh in progress or a
  // released entity, which a pointer copied here would not.
  ConnectNameColorGroup(NameEdit, ColorPanel, [this]() -> TGeometry* { return EditedEntity(); });

  CurvesGroup = new QGroupBox("Design Curves", this);
  auto* CurvesLayout = new QGridLayout(CurvesGroup);
  CurveList = new QListWidget(CurvesGroup);
  CurveList->setObjectName("CurveList");
  CurveList->setSelectionMode(QAbstractItemView::SingleSelection);
  CurveList->setMaximumHeight(56);
  RemoveButton = new QPushButton("Remove", CurvesGroup);
  RemoveButton->setObjectName("RemoveButton");
  RemoveButton->setEnabled(false);
  auto* SplitLabel = new QLabel("Fwd / Aft Sequence Split Curve:", CurvesGroup);
  SplitCurveBox = new QComboBox(CurvesGroup);
  SplitCurveBox->setObjectName("SplitCurveBox");
  CurvesLayout->setVerticalSpacing(2);
  CurvesLayout->addWidget(CurveList, 0, 0, 2, 1);
  CurvesLayout->addWidget(RemoveButton, 0, 1, Qt::AlignTop);
  CurvesLayout->addWidget(SplitLabel, 2, 0, 1, 2);
  CurvesLayout->addWidget(SplitCurveBox, 3, 0, 1, 2);
  CurvesLayout->setColumnStretch(0, 1);
  Layout->addWidget(CurvesGroup);
  // A click on an item comes from the user, so refilling the list does not run this handler;
  // UpdateFrame sets the button itself.
  connect(CurveList, &QListWidget::itemClicked, this,
          [this] { RemoveButton->setEnabled(CurveList->currentRow() >= 0); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr || CurveList->currentItem() == nullptr) return;
    // The curve is identified by the name shown in the list. The text is copied into a string
    // before the call, so it stays valid even if the list is refilled during the deletion.
    FEntity->DeleteCurve(CurveList->currentItem()->text().toStdString());
  });
  // Qt emits activated for a choice by the user and not for setCurrentIndex, so selecting the
  // current entry in UpdateFrame does not come back here.
  connect(SplitCurveBox, qOverload<int>(&QComboBox::activated), this, [this](int AIndex) {
    if (FUpdating || FEntity == nullptr) return;
    // Entry 0 means no split curve, whatever node is stored with it.
    if (AIndex == 0) {
      FEntity->SetSplitCurve(nullptr);
      return;
    }
    // UpdateFrame stored a TCNNode pointer as void*, so it has to be cast back to exactly that
    // type before dynamic_cast can look for a curve. An entry that holds no curve leaves the split
    // as it is.
    auto* Node = static_cast<TCNNode*>(SplitCurveBox->itemData(AIndex).value<void*>());
    if (auto* Curve = dynamic_cast<TCNCurve*>(Node)) FEntity->SetSplitCurve(Curve);
  });

  BuildStationGroup(0, "Section Lofting Intersections");
  BuildStationGroup(1, "Waterlines Lofting Intersections");
  BuildStationGroup(2, "Buttocks Lofting Intersections");
  for (const TStationGroup& G : Stations) Layout->addWidget(G.Group);
  BuildSequenceGroup(0, "Lofting Sequence");
  BuildSequenceGroup(1, "Aft End Lofting Sequence");
  Layout->addWidget(Sequences[0].Group);
  Layout->addWidget(Sequences[1].Group);

  DisplayGroup = new QGroupBox("Display", this);
  auto* DisplayLayout = new QGridLayout(DisplayGroup);
  DisplayLayout->setVerticalSpacing(0);
  DisplayLayout->setContentsMargins(6, 2, 6, 2);
  // The frame is itself a TCNLoftViewBoxes, so the helper receives the frame as the holder of the
  // boxes.
  BuildCNLoftViewBoxes(DisplayGroup, DisplayLayout, *this);
  Layout->addWidget(DisplayGroup);
  Layout->addStretch();
  ConnectCNLoftViewBoxes(this, *this, [this] { return EditedEntity(); });
  UpdateFrame();
}

// Tells the entity that this frame is going away. After ReleaseObject the pointer is null and the
// entity, which may no longer exist, is not touched.
TCNLoftingFrame::~TCNLoftingFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Dereferences FEntity without a test, so callers must have made sure it is set: UpdateFrame
// checks it before UpdateSequence, and the handlers call this from inside Edit. Index 0 is the
// forward sequence, any other index the aft one.
TCNLoftSequence& TCNLoftingFrame::Sequence(int AIndex) const {
  return AIndex == 0 ? FEntity->Lofting().FwdSequence() : FEntity->Lofting().AftSequence();
}

// Returns null during a refresh as well as after release, so the shared helpers that get the
// entity through this method need a single null test for both cases.
TGeoCNLoftSurface* TCNLoftingFrame::EditedEntity() const { return FUpdating ? nullptr : FEntity; }

// ModifyUndo comes before AChange because the undo step needs the state from before the edit, and
// GeometryChange comes before Redraw so that the views show the new shape. AChange runs before
// Edit returns, which is why callers can capture their locals by reference.
template <typename F>
void TCNLoftingFrame::Edit(F&& AChange) {
  if (FUpdating || FEntity == nullptr) return;
  FEntity->ModifyUndo();
  AChange(FEntity->Lofting());
  FEntity->GeometryChange(true);
  FEntity->Redraw();
}

void TCNLoftingFrame::BuildStationGroup(int AIndex, const char* ACaption) {
  TStationGroup& G = Stations[AIndex];
  G.Group = new QGroupBox(ACaption, this);
  G.Group->setObjectName(QString("StationGroup%1").arg(AIndex));
  auto* Grid = new QGridLayout(G.Group);
  Grid->setVerticalSpacing(2);
  Grid->setContentsMargins(6, 4, 6, 4);
  BuildCNLoftStationControls(G.Group, Grid, G);
  // The shared controls know a group by its index, and the second lambda turns that index into a
  // plane: group 1, the waterlines, edits Intersects(lpZ). AIndex has to follow the order of
  // LoftingFramePlanes.
  ConnectCNLoftStationControls(
      this, G, AIndex, [this] { return EditedEntity(); },
      [this](int I, const std::function<void(TCNLoftIntersections&)>& AChange) {
        Edit([&](TCNLofting& L) { AChange(L.Intersects(LoftingFramePlanes[I])); });
      });
}

// Creates the controls of one end without values; UpdateSequence fills them. Row counts the grid
// rows: stage 1 takes rows 0 and 1, stage 2 rows 2 to 5 and stage 3 rows 6 to 9.
void TCNLoftingFrame::BuildSequenceGroup(int AIndex, const char* ACaption) {
  TSequenceGroup& G = Sequences[AIndex];
  G.Group = new QGroupBox(ACaption, this);
  G.Group->setObjectName(AIndex == 0 ? "ForwardSequenceGroup" : "AftSequenceGroup");
  auto* Grid = new QGridLayout(G.Group);
  Grid->setVerticalSpacing(0);
  Grid->setContentsMargins(6, 2, 6, 2);
  int Row = 0;
  G.Stage1 = new QCheckBox("First Stage Loft Direction", G.Group);
  Grid->addWidget(G.Stage1, Row++, 0, 1, 3);
  // Radio buttons with the same parent exclude each other by default. The buttons of both stages
  // have G.Group as parent, so without a QButtonGroup per stage, choosing a plane for stage 2
  // would clear the choice of stage 1.
  auto* Planes1 = new QButtonGroup(G.Group);
  const char* const Captions1[3] = {"Sections", "Waterlines", "Buttocks"};
  for (int I = 0; I < 3; ++I) {
    G.Stage1Planes[I] = new QRadioButton(Captions1[I], G.Group);
    Planes1->addButton(G.Stage1Planes[I]);
    Grid->addWidget(G.Stage1Planes[I], Row, I);
    connect(G.Stage1Planes[I], &QRadioButton::clicked, this, [this, AIndex, I] {
      Edit([&](TCNLofting&) { Sequence(AIndex).Stage1().SetPlane(LoftingFrameStage1Planes[I]); });
    });
  }
  ++Row;
  G.Stage2 = new QCheckBox("Second Stage Loft Direction", G.Group);
  Grid->addWidget(G.Stage2, Row++, 0, 1, 3);
  auto* Planes2 = new QButtonGroup(G.Group);
  for (int I = 0; I < 2; ++I) {
    // Created without a caption, since the two planes offered depend on the plane of stage 1.
    // UpdateSequence sets the caption and the tag.
    G.Stage2Planes[I] = new QRadioButton(G.Group);
    Planes2->addButton(G.Stage2Planes[I]);
    Grid->addWidget(G.Stage2Planes[I], Row, I);
    connect(G.Stage2Planes[I], &QRadioButton::clicked, this, [this, AIndex, I] {
      // The plane is read from the tag at the time of the click, because the same button can stand
      // for another plane after stage 1 has changed.
      const auto Plane = static_cast<TCNLoftPlaneType>(Sequences[AIndex].Stage2Planes[I]->property("tag").toInt());
      Edit([&](TCNLofting&) { Sequence(AIndex).Stage2().SetPlane(Plane); });
    });
  }
  ++Row;
  G.Stage2Control = new QCheckBox("Interpolate Control Curves", G.Group);
  G.Stage2Stage1 = new QCheckBox(G.Group);
  Grid->addWidget(G.Stage2Control, Row++, 0, 1, 3);
  Grid->addWidget(G.Stage2Stage1, Row++, 0, 1, 3);
  G.Stage3 = new QCheckBox("Third Stage Loft Direction", G.Group);
  Grid->addWidget(G.Stage3, Row++, 0, 1, 3);
  G.Stage3Control = new QCheckBox("Interpolate Control Curves", G.Group);
  G.Stage3Stage1 = new QCheckBox(G.Group);
  G.Stage3Stage2 = new QCheckBox(G.Group);
  Grid->addWidget(G.Stage3Control, Row++, 0, 1, 3);
  Grid->addWidget(G.Stage3Stage1, Row++, 0, 1, 3);
  Grid->addWidget(G.Stage3Stage2, Row++, 0, 1, 3);
  // The settings of a stage stand indented under its switch.
  for (QWidget* W : {static_cast<QWidget*>(G.Stage2Control), static_cast<QWidget*>(G.Stage2Stage1),
                     static_cast<QWidget*>(G.Stage3Control), static_cast<QWidget*>(G.Stage3Stage1),
                     static_cast<QWidget*>(G.Stage3Stage2)})
    W->setStyleSheet("margin-left: 18px");
  // Connects a box to one setter of the sequence. The value is read before Edit starts, so a
  // refresh of the boxes during the edit cannot change what is stored.
  auto Flag = [this, AIndex](QCheckBox* ABox, auto ASetter) {
    connect(ABox, &QCheckBox::clicked, this, [this, AIndex, ABox, ASetter] {
      const bool Value = ABox->isChecked();
      Edit([&](TCNLofting&) { ASetter(Sequence(AIndex), Value); });
    });
  };
  Flag(G.Stage1, [](TCNLoftSequence& Q, bool V) { Q.Stage1().SetGenerateStage1Curves(V); });
  Flag(G.Stage2, [](TCNLoftSequence& Q, bool V) { Q.Stage2().SetGenerateStage2Curves(V); });
  Flag(G.Stage2Control, [](TCNLoftSequence& Q, bool V) { Q.Stage2().SetInterpolateControlCurves(V); });
  Flag(G.Stage2Stage1, [](TCNLoftSequence& Q, bool V) { Q.Stage2().SetInterpolateStage1Curves(V); });
  Flag(G.Stage3, [](TCNLoftSequence& Q, bool V) { Q.Stage3().SetGenerateStage3Curves(V); });
  Flag(G.Stage3Control, [](TCNLoftSequence& Q, bool V) { Q.Stage3().SetInterpolateControlCurves(V); });
  Flag(G.Stage3Stage1, [](TCNLoftSequence& Q, bool V) { Q.Stage3().SetInterpolateStage1Curves(V); });
  Flag(G.Stage3Stage2, [](TCNLoftSequence& Q, bool V) { Q.Stage3().SetInterpolateStage2Curves(V); });
}

void TCNLoftingFrame::UpdateSequence(int AIndex) {
  TSequenceGroup& G = Sequences[AIndex];
  TCNLoftSequence& Q = Sequence(AIndex);
  // Each stage counts as active only if the stages before it are active too. With stage 1 off and
  // the flag of stage 2 on, S1, S2 and S3 are all false, yet the stored flag of stage 2 is kept
  // and still passed to its box.
  const bool S1 = Q.Stage1().GenerateStage1Curves();
  const bool S2 = S1 && Q.Stage2().GenerateStage2Curves();
  const bool S3 = S2 && Q.Stage3().GenerateStage3Curves();
  const TCNLoftPlaneType P1 = Q.Stage1().Plane();
  const TCNLoftPlaneType P2 = Q.Stage2().Plane();
  G.Stage1->setChecked(Q.Stage1().GenerateStage1Curves());
  for (int I = 0; I < 3; ++I) {
    G.Stage1Planes[I]->setChecked(LoftingFrameStage1Planes[I] == P1);
    G.Stage1Planes[I]->setEnabled(S1);
  }
  CNLoftFrameCheck(G.Stage2, Q.Stage2().GenerateStage2Curves(), S1);
  int Button = 0;
  // Hands the two planes other than P1 to the two buttons. With P1 = lpX the buttons become lpY
  // and lpZ, with P1 = lpZ they become lpX and lpY. The test on Button keeps the index inside the
  // array of two should P1 match none of the three.
  for (TCNLoftPlaneType P : {lpX, lpY, lpZ}) {
    if (P == P1 || Button > 1) continue;
    QRadioButton* R = G.Stage2Planes[Button++];
    R->setText(LoftingFramePlaneName(P));
    R->setProperty("tag", static_cast<int>(P));
    R->setChecked(P == P2);
    R->setEnabled(S2);
  }
  CNLoftFrameCheck(G.Stage2Control, Q.Stage2().InterpolateControlCurves(), S2);
  G.Stage2Stage1->setText("Interpolate " + LoftingFramePlaneName(P1));
  CNLoftFrameCheck(G.Stage2Stage1, Q.Stage2().InterpolateStage1Curves(), S2);
  CNLoftFrameCheck(G.Stage3, Q.Stage3().GenerateStage3Curves(), S2);
  CNLoftFrameCheck(G.Stage3Control, Q.Stage3().InterpolateControlCurves(), S3);
  G.Stage3Stage1->setText("Interpolate " + LoftingFramePlaneName(P1));
  CNLoftFrameCheck(G.Stage3Stage1, Q.Stage3().InterpolateStage1Curves(), S3);
  G.Stage3Stage2->setText("Interpolate " + LoftingFramePlaneName(P2));
  CNLoftFrameCheck(G.Stage3Stage2, Q.Stage3().InterpolateStage2Curves(), S3);
}

// FUpdating stays set from here to the last line, and there is no return in between; an early
// return added later would have to reset it, or the panel would ignore further edits.
void TCNLoftingFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  TCNLofting& Loft = FEntity->Lofting();
  if (NameEdit->text().toStdString() != FEntity->GetName())
    NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  ColorPanel->SetColor(FEntity->Color());

  CurveList->clear();
  for (int I = 0; I < Loft.Curves().Count(); ++I)
    CurveList->addItem(QString::fromStdString(Loft.Curves().GetReference(I)->Name()));
  // Clearing the list has dropped the current row, so a refresh normally turns the button off
  // until an item is clicked again.
  RemoveButton->setEnabled(CurveList->currentRow() >= 0);
  for (int I = 0; I < 3; ++I)
    UpdateCNLoftStationControls(Stations[I], Loft.Intersects(LoftingFramePlanes[I]), CNLoftFrameContours(FEntity, I));

  std::vector<std::pair<std::string, TCNNode*>> Items;
  Loft.EnumerateSplitCurves(Items);
  SplitCurveBox->clear();
  // Position 0, no split, is kept if there is no split curve, fewer than two entries, or no entry
  // for the curve. With three entries and the split curve at position 2, Current becomes 2.
  int Current = 0;
  TCNCurve* Split = Loft.SplitCurve();
  for (size_t I = 0; I < Items.size(); ++I) {
    SplitCurveBox->addItem(QString::fromStdString(Items[I].first), QVariant::fromValue<void*>(Items[I].second));
    if (Items.size() >= 2 && Split != nullptr && Items[I].second == Split) Current = static_cast<int>(I);
  }
  SplitCurveBox->setCurrentIndex(Current);

  UpdateSequence(0);
  UpdateSequence(1);
  // The split curve decides whether the loft has two ends. The aft group is filled even while
  // hidden, so it is up to date when a split makes it visible.
  const bool HasSplit = Split != nullptr;
  Sequences[0].Group->setTitle(HasSplit ? "Forward End Lofting Sequence" : "Lofting Sequence");
  Sequences[1].Group->setVisible(HasSplit);

  UpdateCNLoftViewBoxes(*this, *FEntity);
  FUpdating = false;
}

// Has to run before a frame can be created under this name. An object of another type makes
// dynamic_cast return null, which gives a frame without an entity. AOwner must have been a QWidget
// pointer when it was turned into void*.
void RegisterCNLoftingFrame() {
  RegisterEditFrameFactory("TCNLoftingFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCNLoftingFrame(dynamic_cast<TGeoCNLofting*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
