// Command lines: parsing, pre-evaluation, pattern matching, range checks and answers.
#include "script/Parser.h"

#include "script/ParserText.h"

#include <algorithm>

namespace hulvane {

using parsertext::SameText;
using parsertext::Trim;
using parsertext::UpperCase;

namespace {

// Once Parse has set one of these formats it adds no more components or parameters, because the
// rest of the line already belongs to the assigned value.
bool IsAssignmentFormat(TCommandFormat AFormat) {
  return AFormat == cfDotEquals || AFormat == cfSingleEquals;
}

bool IsBracket(char c) { return c == '(' || c == '['; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parameter types a pattern letter accepts.
bool LetterAccepts(char ALetter, TVariableType AType, bool AInLongerList) {
  switch (parsertext::UpCase(ALetter)) {
  case 'I': return AType == vtInteger;
  // An integer passes where a float is wanted, but "I" never takes a float, so a pattern with "F"
  // covers both "Move 3" and "Move 2.5".
  case 'F': return AType == vtInteger || AType == vtFloat;
  case 'S': return AType == vtString;
  case 'T': return AType == vtText;
  case 'B': return AType == vtBoolean;
  case 'V': return AType == vtVector;
  case 'M': return AType == vtMatrix;
  case 'A': return AType == vtAlias;
  case 'C': return AType == vtInstance;
  case '?':
  case '*':
    if (ALetter == '*' && !AInLongerList)
      return true;
    // Text, matrix, alias and instance parameters are left out of the wildcard; a pattern has to
    // ask for them with their own letter.
    return AType == vtInteger || AType == vtFloat || AType == vtString || AType == vtBoolean ||
           AType == vtVector;
  // A letter without a case of its own puts no condition on the type, so a mistyped pattern letter
  // matches anything instead of failing.
  default: return true;
  }
}

std::string ParameterText(const TVariable& AParameter, bool AQuoteStrings) {
  if (AQuoteStrings && AParameter.VarType() == vtString)
    return "\"" + AParameter.AsString() + "\"";
  return AParameter.AsString();
}

// The brackets show only the kind of syntax, never the values: "Vertex(3)" becomes "Vertex()".
// Separated parameters leave no trace in the signature.
std::string ComponentSignature(const TCommandComponent& AComponent) {
  std::string s = AComponent.Name();
  if (AComponent.Parameters().Count() > 0) {
    if (AComponent.ParameterSyntax() == asRoundBrackets)
      s += "()";
    else if (AComponent.ParameterSyntax() == asSquareBrackets)
      s += "[]";
  }
  return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCommand

std::string TCommand::SignatureUpTo(int ALast) const {
  // ALast is an inclusive index, and one past the end is harmless because the loop also stops at
  // Count(). For "Box1.Vertex(3).X" with ALast 1 the result is "Box1.Vertex()".
  const bool dotted = Format() == cfDot || Format() == cfDotEquals;
  std::string s;
  for (int i = 0; i <= ALast && i < Count(); ++i) {
    if (i > 0 && dotted)
      s += ".";
    s += ComponentSignature(*GetComponent(i));
  }
  return s;
}

std::string TCommand::Signature() const { return SignatureUpTo(Count() - 1); }

// Rebuilds the line from its parts, so the spacing of the input is lost and evaluated parameters
// show their values. Strings are quoted inside brackets but not in the separated form, nor as an
// assigned value.
std::string TCommand::ParsedCommand() const {
  std::string s;
  if (Format() == cfSeparated) {
    if (const TCommandComponent* first = GetComponent(0)) {
      s = first->Name();
      for (int i = 0; i < first->Parameters().Count(); ++i)
        s += " " + ParameterText(*first->Parameters().GetVariable(i), false);
    }
    return s;
  }
  for (int i = 0; i < Count(); ++i) {
    const TCommandComponent& c = *GetComponent(i);
    if (i > 0)
      s += ".";
    s += c.Name();
    const int n = c.Parameters().Count();
    if (n > 0) {
      const bool square = c.ParameterSyntax() == asSquareBrackets;
      s += square ? "[" : "(";
      for (int k = 0; k < n; ++k) {
        if (k > 0)
          s += ",";
        s += ParameterText(*c.Parameters().GetVariable(k), true);
      }
      s += square ? "]" : ")";
    }
  }
  if (IsAssignment() && AssignedValue() != nullptr)
    s += "=" + AssignedValue()->AsString();
  return s;
}

// The first separator in the specification picks the form: none for a single component, "." for
// dotted, blank or comma for separated. Type letters inside brackets are therefore written without
// commas, as in "Move(IF)"; "Move(I,F)" would be taken for the separated form. cmMatchName means
// the name fits but a parameter type does not.
TCommandMatchResult TCommand::Match(std::string_view ASpecification) const {
  if (Count() == 0)
    return cmNoMatch;
  const size_t sep = ASpecification.find_first_of("., ");
  if (sep == std::string_view::npos) {
    if (Count() != 1)
      return cmNoMatch;
    // A lone "*" accepts any command of one component, whatever parameters it has.
    return ASpecification == "*" ? cmMatchAll : GetComponent(0)->Match(ASpecification);
  }

  if (ASpecification[sep] == '.') {
    // Dotted: one part per component, "*" standing for any one component.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
      // For the last part dot is npos, and substr cuts the oversized length to what is left of the
      // specification.
      const size_t dot = ASpecification.find('.', start);
      const std::string_view part = ASpecification.substr(start, dot - start);
      if (part.find_first_of(", ") != std::string_view::npos)
        return cmNoMatch;
      parts.push_back(part);
      if (dot == std::string_view::npos)
        break;
      start = dot + 1;
    }
    // The number of parts has to be equal before any of them is compared, so "*" never stands for
    // several components or for none.
    if (static_cast<int>(parts.size()) != Count())
      return cmNoMatch;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i] == "*")
        continue;
      const TCommandMatchResult r = GetComponent(static_cast<int>(i))->Match(parts[i]);
      // The first part that does not match fully decides the result, so a type mismatch in an
      // early component is reported even if a later name would not match either.
      if (r != cmMatchAll)
        return r;
    }
    return cmMatchAll;
  }

