/*
 * Drives the chart widget and its properties form in process and checks what they draw, store,
 * copy and print. Most tests build a chart, fill it with the same two sample series, and then read
 * back either painted pixels or the model behind the widget. Mouse input goes straight to the
 * handlers, so no pointer or event delivery is involved. Rendered images are also saved as
 * pictures, but the assertions work on the image in memory.
 */
#include "controls/ui/ZtGraph.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

#include "controls/ui/ZtGraphForm.h"
#include "foundation/ui/ZtControls.h"
#include "foundation/ui/ZtSystemPrinter.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::PixelNear;
using testing::SaveScreen;
using testing::ShowWidget;

// The chart with its mouse handling reachable, as the window would call it.
class TTestGraph : public TZtGraph {
public:
  using TZtGraph::MouseDown;
  using TZtGraph::MouseMove;
  using TZtGraph::MouseUp;
  // Sizes are set in pixels, not points, so label heights and the space left for the chart do not
  // change with the screen's resolution.
  TTestGraph() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    SetChartFont(f);
    QFont t = f;
    t.setPixelSize(13);
    t.setBold(true);
    SetTitleFont(t);
  }
  // These three call the handlers with an empty shift state and widget coordinates. A gesture
  // needs them in the order press, drag, release.
  void Press(int x, int y) { MouseDown(mbLeft, {}, x, y); }
  void Drag(int x, int y) { MouseMove({}, x, y); }
  void Release(int x, int y) { MouseUp(mbLeft, {}, x, y); }
};

void FillGraphSamples(TZtGraph& Graph) {
  Graph.Model().SetTitle("Righting lever");
  TZtSeries& gz = *Graph.Series().Add("GZ");
  // x runs from 0 to 80 in steps of 10. The sine peaks at x = 45, so x = 40 and x = 50 both give
  // about 0.79. The first point is exactly 0, 0, which the clipboard test expects in its text.
  for (int i = 0; i <= 8; ++i) gz.Add(i * 10, 0.8 * std::sin(i * 10 * 3.14159 / 90));
  gz.SetColor(clBlue);
  gz.SetLineWidth(2);
  gz.SetPointType(ptCircle);
  TZtSeries& area = *Graph.Series().Add("Area");
  // A straight line up to 0.4 at x = 80. It passes through 40, 0.2 at i = 4, the point that the
  // query label test presses on.
  for (int i = 0; i <= 8; ++i) area.Add(i * 10, 0.05 * i);
  area.SetColor(clRed);
  area.SetPointType(ptCross);
  area.SetSmoothed(true);
  Graph.XAxis().SetGridLines(true);
  Graph.YAxis().SetGridLines(true);
}

TEST(GraphQt, ShowsSeriesLegendAxesAndChartArea) {
  TTestGraph Graph;
  FillGraphSamples(Graph);
  const QImage Image = ShowWidget(Graph, QSize(480, 320));
  SaveScreen(Image, "chart");
  const TRect C = Graph.Model().ChartRect();
  // The pixel counts below scale with this rectangle, so a collapsed chart stops the test here
  // instead of passing with tiny thresholds.
  ASSERT_GT(C.Width(), 200);
  ASSERT_GT(C.Height(), 150);
  // Chart area in aqua, the background in white, the series in their colours.
  EXPECT_GT(CountPixelsNear(Image, QRect(C.Left, C.Top, C.Width(), C.Height()), QColor(0, 255, 255)), C.Width() * C.Height() / 3);
  EXPECT_TRUE(PixelNear(Image, QPoint(3, Image.height() / 2), QColor(255, 255, 255)));
  // Pure blue differs from the aqua ground by 255 in green, so a tolerance of 40 admits softened
  // line edges without counting the ground.
  EXPECT_GT(CountPixelsNear(Image, QRect(C.Left, C.Top, C.Width(), C.Height()), QColor(0, 0, 255), 40), 100);
  EXPECT_GT(CountPixelsNear(Image, QRect(C.Left, C.Top, C.Width(), C.Height()), QColor(255, 0, 0), 40), 50);
  // The legend swatches right of the chart.
  EXPECT_GT(CountPixelsNear(Image, QRect(C.Right, 0, Image.width() - C.Right, Image.height()), QColor(0, 0, 255), 20), 30);
}

