#pragma once
// The control library's start-up: the program-wide objects its units keep, created once and in
// order before any window is made, and the docking manager freed at the end of the program.
#include <string>
#include <vector>

namespace hulvane {

// Creates the control styles, the minibar's tracking flags (off), the group-box states, the file
// manager server and the docking manager; each at most once.
void StartControlLibrary();
// Frees the docking manager; panels and sites destroyed afterwards skip their registration.
void FinishControlLibrary();
// The units started so far, in the order they started.
const std::vector<std::string>& ControlLibraryStartedUnits();

} // namespace hulvane
