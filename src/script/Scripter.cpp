// Script files with control flow: the lines and labels, the control stack and the parser that
// carries out the statements.
#include "script/Scripter.h"

#include "foundation/ZtWinTools.h"

#include <cmath>
#include <fstream>
#include <limits>

namespace hulvane {

namespace {

// Blanks and tabs both separate, and runs of them count as one, so no empty word comes out: "LABEL
// start " gives "LABEL" and "start". Double quotes have no meaning here; a quoted text with spaces
// is cut into several words.
std::vector<std::string> Words(std::string_view AText) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < AText.size()) {
    while (i < AText.size() && (AText[i] == ' ' || AText[i] == '\t'))
      ++i;
    size_t start = i;
    while (i < AText.size() && AText[i] != ' ' && AText[i] != '\t')
      ++i;
    if (i > start)
      words.emplace_back(AText.substr(start, i - start));
  }
  return words;
}

// An index past the last word gives an empty string, so callers can test a missing word without
// checking the count first.
std::string Word(std::string_view AText, size_t AIndex) {
  std::vector<std::string> words = Words(AText);
  return AIndex < words.size() ? words[AIndex] : std::string();
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The first place at or after AFrom where AWord (upper case) stands as a word of the upper-case
// text, so that a name such as TOTAL is not taken for the keyword TO.
size_t FindWord(const std::string& AUpper, std::string_view AWord, size_t AFrom) {
  // A refused hit resumes one character further on. In "FOR I = TOTAL TO 9" the search after "="
  // meets TO at position 8, refuses it because T follows, and returns 14.
  for (size_t p = AUpper.find(AWord, AFrom); p != std::string::npos;
       p = AUpper.find(AWord, p + 1)) {
    const bool before = p == 0 || !IsNameChar(AUpper[p - 1]);
    const bool after = p + AWord.size() >= AUpper.size() || !IsNameChar(AUpper[p + AWord.size()]);
    if (before && after)
      return p;
  }
  return std::string::npos;
}

// The first place of a four-letter keyword outside double quotes, ignoring case. Letters inside
// a name are no keyword (the THEN of Athena, the ELSE of Chelsea); a number may run into it, as
// in "IF x = 1THEN", which older scripts contain.
size_t FindOutsideQuotes(std::string_view AText, std::string_view AKeyword) {
  bool quoted = false;
  for (size_t i = 0; i + AKeyword.size() <= AText.size(); ++i) {
    if (AText[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && SameText(AText.substr(i, AKeyword.size()), AKeyword)) {
      // The two sides are judged differently: a digit directly before the keyword is allowed,
      // while a letter, digit or underscore directly after it makes the hit part of a name.
      const size_t end = i + AKeyword.size();
      const bool inName = (i > 0 && IsNameChar(AText[i - 1]) &&
                           !(AText[i - 1] >= '0' && AText[i - 1] <= '9')) ||
                          (end < AText.size() && IsNameChar(AText[end]));
      if (!inName)
        return i;
    }
  }
  return std::string::npos;
}

// A block IF: THEN with nothing after it.
bool IsBlockIf(const std::string& ALine) {
  // The comment must already be cut from the line, as Readline does. Otherwise "IF a THEN // note"
  // would pass for a single-line IF and the ENDIF count of the skipping methods would be wrong.
  const size_t then = FindOutsideQuotes(ALine, "THEN");
  return then != std::string::npos && Trim(std::string_view(ALine).substr(then + 4)).empty();
}

} // namespace

bool IsReservedWord(std::string_view AWord) {
  static const char* const Reserved[] = {"FOR",   "NEXT", "+",  "-",     "*",     "/",
                                         "^",     "=",    "TO", "STEP",  "%",     "GOTO",
                                         "DO",    "UNTIL", "WHILE", "LABEL", "GOSUB", "RETURN"};
  for (const char* word : Reserved)
    if (SameText(AWord, word))
      return true;
  return false;
}

std::string StripComment(const std::string& ALine) {
  // The quote state starts afresh with each line, so a quoted text cannot run on into the next
  // one. Inside quotes "//" stays, as in a path or an address.
  bool quoted = false;
  for (size_t i = 0; i < ALine.size(); ++i) {
    if (ALine[i] == '"')
      quoted = !quoted;
    else if (!quoted && ALine[i] == '/' && i + 1 < ALine.size() && ALine[i + 1] == '/')
      return ALine.substr(0, i);
  }
  return ALine;
}

// ---------------------------------------------------------------------------------------------
// Labels and lines

void TScriptIdentifierList::Add(const std::string& AName, int ALine) {
  FList.push_back({AName, ALine});
}

const TScriptIdentifier& TScriptIdentifierList::GetIdentifier(int AIndex) const {
  return FList.at(static_cast<size_t>(AIndex));
}

const TScriptIdentifier* TScriptIdentifierList::GetIdentifierByName(std::string_view AName) const {
  for (const TScriptIdentifier& identifier : FList)
    if (SameText(identifier.Name, AName))
      return &identifier;
  return nullptr;
}

void TScript::Assign(const std::vector<std::string>& ASource) {
  FLines = ASource;
  FFileName.clear();
  ScanLabels();
}

void TScript::LoadFromFile(const std::string& AFileName) {
  // Binary mode leaves the line ends as they are, so the carriage return of a CR LF file is taken
  // off by hand below.
  std::ifstream file(AFileName, std::ios::binary);
  if (!file)
    throw EReadError("Cannot open file \"" + AFileName + "\"");
  // The lines gather in a local list and replace the stored ones after the read has succeeded; a
  // file that cannot be opened or read leaves the former lines in place.
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // Editors on other systems often begin a UTF-8 file with a byte-order mark.
    if (lines.empty() && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
      line.erase(0, 3);
    lines.push_back(line);
  }
  if (file.bad())
    throw EReadError("Cannot read file \"" + AFileName + "\"");
  FLines = std::move(lines);
  FFileName = AFileName;
  ScanLabels();
}

void TScript::Clear() {
  FLines.clear();
  FIdentifiers.Clear();
  FLine = 1;
}

void TScript::GotoIdentifier(std::string_view ALabel) {
  if (const TScriptIdentifier* identifier = FIdentifiers.GetIdentifierByName(ALabel))
    FLine = identifier->Line;
}

std::string TScript::Readline() {
  while (FLine <= Count()) {
    // FLine counts from 1 and the vector from 0, hence the minus one. FLine moves on before the
    // text is returned, so while a statement is being carried out Line() is already the number of
    // the following line. The jump and return lines of loops and GOSUB rely on this.
    std::string text = Trim(StripComment(FLines[static_cast<size_t>(FLine - 1)]));
    ++FLine;
    if (!text.empty())
      return text;
  }
  return {};
}

// Runs over the whole text once before execution, so that a GOTO can jump forward to a label not
// yet reached. It borrows the reading position and must set it back to 1 at the end.
void TScript::ScanLabels() {
  FIdentifiers.Clear();
  FLine = 1;
  while (!Eof()) {
    const std::vector<std::string> words = Words(Readline());
    // Readline gives an empty text when just blank or comment lines remain, so the word list can
    // be empty although Eof was false a moment ago.
    if (words.empty() || !SameText(words[0], "LABEL"))
      continue;
    if (words.size() < 2)
      RaiseError("Identifier Name Expected but nothing found");
    if (IsReservedWord(words[1]))
      RaiseError(words[1] + " is a reserved word");
    FIdentifiers.Add(words[1], FLine);
  }
  FLine = 1;
}

void TScript::RaiseError(const std::string& AMessage) const {
  if (FParser == nullptr)
    throw Exception("TScript.RaiseError - TScriptParser not assigned");
  throw EScriptParser(AMessage);
}

// ---------------------------------------------------------------------------------------------
// The control stack

void TScriptStackItem::Remove() {
  // Pop takes whatever is on top, so an item lower in the stack would free a different entry. The
  // check makes that an error instead.
  if (FStack == nullptr || FStack->StackTop() != this)
    Error();
  // The item destroys itself when this returns. Code that calls Remove, directly or through
  // Execute, must not touch the item's members afterwards.
  std::unique_ptr<TScriptStackItem> self = FStack->Pop();
  // self frees this item on leaving
}

void TScriptStackItem::Error() { throw EScriptParser("Wrong StackItem Error"); }

TScriptParser& TScriptStackItem::Scripter() const {
  if (FStack == nullptr || FStack->Scripter() == nullptr)
    throw EScriptParser("Wrong StackItem Error");
  return *FStack->Scripter();
}

TVariable& TScriptForStackItem::ControlVariable() const {
  // Looked up by name each time: a line of the loop's body may have deleted the variable.
  TVariable* variable = Scripter().Variables().GetVariableByName(FControlVariable);
  // The type is checked as well as the name, since the body could have put a variable of another
  // type under the same name, and Execute reads and writes it by the type chosen at the FOR line.
  if (variable == nullptr || variable->VarType() != (FIsInteger ? vtInteger : vtFloat))
    throw EScriptParser("FOR loop variable " + FControlVariable + " no longer exists");
  return *variable;
}

// The variable steps first and is compared afterwards. With 1 TO 10 STEP 4 the passes see 1, 5 and
// 9; the next value 13 is past 10, so the loop ends, and a variable that existed before the loop
// keeps 13.
void TScriptForStackItem::Execute() {
  TVariable& variable = ControlVariable();
  bool past = false;
  if (FIsInteger) {
    // The sum is made in 64 bits because a loop may end at the 32-bit limit: 2147483647 plus 1 is
    // past every possible end value. Such a sum is not stored, so the variable keeps its last
    // value.
    const int64_t next = int64_t{variable.IntValue()} + FIntStep;
    past = FIntStep > 0 ? next > FIntEndValue : next < FIntEndValue;
    if (next >= std::numeric_limits<int32_t>::min() && next <= std::numeric_limits<int32_t>::max())
      variable.SetIntValue(static_cast<int32_t>(next));
  } else {
    const double current = variable.FloatValue();
    const double next = current + FFloatStep;
    past = FFloatStep > 0 ? next > FFloatEndValue : next < FFloatEndValue;
    // A step lost in the rounding of a large value would repeat the same pass for ever.
    if (!past && next == current)
      throw EScriptParser("FOR loop STEP is too small to change " + FControlVariable);
    variable.SetFloatValue(next);
  }
  if (past)
    Remove();
  else
    Scripter().Script().GotoLine(FJumpLine);
}

void TScriptForStackItem::Remove() {
  // The variable goes first, because its name lives in this item, which the inherited Remove
  // frees. A variable the body has already deleted is passed over.
  if (FVariableOwner)
    if (TVariable* variable = Scripter().Variables().GetVariableByName(FControlVariable))
      variable->Delete();
  TScriptStackItem::Remove();
}

void TScriptLoopStackItem::Execute() {
  const bool condition = Scripter().EvaluateBoolean(FControlExpression);
  // UNTIL ends on a true condition and WHILE on a false one. DoStatement applies the same rule
  // before the first pass, and the two must stay in step.
  const bool ends = FLoopType == tlUntil ? condition : !condition;
  if (ends) {
    // The position is set before Remove, since FExitLine is gone once the item is freed. The GOSUB
    // item below keeps the same order.
    Scripter().Script().GotoLine(FExitLine);
    Remove();
  } else {
    Scripter().Script().GotoLine(FDoLine);
  }
}

void TScriptGoSubStackItem::Execute() {
  Scripter().Script().GotoLine(FReturnLine);
  Remove();
}

void TScriptStackList::Push(std::unique_ptr<TScriptStackItem> AItem) {
  // Each open FOR, DO, block IF and GOSUB takes one entry, so the limit of 1000 also stops a GOSUB
  // that calls itself without end. The refused item is freed by its own pointer.
  if (Count() >= FStackSize)
    throw EScriptParser("Stack Overflow");
  AItem->FStack = this;
  FList.push_back(std::move(AItem));
}

std::unique_ptr<TScriptStackItem> TScriptStackList::Pop() {
  if (FList.empty())
    return nullptr;
  std::unique_ptr<TScriptStackItem> item = std::move(FList.back());
  FList.pop_back();
  return item;
}

// ---------------------------------------------------------------------------------------------
// TScriptParser

TScriptParser::TScriptParser()
    : FScript(std::make_unique<TScript>(this)),
      FStack(std::make_unique<TScriptStackList>(this)),
      FExpressionParser(std::make_unique<TExpressionParser>(this)),
      FCommand(std::make_unique<TCommandInstance>(this)) {
  FModules.Include(ParserModuleRegistry());
  // Initialised once here so that a single command (ImmediateCommand) finds its variables.
  FModules.Initialise();
}

TScriptParser::~TScriptParser() = default;

TVariables& TScriptParser::Variables() {
  // Callers get a reference and need no null test; a module list without variables raises here.
  TVariables* variables = FModules.Variables();
  if (variables == nullptr)
    throw Exception("TScriptParser.Variables - no variables module");
  return *variables;
}

// Clears what belongs to one run. The line budget, the handlers and the modules are left alone, so
// each caller decides whether the modules are initialised again. With FFinalised false, the end of
// the new run finalises them once more.
void TScriptParser::StartRun() {
  FHasError = false;
  FLinesRead = 0;
  FLastErrorMessage.clear();
  FCommand->Reset();
  FStack->Clear();
  FFinalised = false;
}

void TScriptParser::Assign(const std::vector<std::string>& ASource) {
  FScript->Assign(ASource);
  StartRun();
  FModules.Initialise();
}

void TScriptParser::LoadFromFile(const std::string& AFileName) {
  // State and modules are reset before the file is read, unlike in Assign, where a bad LABEL line
  // raises before the reset.
  StartRun();
  FModules.Initialise();
  FScript->LoadFromFile(AFileName);
}

void TScriptParser::ImmediateCommand(const std::string& ACommand) {
  // This just sets the line up; it is carried out by the next ReadCommand. Labels are emptied and
  // not collected again, so a GOTO given this way finds none.
  StartRun();
  FScript->Clear();
  FScript->Add(ACommand);
  FScript->Initialise();
}

bool TScriptParser::EndProcessing() {
  // A run ends in three ways: the position is past the last line, an error was reported, or the
  // budget is used up. A budget of 0 switches the last test off.
  return FScript->Eof() || FHasError || (FLineBudget > 0 && FLinesRead >= FLineBudget);
}

namespace {

// The error of a command nobody answered. A value whose expression failed is why nobody took the
// assignment: its own error says so; otherwise "No match for" and the command.
std::string UnansweredCommandError(TScriptParser& AParser, TCommand& ACommand) {
  // A value still of type text is an expression that was not resolved. It is evaluated a second
  // time here just to obtain its error message.
  if (const TVariable* value = ACommand.AssignedValue(); value != nullptr && value->VarType() == vtText) {
    std::unique_ptr<TVariable> result;
    try {
      result = AParser.Evaluate(value->StringValue());
    } catch (const std::exception&) {
      // An expression that raises instead of returning an error value falls back to the general
      // "No match for" message.
      result.reset();
    }
    if (result && result->VarType() == vtError && !result->ErrMess().empty()) return result->ErrMess();
  }
  return "No match for " + ACommand.Command();
}

} // namespace

TCommand* TScriptParser::ReadCommand() {
  // The command handed out by the previous call is settled first: the caller had its chance to
  // process it, and one still unprocessed now counts as an error. With an error handler set,
  // ReportError returns and FHasError ends the run below.
  if (FCommand->HasError()) {
    ReportError(*FCommand);
  } else if (!FCommand->Command().empty() && !FCommand->Processed()) {
    FCommand->Error(UnansweredCommandError(*this, *FCommand));
    ReportError(*FCommand);
  }

  if (EndProcessing()) {
    FCommand->Reset();
  } else {
    for (;;) {
      const std::string line = FScript->Readline();
      // Counts calls of Readline made here. Blank lines it passes over, and lines skipped inside
      // untaken IF branches, do not use up the budget.
      ++FLinesRead;
      FCurrentLine = line;
      // Control statements and commands answered by the modules return false and the loop reads
      // on, so one call may run many lines before the caller gets a command.
      if (!line.empty() && Dispatch(line))
        break;
      if (EndProcessing())
        break;
    }
    if (FCommand->HasError())
      ReportError(*FCommand);
  }

  // EndProcessing stays true when the caller keeps asking after the end; the flag lets the modules
  // be finalised once per run.
  if (EndProcessing() && !FFinalised) {
    FFinalised = true;
    FModules.Finalise();
  }
  return FCommand.get();
}

std::string TScriptParser::ReadLine() {
  ReadCommand();
  return FCommand->ParsedCommand();
}

std::unique_ptr<TVariable> TScriptParser::Evaluate(const std::string& AExpression) {
  return FExpressionParser->Parse(AExpression);
}

void TScriptParser::Evaluate(TCommand& ACommand) {
  FModules.Evaluate(ACommand);
  if (!ACommand.Processed() && FOnUserFunction)
    FOnUserFunction(ACommand);
}

void TScriptParser::Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) {
  FModules.Evaluate(ATarget, ACommand, ReEvaluateTarget);
  // With ReEvaluateTarget set, the handler is left out even when no module answered.
  if (!ACommand.Processed() && !ReEvaluateTarget && FOnUserFunction)
    FOnUserFunction(ACommand);
}

