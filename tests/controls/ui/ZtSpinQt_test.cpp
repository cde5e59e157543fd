/*
 * Drives a spin edit, a validating edit and a combo box with keys, mouse and wheel, and checks the
 * cycle they share: typing leaves a pending change, and a commit clears it and raises OnChange.
 * The fixture installs headless platform services, so tests can count beeps, read messages and set
 * the clipboard. Controls whose pixels or size matter sit in a host window, and their rectangles
 * are mapped to it before its image is examined. Other tests use a control directly on the stack.
 */
#include "controls/ui/ZtSpin.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtControls.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::SaveScreen;
using testing::ShowWidget;

// Headless services catch beeps, message boxes and the clipboard for the test's duration.
class SpinQtTest : public ::testing::Test {
protected:
  void SetUp() override { SetPlatformServices(&Services); }
  // Services is a member of the fixture and dies with it, so the global pointer is cleared first
  // and never outlives its object.
  void TearDown() override { SetPlatformServices(nullptr); }
  THeadlessPlatformServices Services;
};

// A host window with margins around the controls, placed away from the screen's edges.
struct TSpinHost : QWidget {
  TSpinHost() {
    // Constructing the layout with this window as parent installs it, which is what layout() in
    // Add relies on.
    auto* L = new QVBoxLayout(this);
    L->setContentsMargins(12, 12, 12, 12);
    move(200, 300);
  }
  template <class T>
  T* Add(T* W) {
    // The cast holds because the constructor installs a QVBoxLayout. Adding the widget makes the
    // host its parent, so the host deletes it and the tests must not.
    static_cast<QVBoxLayout*>(layout())->addWidget(W);
    return W;
  }
};

// A pending edit must show this colour on more than a third of its area; the committed spin edit
// may keep fewer than five such pixels.
const QColor kLime(0, 255, 0);

TEST_F(SpinQtTest, StepUpClampsAndATypedValueIsClampedOnEnter) {
  TSpinHost Host;
  auto* Spin = Host.Add(new TZtSpinEdit);
  Spin->setFixedSize(80, 21);
  Spin->SetMinValue(0);
  Spin->SetMaxValue(10);
  // One step of 1 from 9.5 would give 10.5, so the click below meets the maximum and shows 10.00.
  Spin->SetValue(9.5);
  int Changes = 0;
  Spin->OnChange = [&](QObject*) { ++Changes; };
  ShowWidget(Host, QSize(120, 60));
  EXPECT_EQ(Spin->Editor()->text(), "9.50");

  TZtSpinButton* Button = Spin->Button();
  // Two pixels from the top lies in the upper half of the button, which steps up.
  QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(Button->width() / 2, 2));
  EXPECT_EQ(Spin->Editor()->text(), "10.00");
  EXPECT_EQ(Changes, 1);

  Spin->Editor()->setFocus();
  Spin->Editor()->selectAll();
  // The maximum is not applied while typing: 25 stays in the editor, and OnChange stays silent,
  // until Enter.
  QTest::keyClicks(Spin->Editor(), "25");
  EXPECT_EQ(Spin->Editor()->text(), "25");
  EXPECT_TRUE(Spin->EditChanged());
  const QImage Pending = ShowWidget(Host, QSize(120, 60));
  SaveScreen(Pending, "spin_edit_pending");
  const QRect EditArea(Spin->Editor()->mapTo(&Host, QPoint(0, 0)), Spin->Editor()->size());
  EXPECT_GT(CountPixelsNear(Pending, EditArea, kLime, 30), EditArea.width() * EditArea.height() / 3)
      << "a pending edit shows the changed colour";

  // Enter cuts 25 to the maximum of 10 and rewrites it with two decimals. OnChange fires even
  // though the value was 10 before the typing began.
  QTest::keyClick(Spin->Editor(), Qt::Key_Return);
  EXPECT_EQ(Spin->Editor()->text(), "10.00");
  EXPECT_FALSE(Spin->EditChanged());
  EXPECT_EQ(Changes, 2);
  const QImage Committed = ShowWidget(Host, QSize(120, 60));
  SaveScreen(Committed, "spin_edit");
  EXPECT_LT(CountPixelsNear(Committed, EditArea, kLime, 30), 5);
  // The drag band between the halves is black.
  const QPoint Band = Button->mapTo(&Host, QPoint(Button->width() / 2, Button->height() / 2 - 1));
  EXPECT_TRUE(testing::PixelNear(Committed, Band, QColor(0, 0, 0), 40));
}

