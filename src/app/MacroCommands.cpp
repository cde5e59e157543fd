/*
 * Carries out the file exchange keywords of the macro language. RegisterCommands binds each
 * keyword to a handler, which cuts the file name out of the macro's current line, checks it, and
 * calls the matching routine from one table shared by the whole program. The name is checked
 * before the routine, so a bad name is reported even when the routine is missing too. The table is
 * read when a command runs, so it may be filled after the registration.
 */
#include "app/MacroCommands.h"

#include <filesystem>

#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"

namespace hulvane {

namespace {

// Counted before trimming, so extra blanks in front of the name use up part of it.
constexpr size_t MacroFileNameLimit = 255;

// The error code overload turns a failed file query into false instead of an exception. A folder
// is no regular file and gives false as well.
bool MacroFileExists(const std::string& AName) {
  std::error_code Error;
  return !AName.empty() && std::filesystem::is_regular_file(AName, Error);
}

std::string ImportName(TMacroFile& AMacro, const char* AKeyword) {
  const std::string Name = MacroFileArgument(AMacro.CurrentLine(), AKeyword);
  if (!MacroFileExists(Name)) AMacro.RaiseException("File not found " + Name);
  return Name;
}

std::string ExportName(TMacroFile& AMacro, const char* AKeyword) {
  const std::string Name = MacroFileArgument(AMacro.CurrentLine(), AKeyword);
  if (Name.empty()) AMacro.RaiseException("Filename not specified");
  return Name;
}

// A template because the routine types differ in signature. The result refers to the table's own
// entry, not to a copy.
template <typename TRoutine>
const TRoutine& Available(TMacroFile& AMacro, const TRoutine& ARoutine, const char* AWhat) {
  // An empty std::function tests false; calling it would throw std::bad_function_call instead of a
  // readable macro error.
  if (!ARoutine) AMacro.RaiseException(std::string(AWhat) + " is not available");
  return ARoutine;
}

} // namespace

TMacroExchangeRoutines& MacroExchangeRoutines() {
  // Built on the first call, so a subsystem can fill it at start-up whatever the order in which
  // source files are initialised.
  static TMacroExchangeRoutines Routines;
  return Routines;
}

std::string MacroFileArgument(const std::string& ALine, const std::string& AKeyword) {
  // Only the search uses upper case; the name is cut from the original line and keeps its case.
  const size_t Found = UpperCase(ALine).find(UpperCase(AKeyword));
  // For "ImportDXF  hull.dxf" this is 0 + 9 + 1 = 10; the second blank is left for Trim, which
  // yields "hull.dxf".
  const size_t Start = (Found == std::string::npos ? 0 : Found) + AKeyword.size() + 1;
  // A line with the keyword alone ends here: 10 is past its 9 characters, and substr would throw
  // std::out_of_range.
  if (Start >= ALine.size()) return std::string();
  return Trim(std::string_view(ALine).substr(Start, MacroFileNameLimit));
}

void TMacroCommands::RegisterCommands(TGeometryInterface& AGeometryInterface) {
  TGeometryMacroCommands& Commands = AGeometryInterface.MacroCommands();
  // The handlers capture this, so the object must live as long as the document can run its
  // commands.
  Commands.Add("IMPORTDXF", [this](TMacroFile& M, TGeometryList& G) { MacroImportDXF(M, G); });
  Commands.Add("EXPORTDXF", [this](TMacroFile& M, TGeometryList& G) { MacroExportDXF(M, G); });
  Commands.Add("IMPORTIGES", [this](TMacroFile& M, TGeometryList& G) { MacroImportIGES(M, G); });
  Commands.Add("EXPORTIGES", [this](TMacroFile& M, TGeometryList& G) { MacroExportIGES(M, G); });
  Commands.Add("IMPORTPROTEUS", [this](TMacroFile& M, TGeometryList& G) { MacroImportProteus(M, G); });
  Commands.Add("EXPORTPROTEUS", [this](TMacroFile& M, TGeometryList& G) { MacroExportProteus(M, G); });
}

void TMacroCommands::MacroImportDXF(TMacroFile& AMacro, TGeometryList& AGeometry) {
  const std::string Name = ImportName(AMacro, "IMPORTDXF");
  Available(AMacro, MacroExchangeRoutines().ImportDXF, "DXF import")(Name, AGeometry);
}

void TMacroCommands::MacroExportDXF(TMacroFile& AMacro, TGeometryList& AGeometry) {
  const std::string Name = ExportName(AMacro, "EXPORTDXF");
  // The false means the export is not limited to the selection.
  Available(AMacro, MacroExchangeRoutines().ExportDXF, "DXF export")(Name, AGeometry, false);
}

void TMacroCommands::MacroImportIGES(TMacroFile& AMacro, TGeometryList& AGeometry) {
  const std::string Name = ImportName(AMacro, "IMPORTIGES");
  Available(AMacro, MacroExchangeRoutines().ImportIGES, "IGES import")(Name, AGeometry);
}

void TMacroCommands::MacroExportIGES(TMacroFile& AMacro, TGeometryList& AGeometry) {
  const std::string Name = ExportName(AMacro, "EXPORTIGES");
  Available(AMacro, MacroExchangeRoutines().ExportIGES, "IGES export")(Name, AGeometry, false, false);
}

void TMacroCommands::MacroImportProteus(TMacroFile& AMacro, TGeometryList& AGeometry) {
  const std::string Name = ImportName(AMacro, "IMPORTPROTEUS");
  Available(AMacro, MacroExchangeRoutines().ImportProteus, "Proteus import")(Name, AGeometry);
}

void TMacroCommands::MacroExportProteus(TMacroFile& AMacro, TGeometryList& AGeometry) {
  const std::string Name = ExportName(AMacro, "EXPORTPROTEUS");
  Available(AMacro, MacroExchangeRoutines().ExportProteus, "Proteus export")(Name, AGeometry, false);
}

TMacroCommands& GlobalMacroCommands() {
  static TMacroCommands Commands;
  return Commands;
}

void RegisterMacroCommands(TGeometryInterface& AGeometryInterface) {
  GlobalMacroCommands().RegisterCommands(AGeometryInterface);
}

} // namespace hulvane
