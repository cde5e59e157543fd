#include "crossnet/entities/ui/CNCurveFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>

#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "foundation/Console.h"
#include "foundation/ZtColors.h"
#include "model/GeometryMenu.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Silences the global console for the length of a test. The earlier output procedure is kept in
// Previous and put back by the destructor, so other tests in the same program still get their
// output.
class CNCurveFrameTest : public ::testing::Test {
protected:
  CNCurveFrameTest() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    RegisterGeometryClass(GeoCNCurveClass());
  }
  ~CNCurveFrameTest() override { GlobalConsole->SetWritelnProc(Previous); }

  // Runs an empty update over the document. FivePointsWithALink calls it after adding points
  // straight to the curve, outside any update.
  void Settle() {
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }

  // A five-point curve whose middle point is linked to the host curve H.
  TGeoCNCurve* FivePointsWithALink() {
    // The host must exist before the link to it is added by name. It lies at X = 2 and Z = 0.8
    // along its whole length, so the linked point is expected at X = 2.
    CNEntityAddCurve(Doc, "H", {{2, -1, 0.8}, {2, 1, 0.8}});
    TGeoCNCurve* C = CNEntityAddCurve(Doc, "Sheer", {{0, 0, 0.2}, {1, 0, 0.6}});
    // Added after the first two points and before the last two, so the link becomes the point with
    // index 2, shown in grid row 3.
    CNEntityAddVertex(*C, "H", 0);
    C->CNCurve().Add(TMVector{3, 0, 0.6});
    C->CNCurve().Add(TMVector{4, 0, 0.1});
    Settle();
    return C;
  }

  // Answers the next modal dialog: fills the line edit named "Edit1" and presses "Button1".
  static void AnswerFillDialog(const QString& AValue) {
    // A modal dialog blocks its caller, so the answer has to be queued before the dialog opens.
    // The timer then fires inside the dialog's own event loop.
    auto* Timer = new QTimer;
    QObject::connect(Timer, &QTimer::timeout, [Timer, AValue] {
      QWidget* Modal = QApplication::activeModalWidget();
      // No dialog is up yet: the timer keeps running and tries again at its next tick.
      if (Modal == nullptr) return;
      // Stopped before the click, so that one call answers one dialog. deleteLater is used because
      // the timer is still emitting its signal here.
      Timer->stop();
      Timer->deleteLater();
      // The text has to be in place before the button is pressed, as the press accepts whatever
      // the edit holds.
      if (auto* Edit = Modal->findChild<QLineEdit*>("Edit1")) Edit->setText(AValue);
      if (auto* Ok = Modal->findChild<QPushButton*>("Button1")) Ok->click();
    });
    Timer->start(20);
  }

  TConsoleProcedure Previous;
  TGeometryInterface Doc;
};

TEST_F(CNCurveFrameTest, ShowsTheCurveWithItsLinkedPointInBlue) {
  TGeoCNCurve* C = FivePointsWithALink();
  // Set before the frame is constructed, so the checked button below shows that the constructor
  // reads the curve.
  C->CNCurve().SetRibbonTangentType(rtcY);
  TCNCurveFrame Frame(C);
  EXPECT_EQ("CNCurve", Frame.EntityClass->text().toStdString());
  EXPECT_EQ("Sheer", Frame.ZtEdit1->text().toStdString());
  // Five points and the heading row.
  ASSERT_EQ(6, Frame.ZtGrid1->RowCount());
  EXPECT_EQ(std::string("Z"), std::get<std::string>(Frame.ZtGrid1->GetCell(3, 0).Value()));
  // Starts at a value no row can show, so a conversion that leaves it untouched fails the
  // comparison with 2.
  double Index = -1;
  EXPECT_TRUE(TryGridValueNumber(Frame.ZtGrid1->GetCell(0, 3).Value(), Index));
  EXPECT_EQ(2, Index);
  EXPECT_DOUBLE_EQ(2, std::get<double>(Frame.ZtGrid1->GetCell(1, 3).Value()));
  for (int Row = 1; Row <= 5; ++Row)
    EXPECT_EQ(Row == 3 ? clBlue : clWindowText, Frame.ZtGrid1->GetCell(2, Row).TextColor()) << Row;
  EXPECT_TRUE(Frame.RibbonButtons[3]->isChecked()); // "Y", tag 13
  EXPECT_TRUE(Frame.CheckBox3->isEnabled());
  EXPECT_TRUE(Frame.CheckBox1->isChecked()); // chord length is a new curve's default
  EXPECT_TRUE(Frame.RBNoLocationSurface->isChecked());
  EXPECT_FALSE(Frame.ZtSpinEdit1->isEnabled());

  const QImage Image = ShowWidget(Frame, QSize(300, 860));
  SaveScreen(Image, "CNCurveFrame");
  // The picture covers the whole frame, so the grid's corner is translated into frame coordinates
  // before its pixels are counted.
  const QRect GridArea(Frame.ZtGrid1->mapTo(&Frame, QPoint(0, 0)), Frame.ZtGrid1->size());
  EXPECT_GT(PixelsNear(Image, GridArea, QColor(0, 0, 255), 120), 20); // the linked row
  EXPECT_GT(PixelsNear(Image, GridArea, QColor(0, 0, 0), 200), 100);
  EXPECT_GT(PixelsNear(Image, QRect(0, 0, 300, 860), QColor(0, 0, 0), 200), 600);
}