std::unique_ptr<TCommandInstance> TScriptParser::Command(const std::string& ACommand) {
  FHasError = false;
  // A separate instance is used, so the command that ReadCommand is working with stays as it is.
  auto command = std::make_unique<TCommandInstance>(this);
  command->Parse(Trim(StripComment(ACommand)));
  if (command->HasError())
    ReportError(command->ErrorMessage());
  command->Evaluate();
  if (command->HasError())
    ReportError(command->ErrorMessage());
  return command;
}

double TScriptParser::EvaluateFloat(const std::string& AExpression) {
  std::unique_ptr<TVariable> result = Evaluate(AExpression);
  if (result->VarType() == vtError)
    throw EScriptParser(result->ErrMess());
  return result->FloatValue();
}

bool TScriptParser::EvaluateBoolean(const std::string& AExpression) {
  std::unique_ptr<TVariable> result = Evaluate(AExpression);
  // A member its owner does not have is named, rather than the whole condition.
  if (result->IsMemberError())
    throw EScriptParser(result->ErrMess());
  // Only a boolean counts as a condition; a number is not read as true or false but raises.
  if (result->VarType() != vtBoolean)
    throw EScriptParser("Error in Expression " + AExpression);
  return result->BoolValue();
}

void TScriptParser::ReportError(TCommandInstance& ACommand) {
  // The message is copied before the reset, and the reset comes before the report because the
  // report may throw. A command left in error would be reported again by the next ReadCommand.
  const std::string message = ACommand.ErrorMessage();
  ACommand.Reset();
  ReportError(message);
}

