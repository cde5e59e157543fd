// A user opens a document with two named lines and chooses File ▸ Print to Scale...: asked whether
// to split the elements over pages, the user says yes; in the Scale Printing window the page is
// turned to landscape, the scale 1:50 chosen from its box, the next page looked at, and both pages
// printed to a PDF file through the print dialog before the window is closed.
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "drawings/ui/PlotterUnit.h"
#include "support/PdfPages.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace hulvane::testing {
namespace scale_printing_journey {

void WriteLines(const std::string& APath) {
  std::ofstream F(APath);
  const auto Line = [&F](const char* AName, double ALength, double AZ) {
    F << "[TPolyline]\nNumPoints=2\n0 0 " << AZ << "\n" << ALength << " 0 " << AZ << "\nName=" << AName << "\n\n";
  };
  Line("Sheer", 10, 2);
  Line("Keel", 8, 0);
}

// The combo box opened by a click, its list walked down with the arrow key to the item of that
// text and the item taken with Return.
void ChooseInCombo(QComboBox* ABox, const QString& AText) {
  const int Row = ABox->findText(AText);
  ASSERT_GE(Row, 0) << AText.toStdString();
  QTest::mouseClick(ABox, Qt::LeftButton);
  QAbstractItemView* List = ABox->view();
  ASSERT_TRUE(QTest::qWaitFor([List] { return List->isVisible(); }, 3000));
  QTest::qWait(100);
  for (int I = ABox->currentIndex(); I < Row; ++I) QTest::keyClick(List, Qt::Key_Down);
  QTest::keyClick(List, Qt::Key_Return);
  QTest::qWait(100);
}

TEST(ScalePrintingJourney, TwoLinesOnTwoLandscapePagesAtOneToFifty) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_scale_printing_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "lines.geo").string();
  const std::string Pdf = (Folder / "lines_to_scale.pdf").string();
  WriteLines(File);
  TMainForm Main;
  TViewform* Form = StartShell(Main, File);
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 2);

  struct TSeenInWindow {
    int Pages = 0, PageAfterNext = -1;
    std::string ScaleShown, ScaleOfOtherPage;
    bool Landscape = false, OtherPageLandscape = false, NextEnabledOnLast = true;
    double PageScale = 0, DraggedMM = 0;
    TMVector Offset;
  } Seen;
  TModalAnswers Answers;
  Answers.Then(PressButton("Yes"));
  Answers.Then([&](QWidget& ADialog) {
    auto* Window = dynamic_cast<TPlotterForm*>(&ADialog);
    if (Window == nullptr) {
      ADD_FAILURE() << "not the scale printing window: " << ADialog.windowTitle().toStdString();
      QTest::keyClick(&ADialog, Qt::Key_Escape);
      return;
    }
    TGeometryPlotter& Plotter = Window->Plotter();
    Seen.Pages = Plotter.Count();
    QTest::qWait(200);
    SaveScreen(Window->grab().toImage(), "scale_printing_opened");
    ClickToolBarAction(Window->PageBar, Window->LandscapeAction);
    ChooseInCombo(Window->ScaleBox, "1:50");
    Seen.ScaleShown = Window->ScaleBox->currentText().toStdString();
    Seen.Landscape = Plotter.ActivePage() != nullptr && Plotter.ActivePage()->PageOrientation() == ppLandscape;
    if (Plotter.ActivePage() != nullptr) Seen.PageScale = Plotter.ActivePage()->PageScale();
    QTest::qWait(200);
    SaveScreen(Window->grab().toImage(), "scale_printing_landscape_1_50");
    // The geometry dragged 80 pixels to the right over the sheet: the page's offset follows by the
    // millimetres those pixels are in the view.
    ClickToolBarAction(Window->ViewBar, Window->OffsetAction);
    TOpenGLViewWidget* View = Window->View;
    const QPoint From = View->rect().center(), To = From + QPoint(80, 0);
    Seen.DraggedMM = View->ScreenToWorld(To.x(), To.y()).X - View->ScreenToWorld(From.x(), From.y()).X;
    QTest::mousePress(View, Qt::LeftButton, {}, From);
    for (int Step = 1; Step <= 4; ++Step) {
      QMouseEvent Move(QEvent::MouseMove, QPointF(From + QPoint(20 * Step, 0)), View->mapToGlobal(QPointF(From + QPoint(20 * Step, 0))),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(View, &Move);
      QTest::qWait(30);
    }
    QTest::mouseRelease(View, Qt::LeftButton, {}, To);
    if (Plotter.ActivePage() != nullptr) Seen.Offset = Plotter.ActivePage()->PageOffset();
    SaveScreen(Window->grab().toImage(), "scale_printing_dragged");
    ClickToolBarAction(Window->PageBar, Window->NextPageAction);
    Seen.PageAfterNext = Plotter.PageIndex();
    Seen.NextEnabledOnLast = Window->NextPageAction->isEnabled();
    Seen.ScaleOfOtherPage = Plotter.ScaleFactorStr();
    Seen.OtherPageLandscape = Plotter.ActivePage() != nullptr && Plotter.ActivePage()->PageOrientation() == ppLandscape;
    QTest::qWait(200);
    SaveScreen(Window->View->FrameImage(), "scale_printing_second_page");
    Answers.Then(PrintToFile(Pdf));
    ClickToolBarAction(Window->Bar, Window->PrintAction);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == Window; }, 15000));
    Window->close();
  });
  Main.Actions()->UpdateActions();
  ClickMenuPath(Main, {"File", "Print to Scale..."});
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 40000));
  std::vector<std::string> Titles;
  for (const auto& S : Answers.Seen) Titles.push_back(S.Class + ": " + S.Title + " " + S.Text);
  ASSERT_EQ(Answers.Seen.size(), 3u) << ::testing::PrintToString(Titles);
  EXPECT_EQ(Answers.Seen[0].Text, "Split Geometry elements into separate pages");
  EXPECT_EQ(Answers.Seen[1].Title, "Scale Printing");
  EXPECT_EQ(Answers.Seen[2].Class, "QPrintDialog");
  EXPECT_EQ(Seen.Pages, 2) << "one page for each line";
  EXPECT_EQ(Seen.ScaleShown, "1:50");
  EXPECT_TRUE(Seen.Landscape);
  EXPECT_NEAR(Seen.PageScale, 20, 1e-9) << "1000 mm a metre over 50";
  EXPECT_GT(Seen.DraggedMM, 1) << Seen.Offset.X << " " << Seen.Offset.Y;
  EXPECT_NEAR(Seen.Offset.X, Seen.DraggedMM, 1e-6 + Seen.DraggedMM * 1e-3);
  EXPECT_NEAR(Seen.Offset.Y, 0, Seen.DraggedMM * 1e-3);
  EXPECT_EQ(Seen.PageAfterNext, 1);
  EXPECT_FALSE(Seen.NextEnabledOnLast);
  EXPECT_EQ(Seen.ScaleOfOtherPage, "1:50") << "settings go to every page";
  EXPECT_TRUE(Seen.OtherPageLandscape);
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    ASSERT_TRUE(std::filesystem::exists(Pdf));
    EXPECT_EQ(PdfPageCount(Pdf), 2);
    // Each page as another reader renders it, fine enough that the thin line covers whole pixels:
    // the line, in the light default colour of the screen, prints dark enough to read on white
    // paper (its ink no lighter than a luminance of about 100 of 255; a faint grey line would
    // leave ink near 190).
    if (std::filesystem::exists("/usr/bin/pdftoppm")) {
      for (int Page = 1; Page <= 2; ++Page) {
        const std::string Image = (Folder / ("page" + std::to_string(Page))).string();
        const std::string Command = "/usr/bin/pdftoppm -r 600 -gray -singlefile -f " + std::to_string(Page) + " -l " +
                                    std::to_string(Page) + " '" + Pdf + "' '" + Image + "'";
        ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
        int Ink = 0, Readable = 0;
        {
          std::ifstream Pgm(Image + ".pgm", std::ios::binary);
          std::string Magic;
          int Width = 0, Height = 0, Max = 0;
          Pgm >> Magic >> Width >> Height >> Max;
          Pgm.get();
          ASSERT_EQ(Magic, "P5");
          std::string Pixels(size_t(Width) * size_t(Height), '\0');
          Pgm.read(Pixels.data(), std::streamsize(Pixels.size()));
          ASSERT_TRUE(Pgm.good());
          for (const char C : Pixels) {
            const int Grey = static_cast<unsigned char>(C);
            Ink += Grey < 250;
            Readable += Grey <= 110;
          }
        }
        std::filesystem::remove(Image + ".pgm");
        EXPECT_GT(Ink, 1000) << "page " << Page << " prints no line";
        EXPECT_GT(Readable, Ink * 8 / 10) << "page " << Page << ": the line prints faint";
      }
    }
  }
  EXPECT_EQ(Form->Document().Count(), 2) << "printing leaves the document as it was";
}

} // namespace scale_printing_journey
} // namespace hulvane::testing
