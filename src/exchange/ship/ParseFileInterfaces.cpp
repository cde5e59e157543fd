/*
 * Runs the import and export commands, whether chosen in the menu or called by a script. Constant
 * tables tie each command to a dialog, some flags and the name of an entry, and a shared map ties
 * that name to the function that handles the format. A command is compared with the menu rows,
 * then the script patterns, then script forms made from the menu rows; the first match gathers
 * file name and options into one call record and runs the entry. Entries must be registered before
 * a command arrives, or it answers that it is not available.
 */
#include "exchange/ship/ParseFileInterfaces.h"

#include <filesystem>
#include <map>
#include <utility>

#include "controls/ExportSelection.h"
#include "exchange/cad/IoACIS.h"
#include "exchange/ship/IoAqwa.h"
#include "exchange/ship/IoNapa.h"
#include "exchange/ship/IoSeasafe.h"
#include "exchange/ship/IoTribonLines.h"
#include "exchange/ship/IoGF.h"
#include "exchange/ship/IoBritFair.h"
#include "exchange/ship/CompartmentXML.h"
#include "exchange/ship/IoLFH.h"
#include "exchange/ship/IoMichlet.h"
#include "exchange/ship/IoOFF.h"
#include "exchange/ship/NapaOffset.h"
#include "exchange/ship/IoHullCAD.h"
#include "exchange/ship/IoShipGEN.h"
#include "exchange/ship/IoFastShip.h"
#include "exchange/ship/IoArchimedesMB.h"
#include "exchange/ship/IoSus.h"
#include "exchange/ship/IoProteus.h"
#include "exchange/cad/IoDxf.h"
#include "exchange/cad/IoAnsys.h"
#include "exchange/cad/IoCSV.h"
#include "exchange/cad/IoGridGen.h"
#include "exchange/cad/IoIGES.h"
#include "exchange/cad/IoIV.h"
#include "exchange/cad/IoSTL.h"
#include "exchange/cad/IoVRML.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// Every row here opens a file. The entry name need not repeat the command: Objects.ImportGeometry
// runs ImportfromFile. What must agree is the spelling under which the entry is registered,
// because the lookup tells upper from lower case. A new row gains a script form as well, since
// ExecuteFileInterfaceCommand adds "(s)" to the command, so a line in ParameterRows is needed only
// for other patterns or a strict parameter check.
constexpr TFileInterfaceRow ImportRows[] = {
    {"Objects.ImportGeometry", fdkOpen, "Open Geometry File", "Geometry File (*.geo)", "*.geo", "geo", false, true, "ImportfromFile", fiaFileName},
    {"Objects.ImportHullCAD", fdkOpen, "Import HullCAD Hull", "HullCAD (*.hcd)", "*.hcd", "hcd", false, true, "ImportHullCAD", fiaFileName},
    {"Objects.ImportSUS", fdkOpen, "Import Hull Definition SUS File", "Hull Definition (*.sus)", "*.sus", "sus", false, true, "ImportSUS", fiaFileName},
    {"Objects.ImportProteus", fdkOpen, "Import Proteus DAM File", "Hull Definition (*.dam)", "*.dam", "dam", false, true, "ImportProteus", fiaFileName},
    {"Objects.ImportNapaOffset", fdkOpen, "Import NAPA Offset Table", "Napa Offset Table (*.*)", "*.*", "", false, true, "ImportNapaOffset", fiaFileName},
    {"Objects.ImportCSV", fdkOpen, "Import CSV Polyline Data", "Comma Separate Values (*.csv)", "*.csv", "", false, true, "ImportCSV", fiaFileName},
    {"Objects.ImportGF", fdkOpen, "Import AutoSHIP GF File", "AutoSHIP (*.gf)", "*.gf;*.gf?", "gf", false, true, "ImportGF", fiaFileName},
    {"Objects.ImportDXF", fdkOpen, "Import AutoCAD DXF", "AutoCAD DXF (*.dxf)", "*.dxf", "dxf", false, true, "ImportDXF", fiaFileName},
    {"Objects.ImportIGES", fdkOpen, "Import IGES File", "IGES 5.0 (*.igs)", "*.igs;*.iges", "igs", false, true, "ImportIGES", fiaFileName},
    {"Objects.ImportShipGEN", fdkOpen, "Import ShipGEN File", "Defcar ShipGEN (*.pla)", "*.pla", "pla", false, true, "ImportShipGEN", fiaFileName},
    {"Objects.ImportSTL", fdkOpen, "Import Stereolithography File", "Stereolithography (*.stl)", "*.stl", "stl", false, true, "ImportSTL", fiaFileName},
    {"Objects.ImportANSYS", fdkOpen, "Import Ansys Element Script File", "Ansys Script (*.*)", "*.*", "*", false, true, "ImportANSYS", fiaFileName},
    {"Objects.ImportOpenInventor", fdkOpen, "Import Open Inventor File", "Open Inventor (*.iv)", "*.iv", "iv", false, true, "ImportOpenInventor", fiaFileName},
    {"Objects.ImportFastShip", fdkOpen, "Import FastShip Surface File", "FastShip (*.srf)", "*.srf", "srf", false, true, "ImportFastShip", fiaFileName},
    {"Objects.ImportIDF", fdkOpen, "Import IDF File", "IDF (*.idf)", "*.idf", "idf", false, true, "ImportIDF", fiaFileName},
    {"Objects.ImportIMS", fdkOpen, "Import IMS Offsets File", "IMS Offsets (*.off)", "*.off", "off", false, true, "ImportIMS", fiaFileName},
    // The filter offers both kinds of compartment file; the dialog proposes the first.
    {"Objects.ImportCXML", fdkOpen, "Tribon/Aveva Marine 12 Compartment Geometry", "Compartments (*.cxml;*.xml)", "*.cxml;*.xml", "cxml", false, true, "ImportCXML", fiaFileName},
    {"Objects.ImportBritFair", fdkOpen, "Import BritFair Sections...", "BritFair (*.bri)", "*.bri", "bri", false, true, "ImportBritFair", fiaFileName},
    {"Objects.ImportACIS", fdkOpen, "Import ACIS Curves/Surfaces", "ACIS (*.sat)", "*.sat", "sat", false, true, "ImportACIS", fiaFileName},
    {"Objects.ImportArchimedesMB", fdkOpen, "Import ArchimedesMB Hull Definition File", "ArchimedesMB (*.hll)", "*.hll", "*", false, true, "ImportArchimedesMB", fiaFileName},
    {"Objects.ImportSeasafe", fdkOpen, "Import Seasafe Hull Definition", "Seasafe Lines (*.in)", "*.in", "in", false, true, "ImportSeasafe", fiaFileName},
    {"Objects.ImportNapaSurface", fdkOpen, "Import NAPA Curve/Surface Definition", "Napa Text Definition (*.*)", "*.*", "", false, true, "ImportNapaSurface", fiaFileName},
    {"Objects.ImportVRML", fdkOpen, "Import VRML", "VRML (*.wrl)", "*.wrl", "", false, true, "ImportVRML", fiaFileName},
    {"Objects.ImportMichlet", fdkOpen, "Import Michlet", "Michlet (*.mlt)", "*.mlt", "", false, true, "ImportMichlet", fiaFileName},
    {"Objects.ImportWolfsonLFH", fdkOpen, "Import Wolfson Unit Offsets LFH", "Wolfson Unit (*.lfh)", "*.lfh", "", false, true, "ImportWolfsonLFH", fiaFileName},
    {"Objects.ImportAqwaLIN", fdkOpen, "Import Aqwa LIN", "Aqwa (*.lin)", "*.lin", "", false, true, "ImportAqwaLIN", fiaFileName},
    {"Objects.ImportAqwaDAT", fdkOpen, "Import Aqua DAT", "Aqwa (*.dat)", "*.dat", "", false, true, "ImportAqwaDAT", fiaFileName},
};

