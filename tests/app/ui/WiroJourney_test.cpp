// The road through constraint-driven curves in the windows, with clicks and keys only: a document
// of three stations (the forward one an offset copy of the middle one) and a surface through them
// is opened; the middle station picked in the Entities tree shows its panel, a point typed into
// its grid moves it and the forward station follows, its part in the surface is switched to a
// tangent curve; the surface picked shows its panel, where its construction curves are switched
// on; the document saved under a new name holds every change. Each step leaves its picture.
#include "app/ui/EntityForm.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "hullgen/parametric/entities/GeoWiroCurve.h"
#include "hullgen/parametric/entities/GeoWiroSurface.h"
#include "hullgen/parametric/entities/ui/WiroFrames.h"
#include "kernel/BSplineSurface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace wiro_journey {

constexpr const char* Stations =
    "[TWiroCurve]\r\nName=Aft\r\nSurfaceOperation=Control\r\nNumConstraints=1\r\nTPlaneConstraint\r\n"
    " Direction=X\r\n Parameter=0.0000000000\r\nOrder=4\r\nNumPoints=5\r\n 0 0 0\r\n 0 1 0\r\n 0 1.8 0.4\r\n"
    " 0 1.9 1.2\r\n 0 2 2\r\n\r\n"
    "[TWiroCurve]\r\nName=Mid\r\nSurfaceOperation=Control\r\nNumConstraints=0\r\nOrder=4\r\nNumPoints=5\r\n"
    " 5 0 0\r\n 5 1.5 0\r\n 5 2.4 0.5\r\n 5 2.6 1.3\r\n 5 2.5 2\r\n\r\n"
    "[TWiroCurve]\r\nName=Fwd\r\nSurfaceOperation=Control\r\nNumConstraints=1\r\nTOffsetConstraint\r\n"
    " ReferenceCurve=Mid\r\n Axis=X\r\nOrder=4\r\nNumPoints=5\r\n 10 0 0\r\n 10 0.5 0\r\n 10 0.9 0.6\r\n"
    " 10 1.1 1.2\r\n 10 1.2 2\r\n\r\n"
    "[TWiroSurface]\r\nName=Hull\r\nNumCurves=3\r\nAft\r\nMid\r\nFwd\r\nDrawParameters=TRUE\r\n\r\n";

// The Entities tree's node of the entity named AName (every class node opened first).
QTreeWidgetItem* TreeNode(QTreeWidget& ATree, const std::string& AName) {
  for (int I = 0; I < ATree.topLevelItemCount(); ++I) {
    QTreeWidgetItem* Class = ATree.topLevelItem(I);
    ATree.expandItem(Class);
    for (int J = 0; J < Class->childCount(); ++J)
      if (Class->child(J)->text(0).toStdString().find(AName) != std::string::npos) return Class->child(J);
  }
  return nullptr;
}

// The Attributes window's panel of that object name once it shows.
template <typename TFrame>
TFrame* ShownFrame(const char* AName) {
  TEntityForm* Attributes = GetEntityForm();
  if (Attributes == nullptr) return nullptr;
  TFrame* Frame = nullptr;
  QTest::qWaitFor([&] {
    Frame = dynamic_cast<TFrame*>(Attributes->findChild<QWidget*>(AName));
    return Frame != nullptr && Frame->isVisible();
  }, 3000);
  return Frame;
}

