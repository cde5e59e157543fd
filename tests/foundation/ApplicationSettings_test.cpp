/*
 * Exercises the settings store through real files: one TApplicationSettings writes and saves, and
 * a new one on the same path reads the values back. Constructing the object loads the file, while
 * only Save puts changes on disk. Other tests place hand-made text with Put to see how the reader
 * treats loose, damaged or older layouts. The fixture gives each test a folder of its own, so the
 * tests do not depend on each other's files.
 */
#include "foundation/ApplicationSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtWinTools.h"

using namespace hulvane;
namespace fs = std::filesystem;

namespace {

class SettingsFile : public ::testing::Test {
protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("hulvane-settings-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an earlier run with the same process id may have left. The folder is not
    // created again here, so a test that saves first also shows that Save creates the missing
    // folders.
    fs::remove_all(folder);
    file = (folder / "sub" / "hulvane.settings").string();
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string Contents() const { return ReadFile(file); }
  void Put(const std::string& text) const {
    fs::create_directories(fs::path(file).parent_path());
    // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
    // statement, so the text is on disk before a reader opens it.
    std::ofstream(file, std::ios::binary) << text;
  }

  fs::path folder;
  std::string file;
};

} // namespace

TEST_F(SettingsFile, WritesTheLayoutByteForByteAndReadsItBack) {
  {
    TApplicationSettings s(file);
    s.WriteInteger("Display", "Width", 5);
    s.WriteBoolean("Display", "Grid", true);
    s.WriteFloat("Display", "Scale", 0.25);
    s.WriteString("Files", "Last", "a \"b\" <c>");
    s.WriteColor("Files", "Color", clBtnFace);
    // A group without settings must still be written and be found again after loading.
    s.Database().FindOrAddGroup("Empty");
    s.Save();
  }
  // Groups and settings appear in the order in which they were first written. Quotes and angle
  // brackets are encoded, and a colour that has a name is stored under that name.
  EXPECT_EQ(Contents(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
            "<ApplicationSettings>\r\n"
            "  <Group Name=\"Display\">\r\n"
            "    <Setting Name=\"Width\" Value=\"5\"/>\r\n"
            "    <Setting Name=\"Grid\" Value=\"True\"/>\r\n"
            "    <Setting Name=\"Scale\" Value=\"0.25\"/>\r\n"
            "  </Group>\r\n"
            "  <Group Name=\"Files\">\r\n"
            "    <Setting Name=\"Last\" Value=\"a &quot;b&quot; &lt;c&gt;\"/>\r\n"
            "    <Setting Name=\"Color\" Value=\"clBtnFace\"/>\r\n"
            "  </Group>\r\n"
            "  <Group Name=\"Empty\">\r\n"
            "  </Group>\r\n"
            "</ApplicationSettings>\r\n");

  TApplicationSettings s(file);
  // Group and setting names are matched without regard to case.
  EXPECT_EQ(s.ReadInteger("display", "WIDTH", 0), 5);
  EXPECT_TRUE(s.ReadBoolean("Display", "Grid", false));
  EXPECT_EQ(s.ReadFloat("Display", "Scale", 0), 0.25);
  EXPECT_EQ(s.ReadString("Files", "Last", ""), "a \"b\" <c>");
  EXPECT_EQ(s.ReadColor("Files", "Color", clBlack), clBtnFace);
  EXPECT_TRUE(s.Database().Contains("Empty"));
  // A missing group gives the caller's default, even though a setting called Width exists in
  // another group.
  EXPECT_EQ(s.ReadInteger("Missing", "Width", 42), 42);
}

TEST_F(SettingsFile, ValuesComeBackAsTheKindTheirTextShows) {
  {
    TApplicationSettings s(file);
    s.WriteString("G", "Code", "007");
    s.WriteString("G", "Price", "1.50");
    s.WriteFloat("G", "Half", 2.5);
    s.WriteInteger("G", "Three", 3);
    // This is 16777217, the first whole number that single precision cannot hold; it would come
    // back as 16777216.
    s.WriteInteger("G", "Big", (1 << 24) + 1);
    s.WriteString("G", "Lower", "true");
    s.WriteString("G", "Word", "abc");
    s.WriteColor("G", "Odd", 0x123456);
    s.Save();
  }
  TApplicationSettings s(file);
  // The text read is kept as it stood.
  EXPECT_EQ(s.ReadString("G", "Code", ""), "007");
  EXPECT_EQ(s.ReadInteger("G", "Code", 0), 7);
  EXPECT_EQ(s.ReadString("G", "Price", ""), "1.50");
  EXPECT_EQ(s.ReadFloat("G", "Price", 0), 1.5);
  // A value with a fraction is not rounded to an integer: the default is returned.
  EXPECT_EQ(s.ReadInteger("G", "Half", -1), -1);
  EXPECT_EQ(s.ReadFloat("G", "Half", 0), 2.5);
  EXPECT_EQ(s.ReadFloat("G", "Three", 0), 3.0);
  // Whole numbers are tested without passing through single precision.
  EXPECT_EQ(s.ReadInteger("G", "Big", 0), (1 << 24) + 1);
  // Lower-case text reads as false even though the default passed is true, whereas the number and
  // colour reads below fall back to their default.
  EXPECT_FALSE(s.ReadBoolean("G", "Lower", true));
  EXPECT_EQ(s.ReadInteger("G", "Word", -1), -1);
  EXPECT_EQ(s.ReadFloat("G", "Word", -1), -1);
  EXPECT_EQ(s.ReadColor("G", "Word", clRed), clRed);
  // A colour without a name survives as a number.
  EXPECT_EQ(s.ReadColor("G", "Odd", clRed), 0x123456);
}

TEST_F(SettingsFile, NumbersAlwaysUseAFullStopAndCommasAreRead) {
  Put("<ApplicationSettings><Group Name=\"G\"><Setting Name=\"Comma\" Value=\"1,5\"/>"
      "<Setting Name=\"Huge\" Value=\"1e300\"/></Group></ApplicationSettings>");
  TApplicationSettings s(file);
  EXPECT_EQ(s.ReadFloat("G", "Comma", 0), 1.5);
  // The value is far outside the integer range, so the default comes back instead of an overflowed
  // number.
  EXPECT_EQ(s.ReadInteger("G", "Huge", 9), 9);
  s.WriteFloat("G", "Written", 1234.5);
  s.Save();
  EXPECT_NE(Contents().find("Value=\"1234.5\""), std::string::npos);
}

TEST_F(SettingsFile, ReadsLooseLayoutsAndOldEntities) {
  // One line, no root element, no declaration, the old quote entity without semicolon.
  Put("<Group Name=\"Display\"><Setting Name=\"A\" Value=\"1\"/><Setting Name=\"Q\" Value=\"say &quothi&quot\"/>"
      "<Other/></Group><Group Name=\"Two\"><Setting Name=\"B\" Value=\"x\"/></Group>");
  TApplicationSettings s(file);
  EXPECT_EQ(s.ReadInteger("display", "a", 0), 1);
  // Both forms of the quote entity without a semicolon are decoded, the one followed by text and
  // the one at the end of the value.
  EXPECT_EQ(s.ReadString("Display", "Q", ""), "say \"hi\"");
  EXPECT_EQ(s.ReadString("Two", "B", ""), "x");
}

// Every "&" of a value is encoded on writing and the file is decoded once on reading, so texts
// that look like entities survive.
TEST_F(SettingsFile, ValuesThatLookLikeEntitiesSurviveSaveAndLoad) {
  const char* const values[] = {"&lt;x&amp;y&gt;", "&lt;", "x&amp;y", "&amp;amp;", "&quot;",
                                "a\"b;c\"", "'&'", "&", "1 & 2 < 3 > 0", "&#38;"};
  // Round 0 writes the values and checks them in memory. Round 1 checks what was loaded and saves
  // it again without writing, so the texts must survive a second encoding pass too.
  for (int round = 0; round < 2; ++round) {
    TApplicationSettings s(file);
    for (size_t i = 0; i < std::size(values); ++i) {
      if (round == 0) s.WriteString("G", "V" + std::to_string(i), values[i]);
      EXPECT_EQ(s.ReadString("G", "V" + std::to_string(i), ""), values[i]) << "round " << round;
    }
    s.Save();
  }
  // Each ampersand is encoded exactly once, even after two saves. Encoding text that had not been
  // decoded on loading would lengthen it here.
  EXPECT_NE(Contents().find("Value=\"&amp;lt;x&amp;amp;y&amp;gt;\""), std::string::npos) << Contents();
  // What earlier versions wrote for "x&y" and for a quote still reads the same.
  Put("<Group Name=\"G\"><Setting Name=\"A\" Value=\"x&amp;y\"/>"
      "<Setting Name=\"Q\" Value=\"&quothi&quot;\"/></Group>");
  TApplicationSettings old(file);
  EXPECT_EQ(old.ReadString("G", "A", ""), "x&y");
  EXPECT_EQ(old.ReadString("G", "Q", ""), "\"hi\"");
}

// If names were not decoded on loading, the plain name would find no match and each round would
// add another group. One group with one setting, holding 2 from the last round, shows that the
// existing entry was reused.
TEST_F(SettingsFile, EncodedNamesDoNotGrowOnEverySave) {
  for (int round = 0; round < 3; ++round) {
    TApplicationSettings s(file);
    s.WriteInteger("A&B <x>", "Name \"quoted\"", round);
    s.Save();
  }
  TApplicationSettings s(file);
  EXPECT_EQ(s.Database().Count(), 1);
  EXPECT_EQ(s.Database().GetGroup(0)->Name(), "A&B <x>");
  EXPECT_EQ(s.Database().GetGroup(0)->Count(), 1);
  EXPECT_EQ(s.ReadInteger("A&B <x>", "Name \"quoted\"", -1), 2);
}

// The text stops inside a tag. The complete setting before it is kept, the unfinished one is
// dropped, and the missing end tags do no harm.
TEST_F(SettingsFile, TruncatedFileKeepsWhatWasRead) {
  Put("<ApplicationSettings>\r\n  <Group Name=\"G\">\r\n    <Setting Name=\"A\" Value=\"1\"/>\r\n    <Setting Na");
  TApplicationSettings s(file);
  EXPECT_EQ(s.ReadInteger("G", "A", 0), 1);
  EXPECT_EQ(s.Database().GetGroup(0)->Count(), 1);
}

// Names ignore case, so "a" repeats "A". Reading and writing both use the first entry, and saving
// keeps the second with its old value.
TEST_F(SettingsFile, DuplicatesAreKeptButTheFirstIsRead) {
  Put("<Group Name=\"G\"><Setting Name=\"A\" Value=\"1\"/><Setting Name=\"a\" Value=\"2\"/></Group>");
  TApplicationSettings s(file);
  EXPECT_EQ(s.ReadInteger("G", "A", 0), 1);
  s.WriteInteger("G", "A", 3);
  s.Save();
  EXPECT_NE(Contents().find("Name=\"A\" Value=\"3\""), std::string::npos);
  EXPECT_NE(Contents().find("Name=\"a\" Value=\"2\""), std::string::npos);
}

TEST_F(SettingsFile, DestructionNeverSavesAndAFileWithoutFolderIsNotSaved) {
  { TApplicationSettings s(file); s.WriteInteger("G", "A", 1); }
  EXPECT_FALSE(fs::exists(file));

  // The working folder belongs to the whole process, so it is remembered here and restored at the
  // end, before TearDown removes the folder the test has moved into.
  const fs::path old = fs::current_path();
  fs::create_directories(folder);
  fs::current_path(folder);
  {
    std::ofstream("plain.settings", std::ios::binary) << "<Group Name=\"G\"><Setting Name=\"A\" Value=\"4\"/></Group>";
    TApplicationSettings s("plain.settings");
    EXPECT_EQ(s.ReadInteger("G", "A", 0), 4);
    s.WriteInteger("G", "A", 5);
    s.Save();
  }
  // Still 4 and not 5: the bare file name could be loaded, but Save left the file alone.
  TApplicationSettings again("plain.settings");
  EXPECT_EQ(again.ReadInteger("G", "A", 0), 4);
  fs::current_path(old);
}

TEST_F(SettingsFile, SaveThatCannotCreateTheFileRaises) {
  fs::create_directories(folder);
  // A plain file stands where a folder is needed. This fails for any user, while a permission
  // check would not stop an administrator.
  std::ofstream(folder / "blocker") << "x";
  TApplicationSettings s((folder / "blocker" / "x.settings").string());
  s.WriteInteger("G", "A", 1);
  EXPECT_THROW(s.Save(), EInOutError);
}

TEST(ApplicationSettings, DefaultFileIsInTheUserDataFolder) {
  TApplicationSettings s;
  EXPECT_EQ(s.FileName(), UserDataFolder() + ExecutableName() + ".settings");
}