// Rows with fdkNone have no title or filter because no dialog is shown; their entries run at once
// with an empty file name. Command and entry may differ in spelling here too, as in
// Objects.ExportAqwaLin, which runs ExportAqwaLIN.
constexpr TFileInterfaceRow ExportRows[] = {
    {"Objects.ExportSUS", fdkSave, "Export Hull Definition SUS File", "Hull Definition (*.sus)", "*.sus", "sus", false, false, "ExportSUS", fiaFileName},
    {"Objects.ExportProteus", fdkSave, "Export Proteus Geometry Files", "Proteus Geometry File (*.dam;*.sus)", "*.dam;*.sus", "dam", false, false, "ExportProteus", fiaInteractive},
    {"Objects.ExportGF", fdkSave, "Export AutoSHIP GF File", "AutoSHIP (*.gf)", "*.gf;*.gf?", "gf", false, false, "ExportGF", fiaInteractive},
    {"Objects.ExportDXF", fdkSave, "Export AutoCAD DXF", "AutoCAD DXF (*.dxf)", "*.dxf", "dxf", true, true, "ExportDXF", fiaSelectedOnly},
    {"Objects.ExportIGES", fdkSave, "Export IGES File", "IGES (*.igs)", "*.igs", "igs", true, false, "ExportIGES", fiaSelectedInteractive},
    {"Objects.ExportFastShip", fdkSave, "Export FastShip Surface File", "FastShip (*.srf)", "*.srf", "srf", false, true, "ExportFastShip", fiaFileName},
    {"Objects.ExportIMS", fdkNone, "", "", "", "", false, false, "ExportIMS", fiaDocumentOnly},
    {"Objects.ExportANSYS", fdkSave, "Export Ansys Element Script", "Ansys Script (*.txt)", "*.txt", "*", false, true, "ExportANSYS", fiaFileName},
    {"Objects.ExportGridGen", fdkSave, "Export GridGEN Glyph File", "GridGEN Glyph (*.glf)", "*.glf", "glf", false, true, "ExportGridGen", fiaFileName},
    {"Objects.ExportBritfair", fdkSave, "Export BritFair Sections", "BritFair (*.bri)", "*.bri", "bri", false, false, "ExportBritFair", fiaInteractive},
    {"Objects.ExportLinesMacro", fdkNone, "", "", "", "", false, false, "ExportLinesMacro", fiaDocumentOnly},
    {"Objects.ExportACIS", fdkSave, "Export ACIS", "ACIS 4.0 (*.sat)", "*.sat", "sat", true, false, "ExportACIS", fiaSelectedOnly},
    {"Objects.ExportSeasafe", fdkSave, "Export Seasafe Hull Surface Definition", "Seasafe Lines (*.in)", "*.in", "in", false, false, "ExportSeasafe", fiaInteractive},
    {"Objects.ExportNapaSurface", fdkSave, "Export Napa Curve/Surface Definition", "Text File (*.txt)", "*.txt", "txt", false, false, "ExportNapaSurface", fiaFileName},
    {"Objects.ExportVRML", fdkSave, "Export VRML", "VRML File (*.wrl)", "*.wrl", "wrl", false, true, "ExportVRML", fiaFileName},
    // Nothing is written in that format: the command says so at once instead of asking for a file.
    {"Objects.ExportMichlet", fdkNone, "", "", "", "", false, false, "ExportMichlet", fiaDocumentOnly},
    {"Objects.ExportWolfsonLFH", fdkSave, "Export Wolfson Unit Offsets LFH", "Wolfson Unit (*.lfh)", "*.lfh", "lfh", false, false, "ExportWolfsonLFH", fiaFileName},
    {"Objects.ExportAqwaLin", fdkSave, "Export Aqwa LIN", "Aqwa (*.lin)", "*.lin", "lin", false, false, "ExportAqwaLIN", fiaFileName},
    {"Objects.ExportAqwaDAT", fdkNone, "", "", "", "", false, false, "ExportAqwaDAT", fiaDocumentOnly},
    {"Objects.ExportWindowsBitmap", fdkSave, "Export Windows Bitmap", "Windows Bitmap (*.bmp)", "*.bmp", "bmp", false, false, "ExportWindowsBitmap", fiaFileName},
    // The vector picture of the view is written as SVG, which every platform reads.
    {"Objects.ExportWindowsMetafile", fdkSave, "Export Windows Metafile", "SVG picture (*.svg)", "*.svg", "svg", false, false, "ExportWindowsMetafile", fiaFileName},
};

