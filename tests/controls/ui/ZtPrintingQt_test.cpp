/*
 * Exercises the preview printer, the previewer that shows its pages, and the combo boxes for
 * printers and page sizes. RecordBlocks draws a document through the printer interface;
 * EndDocument hands the pages to the previewer, where the tests check page count, geometry,
 * pixels, navigation and PDF output. A recording has to run from BeginDocument to EndDocument, and
 * calls outside that span raise an exception.
 */
#include "controls/ui/ZtPrinting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTest>

#include <string>

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/ui/ZtControls.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::PixelNear;
using testing::SaveScreen;
using testing::ShowWidget;

// Records a document of Count pages, each with a filled block whose size tells the page.
void RecordBlocks(TZtPrinter& Printer, int Count, const std::string& Title = "Blocks") {
  Printer.BeginDocument(Title);
  for (int i = 0; i < Count; ++i) {
    if (i > 0) Printer.NewPage();
    const TRect M = Printer.MarginRectPixels();
    // The width is divided by the page number: page 1 fills the margin width, page 2 half of it,
    // page 3 a third. A screenshot thus tells which page is on view.
    Printer.Canvas()->fillRect(QRect(M.Left, M.Top, M.Width() / (i + 1), M.Height() / 4), QColor(200, 40, 40));
    QFont F("DejaVu Sans");
    F.setPointSize(24);
    Printer.Canvas()->setFont(F);
    Printer.Canvas()->drawText(QPoint(M.Left, M.Top + M.Height() / 2), QString("Page %1").arg(i + 1));
  }
  Printer.EndDocument();
}

TEST(ZtPrintPreviewPrinterQt, RefusesWhatItCannotDoAndOutsideADocument) {
  TZtPrintPreviewer Previewer;
  TZtPrintPreviewPrinter& P = Previewer.Printer();
  ExpectMessage("TZtPrintPreviewPrinter.GetNonPrintXPixels - Not Implemented", [&] { P.NonPrintXPixels(); });
  ExpectMessage("TZtPrintPreviewPrinter.GetNonPrintYPixels - Not Implemented", [&] { P.NonPrintYPixels(); });
  ExpectMessage("TZtPrintPreviewPrinter - Not printing right now", [&] { P.Canvas(); });
  ExpectMessage("TZtPrintPreviewPrinter - Not printing right now", [&] { P.PageNumber(); });
  ExpectMessage("TZtPrintPreviewPrinter - Not printing right now", [&] { P.EndDocument(); });
  P.BeginDocument("A");
  EXPECT_TRUE(P.Printing());
  // Page numbers count from 0 while recording, so number 1 after one NewPage means the two pages
  // counted below.
  EXPECT_EQ(P.PageNumber(), 0);
  // The refused call leaves the open document as it was: it goes on to its second page and keeps
  // the title "A".
  EXPECT_THROW(P.BeginDocument("B"), Exception);
  P.NewPage();
  EXPECT_EQ(P.PageNumber(), 1);
  P.EndDocument();
  EXPECT_FALSE(P.Printing());
  EXPECT_EQ(Previewer.PageCount(), 2);
  // Recording ended on the second page, but the previewer goes to the first.
  EXPECT_EQ(Previewer.PageIndex(), 0);
  EXPECT_EQ(P.Title(), "A");
}

TEST(ZtPrintPreviewPrinterQt, AnAbortedDocumentLeavesNoPages) {
  TZtPrintPreviewer Previewer;
  RecordBlocks(Previewer.Printer(), 2);
  ASSERT_EQ(Previewer.PageCount(), 2);
  TZtPrintPreviewPrinter& P = Previewer.Printer();
  P.BeginDocument("Aborted");
  P.NewPage();
  P.AbortDocument();
  EXPECT_TRUE(P.DocumentAborted());
  // EndDocument is still accepted after an abort. The two pages of the earlier document are gone
  // as well, and index -1 stands for no page.
  P.EndDocument();
  EXPECT_EQ(Previewer.PageCount(), 0);
  EXPECT_EQ(Previewer.PageIndex(), -1);
  // An aborted document that nobody ended does not block the next one.
  P.BeginDocument("Left open");
  P.AbortDocument();
  RecordBlocks(P, 1);
  EXPECT_EQ(Previewer.PageCount(), 1);
  // The new document has cleared the abort mark.
  EXPECT_FALSE(P.DocumentAborted());
}

