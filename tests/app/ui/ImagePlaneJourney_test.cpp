// Ribbon ▸ Plane ▸ Image Plane in a view along Y: two clicks in the view and a picture chosen in
// the file dialog make an image plane over the clicked rectangle, showing the picture; its panel
// changes the plane's offset; File ▸ Save As and File ▸ Open bring it back.
#include "app/ActionTable.h"
#include "app/ui/EntityForm.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtSpin.h"
#include "images/PictureFiles.h"
#include "images/planes/GImagePlane.h"
#include "images/ui/ImagePlaneFrames.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QMdiSubWindow>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace hulvane::testing {
namespace image_plane_journey {

using images::TGeoImagePlane;
using images::TImagePlaneFrame;

// The picture: its upper half orange, its lower half teal, 120 x 60 pixels.
const QColor Upper(255, 140, 0), Lower(0, 128, 128);

void WritePicture(const std::string& AFile) {
  images::TBitmap B(120, 60);
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 120; ++X) {
      const QColor C = Y < 30 ? Upper : Lower;
      B.SetPixelColor(X, Y, RGBColor(C.red(), C.green(), C.blue()));
    }
  images::SavePictureFile(AFile, B);
}

// Where the ray through a screen point meets the plane Y = 0, worked out from the view's ray
// alone.
TMVector OnPlaneY0(TOpenGLViewWidget& AView, QPoint AAt) {
  const TMVectorLine Ray = AView.MouseRay(AAt.x(), AAt.y());
  const double T = -Ray.Base.Y / Ray.Direction.Y;
  return {Ray.Base.X + T * Ray.Direction.X, 0, Ray.Base.Z + T * Ray.Direction.Z};
}

// The mean height on screen of the pixels near a colour; -1 when there are none.
double MeanRow(const QImage& AImage, QColor AColour, int& ACount) {
  double Sum = 0;
  ACount = 0;
  for (int Y = 0; Y < AImage.height(); ++Y)
    for (int X = 0; X < AImage.width(); ++X) {
      const QColor P = AImage.pixelColor(X, Y);
      if (std::abs(P.red() - AColour.red()) + std::abs(P.green() - AColour.green()) +
              std::abs(P.blue() - AColour.blue()) <
          40) {
        Sum += Y;
        ++ACount;
      }
    }
  return ACount > 0 ? Sum / ACount : -1;
}

TImagePlaneFrame* FrameInAttributes(TMainForm& AMain) {
  AMain.Actions()->UpdateActions();
  TEntityForm* Attributes = GetEntityForm();
  if (Attributes == nullptr) return nullptr;
  TImagePlaneFrame* Frame = nullptr;
  if (!QTest::qWaitFor(
          [&] {
            Frame = Attributes->findChild<TImagePlaneFrame*>("ImagePlaneFrame");
            return Frame != nullptr && Frame->isVisible();
          },
          3000))
    return nullptr;
  AMain.resizeDocks({Attributes}, {900}, Qt::Vertical);
  AMain.resizeDocks({Attributes}, {360}, Qt::Horizontal);
  QTest::qWait(150);
  return Frame;
}

