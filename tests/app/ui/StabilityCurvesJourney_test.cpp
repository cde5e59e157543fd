// The user's road to the cross curves and the section area curves: a document with a closed box
// mesh (10 x 3 x 2 m, design draught 0.8 m) is opened, the box selected with Ctrl+A, and each
// window opened from its button on the ribbon's "Analysis and Output" page; the lists are typed
// into the windows' edits and the analysis kinds switched with their buttons. The levers are
// those of the wall-sided box (KN = sin(heel) (T/2 + BM + BM tan²(heel)/2), BM = 0.75 / T) and
// the section areas 3 T; the settings entities stay in the document.
#include <QTabBar>
#include <QTabWidget>

#include <cmath>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/AnalysisWindows.h"
#include "analysis/CrossCurves.h"
#include "analysis/SACurve.h"
#include "analysis/ui/CrossCurvesForm.h"
#include "analysis/ui/SACurveForm.h"
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtToolbar.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace stability_curves_journey {

// A closed box 10 x 3 x 2 m of twelve triangles facing outwards, at a design draught of 0.8 m.
void WriteClosedBox(const std::string& AFile) {
  const double Quads[6][4][3] = {{{0, -1.5, 0}, {0, 1.5, 0}, {10, 1.5, 0}, {10, -1.5, 0}},
                                 {{0, -1.5, 2}, {10, -1.5, 2}, {10, 1.5, 2}, {0, 1.5, 2}},
                                 {{0, -1.5, 0}, {10, -1.5, 0}, {10, -1.5, 2}, {0, -1.5, 2}},
                                 {{0, 1.5, 0}, {0, 1.5, 2}, {10, 1.5, 2}, {10, 1.5, 0}},
                                 {{0, -1.5, 0}, {0, -1.5, 2}, {0, 1.5, 2}, {0, 1.5, 0}},
                                 {{10, -1.5, 0}, {10, 1.5, 0}, {10, 1.5, 2}, {10, -1.5, 2}}};
  const int Triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
  std::ofstream F(AFile);
  F << "[TPolygonList]\nNumberofPolygons=12\n";
  for (const auto& Q : Quads)
    for (const auto& T : Triangles) {
      F << 3;
      for (int K = 0; K < 3; ++K) F << " " << Q[T[K]][0] << " " << Q[T[K]][1] << " " << Q[T[K]][2];
      F << "\n";
    }
  F << "Name=Box\nDesignDraught=0.800\nMirrored=FALSE\n\n";
}

std::string GridText(TZtGrid& AGrid, int ACol, int ARow) { return AGrid.GetCell(ACol, ARow).ValueAsString(); }

void ClickTab(QDialog& AForm, int AIndex) {
  auto* Pages = AForm.findChild<QTabWidget*>("PageControl1");
  ASSERT_NE(Pages, nullptr);
  QTabBar* Bar = Pages->tabBar();
  QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(AIndex).center());
  QTest::qWait(80);
  EXPECT_EQ(Pages->currentIndex(), AIndex);
}

// Replaces the edit's text as typed and commits it with Return.
void TypeInto(QDialog& AForm, const char* AEdit, const char* AText, bool ACommit = true) {
  auto* Edit = AForm.findChild<TZtEdit*>(AEdit);
  ASSERT_NE(Edit, nullptr) << AEdit;
  QTest::mouseClick(Edit, Qt::LeftButton);
  QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Edit, Qt::Key_Backspace);
  QTest::keyClicks(Edit, QString::fromUtf8(AText));
  if (ACommit) QTest::keyClick(Edit, Qt::Key_Return);
  QTest::qWait(80);
}

void ClickToolButton(QDialog& AForm, const char* AAction) {
  auto* Button = AForm.findChild<TZtToolbarButton*>(QString(AAction) + "Button");
  ASSERT_NE(Button, nullptr) << AAction;
  QTest::mouseClick(Button, Qt::LeftButton);
  QTest::qWait(80);
}