std::string FileText(const std::filesystem::path& APath) {
  std::ifstream In(APath, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

TEST(WiroJourney, StationAndSurfacePanelsChangeTheDocument) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_wiro_journey");
  const std::filesystem::path Document = Shell.Folder / "stations.geo";
  std::ofstream(Document, std::ios::binary) << Stations;
  TModalAnswers Answers;
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document.string());
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 4);
  auto* Mid = dynamic_cast<TGeoWiroCurve*>(Form->Document().GetObjectByName("Mid"));
  auto* Fwd = dynamic_cast<TGeoWiroCurve*>(Form->Document().GetObjectByName("Fwd"));
  auto* Hull = dynamic_cast<TGeoWiroSurface*>(Form->Document().GetObjectByName("Hull"));
  ASSERT_TRUE(Mid != nullptr && Fwd != nullptr && Hull != nullptr);
  SaveScreen(Main.grab().toImage(), "wiro_journey_01_opened");

  // 1. The middle station picked in the tree: its panel shows its points and no constraint.
  QTreeWidget* Tree = ShowEntitiesTree();
  ASSERT_NE(Tree, nullptr);
  Form->Document().SelectNone();
  QTest::qWait(150);
  QTreeWidgetItem* MidNode = TreeNode(*Tree, "Mid");
  ASSERT_NE(MidNode, nullptr);
  ClickWidget(Tree->viewport(), Tree->visualItemRect(MidNode).center());
  QTest::qWait(150);
  ASSERT_TRUE(Mid->Selected());
  auto* CurveFrame = ShownFrame<TWiroCurveFrame>("WiroCurveFrame");
  ASSERT_NE(CurveFrame, nullptr) << "the station's panel is in the Attributes window";
  ASSERT_EQ(CurveFrame->PointGrid->rowCount(), 5);
  EXPECT_EQ(CurveFrame->ConstraintList->count(), 0);
  SaveScreen(CurveFrame->grab().toImage(), "wiro_journey_02_station_panel");

  // 2. Y of point 3 typed into the grid: the station moves and the forward station, an offset
  // copy of it, takes the same Y (measured on the curves, not on the panel).
  QTableWidget* Grid = CurveFrame->PointGrid;
  Grid->scrollToItem(Grid->item(3, 2));
  const QPoint Cell = Grid->visualItemRect(Grid->item(3, 2)).center();
  ClickWidget(Grid->viewport(), Cell);
  QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Cell);
  QWidget* Editor = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    Editor = QApplication::focusWidget();
    return Editor != nullptr && Editor != Grid && Grid->isAncestorOf(Editor);
  }, 2000)) << "the cell's editor opens";
  QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Editor, "2.9");
  QTest::keyClick(Editor, Qt::Key_Return);
  QTest::qWait(150);
  Mid->WiroCurve().Update();
  Fwd->WiroCurve().Update();
  EXPECT_DOUBLE_EQ(Mid->WiroCurve().GetPoint(3)->Y, 2.9);
  EXPECT_DOUBLE_EQ(Fwd->WiroCurve().GetPoint(3)->Y, 2.9) << "the offset station follows";
  EXPECT_DOUBLE_EQ(Fwd->WiroCurve().GetPoint(3)->X, 10);
  // The surface's first row is the forward station's polygon: it moved with it.
  auto* Net = static_cast<TBSplineSurface*>(Hull->PolySurface());
  ASSERT_EQ(Net->NumU(), 3);
  EXPECT_DOUBLE_EQ(Net->GetPoint(0, 3)->X, 10);
  EXPECT_DOUBLE_EQ(Net->GetPoint(0, 3)->Y, 2.9);

  // 3. "Tangent Curve": the station's part in the surface.
  QRadioButton* Tangent = CurveFrame->OperationButtons[1];
  ClickWidget(Tangent, QPoint(6, Tangent->height() / 2));
  QTest::qWait(100);
  EXPECT_EQ(Mid->WiroCurve().SurfaceOperation(), soTangent);
  SaveScreen(CurveFrame->grab().toImage(), "wiro_journey_03_station_changed");

  // 4. The surface picked in the tree: its panel lists its curves; "Construction Curves" on.
  Form->Document().SelectNone();
  QTest::qWait(150);
  QTreeWidgetItem* HullNode = TreeNode(*Tree, "Hull");
  ASSERT_NE(HullNode, nullptr);
  ClickWidget(Tree->viewport(), Tree->visualItemRect(HullNode).center());
  QTest::qWait(150);
  SaveScreen(Main.grab().toImage(), "wiro_journey_04_surface_picked");
  EXPECT_TRUE(Hull->Selected());
  auto* SurfaceFrame = ShownFrame<TWiroSurfaceFrame>("WiroSurfaceFrame");
  ASSERT_NE(SurfaceFrame, nullptr) << "the surface's panel is in the Attributes window";
  ASSERT_EQ(SurfaceFrame->CurveList->count(), 3);
  EXPECT_EQ(SurfaceFrame->CurveList->item(0)->text().toStdString(), "Aft");
  QCheckBox* Curves = SurfaceFrame->CurvesBox;
  ClickWidget(Curves, QPoint(6, Curves->height() / 2));
  QTest::qWait(150);
  EXPECT_TRUE(Hull->DrawCurves());
  SaveScreen(SurfaceFrame->grab().toImage(), "wiro_journey_05_surface_panel");
  SaveScreen(Main.grab().toImage(), "wiro_journey_06_window");

  // 5. File ▸ Save As...: the file holds the moved point, the tangent station and the shown curves.
  const std::filesystem::path Saved = Shell.Folder / "stations_changed.geo";
  SaveAsFromMenu(Main, Answers, Saved.string());
  ASSERT_TRUE(std::filesystem::exists(Saved));
  const std::string Text = FileText(Saved);
  EXPECT_NE(Text.find("Name=Mid\r\nSurfaceOperation=Tangent\r\n"), std::string::npos);
  EXPECT_NE(Text.find("  5.000000   2.900000   1.300000"), std::string::npos);
  EXPECT_NE(Text.find(" 10.000000   2.900000   1.300000"), std::string::npos);
  EXPECT_NE(Text.find("DrawCurves=TRUE\r\n"), std::string::npos);
}

} // namespace wiro_journey
} // namespace hulvane::testing

