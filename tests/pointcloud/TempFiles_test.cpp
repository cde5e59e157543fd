// Scratch files: their names, their exclusive creation, and their deletion by the object and by
// the end of the manager's scope.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "PcdbFiles.h"
#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "pointcloud/TempFiles.h"

using namespace hulvane;
using namespace hulvane::test;

TEST(TempFileName, NamesAreTheTimeStampInHexadecimal) {
  EXPECT_EQ(TTempFileName::StampName(738844, 43200000, "tmp"), "B461C2932E00.tmp");
  EXPECT_EQ(TTempFileName::StampName(738844, 43200000, ".tmp"), "B461C2932E00.tmp");
  EXPECT_EQ(TTempFileName::StampName(738844, 5, ""), "B461C0005");
  EXPECT_EQ(TTempFileName::StampName(10, 0, "bmp"), "000A0000.bmp");
  // The day number counts from 1 January of the year 1 (day 1): 1 January 1970 is day 719,163.
  int64_t Day = 0, Ms = 0;
  TTempFileName::Now(Day, Ms);
  EXPECT_GT(Day, 719163 + 365 * 50);
  EXPECT_GE(Ms, 0);
  EXPECT_LT(Ms, 86400000);
}

TEST(TempFileName, FilesAreUniqueEmptyAndDeletedWithTheirObject) {
  TTestFolder Folder;
  std::vector<std::unique_ptr<TTempFileName>> Files;
  std::set<std::string> Names;
  // Far more than one a millisecond: names taken are never shared.
  for (int i = 0; i < 200; ++i) {
    Files.push_back(std::make_unique<TTempFileName>(Folder.Folder(), i % 2 ? "tmp" : ".tmp"));
    Names.insert(Files.back()->FileName());
    EXPECT_EQ(std::filesystem::file_size(Files.back()->FileName()), 0u);
    EXPECT_EQ(Files.back()->FileName().substr(Files.back()->FileName().size() - 4), ".tmp");
  }
  EXPECT_EQ(Names.size(), 200u);
  EXPECT_EQ(GlobalTempFileManager()->Count(), 200);
  const std::string First = Files.front()->FileName();
  std::filesystem::remove(First); // already gone: not an error
  Files.clear();
  EXPECT_EQ(GlobalTempFileManager()->Count(), 0);
  EXPECT_TRUE(Folder.Files().empty());
}

TEST(TempFileName, AFileAlreadyOnDiskIsNeverTakenOver) {
  TTestFolder Folder;
  int64_t Day = 0, Ms = 0;
  TTempFileName::Now(Day, Ms);
  // Another process's files under the names of the next moments.
  std::vector<std::string> Theirs;
  for (int i = 0; i < 100; ++i) {
    Theirs.push_back(Folder.PathOf(TTempFileName::StampName(Day, Ms + i, "tmp")));
    std::ofstream(Theirs.back()) << "theirs";
  }
  {
    TTempFileName Mine(Folder.Folder(), "tmp");
    EXPECT_EQ(std::find(Theirs.begin(), Theirs.end(), Mine.FileName()), Theirs.end());
  }
  for (const std::string& Name : Theirs) {
    std::ifstream F(Name);
    std::string Text;
    F >> Text;
    EXPECT_EQ(Text, "theirs") << Name;
  }
}

TEST(TempFileManager, TheEndOfTheScopeDeletesEveryLiveFile) {
  TTestFolder Folder;
  std::unique_ptr<TTempFileName> Survivor;
  std::string A, B;
  {
    TTempFileManagerScope Inner;
    Survivor = std::make_unique<TTempFileName>(Folder.Folder(), "a");
    TTempFileName Local(Folder.Folder(), "b");
    A = Survivor->FileName();
    B = Local.FileName();
    EXPECT_EQ(Inner.Manager().Count(), 2);
    EXPECT_EQ(Inner.Manager().Items(0), Survivor.get());
  }
  EXPECT_FALSE(std::filesystem::exists(A));
  EXPECT_FALSE(std::filesystem::exists(B));
  // The object outlived its manager; it deletes nothing any more, not even a new file of its name.
  std::ofstream(A) << "new";
  Survivor.reset();
  EXPECT_TRUE(std::filesystem::exists(A));
  // The manager of the test folder is active again.
  TTempFileName After(Folder.Folder(), "c");
  EXPECT_EQ(GlobalTempFileManager()->Count(), 1);
}

TEST(TempFileManager, ARunInsideTheProgramKeepsTheProgramsManager) {
  TTestFolder Folder; // the program's scope
  TTempFileManager* Program = GlobalTempFileManager();
  std::unique_ptr<TTempFileName> MadeByTheRun;
  {
    TTempFileManagerScope Run(true);
    EXPECT_EQ(GlobalTempFileManager(), Program);
    MadeByTheRun = std::make_unique<TTempFileName>(Folder.Folder(), "tmp");
  }
  // Still owned (say by a document that outlives the run): its file stays until the program ends.
  EXPECT_TRUE(std::filesystem::exists(MadeByTheRun->FileName()));
  EXPECT_EQ(Program->Count(), 1);
}

TEST(TempFileManager, ARunWithoutTheProgramMakesItsOwnManager) {
  ASSERT_EQ(GlobalTempFileManager(), nullptr);
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("hulvane_run_" + std::to_string(getpid()));
  std::filesystem::create_directories(Dir);
  std::unique_ptr<TTempFileName> Outliving;
  {
    TTempFileManagerScope Run(true);
    ASSERT_NE(GlobalTempFileManager(), nullptr);
    Outliving = std::make_unique<TTempFileName>(Dir.string() + "/", "tmp");
  }
  EXPECT_FALSE(std::filesystem::exists(Outliving->FileName()));
  EXPECT_EQ(GlobalTempFileManager(), nullptr);
  Outliving.reset();
  EXPECT_TRUE(std::filesystem::is_empty(Dir));
  std::filesystem::remove_all(Dir);
}

TEST(TempFileManager, FailuresRegisterNothing) {
  {
    TTestFolder Folder;
    const std::string ReadOnly = Folder.PathOf("ro");
    std::filesystem::create_directories(ReadOnly);
    ::chmod(ReadOnly.c_str(), 0500);
    if (::access(ReadOnly.c_str(), W_OK) != 0) { // not when the tests run with every right
      EXPECT_THROW(TTempFileName(ReadOnly + "/", "tmp"), EInOutError);
      EXPECT_EQ(GlobalTempFileManager()->Count(), 0);
    }
    EXPECT_THROW(TTempFileName(Folder.PathOf("no/such/folder/"), "tmp"), EInOutError);
    ::chmod(ReadOnly.c_str(), 0700);
  }
  ASSERT_EQ(GlobalTempFileManager(), nullptr);
  EXPECT_THROW(TTempFileName("tmp"), Exception);
}
