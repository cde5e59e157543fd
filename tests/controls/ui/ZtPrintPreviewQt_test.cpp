/*
 * Runs the print preview dialog and its form without a user or a printer. PreviewPrintsPages
 * builds the print handler that records a small document, and its optional counter shows how often
 * the form asked for a recording. Tests of the dialog read the form inside OnShowForm and close it
 * from there; the others create the form directly and trigger its actions.
 */
#include "controls/ui/ZtPrintPreview.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTimer>

#include <string>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::SaveScreen;
using testing::ShowWidget;

// Prints Pages pages titled Title, each with a blue band across the top margin line.
TZtPrintEvent PreviewPrintsPages(int Pages, const std::string& Title, int* Calls = nullptr) {
  // Copies the title and the counter's address, so the counter must outlive the handler.
  // BeginDocument already opens the first page, so NewPage is called only between pages: once for
  // two pages.
  return [=](void*, TZtPrinter& P) {
    if (Calls) ++*Calls;
    P.BeginDocument(Title);
    for (int i = 0; i < Pages; ++i) {
      if (i > 0) P.NewPage();
      const TRect M = P.MarginRectPixels();
      P.Canvas()->fillRect(QRect(M.Left, M.Top, M.Width(), M.Height() / 6), QColor(30, 60, 200));
    }
    P.EndDocument();
  };
}

TEST(ZtPrintPreviewQt, CaptionFollowsTheDocumentTitle) {
  struct TCase {
    bool Handler;
    std::string Title;
    std::string Caption;
    int Pages;
  };
  for (const TCase& Case : {TCase{false, "", "Print Preview", 0}, TCase{true, "Hull", "Print Preview [Hull]", 2},
                            TCase{true, "", "Print Preview", 2}}) {
    TZtPrintPreview Preview;
    if (Case.Handler) Preview.OnPrint = PreviewPrintsPages(2, Case.Title);
    std::string Caption;
    // No case expects -1, so it would reveal that OnShowForm never ran.
    int Pages = -1;
    Preview.OnShowForm = [&](TZtPrintPreviewForm& Form) {
      Caption = Form.windowTitle().toStdString();
      Pages = Form.Previewer().PageCount();
      // The zero timer fires from the event loop, after this callback has returned, and so closes
      // the dialog with no user present.
      QTimer::singleShot(0, &Form, &QDialog::reject);
    };
    Preview.Execute();
    EXPECT_EQ(Caption, Case.Caption);
    EXPECT_EQ(Pages, Case.Pages) << Case.Caption;
  }
}

TEST(ZtPrintPreviewQt, MarginsGoInAndComeBackSideForSide) {
  TZtPrintPreview Preview;
  int Calls = 0;
  Preview.OnPrint = PreviewPrintsPages(1, "M", &Calls);
  // Four different values, so that two swapped sides would show in the comparisons.
  Preview.SetPageMarginLeftMM(10);
  Preview.SetPageMarginTopMM(20);
  Preview.SetPageMarginRightMM(30);
  Preview.SetPageMarginBottomMM(40);
  TRect Shown;
  Preview.OnShowForm = [&](TZtPrintPreviewForm& Form) {
    Shown = Form.Previewer().Printer().MarginMM();
    QTimer::singleShot(0, &Form, &QDialog::reject);
  };
  Preview.Execute();
  EXPECT_EQ(Shown, (TRect{10, 20, 30, 40}));
  EXPECT_EQ(Calls, 1) << "setting the margins records nothing; the render records once";
  EXPECT_EQ(Preview.PageMarginLeftMM(), 10);
  EXPECT_EQ(Preview.PageMarginTopMM(), 20);
  EXPECT_EQ(Preview.PageMarginRightMM(), 30);
  EXPECT_EQ(Preview.PageMarginBottomMM(), 40);
  EXPECT_EQ(Preview.Printer().MarginMM(), (TRect{10, 20, 30, 40}));
}

