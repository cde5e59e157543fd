// A user lengthens a Crossnet ship: opens the document, selects everything, starts "Hull
// Transformation" from the ribbon, types a negative body length and is refused, adds a parallel
// middle body in the side panel, sees the parent
// and the derived hull side by side in the parameter grid, merges the change back into the
// document's hull and undoes it. The volumes are the document's hydrostatics of the surface,
// before, after and after the undo.
#include "app/ActionTable.h"
#include "app/ui/EntityForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/Command.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/GCNSurface.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/ZtWinTools.h"
#include "support/WidgetScreens.h"
#include "transform/crossnet/CFTHullTransformation.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CFTTransformation.h"
#include "transform/crossnet/GeoCFTTransformation.h"
#include "transform/crossnet/ui/CFTTransformationFrame.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cmath>
#include <filesystem>
#include <variant>
#include <string>

namespace hulvane::testing {
namespace crossnet_transformation_journey {

// The value the parameter grid shows for the dataset.
double GridValue(TZtParameterGrid* AGrid, const char* AName, int ADataset) {
  const int Row = AGrid->IndexOfParameterName(AName);
  if (Row < 0 || ADataset >= AGrid->DatasetCount()) return -1;
  const TParameterValue& V = AGrid->GetValue(Row, ADataset)->Value();
  const double* D = std::get_if<double>(&V);
  return D != nullptr ? *D : -1;
}

double GridVolume(TZtParameterGrid* AGrid, int ADataset) { return GridValue(AGrid, "Volume", ADataset); }

// A collapsed group opened by a click on its caption strip.
void Expand(TZtGroupBox* AGroup) {
  ASSERT_NE(AGroup, nullptr);
  if (AGroup->State() != gsCollapsed) return;
  const TRect Strip = AGroup->Geometry().Strip;
  QTest::mouseClick(AGroup, Qt::LeftButton, {}, QPoint((Strip.Left + Strip.Right) / 2, (Strip.Top + Strip.Bottom) / 2));
  QTest::qWait(100);
  ASSERT_NE(gsCollapsed, AGroup->State()) << AGroup->objectName().toStdString();
}

// The document's entity names, for the messages.
std::string Names(TViewform* AForm) {
  std::string Result;
  for (int I = 0; I < AForm->Document().Count(); ++I)
    Result += AForm->Document().GetObject(I)->GetName() + " [" + AForm->Document().GetObject(I)->ClassType().Name + "]; ";
  return Result;
}

TGeoCNSurface* HullOf(TViewform* AForm) {
  for (int I = 0; I < AForm->Document().Count(); ++I)
    if (auto* S = dynamic_cast<TGeoCNSurface*>(AForm->Document().GetObject(I))) return S;
  return nullptr;
}

TEST(CrossnetTransformationJourney, TheRibbonsHullTransformationLengthensACrossnetShip) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_crossnet_transformation_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "cnship.geo").string();
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "batch/document/cnship.geo", File);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    TGeoCNSurface* Hull = HullOf(Form);
    ASSERT_NE(Hull, nullptr);
    const int Entities = Form->Document().Count();
    const double Original = Hull->GetHydrostatics().Volume;
    ASSERT_GT(Original, 0);

    Form->View().setFocus();
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(Hull->Selected());
    Main.Actions()->UpdateActions();
    ClickRibbonPage(Main, "Home");
    ClickRibbonAction(Main, "HullFormTransformationAction");
    QTest::qWait(200);
    auto* Frame = ShownAttributesPanel<TCFTTransformationFrame>("CFTTransformationFrame");
    ASSERT_NE(Frame, nullptr) << "the Crossnet panel is in the Attributes window";
    TEntityForm* Attributes = GetEntityForm();
    Main.resizeDocks({Attributes}, {760}, Qt::Vertical);
    Main.resizeDocks({Attributes}, {420}, Qt::Horizontal);
    QTest::qWait(150);
    auto* Operation = dynamic_cast<TGeoCFTTransformation*>(Form->View().EditorInterface());
    ASSERT_NE(Operation, nullptr);
    SaveScreen(Frame->grab().toImage(), "crossnet_transformation_01_parent");
    EXPECT_EQ(1, Frame->StateList->count());
    EXPECT_EQ(1, Frame->ParameterGrid->DatasetCount());
    EXPECT_FALSE(Frame->ApplyOriginalButton->isEnabled());
    // The transformation measures on its own sections; the document's hydrostatics on theirs.
    EXPECT_NEAR(Original, GridVolume(Frame->ParameterGrid, 0), 5e-3 * Original);
    EXPECT_EQ("Add", Frame->BodyButton->text().toStdString());

    // A body of -5 typed and added: the panel shows the refusal and no state is made.
    TypeIntoSpinEdit(Frame->BodyLengthEdit, "-5");
    ClickWidget(Frame->BodyButton);
    QTest::qWait(400);
    ASSERT_EQ(1u, Answers.Seen.size()) << "the refusal is shown in a box";
    EXPECT_NE(std::string::npos,
              Answers.Seen[0].Text.find("The length of the parallel middle body must be greater than 0 (-5.000 asked)"))
        << Answers.Seen[0].Text;
    SaveScreen(Answers.Seen[0].Image, "crossnet_transformation_01_refused_body");
    EXPECT_EQ(1, Frame->StateList->count());
    EXPECT_EQ("Add", Frame->BodyButton->text().toStdString());
    EXPECT_FALSE(Frame->ApplyOriginalButton->isEnabled());
    Answers.Seen.clear();

    // A body of 10 added from the panel.
    TypeIntoSpinEdit(Frame->BodyLengthEdit, "10");
    ClickWidget(Frame->BodyButton);
    QTest::qWait(200);
    ASSERT_EQ(2, Frame->StateList->count());
    EXPECT_EQ("Add Parallel Middle Body (10.000)", Frame->StateList->item(1)->text().left(33).toStdString());
    EXPECT_EQ(2, Frame->ParameterGrid->DatasetCount()) << "parent and derived hull side by side";
    EXPECT_EQ("Remove", Frame->BodyButton->text().toStdString());
    EXPECT_TRUE(Frame->ApplyOriginalButton->isEnabled());
    const double Lengthened = GridVolume(Frame->ParameterGrid, 1);
    EXPECT_NEAR(Original, GridVolume(Frame->ParameterGrid, 0), 5e-3 * Original);
    // A body of 10 adds at most 10 times the largest section's underwater area (about 20.9 on
    // this ship) and clearly more than nothing.
    EXPECT_GT(Lengthened - Original, 120);
    EXPECT_LT(Lengthened - Original, 224);
    EXPECT_NEAR(Original, Hull->GetHydrostatics().Volume, 1e-9 * Original) << "nothing reached the document yet";
    SaveScreen(Frame->grab().toImage(), "crossnet_transformation_02_derived");
    SaveScreen(Main.grab().toImage(), "crossnet_transformation_02_main_window");

    // Merged back in one undo step.
    ClickWidget(Frame->ApplyOriginalButton);
    QTest::qWait(300);
    EXPECT_EQ(nullptr, Form->View().EditorInterface());
    EXPECT_EQ(Entities + 2, Form->Document().Count()) << "the new section and the body's curve: " << Names(Form);
    Hull = HullOf(Form);
    ASSERT_NE(Hull, nullptr);
    EXPECT_NEAR(Lengthened, Hull->GetHydrostatics().Volume, 1e-2 * Lengthened);
    SaveScreen(Main.grab().toImage(), "crossnet_transformation_03_merged");
    Form->View().setFocus();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(100);
    EXPECT_EQ(Entities, Form->Document().Count()) << Names(Form);
    Hull = HullOf(Form);
    ASSERT_NE(Hull, nullptr);
    EXPECT_NEAR(Original, Hull->GetHydrostatics().Volume, 1e-6 * Original);
    SaveScreen(Main.grab().toImage(), "crossnet_transformation_04_undone");
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  std::filesystem::remove_all(Folder);
}