TEST_F(CNCurveFrameTest, APlaneWithoutTypeIsDeletedWhenShown) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {1, 0, 0}});
  // A plane constraint made this way has had no type set. Constructing the frame is enough to
  // remove it, so merely showing a curve can change its constraints.
  C->CNCurve().Constraints().Add(std::make_unique<TCNPlaneConstraint>());
  TCNCurveFrame Frame(C);
  EXPECT_EQ(nullptr, C->CNCurve().Constraints().Plane());
  EXPECT_TRUE(Frame.RBNoLocationSurface->isChecked());
  EXPECT_TRUE(Frame.PlaneButtons[0]->isEnabled());
  EXPECT_FALSE(Frame.Label4->isEnabled());
  EXPECT_EQ("Parameter =", Frame.Label4->text().toStdString());
}

TEST_F(CNCurveFrameTest, ARollPlaneShowsDegreesWithTheSpinDisabled) {
  // The points lie on a line through the X axis that rises at 0.5 radians in the YZ plane. In
  // degrees that is 0.5 * 180 / pi = 28.648, the roll the frame works out from the points.
  const double A = 0.5;
  TGeoCNCurve* C = CNEntityAddCurve(
      Doc, "C", {{0, 0, 0}, {1, std::cos(A), std::sin(A)}, {2, 2 * std::cos(A), 2 * std::sin(A)}});
  TCNCurveFrame Frame(C);
  Frame.PlaneButtons[3]->click(); // "Roll"
  ASSERT_NE(nullptr, C->CNCurve().Constraints().Plane());
  EXPECT_EQ(ptRoll, C->CNCurve().Constraints().Plane()->PlaneType());
  EXPECT_TRUE(Frame.PlaneButtons[3]->isChecked());
  EXPECT_NEAR(28.648, Frame.ZtSpinEdit1->Value(), 5e-4);
  EXPECT_FALSE(Frame.ZtSpinEdit1->isEnabled());
  EXPECT_TRUE(Frame.Label4->isEnabled());
  EXPECT_EQ("Roll =", Frame.Label4->text().toStdString());

  // An axis plane takes the typed value; "None (Reset)" removes the plane.
  Frame.PlaneButtons[0]->click();
  EXPECT_TRUE(Frame.ZtSpinEdit1->isEnabled());
  EXPECT_EQ("X =", Frame.Label4->text().toStdString());
  Frame.ZtSpinEdit1->SetValue(0.25);
  // SetValue is followed by the handler, as for typed input. The curve's points then move into the
  // plane X = 0.25, which the first point shows.
  Frame.ZtSpinEdit1->OnChange(Frame.ZtSpinEdit1);
  EXPECT_NEAR(0.25, C->CNCurve().GetPoint(0)->X(), 1e-9);
  Frame.RBNoLocationSurface->click();
  EXPECT_EQ(nullptr, C->CNCurve().Constraints().Plane());
  EXPECT_EQ("Parameter =", Frame.Label4->text().toStdString());
}

