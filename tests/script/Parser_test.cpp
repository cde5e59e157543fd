#include "script/Parser.h"

#include <gtest/gtest.h>

namespace hulvane {
namespace {

TEST(VarTypeNames, HeaderCompiles) { SUCCEED(); }

} // namespace
} // namespace hulvane
