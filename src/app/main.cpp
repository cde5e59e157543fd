// The program's entry. The command line decides, before any window-system object exists, whether
// this is a batch run (a legacy macro or a script, without any window) or an interactive start.
// An interactive start without a display, or in a build without windows, prints why it stops.
#include "app/BatchRun.h"
#include "app/CommandLine.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "pointcloud/TempFiles.h"

#ifdef HULVANE_WITH_WINDOWS
#include "app/ui/ShellApplication.h"
#include "app/ui/BatchPictures.h"
#endif

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
  // Every scratch file still alive when the program ends, by any way out of main, is deleted.
  hulvane::TTempFileManagerScope TempFiles;
  std::cout << "Hulvane " << hulvane::ProgramVersion() << std::endl;
  // The user's preferences and the copy buffer, for the whole run; nothing is saved at its end.
  hulvane::THulvaneSettingsScope Settings(hulvane::DefaultSettingsFileName());
  hulvane::RegisterAllEntityClasses();
  const std::vector<std::string> Arguments(argv + 1, argv + argc);
  const hulvane::TStartPlan Plan = hulvane::PlanStart(Arguments, Settings.Settings().InitiallyOpenProject);
#ifdef HULVANE_WITH_WINDOWS
  // Batch runs get Qt's picture formats (TIFF) and the view as vector drawing too; neither needs
  // a display.
  if (Plan.Kind != hulvane::skInteractive && Plan.Kind != hulvane::skUsage) hulvane::PrepareBatchPictures();
#endif
  switch (Plan.Kind) {
    case hulvane::skUsage:
      std::cerr << "Usage: hulvane [document.geo] [commands.cmd] | hulvane [document.geo] "
                << hulvane::ScriptSwitch << " script" << std::endl;
      return hulvane::bxFileUnreadable;
    case hulvane::skMacro:
    case hulvane::skDocumentMacro:
      return hulvane::RunDocumentMacro(Plan.Document, Plan.CommandFile, std::cout);
    case hulvane::skScript:
      // Without a document the script has a new, empty one, as a macro has.
      return hulvane::RunDocumentScript(Plan.Document, Plan.CommandFile, std::cout);
    case hulvane::skInteractive:
      break;
  }
#ifdef HULVANE_WITH_WINDOWS
  constexpr bool GuiBuilt = true;
#else
  constexpr bool GuiBuilt = false;
#endif
  const std::string Reason = hulvane::InteractiveStopReason(GuiBuilt, hulvane::DisplayAvailable());
  if (!Reason.empty()) {
    for (const std::string& Name : hulvane::MissingFileArguments(Arguments))
      std::cerr << "Error: " << hulvane::IOResultText(2) << " " << Name << std::endl;
    std::cerr << Reason << std::endl;
    return hulvane::InteractiveStopCode(Arguments);
  }
#ifdef HULVANE_WITH_WINDOWS
  return hulvane::RunInteractive(argc, argv, Plan);
#else
  return 0;
#endif
}
