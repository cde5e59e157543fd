/*
 * Drives the number, export, fill and range dialogs without a user. Executing a dialog blocks in
 * an event loop of its own, so WhenModal queues the answer beforehand and it runs inside that
 * loop, where it finds child widgets by type or object name, enters values and clicks buttons.
 * Messages are collected in the fixture's Services instead of being shown, and the tests read them
 * there. Layout is checked separately, on a picture of the dialog taken through ShowWidget.
 */
#include "controls/ui/ExportSelectionForm.h"
#include "controls/ui/FillDlg.h"
#include "controls/ui/SimpleForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include "controls/ui/ZtSpin.h"
#include "foundation/Geom.h"
#include "foundation/PlatformServices.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::SaveScreen;
using testing::ShowWidget;

// Runs the action on the modal dialog once it is shown (the test's answer to Execute).
void WhenModal(std::function<void(QWidget*)> Action) {
  // Must be called before the blocking call: the zero timer fires only when events are processed,
  // which is then inside the dialog's own loop. Action is captured by value because WhenModal has
  // returned by that time.
  QTimer::singleShot(0, [Action] {
    QWidget* Dialog = QApplication::activeModalWidget();
    if (Dialog == nullptr) {
      // The timer can fire before the dialog has become the active modal widget, so it looks once
      // more 20 ms later; the dialog must be up by then.
      QTimer::singleShot(20, [Action] { Action(QApplication::activeModalWidget()); });
      return;
    }
    Action(Dialog);
  });
}

// Installs Services by address for the length of one test. TearDown resets the pointer while the
// member still exists, so no later test reaches a destroyed object.
class DialogsTest : public ::testing::Test {
protected:
  void SetUp() override { SetPlatformServices(&Services); }
  void TearDown() override { SetPlatformServices(nullptr); }
  THeadlessPlatformServices Services;
};

// The form's own laid-out size, passed to ShowWidget for the pictures.
QSize ClientSize(TSimpleForm& F) { return F.Form()->size(); }

TEST_F(DialogsTest, NumberDialogLayoutAndOk) {
  TDoubleDlg Dlg("Scale", "Factor", "Scaling");
  Dlg.SetNumber(2.5);
  // Numbers are shown with three decimals, so 2.5 becomes "2.500".
  EXPECT_EQ(Dlg.Edit1->text(), "2.500");
  EXPECT_EQ(Dlg.GroupBox1->title(), " Scaling ");
  const QImage Image = ShowWidget(*Dlg.Form(), ClientSize(Dlg));
  SaveScreen(Image, "double_dlg");
  // The label's geometry is relative to the group box; adding the box's position turns it into
  // form coordinates, which the picture uses.
  EXPECT_GT(CountPixelsNear(Image, Dlg.Label1->geometry().translated(Dlg.GroupBox1->pos()),
                            QColor(0, 0, 0), 100),
            10);
  // Hidden here because Execute below shows the same form again, this time as a modal dialog.
  Dlg.Form()->hide();
  Dlg.Edit1->setText("x");
  Dlg.OkClick();
  ASSERT_EQ(Services.Messages.size(), 1u);
  EXPECT_NE(Services.Messages[0].find("Unable to convert text to number"), std::string::npos);
  WhenModal([](QWidget* D) {
    D->findChild<QLineEdit*>("Edit1")->setText("7.25");
    D->findChild<QPushButton*>("Button1")->click();
  });
  EXPECT_EQ(Dlg.Execute(), mrOk);
  EXPECT_EQ(Dlg.Number(), 7.25);
}

TEST_F(DialogsTest, ExportQuestionAnswersAndItsCloseBoxGivesZero) {
  TExportSelectionForm Form;
  const QImage Image = ShowWidget(Form, Form.size());
  SaveScreen(Image, "export_selection");
  EXPECT_GT(CountPixelsNear(Image, QRect(52, 10, 200, 32), QColor(0, 0, 0), 100), 20)
      << "the question is written";
  // QRect::right() is x + width - 1, hence the - 1: in a form 360 wide with a margin of 7, the
  // button's last column is 352. The next check uses the same rule for the gap of 6 between the
  // buttons.
  EXPECT_EQ(Form.EverythingButton->geometry().right(), 360 - 7 - 1);
  EXPECT_EQ(Form.SelectionButton->geometry().right(), Form.EverythingButton->x() - 6 - 1);
  Form.hide();

  // A queued answer is used once, so each of the three calls needs its own. Closing gives 0, the
  // selection 1 and everything 2.
  WhenModal([](QWidget* D) { D->close(); });
  EXPECT_EQ(ShowExportSelectionDialog(), 0);
  WhenModal([](QWidget* D) { static_cast<TExportSelectionForm*>(D)->SelectionButton->click(); });
  EXPECT_EQ(ShowExportSelectionDialog(), 1);
  WhenModal([](QWidget* D) { static_cast<TExportSelectionForm*>(D)->EverythingButton->click(); });
  EXPECT_EQ(ShowExportSelectionDialog(), 2);
}

