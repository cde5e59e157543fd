/*
 * Registers the Qt application environment during static initialization; GoogleTest then owns it.
 */
#include "QtTestApplication.h"

namespace {
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new hulvane::testing::QtApplicationEnvironment);
} // namespace
