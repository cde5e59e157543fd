/*
 * Runs the file import and export commands as command lines on a document and checks the console,
 * the dialogs and the files or entities that result. A command either carries its path as a
 * parameter or takes it from a queued dialog answer, and most results are read back and identified
 * by the polylines' end points. The table test compares the command rows with fixed lists, and the
 * last test calls the dispatcher directly to see its return value. The platform services, the
 * selection question and the IGES hook live outside the fixture, so each has to be reset before
 * the objects it refers to are gone.
 */
#include "exchange/ship/ParseFileInterfaces.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "controls/ExportSelection.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPline.h"
#include "exchange/DxfGroups.h"
#include "exchange/cad/ACISFile.h"
#include "exchange/cad/IGESFile.h"
#include "foundation/PlatformServices.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "script/Scripter.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;
namespace fs = std::filesystem;

// Counts the file dialogs and cursor changes and answers them from a queue.
class TScriptedServices : public THeadlessPlatformServices {
public:
  std::vector<std::string> OpenFileDialog(const TFileDialogOptions& AOptions) override {
    // Recorded before the base class answers, so a dialog that ends without a file is counted as
    // well.
    Dialogs.push_back(AOptions);
    return THeadlessPlatformServices::OpenFileDialog(AOptions);
  }
  bool SaveFileDialog(const TFileDialogOptions& AOptions, std::string& AFileName) override {
    Dialogs.push_back(AOptions);
    return THeadlessPlatformServices::SaveFileDialog(AOptions, AFileName);
  }
  void SetScreenCursor(TCursorShape ACursor) override {
    Cursors.push_back(ACursor);
    THeadlessPlatformServices::SetScreenCursor(ACursor);
  }
  // The newest entry is last. A test that runs several commands clears the list when it wants to
  // count the dialogs of one command.
  std::vector<TFileDialogOptions> Dialogs;
  std::vector<TCursorShape> Cursors;
};

// Gives each test its own document, folder and recording services. The order matters at the end:
// the global settings are cleared in TearDown, while the members they point to still exist.
class FileInterfaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    InstallFileInterfaces();
    // Hands over the address of a member, which is why TearDown puts nullptr back before the
    // fixture is destroyed.
    SetPlatformServices(&Services);
    // The process id and the test's name make the folder unique, so neither another test nor a
    // second run at the same time can touch its files.
    Folder = fs::temp_directory_path() / ("hulvane_front_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override {
    SetPlatformServices(nullptr);
    // The tests install lambdas that capture their own locals by reference. Those locals are gone
    // by now, so the question must not stay installed.
    SetExportSelectionQuestion({});
    fs::remove_all(Folder);
  }
  std::string PathOf(const std::string& Name) const { return (Folder / Name).string(); }
  // Adds a straight line from the origin to (Length, 0, 0). The length serves as the entity's
  // mark: the tests read it back from a written file to tell which polylines went in and in what
  // order.
  TGeoPline* AddPline(double Length) {
    auto Entity = std::make_unique<TGeoPline>();
    Entity->Polyline().Add(TMVector{0, 0, 0});
    Entity->Polyline().Add(TMVector{Length, 0, 0});
    // The document takes ownership, so the pointer returned is for access only and must not be
    // deleted. The cast holds because the entity was created as a TGeoPline just above.
    return static_cast<TGeoPline*>(Doc.Add(std::move(Entity)));
  }
  // The console lines of one command line run on the document.
  std::vector<std::string> Run(const std::string& ALine) {
    // Collects console output for as long as it lives, so the result holds the lines of this
    // command alone. The first one is the echo "command: ...", and messages follow from index 1.
    TConsoleLines C;
    Doc.Command(ALine);
    return C.Lines;
  }
  // The X of the second point of every polyline in the file.
  std::vector<double> PolylineEnds(const std::string& AName) {
    std::vector<double> Ends;
    // In a DXF file the vertices follow their POLYLINE as entities of their own, so the second
    // point stands two places on, and group 10 is its X. The bound I + 2 < size keeps that
    // look-ahead inside the list, also for an empty file.
    const std::vector<TDxfEntity> E = ReadDxfEntities(ReadFile(AName));
    for (size_t I = 0; I + 2 < E.size(); ++I)
      if (E[I].Name == "POLYLINE") Ends.push_back(E[I + 2].Number(10));
    return Ends;
  }

  TScriptedServices Services;
  TGeometryInterface Doc;
  fs::path Folder;
};