TEST(GraphQt, AChartWithoutPointsShowsOnlyItsBackground) {
  TTestGraph Graph;
  // The series has a name but no points, so a legend entry or axis drawn for it would also fail
  // the count.
  Graph.Series().Add("Nothing");
  const QImage Image = ShowWidget(Graph, QSize(300, 200));
  SaveScreen(Image, "chart_empty");
  // Leaves out a 3 pixel border. For a 300 by 200 image, 294 * 194 = 57036 pixels must all be
  // white.
  const QRect Inner = Image.rect().adjusted(3, 3, -3, -3);
  EXPECT_EQ(CountPixelsNear(Image, Inner, QColor(255, 255, 255)), Inner.width() * Inner.height());
}

TEST(GraphQt, ZoomBandsPanAndUserModeMouseUp) {
  TTestGraph Graph;
  FillGraphSamples(Graph);
  ShowWidget(Graph, QSize(480, 320));
  Graph.SetMouseMode(lgmZoom);
  EXPECT_EQ(Graph.cursor().shape(), Qt::CrossCursor);
  // This band is 50 pixels high but only 10 wide, and the axis stays automatic. The next one, 11
  // by 11, does zoom.
  Graph.Press(100, 100);
  Graph.Drag(110, 150);
  Graph.Release(110, 150);
  EXPECT_TRUE(Graph.XAxis().AutoMin());
  Graph.Press(100, 100);
  Graph.Drag(111, 111);
  Graph.Release(111, 111);
  EXPECT_FALSE(Graph.XAxis().AutoMin());
  // The samples span 80 units over more than 200 pixels, so a band of 11 pixels covers roughly 4
  // units, well under 10.
  EXPECT_LT(Graph.XAxis().Max() - Graph.XAxis().Min(), 10);
  Graph.Model().DefaultAxesSetting();
  EXPECT_TRUE(Graph.XAxis().AutoMin());

  Graph.SetMouseMode(lgmUser);
  int Ups = 0;
  Graph.OnMouseUp = [&](IZtControl*, TMouseButton, TShiftState, int, int) { ++Ups; };
  Graph.Press(50, 50);
  Graph.Release(50, 50);
  EXPECT_EQ(Ups, 1);
}

TEST(GraphQt, QueryLabelIsDrawnNearThePoint) {
  TTestGraph Graph;
  FillGraphSamples(Graph);
  ShowWidget(Graph, QSize(480, 320));
  Graph.SetMouseMode(lgmQueryValue);
  // The data point is converted to widget pixels, so the press lands on it wherever the layout has
  // put the chart.
  const TPoint P = Graph.Model().ClientPoint(40, 0.2);
  Graph.Press(P.X, P.Y);
  // Painted while the button is still held; the release follows only after the check.
  QImage Image(Graph.size(), QImage::Format_RGB32);
  Graph.render(&Image);
  SaveScreen(Image, "chart_query");
  // Taken from the widget's own palette, so the check follows the desktop's colours.
  const QColor TipBack = Graph.palette().color(QPalette::ToolTipBase);
  EXPECT_GT(CountPixelsNear(Image, QRect(P.X, P.Y - 40, 250, 80), TipBack, 4), 200);
  Graph.Release(P.X, P.Y);
}