// Pixels of the chart that are neither white, grey nor black: the drawn curves.
int CurvePixels(const QImage& AImage) {
  int Count = 0;
  for (int Y = 0; Y < AImage.height(); ++Y)
    for (int X = 0; X < AImage.width(); ++X) {
      const QColor C = AImage.pixelColor(X, Y);
      if (std::max({C.red(), C.green(), C.blue()}) - std::min({C.red(), C.green(), C.blue()}) > 60) ++Count;
    }
  return Count;
}

// Runs the check once the window has finished the calculation it starts when it opens (its tool
// bar is off while it calculates), from the window's own event loop rather than from inside the
// calculation's processing of pending events.
TModalAnswers::TAnswer WhenCalculated(std::function<bool(QWidget&)> AReady, std::function<void(QWidget&)> ACheck) {
  return [AReady, ACheck](QWidget& ADialog) {
    QPointer<QWidget> Target(&ADialog);
    auto* Timer = new QTimer(&ADialog);
    Timer->setInterval(50);
    QObject::connect(Timer, &QTimer::timeout, Timer, [Target, Timer, AReady, ACheck] {
      if (Target.isNull()) return;
      auto* Bar = Target->findChild<TZtToolbar*>("ZtToolbar1");
      if (Bar == nullptr || !Bar->isEnabled() || !AReady(*Target)) return;
      Timer->stop();
      ACheck(*Target);
    });
    Timer->start();
  };
}

// A dark pixel within two pixels of the chart point: the curve passes there.
bool CurveAt(TZtGraph& AGraph, double X, double Y) {
  const QImage Image = AGraph.grab().toImage();
  const TPoint P = AGraph.Model().ClientPoint(X, Y);
  for (int DY = -2; DY <= 2; ++DY)
    for (int DX = -2; DX <= 2; ++DX) {
      const QPoint At(P.X + DX, P.Y + DY);
      if (Image.rect().contains(At) && Image.pixelColor(At).lightness() < 80) return true;
    }
  return false;
}

// The window's tool bar holds the captioned groups side by side, and at the window's default width
// every button and control shows whole inside its group, none covering another.
void CheckToolbarGroups(QDialog& AForm, const std::vector<std::string>& ACaptions) {
  auto* Bar = AForm.findChild<TZtToolbar*>("ZtToolbar1");
  ASSERT_NE(Bar, nullptr);
  std::vector<std::string> Captions;
  for (QObject* Child : Bar->children())
    if (auto* Group = dynamic_cast<TZtToolbarGroup*>(Child)) {
      Captions.push_back(Group->Caption());
      EXPECT_TRUE(Group->isVisible()) << Group->Caption();
      EXPECT_LE(Group->geometry().right(), AForm.width()) << Group->Caption() << " lies past the window's edge";
      std::vector<QRect> Taken;
      for (QObject* Item : Group->children()) {
        auto* Control = qobject_cast<QWidget*>(Item);
        if (Control == nullptr || Control->isHidden()) continue;
        const QRect R = Control->geometry();
        EXPECT_TRUE(Group->rect().contains(R)) << Group->Caption() << ": " << Control->objectName().toStdString();
        for (const QRect& Other : Taken)
          EXPECT_FALSE(Other.intersects(R)) << Group->Caption() << ": " << Control->objectName().toStdString();
        Taken.push_back(R);
        if (auto* Button = dynamic_cast<TZtToolbarButton*>(Control))
          EXPECT_GE(Button->width(), Button->GetRequiredWidth()) << Button->Caption() << " is cut";
      }
    }
  EXPECT_EQ(Captions, ACaptions);
}

double WallSidedKN(double T, double HeelDegrees) {
  const double Heel = HeelDegrees * M_PI / 180, BM = 0.75 / T;
  return std::sin(Heel) * (T / 2 + BM + BM * std::tan(Heel) * std::tan(Heel) / 2);
}

