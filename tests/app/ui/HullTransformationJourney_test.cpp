// A user transforms a hull given by sections: opens the document, selects the hull, starts
// "Hull Transformation" from the ribbon, types a negative body extent and is refused, widens the
// hull by GeoSim and changes its displacement in the side panel, steps back to the parent and
// forward again, writes the change back into the hull, undoes and redoes it, and saves. Each step
// leaves its picture in the screens folder; the volumes are measured by trapezoids over the
// sections.
#include "app/ui/AnalysisWindows.h"
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityForm.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoPList.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "hydrostatics/ZtHydro.h"
#include "support/WidgetScreens.h"
#include "transform/GeoHullTransformation.h"
#include "transform/TransformFixtures.h"
#include "transform/ui/HullTransformFrame.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <string>

namespace hulvane::testing {
namespace hull_transformation_journey {

double Displacement(const TPolylineList& ASections) { return MeasureVolume(ASections).Volume * WaterDensity() / 1000; }

void ClickListRow(QListWidget* AList, int ARow) {
  ASSERT_NE(AList, nullptr);
  ASSERT_LT(ARow, AList->count());
  const QRect Place = AList->visualItemRect(AList->item(ARow));
  QTest::mouseClick(AList->viewport(), Qt::LeftButton, {}, Place.center());
  QTest::qWait(50);
}

TEST(HullTransformationJourney, TheRibbonsHullTransformationChangesTheHullAsOneUndoStep) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_hull_transformation_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  // The document: a polyline-list hull 100 long with a parallel middle body from 40 to 60.
  const std::string File = (Folder / "hull.geo").string();
  {
    TGeometryInterface Doc;
    auto List = std::make_unique<TGeoPList>();
    List->PolyList().Assign(*FineEndedHull(100, 40, 60));
    List->SetName("Hull");
    auto* Hull = static_cast<TGeoPList*>(Doc.Add(std::move(List)));
    Hull->SetDesignDraught(HullDraught);
    Doc.SaveToFile(File);
  }
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 1);
    auto* Hull = dynamic_cast<TGeoPList*>(Form->Document().GetObject(0));
    ASSERT_NE(Hull, nullptr);
    const double Parent = Displacement(Hull->PolyList());

    // Select the hull (Ctrl+A in the view) and start the transformation from the ribbon.
    Form->View().setFocus();
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(Hull->Selected());
    Main.Actions()->UpdateActions();
    ClickRibbonPage(Main, "Home");
    ClickRibbonAction(Main, "HullFormTransformationAction");
    QTest::qWait(200);
    auto* Frame = ShownAttributesPanel<THullTransformFrame>("HullTransformFrame");
    ASSERT_NE(Frame, nullptr) << "the panel is in the Attributes window";
    TEntityForm* Attributes = GetEntityForm();
    // The Attributes window made taller, as a user drags its edge, so that the panel shows whole.
    Main.resizeDocks({Attributes}, {760}, Qt::Vertical);
    Main.resizeDocks({Attributes}, {400}, Qt::Horizontal);
    QTest::qWait(150);
    auto* Operation = dynamic_cast<TGeoHullTransformation*>(Form->View().EditorInterface());
    ASSERT_NE(Operation, nullptr);
    SaveScreen(Frame->grab().toImage(), "hull_transformation_01_parent");
    SaveScreen(Main.grab().toImage(), "hull_transformation_01_main_window");
    EXPECT_EQ(Frame->ListBox1->count(), 1);
    EXPECT_FALSE(Frame->ApplyOriginalButton->isEnabled());
    EXPECT_TRUE(Frame->ReferenceEdits[0]->isEnabled());
    EXPECT_EQ(Frame->PositionLabel->text(), "Parallel Mid Body Position:");
    EXPECT_NEAR(Frame->GeoSimEdits[3]->Value(), 10, 1e-9);

    // A body of -5 typed as the body's extent: the refusal is shown in a box and no state is made.
    if (TZtGroupBox* Lengthen = Frame->LengthenGroup; Lengthen != nullptr && Lengthen->State() == gsCollapsed) {
      const TRect Strip = Lengthen->Geometry().Strip;
      QTest::mouseClick(Lengthen, Qt::LeftButton, {},
                        QPoint((Strip.Left + Strip.Right) / 2, (Strip.Top + Strip.Bottom) / 2));
      QTest::qWait(100);
    }
    TypeIntoSpinEdit(Frame->LengthenEdit, "-5");
    QTest::qWait(300);
    ASSERT_EQ(1u, Answers.Seen.size()) << "the refusal is shown in a box";
    EXPECT_NE(std::string::npos,
              Answers.Seen[0].Text.find("The length of the parallel middle body cannot be negative (-5.000 asked)"))
        << Answers.Seen[0].Text;
    SaveScreen(Answers.Seen[0].Image, "hull_transformation_01_refused_body");
    EXPECT_EQ(Frame->ListBox1->count(), 1);
    EXPECT_EQ(Operation->CurrentStateIndex(), 0);
    EXPECT_NEAR(Frame->LengthenEdit->Value(), 20, 1e-9) << "the panel shows the body the hull has";
    Answers.Seen.clear();

