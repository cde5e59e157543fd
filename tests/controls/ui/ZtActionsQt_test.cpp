/*
 * Drives the copy, paste and delete actions on a shown window, by key presses and by direct
 * Execute calls, and checks the widgets' text and the clipboard. EditWindow binds one action of
 * each kind to the window, so a key sent to a child reaches the action as a shortcut, and the
 * action works on the widget with the focus. The clipboard is shared, so a test sets its text
 * before relying on it. The later tests check what a binding and a QAction wrapper mirror, and
 * what they answer once the action behind them is gone.
 */
#include "controls/ui/ZtActions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "controls/ui/QtTextMetrics.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

// A window with a line edit and a text box, and the window's edit actions bound to it.
struct EditWindow {
  QWidget window;
  QLineEdit* edit;
  QPlainTextEdit* memo;
  TZtCopyAction copy;
  TZtPasteAction paste;
  TZtDeleteAction del;
  // Declared last so that they go first: members are destroyed in reverse order, and each binding
  // was given its action and the window.
  std::unique_ptr<TZtActionBinding> copyBinding, pasteBinding, deleteBinding;
  EditWindow() {
    auto* layout = new QVBoxLayout(&window);
    edit = new QLineEdit("Hull station 12");
    memo = new QPlainTextEdit("first line");
    layout->addWidget(edit);
    layout->addWidget(memo);
    copyBinding = std::make_unique<TZtActionBinding>(copy, &window);
    pasteBinding = std::make_unique<TZtActionBinding>(paste, &window);
    deleteBinding = std::make_unique<TZtActionBinding>(del, &window);
  }
  void Show() {
    testing::ShowWidget(window);
    // A child gets the focus only in the active window; the short wait lets the activation and
    // focus events arrive before keys are sent.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTest::qWait(20);
  }
};

TEST(ZtEditActionsQt, CtrlCInALineEditCopiesItsSelectionUnlessAHandlerTakesIt) {
  EditWindow w;
  w.Show();
  QApplication::clipboard()->setText("before");
  w.edit->setSelection(5, 7); // "station"
  QTest::keyClick(w.edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "station");

  QWidget* seen = nullptr;
  int handled = 0;
  w.copy.SetOnExecute([&](TObject*, IZtActionTarget* target, bool& isHandled) {
    seen = dynamic_cast<TZtWidgetTarget*>(target)->Widget();
    ++handled;
    isHandled = true;
  });
  // The first copy left "station" here, so without this reset a copy that was wrongly sent again
  // would go unseen.
  QApplication::clipboard()->setText("before");
  QTest::keyClick(w.edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(handled, 1) << "the action's shortcut goes before the line edit's own";
  EXPECT_EQ(seen, w.edit);
  EXPECT_EQ(QApplication::clipboard()->text(), "before") << "a handled copy sends nothing";
}

TEST(ZtEditActionsQt, PasteAndDeleteReachTheFocusWidget) {
  EditWindow w;
  w.Show();
  QApplication::clipboard()->setText("X");
  w.edit->setSelection(0, 4); // "Hull"
  QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.edit->text(), "X station 12");
  // Start 1 and length 8 cover the space and the seven letters, so "X station 12" becomes "X 12".
  w.edit->setSelection(1, 8); // " station"
  QTest::keyClick(w.edit, Qt::Key_Delete);
  EXPECT_EQ(w.edit->text(), "X 12") << "clear deletes the selection";
  w.edit->deselect();
  w.edit->setCursorPosition(0);
  // Run directly, since a line edit's own Delete key would remove the "X" after the cursor; the
  // action leaves it.
  w.del.Execute();
  EXPECT_EQ(w.edit->text(), "X 12") << "without a selection clear deletes nothing";

  w.memo->setFocus();
  w.memo->selectAll();
  w.copy.Execute();
  EXPECT_EQ(QApplication::clipboard()->text(), "first line");
  w.del.Execute();
  EXPECT_EQ(w.memo->toPlainText(), "");
  w.paste.Execute();
  EXPECT_EQ(w.memo->toPlainText(), "first line");
}

TEST(ZtEditActionsQt, ABindingShowsTheActionsCaptionShortcutAndStates) {
  TZtCopyAction copy;
  QWidget window;
  TZtActionBinding binding(copy, &window);
  EXPECT_EQ(binding.text(), "&Copy");
  EXPECT_EQ(binding.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
  EXPECT_EQ(binding.toolTip(), "Copy");
  EXPECT_EQ(binding.statusTip(), "Copies the selection and puts it on the Clipboard");
  copy.SetEnabled(false);
  EXPECT_FALSE(binding.isEnabled());
  TZtDeleteAction del;
  EXPECT_EQ(TZtActionBinding(del, nullptr).shortcut(), QKeySequence(Qt::Key_Delete));
  auto gone = std::make_unique<TZtPasteAction>();
  TZtActionBinding orphan(*gone, &window);
  gone.reset();
  EXPECT_EQ(orphan.ZtAction(), nullptr);
  orphan.trigger(); // nothing to run, nothing to crash
}

TEST(QtPlatformAction, AWrapperReportsItsQActionUntilTheActionGoes) {
  auto action = std::make_unique<QAction>("&Fair");
  action->setToolTip("Fair");
  action->setStatusTip("Fairs the selected curve");
  action->setCheckable(true);
  int runs = 0;
  QObject::connect(action.get(), &QAction::triggered, [&] { ++runs; });
  TQtPlatformAction platform(action.get(), 7);

  class TCounting : public TZtAction {
  public:
    void Changed() override { ++Notices; }
    int Notices = 0;
  } item;
  item.SetAction(&platform);
  // Kept but hidden while the platform action is attached; it shows again after the reset below.
  item.SetCaption("Own");
  EXPECT_EQ(item.Caption(), "&Fair");
  EXPECT_EQ(item.ImageIndex(), 7);
  EXPECT_EQ(item.Hint(), "Fair|Fairs the selected curve");
  action->setChecked(true);
  action->setEnabled(false);
  action->setText("Renamed"); // not a state: no notice
  EXPECT_TRUE(item.Checked());
  EXPECT_FALSE(item.Enabled());
  // One notice for the check and one for the disabling; attaching the action and setting the
  // caption add none.
  EXPECT_EQ(item.Notices, 2);
  item.Execute();
  EXPECT_EQ(runs, 0) << "a disabled action does not run";
  action->setEnabled(true);
  item.Execute();
  EXPECT_EQ(runs, 1);

  action.reset();
  EXPECT_EQ(item.Action(), nullptr);
  EXPECT_EQ(item.Caption(), "Own");
}

TEST(QtTextMetrics, MeasuresWithTheFontsMetrics) {
  QFont font = QApplication::font();
  TQtTextMetrics metrics(font);
  const QFontMetrics q(font);
  EXPECT_EQ(metrics.TextWidth("Displacement"), q.horizontalAdvance("Displacement"));
  EXPECT_GT(metrics.TextWidth("WWWW"), metrics.TextWidth("W"));
  EXPECT_EQ(metrics.TextWidth(""), 0);
  EXPECT_EQ(metrics.TextHeight("x"), q.height());
  // The two bytes are one character in UTF-8; measuring them one by one would give the width of
  // two.
  EXPECT_EQ(metrics.TextWidth("\xC3\xA9"), q.horizontalAdvance(QString::fromUtf8("\xC3\xA9")));
}

} // namespace
} // namespace hulvane
