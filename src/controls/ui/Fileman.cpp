/*
 * Connects the display-free file manager to Qt. A repeating QTimer drives the autosave, and an
 * application-wide event filter, installed and removed through the quiet watch hook, reports input
 * to QuietWatchEvent. The recent files reach each menu through TQtRecentFilesMenu, which keeps an
 * item's tag in its action's data; a click turns that tag back into a file index.
 */
#include "controls/ui/Fileman.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace hulvane {

namespace {

class TQtAutosaveTimer : public IAutosaveTimer {
public:
  TQtAutosaveTimer() {
    FTimer.setSingleShot(false);
    // OnTimer is looked up at each tick, so it may be set or replaced after construction. The
    // timer is a member, so the connection that captures this ends with it.
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (OnTimer) OnTimer();
    });
  }
  void SetInterval(int Milliseconds) override { FTimer.setInterval(Milliseconds); }
  void SetEnabled(bool Value) override {
    // Starting a running QTimer would begin its interval anew; the test keeps a repeated enable
    // from putting off the next tick.
    if (Value && !FTimer.isActive()) FTimer.start();
    else if (!Value) FTimer.stop();
  }
  bool Enabled() const override { return FTimer.isActive(); }

private:
  QTimer FTimer;
};

// Watches the application's input while autosaves wait for the user to pause.
class TQuietWatchFilter : public QObject {
public:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      // A right press is reported as qwButtonUp, not as qwButtonDown. Presses of other extra
      // buttons are not reported, though the release of any button is.
      const auto Button = static_cast<QMouseEvent*>(Event)->button();
      if (Button == Qt::LeftButton || Button == Qt::MiddleButton) QuietWatchEvent(qwButtonDown);
      else if (Button == Qt::RightButton) QuietWatchEvent(qwButtonUp);
      break;
    }
    case QEvent::MouseButtonRelease: QuietWatchEvent(qwButtonUp); break;
    case QEvent::Wheel: QuietWatchEvent(qwWheel); break;
    case QEvent::KeyPress: QuietWatchEvent(qwKey); break;
    default: break;
    }
    // The base filter returns false, so the watch only observes and every event still reaches its
    // target.
    return QObject::eventFilter(Watched, Event);
  }
};

// The QPointer becomes null when the filter is deleted, which is how InstallQuietWatch knows that
// it may install a new one.
QPointer<TQuietWatchFilter>& QuietWatchFilter() {
  static QPointer<TQuietWatchFilter> Filter;
  return Filter;
}

// Repeated calls are harmless: a second install finds the filter in place, and a removal without
// one does nothing. Without an application object nothing is installed. Deleting the filter also
// takes it off the application.
void InstallQuietWatch(bool Install) {
  QPointer<TQuietWatchFilter>& Filter = QuietWatchFilter();
  if (Install && !Filter && QCoreApplication::instance() != nullptr) {
    Filter = new TQuietWatchFilter;
    QCoreApplication::instance()->installEventFilter(Filter);
  } else if (!Install && Filter) {
    delete Filter.data();
  }
}

} // namespace

TFileManager::TFileManager(QObject* AOwner) : QObject(AOwner) { SetQuietWatchHook(InstallQuietWatch); }

TFileManager::~TFileManager() = default;

std::unique_ptr<IAutosaveTimer> TFileManager::CreateAutosaveTimer() { return std::make_unique<TQtAutosaveTimer>(); }

void UseQtAutosaveTimer(TCustomFileManager& AManager) {
  SetQuietWatchHook(InstallQuietWatch);
  AManager.SetAutosaveTimer(std::make_unique<TQtAutosaveTimer>());
  AManager.SetAutoSaveEnabled(AManager.AutoSaveEnabled());
}

void TFileManager::UpdateMRUMenus() {
  TCustomFileManager::UpdateMRUMenus();
  if (FMRUMenu) UpdateMenu(*FMRUMenu);
  if (FPopUpMRUMenu) UpdateMenu(*FPopUpMRUMenu);
}

void TFileManager::UpdateMenu(QMenu& AMenu) {
  TQtRecentFilesMenu Menu(AMenu);
  // Must be set before UpdateRecentFilesMenu runs, because Insert calls it while the items are
  // made. The tag is read at the click and not captured here, so an item that SetItem has given
  // another file opens the new one.
  Menu.OnCreated = [this](QAction* AItem) {
    QObject::connect(AItem, &QAction::triggered, this, [this, AItem] {
      OpenRecentFile(RecentFileIndex(AItem->data().toInt()));
    });
  };
  UpdateRecentFilesMenu(Menu, Files());
}

int TQtRecentFilesMenu::Count() const { return static_cast<int>(FMenu.actions().size()); }

std::string TQtRecentFilesMenu::Caption(int Index) const {
  QAction* Item = FMenu.actions().at(Index);
  // Gives separators the same "-" that Insert turns into a separator, so captions read back as
  // they were inserted.
  return Item->isSeparator() ? std::string("-") : Item->text().toStdString();
}

int TQtRecentFilesMenu::Tag(int Index) const { return FMenu.actions().at(Index)->data().toInt(); }

void TQtRecentFilesMenu::SetVisible(int Index, bool Visible) { FMenu.actions().at(Index)->setVisible(Visible); }

void TQtRecentFilesMenu::Insert(int Index, const std::string& Caption, int Tag) {
  const bool Separator = Caption == "-";
  auto* Item = new QAction(Separator ? QString() : QString::fromStdString(Caption), &FMenu);
  Item->setSeparator(Separator);
  Item->setData(Tag);
  const QList<QAction*> Items = FMenu.actions();
  // An index at or past the end passes null, which makes Qt append: index 5 in a menu of 5 actions
  // adds a sixth.
  FMenu.insertAction(Index < Items.size() ? Items.at(Index) : nullptr, Item);
  if (!Item->isSeparator() && OnCreated) OnCreated(Item);
}

void TQtRecentFilesMenu::SetItem(int Index, const std::string& Caption, int Tag) {
  QAction* Item = FMenu.actions().at(Index);
  Item->setText(QString::fromStdString(Caption));
  Item->setData(Tag);
}

} // namespace hulvane
