#pragma once
// The small modal dialog that asks for one position or a sequence of positions along an axis: a
// single Start, or Start, End and Step, or (when the caller gives the extent of the geometry) a
// Step alone that is spread across the extent. The window is built for each showing and freed
// afterwards; what the three texts come to is decided by the plain rules of drawings/RangeInput.h.
#include <string>

#include "drawings/RangeInput.h"

class QLabel;
class QPushButton;

namespace hulvane {

class TSimpleDialogWindow;
class TZtEdit;

class TRangeDialog {
public:
  TRangeDialog() = default;

  // Each shows the window modally and answers true exactly when it was closed with OK. Without
  // limits there is no extent; a caption given is kept for the next showing.
  bool Execute();
  bool Execute(const std::string& ACaption);
  bool Execute(double AMin, double AMax);
  bool Execute(const std::string& ACaption, double AMin, double AMax);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  bool HasRange() const { return FHasRange; }
  double MinRange() const { return FMinRange; }
  double MaxRange() const { return FMaxRange; }
  // The last classification's values (kept until the next one, also when cancelled).
  double StartValue() const { return FStartValue; }
  double EndValue() const { return FEndValue; }
  double StepValue() const { return FStepValue; }
  TRangeOption Option() const { return FOption; }

  // The window and its controls while it is shown; nullptr otherwise.
  TSimpleDialogWindow* RangeForm() const { return FRangeForm; }
  TZtEdit* StartEdit() const { return FStartEdit; }
  TZtEdit* EndEdit() const { return FEndEdit; }
  TZtEdit* StepEdit() const { return FStepEdit; }
  QPushButton* OkButton() const { return FOkButton; }

private:
  bool Run();
  // A value committed in one of the edits: classify again and move the focus on.
  void EditChanged(TZtEdit* AEdit);
  void UpdateOption();
  void Classified(const TRangeClassification& AClassification);
  TRangeExtent Extent() const { return {FHasRange, FMinRange, FMaxRange}; }

  bool FHasRange = false;
  double FMinRange = 0, FMaxRange = 0;
  TSimpleDialogWindow* FRangeForm = nullptr;
  QPushButton* FOkButton = nullptr;
  TZtEdit* FStartEdit = nullptr;
  TZtEdit* FEndEdit = nullptr;
  TZtEdit* FStepEdit = nullptr;
  std::string FCaption = "Define Range";
  double FStartValue = 0, FEndValue = 0, FStepValue = 0;
  TRangeOption FOption = roInvalid;
};

} // namespace hulvane
