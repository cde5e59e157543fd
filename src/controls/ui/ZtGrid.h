#pragma once
// The grid control's window: the display-free grid (cells, values, layout arithmetic) over the
// library's scroll control, painting itself in one pass into Qt's backing store.
#include <QFont>

#include <functional>
#include <memory>

#include "controls/ZtGrid.h"
#include "controls/ZtGridPrint.h"
#include "controls/ui/QtTextMetrics.h"
#include "controls/ui/ZtControls.h"

class QPainter;

namespace hulvane {

class TZtGridInplaceEdit;
class TZtPrinter;
class TZtGridListButton;
class TZtGridButton;
class TZtGridSpinButton;

class TZtGrid : public TZtScrollControl, public TZtGridBase {
public:
  explicit TZtGrid(QWidget* AParent = nullptr);
  ~TZtGrid() override;

  // The font of the fixed cells; a copy of the grid's font at creation.
  const QFont& FixedFont() const { return FFixedFont; }
  void SetFixedFont(const QFont& Value);

  // Both halves answer: the window exists for the lifetime of the object.
  bool HandleAllocated() const override { return true; }
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  void SetClientSize(int32_t Width, int32_t Height) override;
  void Invalidate() override;
  void Repaint() override;
  void ScrollBarsChanged() override;
  void BeginBusy() override;
  void EndBusy() override;
  const ITextMetrics& CellMetrics(TFontStyles Style) const override;
  const ITextMetrics& FixedMetrics() const override;

  // Paints the whole grid on a canvas of the client size.
  void PaintGrid(QPainter& Canvas);
  void DrawCell(QPainter& Canvas, int32_t Col, int32_t Row, const TZtPixelRect& R);
  void DrawSelectionFrame(QPainter& Canvas);

  // ---- the editor children
  bool Editing() const override { return FEditing; }
  void SetEditingState(bool Value) { FEditing = Value; }
  void ShowEditor() override;
  // Editing started by a character typed on the grid: the raw value, replaced by the character.
  void ShowEditorWithKey(const QString& Key);
  void HideEditor(bool Accept) override;
  void HideButtons() override;
  void TakeFocus() override;
  void CellButtonUp() override;
  TZtGridInplaceEdit& InplaceEdit() const { return *FEdit; }
  TZtGridListButton& ListButton() const { return *FListButton; }
  TZtGridButton& CellButton() const { return *FCellButton; }
  TZtGridSpinButton& SpinButton() const { return *FCellSpin; }
  int32_t ButtonWidth() const { return FButtonWidth; }
  // Shows the button of the focused cell's format on the cell.
  void PlaceButtons();
  bool IsEditorChild(const QWidget* Widget) const;
  // Copy and paste keys: the clipboard half of the grid answers them.
  std::function<void(TZtGrid&)> OnCopyKey;
  std::function<void(TZtGrid&)> OnPasteKey;

  // ---- clipboard and printing (ZtGridPrinting.cpp)
  void CopyRangeToClipboard(const TZtGridRect& ARange);
  void CopySelectionToClipboard();
  void CopyToClipboard(bool Fixed);
  bool CanPasteClipboardToSelection();
  void PasteClipboardToSelection();
  void PasteFromClipboard();
  TZtGridPagePrintOptions& PrintOptions() { return FPrintOptions; }
  void SetPrintOptions(const TZtGridPagePrintOptions& Value) { FPrintOptions.Assign(Value); }
  // On the system's current printer.
  void Print(const std::string& Title);
  // Nothing when the printer is already printing.
  void Print(TZtPrinter& APrinter, const std::string& Title);

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void Paint(QPainter& Canvas) override;
  void DoScrolling(TScrollBarKind Bar, int Position) override;
  void resizeEvent(QResizeEvent* Event) override;
  bool event(QEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  QFont CellFont(TFontStyles Style) const;
  void DrawCheckBox(QPainter& Canvas, const TZtPixelRect& Box, bool Checked);
  QFont FFixedFont;
  mutable std::unique_ptr<TQtTextMetrics> FCellMetrics[16];
  std::unique_ptr<TQtTextMetrics> FFixedMetrics;
  int FBusy = 0;
  bool FSyncingBars = false;
  bool FEditing = false;
  int32_t FButtonWidth = 16;
  TZtGridInplaceEdit* FEdit = nullptr;
  TZtGridListButton* FListButton = nullptr;
  TZtGridButton* FCellButton = nullptr;
  TZtGridSpinButton* FCellSpin = nullptr;
  TZtGridPagePrintOptions FPrintOptions;
};

} // namespace hulvane
