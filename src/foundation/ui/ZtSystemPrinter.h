/*
 * Lets drawing code print through one interface that offers page measures in pixels and
 * millimetres, a canvas and the control of a job. A job runs from BeginDocument, with NewPage
 * between pages, to EndDocument or AbortDocument, and the canvas is to be fetched while it runs.
 * TZtSystemPrinter implements this with a QPrinter, borrowed or its own, and a painter that exists
 * for the job.
 */
#pragma once
// The printer abstraction shared by the system printer and the print preview, and the system
// printer on the platform's print support.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ScreenGeometry.h"

class QPainter;
class QPrinter;

namespace hulvane {

enum TZtPrinterOrientation : uint8_t { poPortrait, poLandscape };

class TZtPrinter {
public:
  // Virtual, so that a printer can be deleted through a pointer to this interface.
  virtual ~TZtPrinter() = default;
  virtual int32_t PageWidthPixels() const = 0;
  virtual int32_t PageHeightPixels() const = 0;
  virtual int32_t PageWidthMM() const = 0;
  virtual int32_t PageHeightMM() const = 0;
  virtual int32_t NonPrintXPixels() const = 0;
  virtual int32_t NonPrintYPixels() const = 0;
  virtual int32_t PageNumber() const = 0;
  virtual TZtPrinterOrientation Orientation() const = 0;
  virtual std::string Title() const = 0;
  // The drawing surface of the running job; nullptr outside a job.
  virtual QPainter* Canvas() = 0;
  virtual TRect PageRectPixels() const = 0;
  virtual TRect PageRectMM() const = 0;
  virtual TRect MarginRectPixels() const = 0;
  virtual TRect MarginMM() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void BeginDocument(const std::string& title) = 0;
  virtual void EndDocument() = 0;
  virtual void NewPage() = 0;
  virtual void AbortDocument() = 0;
  virtual bool DocumentAborted() const = 0;
  virtual bool Printing() const = 0;
};

class TZtSystemPrinter : public TZtPrinter {
public:
  // Prints on the given printer (not owned), or on a printer of its own when none is given.
  explicit TZtSystemPrinter(QPrinter* printer = nullptr);
  ~TZtSystemPrinter() override;

  int32_t PageWidthPixels() const override;
  int32_t PageHeightPixels() const override;
  int32_t PageWidthMM() const override;
  int32_t PageHeightMM() const override;
  int32_t NonPrintXPixels() const override;
  int32_t NonPrintYPixels() const override;
  int32_t PageNumber() const override { return FPageNumber; }
  TZtPrinterOrientation Orientation() const override;
  std::string Title() const override;
  QPainter* Canvas() override;
  TRect PageRectPixels() const override;
  TRect PageRectMM() const override;
  TRect MarginRectPixels() const override;
  TRect MarginMM() const override;
  void SetTitle(const std::string& title) override;
  void BeginDocument(const std::string& title) override;
  void EndDocument() override;
  void NewPage() override;
  void AbortDocument() override;
  bool DocumentAborted() const override;
  bool Printing() const override;

  // Whole millimetres. The margins change what MarginRectPixels and MarginMM return; the canvas is
  // neither shifted nor clipped to them.
  void SetMargin(int32_t leftMM, int32_t topMM, int32_t rightMM, int32_t bottomMM);
  void SetMargin(int32_t leftRightMM, int32_t topBottomMM);
  void SetMargin(int32_t marginMM);
  int32_t PageMarginLeftMM() const { return FPageMarginLeftMM; }
  int32_t PageMarginTopMM() const { return FPageMarginTopMM; }
  int32_t PageMarginRightMM() const { return FPageMarginRightMM; }
  int32_t PageMarginBottomMM() const { return FPageMarginBottomMM; }
  QPrinter* Printer() const { return FPrinter; }

private:
  // Set only when the constructor got no printer. It is declared before FPainter because members
  // are destroyed in reverse order, and the painter must go before its device.
  std::unique_ptr<QPrinter> FOwnPrinter;
  // The printer in use, given or owned; not null once the constructor has run.
  QPrinter* FPrinter;
  // Null outside a job; present but inactive after a start that failed.
  std::unique_ptr<QPainter> FPainter;
  // 1 on the first page and 0 before the first job or after a failed start; it keeps its last
  // value when a job ends.
  int32_t FPageNumber = 0;
  bool FAborted = false;
  // The margins are 25 mm on each side until SetMargin is called.
  int32_t FPageMarginLeftMM = 25;
  int32_t FPageMarginTopMM = 25;
  int32_t FPageMarginRightMM = 25;
  int32_t FPageMarginBottomMM = 25;
};

} // namespace hulvane