void CheckCrossCurves(QWidget& ADialog) {
  auto* Form = dynamic_cast<TCrossCurvesForm*>(&ADialog);
  ASSERT_NE(Form, nullptr) << ADialog.metaObject()->className();
  EXPECT_EQ(Form->windowTitle(), "Cross Curves");
  TZtGrid& Grid = *Form->Grid();
  ASSERT_EQ(Grid.RowCount(), 2) << "the design draught's table";
  ASSERT_EQ(Grid.ColCount(), 14);
  EXPECT_EQ(GridText(Grid, 0, 1), "0.800");
  EXPECT_EQ(GridText(Grid, 11, 0), "25.0\xC2\xB0");
  EXPECT_EQ(GridText(Grid, 11, 1), Format("%0.3f", WallSidedKN(0.8, 25)));
  CheckToolbarGroups(*Form, {"Output", "Parameters"});
  QTest::qWait(100);
  const QImage Table = Form->grab().toImage();
  SaveScreen(Table, "cross_curves_tabulation");

  // Two draughts and four angles typed by the user; the Calculate button commits the draughts.
  TypeInto(*Form, "ZtEdit2", "25, 0, 10, 20");
  TypeInto(*Form, "ZtEdit1", "1.2, 1", false);
  ClickToolButton(*Form, "CalculateAction");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Grid.RowCount() == 3 && Grid.ColCount() == 6; }, 10000));
  const double Draughts[] = {1.0, 1.2}, Heels[] = {0, 10, 20, 25};
  for (int Row = 0; Row < 2; ++Row) {
    EXPECT_EQ(GridText(Grid, 1, Row + 1), Format("%0.3f", 1.025 * 30 * Draughts[Row]));
    for (int C = 0; C < 4; ++C)
      EXPECT_EQ(GridText(Grid, C + 2, Row + 1), Format("%0.3f", WallSidedKN(Draughts[Row], Heels[C])))
          << Draughts[Row] << " " << Heels[C];
  }
  const QImage Two = Form->grab().toImage();
  SaveScreen(Two, "cross_curves_two_draughts");
  EXPECT_GT(CountPixelsNear(Two, Two.rect(), QColor(0, 255, 255), 8), 100) << "the second data row is aqua";
  ClickTab(*Form, 1);
  const QImage KN = Form->grab().toImage();
  SaveScreen(KN, "cross_curves_kn");
  EXPECT_EQ(Form->KNGraph()->Series().Count(), 4);
  EXPECT_GT(CurvePixels(Form->KNGraph()->grab().toImage()), 50) << "the cross curves are drawn";
  ClickTab(*Form, 2);
  SaveScreen(Form->grab().toImage(), "cross_curves_gz");
  EXPECT_EQ(Form->GZGraph()->Series().Count(), 2);
  EXPECT_GT(CurvePixels(Form->GZGraph()->grab().toImage()), 50) << "the lever curves are drawn";
  QTest::keyClick(Form, Qt::Key_Escape);
}

