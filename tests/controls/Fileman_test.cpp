#include "controls/Fileman.h"

#include <gtest/gtest.h>

#include "controls/FilemanFixture.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// A menu of plain items.
struct TFakeRecentMenu : IRecentFilesMenu {
  struct Item {
    std::string Caption;
    int Tag = 0;
    bool Visible = true;
  };
  std::vector<Item> Items;
  int Count() const override { return static_cast<int>(Items.size()); }
  std::string Caption(int I) const override { return Items[I].Caption; }
  int Tag(int I) const override { return Items[I].Tag; }
  void SetVisible(int I, bool V) override { Items[I].Visible = V; }
  void Insert(int I, const std::string& C, int T) override { Items.insert(Items.begin() + I, Item{C, T, true}); }
  void SetItem(int I, const std::string& C, int T) override { Items[I].Caption = C, Items[I].Tag = T; }
  std::vector<std::string> Shown() const {
    std::vector<std::string> Result;
    for (const Item& I : Items)
      if (I.Visible) Result.push_back(I.Caption);
    return Result;
  }
};

// A document manager as the document window sets it up, with a clock-driven timer.
struct TTestDocumentManager {
  TCustomFileManager Manager;
  TFakeAutosaveTimer* Timer;
  std::vector<std::string> Opened, Saved;
  TTestDocumentManager(TApplicationSettings* Store = nullptr) {
    Manager.SetSettings(Store);
    Manager.SetRegistryKey("GeoFiles");
    Manager.SetUnSavedName("untitled.geo");
    Manager.SetFileName("untitled.geo");
    Manager.SaveDialog = TFileDialogOptions{};
    Manager.OpenDialog = TFileDialogOptions{};
    Manager.OnOpenFile = [this](TCustomFileManager*, const std::string& F) { Opened.push_back(F); };
    Manager.OnSaveFile = [this](TCustomFileManager*, const std::string& F) {
      Saved.push_back(F);
      std::ofstream(F) << "saved";
    };
    Manager.OnAutoSaveFile = [](TCustomFileManager*, const std::string& F) { std::ofstream(F) << "copy"; };
    auto T = std::make_unique<TFakeAutosaveTimer>();
    Timer = T.get();
    Manager.SetAutosaveTimer(std::move(T));
    Manager.Loaded();
    Manager.SetAutoSaveEnabled(true);
  }
};

} // namespace

TEST_F(FileManagerTest, RecentFilesKeepFiveMostRecentFirstInTheSettings) {
  TApplicationSettings Store(PathOf("user.settings"));
  TFileUnitList Files;
  Files.Settings = &Store;
  std::vector<std::string> Names;
  for (int I = 1; I <= 6; ++I) Names.push_back(MakeFile("Hull" + std::to_string(I) + ".geo"));
  for (int I = 0; I < 5; ++I) Files.AddFileName(Names[I], "GeoFiles", true);
  Files.AddFileName(Names[5], "GeoFiles", true); // a sixth drops the oldest
  ASSERT_EQ(Files.Count(), 5);
  EXPECT_EQ(Files.First()->FileName, Names[5]);
  EXPECT_EQ(Files.Last()->FileName, Names[1]);
  Files.AddFileName(Names[3], "GeoFiles", true); // the third is listed: it moves to the front
  ASSERT_EQ(Files.Count(), 5);
  const std::vector<std::string> Expected{Names[3], Names[5], Names[4], Names[2], Names[1]};
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Files.GetFile(I)->FileName, Expected[I]);

  EXPECT_EQ(Store.ReadInteger("GeoFiles", "NumberOfFiles", 0), 5);
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Store.ReadString("GeoFiles", "File" + std::to_string(I), ""), Expected[I]);

  // Without registry access nothing is written.
  Files.AddFileName(Names[0], "GeoFiles", false);
  EXPECT_EQ(Store.ReadString("GeoFiles", "File0", ""), Names[3]);

  // A file that vanished is gone the next time the list is read; an absurd count reads nothing
  // beyond what the group holds.
  std::filesystem::remove(Names[5]);
  Store.WriteInteger("GeoFiles", "NumberOfFiles", 2000000000);
  TFileUnitList Loaded;
  Loaded.Settings = &Store;
  Loaded.LoadFiles("GeoFiles");
  ASSERT_EQ(Loaded.Count(), 4);
  EXPECT_EQ(Loaded.GetFile(1)->FileName, Names[4]);
}