TEST(GraphQt, ClipboardCarriesTextAndSeriesThatOutliveTheirChart) {
  TTestGraph Graph;
  FillGraphSamples(Graph);
  Graph.resize(300, 200);
  Graph.CopyToClipboard();
  const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(Data);
  // Each series is its name followed by lines of x, tab, y, ended by CR LF. The comparison stops
  // before the second y value, whose digits are not fixed here.
  EXPECT_TRUE(Data->text().startsWith(QStringLiteral("GZ\r\n0\t0\r\n10\t")));
  EXPECT_TRUE(Data->hasImage());
  ASSERT_TRUE(Graph.CanPaste());
  Graph.PasteFromClipboard();
  // Pasting adds to the chart: its own two series plus the two copied ones.
  EXPECT_EQ(Graph.Series().Count(), 4);
  {
    // The source chart is destroyed at the end of this block, before the paste. The clipboard must
    // therefore hold its own copy of the series, not refer to the chart.
    auto Source = std::make_unique<TTestGraph>();
    Source->Series().Add("Gone")->Add(1, 2);
    Source->CopyDataToClipboard();
  }
  TTestGraph Other;
  ASSERT_TRUE(Other.CanPaste());
  Other.PasteFromClipboard();
  ASSERT_EQ(Other.Series().Count(), 1);
  EXPECT_EQ(Other.Series().GetSeries(0)->Name(), "Gone");
  QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
  EXPECT_FALSE(Other.CanPaste());
}

TEST(GraphQt, PopupMenuItemsAndChecks) {
  TTestGraph Graph;
  Graph.SetUsePopupMenu(true);
  QMenu* Menu = Graph.GraphMenu();
  ASSERT_TRUE(Menu);
  QStringList Captions;
  for (QAction* A : Menu->actions()) Captions << (A->isSeparator() ? QStringLiteral("-") : A->text());
  EXPECT_EQ(Captions.join(','), QStringLiteral("Properties,-,Interaction,Default Axes Setting,-,Copy,Paste,-,Print,Print Settings..."));
  // Separators count as actions, so Interaction is at index 2, after Properties and the first
  // separator.
  QMenu* Interaction = Menu->actions()[2]->menu();
  ASSERT_TRUE(Interaction);
  QStringList Modes;
  for (QAction* A : Interaction->actions()) Modes << A->text();
  EXPECT_EQ(Modes.join(','), QStringLiteral("Query,Zoom,Pan,Modify"));
  Interaction->actions()[2]->trigger();
  EXPECT_EQ(Graph.MouseMode(), lgmPan);
  Graph.UpdateMenu();
  EXPECT_TRUE(Interaction->actions()[2]->isChecked());
  EXPECT_FALSE(Interaction->actions()[0]->isChecked());
  Graph.SetMouseModes({lgmUser});
  // The menu is fetched again because changing the modes changes its entries; pointers taken
  // earlier may no longer apply.
  EXPECT_EQ(Graph.GraphMenu()->actions()[2]->menu()->actions().size(), 1);
  Graph.SetUsePopupMenu(false);
  EXPECT_EQ(Graph.GraphMenu(), nullptr);
}

