#pragma once
// The pieces of the print preview windows: drop-down lists of the system's printers and of the
// current printer's paper sizes, the recording printer that keeps every printed page as a
// QPicture, and the previewer that shows one recorded page at a time on a paper sheet with its
// margins and a translucent navigator bar, and sends the pages to the real printer. The page
// arithmetic, the navigator and the pointer rules are TZtPrintPreviewerCore's.
#include <QComboBox>
#include <QImage>
#include <QPicture>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZtPrinting.h"
#include "controls/ui/ZtControls.h"
#include "foundation/ui/ZtSystemPrinter.h"

class QPrinter;

namespace hulvane {

class TZtPrintPreviewer;

// The program's current system printer, made on first use (a PDF printer where the system has
// none) and freed when the application ends.
QPrinter& CurrentSystemPrinter();
// The current printer's paper size code (a QPageSize identifier), −1 without a valid printer.
int GetPaperSize();
// Sets the paper size of the current printer when its driver knows the code.
void SetPaperSize(int Code);

class TZtCustomPrinterComboBox : public QComboBox {
public:
  explicit TZtCustomPrinterComboBox(QWidget* AParent = nullptr);
  virtual void FillItems() = 0;
  void UpdateToDeviceSettings() { FillItems(); }
  // Fired after a choice of the user has been applied to the printer.
  std::function<void(TZtCustomPrinterComboBox&)> OnChange;

protected:
  // Applies the chosen item, then fires OnChange.
  virtual void Change();
  // Fills quietly, without reporting a change.
  bool FFilling = false;
};

class TZtPrinterComboBox : public TZtCustomPrinterComboBox {
public:
  explicit TZtPrinterComboBox(QWidget* AParent = nullptr);
  void FillItems() override;

protected:
  void Change() override;
};

class TZtPageSizeComboBox : public TZtCustomPrinterComboBox {
public:
  explicit TZtPageSizeComboBox(QWidget* AParent = nullptr);
  void FillItems() override;

protected:
  void Change() override;
};

// One recorded page: a picture that reports the printer's page size and resolution to whatever
// paints on it, so that fonts in points and the grid's pixel scale come out as on paper.
class TZtRecordedPage : public QPicture {
public:
  TZtRecordedPage(int WidthPixels, int HeightPixels, int DpiX, int DpiY);

protected:
  int metric(PaintDeviceMetric Metric) const override;

private:
  int FWidth, FHeight, FDpiX, FDpiY;
};

class TZtPrintPreviewPrinter : public TZtPrinter {
public:
  explicit TZtPrintPreviewPrinter(TZtPrintPreviewer& APreviewer);
  ~TZtPrintPreviewPrinter() override;

  int32_t PageWidthPixels() const override;
  int32_t PageHeightPixels() const override;
  int32_t PageWidthMM() const override;
  int32_t PageHeightMM() const override;
  // Raise: a recorded page has no unprintable border.
  int32_t NonPrintXPixels() const override;
  int32_t NonPrintYPixels() const override;
  // The recorded pages − 1; raises outside a document.
  int32_t PageNumber() const override;
  TZtPrinterOrientation Orientation() const override;
  std::string Title() const override;
  // The painter of the page being recorded; raises outside a document.
  QPainter* Canvas() override;
  TRect PageRectPixels() const override;
  TRect PageRectMM() const override;
  TRect MarginRectPixels() const override;
  TRect MarginMM() const override;
  void SetTitle(const std::string& title) override;
  // Refused while a document is recorded; discards the pages and begins the first.
  void BeginDocument(const std::string& title) override;
  // Refused outside a document; an aborted document leaves no pages.
  void EndDocument() override;
  void NewPage() override;
  void AbortDocument() override;
  bool DocumentAborted() const override { return FDocumentAborted; }
  bool Printing() const override { return FPrinting; }

  int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
  const QPicture& Page(int32_t Index) const { return *FPages.at(static_cast<size_t>(Index)); }
  const TZtRecordedPage& RecordedPage(int32_t Index) const { return *FPages.at(static_cast<size_t>(Index)); }
  // Changes whenever pages are added or discarded.
  uint64_t Generation() const { return FGeneration; }
  void DiscardPages();

private:
  void FinishPage();
  TZtPrintPreviewer& FPreviewPrinter;
  bool FPrinting = false;
  bool FDocumentAborted = false;
  std::vector<std::unique_ptr<TZtRecordedPage>> FPages;
  std::unique_ptr<QPainter> FPrintCanvas;
  uint64_t FGeneration = 0;
};

class TZtPrintPreviewer : public TZtScrollControl, public TZtPrintPreviewerCore {
public:
  explicit TZtPrintPreviewer(QWidget* AParent = nullptr);
  ~TZtPrintPreviewer() override;

  TZtPrintPreviewPrinter& Printer() { return *FPrinter; }
  int32_t PageCount() const override { return FPrinter->PageCount(); }
  const std::string& DocumentTitle() const { return FDocumentTitle; }
  void SetDocumentTitle(const std::string& Value) { FDocumentTitle = Value; }
  TZtPrinterOrientation Orientation() const { return FOrientation; }

  // Reads the current printer's page; when anything changed the pages go, the whole page is
  // shown and the page settings are reported.
  void UpdateCurrentPrinterDeviceSettings();
  // Reports the page settings (the window records the document again) and repaints.
  void PreviewDocument();
  // Sends the recorded pages to the printer (the current system printer when none is given),
  // each stretched over the whole page.
  void PrintDocument(QPrinter* Target = nullptr);
  // Reads the printer's page into the core; true when anything changed.
  bool ReadPrinterPage();

  std::function<void(TZtPrintPreviewer&)> OnPageViewScaleChanged;
  std::function<void(TZtPrintPreviewer&)> OnPageSettingsChanged;

  // The navigator bar at P with the state; the button in a 41-pixel square.
  static void DrawNavigatorBar(QPainter& Canvas, TPoint P, uint8_t State, int32_t Width, const std::string& Text);
  static void DrawNavigatorButton(QPainter& Canvas, TPoint P, TZtNavigatorLook Look, int Kind);

protected:
  void Paint(QPainter& Canvas) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DoScrolling(TScrollBarKind Bar, int Position) override;
  void resizeEvent(QResizeEvent* Event) override;

  void DiscardPages() override { FPrinter->DiscardPages(); }
  void PageSettingsChanged() override;
  void PageViewScaleChanged() override;
  void Repaint() override;
  void RedrawNavigator() override;
  void UpdateScrollBars() override;

private:
  std::unique_ptr<TZtPrintPreviewPrinter> FPrinter;
  std::string FDocumentTitle;
  TZtPrinterOrientation FOrientation = poPortrait;
  bool FSyncingBars = false;
  // The shown page played at its size on the screen, and what it was played for.
  QImage FPageImage;
  QString FPageImageKey;
};

} // namespace hulvane