TEST(FileManagerMenus, RecentItemsAreNumberedTaggedAndShowAmpersandsLiterally) {
  EXPECT_EQ(RecentFileCaption(0, "/ships/A&B.geo"), "&1 /ships/A&&B.geo");
  EXPECT_EQ(RecentFileCaption(4, "x"), "&5 x");
  EXPECT_EQ(RecentFileTag(3), 0xFF03);
  EXPECT_TRUE(IsRecentFileTag(0xFF03));
  EXPECT_FALSE(IsRecentFileTag(0x0103));
  EXPECT_EQ(RecentFileIndex(0xFF03), 3);
}

TEST_F(FileManagerTest, RecentMenusGetOneItemPerFileAfterTheMarkAndHideWhatIsBeyondTheList) {
  TFileUnitList Files;
  Files.FileExists = [](const std::string&) { return true; };
  TFakeRecentMenu Menu;
  Menu.Items = {{"&New"}, {"&Open"}, {"MRU list"}, {"E&xit"}};
  UpdateRecentFilesMenu(Menu, Files); // no files: the mark is hidden, nothing added
  EXPECT_EQ(Menu.Shown(), (std::vector<std::string>{"&New", "&Open", "E&xit"}));

  Files.AddFileName("/a/One.geo", "", false);
  Files.AddFileName("/a/Two.geo", "", false);
  UpdateRecentFilesMenu(Menu, Files);
  EXPECT_EQ(Menu.Shown(), (std::vector<std::string>{"&New", "&Open", "-", "&1 /a/Two.geo", "&2 /a/One.geo", "E&xit"}));
  EXPECT_EQ(Menu.Items[4].Tag, 0xFF00);
  EXPECT_EQ(Menu.Items[5].Tag, 0xFF01);

  Files.AddFileName("/a/Three.geo", "", false); // one more item, no second separator
  UpdateRecentFilesMenu(Menu, Files);
  EXPECT_EQ(Menu.Shown(), (std::vector<std::string>{"&New", "&Open", "-", "&1 /a/Three.geo", "&2 /a/Two.geo",
                                                    "&3 /a/One.geo", "E&xit"}));

  TFileUnitList Shorter;
  Shorter.AddFileName("/a/One.geo", "", false);
  UpdateRecentFilesMenu(Menu, Shorter);
  EXPECT_EQ(Menu.Shown(), (std::vector<std::string>{"&New", "&Open", "-", "&1 /a/One.geo", "E&xit"}));
}

TEST_F(FileManagerTest, AVanishedRecentFileLeavesTheMenuAtTheNextRebuild) {
  TApplicationSettings Store(PathOf("user.settings"));
  TTestDocumentManager Doc(&Store);
  const std::string A = MakeFile("A.geo"), B = MakeFile("B.geo");
  Doc.Manager.Open(A);
  Doc.Manager.Open(B);
  EXPECT_EQ(Doc.Manager.Files().Count(), 2);
  EXPECT_TRUE(Doc.Manager.MRUAvailiable());
  std::filesystem::remove(A);
  Doc.Manager.UpdateMRUMenus();
  ASSERT_EQ(Doc.Manager.Files().Count(), 1);
  EXPECT_EQ(Doc.Manager.Files().First()->FileName, B);
}

