#pragma once
// The interactive start: the application object, the splash, the main window, the document the
// command line asked for (or the settings' empty one), the entity class list and the message loop.
// Declared without window-system types, so that the program's entry stays free of them.
#include "app/CommandLine.h"

namespace hulvane {

// Runs until the main window closes; the application's exit code.
int RunInteractive(int& argc, char** argv, const TStartPlan& APlan);

} // namespace hulvane