TEST(ZtPrintPreviewPrinterQt, PageGeometryComesFromThePreviewer) {
  TZtPrintPreviewer Previewer;
  Previewer.SetPageMarginLeftMM(10);
  Previewer.SetPageMarginTopMM(20);
  Previewer.SetPageMarginRightMM(30);
  Previewer.SetPageMarginBottomMM(40);
  TZtPrintPreviewPrinter& P = Previewer.Printer();
  const int64_t W = P.PageWidthPixels(), H = P.PageHeightPixels(), WMM = P.PageWidthMM(), HMM = P.PageHeightMM();
  // WMM is a divisor in the expected margins below.
  ASSERT_GT(WMM, 0);
  EXPECT_EQ(P.MarginMM(), (TRect{10, 20, 30, 40}));
  EXPECT_EQ(P.PageRectPixels(), (TRect{0, 0, int32_t(W), int32_t(H)}));
  // Millimetres become pixels by multiplying before dividing, so that only the last step
  // truncates; right and bottom are measured back from the far edge. With W = 2100 and WMM = 210,
  // left is 10 * 2100 / 210 = 100 and right is 2100 - 300 = 1800.
  EXPECT_EQ(P.MarginRectPixels(), (TRect{int32_t(10 * W / WMM), int32_t(20 * H / HMM), int32_t(W - 30 * W / WMM),
                                         int32_t(H - 40 * H / HMM)}));
  EXPECT_EQ(P.Orientation(), poPortrait);
}

TEST(ZtPrintPreviewPrinterQt, MarginChangesDiscardPagesAndAskForANewRecording) {
  TZtPrintPreviewer Previewer;
  int Asked = 0;
  Previewer.OnPageSettingsChanged = [&](TZtPrintPreviewer& V) {
    ++Asked;
    // Recording from inside the handler is allowed and doesn't raise the event again, as Asked
    // stays at 1.
    RecordBlocks(V.Printer(), 1);
  };
  RecordBlocks(Previewer.Printer(), 3);
  Previewer.SetPageMarginTopMM(5);
  EXPECT_EQ(Asked, 1);
  // Had the three old pages been kept, the count would be 4.
  EXPECT_EQ(Previewer.PageCount(), 1) << "recorded again by the handler";
}

TEST(ZtPrintPreviewerQt, ThreePagesWithTheNavigatorBar) {
  TZtPrintPreviewer Previewer;
  ShowWidget(Previewer, QSize(640, 760));
  RecordBlocks(Previewer.Printer(), 3);
  // Needs the size given by the first ShowWidget, since the page is fitted to the view.
  Previewer.ViewWholePage();
  QTest::qWait(50);
  const QImage First = ShowWidget(Previewer, QSize(640, 760));
  const TRect Page = Previewer.PageRect();
  // White paper, the red block of page 1 across the margin width, the grey work space around it.
  EXPECT_TRUE(PixelNear(First, QPoint(Page.Right - 3, Page.Bottom - 3), Qt::white, 10));
  const TRect M = Previewer.MarginRect();
  EXPECT_TRUE(PixelNear(First, QPoint(M.Left + 4, M.Top + 4), QColor(200, 40, 40), 16));
  // Red near both ends of the margin width can only be page 1; the blocks of later pages stop
  // short of the right end.
  EXPECT_TRUE(PixelNear(First, QPoint(M.Right - 6, M.Top + 4), QColor(200, 40, 40), 16));
  EXPECT_TRUE(PixelNear(First, QPoint(2, 2), ToQColor(clAppWorkSpace), 10));
  // The navigator bar: the button face where the bar is, when the pointer is away half blended.
  const TRect Bar = Previewer.BarRect();
  EXPECT_EQ(Bar.Height(), 50);
  // Away from the pointer the bar is half translucent: its face over the white paper.
  EXPECT_GT(CountPixelsNear(First, QRect(Bar.Left, Bar.Top, Bar.Width(), Bar.Height()), QColor(0xF7, 0xF7, 0xF7), 3),
            Bar.Width() * 20);
  SaveScreen(First, "print_previewer");

  // Next: the second page shows half a block.
  const TRect Next = Previewer.ButtonRect(2);
  const QPoint At((Next.Left + Next.Right) / 2, (Next.Top + Next.Bottom) / 2);
  // The events go to the viewport, which receives the mouse input of a Qt scroll area.
  QTest::mouseMove(Previewer.viewport(), At);
  QTest::mousePress(Previewer.viewport(), Qt::LeftButton, {}, At);
  QTest::mouseRelease(Previewer.viewport(), Qt::LeftButton, {}, At);
  EXPECT_EQ(Previewer.PageIndex(), 1);
  const QImage Second = ShowWidget(Previewer, QSize(640, 760));
  // Three quarters across lies beyond the half block of page 2. With margins at 100 and 500 the
  // block ends at 300 and Mid is 400.
  const int Mid = M.Left + (M.Right - M.Left) * 3 / 4;
  EXPECT_FALSE(PixelNear(Second, QPoint(Mid, M.Top + 4), QColor(200, 40, 40), 16)) << "half a block";
  EXPECT_TRUE(PixelNear(Second, QPoint(M.Left + 4, M.Top + 4), QColor(200, 40, 40), 16));
}