// Compares whole lines, so indentation, number of decimals and a trailing carriage return all have
// to match.
bool HasLine(const std::vector<std::string>& ALines, const std::string& AText) {
  for (const std::string& L : ALines)
    if (L == AText) return true;
  return false;
}

// The vectors are compared element by element, so a row that moves fails just like one that is
// added or dropped. The order also matters to the checks further down, which pick rows by index.
TEST(FileInterfaceRows, TablesHoldEveryCommandInItsOrder) {
  std::vector<std::string> Imports, Exports, Parameterised;
  for (const TFileInterfaceRow& R : FileInterfaceImportRows()) Imports.emplace_back(R.Command);
  for (const TFileInterfaceRow& R : FileInterfaceExportRows()) Exports.emplace_back(R.Command);
  for (const TFileInterfaceParameterRow& R : FileInterfaceParameterRows()) Parameterised.emplace_back(R.Pattern);
  EXPECT_EQ(Imports,
            (std::vector<std::string>{
                "Objects.ImportGeometry", "Objects.ImportHullCAD", "Objects.ImportSUS", "Objects.ImportProteus",
                "Objects.ImportNapaOffset", "Objects.ImportCSV", "Objects.ImportGF", "Objects.ImportDXF",
                "Objects.ImportIGES", "Objects.ImportShipGEN", "Objects.ImportSTL", "Objects.ImportANSYS",
                "Objects.ImportOpenInventor", "Objects.ImportFastShip", "Objects.ImportIDF", "Objects.ImportIMS",
                "Objects.ImportCXML", "Objects.ImportBritFair", "Objects.ImportACIS", "Objects.ImportArchimedesMB",
                "Objects.ImportSeasafe", "Objects.ImportNapaSurface", "Objects.ImportVRML", "Objects.ImportMichlet",
                "Objects.ImportWolfsonLFH", "Objects.ImportAqwaLIN", "Objects.ImportAqwaDAT"}));
  EXPECT_EQ(Exports,
            (std::vector<std::string>{
                "Objects.ExportSUS", "Objects.ExportProteus", "Objects.ExportGF", "Objects.ExportDXF",
                "Objects.ExportIGES", "Objects.ExportFastShip", "Objects.ExportIMS", "Objects.ExportANSYS",
                "Objects.ExportGridGen", "Objects.ExportBritfair", "Objects.ExportLinesMacro", "Objects.ExportACIS",
                "Objects.ExportSeasafe", "Objects.ExportNapaSurface", "Objects.ExportVRML", "Objects.ExportMichlet",
                "Objects.ExportWolfsonLFH", "Objects.ExportAqwaLin", "Objects.ExportAqwaDAT",
                "Objects.ExportWindowsBitmap", "Objects.ExportWindowsMetafile"}));
  // The letters in brackets stand for the parameters: "(s)" is met by a path alone and "(sb)" by a
  // path followed by TRUE or FALSE, as the export tests below call them.
  EXPECT_EQ(Parameterised, (std::vector<std::string>{
      "Objects.ImportDxf(s)", "Objects.ExportDxf(s)", "Objects.ExportDxf(sb)", "Objects.ImportIGES(s)",
      "Objects.ExportIGES(s)", "Objects.ExportIGES(sb)", "Objects.ImportProteus(s)", "Objects.ExportProteus(s)",
      "Objects.ImportACIS(s)", "Objects.ExportACIS(s)", "Objects.ExportACIS(sb)", "Objects.ImportNapaSurface(s)",
      "Objects.ExportNapaSurface(s)", "Objects.ImportSeasafe(s)", "Objects.ExportSeasafe(s)",
      "Objects.ImportAqwaLIN(s)", "Objects.ExportAqwaLIN(s)", "Objects.ImportAqwaDAT(s)", "Objects.ImportGF(s)",
      "Objects.ExportGF(s)", "Objects.ImportBritFair(s)", "Objects.ExportBritFair(s)", "Objects.ImportNapaOffset(s)",
      "Objects.ImportCXML(s)", "Objects.ImportIMS(s)", "Objects.ExportIMS(s)", "Objects.ImportMichlet(s)",
      "Objects.ExportMichlet(s)", "Objects.ImportWolfsonLFH(s)", "Objects.ExportWolfsonLFH(s)",
      "Objects.ImportHullCAD(s)", "Objects.ImportShipGEN(s)", "Objects.ImportFastShip(s)",
      "Objects.ExportFastShip(s)", "Objects.ImportArchimedesMB(s)", "Objects.ExportVRML(s)",
                "Objects.ExportWindowsBitmap(s)", "Objects.ExportWindowsBitmap(sii)",
                "Objects.ExportWindowsMetafile(s)", "Objects.ExportWindowsMetafile(sii)"}));
  // Rows with a question, a busy cursor or no dialog.
  std::vector<std::string> Asking, Busy, NoDialog;
  for (const TFileInterfaceRow& R : FileInterfaceExportRows()) {
    if (R.AskSelection) Asking.emplace_back(R.Command);
    if (R.Busy) Busy.emplace_back(R.Command);
    if (R.Dialog == fdkNone) NoDialog.emplace_back(R.Command);
    // An export must never show the dialog for opening a file.
    EXPECT_NE(R.Dialog, fdkOpen) << R.Command;
  }
  EXPECT_EQ(Asking, (std::vector<std::string>{"Objects.ExportDXF", "Objects.ExportIGES", "Objects.ExportACIS"}));
  EXPECT_EQ(Busy, (std::vector<std::string>{"Objects.ExportDXF", "Objects.ExportFastShip", "Objects.ExportANSYS",
                                            "Objects.ExportGridGen", "Objects.ExportVRML"}));
  EXPECT_EQ(NoDialog, (std::vector<std::string>{"Objects.ExportIMS", "Objects.ExportLinesMacro", "Objects.ExportMichlet",
                                                "Objects.ExportAqwaDAT"}));
  for (const TFileInterfaceRow& R : FileInterfaceImportRows()) {
    // Unlike the exports, the imports have no exceptions: each one opens a dialog and works under
    // the busy cursor.
    EXPECT_EQ(R.Dialog, fdkOpen) << R.Command;
    EXPECT_TRUE(R.Busy) << R.Command;
  }
  // Index 3 is "Objects.ExportDXF" in the list checked above. A row put in before it shifts this
  // index and those used below.
  const TFileInterfaceRow& Dxf = FileInterfaceExportRows()[3];
  EXPECT_EQ(Dxf.Title, "Export AutoCAD DXF");
  // The caption in the row includes the pattern in brackets. The dialog options checked in the
  // menu test carry just "AutoCAD DXF" as caption.
  EXPECT_EQ(Dxf.FilterCaption, "AutoCAD DXF (*.dxf)");
  EXPECT_EQ(Dxf.FilterPattern, "*.dxf");
  EXPECT_EQ(Dxf.DefaultExtension, "dxf");
  const TFileInterfaceRow& Iges = FileInterfaceImportRows()[8];
  EXPECT_EQ(Iges.Title, "Import IGES File");
  EXPECT_EQ(Iges.FilterPattern, "*.igs;*.iges");
  EXPECT_EQ(FileInterfaceImportRows()[4].DefaultExtension, "") << "the NAPA offsets dialog sets no extension";
}

