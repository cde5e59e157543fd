#include "spaces/ui/SpaceDebugForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>

#include <cmath>
#include <memory>

#include "kernel/PolylineList.h"
#include "spaces/SpaceBoundary.h"
#include "spaces/SpaceDivision.h"
#include "spaces/SpaceDivisionFixtures.h"
#include "spaces/SpaceTessellation.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The plan area of a boundary's closed chains by the shoelace sum over its polylines.
double PlanArea(const TSpaceBoundary* ABoundary) {
  if (!ABoundary) return -1;
  std::unique_ptr<TPolylineList> Lines = ABoundary->AsPolylineList();
  double Sum = 0;
  for (int i = 0; Lines && i < Lines->Count(); ++i) {
    const TPolyline& P = *Lines->GetPolyline(i);
    double A = 0;
    for (int k = 0; k + 1 < P.Count(); ++k)
      A += P.GetPoint(k)->X * P.GetPoint(k + 1)->Y - P.GetPoint(k + 1)->X * P.GetPoint(k)->Y;
    Sum += std::fabs(A) / 2;
  }
  return Sum;
}

// The X of every vertex of an open tool line (it runs across the deck at one X).
double ToolX(const TSpaceBoundary* ATool) {
  std::unique_ptr<TPolylineList> Lines = ATool->AsPolylineList();
  return Lines && Lines->Count() > 0 ? Lines->GetPolyline(0)->GetPoint(0)->X : NAN;
}

void SpaceDebugSettle(TSpaceDebugForm& AForm) {
  QElapsedTimer Clock;
  Clock.start();
  while ((!AForm.OpenGLView1->InState(vsInitialised) || !AForm.OpenGLView1->isVisible()) && Clock.elapsed() < 5000)
    QApplication::processEvents();
  QTest::qWait(50);
}

void ClickBox(QCheckBox* ABox) { QTest::mouseClick(ABox, Qt::LeftButton, {}, QPoint(8, ABox->height() / 2)); }

QRect ViewArea(TSpaceDebugForm& AForm) {
  return QRect(AForm.OpenGLView1->mapTo(&AForm, QPoint(0, 0)), AForm.OpenGLView1->size());
}

TEST(SpaceDebugFormTest, TheSecondStageShowsTheBoundaryCutByTheForwardLimit) {
  TFakeSpaceManager M;
  auto Deck = BoundedDeck(M);
  Deck->SetDebug(true);
  Deck->Update();
  // The extents' rectangle, then one step per limit.
  ASSERT_EQ(Deck->DebugStages()->Count(), 3);
  const TSpaceModellingStage* Second = Deck->DebugStages()->GetStage(1);
  EXPECT_NEAR(PlanArea(Second->Original()), 22 * 10, 1e-9);
  EXPECT_NEAR(ToolX(Second->Tool()), 10, 1e-9);
  EXPECT_NEAR(PlanArea(Second->Result()), 12 * 10, 1e-9);
  EXPECT_NEAR(ToolX(Deck->DebugStages()->GetStage(2)->Tool()), 0, 1e-9);
  EXPECT_NEAR(PlanArea(Deck->DebugStages()->GetStage(2)->Result()), 10 * 10, 1e-9);

  TSpaceDebugForm Form;
  EXPECT_EQ("Space Modelling 2D Debug", Form.windowTitle().toStdString());
  EXPECT_EQ("Draw Initial State", Form.CheckBox1->text().toStdString());
  EXPECT_EQ("Draw Tool", Form.CheckBox2->text().toStdString());
  EXPECT_EQ("Draw Result", Form.CheckBox3->text().toStdString());
  Form.resize(900, 560);
  Form.show();
  SpaceDebugSettle(Form);
  Form.LoadDivision(Deck.get());
  ASSERT_EQ(Form.ListBox1->count(), 3);
  EXPECT_EQ("Stage 1", Form.ListBox1->item(0)->text().toStdString());
  EXPECT_EQ("Stage 3", Form.ListBox1->item(2)->text().toStdString());
  EXPECT_EQ(Form.SelectedStage(), nullptr);

  // Nothing chosen: the grey outline alone.
  QImage Image = ShowWidget(Form, QSize(900, 560));
  SaveScreen(Image, "SpaceDebugForm_outline_only");
  const QRect Area = ViewArea(Form);
  EXPECT_GT(CountPixelsNear(Image, Area, QColor(0x80, 0x80, 0x80), 12), 100);
  // Only the view's axis sign is white.
  const int AxisWhite = CountPixelsNear(Image, Area, Qt::white, 12);

  // The user ticks the three boxes (nothing chosen yet: still the outline alone) and picks the
  // second stage, which brings the whole stage into view.
  for (QCheckBox* B : {Form.CheckBox1, Form.CheckBox2, Form.CheckBox3}) {
    ClickBox(B);
    EXPECT_TRUE(B->isChecked()) << B->text().toStdString();
  }
  QTest::qWait(100);
  EXPECT_EQ(CountPixelsNear(ShowWidget(Form, QSize(900, 560)), Area, Qt::white, 12), AxisWhite);
  QListWidgetItem* Row = Form.ListBox1->item(1);
  QTest::mouseClick(Form.ListBox1->viewport(), Qt::LeftButton, {}, Form.ListBox1->visualItemRect(Row).center());
  EXPECT_EQ(Form.ListBox1->currentRow(), 1);
  EXPECT_EQ(Form.SelectedStage(), Second);
  QTest::qWait(100);
  Image = ShowWidget(Form, QSize(900, 560));
  SaveScreen(Image, "SpaceDebugForm_second_stage");
  const int White = CountPixelsNear(Image, Area, Qt::white, 12);
  EXPECT_GT(White, AxisWhite + 300) << "the stage is drawn in white";

  // Only the tool left ticked: far fewer white pixels than with the wide result and both outlines.
  ClickBox(Form.CheckBox1);
  ClickBox(Form.CheckBox3);
  QTest::qWait(100);
  Image = ShowWidget(Form, QSize(900, 560));
  SaveScreen(Image, "SpaceDebugForm_tool_only");
  const int ToolWhite = CountPixelsNear(Image, Area, Qt::white, 12);
  EXPECT_GT(ToolWhite, AxisWhite);
  EXPECT_LT(ToolWhite, White);
  Form.OpenGLView1->OnRedraw = nullptr;
}

TEST(SpaceDebugFormTest, ShowSpaceDebugRecordsTheStagesOnlyWhileTheWindowIsOpen) {
  TFakeSpaceManager M;
  auto Deck = BoundedDeck(M);
  Deck->Update();
  EXPECT_FALSE(Deck->Debug());
  int Rows = -1;
  bool Shown = false;
  QTimer::singleShot(200, [&] {
    auto* Form = dynamic_cast<TSpaceDebugForm*>(QApplication::activeModalWidget());
    ASSERT_NE(Form, nullptr);
    Shown = Form->isVisible();
    Rows = Form->ListBox1->count();
    QTest::keyClick(Form, Qt::Key_Escape);
  });
  ShowSpaceDebug(*Deck);
  EXPECT_TRUE(Shown);
  EXPECT_EQ(Rows, 3);
  EXPECT_FALSE(Deck->Debug());
  EXPECT_EQ(Deck->DebugStages(), nullptr);
  EXPECT_NEAR(Deck->Area().Area, 100, 1e-9);
}

// The application of every window test of this binary.
[[maybe_unused]] ::testing::Environment* const SpaceDebugGlEnv =
    ::testing::AddGlobalTestEnvironment(new ::hulvane::testing::GlApplicationEnvironment);

} // namespace