double Distance(const TMVector& A, const TMVector& B) {
  return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y) + (A.Z - B.Z) * (A.Z - B.Z));
}

// The user drags a transformation point of the hull with the mouse in the 3D view: the point
// goes where the mouse went, the panel lists the new "Interactive Edit" state, choosing the
// parent state in the panel shows the hull as it was, and the edit merged into the document is
// undone by Ctrl+Z.
TEST(CrossnetTransformationJourney, ThePointDraggedInTheViewMovesTheHull) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_crossnet_interactive_edit_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "cnship.geo").string();
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "batch/document/cnship.geo", File);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    // The side column narrowed, as a user makes room for the view, and the hull zoomed to fill
    // it: the walk drags a point by a clear mouse move.
    if (TEntityForm* Attributes = GetEntityForm(); Attributes != nullptr && !Attributes->isFloating()) {
      Main.resizeDocks({Attributes}, {260}, Qt::Horizontal);
      QTest::qWait(150);
      ClickRibbonPage(Main, "Home");
      Main.Actions()->UpdateActions();
      ClickRibbonAction(Main, "ZoomAllAction");
      QTest::qWait(150);
    }
    TGeoCNSurface* Hull = HullOf(Form);
    ASSERT_NE(Hull, nullptr);
    const double Original = Hull->GetHydrostatics().Volume;
    Form->View().setFocus();
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    Main.Actions()->UpdateActions();
    ClickRibbonPage(Main, "Home");
    ClickRibbonAction(Main, "HullFormTransformationAction");
    QTest::qWait(200);
    auto* Frame = ShownAttributesPanel<TCFTTransformationFrame>("CFTTransformationFrame");
    ASSERT_NE(Frame, nullptr);
    auto* Operation = dynamic_cast<TGeoCFTTransformation*>(Form->View().EditorInterface());
    ASSERT_NE(Operation, nullptr);
    TOpenGLViewWidget& View = Form->View();
    // A check of a volumetric change without carrying it out would do nothing: it is not offered.
    for (QPushButton* Button : Frame->findChildren<QPushButton*>())
      EXPECT_NE("Check Change", Button->text().toStdString());
    QTest::qWait(150);

    // A point alone on the screen (no other within 12 pixels), well inside the view, whose move
    // of 3 along X shows as a clear mouse move: the one farthest forward of those.
    TCFTTransformationPoints& Points = Operation->Transformation().Manager().Points();
    const TMVector Shift{3, 0, 0};
    int Picked = -1;
    for (int I = 0; I < Points.Count(); ++I) {
      const TMVector& P = Points.GetPoint(I)->OriginalPosition();
      const TPoint S = View.WorldToScreen(P);
      const TPoint E = View.WorldToScreen(TMVector{P.X + Shift.X, P.Y, P.Z});
      if (!View.rect().adjusted(40, 40, -40, -40).contains(QPoint(S.X, S.Y)) ||
          !View.rect().adjusted(40, 40, -40, -40).contains(QPoint(E.X, E.Y)))
        continue;
      if (std::hypot(E.X - S.X, E.Y - S.Y) < 30) continue;
      bool Alone = true;
      for (int J = 0; J < Points.Count() && Alone; ++J) {
        const TPoint O = View.WorldToScreen(Points.GetPoint(J)->OriginalPosition());
        Alone = J == I || std::hypot(O.X - S.X, O.Y - S.Y) >= 12;
      }
      if (Alone && (Picked < 0 || P.X > Points.GetPoint(Picked)->OriginalPosition().X)) Picked = I;
    }
    ASSERT_GE(Picked, 0) << "a point of the hull stands alone on the screen";
    const TMVector From = Points.GetPoint(Picked)->OriginalPosition();
    const TMVector To{From.X + Shift.X, From.Y, From.Z};
    const TPoint S = View.WorldToScreen(From), E = View.WorldToScreen(To);
    const QPoint Start(S.X, S.Y), End(E.X, E.Y);
    // Two pixels of the screen, in metres along the drag.
    const double Slack = 2 * Shift.X / std::hypot(E.X - S.X, E.Y - S.Y);
    SaveScreen(Main.grab().toImage(), "crossnet_interactive_edit_01_points");

    QTest::mouseMove(&View, Start);
    QTest::qWait(50);
    QTest::mousePress(&View, Qt::LeftButton, {}, Start);
    ASSERT_TRUE(Points.GetPoint(Picked)->Selected()) << "the click picked the point";
    bool CurvesOnlyWhileDragging = false;
    for (int I = 1; I <= 10; ++I) {
      QTest::mouseMove(&View, Start + (End - Start) * I / 10);
      QTest::qWait(30);
      if (I == 5) CurvesOnlyWhileDragging = Operation->Transformation().Dragging() && Frame->StateList->count() == 1;
    }
    SaveScreen(Main.grab().toImage(), "crossnet_interactive_edit_02_dragging");
    QTest::mouseRelease(&View, Qt::LeftButton, {}, End);
    QTest::qWait(300);
    EXPECT_TRUE(CurvesOnlyWhileDragging) << "no state is made while the mouse moves";
    ASSERT_EQ(2, Frame->StateList->count());
    EXPECT_EQ("Interactive Edit", Frame->StateList->item(1)->text().left(16).toStdString());
    EXPECT_EQ(1, Frame->StateList->currentRow());
    EXPECT_TRUE(Frame->ApplyOriginalButton->isEnabled());
    // The new state's vertex stands where the mouse took it.
    TCFTTransformationPoints& After = Operation->Transformation().Manager().Points();
    double Nearest = 1e300;
    for (int I = 0; I < After.Count(); ++I) Nearest = std::min(Nearest, Distance(To, After.GetPoint(I)->OriginalPosition()));
    EXPECT_LT(Nearest, Slack) << "the point moved by 3 along X";
    const double Edited = GridVolume(Frame->ParameterGrid, 1);
    EXPECT_GT(std::fabs(Edited - GridVolume(Frame->ParameterGrid, 0)), 1e-3) << "the hull changed with its point";
    SaveScreen(Main.grab().toImage(), "crossnet_interactive_edit_03_dropped");

    // "Visualisation": opened by its caption strip; the derived hull's curves hidden and the
    // parent's outline shown.
    TZtGroupBox* Visualisation = Frame->VisualisationGroup;
    const TRect Strip = Visualisation->Geometry().Strip;
    const QPoint StripCentre((Strip.Left + Strip.Right) / 2, (Strip.Top + Strip.Bottom) / 2);
    QTest::mousePress(Visualisation, Qt::LeftButton, {}, StripCentre);
    QTest::mouseRelease(Visualisation, Qt::LeftButton, {}, StripCentre);
    QTest::qWait(100);
    ASSERT_TRUE(Frame->TransformedBoxes[0]->isVisible()) << "the group opened";
    const std::array<bool, 7> ParentShown{true, false, false, true, false, false, false};
    const std::array<bool, 7> DerivedShown{true, false, false, true, false, false, true};
    for (int I = 0; I < 7; ++I) {
      EXPECT_EQ(ParentShown[I], Frame->OriginalBoxes[I]->isChecked()) << I;
      EXPECT_EQ(DerivedShown[I], Frame->TransformedBoxes[I]->isChecked()) << I;
    }
    // On the box itself: a check box without caption takes a click only on its indicator.
    ClickWidget(Frame->TransformedBoxes[0], QPoint(7, Frame->TransformedBoxes[0]->height() / 2));
    ClickWidget(Frame->OriginalBoxes[1], QPoint(7, Frame->OriginalBoxes[1]->height() / 2));
    QTest::qWait(150);
    EXPECT_FALSE(Operation->DerivedDrawState().Contains(TGeoCFTTransformation::dsCurves));
    EXPECT_TRUE(Operation->OriginalDrawState().Contains(TGeoCFTTransformation::dsOutline));
    EXPECT_FALSE(Frame->TransformedBoxes[0]->isChecked());
    EXPECT_TRUE(Frame->OriginalBoxes[1]->isChecked());
    SaveScreen(Frame->VisualisationGroup->grab().toImage(), "crossnet_interactive_edit_04_visualisation_group");
    SaveScreen(Main.grab().toImage(), "crossnet_interactive_edit_05_visualisation");

    // The parent chosen in the panel: its point is where it was.
    const QRect First = Frame->StateList->visualItemRect(Frame->StateList->item(0));
    QTest::mouseClick(Frame->StateList->viewport(), Qt::LeftButton, {}, First.center());
    QTest::qWait(150);
    EXPECT_EQ(0, Operation->Transformation().CurrentStateIndex());
    EXPECT_LT(Distance(From, Operation->Transformation().Manager().Points().GetPoint(Picked)->OriginalPosition()), 1e-9);
    const QRect Second = Frame->StateList->visualItemRect(Frame->StateList->item(1));
    QTest::mouseClick(Frame->StateList->viewport(), Qt::LeftButton, {}, Second.center());
    QTest::qWait(150);
    ASSERT_EQ(1, Operation->Transformation().CurrentStateIndex());

    // Merged into the document, then undone.
    ClickWidget(Frame->ApplyOriginalButton);
    QTest::qWait(300);
    EXPECT_EQ(nullptr, Form->View().EditorInterface());
    Hull = HullOf(Form);
    ASSERT_NE(Hull, nullptr);
    EXPECT_NEAR(Edited, Hull->GetHydrostatics().Volume, 1e-2 * Edited);
    EXPECT_GT(std::fabs(Hull->GetHydrostatics().Volume - Original), 1e-3);
    Form->View().setFocus();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(100);
    Hull = HullOf(Form);
    ASSERT_NE(Hull, nullptr);
    EXPECT_NEAR(Original, Hull->GetHydrostatics().Volume, 1e-6 * Original);
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  std::filesystem::remove_all(Folder);
}