TEST_F(FileInterfaceTest, ParameterisedCommandsCheckTheirFileAndParameters) {
  // One entity to begin with, so that a count of 1 after each case shows that the failed command
  // neither added nor removed anything.
  AddPline(1);
  // Pairs a command line with the start of the error it must give. The cases cover files that do
  // not exist, a number where a TRUE or FALSE is expected, and a command that is not available
  // here.
  const struct {
    std::string Line;
    std::string Error;
  } Cases[] = {
      {"Objects.ImportDxf(\"" + PathOf("x") + "\")", "Error: File \"" + PathOf("x") + "\" not found"},
      {"Objects.ImportIGES(\"" + PathOf("y.igs") + "\")", "Error: File \"" + PathOf("y.igs") + "\" not found"},
      {"Objects.ImportACIS(\"" + PathOf("z.sat") + "\")", "Error: File \"" + PathOf("z.sat") + "\" not found"},
      {"Objects.ExportDxf(\"a.dxf\", 5)", "Error: Objects.ExportDxf() - Mismatch in the type of parameters expected"},
      {"Objects.ImportProteus(\"" + PathOf("a.dam") + "\")", "Error: File \"" + PathOf("a.dam") + "\" not found"},
      // Only the window program has a view to picture.
      {"Objects.ExportWindowsBitmap", "Error: Objects.ExportWindowsBitmap is not available"},
  };
  for (const auto& C : Cases) {
    const std::vector<std::string> Lines = Run(C.Line);
    bool Found = false;
    // With position 0, rfind tests whether the line starts with the text, so a message may go on
    // after the expected part.
    for (const std::string& L : Lines) Found = Found || L.rfind(C.Error, 0) == 0;
    EXPECT_TRUE(Found) << C.Line << "\n" << ::testing::PrintToString(Lines);
    EXPECT_EQ(Doc.Count(), 1) << C.Line;
  }
  // The refused command named a relative path, so its file would have appeared in the working
  // directory and not in the test's folder.
  EXPECT_FALSE(fs::exists("a.dxf"));
  // Holds for the bitmap command too: it takes no path, yet it reports its error before any dialog
  // is shown.
  EXPECT_TRUE(Services.Dialogs.empty());
}

