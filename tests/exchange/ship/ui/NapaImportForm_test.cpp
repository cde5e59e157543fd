/*
 * Checks the Napa import message form in its two styles, filled with messages from an actual
 * loader run. The first test sets style and messages directly and inspects title, tree, layout and
 * drawn pixels. The second goes through the registered hook, which blocks in a modal loop, while a
 * timer armed beforehand clicks a button or presses Escape.
 */
#include "exchange/ship/ui/NapaImportForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "exchange/ship/Napa.h"
#include "model/TrackInfo.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

const auto* const NapaFormEnv = ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// The messages of a text whose two curves refer to curves it does not define.
struct TTwoCurveMessages {
  // Declared before Napa, which is given its address: members are destroyed in reverse order, so
  // the messages outlive the loader.
  TTrackInfo Info;
  TNapa Napa;
  TTwoCurveMessages() {
    // Comes before loading, so that the messages raised while loading are collected in Info.
    Napa.SetInfo(&Info);
    Napa.LoadFromStrings({"CUR ST1", "X 1", "YZ * WL9, (1, 2)", "CUR ST2", "X 2", "YZ * WL8, (1, 2)"});
  }
};

// Flattens two levels of the tree, with children indented by two spaces, so that one comparison
// covers texts, order and nesting. Deeper levels are not visited.
QStringList TreeTexts(const QTreeWidget& ATree) {
  QStringList Texts;
  for (int I = 0; I < ATree.topLevelItemCount(); ++I) {
    const QTreeWidgetItem* Node = ATree.topLevelItem(I);
    Texts << Node->text(0);
    for (int J = 0; J < Node->childCount(); ++J) Texts << "  " + Node->child(J)->text(0);
  }
  return Texts;
}

TEST(NapaImportForm, BothStylesShowTheCurvesAndTheirMessages) {
  TTwoCurveMessages Messages;
  ASSERT_EQ(Messages.Info.Count(), 2);
  struct TCase {
    TNapaImportFormStyle Style;
    const char* Title;
    const char* Button1;
    bool Button2;
    const char* Screen;
  };
  const TCase Cases[] = {
      {niClose, "Napa Import Messages - Fatal Errors in Original Definition Data", "Close", false, "napa_import_close"},
      {niContinueCancel, "Napa Import Messages - Errors in Translating Napa Definition to Crossnet", "Continue", true,
       "napa_import_continue"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Screen);
    TNapaImportForm Form;
    Form.SetStyle(C.Style);
    Form.SetInfo(&Messages.Info);
    EXPECT_EQ(Form.windowTitle(), C.Title);
    EXPECT_EQ(Form.Button1->text(), C.Button1);
    EXPECT_TRUE(Form.Button1->isDefault());
    EXPECT_EQ(TreeTexts(*Form.TreeView1),
              (QStringList{"NapaCurve: ST1", "  Curve WL9 not found", "NapaCurve: ST2", "  Curve WL8 not found"}));
    // The form has to be shown before Button2 is checked: in Qt a child of a hidden window never
    // counts as visible.
    QImage Image = ShowWidget(Form);
    EXPECT_EQ(Form.Button2->isVisible(), C.Button2);
    if (C.Button2) { EXPECT_EQ(Form.Button2->text(), "Cancel"); }
    // The form keeps its design size; the tree takes the room left of the buttons.
    EXPECT_EQ(Form.size(), QSize(601, 304));
    EXPECT_EQ(Form.TreeView1->geometry(), QRect(8, 8, 505, 289));
    // The tree's text is drawn: dark pixels in its first rows.
    const QRect Rows(Form.TreeView1->mapTo(&Form, QPoint(0, 0)), QSize(300, 100));
    EXPECT_GT(CountPixelsNear(Image, Rows, QColor(0, 0, 0), 120), 50);
    SaveScreen(Image, C.Screen);
    // Growing the form keeps the buttons at the right edge and grows the tree.
    Form.resize(800, 400);
    QApplication::processEvents();
    // QRect's right() is the last column inside the button, so 792 leaves columns 793 to 799 free.
    EXPECT_EQ(Form.Button1->geometry().right(), 800 - 8);
    // The same 15 pixels as in the design size, where 304 - 15 = 289.
    EXPECT_EQ(Form.TreeView1->height(), 400 - 15);
    Form.close();
  }
}

// A click on a button, or Escape, answers the form as the user means it.
TEST(NapaImportForm, AnswersFollowTheButtonsAndEscape) {
  TTwoCurveMessages Messages;
  RegisterNapaImportForm();
  struct TCase {
    const char* Name;
    TNapaImportFormStyle Style;
    int Action; // 1: Button1, 2: Button2, 0: Escape
    bool Accepted;
  };
  // Only Button1 in the niContinueCancel style answers true. In the niClose style both ways out
  // give false, so closing the messages is not taken as consent to go on.
  const TCase Cases[] = {{"Close", niClose, 1, false},
                         {"Escape on close", niClose, 0, false},
                         {"Continue", niContinueCancel, 1, true},
                         {"Cancel", niContinueCancel, 2, false},
                         {"Escape on question", niContinueCancel, 0, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Acted = false;
    QTimer::singleShot(0, [&] {
      auto* Form = dynamic_cast<TNapaImportForm*>(QApplication::activeModalWidget());
      if (Form == nullptr) return;
      Acted = true;
      if (C.Action == 1) QTest::mouseClick(Form->Button1, Qt::LeftButton);
      else if (C.Action == 2) QTest::mouseClick(Form->Button2, Qt::LeftButton);
      else QTest::keyClick(Form, Qt::Key_Escape);
    });
    EXPECT_EQ(NapaImportMessagesHook()(Messages.Info, C.Style), C.Accepted);
    // Four of the five rows expect false, which could also come back with no form opened, so the
    // flag is needed.
    EXPECT_TRUE(Acted);
  }
  // Unregisters the form, so that code run later in this process does not open a modal window that
  // nobody answers.
  NapaImportMessagesHook() = nullptr;
}

} // namespace