// A user varies the same ship to a displacement and an LCB typed in the panel: the ends by
// Lackenby's distortion (the ship's transformation has no regions for them), a tolerance of 2
// tonnes, the displacement 3 % above the hull's and the LCB 0.3 further forward. The
// variation's messages show in the panel's console, the new state carries the targets, and the
// hull merged back into the document meets them by the document's own hydrostatics.
TEST(CrossnetTransformationJourney, TheVariationMeetsTypedTargetsAndTheMergedHullCarriesThem) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_crossnet_variation_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "cnship.geo").string();
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "batch/document/cnship.geo", File);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    TGeoCNSurface* Hull = HullOf(Form);
    ASSERT_NE(Hull, nullptr);
    const double Original = Hull->GetHydrostatics().Displacement;
    ASSERT_GT(Original, 0);

    Form->View().setFocus();
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    Main.Actions()->UpdateActions();
    ClickRibbonPage(Main, "Home");
    ClickRibbonAction(Main, "HullFormTransformationAction");
    QTest::qWait(200);
    auto* Frame = ShownAttributesPanel<TCFTTransformationFrame>("CFTTransformationFrame");
    ASSERT_NE(Frame, nullptr);
    TEntityForm* Attributes = GetEntityForm();
    Main.resizeDocks({Attributes}, {760}, Qt::Vertical);
    Main.resizeDocks({Attributes}, {420}, Qt::Horizontal);
    QTest::qWait(150);
    const double Parent = GridValue(Frame->ParameterGrid, "Displacement", 0);
    // The transformation's sections and the document's measure the hull within 0.5 %.
    ASSERT_NEAR(Original, Parent, 5e-3 * Original);

    Expand(Frame->EndsGroup);
    ClickWidget(Frame->LackenbyRadio);
    EXPECT_TRUE(Frame->LackenbyRadio->isChecked());
    Expand(Frame->TolerancesGroup);
    TypeIntoSpinEdit(Frame->DisplacementToleranceEdit, "2");
    // The box first: checking it shows the current state's values again.
    ClickWidget(Frame->LCBBox);
    ASSERT_TRUE(Frame->LCBBox->isChecked());
    const double ParentLCB = GridValue(Frame->ParameterGrid, "LCB", 0);
    const double TargetLCB = std::round(1000 * (ParentLCB + 0.3)) / 1000;
    TypeIntoSpinEdit(Frame->LCBEdit, QString::number(TargetLCB, 'f', 3).replace('.', QChar(UserDecimalSeparator())));
    const double Target = std::round(1.03 * Parent);
    TypeIntoSpinEdit(Frame->DisplacementEdit, QString::number(static_cast<int>(Target)));
    ASSERT_TRUE(Frame->ApplyVolumeButton->isEnabled());
    ClickWidget(Frame->ApplyVolumeButton);
    ASSERT_TRUE(QTest::qWaitFor([Frame] { return Frame->StateList->count() == 2; }, 240000));
    QTest::qWait(200);
    EXPECT_EQ("Change Disp: ", Frame->StateList->item(1)->text().left(13).toStdString());
    EXPECT_NEAR(Target, GridValue(Frame->ParameterGrid, "Displacement", 1), 2.0);
    EXPECT_NEAR(TargetLCB, GridValue(Frame->ParameterGrid, "LCB", 1), 0.1);
    EXPECT_NEAR(Parent, GridValue(Frame->ParameterGrid, "Displacement", 0), 1e-9 * Parent);
    const std::string Memo = Frame->Memo->toPlainText().toStdString();
    EXPECT_NE(std::string::npos, Memo.find("Calculating Region Hydrostatics for Current State...")) << Memo;
    EXPECT_NE(std::string::npos, Memo.find("Finding Optimal XMid which will balance changes in hull ends")) << Memo;
    EXPECT_EQ(std::string::npos, Memo.find("Target not met")) << Memo;
    SaveScreen(Frame->grab().toImage(), "crossnet_variation_01_derived");
    SaveScreen(Frame->VolumeGroup->grab().toImage(), "crossnet_variation_01_volumetric");

    ClickWidget(Frame->ApplyOriginalButton);
    QTest::qWait(300);
    Hull = HullOf(Form);
    ASSERT_NE(Hull, nullptr);
    // The document's sections measure within 0.5 % and 0.1 m of the transformation's.
    EXPECT_NEAR(Target, Hull->GetHydrostatics().Displacement, 2.0 + 5e-3 * Target);
    EXPECT_NEAR(TargetLCB, Hull->GetHydrostatics().X, 0.2);
    EXPECT_GT(Hull->GetHydrostatics().Displacement - Original, 0.02 * Original);
    SaveScreen(Main.grab().toImage(), "crossnet_variation_02_merged");
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  std::filesystem::remove_all(Folder);
}

