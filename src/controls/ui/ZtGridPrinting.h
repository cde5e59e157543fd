#pragma once
// The grid's clipboard on Qt (plain text and "text/html" in one QMimeData) and its printing: the
// pages laid out by TZtGridPagePrintManager drawn with the printer's QPainter.
#include <QFont>

#include <string>

#include "controls/ZtGridPrint.h"
#include "foundation/ScreenGeometry.h"

class QPainter;
class QPaintDevice;

namespace hulvane {

class TZtGrid;
class TZtPrinter;

// Installs the foundation's HTML clipboard handler once; the grid window calls it on creation.
void RegisterGridClipboardHandler();

// Border flags of a printed cell.
inline constexpr int GridPrintLeft = 1, GridPrintTop = 2, GridPrintRight = 4, GridPrintBottom = 8;
inline constexpr int GridPrintAllBorders = 15;

class TZtGridPagePrinter {
public:
  explicit TZtGridPagePrinter(TZtGrid& AGrid);
  TZtGridPagePrintManager& Manager() { return FManager; }
  // Printer pixels per screen pixel × 1000, from the width of a reference text in the grid's font
  // on the printer's device and on the screen.
  int32_t MeasurePixelScale(QPaintDevice* PrinterDevice) const;
  // Measures on the printer's canvas (when it has one) and lays out its printable area.
  void Paginate(TZtPrinter& APrinter);
  void PrintDocument(TZtPrinter& APrinter, const std::string& Title);
  void DrawPage(const TZtGridRect& APageRect, const TRect& AMarginRect, QPainter& Canvas);
  void DrawPrintCell(int32_t Col, int32_t Row, const TRect& Rect, QPainter& Canvas, int BorderFlags,
                     const QFont& Font);

private:
  TZtGrid& FGrid;
  TZtGridPagePrintManager FManager;
};

} // namespace hulvane