// The letters in brackets give the parameters in order: s a text, b a yes or no, i a whole number,
// as RunParameterRow reads them. Where one command has several patterns, only the last is strict.
// "Objects.ExportDxf(s)" must let a call with two parameters pass quietly so that "(sb)" is tried;
// were it strict, it would set the error first and the search would stop there. Keep the strict
// row last when adding a pattern.
constexpr TFileInterfaceParameterRow ParameterRows[] = {
    {"Objects.ImportDxf(s)", true, true, "ImportDXF", false},
    {"Objects.ExportDxf(s)", false, false, "ExportDXF", false},
    {"Objects.ExportDxf(sb)", true, false, "ExportDXF", true},
    {"Objects.ImportIGES(s)", true, true, "ImportIGES", false},
    {"Objects.ExportIGES(s)", false, false, "ExportIGES", false},
    {"Objects.ExportIGES(sb)", true, false, "ExportIGES", true},
    {"Objects.ImportProteus(s)", true, true, "ImportProteus", false},
    {"Objects.ExportProteus(s)", true, false, "ExportProteus", false},
    // A script names the SAT file itself; the menu command asks for it.
    {"Objects.ImportACIS(s)", true, true, "ImportACIS", false},
    {"Objects.ExportACIS(s)", false, false, "ExportACIS", false},
    {"Objects.ExportACIS(sb)", true, false, "ExportACIS", true},
    {"Objects.ImportNapaSurface(s)", true, true, "ImportNapaSurface", false},
    {"Objects.ExportNapaSurface(s)", true, false, "ExportNapaSurface", false},
    {"Objects.ImportSeasafe(s)", true, true, "ImportSeasafe", false},
    {"Objects.ExportSeasafe(s)", true, false, "ExportSeasafe", false},
    {"Objects.ImportAqwaLIN(s)", true, true, "ImportAqwaLIN", false},
    {"Objects.ExportAqwaLIN(s)", true, false, "ExportAqwaLIN", false},
    {"Objects.ImportAqwaDAT(s)", true, true, "ImportAqwaDAT", false},
    {"Objects.ImportGF(s)", true, true, "ImportGF", false},
    {"Objects.ExportGF(s)", true, false, "ExportGF", false},
    {"Objects.ImportBritFair(s)", true, true, "ImportBritFair", false},
    {"Objects.ExportBritFair(s)", true, false, "ExportBritFair", false},
    {"Objects.ImportNapaOffset(s)", true, true, "ImportNapaOffset", false},
    {"Objects.ImportCXML(s)", true, true, "ImportCXML", false},
    {"Objects.ImportIMS(s)", true, true, "ImportIMS", false},
    // A script's offsets export writes the header's defaults without the form.
    {"Objects.ExportIMS(s)", true, false, "ExportIMS", false},
    {"Objects.ImportMichlet(s)", true, true, "ImportMichlet", false},
    {"Objects.ExportMichlet(s)", true, false, "ExportMichlet", false},
    {"Objects.ImportWolfsonLFH(s)", true, true, "ImportWolfsonLFH", false},
    {"Objects.ExportWolfsonLFH(s)", true, false, "ExportWolfsonLFH", false},
    {"Objects.ImportHullCAD(s)", true, true, "ImportHullCAD", false},
    {"Objects.ImportShipGEN(s)", true, true, "ImportShipGEN", false},
    {"Objects.ImportFastShip(s)", true, true, "ImportFastShip", false},
    {"Objects.ExportFastShip(s)", true, false, "ExportFastShip", false},
    {"Objects.ImportArchimedesMB(s)", true, true, "ImportArchimedesMB", false},
    // A script writes the scene of the document's polylines and polygons to the file it names.
    {"Objects.ExportVRML(s)", true, false, "ExportVRML", false},
    // A script pictures the view at the size it names (a run without windows has no view of its
    // own to copy); with the file name alone, at the entry's own size.
    {"Objects.ExportWindowsBitmap(s)", false, false, "ExportWindowsBitmap", false},
    {"Objects.ExportWindowsBitmap(sii)", true, false, "ExportWindowsBitmap", false},
    {"Objects.ExportWindowsMetafile(s)", false, false, "ExportWindowsMetafile", false},
    {"Objects.ExportWindowsMetafile(sii)", true, false, "ExportWindowsMetafile", false},
};