  // Separated: a name, then one type letter per parameter of the first component.
  const TCommandComponent& first = *GetComponent(0);
  const std::string_view name = ASpecification.substr(0, sep);
  // A leading "*" skips the component's own check, and with it the test of its parameter syntax;
  // only the letters and counts below still apply.
  if (name != "*") {
    const TCommandMatchResult r = first.Match(name);
    if (r != cmMatchAll)
      return r;
  }
  // Counts the parameters matched so far and is also the index of the next one. With "Move I F"
  // and the integer 3 and float 2.5 as parameters, both letters accept and the count ends at 2,
  // giving cmMatchAll; a string in the first place stops at once with cmMatchName.
  int letters = 0;
  size_t start = sep + 1;
  while (start <= ASpecification.size()) {
    const size_t next = ASpecification.find_first_of("., ", start);
    const std::string_view part = ASpecification.substr(start, next - start);
    // Empty parts come from doubled or trailing separators and are skipped, so "Move I, F" reads
    // the same as "Move I F".
    if (!part.empty()) {
      if (part.size() != 1)
        return cmNoMatch;
      // "*" ends the check and accepts however many parameters remain, including none. It returns
      // before the count comparison below, and letters written after it are not read.
      if (part == "*")
        return cmMatchAll;
      // More letters than parameters is no match at all, not a type mismatch, so overloads that
      // differ in the number of parameters can be tried one after another without raising an
      // error.
      if (letters >= first.Parameters().Count())
        return cmNoMatch;
      if (!LetterAccepts(part[0], first.Parameters().GetVariable(letters)->VarType(), true))
        return cmMatchName;
      ++letters;
    }
    if (next == std::string_view::npos)
      break;
    if (ASpecification[next] == '.')
      return cmNoMatch;
    start = next + 1;
  }
  // Parameters left over after the last letter also fail, as does a command with further
  // components.
  if (Count() != 1 || first.Parameters().Count() != letters)
    return cmNoMatch;
  return cmMatchAll;
}

// A processed command matches nothing, so a handler may test its specifications in sequence
// without asking whether an earlier one has answered or failed. With AErrorOnNoMatch, a type
// mismatch becomes the command's error and ends the search.
bool TCommand::Match(std::string_view ASpecification, bool AErrorOnNoMatch) {
  if (Processed())
    return false;
  switch (Match(ASpecification)) {
  case cmMatchName:
    if (AErrorOnNoMatch)
      Error(Signature() + " - Mismatch in the type of parameters expected");
    return false;
  case cmMatchAll:
    // Without AErrorOnNoMatch an assignment also returns true here, and the caller has to look at
    // IsAssignment() itself.
    if (AErrorOnNoMatch && IsAssignment()) {
      Error(Signature() + " is a readonly function, property or variable");
      return false;
    }
    return true;
  default:
    return false;
  }
}

// The form for something that can be both read and written. True covers a plain read as well as an
// assignment of a fitting type, so the caller still has to ask IsAssignment() to tell them apart.
bool TCommand::Match(std::string_view ASpecification, TVariableType AssignmentType,
                     bool AErrorOnNoMatch) {
  if (Processed())
    return false;
  switch (Match(ASpecification)) {
  case cmMatchName:
    if (AErrorOnNoMatch)
      Error(Signature() + " - Mismatch in the type of parameters expected");
    return false;
  case cmMatchAll: {
    if (!IsAssignment())
      return true;
    const TVariable* value = AssignedValue();
    if (value == nullptr)
      throw Exception(
          "TCommand.Match - Checking type of assigned value but no value has been assigned");
    // An integer is accepted for a float target, so "X=3" fits vtFloat; the stored value stays an
    // integer and is not converted here.
    if (value->VarType() == AssignmentType ||
        (AssignmentType == vtFloat && value->VarType() == vtInteger))
      return true;
    if (AErrorOnNoMatch)
      Error("%s - %s value expected but %s(%s) assigned", Signature(), VarTypeName(AssignmentType),
            VarTypeName(value->VarType()), "TVariable");
    return false;
  }
  default:
    return false;
  }
}

// Handles "NEW text": the text is parsed as a command of its own, evaluated, and matched against
// ASpecification. On true the caller owns the sub-command, and neither it nor this command has
// been answered yet. On false ASubCommand is null.
bool TCommand::MatchNew(std::string_view ASpecification,
                        std::unique_ptr<TCommandInstance>& ASubCommand, bool AErrorOnNoMatch) {
  ASubCommand.reset();
  const TCommandComponent* first = First();
  if (Format() != cfSeparated || first == nullptr || !SameText(first->Name(), "NEW"))
    return false;
  const TVariables& params = first->Parameters();
  // The parameter is expected to be raw text still, which holds because TCommandInstance::Evaluate
  // skips the parameters of NEW. This error is raised before ASpecification is looked at.
  if (params.Count() != 1 || params.GetVariable(0)->VarType() != vtText) {
    Error("New command expected one parameter only");
    return false;
  }
  const std::string text = params.GetVariable(0)->StringValue();
  // Only the name ahead of the first bracket is compared, for example "Deck" out of "Deck(II)".
  // With no bracket both finds give npos and the whole specification is used. This spares parsing
  // and evaluating the text for every class that does not fit; the exact comparison comes with
  // sub->Match.
  const std::string_view name =
      ASpecification.substr(0, std::min(ASpecification.find('('), ASpecification.find('[')));
  if (!parsertext::StartsText(name, text))
    return false;
  auto sub = std::make_unique<TCommandInstance>(text, Processor());
  if (sub->HasError()) {
    // The sub-command is destroyed on return, so its message has to be carried over to this
    // command, which is the one the caller can see.
    Error(sub->ErrorMessage());
    return false;
  }
  sub->Evaluate();
  if (sub->HasError()) {
    Error(sub->ErrorMessage());
    return false;
  }
  if (!sub->Processed() && sub->Match(ASpecification, AErrorOnNoMatch)) {
    ASubCommand = std::move(sub);
    return true;
  }
  // A type mismatch found with AErrorOnNoMatch was recorded on the sub-command only. If there is
  // no error, this command stays unprocessed and another class may still try it.
  if (sub->HasError())
    Error(sub->ErrorMessage());
  return false;
}

