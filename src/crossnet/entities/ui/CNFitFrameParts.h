#pragma once
// Pieces shared by the side panels of the least-squares network curve fits (the fit of a picked
// curve and the fit of a plane's intersection): the panels' small spin and tool buttons, the
// deviation text and the top rows of the "Customise Fit Segments" group with its kind buttons.
#include <QString>

#include <functional>

#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/CNCurveFit.h"

class QButtonGroup;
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

} // namespace hulvane
