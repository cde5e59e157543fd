// The settings file is shared between machines: its numbers are written with a full stop even
// when the process runs under a locale whose decimal separator is a comma.
#include "foundation/ApplicationSettings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "foundation/TestSupport.h"

using namespace hulvane;
namespace fs = std::filesystem;

namespace {

TEST(AuditSettingsLocale, NumbersUseAFullStopUnderACommaLocale) {
  const fs::path folder = fs::temp_directory_path() / ("hulvane-audit-settings-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string file = (folder / "locale.settings").string();
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    fs::remove_all(folder);
    GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  }
  double read = 0;
  {
    TApplicationSettings s(file);
    s.WriteFloat("G", "Scale", 1234.5);
    s.WriteFloat("G", "Small", -0.125);
    s.Save();
    TApplicationSettings back(file);
    read = back.ReadFloat("G", "Scale", 0);
  }
  std::setlocale(LC_ALL, saved.c_str());
  const std::string text = ReadFile(file);
  fs::remove_all(folder);
  EXPECT_NE(text.find("Value=\"1234.5\""), std::string::npos) << text;
  EXPECT_NE(text.find("Value=\"-0.125\""), std::string::npos) << text;
  EXPECT_EQ(text.find(','), std::string::npos) << text;
  EXPECT_EQ(read, 1234.5);
}

} // namespace
