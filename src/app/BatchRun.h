#pragma once
// Running a command file without a window: "hulvane script.cmd". The file runs as a script
// (plain command lines, or lines with loops, conditions and labels) through a script parser with
// the program's modules; everything written to the program console goes to the output.
#include <ostream>
#include <string>

#include "script/Parser.h"

namespace hulvane {

// Exit codes of a batch run.
enum TBatchExitCode : int { bxSuccess = 0, bxLineFailed = 1, bxFileUnreadable = 2 };

// Runs the file to its end or its first failing line. AHandler, when given, answers the commands
// that the language itself does not (the document's commands, once a document is open); each one
// it receives is echoed as "command: " and its text. A failing line is written as
// "Error: <message> in <file> Line <n>".
TBatchExitCode RunCommandFile(const std::string& AFileName, std::ostream& AOutput,
                              const TCommandHandler& AHandler = {});

} // namespace hulvane