void CheckSectionAreas(QWidget& ADialog) {
  auto* Form = dynamic_cast<TSecAreaForm*>(&ADialog);
  ASSERT_NE(Form, nullptr) << ADialog.metaObject()->className();
  EXPECT_EQ(Form->windowTitle(), "Section Area Curve");
  TZtGrid& Grid = *Form->Grid();
  ASSERT_EQ(Grid.ColCount(), 2);
  ASSERT_GT(Grid.RowCount(), 2) << "a row per calculation section";
  auto* Calculate = Form->findChild<QAction*>("CalculateAction");
  ASSERT_NE(Calculate, nullptr);
  EXPECT_FALSE(Calculate->isEnabled()) << "nothing new to calculate";
  EXPECT_TRUE(Form->findChild<QAction*>("HalfAreaAction")->isChecked());
  for (int Row = 1; Row < Grid.RowCount(); ++Row) EXPECT_EQ(GridText(Grid, 1, Row), "1.200") << Row;
  CheckToolbarGroups(*Form, {"Output", "Parameters", "Calculation"});
  QTest::qWait(100);
  const QImage Curves = Form->grab().toImage();
  SaveScreen(Curves, "section_area_curves");
  EXPECT_TRUE(CurveAt(*Form->Graph(), 5, 1.2)) << "the curve is drawn at 1.5 T";

  // An invalid text keeps Calculate off; a valid one turns it on; after the calculation it is off.
  TypeInto(*Form, "ZtEdit1", "1, (", false);
  EXPECT_FALSE(Calculate->isEnabled());
  TypeInto(*Form, "ZtEdit1", "1.5, 0.5", false);
  EXPECT_TRUE(Calculate->isEnabled());
  ClickToolButton(*Form, "CalculateAction");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Grid.ColCount() == 3; }, 10000));
  EXPECT_FALSE(Calculate->isEnabled());
  EXPECT_EQ(GridText(Grid, 1, 0), "0.500 [m]");
  EXPECT_EQ(GridText(Grid, 2, 1), "2.250");
  ClickToolButton(*Form, "FullAreaAction");
  EXPECT_EQ(GridText(Grid, 2, 1), "4.500");
  EXPECT_EQ(Form->Graph()->Model().Title(), "Section Area");
  ClickToolButton(*Form, "LocalSectionAreaCoefficientAction");
  EXPECT_EQ(GridText(Grid, 1, 1), "1.000");
  EXPECT_TRUE(Form->findChild<QAction*>("LocalSectionAreaCoefficientAction")->isChecked());
  EXPECT_FALSE(Form->findChild<QAction*>("HalfAreaAction")->isChecked());
  SaveScreen(Form->grab().toImage(), "section_area_cx");
  ClickTab(*Form, 1);
  EXPECT_TRUE(Form->findChild<QAction*>("HTMLDocumentAction")->isEnabled());
  SaveScreen(Form->grab().toImage(), "section_area_data");
  QTest::keyClick(Form, Qt::Key_Escape);
}

TEST(StabilityCurvesJourney, BothWindowsOpenFromTheRibbonOnTheSelectedBox) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_stability_curves_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "closed_box.geo").string();
  WriteClosedBox(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    TGeometryInterface& Document = Form->Document();
    ASSERT_EQ(Document.Count(), 1);
    ClickRibbonPage(Main, "Analysis and Output");
    Main.Actions()->UpdateActions();
    EXPECT_FALSE(Main.Actions()->Action("CrossCurvesAction")->isEnabled()) << "nothing is selected";
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    Main.Actions()->UpdateActions();
    ASSERT_EQ(Document.NumSelected(), 1);
    ASSERT_TRUE(Main.Actions()->Action("CrossCurvesAction")->isEnabled());
    ASSERT_TRUE(Main.Actions()->Action("SectionAreaCurvesAction")->isEnabled());

    TModalAnswers Answers;
    Answers.Then(WhenCalculated(
        [](QWidget& D) {
          auto* F = dynamic_cast<TCrossCurvesForm*>(&D);
          return F != nullptr && F->DataAssociation() != nullptr && F->KNGraph()->Series().Count() == 12;
        },
        CheckCrossCurves));
    ClickRibbonAction(Main, "CrossCurvesAction");
    Answers.Then(WhenCalculated(
        [](QWidget& D) {
          auto* F = dynamic_cast<TSecAreaForm*>(&D);
          return F != nullptr && F->DataAssociation() != nullptr && F->Graph()->Series().Count() == 1;
        },
        CheckSectionAreas));
    ClickRibbonAction(Main, "SectionAreaCurvesAction");
    EXPECT_TRUE(Answers.AllUsed());
    ASSERT_EQ(Answers.Seen.size(), 2u);

    // The settings stay in the document as the windows left them.
    ASSERT_EQ(Document.Count(), 3);
    auto* Cross = dynamic_cast<TGeoCrossCurves*>(Document.GetObject(1));
    auto* Areas = dynamic_cast<TGeoSectionAreaCurves*>(Document.GetObject(2));
    ASSERT_NE(Cross, nullptr);
    ASSERT_NE(Areas, nullptr);
    EXPECT_EQ(Cross->Draughts(), "1, 1.2");
    EXPECT_EQ(Cross->Angles(), "0, 10, 20, 25");
    EXPECT_EQ(Areas->Draughts(), "0.5, 1.5");
    EXPECT_EQ(Areas->AnalysisType(), sacCx);
  }
  std::filesystem::remove_all(Folder);
}

} // namespace stability_curves_journey
} // namespace hulvane::testing
