#pragma once
// The command language's core: parsed command lines and their patterns, typed variables, and the
// processor contract with the parser modules that answer commands.
//
// The road of a line: a processor parses it (TCommandInstance::Parse), pre-evaluates its text
// parameters (TCommandInstance::Evaluate), offers it to its modules in order (variables, built-in
// functions, object access), then to its handlers, then to its user-function handler. The first
// that answers (Return or Error) sets the command processed and the asking stops.
//
// Names in commands, patterns and variables compare without regard to case. User syntax and
// type errors are recorded on the command; only misuse by code raises exceptions.
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hulvane {

class IConsoleInterface;
class TCommand;
class TCommandComponent;
class TCommandInstance;
class TCommandShift;
class TVariable;
class TVariables;

// ---------------------------------------------------------------------------------------------
// Enumerations

enum TCommandFormat : uint8_t {
  cfUnknown,
  cfSingle,
  cfSeparated,
  cfDot,
  cfDotEquals,
  cfSingleEquals,
  cfIdentifierQuery
};

enum TCommandParameterSyntax : uint8_t { asNone, asRoundBrackets, asSquareBrackets, asSeparated };

enum TCommandIdentifierQuery : uint8_t {
  iqUnknown,
  iqVariable,
  iqFunction,
  iqObject,
  iqClass,
  iqConstant
};

enum TCommandMatchResult : uint8_t { cmNoMatch, cmMatchName, cmMatchAll };

enum TVariableType : uint8_t {
  vtUnAssigned,
  vtInteger,
  vtFloat,
  vtString,
  vtText,
  vtBoolean,
  vtVector,
  vtMatrix,
  vtAlias,
  vtInstance,
  vtError
};

// The display name of a type in messages and listings: "Integer", "Object", …
std::string VarTypeName(TVariableType AType);

// ---------------------------------------------------------------------------------------------
// Values exchanged with the rest of the program

// An object together with the module, list or document that owns it; commands reach the object
// through its module. Never owns either.
struct TAlias {
  TObject* Module = nullptr;
  TObject* Instance = nullptr;

  bool IsNull() const { return Module == nullptr && Instance == nullptr; }
  bool operator==(const TAlias&) const = default;
};

TAlias MakeAlias(TObject* AModule, TObject* AInstance);

// A loosely typed value as other parts of the program hand it over (settings, grid cells).
using TVariantValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

// Raised on type errors of variables ("Incompatible types Integer and Float").
class EVariable : public Exception {
public:
  using Exception::Exception;
};

// ---------------------------------------------------------------------------------------------
// The processor contract

// Evaluates expressions and offers commands to everything it knows.
class TCommandProcessor : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCommandProcessor", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Evaluates an expression text; the caller owns the result. A failure is carried in the
  // result's error text (ErrMess), never raised.
  virtual std::unique_ptr<TVariable> Evaluate(const std::string& AExpression) = 0;
  // Offers a plain command.
  virtual void Evaluate(TCommand& ACommand) = 0;
  // Offers a command aimed at an object. ReEvaluateTarget: the first component names the target
  // itself; otherwise the command starts at a member of it.
  virtual void Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) = 0;
};

// A processor with a source of lines (script and macro readers).
class TParser : public TCommandProcessor {
public:
  static constexpr TClassDescriptor ClassInfo{"TParser", &TCommandProcessor::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The next command of the source; owned by the parser.
  virtual TCommand* ReadCommand() = 0;
  virtual std::string ReadLine() = 0;
  // The source is exhausted or has failed.
  virtual bool EndProcessing() = 0;
};

// An object's procedure taking a command. Two handlers are the same when both the object and
// the procedure are the same.
class TCommandHandler {
public:
  TCommandHandler() = default;

  // TCommandHandler::Of<&TDocument::HandleCommand>(this)
  template <auto AMethod, class T>
  static TCommandHandler Of(T* AObject) {
    TCommandHandler handler;
    handler.FObject = AObject;
    handler.FCall = [](void* AObj, TCommand& ACommand) {
      (static_cast<T*>(AObj)->*AMethod)(ACommand);
    };
    return handler;
  }

