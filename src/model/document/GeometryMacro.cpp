// The legacy macro language on a document: the line loop with float variables, lines addressed
// to entities by name, and the document's own keywords.
#include <cmath>
#include <filesystem>
#include <sstream>

#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "model/GUnknown.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"
#include "script/Parser.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Longest value or argument taken from a line, in characters; what lies beyond it is cut off
// without a message.
constexpr size_t MacroTextLimit = 255;

// Splits at any white space, so runs of blanks give no empty words and a blank line gives an empty
// list.
std::vector<std::string> MacroWords(const std::string& ALine) {
  std::istringstream S(ALine);
  std::vector<std::string> Words;
  std::string W;
  while (S >> W) Words.push_back(W);
  return Words;
}

// Compares letter case as it stands: callers pass words already in capitals.
bool ContainsWord(const std::vector<std::string>& AWords, const std::string& AWord) {
  for (const auto& W : AWords)
    if (W == AWord) return true;
  return false;
}

// Looking backwards from position 0 matches the start of a word alone: SELECTED and SELECTION both
// start with SELECT.
bool StartsWordWith(const std::vector<std::string>& AWords, const std::string& APrefix) {
  for (const auto& W : AWords)
    if (W.rfind(APrefix, 0) == 0) return true;
  return false;
}

// The text after "X=" (or another key) up to the next blank; empty when the key is absent.
bool MacroKeyValue(const std::string& AUpperLine, const std::string& AKey, std::string& AValue) {
  // "MOVE X=10 Y=5" gives "10" for "X=". The value ends at the first blank, so an expression must
  // be written without blanks: "X=1 + 2" gives "1". When the key is absent AValue is left
  // untouched, so callers go by the result.
  const size_t P = AUpperLine.find(AKey);
  if (P == std::string::npos) return false;
  const size_t Start = P + AKey.size();
  const size_t End = AUpperLine.find(' ', Start);
  AValue = AUpperLine.substr(Start, std::min(End == std::string::npos ? std::string::npos : End - Start, MacroTextLimit));
  return true;
}

// The trimmed text after the keyword and the one character that follows it.
std::string MacroArgument(const std::string& ALine, size_t AKeywordLength) {
  // For "SAVE  Part.dat" and length 4 the text from index 5 is taken and trimmed to "Part.dat".
  // The size test keeps the start within the string, and the letter case stays as typed, which
  // file names may need.
  const std::string T = Trim(ALine);
  return T.size() > AKeywordLength + 1 ? Trim(T.substr(AKeywordLength + 1, MacroTextLimit)) : std::string();
}

// The error_code overload makes an unreachable path answer false instead of throwing; a directory
// is refused as well.
bool MacroFileExists(const std::string& AName) {
  std::error_code Error;
  return !AName.empty() && std::filesystem::is_regular_file(AName, Error);
}

// An unchecked cast: it holds because the table belongs to a document and Macro passes that
// document as the list. Running these keywords on another kind of list would be undefined
// behaviour.
TGeometryInterface& Document(TGeometryList& AList) { return static_cast<TGeometryInterface&>(AList); }

// Reads X, Y, Z of a transform line; absent keys keep their default.
// A transformation line: one the list refuses (it would overflow the coordinates) fails at its
// line with the command's word, and nothing has moved.
void MacroTransform(TMacroFile& AMacro, TGeometryList& AList, const char* AWord, const TMMatrix& AMatrix,
                    bool ACopy) {
  try {
    AList.Transform(AMatrix, ACopy);
  } catch (const Exception& E) {
    AMacro.RaiseException(std::string(AWord) + " refused: " + E.Message());
  }
}

// The default is the value that changes nothing: 0 for MOVE and ROTATE, 1 for SCALE. Values go
// through ProcessValue, so expressions, variables and frame numbers are accepted.
void MacroXYZ(TGeometryInterface& Doc, TMacroFile& AMacro, const std::string& AUpper, double ADefault, double& X,
              double& Y, double& Z) {
  std::string V;
  X = MacroKeyValue(AUpper, "X=", V) ? Doc.ProcessValue(V, AMacro) : ADefault;
  Y = MacroKeyValue(AUpper, "Y=", V) ? Doc.ProcessValue(V, AMacro) : ADefault;
  Z = MacroKeyValue(AUpper, "Z=", V) ? Doc.ProcessValue(V, AMacro) : ADefault;
}

} // namespace