void TScriptParser::ReportError(const std::string& AMessage) {
  FHasError = true;
  FLastErrorMessage = AMessage;
  const int line = FScript->Line() - 1;
  const std::string& file = FScript->FileName();
  if (!FOnError) {
    if (file.empty())
      throw EScriptParser(Format("Error: %s on Line %d", AMessage, line));
    throw EScriptParser(Format("Error: %s in %s Line %d", AMessage, file, line));
  }
  FOnError(AMessage, file, line);
}

// ---------------------------------------------------------------------------------------------
// Statements

bool TScriptParser::Dispatch(const std::string& ALine) {
  const std::vector<std::string> words = Words(ALine);
  const std::string keyword = words.empty() ? std::string() : UpperCase(words[0]);
  const std::string argument = words.size() > 1 ? words[1] : std::string();

  if (keyword == "FOR") {
    ForStatement(ALine);
  } else if (keyword == "NEXT") {
    NextStatement(ALine);
  } else if (keyword == "DO") {
    DoStatement(ALine);
  } else if (keyword == "LOOP") {
    LoopStatement();
  } else if (keyword == "IF") {
    return IfStatement(ALine);
  } else if (keyword == "ELSEIF" || keyword == "ELSE") {
    // False branches are passed over by SkipFalseBlock, which consumes the ELSE or ELSEIF it stops
    // at. One that arrives here therefore follows a branch that ran, so its IF is closed and the
    // rest skipped up to ENDIF.
    if (dynamic_cast<TScriptIfStackItem*>(FStack->StackTop()) == nullptr)
      throw EScriptParser(keyword == "ELSE" ? "ELSE without IF" : "ELSEIF without IF");
    FStack->StackTop()->Remove();
    SkipToEndIf();
  } else if (keyword == "ENDIF") {
    if (dynamic_cast<TScriptIfStackItem*>(FStack->StackTop()) == nullptr)
      throw EScriptParser("ENDIF without IF");
    FStack->StackTop()->Remove();
  } else if (keyword == "LABEL") {
    // collected when the lines were taken
  } else if (keyword == "GOTO" || keyword == "GOSUB") {
    // A jump to a label that does not exist would silently run on with the next line.
    const TScriptIdentifier* label = FScript->Identifiers().GetIdentifierByName(argument);
    if (label == nullptr)
      throw EScriptParser("Label " + argument + " not found");
    if (keyword == "GOSUB") {
      auto item = std::make_unique<TScriptGoSubStackItem>();
      // Line() is already the line after GOSUB; it must be taken before the jump below changes the
      // position.
      item->FReturnLine = FScript->Line();
      FStack->Push(std::move(item));
    }
    FScript->GotoLine(label->Line);
  } else if (keyword == "RETURN") {
    if (dynamic_cast<TScriptGoSubStackItem*>(FStack->StackTop()) == nullptr)
      throw EScriptParser("StackError: GOSUB expected on Stack but not found");
    FStack->StackTop()->Execute();
  } else if (keyword == "STOP") {
    // One past the last line makes Eof true; returning true then leaves the read loop of
    // ReadCommand.
    FScript->GotoLine(FScript->Count() + 1);
    return true;
  } else {
    // The answer is kept in a local because reporting an error resets the command.
    const bool processed = CommandLine(ALine);
    if (FCommand->HasError())
      ReportError(*FCommand);
    return !processed;
  }
  return false;
}