  explicit operator bool() const { return FCall != nullptr; }
  bool operator==(const TCommandHandler&) const = default;
  void operator()(TCommand& ACommand) const {
    if (FCall)
      FCall(FObject, ACommand);
  }

private:
  void* FObject = nullptr;
  void (*FCall)(void*, TCommand&) = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Parser modules

// An object that is offered commands and either answers them or leaves them alone. A derived
// module that overrides one Evaluate overload brings the other in with
// `using TParserModule::Evaluate;`.
class TParserModule : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TParserModule", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Prepares for a new run.
  virtual void Initialise() {}
  // Offered a plain command.
  virtual void Evaluate(TCommand& ACommand) { (void)ACommand; }
  // Offered a command aimed at an object.
  virtual void Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) {
    (void)ATarget;
    (void)ACommand;
    (void)ReEvaluateTarget;
  }
  // Ends a run.
  virtual void Finalise() {}
};

// A module class: its descriptor and its virtual constructor.
struct TParserModuleClass {
  const TClassDescriptor* Class = nullptr;
  std::unique_ptr<TParserModule> (*Create)() = nullptr;

  bool operator==(const TParserModuleClass& AOther) const { return Class == AOther.Class; }
};

template <class T>
TParserModuleClass ParserModuleClass() {
  return {&T::ClassInfo, []() -> std::unique_ptr<TParserModule> { return std::make_unique<T>(); }};
}

// A module that answers commands aimed at objects of one class and its descendants.
class TClassParserModule : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TClassParserModule", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The class whose objects the module handles; none (nullptr) means any object.
  virtual const TClassDescriptor* TargetClass() const = 0;
};

// ---------------------------------------------------------------------------------------------
// Typed variables

// One value of one TVariableType: command parameters, assigned values, results, expression
// operands and script variables.
class TVariable : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TVariable", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TVariable() = default;
  // Typed from the text (numbers, vectors, strings, Booleans, else text).
  explicit TVariable(const std::string& AString);
  explicit TVariable(const char* AString);
  explicit TVariable(int32_t AValue);
  explicit TVariable(double AValue);
  explicit TVariable(bool AValue);
  explicit TVariable(const TMVector& AValue);
  explicit TVariable(const TMMatrix& AValue);
  explicit TVariable(const TAlias& AValue);
  explicit TVariable(TObject* AValue);
  explicit TVariable(const TVariantValue& AValue);
  TVariable(const TVariable&) = delete;
  TVariable& operator=(const TVariable&) = delete;

  TVariableType VarType() const { return FVarType; }
  const std::string& Name() const { return FName; }
  // A listed variable's list is told, so that its lookup by name follows the new name.
  void SetName(const std::string& AName);
  TVariables* VariableList() const { return FVariableList; }
  // The handler's attachment to a result; never read by the language.
  void* Data() const { return FData; }
  void SetData(void* AData) { FData = AData; }

  // Typed access: a read of another type raises EVariable "Incompatible types <wanted> and
  // <own>" (FloatValue also reads an integer); a write gives an unassigned variable its type.
  bool BoolValue() const;
  void SetBoolValue(bool AValue);
  int32_t IntValue() const;
  void SetIntValue(int32_t AValue);
  double FloatValue() const;
  void SetFloatValue(double AValue);
  std::string StringValue() const;
  void SetStringValue(const std::string& AValue);
  TMVector VectorValue() const;
  void SetVectorValue(const TMVector& AValue);
  TMMatrix MatrixValue() const;
  void SetMatrixValue(const TMMatrix& AValue);
  TAlias AliasValue() const;
  void SetAliasValue(const TAlias& AValue);
  TObject* Instance() const;
  void SetInstance(TObject* AValue);

  // The value as text; writing types the text (an assigned type is kept).
  std::string AsString() const;
  void SetAsString(const std::string& AValue);
  TVariantValue AsVariant() const;
  void SetAsVariant(const TVariantValue& AValue);
  std::string VarTypeAsString() const { return VarTypeName(FVarType); }
  // The error text of a failed evaluation; empty means success.
  const std::string& ErrMess() const { return FErrMess; }
  // Makes this an error variable holding the text.
  void SetError(const std::string& AMessage);
  // Makes this an error saying that a reference's owner exists but not the member asked of it.
  // Such an error fails the command that uses it, where another failed evaluation leaves its
  // text to the command ("Print a - b" prints "a - b"), so that a mistyped member is not taken
  // for text.
  void SetMemberError(const std::string& AMessage);
  bool IsMemberError() const { return FVarType == vtError && FMemberError; }

  // Copies type, value, error text and data; not the name or the owning list.
  void Assign(const TVariable& AVariable);
  // Copies the value of a variable of the same type, else raises EVariable.
  void AssignTypeCheck(const TVariable& AVariable);
  // Fixed-point text of a number with ADigits decimals; exponent notation when the integer part
  // has more than APrecision digits.
  std::string FloatToStrF(int APrecision, int ADigits) const;
  // Removes the variable from its list and frees it: the variable is gone afterwards.
  void Delete();
  // Unassigned, without name and error text.
  void Reset();
  // The variable as a command handler.
  void Evaluate(TCommand& ACommand);

