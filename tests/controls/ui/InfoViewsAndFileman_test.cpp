/*
 * Runs the info views and the file manager against real Qt widgets. PopulateTreeView and
 * PopulateListBox reach a QTreeWidget and a QListWidget through small adapters, and a second pass
 * over the tree must keep the nodes that are still wanted. The file manager is given its menus,
 * names and handlers first, then Loaded(), and only then file names, which fill the menus.
 * Autosave runs on a fake timer that the test advances by hand, so its long waits cost no real
 * time.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "controls/FilemanFixture.h"
#include "controls/ui/Fileman.h"
#include "controls/ui/ZtInfoViews.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::SaveScreen;
using testing::ShowWidget;

TEST(InfoViewsWindow, TheTreeShowsOneNodePerObjectWithItsMessages) {
  // Only the addresses of these integers matter: they serve as the identities of the objects and
  // messages.
  int Hull = 0, Deck = 0, Gap = 0, Kink = 0, Edge = 0;
  std::vector<TInfoTreeEntry> Entries{{"Hull", &Hull, {{"Gap at stem", &Gap}, {"Kink at keel", &Kink}}},
                                      {"Deck", &Deck, {{"Open edge", &Edge}}}};
  QTreeWidget Tree;
  Tree.setHeaderHidden(true);
  TQtInfoTreeView View(Tree);
  PopulateTreeView(View, Entries);
  ASSERT_EQ(Tree.topLevelItemCount(), 2);
  EXPECT_EQ(Tree.topLevelItem(0)->childCount(), 2);
  EXPECT_TRUE(Tree.topLevelItem(0)->isExpanded());
  // A node carries the pointer from its entry, which leads from a clicked message back to what it
  // is about.
  EXPECT_EQ(InfoTreeItemData(*Tree.topLevelItem(0)->child(1)), &Kink);
  const QImage Image = ShowWidget(Tree, QSize(240, 160));
  SaveScreen(Image, "InfoTreeView");
  EXPECT_GT(testing::CountPixelsNear(Image, QRect(0, 0, 240, 100), Tree.palette().color(QPalette::Text), 60), 40);

  // The hull's messages were cleared: its node goes, the deck's stays (same item).
  QTreeWidgetItem* DeckNode = Tree.topLevelItem(1);
  Entries.erase(Entries.begin());
  PopulateTreeView(View, Entries);
  ASSERT_EQ(Tree.topLevelItemCount(), 1);
  // Compares item addresses, because a tree that was emptied and refilled would pass the count
  // check as well.
  EXPECT_EQ(Tree.topLevelItem(0), DeckNode);

  QListWidget List;
  TQtInfoListBox Lines(List);
  // A leftover line that PopulateListBox must remove; if it only appended, the count would be 3.
  List.addItem("old");
  PopulateListBox(Lines, {"Deck", " Open edge"});
  ASSERT_EQ(List.count(), 2);
  EXPECT_EQ(List.item(1)->text(), " Open edge");
  // With updates left off after the fill, the list would no longer repaint.
  EXPECT_TRUE(List.updatesEnabled());
}

// Adds nothing to the base fixture except a suite name of its own.
class FileManagerWindow : public testing::FileManagerTest {};

TEST_F(FileManagerWindow, RecentFilesFillTheMenusAndOpenWhenClicked) {
  QMenu FileMenu;
  FileMenu.addAction("&New");
  FileMenu.addAction("&Open...");
  // The "MRU" item marks where the recent files go; it is hidden itself, so it does not appear in
  // the visible items below.
  FileMenu.addAction("MRU");
  FileMenu.addSeparator();
  FileMenu.addAction("E&xit");
  QMenu Popup;
  Popup.addAction("MRU");
  TFileManager Manager;
  Manager.SetMRUMenu(&FileMenu);
  Manager.SetPopUpMRUMenu(&Popup);
  Manager.SetUnSavedName("untitled.geo");
  Manager.SetRegistryKey("GeoFiles");
  std::vector<std::string> Opened;
  Manager.OnMRUOpenFile = [&](TCustomFileManager*, const std::string& F) { Opened.push_back(F); };
  Manager.Loaded();
  const std::string Hull = MakeFile("Hull.geo"), Deck = MakeFile("R&D deck.geo");
  Manager.SetFileName(Hull);
  Manager.SetFileName(Deck);

  std::vector<std::string> Shown;
  for (QAction* Item : FileMenu.actions())
    if (Item->isVisible()) Shown.push_back(Item->isSeparator() ? "-" : Item->text().toStdString());
  // The newest file comes first, so the deck is 1 and the hull 2. Qt reads a single & in a menu
  // text as the mnemonic mark, so the one in "R&D" must be doubled to be shown.
  EXPECT_EQ(Shown, (std::vector<std::string>{"&New", "&Open...", "-", "&1 " + PathOf("R&&D deck.geo"), "&2 " + Hull,
                                             "-", "E&xit"}));
  ASSERT_EQ(Popup.actions().size(), 3); // the hidden mark, then the files without a separator
  const QImage Image = ShowWidget(FileMenu);
  SaveScreen(Image, "RecentFilesMenu");
  EXPECT_GT(testing::CountPixelsNear(Image, Image.rect(), FileMenu.palette().color(QPalette::Text), 60), 100);
  FileMenu.hide();

  // Index 0 is the hidden mark and 1 the deck, so 2 is the hull. The handler receives the plain
  // path, without the "&2 " of the menu text.
  Popup.actions().at(2)->trigger();
  EXPECT_EQ(Opened, std::vector<std::string>{Hull});
  Manager.SetMRUMenu(nullptr);
  Manager.SetPopUpMRUMenu(nullptr);
}

TEST_F(FileManagerWindow, InputWhileAnAutosaveWaitsRestartsItsCountdown) {
  TFileManager Manager;
  auto Owned = std::make_unique<testing::TFakeAutosaveTimer>();
  // Ownership moves to the manager on the next line, so this raw pointer is the test's only way to
  // drive the timer afterwards.
  testing::TFakeAutosaveTimer* Timer = Owned.get();
  Manager.SetAutosaveTimer(std::move(Owned));
  Manager.OnSaveFile = [](TCustomFileManager*, const std::string&) {};
  Manager.SetEnableRegistryAccess(false);
  Manager.Loaded();
  Manager.SetAutoSaveEnabled(true);
  Manager.SetFileName(MakeFile("Hull.geo"));
  Manager.SetModified(true);
  // One advance of 600000 makes the autosave pending; the input that follows acts on the countdown
  // of this state.
  Timer->Advance(600000);
  ASSERT_EQ(Manager.AutosaveState(), asSavePending);
  QWidget Target;
  Timer->Advance(2000);
  QKeyEvent Key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  // Target has no link to the manager, so the input must be noticed application-wide. The 2000
  // already counted drop back to 0.
  QApplication::sendEvent(&Target, &Key);
  EXPECT_EQ(Timer->Elapsed, 0);
  Timer->Advance(2000);
  QTest::mousePress(&Target, Qt::LeftButton);
  // A held button stops the countdown altogether, so no save can fall into the middle of a drag;
  // the release starts it again.
  EXPECT_FALSE(Timer->Enabled());
  QTest::mouseRelease(&Target, Qt::LeftButton);
  EXPECT_TRUE(Timer->Enabled());
  Timer->Advance(3000);
  EXPECT_TRUE(Manager.RequestAutosave());
}

} // namespace
} // namespace hulvane