TEST_F(FileManagerTest, IncrementalNamesCountUpUntilAFreeOne) {
  const auto Exists = [](const std::string& F) { return FileManagerFileExists(F); };
  const std::string Hull = MakeFile("Hull.geo");
  EXPECT_EQ(NextIncrementalFileName(Hull, Exists), PathOf("Hull1.geo"));
  MakeFile("Hull1.geo");
  EXPECT_EQ(NextIncrementalFileName(Hull, Exists), PathOf("Hull2.geo"));
  EXPECT_EQ(NextIncrementalFileName(PathOf("Hull09.geo"), Exists), PathOf("Hull10.geo"));

  TTestDocumentManager Doc;
  Doc.Manager.Open(Hull);
  Doc.Manager.SetModified(true);
  Doc.Manager.SaveIncrementalFileName();
  EXPECT_EQ(Doc.Saved, std::vector<std::string>{PathOf("Hull2.geo")});
  EXPECT_EQ(Doc.Manager.FileName(), PathOf("Hull2.geo"));
  EXPECT_FALSE(Doc.Manager.Modified());
}

TEST_F(FileManagerTest, IncrementalSaveFailsWhenEveryNumberedNameIsTaken) {
  EXPECT_FALSE(NextIncrementalFileName("/x/Hull.geo", [](const std::string&) { return true; }));
  TTestDocumentManager Doc;
  const std::string Hull = MakeFile("Hull.geo");
  Doc.Manager.Open(Hull);
  Doc.Manager.SetModified(true);
  Doc.Manager.FileExists = [](const std::string&) { return true; };
  EXPECT_THROW(
      {
        try {
          Doc.Manager.SaveIncrementalFileName();
        } catch (const Exception& E) {
          EXPECT_EQ(std::string(E.what()), "No free numbered file name after Hull.geo: 250 numbered files exist already");
          throw;
        }
      },
      Exception);
  EXPECT_TRUE(Doc.Saved.empty());
  EXPECT_EQ(Doc.Manager.FileName(), Hull);
  EXPECT_TRUE(Doc.Manager.Modified());
}

TEST_F(FileManagerTest, AnUntitledDocumentNeverStartsTheAutosaveTimer) {
  TConsoleLines Console;
  TTestDocumentManager Doc;
  EXPECT_EQ(Doc.Manager.AutosaveState(), asReady);
  Doc.Manager.SetModified(true);
  EXPECT_FALSE(Doc.Timer->Enabled());
  EXPECT_TRUE(Console.Lines.empty());
  // Saving an untitled document asks for a name.
  Doc.Manager.Save();
  EXPECT_EQ(Services.SaveDialogs, 1);
  EXPECT_TRUE(Doc.Manager.Modified()); // the dialog was cancelled
}

TEST_F(FileManagerTest, AutosaveWaitsForTheIntervalAndThenForQuiet) {
  const std::string Hull = MakeFile("Hull.geo");
  TTestDocumentManager Doc;
  int Hooked = 0;
  SetQuietWatchHook([&](bool Install) { Hooked += Install ? 1 : -1; });
  Doc.Manager.Open(Hull);
  TConsoleLines Console;
  Doc.Manager.SetModified(true);
  EXPECT_EQ(Doc.Manager.AutosaveState(), asTiming);
  EXPECT_EQ(Console.Lines, std::vector<std::string>{"Autosave Timer Started (10 min)"});
  EXPECT_EQ(Doc.Timer->Interval, 600000);

  Doc.Timer->Advance(600000);
  EXPECT_EQ(Doc.Manager.AutosaveState(), asSavePending);
  EXPECT_EQ(Console.Lines.back(), "Auto save pending for " + Hull + ", waiting for quiet UI activity");
  EXPECT_EQ(Doc.Timer->Interval, 3000);
  EXPECT_EQ(QuietWatchCount(), 1);
  EXPECT_EQ(Hooked, 1);

  // A key every second keeps the request away; a press stops the countdown until the release.
  for (int I = 0; I < 10; ++I) {
    Doc.Timer->Advance(1000);
    QuietWatchEvent(qwKey);
  }
  QuietWatchEvent(qwButtonDown);
  Doc.Timer->Advance(10000);
  EXPECT_EQ(Doc.Manager.AutosaveState(), asSavePending);
  EXPECT_FALSE(Doc.Manager.RequestAutosave());
  QuietWatchEvent(qwButtonUp);
  Doc.Timer->Advance(2999);
  EXPECT_EQ(Doc.Manager.AutosaveState(), asSavePending);
  Doc.Timer->Advance(1);
  EXPECT_EQ(Doc.Manager.AutosaveState(), asSaveRequested);
  EXPECT_EQ(Console.Lines.back(), "Auto save requested for " + Hull + ", timer stopped...");
  EXPECT_FALSE(Doc.Timer->Enabled());
  EXPECT_EQ(QuietWatchCount(), 0);
  EXPECT_EQ(Hooked, 0);
  EXPECT_TRUE(Doc.Manager.RequestAutosave());

  Doc.Manager.Autosave();
  EXPECT_EQ(Console.Lines.back(), "Auto saving " + Hull + "...");
  EXPECT_TRUE(FileManagerFileExists(Hull + ".autosave"));
  EXPECT_EQ(Doc.Manager.AutosaveState(), asReady);
  SetQuietWatchHook(nullptr);
}

