// Printing at a true scale: lengths drawn by the printer canvas measured in the pixels of an image
// of known resolution, and a range of pages printed to a PDF file counted sheet by sheet.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>

#include "drawings/PageMetricsFixture.h"
#include "drawings/ui/PlotterUnit.h"
#include "entities/curves/GeoPline.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "support/PdfPages.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

TPrinterPageMetrics A4(int Dpi) { return testing::A4Sheet(Dpi); }

TGeometry* AddLine(TGeometryInterface& ADoc, double X1, double X2, double Y) {
  auto Line = std::make_unique<TGeoPline>();
  Line->Polyline().Add(X1, Y, 0);
  Line->Polyline().Add(X2, Y, 0);
  return ADoc.Add(std::move(Line));
}

// The box of the pixels that are not white.
QRect Inked(const QImage& AImage) {
  int MinX = AImage.width(), MaxX = -1, MinY = AImage.height(), MaxY = -1;
  for (int Y = 0; Y < AImage.height(); ++Y) {
    const uchar* Row = AImage.constScanLine(Y);
    for (int X = 0; X < AImage.width(); ++X)
      if (Row[X] < 128) {
        MinX = std::min(MinX, X);
        MaxX = std::max(MaxX, X);
        MinY = std::min(MinY, Y);
        MaxY = std::max(MaxY, Y);
      }
  }
  return MaxX < 0 ? QRect() : QRect(QPoint(MinX, MinY), QPoint(MaxX, MaxY));
}

// A hull's length along the sheet on the printer canvas: the ink spans length x unit / ratio
// millimetres at the image's resolution, centred on the printable area; a landscape page turns
// the length up the portrait sheet.
TEST(ScalePrinting, LengthsOnThePrinterCanvasAreTrueToScale) {
  struct Case {
    int Dpi;
    double Length;
    const char* Scale;
    TPlotterPageOrientation Orientation;
    double Millimetres; // worked by hand
  };
  const Case Cases[] = {{254, 10, "1:100", ppPortrait, 100},
                        {300, 6, "1:50", ppPortrait, 120},
                        {300, 10, "1:50", ppLandscape, 200},
                        {254, 12.5, "1:125", ppLandscape, 100}};
  for (const Case& C : Cases) {
    TGeometryInterface Doc;
    AddLine(Doc, 0, C.Length, 0);
    const TPrinterPageMetrics M = A4(C.Dpi);
    TGeometryPlotter Plotter(M);
    Plotter.AddGeometry(Doc, pgSinglePage);
    Plotter.SetScaleFactorStr(C.Scale);
    Plotter.SetPageOrientation(C.Orientation);
    QImage Sheet(M.WidthPixels, M.HeightPixels, QImage::Format_Grayscale8);
    Sheet.fill(255);
    {
      QPainter Painter(&Sheet);
      TGeometryPlotterCanvas Canvas(Painter, M.WidthPixels, M.HeightPixels, M.PrintableWidthMM,
                                    M.PrintableHeightMM);
      Plotter.ActivePage()->DrawEntities(Canvas, true);
    }
    const double PixelsPerMM = C.Dpi / 25.4;
    const QRect Ink = Inked(Sheet);
    ASSERT_FALSE(Ink.isNull()) << C.Dpi << " " << C.Scale;
    const double Along = C.Orientation == ppPortrait ? Ink.width() - 1 : Ink.height() - 1;
    const double Across = C.Orientation == ppPortrait ? Ink.height() - 1 : Ink.width() - 1;
    EXPECT_NEAR(Along / PixelsPerMM, C.Millimetres, 2 / PixelsPerMM) << C.Dpi << " " << C.Scale;
    EXPECT_LE(Across, 2) << "a line, not a band";
    EXPECT_NEAR(Ink.center().x(), M.WidthPixels / 2.0, 2) << C.Dpi << " " << C.Scale;
    EXPECT_NEAR(Ink.center().y(), M.HeightPixels / 2.0, 2) << C.Dpi << " " << C.Scale;
    if (C.Dpi == 300 && C.Orientation == ppLandscape)
      testing::SaveScreen(Sheet.scaled(Sheet.width() / 4, Sheet.height() / 4, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation),
                          "scale_printing_landscape_sheet");
  }
}

// Printing pages 2 to 3 of three prints the pages with indexes 1 and 2, a sheet each; a range
// beyond the pages is brought within them.
TEST(ScalePrinting, APageRangePrintsOneSheetPerPage) {
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());
  TGeometryInterface Doc;
  for (int I = 0; I < 3; ++I) AddLine(Doc, 0, 10, I);
  TGeometryPlotter Plotter(A4(300));
  Plotter.AddGeometry(Doc, pgMultiPage);
  ASSERT_EQ(Plotter.Count(), 3);
  struct Case {
    int From, To, Sheets;
  };
  for (const Case& C : {Case{1, 2, 2}, Case{0, 0, 1}, Case{0, 2, 3}, Case{2, 9, 1}}) {
    QPrinter Printer(QPrinter::HighResolution);
    Printer.setOutputFormat(QPrinter::PdfFormat);
    const QString File = Folder.filePath(QString("pages_%1_%2.pdf").arg(C.From).arg(C.To));
    Printer.setOutputFileName(File);
    PrintPlotterPages(Plotter, Printer, C.From, C.To, "");
    EXPECT_EQ(testing::PdfPageCount(File.toStdString()), C.Sheets) << C.From << ".." << C.To;
    EXPECT_EQ(Printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(Printer.docName().toStdString().find(" - Plotter") != std::string::npos, true);
  }
  // The plotter now works with the printer's own sheet.
  EXPECT_GT(Plotter.Metrics().PrintableWidthMM, 150);
  EXPECT_GT(Plotter.Metrics().PhysicalHeightMM, Plotter.Metrics().PrintableHeightMM);
}

} // namespace
} // namespace hulvane
