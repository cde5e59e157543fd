#include "drawings/ui/ZtRangeDialog.h"

#include <algorithm>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "controls/ui/SimpleForm.h"
#include "controls/ui/ZtSpin.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// The code-built window of one showing: a fixed dialog border centred on the screen.
class TRangeForm : public TSimpleDlg {
public:
  void SetClientSize(int Width, int Height) { SetOuterSize(Width + SimpleFrameWidth, Height + SimpleFrameHeight); }
};

// What the rules read from an edit: its text once committed; a typed text not yet committed is no
// value (and not empty either).
std::string CommittedText(const TZtEdit* AEdit) {
  const std::string Text = AEdit->text().toStdString();
  return AEdit->Changed() && !Text.empty() ? std::string("\x01") : Text;
}

} // namespace

bool TRangeDialog::Execute() { return Run(); }

bool TRangeDialog::Execute(const std::string& ACaption) {
  FCaption = ACaption;
  FHasRange = false;
  FMinRange = FMaxRange = 0;
  return Run();
}

bool TRangeDialog::Execute(double AMin, double AMax) {
  FHasRange = true;
  FMinRange = AMin;
  FMaxRange = AMax;
  return Run();
}

bool TRangeDialog::Execute(const std::string& ACaption, double AMin, double AMax) {
  FCaption = ACaption;
  return Execute(AMin, AMax);
}

bool TRangeDialog::Run() {
  TRangeForm Dialog;
  TSimpleDialogWindow* F = Dialog.Form();
  FRangeForm = F;
  F->setObjectName("RangeForm");
  F->setWindowTitle(QString::fromStdString(FCaption));
  Dialog.SetClientSize(312, FHasRange ? 159 : 142);

  auto* Group = new QGroupBox(" Range Parameters ", F);
  Group->setObjectName("GroupBox1");
  Group->setGeometry(8, 8, 217, 109);
  const auto MakeLabel = [](QWidget* AParent, const char* AName, const char* AText, int ALeft, int ATop, int AWidth) {
    auto* Label = new QLabel(AText, AParent);
    Label->setObjectName(AName);
    // A desktop font wider than the layout's keeps the whole text.
    Label->setGeometry(ALeft, ATop, std::max(AWidth, Label->sizeHint().width()), 13);
    return Label;
  };
  MakeLabel(Group, "Label1", "Start:", 16, 23, 28);
  MakeLabel(Group, "Label2", "End:", 16, 50, 22);
  MakeLabel(Group, "Label3", "Step:", 16, 77, 26);
  const auto MakeEdit = [&](const char* AName, int ATop) {
    auto* Edit = new TZtEdit(Group);
    Edit->setObjectName(AName);
    Edit->setGeometry(64, ATop, 137, 21);
    Edit->SetFormat(efDecimalNumbers);
    Edit->SetAllowEmpty(true);
    Edit->SetEditingColor(RGBColor(0, 255, 0));
    Edit->OnChange = [this](TZtEdit* Sender) { EditChanged(Sender); };
    return Edit;
  };
  FStartEdit = MakeEdit("StartEdit", 20);
  FEndEdit = MakeEdit("EndEdit", 47);
  FStepEdit = MakeEdit("StepEdit", 74);

  FOkButton = new QPushButton("Ok", F);
  FOkButton->setObjectName("OkButton");
  FOkButton->setGeometry(231, 14, 75, 25);
  auto* Cancel = new QPushButton("Cancel", F);
  Cancel->setObjectName("Button2");
  Cancel->setGeometry(231, 45, 75, 25);
  // Enter commits the edits' values; it never presses a button.
  for (QPushButton* Button : {FOkButton, Cancel}) {
    Button->setAutoDefault(false);
    Button->setDefault(false);
  }
  QLabel* Widest = MakeLabel(F, "Label4", "Use only 'Start' to add a single value", 8, 123, 174);
  if (FHasRange) Widest = MakeLabel(F, "Label5", "Use only 'Step' to add a sequence of values across range ", 8, 140, 277);
  // A desktop font wider than the layout's widens the window to the whole hint.
  if (Widest->geometry().right() + 8 > 312)
    Dialog.SetClientSize(Widest->geometry().right() + 8, FHasRange ? 159 : 142);

  QWidget::setTabOrder(FStartEdit, FEndEdit);
  QWidget::setTabOrder(FEndEdit, FStepEdit);
  QWidget::setTabOrder(FStepEdit, FOkButton);
  QWidget::setTabOrder(FOkButton, Cancel);
  // A disabled OK has no modal result: only an enabled one closes the window.
  QObject::connect(FOkButton, &QPushButton::clicked, F, [this, F] {
    if (FOkButton->isEnabled()) F->done(mrOk);
  });
  QObject::connect(Cancel, &QPushButton::clicked, F, [F] { F->done(mrCancel); });
  FOkButton->setEnabled(false);
  FStartEdit->setFocus();

  const bool Result = Dialog.Execute() == mrOk;
  FRangeForm = nullptr;
  FOkButton = nullptr;
  FStartEdit = FEndEdit = FStepEdit = nullptr;
  return Result;
}

void TRangeDialog::Classified(const TRangeClassification& AClassification) {
  FOption = AClassification.Option;
  FStartValue = AClassification.StartValue;
  FEndValue = AClassification.EndValue;
  FStepValue = AClassification.StepValue;
  FOkButton->setEnabled(AClassification.OkEnabled());
}

void TRangeDialog::UpdateOption() {
  Classified(hulvane::UpdateOption(CommittedText(FStartEdit), CommittedText(FEndEdit), CommittedText(FStepEdit),
                                   Extent()));
}

void TRangeDialog::EditChanged(TZtEdit* AEdit) {
  if (FOkButton == nullptr) return;
  UpdateOption();
  if (AEdit == FStartEdit) {
    FEndEdit->setFocus();
  } else if (AEdit == FEndEdit) {
    FStepEdit->setFocus();
  } else if (!FOkButton->isEnabled()) {
    FStartEdit->setFocus();
  } else {
    // A step alone is spread across the extent: Start and End show the enclosing multiples.
    const TRangeCommit Commit = CommitStep(CommittedText(FStartEdit), CommittedText(FEndEdit),
                                           CommittedText(FStepEdit), Extent(), UserDecimalSeparator());
    if (Commit.Start != CommittedText(FStartEdit)) FStartEdit->setText(QString::fromStdString(Commit.Start));
    if (Commit.End != CommittedText(FEndEdit)) FEndEdit->setText(QString::fromStdString(Commit.End));
    UpdateOption();
    FOkButton->setFocus();
  }
}

} // namespace hulvane