bool TScriptParser::CommandLine(const std::string& ALine) {
  TCommandInstance& command = *FCommand;
  command.Parse(ALine);
  if (!command.Processed())
    command.Evaluate();

  const TCommandFormat format = command.Format();
  // An assignment nobody took is examined further: a query for its identifier tells whether the
  // name is unknown or belongs to a variable. For an unknown plain x, "x = 5" creates x with the
  // type of the value.
  if (!command.Processed() && (format == cfSingleEquals || format == cfDotEquals)) {
    std::unique_ptr<TCommandInstance> query = command.IdentifierQuery();
    Evaluate(*query);
    if (!query->Processed()) {
      // A new variable takes the assigned value. Only a plain name becomes a variable: "a.b = 1"
      // or "a[2] = 1" on an unknown a is left unanswered rather than creating a.
      const TVariable* value = command.AssignedValue();
      const TCommandComponent* first = command.First();
      const TVariableType type = value != nullptr ? value->VarType() : vtUnAssigned;
      const bool storable = type != vtText && type != vtUnAssigned && type != vtError;
      if (format == cfSingleEquals && storable && first != nullptr &&
          first->Parameters().Count() == 0) {
        TVariable* variable = Variables().CreateVariable(first->Name(), type);
        variable->Assign(*value);
        command.Return();
      }
    } else if (query->IdentifierQueryAnswer() == iqVariable) {
      Variables().Evaluate(command);
    }
  }
  if (!command.Processed())
    FModules.Evaluate(command);
  return command.Processed();
}

