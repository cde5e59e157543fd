// A user opens a document holding a deck line, opens Edit ▸ Editor Tool Windows ▸ Macro Editor,
// types a macro that makes a tank bounded by the deck line and the hull's sides, and runs it with
// the editor's "Run Macro" button (naming the untitled macro in the save dialog). The tank is then
// taken back with Ctrl+Z in the document window and made again with Ctrl+Shift+Z: the tank the
// redo brings back is the one the macro made, every attribute of its saved block the same, drawn
// as a compartment as before.
#include <filesystem>
#include <sstream>
#include <string>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolBar>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/TextEditorFloatForm.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoPList.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace compartment_redo_journey {

// The macro as the user types it: from 2 to 10 m along, 3 sections, up to the deck line, above
// 0.5 m, from 0.5 m off the centre plane out to a side line, drawn as a compartment.
const char* const MacroLines[] = {"COMPARTMENT Tank1", "BACK 2",     "FRONT 10",   "SECTIONS 3",
                                  "TOP Deckline",      "BOTTOM 0.5", "INSIDE 0.5", "OUTSIDE {",
                                  "2 1.5",             "10 2.5",     "}",          "PERM 0.95",
                                  "END"};

std::string SavedBlock(TGeometry& AEntity) {
  std::ostringstream Out;
  AEntity.Save(Out);
  return Out.str();
}

TEST(CompartmentRedoJourney, ATankMadeByAMacroComesBackWholeWithRedo) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_compartment_redo_journey");
  const std::string File = (Shell.Folder / "deck.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/document/compartment.geo", File);
  const std::string MacroFile = (Shell.Folder / "tank.mac").string();
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    TGeometryList& Document = Form->Document();
    ASSERT_EQ(Document.Count(), 1);

    ClickMenuPath(Main, {"&Edit", "Editor Tool Windows", "Macro Editor"});
    QTest::qWait(150);
    TTextEditorFloatForm* Editor = TextEditorFloatFormInstance();
    ASSERT_NE(Editor, nullptr);
    ASSERT_TRUE(Editor->isVisible());
    ClickWidget(Editor->RichEdit1()->viewport());
    for (const char* Line : MacroLines) {
      QTest::keyClicks(Editor->RichEdit1(), Line);
      QTest::keyClick(Editor->RichEdit1(), Qt::Key_Return);
    }
    // The untitled macro is saved before it runs: the save dialog is given its name.
    Answers.Then(TypeFileName(MacroFile));
    ClickToolBarAction(Editor->findChild<QToolBar*>("ToolBar1"), Editor->RunAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Document.GetObjectByName("Tank1") != nullptr; }, 10000))
        << "the macro made no tank";
    ASSERT_TRUE(std::filesystem::exists(MacroFile));
    for (int I = 0; I < Editor->ListBox1()->count(); ++I)
      ADD_FAILURE() << "message: " << Editor->ListBox1()->item(I)->text().toStdString();

    auto* Made = dynamic_cast<TGeoPList*>(Document.GetObjectByName("Tank1"));
    ASSERT_NE(Made, nullptr);
    EXPECT_TRUE(Made->DrawCompartment());
    EXPECT_DOUBLE_EQ(Made->Permeability(), 0.95);
    // Three sections at X 2, 6 and 10, each a box between the bottom (0.5), the deck line (from
    // 2 at X 0 to 3 at X 12), the inside (0.5) and the outside line (from 1.5 at X 2 to 2.5 at X 10).
    ASSERT_EQ(Made->PolyList().Count(), 3);
    for (int K = 0; K < 3; ++K) {
      SCOPED_TRACE(K);
      const double X = 2 + 4 * K, Deck = 2 + X / 12, Outside = 1.5 + (X - 2) / 8;
      const TMaxMin Box = Made->PolyList()[K]->Size();
      EXPECT_NEAR(Box.MinX, X, 1e-9);
      EXPECT_NEAR(Box.MaxX, X, 1e-9);
      EXPECT_NEAR(Box.MinY, 0.5, 1e-9);
      EXPECT_NEAR(Box.MaxY, Outside, 1e-9);
      EXPECT_NEAR(Box.MinZ, 0.5, 1e-9);
      EXPECT_NEAR(Box.MaxZ, Deck, 1e-6);
    }
    const std::string Block = SavedBlock(*Made);
    ASSERT_NE(Block.find("ShowAsCompartment=TRUE"), std::string::npos) << Block;
    SaveScreen(Main.grab().toImage(), "compartment_redo_01_made");

    // Ctrl+Z in the document window takes the tank back, Ctrl+Shift+Z makes it again.
    Form->View().setFocus();
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(150);
    EXPECT_EQ(Document.GetObjectByName("Tank1"), nullptr) << "undone";
    EXPECT_EQ(Document.Count(), 1);
    SaveScreen(Main.grab().toImage(), "compartment_redo_02_undone");
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(150);
    auto* Redone = dynamic_cast<TGeoPList*>(Document.GetObjectByName("Tank1"));
    ASSERT_NE(Redone, nullptr) << "redone";
    EXPECT_TRUE(Redone->DrawCompartment()) << "drawn as a compartment after the redo";
    EXPECT_EQ(SavedBlock(*Redone), Block) << "the redone tank's block";
    EXPECT_EQ(Document.Count(), 2);
    SaveScreen(Main.grab().toImage(), "compartment_redo_03_redone");
    for (const auto& Seen : Answers.Seen)
      EXPECT_NE(Seen.Class, "QMessageBox") << "a box opened: " << Seen.Text;
  }
}

} // namespace compartment_redo_journey
} // namespace hulvane::testing
