#pragma once
// Driving the real main window as a user does: mouse clicks on the menu bar, its menus and the
// ribbon's buttons, keys typed into the window that has the focus, and answers to the modal
// dialogs and boxes that open on the way (typed into their own controls).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/ui/EntityForm.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/ShellApplication.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtToolbar.h"
#include "support/FileDialogTyping.h"

namespace hulvane::testing {

// The dialog's button whose text is ACaption (mnemonics ignored), or nullptr.
inline QAbstractButton* DialogButton(QWidget& ADialog, const QString& ACaption) {
  for (QAbstractButton* Button : ADialog.findChildren<QAbstractButton*>()) {
    QString Text = Button->text();
    Text.remove('&');
    if (Text == ACaption && Button->isVisible()) return Button;
  }
  return nullptr;
}

// The named child widget of a panel, or nullptr (also without a panel).
template <class T>
T* NamedChild(QWidget* AParent, const char* AName) {
  return AParent != nullptr ? AParent->findChild<T*>(AName) : nullptr;
}

// The Attributes window's panel of class T with the object name, once it shows; nullptr when the
// window or the panel is missing or the panel does not show within two seconds.
template <class T>
T* ShownAttributesPanel(const char* AName) {
  auto* Frame = NamedChild<T>(GetEntityForm(), AName);
  if (Frame == nullptr || !QTest::qWaitFor([Frame] { return Frame->isVisible(); }, 2000)) return nullptr;
  return Frame;
}

// Clicks into the spin box, replaces its text and presses Return.
inline void TypeIntoSpin(QAbstractSpinBox* AEdit, const QString& AText) {
  QTest::mouseClick(AEdit, Qt::LeftButton);
  QTest::keyClick(AEdit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(AEdit, AText);
  QTest::keyClick(AEdit, Qt::Key_Return);
  QTest::qWait(60);
}

// Types the value into the program's spin edit as a user does: a click, the old text selected
// with the keys, the digits, Return.
inline void TypeIntoSpinEdit(TZtSpinEdit* AEdit, const QString& AValue) {
  ASSERT_NE(AEdit, nullptr);
  ASSERT_TRUE(AEdit->isEnabled()) << AEdit->objectName().toStdString();
  QTest::mouseClick(AEdit->Editor(), Qt::LeftButton);
  QTest::keyClick(AEdit->Editor(), Qt::Key_Home);
  QTest::keyClick(AEdit->Editor(), Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(AEdit->Editor(), AValue);
  EXPECT_EQ(AEdit->Editor()->text(), AValue);
  QTest::keyClick(AEdit->Editor(), Qt::Key_Return);
  QTest::qWait(100);
}

inline void ClickWidget(QWidget* AWidget, QPoint AAt = {}) {
  ASSERT_NE(AWidget, nullptr);
  QTest::mouseClick(AWidget, Qt::LeftButton, {}, AAt.isNull() ? AWidget->rect().center() : AAt);
}

// A click of the right button at the widget's point as the window system delivers it to the
// widget's window, so that the context menu opens.
inline void RightClickWidget(QWidget* AWidget, QPoint AAt) {
  ASSERT_NE(AWidget, nullptr);
  QWidget* Window = AWidget->window();
  QTest::mouseClick(Window->windowHandle(), Qt::RightButton, {}, AWidget->mapTo(Window, AAt));
}

// Answers each modal dialog or box that opens with the next of the answers given; one opening
// when none is left is cancelled (Escape), as is one left open for ten seconds. Records what each
// one showed and saves its picture.
class TModalAnswers : public QObject {
public:
  using TAnswer = std::function<void(QWidget& ADialog)>;
  struct TSeen {
    std::string Class;
    std::string Title;
    std::string Text; // a message box's text
    QImage Image;
  };

  TModalAnswers() {
    FTimer.setInterval(40);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
    FTimer.start();
  }
  void Then(TAnswer AAnswer) { FAnswers.push_back(std::move(AAnswer)); }
  bool AllUsed() const { return FAnswers.empty(); }
  std::vector<TSeen> Seen;

private:
  void Poll() {
    QWidget* Modal = QApplication::activeModalWidget();
    if (Modal == nullptr || !Modal->isVisible()) return;
    if (Modal == FCurrent.data()) {
      // A dialog nobody answers must not hang the test run; one whose answer is still at work
      // (a long walk through a window) is left to it.
      if (!Running(Modal) && FOpenFor.elapsed() > 10000) {
        ADD_FAILURE() << "a dialog stayed open: " << Modal->windowTitle().toStdString();
        if (auto* Dialog = qobject_cast<QDialog*>(Modal)) Dialog->reject();
        else Modal->close();
      }
      return;
    }
    FCurrent = Modal;
    FOpenFor.start();
    // A dialog answered before, on top again after one that its answer opened has closed.
    if (Answered(Modal)) return;
    FAnswered.push_back(Modal);
    QTest::qWait(60); // let it paint once
    TSeen S;
    S.Class = Modal->metaObject()->className();
    S.Title = Modal->windowTitle().toStdString();
    if (auto* Box = qobject_cast<QMessageBox*>(Modal)) S.Text = Box->text().toStdString();
    S.Image = Modal->grab().toImage();
    Seen.push_back(S);
    // The answer runs from the event loop, not from this poll: a dialog it opens in turn (a
    // warning of the dialog itself) is then answered as well.
    QPointer<QWidget> Target(Modal);
    if (FAnswers.empty()) {
      QTimer::singleShot(0, this, [Target] {
        if (!Target.isNull()) QTest::keyClick(Target.data(), Qt::Key_Escape);
      });
      return;
    }
    TAnswer Answer = std::move(FAnswers.front());
    FAnswers.pop_front();
    QTimer::singleShot(0, this, [this, Target, Answer = std::move(Answer)] {
      if (Target.isNull()) return;
      FRunning.push_back(Target.data());
      Answer(*Target);
      FRunning.pop_back();
    });
  }
  // Still showing since its answer was given.
  bool Answered(QWidget* AModal) {
    std::erase_if(FAnswered, [](const QPointer<QWidget>& W) { return W.isNull() || !W->isVisible(); });
    for (const QPointer<QWidget>& W : FAnswered)
      if (W.data() == AModal) return true;
    return false;
  }
  bool Running(QWidget* AModal) const {
    for (QWidget* W : FRunning)
      if (W == AModal) return true;
    return false;
  }

  QTimer FTimer;
  std::deque<TAnswer> FAnswers;
  QPointer<QWidget> FCurrent;
  QElapsedTimer FOpenFor;
  std::vector<QPointer<QWidget>> FAnswered;
  std::vector<QWidget*> FRunning;
};

// Enters the full path (or names in the dialog's folder, typed) into the file dialog's name box
// and presses Return.
inline TModalAnswers::TAnswer TypeFileName(const std::string& APath, TNameEntry AEntry = TNameEntry::Pasted) {
  return [APath, AEntry](QWidget& ADialog) {
    if (!EnterFileName(ADialog, APath, AEntry)) QTest::keyClick(&ADialog, Qt::Key_Escape);
  };
}

// Clicks the button of that caption.
inline TModalAnswers::TAnswer PressButton(const QString& ACaption) {
  return [ACaption](QWidget& ADialog) {
    QAbstractButton* Button = DialogButton(ADialog, ACaption);
    if (Button == nullptr) {
      ADD_FAILURE() << "no button " << ACaption.toStdString() << " in " << ADialog.windowTitle().toStdString();
      QTest::keyClick(&ADialog, Qt::Key_Escape);
      return;
    }
    QTest::mouseClick(Button, Qt::LeftButton);
  };
}

// The print dialog sent to the PDF file (where the system has no printer the dialog prints to a
// file, and its name box takes the path), then "Print" pressed.
inline TModalAnswers::TAnswer PrintToFile(const std::string& APdf) {
  return [APdf](QWidget& ADialog) {
    auto* Output = ADialog.findChild<QLineEdit*>("filename");
    if (Output != nullptr && Output->isEnabled()) {
      QTest::mouseClick(Output, Qt::LeftButton);
      QTest::keyClick(Output, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Output, QString::fromStdString(APdf));
    }
    PressButton("Print")(ADialog);
  };
}

// The tool bar's button of the action, clicked (it must show).
inline void ClickToolBarAction(QToolBar* ABar, QAction* AAction) {
  QWidget* Button = ABar->widgetForAction(AAction);
  ASSERT_NE(Button, nullptr) << AAction->text().toStdString();
  ASSERT_TRUE(Button->isVisible()) << AAction->text().toStdString();
  QTest::mouseClick(Button, Qt::LeftButton);
  QTest::qWait(100);
}

// Opens the menu bar's menu of that caption with a click and clicks through the items (an item
// with a submenu opens it). Captions are compared without their mnemonic marks.
inline void ClickMenuPath(QMainWindow& AWindow, std::initializer_list<const char*> APath) {
  auto Plain = [](QString S) { return S.remove('&'); };
  QMenuBar* Bar = AWindow.menuBar();
  QWidget* Container = Bar;
  QList<QAction*> Items = Bar->actions();
  for (const char* Step : APath) {
    QAction* Item = nullptr;
    for (QAction* A : Items)
      if (Plain(A->text()) == Plain(Step)) Item = A;
    ASSERT_NE(Item, nullptr) << "no item " << Step;
    ASSERT_TRUE(Item->isEnabled()) << Step << " is disabled";
    const QRect Place = Container == Bar ? Bar->actionGeometry(Item) : static_cast<QMenu*>(Container)->actionGeometry(Item);
    QTest::mouseClick(Container, Qt::LeftButton, {}, Place.center());
    if (Item->menu() == nullptr) return;
    QMenu* Opened = Item->menu();
    EXPECT_TRUE(QTest::qWaitFor([Opened] { return Opened->isVisible(); }, 3000)) << Step << " did not open";
    QTest::qWait(30);
    Container = Opened;
    Items = Opened->actions();
  }
}

// File ▸ Save As... from the menu bar, its file dialog answered with the path.
inline void SaveAsFromMenu(TMainForm& AMain, TModalAnswers& AAnswers, const std::string& APath) {
  AAnswers.Then(TypeFileName(APath));
  AMain.Actions()->UpdateActions();
  ClickMenuPath(AMain, {"&File", "Save &As..."});
}

// A click on the ribbon's tab of that caption.
inline void ClickRibbonPage(TMainForm& AMain, const std::string& ACaption) {
  TZtToolbar* Bar = AMain.Toolbar();
  for (int I = 0; I < Bar->Pages().Count(); ++I) {
    if (Bar->Pages().GetName(I) != ACaption) continue;
    const TRect Tab = Bar->GetTabRect(I);
    QTest::mouseClick(Bar, Qt::LeftButton, {}, QPoint((Tab.Left + Tab.Right) / 2, (Tab.Top + Tab.Bottom) / 2));
    QTest::qWait(50);
    EXPECT_EQ(Bar->PageIndex(), I) << "the page " << ACaption << " shows";
    return;
  }
  ADD_FAILURE() << "no ribbon page " << ACaption;
}

// The ribbon button of the action on the page that shows, clicked on its upper part (the action
// of a split button).
inline void ClickRibbonAction(TMainForm& AMain, const char* AAction) {
  TZtToolbar* Bar = AMain.Toolbar();
  QAction* Action = AMain.Actions()->Action(AAction);
  ASSERT_NE(Action, nullptr) << AAction;
  for (QWidget* Child : Bar->findChildren<QWidget*>()) {
    auto* Button = dynamic_cast<TZtToolbarButton*>(Child);
    if (Button == nullptr || Button->Action() != Action || !Button->isVisible()) continue;
    if (Button->ToolbarGroup() == nullptr || Button->ToolbarGroup()->ToolbarPage() != Bar->ActivePage()) continue;
    QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(Button->width() / 2, 6));
    return;
  }
  ADD_FAILURE() << "no button of " << AAction << " on the ribbon's page";
}

// The button of the action on a window's own tool bar, clicked.
inline void ClickToolbarAction(TZtToolbar& ABar, QAction* AAction) {
  for (QWidget* Child : ABar.findChildren<QWidget*>()) {
    auto* Button = dynamic_cast<TZtToolbarButton*>(Child);
    if (Button == nullptr || Button->Action() != AAction) continue;
    QTest::mouseClick(Button, Qt::LeftButton, {}, Button->rect().center());
    QTest::qWait(50);
    return;
  }
  ADD_FAILURE() << "no button of " << AAction->text().toStdString();
}

// The drop-down of the ribbon button whose menu is AMenuName, on the page that shows, opened by a
// click (on the lower edge, its drop-down part, for a split button: ASplit); then its item of the
// action clicked (the action must be enabled).
inline void ClickRibbonMenuAction(TMainForm& AMain, const char* AMenuName, const char* AAction,
                                  bool ASplit = false) {
  TZtToolbarButton* Owner = nullptr;
  for (QWidget* Child : AMain.Toolbar()->findChildren<QWidget*>()) {
    auto* Button = dynamic_cast<TZtToolbarButton*>(Child);
    if (Button != nullptr && Button->isVisible() && Button->DropDownMenu() != nullptr &&
        Button->DropDownMenu()->objectName() == AMenuName)
      Owner = Button;
  }
  ASSERT_NE(Owner, nullptr) << "no ribbon button with the menu " << AMenuName;
  QTest::mouseClick(Owner, Qt::LeftButton, {},
                    ASplit ? QPoint(Owner->width() / 2, Owner->height() - 5) : Owner->rect().center());
  QMenu* Menu = Owner->DropDownMenu();
  ASSERT_TRUE(QTest::qWaitFor([Menu] { return Menu->isVisible(); }, 3000)) << AMenuName << " opens";
  QAction* Item = AMain.Actions()->Action(AAction);
  ASSERT_NE(Item, nullptr) << AAction;
  EXPECT_TRUE(Item->isEnabled()) << AAction;
  QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
}

// The tab of that caption, clicked.
inline void ClickTabCaption(QTabWidget& APages, const QString& ACaption) {
  QTabBar* Bar = APages.tabBar();
  for (int I = 0; I < Bar->count(); ++I)
    if (Bar->tabText(I) == ACaption) {
      QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(I).center());
      QTest::qWait(60);
      return;
    }
  ADD_FAILURE() << "no tab " << ACaption.toStdString();
}

// Ribbon ▸ Curves ▸ Box: the creator's frame opens in the Attributes window; its "Create Box"
// button, or nullptr.
inline QPushButton* OpenBoxCreator(TMainForm& AMain) {
  AMain.Actions()->UpdateActions();
  ClickRibbonPage(AMain, "Curves");
  ClickRibbonAction(AMain, "CreateBoxAction");
  QTest::qWait(150);
  return ShownAttributesPanel<QPushButton>("CreateButton");
}

// The Entities window switched to its tree with a click on its list/tree button; the tree once it
// shows its classes, the first one opened. nullptr when it does not show.
inline QTreeWidget* ShowEntitiesTree() {
  TSelectionForm* Entities = GetSelectionForm();
  if (Entities == nullptr) return nullptr;
  ClickWidget(Entities->findChild<QWidget*>("ToolButton10"));
  auto* Tree = Entities->findChild<QTreeWidget*>("SelectionTreeView1");
  if (Tree == nullptr || !QTest::qWaitFor([Tree] { return Tree->isVisible() && Tree->topLevelItemCount() > 0; }, 2000))
    return nullptr;
  Tree->expandItem(Tree->topLevelItem(0));
  QTest::qWait(50);
  return Tree;
}

// The Entities window switched to its list when it shows the tree; a click on the row whose name
// starts with the first text, then a Ctrl+click on each other one's. False when the list or a row
// is not there.
inline bool SelectInEntitiesList(std::initializer_list<QString> AStarts) {
  TSelectionForm* Entities = GetSelectionForm();
  if (Entities == nullptr) return false;
  auto* List = Entities->findChild<QTableView*>("SelectionListView1");
  if (List == nullptr) return false;
  if (!List->isVisible()) ClickWidget(Entities->findChild<QWidget*>("ToolButton10"));
  if (!QTest::qWaitFor([List] { return List->isVisible(); }, 2000)) return false;
  bool First = true;
  for (const QString& Start : AStarts) {
    QModelIndex Row;
    for (int R = 0; R < List->model()->rowCount() && !Row.isValid(); ++R)
      if (List->model()->index(R, 0).data().toString().startsWith(Start)) Row = List->model()->index(R, 0);
    if (!Row.isValid()) return false;
    QTest::mouseClick(List->viewport(), Qt::LeftButton, First ? Qt::NoModifier : Qt::ControlModifier,
                      List->visualRect(Row).center());
    QTest::qWait(200);
    First = false;
  }
  return true;
}

// The Entities tree's item whose text starts with the text, under any class node.
inline QTreeWidgetItem* FindEntityItem(QTreeWidget* ATree, const QString& AStart) {
  for (int I = 0; I < ATree->topLevelItemCount(); ++I) {
    QTreeWidgetItem* Class = ATree->topLevelItem(I);
    ATree->expandItem(Class);
    for (int C = 0; C < Class->childCount(); ++C)
      if (Class->child(C)->text(0).startsWith(AStart)) return Class->child(C);
  }
  return nullptr;
}

// Clicks the entity in the Entities tree (the selection cleared first); its side panel of that
// class and object name once the Attributes window shows it, the window made AWidth wide. nullptr
// on the way when something does not show.
template <class TFrame>
TFrame* PickEntityFrame(TMainForm& AMain, TGeometryList& ADocument, const QString& AStart, const char* AFrameName,
                        int AWidth) {
  ADocument.SelectNone();
  // The Entities window shows its tree after the first switch; its button would switch it back.
  TSelectionForm* Entities = GetSelectionForm();
  if (Entities == nullptr) return nullptr;
  QTreeWidget* Tree = Entities->findChild<QTreeWidget*>("SelectionTreeView1");
  if (Tree == nullptr || !Tree->isVisible()) Tree = ShowEntitiesTree();
  if (Tree == nullptr) return nullptr;
  QTreeWidgetItem* Item = FindEntityItem(Tree, AStart);
  if (Item == nullptr) return nullptr;
  Tree->scrollToItem(Item);
  ClickWidget(Tree->viewport(), Tree->visualItemRect(Item).center());
  QTest::qWait(200);
  AMain.Actions()->UpdateActions();
  auto* Frame = ShownAttributesPanel<TFrame>(AFrameName);
  if (Frame == nullptr) return nullptr;
  TEntityForm* Attributes = GetEntityForm();
  AMain.resizeDocks({Attributes}, {760}, Qt::Vertical);
  AMain.resizeDocks({Attributes}, {AWidth}, Qt::Horizontal);
  QTest::qWait(150);
  return Frame;
}

// Shows the main window at the size, active, with the idle update run.
inline void ShowMainWindow(TMainForm& AMain, QSize ASize = QSize(1200, 860)) {
  AMain.resize(ASize);
  AMain.show();
  AMain.raise();
  AMain.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&AMain, 5000));
  EXPECT_TRUE(QTest::qWaitForWindowActive(&AMain, 5000));
  AMain.Actions()->UpdateActions();
  QTest::qWait(100);
}

// The program's start: the shown main window opens its first document window as the command
// line asks (an empty one when no file is named), and the idle update runs.
inline TViewform* StartShell(TMainForm& AMain, const std::string& ADocument = {},
                             QSize ASize = QSize(1200, 860)) {
  ShowMainWindow(AMain, ASize);
  TStartPlan Plan;
  if (ADocument.empty())
    Plan.EmptyDocument = true;
  else
    Plan.Document = ADocument;
  TViewform* Form = OpenFirstDocument(AMain, Plan);
  AMain.Actions()->UpdateActions();
  QTest::qWait(200);
  return Form;
}

// A key pressed on the main window as the window system delivers it: to the focus widget, with
// the window's shortcuts.
inline void PressKey(QWidget& AWindow, Qt::Key AKey, Qt::KeyboardModifiers AModifiers = {}) {
  AWindow.activateWindow();
  (void)QTest::qWaitForWindowActive(&AWindow, 2000);
  QTest::keyClick(AWindow.windowHandle(), AKey, AModifiers);
  QTest::qWait(30);
}

} // namespace hulvane::testing
