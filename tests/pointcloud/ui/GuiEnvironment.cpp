/*
 * Registers a global test environment during static initialisation, before any test runs.
 */
#include "support/WidgetScreens.h"

namespace {
[[maybe_unused]] ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new hulvane::testing::GlApplicationEnvironment);
} // namespace
