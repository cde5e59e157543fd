#include <dlfcn.h>
#include <link.h>

#include <string>

#include "support/WidgetScreens.h"

namespace {

// Some of the windows' controls bring the OpenGL driver in through the platform plugin; it is
// unloaded when the display closes, and what it keeps for itself would then be reported as leaks
// of an unknown module. Kept loaded, the leak checker can name (and skip) it.
class TToolWindowsEnvironment : public hulvane::testing::GuiApplicationEnvironment {
public:
  void TearDown() override {
    dl_iterate_phdr(
        [](dl_phdr_info* Info, size_t, void*) {
          const std::string Name = Info->dlpi_name ? Info->dlpi_name : "";
          if (Name.find("_dri.so") != std::string::npos || Name.find("libgallium") != std::string::npos)
            dlopen(Name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
          return 0;
        },
        nullptr);
    GuiApplicationEnvironment::TearDown();
  }
};

[[maybe_unused]] ::testing::Environment* const kToolWindowsEnvironment =
    ::testing::AddGlobalTestEnvironment(new TToolWindowsEnvironment);

} // namespace
