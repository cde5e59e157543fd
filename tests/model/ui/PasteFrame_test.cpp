/*
 * Drives the paste operation through its frame, from clipboard text to the entity added to the
 * list. The clipboard is filled before each operation is created, and the numbers found in it
 * decide which geometry kinds the frame offers. Clicks on the frame's buttons then set the kind
 * and plane on the operation, paste the geometry or cancel. Both ways out leave the operation
 * marked as finished, but only pasting adds an entity.
 */
#include "model/ui/PasteFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/GeometryList.h"
#include "model/operations/GeoPaste.h"
#include "model/operations/PasteFixtures.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The rectangle is in host coordinates because the pictures searched with it are taken of the
// whole host.
QRect PasteFrameArea(QWidget* Widget, QWidget* Host) { return {Widget->mapTo(Host, QPoint(0, 0)), Widget->size()}; }

class PasteFrameTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterPasteFrame(); }
  // Declared before List, so it is destroyed after it and outlasts the entities the list holds.
  PastedClassesRegistered Registered;
  TGeometryList List;
};

TEST_F(PasteFrameTest, ShowsThePolylineKindsOfTwoColumnsAndTheirPlane) {
  // Three rows of two numbers: enough for points and curves, but the test expects no mesh or
  // surface to be offered for them.
  PlatformSetClipboardText("1\t2\n3\t4\n5\t6\n");
  TGeoPaste* Paste = CreateOperation<TGeoPaste>(&List, '.');
  QWidget Host;
  auto* Layout = new QVBoxLayout(&Host);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Frame = dynamic_cast<TPasteFrame*>(Paste->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->Creator(), Paste);
  Layout->addWidget(Frame);

  EXPECT_EQ(Frame->EntityClass->text(), "Paste Geometry");
  EXPECT_EQ(Frame->GroupBox1->title(), "Geometry to Paste");
  EXPECT_EQ(Frame->GroupBox2->title(), "Two Dimensional Plane");
  EXPECT_EQ(Frame->GroupBox3->title(), "Paste Geometry");
  const QRadioButton* Kinds[] = {Frame->RadioButton1, Frame->RadioButton2, Frame->RadioButton3,
                                 Frame->RadioButton4, Frame->RadioButton5, Frame->RadioButton6};
  const char* Captions[] = {"Point Cloud", "Polylines", "Polyline List", "BSplines", "Mesh", "BSpline Surface"};
  const bool Enabled[] = {true, true, true, true, false, false};
  for (int I = 0; I < 6; ++I) {
    EXPECT_EQ(Kinds[I]->text(), Captions[I]);
    EXPECT_EQ(Kinds[I]->isEnabled(), Enabled[I]) << Captions[I];
    // Only index 1, "Polylines", starts checked.
    EXPECT_EQ(Kinds[I]->isChecked(), I == 1) << Captions[I];
  }
  EXPECT_TRUE(Frame->GroupBox2->isEnabled());
  EXPECT_TRUE(Frame->RadioButton9->isChecked()); // "Z": the XY plane
  EXPECT_EQ(Frame->Button1->text(), "Paste Geometry");
  EXPECT_EQ(Frame->Button2->text(), "Cancel");
  EXPECT_TRUE(Frame->Button1->isEnabled());

  const QImage Image = ShowWidget(Host, QSize(260, 420));
  SaveScreen(Image, "paste_frame");
  // Enabled captions are written in dark text, disabled ones are not.
  EXPECT_GT(PixelsNear(Image, PasteFrameArea(Frame->RadioButton2, &Host), QColor(0, 0, 0), 200), 10);
  // Not one pixel may come near black, even though the tolerance is tighter than for the enabled
  // caption, so a greyed text passes and a dark one fails.
  EXPECT_EQ(PixelsNear(Image, PasteFrameArea(Frame->RadioButton5, &Host), QColor(0, 0, 0), 60), 0);
  EXPECT_GT(PixelsNear(Image, PasteFrameArea(Frame->EntityClass, &Host), QColor(0, 0, 255), 120), 20);

  // The user's choices reach the operation; pasting adds the entity and ends it.
  Frame->RadioButton3->click();
  EXPECT_EQ(Paste->GeometryType(), gtPolylineList);
  Frame->RadioButton7->click();
  EXPECT_EQ(Paste->TwoDimensionalPlane(), opYZ);
  // The paste uses the two choices just clicked, a polyline list in the YZ plane, and not the
  // initial polylines in XY.
  Frame->Button1->click();
  EXPECT_TRUE(Paste->FinishedWithMe());
  ASSERT_EQ(List.Count(), 1);
  auto* Pasted = dynamic_cast<TPastedFake*>(*List.begin());
  ASSERT_NE(Pasted, nullptr);
  EXPECT_EQ(Pasted->ClassName(), "TGeoPList");
  ASSERT_EQ(Pasted->Lines.size(), 1u);
  // The third row, "5\t6", becomes point 2. In the YZ plane the first column goes to Y and the
  // second to Z, hence Y = 5 and Z = 6.
  EXPECT_DOUBLE_EQ(Pasted->Lines[0][2].Y, 5);
  EXPECT_DOUBLE_EQ(Pasted->Lines[0][2].Z, 6);
}

TEST_F(PasteFrameTest, NothingToPasteDisablesEverythingAndCancelEndsTheOperation) {
  // Text without numbers still gives an operation and a frame, but with no kind enabled or checked
  // and no way to paste.
  PlatformSetClipboardText("no numbers here");
  TGeoPaste* Paste = CreateOperation<TGeoPaste>(&List, '.');
  QWidget Host;
  auto* Frame = dynamic_cast<TPasteFrame*>(Paste->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  for (const QRadioButton* B : {Frame->RadioButton1, Frame->RadioButton2, Frame->RadioButton3, Frame->RadioButton4,
                                Frame->RadioButton5, Frame->RadioButton6}) {
    EXPECT_FALSE(B->isEnabled());
    EXPECT_FALSE(B->isChecked());
  }
  EXPECT_FALSE(Frame->GroupBox2->isEnabled());
  EXPECT_FALSE(Frame->Button1->isEnabled());
  // Cancel stays usable when pasting is not, and ends the operation with the list still empty.
  Frame->Button2->click();
  EXPECT_TRUE(Paste->FinishedWithMe());
  EXPECT_EQ(List.Count(), 0);
}

} // namespace
