/*
 * Turns the argument list into a start plan and answers the questions of a start that cannot open
 * windows. PlanStart looks for the script switch first, then for one or two arguments that are
 * existing files of the right type, and otherwise falls back to an interactive start. It opens
 * nothing itself; the file tests only ask the file system.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// The extension from the last full stop of the file name on, upper-cased ("" without one).
std::string UpperExtension(const std::string& Name) {
  // Only the last path part counts: "ship.v2.geo" gives ".GEO", while "old.geo/ship" gives an
  // empty string.
  const std::filesystem::path Path(Name);
  return UpperCase(Path.filename().extension().string());
}

// AExtension must be upper case with its full stop. The error_code overload makes an unreadable
// path count as no file instead of throwing, and a directory named "ship.geo" fails too.
bool ExistingFileWithExtension(const std::string& Name, const char* AExtension) {
  if (Name.empty() || UpperExtension(Name) != AExtension) return false;
  std::error_code Error;
  return std::filesystem::is_regular_file(std::filesystem::path(Name), Error);
}

// A variable that is set but empty counts as not set.
bool EnvironmentSet(const char* AName) {
  const char* Value = std::getenv(AName);
  return Value != nullptr && *Value != '\0';
}

} // namespace

bool IsGeometryFileArgument(const std::string& Name) { return ExistingFileWithExtension(Name, ".GEO"); }

bool IsCommandFileArgument(const std::string& Name) { return ExistingFileWithExtension(Name, ".CMD"); }

TStartPlan PlanStart(const std::vector<std::string>& Arguments, bool AInitiallyOpenProject) {
  TStartPlan Plan;
  const size_t N = Arguments.size();
  // Scripts: "--script file" or "doc.geo --script file".
  for (size_t I = 0; I < N; ++I) {
    if (Arguments[I] != ScriptSwitch) continue;
    // The switch must be the last but one argument, at the front or after one document. "--script"
    // alone, or with an extra word after its file, ends as skUsage. This check also keeps
    // Arguments[I + 1] within the list. Neither name is tested for existence here.
    const bool Placed = (I == 0 && N == 2) || (I == 1 && N == 3);
    if (!Placed) {
      Plan.Kind = skUsage;
      return Plan;
    }
    Plan.Kind = skScript;
    Plan.CommandFile = Arguments[I + 1];
    if (I == 1) Plan.Document = Arguments[0];
    return Plan;
  }
  if (N == 1) {
    if (IsGeometryFileArgument(Arguments[0])) {
      Plan.Document = Arguments[0];
    } else if (IsCommandFileArgument(Arguments[0])) {
      Plan.Kind = skMacro;
      Plan.CommandFile = Arguments[0];
    }
    // Any other single argument: no document window, whatever the settings say.
    return Plan;
  }
  if (N == 2 && IsGeometryFileArgument(Arguments[0]) && IsCommandFileArgument(Arguments[1])) {
    Plan.Kind = skDocumentMacro;
    Plan.Document = Arguments[0];
    Plan.CommandFile = Arguments[1];
    return Plan;
  }
  // Reached with no arguments, or with several that fit no batch form; the latter get no splash
  // but may still get the empty document.
  Plan.Splash = N == 0;
  Plan.EmptyDocument = AInitiallyOpenProject;
  return Plan;
}

std::string InteractiveStopReason(bool AGuiBuilt, bool AHasDisplay) {
  if (!AGuiBuilt) return "This build of the program has no windows; only batch runs are possible.";
  if (!AHasDisplay) return "No display is available for the windows; only batch runs are possible.";
  return {};
}

int InteractiveStopCode(const std::vector<std::string>& Arguments) { return Arguments.empty() ? 0 : 2; }

std::vector<std::string> MissingFileArguments(const std::vector<std::string>& Arguments) {
  std::vector<std::string> Missing;
  for (const std::string& Name : Arguments) {
    const std::string Extension = UpperExtension(Name);
    // "ship.geo" is listed when no such file exists; "notes.txt" is not, whether it exists or not.
    if ((Extension == ".GEO" && !IsGeometryFileArgument(Name)) || (Extension == ".CMD" && !IsCommandFileArgument(Name)))
      Missing.push_back(Name);
  }
  return Missing;
}

bool DisplayAvailable() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

} // namespace hulvane