TEST_F(SpinQtTest, WithEqualBoundsATypedNegativeValueStays) {
  // Neither bound is set, so both are equal, and equal bounds mean no limit: -5 is kept and not
  // raised to 0.
  TZtSpinEdit Spin;
  ShowWidget(Spin);
  Spin.Editor()->setFocus();
  Spin.Editor()->selectAll();
  QTest::keyClicks(Spin.Editor(), "-5");
  // Key_Enter is the keypad's key, apart from the Key_Return used in other tests; both commit.
  QTest::keyClick(Spin.Editor(), Qt::Key_Enter);
  EXPECT_EQ(Spin.Editor()->text(), "-5.00");
  EXPECT_EQ(Spin.Value(), -5);
}

TEST_F(SpinQtTest, LettersBeepAndAPasteWithALetterPastesNothing) {
  TZtSpinEdit Spin;
  ShowWidget(Spin);
  Spin.Editor()->setFocus();
  Spin.Editor()->selectAll();
  // The refused letter costs one beep and the digits around it still go in, giving "12".
  QTest::keyClicks(Spin.Editor(), "1a2");
  EXPECT_EQ(Spin.Editor()->text(), "12");
  EXPECT_EQ(Services.Beeps(), 1);

  // A paste is taken whole or not at all: the x makes "34x5" add nothing, not even its digits. The
  // clean "345" below goes in at the cursor, turning "12" into "12345".
  Services.SetClipboardText("34x5");
  Spin.Editor()->PasteFiltered();
  EXPECT_EQ(Spin.Editor()->text(), "12");
  EXPECT_EQ(Services.Beeps(), 2);
  Services.SetClipboardText("345");
  QTest::keySequence(Spin.Editor(), QKeySequence::Paste);
  EXPECT_EQ(Spin.Editor()->text(), "12345");
  EXPECT_TRUE(Spin.EditChanged());
}

TEST_F(SpinQtTest, IntegerTypeRoundsIncrementAndShownValues) {
  TZtSpinEdit Spin;
  Spin.SetSpinType(spInteger);
  // Halves round to the even neighbour, for the increment as for the shown value: 2.5 becomes 2
  // and 3.5 becomes 4.
  Spin.SetIncrement(2.5);
  EXPECT_EQ(Spin.Increment(), 2);
  Spin.SetValue(3.5);
  EXPECT_EQ(Spin.Editor()->text(), "4");
  Spin.SetValue(2.5);
  EXPECT_EQ(Spin.Editor()->text(), "2");
  EXPECT_EQ(Spin.StepMenu()->actions().size(), 3) << "no decimal steps for integers";
}

