
/*
 * Hands GoogleTest the GL application environment during static initialisation, before tests run.
 */
#include <string>

#include "support/WidgetScreens.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kShellGlEnvironment =
    ::testing::AddGlobalTestEnvironment(new ::hulvane::testing::GlApplicationEnvironment);

} // namespace