void TGeometryInterface::RegisterMacroKeywords() {
  // The handlers capture no document; they reach it through the list passed to them at each run.
  TGeometryMacroCommands& K = *FMacroCommands;
  K.Add("DELETE", [](TMacroFile& M, TGeometryList& G) {
    const std::string Line = Trim(M.CurrentLine());
    const std::string Arg = UpperCase(Trim(Line.size() > 6 ? Line.substr(6) : std::string()));
    // A word that begins with SELECT skips both branches below, so DELETE SELECTED goes straight
    // to ClearSelection with the present selection.
    const std::vector<std::string> Words = MacroWords(Arg);
    // Whole words only: a name that holds the letters ALL does not delete everything.
    if (ContainsWord(Words, "ALL")) {
      G.ShowAll();
      G.SelectAll();
    } else if (!StartsWordWith(Words, "SELECT")) {
      // The names as typed, for the message.
      const std::vector<std::string> Typed = MacroWords(Trim(Line.size() > 6 ? Line.substr(6) : std::string()));
      // Every name is found before anything is deleted: a line that names an entity the document
      // does not have fails whole, as a delete that did only part of its work would pass unnoticed.
      std::vector<TGeometry*> Found;
      // This K is an index and hides the keyword table K of the enclosing method.
      for (size_t K = 0; K < Words.size(); ++K) {
        const std::string& W = Words[K];
        TGeometry* E = G.GetObjectByName(W);
        // A block kept as it was read (a kind this program does not know) goes by its "Name=" line.
        for (int I = 0; E == nullptr && I < G.Count(); ++I)
          if (const auto* Unknown = dynamic_cast<const TGeoUnknown*>(G.GetObject(I));
              Unknown != nullptr && SameText(Unknown->BlockName(), W))
            E = G.GetObject(I);
        if (E == nullptr)
          M.RaiseException("DELETE - no entity is named " + (Typed.size() == Words.size() ? Typed[K] : W));
        Found.push_back(E);
      }
      // A bare DELETE clears the selection and deletes nothing.
      G.SelectNone();
      // A name given twice puts the same entity in the list twice; selecting it again changes
      // nothing.
      for (TGeometry* E : Found) E->SetSelected(true);
    }
    // Deletes the selected entities; taking the selection away without deleting is what SelectNone
    // does.
    G.ClearSelection();
  });
  K.Add("MOVE", [](TMacroFile& M, TGeometryList& G) {
    const std::string U = UpperCase(M.CurrentLine());
    double X, Y, Z;
    MacroXYZ(Document(G), M, U, 0, X, Y, Z);
    // Refuses both a line without keys and one whose values all come to zero. "MOVE X=10" passes
    // as the translation (10, 0, 0).
    if (X == 0 && Y == 0 && Z == 0) M.RaiseException("No Translation Specified");
    MacroTransform(M, G, "MOVE", TranslationMatrix(X, Y, Z), U.find("COPY") != std::string::npos);
  });
  K.Add("ROTATE", [](TMacroFile& M, TGeometryList& G) {
    const std::string U = UpperCase(M.CurrentLine());
    double X, Y, Z;
    MacroXYZ(Document(G), M, U, 0, X, Y, Z);
    if (X == 0 && Y == 0 && Z == 0) M.RaiseException("No Rotation Specified");
    // Angles are given in degrees and the matrix takes radians: 90 becomes about 1.5708.
    const double F = M_PI / 180.0;
    MacroTransform(M, G, "ROTATE", RotationMatrix(X * F, Y * F, Z * F), U.find("COPY") != std::string::npos);
  });
  K.Add("MIRROR", [](TMacroFile& M, TGeometryList& G) {
    const std::string U = UpperCase(M.CurrentLine());
    const std::vector<std::string> Words = MacroWords(U);
    const bool Copy = U.find("COPY") != std::string::npos;
    // "MIRROR XY 100" has three words, and COPY makes a fourth. Plane and offset are read by
    // position, so COPY has to come last and the offset must be written without blanks.
    if (Words.size() != (Copy ? 4u : 3u)) M.RaiseException("Mirror Transform incorrectly Specified");
    // Set by each accepted pair of letters, in either order; any other word leaves through
    // RaiseException, so the value is not read unset.
    TOrthogonalPlane Plane;
    if (Words[1] == "XY" || Words[1] == "YX") Plane = opXY;
    else if (Words[1] == "YZ" || Words[1] == "ZY") Plane = opYZ;
    else if (Words[1] == "ZX" || Words[1] == "XZ") Plane = opZX;
    else M.RaiseException("Mirror Transform incorrectly Specified");
    const double Offset = Document(G).ProcessValue(Words[2], M);
    MacroTransform(M, G, "MIRROR", MirrorMatrix(Plane, Offset), Copy);
  });
  K.Add("SCALE", [](TMacroFile& M, TGeometryList& G) {
    const std::string U = UpperCase(M.CurrentLine());
    const bool Copy = U.find("COPY") != std::string::npos;
    double X = 1, Y = 1, Z = 1;
    // Two forms: "SCALE 2" without keys scales all axes by 2, while "SCALE X=2" scales X and keeps
    // 1 for Y and Z.
    if (U.find("X=") == std::string::npos && U.find("Y=") == std::string::npos && U.find("Z=") == std::string::npos) {
      const std::vector<std::string> Words = MacroWords(U);
      if (Words.size() != 2) M.RaiseException("No Scale Specified");
      X = Y = Z = Document(G).ProcessValue(Words[1], M);
    } else {
      MacroXYZ(Document(G), M, U, 1, X, Y, Z);
    }
    // Factors of 1 on all axes would change nothing, so such a line is reported rather than passed
    // over.
    if (X == 1 && Y == 1 && Z == 1) M.RaiseException("No Scale Transformation Specified");
    MacroTransform(M, G, "SCALE", ScaleMatrix(X, Y, Z), Copy);
  });
  K.Add("SELECT", [](TMacroFile& M, TGeometryList& G) {
    const std::string Line = Trim(M.CurrentLine());
    const std::string Arg = UpperCase(Trim(Line.size() > 6 ? Line.substr(6) : std::string()));
    TGeometryInterface& D = Document(G);
    // Finds the word anywhere in the argument, so the order of the tests below matters:
    // BSPLINESURFACES contains BSPLINES and must be tested before it.
    auto Has = [&](const char* W) { return Arg.find(W) != std::string::npos; };
    if (Has("ALL")) D.SelectAll();
    else if (Has("NONE")) D.SelectNone();
    else if (Has("POLYLINES")) D.SelectPolylines();
    else if (Has("PRIMITIVES")) D.SelectPrimitives();
    else if (Has("CURVES")) D.SelectCurves();
    else if (Has("POLYLISTS") || Has("COMPARTMENTS")) D.SelectPolylineLists();
    else if (Has("MESHES")) D.SelectMeshes();
    else if (Has("BSPLINESURFACES")) D.SelectBSplineSurfaces();
    else if (Has("BSPLINES")) D.SelectBSplines();
    else if (Has("POLYGONS")) D.SelectPolygons();
    else if (Has("OPENGROUPS")) D.SelectOpenGroups();
    else if (Has("CLOSEDGROUPS")) D.SelectClosedGroups();
    else if (Has("OPENINGS")) D.SelectOpenings();
    else if (Has("INVERT")) D.SelectInvert();
    else {
      // Otherwise the argument is a list of names parted by commas, which replaces the selection.
      // Names that match nothing are passed over without an error, unlike in DELETE.
      D.SelectNone();
      std::istringstream S(Arg);
      std::string Name;
      while (std::getline(S, Name, ','))
        if (TGeometry* E = D.GetObjectByName(Trim(Name))) E->SetSelected(true);
    }
  });
  // Builds the handler for both keywords. AShow is captured by value because the handler outlives
  // this call, and one cut at 4 fits since SHOW and HIDE are equally long.
  auto ShowHide = [](bool AShow) {
    return [AShow](TMacroFile& M, TGeometryList& G) {
      const std::string Line = Trim(M.CurrentLine());
      const std::string Arg = UpperCase(Trim(Line.size() > 4 ? Line.substr(4) : std::string()));
      if (Arg.find("ALL") != std::string::npos) {
        if (AShow) G.ShowAll();
        else G.HideAll();
        return;
      }
      // Names are parted by white space here, not by commas as in SELECT; unknown names are passed
      // over.
      for (const auto& W : MacroWords(Arg))
        if (TGeometry* E = G.GetObjectByName(W)) E->SetVisible(AShow ? vmShow : vmHide);
    };
  };
  K.Add("SHOW", ShowHide(true));
  K.Add("HIDE", ShowHide(false));
  K.Add("MESSAGE", [](TMacroFile& M, TGeometryList&) {
    const std::string Line = M.CurrentLine();
    // Skips the seven letters of the keyword and one separator. The text keeps its letter case and
    // inner spacing, and a bare MESSAGE gives an empty one.
    M.Message(Line.size() > 8 ? Line.substr(8) : std::string());
  });
  K.Add("INCLUDE", [](TMacroFile& M, TGeometryList& G) { Document(G).MacroInclude(M); });
  K.Add("IMPORT", [](TMacroFile& M, TGeometryList& G) {
    const std::string Name = MacroArgument(M.CurrentLine(), 6);
    if (!MacroFileExists(Name)) M.RaiseException("File not found " + Name);
    // Runs inside the macro's update, so the undo group of the import nests in that of the macro.
    Document(G).ImportfromFile(Name);
  });
  K.Add("SAVE", [](TMacroFile& M, TGeometryList& G) {
    const std::string Name = MacroArgument(M.CurrentLine(), 4);
    if (Name.empty()) M.RaiseException("Filename not specified");
    Document(G).SaveToFile(Name);
  });
  K.Add("LISTVARIABLES", [](TMacroFile&, TGeometryList& G) {
    GlobalConsole->Writeln(" ");
    GlobalConsole->Writeln("Variables:");
    // Lists the variables of the file now running: an included file has a set of its own.
    if (TVariables* V = Document(G).MacroVariables())
      for (int I = 0; I < V->Count(); ++I)
        GlobalConsole->Writeln(Format(" %s = %f", V->GetVariable(I)->Name(), V->GetVariable(I)->FloatValue()));
    GlobalConsole->Writeln(" ");
  });
}

