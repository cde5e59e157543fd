#pragma once
// The interactive start: the application object, the splash, the main window, the document the
// command line asked for (or the settings' empty one), the entity class list and the message loop.
// Declared without window-system types, so that the program's entry stays free of them.
#include "app/CommandLine.h"

namespace hulvane {

class TMainForm;
class TViewform;

// Runs until the main window closes; the application's exit code.
int RunInteractive(int& argc, char** argv, const TStartPlan& APlan);

// Shows the main window: at the place the last run left it, or, on a first run, filling the screen.
void ShowMainWindowAtStart(TMainForm& AMainForm, bool APlaced);
// The first document window of an interactive start: the plan's document (a file that cannot be
// read is reported through the application's exception handling and the start goes on) or the
// empty one; maximised in the frame. nullptr when the plan asks for neither.
TViewform* OpenFirstDocument(TMainForm& AMainForm, const TStartPlan& APlan);

} // namespace hulvane