private:
  friend class TVariables;
  void TypeFromText(const std::string& AText);
  [[noreturn]] void Incompatible(TVariableType AWanted) const;

  TVariables* FVariableList = nullptr;
  // Rank in the owning list: grows with the position, so that the list's name index keeps the
  // variables of one name in list order.
  int64_t FOrder = 0;
  std::string FName;
  std::string FErrMess;
  TVariableType FVarType = vtUnAssigned;
  bool FMemberError = false;
  bool FBoolValue = false;
  int32_t FIntValue = 0;
  double FFloatValue = 0;
  std::string FStringValue;
  TMVector FVectorValue;
  TMMatrix FMatrixValue{};
  TAlias FAliasValue;
  TObject* FInstance = nullptr;
  void* FData = nullptr;
};

// Answers "*.x", "*.y", "*.z" and "*.length" of a vector for ACommand (a command or the rest of
// one); assigns a coordinate for "*.x = v" unless AReadOnly. True only when it assigned.
bool EvaluateVectorMember(TMVector& AVector, TCommand& ACommand, bool AReadOnly);

// An owning, ordered list of variables; as a parser module it answers commands that name one of
// its variables, newest first.
class TVariables : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TVariables", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TParserModule::Evaluate;

  TVariables();
  TVariables(const TVariables&) = delete;
  TVariables& operator=(const TVariables&) = delete;
  ~TVariables() override;

  int Count() const { return static_cast<int>(FList.size()); }
  TVariable* GetVariable(int AIndex) const;
  // Copies AValue into the variable at AIndex.
  void SetVariable(int AIndex, const TVariable& AValue);
  // The first variable of that name (ignoring case), or nullptr.
  TVariable* GetVariableByName(std::string_view AName) const;
  void SetVariableByName(std::string_view AName, const TVariable& AValue);
  // The variable of that name and type, appended when absent; EVariable when it has another type.
  TVariable* CreateVariable(const std::string& AName, TVariableType AVarType);
  // Clears the list and appends a copy (value and name) of each variable of the other.
  void Assign(const TVariables& AVariableList);

  TVariable* Add(std::unique_ptr<TVariable> AVariable);
  TVariable* Add(std::unique_ptr<TVariable> AVariable, const std::string& AName);
  TVariable* Insert(int AIndex, std::unique_ptr<TVariable> AVariable);
  TVariable* Add(const std::string& AName, const std::string& AValue); // typed from text
  TVariable* Add(const std::string& AName, const char* AValue);
  TVariable* Add(const std::string& AName, int32_t AValue);
  TVariable* Add(const std::string& AName, double AValue);
  TVariable* Add(const std::string& AName, bool AValue);
  TVariable* Add(const std::string& AName, const TMVector& AValue);
  TVariable* Add(const std::string& AName, const TMMatrix& AValue);
  TVariable* Add(const std::string& AName, TObject* AValue);

  void Delete(TVariable* AVariable);
  void Delete(int AIndex);
  void Clear();
  bool Contains(std::string_view AName) const { return GetVariableByName(AName) != nullptr; }
  TVariable* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TVariable* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  // One line per variable, "name(Type)=value".
  void List(IConsoleInterface& AConsole) const;

  void Initialise() override { Clear(); }
  void Evaluate(TCommand& ACommand) override;