void TScriptParser::ForStatement(const std::string& ALine) {
  const std::string upper = UpperCase(ALine);
  const std::vector<std::string> words = Words(upper);
  const std::string third = words.size() > 2 ? words[2] : std::string();
  // The equals sign must stand as a word of its own: "FOR i = 1 TO 9" passes, "FOR i=1 TO 9"
  // raises. Passing this test also proves that words[1] exists.
  if (third != "=")
    throw EScriptParser("= expected but " + third + " found");
  const size_t equals = upper.find('=');
  const size_t to = FindWord(upper, "TO", equals + 1);
  if (to == std::string::npos)
    throw EScriptParser("TO expected");
  const std::string name = words[1];
  if (IsReservedWord(name))
    throw EScriptParser(name + " is a reserved word");

  // Positions found in the upper-case copy cut the original line, so the expressions keep their
  // case. In "FOR i = 1 TO 9 STEP 2" the positions are 6, 10 and 15, which gives "1", "9" and "2".
  const std::string startText = Trim(std::string_view(ALine).substr(equals + 1, to - equals - 1));
  std::string endText = Trim(std::string_view(ALine).substr(to + 2));
  std::string stepText = "1";
  const size_t step = FindWord(upper, "STEP", to + 2);
  if (step != std::string::npos) {
    endText = Trim(std::string_view(ALine).substr(to + 2, step - to - 2));
    stepText = Trim(std::string_view(ALine).substr(step + 4));
  }

  // Bounds and step are evaluated once, here. Changing a variable used in them inside the body
  // does not alter the running loop.
  const double start = EvaluateFloat(startText);
  const double end = EvaluateFloat(endText);
  const double increment = EvaluateFloat(stepText);
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(increment))
    throw EScriptParser("FOR loop values must be finite numbers");
  // A step of 0 would never end the loop.
  if (increment == 0)
    throw EScriptParser("FOR loop STEP must not be 0");

  auto fitsInteger = [](double v) {
    // The lowest 32-bit value, -2147483648, fails this test because its absolute value exceeds the
    // maximum; a loop using it runs with floats.
    return std::fabs(v) <= std::numeric_limits<int32_t>::max() && IsWholeNumber(v);
  };
  auto item = std::make_unique<TScriptForStackItem>();
  // One fractional value makes the whole loop float: 1 TO 2.5 counts 1, 2 and ends at 3. The last
  // test keeps a step that rounds to 0 out of the integer loop, which would never advance.
  item->FIsInteger = fitsInteger(start) && fitsInteger(end) && fitsInteger(increment) &&
                     std::lround(increment) != 0;
  const TVariableType type = item->FIsInteger ? vtInteger : vtFloat;

  TVariables& variables = Variables();
  TVariable* variable = variables.GetVariableByName(name);
  // An existing variable is reused only when its type fits the loop: a float variable cannot serve
  // 1 TO 10, which is an integer loop.
  if (variable != nullptr && variable->VarType() != type)
    throw EScriptParser("Variable " + name + " is already defined as a " +
                        VarTypeName(variable->VarType()));
  item->FVariableOwner = variable == nullptr;
  if (variable == nullptr)
    variable = variables.CreateVariable(name, type);

  item->FControlVariable = variable->Name();
  // Start and end are not compared here, so the body runs at least once: 5 TO 1 with step 1 makes
  // one pass with 5, and NEXT then finds 6 past 1.
  item->FJumpLine = FScript->Line();
  if (item->FIsInteger) {
    item->FIntStartValue = static_cast<int32_t>(std::lround(start));
    item->FIntEndValue = static_cast<int32_t>(std::lround(end));
    item->FIntStep = static_cast<int32_t>(std::lround(increment));
    variable->SetIntValue(item->FIntStartValue);
  } else {
    item->FFloatStartValue = start;
    item->FFloatEndValue = end;
    item->FFloatStep = increment;
    variable->SetFloatValue(start);
  }
  FStack->Push(std::move(item));
}

