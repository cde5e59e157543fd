/*
 * Passes whenever the test binary builds and runs at all.
 */
#include <gtest/gtest.h>

TEST(Skeleton, Builds) { SUCCEED(); }
