#include "app/BatchRun.h"

#include "analysis/AnalysisObjectsModule.h"

#include "app/EntityRegistration.h"
#include "app/MacroCommands.h"

#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "model/GeometryMessages.h"
#include "model/TrackInfo.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "pointcloud/TempFiles.h"
#include "script/MacroFile.h"
#include "script/Scripter.h"
#include "script/kernel/KernelObjectsModule.h"
#include "transform/crossnet/CFTScriptModule.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <ios>
#include <optional>
#include <vector>

namespace hulvane {

namespace {

// The program console's display for the length of a run.
class TStreamConsole : public IConsoleInterface {
public:
  explicit TStreamConsole(std::ostream& AOutput) : FOutput(AOutput) {}
  void Writeln(const std::string& S) override { FOutput << S << '\n' << std::flush; }
  void Write(const std::string& S) override { FOutput << S << std::flush; }
  void Clear() override {}

private:
  std::ostream& FOutput;
};

// Attaches a display to the program console and gives the previous one back on leaving.
class TConsoleAttachment {
public:
  explicit TConsoleAttachment(IConsoleInterface* AConsole) : FPrevious(GlobalConsole->Console()) {
    GlobalConsole->SetConsole(AConsole);
  }
  ~TConsoleAttachment() { GlobalConsole->SetConsole(FPrevious); }
  TConsoleAttachment(const TConsoleAttachment&) = delete;
  TConsoleAttachment& operator=(const TConsoleAttachment&) = delete;

private:
  IConsoleInterface* FPrevious;
};

std::string Located(const std::string& AMessage, const std::string& AFile, int ALine) {
  return Format("Error: %s in %s Line %d", AMessage, AFile, ALine);
}

// An operation a run started waits for a user that a batch run does not have: it ends, and is
// freed, with the run.
void BatchFinishPendingOperation(TGeometryInterface& ADocument) {
  if (TGeometryFrameObject* Pending = ADocument.OperationEditor()) Pending->Finish();
  ADocument.FreeEditors();
}

// What a file that could not be read gives the user: why, and which file.
std::string FileError(const std::exception& AError, const std::string& AFileName) {
  std::error_code Ignored;
  if (!std::filesystem::exists(AFileName, Ignored)) return "Error: " + IOResultText(2) + " " + AFileName;
  const bool InOut = dynamic_cast<const EInOutError*>(&AError) != nullptr ||
                     dynamic_cast<const std::ios_base::failure*>(&AError) != nullptr;
  const std::string Why = InOut ? ExceptionErrorText(AError) : std::string(AError.what());
  if (Why.find(AFileName) != std::string::npos) return "Error: " + Why;
  return "Error: " + Why + " (" + AFileName + ")";
}

// "Error: <file>(<line>): <message>", at the macro's current line.
std::string LocatedMacroError(const TMacroFile& AMacro, const std::string& AMessage) {
  try {
    AMacro.RaiseException(AMessage);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "Error: " + AMessage;
}

// Watches a document's batch run: the operations its commands start (a run has no view to pick
// in, so each is completed from what it holds or reported as needing the view), the modelling
// messages filed on the way and the error boxes shown, which are written to the console and fail
// the run. Installed for its lifetime as the program's platform services.
class TBatchWatch : public THeadlessPlatformServices {
public:
  explicit TBatchWatch(TGeometryInterface& ADocument)
      : FDocument(ADocument), FPreviousServices(&PlatformServices()) {
    SetPlatformServices(this);
    FDocument.OnMessage = [this](TGeoMessage& AMessage) { Observe(AMessage); };
    TTrackInfo::OnAnyTrack() = [this](const TInfoMessage& AMessage) { Report(AMessage); };
  }
  ~TBatchWatch() {
    TTrackInfo::OnAnyTrack() = nullptr;
    FDocument.OnMessage = nullptr;
    SetPlatformServices(FPreviousServices == &HeadlessPlatformServices() ? nullptr : FPreviousServices);
  }
  TBatchWatch(const TBatchWatch&) = delete;
  TBatchWatch& operator=(const TBatchWatch&) = delete;

  TModalResult MessageDlg(const std::string& AText, TMsgDlgType AType, TMsgDlgButtons AButtons,
                          TModalResult ADefault) override {
    if (AType == mtError) FFailed = true;
    return THeadlessPlatformServices::MessageDlg(AText, AType, AButtons, ADefault);
  }

  // True once a generation reported failure or an error box was shown.
  bool Failed() const { return FFailed; }

  // Settles the operations started since the last call: each still running completes as its
  // Create button would, or ends; the text "<ACommand> needs the 3D view" when one could not
  // complete without picks in the view, else empty.
  std::string SettleOperations(const std::string& ACommand) {
    std::string Failure;
    // Completing may start operations: they join the end of the list and are settled too.
    while (!FStarted.empty()) {
      FCurrent = FStarted.front();
      FStarted.erase(FStarted.begin());
      if (FCurrent->FinishedWithMe()) continue;
      const bool Made = FCurrent->CompleteWithoutView();
      // Completing usually ends the operation; one that stays is ended here.
      if (FCurrent != nullptr && !FCurrent->FinishedWithMe()) FCurrent->Finish();
      FCurrent = nullptr;
      if (!Made && Failure.empty()) Failure = ACommand + " needs the 3D view";
    }
    FDocument.FreeEditors();
    return Failure;
  }

private:
  bool Contains(const TGeoOperation* AOperation) const {
    return std::find(FStarted.begin(), FStarted.end(), AOperation) != FStarted.end();
  }

  // Operations are known from their start to their destruction, never by a stale address.
  void Observe(TGeoMessage& AMessage) {
    auto* Operation = dynamic_cast<TGeoOperation*>(AMessage.Sender);
    if (Operation == nullptr) return;
    if (AMessage.InheritsFrom(TGeoEditorCreate::ClassInfo)) {
      if (!Contains(Operation)) FStarted.push_back(Operation);
    } else if (AMessage.InheritsFrom(TGeoEditorDestroy::ClassInfo)) {
      FStarted.erase(std::remove(FStarted.begin(), FStarted.end(), Operation), FStarted.end());
      if (Operation == FCurrent) FCurrent = nullptr;
    }
  }

  // "Information: <about>: <message>", the entity or node it is about named where it is known. A
  // message about a curve of a network (its points, references, segments) is a warning: the
  // curve is still there to draw and use. Any other reports a surface, loft or generator that
  // did not generate, or ("Warning: ..." in its caption) a generated hull that misses a target,
  // and fails the run.
  void Report(const TInfoMessage& AMessage) {
    std::string About = AMessage.ObjectCaption;
    const TObject* Reference = AMessage.FHasReference ? AMessage.FReference : nullptr;
    if (About.empty())
      if (const auto* Entity = dynamic_cast<const TGeometry*>(Reference)) About = Entity->GetName();
    std::string Text = AMessage.Caption;
    if (!AMessage.Content.empty()) Text += Text.empty() ? AMessage.Content : " " + AMessage.Content;
    const bool AboutACurve =
        dynamic_cast<const TCNCurve*>(Reference) != nullptr || dynamic_cast<const TGeoCNCurve*>(Reference) != nullptr;
    // A generator that made its hull short of a target says so with a caption of its own
    // "Warning: ": the hull is there, but it is not the one asked for, and the run fails.
    const std::string WarningMark = "Warning: ";
    const bool TargetMissed = Text.rfind(WarningMark, 0) == 0;
    if (TargetMissed) Text.erase(0, WarningMark.size());
    GlobalConsole->Writeln((AboutACurve || TargetMissed ? WarningMark : "Information: ") +
                           (About.empty() ? Text : About + ": " + Text));
    if (!AboutACurve) FFailed = true;
  }

  TGeometryInterface& FDocument;
  IPlatformServices* FPreviousServices;
  std::vector<TGeoOperation*> FStarted;
  // The operation being completed, cleared should it be destroyed meanwhile.
  TGeoOperation* FCurrent = nullptr;
  bool FFailed = false;
};

// The document's answer to a script's commands, each settled before the next: an operation it
// started is completed from what it holds or fails the command.
class TBatchDocumentCommands {
public:
  TBatchDocumentCommands(TGeometryInterface& ADocument, TBatchWatch& AWatch) : FDocument(ADocument), FWatch(AWatch) {}
  void Execute(TCommand& ACommand) {
    // The text is taken first: a command that deletes the entity it names leaves its parameter
    // pointing at nothing afterwards.
    const std::string Parsed = ACommand.ParsedCommand();
    FDocument.ExecuteCommand(ACommand);
    const std::string Failure = FWatch.SettleOperations(Parsed);
    if (!Failure.empty() && !ACommand.HasError()) ACommand.Error(Failure);
  }

private:
  TGeometryInterface& FDocument;
  TBatchWatch& FWatch;
};

// The document a script runs on, asked for "NEW <class>" before the kernel objects are: a class
// with a document entity makes that entity in the document; the others stay script objects.
TCommandHandler& DocumentCreations() {
  static TCommandHandler Handler;
  return Handler;
}

class TDocumentCreationsModule : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TDocumentCreationsModule", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  void Evaluate(TCommand& ACommand) override {
    if (ACommand.Processed() || !DocumentCreations() || ACommand.Format() != cfSeparated) return;
    if (const TCommandComponent* First = ACommand.First(); First != nullptr && SameText(First->Name(), "NEW"))
      DocumentCreations()(ACommand);
  }
};

// Names the handler that document creations go to while it lives.
class TDocumentCreationsScope {
public:
  explicit TDocumentCreationsScope(const TCommandHandler& AHandler) { DocumentCreations() = AHandler; }
  ~TDocumentCreationsScope() { DocumentCreations() = {}; }
  TDocumentCreationsScope(const TDocumentCreationsScope&) = delete;
  TDocumentCreationsScope& operator=(const TDocumentCreationsScope&) = delete;
};

} // namespace

