// A user opens a yacht whose hull is gathered in an open group with a vent and a side damage
// connected to it; picks the vent in the Entities tree and steps to its second section of three,
// whose points lie where the vent's boundary was cut; turns the flow round and types an opening
// time. Then picks the group: its member, its parameter and the two openings that name it are
// shown, and a parameter is added.
#include "app/ActionTable.h"
#include "app/ui/EntityForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "kernel/PolylineList.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"
#include "spaces/ui/GroupFrame.h"
#include "spaces/ui/OpeningFrame.h"
#include "support/WidgetScreens.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <filesystem>
#include <string>

#include "foundation/PlatformServices.h"

namespace hulvane::testing {
namespace group_opening_frame_journey {

TEST(GroupOpeningFrameJourney, TheOpeningAndTheGroupPanelsShowAndChangeWhatTheyHold) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_group_opening_frame_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "groups_openings.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/document/groups_openings.geo", File);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    auto* Vent = dynamic_cast<TGeoOpening*>(Form->Document().GetObjectByName("Vent"));
    auto* Holds = dynamic_cast<TGeoOpenGroup*>(Form->Document().GetObjectByName("Holds"));
    ASSERT_NE(Vent, nullptr);
    ASSERT_NE(Holds, nullptr);

    auto* OpeningFrame = PickEntityFrame<TOpeningFrame>(Main, Form->Document(), "Vent", "OpeningFrame", 420);
    ASSERT_NE(OpeningFrame, nullptr) << "the vent's panel is in the Attributes window";
    EXPECT_EQ(OpeningFrame->PointsGroup->title(), "Section 1 of 3 - 2 Points");
    EXPECT_FALSE(OpeningFrame->PreviousButton->isEnabled());
    ClickWidget(OpeningFrame->NextButton);
    QTest::qWait(100);
    EXPECT_EQ(Vent->EditLine(), 1);
    EXPECT_EQ(OpeningFrame->PointsGroup->title(), "Section 2 of 3 - 2 Points");
    // The vent's boundary spans X 4 to 6 and Z 0.5 to 1 on the side Y = 1.5: its middle section
    // of three lies at X 5, from Z 0.5 to 1.
    ASSERT_EQ(OpeningFrame->PointGrid->rowCount(), 2);
    EXPECT_EQ(OpeningFrame->PointGrid->item(0, 1)->text(), "5");
    EXPECT_EQ(OpeningFrame->PointGrid->item(0, 2)->text(), "1.5");
    EXPECT_EQ(OpeningFrame->PointGrid->item(0, 3)->text(), "0.5");
    EXPECT_EQ(OpeningFrame->PointGrid->item(1, 3)->text(), "1");
    EXPECT_EQ(OpeningFrame->GroupABox->currentText(), "Holds");
    EXPECT_EQ(OpeningFrame->GroupBBox->currentText(), "Sea");
    EXPECT_TRUE(OpeningFrame->AtoBButton->isChecked());
    ClickWidget(OpeningFrame->BtoAButton);
    EXPECT_EQ(Vent->Connection().FDirection, cdBtoA);
    OpeningFrame->OpeningTimeEdit->setFocus();
    OpeningFrame->OpeningTimeEdit->selectAll();
    QTest::keyClicks(OpeningFrame->OpeningTimeEdit, "45");
    EXPECT_DOUBLE_EQ(Vent->Connection().FOpeningTime, 45);
    EXPECT_EQ(Vent->Connection().Description(), "Holds <- SEA") << "the side reads as the group it names";
    SaveScreen(OpeningFrame->grab().toImage(), "group_opening_frame_01_vent_section_2");
    // The second point of the section chosen in the grid and deleted: one point is left.
    const QRect Cell = OpeningFrame->PointGrid->visualItemRect(OpeningFrame->PointGrid->item(1, 1));
    ClickWidget(OpeningFrame->PointGrid->viewport(), Cell.center());
    ClickWidget(OpeningFrame->DeletePointButton);
    QTest::qWait(100);
    ASSERT_EQ(Vent->Sections().GetPolyline(1)->Count(), 1);
    EXPECT_EQ(OpeningFrame->PointsGroup->title(), "Section 2 of 3 - 1 Points");
    EXPECT_DOUBLE_EQ(Vent->Sections().GetPolyline(1)->First()->Z, 0.5);

