#pragma once
// The grid control's window: the display-free grid (cells, values, layout arithmetic) over the
// library's scroll control, painting itself in one pass into Qt's backing store.
#include <QFont>

#include <memory>

#include "controls/ZtGrid.h"
#include "controls/ui/QtTextMetrics.h"
#include "controls/ui/ZtControls.h"

class QPainter;

namespace hulvane {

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

protected:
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
};

} // namespace hulvane