// The outermost macro runs at depth 1, so with a limit of 32 the file at depth 32 is the last that
// may run, and an INCLUDE in it is refused.
void TGeometryInterface::MacroInclude(TMacroFile& AMacro) {
  const std::string Name = MacroArgument(AMacro.CurrentLine(), 7);
  if (!MacroFileExists(Name)) AMacro.RaiseException("File not found " + Name);
  // A file that includes itself would recurse until the stack overflows.
  if (FMacroDepth >= MaxMacroIncludeDepth)
    AMacro.RaiseException(Format("INCLUDE nested deeper than %d files", MaxMacroIncludeDepth));
  TMacroFile Included;
  Included.LoadFromFile(Name);
  // Set aside because Macro makes a fresh set and drops it at its end. An included file therefore
  // neither sees nor changes the variables of the file that includes it.
  std::unique_ptr<TVariables> Outer = std::move(FMacroVariables);
  try {
    Macro(Included);
  } catch (...) {
    FMacroVariables = std::move(Outer);
    // The messages are handed over before the exception goes on, so that those of the included
    // file are not lost with it. The exception then ends the including macro too.
    AMacro.AddMessages(Included);
    throw;
  }
  FMacroVariables = std::move(Outer);
  AMacro.AddMessages(Included);
}

bool TGeometryInterface::EntityMacroLine(TMacroFile& AMacro) {
  const std::string Line = Trim(AMacro.CurrentLine());
  const std::string FirstWord = Line.substr(0, Line.find(' '));
  const size_t Dot = FirstWord.find('.');
  if (Dot == std::string::npos) return false;
  const size_t Equals = Line.find('=');
  // A dot after the equals sign belongs to the value: "A=1.5" is an assignment and goes on to
  // Macro, while "PART.X=2" has its dot first and is addressed to PART.
  if (Equals != std::string::npos && Line.find('.') > Equals) return false;
  const std::string Name = Line.substr(0, Line.find('.'));
  TGeometry* G = GetObjectByName(Name);
  if (G == nullptr) AMacro.RaiseException("Entity " + Name + " not found");
  // False from the entity passes the line on to the document's keywords.
  return G->ProcessMacroObject(AMacro);
}

