/*
 * Drives the edit frames of image planes with simulated clicks, keys and held buttons, then checks
 * both the widgets and the planes behind them. Single-plane tests build a FrameScene around a
 * counting plane, so they can tell how many undo entries and change notices a gesture causes.
 * Multi-plane tests build a MultiScene, whose document holds two differing planes and does the
 * undoing. Both scenes get their frame through EditFrame and a cast that may give null, so the
 * tests check the pointer first. The frames are registered by the global environment before a
 * scene is built.
 */
#include "images/ui/ImagePlaneFrames.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtSpin.h"
#include "images/planes/CountingImagePlane.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::images;
using namespace hulvane::testing;

class ImagePlaneFramesEnvironment : public GuiApplicationEnvironment {
public:
  void SetUp() override {
    GuiApplicationEnvironment::SetUp();
    RegisterImagePlaneFrames();
  }
};

// Runs during static initialisation, so the environment is known before the tests start.
// GoogleTest takes ownership of the object, which must not be deleted here.
const auto* const ImagePlaneFramesEnv = ::testing::AddGlobalTestEnvironment(new ImagePlaneFramesEnvironment);

using hulvane::images::testing::TCountingPlane;

// A 600 x 300 picture, red on its left half and blue on its right, on (0, 0)-(20, 10).
void GivePicture(TGeoImagePlane& E) {
  TBitmap B(600, 300);
  for (int Y = 0; Y < 300; ++Y)
    for (int X = 0; X < 600; ++X) B.SetPixelColor(X, Y, X < 300 ? clRed : clBlue);
  // SetRect takes left, top, right, bottom, with Y pointing up. 600 pixels over 20 units and 300
  // over 10 both give 30 pixels per unit, so the picture is not distorted.
  E.Image().Extents().SetRect(0, 10, 20, 0);
  E.AssignImage(B);
}