TEST(ZtPrintPreviewerQt, OnePageShowsNoNavigatorBar) {
  TZtPrintPreviewer Previewer;
  RecordBlocks(Previewer.Printer(), 1);
  const QImage Image = ShowWidget(Previewer, QSize(500, 600));
  // Computes the bar's place even though one page shows no bar, so that the area to check is
  // known.
  Previewer.LayoutNavigator();
  const TRect Bar = Previewer.BarRect();
  // Stays clear of the bar's edges: 30 pixels at each side, 10 above and, with a height of 50, 10
  // below.
  const QRect BarArea(Bar.Left + 30, Bar.Top + 10, Bar.Width() - 60, 30);
  EXPECT_EQ(CountPixelsNear(Image, BarArea, ToQColor(clBtnFace), 2), 0);
}

TEST(ZtPrintPreviewerQt, PrintsEveryPageToAPdfPrinter) {
  TZtPrintPreviewer Previewer;
  RecordBlocks(Previewer.Printer(), 2);
  const std::string File = ::testing::TempDir() + "hulvane_preview_print.pdf";
  QPrinter Pdf(QPrinter::HighResolution);
  Pdf.setOutputFormat(QPrinter::PdfFormat);
  Pdf.setOutputFileName(QString::fromStdString(File));
  Previewer.PrintDocument(&Pdf);
  QFile Out(QString::fromStdString(File));
  ASSERT_TRUE(Out.open(QIODevice::ReadOnly));
  const QByteArray Bytes = Out.readAll();
  // Each page object of a PDF carries this type. The character after it is part of the pattern,
  // because "/Type /Pages" marks the page tree and must not be counted.
  EXPECT_EQ(Bytes.count("/Type /Page\n") + Bytes.count("/Type /Page\r") + Bytes.count("/Type /Page>") +
                Bytes.count("/Type /Page "),
            2);
  Out.remove();
}

TEST(ZtPrinterSelectorsQt, FillWithoutRaisingWhateverPrintersExist) {
  TZtPrinterComboBox Printers;
  TZtPageSizeComboBox Sizes;
  EXPECT_FALSE(Printers.isEditable());
  EXPECT_GE(Printers.count(), 0);
  Printers.UpdateToDeviceSettings();
  Sizes.UpdateToDeviceSettings();
  // A machine without printers may offer no sizes, and then there is no current entry to compare.
  if (Sizes.count() > 0) {
    EXPECT_EQ(Sizes.currentData().toInt(), GetPaperSize());
  }
  // Sizes that no printer offers must pass without an exception; -1 is the lowest value accepted
  // afterwards.
  SetPaperSize(-7);
  SetPaperSize(100000);
  EXPECT_GE(GetPaperSize(), -1);
}

} // namespace
} // namespace hulvane