TEST_F(DialogsTest, FillDialogRefusesANonNumberAndFillsTheChosenCoordinate) {
  TFillDlg Dlg("Polyline", ccY, 1.5);
  EXPECT_EQ(Dlg.Form()->windowTitle(), "Fill Values to Polyline");
  EXPECT_EQ(Dlg.Edit1->text(), "1.500");
  // The radio buttons follow the order X, Y, Z, so ccY checks the one at index 1.
  EXPECT_TRUE(Dlg.Radio[1]->isChecked());
  const QImage Image = ShowWidget(*Dlg.Form(), ClientSize(Dlg));
  SaveScreen(Image, "fill_dlg");
  Dlg.Edit1->setText("abc");
  Dlg.OkClick();
  EXPECT_TRUE(Dlg.Form()->isVisible()) << "the dialog stays open";
  EXPECT_TRUE(Dlg.Edit1->hasFocus());
  ASSERT_EQ(Services.Messages.size(), 1u);
  EXPECT_NE(Services.Messages[0].find("Unable to convert text to number"), std::string::npos);
  // Refused input must leave Ok false, since callers take it as the sign that there are values to
  // apply.
  EXPECT_FALSE(Dlg.FillInfo.Ok);
  Dlg.Form()->hide();

  TRPoints Points;
  for (int i = 0; i < 3; ++i) Points.Add(std::make_unique<TRPoint>());
  WhenModal([](QWidget* D) {
    D->findChild<QLineEdit*>("Edit1")->setText("4.25");
    D->findChildren<QRadioButton*>().at(2)->setChecked(true);
    D->findChild<QPushButton*>("Button1")->click();
  });
  // This opens the dialog itself. It is preset to X, but the queued answer picks the radio button
  // at index 2, so the typed 4.25 goes to Z in the three points and X stays 0.
  FillPolylineCoordinate(Points, ccX, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Points[i]->Z, 4.25);
  EXPECT_EQ(Points[0]->X, 0);

  WhenModal([](QWidget* D) { D->close(); });
  const TFillInfo Info = ExecuteFillDialog("Polyline", ccX, 1);
  EXPECT_FALSE(Info.Ok);
}

TEST_F(DialogsTest, RangeDialogSingleValueExtentsAndMissingEnd) {
  {
    // An empty title gives the default caption, and the true asks for the extents line, Label4.
    TRangeDlg Dlg("", true, 0, 10);
    EXPECT_EQ(Dlg.Form()->windowTitle(), "Define Loft Intersections");
    ASSERT_NE(Dlg.Label4, nullptr);
    EXPECT_EQ(Dlg.Label4->text(), "Min Extent: 0.000; Max Extent: 10.000");
    Dlg.Edit3->setText("1");
    const QImage Image = ShowWidget(*Dlg.Form(), ClientSize(Dlg));
    SaveScreen(Image, "range_dlg");
    EXPECT_GT(CountPixelsNear(Image, Dlg.Label4->geometry(), QColor(0, 0, 0), 100), 20);
    Dlg.Form()->hide();
  }
  TDoubleArrayParameters P;
  WhenModal([](QWidget* D) {
    D->findChild<TZtEdit*>("Edit1")->setText("2.5");
    D->findChild<QPushButton*>("Button1")->click();
  });
  ASSERT_TRUE(ExecuteRangeDialog(P, "Stations"));
  // A start value alone means a single value: poStart and poSingle are set, with no end or step.
  EXPECT_EQ(P.Options, DoubleArrayOption(poStart) | DoubleArrayOption(poSingle));
  EXPECT_EQ(P.StartValue, 2.5);

  WhenModal([](QWidget* D) {
    D->findChild<TZtEdit*>("Edit3")->setText("1");
    D->findChild<QPushButton*>("Button1")->click();
  });
  ASSERT_TRUE(ExecuteRangeDialog(P, "Stations", 0, 10));
  // Only the step is typed; start 0 and end 10 come from the extents. P is used again from the
  // call before, and poSingle is gone, so the options are replaced, not added to.
  EXPECT_EQ(P.Options, DoubleArrayOption(poStart) | DoubleArrayOption(poEnd) |
                           DoubleArrayOption(poStep) | DoubleArrayOption(poZero));
  EXPECT_EQ(P.StartValue, 0);
  EXPECT_EQ(P.EndValue, 10);
  EXPECT_EQ(P.StepValue, 1);

  // Start and step but no end, without extents: the message, the dialog stays; then Cancel.
  WhenModal([this](QWidget* D) {
    D->findChild<TZtEdit*>("Edit1")->setText("1");
    D->findChild<TZtEdit*>("Edit3")->setText("0.5");
    D->findChild<QPushButton*>("Button1")->click();
    EXPECT_TRUE(D->isVisible());
    ASSERT_FALSE(Services.Messages.empty());
    EXPECT_NE(Services.Messages.back().find("Please fill out either Start/Single, or all values"),
              std::string::npos);
    // The refused OK left the dialog open, so the same action has to cancel it, or the blocking
    // call would not return.
    D->findChild<QPushButton*>("Button2")->click();
  });
  P.Options = DoubleArrayOption(poClear);
  // The 9 is there to show that cancelling resets the parameters to 0 and does not leave the
  // caller's old values in place.
  P.StartValue = 9;
  EXPECT_FALSE(ExecuteRangeDialog(P, "Stations"));
  EXPECT_EQ(P.Options, 0);
  EXPECT_EQ(P.StartValue, 0);
}

TEST_F(DialogsTest, RangeDialogCommitsAPendingTypedEditBeforeJudging) {
  TRangeDlg Dlg("Stations", false, 0, 0);
  ShowWidget(*Dlg.Form(), ClientSize(Dlg));
  Dlg.Edit1->setFocus();
  // Real key strokes leave the text typed but not yet committed, as no Enter or change of focus
  // follows. OkClick must take it over before reading the start value, or the 3 would be lost.
  QTest::keyClicks(Dlg.Edit1, "3");
  EXPECT_TRUE(Dlg.Edit1->Changed());
  Dlg.OkClick();
  EXPECT_EQ(Dlg.Parameters().StartValue, 3);
  EXPECT_EQ(Dlg.Form()->result(), mrOk);
}

} // namespace
} // namespace hulvane