// Kept inside a function so that the map exists from its first use, even by a registration that
// runs before main. std::less<> lets FindEntry search with a string_view without building a
// string.
std::map<std::string, TFileInterfaceEntry, std::less<>>& Entries() {
  static std::map<std::string, TFileInterfaceEntry, std::less<>> Table;
  return Table;
}

// A name registered with an empty function counts as absent, so callers may run whatever is
// returned. The pointer leads into the map; a std::map does not move its elements, so entries
// registered later leave it valid.
const TFileInterfaceEntry* FindEntry(std::string_view AName) {
  const auto Found = Entries().find(AName);
  return Found == Entries().end() || !Found->second ? nullptr : &Found->second;
}

bool FileExists(const std::string& AName) {
  std::error_code Error;
  // Passing the error code keeps is_regular_file from throwing when the file's state cannot be
  // read; the answer is then false. The name of a folder gives false as well.
  return !AName.empty() && std::filesystem::is_regular_file(AName, Error);
}

// The command name a pattern stands for: the pattern without its parameter letters.
std::string CommandName(std::string_view APattern) { return std::string(APattern.substr(0, APattern.find('('))); }

// Runs the entry; a failure of the format becomes the command's error, which the command loop
// reports, so that a batch run fails instead of going on as if the file were written.
void RunEntry(TCommand& ACommand, const TFileInterfaceEntry& AEntry, const TFileInterfaceCall& ACall, bool ABusy) {
  try {
    // The cursor object is destroyed on leaving this block, by an exception too, so it is gone
    // before the handler below runs.
    if (ABusy) {
      TBusyCursor Busy;
      AEntry(ACall);
    } else {
      AEntry(ACall);
    }
  } catch (const Exception& E) {
    ACommand.Error(E.Message());
    return;
  }
  ACommand.Return();
}