private:
  friend class TVariable;
  struct TNameIndex;

  void ListToProgramConsole() const;
  // The newest variable of that name ranked below ABelow (FOrder), or nullptr.
  TVariable* NewestNamedBelow(std::string_view AName, int64_t ABelow) const;
  // The variable's name is about to change to ANewName.
  void Renaming(TVariable& AVariable, const std::string& ANewName);
  void Unlisted(TVariable& AVariable);

  std::vector<std::unique_ptr<TVariable>> FList;
  // Variables by name (without regard to case), each name's in list order; built once the list
  // is long enough to make a scan slow, so that short lists (command parameters) stay light.
  std::unique_ptr<TNameIndex> FIndex;
};

// ---------------------------------------------------------------------------------------------
// Commands

// The abstract parsed command line: a TCommandInstance, or the rest of one seen from a component
// (TCommandShift).
class TCommand : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCommand", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The command that owns the components.
  virtual TCommand& Root() = 0;
  virtual int Count() const = 0;
  // Component by 0-based index; nullptr outside the command.
  virtual TCommandComponent* GetComponent(int AIndex) const = 0;
  virtual TCommandFormat Format() const = 0;
  // "A.B = value" or "A = value": the forms in which an entity member is written.
  bool IsAssignment() const { return Format() == cfDotEquals || Format() == cfSingleEquals; }
  virtual bool HasError() const = 0;
  virtual std::string ErrorMessage() const = 0;
  // The line as given to Parse.
  virtual std::string Command() const = 0;
  // The value after "=", or nullptr.
  virtual TVariable* AssignedValue() const = 0;
  // The answer, or nullptr.
  virtual TVariable* Result() const = 0;
  virtual bool Processed() const = 0;
  virtual TCommandProcessor* Processor() const = 0;
  virtual TCommandComponent* First() const = 0;
  virtual TCommandComponent* Last() const = 0;

  // Answers: each sets the command processed. AData is attached to the result.
  virtual void Return() = 0;
  virtual void Return(const std::string& AString, void* AData = nullptr) = 0;
  void Return(const char* AString, void* AData = nullptr) { Return(std::string(AString), AData); }
  virtual void Return(int32_t AInteger, void* AData = nullptr) = 0;
  virtual void Return(double AFloat, void* AData = nullptr) = 0;
  virtual void Return(bool ABoolean, void* AData = nullptr) = 0;
  virtual void Return(const TMVector& AVector, void* AData = nullptr) = 0;
  virtual void Return(const TMMatrix& AMatrix, void* AData = nullptr) = 0;
  virtual void Return(const TAlias& AAlias, void* AData = nullptr) = 0;
  virtual void Return(TObject* AInstance, void* AData = nullptr) = 0;
  virtual void Return(const TVariantValue& AVariant, void* AData = nullptr) = 0;
  // A copy of the variable's type, value, error text and data.
  virtual void Return(const TVariable& AVariable) = 0;
  virtual void Return(TCommandIdentifierQuery AIdentifierQuery) = 0;
  // Records an error: processed, and the components, result and assigned value are freed.
  virtual void Error(const std::string& AErrorMessage) = 0;

  template <typename A, typename... Args>
  void Error(std::string_view AFormat, const A& AArg, const Args&... AArgs) {
    Error(hulvane::Format(AFormat, AArg, AArgs...));
  }

  // The command rebuilt from its parts.
  std::string ParsedCommand() const;
  // Component names with "()" or "[]", joined by "." for dotted commands: used in messages.
  std::string Signature() const;

  // Pattern tests: "Sin(f)", "Objects[i].*", "Select *", "{a|b}.x" (see TCommandComponent).
  TCommandMatchResult Match(std::string_view ASpecification) const;
  // True on a full match; a type mismatch reports when AErrorOnNoMatch, as does an assignment
  // (the pattern is then read-only).
  bool Match(std::string_view ASpecification, bool AErrorOnNoMatch);
  // As above, but an assignment is accepted when its value has AssignmentType (an integer for a
  // float).
  bool Match(std::string_view ASpecification, TVariableType AssignmentType, bool AErrorOnNoMatch);
  // Recognises "NEW <command>" whose command matches ASpecification; ASubCommand receives it.
  bool MatchNew(std::string_view ASpecification, std::unique_ptr<TCommandInstance>& ASubCommand,
                bool AErrorOnNoMatch);
  // The first component holds an alias whose module is AModule.
  bool MatchAlias(const TObject* AModule) const;

  // AValue must be a number within [AMinValue, AMaxValue]; otherwise an error and false.
  bool RangeCheck(double AMinValue, double AMaxValue, const TVariable& AValue,
                  const std::string& AErrorMessage = {});
  bool RangeCheck(int32_t AMinValue, int32_t AMaxValue, const TVariable& AValue,
                  const std::string& AErrorMessage = {});

  // Hands a command to this command's processor unless it is processed.
  void Evaluate(TCommand& ACommand);
  void Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget);

  // Signature of the components 0..ALast.
  std::string SignatureUpTo(int ALast) const;
};

