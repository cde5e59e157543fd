#pragma once
// The grid's modal print preview: the grid prints itself through the recording printer with the
// page options the user sets in the window's side panel (grid lines, colours, headers, row spacing,
// scale or fit to pages, direction, consolidation) and with the chosen margins.
#include <QCheckBox>
#include <QRadioButton>

#include <functional>
#include <string>

#include "controls/ZtGridPrint.h"
#include "controls/ui/ZtPrintPreview.h"
#include "controls/ui/ZtSpin.h"

namespace hulvane {

class TZtGrid;

using TZtPrintGridEvent =
    std::function<void(void* Sender, TZtPrinter& APrinter, TZtGridPagePrintOptions& AGridOptions)>;

class TZtGridPrintPreviewForm : public TZtPrintPreviewWindow {
public:
  explicit TZtGridPrintPreviewForm(QWidget* AParent = nullptr);

  TZtPrintGridEvent OnPrintGrid;
  TZtGridPagePrintOptions& GridPrintOptions() { return FGridPrintOptions; }

  // With recording disabled: the margins, a copy of the options, then both shown.
  void SetOptionsAndMargins(int Left, int Top, int Right, int Bottom, const TZtGridPagePrintOptions& Options);
  void GetMargins(int& Left, int& Top, int& Right, int& Bottom) const;
  void ShowMargins();
  void ShowOptions();
  void ReadOptions();
  // Records the grid through OnPrintGrid (when recording is enabled), then sets the caption.
  void RenderGrid();

  TZtSpinEdit* ZtSpinEdit7; // left margin
  TZtSpinEdit* ZtSpinEdit8; // top
  TZtSpinEdit* ZtSpinEdit9; // right
  TZtSpinEdit* ZtSpinEdit10; // bottom
  QCheckBox* CheckBox1; // internal grid lines
  QCheckBox* CheckBox2; // cell background colours
  QCheckBox* CheckBox3; // column headers
  QCheckBox* CheckBox4; // row headers
  QCheckBox* CheckBox7; // space after
  TZtSpinEdit* ZtSpinEdit4; // rows of space
  QLabel* ScaleLabel;
  TZtSpinEdit* ZtSpinEdit3; // scale
  QCheckBox* CheckBox5; // wide
  TZtSpinEdit* ZtSpinEdit5;
  QCheckBox* CheckBox6; // high
  TZtSpinEdit* ZtSpinEdit6;
  QCheckBox* CheckBox8; // consolidate pages
  QRadioButton* RadioButton1; // down first
  QRadioButton* RadioButton2; // across first

protected:
  void Render() override { RenderGrid(); }
  void PageSetupDone() override { ShowMargins(); }

private:
  void UpdateEnabling();
  void OptionChanged();
  TZtGridPagePrintOptions FGridPrintOptions;
  // Set while controls are being filled, so that their change events do nothing.
  bool FShowing = false;
};

class TZtGridPrintPreview {
public:
  int PageMarginLeftMM() const { return FPageMarginLeftMM; }
  int PageMarginTopMM() const { return FPageMarginTopMM; }
  int PageMarginRightMM() const { return FPageMarginRightMM; }
  int PageMarginBottomMM() const { return FPageMarginBottomMM; }
  void SetPageMarginLeftMM(int Value) { FPageMarginLeftMM = Value; }
  void SetPageMarginTopMM(int Value) { FPageMarginTopMM = Value; }
  void SetPageMarginRightMM(int Value) { FPageMarginRightMM = Value; }
  void SetPageMarginBottomMM(int Value) { FPageMarginBottomMM = Value; }
  // Called with the window before it is shown modally.
  std::function<void(TZtGridPrintPreviewForm&)> OnShowForm;

  // The modal preview of the grid; closing copies the chosen options into the grid's
  // PrintOptions and keeps the margins.
  void Execute(TZtGrid& AGrid, const std::string& ATitle, QWidget* AParent = nullptr);

private:
  TZtGrid* FGrid = nullptr;
  std::string FTitle;
  int FPageMarginLeftMM = 25;
  int FPageMarginTopMM = 25;
  int FPageMarginRightMM = 25;
  int FPageMarginBottomMM = 25;
};

} // namespace hulvane