// The filter's description without the patterns it ends with: the dialog shows the patterns after
// a filter's caption itself.
std::string FilterCaptionWithoutPatterns(std::string_view ACaption) {
  // The last " (" is taken, so brackets earlier in a caption would stay: "IGES 5.0 (*.igs)"
  // becomes "IGES 5.0". A caption that does not end in a bracket is returned whole. back() is
  // reached only when something was found, hence never on an empty caption.
  const size_t Open = ACaption.rfind(" (");
  if (Open == std::string_view::npos || ACaption.back() != ')') return std::string(ACaption);
  return std::string(ACaption.substr(0, Open));
}

TFileDialogOptions DialogOptions(const TFileInterfaceRow& ARow) {
  TFileDialogOptions Options;
  Options.Title = std::string(ARow.Title);
  Options.DefaultExtension = std::string(ARow.DefaultExtension);
  Options.Filters = {TFileFilter{FilterCaptionWithoutPatterns(ARow.FilterCaption), std::string(ARow.FilterPattern)}};
  Options.ConfirmOverwrite = true;
  return Options;
}

// The name chosen in the row's dialog; empty when it was cancelled (headless, it always is,
// and the console says so).
std::string AskFileName(const TFileInterfaceRow& ARow) {
  const TFileDialogOptions Options = DialogOptions(ARow);
  std::string Name;
  // Any kind but fdkOpen ends in the save dialog, so rows with fdkNone must be handled before this
  // is called, as RunDialogRow does. Of several files opened, only the first is used.
  if (ARow.Dialog == fdkOpen) {
    const std::vector<std::string> Names = PlatformServices().OpenFileDialog(Options);
    if (!Names.empty()) Name = Names.front();
  } else if (!PlatformServices().SaveFileDialog(Options, Name)) {
    // Name was handed to the dialog to be filled; clearing it makes a cancel read as empty
    // whatever the dialog left there.
    Name.clear();
  }
  if (Name.empty() && !PlatformServices().HasDisplay())
    GlobalConsole->Writeln(std::string(ARow.Title) + ": no file chosen, nothing done");
  return Name;
}