TBatchExitCode RunCommandFile(const std::string& AFileName, std::ostream& AOutput,
                              const TCommandHandler& AHandler) {
  // Scratch files made during the run are gone at its end (the program's own scope when there is one).
  TTempFileManagerScope tempFiles(true);
  TStreamConsole display(AOutput);
  TConsoleAttachment attachment(&display);

  TScriptParser parser;
  // On a document, the classes it has entities of make entities in it.
  std::optional<TDocumentCreationsScope> creations;
  if (AHandler) {
    creations.emplace(AHandler);
    parser.Modules().Include(ParserModuleClass<TDocumentCreationsModule>());
  }
  // Any other kernel object a script makes is its own.
  parser.Modules().Include(ParserModuleClass<TKernelObjectsModule>());
  // And so are the stability checks it makes.
  parser.Modules().Include(ParserModuleClass<TAnalysisObjectsModule>());
  // And so are the Crossnet hull transformations it starts.
  parser.Modules().Include(ParserModuleClass<TCFTScriptModule>());
  // With a document, names inside expressions ("L = Hull[2]") are the document's entities.
  if (AHandler) parser.SetOnUserFunction(AHandler);
  bool failed = false;
  parser.SetOnError([&](const std::string& AMessage, const std::string& AFile, int ALine) {
    failed = true;
    GlobalConsole->Writeln(Located(AMessage, AFile, ALine));
  });
  try {
    parser.LoadFromFile(AFileName);
  } catch (const EScriptParser& e) {
    // The file was read but a LABEL line is wrong: that line failed, and is named.
    GlobalConsole->Writeln(Located(e.what(), AFileName, parser.Script().Line() - 1));
    return bxLineFailed;
  } catch (const std::exception& e) {
    GlobalConsole->Writeln(FileError(e, AFileName));
    return bxFileUnreadable;
  }

  try {
    while (!parser.EndProcessing()) {
      TCommand* command = parser.ReadCommand();
      if (command->Processed() || command->Command().empty() || !AHandler)
        continue;
      GlobalConsole->Writeln("command: " + command->ParsedCommand());
      AHandler(*command);
      // A command the handler refused with a message fails the run at its line.
      if (command->HasError()) {
        GlobalConsole->Writeln(Located(command->ErrorMessage(), AFileName, parser.Script().Line() - 1));
        return bxLineFailed;
      }
    }
    // The last command handed back is examined (and an unanswered one reported) by one more read.
    parser.ReadCommand();
  } catch (const std::exception& e) {
    // Statement errors and the errors of members called by name end the run at their line.
    GlobalConsole->Writeln(Located(e.what(), AFileName, parser.Script().Line() - 1));
    return bxLineFailed;
  }
  return failed ? bxLineFailed : bxSuccess;
}