// Compares the module by identity, and only for the first component.
bool TCommand::MatchAlias(const TObject* AModule) const {
  const TCommandComponent* first = First();
  return first != nullptr && first->HasAlias() && first->Alias().Module == AModule;
}

// Both limits are inclusive. A value that is not a number fails with the same range message, and
// so does a NaN, since its comparisons are false. A failure goes through Error and so finishes the
// command; on an already processed command the result is false without a new message.
bool TCommand::RangeCheck(double AMinValue, double AMaxValue, const TVariable& AValue,
                          const std::string& AErrorMessage) {
  if (Processed())
    return false;
  if ((AValue.VarType() == vtInteger || AValue.VarType() == vtFloat) &&
      AMinValue <= AValue.FloatValue() && AValue.FloatValue() <= AMaxValue)
    return true;
  if (AErrorMessage.empty())
    Error("%s - Value is out of range [%g, %g]", Signature(), AMinValue, AMaxValue);
  else
    Error(Signature() + " - " + AErrorMessage);
  return false;
}

bool TCommand::RangeCheck(int32_t AMinValue, int32_t AMaxValue, const TVariable& AValue,
                          const std::string& AErrorMessage) {
  if (Processed())
    return false;
  // Only a true integer passes this overload; a float such as 3.0 is refused even when it lies
  // within the limits.
  if (AValue.VarType() == vtInteger && AMinValue <= AValue.IntValue() &&
      AValue.IntValue() <= AMaxValue)
    return true;
  if (AErrorMessage.empty())
    Error("%s - Value is out of range [%d, %d]", Signature(), AMinValue, AMaxValue);
  else
    Error(Signature() + " - " + AErrorMessage);
  return false;
}

// The work is done by this command's processor, not by the one ACommand may hold. A missing
// processor throws even if ACommand is already processed and nothing would be evaluated.
void TCommand::Evaluate(TCommand& ACommand) {
  if (Processor() == nullptr)
    throw Exception("TCommand.Evaluate - Parser not assigned, cannot evaluate command");
  if (!ACommand.Processed())
    Processor()->Evaluate(ACommand);
}

void TCommand::Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) {
  if (Processor() == nullptr)
    throw Exception("TCommand.Evaluate - Parser not assigned, cannot evaluate command");
  if (!ACommand.Processed())
    Processor()->Evaluate(ATarget, ACommand, ReEvaluateTarget);
}

// ---------------------------------------------------------------------------------------------
// TCommandComponent

TCommandComponent::TCommandComponent(TCommand* ARoot, int AIndex)
    : FIndex(AIndex), FRoot(ARoot), FCommand(std::make_unique<TCommandShift>(this)) {}

TCommandComponent::~TCommandComponent() = default;

// Gives the path from the start of the line up to this component, so a message names
// "Box1.Vertex()" and not just "Vertex()". A component without a root can only show itself.
std::string TCommandComponent::Signature() const {
  return FRoot ? FRoot->SignatureUpTo(FIndex) : ComponentSignature(*this);
}

// Compares one component with one part of a specification: a name, a name with type letters in
// brackets, or a list such as "{Left|Right}". The result distinguishes a wrong name or shape
// (cmNoMatch) from a wrong parameter type (cmMatchName).
TCommandMatchResult TCommandComponent::Match(std::string_view ASpecification) const {
  const size_t brace = ASpecification.find_first_of("{}");
  if (brace != std::string_view::npos) {
    // The braces have to enclose the whole part and hold at least one "|". Anything else is a
    // mistake in the calling code rather than in the script, hence an exception and not a command
    // error.
    const bool multiple = ASpecification.front() == '{' &&
                          ASpecification.find('}') == ASpecification.size() - 1 &&
                          ASpecification.find('|') != std::string_view::npos;
    if (!multiple)
      throw Exception("TCommandComponent.Match - Error in format of multiple specification query");
    std::string_view inner = ASpecification.substr(1, ASpecification.size() - 2);
    for (;;) {
      const size_t bar = inner.find('|');
      const TCommandMatchResult r = Match(inner.substr(0, bar));
      // Alternatives are tried from left to right and the first one whose name and shape fit
      // decides, even with cmMatchName. For an integer parameter, "{Move(S)|Move(I)}" stops at the
      // first alternative with cmMatchName.
      if (r != cmNoMatch)
        return r;
      if (bar == std::string_view::npos)
        return cmNoMatch;
      inner.remove_prefix(bar + 1);
    }
  }

  std::string_view name = ASpecification;
  std::string_view letters;
  TCommandParameterSyntax syntax = asNone;
  const size_t openRound = ASpecification.find('('), closeRound = ASpecification.find(')');
  const size_t openSquare = ASpecification.find('['), closeSquare = ASpecification.find(']');
  // A bracket without its partner, or in the wrong order, is not treated as syntax; the whole text
  // then stays the name. Round brackets are looked for first.
  if (openRound != std::string_view::npos && closeRound != std::string_view::npos &&
      openRound < closeRound) {
    name = ASpecification.substr(0, openRound);
    letters = ASpecification.substr(openRound + 1, closeRound - openRound - 1);
    syntax = asRoundBrackets;
  } else if (openSquare != std::string_view::npos && closeSquare != std::string_view::npos &&
             openSquare < closeSquare) {
    name = ASpecification.substr(0, openSquare);
    letters = ASpecification.substr(openSquare + 1, closeSquare - openSquare - 1);
    syntax = asSquareBrackets;
  }

  if (name != "*" && !SameText(name, FName))
    return cmNoMatch;
  // Separated parameters are not checked here; TCommand::Match compares them with its own letters.
  // A specification of just "Print" therefore matches "Print a b" whatever its parameters are.
  if (FParameterSyntax == asSeparated)
    return cmMatchAll;
  // The kind of bracket is part of the match: "Item[I]" does not fit "Item(1)", and a bare "Item"
  // fits neither "Item(1)" nor "Item[1]".
  if (syntax != FParameterSyntax)
    return cmNoMatch;
  // "(*)" accepts any number of parameters of any type, as long as the bracket kind is right.
  if (syntax == asNone || letters == "*")
    return cmMatchAll;
  // Every character between the brackets counts as one parameter letter, so "(IF)" needs exactly
  // two parameters.
  if (static_cast<int>(letters.size()) != FParameters.Count())
    return cmNoMatch;
  for (size_t i = 0; i < letters.size(); ++i)
    if (!LetterAccepts(letters[i], FParameters.GetVariable(static_cast<int>(i))->VarType(), true))
      return cmMatchName;
  return cmMatchAll;
}

