/*
 * Checks the binary desktop files that store window layouts, and the list of desktops kept in a
 * folder. A layout is written to bytes and read back, its byte order is pinned down, and damaged
 * copies must end in EReadError. Panel entries travel inside the layout as raw bytes and are
 * decoded in a second step by a TZtDskReader, whose calls must follow the order of writing. The
 * folder tests create real files in a temporary directory and remove them afterwards.
 */
#include "controls/ZtDockFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "controls/ZtDockingDesktops.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtWinTools.h"

using namespace hulvane;

namespace {

std::vector<uint8_t> DskBytes(std::initializer_list<int> Values) {
  std::vector<uint8_t> Bytes;
  for (int V : Values) Bytes.push_back(static_cast<uint8_t>(V));
  return Bytes;
}

// A layout with one of everything: a floating window, both kinds of site, a panel entry.
TZtDesktopLayout SampleDesktopLayout() {
  TZtDesktopLayout Layout;
  Layout.DesktopName = "Fairing";
  Layout.Floaters = {"LinesWindow"};
  TZtDskSiteRecord Tabbed;
  // The class name inside the site's name decides which record follows: pages for a tabbed site, a
  // tree for a conjoined one. A name that does not fit its record would not read back.
  Tabbed.Name = "TZtTabbedDockSiteform2";
  // The form style must stay 0 for a site. It is not written to the file, so another value would
  // make the layouts differ after reading.
  Tabbed.Geometry = {10, 20, 300, 200, dwsNormal, false, 0, true};
  Tabbed.Pages = {dtpBottom, {"Stations", "Waterlines", "Buttocks"}, "Waterlines"};
  TZtDskSiteRecord Conjoined;
  Conjoined.Name = "TZtConjoinDockSiteForm3";
  Conjoined.Geometry = {-5, 7, 400, 250, dwsMaximized, false, 0, false};
  Conjoined.Tree = {{"Layers", "Console"}, {1, 2, 3, 0, 255}};
  Layout.Sites = {Tabbed, Conjoined};
  TZtDskPanelData Panel;
  Panel.Width = 220;
  Panel.Height = 600;
  Panel.Visible = true;
  Panel.Tree = {{"Properties", "TZtTabbedDockSiteform4"}, {9, 9}};
  Panel.TabbedSites = {{"TZtTabbedDockSiteform4", {dtpLeft, {"A", "B"}, "A"}}};
  // Entries are serialised beforehand because the layout carries a panel's data as plain bytes and
  // does not know its kind.
  Layout.Panels = {{"MainForm.LeftPanel", WritePanelData(Panel)},
                   {"LinesWindow.Panel", WriteOwnContentData({1, 2, 3, 4, dwsNormal, true, 3, true})}};
  return Layout;
}

TEST(DesktopFile, LayoutReadsBackAsWritten) {
  const TZtDesktopLayout Layout = SampleDesktopLayout();
  const std::vector<uint8_t> Bytes = WriteDesktopLayout(Layout);
  const TZtDesktopLayout Read = ReadDesktopLayout(Bytes);
  EXPECT_EQ(Read, Layout);
  EXPECT_EQ(ReadDesktopName(Bytes), "Fairing");

  // The panel's data: size, tree, then its tabbed sites.
  TZtDskReader R(Read.Panels[0].Data);
  // Both reads share one reader, and the tabbed sites start where the tree ends, so the order
  // cannot be swapped. Zero bytes left proves that the two consume the entry completely.
  const TZtDskPanelData Panel = ReadPanelData(R);
  EXPECT_EQ(Panel.Width, 220);
  EXPECT_EQ(Panel.Tree.Clients[1], "TZtTabbedDockSiteform4");
  const auto Sites = ReadPanelTabbedSites(R);
  ASSERT_EQ(Sites.size(), 1u);
  EXPECT_EQ(Sites[0].second.Clients, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(R.Left(), 0u);
  TZtDskReader Own(Read.Panels[1].Data);
  // An entry for a panel's own content does carry a form style, so true has to be passed. With
  // false the reader would stop short of the end.
  const TZtDskFormGeometry G = ReadFormGeometry(Own, true);
  EXPECT_EQ(G.FormStyle, 3);
  EXPECT_EQ(Own.Left(), 0u);
}

TEST(DesktopFile, RecordsHaveTheStoredByteLayout) {
  // Strings: a UTF-16 count and little-endian UTF-16 units; no terminator.
  TZtDskWriter W;
  // The accented letter is two bytes in UTF-8 but a single UTF-16 unit, E9 00, so the count is 3
  // and not 4.
  W.String("Ab\xC3\xA9");
  W.Integer(-2);
  W.Boolean(true);
  EXPECT_EQ(W.Data(), DskBytes({3, 0, 0, 0, 'A', 0, 'b', 0, 0xE9, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1}));

  // A page section: count, tab position, the names, the active name.
  TZtDskWriter P;
  // The tab position takes a full four-byte integer, and the active page is stored by name, not by
  // index.
  WritePageSection(P, {dtpRight, {"A"}, "A"});
  EXPECT_EQ(P.Data(), DskBytes({1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 'A', 0, 1, 0, 0, 0, 'A', 0}));

  // A site form's place has no form style; an empty panel block is its count and size.
  TZtDesktopLayout Empty;
  Empty.Panels = {{"Main.Left", {}}}; // no data: no entry
  // Twenty zero bytes are five integers: the length of the name, the counts of floaters, sites and
  // panels, and the size of the panel block.
  EXPECT_EQ(WriteDesktopLayout(Empty), DskBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 0, 0, 0, 0}));
}