TEST(GraphQt, PrintsIntoThePrintersMarginRectangle) {
  TTestGraph Graph;
  FillGraphSamples(Graph);
  Graph.resize(400, 200);
  // Declared before the printer so that it is destroyed after it; the folder is deleted with this
  // object.
  QTemporaryDir Folder;
  QPrinter Printer(QPrinter::ScreenResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(Folder.filePath(QStringLiteral("chart.pdf")));
  TZtSystemPrinter System(&Printer);
  Graph.Print(System, "Chart test");
  EXPECT_GT(QFileInfo(Folder.filePath(QStringLiteral("chart.pdf"))).size(), 500);
  const TRect M = System.MarginRectPixels();
  // The scale is the margin width over the control's 400 pixels, rounded, and at least 1. A width
  // of 700 gives 1.75 and so 2; 150 gives 0.375, which rounds to 0 and is raised to 1.
  EXPECT_EQ(Graph.Model().IntegerScale(), std::max(1, static_cast<int>(std::lround(M.Width() / 400.0))));
  TTestGraph Empty;
  Empty.resize(0, 0);
  Empty.Print(System, "nothing"); // a zero-sized control prints nothing
}

// A font in points takes many more pixels on a printer's page than on the screen: the labels are
// laid out with the page's metrics, so the chart leaves them room on paper.
TEST(GraphQt, PrintedLabelsAreMeasuredAtThePrintersResolution) {
  TTestGraph Graph;
  FillGraphSamples(Graph);
  const QFont Points(QStringLiteral("DejaVu Sans"), 9);
  // Replaces the pixel-sized font from the constructor, which would not grow with the page's
  // resolution.
  Graph.setFont(Points);
  Graph.resize(400, 200);
  QTemporaryDir Folder;
  QPrinter Printer(QPrinter::HighResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(Folder.filePath(QStringLiteral("chart.pdf")));
  TZtSystemPrinter System(&Printer);
  Graph.Print(System, "Chart test");
  // Recomputed from the same margins and control size as the print, to know where the chart's page
  // area begins and ends.
  const auto Placement = GraphMarginPlacement(System.MarginRectPixels(), 400, 200);
  ASSERT_TRUE(Placement.has_value());
  const QFontMetrics OnPaper(Points, &Printer);
  // Without this gap the margin checks would prove little. If a line is 14 pixels high on the
  // screen, it must exceed 42 on paper, so each margin below must exceed 84, far more than screen
  // metrics would leave.
  ASSERT_GT(OnPaper.height(), 3 * QFontMetrics(Points).height()) << "the page is finer than the screen";
  // Left of the chart: the vertical axis' title and its tick labels, each a line of text high
  // or wider.
  EXPECT_GT(Graph.Model().ChartRect().Left - Placement->Rect.Left, 2 * OnPaper.height());
  // Below it: the tick labels and the horizontal axis' title.
  EXPECT_GT(Placement->Rect.Bottom - Graph.Model().ChartRect().Bottom, 2 * OnPaper.height());
}

TEST(GraphQt, PropertiesFormShowsAndActsOnTheChart) {
  TTestGraph Graph;
  FillGraphSamples(Graph);
  // Declared after the chart it is assigned to, so the form is destroyed first.
  TZtGraphForm Form;
  Form.AssignGraph(&Graph);
  const QImage Image = ShowWidget(Form, QSize(605, 336));
  SaveScreen(Image, "chart_properties");
  EXPECT_EQ(Form.windowTitle(), QStringLiteral("Chart Properties"));
  QStringList Tabs;
  for (int i = 0; i < Form.Pages()->count(); ++i) Tabs << Form.Pages()->tabText(i);
  EXPECT_EQ(Tabs.join(','), QStringLiteral("Chart,X-Axis,Y-Axis,Series Data"));
  EXPECT_EQ(Form.SeriesListBox()->item(1)->text(), QStringLiteral("Series[1]: Area"));
  EXPECT_EQ(Form.ShownSeries(), Graph.Series().GetSeries(0));
  Form.Pages()->setCurrentIndex(3);
  Form.SeriesListBox()->setCurrentRow(1);
  EXPECT_EQ(Form.ShownSeries(), Graph.Series().GetSeries(1));
  // Lets the newly chosen page be laid out before it is grabbed.
  QApplication::processEvents();
  SaveScreen(Form.grab().toImage(), "chart_properties_series");
  Form.Pages()->setCurrentIndex(1);
  QApplication::processEvents();
  SaveScreen(Form.grab().toImage(), "chart_properties_axis");
  Form.Pages()->setCurrentIndex(0);
  // Found by object name, so renaming the edit in the form breaks this lookup.
  auto* Title = Form.findChild<QLineEdit*>(QStringLiteral("ChartTitle"));
  ASSERT_TRUE(Title);
  // Selecting the old title makes the typed text replace it. The model must follow the typing
  // itself, since no Enter or focus change comes after it.
  Title->selectAll();
  QTest::keyClicks(Title, "New");
  EXPECT_EQ(Graph.Model().Title(), "New");
}

} // namespace
} // namespace hulvane