// AParameterIndex is 0-based, while the message counts from 1. A wrong index is an error in the
// calling code and throws, even on a processed command; a bad value becomes an error of the
// command.
bool TCommandComponent::RangeCheck(double AMinValue, double AMaxValue, int AParameterIndex,
                                   const std::string& AErrorMessage) {
  if (AParameterIndex < 0 || AParameterIndex >= FParameters.Count())
    throw Exception("TCommandComponent.RangeCheck - AParameterIndex out of Range");
  if (FRoot == nullptr || FRoot->Processed())
    return false;
  const TVariable& value = *FParameters.GetVariable(AParameterIndex);
  if ((value.VarType() == vtInteger || value.VarType() == vtFloat) &&
      AMinValue <= value.FloatValue() && value.FloatValue() <= AMaxValue)
    return true;
  if (AErrorMessage.empty())
    FRoot->Error("%s - Parameter %d is out of range [%g, %g]", Signature(), AParameterIndex + 1,
                 AMinValue, AMaxValue);
  else
    FRoot->Error(Signature() + " - " + AErrorMessage);
  return false;
}

// The integer form refuses floats altogether; a whole-numbered float is reported as out of range.
bool TCommandComponent::RangeCheck(int32_t AMinValue, int32_t AMaxValue, int AParameterIndex,
                                   const std::string& AErrorMessage) {
  if (AParameterIndex < 0 || AParameterIndex >= FParameters.Count())
    throw Exception("TCommandComponent.RangeCheck - AParameterIndex out of Range");
  if (FRoot == nullptr || FRoot->Processed())
    return false;
  const TVariable& value = *FParameters.GetVariable(AParameterIndex);
  if (value.VarType() == vtInteger && AMinValue <= value.IntValue() &&
      value.IntValue() <= AMaxValue)
    return true;
  if (AErrorMessage.empty())
    FRoot->Error("%s - Parameter %d is out of range [%d, %d]", Signature(), AParameterIndex + 1,
                 AMinValue, AMaxValue);
  else
    FRoot->Error(Signature() + " - " + AErrorMessage);
  return false;
}

// The answer belongs to the whole line, so each of these overloads hands it to the root, which
// then counts as processed. Without a root the answer is dropped silently.
void TCommandComponent::Return(const std::string& AString, void* AData) {
  if (FRoot) FRoot->Return(AString, AData);
}
void TCommandComponent::Return(int32_t AInteger, void* AData) {
  if (FRoot) FRoot->Return(AInteger, AData);
}
void TCommandComponent::Return(double AFloat, void* AData) {
  if (FRoot) FRoot->Return(AFloat, AData);
}
void TCommandComponent::Return(bool ABoolean, void* AData) {
  if (FRoot) FRoot->Return(ABoolean, AData);
}
void TCommandComponent::Return(const TMVector& AVector, void* AData) {
  if (FRoot) FRoot->Return(AVector, AData);
}
void TCommandComponent::Return(const TMMatrix& AMatrix, void* AData) {
  if (FRoot) FRoot->Return(AMatrix, AData);
}
void TCommandComponent::Return(const TAlias& AAlias, void* AData) {
  if (FRoot) FRoot->Return(AAlias, AData);
}
void TCommandComponent::Return(TObject* AInstance, void* AData) {
  if (FRoot) FRoot->Return(AInstance, AData);
}
void TCommandComponent::Return(const TVariantValue& AVariant, void* AData) {
  if (FRoot) FRoot->Return(AVariant, AData);
}
void TCommandComponent::Return(const TVariable& AVariable) {
  if (FRoot) FRoot->Return(AVariable);
}

// ---------------------------------------------------------------------------------------------
// TCommandShift

