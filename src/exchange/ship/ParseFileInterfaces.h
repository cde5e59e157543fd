#pragma once
// The one front door of every foreign file format: the "Objects.Import…" and "Objects.Export…"
// commands. A command of the menus shows the format's open or save dialog (an export of DXF,
// IGES or ACIS first asks whether to write only the selection) and calls the format's entry
// operation; scripts use parameterised forms that take the file name and show no dialog. The
// rows are data, tried in a fixed order; a format fills its entry when it is built, and a row
// whose entry is missing answers "<command> is not available".
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

class TCommand;
class TGeometryInterface;

enum TFileDialogKind : uint8_t { fdkOpen, fdkSave, fdkNone };

// What the entry gets after the file name and the document.
enum TFileInterfaceArguments : uint8_t {
  fiaFileName,              // the file name and the document
  fiaInteractive,           // + Interactive true
  fiaSelectedOnly,          // + SelectedOnly from the selection question
  fiaSelectedInteractive,   // + SelectedOnly from the question, Interactive true
  fiaDocumentOnly           // the document only, no file name
};

// One row of the import or export table.
struct TFileInterfaceRow {
  std::string_view Command;
  TFileDialogKind Dialog;
  std::string_view Title;
  std::string_view FilterCaption;
  std::string_view FilterPattern;
  std::string_view DefaultExtension; // empty: none set
  bool AskSelection;
  bool Busy;
  std::string_view Entry;
  TFileInterfaceArguments Arguments;
};

// One row of the parameterised table: the pattern's "(s)" is the file name, "(sb)" adds the
// selected-only flag, "(sii)" a picture's width and height. The parameterised exports never show a form.
struct TFileInterfaceParameterRow {
  std::string_view Pattern;
  bool ErrorOnNoMatch;
  bool FileTest;
  std::string_view Entry;
  bool SelectedFromParameter;
};

std::span<const TFileInterfaceRow> FileInterfaceImportRows();
std::span<const TFileInterfaceRow> FileInterfaceExportRows();
std::span<const TFileInterfaceParameterRow> FileInterfaceParameterRows();

// What an entry operation is called with.
struct TFileInterfaceCall {
  std::string FileName;
  TGeometryInterface& Document;
  bool SelectedOnly = false;
  bool Interactive = false;
  // The size of a picture in pixels, when the command gives one (HasSize); else the entry's own.
  bool HasSize = false;
  int Width = 0;
  int Height = 0;
};
using TFileInterfaceEntry = std::function<void(const TFileInterfaceCall& ACall)>;

// Fills (or, with an empty function, empties) the entry of that name ("ExportDXF").
void RegisterFileInterfaceEntry(std::string_view AName, TFileInterfaceEntry AEntry);
bool FileInterfaceEntryAvailable(std::string_view AName);

// True when a row recognised the command: it is then processed or carries an error. False,
// touching nothing, when no row matches.
bool ExecuteFileInterfaceCommand(TCommand& ACommand, TGeometryInterface& AGeometry);

// Fills the entries of the formats built so far and makes ExecuteFileInterfaceCommand the
// document's handler of "Objects.*" commands; running it again changes nothing.
void InstallFileInterfaces();
// The menu commands whose entry is filled (the main window offers only those).
std::vector<std::string> AvailableFileInterfaceCommands();

} // namespace hulvane
