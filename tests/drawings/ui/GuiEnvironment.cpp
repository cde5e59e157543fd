#include "support/WidgetScreens.h"

// The table of offsets window holds a 3D view: the OpenGL driver stays loaded for the leak checker.
namespace {
[[maybe_unused]] ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new hulvane::testing::GlApplicationEnvironment);
} // namespace
