/*
 * Shows a grid in a modal preview window and carries its print options and margins in and out.
 * Execute loads the grid's options into the form, whose controls then hold the working values;
 * when RenderGrid records, it reads them back into FGridPrintOptions and has OnPrintGrid apply
 * them to the grid and print it. Margins take another path: their spin edits write straight to the
 * previewer, which holds the current values. FShowing keeps the control handlers quiet while code
 * fills the controls. After exec, the results go back to the grid and the component.
 */
#include "controls/ui/ZtGridPrintPreview.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

#include "controls/ui/ZtGrid.h"

namespace hulvane {

namespace {

TZtSpinEdit* GridPreviewSpin(QWidget* Parent, int Min, int Max) {
  auto* Spin = new TZtSpinEdit(Parent);
  Spin->SetSpinType(spInteger);
  Spin->SetMinValue(Min);
  Spin->SetMaxValue(Max);
  Spin->setFixedSize(60, 21);
  return Spin;
}

} // namespace

// The handlers are connected only after all controls exist, since OptionChanged and UpdateEnabling
// use several of them.
TZtGridPrintPreviewForm::TZtGridPrintPreviewForm(QWidget* AParent) : TZtPrintPreviewWindow(AParent) {
  FShowing = true;
  auto* Panel = new QWidget(this);
  Panel->setFixedWidth(230);
  auto* Column = new QVBoxLayout(Panel);
  Column->setContentsMargins(6, 6, 6, 6);

  auto* Margins = new QGroupBox(QStringLiteral(" Margins "), Panel);
  auto* MarginGrid = new QGridLayout(Margins);
  const char* Sides[4] = {"Left:", "Top:", "Right:", "Bottom:"};
  // Holds the addresses of the members so that the loop can fill them. The order must match Sides,
  // because each handler below ties a member to one margin.
  TZtSpinEdit** MarginSpins[4] = {&ZtSpinEdit7, &ZtSpinEdit8, &ZtSpinEdit9, &ZtSpinEdit10};
  for (int i = 0; i < 4; ++i) {
    MarginGrid->addWidget(new QLabel(QString::fromUtf8(Sides[i]), Margins), i, 0);
    *MarginSpins[i] = GridPreviewSpin(Margins, 0, 200);
    MarginGrid->addWidget(*MarginSpins[i], i, 1);
    MarginGrid->addWidget(new QLabel(QStringLiteral("mm"), Margins), i, 2);
  }
  Column->addWidget(Margins);

  auto* Features = new QGroupBox(QStringLiteral(" Print Grid Features "), Panel);
  auto* FeatureColumn = new QVBoxLayout(Features);
  CheckBox1 = new QCheckBox(QStringLiteral("Internal Grid Lines"), Features);
  CheckBox2 = new QCheckBox(QStringLiteral("Cell Background Colours"), Features);
  CheckBox3 = new QCheckBox(QStringLiteral("Column Headers"), Features);
  CheckBox4 = new QCheckBox(QStringLiteral("Row Headers"), Features);
  for (QCheckBox* Box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) FeatureColumn->addWidget(Box);
  auto* SpaceRow = new QHBoxLayout();
  CheckBox7 = new QCheckBox(QStringLiteral("Space after"), Features);
  ZtSpinEdit4 = GridPreviewSpin(Features, 1, 20);
  SpaceRow->addWidget(CheckBox7);
  SpaceRow->addWidget(ZtSpinEdit4);
  SpaceRow->addWidget(new QLabel(QStringLiteral("rows"), Features));
  FeatureColumn->addLayout(SpaceRow);
  Column->addWidget(Features);

  auto* Fitting = new QGroupBox(QStringLiteral(" Scale and Page Fitting "), Panel);
  auto* FitGrid = new QGridLayout(Fitting);
  ScaleLabel = new QLabel(QStringLiteral("Scale:"), Fitting);
  ZtSpinEdit3 = GridPreviewSpin(Fitting, 10, 1000);
  CheckBox5 = new QCheckBox(QStringLiteral("Wide"), Fitting);
  ZtSpinEdit5 = GridPreviewSpin(Fitting, 1, 100);
  CheckBox6 = new QCheckBox(QStringLiteral("High"), Fitting);
  ZtSpinEdit6 = GridPreviewSpin(Fitting, 1, 100);
  CheckBox8 = new QCheckBox(QStringLiteral("Consolidate Pages"), Fitting);
  FitGrid->addWidget(ScaleLabel, 0, 0);
  FitGrid->addWidget(ZtSpinEdit3, 0, 1);
  FitGrid->addWidget(CheckBox5, 1, 0);
  FitGrid->addWidget(ZtSpinEdit5, 1, 1);
  FitGrid->addWidget(CheckBox6, 2, 0);
  FitGrid->addWidget(ZtSpinEdit6, 2, 1);
  FitGrid->addWidget(CheckBox8, 3, 0, 1, 2);
  Column->addWidget(Fitting);

  auto* Direction = new QGroupBox(QStringLiteral(" Print Direction"), Panel);
  auto* DirectionColumn = new QVBoxLayout(Direction);
  RadioButton1 = new QRadioButton(QStringLiteral("Down First"), Direction);
  RadioButton2 = new QRadioButton(QStringLiteral("Across First"), Direction);
  DirectionColumn->addWidget(RadioButton1);
  DirectionColumn->addWidget(RadioButton2);
  Column->addWidget(Direction);
  Column->addStretch();
  ClientLayout().insertWidget(0, Panel);

  for (QCheckBox* Box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8})
    connect(Box, &QCheckBox::toggled, this, [this] { OptionChanged(); });
  // Switching the direction toggles both buttons, one off and one on. Reacting only to the one
  // turned on gives a single preview per switch.
  for (QRadioButton* Radio : {RadioButton1, RadioButton2})
    connect(Radio, &QRadioButton::toggled, this, [this](bool On) {
      if (On) OptionChanged();
    });
  for (TZtSpinEdit* Spin : {ZtSpinEdit3, ZtSpinEdit4, ZtSpinEdit5, ZtSpinEdit6})
    Spin->OnChange = [this](QObject*) { OptionChanged(); };
  ZtSpinEdit7->OnChange = [this](QObject*) {
    if (!FShowing) ZtPrintPreviewer1->SetPageMarginLeftMM(ZtSpinEdit7->ValueI());
  };
  ZtSpinEdit8->OnChange = [this](QObject*) {
    if (!FShowing) ZtPrintPreviewer1->SetPageMarginTopMM(ZtSpinEdit8->ValueI());
  };
  ZtSpinEdit9->OnChange = [this](QObject*) {
    if (!FShowing) ZtPrintPreviewer1->SetPageMarginRightMM(ZtSpinEdit9->ValueI());
  };
  ZtSpinEdit10->OnChange = [this](QObject*) {
    if (!FShowing) ZtPrintPreviewer1->SetPageMarginBottomMM(ZtSpinEdit10->ValueI());
  };