    auto* GroupFrame = PickEntityFrame<TGroupFrame>(Main, Form->Document(), "Holds", "GroupFrame", 420);
    ASSERT_NE(GroupFrame, nullptr) << "the group's panel is in the Attributes window";
    EXPECT_EQ(GroupFrame->Heading->text(), "OpenGroup");
    ASSERT_EQ(GroupFrame->Members->topLevelItemCount(), 1);
    EXPECT_EQ(GroupFrame->Members->topLevelItem(0)->text(0), "Hull");
    EXPECT_EQ(GroupFrame->Members->topLevelItem(0)->text(1), "TPolygonList");
    ASSERT_EQ(GroupFrame->ParameterGrid->rowCount(), 1);
    EXPECT_EQ(GroupFrame->ParameterGrid->item(0, 0)->text(), "InitialWater");
    EXPECT_EQ(GroupFrame->ParameterGrid->item(0, 1)->text(), "0.0");
    ASSERT_EQ(GroupFrame->Openings->count(), 2);
    EXPECT_EQ(GroupFrame->Openings->item(0)->text(), "Vent");
    EXPECT_EQ(GroupFrame->Openings->item(1)->text(), "Damage");
    ClickWidget(GroupFrame->AddParameterButton);
    QTest::qWait(100);
    ASSERT_EQ(Holds->Parameters().size(), 2u);
    EXPECT_EQ(Holds->Parameters()[1], "NewParameter2=");
    EXPECT_EQ(GroupFrame->ParameterGrid->rowCount(), 2);
    SaveScreen(GroupFrame->grab().toImage(), "group_opening_frame_02_group");
    SaveScreen(Main.grab().toImage(), "group_opening_frame_03_main_window");
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  std::filesystem::remove_all(Folder);
}

namespace {

QPoint CellCentre(QTableWidget& AGrid, int ARow, int AColumn) {
  return AGrid.visualItemRect(AGrid.item(ARow, AColumn)).center();
}

// A right click on the grid's cell as the window system delivers it (so the context menu opens),
// then a click on the menu's item of that caption. False when the menu did not open or the item
// is not there or is disabled.
bool ChooseFromGridMenu(QTableWidget& AGrid, int ARow, int AColumn, const QString& ACaption) {
  RightClickWidget(AGrid.viewport(), CellCentre(AGrid, ARow, AColumn));
  QTest::qWait(150);
  auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (Menu == nullptr) return false;
  for (QAction* Item : Menu->actions())
    if (Item->text() == ACaption) {
      if (!Item->isEnabled()) break;
      QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
      QTest::qWait(100);
      return true;
    }
  Menu->close();
  return false;
}

} // namespace