// One component of a command: a name with optional parameters.
class TCommandComponent : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCommandComponent", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCommandComponent(TCommand* ARoot, int AIndex);
  TCommandComponent(const TCommandComponent&) = delete;
  TCommandComponent& operator=(const TCommandComponent&) = delete;
  ~TCommandComponent() override;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& AName) { FName = AName; }
  int Index() const { return FIndex; }
  TVariables& Parameters() { return FParameters; }
  const TVariables& Parameters() const { return FParameters; }
  TCommandParameterSyntax ParameterSyntax() const { return FParameterSyntax; }
  void SetParameterSyntax(TCommandParameterSyntax ASyntax) { FParameterSyntax = ASyntax; }
  TCommand* Root() const { return FRoot; }
  // The rest of the command from this component on.
  TCommandShift& Command() { return *FCommand; }
  const TAlias& Alias() const { return FAlias; }
  void SetAlias(const TAlias& AAlias) { FAlias = AAlias; }
  bool HasAlias() const { return FAlias.Module != nullptr && FAlias.Instance != nullptr; }
  // Names up to this component, as in messages.
  std::string Signature() const;

  // "Name", "Name(fi)", "Name[i]", "*", "{x|y|z}": name and parameter types.
  TCommandMatchResult Match(std::string_view ASpecification) const;
  // The parameter at a 0-based index must be a number within the bounds; else an error on the
  // root command and false.
  bool RangeCheck(double AMinValue, double AMaxValue, int AParameterIndex,
                  const std::string& AErrorMessage = {});
  bool RangeCheck(int32_t AMinValue, int32_t AMaxValue, int AParameterIndex,
                  const std::string& AErrorMessage = {});

  // Answers passed to the root command.
  void Return(const std::string& AString, void* AData = nullptr);
  void Return(const char* AString, void* AData = nullptr) { Return(std::string(AString), AData); }
  void Return(int32_t AInteger, void* AData = nullptr);
  void Return(double AFloat, void* AData = nullptr);
  void Return(bool ABoolean, void* AData = nullptr);
  void Return(const TMVector& AVector, void* AData = nullptr);
  void Return(const TMMatrix& AMatrix, void* AData = nullptr);
  void Return(const TAlias& AAlias, void* AData = nullptr);
  void Return(TObject* AInstance, void* AData = nullptr);
  void Return(const TVariantValue& AVariant, void* AData = nullptr);
  void Return(const TVariable& AVariable);

private:
  std::string FName;
  int FIndex = 0;
  TVariables FParameters;
  TCommandParameterSyntax FParameterSyntax = asNone;
  TCommand* FRoot = nullptr;
  std::unique_ptr<TCommandShift> FCommand;
  TAlias FAlias;
};