TEST(DesktopFile, CountOfZeroOrLessReadsAsEmptyString) {
  // The first four bytes are the count -1. Reading 7 afterwards shows that the string consumed its
  // count and nothing more.
  const std::vector<uint8_t> Bytes = DskBytes({0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0});
  TZtDskReader R(Bytes);
  EXPECT_EQ(R.String(), "");
  EXPECT_EQ(R.Integer(), 7);
}

// Damaged files give an error, never a huge allocation or a read past the end.
TEST(DesktopFile, CorruptCountsAndSizesAreErrors) {
  const std::vector<uint8_t> Good = WriteDesktopLayout(SampleDesktopLayout());
  struct TCorruption {
    size_t Offset;
    std::vector<uint8_t> Bytes;
    std::string Message;
  };
  // Name "Fairing" takes 4 + 14 bytes; the floaters' count follows at 18.
  const TCorruption Cases[] = {
      {0, DskBytes({0xFF, 0xFF, 0xFF, 0x7F}), "Desktop file - string longer than the file at byte 0"},
      {18, DskBytes({0x00, 0x00, 0x00, 0x40}),
       "Desktop file - bad count of floating windows (1073741824) at byte 18"},
      {18, DskBytes({0xFF, 0xFF, 0xFF, 0xFF}),
       "Desktop file - bad count of floating windows (-1) at byte 18"},
  };
  for (const TCorruption& C : Cases) {
    std::vector<uint8_t> Bad = Good;
    // Overwrites bytes in place, so the file keeps its length and the offsets in the messages stay
    // valid.
    std::copy(C.Bytes.begin(), C.Bytes.end(), Bad.begin() + static_cast<std::ptrdiff_t>(C.Offset));
    ExpectMessage(C.Message, [&] { ReadDesktopLayout(Bad); });
  }
  // Every truncation is an error.
  for (size_t Size = 0; Size < Good.size(); ++Size) {
    const std::vector<uint8_t> Short(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Size));
    EXPECT_THROW(ReadDesktopLayout(Short), EReadError) << Size;
  }
  // The panel block's size beyond the file.
  TZtDesktopLayout NoPanels = SampleDesktopLayout();
  NoPanels.Panels.clear();
  std::vector<uint8_t> Tail = WriteDesktopLayout(NoPanels);
  // The file ends with the panel count and the block size, four bytes each and low byte first, so
  // this index is the low byte of the size.
  Tail[Tail.size() - 4] = 0x10; // S = 16 with nothing after it
  ExpectMessage("Desktop file - size larger than the file at byte " + std::to_string(Tail.size()),
                [&] { ReadDesktopLayout(Tail); });
  Tail[Tail.size() - 8] = 0x05; // N3 = 5 with S = 16 cannot fit 5 entries
  EXPECT_THROW(ReadDesktopLayout(Tail), EReadError);
}

TEST(DesktopFile, PanelEntriesAreCheckedByTheirPanelsKind) {
  TZtDskPanelData Panel;
  Panel.Tree = {{"Lines"}, {1}};
  Panel.TabbedSites = {{"TZtTabbedDockSiteform2", {dtpTop, {"A"}, "A"}}};
  std::vector<uint8_t> Data = WritePanelData(Panel);
  // Passes by not throwing. The flag tells whether the panel holds its own content or a docking
  // tree, because the bytes themselves do not say which.
  CheckPanelEntryData(Data, false);
  // The entry ends with the name "A" as 41 00, so dropping one byte leaves half a UTF-16 unit.
  Data.pop_back(); // the active page's name cut short
  EXPECT_THROW(CheckPanelEntryData(Data, false), EReadError);
  const std::vector<uint8_t> Own = WriteOwnContentData({1, 2, 3, 4, dwsNormal, true, 3, true});
  CheckPanelEntryData(Own, true);
  EXPECT_THROW(CheckPanelEntryData(std::span(Own).first(Own.size() - 1), true), EReadError);
}

