/*
 * Checks how TConsole hands text to a display, to callbacks and to a log file, and how that log is
 * opened, switched and reported when it cannot be written. A recording display and capturing
 * lambdas take the place of the real receivers. The log tests use a temporary folder for each
 * test, while the progress and global console tests touch no files.
 */
#include "foundation/Console.h"

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace hulvane {
namespace {

// Puts all three kinds of call into one list, with a prefix naming the method, so their relative
// order can be compared.
class RecordingDisplay : public IConsoleInterface {
public:
  void Writeln(const std::string& S) override { Calls.push_back("L:" + S); }
  void Write(const std::string& S) override { Calls.push_back("W:" + S); }
  void Clear() override { Calls.push_back("C"); }
  std::vector<std::string> Calls;
};

class ConsoleLog : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("hulvane_console_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string File(const char* name) const { return (Dir / name).string(); }
  std::filesystem::path Dir;
};

TEST_F(ConsoleLog, ForwardsToDisplayThenCallbacksThenFile) {
  TConsole console;
  RecordingDisplay display;
  std::vector<std::string> order;
  console.SetConsole(&display);
  console.SetWritelnProc([&](const std::string& s) { order.push_back("line:" + s); });
  console.SetWriteProc([&](const std::string& s) { order.push_back("part:" + s); });
  console.SetFileName(File("log.txt"));
  console.SetLogging(true);
  EXPECT_FALSE(std::filesystem::exists(File("log.txt"))); // opened lazily
  console.Write("Area ");
  console.Writeln("%s = %.2f m2", "waterplane", 12.345);
  console.Clear();
  // Clear reaches the display only; neither the callbacks nor the log below show a trace of it.
  EXPECT_EQ(display.Calls, (std::vector<std::string>{"W:Area ", "L:waterplane = 12.35 m2", "C"}));
  EXPECT_EQ(order, (std::vector<std::string>{"part:Area ", "line:waterplane = 12.35 m2"}));
  // Write adds no line end, so both pieces share one line, closed by the line end of Writeln.
  EXPECT_EQ(ReadFile(File("log.txt")), "Area waterplane = 12.35 m2\r\n");
  // The display is declared after the console and so is destroyed first; it is detached before
  // that happens.
  console.SetConsole(nullptr);
}

TEST_F(ConsoleLog, FileNameChangesReopenOnlyForANewName) {
  TConsole console;
  console.SetFileName(File("a.txt"));
  console.SetLogging(true);
  console.Writeln("one");
  console.SetFileName(File("a.txt")); // same name: not reopened, not emptied
  console.Writeln("two");
  // Read while the console still has the log open, so the text must have been flushed by the time
  // Writeln returns.
  EXPECT_EQ(ReadFile(File("a.txt")), "one\r\ntwo\r\n");
  // Existing content shows that switching to a new name empties the file.
  std::ofstream(File("b.txt")) << "old content";
  console.SetFileName(File("b.txt")); // another name: created at once
  EXPECT_TRUE(console.LogFileOpen());
  EXPECT_EQ(ReadFile(File("b.txt")), "");
  console.SetLogging(false);
  EXPECT_FALSE(console.LogFileOpen());
  console.Writeln("not logged");
  EXPECT_EQ(ReadFile(File("b.txt")), "");
}

TEST_F(ConsoleLog, UnwritableLogRaisesAfterTheDisplayGotTheText) {
  TConsole console;
  RecordingDisplay display;
  console.SetConsole(&display);
  const std::string bad = File("missing/dir/log.txt");
  console.SetFileName(bad);
  console.SetLogging(true);
  for (int attempt = 0; attempt < 2; ++attempt) { // every write tries again
    ExpectMessage("Error in the attempt to begin logging to " + bad,
                  [&] { console.Writeln("x"); });
  }
  // Both failed attempts still reached the display, so the text is passed on before the log is
  // opened.
  EXPECT_EQ(display.Calls.size(), 2u);
  EXPECT_TRUE(console.Logging());
  console.SetLogging(false);
  EXPECT_NO_THROW(console.Writeln("y"));
}

TEST(Console, ProgressIsPassedOnOnlyWhenItChanges) {
  TConsole console;
  std::vector<int> seen;
  console.SetProgress(3); // no callback yet: nothing stored
  console.SetProgressProc([&](int32_t v) { seen.push_back(v); });
  // The stored value is still 0, so this is no change. Then 5 is passed on, its repetition is not,
  // and the return to 0 is.
  console.SetProgress(0);
  console.SetProgress(5);
  console.SetProgress(5);
  console.SetProgress(0);
  EXPECT_EQ(seen, (std::vector<int>{5, 0}));
}

TEST(Console, GlobalConsoleIsOneObject) {
  EXPECT_EQ(&GlobalConsole(), GlobalConsole.operator->());
  std::string got;
  GlobalConsole->SetWritelnProc([&](const std::string& s) { got = s; });
  GlobalConsole->Writeln("%d points", 3);
  // The callback refers to a local string and the global console outlives this test, so it must be
  // removed here.
  GlobalConsole->SetWritelnProc(nullptr);
  EXPECT_EQ(got, "3 points");
}

} // namespace
} // namespace hulvane
