/*
 * Exports a document's view to an SVG drawing and a BMP bitmap, and checks the files by reading
 * them back. A helper shows an OpenGL view of a known size with one world unit a pixel, so
 * expected positions can be worked out by hand. What a test assigns to Scene is drawn when the
 * view calls its redraw handler, so Scene is set first and the view rendered after it. The fixture
 * makes a temporary folder for each test and removes it afterwards. Checks that need a view are
 * skipped when no OpenGL context comes up.
 */
#include "exchange/cad/ui/ViewPictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "foundation/Exception.h"
#include "foundation/ZtColors.h"
#include "model/document/GeometryInterface.h"
#include "support/FakeOpenGLView.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;
namespace fs = std::filesystem;

// A document whose window is a view of the size, looking straight down on the XY plane in
// parallel projection with one world unit a pixel and the origin in the middle.
class PictureView {
public:
  TGeometryInterface Doc;
  TOpenGLViewWidget View;
  std::function<void(IGraphics&)> Scene;

  // Events are pumped until the view is initialised and visible, for five seconds at the longest.
  // After that the constructor carries on regardless, so a test must ask Ready() before it relies
  // on the view.
  PictureView(int W, int H, bool AWithRedraw) {
    View.resize(W, H);
    View.SetAxisIcon(aiNone);
    if (AWithRedraw)
      View.OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) {
        if (Scene) Scene(G);
      };
    Doc.SetWindow(&View);
    View.show();
    QElapsedTimer Clock;
    Clock.start();
    while ((!View.InState(vsInitialised) || !View.isVisible()) && Clock.elapsed() < 5000) QApplication::processEvents();
    View.Camera().SetMode(cmParallel);
    LookFrom(View.Camera(), {0, 0, 100}, {0, 0, 0}, {0, 1, 0});
    View.Camera().SetWindowHeight(H);
    View.Render();
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
  }
  // Members die in reverse order, View before Doc, so the document has to let go of the window
  // first or it would hold a pointer to a dead view.
  ~PictureView() { Doc.SetWindow(nullptr); }
  bool Ready() const { return View.InState(vsInitialised); }
};

class ViewPicturesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    Folder = fs::temp_directory_path() / ("hulvane_view_pictures_" + std::to_string(getpid()));
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string PathOf(const char* AName) const { return (Folder / AName).string(); }
  static std::string Text(const std::string& APath) {
    QFile F(QString::fromStdString(APath));
    // A file that cannot be opened reads as empty text, so a search for expected content then
    // fails in the test.
    return F.open(QIODevice::ReadOnly) ? F.readAll().toStdString() : std::string();
  }
  fs::path Folder;
};

// Drawing elements of an SVG text: lines, polylines, polygons and paths.
int DrawingElements(const std::string& ASvg) {
  // The word boundary keeps longer element names that merely begin with one of these, such as
  // linearGradient, out of the count.
  static const QRegularExpression Element("<(polyline|polygon|line|path)\\b");
  int N = 0;
  for (auto It = Element.globalMatch(QString::fromStdString(ASvg)); It.hasNext(); It.next()) ++N;
  return N;
}

TEST_F(ViewPicturesTest, A400By300ViewGivesAn800By600SvgAndA400By300Bitmap) {
  PictureView S(400, 300, true);
  if (!S.Ready()) GTEST_SKIP() << "no OpenGL context on this display";
  ASSERT_EQ(S.View.ClientWidth(), 400);
  ASSERT_EQ(S.View.ClientHeight(), 300);
  // A red line across the middle, 200 units long.
  S.Scene = [](IGraphics& G) {
    G.SetLineColor(clRed);
    G.Line(-100, 0, 0, 100, 0, 0);
  };
  S.View.Render();
  const std::string Svg = PathOf("view.svg"), Bmp = PathOf("view.bmp");
  ExportWindowsMetafile(Svg, S.Doc);
  ExportWindowsBitmap(Bmp, S.Doc);

  const std::string Drawing = Text(Svg);
  // 800 and 600 pixels at 96 an inch.
  EXPECT_NE(Drawing.find("width=\"211.667mm\""), std::string::npos) << Drawing;
  // 600 / 96 * 25.4 is 158.75 exactly; the width, 800 / 96 * 25.4, is rounded to 211.667.
  EXPECT_NE(Drawing.find("height=\"158.75mm\""), std::string::npos);
  EXPECT_NE(Drawing.find("viewBox=\"0 0 800 600\""), std::string::npos);
  EXPECT_EQ(DrawingElements(Drawing), 1) << Drawing;
  // At twice the size the line runs from 200 to 600 across the middle row.
  EXPECT_NE(Drawing.find("points=\"200,300 600,300 \""), std::string::npos) << Drawing;
  EXPECT_NE(Drawing.find("stroke=\"#ff0000\""), std::string::npos);

  const QImage Bitmap(QString::fromStdString(Bmp), "BMP");
  ASSERT_FALSE(Bitmap.isNull());
  EXPECT_EQ(Bitmap.size(), QSize(400, 300));
  EXPECT_TRUE(PixelNear(Bitmap, QPoint(200, 150), QColor(255, 0, 0), 60));
  // Fifty rows above the line there must be no red, which shows that the bitmap is not simply
  // filled with it.
  EXPECT_FALSE(ColorNear(Bitmap.pixelColor(200, 100), QColor(255, 0, 0), 60));
  SaveScreen(Bitmap, "view_pictures_400x300");
}

TEST_F(ViewPicturesTest, AViewWithoutARedrawHandlerGivesAnEmptySvgOfTheDoubledSize) {
  PictureView S(300, 200, false);
  if (!S.Ready()) GTEST_SKIP() << "no OpenGL context on this display";
  const std::string Svg = PathOf("empty.svg");
  ExportWindowsMetafile(Svg, S.Doc);
  const std::string Drawing = Text(Svg);
  EXPECT_NE(Drawing.find("viewBox=\"0 0 600 400\""), std::string::npos) << Drawing;
  EXPECT_EQ(DrawingElements(Drawing), 0) << Drawing;
}

TEST_F(ViewPicturesTest, NoViewOrAFileThatCannotBeMadeIsAnErrorAndWritesNothing) {
  TGeometryInterface Lone;
  const struct {
    const char* What;
    std::function<void(const std::string&, TGeometryInterface&)> Export;
  } Exports[] = {{"svg", ExportWindowsMetafile}, {"bmp", ExportWindowsBitmap}};
  for (const auto& E : Exports) {
    const std::string Path = PathOf("lone.pic");
    EXPECT_THROW(E.Export(Path, Lone), Exception) << E.What;
    EXPECT_FALSE(fs::exists(Path)) << E.What;
  }
  PictureView S(200, 100, true);
  if (!S.Ready()) GTEST_SKIP() << "no OpenGL context on this display";
  for (const auto& E : Exports) {
    const std::string Path = PathOf("no such folder/picture");
    // The folder in the path does not exist, so the file cannot be created even though the
    // document has a view.
    EXPECT_THROW(E.Export(Path, S.Doc), Exception) << E.What;
    EXPECT_FALSE(fs::exists(Path)) << E.What;
  }
}

} // namespace
