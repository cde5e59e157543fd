#pragma once
// One application object for every widget test of the binary, created before the first test.
#include <gtest/gtest.h>

#include <QApplication>

#include "foundation/ui/ZtExceptionHandling.h"
#include <cstdlib>
#include <memory>

namespace hulvane::testing {

class QtApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "hulvane-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) app = std::make_unique<hulvane::TZtApplication>(argc, argv);
  }
  void TearDown() override { app.reset(); }

private:
  std::unique_ptr<hulvane::TZtApplication> app;
};

} // namespace hulvane::testing