  // The window keeps its own page size until printer, paper, orientation or page setup change.
  WithoutRecording([this] {
    ZtPrintPreviewer1->SetPageWidthMM(203);
    ZtPrintPreviewer1->SetPageHeightMM(292);
  });
  FShowing = false;
  ShowMargins();
  ShowOptions();
}

// At the next recording ReadOptions overwrites FGridPrintOptions from the controls, so the
// controls must show the new options before that; ShowOptions in the same step sees to it. The
// first recording is left to the caller, as in Execute.
void TZtGridPrintPreviewForm::SetOptionsAndMargins(int Left, int Top, int Right, int Bottom,
                                                   const TZtGridPagePrintOptions& Options) {
  WithoutRecording([&] {
    ZtPrintPreviewer1->SetPageMarginLeftMM(Left);
    ZtPrintPreviewer1->SetPageMarginTopMM(Top);
    ZtPrintPreviewer1->SetPageMarginRightMM(Right);
    ZtPrintPreviewer1->SetPageMarginBottomMM(Bottom);
    FGridPrintOptions.Assign(Options);
    ShowMargins();
    ShowOptions();
  });
}

// Reads the previewer and not the spin edits, as page setup can change the margins there too.
void TZtGridPrintPreviewForm::GetMargins(int& Left, int& Top, int& Right, int& Bottom) const {
  Left = ZtPrintPreviewer1->PageMarginLeftMM();
  Top = ZtPrintPreviewer1->PageMarginTopMM();
  Right = ZtPrintPreviewer1->PageMarginRightMM();
  Bottom = ZtPrintPreviewer1->PageMarginBottomMM();
}

// Restoring Was instead of plain false keeps the handlers muted when this runs inside another
// fill. PageSetupDone also calls it, to bring the spin edits in line with the previewer.
void TZtGridPrintPreviewForm::ShowMargins() {
  const bool Was = FShowing;
  FShowing = true;
  ZtSpinEdit7->SetValueI(ZtPrintPreviewer1->PageMarginLeftMM());
  ZtSpinEdit8->SetValueI(ZtPrintPreviewer1->PageMarginTopMM());
  ZtSpinEdit9->SetValueI(ZtPrintPreviewer1->PageMarginRightMM());
  ZtSpinEdit10->SetValueI(ZtPrintPreviewer1->PageMarginBottomMM());
  FShowing = Was;
}