TEST(DesktopFile, SiteNameOfNoKindIsAnError) {
  TZtDskWriter W;
  // Written by hand as desktop name, no floaters and one site, because the name alone must make
  // the reader fail.
  W.String("Desk");
  W.Integer(0);
  W.Integer(1);
  W.String("SomeForm1");
  WriteFormGeometry(W, {});
  ExpectMessage("Desktop file - no site kind in the name SomeForm1",
                [&] { ReadDesktopLayout(W.Data()); });
  EXPECT_EQ(DockSiteKindOfName("TZtTabbedDockSiteform12"), dskTabbedSite);
  // The class name may stand anywhere in the name, but its case must match, as the next check
  // shows.
  EXPECT_EQ(DockSiteKindOfName("xTZtConjoinDockSiteForm2"), dskConjoinedSite);
  EXPECT_EQ(DockSiteKindOfName("tztconjoindocksiteform2"), dskUnknownSite);
}

// A folder of its own for the desktop files.
class DesktopFolder : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name keep runs at the same time out of each other's files.
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_desktops_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  void Write(const std::string& File, const std::string& DesktopName) {
    TZtDesktopLayout Layout;
    Layout.DesktopName = DesktopName;
    const std::vector<uint8_t> Bytes = WriteDesktopLayout(Layout);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test reads it.
    std::ofstream(Folder / File, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  }
  std::filesystem::path Folder;
};

TEST_F(DesktopFolder, ListsEachStoredNameOnceWithoutRegardToCase) {
  // Of these files two are listed. "WORK" repeats "Work", c.dsk has an empty name, e.txt has
  // another extension, and f.dsk is skipped without stopping the scan.
  Write("a.dsk", "Work");
  Write("b.dsk", "WORK");
  Write("c.dsk", "");
  Write("d.dsk", "Fairing Layout!");
  Write("e.txt", "Other");
  std::ofstream(Folder / "f.dsk") << "x"; // too short to hold a name
  TZtDockingDesktops Desktops;
  Desktops.ReadDesktops(Folder.string());
  std::vector<std::string> Names;
  Desktops.Enumerate(Names);
  // The stored name is listed as typed, not as the cleaned file name.
  EXPECT_EQ(Names, (std::vector<std::string>{"Work", "Fairing Layout!"}));
  // The first file with a name wins, so the lookup in lower case still leads to a.dsk and not
  // b.dsk.
  EXPECT_EQ(Desktops.GetDesktopByName("work")->FileName, (Folder / "a.dsk").string());
  EXPECT_EQ(Desktops.IndexOf("FAIRING LAYOUT!"), 1);
  EXPECT_EQ(Desktops.GetDesktopByName("none"), nullptr);
  // An empty name and one that differs only in case are both ignored, so the count stays at 2.
  Desktops.Add("", "x.dsk");
  Desktops.Add("wORK", "y.dsk");
  EXPECT_EQ(Desktops.Count(), 2);
  Desktops.Delete("work");
  EXPECT_EQ(Desktops.IndexOf("Work"), -1);
  EXPECT_EQ(Desktops.Count(), 1);
}

TEST_F(DesktopFolder, DamagedFileIsSetAsideNotDeleted) {
  Write("Work.dsk", "Work");
  // Occupies the first backup name, so the damaged file must go to .bad1 and leave this older one
  // alone.
  Write("Work.dsk.bad", "Old");
  const std::string Aside = SetDesktopFileAside((Folder / "Work.dsk").string());
  EXPECT_EQ(Aside, (Folder / "Work.dsk.bad1").string());
  EXPECT_FALSE(std::filesystem::exists(Folder / "Work.dsk"));
  EXPECT_TRUE(std::filesystem::exists(Aside));
  // A set-aside file is no longer listed.
  TZtDockingDesktops Desktops;
  Desktops.ReadDesktops(Folder.string());
  EXPECT_EQ(Desktops.Count(), 0);
  // The characters / and ? are dropped rather than replaced, which keeps the name inside the
  // folder.
  EXPECT_EQ(DesktopFileName("/d/", "My/Desk?"), "/d/MyDesk.dsk");
  EXPECT_EQ(AutomaticLayoutFileName(UserDataFolder()), UserDataFolder() + ExecutableName() + ".dsk");
}

} // namespace
