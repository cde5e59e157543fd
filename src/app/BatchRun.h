#pragma once
// The batch runs of the program, without a window and without any window-system object:
// "hulvane --script file" runs a script (plain command lines, or lines with loops, conditions and
// labels) through a script parser with the program's modules, "hulvane doc.geo --script file"
// runs it on a document, "hulvane run.cmd" and "hulvane doc.geo run.cmd" run a legacy macro on a
// new or an opened document. Everything written to the program console goes to the output.
//
// A run on a document has no 3D view: an operation a command starts is completed from what it
// holds (the entities it took from the selection, its typed values) as its Create button would,
// or the command fails with "<command> needs the 3D view". Modelling messages are written as
// "Information: <entity>: <message>" (a failed generation: the run exits 1 at its end) or, about a
// network curve, "Warning: ..."; a generator whose hull misses a target writes
// "Warning: <entity>: <what it reached>" and the run exits 1 too; an error box also fails the run.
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

// Loads the document without a view and runs the command file on it as a legacy macro; the
// console, then the macro's messages, then the error that ended it go to the output. Nothing is
// saved unless the macro saves. bxFileUnreadable when either file cannot be read, bxLineFailed
// when the macro fails. Without a command file the document is only read. An empty ADocument
// runs the macro on a new, empty document.
TBatchExitCode RunDocumentMacro(const std::string& ADocument, const std::string& AMacroFile,
                                std::ostream& AOutput);

// Loads the document without a view and runs the script on it: the document answers the
// commands the language does not. bxFileUnreadable when the document cannot be read. An empty
// ADocument runs the script on a new, empty document, which its entities are made in.
TBatchExitCode RunDocumentScript(const std::string& ADocument, const std::string& AScriptFile,
                                 std::ostream& AOutput);

} // namespace hulvane
