// A user opens the documentation's three stations, looks at them from the side with Alt+B and
// chooses File ▸ Print Preview...: the preview window shows the page the view prints. Its pixels
// are read from the window: three upright strokes inside the dotted frame of the page's margins,
// centred there, evenly spaced, two fifths as tall as they are apart (the stations stand 5 apart
// and 2 high) and dark enough to see; then the window is closed with Escape.
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtPrintPreview.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace print_preview_journey {

// A run of neighbouring pixel columns that hold ink, and the rows the ink spans.
struct TStroke {
  int Left = 0, Right = 0, Top = 1 << 30, Bottom = -1;
  int Darkest = 255; // the grey of its darkest pixel
  double Centre() const { return (Left + Right) / 2.0; }
};

// The strokes of ink (any pixel darker than the paper) on the sheet, left to right; the sheet's
// edge and the dotted frame of its margins are no ink.
std::vector<TStroke> InkStrokes(const QImage& AImage, const QRect& ASheet, const QRect& AMargins) {
  auto Frame = [&](int X, int Y) {
    const bool OnColumn = std::abs(X - AMargins.left()) <= 1 || std::abs(X - AMargins.right()) <= 1;
    const bool OnRow = std::abs(Y - AMargins.top()) <= 1 || std::abs(Y - AMargins.bottom()) <= 1;
    return (OnColumn && Y >= AMargins.top() - 1 && Y <= AMargins.bottom() + 1) ||
           (OnRow && X >= AMargins.left() - 1 && X <= AMargins.right() + 1);
  };
  const QRect Inside = ASheet.adjusted(2, 2, -2, -2);
  std::vector<TStroke> Strokes;
  bool InStroke = false;
  for (int X = Inside.left(); X <= Inside.right(); ++X) {
    int Top = 1 << 30, Bottom = -1, Darkest = 255;
    for (int Y = Inside.top(); Y <= Inside.bottom(); ++Y)
      if (qGray(AImage.pixel(X, Y)) < 250 && !Frame(X, Y)) {
        Top = std::min(Top, Y);
        Bottom = std::max(Bottom, Y);
        Darkest = std::min(Darkest, qGray(AImage.pixel(X, Y)));
      }
    if (Bottom < 0) {
      InStroke = false;
      continue;
    }
    if (!InStroke) Strokes.push_back(TStroke{X, X});
    InStroke = true;
    TStroke& S = Strokes.back();
    S.Right = X;
    S.Top = std::min(S.Top, Top);
    S.Bottom = std::max(S.Bottom, Bottom);
    S.Darkest = std::min(S.Darkest, Darkest);
  }
  return Strokes;
}

TEST(PrintPreviewJourney, TheFileMenuPreviewsThePrintedPageOfTheView) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_print_preview_journey");
  const std::filesystem::path File = Shell.Folder / "stations.geo";
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "../../docs/examples/stations.geo", File);
  TMainForm Main;
  TViewform* Form = StartShell(Main, File.string());
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 3);
  TOpenGLViewWidget& View = Form->View();
  View.setFocus();
  PressKey(Main, Qt::Key_B, Qt::AltModifier);
  ASSERT_NEAR(std::abs(View.Camera().Direction().Y), 1.0, 1e-6) << "looking at the stations from the side";
  ASSERT_FALSE(Form->Perspective());

  struct TSeen {
    bool Preview = false;
    std::string Caption;
    int Pages = 0;
    QImage Image;
    QRect Sheet, Margins;
  } Seen;
  TModalAnswers Answers;
  Answers.Then([&](QWidget& ADialog) {
    auto* Window = dynamic_cast<TZtPrintPreviewForm*>(&ADialog);
    Seen.Preview = Window != nullptr;
    if (Window != nullptr) {
      TZtPrintPreviewer& Previewer = Window->Previewer();
      Seen.Caption = Window->windowTitle().toStdString();
      Seen.Pages = Previewer.PageCount();
      QTest::qWait(200);
      Seen.Image = Previewer.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const TRect P = Previewer.PageRect(), M = Previewer.MarginRect();
      Seen.Sheet = QRect(P.Left, P.Top, P.Width(), P.Height());
      Seen.Margins = QRect(M.Left, M.Top, M.Width(), M.Height());
      SaveScreen(Window->grab().toImage(), "print_preview_window");
    }
    QTest::keyClick(&ADialog, Qt::Key_Escape);
  });
  Main.Actions()->UpdateActions();
  ClickMenuPath(Main, {"&File", "Print Preview..."});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed(); }, 8000));
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 3000))
      << "Escape closed the preview";

  ASSERT_TRUE(Seen.Preview) << "the print preview window opened";
  EXPECT_EQ(Seen.Caption, "Print Preview [Hulvane - stations.geo]");
  EXPECT_EQ(Seen.Pages, 1);
  ASSERT_FALSE(Seen.Image.isNull());
  SaveScreen(Seen.Image, "print_preview_page");
  // The sheet holds the three stations seen from the side, drawn inside the page's margins as the
  // view prints it: upright strokes 5 apart and 2 high, dark enough to be seen.
  const std::vector<TStroke> Strokes = InkStrokes(Seen.Image, Seen.Sheet, Seen.Margins);
  ASSERT_EQ(Strokes.size(), 3u) << "the page shows the three stations";
  const double Gap1 = Strokes[1].Centre() - Strokes[0].Centre(), Gap2 = Strokes[2].Centre() - Strokes[1].Centre();
  EXPECT_GT(Strokes[0].Left, Seen.Margins.left() + 1) << "inside the left margin";
  EXPECT_LT(Strokes[2].Right, Seen.Margins.right() - 1) << "inside the right margin";
  EXPECT_GT(Gap1 + Gap2, 0.5 * Seen.Margins.width()) << "the drawing fills the space inside the margins";
  EXPECT_NEAR((Strokes[0].Centre() + Strokes[2].Centre()) / 2, Seen.Margins.center().x(), 2 + 0.03 * Gap1)
      << "centred between the margins";
  EXPECT_NEAR(Gap1, Gap2, 2 + 0.03 * Gap1);
  for (const TStroke& S : Strokes) {
    EXPECT_GT(S.Top, Seen.Margins.top() + 1);
    EXPECT_LT(S.Bottom, Seen.Margins.bottom() - 1);
    EXPECT_LE(S.Right - S.Left, 0.1 * Gap1) << "a station stands upright";
    EXPECT_NEAR(S.Bottom - S.Top, 0.4 * (Gap1 + Gap2) / 2, 2 + 0.05 * Gap1) << "a station is 2 high";
    EXPECT_LT(S.Darkest, 160) << "a line the eye sees on the preview's page";
  }
}

} // namespace print_preview_journey
} // namespace hulvane::testing
