#pragma once
// Pieces shared by the side panels of the least-squares network curve fits (the fit of a picked
// curve and the fit of a plane's intersection): the panels' small spin and tool buttons, the
// deviation text and the top rows of the "Customise Fit Segments" group with its kind buttons.
#include <QCheckBox>
#include <QString>

#include <functional>
#include <utility>

#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/CNCurveFit.h"

class QButtonGroup;
class QGroupBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QObject;
class QToolButton;
class QWidget;

namespace hulvane {

// A spin edit from zero to AMax; a float spin shows APrecision decimals.
TZtSpinEdit* CNFitFrameSpin(QWidget* AParent, const char* AName, TZtSpinType AType, double AMax, double AStep,
                            int APrecision = 2);
// A text-only tool button; AExpanding lets it widen with its row.
QToolButton* CNFitFrameButton(QWidget* AParent, const char* AName, const char* ACaption, bool ACheckable = false,
                              bool AExpanding = false);
QString CNFitDeviationText(double AValue);

// The rows of a fit's control point count, smoothing, optimise button and maximum deviation.
struct TCNFitCountRows {
  QLabel* CountLabel = nullptr;
  TZtSpinEdit* Count = nullptr;
  QLabel* SmoothingLabel = nullptr;
  TZtSpinEdit* Smoothing = nullptr;
  QToolButton* Optimise = nullptr;
  QLabel* MaxDeviationLabel = nullptr;
  QLabel* MaxDeviation = nullptr;
};

// Fills rows ARow to ARow + 3 of AGrid with children of AGroup, the widgets named as given.
TCNFitCountRows BuildCNFitCountRows(QWidget* AGroup, QGridLayout* AGrid, int ARow, const char* ACountName,
                                    const char* ASmoothingName, const char* AOptimiseName, bool AExpandingButton);

// The segment at ARow of AFit, or null without a fit or for a row outside it.
TCNCurveFitSegment* CNFitSegmentAt(TCNCurveFit* AFit, int ARow);

// Shows ASegment's count range, count and smoothing; without a segment both read zero.
void ShowCNFitSegmentCount(TZtSpinEdit* ACount, TZtSpinEdit* ASmoothing, const TCNCurveFitSegment* ASegment);

// The widgets of the segments group's shared rows; the panels keep them in their own members.
struct TCNFitSegmentsParts {
  QListWidget* List = nullptr;
  QButtonGroup* KindButtons = nullptr;
  QToolButton* FitButton = nullptr;
  QToolButton* NoneButton = nullptr;
  QToolButton* BlendButton = nullptr;
  QToolButton* StraightButton = nullptr;
  QToolButton* RemoveButton = nullptr;
  QLabel* CountLabel = nullptr;
  TZtSpinEdit* Count = nullptr;
  QLabel* SmoothingLabel = nullptr;
  TZtSpinEdit* Smoothing = nullptr;
  QToolButton* Optimise = nullptr;
  QLabel* MaxDeviationLabel = nullptr;
  QLabel* MaxDeviation = nullptr;
};

// Fills rows 0 to 5 of AGrid (segment list, kind buttons, count, smoothing, optimise, maximum
// deviation) with children of AGroup; the panel adds its own rows below.
TCNFitSegmentsParts BuildCNFitSegmentsRows(QWidget* AGroup, QGridLayout* AGrid, bool AExpandingButtons);

// Shows ASegment's kind on the kind buttons (a fresh segment counts as fitted); without a segment
// every kind button is off and disabled.
// Sends a click on a kind button to AOnKind with that button's kind, for as long as AContext lives.
void ConnectCNFitSegmentKinds(const TCNFitSegmentsParts& AParts, QObject* AContext,
                              const std::function<void(TCNCurveFitSegmentType)>& AOnKind);

void ShowCNFitSegmentKinds(const TCNFitSegmentsParts& AParts, const TCNCurveFitSegment* ASegment);

// The "Visualisation" group: the deviation and curvature scales and the preview's check boxes.
struct TCNFitVisualisationParts {
  QGroupBox* Group = nullptr;
  TZtSpinEdit* DeviationScale = nullptr;
  TZtSpinEdit* CurvatureScale = nullptr;
  QCheckBox* Curvature = nullptr;
  QCheckBox* Deviation = nullptr;
  QCheckBox* ControlPoints = nullptr;
  QCheckBox* SamplePoints = nullptr;
  QCheckBox* SegmentOnly = nullptr;
};

TCNFitVisualisationParts BuildCNFitVisualisationGroup(QWidget* AParent);

// Hands the preview settings to the creator that ACreatorNow returns; it returns null while the
// panel fills its controls or has no creator, and the change is then dropped.
template <class TCreator>
void ConnectCNFitVisualisation(const TCNFitVisualisationParts& AParts, QObject* AContext,
                               const std::function<TCreator*()>& ACreatorNow) {
  const std::pair<QCheckBox*, void (TCreator::*)(bool)> Boxes[] = {
      {AParts.Curvature, &TCreator::SetDrawCurvature},         {AParts.Deviation, &TCreator::SetDrawDeviation},
      {AParts.ControlPoints, &TCreator::SetDrawControlPoints}, {AParts.SamplePoints, &TCreator::SetDrawSamplePoints},
      {AParts.SegmentOnly, &TCreator::SetDrawSegmentOnly}};
  for (const auto& [Box, Setter] : Boxes)
    QObject::connect(Box, &QCheckBox::clicked, AContext, [ACreatorNow, Set = Setter](bool On) {
      if (TCreator* Creator = ACreatorNow()) (Creator->*Set)(On);
    });
  TZtSpinEdit* Curvature = AParts.CurvatureScale;
  Curvature->OnChange = [ACreatorNow, Curvature](QObject*) {
    if (TCreator* Creator = ACreatorNow()) Creator->SetCurvatureScale(Curvature->Value());
  };
  TZtSpinEdit* Deviation = AParts.DeviationScale;
  Deviation->OnChange = [ACreatorNow, Deviation](QObject*) {
    if (TCreator* Creator = ACreatorNow()) Creator->SetDeviationScale(Deviation->Value());
  };
}

// Shows ACreator's preview settings; the caller enables "Show only Selected Segment" itself.
template <class TCreator>
void ShowCNFitVisualisation(const TCNFitVisualisationParts& AParts, const TCreator& ACreator) {
  AParts.Curvature->setChecked(ACreator.DrawCurvature());
  AParts.Deviation->setChecked(ACreator.DrawDeviation());
  AParts.ControlPoints->setChecked(ACreator.DrawControlPoints());
  AParts.SamplePoints->setChecked(ACreator.DrawSamplePoints());
  AParts.SegmentOnly->setChecked(ACreator.DrawSegmentOnly());
  AParts.DeviationScale->SetValue(ACreator.DeviationScale());
  AParts.CurvatureScale->SetValue(ACreator.CurvatureScale());
}

} // namespace hulvane
