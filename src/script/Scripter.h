#pragma once
// Scripts: texts of command lines with control statements (FOR/NEXT, DO/LOOP with UNTIL or
// WHILE, IF/ELSEIF/ELSE/ENDIF and single-line IF ... THEN ... ELSE ..., LABEL/GOTO, GOSUB/RETURN,
// STOP). The script parser carries out the statements itself, evaluates conditions and loop
// bounds as expressions, offers every command line to its modules, and hands the caller only
// the commands that none of them answered:
//
//   TScriptParser parser;
//   parser.SetOnUserFunction(TCommandHandler::Of<&TDocument::HandleCommand>(document));
//   parser.LoadFromFile(name);
//   while (!parser.EndProcessing()) { TCommand* c = parser.ReadCommand(); ... }
//
// Lines are numbered from 1; "//" outside double quotes starts a comment.
#include "foundation/Exception.h"
#include "script/ExpressionParser.h"
#include "script/Parser.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

class TScriptParser;
class TScriptStackList;

// Every error of a script's statements.
class EScriptParser : public Exception {
public:
  using Exception::Exception;
};

// Receives a reported command error: the message, the file name (empty for a text) and the
// number of the line last read.
using TScriptError =
    std::function<void(const std::string& AMessage, const std::string& AFileName, int ALine)>;

enum TScriptLoopType : uint8_t { tlUntil, tlWhile, tlError };

// The words that cannot name a label or a loop variable.
bool IsReservedWord(std::string_view AWord);
// The text before the first "//" that does not stand inside double quotes.
std::string StripComment(const std::string& ALine);

// A label: its name and the number of the line after the LABEL line.
struct TScriptIdentifier {
  std::string Name;
  int Line = 0;
};

class TScriptIdentifierList {
public:
  void Add(const std::string& AName, int ALine);
  int Count() const { return static_cast<int>(FList.size()); }
  const TScriptIdentifier& GetIdentifier(int AIndex) const;
  // The first label of that name (ignoring case), or nullptr.
  const TScriptIdentifier* GetIdentifierByName(std::string_view AName) const;
  void Clear() { FList.clear(); }

private:
  std::vector<TScriptIdentifier> FList;
};

// The lines of a script and the position of the next one to read.
class TScript {
public:
  explicit TScript(TScriptParser* AParser) : FParser(AParser) {}

  // Take the lines and collect the labels; the next line is 1 afterwards.
  void Assign(const std::vector<std::string>& ASource);
  // Raises EReadError when the file cannot be read.
  void LoadFromFile(const std::string& AFileName);
  void Clear();
  void Add(const std::string& ALine) { FLines.push_back(ALine); }

  void Initialise() { FLine = 1; }
  void GotoLine(int ALine) { FLine = ALine; }
  // The line of the first label of that name; unchanged when there is none.
  void GotoIdentifier(std::string_view ALabel);
  bool Eof() const { return FLine > Count(); }
  // The next line that is not empty once its comment is cut and it is trimmed; empty at the end.
  std::string Readline();

  int Count() const { return static_cast<int>(FLines.size()); }
  // The 1-based line as stored.
  const std::string& Lines(int ALine) const { return FLines.at(static_cast<size_t>(ALine - 1)); }
  int Line() const { return FLine; }
  const std::string& FileName() const { return FFileName; }
  const TScriptIdentifierList& Identifiers() const { return FIdentifiers; }

private:
  void ScanLabels();
  [[noreturn]] void RaiseError(const std::string& AMessage) const;

  TScriptParser* FParser;
  std::vector<std::string> FLines;
  int FLine = 1;
  std::string FFileName;
  TScriptIdentifierList FIdentifiers;
};

// An entry of the control stack.
class TScriptStackItem {
public:
  virtual ~TScriptStackItem() = default;
  virtual void Execute() = 0;
  // Pops the top entry of its stack, which is this item, and frees it: the item is gone after.
  virtual void Remove();
  [[noreturn]] virtual void Error();

  TScriptStackList* Stack() const { return FStack; }

protected:
  TScriptParser& Scripter() const;

private:
  friend class TScriptStackList;
  TScriptStackList* FStack = nullptr;
};

// A FOR loop: its variable, bounds and step, and the line after the FOR line.
class TScriptForStackItem : public TScriptStackItem {
public:
  // The next pass: the variable steps on; past the end value the item is removed, otherwise
  // reading goes back to the jump line. A negative step counts down.
  void Execute() override;
  // A variable the loop created is deleted with it.
  void Remove() override;

  std::string FControlVariable; // the loop variable's name, looked up when used
  double FFloatStartValue = 0;
  double FFloatEndValue = 0;
  double FFloatStep = 1;
  int32_t FIntStartValue = 0;
  int32_t FIntEndValue = 0;
  int32_t FIntStep = 1;
  bool FIsInteger = true;
  bool FVariableOwner = false;
  int FJumpLine = 0;

private:
  TVariable& ControlVariable() const;
};

// A DO loop: the line after DO, the line after its LOOP, and the condition.
class TScriptLoopStackItem : public TScriptStackItem {
public:
  // The test at LOOP: the loop ends at the exit line or goes on at the DO line.
  void Execute() override;

