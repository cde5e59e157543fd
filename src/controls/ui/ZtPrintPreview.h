#pragma once
// The modal print preview: a component that any window places to preview and print its document
// through an OnPrint handler, and its window (toolbar, printer and paper selectors, the previewer,
// the page setup, printer and print dialogs and the actions), which records the document again
// whenever printer, paper, orientation or margins change. The grid's preview window shares the
// window's parts through TZtPrintPreviewWindow.
#include <QAction>
#include <QDialog>
#include <QLabel>

#include <functional>
#include <memory>
#include <string>

#include "controls/ui/ZtPrinting.h"

class QObject;
class QPrinter;
class QVBoxLayout;
class QHBoxLayout;

namespace hulvane {

class TZtToolbar;
class TZtToolbarGroup;

// The owner prints its document on the printer it is given.
using TZtPrintEvent = std::function<void(void* Sender, TZtPrinter& APrinter)>;

// The page setup dialog over the margins in millimetres: true when confirmed. The margins are
// taken back whether or not it was.
using TZtPageSetupDialogRunner = std::function<bool(int& Left, int& Top, int& Right, int& Bottom)>;
// A dialog on the current system printer: true when confirmed.
using TZtPrinterDialogRunner = std::function<bool(QPrinter& APrinter)>;

// The parts both preview windows share: the toolbar with its groups, the selectors, the
// previewer, the dialogs and the actions.
class TZtPrintPreviewWindow : public QDialog {
public:
  explicit TZtPrintPreviewWindow(QWidget* AParent = nullptr);
  ~TZtPrintPreviewWindow() override;

  TZtPrintPreviewer& Previewer() { return *ZtPrintPreviewer1; }
  TZtPrinterComboBox& PrinterComboBox() { return *ZtPrinterComboBox1; }
  TZtPageSizeComboBox& PageSizeComboBox() { return *ZtPageSizeComboBox1; }
  TZtToolbar& Toolbar() { return *ZtToolbar1; }
  bool PrintingEnabled() const { return FPrintingEnabled; }

  // "Print Preview", or "Print Preview [" + title + "]".
  static std::string PreviewCaption(const std::string& Title);

  QAction* PrintAction;
  QAction* PageSetupAction;
  QAction* PrinterSettingsAction;
  QAction* PagePortraitAction;
  QAction* PageLandscapeAction;
  QAction* ZoomPageAction;
  QAction* ZoomPageWidthAction;
  QAction* Zoom100PercentAction;
  QAction* ZoomInAction;
  QAction* ZoomOutAction;
  QAction* ClosePreviewAction;

  // The dialogs; tests and callers may replace them.
  TZtPageSetupDialogRunner PageSetupDialog1;
  TZtPrinterDialogRunner PrinterSetupDialog1;
  TZtPrinterDialogRunner PrintDialog1;

  // The orientation actions' checked state from the system printer.
  void UpdateActions();

protected:
  // Records the document again through the owner's handler.
  virtual void Render() = 0;
  // After the page setup dialog has given its margins.
  virtual void PageSetupDone() {}
  // Runs the call with recording disabled (re-enabled afterwards, also on failure).
  void WithoutRecording(const std::function<void()>& Call);
  // The area beside the previewer, for the grid window's options.
  QHBoxLayout& ClientLayout() { return *FClientLayout; }

  bool FPrintingEnabled = true;
  TZtToolbar* ZtToolbar1;
  TZtPrinterComboBox* ZtPrinterComboBox1;
  TZtPageSizeComboBox* ZtPageSizeComboBox1;
  TZtPrintPreviewer* ZtPrintPreviewer1;

private:
  void PageSetup();
  void PrinterSettings();
  void SetOrientation(bool Landscape);
  QHBoxLayout* FClientLayout;
};

class TZtPrintPreviewForm : public TZtPrintPreviewWindow {
public:
  explicit TZtPrintPreviewForm(QWidget* AParent = nullptr);

  TZtPrintEvent OnPrint;
  // The previewer's margins, with recording disabled meanwhile.
  void SetMargins(int Left, int Top, int Right, int Bottom);
  void GetMargins(int& Left, int& Top, int& Right, int& Bottom) const;
  // Records the document through OnPrint (when recording is enabled), then sets the caption.
  void RenderDocument();

protected:
  void Render() override { RenderDocument(); }
};

class TZtPrintPreview {
public:
  TZtPrintPreview() = default;
  ~TZtPrintPreview();

  int PageMarginLeftMM() const { return FPageMarginLeftMM; }
  int PageMarginTopMM() const { return FPageMarginTopMM; }
  int PageMarginRightMM() const { return FPageMarginRightMM; }
  int PageMarginBottomMM() const { return FPageMarginBottomMM; }
  void SetPageMarginLeftMM(int Value) { FPageMarginLeftMM = Value; }
  void SetPageMarginTopMM(int Value) { FPageMarginTopMM = Value; }
  void SetPageMarginRightMM(int Value) { FPageMarginRightMM = Value; }
  void SetPageMarginBottomMM(int Value) { FPageMarginBottomMM = Value; }
  TZtPrintEvent OnPrint;
  // Called with the window before it is shown modally (tests look at it there).
  std::function<void(TZtPrintPreviewForm&)> OnShowForm;

  // The modal preview; the margins the user chose are kept.
  void Execute(QWidget* AParent = nullptr);
  // A system printer with the component's margins, made on first use.
  TZtSystemPrinter& Printer();

private:
  int FPageMarginLeftMM = 25;
  int FPageMarginTopMM = 25;
  int FPageMarginRightMM = 25;
  int FPageMarginBottomMM = 25;
  std::unique_ptr<TZtSystemPrinter> FPrinter;
};

} // namespace hulvane