TBatchExitCode RunDocumentMacro(const std::string& ADocument, const std::string& AMacroFile,
                                std::ostream& AOutput) {
  TTempFileManagerScope tempFiles(true);
  TStreamConsole display(AOutput);
  TConsoleAttachment attachment(&display);

  // The entity classes are known before the document is read.
  RegisterAllEntityClasses();
  TGeometryInterface document;
  // As a document window does with its new document.
  RegisterMacroCommands(document);
  TBatchWatch watch(document);
  TMacroFile macro;
  for (const auto& [name, load] : {std::pair<std::string, std::function<void()>>{
                                       ADocument, [&] { document.LoadFromFile(ADocument); }},
                                   {AMacroFile, [&] { macro.LoadFromFile(AMacroFile); }}}) {
    if (name.empty()) continue;
    try {
      load();
    } catch (const std::exception& e) {
      GlobalConsole->Writeln(FileError(e, name));
      return bxFileUnreadable;
    }
  }
  TBatchExitCode code = bxSuccess;
  if (AMacroFile.empty()) return watch.Failed() ? bxLineFailed : code;
  std::string failure;
  try {
    document.Macro(macro);
  } catch (const std::exception& e) {
    // A failure the macro's own checks did not word (a file that could not be saved) is
    // located at its line as theirs are.
    failure = e.what();
    if (failure.rfind("Error: ", 0) != 0) failure = LocatedMacroError(macro, failure);
    code = bxLineFailed;
  }
  if (const std::string pending = watch.SettleOperations("The macro"); !pending.empty() && code == bxSuccess) {
    failure = "Error: " + pending;
    code = bxLineFailed;
  }
  BatchFinishPendingOperation(document);
  // A hull generation that failed on the way fails the run, although nothing raised it there.
  if (code == bxSuccess)
    if (const std::string generation = CNLoftGenerationFailure(document); !generation.empty()) {
      failure = "Error: " + generation;
      code = bxLineFailed;
    }
  // What the macro said on its way comes first, then what stopped it.
  for (const std::string& message : macro.Messages()) GlobalConsole->Writeln(message);
  if (code != bxSuccess) GlobalConsole->Writeln(failure);
  // A generation failure or an error box was written where it happened.
  if (code == bxSuccess && watch.Failed()) code = bxLineFailed;
  return code;
}