TEST_F(SpinQtTest, DraggingTheBandUpAddsIncrementsPerPixelStep) {
  TSpinHost Host;
  auto* Spin = Host.Add(new TZtSpinEdit);
  Spin->SetIncrement(0.1);
  Spin->SetValue(1.0);
  // Only whole steps count: moving up 25 pixels at 10 per increment gives two, so 1.0 + 2 x 0.1
  // shows as 1.20.
  Spin->SetPixelPerInc(10);
  ShowWidget(Host, QSize(120, 60));
  TZtSpinButton* Button = Spin->Button();
  const int H2 = Button->height() / 2;
  const QPoint Start(Button->width() / 2, H2);
  QTest::mousePress(Button, Qt::LeftButton, {}, Start);
  // Confirms that the press took hold of the band and not of a half, which would step on its own.
  EXPECT_EQ(Button->ButtonState(), SpinPart(ztCentre));
  // A move changes no button, hence NoButton first; the held left button is given as the state, as
  // it would be in a real drag.
  QMouseEvent Move(QEvent::MouseMove, QPointF(Start.x(), Start.y() - 25),
                   Button->mapToGlobal(QPointF(Start.x(), Start.y() - 25)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Button, &Move);
  EXPECT_EQ(Spin->Editor()->text(), "1.20");
  QTest::mouseRelease(Button, Qt::LeftButton, {}, Start);
  EXPECT_EQ(Button->ButtonState(), 0);
}

TEST_F(SpinQtTest, HoldingAHalfRepeatsItsClick) {
  TZtSpinEdit Spin;
  ShowWidget(Spin);
  int Changes = 0;
  Spin.OnChange = [&](QObject*) { ++Changes; };
  TZtSpinButton* Button = Spin.Button();
  QTest::mousePress(Button, Qt::LeftButton, {}, QPoint(5, 2));
  QTest::qWait(1050);
  // Read before the release, because the release adds one more click.
  const int WhileHeld = Changes;
  QTest::mouseRelease(Button, Qt::LeftButton, {}, QPoint(5, 2));
  // At about 400, 500, ..., 1000 ms, then once more on release; timers may run late on a busy
  // machine, never early.
  EXPECT_GE(WhileHeld, 2);
  // Ticks at 400 to 1000 ms in steps of 100 make (1000 - 400) / 100 + 1 = 7 at most; the lower
  // bound of 2 leaves room for late timers.
  EXPECT_LE(WhileHeld, 7);
  EXPECT_EQ(Changes, WhileHeld + 1);
}

TEST_F(SpinQtTest, StepMenuSetsIncrementAndRaisesPrecisionAndChecksNothingForZero) {
  TZtSpinEdit Spin;
  QMenu* Menu = Spin.StepMenu();
  QAction* Thousandth = Menu->actions().at(0);
  ASSERT_EQ(Thousandth->text(), "0.001");
  // A step of 0.001 would not show with two decimals, so choosing it raises the precision to 3 and
  // rewrites the text.
  Thousandth->trigger();
  EXPECT_DOUBLE_EQ(Spin.Increment(), 0.001);
  EXPECT_EQ(Spin.Precision(), 3);
  EXPECT_EQ(Spin.Editor()->text(), "0.000");

  // The check marks are brought up to date on this signal, so emitting it tests them without
  // opening the menu.
  emit Menu->aboutToShow();
  EXPECT_TRUE(Thousandth->isChecked());
  // An increment of zero matches none of the listed steps, so the earlier mark has to go as well.
  Spin.SetIncrement(0);
  emit Menu->aboutToShow();
  for (QAction* A : Menu->actions()) EXPECT_FALSE(A->isChecked()) << A->text().toStdString();
}

TEST_F(SpinQtTest, WheelStepsUnlessDraggingIsOff) {
  TZtSpinEdit Spin;
  ShowWidget(Spin);
  // An angle delta of 120 is one notch of a common wheel, worth one increment: 0 becomes 1. The
  // same event is sent again below, so only the dragging flag differs.
  QWheelEvent Up(QPointF(5, 5), Spin.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&Spin, &Up);
  EXPECT_EQ(Spin.Value(), 1);
  Spin.SetEnabledDragging(false);
  QApplication::sendEvent(&Spin, &Up);
  EXPECT_EQ(Spin.Value(), 1);
}

TEST_F(SpinQtTest, ReadOnlyDisablesTheButtonAndStepsBeep) {
  TZtSpinEdit Spin;
  Spin.SetReadOnly(true);
  EXPECT_FALSE(Spin.Button()->isEnabled());
  // The key reaches the editor although the button is disabled, so the step has to be refused
  // there, with a beep.
  QTest::keyClick(Spin.Editor(), Qt::Key_Up);
  EXPECT_EQ(Services.Beeps(), 1);
  // A fresh control holds "0" without decimals; finding it unformatted shows that the refused step
  // wrote nothing.
  EXPECT_EQ(Spin.Editor()->text(), "0");
}

// ---- validating edit ---------------------------------------------------------------------------

TEST_F(SpinQtTest, NumbersEditValidatesWholeNumbersAndRefusesAPoint) {
  TSpinHost Host;
  auto* Edit = Host.Add(new TZtEdit);
  Edit->SetFormat(efNumbers);
  int Changes = 0, Changings = 0;
  Edit->OnChange = [&](TZtEdit*) { ++Changes; };
  Edit->OnChanging = [&](TZtEdit*) { ++Changings; };
  ShowWidget(Host, QSize(160, 50));
  Edit->setFocus();
  // Each key raises OnChanging, so two keys give two calls, while OnChange waits for the commit.
  QTest::keyClicks(Edit, "12");
  EXPECT_TRUE(Edit->Changed());
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Changings, 2);
  const QImage Pending = ShowWidget(Host, QSize(160, 50));
  SaveScreen(Pending, "zt_edit_pending");
  const QRect Area(Edit->mapTo(&Host, QPoint(0, 0)), Edit->size());
  EXPECT_GT(CountPixelsNear(Pending, Area, kLime, 30), Area.width() * Area.height() / 3);
  QTest::keyClick(Edit, Qt::Key_Return);
  EXPECT_FALSE(Edit->Changed());
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Edit->Validate(false));
  EXPECT_EQ(Edit->Number(), 12);

  // The point is refused with a beep, but the 5 after it is accepted, so "12" becomes "125".
  QTest::keyClicks(Edit, ".5");
  EXPECT_EQ(Edit->text(), "125") << "a point cannot be typed";
  EXPECT_EQ(Services.Beeps(), 1);
  SaveScreen(ShowWidget(Host, QSize(160, 50)), "zt_edit");
}

