// A user moves every entity of a document of many polylines with the Move panel and takes it back
// with Ctrl+Z, then forward again with Ctrl+Shift+Z, with keys and clicks only. Each step's
// positions and boxes are checked against the numbers the document was written with: every point
// where the file put it (or moved by the typed translation), every entity's box the box of its
// own two points.
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtSpin.h"
#include "foundation/Geom.h"
#include "model/ui/MoveFrame.h"
#include "support/WidgetScreens.h"

#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace move_undo_journey {

constexpr int Lines = 400;

// The two points of polyline I as the file writes them.
TMVector FilePoint(int I, int AEnd) { return AEnd == 0 ? TMVector{I * 0.05, 0, 0} : TMVector{I * 0.05, 2, 1 + 0.01 * I}; }

std::string WriteDocument(const std::filesystem::path& AFolder) {
  const std::string Path = (AFolder / "many_polylines.geo").string();
  std::ofstream F(Path, std::ios::binary);
  char Line[160];
  for (int I = 0; I < Lines; ++I) {
    const TMVector A = FilePoint(I, 0), B = FilePoint(I, 1);
    std::snprintf(Line, sizeof Line, "[TPolyline]\r\nNumPoints=2\r\n%.6f %.6f %.6f\r\n%.6f %.6f %.6f\r\nName=P%d\r\n\r\n",
                  A.X, A.Y, A.Z, B.X, B.Y, B.Z, I + 1);
    F << Line;
  }
  return Path;
}

// Every polyline's points and box where the file put them, moved by AOffset.
void ExpectWhereTheFilePutThem(TGeometryList& ADocument, const TMVector& AOffset, const char* AStep) {
  SCOPED_TRACE(AStep);
  ASSERT_EQ(ADocument.Count(), Lines);
  int Wrong = 0;
  for (int I = 0; I < Lines; ++I) {
    TGeometry* G = ADocument.GetObjectByName("P" + std::to_string(I + 1));
    ASSERT_NE(G, nullptr) << I;
    const auto* Line = dynamic_cast<const TPolyline*>(G->GetData());
    ASSERT_NE(Line, nullptr);
    ASSERT_EQ(Line->Count(), 2);
    TMaxMin Box;
    Box.Clear();
    for (int End = 0; End < 2; ++End) {
      const TMVector P = FilePoint(I, End);
      const TMVector Want{P.X + AOffset.X, P.Y + AOffset.Y, P.Z + AOffset.Z};
      Box.Add(Want);
      const TRPoint& Q = *Line->GetPoint(End);
      if (std::abs(Q.X - Want.X) + std::abs(Q.Y - Want.Y) + std::abs(Q.Z - Want.Z) > 1e-9) ++Wrong;
    }
    const TMaxMin& Has = G->BoundsBox();
    if (std::abs(Has.MinX - Box.MinX) + std::abs(Has.MaxX - Box.MaxX) + std::abs(Has.MinY - Box.MinY) +
            std::abs(Has.MaxY - Box.MaxY) + std::abs(Has.MinZ - Box.MinZ) + std::abs(Has.MaxZ - Box.MaxZ) >
        1e-9)
      ++Wrong;
  }
  EXPECT_EQ(Wrong, 0) << "points or boxes not where they belong";
}

TEST(MoveUndoJourney, EveryPolylineMovedWithThePanelComesBackWithCtrlZAndGoesAgainWithCtrlShiftZ) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_move_undo_journey");
  const std::string File = WriteDocument(Shell.Folder);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    TGeometryList& Document = Form->Document();
    ExpectWhereTheFilePutThem(Document, {0, 0, 0}, "opened");

    // Ctrl+A in the view selects everything; Home ▸ Transform ▸ Translate Selection opens the
    // Move panel, where the user types 3 for Y and clicks "Translate Selection".
    Form->View().setFocus();
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    int Selected = 0;
    for (int I = 0; I < Document.Count(); ++I) Selected += Document.GetObject(I)->Selected();
    ASSERT_EQ(Selected, Lines);
    Main.Actions()->UpdateActions();
    ClickRibbonPage(Main, "Home");
    ClickRibbonMenuAction(Main, "RibbonTransformMenu", "TranslateAction");
    QTest::qWait(150);
    auto* Frame = ShownAttributesPanel<TMoveFrame>("MoveFrame");
    ASSERT_NE(Frame, nullptr) << "the Move panel in the Attributes window";
    TypeIntoSpinEdit(Frame->ZtSpinEdit4, "3");
    ClickWidget(Frame->SpeedButton7);
    QTest::qWait(150);
    ExpectWhereTheFilePutThem(Document, {0, 3, 0}, "moved");
    SaveScreen(Main.grab().toImage(), "move_undo_01_moved");

    // Escape ends the move; Ctrl+Z takes it back, Ctrl+Shift+Z makes it again.
    Form->View().setFocus();
    PressKey(Main, Qt::Key_Escape);
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(150);
    ExpectWhereTheFilePutThem(Document, {0, 0, 0}, "undone");
    SaveScreen(Main.grab().toImage(), "move_undo_02_undone");
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(150);
    ExpectWhereTheFilePutThem(Document, {0, 3, 0}, "redone");
    SaveScreen(Main.grab().toImage(), "move_undo_03_redone");
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  std::filesystem::remove_all(Shell.Folder);
}

} // namespace move_undo_journey
} // namespace hulvane::testing