TBatchExitCode RunDocumentScript(const std::string& ADocument, const std::string& AScriptFile,
                                 std::ostream& AOutput) {
  // Made before the document, so that it ends after the document's own scratch files.
  TTempFileManagerScope tempFiles(true);
  TGeometryInterface document;
  RegisterMacroCommands(document);
  TBatchWatch watch(document);
  {
    TStreamConsole display(AOutput);
    TConsoleAttachment attachment(&display);
    try {
      if (!ADocument.empty()) document.LoadFromFile(ADocument);
    } catch (const std::exception& e) {
      GlobalConsole->Writeln(FileError(e, ADocument));
      return bxFileUnreadable;
    }
  }
  TBatchDocumentCommands commands(document, watch);
  TBatchExitCode code = RunCommandFile(AScriptFile, AOutput, TCommandHandler::Of<&TBatchDocumentCommands::Execute>(&commands));
  BatchFinishPendingOperation(document);
  if (code == bxSuccess) {
    TStreamConsole display(AOutput);
    TConsoleAttachment attachment(&display);
    if (const std::string generation = CNLoftGenerationFailure(document); !generation.empty()) {
      GlobalConsole->Writeln("Error: " + generation);
      code = bxLineFailed;
    }
  }
  // A generation failure or an error box was written where it happened; the run fails.
  if (code == bxSuccess && watch.Failed()) code = bxLineFailed;
  return code;
}

} // namespace hulvane
