/*
 * Exercises a document of geometry entities through its files, undo history, typed commands, macro
 * files and number expressions. A small point entity with its own text form is registered before
 * each fixture test; the fixture writes input files to a folder of its own, runs them against a
 * document and reads back names, coordinates, undo records and console lines. Adding an entity
 * records an undo step too, so tests that count steps clear the history first. The last test
 * brings its own frames class and has to run after the others.
 */
#include "model/document/GeometryInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "script/MacroFile.h"

namespace {

using namespace hulvane;

// A copyable point entity that is written as "[TDocPoint]", its coordinates and the shared keys.
class TDocPoint : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TDocPoint", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  // Defined further down, because it returns a descriptor object whose type in turn needs this
  // class to be complete.
  const TGeometryClassDescriptor& GeometryClass() const override;

  // gsDoNotPurge keeps the point in the list, where it could otherwise be purged as empty; the
  // purge test takes this style off again.
  TDocPoint() {
    FStyle.Include(gsCopy);
    FStyle.Include(gsDoNotPurge);
  }
  // Given an entity of another class, this copies the shared part and leaves the coordinates as
  // they are.
  void Assign(const TGeometry& AGeometry) override {
    TGeometry::Assign(AGeometry);
    if (auto* Other = dynamic_cast<const TDocPoint*>(&AGeometry)) P = Other->P;
  }
  // Writes one block: header, coordinates, keys, and an empty line that ends it. The tests compare
  // saved files character by character, so the order matters.
  void Save(std::ostream& F) override {
    WriteGeoLine(F, "[TDocPoint]");
    WriteGeoLine(F, Format("%g %g %g", P.X, P.Y, P.Z));
    WriteGeometryKeys(F, *this);
    WriteGeoLine(F, "");
  }
  // Starts at the coordinates, so the caller must already have read the header line. The text FAIL
  // in their place throws, which lets a test break a file after earlier blocks were read well.
  void Load(std::istream& F) override {
    std::string Line;
    ReadGeoLine(F, Line);
    if (Line == "FAIL") throw EReadError("Point: unreadable");
    std::istringstream(Line) >> P.X >> P.Y >> P.Z;
    ReadGeometryKeys(F, *this, [](const TGeoKeyValue&) {});
  }
  // "Y" in either case gives the Y coordinate; any other text, the empty one included, gives X.
  double Expression(const std::string& AExpression) override {
    return UpperCase(AExpression) == "Y" ? P.Y : P.X;
  }
  TMVector P{0, 0, 0};

protected:
  void DoTransform(const TMMatrix& AMatrix) override { P = TransformPoint(AMatrix, P); }
  TMaxMin CalculateBoundsBox() override {
    TMaxMin Box;
    // The box is cleared first so that it spans this one point and nothing else.
    Box.Clear();
    Box.Add(P);
    return Box;
  }
};

class TDocPointClass : public TGeometryClassOf<TDocPoint> {
public:
  // The same name that Save writes between the brackets of the block header.
  std::string DataClassName() const override { return "TDocPoint"; }
};
// Lives at namespace scope because GeometryClass returns a reference to it and registration is
// handed the same object.
const TDocPointClass DocPointClass;
const TGeometryClassDescriptor& TDocPoint::GeometryClass() const { return DocPointClass; }