void TScriptParser::NextStatement(const std::string& ALine) {
  auto* item = dynamic_cast<TScriptForStackItem*>(FStack->StackTop());
  if (item == nullptr)
    throw EScriptParser("StackError: FOR loop expected on stack but not found");
  // The name is required, so a bare NEXT raises, and loops must be closed from the inside out.
  if (!SameText(Word(ALine, 1), item->FControlVariable))
    throw EScriptParser("NEXT " + item->FControlVariable + " expected");
  item->Execute();
}

void TScriptParser::DoStatement(const std::string& ALine) {
  const std::string upper = UpperCase(ALine);
  const std::string keyword = Word(upper, 1);
  if (keyword != "UNTIL" && keyword != "WHILE")
    throw EScriptParser("UNTIL or WHILE expected but " + keyword + " found");
  // UNTIL and WHILE both have five letters, so the condition starts five characters after either.
  const std::string condition =
      Trim(std::string_view(ALine).substr(FindWord(upper, keyword, 0) + 5));

  const int doLine = FScript->Line();
  int exitLine = 0;
  int depth = 0;
  // Finds the matching LOOP by looking at the lines directly, without moving the reading position.
  // An inner DO raises the depth and its LOOP lowers it; the LOOP met at depth 0 is the one
  // wanted.
  for (int line = doLine; line <= FScript->Count() && exitLine == 0; ++line) {
    const std::string first = UpperCase(Word(StripComment(FScript->Lines(line)), 0));
    if (first == "DO")
      ++depth;
    else if (first == "LOOP" && depth > 0)
      --depth;
    else if (first == "LOOP")
      exitLine = line + 1;
  }
  if (exitLine == 0)
    throw EScriptParser("LOOP expected but End of File found");

  const TScriptLoopType type = keyword == "UNTIL" ? tlUntil : tlWhile;
  const bool value = EvaluateBoolean(condition);
  if (type == tlUntil ? !value : value) {
    auto item = std::make_unique<TScriptLoopStackItem>();
    item->FDoLine = doLine;
    item->FExitLine = exitLine;
    item->FControlExpression = condition;
    item->FLoopType = type;
    FStack->Push(std::move(item));
    FScript->GotoLine(doLine);
  } else {
    // When the test fails at once, the body is passed over and nothing is pushed, so no LOOP will
    // look for an entry.
    FScript->GotoLine(exitLine);
  }
}