TEST_F(FileInterfaceTest, ExportDxfWritesEverythingOrTheSelection) {
  AddPline(1);
  AddPline(2)->SetSelected(true);
  // The one line is the echo of the command, so a successful export says nothing more.
  EXPECT_TRUE(Run("Objects.ExportDxf(\"" + PathOf("all.dxf") + "\")").size() == 1);
  EXPECT_EQ(PolylineEnds(PathOf("all.dxf")), (std::vector<double>{1, 2}));
  // TRUE limits the file to the selected polyline, the one of length 2. FALSE below gives the same
  // result as leaving the parameter out.
  Run("Objects.ExportDxf(\"" + PathOf("sel.dxf") + "\", TRUE)");
  EXPECT_EQ(PolylineEnds(PathOf("sel.dxf")), (std::vector<double>{2}));
  Run("Objects.ExportDxf(\"" + PathOf("false.dxf") + "\", FALSE)");
  EXPECT_EQ(PolylineEnds(PathOf("false.dxf")), (std::vector<double>{1, 2}));
  // A file that cannot be written is the command's error.
  const std::vector<std::string> Lines = Run("Objects.ExportDxf(\"" + PathOf("no/such/dir/x.dxf") + "\")");
  // Asserted because the next line reads index 1. Index 0 holds the echo, so the error is the
  // second line.
  ASSERT_GE(Lines.size(), 2u) << ::testing::PrintToString(Lines);
  EXPECT_EQ(Lines[1], "Error: I/O Result 3 " + PathOf("no/such/dir/x.dxf"));
}

// The IGES rows: the script commands write everything or the selection without a form and read a
// file back into the document; the menu command asks for the file's properties.
TEST_F(FileInterfaceTest, IGESCommandsWriteAndReadTheDocument) {
  AddPline(1);
  AddPline(2)->SetSelected(true);
  int Asked = 0;
  // The hook refers to the local Asked and TearDown does not clear it, so this test has to remove
  // it itself at the end.
  SetIGESPropertiesHook([&](TIGESGlobalSection& AGlobal) {
    ++Asked;
    AGlobal.Author = "asked";
  });
  Run("Objects.ExportIGES(\"" + PathOf("all.igs") + "\")");
  Run("Objects.ExportIGES(\"" + PathOf("sel.igs") + "\", TRUE)");
  EXPECT_EQ(Asked, 0) << "scripts never show the form";
  // Loads a written file and returns the last X of each entity. The cast is unchecked and relies
  // on the file holding nothing but TIGESEntity106, which is true here because the document holds
  // polylines only.
  const auto Ends = [](const std::string& AName) {
    TIGESFile File;
    File.LoadFromFile(AName);
    std::vector<double> Result;
    for (int I = 0; I < File.Count(); ++I)
      Result.push_back(static_cast<TIGESEntity106*>(File.GetEntity(I))->Polyline().Last()->X);
    return Result;
  };
  EXPECT_EQ(Ends(PathOf("all.igs")), (std::vector<double>{1, 2}));
  EXPECT_EQ(Ends(PathOf("sel.igs")), (std::vector<double>{2}));
  const std::vector<std::string> Lines = Run("Objects.ImportIGES(\"" + PathOf("all.igs") + "\")");
  EXPECT_TRUE(HasLine(Lines, "IGES Importing Complete")) << ::testing::PrintToString(Lines);
  // The two polylines read back join the two already there, so an import adds to the document and
  // does not replace it.
  EXPECT_EQ(Doc.Count(), 4);
  // The menu command: nothing selected now asks no question; the properties are asked for.
  Doc.SelectNone();
  // The menu form of the command has no path, so the queued name plays the part of the user's
  // choice in the dialog.
  Services.QueuedFileNames = {PathOf("menu.igs")};
  Run("Objects.ExportIGES");
  EXPECT_EQ(Asked, 1);
  TIGESFile Menu;
  Menu.LoadFromFile(PathOf("menu.igs"));
  // The value set by the hook reaches the written file, which shows that the properties are asked
  // for before the file is saved.
  EXPECT_EQ(Menu.GlobalSection.Author, "asked");
  EXPECT_EQ(Menu.Count(), 4);
  SetIGESPropertiesHook(nullptr);
}