TEST_F(CNCurveFrameTest, InsertingAboveTheFirstRowExtrapolates) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {1, 0, 0}});
  TCNCurveFrame Frame(C);
  Frame.ZtGrid1->SetFocusedPosition({1, 1});
  // A range reads left, top, right, bottom. It selects the one cell that has the focus, because
  // the insert actions are enabled for a single row only.
  Frame.ZtGrid1->SetSelectedRange({1, 1, 1, 1});
  ASSERT_TRUE(Frame.InsertRowAbove1->isEnabled());
  Frame.InsertRowAbove1->trigger();
  ASSERT_EQ(3, C->CNCurve().Count());
  const TMVector First = C->CNCurve().GetPoint(0)->Position();
  // The new point continues the first segment backwards by its own length: 0 - (1 - 0) = -1.
  EXPECT_DOUBLE_EQ(-1, First.X);
  EXPECT_DOUBLE_EQ(0, First.Y);
  EXPECT_DOUBLE_EQ(0, First.Z);
  EXPECT_EQ(4, Frame.ZtGrid1->RowCount());
  // The curve now runs through X = -1, 0 and 1, so row 3 is its last point. Inserting below it
  // extrapolates the other way, 1 + (1 - 0) = 2, and the new point has index 3.
  Frame.ZtGrid1->SetFocusedPosition({1, 3});
  Frame.ZtGrid1->SetSelectedRange({1, 3, 1, 3});
  Frame.InsertRowBelow1->trigger();
  EXPECT_DOUBLE_EQ(2, C->CNCurve().GetPoint(3)->X());
}

// The delete button removes the selected rows' points, but a curve keeps two points: deleting
// every row of a three-point curve leaves two, shown as two rows.
TEST_F(CNCurveFrameTest, DeletingEveryRowLeavesTwoPoints) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  TCNCurveFrame Frame(C);
  Frame.ZtGrid1->SetFocusedPosition({1, 1});
  // Columns 1 to 3 of rows 1 to 3, which is every coordinate of all three points.
  Frame.ZtGrid1->SetSelectedRange({1, 1, 3, 3});
  ASSERT_TRUE(Frame.DelRowBut->isEnabled());
  Frame.DelRowBut->click();
  EXPECT_EQ(2, C->CNCurve().Count());
  EXPECT_EQ(3, Frame.ZtGrid1->RowCount());
}

TEST_F(CNCurveFrameTest, ActionsFollowTheSelectedRange) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  TCNCurveFrame Frame(C);
  // Single expects the commands that need exactly one row, Any those that need at least one, and
  // Copy the one that needs a single cell.
  struct Case {
    TZtGridRect Range;
    bool Single, Any, Copy;
  };
  // A range of -1 stands for no selection. The third case is one row across three columns: row
  // commands stay available, but copying one coordinate does not, since the column is no longer
  // unique.
  const Case Cases[] = {{{-1, -1, -1, -1}, false, false, false},
                        {{1, 1, 1, 1}, true, true, true},
                        {{1, 1, 3, 1}, true, true, false},
                        {{1, 1, 1, 2}, false, true, false}};
  for (const Case& K : Cases) {
    // The range is passed in directly, so the grid's own selection plays no part in this table.
    Frame.UpdateActions(K.Range);
    EXPECT_EQ(K.Single, Frame.InsAboveBut->isEnabled());
    EXPECT_EQ(K.Single, Frame.InsertRowBelow1->isEnabled());
    EXPECT_EQ(K.Single, Frame.FloodValueBut->isEnabled());
    EXPECT_EQ(K.Any, Frame.DelRowBut->isEnabled());
    EXPECT_EQ(K.Any, Frame.CopySelection1->isEnabled());
    EXPECT_EQ(K.Copy, Frame.CopyValuesCoordinate->isEnabled());
  }
}

TEST_F(CNCurveFrameTest, RibbonButtonsAndOptionBoxesChangeTheCurve) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}});
  TCNCurveFrame Frame(C);
  Frame.RibbonButtons[1]->click(); // "Knuckle Line"
  EXPECT_EQ(rtcKnuckle, C->CNCurve().RibbonTangentType());
  // CheckBox3 is unavailable for a knuckle line, whereas a ribbon fixed along Y leaves it enabled
  // in the first test.
  EXPECT_FALSE(Frame.CheckBox3->isEnabled());
  Frame.RibbonButtons[12]->click(); // "Relax Z+"
  EXPECT_EQ(rtcRelaxedZOut, C->CNCurve().RibbonTangentType());
  Frame.CheckBox2->click();
  EXPECT_TRUE(C->CNCurve().CurveOptions().Contains(coSurfaceBoundary));
  EXPECT_TRUE(Frame.CheckBox2->isChecked());
  // Chord length fitting is on for a new curve, so this click switches it off.
  Frame.CheckBox1->click();
  EXPECT_FALSE(C->CNCurve().CurveOptions().Contains(coFitChordLength));
}