struct FrameScene {
  // Declared before Host and so destroyed after it: the frame is a child of Host and goes while
  // its plane still exists.
  TCountingPlane Plane;
  QWidget Host;
  TImagePlaneFrame* Frame = nullptr;
  FrameScene() {
    GivePicture(Plane);
    Plane.SetName("drawing");
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TImagePlaneFrame*>(Plane.EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
    // Setting up the plane may already have counted, so both counters restart here and record only
    // what a test does.
    Plane.Undos = 0;
    Plane.Changes = 0;
  }
};

TEST(ImagePlaneFrame, ThresholdPercentages) {
  // Both conversions cut off the fraction: 50% is 127.5 and becomes 127, 99% is 252.45 and becomes
  // 252. They are not exact inverses: 50% is stored as 127, which shows as 49%.
  const std::pair<int, int> Stored[] = {{50, 127}, {1, 2}, {99, 252}, {100, 255}};
  for (auto [Percent, Threshold] : Stored) EXPECT_EQ(ThresholdFromPercent(Percent), Threshold) << Percent;
  const std::pair<int, int> Shown[] = {{128, 50}, {127, 49}, {255, 100}, {2, 0}};
  for (auto [Threshold, Percent] : Shown) EXPECT_EQ(PercentFromThreshold(Threshold), Percent) << Threshold;
}

TEST(ImagePlaneFrame, ShowsThePlaneAndItsPreview) {
  FrameScene S;
  ASSERT_NE(S.Frame, nullptr);
  const QImage Image = ShowWidget(S.Host, QSize(320, 900));
  SaveScreen(Image, "image_plane_frame");
  EXPECT_EQ(S.Frame->EntityClass->text(), "Image Plane");
  EXPECT_TRUE(S.Frame->RadioButton3->isChecked()); // Z Plane for opXY
  EXPECT_DOUBLE_EQ(S.Frame->ZtSpinEdit4->Value(), 20);
  EXPECT_DOUBLE_EQ(S.Frame->ZtSpinEdit5->Value(), 10);
  EXPECT_NEAR(S.Frame->ZtSpinEdit10->Value(), 1, 1e-9);
  EXPECT_EQ(S.Frame->ZtSpinEdit11->ValueI(), 50); // the stored 128
  // The preview shows both halves of the picture.
  const QRect Preview(S.Frame->Image1->mapTo(&S.Host, QPoint(0, 0)), S.Frame->Image1->size());
  EXPECT_GT(PixelsNear(Image, Preview, QColor(255, 0, 0), 60), 200);
  EXPECT_GT(PixelsNear(Image, Preview, QColor(0, 0, 255), 60), 200);
  EXPECT_FALSE(S.Frame->SpeedButton3->isEnabled()); // no image editor installed
  EXPECT_FALSE(S.Frame->BitBtn1->isEnabled());
}

// A click on the box's indicator, where a user aims.
void Tick(QCheckBox* ABox) { QTest::mouseClick(ABox, Qt::LeftButton, {}, QPoint(8, ABox->height() / 2)); }

TEST(ImagePlaneFrame, EnablingFollowsTheFilters) {
  FrameScene S;
  ASSERT_NE(S.Frame, nullptr);
  ShowWidget(S.Host, QSize(320, 900));
  TImagePlaneFrame& F = *S.Frame;
  EXPECT_FALSE(F.ZtSpinEdit11->isEnabled());
  Tick(F.CheckBox5); // threshold on
  EXPECT_TRUE(S.Plane.BlackWhite());
  EXPECT_TRUE(F.ZtSpinEdit11->isEnabled());
  Tick(F.CheckBox5); // and off again
  Tick(F.CheckBox6); // transparent only: no recolouring
  EXPECT_TRUE(S.Plane.Transparent());
  EXPECT_FALSE(F.CheckBox8->isEnabled());
  Tick(F.CheckBox7); // and thin: recolouring possible
  EXPECT_TRUE(F.CheckBox8->isEnabled());
  EXPECT_TRUE(F.CheckBox4->isEnabled());
  Tick(F.CheckBox8);
  EXPECT_TRUE(S.Plane.ReColor());
  // CheckBox4 was enabled just before with the same transparent and thin settings, so recolouring
  // alone is what locks it.
  EXPECT_FALSE(F.CheckBox4->isEnabled());
  EXPECT_TRUE(F.ZtColorPanel2->isEnabled());
  // Showing the selection enables its editing and the rescale; hiding disables them again.
  Tick(F.CheckBox1);
  EXPECT_TRUE(S.Plane.ShowSelection());
  EXPECT_TRUE(F.CheckBox2->isEnabled());
  EXPECT_TRUE(F.BitBtn1->isEnabled());
  Tick(F.CheckBox1);
  EXPECT_FALSE(F.CheckBox2->isEnabled());
  EXPECT_FALSE(F.BitBtn1->isEnabled());
  // Each filter click was one undo entry, showing the selection none.
  EXPECT_EQ(S.Plane.Undos, 5);
}

TEST(ImagePlaneFrame, HoldingTheOffsetSpinButtonRecordsOneUndoEntry) {
  FrameScene S;
  ASSERT_NE(S.Frame, nullptr);
  ShowWidget(S.Host, QSize(320, 900));
  TZtSpinButton* Button = S.Frame->ZtSpinEdit1->Button();
  const QPoint Up(Button->width() / 2, 2);
  QTest::mousePress(Button, Qt::LeftButton, {}, Up);
  // qWait keeps the event loop running, so the held button can repeat; a plain sleep would block
  // it.
  QTest::qWait(900);
  EXPECT_EQ(S.Plane.Changes, 0);
  QTest::mouseRelease(Button, Qt::LeftButton, {}, Up);
  // One step gives 0.01 and two give 0.02, so this bound is passed only if the button repeated
  // while held.
  EXPECT_GT(S.Plane.Offset(), 0.015); // several steps of 0.01
  EXPECT_EQ(S.Plane.Undos, 1);
  EXPECT_EQ(S.Plane.Changes, 1);
  EXPECT_DOUBLE_EQ(S.Plane.ImagePoints().GetPoint(0)->Z, S.Plane.Offset());
}

TEST(ImagePlaneFrame, TheRescaleDialogOpensWithZerosAndRescales) {
  TImagePlane M;
  M.Extents().SetRect(0, 10, 20, 0);
  M.Selection().SetRect(5, 8, 15, 2);
  TCalibrateImagePlaneForm Form;
  Form.LoadImagePlane(&M);
  for (TZtSpinEdit* E : {Form.Edit1, Form.Edit2, Form.Edit3, Form.Edit4}) EXPECT_EQ(E->Value(), 0);
  EXPECT_EQ(Form.windowTitle(), "Rescale Image Plane to Selection Window Dimensions");
  Form.show();
  SaveScreen(Form.grab().toImage(), "image_plane_rescale_dialog");
  // Edit4 and Edit2 give the selection's new right and top, while its left and bottom stay 0. Its
  // width of 10 becomes 100 and its height of 6 becomes 60, a factor of 10 both ways. The extents
  // follow: left (0 - 5) * 10 = -50, right (20 - 5) * 10 = 150, bottom (0 - 2) * 10 = -20, top (10
  // - 2) * 10 = 80.
  Form.Edit4->SetValue(100);
  Form.Edit2->SetValue(60);
  QTest::mouseClick(Form.Button1, Qt::LeftButton);
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  EXPECT_NEAR(M.Extents().Left(), -50, 1e-9);
  EXPECT_NEAR(M.Extents().Bottom(), -20, 1e-9);
  EXPECT_NEAR(M.Extents().Right(), 150, 1e-9);
  EXPECT_NEAR(M.Extents().Top(), 80, 1e-9);
}

} // namespace

