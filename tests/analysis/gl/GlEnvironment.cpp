#include <dlfcn.h>
#include <link.h>

#include <string>

#include "support/WidgetScreens.h"

namespace {

// The OpenGL driver is kept loaded past the display's end, so that the leak checker can name
// (and skip) what it keeps for itself.
class TStabilityDisplayGlEnvironment : public hulvane::testing::GuiApplicationEnvironment {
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

[[maybe_unused]] ::testing::Environment* const kStabilityDisplayGlEnvironment =
    ::testing::AddGlobalTestEnvironment(new TStabilityDisplayGlEnvironment);

} // namespace
