#pragma once
// A program start in a fresh user folder (its own settings file), with every entity class, panel
// and analysis window registered, and the program's own dialogs and boxes in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/AnalysisWindows.h"
#include "app/ui/EntityFrameRegistration.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {

class TFreshProgramTest : public ::testing::Test {
protected:
  // APrefix names the test's folder in the temporary folder, before the test's own name.
  explicit TFreshProgramTest(std::string APrefix) : FPrefix(std::move(APrefix)) {}
  void SetUp() override {
    if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
    Folder = std::filesystem::temp_directory_path() /
             (FPrefix + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    Scope = std::make_unique<THulvaneSettingsScope>((Folder / "hulvane.settings").string());
    ClearActionNeeds();
    RegisterAllEntityClasses();
    RegisterAllEntityFrames();
    RegisterAnalysisWindows();
    Previous = &PlatformServices();
    SetPlatformServices(&Services);
  }
  void TearDown() override {
    if (!Scope) return;
    SetPlatformServices(Previous);
    ClearActionNeeds();
    Scope.reset();
    std::filesystem::remove_all(Folder);
  }
  std::string Path(const std::string& AName) const { return (Folder / AName).string(); }

  std::filesystem::path Folder;
  std::unique_ptr<THulvaneSettingsScope> Scope;
  TQtPlatformServices Services;
  IPlatformServices* Previous = nullptr;

private:
  std::string FPrefix;
};

} // namespace hulvane::testing