// The SAT rows: the script commands write everything or the selection; the menu command asks about
// the selection when there is one and writes the file its dialog chose.
TEST_F(FileInterfaceTest, ACISCommandsWriteTheDocumentOrItsSelection) {
  AddPline(1);
  AddPline(2)->SetSelected(true);
  int Asked = 0;
  // Answers as if the user had chosen the selection, and counts the calls so that a script command
  // that asks would be noticed.
  SetExportSelectionQuestion([&] {
    ++Asked;
    return static_cast<int>(esSelection);
  });
  // Reads a written file back as the end X of each curve, body by body, so the same numbers as in
  // AddPline can be expected.
  const auto Ends = [](const std::string& AName) {
    TACISFile File;
    File.LoadFromFile(AName);
    std::vector<double> Result;
    for (int I = 0; I < File.BodyCount(); ++I)
      for (const TPolyline* Curve : File.GetBody(I)->Curves()) Result.push_back(Curve->Last()->X);
    return Result;
  };
  Run("Objects.ExportACIS(\"" + PathOf("all.sat") + "\")");
  Run("Objects.ExportACIS(\"" + PathOf("sel.sat") + "\", TRUE)");
  EXPECT_EQ(Asked, 0) << "scripts ask nothing";
  EXPECT_EQ(Ends(PathOf("all.sat")), (std::vector<double>{1, 2}));
  EXPECT_EQ(Ends(PathOf("sel.sat")), (std::vector<double>{2}));
  Services.QueuedFileNames = {PathOf("menu.sat")};
  Run("Objects.ExportACIS");
  // The second polyline is still selected, so the menu command asks once. The answer limits the
  // file to that polyline, hence the single 2 expected below.
  EXPECT_EQ(Asked, 1);
  // Stops here if no dialog was recorded, since back() on an empty vector is undefined.
  ASSERT_FALSE(Services.Dialogs.empty());
  EXPECT_EQ(Services.Dialogs.back().Title, "Export ACIS");
  EXPECT_EQ(Services.Dialogs.back().DefaultExtension, "sat");
  EXPECT_EQ(Ends(PathOf("menu.sat")), (std::vector<double>{2}));
  // A file that cannot be created is the command's error.
  const std::vector<std::string> Lines = Run("Objects.ExportACIS(\"" + PathOf("no/such/dir/x.sat") + "\")");
  ASSERT_GE(Lines.size(), 2u) << ::testing::PrintToString(Lines);
  // Compares the start of the line alone, so whatever follows the result number is left open.
  EXPECT_EQ(Lines[1].rfind("Error: I/O Result 3", 0), 0u) << Lines[1];
}

