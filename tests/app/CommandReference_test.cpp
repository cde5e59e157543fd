// docs/commands.md carries, between its two generated markers, the command reference built here
// from the program's own tables: the action table, the entity class registry (each class's block
// as a new entity writes it), the legacy macro keywords a document knows and the built-in
// functions. The test fails when the file is out of date; run it with HULVANE_UPDATE_DOCS=1 to
// write the new reference into the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/MacroCommands.h"
#include "model/Geometry.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "script/ParserFunctions.h"

namespace hulvane {
namespace {

// Both markers include their line ends, and the file is read in binary. A copy of the document
// with CRLF line ends therefore matches neither marker, and the test stops at its marker checks.
constexpr const char* GeneratedBegin = "<!-- generated reference: begin -->\n";
constexpr const char* GeneratedEnd = "<!-- generated reference: end -->\n";

// What follows each legacy keyword on its line. A keyword missing here fails the test, so that
// a new keyword is documented when it is registered.
const std::map<std::string, std::string>& MacroArguments() {
  // Built on the first call and returned by reference, so the iterators that two separate calls
  // give (one for find, one for end) belong to the same map and may be compared. An empty text
  // means a keyword without arguments, which differs from a keyword that is absent. Keywords and
  // entity blocks share this one table.
  static const std::map<std::string, std::string> Arguments = {
      {"DELETE", "ALL | SELECTED | name ... (a name no entity has fails the line with \"DELETE - no entity is "
                 "named <name>\" and nothing is deleted; a block kept as read because this program does not "
                 "know its kind goes by its \"Name=\" line)"},
      {"EXPORTDXF", "file"},
      {"EXPORTIGES", "file"},
      {"EXPORTPROTEUS", "file"},
      {"HIDE", "ALL | name ..."},
      {"IMPORT", "file.geo"},
      {"IMPORTDXF", "file"},
      {"IMPORTIGES", "file"},
      {"IMPORTPROTEUS", "file"},
      {"INCLUDE", "macro file"},
      {"LISTVARIABLES", ""},
      {"MESSAGE", "text"},
      {"MIRROR", "XY | YZ | ZX offset [COPY]"},
      {"MOVE", "X=dx Y=dy Z=dz [COPY]"},
      {"ROTATE", "X=degrees Y=degrees Z=degrees [COPY]"},
      {"SAVE", "file.geo"},
      {"SCALE", "factor [COPY] | X=fx Y=fy Z=fz [COPY]"},
      {"SELECT", "ALL | NONE | INVERT | POLYLINES | PRIMITIVES | CURVES | POLYLISTS | MESHES | BSPLINESURFACES | "
                 "BSPLINES | POLYGONS | OPENGROUPS | CLOSEDGROUPS | OPENINGS | name, name ..."},
      {"SHOW", "ALL | name ..."},
      // The blocks entity classes read; each runs to its END unless said otherwise.
      {"BOX", "name, then lines `X x`, `Y y`, `Z z` (its corner), `L length`, `W width`, `H height`, `END`"},
      {"POLYLINE", "name, then a point `x y [z]` a line, `CLOSE` to close it, `END`"},
      {"GROUPPOLYLINES", "name (one line): the selected polylines become a polyline list"},
      {"CORNERPOINTSURFACE", "name, then four corner points `x y [z]`, `END`"},
      {"FRAMES", "first spacing count spacing ... (one line): the document's frame scheme"},
      {"OPENGROUP", "name, then entity names, `SELECT` (the selected entities) or parameters `key=value`, `END`"},
      {"CLOSEDGROUP", "name, then entity names (moved into the group) or parameters `key=value`, `END`"},
      {"BOUNDARYOPENING", "name, then `BOUNDARY BEGIN` points `END` or `BOUNDARY polyline`, `SEARCH X|Y|Z steps`, "
                          "the common lines below, `END`"},
      {"OPENING", "name, then `XLOCATION x`, `XEXTENTS e` or `XMIN x`, `XMAX x` (likewise Y and Z), `SEARCH`, "
                  "the common lines below, `END`"},
      {"RECTANGLEOPENING", "name, then `BOTTOM`, `TOP` (a height, `BEGIN` points `END`, or a polyline), "
                           "`LOCATION x`, `LENGTH l`, `SECTIONS n`, `HULL entity`, the common lines below, `END`"},
      {"SOLASOPENING", "as RECTANGLEOPENING, with `DRAUGHT t` and `PENETRATION d|B5`; every opening also takes "
                       "`CONNECT A -> B` (`<-`, `<->`, `SEA`), `NORMAL X+|...|[x, y, z]`, `REFLECT`, "
                       "`OPENINGTIME t`, `COLLAPSEHEAD h`"},
      {"COMPARTMENT", "name, then `BACK x`, `FRONT x` (its ends), `TOP z`, `BOTTOM z`, `INSIDE y`, `OUTSIDE y` "
                      "(each a value, a polyline's name, or `{` then `x value` lines up to `}`), `SECTIONS n` "
                      "(2 or more), `PERM p` (permeability), `MIRRORED` (both sides), `REFLECT name` (a mirrored "
                      "twin), `FIT hull` (the hull's own sections cut by the boundaries), `END`"},
      {"POLYLIST", "as COMPARTMENT"},
      {"CMIRROR", "name, then `SOURCE compartment`, `PERM p`, `END`: the compartment's mirror image"},
  };
  return Arguments;
}

// A table cell: the text with its bars escaped.
std::string Cell(std::string_view AText) {
  // An unescaped bar would end the cell and shift the rest of the row into the next column: `XY |
  // YZ` goes out as `XY \| YZ`. Line breaks pass unchanged, so a text meant for a cell has to be a
  // single line.
  std::string Text;
  for (char C : AText) {
    if (C == '|') Text += '\\';
    Text += C;
  }
  return Text;
}

// The keys of the block a new entity of the class writes, in file order ("Name", "NumPoints").
std::string BlockKeys(const TGeometryClassDescriptor& AClass) {
  // A vector searched linearly keeps the keys in the order the block writes them; a set would sort
  // them. A key written twice is listed once, at its first place.
  std::vector<std::string> Keys;
  try {
    std::unique_ptr<TGeometry> Entity = AClass.Create();
    std::ostringstream F;
    // The whole block is written before the first line is parsed, so an entity that throws halfway
    // through Save leaves Keys empty instead of half filled.
    Entity->Save(F);
    std::istringstream Lines(F.str());
    std::string Line;
    while (std::getline(Lines, Line)) {
      const size_t Equals = Line.find('=');
      // The test for a missing '=' comes first because it also catches an empty line, for which
      // Line[0] would name no character of the text. The tag line in brackets drops out here when
      // it has no '=', as do indented lines and lines that start with '='.
      if (Equals == std::string::npos || Equals == 0 || Line[0] == ' ') continue;
      const std::string Key = Line.substr(0, Equals);
      // Text before the '=' that contains a space is taken for data and not for a key: `Name=Hull`
      // gives "Name", while `a b=1` gives nothing.
      if (Key.find(' ') == std::string::npos && std::find(Keys.begin(), Keys.end(), Key) == Keys.end())
        Keys.push_back(Key);
    }
  } catch (const std::exception&) {
    // A class whose new entity cannot be written lists no keys.
  }
  std::string Text;
  // The separator goes before each key but the first, so "Name" and "NumPoints" give "Name,
  // NumPoints" and an empty list gives an empty cell.
  for (const std::string& Key : Keys) Text += (Text.empty() ? "" : ", ") + Key;
  return Text;
}

// Builds the whole section as one string that starts and ends with the markers, so the test can
// compare it with the same span of the file and put it back unchanged. The order of rows has to be
// the same on each run, or the comparison would fail without any change to the tables.
std::string GeneratedReference() {
  // The class table and the macro blocks below are both read from the class registry, so it has to
  // be filled first.
  RegisterAllEntityClasses();
  std::ostringstream Out;
  Out << GeneratedBegin << "\n";
  Out << "## Menu and toolbar commands\n\n"
         "Every menu item and toolbar button that sends a command sends this text. Typed in a script it\n"
         "does what the menu item does; one that still needs picks in the 3D view ends a batch run with\n"
         "\"<command> needs the 3D view\".\n\n"
         "| Command text | Caption | Category |\n|---|---|---|\n";
  // Rows keep the order of the action table. An action without a command text has nothing to type
  // in a script and gets no row.
  for (const TActionInfo& Action : ActionTable())
    if (!Action.Command.empty())
      Out << "| `" << Cell(Action.Command) << "` | " << Cell(Action.Caption) << " | " << Cell(Action.Category)
          << " |\n";

  Out << "\n## Entity classes and their .geo blocks\n\n"
         "Each entity is one block of a .geo file, headed by its class's tag in square brackets. The\n"
         "keys are those a new entity writes; entities with data write more (points, curves, options).\n\n"
         "| Block | Kind | Keys of a new entity |\n|---|---|---|\n";
  const TGeometryClasses& Classes = GeometryClasses();
  for (int I = 0; I < Classes.Count(); ++I) {
    const TGeometryClassDescriptor* Class = Classes.GetClass(I);
    // A class without a tag heads no block in a file, so it is passed over along with empty places
    // in the registry.
    if (Class == nullptr || Class->DataClassName().empty()) continue;
    Out << "| `[" << Class->DataClassName() << "]` | " << Cell(Class->EntityName()) << " | "
        << Cell(BlockKeys(*Class)) << " |\n";
  }

  Out << "\n## Legacy macro keywords\n\n"
         "A macro file (`hulvane doc.geo run.cmd`) has one keyword a line, then its arguments.\n\n"
         "| Keyword | Arguments |\n|---|---|\n";
  // Macro commands are registered on a document, so an empty one is made just to be asked for its
  // keywords.
  TGeometryInterface Document;
  RegisterMacroCommands(Document);
  // The map sorts the keywords, so the order of registration does not show in the reference, and a
  // name registered twice gives one row.
  std::map<std::string, std::string> Keywords;
  for (int I = 0; I < Document.MacroCommands().Count(); ++I) {
    const std::string Name = Document.MacroCommands().GetCommand(I)->Name();
    const auto Found = MacroArguments().find(Name);
    // An EXPECT records the failure and goes on, so one run names each keyword that lacks
    // arguments. An ASSERT would not compile here, since it returns without a value and this
    // function returns a string.
    EXPECT_NE(Found, MacroArguments().end()) << "the macro keyword " << Name << " has no arguments in the reference";
    Keywords[Name] = Found == MacroArguments().end() ? std::string() : Found->second;
  }
  for (const auto& [Name, Arguments] : Keywords)
    Out << "| `" << Name << "` | " << (Arguments.empty() ? std::string("(none)") : Cell(Arguments)) << " |\n";

  Out << "\nBlocks that make entities take the lines after their first line:\n\n"
         "| Block | Lines |\n|---|---|\n";
  for (const std::string& Name : GeometryClasses().MacroBlocks()) {
    const auto Found = MacroArguments().find(Name);
    // The blocks are looked up in the same table as the keywords. One that is missing gets an
    // empty cell here, after its failure has been recorded.
    EXPECT_NE(Found, MacroArguments().end()) << "the macro block " << Name << " has no lines in the reference";
    Out << "| `" << Name << "` | " << (Found == MacroArguments().end() ? std::string() : Cell(Found->second))
        << " |\n";
  }

  Out << "\n## Built-in functions\n\n"
         "The parameter letters give the types a pattern takes: `f` a number, `i` an integer, `s` a\n"
         "string, `v` a vector, `a` any value. A function answers both a typed command and a call inside\n"
         "an expression.\n\n";
  // Patterns are list items and not table cells, so their bars need no escape.
  for (const std::string& Pattern : BuiltInFunctionPatterns()) Out << "- `" << Pattern << "`\n";
  Out << "\n" << GeneratedEnd;
  return Out.str();
}

TEST(CommandReference, TheDocumentedReferenceIsTheProgramsOwn) {
  const char* Folder = std::getenv("HULVANE_DOCS_DIR");
  // Without the folder there is no file to compare with, so the test is skipped and not failed.
  if (Folder == nullptr) GTEST_SKIP() << "HULVANE_DOCS_DIR names the docs folder";
  const std::string FileName = std::string(Folder) + "/commands.md";
  std::string Text;
  {
    // Binary mode keeps each byte as it is, both for the comparison and for the text written back
    // around the section. The inner scope closes this stream before the same file is opened for
    // writing below.
    std::ifstream F(FileName, std::ios::binary);
    ASSERT_TRUE(F) << "cannot read " << FileName;
    std::ostringstream S;
    S << F.rdbuf();
    Text = S.str();
  }
  const size_t Begin = Text.find(GeneratedBegin);
  const size_t EndMarker = Text.find(GeneratedEnd);
  ASSERT_NE(Begin, std::string::npos) << FileName << " lacks its generated markers";
  ASSERT_NE(EndMarker, std::string::npos) << FileName << " lacks its generated markers";
  // The span runs past the end marker, because the generated text carries both markers itself.
  // Stopping at the marker would make the two texts differ and would double the marker on a
  // rewrite.
  const size_t End = EndMarker + std::string(GeneratedEnd).size();
  const std::string Generated = GeneratedReference();
  // A file that is up to date passes here even when an update was asked for, and is not written.
  if (Text.substr(Begin, End - Begin) == Generated) return;
  const char* Update = std::getenv("HULVANE_UPDATE_DOCS");
  // Just the exact value "1" allows writing; with any other value the test falls through to the
  // failure.
  if (Update != nullptr && std::string(Update) == "1") {
    std::ofstream F(FileName, std::ios::binary | std::ios::trunc);
    // Opening with trunc has already emptied the file, so the hand-written text on both sides of
    // the section comes from the copy read earlier.
    F << Text.substr(0, Begin) << Generated << Text.substr(End);
    // The skip also leaves the test, so the failure below is not reached, and it shows that this
    // run wrote the file instead of confirming it.
    GTEST_SKIP() << FileName << " rewritten";
  }
  FAIL() << FileName << " is out of date: run the test with HULVANE_UPDATE_DOCS=1";
}

} // namespace
} // namespace hulvane