// The rest of a command from one component on: indexes the root from that component; every
// other operation, answers included, goes to the root.
class TCommandShift : public TCommand {
public:
  static constexpr TClassDescriptor ClassInfo{"TCommandShift", &TCommand::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCommand::Error;
  using TCommand::Return;

  explicit TCommandShift(TCommandComponent* AComponent) : FComponent(AComponent) {}

  TCommand& Root() override;
  int Count() const override;
  TCommandComponent* GetComponent(int AIndex) const override;
  TCommandFormat Format() const override;
  bool HasError() const override;
  std::string ErrorMessage() const override;
  std::string Command() const override;
  TVariable* AssignedValue() const override;
  TVariable* Result() const override;
  bool Processed() const override;
  TCommandProcessor* Processor() const override;
  TCommandComponent* First() const override;
  TCommandComponent* Last() const override;

  void Return() override;
  void Return(const std::string& AString, void* AData = nullptr) override;
  void Return(int32_t AInteger, void* AData = nullptr) override;
  void Return(double AFloat, void* AData = nullptr) override;
  void Return(bool ABoolean, void* AData = nullptr) override;
  void Return(const TMVector& AVector, void* AData = nullptr) override;
  void Return(const TMMatrix& AMatrix, void* AData = nullptr) override;
  void Return(const TAlias& AAlias, void* AData = nullptr) override;
  void Return(TObject* AInstance, void* AData = nullptr) override;
  void Return(const TVariantValue& AVariant, void* AData = nullptr) override;
  void Return(const TVariable& AVariable) override;
  void Return(TCommandIdentifierQuery AIdentifierQuery) override;
  void Error(const std::string& AErrorMessage) override;

private:
  TCommand& RootOf() const;
  TCommandComponent* FComponent;
};

// A parsed command line with the slots in which a handler leaves its answer.
class TCommandInstance : public TCommand {
public:
  static constexpr TClassDescriptor ClassInfo{"TCommandInstance", &TCommand::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCommand::Error;
  using TCommand::Evaluate;
  using TCommand::Return;

  explicit TCommandInstance(TCommandProcessor* AProcessor = nullptr);
  TCommandInstance(const std::string& ACommandStr, TCommandProcessor* AProcessor);
  TCommandInstance(const TCommandInstance&) = delete;
  TCommandInstance& operator=(const TCommandInstance&) = delete;
  ~TCommandInstance() override;

  // Parses a line from a reset state; true when the line has a syntax error.
  bool Parse(const std::string& ACommandStr);
  // Pre-evaluation: text parameters and a text assigned value become values where they evaluate.
  void Evaluate();
  // A copy of this command that asks the modules what its name is; the caller owns it.
  std::unique_ptr<TCommandInstance> IdentifierQuery() const;
  void Assign(const TCommandInstance& ACommandInstance);
  void Reset();
  // The command for display, one line per component (and one for an assigned value).
  void Enumerate(std::vector<std::string>& AStrings) const;
  // The answer to an identifier query.
  TCommandIdentifierQuery IdentifierQueryAnswer() const { return FIdentifierQuery; }

  TCommand& Root() override { return *this; }
  int Count() const override { return static_cast<int>(FList.size()); }
  TCommandComponent* GetComponent(int AIndex) const override;
  TCommandFormat Format() const override { return FFormat; }
  bool HasError() const override { return FHasError; }
  std::string ErrorMessage() const override { return FErrorMessage; }
  std::string Command() const override { return FCommand; }
  TVariable* AssignedValue() const override { return FAssignedValue.get(); }
  TVariable* Result() const override { return FResult.get(); }
  bool Processed() const override { return FProcessed; }
  TCommandProcessor* Processor() const override { return FProcessor; }
  TCommandComponent* First() const override;
  TCommandComponent* Last() const override;

  void Return() override;
  void Return(const std::string& AString, void* AData = nullptr) override;
  void Return(int32_t AInteger, void* AData = nullptr) override;
  void Return(double AFloat, void* AData = nullptr) override;
  void Return(bool ABoolean, void* AData = nullptr) override;
  void Return(const TMVector& AVector, void* AData = nullptr) override;
  void Return(const TMMatrix& AMatrix, void* AData = nullptr) override;
  void Return(const TAlias& AAlias, void* AData = nullptr) override;
  void Return(TObject* AInstance, void* AData = nullptr) override;
  void Return(const TVariantValue& AVariant, void* AData = nullptr) override;
  void Return(const TVariable& AVariable) override;
  void Return(TCommandIdentifierQuery AIdentifierQuery) override;
  void Error(const std::string& AErrorMessage) override;

private:
  TVariable& ResultSlot();
  void Answered(void* AData);
  void FreeParts();
  void ParseError(const std::string& AMessage, int APosition);

  // Components taken away by Error stay alive until the next Parse or Reset: a handler may still
  // hold one of them (or its shifted view) when it records the error.
  std::vector<std::unique_ptr<TCommandComponent>> FRetired;
  std::vector<std::unique_ptr<TVariable>> FRetiredValues;

  std::vector<std::unique_ptr<TCommandComponent>> FList;
  TCommandProcessor* FProcessor = nullptr;
  std::string FCommand;
  TCommandFormat FFormat = cfUnknown;
  bool FHasError = false;
  bool FProcessed = false;
  std::string FErrorMessage;
  std::unique_ptr<TVariable> FResult;
  std::unique_ptr<TVariable> FAssignedValue;
  TCommandIdentifierQuery FIdentifierQuery = iqUnknown;
};

// ---------------------------------------------------------------------------------------------
// Module collections and the program registry

// Modules asked in list order.
class TParserStaticModules : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TParserStaticModules", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TParserModule::Evaluate;

