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
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <filesystem>
#include <string>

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

} // namespace group_opening_frame_journey
} // namespace hulvane::testing