namespace hulvane::testing {
namespace wiro_journey {

// Ribbon ▸ Curves ▸ WiroCurve, four clicks in the view and a right click: a new constraint-driven
// curve through the four clicked points, named alike as entity and node, its panel showing them.
TEST(WiroJourney, ACurveClickedInTheViewFromTheRibbon) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_wiro_creator_journey");
  TModalAnswers Answers;
  TMainForm Main;
  TViewform* Form = StartShell(Main);
  ASSERT_NE(Form, nullptr);
  ClickRibbonPage(Main, "Curves");
  Main.Actions()->UpdateActions();
  ClickRibbonAction(Main, "CreateWiroCurveAction");
  QTest::qWait(150);
  QWidget& View = Form->View();
  const QPoint Centre = View.rect().center();
  const QPoint Clicks[4] = {Centre + QPoint(-150, 80), Centre + QPoint(-50, -40), Centre + QPoint(60, -60),
                            Centre + QPoint(160, 40)};
  for (const QPoint& P : Clicks) {
    QTest::mouseMove(&View, P);
    QTest::qWait(30);
    QTest::mouseClick(&View, Qt::LeftButton, {}, P);
    QTest::qWait(60);
  }
  SaveScreen(Main.grab().toImage(), "wiro_journey_07_clicking");
  QTest::mouseClick(&View, Qt::RightButton, {}, Clicks[3]);
  QTest::qWait(200);
  TGeoWiroCurve* Curve = nullptr;
  for (int I = 0; I < Form->Document().Count(); ++I)
    if (auto* C = dynamic_cast<TGeoWiroCurve*>(Form->Document().GetObject(I))) Curve = C;
  ASSERT_NE(Curve, nullptr) << "the right click made the curve";
  ASSERT_EQ(Curve->WiroCurve().Count(), 4);
  EXPECT_EQ(Curve->GetName(), "WiroCurve1");
  EXPECT_EQ(Curve->WiroCurve().Name(), "WiroCurve1");
  // Each control point lies where its click was: back on screen within a pixel or two.
  for (int I = 0; I < 4; ++I) {
    const TRPoint& P = *Curve->WiroCurve().GetPoint(I);
    const TPoint S = Form->View().WorldToScreen(TMVector{P.X, P.Y, P.Z});
    EXPECT_NEAR(S.X, Clicks[I].x(), 2) << I;
    EXPECT_NEAR(S.Y, Clicks[I].y(), 2) << I;
  }
  QTest::qWait(150);
  SaveScreen(Main.grab().toImage(), "wiro_journey_08_curve_made");
}

} // namespace wiro_journey
} // namespace hulvane::testing