void TScriptParser::LoopStatement() {
  auto* item = dynamic_cast<TScriptLoopStackItem*>(FStack->StackTop());
  if (item == nullptr)
    throw EScriptParser("StackError: LOOP expected on Stack but not found");
  item->Execute();
}

bool TScriptParser::IfStatement(const std::string& ALine) {
  const size_t then = FindOutsideQuotes(ALine, "THEN");
  if (then == std::string::npos)
    throw EScriptParser("THEN expected");
  const size_t ifPosition = UpperCase(ALine).find("IF");
  const std::string condition = Trim(std::string_view(ALine).substr(ifPosition + 2, then - ifPosition - 2));
  std::string thenText = Trim(std::string_view(ALine).substr(then + 4));
  // Decided before ELSE is split off: "IF a THEN ELSE b" has text after THEN and is a single-line
  // IF, though its THEN part ends up empty.
  const bool block = thenText.empty();
  std::string elseText;
  if (UpperCase(thenText).find("ELSE") != std::string::npos) {
    const size_t elsePosition = FindOutsideQuotes(thenText, "ELSE");
    if (elsePosition != std::string::npos) {
      // The ELSE part is cut first, as the next line shortens the text it comes from. The first
      // ELSE belongs to the outer IF: "IF a THEN IF b THEN x ELSE y" runs y when a is false.
      elseText = Trim(std::string_view(thenText).substr(elsePosition + 4));
      thenText = Trim(std::string_view(thenText).substr(0, elsePosition));
    }
  }

  if (EvaluateBoolean(condition)) {
    if (block) {
      // The entry has no data; it records an open block so that the ELSE, ELSEIF or ENDIF met
      // later can be matched to it.
      FStack->Push(std::make_unique<TScriptIfStackItem>());
      return false;
    }
    // The part after THEN is carried out like a line of its own, so it may be any statement,
    // including a jump or another single-line IF.
    return thenText.empty() ? true : Dispatch(thenText);
  }
  if (!elseText.empty())
    return Dispatch(elseText);
  if (!block)
    return true; // a single-line IF whose condition fails runs nothing
  // The entry must be on the stack before the skip, because SkipFalseBlock removes it on reaching
  // ENDIF and leaves it there when an ELSE or ELSEIF branch is to run.
  FStack->Push(std::make_unique<TScriptIfStackItem>());
  SkipFalseBlock();
  return false;
}