// A sits in Y = 0 with its middle point referenced by the section B, held in the plane X = 1.
TEST_F(CNCurveFrameTest, CopyValueIgnoresTheDependantsPlanesTheFillDialogKeepsThem) {
  TGeoCNCurve* A = CNEntityAddHeldSection(Doc).A;
  TCNCurveFrame Frame(A);

  Frame.ZtGrid1->SetFocusedPosition({1, 1}); // X of the first point, 0
  // Queued first, because FloodValueButClick does not return until its dialog has been answered.
  AnswerFillDialog("4");
  Frame.FloodValueButClick();
  EXPECT_DOUBLE_EQ(4, A->CNCurve().GetPoint(0)->X());
  // The middle point is tied to B, whose plane holds it at X = 1, so the fill moves its two
  // neighbours to 4 and leaves it there.
  EXPECT_NEAR(1, A->CNCurve().GetPoint(1)->X(), 1e-9);
  EXPECT_DOUBLE_EQ(4, A->CNCurve().GetPoint(2)->X());
  EXPECT_DOUBLE_EQ(4, std::get<double>(Frame.ZtGrid1->GetCell(1, 3).Value()));

  Frame.ZtGrid1->SetFocusedPosition({1, 1}); // now 4
  // The focused cell holds 4 after the fill. This command writes it to all rows, including the
  // middle point the fill left at 1.
  Frame.CopyValuesCoordinateClick();
  for (int I = 0; I < 3; ++I) EXPECT_DOUBLE_EQ(4, A->CNCurve().GetPoint(I)->X()) << I;
}

// The object menu as the view's popup shows it.
void CNCurveFrameAddMenu(QMenu* AMenu, TGMenuItem& AItem) {
  // Calls itself for items that have children, so submenus of any depth are copied in the order of
  // the object menu.
  for (int I = 0; I < AItem.Count(); ++I) {
    TGMenuItem* Item = AItem.Items(I);
    if (Item->Caption == "-") {
      AMenu->addSeparator();
      continue;
    }
    QAction* Action = nullptr;
    if (Item->Count() > 0) {
      QMenu* Sub = AMenu->addMenu(QString::fromStdString(Item->Caption));
      CNCurveFrameAddMenu(Sub, *Item);
      // A submenu is enabled or disabled through the action that opens it, so both branches hand
      // an action to the last step.
      Action = Sub->menuAction();
    } else {
      Action = AMenu->addAction(QString::fromStdString(Item->Caption));
      // Qt ignores setChecked on an action that is not checkable, so this must come first. Only
      // items that are checked become checkable.
      Action->setCheckable(Item->Checked);
      Action->setChecked(Item->Checked);
    }
    Action->setEnabled(Item->Enabled);
  }
}

TEST_F(CNCurveFrameTest, TheObjectMenuOfACurve) {
  TGeoCNCurve* C = FivePointsWithALink();
  // Editing, the selected point and the knuckle are all set before ObjectMenu is called, so the
  // menu is built for that state.
  C->SetEditing(true);
  C->CNCurve().GetPoint(1)->SetSelected(true);
  TCNKnuckleConstraint::Class().AddConstraint(C->CNCurve(), 1);
  TGMenuItem* Menu = C->ObjectMenu();
  ASSERT_NE(nullptr, Menu);
  QMenu Popup;
  CNCurveFrameAddMenu(&Popup, *Menu);
  // Counts top-level entries only. Separators are actions too and are included, while a submenu
  // counts once.
  EXPECT_GT(Popup.actions().size(), 30);
  const QImage Image = ShowWidget(Popup);
  SaveScreen(Image, "CNCurveObjectMenu");
  EXPECT_GT(PixelsNear(Image, QRect(QPoint(0, 0), Image.size()), QColor(0, 0, 0), 200), 500);
}

} // namespace