namespace {

TEST(ImagePlaneFrame, TypingAnOffsetMovesThePlane) {
  FrameScene S;
  ASSERT_NE(S.Frame, nullptr);
  ShowWidget(S.Host, QSize(320, 900));
  QWidget* Box = S.Frame->ZtSpinEdit1->Editor();
  QTest::mouseClick(Box, Qt::LeftButton);
  QTest::keyClick(Box, Qt::Key_Home); // the old value selected and typed over
  QTest::keyClick(Box, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(Box, "2.5");
  QTest::keyClick(Box, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(S.Plane.Offset(), 2.5);
  EXPECT_EQ(S.Plane.Undos, 1);
}


// ---------------------------------------------------------------------------------------------
// Several image planes edited together

struct MultiScene {
  // Members are destroyed in reverse order: Host with its frame first, then the operation that was
  // given Doc's address, and last Doc, which owns the planes A and B point to.
  TGeometryInterface Doc;
  TGeoImagePlane* A = nullptr;
  TGeoImagePlane* B = nullptr;
  std::unique_ptr<TGeoMultiImagePlane> Operation;
  QWidget Host;
  TMultiImageFrame* Frame = nullptr;
  MultiScene() {
    RegisterGeometryClass(GeoImagePlaneClass()); // undo copies entities through it
    A = Add("left");
    B = Add("right");
    A->SetInvert(true);
    A->SetImageColor(clRed);
    B->SetImageColor(clBlue);
    Operation = std::make_unique<TGeoMultiImagePlane>(&Doc);
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TMultiImageFrame*>(Operation->EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  TGeoImagePlane* Add(const char* AName) {
    auto Plane = std::make_unique<TGeoImagePlane>();
    GivePicture(*Plane);
    Plane->SetName(AName);
    auto* P = static_cast<TGeoImagePlane*>(Doc.Add(std::move(Plane)));
    P->SetSelected(true);
    return P;
  }
};

TEST(MultiImageFrame, GreyWhereThePlanesDifferAndAClickSetsBothInOneUndoStep) {
  MultiScene S;
  ASSERT_NE(S.Frame, nullptr);
  const QImage Image = ShowWidget(S.Host, QSize(320, 300));
  SaveScreen(Image, "multi_image_frame");
  EXPECT_EQ(S.Frame->EntityClass->text(), "Multiple Image Planes");
  const std::pair<QCheckBox*, const char*> Captions[] = {
      {S.Frame->CheckBox1, "Invert Image Colours"},       {S.Frame->CheckBox2, "Threshold (Black / White)"},
      {S.Frame->CheckBox3, "Transparent Image"},          {S.Frame->CheckBox4, "Thin Image Lines"},
      {S.Frame->CheckBox5, "Recolour Non-Transparent Colour"},
  };
  for (const auto& [Box, Caption] : Captions) EXPECT_EQ(Box->text().toStdString(), Caption);
  EXPECT_EQ(S.Frame->CheckBox1->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(S.Frame->CheckBox2->checkState(), Qt::Unchecked);
  EXPECT_EQ(S.Frame->ZtColorPanel1->Color(), TColor(0x808080));
  // The grey panel is painted grey.
  const QRect Swatch(S.Frame->ZtColorPanel1->mapTo(&S.Host, QPoint(0, 0)), S.Frame->ZtColorPanel1->size());
  EXPECT_GT(PixelsNear(Image, Swatch, QColor(128, 128, 128), 10), 100);

  Tick(S.Frame->CheckBox1);
  EXPECT_TRUE(S.A->Invert());
  EXPECT_TRUE(S.B->Invert());
  EXPECT_EQ(S.Frame->CheckBox1->checkState(), Qt::Checked);
  Tick(S.Frame->CheckBox1);
  EXPECT_FALSE(S.A->Invert());
  EXPECT_FALSE(S.B->Invert());
  // One undo takes back the second click for both planes and no more: both are inverted again,
  // rather than mixed as before the first click.
  S.Doc.Undo();
  EXPECT_TRUE(S.A->Invert());
  EXPECT_TRUE(S.B->Invert());

  // An unchecked box ticked goes straight to checked for every plane, never to grey.
  Tick(S.Frame->CheckBox4);
  EXPECT_EQ(S.Frame->CheckBox4->checkState(), Qt::Checked);
  EXPECT_TRUE(S.A->Thinned());
  EXPECT_TRUE(S.B->Thinned());
}

TEST(MultiImageFrame, ChoosingAColourSetsEveryPlane) {
  MultiScene S;
  ASSERT_NE(S.Frame, nullptr);
  ShowWidget(S.Host, QSize(320, 300));
  // Answers the click with a fixed colour instead of asking a user. The chooser is static, so it
  // is cleared right after the click; otherwise it would still answer in later tests.
  TZtColorPanel::SetColorChooser([](TColor, QWidget*) { return std::optional<TColor>(clLime); });
  QTest::mouseClick(S.Frame->ZtColorPanel1, Qt::LeftButton);
  TZtColorPanel::SetColorChooser(nullptr);
  EXPECT_EQ(S.A->ImageColor(), clLime);
  EXPECT_EQ(S.B->ImageColor(), clLime);
  EXPECT_EQ(S.Frame->ZtColorPanel1->Color(), clLime);
  S.Doc.Undo();
  EXPECT_EQ(S.A->ImageColor(), clRed);
  EXPECT_EQ(S.B->ImageColor(), clBlue);
  // The undo changed the planes and not the frame, so the frame has to read them again before its
  // panel is checked.
  S.Frame->UpdateFrame();
  EXPECT_EQ(S.Frame->ZtColorPanel1->Color(), TColor(0x808080));
}

} // namespace