TEST_F(FileInterfaceTest, PointAndMeshImportsReadTheFileTheDialogChose) {
  // The blank line separates two polylines of two points each, hence 2 added.
  std::ofstream(PathOf("rows.csv")) << "0,0,0\n1,0,0\n\n0,1,0\n0,2,0\n";
  std::ofstream(PathOf("part.idf")) << "$IDF\n$ENTITY\nSECTIONS\n$GEOMETRY\n1\n$PART\nKeel\n1\n$CURVE\n-\n-\n2\n0,0,1\n5,0,2\n";
  std::ofstream(PathOf("facet.stl")) << "solid one" << std::string(80, ' ')
                                     << "\nfacet\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
                                        "endsolid\n";
  // One line set and one face set, each with its own points, give one entity each.
  std::ofstream(PathOf("scene.wrl")) << "#VRML V2.0 utf8\nShape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, "
                                        "1 0 0 ] } coordIndex [ 0 1 ] } }\nShape { geometry IndexedFaceSet { coord "
                                        "Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 ] } }\n";
  // Each LINE states just two of its coordinates and still counts as an entity of its own, hence
  // 2.
  std::ofstream(PathOf("lines.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n11\n5\n0\nLINE\n10\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  // The line set and the face set both index the one list of points before them.
  std::ofstream(PathOf("scene.iv")) << "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
                                       "IndexedLineSet { coordIndex [ 0, 1, 2 ] }\nIndexedFaceSet { coordIndex [ 0, 1, 2 ] }\n";
  // The K lines define points and add no entity themselves. The line L and the area A make the 2
  // expected.
  std::ofstream(PathOf("model.txt")) << "K,1,0,0,0\nK,2,1,0,0\nK,3,1,1,0\nL,1,2\nA,1,2,3\n";
  // Two bodies of one straight edge each (records: body, wire, coedge, edge, two vertices, two
  // points, the straight).
  std::string Sat = "400 0 1 0\nheader\nunits\n";
  for (int B = 0; B < 2; ++B) {
    // Turns a place within a body into a record reference. Each body takes nine records, so place
    // 1, the wire, is $1 in the first body and $10 in the second. A record added or moved below
    // changes the places and the factor 9.
    const auto P = [B](int N) { return " $" + std::to_string(9 * B + N); };
    Sat += "body $-1 $-1" + P(1) + " $-1 #\nwire $-1 $-1" + P(2) + P(0) + " #\ncoedge $-1 $-1 $-1 $-1" + P(3) +
           " forward" + P(1) + " $-1 #\nedge $-1" + P(4) + P(5) + P(2) + P(8) + " forward #\nvertex $-1" + P(3) +
           P(6) + " #\nvertex $-1" + P(3) + P(7) + " #\npoint $-1 0 0 " + std::to_string(B) + " #\npoint $-1 1 0 " +
           std::to_string(B) + " #\nstraight-curve $-1 0 0 0 1 0 0 F 0 F 1 #\n";
  }
  std::ofstream(PathOf("wires.sat")) << Sat << "End-of-ACIS-data\n";
  // The last column is the number of entities that the file adds, not the total in the document.
  const struct {
    const char* Command;
    const char* File;
    const char* Title;
    int Added;
  } Cases[] = {{"Objects.ImportCSV", "rows.csv", "Import CSV Polyline Data", 2},
               {"Objects.ImportIDF", "part.idf", "Import IDF File", 1},
               {"Objects.ImportOpenInventor", "scene.iv", "Import Open Inventor File", 2},
               {"Objects.ImportSTL", "facet.stl", "Import Stereolithography File", 1},
               {"Objects.ImportANSYS", "model.txt", "Import Ansys Element Script File", 2},
               {"Objects.ImportVRML", "scene.wrl", "Import VRML", 2},
               {"Objects.ImportDXF", "lines.dxf", "Import AutoCAD DXF", 2},
               {"Objects.ImportACIS", "wires.sat", "Import ACIS Curves/Surfaces", 2}};
  for (const auto& Case : Cases) {
    // The document grows from case to case, so the difference is checked and not the count itself.
    const int Before = Doc.Count();
    // Cleared for each case, so that exactly one dialog is expected and index 0 is the current
    // one.
    Services.Dialogs.clear();
    Services.QueuedFileNames = {PathOf(Case.File)};
    const std::vector<std::string> Lines = Run(Case.Command);
    ASSERT_EQ(Services.Dialogs.size(), 1u) << Case.Command;
    EXPECT_EQ(Services.Dialogs[0].Title, Case.Title);
    EXPECT_EQ(Doc.Count() - Before, Case.Added) << Case.Command << ::testing::PrintToString(Lines);
  }
  // The ACIS case runs last, so this checks that its straight edge arrived as a polyline.
  // Reordering the cases changes what is tested here.
  EXPECT_EQ(Doc.Last()->ClassType().Name, std::string("TGeoPline"));
}

TEST_F(FileInterfaceTest, TheVRMLExportWritesTheFileTheDialogChose) {
  // The name is set because the file uses it: "DEF Keel Shape" is looked for below.
  AddPline(2.5)->SetName("Keel");
  Services.QueuedFileNames = {PathOf("keel.wrl")};
  Run("Objects.ExportVRML");
  ASSERT_EQ(Services.Dialogs.size(), 1u);
  EXPECT_EQ(Services.Dialogs[0].Title, "Export VRML");
  std::ifstream F(PathOf("keel.wrl"));
  std::vector<std::string> Lines;
  for (std::string L; std::getline(F, L);) Lines.push_back(L);
  EXPECT_TRUE(HasLine(Lines, "DEF Keel Shape"));
  // The coordinates come with three decimals, so 2.5 is expected as 2.500.
  EXPECT_TRUE(HasLine(Lines, "                2.500 0.000 0.000"));
  // A script names the file itself: no dialog.
  Run("Objects.ExportVRML(\"" + PathOf("named.wrl") + "\")");
  // Still the one dialog of the menu command above, as the list was not cleared.
  EXPECT_EQ(Services.Dialogs.size(), 1u);
  std::ifstream Named(PathOf("named.wrl"));
  std::vector<std::string> Written;
  for (std::string L; std::getline(Named, L);) Written.push_back(L);
  EXPECT_TRUE(HasLine(Written, "DEF Keel Shape"));
}

TEST_F(FileInterfaceTest, TheGlyphExportWritesTheFileTheDialogChose) {
  AddPline(1.5)->SetName("Keel");
  Services.QueuedFileNames = {PathOf("keel.glf")};
  Run("Objects.ExportGridGen");
  ASSERT_EQ(Services.Dialogs.size(), 1u);
  EXPECT_EQ(Services.Dialogs[0].Title, "Export GridGEN Glyph File");
  std::ifstream F(PathOf("keel.glf"));
  std::vector<std::string> Lines;
  for (std::string L; std::getline(F, L);) Lines.push_back(L);
  // getline removes the line feed but keeps the carriage return, so this file's lines end in both.
  // Coordinates have four decimals here, so 1.5 is written as 1.5000.
  EXPECT_TRUE(HasLine(Lines, "            gg::segAddControlPt {1.5000 0.0000 0.0000}\r"));
  EXPECT_TRUE(HasLine(Lines, "    set Keel [gg::conEnd]\r"));
}

TEST_F(FileInterfaceTest, TheElementScriptExportWritesTheFileTheDialogChose) {
  AddPline(2.5);
  Services.QueuedFileNames = {PathOf("keel.txt")};
  Run("Objects.ExportANSYS");
  ASSERT_EQ(Services.Dialogs.size(), 1u);
  EXPECT_EQ(Services.Dialogs[0].Title, "Export Ansys Element Script");
  std::ifstream F(PathOf("keel.txt"));
  std::vector<std::string> Lines;
  for (std::string L; std::getline(F, L);) Lines.push_back(L);
  EXPECT_TRUE(HasLine(Lines, "K,1,0,0,0\r"));
  // Numbers are written here without trailing zeros, 2.5 and 0, and the line below joins the two
  // points by their numbers 1 and 2.
  EXPECT_TRUE(HasLine(Lines, "K,2,2.5,0,0\r"));
  EXPECT_TRUE(HasLine(Lines, "L,1,2\r"));
}

TEST_F(FileInterfaceTest, TheMenuCommandAsksAboutTheSelectionOnlyWhenThereIsOne) {
  AddPline(1);
  TGeoPline* Second = AddPline(2);
  int Asked = 0;
  // The lambda reads this variable by reference, so a new value changes the next answer without
  // installing the question again.
  int Answer = esSelection;
  SetExportSelectionQuestion([&] {
    ++Asked;
    return Answer;
  });
  // Nothing selected: no question, the dialog's file gets everything, under the busy cursor.
  Services.QueuedFileNames = {PathOf("menu.dxf")};
  Run("Objects.ExportDXF");
  EXPECT_EQ(Asked, 0);
  ASSERT_EQ(Services.Dialogs.size(), 1u);
  EXPECT_EQ(Services.Dialogs[0].Title, "Export AutoCAD DXF");
  EXPECT_EQ(Services.Dialogs[0].DefaultExtension, "dxf");
  // Asserted because index 0 is read next.
  ASSERT_EQ(Services.Dialogs[0].Filters.size(), 1u);
  // The dialog adds the patterns to the caption itself.
  EXPECT_EQ(Services.Dialogs[0].Filters[0].Caption, "AutoCAD DXF");
  EXPECT_EQ(Services.Dialogs[0].Filters[0].Patterns, "*.dxf");
  EXPECT_EQ(PolylineEnds(PathOf("menu.dxf")), (std::vector<double>{1, 2}));
  ASSERT_FALSE(Services.Cursors.empty());
  // The last cursor change must be back to the default, so the busy cursor does not outlast the
  // export.
  EXPECT_EQ(Services.Cursors.back(), TCursorShape::crDefault);
  // A selection and "Export Selection".
  Second->SetSelected(true);
  Services.QueuedFileNames = {PathOf("selection.dxf")};
  // Written in lower case on purpose to show that the command is matched without regard to case.
  Run("objects.exportdxf");
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(PolylineEnds(PathOf("selection.dxf")), (std::vector<double>{2}));
  // "Export Everything".
  Answer = esEverything;
  // The second polyline is still selected, so the full result of 1 and 2 comes from the answer and
  // not from an empty selection.
  Services.QueuedFileNames = {PathOf("everything.dxf")};
  Run("Objects.ExportDXF");
  EXPECT_EQ(PolylineEnds(PathOf("everything.dxf")), (std::vector<double>{1, 2}));
  // Closing the question shows no file dialog and writes nothing; the command is still done.
  Answer = esClosed;
  Services.Dialogs.clear();
  // A name is queued although no dialog is expected. If one did open, it would get an answer and a
  // file would be written, which the checks below would notice.
  Services.QueuedFileNames = {PathOf("closed.dxf")};
  const std::vector<std::string> Lines = Run("Objects.ExportDXF");
  EXPECT_TRUE(Services.Dialogs.empty());
  EXPECT_FALSE(fs::exists(PathOf("closed.dxf")));
  // The echo is the only line, so closing the question reports neither an error nor a message.
  EXPECT_EQ(Lines, (std::vector<std::string>{"command: Objects.ExportDXF"}));
}

TEST_F(FileInterfaceTest, ACancelledDialogIsNoErrorAndSaysSoHeadless) {
  AddPline(1);
  // No file name is queued for these commands, which is how the tests cancel a dialog. One export
  // and one import cover both directions.
  const struct {
    const char* Line;
    const char* Said;
  } Cases[] = {{"Objects.ExportDXF", "Export AutoCAD DXF: no file chosen, nothing done"},
               {"Objects.ImportGeometry", "Open Geometry File: no file chosen, nothing done"}};
  for (const auto& C : Cases) {
    const std::vector<std::string> Lines = Run(C.Line);
    // With position 0, npos means that the line does not start with "Error". The word may still
    // occur later in it.
    for (const std::string& L : Lines) EXPECT_EQ(L.rfind("Error", 0), std::string::npos) << C.Line << ": " << L;
    EXPECT_TRUE(HasLine(Lines, C.Said)) << ::testing::PrintToString(Lines);
  }
  // A format without its entry says so before any dialog (SetUp fills the entry again).
  RegisterFileInterfaceEntry("ImportShipGEN", {});
  EXPECT_TRUE(HasLine(Run("Objects.ImportShipGEN"), "Error: Objects.ImportShipGEN is not available"));
  EXPECT_EQ(Doc.Count(), 1);
}

TEST_F(FileInterfaceTest, ImportGeometryThroughItsDialogAddsTheFilesEntities) {
  AddPline(3);
  // The document is saved and then imported into itself, so the one polyline becomes two.
  Doc.SaveToFile(PathOf("one.geo"));
  Services.QueuedFileNames = {PathOf("one.geo")};
  Run("Objects.ImportGeometry");
  ASSERT_EQ(Doc.Count(), 2);
  ASSERT_EQ(Services.Dialogs.size(), 1u);
  EXPECT_EQ(Services.Dialogs[0].Title, "Open Geometry File");
}

// Calls the dispatcher without the document's command line, because the return value and the state
// of the command are what is tested here.
TEST_F(FileInterfaceTest, AnUnmatchedCommandIsLeftUntouched) {
  TScriptParser Parser;
  // "Objects.ExportDXFX" has a known command as its beginning and must not match, so names are
  // compared in full. "Selected.Count" belongs to another group of commands.
  for (const char* Line : {"Objects.Frobnicate", "Objects.ExportDXFX", "Selected.Count", "Objects.ImportDxf"}) {
    TCommandInstance Command(Line, &Parser);
    if (std::string(Line) == "Objects.ImportDxf") {
      // Without a parameter it is the dialog row: recognised.
      EXPECT_TRUE(ExecuteFileInterfaceCommand(Command, Doc)) << Line;
      continue;
    }
    EXPECT_FALSE(ExecuteFileInterfaceCommand(Command, Doc)) << Line;
    // A refused command must stay unprocessed and free of errors, so that the caller can still
    // offer it to another handler.
    EXPECT_FALSE(Command.Processed()) << Line;
    EXPECT_FALSE(Command.HasError()) << Line;
  }
}

} // namespace
