/*
 * Runs the face generation check window on a closed loop of four edges, once in a single go and
 * once step by step. Loading hands the network to the window's own check, and the buttons then
 * drive that check while the lists and label show its progress. The tests read both the widgets
 * and the check behind them, and finish by confirming that the source network gained no faces.
 */
#include "crossnet/entities/ui/ManifoldCheckForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>


#include "crossnet/network/Manifold.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The initial manifold of a loop of four curves: four corners and four edges.
void ManifoldCheckLoop(TManifold& AManifold) {
  TVertex* A = AManifold.AddVertex(0, 0, 0);
  TVertex* B = AManifold.AddVertex(4, 0, 0);
  TVertex* C = AManifold.AddVertex(4, 3, 0);
  TVertex* D = AManifold.AddVertex(0, 3, 0);
  AManifold.AddEdge(A, B);
  AManifold.AddEdge(B, C);
  AManifold.AddEdge(C, D);
  // This last edge closes the 4 by 3 rectangle. Without it the edges form an open chain with no
  // cycle to find.
  AManifold.AddEdge(D, A);
}

// Pumps events until the view is both initialised and visible. After five seconds it gives up
// without failing, so the caller carries on either way.
void ManifoldCheckSettle(TManifoldCheckForm& AForm) {
  QElapsedTimer Clock;
  Clock.start();
  while ((!AForm.View->InState(vsInitialised) || !AForm.View->isVisible()) && Clock.elapsed() < 5000)
    QApplication::processEvents();
}

TEST(ManifoldCheckFormTest, ProcessAllFindsTheFaceOfTheLoopAndSteppingListsCycles) {
  TManifold Loop;
  ManifoldCheckLoop(Loop);
  TManifoldCheckForm Form;
  EXPECT_EQ("Check Face Generation Process", Form.windowTitle().toStdString());
  Form.show();
  ManifoldCheckSettle(Form);
  Form.LoadObject(Loop);
  EXPECT_EQ(4, Form.Check().InitialManifold().Edges().Count());
  EXPECT_FALSE(Form.ResetButton->isEnabled());
  EXPECT_EQ("- none -", Form.SelectedEdgeLabel->text().toStdString());

  Form.ProcessButton->click();
  EXPECT_GT(Form.Check().FaceCount(), 0);
  EXPECT_TRUE(Form.ResetButton->isEnabled());
  EXPECT_FALSE(Form.StepButton->isEnabled());
  const QImage Image = ShowWidget(Form, QSize(760, 520));
  SaveScreen(Image, "ManifoldCheckForm");
  // The view is drawn (not left blank): some pixels differ from its background.
  const QRect ViewArea(Form.View->mapTo(&Form, QPoint(0, 0)), Form.View->size());
  // The background colour is sampled two pixels inside the view's corner. A count below the full
  // area then means that at least one pixel differs from it.
  const QColor Background = Image.pixelColor(ViewArea.topLeft() + QPoint(2, 2));
  EXPECT_LT(CountPixelsNear(Image, ViewArea, Background, 8), ViewArea.width() * ViewArea.height());

  Form.ResetButton->click();
  EXPECT_EQ(0, Form.Check().FaceCount());
  EXPECT_EQ(0, Form.CyclesList->count());
  EXPECT_EQ(0, Form.DetailsList->count());
  // The number of steps before the first cycle appears is not fixed here, so the loop stops at the
  // first one listed. The limit of 20 keeps a process that lists nothing from looping forever, and
  // the assertion after it reports that case.
  for (int Step = 0; Step < 20 && Form.CyclesList->count() == 0; ++Step) Form.StepButton->click();
  ASSERT_GT(Form.CyclesList->count(), 0);
  EXPECT_TRUE(Form.CyclesList->item(0)->text().startsWith("Cycle 0 - "));
  EXPECT_GT(Form.DetailsList->count(), 0);
  EXPECT_FALSE(Form.ProcessButton->isEnabled());
  EXPECT_NE("- none -", Form.SelectedEdgeLabel->text().toStdString());
  // The network it was loaded from is left as it was.
  EXPECT_EQ(0, Loop.Faces().Count());
  EXPECT_EQ(4, Loop.Edges().Count());
}

// The application of every window test of this binary.
[[maybe_unused]] ::testing::Environment* const ManifoldCheckGlEnv =
    ::testing::AddGlobalTestEnvironment(new ::hulvane::testing::GlApplicationEnvironment);

} // namespace
