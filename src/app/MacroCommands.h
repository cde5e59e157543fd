#pragma once
// The shell's keywords of the legacy macro language: import and export of DXF, IGES and Proteus
// files. Every document window registers them on its new document. The file routines belong to
// the exchange subsystems, which fill the routine table at start-up; a keyword whose routine is
// missing fails the macro with "DXF import is not available" and the like.
#include <functional>
#include <string>

namespace hulvane {

class TGeometryInterface;
class TGeometryList;
class TMacroFile;

using TMacroImportRoutine = std::function<void(const std::string& AFileName, TGeometryList& AGeometry)>;
using TMacroExportRoutine =
    std::function<void(const std::string& AFileName, TGeometryList& AGeometry, bool ASelectedOnly)>;
// IGES export can ask for its properties first; a macro never lets it.
using TMacroIGESExportRoutine = std::function<void(const std::string& AFileName, TGeometryList& AGeometry,
                                                   bool ASelectedOnly, bool AInteractive)>;

struct TMacroExchangeRoutines {
  TMacroImportRoutine ImportDXF;
  TMacroExportRoutine ExportDXF;
  TMacroImportRoutine ImportIGES;
  TMacroIGESExportRoutine ExportIGES;
  TMacroImportRoutine ImportProteus;
  TMacroExportRoutine ExportProteus;
};

// The program's table, empty until the exchange subsystems fill it.
TMacroExchangeRoutines& MacroExchangeRoutines();

class TMacroCommands {
public:
  // "IMPORTDXF", "EXPORTDXF", "IMPORTIGES", "EXPORTIGES", "IMPORTPROTEUS", "EXPORTPROTEUS", in
  // this order. Raises the registry's error when the document has one of them already.
  void RegisterCommands(TGeometryInterface& AGeometryInterface);

  // Each takes the file name from the macro's current line. Imports raise the macro error
  // "File not found " + name, exports "Filename not specified".
  void MacroImportDXF(TMacroFile& AMacro, TGeometryList& AGeometry);
  void MacroExportDXF(TMacroFile& AMacro, TGeometryList& AGeometry);
  void MacroImportIGES(TMacroFile& AMacro, TGeometryList& AGeometry);
  void MacroExportIGES(TMacroFile& AMacro, TGeometryList& AGeometry);
  void MacroImportProteus(TMacroFile& AMacro, TGeometryList& AGeometry);
  void MacroExportProteus(TMacroFile& AMacro, TGeometryList& AGeometry);
};

// The program's one instance.
TMacroCommands& GlobalMacroCommands();
// GlobalMacroCommands().RegisterCommands: what a document window does with its new document.
void RegisterMacroCommands(TGeometryInterface& AGeometryInterface);

// The file name after a keyword in a macro line: the keyword is found without regard to case
// (from the line's start when it is absent), it and one separator are skipped, at most 255
// characters are taken and trimmed of blanks and control characters.
std::string MacroFileArgument(const std::string& ALine, const std::string& AKeyword);

} // namespace hulvane