  int Count() const { return static_cast<int>(FList.size()); }
  TParserModule* Module(int AIndex) const { return FList.at(static_cast<size_t>(AIndex)).get(); }
  // Creates an instance of the class and appends it.
  TParserModule* Add(const TParserModuleClass& AParserModuleClass);
  // Some module is of that class or a descendant.
  bool Contains(const TParserModuleClass& AParserModuleClass) const;

  void Initialise() override;
  void Evaluate(TCommand& ACommand) override;
  void Finalise() override;

private:
  std::vector<std::unique_ptr<TParserModule>> FList;
};

// Class modules, asked from the last to the first; more specific target classes are asked
// before their ancestors, and a module without target class last.
class TParserClassModules : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TParserClassModules", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TParserModule::Evaluate;

  int Count() const { return static_cast<int>(FList.size()); }
  TClassParserModule* Module(int AIndex) const {
    return FList.at(static_cast<size_t>(AIndex)).get();
  }
  // Creates an instance of the class (a TClassParserModule) and inserts it by its target class.
  TClassParserModule* Add(const TParserModuleClass& AParserModuleClass);
  bool Contains(const TParserModuleClass& AParserModuleClass) const;

  void Initialise() override;
  void Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) override;
  void Finalise() override;

private:
  std::vector<std::unique_ptr<TClassParserModule>> FList;
};

class TParserModuleRegistry;

// A processor's modules and handlers in their asking order.
class TParserModules : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TParserModules", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  void Include(const TCommandHandler& ACommandHandler);
  void Include(const TParserModuleClass& AParserModuleClass);
  void Include(const TParserModuleRegistry& AParserModuleRegistry);

  TParserStaticModules& StaticModules() { return FStaticModules; }
  TParserClassModules& ClassModules() { return FClassModules; }
  const std::vector<TCommandHandler>& Handlers() const { return FHandlers; }
  // The variables module, found by Initialise; nullptr before.
  TVariables* Variables() const { return FVariables; }

  void Initialise() override;
  // Static modules in order, then the handlers, until the command is processed.
  void Evaluate(TCommand& ACommand) override;
  // Class modules whose target class fits the target, until the command is processed.
  void Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) override;
  void Finalise() override;

private:
  TParserStaticModules FStaticModules;
  TParserClassModules FClassModules;
  std::vector<TCommandHandler> FHandlers;
  TVariables* FVariables = nullptr;
};

// Module classes and handlers from which every new processor takes its modules.
class TParserModuleRegistry : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TParserModuleRegistry", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  void Register(const TParserModuleClass& AModuleClass);
  void Register(const TCommandHandler& AHandler);
  void Clear();
  const std::vector<TParserModuleClass>& Modules() const { return FModules; }
  const std::vector<TCommandHandler>& Handlers() const { return FHandlers; }

private:
  std::vector<TParserModuleClass> FModules;
  std::vector<TCommandHandler> FHandlers;
};

// The program's registry: the variables, the built-in functions and the object module, in
// this order; no handlers.
TParserModuleRegistry& ParserModuleRegistry();

} // namespace hulvane