void RunDialogRow(TCommand& ACommand, const TFileInterfaceRow& ARow, TGeometryInterface& AGeometry) {
  // Looked up before any question is put, so nobody picks a file for a format that cannot run.
  const TFileInterfaceEntry* Entry = FindEntry(ARow.Entry);
  if (Entry == nullptr) {
    ACommand.Error(std::string(ARow.Command) + " is not available");
    return;
  }
  TFileInterfaceCall Call{std::string(), AGeometry};
  // Interactive rests on the row alone. RunParameterRow does not set it, so a script call keeps
  // the default.
  Call.Interactive = ARow.Arguments == fiaInteractive || ARow.Arguments == fiaSelectedInteractive;
  if (ARow.Dialog == fdkNone) {
    RunEntry(ACommand, *Entry, Call, ARow.Busy);
    return;
  }
  // With nothing selected there is no choice to offer, so the question is left out and
  // SelectedOnly keeps its default.
  if (ARow.AskSelection && AGeometry.NumSelected() > 0) {
    const TExportSelectionAnswer Answer = AskExportSelection();
    if (Answer == esClosed) {
      // Giving up here, or in the file dialog below, ends the command normally and not as an
      // error.
      ACommand.Return();
      return;
    }
    Call.SelectedOnly = Answer == esSelection;
  }
  Call.FileName = AskFileName(ARow);
  if (Call.FileName.empty()) {
    ACommand.Return();
    return;
  }
  RunEntry(ACommand, *Entry, Call, ARow.Busy);
}

void RunParameterRow(TCommand& ACommand, const TFileInterfaceParameterRow& ARow, TGeometryInterface& AGeometry) {
  // Component 1 holds the command's parameters. Index 0 is the file name in every pattern of the
  // table, and also in the ones ExecuteFileInterfaceCommand makes.
  TVariables& Parameters = ACommand.GetComponent(1)->Parameters();
  TFileInterfaceCall Call{Parameters.GetVariable(0)->StringValue(), AGeometry};
  // Only the "(sb)" rows set this flag, so a second parameter is read as a yes or no just where
  // the pattern has one. Objects.ExportDxf("hull.dxf", true) turns SelectedOnly on.
  if (ARow.SelectedFromParameter) Call.SelectedOnly = Parameters.GetVariable(1)->BoolValue();
  // The size is recognised by the letters of the pattern and not by a flag in the row. The
  // parameters ("view.bmp", 800, 600) give Width 800 and Height 600; HasSize tells the entry that
  // both were given.
  if (ARow.Pattern.ends_with("(sii)")) {
    Call.HasSize = true;
    Call.Width = Parameters.GetVariable(1)->IntValue();
    Call.Height = Parameters.GetVariable(2)->IntValue();
  }
  // Tested before the entry is looked up, so a wrong file name is reported first. The export rows
  // leave FileTest off, since their file need not exist yet.
  if (ARow.FileTest && !FileExists(Call.FileName)) {
    ACommand.Error("File \"" + Call.FileName + "\" not found");
    return;
  }
  const TFileInterfaceEntry* Entry = FindEntry(ARow.Entry);
  if (Entry == nullptr) {
    ACommand.Error(CommandName(ARow.Pattern) + " is not available");
    return;
  }
  // A script call runs without the busy cursor, whatever the menu row says.
  RunEntry(ACommand, *Entry, Call, false);
}

} // namespace