class GeometryInterfaceTest : public ::testing::Test {
protected:
  // Registers the class anew for each test. The process id and test name in the folder name keep
  // parallel runs apart, and removing the folder first clears what an aborted run with the same
  // name left behind.
  void SetUp() override {
    RegisterGeometryClass(DocPointClass);
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane-document-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  std::string PathOf(const std::string& Name) const { return (Folder / Name).string(); }
  // The stream is a temporary, so the file is flushed and closed before the path is returned.
  // Binary mode keeps the line ends exactly as the test wrote them.
  std::string WriteText(const std::string& Name, const std::string& Text) const {
    std::ofstream(PathOf(Name), std::ios::binary) << Text;
    return PathOf(Name);
  }
  // The document owns the point; the returned pointer is good only while the entity stays in it.
  TDocPoint* AddPoint(TGeometryInterface& D, const std::string& Name, double X) {
    auto P = std::make_unique<TDocPoint>();
    P->SetName(Name);
    P->P = TMVector{X, 0, 0};
    return static_cast<TDocPoint*>(D.Add(std::move(P)));
  }
  // Runs a macro text as a file of the test folder.
  void RunMacro(TGeometryInterface& D, const std::string& Text, const std::string& Name = "run.cmd") {
    TMacroFile Macro;
    Macro.LoadFromFile(WriteText(Name, Text));
    D.Macro(Macro);
  }
  // Returns a fixed text when the macro runs through, so a caller searching for an expected
  // message fails and shows that no error came.
  std::string RunMacroError(TGeometryInterface& D, const std::string& Text) {
    try {
      RunMacro(D, Text);
    } catch (const std::exception& E) {
      return E.what();
    }
    return "no error";
  }
  static std::vector<std::string> Names(const TGeometryInterface& D) {
    std::vector<std::string> N;
    for (int I = 0; I < D.Count(); ++I) N.push_back(D.GetObject(I)->GetName());
    return N;
  }
  static bool HasLine(const ::TConsoleLines& C, const std::string& L) {
    return std::find(C.Lines.begin(), C.Lines.end(), L) != C.Lines.end();
  }

  std::filesystem::path Folder;
  // Has the same line ends and key order as Save produces, so the last document test can compare a
  // saved file with it directly.
  const std::string TwoPoints = "[TDocPoint]\r\n1 0 0\r\nName=Hull\r\n\r\n[TDocPoint]\r\n2 0 0\r\nName=Deck\r\n\r\n";
};

// --- files and undo groups

TEST_F(GeometryInterfaceTest, LoadLeavesNoUndoAndUnchangedSaveClearsUndo) {
  TGeometryInterface D;
  D.LoadFromFile(WriteText("in.geo", TwoPoints));
  EXPECT_EQ(Names(D), (std::vector<std::string>{"Hull", "Deck"}));
  EXPECT_FALSE(D.CanUndo());
  EXPECT_FALSE(D.Changed());
  EXPECT_EQ(D.FileName(), PathOf("in.geo"));
  // Recording must be on again after the load, or the Delete below would leave nothing to undo.
  EXPECT_TRUE(D.UndoManager()->Enabled());

  D.Command("Delete ALL");
  EXPECT_TRUE(D.CanUndo());
  EXPECT_TRUE(D.Changed());
  // Saving drops the undo step of the Delete as well as the changed flag.
  D.SaveToFile(PathOf("out.geo"));
  EXPECT_FALSE(D.CanUndo());
  EXPECT_FALSE(D.Changed());
}

TEST_F(GeometryInterfaceTest, ImportCommandRunAndMacroAreOneUndoStepEach) {
  TGeometryInterface D;
  D.ImportfromFile(WriteText("in.geo", TwoPoints));
  EXPECT_EQ(D.Count(), 2);
  // Two entities came in but there is one step, so a single Undo removes both.
  EXPECT_EQ(D.UndoManager()->UndoStack().Count(), 1);
  D.Undo();
  EXPECT_EQ(D.Count(), 0);

  AddPoint(D, "A", 1);
  AddPoint(D, "B", 2);
  // Adding A and B recorded steps of their own; without clearing them the count below would not be
  // the command's alone.
  D.UndoManager()->Clear();
  D.Command("Objects.Delete(0)");
  EXPECT_EQ(D.UndoManager()->UndoStack().Count(), 1);

  // A is already gone, so this run removes B and empties the document before C and D are added.
  D.Run({"Objects.Delete(0)", "Objects.Clear", "Objects.Count"});
  AddPoint(D, "C", 3);
  AddPoint(D, "D", 4);
  D.UndoManager()->Clear();
  D.Run({"Select ALL", "Delete SELECTION"});
  EXPECT_EQ(D.UndoManager()->UndoStack().Count(), 1);
  D.Undo();
  EXPECT_EQ(Names(D), (std::vector<std::string>{"C", "D"}));

  D.UndoManager()->Clear();
  // The first MOVE copies both selected points, 2 + 2 = 4, and the second shifts in Y; all three
  // lines make one undo step.
  RunMacro(D, "SELECT ALL\nMOVE X=1 COPY\nMOVE Y=2\n");
  EXPECT_EQ(D.Count(), 4);
  EXPECT_EQ(D.UndoManager()->UndoStack().Count(), 1);
  D.Undo();
  EXPECT_EQ(Names(D), (std::vector<std::string>{"C", "D"}));
  // Undo must take back the shifts as well as the copies, so C has to be at Y = 0 whichever points
  // the second MOVE touched.
  EXPECT_DOUBLE_EQ(static_cast<TDocPoint*>(D.GetObject(0))->P.Y, 0.0);
}

// An empty entity added outside an update is purged by the change notice at once: its creation is
// recorded first (the record never reads the freed entity), and undoing both steps changes nothing.
TEST_F(GeometryInterfaceTest, AnEntityPurgedAsItIsAddedLeavesACreateAndADeleteRecord) {
  TGeometryInterface D;
  auto Empty = std::make_unique<TDocPoint>();
  TGeomStyles Styles = Empty->Style();
  Styles.Exclude(gsDoNotPurge);
  Empty->SetStyle(Styles);
  Empty->SetName("Empty");
  Empty->Update(true); // validated: a list purges only entities that are up to date
  // The result is not kept, because the entity is already freed when Add returns; AddPoint would
  // hand out a dangling pointer here.
  D.Add(std::move(Empty));
  EXPECT_EQ(D.Count(), 0);
  TUndoStrings Lines;
  D.UndoManager()->UndoStackDefinition(Lines);
  EXPECT_EQ(Lines, (std::vector<std::string>{"Create TDocPoint.Empty", "Delete TDocPoint.Empty"}));
  // Steps are undone newest first: the deletion, then the creation, which leaves the document
  // empty again.
  D.Undo();
  D.Undo();
  EXPECT_EQ(D.Count(), 0);
}

// A failed load or import changes nothing: the entities, the file name, the changed flag and the
// undo history stay as they were, and an import that failed after a good block leaves no record
// of the entity it threw away.
TEST_F(GeometryInterfaceTest, AFailedLoadOrImportChangesNothing) {
  TGeometryInterface D;
  const std::string Good = WriteText("good.geo", TwoPoints);
  D.LoadFromFile(Good);
  // Keel gives the document an undo record, a changed flag and a third name, so a failed load that
  // reset any of them would show.
  AddPoint(D, "Keel", 3);
  ASSERT_TRUE(D.Changed());
  TUndoStrings Before;
  D.UndoManager()->UndoStackDefinition(Before);
  ASSERT_EQ(Before, (TUndoStrings{"Create TDocPoint.Keel"}));
  // The first block reads well and the second throws, so the point named B has been read by the
  // time of the failure.
  const std::string Bad = "[TDocPoint]\r\n5 0 0\r\nName=B\r\n\r\n[TDocPoint]\r\nFAIL\r\n\r\n";
  // Both passes use the same document, so the import starts from whatever the failed load left.
  for (const bool Import : {false, true}) {
    SCOPED_TRACE(Import ? "import" : "load");
    const std::string File = WriteText("bad.geo", Bad);
    EXPECT_THROW(Import ? D.ImportfromFile(File) : D.LoadFromFile(File), std::exception);
    EXPECT_EQ(Names(D), (std::vector<std::string>{"Hull", "Deck", "Keel"}));
    EXPECT_EQ(D.FileName(), Good);
    EXPECT_TRUE(D.Changed());
    TUndoStrings After;
    D.UndoManager()->UndoStackDefinition(After);
    EXPECT_EQ(After, Before);
  }
  // A good import is one step of its own.
  D.ImportfromFile(WriteText("more.geo", "[TDocPoint]\r\n7 0 0\r\nName=Mast\r\n\r\n"));
  EXPECT_EQ(Names(D), (std::vector<std::string>{"Hull", "Deck", "Keel", "Mast"}));
  D.Undo();
  EXPECT_EQ(Names(D), (std::vector<std::string>{"Hull", "Deck", "Keel"}));
}

// A rename typed as a command runs inside the command's update: the document still knows it
// changed, so that closing asks to save it.
TEST_F(GeometryInterfaceTest, ARenameThroughACommandMarksTheDocumentChanged) {
  TGeometryInterface D;
  D.LoadFromFile(WriteText("in.geo", TwoPoints));
  ASSERT_FALSE(D.Changed());
  D.Command("Hull.Name = \"Renamed\"");
  EXPECT_EQ(Names(D), (std::vector<std::string>{"Renamed", "Deck"}));
  EXPECT_TRUE(D.Changed());
}

// --- commands

TEST_F(GeometryInterfaceTest, ObjectsListPrintsNamedAndUnnamedEntities) {
  TGeometryInterface D;
  AddPoint(D, "Hull", 1);
  AddPoint(D, "", 2);
  ::TConsoleLines C;
  D.Command("Objects.List");
  // Indexes count from 0; the name follows a double colon, which is left out for an unnamed
  // entity.
  EXPECT_TRUE(HasLine(C, "Objects[0] -> TDocPoint::Hull"));
  EXPECT_TRUE(HasLine(C, "Objects[1] -> TDocPoint"));
}

TEST_F(GeometryInterfaceTest, CommandErrors) {
  struct Case {
    std::string Line;
    std::string Expected; // a console line that begins with this
  };
  // A file that cannot be read is the command's error; the document keeps its entities.
  const std::string Bad = WriteText("bad.geo", "[TDocPoint]\r\nFAIL\r\n\r\n");
  // The document holds five points, P0 to P4, hence the range [0, 4]. Each line must fail with its
  // own message.
  const std::vector<Case> Cases{
      {"Objects.Delete(5)", "Error: Objects.Delete() - Parameter 1 is out of range [0, 4]"},
      {"P0 = 3", "Error: Cannot assign values to named entities"},
      {"Frobnicate 12", "Error: No match for Frobnicate 12"},
      {"Objects.Count = 4", "Error: Objects.Count is a readonly"},
      {"Objects.open(\"/no/such/file.geo\")", "Error: File not found"},
      {"Select NoSuchName", "Error: NoSuchName is not a geometry entity"},
      {"Objects.open(\"" + Bad + "\")", "Error: Point: unreadable"},
      {"Objects.Import(\"" + Bad + "\")", "Error: Point: unreadable"},
      {"Delete P0, 7", "Error: Attempt to delete elements which are not geometry"},
  };
  for (const Case& K : Cases) {
    TGeometryInterface D;
    for (int I = 0; I < 5; ++I) AddPoint(D, "P" + std::to_string(I), I);
    ::TConsoleLines C;
    // Command reports an error on the console and does not throw, unlike Macro, whose errors reach
    // the caller.
    D.Command(K.Line);
    bool Found = false;
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    for (const std::string& L : C.Lines)
      if (L.rfind(K.Expected, 0) == 0) Found = true;
    EXPECT_TRUE(Found) << K.Line << "\n" << ::testing::PrintToString(C.Lines);
    // A failed line must not be half done: "Delete P0, 7" may not remove P0 before it rejects the
    // 7.
    EXPECT_EQ(D.Count(), 5) << K.Line;
  }
}

TEST_F(GeometryInterfaceTest, CommandsReachEntitiesByIndexSelectionAndName) {
  TGeometryInterface D;
  AddPoint(D, "A", 1);
  TDocPoint* B = AddPoint(D, "B", 2);
  AddPoint(D, "C", 3);
  D.Command("Select \"C\", \"B\"");
  EXPECT_TRUE(B->Selected());
  EXPECT_EQ(D.NumSelected(), 2);
  // Selected[0] is B although C was typed first, so the index does not follow the order of the
  // Select line.
  D.Command("Selected[0].Name = \"Bee\"");
  EXPECT_EQ(B->GetName(), "Bee");
  D.Command("Objects[0].Name = \"Ay\"");
  EXPECT_EQ(D.GetObject(0)->GetName(), "Ay");
  D.Command("Bee.Visible = False");
  EXPECT_EQ(B->Visible(), vmHide);
  D.Command("Objects.Save(\"" + PathOf("saved.geo") + "\")");
  EXPECT_TRUE(std::filesystem::exists(PathOf("saved.geo")));
  // Saving by command also makes the target the document's file name.
  EXPECT_EQ(D.FileName(), PathOf("saved.geo"));
  // A name in a Delete command is the entity's alias.
  D.Command("Delete Ay");
  EXPECT_EQ(Names(D), (std::vector<std::string>{"Bee", "C"}));
}

// --- legacy macros

TEST_F(GeometryInterfaceTest, MacroVariablesAndStop) {
  TGeometryInterface D;
  AddPoint(D, "A", 1);
  ::TConsoleLines C;
  // Variable x becomes 2*3 = 6 and then 7. "STOP NOW" does not stop the run, so the point moves
  // from 1 to 1 + 7 = 8. The bare STOP does end it; otherwise FROBNICATE would raise an error.
  RunMacro(D, "x = 2*3\nx = x + 1\nLISTVARIABLES\nSELECT ALL\n\nSTOP NOW\nMOVE X=x\nSTOP\nFROBNICATE\n");
  // Names are reported in upper case and values with two decimals.
  EXPECT_TRUE(HasLine(C, "Variable X set to 6.00")) << ::testing::PrintToString(C.Lines);
  EXPECT_TRUE(HasLine(C, "Variable X set to 7.00"));
  EXPECT_TRUE(HasLine(C, " X = 7.00"));
  EXPECT_DOUBLE_EQ(static_cast<TDocPoint*>(D.GetObject(0))->P.X, 8.0);
  // Variables belong to a running macro and are gone when it ends.
  EXPECT_EQ(D.MacroVariables(), nullptr);
}

TEST_F(GeometryInterfaceTest, MacroErrors) {
  // The message must appear somewhere in the error. SCALE X=1 is refused since a factor of 1
  // changes nothing, and abc is reported as ABC because the line is turned to upper case.
  const std::vector<std::pair<std::string, std::string>> Cases{
      {"FROBNICATE now", "Command not found FROBNICATE now"},
      {"MIRROR XY", "Mirror Transform incorrectly Specified"},
      {"MIRROR QQ 0", "Mirror Transform incorrectly Specified"},
      {"MOVE COPY", "No Translation Specified"},
      {"ROTATE", "No Rotation Specified"},
      {"SCALE 2 COPY", "No Scale Specified"},
      {"SCALE X=1", "No Scale Transformation Specified"},
      {"Nobody.Color = clRed", "Entity Nobody not found"},
      {"SAVE", "Filename not specified"},
      {"INCLUDE nothing.cmd", "File not found nothing.cmd"},
      {"MOVE X=#5", "Frames are undefined"},
      {"MOVE X=abc", "Unable to convert ABC to number"},
  };
  for (const auto& [Line, Expected] : Cases) {
    TGeometryInterface D;
    AddPoint(D, "A", 1);
    const std::string Error = RunMacroError(D, "SELECT ALL\n" + Line + "\n");
    EXPECT_NE(Error.find(Expected), std::string::npos) << Line << ": " << Error;
    // An error must still end the update and drop the variables, or the document would be left as
    // if the macro were running.
    EXPECT_FALSE(D.Updating());
    EXPECT_EQ(D.MacroVariables(), nullptr);
  }
}

TEST_F(GeometryInterfaceTest, MirrorAndScaleCopies) {
  TGeometryInterface D;
  AddPoint(D, "A", 1);
  // Mirrors in the plane X = 3, so the point at 1 lands at 2*3 - 1 = 5. The copy is appended and
  // the original stays at index 0.
  RunMacro(D, "SELECT ALL\nMIRROR YZ 3 COPY\n");
  ASSERT_EQ(D.Count(), 2);
  EXPECT_DOUBLE_EQ(static_cast<TDocPoint*>(D.GetObject(1))->P.X, 5.0);
  // Only A is copied, as the count of 3 shows, and its X becomes 1*4 = 4.
  RunMacro(D, "SELECT A\nSCALE X=4 COPY\n");
  ASSERT_EQ(D.Count(), 3);
  EXPECT_DOUBLE_EQ(static_cast<TDocPoint*>(D.GetObject(2))->P.X, 4.0);
}

// DELETE takes ALL and SELECT... as whole words: a name holding the letters ALL deletes only
// what it names.
TEST_F(GeometryInterfaceTest, MacroDeleteReadsWholeWords) {
  TGeometryInterface D;
  AddPoint(D, "WALL1", 1);
  AddPoint(D, "Deck", 2);
  AddPoint(D, "Keel", 3);
  RunMacro(D, "DELETE WALL1\n");
  EXPECT_EQ(Names(D), (std::vector<std::string>{"Deck", "Keel"}));
  // A name no entity has fails the line before anything is deleted, also when it holds the
  // letters ALL.
  EXPECT_NE(RunMacroError(D, "DELETE Deck Nothing\n").find("DELETE - no entity is named Nothing"), std::string::npos);
  EXPECT_NE(RunMacroError(D, "DELETE HALL\n").find("DELETE - no entity is named HALL"), std::string::npos);
  EXPECT_EQ(Names(D), (std::vector<std::string>{"Deck", "Keel"}));
  // A bare DELETE clears the selection and deletes nothing.
  RunMacro(D, "SELECT Deck\nDELETE\n");
  EXPECT_EQ(Names(D), (std::vector<std::string>{"Deck", "Keel"}));
  RunMacro(D, "SELECT ALL\nDELETE SELECTION\n");
  EXPECT_EQ(D.Count(), 0);
}

// A file that includes itself stops with a macro error instead of overflowing the stack;
// messages of included files reach the including macro.
TEST_F(GeometryInterfaceTest, IncludeMessagesAndNestingLimit) {
  TGeometryInterface D;
  WriteText("inner.cmd", "MESSAGE from inside\n");
  TMacroFile Outer;
  // The last line reads the outer variable X after the INCLUDE, so the end of the inner file must
  // not drop it.
  Outer.LoadFromFile(WriteText("outer.cmd", "X=1\nINCLUDE " + PathOf("inner.cmd") + "\nMOVE X=X\n"));
  D.Macro(Outer);
  ASSERT_EQ(Outer.Messages().size(), 1u);
  EXPECT_NE(Outer.Messages()[0].find("from inside"), std::string::npos);

  WriteText("self.cmd", "INCLUDE " + PathOf("self.cmd") + "\n");
  TMacroFile Self;
  Self.LoadFromFile(PathOf("self.cmd"));
  // Caught by hand rather than with EXPECT_THROW so that the message can be checked too.
  try {
    D.Macro(Self);
    ADD_FAILURE() << "self-inclusion ran";
  } catch (const std::exception& E) {
    EXPECT_NE(std::string(E.what()).find("INCLUDE nested deeper than"), std::string::npos) << E.what();
  }
  // Each nested level has been left by the exception, and the document must not stay in an update.
  EXPECT_FALSE(D.Updating());
}

TEST_F(GeometryInterfaceTest, EvaluateResolvesEntitiesAndVariables) {
  TGeometryInterface D;
  AddPoint(D, "Hull", 4);
  // A bare entity name stands for its X here: 4 * 2 = 8.
  EXPECT_DOUBLE_EQ(D.Evaluate("Hull * 2"), 8.0);
  static_cast<TDocPoint*>(D.GetObject(0))->P.Y = 3;
  EXPECT_DOUBLE_EQ(D.Evaluate("Hull.Y + 1"), 4.0);
  // A property of an unknown entity counts as 0, giving 0 + 1 = 1, while an unknown bare name
  // throws below.
  EXPECT_DOUBLE_EQ(D.Evaluate("Nobody.Y + 1"), 1.0);
  // No frames class is registered at this point, so a frame number cannot be resolved.
  EXPECT_THROW(D.Evaluate("#5"), Exception);
  EXPECT_THROW(D.Evaluate("Nothing + 1"), std::exception);
}

TEST_F(GeometryInterfaceTest, KeywordRegisteredTwiceFails) {
  TGeometryInterface D;
  // A new document brings 13 macro commands of its own; adding a command to the document means
  // changing this number.
  EXPECT_EQ(D.MacroCommands().Count(), 13);
  try {
    // The macros above write MOVE in capitals, yet the lower-case name already counts as taken.
    D.MacroCommands().Add("move", [](TMacroFile&, TGeometryList&) {});
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TGeometryMacroCommands.Add - Macro command move already registered");
  }
}

// Open a document, select, recolour, make moved copies and save: the file is as expected, loads
// back to the same entities, and undoing the run gives back what was loaded.
TEST_F(GeometryInterfaceTest, EndToEndMacroOnDocument) {
  TGeometryInterface D;
  D.LoadFromFile(WriteText("in.geo", TwoPoints));
  const std::string Saved = PathOf("out.geo");
  // The colour is set before the MOVE, so the copy carries it; the copy is renamed Hull1 and
  // stands at Z = 5 while Hull keeps its place.
  RunMacro(D, "SELECT Hull\nHull.Color = clRed\nMOVE Z=5 COPY\nSAVE " + Saved + "\n");
  // The version line at the end is taken from the file itself, so the expected text holds no
  // version number.
  const std::string Version = ReadFile(Saved).substr(ReadFile(Saved).rfind("$HULVANEVERSION"));
  EXPECT_EQ(ReadFile(Saved), "[TDocPoint]\r\n1 0 0\r\nName=Hull\r\nColor=clRed\r\n\r\n"
                             "[TDocPoint]\r\n2 0 0\r\nName=Deck\r\n\r\n"
                             "[TDocPoint]\r\n1 0 5\r\nName=Hull1\r\nColor=clRed\r\n\r\n" +
                                 Version);
  TGeometryInterface Back;
  Back.LoadFromFile(Saved);
  EXPECT_EQ(Names(Back), Names(D));

  // The save inside the run cleared the history: run again without saving, then undo.
  TGeometryInterface E;
  // The first document saved to another file, so in.geo still holds the two loaded points.
  E.LoadFromFile(PathOf("in.geo"));
  RunMacro(E, "SELECT Hull\nHull.Color = clRed\nMOVE Z=5 COPY\n");
  EXPECT_EQ(E.Count(), 3);
  E.Undo();
  E.SaveToFile(PathOf("again.geo"));
  const std::string Again = ReadFile(PathOf("again.geo"));
  // With the version line cut off, the file must equal the input: one Undo removed both the colour
  // and the copy.
  EXPECT_EQ(Again.substr(0, Again.rfind("$HULVANEVERSION")), TwoPoints);
}

} // namespace