TEST_F(SpinQtTest, ValidateOnAnEmptyNumbersEditShowsItsMessage) {
  TZtEdit Edit;
  Edit.SetFormat(efNumbers);
  EXPECT_FALSE(Edit.Validate(false));
  ASSERT_EQ(Services.Messages.size(), 1u);
  EXPECT_NE(Services.Messages[0].find("Unable to validate as number (integer)"), std::string::npos);
  // With true as its argument Validate accepts the empty text that it has just refused with false.
  EXPECT_TRUE(Edit.Validate(true));
  // Reading a number from an empty edit throws instead of returning zero, so callers must validate
  // first. FAIL() catches a normal return.
  try {
    Edit.DecimalNumber();
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TZtEdit.DecimalNumber - Edit is empty, code should validate before "
                           "attempting to extract number");
  }
}

TEST_F(SpinQtTest, AnErasedTextValidatesOnlyWithAllowEmpty) {
  for (bool AllowEmpty : {false, true}) {
    TZtEdit Edit;
    Edit.SetFormat(efDecimalNumbers);
    Edit.SetAllowEmpty(AllowEmpty);
    ShowWidget(Edit);
    Edit.setFocus();
    // Typing and erasing leaves an empty text that is marked as changed, unlike an edit nobody has
    // touched.
    QTest::keyClicks(&Edit, "1");
    QTest::keyClick(&Edit, Qt::Key_Backspace);
    EXPECT_TRUE(Edit.Changed());
    EXPECT_EQ(Edit.IsValid(true), AllowEmpty) << AllowEmpty;
  }
}

