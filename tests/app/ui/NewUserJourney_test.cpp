// The road a new user takes through the program, with mouse clicks and keys only: start, make a
// box from the ribbon and see it, turn the view with the mouse, pick the box in the Entities tree,
// undo and redo, save under a new name, close, open the file again, ask to print, quit. Each step
// leaves its picture in the screens folder.
#include "app/ui/AnalysisWindows.h"
#include "app/ActionTable.h"
#include "app/CommandLine.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityForm.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/ShellApplication.h"
#include "app/ui/Viewform.h"
#include "foundation/PlatformServices.h"
#include "model/GeometrySettings.h"
#include "foundation/ui/QtPlatformServices.h"
#include "support/WidgetScreens.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <string>

namespace hulvane::testing {
namespace new_user_journey {

QColor ColourOf(TColor AColour) {
  return QColor(static_cast<int>(AColour & 0xFF), static_cast<int>((AColour >> 8) & 0xFF),
                static_cast<int>((AColour >> 16) & 0xFF));
}

QImage ViewPixels(TViewform& AForm) {
  QTest::qWait(150);
  return AForm.View().grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(NewUserJourney, FromTheFirstBoxToSavingReopeningPrintingAndQuitting) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_new_user_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  {
    TModalAnswers Answers;
    // 1. Start: the main window with its empty, maximised document window.
    TMainForm Main;
    TViewform* Form = StartShell(Main);
    ASSERT_NE(Form, nullptr);
    SaveScreen(Main.grab().toImage(), "journey_01_start");

    // 2. Ribbon ▸ Create Box, then "Create Box" in the Attributes window: the box is in sight.
    QPushButton* Create = OpenBoxCreator(Main);
    ASSERT_NE(Create, nullptr) << "the box creator's frame is in the Attributes window";
    SaveScreen(Main.grab().toImage(), "journey_02_box_creator");
    ClickWidget(Create);
    ASSERT_EQ(Form->Document().Count(), 1);
    TGeometry* Box = Form->Document().GetObject(0);
    // Escape in the view ends the creator (it offers the next box); the new box stays selected.
    Form->View().setFocus();
    PressKey(Main, Qt::Key_Escape);
    const QColor BoxColour = ColourOf(Box->Selected() ? TGeometrySettings{}.SelectColor : Box->Color());
    const std::string BoxName = Box->GetName();
    const QImage Created = ViewPixels(*Form);
    SaveScreen(Main.grab().toImage(), "journey_03_box_created");
    SaveScreen(Created, "journey_03_box_created_view");
    const int BoxPixels = CountPixelsNear(Created, Created.rect(), BoxColour, 30);
    EXPECT_GT(BoxPixels, 400) << "the box's colour " << BoxColour.name().toStdString() << " in the view";

    // 3. Rotate with the mouse: the view turns.
    Main.Actions()->UpdateActions();
    ClickRibbonAction(Main, "RotateViewAction");
    const TMVector Before = Form->View().Camera().Direction();
    QWidget& View = Form->View();
    const QPoint Centre = View.rect().center();
    QTest::mousePress(&View, Qt::LeftButton, {}, Centre);
    for (int Step = 1; Step <= 8; ++Step) {
      QTest::mouseMove(&View, Centre + QPoint(12 * Step, 5 * Step));
      QTest::qWait(15);
    }
    QTest::mouseRelease(&View, Qt::LeftButton, {}, Centre + QPoint(96, 40));
    const TMVector After = Form->View().Camera().Direction();
    EXPECT_GT(std::abs(After.X - Before.X) + std::abs(After.Y - Before.Y) + std::abs(After.Z - Before.Z), 0.05)
        << "the view turned";
    const QImage Rotated = ViewPixels(*Form);
    SaveScreen(Rotated, "journey_04_rotated");
    EXPECT_GT(CountPixelsNear(Rotated, Rotated.rect(), BoxColour, 30), 200) << "still in sight";

    // 4. The Entities window in tree form: a click on the box's node selects it.
    Form->Document().SelectNone();
    QTreeWidget* Tree = ShowEntitiesTree();
    ASSERT_NE(Tree, nullptr);
    ASSERT_GE(Tree->topLevelItem(0)->childCount(), 1);
    ClickWidget(Tree->viewport(), Tree->visualItemRect(Tree->topLevelItem(0)->child(0)).center());
    QTest::qWait(150);
    EXPECT_TRUE(Box->Selected());
    SaveScreen(Main.grab().toImage(), "journey_05_selected_in_tree");

    // 5. Undo and redo with their keys.
    Form->View().setFocus();
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(100);
    EXPECT_EQ(Form->Document().Count(), 0) << "undone";
    SaveScreen(Main.grab().toImage(), "journey_06_undone");
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(100);
    ASSERT_EQ(Form->Document().Count(), 1) << "redone";
    SaveScreen(Main.grab().toImage(), "journey_07_redone");

    // 6. File ▸ Save As... under a new name through the save dialog.
    const std::string File = (Folder / "my_first_hull.geo").string();
    SaveAsFromMenu(Main, Answers, File);
    ASSERT_GE(Answers.Seen.size(), 1u);
    SaveScreen(Answers.Seen.back().Image, "journey_08_save_dialog");
    ASSERT_TRUE(std::filesystem::exists(File));
    EXPECT_TRUE(Main.windowTitle().contains("my_first_hull.geo") ||
                Form->parentWidget()->windowTitle().contains("my_first_hull.geo"));
    SaveScreen(Main.grab().toImage(), "journey_09_saved");

    // 7. Window ▸ Close: no question, the design is saved.
    Main.Actions()->UpdateActions();
    ClickMenuPath(Main, {"Window", "C&lose"});
    QTest::qWait(150);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Main.DocumentWindowCount(), 0);
    EXPECT_EQ(Answers.Seen.size(), 1u);
    SaveScreen(Main.grab().toImage(), "journey_10_closed");

    // 8. File ▸ Open... the file again: the box is back and in sight.
    Answers.Then(TypeFileName(File));
    Main.Actions()->UpdateActions();
    ClickMenuPath(Main, {"&File", "&Open..."});
    ASSERT_EQ(Main.DocumentWindowCount(), 1);
    TViewform* Again = Main.EditWindow();
    ASSERT_NE(Again, nullptr);
    ASSERT_EQ(Again->Document().Count(), 1);
    EXPECT_EQ(Again->Document().GetObject(0)->GetName(), BoxName);
    if (auto* Window = dynamic_cast<QMdiSubWindow*>(Again->parentWidget())) Window->showMaximized();
    const QImage Reopened = ViewPixels(*Again);
    SaveScreen(Main.grab().toImage(), "journey_11_reopened");
    EXPECT_GT(CountPixelsNear(Reopened, Reopened.rect(), ColourOf(Again->Document().GetObject(0)->Color()), 30), 200);

    // 9. Ctrl+P: the print dialog; the user looks and cancels.
    Answers.Then(PressButton("Cancel"));
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(Answers.Seen.size(), 3u);
    EXPECT_NE(Answers.Seen.back().Class.find("Print"), std::string::npos) << Answers.Seen.back().Class;
    SaveScreen(Answers.Seen.back().Image, "journey_12_print_dialog");

    // 10. File ▸ Exit: the window closes without a question.
    Main.Actions()->UpdateActions();
    ClickMenuPath(Main, {"&File", "E&xit"});
    QTest::qWait(150);
    EXPECT_FALSE(Main.isVisible());
    EXPECT_EQ(Answers.Seen.size(), 3u);
    EXPECT_TRUE(Answers.AllUsed());
  }
  std::filesystem::remove_all(Folder);
}

} // namespace new_user_journey
} // namespace hulvane::testing