// The same user works on the vent's middle section through the grid's menu: one value carried
// through a coordinate, a coordinate set through the fill dialog, and a row copied and pasted one
// column along.
TEST(GroupOpeningFrameJourney, TheOpeningGridMenuCopiesPastesAndFillsThePoints) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_opening_grid_menu_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "groups_openings.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/document/groups_openings.geo", File);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    auto* Vent = dynamic_cast<TGeoOpening*>(Form->Document().GetObjectByName("Vent"));
    ASSERT_NE(Vent, nullptr);
    auto* Frame = PickEntityFrame<TOpeningFrame>(Main, Form->Document(), "Vent", "OpeningFrame", 420);
    ASSERT_NE(Frame, nullptr) << "the vent's panel is in the Attributes window";
    ClickWidget(Frame->NextButton);
    QTest::qWait(100);
    ASSERT_EQ(Vent->EditLine(), 1);
    QTableWidget& Grid = *Frame->PointGrid;
    ASSERT_EQ(Grid.rowCount(), 2);
    // The middle section of three runs at X 5 on the side Y 1.5 from Z 0.5 to 1.
    const TPolyline& Section = *Vent->Sections().GetPolyline(1);
    const auto Expect = [&Section](int APoint, TMVector AWanted, const char* AStep) {
      SCOPED_TRACE(AStep);
      ASSERT_GT(Section.Count(), APoint);
      EXPECT_DOUBLE_EQ(Section.GetPoint(APoint)->X, AWanted.X);
      EXPECT_DOUBLE_EQ(Section.GetPoint(APoint)->Y, AWanted.Y);
      EXPECT_DOUBLE_EQ(Section.GetPoint(APoint)->Z, AWanted.Z);
    };

    // The top point's Z carried through the section: both points at Z 1.
    ClickWidget(Grid.viewport(), CellCentre(Grid, 1, 3));
    ASSERT_TRUE(ChooseFromGridMenu(Grid, 1, 3, "Copy Value throughout Coordinate"));
    Expect(0, {5, 1.5, 1}, "value carried");
    Expect(1, {5, 1.5, 1}, "value carried");
    EXPECT_EQ(Grid.item(0, 3)->text(), "1");

    // Y set through the dialog, which proposes the focused cell's 1.5 as a whole number.
    std::string Proposed;
    Answers.Then([&Proposed](QWidget& ADialog) {
      auto* Edit = ADialog.findChild<QLineEdit*>("Edit1");
      if (Edit == nullptr) {
        ADD_FAILURE() << "no value box";
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      Proposed = Edit->text().toStdString();
      QTest::mouseClick(Edit, Qt::LeftButton);
      QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Edit, "2.25");
      SaveScreen(ADialog.grab().toImage(), "opening_grid_menu_02_fill_dialog");
      QTest::mouseClick(DialogButton(ADialog, "Ok"), Qt::LeftButton);
    });
    ClickWidget(Grid.viewport(), CellCentre(Grid, 0, 2));
    ASSERT_TRUE(Frame->SetCoordinateButton->isEnabled());
    ClickWidget(Frame->SetCoordinateButton);
    QTest::qWait(300);
    EXPECT_TRUE(Answers.AllUsed());
    EXPECT_EQ(Proposed, "1.000");
    Expect(0, {5, 2.25, 1}, "dialog");
    Expect(1, {5, 2.25, 1}, "dialog");

    // The lower point's row copied, and pasted from the upper point's Y on: what runs past Z is
    // left out, X stays.
    ClickWidget(Grid.viewport(), CellCentre(Grid, 0, 1));
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(Grid, 0, 3));
    ASSERT_TRUE(ChooseFromGridMenu(Grid, 0, 2, "Copy Selected Points"));
    EXPECT_EQ(PlatformServices().ClipboardText(), "5\t2.25\t1");
    ClickWidget(Grid.viewport(), CellCentre(Grid, 1, 2));
    SaveScreen(Frame->grab().toImage(), "opening_grid_menu_01_before_paste");
    ASSERT_TRUE(ChooseFromGridMenu(Grid, 1, 2, "Paste"));
    Expect(0, {5, 2.25, 1}, "paste");
    Expect(1, {5, 5, 2.25}, "paste");
    EXPECT_EQ(Grid.item(1, 2)->text(), "5");
    ASSERT_TRUE(ChooseFromGridMenu(Grid, 0, 1, "Copy Grid"));
    EXPECT_EQ(PlatformServices().ClipboardText(), "5\t2.25\t1\r\n5\t5\t2.25");
    SaveScreen(Frame->grab().toImage(), "opening_grid_menu_03_after_paste");
    EXPECT_EQ(Answers.Seen.size(), 1u) << "only the fill dialog opened";
  }
  std::filesystem::remove_all(Folder);
}

} // namespace group_opening_frame_journey
} // namespace hulvane::testing