TEST(ZtPrintPreviewQt, CancelledPageSetupStillAppliesItsMarginsAndRecordsAgain) {
  TZtPrintPreviewForm Form;
  int Calls = 0;
  Form.OnPrint = PreviewPrintsPages(1, "P", &Calls);
  Form.RenderDocument();
  ASSERT_EQ(Calls, 1);
  // Takes the place of the page setup dialog: the margins come in by reference, are overwritten,
  // and false reports a cancel.
  Form.PageSetupDialog1 = [](int& Left, int& Top, int& Right, int& Bottom) {
    EXPECT_EQ(Left, 25);
    Left = 12, Top = 13, Right = 14, Bottom = 15;
    return false;
  };
  Form.PageSetupAction->trigger();
  int L, T, R, B;
  Form.GetMargins(L, T, R, B);
  EXPECT_EQ((TRect{L, T, R, B}), (TRect{12, 13, 14, 15}));
  // One recording from RenderDocument and one for each of the four sides: 1 + 4 = 5.
  EXPECT_EQ(Calls, 5) << "each margin re-records";
  // A new recording replaces the old pages; if they piled up, five recordings would give five
  // pages.
  EXPECT_EQ(Form.Previewer().PageCount(), 1);
}

TEST(ZtPrintPreviewQt, ZoomAndOrientationActions) {
  TZtPrintPreviewForm Form;
  Form.OnPrint = PreviewPrintsPages(1, "Z");
  // The fitting zooms depend on the size of the view, so the form is laid out first.
  ShowWidget(Form, QSize(1000, 760));
  Form.Zoom100PercentAction->trigger();
  EXPECT_EQ(Form.Previewer().PageViewScale(), 100);
  Form.ZoomInAction->trigger();
  EXPECT_EQ(Form.Previewer().PageViewScale(), 200);
  Form.ZoomOutAction->trigger();
  // Two steps down from 200: first 100, then 50.
  Form.ZoomOutAction->trigger();
  EXPECT_EQ(Form.Previewer().PageViewScale(), 50);
  Form.ZoomPageAction->trigger();
  const int Whole = Form.Previewer().PageViewScale();
  Form.ZoomPageWidthAction->trigger();
  // The scales depend on window and page size, so they are only compared. Fitting the width alone
  // can't give a smaller scale than fitting width and height together.
  EXPECT_GE(Form.Previewer().PageViewScale(), Whole);
  EXPECT_NE(Form.PagePortraitAction->isChecked(), Form.PageLandscapeAction->isChecked());
  Form.PageLandscapeAction->trigger();
  EXPECT_TRUE(Form.PageLandscapeAction->isChecked());
  Form.PagePortraitAction->trigger();
  EXPECT_TRUE(Form.PagePortraitAction->isChecked());
  EXPECT_EQ(Form.PrintAction->text(), "Print...");
  EXPECT_EQ(Form.ClosePreviewAction->text(), "Close Preview");
}

TEST(ZtPrintPreviewQt, WindowShowsToolbarAndTwoPagesOfTheDocument) {
  TZtPrintPreviewForm Form;
  Form.OnPrint = PreviewPrintsPages(2, "Hull");
  Form.RenderDocument();
  const QImage Image = ShowWidget(Form, QSize(1000, 760));
  SaveScreen(Image, "print_preview_form");
  EXPECT_EQ(Form.windowTitle().toStdString(), "Print Preview [Hull]");
  // Maps the previewer into the form's coordinates, so that toolbar pixels don't enter the counts.
  const QRect Previewer(Form.Previewer().mapTo(&Form, QPoint(0, 0)), Form.Previewer().size());
  EXPECT_GT(CountPixelsNear(Image, Previewer, QColor(30, 60, 200), 20), 1000) << "the blue band of page 1";
  EXPECT_GT(CountPixelsNear(Image, Previewer, Qt::white, 2), 50000) << "the paper";
}

} // namespace
} // namespace hulvane