void TScriptParser::SkipFalseBlock() {
  int depth = 0;
  for (;;) {
    if (FScript->Eof())
      throw EScriptParser("ENDIF expected but End of File found");
    const std::string line = FScript->Readline();
    FCurrentLine = line;
    const std::string first = UpperCase(Word(line, 0));
    if (first == "IF") {
      // A single-line IF has no ENDIF, so counting it would make the search run past the right
      // one.
      if (IsBlockIf(line))
        ++depth;
    } else if (first == "ELSEIF" && depth == 0) {
      const size_t then = FindOutsideQuotes(line, "THEN");
      if (then == std::string::npos)
        throw EScriptParser("THEN expected");
      // Readline returns trimmed text, so ELSEIF takes positions 0 to 5 and its condition starts
      // at 6. Conditions are tested in order and the first true one stops the search; later ones
      // are not evaluated.
      if (EvaluateBoolean(Trim(std::string_view(line).substr(6, then - 6))))
        return;
    } else if (first == "ELSE" && depth == 0) {
      return;
    } else if (first == "ENDIF") {
      if (depth > 0) {
        --depth;
      } else {
        // No branch was taken. This ENDIF has been consumed here and will not reach Dispatch, so
        // the entry is removed on the spot.
        FStack->StackTop()->Remove();
        return;
      }
    }
  }
}

void TScriptParser::SkipToEndIf() {
  int depth = 0;
  while (!FScript->Eof()) {
    const std::string line = FScript->Readline();
    FCurrentLine = line;
    const std::string first = UpperCase(Word(line, 0));
    if (first == "IF" && IsBlockIf(line)) {
      ++depth;
    } else if (first == "ENDIF") {
      // Dispatch removed the IF entry before calling this, so the matching ENDIF is simply
      // swallowed.
      if (depth == 0)
        return;
      --depth;
    }
  }
}

} // namespace hulvane
