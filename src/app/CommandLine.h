#pragma once
// What a start of the program does with its command line, decided before any window exists.
// Arguments are counted without the program's own name; extensions are compared without regard
// to case and only files that exist count.
//
//   hulvane                         interactive, splash, the settings' empty document
//   hulvane doc.geo                 interactive, the document opened
//   hulvane run.cmd                 batch: the legacy macro on a new document
//   hulvane doc.geo run.cmd         batch: the legacy macro on the document
//   hulvane [doc.geo] --script f    batch: a script with control flow (on the document)
//   anything else                   interactive; one unusable argument offers no document
#include <string>
#include <vector>

namespace hulvane {

// True when the file exists and its extension (from the last full stop on) is ".geo" in any case.
bool IsGeometryFileArgument(const std::string& Name);
// The same test with ".cmd".
bool IsCommandFileArgument(const std::string& Name);

enum TStartKind {
  skInteractive,     // the main window and the message loop
  skMacro,           // a legacy macro on a new, empty document, then the program ends
  skDocumentMacro,   // a legacy macro on an opened document, then the program ends
  skScript,          // a script run with today's modules, on a document when one is named
  skUsage            // "--script" without its file: nothing runs
};

struct TStartPlan {
  TStartKind Kind = skInteractive;
  // The document to open (interactive or batch); empty for none.
  std::string Document;
  // The macro or script file of a batch run.
  std::string CommandFile;
  // Interactive only: the splash shows (no arguments at all).
  bool Splash = false;
  // Interactive only: one empty, maximised document window is offered.
  bool EmptyDocument = false;

  bool Batch() const { return Kind == skMacro || Kind == skDocumentMacro || Kind == skScript; }
};

// The word that asks for a script run.
inline constexpr const char* ScriptSwitch = "--script";

// The start the arguments ask for. AInitiallyOpenProject is the settings' switch for an empty
// document window at start.
TStartPlan PlanStart(const std::vector<std::string>& Arguments, bool AInitiallyOpenProject);

// Why an interactive start stops without a screen, or empty when the windows can open.
// AGuiBuilt: the program was built with its windows; AHasDisplay: a display is reachable.
std::string InteractiveStopReason(bool AGuiBuilt, bool AHasDisplay);

// The exit code of an interactive start that cannot open its windows: 0 without arguments
// (nothing was asked), else 2 (what was asked could not be done).
int InteractiveStopCode(const std::vector<std::string>& Arguments);

// The arguments that name a document (".geo") or a command file (".cmd") by their extension but
// are no existing file: a start that stops says so, rather than only that it has no display.
std::vector<std::string> MissingFileArguments(const std::vector<std::string>& Arguments);

// A display is reachable through the environment (X11 or Wayland).
bool DisplayAvailable();

} // namespace hulvane
