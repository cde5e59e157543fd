#include "app/BatchRun.h"

#include "app/EntityRegistration.h"
#include "app/MacroCommands.h"

#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"
#include "script/Scripter.h"
#include "script/kernel/KernelObjectsModule.h"

#include <exception>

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

} // namespace

TBatchExitCode RunCommandFile(const std::string& AFileName, std::ostream& AOutput,
                              const TCommandHandler& AHandler) {
  TStreamConsole display(AOutput);
  TConsoleAttachment attachment(&display);

  TScriptParser parser;
  // Without a document, a script makes the kernel objects it works on itself.
  parser.Modules().Include(ParserModuleClass<TKernelObjectsModule>());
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
    GlobalConsole->Writeln(std::string("Error: ") + e.what());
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
  TStreamConsole display(AOutput);
  TConsoleAttachment attachment(&display);

  // The entity classes are known before the document is read.
  RegisterAllEntityClasses();
  TGeometryInterface document;
  // As a document window does with its new document.
  RegisterMacroCommands(document);
  TMacroFile macro;
  try {
    if (!ADocument.empty()) document.LoadFromFile(ADocument);
    if (!AMacroFile.empty()) macro.LoadFromFile(AMacroFile);
  } catch (const std::exception& e) {
    GlobalConsole->Writeln(std::string("Error: ") + e.what());
    return bxFileUnreadable;
  }
  TBatchExitCode code = bxSuccess;
  if (AMacroFile.empty()) return code;
  std::string failure;
  try {
    document.Macro(macro);
  } catch (const std::exception& e) {
    failure = e.what();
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
  return code;
}

TBatchExitCode RunDocumentScript(const std::string& ADocument, const std::string& AScriptFile,
                                 std::ostream& AOutput) {
  TGeometryInterface document;
  RegisterMacroCommands(document);
  {
    TStreamConsole display(AOutput);
    TConsoleAttachment attachment(&display);
    try {
      document.LoadFromFile(ADocument);
    } catch (const std::exception& e) {
      GlobalConsole->Writeln(std::string("Error: ") + e.what());
      return bxFileUnreadable;
    }
  }
  TBatchExitCode code =
      RunCommandFile(AScriptFile, AOutput, TCommandHandler::Of<&TGeometryInterface::ExecuteCommand>(&document));
  BatchFinishPendingOperation(document);
  if (code == bxSuccess) {
    TStreamConsole display(AOutput);
    TConsoleAttachment attachment(&display);
    if (const std::string generation = CNLoftGenerationFailure(document); !generation.empty()) {
      GlobalConsole->Writeln("Error: " + generation);
      code = bxLineFailed;
    }
  }
  return code;
}

} // namespace hulvane