TCommand& TCommandShift::RootOf() const { return *FComponent->Root(); }
TCommand& TCommandShift::Root() { return RootOf(); }
// Counts from the shift's own component to the end of the line: 3 components and index 1 give 2.
// After an error the root's list is empty and the difference would be negative, hence the lower
// bound of 0.
int TCommandShift::Count() const { return std::max(0, RootOf().Count() - FComponent->Index()); }
TCommandComponent* TCommandShift::GetComponent(int AIndex) const {
  // Without this test a negative index would reach back to components before the shift: index 2
  // with AIndex -1 would return component 1.
  if (AIndex < 0)
    return nullptr;
  return RootOf().GetComponent(FComponent->Index() + AIndex);
}
// The format is that of the whole line. The shift at "Length" in "Box1.Length" holds one component
// but still reports cfDot.
TCommandFormat TCommandShift::Format() const { return RootOf().Format(); }
bool TCommandShift::HasError() const { return RootOf().HasError(); }
std::string TCommandShift::ErrorMessage() const { return RootOf().ErrorMessage(); }
std::string TCommandShift::Command() const { return RootOf().Command(); }
TVariable* TCommandShift::AssignedValue() const { return RootOf().AssignedValue(); }
TVariable* TCommandShift::Result() const { return RootOf().Result(); }
bool TCommandShift::Processed() const { return RootOf().Processed(); }
TCommandProcessor* TCommandShift::Processor() const { return RootOf().Processor(); }
TCommandComponent* TCommandShift::First() const { return GetComponent(0); }
TCommandComponent* TCommandShift::Last() const { return RootOf().Last(); }
void TCommandShift::Return() { RootOf().Return(); }
void TCommandShift::Return(const std::string& AString, void* AData) { RootOf().Return(AString, AData); }
void TCommandShift::Return(int32_t AInteger, void* AData) { RootOf().Return(AInteger, AData); }
void TCommandShift::Return(double AFloat, void* AData) { RootOf().Return(AFloat, AData); }
void TCommandShift::Return(bool ABoolean, void* AData) { RootOf().Return(ABoolean, AData); }
void TCommandShift::Return(const TMVector& AVector, void* AData) { RootOf().Return(AVector, AData); }
void TCommandShift::Return(const TMMatrix& AMatrix, void* AData) { RootOf().Return(AMatrix, AData); }
void TCommandShift::Return(const TAlias& AAlias, void* AData) { RootOf().Return(AAlias, AData); }
void TCommandShift::Return(TObject* AInstance, void* AData) { RootOf().Return(AInstance, AData); }
void TCommandShift::Return(const TVariantValue& AVariant, void* AData) {
  RootOf().Return(AVariant, AData);
}
void TCommandShift::Return(const TVariable& AVariable) { RootOf().Return(AVariable); }
void TCommandShift::Return(TCommandIdentifierQuery AIdentifierQuery) {
  RootOf().Return(AIdentifierQuery);
}
void TCommandShift::Error(const std::string& AErrorMessage) { RootOf().Error(AErrorMessage); }

// ---------------------------------------------------------------------------------------------
// TCommandInstance

TCommandInstance::TCommandInstance(TCommandProcessor* AProcessor) : FProcessor(AProcessor) {}

// The result of Parse cannot be returned from here, so the caller has to check HasError()
// afterwards.
TCommandInstance::TCommandInstance(const std::string& ACommandStr, TCommandProcessor* AProcessor)
    : FProcessor(AProcessor) {
  Parse(ACommandStr);
}

TCommandInstance::~TCommandInstance() = default;

TCommandComponent* TCommandInstance::GetComponent(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    return nullptr;
  return FList[static_cast<size_t>(AIndex)].get();
}

TCommandComponent* TCommandInstance::First() const { return GetComponent(0); }
TCommandComponent* TCommandInstance::Last() const { return GetComponent(Count() - 1); }

// Parts are retired, not destroyed, because Error and Assign can run while a component's method is
// on the stack or a caller still holds a component or value pointer. Retired objects live until
// Reset or the end of the command.
void TCommandInstance::FreeParts() {
  for (auto& c : FList)
    FRetired.push_back(std::move(c));
  FList.clear();
  if (FResult)
    FRetiredValues.push_back(std::move(FResult));
  if (FAssignedValue)
    FRetiredValues.push_back(std::move(FAssignedValue));
}

// Really destroys everything, live parts and retired ones alike, so no component or value pointer
// obtained earlier may be used after it. FreeParts has to come first, as it adds to the retired
// lists cleared next. The processor is kept.
void TCommandInstance::Reset() {
  FreeParts();
  FRetired.clear();
  FRetiredValues.clear();
  FFormat = cfUnknown;
  FErrorMessage.clear();
  FCommand.clear();
  FHasError = false;
  FProcessed = false;
  FIdentifierQuery = iqUnknown;
}

// Ends the command like Error does: marking it processed keeps the Match methods from accepting
// it. A position outside the text, such as -1, leaves the message without the annotated line.
void TCommandInstance::ParseError(const std::string& AMessage, int APosition) {
  // APosition is 0-based; the annotated line marks the character with "~" on both sides.
  std::string message = AMessage;
  if (APosition >= 0 && APosition < static_cast<int>(FCommand.size())) {
    const size_t p = static_cast<size_t>(APosition);
    message += " [" + FCommand.substr(0, p) + "~" + FCommand[p] + "~" + FCommand.substr(p + 1) + "]";
  }
  FErrorMessage = message;
  FHasError = true;
  FProcessed = true;
  FreeParts();
}