// The spans look onto constant tables that last for the whole run, so callers may keep them.
std::span<const TFileInterfaceRow> FileInterfaceImportRows() { return ImportRows; }
std::span<const TFileInterfaceRow> FileInterfaceExportRows() { return ExportRows; }
std::span<const TFileInterfaceParameterRow> FileInterfaceParameterRows() { return ParameterRows; }

void RegisterFileInterfaceEntry(std::string_view AName, TFileInterfaceEntry AEntry) {
  // A second registration under the same name replaces the first. The name is copied into the map,
  // so the caller's text need not last.
  Entries()[std::string(AName)] = std::move(AEntry);
}

bool FileInterfaceEntryAvailable(std::string_view AName) { return FindEntry(AName) != nullptr; }

// Tries the command against three sets of patterns in turn and returns true as soon as one has
// dealt with it, including when that ended in an error. False means that no row knew the command
// and no entry was run, so the caller may look elsewhere.
bool ExecuteFileInterfaceCommand(TCommand& ACommand, TGeometryInterface& AGeometry) {
  // Commands without parameters come first, as the menu sends them. A mismatch must not set an
  // error here, since the other rows still have to be tried.
  for (const std::span<const TFileInterfaceRow> Rows : {FileInterfaceImportRows(), FileInterfaceExportRows()})
    for (const TFileInterfaceRow& Row : Rows)
      if (ACommand.Match(Row.Command, false)) {
        RunDialogRow(ACommand, Row, AGeometry);
        return true;
      }
  // These rows go before the general script form below because they know more: Objects.ExportIMS
  // has no dialog and would be refused there, yet its "(s)" row lets a script write the file it
  // names.
  for (const TFileInterfaceParameterRow& Row : FileInterfaceParameterRows()) {
    if (ACommand.Match(Row.Pattern, Row.ErrorOnNoMatch)) {
      RunParameterRow(ACommand, Row, AGeometry);
      return true;
    }
    // A strict pattern whose name matched but whose parameters did not has set the error.
    if (ACommand.Processed()) return true;
  }
  // Every format the menu reaches through a file dialog is reached by a script with the same words
  // and the file's name ("Objects.ImportSTL("hull.stl")"); a command whose menu form needs no file,
  // or another form of its words, says that it has no script form.
  for (const std::span<const TFileInterfaceRow> Rows : {FileInterfaceImportRows(), FileInterfaceExportRows()})
    for (const TFileInterfaceRow& Row : Rows) {
      const std::string Pattern = std::string(Row.Command) + "(s)";
      // A match of the name alone goes on, so that the errors below can be given.
      if (ACommand.Match(Pattern) == cmNoMatch) continue;
      if (FindEntry(Row.Entry) == nullptr) {
        ACommand.Error(std::string(Row.Command) + " is not available");
        return true;
      }
      // A name that matched with other parameters falls through to the last error, and so does a
      // row without a dialog, even when one text is given.
      if (Row.Dialog != fdkNone && ACommand.Match(Pattern) == cmMatchAll) {
        // An open row gets the file test, a save row does not. The row only views the text of
        // Pattern, which lasts until the call returns, so Named must not be kept longer.
        const TFileInterfaceParameterRow Named{Pattern, false, Row.Dialog == fdkOpen, Row.Entry, false};
        RunParameterRow(ACommand, Named, AGeometry);
        return true;
      }
      ACommand.Error(std::string(Row.Command) + " has no script form; use the menu");
      return true;
    }
  return false;
}

