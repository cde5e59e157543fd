/*
 * Supplies the building blocks for panels that edit a curve fit: functions that create groups of
 * controls and return them in plain structs, and functions that later fill or connect those
 * controls. The count rows are built by one function and reused inside the segment rows. A panel
 * builds first, then connects the kind buttons, and calls the Show functions when another segment
 * is chosen. Those accept a null segment, which CNFitSegmentAt returns for a row that has none.
 * The widgets belong to the Qt parent passed in; the structs only point to them.
 */
#include "crossnet/entities/ui/CNFitFrameParts.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include <array>
#include <utility>

#include "foundation/Formatting.h"

namespace hulvane {

// The lower limit is fixed at 0 and AMax is the upper one. APrecision is applied only to spFloat,
// so integer callers can leave it out.
TZtSpinEdit* CNFitFrameSpin(QWidget* AParent, const char* AName, TZtSpinType AType, double AMax, double AStep,
                            int APrecision) {
  auto* Spin = new TZtSpinEdit(AParent);
  Spin->setObjectName(AName);
  Spin->SetSpinType(AType);
  Spin->SetIncrement(AStep);
  Spin->SetMinValue(0);
  Spin->SetMaxValue(AMax);
  if (AType == spFloat) Spin->SetPrecision(APrecision);
  Spin->SetEnableButtons(true);
  return Spin;
}

// AExpanding lets the button grow sideways to fill its row while the height stays fixed; without
// it the tool button's default size policy remains.
QToolButton* CNFitFrameButton(QWidget* AParent, const char* AName, const char* ACaption, bool ACheckable,
                              bool AExpanding) {
  auto* Button = new QToolButton(AParent);
  Button->setObjectName(AName);
  Button->setText(ACaption);
  Button->setCheckable(ACheckable);
  Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (AExpanding) Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return Button;
}

// Three decimals, matching the "0.000" the deviation label starts with: 0.01234 reads "0.012".
QString CNFitDeviationText(double AValue) { return QString::fromStdString(Format("%0.3f", AValue)); }

// Uses grid rows 0 to 5: the list on 0, the kind buttons on 1 and the four count rows from 2.
// Further rows of the caller belong at 6 or below.
TCNFitSegmentsParts BuildCNFitSegmentsRows(QWidget* AGroup, QGridLayout* AGrid, bool AExpandingButtons) {
  TCNFitSegmentsParts P;
  P.List = new QListWidget(AGroup);
  P.List->setObjectName("ListBox1");
  P.List->setMinimumHeight(90);
  AGrid->addWidget(P.List, 0, 0, 1, 2);
  auto* Kinds = new QHBoxLayout;
  P.KindButtons = new QButtonGroup(AGroup);
  // Pressing one kind releases the others, Remove included, so the buttons act as a single choice.
  P.KindButtons->setExclusive(true);
  P.FitButton = CNFitFrameButton(AGroup, "SpeedButton20", "Fit", true, AExpandingButtons);
  P.NoneButton = CNFitFrameButton(AGroup, "SpeedButton21", "None", true, AExpandingButtons);
  P.BlendButton = CNFitFrameButton(AGroup, "SpeedButton22", "Blend", true, AExpandingButtons);
  P.StraightButton = CNFitFrameButton(AGroup, "SpeedButton23", "Straight", true, AExpandingButtons);
  P.RemoveButton = CNFitFrameButton(AGroup, "SpeedButton15", "Remove", true, AExpandingButtons);
  for (QToolButton* B : {P.FitButton, P.NoneButton, P.BlendButton, P.StraightButton, P.RemoveButton}) {
    P.KindButtons->addButton(B);
    Kinds->addWidget(B);
  }
  AGrid->addLayout(Kinds, 1, 0, 1, 2);
  const TCNFitCountRows Rows =
      BuildCNFitCountRows(AGroup, AGrid, 2, "ZtSpinEdit5", "ZtSpinEdit6", "SpeedButton19", AExpandingButtons);
  // The count rows come back in their own struct and are copied over one by one; a field added
  // there must be copied here too if segment panels need it.
  P.CountLabel = Rows.CountLabel;
  P.Count = Rows.Count;
  P.SmoothingLabel = Rows.SmoothingLabel;
  P.Smoothing = Rows.Smoothing;
  P.Optimise = Rows.Optimise;
  P.MaxDeviationLabel = Rows.MaxDeviationLabel;
  P.MaxDeviation = Rows.MaxDeviation;
  return P;
}

// Takes four rows starting at ARow, with labels in column 0 and fields in column 1. The object
// names are parameters so that the same rows can appear under different names.
TCNFitCountRows BuildCNFitCountRows(QWidget* AGroup, QGridLayout* AGrid, int ARow, const char* ACountName,
                                    const char* ASmoothingName, const char* AOptimiseName, bool AExpandingButton) {
  TCNFitCountRows R;
  R.CountLabel = new QLabel("Control Points:", AGroup);
  AGrid->addWidget(R.CountLabel, ARow, 0);
  // The limit of 30 is only a starting value where segments are edited: ShowCNFitSegmentCount
  // replaces both limits with the segment's own.
  R.Count = CNFitFrameSpin(AGroup, ACountName, spInteger, 30, 1);
  AGrid->addWidget(R.Count, ARow, 1);
  R.SmoothingLabel = new QLabel("Smoothing [0.0-1.0]:", AGroup);
  AGrid->addWidget(R.SmoothingLabel, ARow + 1, 0);
  R.Smoothing = CNFitFrameSpin(AGroup, ASmoothingName, spFloat, 1, 0.01, 3);
  AGrid->addWidget(R.Smoothing, ARow + 1, 1);
  R.Optimise = CNFitFrameButton(AGroup, AOptimiseName, "Optimise", false, AExpandingButton);
  AGrid->addWidget(R.Optimise, ARow + 2, 1);
  R.MaxDeviationLabel = new QLabel("Max Deviation:", AGroup);
  AGrid->addWidget(R.MaxDeviationLabel, ARow + 3, 0);
  R.MaxDeviation = new QLabel("0.000", AGroup);
  AGrid->addWidget(R.MaxDeviation, ARow + 3, 1);
  return R;
}

// Turns a list row into a segment and gives null for a missing fit or a row outside it. With three
// segments, rows 0 to 2 are valid, while 3 and the -1 a list reports without a current row give
// null.
TCNCurveFitSegment* CNFitSegmentAt(TCNCurveFit* AFit, int ARow) {
  if (AFit == nullptr || ARow < 0 || ARow >= AFit->Count()) return nullptr;
  return AFit->GetSegment(ARow);
}

void ShowCNFitSegmentCount(TZtSpinEdit* ACount, TZtSpinEdit* ASmoothing, const TCNCurveFitSegment* ASegment) {
  if (ASegment == nullptr) {
    ACount->SetValueI(0);
    ASmoothing->SetValue(0);
    return;
  }
  // The limits go in before the value, so the count is set against this segment's range and not
  // the range of the one shown before.
  ACount->SetMinValue(ASegment->MinCount());
  ACount->SetMaxValue(ASegment->MaxCount());
  ACount->SetValueI(ASegment->FitCount());
  ASmoothing->SetValue(ASegment->Smoothing());
}

// The group gets its parent here but is not added to a layout, and its controls are not connected;
// both are left to the caller.
TCNFitVisualisationParts BuildCNFitVisualisationGroup(QWidget* AParent) {
  TCNFitVisualisationParts P;
  P.Group = new QGroupBox("Visualisation", AParent);
  auto* G = new QGridLayout(P.Group);
  G->addWidget(new QLabel("Deviation Scale:", P.Group), 0, 0);
  P.DeviationScale = CNFitFrameSpin(P.Group, "ZtSpinEdit4", spFloat, 100, 1);
  G->addWidget(P.DeviationScale, 0, 1);
  G->addWidget(new QLabel("Curvature Scale:", P.Group), 1, 0);
  P.CurvatureScale = CNFitFrameSpin(P.Group, "ZtSpinEdit1", spFloat, 100, 0.1);
  G->addWidget(P.CurvatureScale, 1, 1);
  P.Curvature = new QCheckBox("Show Curvature", P.Group);
  P.Deviation = new QCheckBox("Show Deviation", P.Group);
  P.ControlPoints = new QCheckBox("Show Control Points", P.Group);
  P.SamplePoints = new QCheckBox("Show Sample Points", P.Group);
  P.SegmentOnly = new QCheckBox("Show only Selected Segment", P.Group);
  // Rows 0 and 1 hold the two scales, so the five boxes take rows 2 to 6 across both columns.
  int Row = 2;
  for (QCheckBox* B : {P.Curvature, P.Deviation, P.ControlPoints, P.SamplePoints, P.SegmentOnly})
    G->addWidget(B, Row++, 0, 1, 2);
  return P;
}

namespace {

using TCNFitKindButtons = std::array<std::pair<QToolButton*, TCNCurveFitSegmentType>, 5>;

// The single place that pairs buttons with segment types. Connecting and showing both go through
// it, so a press and the displayed state cannot disagree about a button's meaning.
TCNFitKindButtons CNFitKindButtons(const TCNFitSegmentsParts& AParts) {
  return {{{AParts.FitButton, fsFit},
           {AParts.NoneButton, fsNone},
           {AParts.BlendButton, fsBlend},
           {AParts.StraightButton, fsStraight},
           {AParts.RemoveButton, fsRemove}}};
}

} // namespace

void ConnectCNFitSegmentKinds(const TCNFitSegmentsParts& AParts, QObject* AContext,
                              const std::function<void(TCNCurveFitSegmentType)>& AOnKind) {
  // Each connection holds its own copy of AOnKind, so the caller's function object need not
  // outlive this call, and it ends when AContext is destroyed. Only clicked is used, which
  // setChecked does not emit, so ShowCNFitSegmentKinds never triggers AOnKind.
  for (const auto& [Button, Kind] : CNFitKindButtons(AParts))
    QObject::connect(Button, &QToolButton::clicked, AContext, [AOnKind, K = Kind] { AOnKind(K); });
}

void ShowCNFitSegmentKinds(const TCNFitSegmentsParts& AParts, const TCNCurveFitSegment* ASegment) {
  const TCNFitKindButtons KindOf = CNFitKindButtons(AParts);
  // An exclusive group cannot show no button down; it is lifted while the buttons are set.
  AParts.KindButtons->setExclusive(false);
  // Without a segment the set is empty, and the loop leaves all five buttons disabled and up.
  const TCNCurveFitSegmentTypes Options = ASegment != nullptr ? ASegment->FitOptions() : TCNCurveFitSegmentTypes();
  for (const auto& [Button, Kind] : KindOf) {
    Button->setEnabled(ASegment != nullptr && Options.Contains(Kind));
    // An fsUninitialised segment has no button of its own and is shown as Fit. A segment of type
    // fsNone that allows only fsFit and fsNone has None down, Fit enabled and the other three
    // disabled.
    Button->setChecked(ASegment != nullptr && (ASegment->SegmentType() == Kind ||
                                               (Kind == fsFit && ASegment->SegmentType() == fsUninitialised)));
  }
  // Turned back on after the loop so that the next press again releases the other buttons.
  AParts.KindButtons->setExclusive(true);
}

} // namespace hulvane