// The variation's rules and tolerances outlive the panel: a user who last worked with Lackenby's
// distortion and a tolerance of 2.5 t finds them again when the ribbon opens the transformation,
// and what the panel is left with when it is cancelled is kept for the next time.
TEST(CrossnetTransformationJourney, ThePanelOpensWithTheStoredRulesAndKeepsWhatItWasLeftWith) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_crossnet_settings_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "cnship.geo").string();
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "batch/document/cnship.geo", File);
  const std::string Settings = (Folder / "user.settings").string();
  {
    TApplicationSettings Store(Settings);
    TApplicationSettingsGroup& G = Store.Database().FindOrAddGroup("CFTTransformation");
    G.WriteInteger("DisplacementTolerance", 25000);
    G.WriteInteger("EndTransformationRule", 1);
    Store.Save();
  }
  TCFTTransformationSettings::SetFileName(Settings);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    Form->View().setFocus();
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    Main.Actions()->UpdateActions();
    ClickRibbonPage(Main, "Home");
    ClickRibbonAction(Main, "HullFormTransformationAction");
    QTest::qWait(200);
    auto* Frame = ShownAttributesPanel<TCFTTransformationFrame>("CFTTransformationFrame");
    ASSERT_NE(Frame, nullptr);
    TEntityForm* Attributes = GetEntityForm();
    Main.resizeDocks({Attributes}, {760}, Qt::Vertical);
    Main.resizeDocks({Attributes}, {420}, Qt::Horizontal);
    Expand(Frame->EndsGroup);
    Expand(Frame->TolerancesGroup);
    QTest::qWait(150);
    EXPECT_TRUE(Frame->LackenbyRadio->isChecked());
    EXPECT_FALSE(Frame->RegionsRadio->isChecked());
    EXPECT_DOUBLE_EQ(2.5, Frame->DisplacementToleranceEdit->Value());
    SaveScreen(Frame->EndsGroup->grab().toImage(), "crossnet_settings_01_ends");
    SaveScreen(Frame->TolerancesGroup->grab().toImage(), "crossnet_settings_02_tolerances");
    TypeIntoSpinEdit(Frame->DisplacementToleranceEdit, "3");
    ClickWidget(Frame->RegionsRadio);
    ASSERT_TRUE(Frame->RegionsRadio->isChecked());
    ClickWidget(Frame->CancelButton);
    QTest::qWait(300);
    EXPECT_EQ(nullptr, Form->View().EditorInterface());
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  {
    const TApplicationSettings Store(Settings);
    EXPECT_EQ(30000, Store.ReadInteger("CFTTransformation", "DisplacementTolerance", -1));
    EXPECT_EQ(0, Store.ReadInteger("CFTTransformation", "EndTransformationRule", -1));
  }
  TCFTTransformationSettings::SetFileName({});
  std::filesystem::remove_all(Folder);
}

} // namespace crossnet_transformation_journey
} // namespace hulvane::testing