    // GeoSim: the breadth typed as 12.
    TypeIntoSpinEdit(Frame->GeoSimEdits[3], "12");
    ASSERT_EQ(Frame->ListBox1->count(), 2);
    EXPECT_EQ(Frame->ListBox1->item(1)->text(), "Change BMax: 10.00 -> 12.00");
    EXPECT_FALSE(Frame->ReferenceEdits[0]->isEnabled());

    // A displacement target: the box ticked by its label, the value typed, "Apply Change".
    EXPECT_FALSE(Frame->ApplyChangeButton->isEnabled());
    ClickWidget(Frame->DisplacementLabel, QPoint(5, Frame->DisplacementLabel->height() / 2));
    ASSERT_TRUE(Frame->DisplacementBox->isChecked());
    const double Widened = Displacement(static_cast<TGeoPList&>(Operation->CurrentState()->Geometry()).PolyList());
    const double Target = std::round(Widened * 1.03);
    TypeIntoSpinEdit(Frame->DisplacementEdit, QString::number(Target));
    EXPECT_TRUE(Frame->ApplyChangeButton->isEnabled());
    ClickWidget(Frame->ApplyChangeButton);
    QTest::qWait(100);
    ASSERT_EQ(Frame->ListBox1->count(), 3);
    EXPECT_FALSE(Frame->ApplyChangeButton->isEnabled()) << "until a change field is edited again";
    EXPECT_TRUE(Frame->ApplyOriginalButton->isEnabled());
    SaveScreen(Frame->grab().toImage(), "hull_transformation_02_three_states");
    SaveScreen(Main.grab().toImage(), "hull_transformation_02_main_window");
    // The panel dragged along its scroll bar to show the volume distribution's fields.
    const int Bar = Frame->width() - 4;
    QTest::mousePress(Frame, Qt::LeftButton, {}, QPoint(Bar, 10));
    for (int Y = 30; Y <= Frame->height() / 2; Y += 20) QTest::mouseMove(Frame, QPoint(Bar, Y));
    QTest::mouseRelease(Frame, Qt::LeftButton, {}, QPoint(Bar, Frame->height() / 2));
    QTest::qWait(100);
    SaveScreen(Frame->grab().toImage(), "hull_transformation_02_volume_fields");

    // Back to the parent: its reference positions may be edited again; forward to the last.
    ClickListRow(Frame->ListBox1, 0);
    EXPECT_EQ(Operation->CurrentStateIndex(), 0);
    EXPECT_TRUE(Frame->ReferenceEdits[1]->isEnabled());
    EXPECT_FALSE(Frame->ApplyOriginalButton->isEnabled());
    SaveScreen(Frame->grab().toImage(), "hull_transformation_03_back_to_parent");
    ClickListRow(Frame->ListBox1, 2);
    EXPECT_EQ(Operation->CurrentStateIndex(), 2);
    EXPECT_EQ(Form->Document().Count(), 1);
    EXPECT_NEAR(Displacement(Hull->PolyList()), Parent, 1e-9) << "nothing reached the document yet";

    // Written back: the hull has the new displacement, in one undo step.
    ClickWidget(Frame->ApplyOriginalButton);
    QTest::qWait(200);
    EXPECT_EQ(Form->View().EditorInterface(), nullptr);
    ASSERT_EQ(Form->Document().Count(), 1);
    Hull = static_cast<TGeoPList*>(Form->Document().GetObject(0));
    EXPECT_NEAR(Hull->GetHydrostatics().Displacement, Target, 1.0);
    EXPECT_NEAR(Displacement(Hull->PolyList()), Target, 1.0 + 1e-4 * Target);
    double Breadth = 0;
    for (const auto& S : Hull->PolyList())
      for (int I = 0; I < S->Count(); ++I) Breadth = std::max(Breadth, 2 * S->GetPoint(I)->Y);
    EXPECT_NEAR(Breadth, 12, 1e-9);
    SaveScreen(Main.grab().toImage(), "hull_transformation_04_applied");
    Form->View().setFocus();
    // The actions are brought up to date between the keys, as the idle time between a user's
    // keystrokes does: redo is enabled only once the undo has been seen.
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(100);
    EXPECT_NEAR(Displacement(static_cast<TGeoPList*>(Form->Document().GetObject(0))->PolyList()), Parent, 1e-9);
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(100);
    EXPECT_NEAR(Displacement(static_cast<TGeoPList*>(Form->Document().GetObject(0))->PolyList()), Target,
                1.0 + 1e-4 * Target);

    // Saved (Ctrl+S) and read back.
    PressKey(Main, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(200);
    TGeometryInterface Read;
    Read.LoadFromFile(File);
    ASSERT_EQ(Read.Count(), 1);
    auto* Reloaded = dynamic_cast<TGeoPList*>(Read.GetObject(0));
    ASSERT_NE(Reloaded, nullptr);
    EXPECT_NEAR(Displacement(Reloaded->PolyList()), Target, 1.0 + 1e-4 * Target);
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  HullTransformationAnalysisHooks() = {};
  std::filesystem::remove_all(Folder);
}

} // namespace hull_transformation_journey
} // namespace hulvane::testing