namespace {

using namespace hulvane;

// A frames entity with a spacing of 0.5 from frame 0 at the origin.
class TTestFrames : public TGeometry, public IFrameScheme, public IFrameSchemeOwner {
public:
  // Carries the same class name as the descriptor below, which is not the name of the C++ class.
  static constexpr TClassDescriptor ClassInfo{"TGeoFrames", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  TTestFrames() { FStyle.Include(gsDoNotPurge); }
  bool SpacingDefined() const override { return true; }
  // The position is a plain product, so negative and fractional frames work as well: frame 12 is
  // at 6.0, frame -3 at -1.5.
  double X(double AFrame) const override { return AFrame * 0.5; }
  // The entity is its own scheme, so the returned pointer is valid only as long as the entity.
  IFrameScheme* FrameScheme() override { return this; }
};
class TTestFramesClass : public TGeometryClassOf<TTestFrames> {
public:
  std::string DataClassName() const override { return "TGeoFrames"; }
};
const TTestFramesClass TestFramesClass;
const TGeometryClassDescriptor& TTestFrames::GeometryClass() const { return TestFramesClass; }

// Registered last in this binary: the frames made on first use of "#".
TEST(GeometryInterfaceFrames, HashNamesFramePositions) {
  // Earlier tests expect "#5" to fail for want of frames, so this class must not be registered
  // before they have run.
  RegisterGeometryClass(TestFramesClass);
  TGeometryInterface D;
  EXPECT_DOUBLE_EQ(D.Evaluate("#12"), 6.0);
  // The minus sign belongs to the frame number: -3 * 0.5 + 1 = -0.5.
  EXPECT_DOUBLE_EQ(D.Evaluate("#-3 + 1"), -0.5);
  // Two evaluations left one entity: the frames made by the first are used again by the second.
  EXPECT_EQ(D.Count(), 1);
  // A comma is read as the decimal sign: 2.5 * 0.5 = 1.25.
  EXPECT_DOUBLE_EQ(D.Evaluate("#2,5"), 1.25);
}

} // namespace