void TZtGridPrintPreviewForm::ShowOptions() {
  const bool Was = FShowing;
  FShowing = true;
  const TZtGridPagePrintOptions& O = FGridPrintOptions;
  CheckBox1->setChecked(O.GridLines());
  CheckBox2->setChecked(O.CellColors());
  CheckBox3->setChecked(O.ColumnHeaders());
  CheckBox4->setChecked(O.RowHeaders());
  CheckBox7->setChecked(O.AddRowSpace());
  ZtSpinEdit4->SetValueI(O.RowSpaces());
  ZtSpinEdit3->SetValueI(O.Scale());
  CheckBox5->setChecked(O.FitPages() & GridFitPageBit(fpWide));
  ZtSpinEdit5->SetValueI(O.WideFitPages());
  CheckBox6->setChecked(O.FitPages() & GridFitPageBit(fpHigh));
  ZtSpinEdit6->SetValueI(O.HighFitPages());
  CheckBox8->setChecked(O.ConsolidatePages());
  // The two buttons exclude each other in Qt: setChecked(false) on the checked one has no effect,
  // and checking the other clears it. Either direction therefore ends with one button on.
  RadioButton1->setChecked(O.PrintDirection() == pdDownFirst);
  RadioButton2->setChecked(O.PrintDirection() == pdAcrossFirst);
  UpdateEnabling();
  FShowing = Was;
}

// Scale gives way as soon as Wide or High is checked. The page-count edits stay enabled, but
// ReadOptions uses each one only when its box is checked.
void TZtGridPrintPreviewForm::UpdateEnabling() {
  const bool Fitting = CheckBox5->isChecked() || CheckBox6->isChecked();
  ScaleLabel->setEnabled(!Fitting);
  ZtSpinEdit3->setEnabled(!Fitting);
  ZtSpinEdit4->setEnabled(CheckBox7->isChecked());
}

void TZtGridPrintPreviewForm::OptionChanged() {
  if (FShowing) return;
  UpdateEnabling();
  ZtPrintPreviewer1->PreviewDocument();
}

void TZtGridPrintPreviewForm::ReadOptions() {
  TZtGridPagePrintOptions& O = FGridPrintOptions;
  O.SetGridLines(CheckBox1->isChecked());
  O.SetCellColors(CheckBox2->isChecked());
  O.SetColumnHeaders(CheckBox3->isChecked());
  O.SetRowHeaders(CheckBox4->isChecked());
  O.SetAddRowSpace(CheckBox7->isChecked());
  O.SetScale(ZtSpinEdit3->ValueI());
  O.SetRowSpaces(ZtSpinEdit4->ValueI());
  O.SetConsolidatePages(CheckBox8->isChecked());
  // Sets or clears one bit and keeps the other: with both on, unchecking Wide removes fpWide and
  // leaves fpHigh.
  auto Fit = [&O](bool Checked, TZtGridPrintFitPage Kind) {
    const TZtGridPrintFitPages Bit = GridFitPageBit(Kind);
    O.SetFitPages(Checked ? (O.FitPages() | Bit) : (O.FitPages() & ~Bit));
  };
  Fit(CheckBox5->isChecked(), fpWide);
  // An unchecked box leaves the stored page count as it was, whatever the spin edit shows.
  if (CheckBox5->isChecked()) O.SetWideFitPages(ZtSpinEdit5->ValueI());
  Fit(CheckBox6->isChecked(), fpHigh);
  if (CheckBox6->isChecked()) O.SetHighFitPages(ZtSpinEdit6->ValueI());
  O.SetPrintDirection(RadioButton1->isChecked() ? pdDownFirst : pdAcrossFirst);
}

// The options are read before OnPrintGrid, so the handler gets what the controls show now. The
// caption is set even when nothing was recorded.
void TZtGridPrintPreviewForm::RenderGrid() {
  if (OnPrintGrid && FPrintingEnabled) {
    ReadOptions();
    OnPrintGrid(this, ZtPrintPreviewer1->Printer(), FGridPrintOptions);
  }
  setWindowTitle(QString::fromStdString(PreviewCaption(ZtPrintPreviewer1->Printer().Title())));
}

// ---- the component

void TZtGridPrintPreview::Execute(TZtGrid& AGrid, const std::string& ATitle, QWidget* AParent) {
  FGrid = &AGrid;
  FTitle = ATitle;
  auto Form = std::make_unique<TZtGridPrintPreviewForm>(AParent);
  // Runs for each recording while the window is open, so the grid's own print options change
  // before the window closes.
  Form->OnPrintGrid = [this](void*, TZtPrinter& APrinter, TZtGridPagePrintOptions& Options) {
    if (!FGrid) return;
    FGrid->SetPrintOptions(Options);
    FGrid->Print(APrinter, FTitle);
  };
  Form->SetOptionsAndMargins(FPageMarginLeftMM, FPageMarginTopMM, FPageMarginRightMM, FPageMarginBottomMM,
                             AGrid.PrintOptions());
  // SetOptionsAndMargins worked with recording disabled, so the grid is rendered here, before
  // OnShowForm gets the form.
  Form->RenderGrid();
  if (OnShowForm) OnShowForm(*Form);
  Form->exec();
  // The result of exec is not looked at, so margins and options are kept however the window was
  // closed.
  Form->GetMargins(FPageMarginLeftMM, FPageMarginTopMM, FPageMarginRightMM, FPageMarginBottomMM);
  AGrid.SetPrintOptions(Form->GridPrintOptions());
  // The form lives until the end of this method; a render from here on would find no grid and
  // print nothing.
  FGrid = nullptr;
}

} // namespace hulvane