TEST(ImagePlaneJourney, TwoClicksAndAPictureMakeAPlaneThatShowsItAndComesBackFromItsFile) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_image_plane_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string Picture = (Folder / "lines_plan.png").string();
  WritePicture(Picture);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, {}, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    TOpenGLViewWidget& View = Form->View();

    // The buttock view (Alt+B) looks along Y.
    View.setFocus();
    PressKey(Main, Qt::Key_B, Qt::AltModifier);
    QTest::qWait(100);
    const TMVector Along = View.Camera().Direction();
    ASSERT_GT(std::abs(Along.Y), 0.99) << Along.X << " " << Along.Y << " " << Along.Z;

    // Ribbon ▸ Plane ▸ Image Plane, two clicks, then the picture in the "Select Image" dialog.
    Main.Actions()->UpdateActions();
    ClickRibbonMenuAction(Main, "PlaneMenu", "CreateImagePlane", true);
    QTest::qWait(150);
    Answers.Then(TypeFileName(Picture));
    const QPoint Centre = View.rect().center();
    const QPoint Clicks[2] = {Centre + QPoint(-170, 90), Centre + QPoint(150, -70)};
    for (const QPoint& P : Clicks) {
      QTest::mouseMove(&View, P);
      QTest::qWait(30);
      QTest::mouseClick(&View, Qt::LeftButton, {}, P);
      QTest::qWait(80);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Document().Count() == 1; }, 5000)) << "the plane was made";
    ASSERT_GE(Answers.Seen.size(), 1u);
    EXPECT_EQ(Answers.Seen.front().Title, "Select Image");
    SaveScreen(Answers.Seen.front().Image, "image_plane_journey_01_select_image");
    auto* Plane = dynamic_cast<TGeoImagePlane*>(Form->Document().GetObject(0));
    ASSERT_NE(Plane, nullptr);
    EXPECT_EQ(Plane->GetName(), "lines_plan");
    EXPECT_EQ(Plane->Plane(), opZX);

    // The extents are the clicked rectangle: the clicks met with the plane Y = 0 through the
    // view's own rays, in X and Z, whichever way the screen's axes run.
    const TMVector A = OnPlaneY0(View, Clicks[0]), B = OnPlaneY0(View, Clicks[1]);
    const double Tolerance = 0.01 * std::abs(B.X - A.X);
    images::TImagePlaneRectangle& E = Plane->Image().Extents();
    EXPECT_NEAR(E.Left(), std::min(A.X, B.X), Tolerance);
    EXPECT_NEAR(E.Right(), std::max(A.X, B.X), Tolerance);
    EXPECT_NEAR(E.Bottom(), std::min(A.Z, B.Z), Tolerance);
    EXPECT_NEAR(E.Top(), std::max(A.Z, B.Z), Tolerance);
    // And back on screen the plane's corners sit on the clicks.
    const TPoint Corner0 = View.WorldToScreen(E.Points().GetPoint(0));
    const TPoint Corner4 = View.WorldToScreen(E.Points().GetPoint(4));
    EXPECT_NEAR(std::min(Corner0.X, Corner4.X), Clicks[0].x(), 2);
    EXPECT_NEAR(std::max(Corner0.X, Corner4.X), Clicks[1].x(), 2);
    EXPECT_NEAR(std::max(Corner0.Y, Corner4.Y), Clicks[0].y(), 2);
    EXPECT_NEAR(std::min(Corner0.Y, Corner4.Y), Clicks[1].y(), 2);

    // Escape ends the creator; the view shows the picture's pixels, its upper half above.
    PressKey(Main, Qt::Key_Escape);
    QTest::qWait(200);
    const QImage Shown = View.grab().toImage().convertToFormat(QImage::Format_RGB32);
    SaveScreen(Shown, "image_plane_journey_02_view");
    SaveScreen(Main.grab().toImage(), "image_plane_journey_03_window");
    int UpperCount = 0, LowerCount = 0;
    const double UpperRow = MeanRow(Shown, Upper, UpperCount);
    const double LowerRow = MeanRow(Shown, Lower, LowerCount);
    const int Expected = (Clicks[1].x() - Clicks[0].x()) * (Clicks[0].y() - Clicks[1].y()) / 2;
    EXPECT_GT(UpperCount, Expected / 2) << "the picture's orange in the view";
    EXPECT_GT(LowerCount, Expected / 2) << "the picture's teal in the view";
    EXPECT_LT(UpperRow, LowerRow) << "the upper half shows above the lower";
    EXPECT_NEAR((UpperRow + LowerRow) / 2, (Clicks[0].y() + Clicks[1].y()) / 2.0, 4);

    // A click on the picture selects the plane; its panel opens in the Attributes window.
    QTest::mouseClick(&View, Qt::LeftButton, {}, Centre + QPoint(-10, 10));
    QTest::qWait(200);
    EXPECT_TRUE(Plane->Selected());
    TImagePlaneFrame* Frame = FrameInAttributes(Main);
    ASSERT_NE(Frame, nullptr) << "the image plane's panel is in the Attributes window";
    EXPECT_TRUE(Frame->RadioButton2->isChecked()); // Y Plane
    EXPECT_NEAR(Frame->ZtSpinEdit2->Value(), E.Left(), 1e-3);
    // The offset typed into its box.
    QWidget* OffsetBox = Frame->ZtSpinEdit1->Editor();
    Main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main, 3000));
    QTest::mouseClick(OffsetBox, Qt::LeftButton);
    QTest::keyClick(OffsetBox, Qt::Key_Home); // the old value selected and typed over
  QTest::keyClick(OffsetBox, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(OffsetBox, "2.5");
    QTest::keyClick(OffsetBox, Qt::Key_Return);
    QTest::qWait(150);
    EXPECT_DOUBLE_EQ(Plane->Offset(), 2.5);
    EXPECT_DOUBLE_EQ(Plane->Image().Size().MinY, 2.5);
    SaveScreen(Frame->grab().toImage(), "image_plane_journey_04_panel");
    const double Left = E.Left(), Right = E.Right(), Bottom = E.Bottom(), Top = E.Top();

    // File ▸ Save As..., Window ▸ Close, File ▸ Open...: the plane is back with its picture.
    const std::string File = (Folder / "traced.geo").string();
    SaveAsFromMenu(Main, Answers, File);
    ASSERT_TRUE(std::filesystem::exists(File));
    Main.Actions()->UpdateActions();
    ClickMenuPath(Main, {"Window", "C&lose"});
    QTest::qWait(150);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Main.DocumentWindowCount(), 0);
    Answers.Then(TypeFileName(File));
    Main.Actions()->UpdateActions();
    ClickMenuPath(Main, {"&File", "&Open..."});
    ASSERT_EQ(Main.DocumentWindowCount(), 1);
    TViewform* Again = Main.EditWindow();
    ASSERT_NE(Again, nullptr);
    ASSERT_EQ(Again->Document().Count(), 1);
    auto* Back = dynamic_cast<TGeoImagePlane*>(Again->Document().GetObject(0));
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->GetName(), "lines_plan");
    EXPECT_EQ(Back->Plane(), opZX);
    EXPECT_DOUBLE_EQ(Back->Offset(), 2.5);
    EXPECT_NEAR(Back->Image().Extents().Left(), Left, 1e-6);
    EXPECT_NEAR(Back->Image().Extents().Right(), Right, 1e-6);
    EXPECT_NEAR(Back->Image().Extents().Bottom(), Bottom, 1e-6);
    EXPECT_NEAR(Back->Image().Extents().Top(), Top, 1e-6);
    ASSERT_NE(Back->Image().Bitmap(), nullptr);
    EXPECT_EQ(Back->Image().Bitmap()->Width(), 120);
    EXPECT_EQ(Back->Image().Bitmap()->PixelColor(5, 5), RGBColor(Upper.red(), Upper.green(), Upper.blue()));
    if (auto* Window = dynamic_cast<QMdiSubWindow*>(Again->parentWidget())) Window->showMaximized();
    QTest::qWait(200);
    // Seen along Y again, the reopened plane shows its picture.
    Again->View().setFocus();
    PressKey(Main, Qt::Key_B, Qt::AltModifier);
    QTest::qWait(200);
    const QImage Reopened = Again->View().grab().toImage().convertToFormat(QImage::Format_RGB32);
    SaveScreen(Main.grab().toImage(), "image_plane_journey_05_reopened");
    int ReopenedUpper = 0, ReopenedLower = 0;
    MeanRow(Reopened, Upper, ReopenedUpper);
    MeanRow(Reopened, Lower, ReopenedLower);
    EXPECT_GT(ReopenedUpper, 1000) << "the reopened picture's orange in the view";
    EXPECT_GT(ReopenedLower, 1000) << "the reopened picture's teal in the view";
    EXPECT_TRUE(Answers.AllUsed());
  }
  std::filesystem::remove_all(Folder);
}

} // namespace image_plane_journey
} // namespace hulvane::testing