void TGeometryInterface::Macro(TMacroFile& MacroFile) {
  // One update around the whole run makes it one undo group; an included macro nests its own
  // inside.
  BeginUpdate(TGeometryUpdateOptions{uoFinishEditing, uoShowHourGlass});
  ++FMacroDepth;
  // "Ready" tells that the macro did its work: a macro that failed ends without it.
  auto Finish = [this](bool ASucceeded) {
    FMacroVariables.reset();
    if (ASucceeded) {
      GlobalConsole->Writeln("Ready");
      GlobalConsole->Writeln("");
    }
    --FMacroDepth;
  };
  try {
    GlobalConsole->Writeln("Running Macro " + MacroFile.FileName() + "...");
    FMacroVariables = std::make_unique<TVariables>();
    while (!MacroFile.Eof()) {
      MacroFile.ReadCommand();
      // Ends at a last line that is empty; a last line with text is still carried out although Eof
      // is already true.
      if (MacroFile.Eof() && MacroFile.CurrentLine().empty()) break;
      // Remembered so that a handler which read further lines but returned false does not lead to
      // "Command not found" below.
      const int L = MacroFile.Line();
      // The first taker wins: entity classes, then lines addressed to an entity, then keywords.
      // What all three refuse can still be an assignment or STOP.
      if (GeometryClasses().ProcessMacro(MacroFile, *this) || EntityMacroLine(MacroFile) ||
          FMacroCommands->Process(MacroFile, *this))
        continue;
      const std::string T = UpperCase(Trim(MacroFile.CurrentLine()));
      // "len = 2*5" sets LEN to 10. Names are kept in capitals because Evaluate looks them up that
      // way.
      if (T.find('=') != std::string::npos) {
        const std::string Name = Trim(T.substr(0, T.find('=')));
        TVariable* V = FMacroVariables->CreateVariable(Name, vtFloat);
        const double Value = ProcessValue(Trim(T.substr(T.find('=') + 1, MacroTextLimit)), MacroFile);
        V->SetFloatValue(Value);
        GlobalConsole->Writeln(Format("Variable %s set to %f", Name, Value));
      } else if (MacroFile.Line() == L && T.find("STOP") == std::string::npos && !T.empty()) {
        MacroFile.RaiseException("Command not found " + MacroFile.CurrentLine());
      }
      // Ends this file's loop as a success; a macro that included it goes on with its next line.
      if (T == "STOP") break;
    }
  } catch (...) {
    // Nothing is rolled back here: what earlier lines did stays, and EndUpdate closes the undo
    // group around it.
    Finish(false);
    EndUpdate(false);
    throw;
  }
  Finish(true);
  // Depth 1 means that this is the outermost update; an included macro leaves the full refresh to
  // the one that includes it.
  if (UpdateDepth() == 1) UpdateAll();
  EndUpdate(false);
  // Still updating means that an outer macro or command is running, so nested runs do not zoom one
  // after the other.
  if (!Updating() && Window() != nullptr) Window()->ZoomAll();
}

} // namespace hulvane
