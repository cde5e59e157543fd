#pragma once
// Shared by the file manager's tests: a folder of their own, a clock-driven autosave timer, and
// platform services whose file dialogs answer with a preset name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/Fileman.h"
#include "foundation/PlatformServices.h"

namespace hulvane::testing {

// A timer that runs on a clock the test advances.
struct TFakeAutosaveTimer : IAutosaveTimer {
  int Interval = 0;
  bool On = false;
  int Elapsed = 0;
  int Fired = 0;
  void SetInterval(int Milliseconds) override {
    Interval = Milliseconds;
    Elapsed = 0;
  }
  void SetEnabled(bool Value) override {
    if (Value && !On) Elapsed = 0;
    On = Value;
  }
  bool Enabled() const override { return On; }
  // Lets the clock run, firing the timer each time its countdown ends.
  void Advance(int Milliseconds) {
    while (Milliseconds > 0 && On && Interval > 0) {
      const int Step = std::min(Milliseconds, Interval - Elapsed);
      Elapsed += Step;
      Milliseconds -= Step;
      if (Elapsed >= Interval) {
        Elapsed = 0;
        ++Fired;
        if (OnTimer) OnTimer();
      }
    }
  }
};

// Headless services whose dialogs answer with the names the test sets.
struct TDialogPlatformServices : THeadlessPlatformServices {
  std::string OpenAnswer;
  std::string SaveAnswer; // empty: cancelled
  int SaveDialogs = 0;
  std::vector<std::string> OpenFileDialog(const TFileDialogOptions&) override {
    if (OpenAnswer.empty()) return {};
    return {OpenAnswer};
  }
  bool SaveFileDialog(const TFileDialogOptions&, std::string& FileName) override {
    ++SaveDialogs;
    if (SaveAnswer.empty()) return false;
    FileName = SaveAnswer;
    return true;
  }
};

// A fresh folder per test, removed afterwards; the services above are installed meanwhile.
class FileManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane-fileman-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    SetPlatformServices(&Services);
  }
  void TearDown() override {
    SetPlatformServices(nullptr);
    std::filesystem::remove_all(Folder);
  }
  // Makes a file in the folder and answers its full name.
  std::string MakeFile(const std::string& Name, const std::string& Content = "x") {
    const std::string Path = (Folder / Name).string();
    std::ofstream(Path) << Content;
    return Path;
  }
  std::string PathOf(const std::string& Name) const { return (Folder / Name).string(); }

  std::filesystem::path Folder;
  TDialogPlatformServices Services;
};

} // namespace hulvane::testing
