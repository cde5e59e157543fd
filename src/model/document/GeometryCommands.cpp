// The document's command handler: the Objects and Selected commands, Select, Delete, Show and
// Hide, and commands addressed to an entity by index, name or alias. What it leaves unanswered
// goes to the entity classes.
#include <cmath>
#include <filesystem>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMessages.h"
#include "model/document/GeometryInterface.h"
#include "script/Scripter.h"

namespace hulvane {

namespace {

// The error_code overload reports a failed file query as false instead of throwing. Directories
// are refused as well, since only a regular file counts.
bool CommandFileExists(const std::string& AName) {
  std::error_code Error;
  return !AName.empty() && std::filesystem::is_regular_file(AName, Error);
}

// Index is whatever numbering the caller uses: the list position for Objects, a running count for
// Selected. A named entity adds its name after two colons, as in "Objects[2] -> class::name".
std::string CommandListLine(const char* AKind, int Index, const TGeometry& G) {
  const std::string ClassName = G.GeometryClass().DataClassName();
  if (G.GetName().empty()) return Format("%s[%d] -> %s", AKind, Index, ClassName);
  return Format("%s[%d] -> %s::%s", AKind, Index, ClassName, G.GetName());
}

// The first parameter of the command's first component, as text in capitals.
std::string FirstParameterText(TCommand& ACommand) {
  TCommandComponent* C = ACommand.First();
  // The empty text returned here equals none of the keywords the callers compare with.
  if (C == nullptr || C->Parameters().Count() == 0) return {};
  return UpperCase(C->Parameters().GetVariable(0)->StringValue());
}

// Reads a file for a command: a file that fails to read is the command's error (the document
// keeps what it had), and the references are checked again after a read.
template <typename F>
void FileCommandRun(TCommand& ACommand, TGeometryList& AList, F&& Read) {
  // Only Exception becomes the command's error; anything else thrown passes on to RunScript, which
  // closes the update and rethrows. After a failed read the reference check is skipped.
  try {
    Read();
  } catch (const Exception& E) {
    ACommand.Error(E.Message());
    return;
  }
  AList.DispatchMessage(std::make_unique<TGeoValidateReferencesMessage>());
  ACommand.Return();
}

// Looks into floats, vectors and matrices; a value of another type passes without being examined.
bool IsFiniteValue(const TVariable& AValue) {
  switch (AValue.VarType()) {
  case vtFloat:
    return std::isfinite(AValue.FloatValue());
  case vtVector: {
    const TMVector V = AValue.VectorValue();
    return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
  }
  case vtMatrix:
    for (const double M : AValue.MatrixValue())
      if (!std::isfinite(M)) return false;
    return true;
  default:
    return true;
  }
}

// An infinity or NaN (a member's value on overflowed geometry, say) never reaches an entity: the
// command is refused with its error and nothing changes.
bool RefusesNonFiniteValues(TCommand& ACommand) {
  // Gathers the parameters of every component, not just the last, plus the assigned value. For
  // "S10[5] = [0, 6, 5]" that means the index 5 and the vector on the right.
  std::vector<const TVariable*> Values;
  for (int I = 0; I < ACommand.Count(); ++I) {
    const TVariables& Parameters = ACommand.GetComponent(I)->Parameters();
    for (int J = 0; J < Parameters.Count(); ++J) Values.push_back(Parameters.GetVariable(J));
  }
  if (ACommand.AssignedValue() != nullptr) Values.push_back(ACommand.AssignedValue());
  for (const TVariable* V : Values)
    if (!IsFiniteValue(*V)) {
      ACommand.Error(ACommand.Signature() + ": a value is not a finite number");
      return true;
    }
  return false;
}

// ExecuteCommand sends a command to a single entity only through here, so that the check for
// finite values comes before anything the entity does. A new route to an entity should use it too.
void EvaluateOnEntity(TGeometry& AGeometry, TCommand& ACommand) {
  if (!RefusesNonFiniteValues(ACommand)) AGeometry.Evaluate(ACommand);
}

bool HasParameters(TCommand& ACommand) {
  return ACommand.First() != nullptr && ACommand.First()->Parameters().Count() > 0;
}

} // namespace

void TGeometryInterface::Command(const std::string& S) {
  TScriptParser Parser;
  Parser.ImmediateCommand(S);
  RunScript(Parser);
}

void TGeometryInterface::Run(const std::vector<std::string>& Text) {
  TScriptParser Parser;
  Parser.Assign(Text);
  RunScript(Parser);
}

// Runs the whole script inside one document update. Commands arrive in two ways, through the
// parser's user function callback and from the loop below, and both end in ExecuteCommand, which
// ignores a command already processed.
void TGeometryInterface::RunScript(TScriptParser& Parser) {
  BeginUpdate(TGeometryUpdateOptions{uoFinishEditing, uoShowHourGlass});
  try {
    Parser.SetOnUserFunction(TCommandHandler::Of<&TGeometryInterface::ExecuteCommand>(this));
    Parser.SetOnError([this](const std::string& AError, const std::string& AFile, int ALine) {
      ReportScriptError(AError, AFile, ALine);
    });
    while (!Parser.EndProcessing()) {
      TCommand* C = Parser.ReadCommand();
      // ReadCommand may hand back nullptr or a command without text; both are passed over and
      // reading continues until the parser is done.
      if (C != nullptr && !C->Command().empty()) {
        GlobalConsole->Writeln("command: " + C->ParsedCommand());
        ExecuteCommand(*C);
        if (C->HasError()) GlobalConsole->Writeln("Error: " + C->ErrorMessage());
      }
    }
    // The last command handed back is examined (an unanswered one reported) by one more read.
    Parser.ReadCommand();
  } catch (...) {
    // The update has to be closed on this path as well, or the BeginUpdate above would stay
    // unmatched once the exception leaves.
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TGeometryInterface::ReportScriptError(const std::string& AError, const std::string& AFileName,
                                           int ALineIndex) {
  GlobalConsole->Writeln(Format("Error: %s in %s Line %d", AError, AFileName, ALineIndex));
}

// Resolves an alias only if it belongs to this document and its instance is still in the list. The
// search compares addresses without touching the instance, so an alias to an entity no longer
// listed gives nullptr.
TGeometry* TGeometryInterface::AliasEntity(const TVariable& AParameter) const {
  if (AParameter.VarType() != vtAlias) return nullptr;
  const TAlias Alias = AParameter.AliasValue();
  if (Alias.Module != this) return nullptr;
  for (int I = 0; I < Count(); ++I)
    if (GetObject(I) == Alias.Instance) return GetObject(I);
  return nullptr;
}

TGeometry* TGeometryInterface::SelectedEntity(int Index) const {
  // Index counts down only at selected entities, since the decrement is not reached for others.
  // With positions 1, 4 and 6 selected and Index 1, position 1 lowers it to 0 and position 4 is
  // returned.
  for (int I = 0; I < Count(); ++I)
    if (GetObject(I)->Selected() && Index-- == 0) return GetObject(I);
  return nullptr;
}

// Returns false only when there are no parameters, leaving the command unanswered. Keywords are
// compared in capitals and come before entity names, so the string "planes" selects all planes
// even if an entity has that name.
bool TGeometryInterface::SelectCommand(TCommand& ACommand) {
  if (!HasParameters(ACommand)) return false;
  const std::string P = FirstParameterText(ACommand);
  if (P == "ALL") SelectAll();
  else if (P == "NONE") SelectNone();
  else if (P == "POLYLINES") SelectPolylines();
  else if (P == "CURVES") SelectCurves();
  else if (P == "PRIMITIVES") SelectPrimitives();
  else if (P == "MESHES") SelectMeshes();
  else if (P == "BSPLINESURFACES") SelectBSplineSurfaces();
  else if (P == "SURFACES") SelectSurfaces();
  else if (P == "BSPLINES") SelectBSplines();
  else if (P == "POLYGONS") SelectPolygons();
  else if (P == "OPENGROUPS") SelectOpenGroups();
  else if (P == "CLOSEDGROUPS") SelectClosedGroups();
  else if (P == "ARCS") SelectArcs();
  else if (P == "CIRCLES") SelectCircles();
  else if (P == "PLANES") SelectPlanes();
  else if (P == "OPENINGS") SelectOpenings();
  else if (P == "POLYLISTS" || P == "COMPARTMENTS") SelectPolylineLists();
  else if (P == "INVERT") SelectInvert();
  else {
    // The new choice replaces the old selection. Parameters are taken from left to right and the
    // first bad one ends the command, so entities before it stay selected and those after it are
    // not looked at.
    SelectNone();
    const TVariables& Params = ACommand.First()->Parameters();
    for (int I = 0; I < Params.Count(); ++I) {
      const TVariable& V = *Params.GetVariable(I);
      if (V.VarType() == vtString || V.VarType() == vtText) {
        TGeometry* G = GetObjectByName(V.StringValue());
        if (G == nullptr) {
          ACommand.Error(V.StringValue() + " is not a geometry entity");
          return true;
        }
        G->SetSelected(true);
      } else if (TGeometry* G = AliasEntity(V)) {
        G->SetSelected(true);
      } else {
        ACommand.Error("Attempting to select something which is not a geometry entity");
        return true;
      }
    }
  }
  ACommand.Return();
  return true;
}

bool TGeometryInterface::DeleteCommand(TCommand& ACommand) {
  if (!HasParameters(ACommand)) return false;
  const std::string P = FirstParameterText(ACommand);
  if (P == "ALL") {
    // Everything is shown before it is selected, so no entity is still hidden when the selection
    // to delete is made.
    ShowAll();
    SelectAll();
    ClearSelection();
  } else if (P == "SELECTION") {
    ClearSelection();
  } else {
    SelectNone();
    const TVariables& Params = ACommand.First()->Parameters();
    bool AllEntities = true;
    for (int I = 0; I < Params.Count(); ++I) {
      // Only aliases count here; a string is not looked up as a name, unlike in SelectCommand. The
      // loop runs to the end even after a mismatch, so valid entities that follow it become
      // selected too.
      if (TGeometry* G = AliasEntity(*Params.GetVariable(I)))
        G->SetSelected(true);
      else
        AllEntities = false;
    }
    if (!AllEntities) {
      // Nothing is deleted: the entities picked so far are only selected.
      ACommand.Error("Attempt to delete elements which are not geometry");
      return true;
    }
    ClearSelection();
  }
  ACommand.Return();
  return true;
}

// Without parameters it returns false and leaves the command unanswered. SELECTION is a keyword
// for hiding only.
bool TGeometryInterface::ShowHideCommand(TCommand& ACommand, bool AShow) {
  if (!HasParameters(ACommand)) return false;
  const std::string P = FirstParameterText(ACommand);
  if (P == "ALL") {
    if (AShow) ShowAll();
    else HideAll();
  } else if (!AShow && P == "SELECTION") {
    HideSelected();
  } else {
    SelectNone();
    const TVariables& Params = ACommand.First()->Parameters();
    // A parameter that is no alias of an entity here is passed over without an error, and the rest
    // still take effect.
    for (int I = 0; I < Params.Count(); ++I)
      if (TGeometry* G = AliasEntity(*Params.GetVariable(I))) G->SetVisible(AShow ? vmShow : vmHide);
  }
  ACommand.Return();
  return true;
}

// Offers the command to one stage after another: name queries, Objects commands, the hook,
// selection commands, single entities, then the entity classes. The Processed checks between
// stages stop it once answered, so an earlier stage takes precedence and moving one changes which
// meaning wins.
void TGeometryInterface::ExecuteCommand(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  TCommandComponent* First = ACommand.First();
  const int Components = ACommand.Count();
  // Looks the name up only when called, and copes with a command that has no first component.
  auto FirstNamesEntity = [&]() -> TGeometry* {
    return First == nullptr ? nullptr : GetObjectByName(First->Name());
  };

  if (ACommand.Format() == cfIdentifierQuery) {
    if (ACommand.Match("Objects[i].*") == cmMatchAll || FirstNamesEntity() != nullptr) {
      ACommand.Return(iqObject);
      return;
    }
    // A query only asks what a name is: the document's commands below would run ("Objects.Save").
    GeometryClasses().Evaluate(ACommand, *this);
    return;
  }
  if (ACommand.Match("Objects.Count", true)) {
    ACommand.Return(static_cast<int32_t>(Count()));
  } else if (ACommand.Match("Objects.Delete(i)", true)) {
    // Component 0 is "Objects" and component 1 carries the index. In an empty document the upper
    // bound is -1, so no index lies in range.
    if (ACommand.GetComponent(1)->RangeCheck(0, Count() - 1, 0)) {
      Delete(ACommand.GetComponent(1)->Parameters().GetVariable(0)->IntValue());
      ACommand.Return();
    }
  } else if (ACommand.Match("Objects.Clear", true)) {
    Clear();
    ACommand.Return();
  } else if (ACommand.Match("Objects.open(s)", true)) {
    const std::string Name = ACommand.GetComponent(1)->Parameters().GetVariable(0)->StringValue();
    if (!CommandFileExists(Name)) {
      ACommand.Error("File not found");
    } else {
      // The lambda holds Name by reference, which works because FileCommandRun calls it before
      // returning.
      FileCommandRun(ACommand, *this, [&] { LoadFromFile(Name); });
    }
  } else if (ACommand.Match("Objects.Import(s)", true)) {
    const std::string Name = ACommand.GetComponent(1)->Parameters().GetVariable(0)->StringValue();
    if (!CommandFileExists(Name)) {
      ACommand.Error("File not found");
    } else {
      FileCommandRun(ACommand, *this, [&] { ImportfromFile(Name); });
    }
  } else if (ACommand.Match("Objects.Save(s)", true)) {
    const std::string Name = ACommand.GetComponent(1)->Parameters().GetVariable(0)->StringValue();
    try {
      SaveToFile(Name);
      ACommand.Return();
    } catch (const Exception& E) {
      ACommand.Error(E.Message());
    }
  } else if (ACommand.Match("Objects.List", true)) {
    for (int I = 0; I < Count(); ++I) GlobalConsole->Writeln(CommandListLine("Objects", I, *GetObject(I)));
    ACommand.Return();
  }
  if (ACommand.Processed()) return;

  // A hook that returns true ends the handling even if it left the command unprocessed; after
  // false, the later stages still get their turn.
  if (ACommand.Match("Objects.*") == cmMatchAll && ObjectsCommandHook() && ObjectsCommandHook()(ACommand, *this))
    return;
  if (ACommand.Processed()) return;

  if (ACommand.Match("Selected.Count", true)) {
    ACommand.Return(static_cast<int32_t>(NumSelected()));
  } else if (ACommand.Match("Selected.Clear", true)) {
    SelectNone();
    ACommand.Return();
  } else if (ACommand.Match("Selected.List", true)) {
    // N counts selected entities only, which gives the same numbers that Selected[i] accepts. With
    // positions 1 and 4 selected, the lines read Selected[0] and Selected[1].
    int N = 0;
    for (int I = 0; I < Count(); ++I)
      if (GetObject(I)->Selected()) GlobalConsole->Writeln(CommandListLine("Selected", N++, *GetObject(I)));
    ACommand.Return();
  } else if (ACommand.Match("Select *", true)) {
    // The result is not needed: without parameters the command stays unprocessed and simply moves
    // on to the stages below.
    SelectCommand(ACommand);
  } else if (ACommand.Match("Delete *", true)) {
    DeleteCommand(ACommand);
  } else if (ACommand.Match("Show *", true)) {
    ShowHideCommand(ACommand, true);
  } else if (ACommand.Match("Hide *", true)) {
    ShowHideCommand(ACommand, false);
  }
  if (ACommand.Processed()) return;

  if (First != nullptr && First->Match("Objects[i]") == cmMatchAll) {
    if (First->RangeCheck(0, Count() - 1, 0)) {
      TGeometry* G = GetObject(First->Parameters().GetVariable(0)->IntValue());
      // The index alone yields an alias to the entity; with further components, as in
      // "Objects[2].Member", the entity evaluates the command.
      if (Components == 1) ACommand.Return(MakeAlias(this, G));
      else EvaluateOnEntity(*G, ACommand);
    }
  } else if (First != nullptr && First->Match("Selected[i]") == cmMatchAll) {
    // The range check matters for more than the message: past the last selected entity
    // SelectedEntity returns nullptr, and G is dereferenced below.
    if (First->RangeCheck(0, NumSelected() - 1, 0)) {
      TGeometry* G = SelectedEntity(First->Parameters().GetVariable(0)->IntValue());
      if (Components == 1) ACommand.Return(MakeAlias(this, G));
      else EvaluateOnEntity(*G, ACommand);
    }
  } else if (TGeometry* G = FirstNamesEntity()) {
    if (ACommand.Format() == cfSingle) {
      // An indexed name ("Sections[2]") asks the entity for one of its members first.
      if (First->Match("*[i]") == cmMatchAll) EvaluateOnEntity(*G, ACommand);
      // Reached by a bare name and also by an indexed one that the entity left unanswered; either
      // yields the entity's alias.
      if (!ACommand.Processed()) ACommand.Return(MakeAlias(this, G));
    } else if (ACommand.Format() == cfSingleEquals) {
      // An indexed name ("S10[5] = [0, 6, 5]") sets the entity's member; only a bare name is refused.
      if (First->Match("*[i]") == cmMatchAll) EvaluateOnEntity(*G, ACommand);
      // An indexed name that the entity did not process ends with this error too.
      if (!ACommand.Processed()) ACommand.Error("Cannot assign values to named entities");
    } else EvaluateOnEntity(*G, ACommand);
  } else if (ACommand.MatchAlias(this)) {
    // The alias's instance is searched for in the list before use. If it is not there, nothing is
    // evaluated and the command goes on to the entity classes.
    TObject* Instance = First->Alias().Instance;
    for (int I = 0; I < Count(); ++I)
      if (GetObject(I) == Instance) {
        EvaluateOnEntity(*GetObject(I), ACommand);
        break;
      }
  } else if (First != nullptr && First->HasAlias()) {
    // Here the alias's module is itself an entity of this document, so the command goes to that
    // entity instead of to the instance.
    for (int I = 0; I < Count(); ++I)
      if (GetObject(I) == First->Alias().Module) {
        EvaluateOnEntity(*GetObject(I), ACommand);
        break;
      }
  }
  if (!ACommand.Processed()) GeometryClasses().Evaluate(ACommand, *this);
  // The exchange formats this build does not read or write: every form of their commands says so.
  if (!ACommand.Processed() && ACommand.Count() == 2 && ACommand.Match("Objects.*") == cmMatchAll) {
    const std::string Member = ACommand.GetComponent(1)->Name();
    const std::string Upper = UpperCase(Member);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "Objects.exportAbc" becomes "EXPORTABC" and matches, while the error repeats the member as
    // it was written.
    if (Upper.rfind("IMPORT", 0) == 0 || Upper.rfind("EXPORT", 0) == 0)
      ACommand.Error("Objects." + Member + " is not available");
  }
}

} // namespace hulvane
