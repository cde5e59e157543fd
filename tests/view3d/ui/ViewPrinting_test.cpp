/*
 * Checks what the view draws outside its own window and how it takes input: canvas rules, printed
 * pages, vector and clipboard copies, key codes, the rubber band and the scroll bars. The drawing
 * tests paint into a QImage and count pixels by colour, so the painter has to be finished before
 * the image is read. Printing runs from the view into a printer backed by a picture, with the
 * scene supplied through OnRedraw and an editor that counts its own calls. The tests of a shown
 * widget send Qt events straight to it, then compare the camera, the selection or a grabbed frame.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Geom.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtSystemPrinter.h"
#include "support/FakeOpenGLView.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/CanvasInterface.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

using testing::PixelsNear;

// QColor takes red first, while the view's integer colours keep red in the low byte: 0x0000FF set
// on a canvas is compared with PrintRed.
const QColor PrintBlack(0, 0, 0), PrintWhite(255, 255, 255), PrintRed(255, 0, 0);

// A canvas whose world is its pixels (x right, y down), for the drawing rules of the canvas.
class TPixelCanvas : public TCanvasInterface {
public:
  using TCanvasInterface::TCanvasInterface;
  using TCanvasInterface::ScreenToWorld;
  using TCanvasInterface::WorldToScreen;
  // Z is dropped and X and Y are rounded to the nearest pixel, so a test can name the pixels it
  // expects. The using declarations keep the base's other overloads visible, which these overrides
  // would otherwise hide.
  TPoint WorldToScreen(double X, double Y, double) override {
    return {int(std::lround(X)), int(std::lround(Y))};
  }
  TMVector ScreenToWorld(int X, int Y) override { return {double(X), double(Y), 0}; }
};

// A new QImage has undefined contents, so the fill is what makes a later count of ink meaningful.
QImage WhitePage(int W, int H) {
  QImage I(W, H, QImage::Format_RGB32);
  I.fill(Qt::white);
  return I;
}

int NonWhite(const QImage& I) { return I.width() * I.height() - PixelsNear(I, I.rect(), PrintWhite, 0); }

TEST(CanvasInterface, WhiteLinesAreBlackAndTheBackgroundStaysWhite) {
  QImage Page = WhitePage(100, 100);
  {
    // The block destroys the canvas first and then the painter, which ends the painting before
    // Page is read below.
    QPainter P(&Page);
    TPixelCanvas C(P, 100, 100);
    // The red is asked for only to be refused: the getter must still answer white.
    C.SetBackColor(0x0000FF);
    EXPECT_EQ(C.GetBackColor(), clWhite);
    C.SetLineColor(clWhite);
    EXPECT_EQ(C.GetLineColor(), clBlack);
    C.Line(10, 20, 90, 20);
    const TMVectorLine Ray = C.MouseRay(5, 6);
    EXPECT_DOUBLE_EQ(Ray.Base.X, 5);
    EXPECT_DOUBLE_EQ(Ray.Direction.Z, 1) << "a canvas looks along Z";
  }
  // The count covers columns 10 to 89 and leaves out the end point's own column, 90.
  EXPECT_EQ(PixelsNear(Page, QRect(10, 20, 80, 1), PrintBlack), 80);
}

TEST(CanvasInterface, PolylinesOfAnyLengthAndFilledListsAreDrawn) {
  // More points than a fixed screen-point buffer of 65,526 would hold: the end must show too.
  QImage Page = WhitePage(100, 60);
  {
    QPainter P(&Page);
    TPixelCanvas C(P, 100, 60);
    TRPoints Long;
    const int N = 70000;
    // X runs evenly from 10 to 90. Cut off after 65,526 points, the line would end near 10 + 80 *
    // 65525 / 69999 = 84.9, leaving columns 86 to 89 white and failing the check of the far end.
    for (int I = 0; I < N; ++I) Long.Add(MakePoint(10 + 80.0 * I / (N - 1), 20, 0));
    C.Polyline(Long);

    TRPoints Filled;
    for (const auto& [X, Y] : {std::pair{10, 30}, {60, 30}, {60, 55}, {10, 55}}) Filled.Add(MakePoint(X, Y, 0));
    Filled.SetDrawColor(0x010101);
    Filled.SetFillColor(0x0000FF);
    C.Polyline(Filled);
  }
  EXPECT_EQ(PixelsNear(Page, QRect(85, 20, 5, 1), PrintBlack), 5) << "the far end of the long list";
  // The 20 by 10 sample lies well inside the polygon's 10..60 by 30..55, so its outline cannot
  // enter the count of 200.
  EXPECT_EQ(PixelsNear(Page, QRect(20, 40, 20, 10), PrintRed), 200) << "a filled list is a filled polygon";
}

TEST(CanvasInterface, AZeroVectorDrawsNothingAndArrowsAndHandlesDraw) {
  // Handle sizes come from the surface width by whole-number division. At 800 the two handles
  // below get 1 and 2; a page 100 wide would give 0 for both.
  QImage Page = WhitePage(800, 100);
  {
    QPainter P(&Page);
    TPixelCanvas C(P, 800, 100);
    C.SetLineColor(clBlack);
    // Neither a zero vector nor one with NaN has a direction to draw along, so both calls must
    // leave the page untouched.
    C.Vector(TMVector{50, 50, 0}, TMVector{0, 0, 0}, 20, true);
    C.Vector(TMVector{50, 50, 0}, TMVector{NaN, 0, 0}, 20, true);
  }
  EXPECT_EQ(NonWhite(Page), 0);
  {
    QPainter P(&Page);
    TPixelCanvas C(P, 800, 100);
    C.SetLineColor(clBlack);
    // The direction is only 2 long, yet the check wants 20 black columns from x = 50, so the
    // shaft's length does not come from the direction alone.
    C.Vector(TMVector{50, 50, 0}, TMVector{2, 0, 0}, 20, true);
    C.EditHandle(200, 50, 0, eiDot);   // radius 800 div 800 = 1
    C.EditHandle(300, 50, 0, eiCross); // half size 800 div 400 = 2
  }
  EXPECT_EQ(PixelsNear(Page, QRect(50, 50, 20, 1), PrintBlack), 20) << "the shaft";
  EXPECT_GT(PixelsNear(Page, QRect(198, 48, 5, 5), PrintBlack), 0) << "the dot";
  // Centre (300, 50) plus the half size of 2 in each axis gives the corner (302, 52).
  EXPECT_TRUE(Page.pixelColor(302, 52) == PrintBlack) << "the cross's corner";
}

TEST(CanvasInterface, TheSurfaceClipsWhileTheInterfaceLives) {
  QImage Page = WhitePage(100, 100);
  QPainter P(&Page);
  {
    // The surface covers only the top-left quarter of the page, and the line is drawn past its
    // right edge on purpose.
    TPixelCanvas C(P, 50, 50);
    C.SetLineColor(clBlack);
    C.Line(0, 10, 99, 10);
  }
  // The painter outlives the canvas here and draws on directly, which shows whether the clip was
  // taken back.
  P.setPen(Qt::black);
  P.drawLine(0, 90, 99, 90);
  // This painter belongs to the whole test, so it is ended by hand before the pixels are counted.
  P.end();
  EXPECT_EQ(PixelsNear(Page, QRect(60, 10, 30, 1), PrintBlack), 0) << "clipped to the surface";
  EXPECT_EQ(PixelsNear(Page, QRect(60, 90, 30, 1), PrintBlack), 30) << "the clip is gone afterwards";
}

// A printer whose pages are one picture.
class TPicturePrinter : public TZtPrinter {
public:
  // The picture is kept from one document to the next, so later prints draw over earlier ones
  // unless a test puts in a fresh page.
  QImage Page = WhitePage(400, 300);
  // Doubles as the job's state: it exists from BeginDocument to EndDocument or AbortDocument, and
  // Printing, PageNumber and Canvas all answer from it. Being declared after Page, it is also
  // destroyed before the image it paints on.
  std::unique_ptr<QPainter> Painter;
  std::string JobTitle;
  // Counts documents begun, whether by the view or by a test, and is not reduced when one ends.
  int Documents = 0;
  // With 400 by 300 pixels this makes 2 pixels a millimetre in both directions; a test that
  // changes one size should change the other to keep them equal.
  int WidthMM = 200, HeightMM = 150;
  // Holds edges, not a size: left, top, right, bottom. The default leaves the whole page free.
  TRect Margins{0, 0, 400, 300};

  int32_t PageWidthPixels() const override { return Page.width(); }
  int32_t PageHeightPixels() const override { return Page.height(); }
  int32_t PageWidthMM() const override { return WidthMM; }
  int32_t PageHeightMM() const override { return HeightMM; }
  int32_t NonPrintXPixels() const override { return 0; }
  int32_t NonPrintYPixels() const override { return 0; }
  int32_t PageNumber() const override { return Painter ? 1 : 0; }
  TZtPrinterOrientation Orientation() const override { return poLandscape; }
  std::string Title() const override { return JobTitle; }
  QPainter* Canvas() override { return Painter.get(); }
  TRect PageRectPixels() const override { return {0, 0, Page.width(), Page.height()}; }
  TRect PageRectMM() const override { return {0, 0, WidthMM, HeightMM}; }
  TRect MarginRectPixels() const override { return Margins; }
  TRect MarginMM() const override { return {}; }
  void SetTitle(const std::string& Title) override { JobTitle = Title; }
  void BeginDocument(const std::string& Title) override {
    ++Documents;
    SetTitle(Title);
    Painter = std::make_unique<QPainter>(&Page);
  }
  // Destroying the painter finishes the drawing, after which Page can be read.
  void EndDocument() override { Painter.reset(); }
  void NewPage() override {}
  void AbortDocument() override { Painter.reset(); }
  bool DocumentAborted() const override { return false; }
  bool Printing() const override { return Painter != nullptr; }
};

// Leaves a red line apart from the scene's white one and counts its calls, so a test can tell an
// editor that was not asked from one whose marks are missing.
class TMarkingEditor : public TEditorInterface {
public:
  int Draws = 0;
  void Draw(IGraphics& View) override {
    ++Draws;
    View.SetLineColor(0x0000FF);
    View.Line(-20, 10, 0, 20, 10, 0);
  }
};

// A view looking straight down on the XY plane, one world unit a pixel; it need not be shown.
struct TPrintedView {
  TOpenGLViewWidget View;
  TPicturePrinter Printer;
  // A window height of 100 units over 100 pixels gives the scale of one, and the origin falls in
  // the middle of the 200 by 100 view. Y points up in the world and down on the screen, so world
  // (30, 20) is near pixel (130, 30).
  TPrintedView() {
    View.resize(200, 100);
    View.Camera().SetMode(cmParallel);
    testing::LookFrom(View.Camera(), {0, 0, 100}, {0, 0, 0}, {0, 1, 0});
    View.Camera().SetWindowHeight(100);
    View.Camera().Apply();
    View.SetPrinter(&Printer);
  }
  // Kept out of the constructor so that tests can also run with no scene. The line is white, so it
  // shows on a white page only if the canvas turns it black.
  void DrawScene() {
    View.OnRedraw = [](TOpenGLViewCore&, IGraphics& G) {
      G.SetLineColor(clWhite);
      G.Line(-50, 0, 0, 50, 0, 0);
    };
  }
};

TEST(ViewPrinting, PrintTitlesAndAPageWithoutASceneIsEmpty) {
  TPrintedView S;
  // An empty title makes the view build one from the program's name.
  S.View.Print("");
  EXPECT_EQ(S.Printer.JobTitle, ExecutableName() + " - Viewport");
  EXPECT_EQ(NonWhite(S.Printer.Page), 0) << "no scene, an empty page";
  S.View.Print("Lines plan");
  EXPECT_EQ(S.Printer.JobTitle, "Lines plan");

  // A job that is running is not disturbed.
  S.Printer.BeginDocument("running");
  S.View.Print("second");
  // Two prints and the job begun by hand make 3. Had the last Print gone ahead, the count would be
  // 4 and the title changed.
  EXPECT_EQ(S.Printer.Documents, 3);
  EXPECT_EQ(S.Printer.JobTitle, "running");
  S.Printer.EndDocument();
}

// The drawing fills the page inside its margins, centred there, with lines 0.35 mm wide whatever
// the printer's resolution: a page 40 mm wide of 400 pixels draws them 4 pixels wide.
TEST(ViewPrinting, ThePageIsDrawnInsideItsMarginsWithAVisiblePen) {
  TPrintedView S;
  S.DrawScene();
  // 400 pixels over 40 mm are 10 a millimetre, so 0.35 mm comes to 3.5 pixels, drawn as 4.
  S.Printer.WidthMM = 40;
  S.Printer.HeightMM = 30;
  S.Printer.Margins = {80, 60, 360, 270};
  S.View.Print("Margins");
  // Finds the smallest rectangle round everything that is not white by uniting one-pixel
  // rectangles. A blank page leaves it null, which the isEmpty assertions catch before any centre
  // is compared.
  auto InkOf = [](const QImage& APage) {
    QRect Ink;
    for (int Y = 0; Y < APage.height(); ++Y)
      for (int X = 0; X < APage.width(); ++X)
        if (APage.pixelColor(X, Y) != PrintWhite) Ink |= QRect(X, Y, 1, 1);
    return Ink;
  };
  const QRect Ink = InkOf(S.Printer.Page);
  ASSERT_FALSE(Ink.isEmpty());
  // Margins of 80 to 360 and 60 to 270 make a space 280 by 210, whose centre is (220, 165).
  EXPECT_TRUE(QRect(80, 60, 280, 210).contains(Ink)) << Ink.x() << "," << Ink.y() << " " << Ink.width() << "x" << Ink.height();
  // The line across the scene's middle: centred in the margins, 4 pixels wide.
  EXPECT_NEAR(Ink.center().x(), 220, 1);
  EXPECT_NEAR(Ink.center().y(), 165, 2);
  // A single column through the full height crosses the line once, so its black pixels are the
  // line's thickness.
  EXPECT_EQ(PixelsNear(S.Printer.Page, QRect(220, 0, 1, 300), PrintBlack), 4);
  // Margins that leave no room: the whole page, and the line across its middle.
  S.Printer.Page = WhitePage(400, 300);
  // Left equals right and top equals bottom, so no space is left. The fresh page matters too,
  // since the first print's ink would otherwise be united with the second's.
  S.Printer.Margins = {200, 150, 200, 150};
  S.View.Print("No room");
  const QRect Whole = InkOf(S.Printer.Page);
  ASSERT_FALSE(Whole.isEmpty());
  EXPECT_GT(Whole.width(), Ink.width()) << "the page is wider than the space inside the margins";
  EXPECT_NEAR(Whole.center().x(), 200, 1);
  EXPECT_NEAR(Whole.center().y(), 150, 2);
}

TEST(ViewPrinting, ThePageShowsTheSceneInBlackWithoutTheEditorsMarks) {
  TPrintedView S;
  S.DrawScene();
  TMarkingEditor E;
  S.View.SetEditorInterface(&E);
  S.View.Print("Scene");
  EXPECT_EQ(E.Draws, 0) << "the editor's marks never go on the page";
  EXPECT_GT(PixelsNear(S.Printer.Page, S.Printer.Page.rect(), PrintBlack), 50) << "the white line printed black";
  EXPECT_EQ(PixelsNear(S.Printer.Page, S.Printer.Page.rect(), PrintRed), 0);
  // E is destroyed before S, so the view has to let go of the pointer first.
  S.View.SetEditorInterface(nullptr);
}

TEST(ViewPrinting, TheVectorCopyIsTwiceTheWindowAndHoldsTheEditorOnlyWithAScene) {
  TPrintedView S;
  TMarkingEditor E;
  S.View.SetEditorInterface(&E);
  QImage Copy = WhitePage(400, 200);
  {
    QPainter P(&Copy);
    S.View.PaintVectorCopy(P);
  }
  // With no OnRedraw even the editor is not asked to draw, as its count shows.
  EXPECT_EQ(NonWhite(Copy), 0) << "without a scene the copy is empty";
  EXPECT_EQ(E.Draws, 0);

  {
    QPainter P(&Copy);
    const std::unique_ptr<TCanvasInterface> C = S.View.CanvasInterface(P, 400, 200);
    // World (30, 20) is near (130, 30) in the window and so near (260, 60) on the copy. The
    // tolerance of 1 allows for each side being rounded to whole pixels before or after doubling.
    for (const TMVector& W : {TMVector{0, 0, 0}, TMVector{30, 20, 0}, TMVector{-60, -40, 0}}) {
      const TPoint OnScreen = S.View.WorldToScreen(W), OnCopy = C->WorldToScreen(W);
      EXPECT_NEAR(OnCopy.X, 2 * OnScreen.X, 1) << W.X;
      EXPECT_NEAR(OnCopy.Y, 2 * OnScreen.Y, 1) << W.Y;
    }
  }

  S.DrawScene();
  {
    QPainter P(&Copy);
    S.View.PaintVectorCopy(P);
  }
  EXPECT_EQ(E.Draws, 1);
  // The line from -50 to 50 spans 100 window pixels and so about 200 here, near row 100.
  EXPECT_GT(PixelsNear(Copy, QRect(0, 95, 400, 10), PrintBlack), 150) << "the scene's line across the middle";
  // The mark at Y = 10 is on window row 40 and copy row 80, from column 160 to 240.
  EXPECT_GT(PixelsNear(Copy, QRect(150, 75, 100, 10), PrintRed), 50) << "the editor's mark";

  const QByteArray Pdf = S.View.VectorCopy();
  EXPECT_TRUE(Pdf.startsWith("%PDF"));
  // This compares text, so it depends on the PDF writer's six decimals as well as on the page
  // size.
  EXPECT_TRUE(Pdf.contains("/MediaBox [0 0 400.000000 200.000000]")) << "twice the client size";
  S.View.SetEditorInterface(nullptr);
}

TEST(ViewPrinting, CopyToClipboardHoldsTheVectorCopyAndTheWindowImage) {
  TPrintedView S;
  S.DrawScene();
  S.View.show();
  QElapsedTimer Clock;
  // The clock bounds the wait, so a window that does not appear cannot hang the test.
  Clock.start();
  while (!S.View.isVisible() && Clock.elapsed() < 5000) QApplication::processEvents();
  S.View.CopyToClipboard();
  const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(Data, nullptr);
  EXPECT_TRUE(Data->data("application/pdf").startsWith("%PDF"));
  ASSERT_TRUE(Data->hasImage());
  const QImage Window = qvariant_cast<QImage>(Data->imageData());
  // Unlike the vector copy, the image has the client size itself, not twice it.
  EXPECT_EQ(Window.size(), QSize(S.View.ClientWidth(), S.View.ClientHeight()));
  // The clipboard is shared beyond this test, so its contents are not left behind.
  QGuiApplication::clipboard()->clear();
}

TEST(ViewInputWindow, QtKeysBecomeTheViewsVirtualKeys) {
  // Qt's codes for keys such as Escape or the arrows lie far above 16 bits and need translating,
  // while letters and digits keep their character codes, as A stays 65. An unknown key gives 0.
  const std::pair<int, uint16_t> Keys[] = {
      {Qt::Key_Tab, 9},    {Qt::Key_Control, 17}, {Qt::Key_Escape, 27}, {Qt::Key_Left, 37}, {Qt::Key_Up, 38},
      {Qt::Key_Right, 39}, {Qt::Key_Down, 40},    {Qt::Key_Delete, 46}, {Qt::Key_A, 65},    {Qt::Key_F11, 122},
      {Qt::Key_Shift, 16}, {Qt::Key_5, 53},       {Qt::Key_unknown, 0}};
  for (const auto& [Qt, Vk] : Keys) EXPECT_EQ(ViewVirtualKey(Qt), Vk) << Qt;
  const TShiftState S = ViewShiftState(Qt::ShiftModifier | Qt::ControlModifier, Qt::MiddleButton);
  EXPECT_TRUE(S.Contains(ssShift) && S.Contains(ssCtrl) && S.Contains(ssMiddle));
  EXPECT_FALSE(S.Contains(ssLeft) || S.Contains(ssAlt));
}

// The view on screen during a rubber-band selection over a scene, the band drawn by Qt's mouse
// events through the view's input.
TEST(ViewInputWindow, ScreenshotOfARubberBandOverAScene) {
  TOpenGLViewWidget View;
  View.resize(320, 200);
  View.SetAxisIcon(aiNone);
  auto Hull = std::make_unique<TPolygon>(ptQuad);
  Hull->New(ptQuad);
  const double C[4][2] = {{-120, -60}, {120, -60}, {100, 40}, {-100, 40}};
  for (int I = 0; I < 4; ++I) {
    Hull->GetPoint(I)->X = C[I][0];
    Hull->GetPoint(I)->Y = C[I][1];
  }
  // The low byte 0xC0 is a red of 192, the colour looked for inside the band later.
  Hull->SetFillColor(0x0000C0);
  View.OnRedraw = [&](TOpenGLViewCore&, IGraphics& G) {
    G.Polygon(*Hull);
    G.SetLineColor(0x00FF00);
    for (int X = -100; X <= 100; X += 25) G.Line(X, -60, 0, X, 40, 0);
  };
  TRect Selected;
  int Selections = 0;
  View.OnSelectPoint = [](IGraphics&, int, int, TShiftState, TSelectAction&) {};
  View.OnSelectRect = [&](IGraphics&, const TRect& R, TShiftState, TSelectAction&) {
    Selected = R;
    ++Selections;
  };
  View.SetInteractionMode(imUser);
  testing::ShowWidget(View, QSize(320, 200));
  if (!View.InState(vsInitialised)) GTEST_SKIP() << "no OpenGL context on this display";
  View.Camera().SetMode(cmParallel);
  testing::LookFrom(View.Camera(), {0, 0, 100}, {0, 0, 0}, {0, 1, 0});
  View.Camera().SetWindowHeight(200);
  View.Render();
  for (int I = 0; I < 5; ++I) QApplication::processEvents();

  // Button is the one that changed and Held those still down afterwards: a press passes left for
  // both, a move no button but left held, a release left and none held. The event is delivered at
  // once, with Shift down throughout.
  auto Send = [&](QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Held) {
    QMouseEvent E(Type, QPointF(At), View.mapToGlobal(QPointF(At)), Button, Held, Qt::ShiftModifier);
    QApplication::sendEvent(&View, &E);
  };
  Send(QEvent::MouseButtonPress, {60, 50}, Qt::LeftButton, Qt::LeftButton);
  ASSERT_TRUE(View.InState(vsDraggingRect));
  Send(QEvent::MouseMove, {200, 120}, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseMove, {250, 150}, Qt::NoButton, Qt::LeftButton);
  // Gives queued repaints a chance to run before the frame is grabbed.
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  const QImage Shot = View.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  testing::SaveScreen(Shot, "opengl_view_rubber_band");

  // The band's edges in the band colour (white, stippled), the scene inside and outside as drawn.
  const int Top = PixelsNear(Shot, QRect(61, 50, 188, 1), PrintWhite);
  EXPECT_GT(Top, 188 / 2) << "the top edge";
  // Both bounds are needed: over half the pixels white proves the edge is there, and fewer than
  // all 188 proves it has gaps.
  EXPECT_LT(Top, 188) << "stippled";
  EXPECT_GT(PixelsNear(Shot, QRect(250, 51, 1, 98), PrintWhite), 98 / 3) << "the right edge";
  // Pixel (100, 100) is world (-60, 0), between the green lines at -75 and -50, so the hull's own
  // fill shows there.
  EXPECT_TRUE(PixelsNear(Shot, QRect(100, 100, 1, 1), QColor(192, 0, 0)) == 1) << "the scene inside the band";
  EXPECT_EQ(PixelsNear(Shot, QRect(61, 40, 188, 1), PrintWhite), 0) << "nothing above the band";

  Send(QEvent::MouseButtonRelease, {250, 150}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Selections, 1);
  // The rectangle runs from the press to the release point, in the view's pixels.
  EXPECT_EQ(Selected, (TRect{60, 50, 250, 150}));
  EXPECT_FALSE(View.InState(vsDraggingRect));
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  const QImage After = View.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(PixelsNear(After, QRect(61, 50, 188, 1), PrintWhite), 0) << "the band is gone";
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

TEST(ViewInputWindow, OwnScrollBarsNarrowTheClientAreaAndTheWheelOverThemZoomsAboutTheCentre) {
  TOpenGLViewWidget View;
  View.SetAxisIcon(aiNone);
  auto Sheet = std::make_unique<TPolygon>(ptQuad);
  Sheet->New(ptQuad);
  // The sheet reaches far beyond the 200 units shown in height, so a correctly placed frame is red
  // right up to its edges.
  const double C[4][2] = {{-500, -500}, {500, -500}, {500, 500}, {-500, 500}};
  for (int I = 0; I < 4; ++I) {
    Sheet->GetPoint(I)->X = C[I][0];
    Sheet->GetPoint(I)->Y = C[I][1];
  }
  Sheet->SetFillColor(0x0000FF);
  View.OnRedraw = [&](TOpenGLViewCore&, IGraphics& G) { G.Polygon(*Sheet); };
  View.SetScrollBarsVisible(true, true);
  testing::ShowWidget(View, QSize(240, 160));
  // A bar's thickness depends on the widget style, so it is asked for rather than written as a
  // number.
  const int BarW = View.VerticalBar()->sizeHint().width(), BarH = View.HorizontalBar()->sizeHint().height();
  EXPECT_EQ(View.ClientWidth(), 240 - BarW);
  EXPECT_EQ(View.ClientHeight(), 160 - BarH);
  EXPECT_EQ(View.VerticalBar()->geometry(), QRect(240 - BarW, 0, BarW, 160 - BarH));
  View.Camera().SetMode(cmParallel);
  testing::LookFrom(View.Camera(), {0, 0, 100}, {0, 0, 0}, {0, 1, 0});
  View.Camera().SetWindowHeight(200);
  View.Render();
  View.UpdateScrollBarLocations();
  EXPECT_EQ(View.HorizontalBar()->pageStep(), HorizontalScrollBar(View.Camera()).PageSize);
  // A scroll bar holds its value within its range, while the position worked out from the camera
  // may lie outside it, hence the clamp.
  EXPECT_EQ(View.HorizontalBar()->value(), std::clamp(HorizontalScrollBar(View.Camera()).Position, 0,
                                                      View.HorizontalBar()->maximum()));
  EXPECT_EQ(View.VerticalBar()->value(), std::clamp(VerticalScrollBar(View.Camera()).Position, 0,
                                                    View.VerticalBar()->maximum()))
      << VerticalScrollBar(View.Camera()).Position << " of " << View.VerticalBar()->maximum();

  // Only the pixel checks need an OpenGL context; the layout, the bar values and the zoom are
  // tested without one.
  if (View.InState(vsInitialised)) {
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
    const QImage Shot = testing::ShowWidget(View, QSize(240, 160));
    testing::SaveScreen(Shot, "opengl_view_scroll_bars");
    EXPECT_EQ(PixelsNear(Shot, QRect(0, 0, View.ClientWidth(), View.ClientHeight()), PrintRed),
              View.ClientWidth() * View.ClientHeight())
        << "the frame fills the client area from its top-left corner";
    EXPECT_EQ(PixelsNear(Shot, QRect(View.ClientWidth(), 0, BarW, View.ClientHeight()), PrintRed), 0)
        << "the vertical bar covers no frame";
  }

  const TMVector Eye = View.Camera().Eye();
  const double Height = View.Camera().WindowHeight();
  // An angle of 120 is one notch of a usual wheel. The pointer is near the bar's top, far from the
  // view's centre, so zooming about the pointer would move the eye and fail the last two checks.
  QWheelEvent Wheel(QPointF(2, 20), View.VerticalBar()->mapToGlobal(QPointF(2, 20)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(View.VerticalBar(), &Wheel);
  // One notch forward shrinks the visible height to 0.8 of what it was, from 200 to 160 here.
  EXPECT_NEAR(View.Camera().WindowHeight(), Height * 0.8, 1e-9) << "one step in";
  EXPECT_NEAR(View.Camera().Eye().X, Eye.X, 1e-9) << "about the centre";
  EXPECT_NEAR(View.Camera().Eye().Y, Eye.Y, 1e-9);
}

} // namespace
} // namespace hulvane