TEST_F(FileManagerTest, SavingWhileTheAutosaveIsPendingCancelsIt) {
  const std::string Hull = MakeFile("Hull.geo");
  TTestDocumentManager Doc;
  Doc.Manager.Open(Hull);
  Doc.Manager.SetModified(true);
  Doc.Timer->Advance(600000);
  ASSERT_EQ(Doc.Manager.AutosaveState(), asSavePending);
  TConsoleLines Console;
  Doc.Manager.Save();
  EXPECT_EQ(Doc.Manager.AutosaveState(), asReady);
  EXPECT_EQ(Console.Lines, std::vector<std::string>{"Autosave Timer Stopped"});
  EXPECT_EQ(QuietWatchCount(), 0);
  Doc.Timer->Advance(10000);
  EXPECT_FALSE(Doc.Manager.RequestAutosave());
  EXPECT_FALSE(FileManagerFileExists(Hull + ".autosave"));
}

TEST_F(FileManagerTest, OpeningWithAnAutosaveCopyOffersIt) {
  const std::string Hull = MakeFile("Hull.geo");
  MakeFile("Hull.geo.autosave");
  TTestDocumentManager Doc;
  TConsoleLines Console;
  Services.QueuedAnswers = {mrYes};
  Doc.Manager.Open(Hull);
  EXPECT_EQ(Services.Messages.back(), "Previous auto-save file found for Hull.geo do you want to load the backup file?");
  EXPECT_EQ(Doc.Opened, std::vector<std::string>{Hull + ".autosave"});
  EXPECT_EQ(Doc.Manager.FileName(), Hull);
  EXPECT_TRUE(Doc.Manager.Modified());
  EXPECT_EQ(Doc.Manager.AutosaveState(), asReady);
  EXPECT_FALSE(Doc.Timer->Enabled());

  // No: the file itself, unmodified. Cancel: nothing happens.
  Services.QueuedAnswers = {mrNo, mrCancel};
  Doc.Manager.SetModified(false);
  Doc.Manager.Open(Hull);
  EXPECT_EQ(Doc.Opened.back(), Hull);
  EXPECT_FALSE(Doc.Manager.Modified());
  Doc.Manager.Open(Hull);
  EXPECT_EQ(Doc.Opened.size(), 2u);
}