// Returns true on failure and false on success. Scans the line once, cutting tokens at separators
// outside brackets and quotes, while FFormat records what kind of line it has turned out to be so
// far. "Print a" becomes cfSingle at the blank and cfSeparated once "a" is added; "Box1.Length"
// becomes cfDot at the full stop. An empty line is no error and yields no components.
bool TCommandInstance::Parse(const std::string& ACommandStr) {
  Reset();
  FCommand = ACommandStr;
  const std::string& line = FCommand;
  const int n = static_cast<int>(line.size());

  std::string stack; // brackets and quotes still open, innermost last
  int tokenStart = 0;
  // Points into FList; it stays valid as the list grows because the components are held by pointer
  // and do not move.
  TCommandComponent* current = nullptr;
  TCommandParameterSyntax closedSyntax = asNone;
  bool inQuotes = false;
  bool numeric = true;

  const auto stackHasBracket = [&] {
    return stack.find_first_of("([") != std::string::npos;
  };
  const auto token = [&](int i) {
    return Trim(std::string_view(line).substr(static_cast<size_t>(tokenStart),
                                              static_cast<size_t>(i - tokenStart)));
  };
  const auto boundary = [&](int i) {
    tokenStart = i + 1;
    numeric = true;
  };
  const auto addComponent = [&](const std::string& AName) {
    // Count() is read before the component joins the list, so it is exactly the index the
    // component will have.
    auto c = std::make_unique<TCommandComponent>(this, Count());
    c->SetName(AName);
    current = c.get();
    FList.push_back(std::move(c));
  };
  const auto addParameter = [&](const std::string& AText) {
    if (current == nullptr)
      addComponent(AText);
    else
      current->Parameters().Add(std::make_unique<TVariable>(AText));
  };
  // True also when nothing but blanks follows, so trailing blanks after a dotted name are
  // accepted.
  const auto restStartsWithAssignment = [&](int i) {
    const std::string rest = Trim(std::string_view(line).substr(static_cast<size_t>(i + 1)));
    return rest.empty() || rest.front() == '=';
  };

  for (int i = 0; i < n; ++i) {
    const char c = line[static_cast<size_t>(i)];
    const bool inAssignment = IsAssignmentFormat(FFormat);
    const bool singleOrSeparated = FFormat == cfSingle || FFormat == cfSeparated;
    bool partOfToken = false;

    if ((c == '(' || c == '[') && !inQuotes) {
      // The text ahead of an outermost bracket is a component name. After a first word, as in
      // "Print (a+b)", and inside another bracket, the group stays whole as part of its token and
      // is evaluated later.
      if (!singleOrSeparated && !stackHasBracket()) {
        const std::string tok = token(i);
        if (!tok.empty() && !inAssignment)
          addComponent(tok);
        boundary(i);
      } else
        partOfToken = true;
      stack.push_back(c);
    } else if ((c == ')' || c == ']') && !inQuotes) {
      const char open = c == ')' ? '(' : '[';
      if (stack.empty()) {
        ParseError(hulvane::Format("Closing \"%s\" bracket found but not expected", c), i);
        return true;
      }
      if (stack.back() != open) {
        ParseError(hulvane::Format("Mismatch in closing bracket, \"%s\" found but \"%s\" expected",
                                   c, stack.back()),
                   i);
        return true;
      }
      // Remembered for the component that takes the parameter closed here; a bracket within a
      // separated parameter says nothing about the component's syntax.
      if (!singleOrSeparated)
        closedSyntax = open == '(' ? asRoundBrackets : asSquareBrackets;
      stack.pop_back();
      // Only the outermost bracket of a component ends a parameter. For "F(g(x),2)" the bracket
      // after x is kept, giving the parameters "g(x)" and "2".
      if (stackHasBracket() || singleOrSeparated || inAssignment) {
        partOfToken = true;
      } else {
        const std::string tok = token(i);
        if (tok.empty()) {
          ParseError("Empty Parameter found", i);
          return true;
        }
        // With no name ahead of the bracket, as in "(a+b).X", the content of the group itself
        // becomes the first component.
        if (current == nullptr)
          addComponent(tok);
        else {
          current->Parameters().Add(std::make_unique<TVariable>(tok));
          current->SetParameterSyntax(closedSyntax);
        }
        // After a closing bracket only a separator or "=" may follow, so "F(1)X" is rejected. At
        // the end of the line, "F(1)" is a single command, while "Box1.F(1)" keeps cfDot.
        if (i + 1 < n) {
          const char next = line[static_cast<size_t>(i + 1)];
          if (next != '.' && next != ',' && next != ' ' && next != '=') {
            ParseError("Command is badly formatted", i);
            return true;
          }
        } else if (FFormat == cfUnknown)
          FFormat = cfSingle;
        boundary(i);
      }
    } else if (c == '\'' || c == '"') {
      // A quote equal to the innermost open one closes it; any other quote opens a further level.
      // While inQuotes is set, brackets are ordinary characters.
      if (!stack.empty() && stack.back() == c) {
        stack.pop_back();
        inQuotes = stack.find_first_of("'\"") != std::string::npos;
      } else {
        stack.push_back(c);
        inQuotes = true;
      }
      // A stack of exactly one bracket means the comma separates parameters of the component
      // itself. In "F(a,g(b,c))" the second comma sees two open brackets and stays inside the
      // parameter "g(b,c)".
      partOfToken = true;
    } else if (c == ',' && stack.size() == 1 && IsBracket(stack[0]) && !singleOrSeparated) {
      const std::string tok = token(i);
      if (tok.empty()) {
        ParseError("Empty Parameter found", i);
        return true;
      }
      if (!inAssignment)
        addParameter(tok);
      // Only an "=" outside brackets and quotes assigns. The rest of the line is stored whole as
      // the value, and the scan goes on merely to check its brackets and quotes and to catch a
      // second "=".
      boundary(i);
    } else if (c == '=' && stack.empty()) {
      const std::string tok = token(i);
      if (!tok.empty() && !inAssignment)
        addComponent(tok);
      if (Count() == 0) {
        ParseError("Nothing to assign to", i);
        return true;
      }
      switch (FFormat) {
      case cfUnknown: FFormat = cfSingleEquals; break;
      case cfSingle:
        // In "X = 1" the blank has already turned X into a component and the token here is empty.
        // In "X Y=1" the token "Y" is left over, which makes two names ahead of the assignment.
        if (!tok.empty()) {
          ParseError("Incorrect assigment format", i);
          return true;
        }
        FFormat = cfSingleEquals;
        break;
      case cfDot: FFormat = cfDotEquals; break;
      case cfDotEquals:
      case cfSingleEquals:
        ParseError("Invalid secondary assignment found", i);
        return true;
      default:
        ParseError("Incorrect assigment format", i);
        return true;
      }
      const std::string value = Trim(std::string_view(line).substr(static_cast<size_t>(i + 1)));
      if (value.empty()) {
        ParseError("Value or Argument to assign expected", i);
        return true;
      }
      FAssignedValue = std::make_unique<TVariable>(value);
      boundary(i);
    } else if (stack.empty() && (c == ' ' || c == ',' || c == '.') &&
               !(c == '.' && numeric && !token(i).empty())) {
      const std::string tok = token(i);
      if (!tok.empty() && !inAssignment) {
        if (c == ' ') {
          if (singleOrSeparated) {
            if (current != nullptr) {
              addParameter(tok);
              FFormat = cfSeparated;
            } else
              partOfToken = true;
          } else if (FFormat == cfUnknown || FFormat == cfDot) {
            addComponent(tok);
            if (FFormat == cfUnknown)
              FFormat = cfSingle;
            else if (!restStartsWithAssignment(i)) {
              ParseError("Command is badly formatted", i + 1);
              return true;
            }
          }
        } else if (c == ',') {
          if (FFormat == cfUnknown) {
            addComponent(tok);
            FFormat = cfSingle;
          } else if (singleOrSeparated) {
            addParameter(tok);
            FFormat = cfSeparated;
          } else {
            ParseError("Command is badly formatted", i);
            return true;
          }
        } else { // full stop
          if (FFormat == cfUnknown || FFormat == cfDot) {
            // Rejects "A..B" and "A. B". A full stop at the very end gives '\0' here and is
            // accepted.
            const char next = i + 1 < n ? line[static_cast<size_t>(i + 1)] : '\0';
            if (next == '.' || next == ',' || next == ' ') {
              ParseError("Command is badly formatted", i + 1);
              return true;
            }
            addComponent(tok);
            FFormat = cfDot;
          } else
            partOfToken = true;
        }
      } else {
        if ((c == ' ' || c == ',') && FFormat == cfDot && i + 1 < n &&
            !restStartsWithAssignment(i)) {
          ParseError("Command is badly formatted", i + 1);
          return true;
        }
        // The separator follows a bracket group or opens the line, so it alone decides the format:
        // "Item(2).Name" becomes dotted here. For "Item(2) = 5" the format stays unknown, so that
        // the "=" can turn it into cfSingleEquals.
        if (FFormat == cfUnknown) {
          if (c == '.')
            FFormat = cfDot;
          else if (c == ',')
            FFormat = cfSeparated;
          else {
            const size_t next = line.find_first_not_of(' ', static_cast<size_t>(i + 1));
            if (next == std::string::npos || line[next] != '=')
              FFormat = cfSeparated;
          }
        }
      }
      if (!partOfToken)
        boundary(i);
    } else {
      partOfToken = true;
    }

    // The numeric flag keeps "1.5" and "-2.25" whole while "Box1.Length" splits.
    if (partOfToken && numeric && !(IsDigit(c) || c == '.' || (c == '-' && i == tokenStart)))
      numeric = false;
  }

  // The last token has no separator after it and is added here, except in an assignment, whose
  // value is already stored.
  const std::string tok = token(n);
  if (stack.empty() && !tok.empty() && !IsAssignmentFormat(FFormat)) {
    if (FFormat == cfUnknown || FFormat == cfDot) {
      addComponent(tok);
      if (FFormat == cfUnknown)
        FFormat = cfSingle;
    } else if (FFormat == cfSingle || FFormat == cfSeparated) {
      addParameter(tok);
      FFormat = cfSeparated;
    }
  }
  if (!stack.empty()) {
    if (IsBracket(stack.back()))
      ParseError(hulvane::Format("Closing Bracket \"%s\" expected", stack.back()), -1);
    else
      ParseError(hulvane::Format("Closing quote (%s) expected", stack.back()), -1);
    return true;
  }
  // Set last because a line is known to be separated only after its first parameter;
  // TCommandComponent::Match relies on it to leave the parameters to TCommand::Match.
  if (FFormat == cfSeparated && !FList.empty())
    FList.front()->SetParameterSyntax(asSeparated);
  return false;
}

