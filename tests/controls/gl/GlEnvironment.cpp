
/*
 * Registers a global GoogleTest environment during static initialisation, before the tests run.
 */
#include <string>

#include "support/WidgetScreens.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kVectorPanelGlEnvironment =
    ::testing::AddGlobalTestEnvironment(new ::hulvane::testing::GlApplicationEnvironment);

} // namespace