TEST_F(FileManagerTest, AModifiedDocumentIsReplacedOrClosedOnlyAfterTheUserAgreed) {
  const std::string Hull = MakeFile("Hull.geo");
  const std::string Deck = MakeFile("Deck.geo");
  TTestDocumentManager Doc;
  int Closed = 0, Emptied = 0;
  Doc.Manager.OnCloseFile = [&](TCustomFileManager*) { ++Closed; };
  Doc.Manager.OnNewFile = [&](TCustomFileManager*) { ++Emptied; };
  Doc.Manager.Open(Hull);
  Doc.Manager.SetModified(true);

  Services.QueuedAnswers = {mrCancel};
  EXPECT_FALSE(Doc.Manager.Close());
  EXPECT_EQ(Services.Messages.back(), "Hull.geo is unsaved, Save?");
  // Cancelling New stops Open before its dialog: the modified document stays.
  Services.OpenAnswer = Deck;
  Services.QueuedAnswers = {mrCancel};
  Doc.Manager.Open();
  EXPECT_EQ(Doc.Opened, std::vector<std::string>{Hull});
  EXPECT_EQ(Closed, 0);

  // No: the autosave copy goes, the document closes unsaved.
  MakeFile("Hull.geo.autosave");
  Services.QueuedAnswers = {mrNo};
  EXPECT_TRUE(Doc.Manager.Close());
  EXPECT_FALSE(FileManagerFileExists(Hull + ".autosave"));
  EXPECT_EQ(Closed, 1);
  EXPECT_FALSE(Doc.Manager.Modified());

  // An untitled document whose save dialog is cancelled after Yes is kept.
  Doc.Manager.New();
  EXPECT_EQ(Emptied, 1);
  EXPECT_EQ(Doc.Manager.FileName(), "untitled.geo");
  Doc.Manager.SetModified(true);
  Services.QueuedAnswers = {mrYes};
  EXPECT_FALSE(Doc.Manager.Close());
  EXPECT_FALSE(Doc.Manager.New());
  EXPECT_EQ(Closed, 2); // the one of New above only
  // Yes with a name chosen: saved, then closed.
  Services.SaveAnswer = PathOf("Keel.geo");
  Services.QueuedAnswers = {mrYes};
  EXPECT_TRUE(Doc.Manager.Close());
  EXPECT_EQ(Doc.Saved.back(), PathOf("Keel.geo"));
  EXPECT_EQ(Doc.Manager.FileName(), PathOf("Keel.geo"));
}

TEST_F(FileManagerTest, DialogsThatAreNotThereAreNamed) {
  TCustomFileManager Manager;
  Manager.Open();
  Manager.SaveAs();
  EXPECT_EQ(Services.Messages, (std::vector<std::string>{"Open Dialog Unassigned", "Save Dialog Unassigned"}));
}

TEST_F(FileManagerTest, AutosaveSettingsAreReadBackTheNextTime) {
  TApplicationSettings Store(PathOf("user.settings"));
  {
    TTestDocumentManager Doc(&Store);
    Doc.Manager.SetAutoSaveInterval(0); // ignored
    Doc.Manager.SetAutoSaveInterval(4);
  }
  EXPECT_TRUE(Store.ReadBoolean("GeoFiles", "AutoSaveEnabled", false));
  EXPECT_EQ(Store.ReadInteger("GeoFiles", "AutoSaveInterval", 0), 4);
  TCustomFileManager Manager;
  Manager.SetSettings(&Store);
  Manager.SetRegistryKey("GeoFiles");
  Manager.OnSaveFile = [](TCustomFileManager*, const std::string&) {};
  Manager.SetAutosaveTimer(std::make_unique<TFakeAutosaveTimer>());
  Manager.Loaded();
  EXPECT_TRUE(Manager.AutoSaveEnabled());
  EXPECT_EQ(Manager.AutoSaveInterval(), 4);
  EXPECT_EQ(Manager.AutosaveState(), asReady);
  // Managers are listed by the server while they live.
  bool Listed = false;
  for (int I = 0; I < FileManagerServer().Count(); ++I) Listed |= FileManagerServer().GetManager(I) == &Manager;
  EXPECT_TRUE(Listed);
  Manager.SetAutoSaveEnabled(false);
  EXPECT_EQ(Manager.AutosaveState(), asOff);
}