// Replaces raw text by values, first in the parameters and then in the assigned value. Text that
// cannot be evaluated stays as it is, and a member error ends the line. Run it before matching by
// type, as the type letters compare the types stored here.
void TCommandInstance::Evaluate() {
  const auto requireProcessor = [this] {
    if (FProcessor == nullptr)
      throw Exception("TCommandInstance.Evaluate - Parser not assigned, cannot evaluate expression");
  };

  for (size_t c = 0; c < FList.size() && !FHasError; ++c) {
    // The class after NEW is a word, not a value: an entity named as the class ("Deck") must not
    // stand in for it. Its own parameters are evaluated when a class takes it.
    if (c == 0 && FFormat == cfSeparated && SameText(FList[c]->Name(), "NEW"))
      continue;
    TVariables& params = FList[c]->Parameters();
    for (int p = 0; p < params.Count() && !FHasError; ++p) {
      TVariable* param = params.GetVariable(p);
      if (param->VarType() != vtText)
        continue;
      // Asked for only when there is text to evaluate, so a line without any works with no
      // processor. It stands outside the try block so that its exception is not swallowed as a
      // failed parameter.
      requireProcessor();
      // A parameter whose evaluation fails, by an error value or by an exception (an operator
      // on its own such as the "-" of "Print a - b", an empty group), keeps its text for the
      // handlers: it never ends the line.
      std::unique_ptr<TVariable> value;
      try {
        value = FProcessor->Evaluate(param->StringValue());
      } catch (const Exception&) {
        continue;
      }
      // A member error becomes the error of the whole line, unlike other error values, which just
      // leave the parameter as text. Error empties FList, so the loops must not go on.
      if (value && value->IsMemberError()) {
        Error(value->ErrMess());
        return;
      }
      if (value && value->ErrMess().empty())
        param->Assign(*value);
    }
  }

  if (FHasError || !IsAssignmentFormat(FFormat) || !FAssignedValue || FAssignedValue->VarType() != vtText)
    return;
  const std::string text = FAssignedValue->StringValue();
  // "X = NEW Deck(2)" runs the right-hand side as a command of its own and assigns its result.
  // Upper-casing makes NEW match in any case, and the blank keeps a name such as "Newton" out.
  if (UpperCase(text).starts_with("NEW ")) {
    TCommandInstance sub(text, FProcessor);
    if (sub.HasError()) {
      Error(sub.ErrorMessage());
      return;
    }
    if (!sub.Processed())
      sub.Evaluate();
    if (!sub.HasError())
      TCommand::Evaluate(sub);
    if (sub.HasError())
      Error(sub.ErrorMessage());
    else if (sub.Processed() && sub.Result() != nullptr && FAssignedValue)
      FAssignedValue->Assign(*sub.Result());
    return;
  }
  requireProcessor();
  // Unlike for parameters, an exception from this evaluation is not caught and reaches the caller.
  const std::unique_ptr<TVariable> value = FProcessor->Evaluate(text);
  if (value && value->IsMemberError()) {
    Error(value->ErrMess());
    return;
  }
  if (value && value->ErrMess().empty() && FAssignedValue)
    FAssignedValue->Assign(*value);
}

