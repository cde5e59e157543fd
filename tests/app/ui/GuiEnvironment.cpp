#include "support/WidgetScreens.h"

namespace {
[[maybe_unused]] ::testing::Environment* const kShellGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new hulvane::testing::GuiApplicationEnvironment);
} // namespace