// Fills the map, then hooks the dispatcher in last, so that the first command to arrive finds its
// entry. Each lambda unpacks the call record into the arguments its function takes; the other
// formats bring installers of their own. A table row works only when its entry text and a
// registered name are the same, letter for letter. A mismatch is not noticed until the command is
// used.
void InstallFileInterfaces() {
  RegisterFileInterfaceEntry("ImportfromFile", [](const TFileInterfaceCall& C) { C.Document.ImportfromFile(C.FileName); });
  RegisterFileInterfaceEntry("ImportDXF", [](const TFileInterfaceCall& C) { ImportDXF(C.FileName, C.Document); });
  // SelectedOnly comes from the question in RunDialogRow or from the second parameter in
  // RunParameterRow. It is passed on for DXF, IGES and ACIS, the formats whose rows can set it.
  RegisterFileInterfaceEntry("ExportDXF",
                             [](const TFileInterfaceCall& C) { ExportDXF(C.FileName, C.Document, C.SelectedOnly); });
  RegisterFileInterfaceEntry("ImportIGES", [](const TFileInterfaceCall& C) { ImportIGES(C.FileName, C.Document); });
  // The one lambda here that hands on Interactive as well, which is set when the command comes
  // from the menu row.
  RegisterFileInterfaceEntry("ExportIGES", [](const TFileInterfaceCall& C) {
    ExportIGES(C.FileName, C.Document, C.SelectedOnly, C.Interactive);
  });
  RegisterFileInterfaceEntry("ImportACIS", [](const TFileInterfaceCall& C) { ImportACIS(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportACIS",
                             [](const TFileInterfaceCall& C) { ExportACIS(C.FileName, C.Document, C.SelectedOnly); });
  RegisterFileInterfaceEntry("ImportCSV", [](const TFileInterfaceCall& C) { ImportCSV(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ImportIDF", [](const TFileInterfaceCall& C) { ImportIDF(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportGridGen", [](const TFileInterfaceCall& C) { ExportGridGen(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ImportOpenInventor",
                             [](const TFileInterfaceCall& C) { ImportOpenInventor(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ImportSTL", [](const TFileInterfaceCall& C) { ImportSTL(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ImportANSYS", [](const TFileInterfaceCall& C) { ImportANSYS(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportANSYS", [](const TFileInterfaceCall& C) { ExportANSYS(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ImportVRML", [](const TFileInterfaceCall& C) { ImportVRML(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportVRML", [](const TFileInterfaceCall& C) { ExportVRML(C.FileName, C.Document); });
  // These installers and the lines above share one map, so where two register the same name, the
  // later call wins.
  InstallNapaFileInterfaces();
  InstallSeasafeFileInterfaces();
  InstallAqwaFileInterfaces();
  InstallLinesMacroFileInterfaces();
  InstallGFFileInterfaces();
  InstallBritFairFileInterfaces();
  InstallNapaOffsetFileInterfaces();
  InstallCXMLFileInterfaces();
  InstallIMSFileInterfaces();
  InstallMichletFileInterfaces();
  InstallWolfsonLFHFileInterfaces();
  InstallHullCADFileInterfaces();
  InstallShipGENFileInterfaces();
  InstallFastShipFileInterfaces();
  InstallArchimedesMBFileInterfaces();
  InstallSusFileInterfaces();
  InstallProteusFileInterfaces();
  SetObjectsCommandHook(ExecuteFileInterfaceCommand);
}

// Lists the menu commands whose entry is registered at the moment of the call, imports first and
// then exports, both in table order. A command whose entry is missing is left out without an
// error, and script patterns are not listed.
std::vector<std::string> AvailableFileInterfaceCommands() {
  std::vector<std::string> Commands;
  for (const std::span<const TFileInterfaceRow> Rows : {FileInterfaceImportRows(), FileInterfaceExportRows()})
    for (const TFileInterfaceRow& Row : Rows)
      if (FileInterfaceEntryAvailable(Row.Entry)) Commands.emplace_back(Row.Command);
  return Commands;
}

} // namespace hulvane