// Returns a separate copy, so answers given to the query leave this command untouched. The format
// is set after Assign, which would overwrite it, and it is what allows
// Return(TCommandIdentifierQuery).
std::unique_ptr<TCommandInstance> TCommandInstance::IdentifierQuery() const {
  auto query = std::make_unique<TCommandInstance>(FProcessor);
  query->Assign(*this);
  query->FFormat = cfIdentifierQuery;
  return query;
}

void TCommandInstance::Assign(const TCommandInstance& ACommandInstance) {
  // Assigning to itself would retire the very list the loop below reads from.
  if (&ACommandInstance == this)
    return;
  FreeParts();
  FFormat = ACommandInstance.FFormat;
  for (const auto& source : ACommandInstance.FList) {
    // Components are built anew with this command as root and not shared, so their answers and
    // errors reach the copy. The processor and the identifier query are not taken over.
    auto c = std::make_unique<TCommandComponent>(this, Count());
    c->SetName(source->Name());
    c->Parameters().Assign(source->Parameters());
    c->SetParameterSyntax(source->ParameterSyntax());
    c->SetAlias(source->Alias());
    FList.push_back(std::move(c));
  }
  if (ACommandInstance.FResult) {
    FResult = std::make_unique<TVariable>();
    FResult->Assign(*ACommandInstance.FResult);
  }
  if (ACommandInstance.FAssignedValue) {
    FAssignedValue = std::make_unique<TVariable>();
    FAssignedValue->Assign(*ACommandInstance.FAssignedValue);
  }
  FErrorMessage = ACommandInstance.FErrorMessage;
  FHasError = ACommandInstance.FHasError;
  FCommand = ACommandInstance.FCommand;
  FProcessed = ACommandInstance.FProcessed;
}

// Gives one string per component and, for an assignment, a last one starting with "=".
// "Box1.Vertex(3)=2" yields "Box1", "Vertex(3)" and "=2".
void TCommandInstance::Enumerate(std::vector<std::string>& AStrings) const {
  AStrings.clear();
  for (const auto& c : FList) {
    std::string s = c->Name();
    const int n = c->Parameters().Count();
    if (n > 0) {
      const TCommandParameterSyntax syntax = c->ParameterSyntax();
      s += syntax == asSquareBrackets ? "[" : syntax == asSeparated ? " " : "(";
      for (int k = 0; k < n; ++k) {
        if (k > 0)
          s += syntax == asSeparated ? " " : ",";
        s += ParameterText(*c->Parameters().GetVariable(k), true);
      }
      if (syntax == asRoundBrackets)
        s += ")";
      else if (syntax == asSquareBrackets)
        s += "]";
    }
    AStrings.push_back(s);
  }
  if (IsAssignmentFormat(FFormat) && FAssignedValue)
    AStrings.push_back("=" + ParameterText(*FAssignedValue, true));
}

// ---------------------------------------------------------------------------------------------
// Answers

TVariable& TCommandInstance::ResultSlot() {
  if (!FResult)
    FResult = std::make_unique<TVariable>();
  return *FResult;
}

// Must follow ResultSlot(), since FResult is dereferenced unchecked. Marking the command processed
// is what stops further matching.
void TCommandInstance::Answered(void* AData) {
  FResult->SetData(AData);
  FProcessed = true;
}

// Finishes the command without a value; if nothing was returned before, Result() stays null.
void TCommandInstance::Return() { FProcessed = true; }

void TCommandInstance::Return(const std::string& AString, void* AData) {
  ResultSlot().SetStringValue(AString);
  Answered(AData);
}
void TCommandInstance::Return(int32_t AInteger, void* AData) {
  ResultSlot().SetIntValue(AInteger);
  Answered(AData);
}
void TCommandInstance::Return(double AFloat, void* AData) {
  ResultSlot().SetFloatValue(AFloat);
  Answered(AData);
}
void TCommandInstance::Return(bool ABoolean, void* AData) {
  ResultSlot().SetBoolValue(ABoolean);
  Answered(AData);
}
void TCommandInstance::Return(const TMVector& AVector, void* AData) {
  ResultSlot().SetVectorValue(AVector);
  Answered(AData);
}
void TCommandInstance::Return(const TMMatrix& AMatrix, void* AData) {
  ResultSlot().SetMatrixValue(AMatrix);
  Answered(AData);
}
void TCommandInstance::Return(const TAlias& AAlias, void* AData) {
  ResultSlot().SetAliasValue(AAlias);
  Answered(AData);
}
void TCommandInstance::Return(TObject* AInstance, void* AData) {
  ResultSlot().SetInstance(AInstance);
  Answered(AData);
}
void TCommandInstance::Return(const TVariantValue& AVariant, void* AData) {
  ResultSlot().SetAsVariant(AVariant);
  Answered(AData);
}
void TCommandInstance::Return(const TVariable& AVariable) {
  ResultSlot().Assign(AVariable);
  FProcessed = true;
}

void TCommandInstance::Return(TCommandIdentifierQuery AIdentifierQuery) {
  // Only a command made by IdentifierQuery() has this format; answering any other command this way
  // is a programming mistake, hence the exception.
  if (FFormat != cfIdentifierQuery)
    throw Exception("TCommandInstance.Return(TCommandIdentifierQuery - Not checking for identifiers");
  FIdentifierQuery = AIdentifierQuery;
  FProcessed = true;
}

// The latest message replaces an earlier one. Components, result and assigned value are retired,
// so Count() is 0 afterwards and anything needed from them has to be read before the call.
void TCommandInstance::Error(const std::string& AErrorMessage) {
  FErrorMessage = AErrorMessage;
  FHasError = true;
  FProcessed = true;
  FreeParts();
}

} // namespace hulvane