TEST_F(SpinQtTest, NumberGivesTheValueOfEveryValidatingText) {
  TZtEdit Edit;
  Edit.SetFormat(efNumbers);
  // setText gets a point past the check on typed keys. The text still validates as a whole number
  // because its fraction is zero.
  Edit.setText("12.0");
  EXPECT_TRUE(Edit.Validate(false));
  EXPECT_EQ(Edit.Number(), 12);
  Edit.SetFormat(efDecimalNumbers);
  Edit.setText("2.5");
  EXPECT_EQ(Edit.Number(), 2); // halves to even
  EXPECT_EQ(Edit.DecimalNumber(), 2.5);
}

TEST_F(SpinQtTest, OnValidateHasTheLastWordOnEnter) {
  TZtEdit Edit;
  // The handler refuses exactly "no", so Enter leaves that text pending and raises no OnChange.
  Edit.OnValidate = [](TZtEdit*, const std::string& Value, bool& Accept) { Accept = Value != "no"; };
  int Changes = 0;
  Edit.OnChange = [&](TZtEdit*) { ++Changes; };
  ShowWidget(Edit);
  Edit.setFocus();
  QTest::keyClicks(&Edit, "no");
  QTest::keyClick(&Edit, Qt::Key_Return);
  EXPECT_TRUE(Edit.Changed());
  EXPECT_EQ(Changes, 0);
  // The refused text is still there, so the added letter makes "not", which the handler accepts.
  // CommitChange then does from code what Enter does from the keyboard.
  QTest::keyClicks(&Edit, "t");
  Edit.CommitChange();
  EXPECT_FALSE(Edit.Changed());
  EXPECT_EQ(Changes, 1);
}

// ---- combo box ---------------------------------------------------------------------------------

TEST_F(SpinQtTest, ComboCommitsOnEnterAndSetsTextQuietly) {
  TSpinHost Host;
  auto* Combo = Host.Add(new TZtComboBox);
  Combo->addItems({"Alpha", "Beta"});
  int Changes = 0, Changings = 0;
  Combo->OnChange = [&](TZtComboBox*) { ++Changes; };
  Combo->OnChanging = [&](TZtComboBox*) { ++Changings; };
  ShowWidget(Host, QSize(160, 50));
  Combo->setFocus();
  // Selected so that the typed word replaces whatever text the editor holds.
  Combo->lineEdit()->selectAll();
  QTest::keyClicks(Combo, "Gamma");
  EXPECT_TRUE(Combo->EditChanged());
  EXPECT_EQ(Changes, 0);
  EXPECT_GT(Changings, 0);
  SaveScreen(ShowWidget(Host, QSize(160, 50)), "zt_combo_box_pending");
  QTest::keyClick(Combo, Qt::Key_Return);
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(Combo->EditChanged());
  SaveScreen(ShowWidget(Host, QSize(160, 50)), "zt_combo_box");

  // A text that matches an item selects it, here index 1; one that matches none clears the index
  // but stays in the editor.
  Combo->SetTextQuietly("Beta");
  EXPECT_EQ(Combo->currentIndex(), 1);
  Combo->SetTextQuietly("Delta");
  EXPECT_EQ(Combo->currentIndex(), -1);
  EXPECT_EQ(Combo->currentText(), "Delta");
  Combo->SetStyle(csDropDownList);
  // Selects an item first, so that the -1 below is a real change. In this style there is no editor
  // to keep an unmatched text.
  Combo->SetItemIndexQuietly(0);
  Combo->SetTextQuietly("Omega");
  EXPECT_EQ(Combo->currentIndex(), -1) << "the selection is cleared";
  EXPECT_EQ(Changes, 1) << "quiet setters fire nothing";
}

TEST_F(SpinQtTest, ChoosingAnItemCommits) {
  TZtComboBox Combo;
  Combo.SetStyle(csDropDownList);
  Combo.addItems({"Alpha", "Beta"});
  int Changes = 0;
  Combo.OnChange = [&](TZtComboBox*) { ++Changes; };
  Combo.setCurrentIndex(1);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it.
  // The two lines together commit once.
  emit Combo.activated(1);
  EXPECT_EQ(Changes, 1);
}

} // namespace
} // namespace hulvane