  int FDoLine = 0;
  int FExitLine = 0;
  std::string FControlExpression;
  TScriptLoopType FLoopType = tlError;
};

class TScriptGoSubStackItem : public TScriptStackItem {
public:
  // Back to the line after the GOSUB line; the item is removed.
  void Execute() override;

  int FReturnLine = 0;
};

class TScriptIfStackItem : public TScriptStackItem {
public:
  void Execute() override {}
};

// The control stack; owns its items, the top is the last.
class TScriptStackList {
public:
  static constexpr int FStackSize = 1000;

  explicit TScriptStackList(TScriptParser* AScripter) : FScripter(AScripter) {}

  // Raises "Stack Overflow" when the stack is full.
  void Push(std::unique_ptr<TScriptStackItem> AItem);
  // Takes the top entry off without freeing it (nullptr on an empty stack).
  std::unique_ptr<TScriptStackItem> Pop();
  TScriptStackItem* StackTop() const { return FList.empty() ? nullptr : FList.back().get(); }
  TScriptStackItem* GetItem(int AIndex) const { return FList.at(static_cast<size_t>(AIndex)).get(); }
  int Count() const { return static_cast<int>(FList.size()); }
  void Clear() { FList.clear(); }
  TScriptParser* Scripter() const { return FScripter; }

private:
  std::vector<std::unique_ptr<TScriptStackItem>> FList;
  TScriptParser* FScripter;
};

// Runs a script as a line source of the command language (see the top of this file).
class TScriptParser : public TParser {
public:
  static constexpr TClassDescriptor ClassInfo{"TScriptParser", &TParser::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Takes its modules from the program's module registry.
  TScriptParser();
  TScriptParser(const TScriptParser&) = delete;
  TScriptParser& operator=(const TScriptParser&) = delete;
  ~TScriptParser() override;

  // The variables module.
  TVariables& Variables();
  TParserModules& Modules() { return FModules; }
  TScript& Script() { return *FScript; }
  TScriptStackList& Stack() { return *FStack; }

  // A new run over these lines or this file; the modules are initialised.
  void Assign(const std::vector<std::string>& ASource);
  void LoadFromFile(const std::string& AFileName);
  // A run of the one line; the modules keep their state.
  void ImmediateCommand(const std::string& ACommand);

  // The next command that the script's own modules left unanswered (or, after STOP or an IF
  // that ran nothing, the last command, already processed). Statement errors raise
  // EScriptParser; command errors go to the error handler, or raise without one.
  TCommand* ReadCommand() override;
  std::string ReadLine() override;
  bool EndProcessing() override;
  // Ends the run once that many lines have been read (loops count every turn); 0: no end but
  // the script's own. A run that must stop whatever the script does (a test) sets one.
  void SetLineBudget(int64_t ALines) { FLineBudget = ALines; }

  // The expression's value; the caller owns it.
  std::unique_ptr<TVariable> Evaluate(const std::string& AExpression) override;
  // The modules, then the user-function handler.
  void Evaluate(TCommand& ACommand) override;
  // The modules aimed at the object, then (for a member) the user-function handler.
  void Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) override;
  // A new command parsed and pre-evaluated from one line; errors are reported. Caller owns it.
  std::unique_ptr<TCommandInstance> Command(const std::string& ACommand);

  const TCommandHandler& OnUserFunction() const { return FOnUserFunction; }
  void SetOnUserFunction(const TCommandHandler& AHandler) { FOnUserFunction = AHandler; }
  const TScriptError& OnError() const { return FOnError; }
  void SetOnError(TScriptError AHandler) { FOnError = std::move(AHandler); }

  bool HasError() const { return FHasError; }
  const std::string& LastErrorMessage() const { return FLastErrorMessage; }
  const std::string& CurrentLine() const { return FCurrentLine; }

  // Statement helpers used by the stack items.
  double EvaluateFloat(const std::string& AExpression);
  bool EvaluateBoolean(const std::string& AExpression);

private:
  void StartRun();
  // True when the command object is to be handed to the caller.
  bool Dispatch(const std::string& ALine);
  bool CommandLine(const std::string& ALine);
  void ForStatement(const std::string& ALine);
  void NextStatement(const std::string& ALine);
  void DoStatement(const std::string& ALine);
  void LoopStatement();
  bool IfStatement(const std::string& ALine);
  // After a branch that ran: lines up to the matching ENDIF are passed over.
  void SkipToEndIf();
  // After a false block IF: to its ELSE, true ELSEIF or ENDIF.
  void SkipFalseBlock();
  // Reports the error of a command; the command object is then reset.
  void ReportError(TCommandInstance& ACommand);
  void ReportError(const std::string& AMessage);

  std::unique_ptr<TScript> FScript;
  bool FHasError = false;
  int64_t FLineBudget = 0;
  int64_t FLinesRead = 0;
  std::string FLastErrorMessage;
  std::string FCurrentLine;
  std::unique_ptr<TScriptStackList> FStack;
  std::unique_ptr<TExpressionParser> FExpressionParser;
  std::unique_ptr<TCommandInstance> FCommand;
  TCommandHandler FOnUserFunction;
  TScriptError FOnError;
  TParserModules FModules;
  bool FFinalised = false;
};

} // namespace hulvane
