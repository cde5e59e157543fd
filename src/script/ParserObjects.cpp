// Object access by name through the classes' run-time type information.
#include "script/ParserObjects.h"

#include "script/ParserText.h"

namespace hulvane {

using parsertext::SameText;

namespace {

// Bounds the chain of objects evaluated from objects (o[1][1]… on a list that holds itself).
constexpr int MaximumNesting = 64;
// Counts the guards alive at this moment, across every object evaluation in progress.
int Nesting = 0;

// Holds one nesting level for as long as it is in scope, so the level is given back on return and
// when an exception unwinds. If the constructor throws, nothing was added and the destructor does
// not run, which keeps the count balanced.
struct TNestingGuard {
  TNestingGuard() {
    // 64 guards can be alive together; the 65th throws.
    if (Nesting >= MaximumNesting)
      throw Exception("EvaluateInstance - objects nested too deeply");
    ++Nesting;
  }
  ~TNestingGuard() { --Nesting; }
  // A copy would lower the count twice for a single increment.
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;
};

// Converts the parameters in order for a getter, setter or invoker. VariableAsValue throws for a
// vector or matrix, so the member is then not called at all.
std::vector<TValue> Arguments(const TCommandComponent& AComponent) {
  const TVariables& parameters = AComponent.Parameters();
  std::vector<TValue> values;
  values.reserve(static_cast<size_t>(parameters.Count()));
  for (int i = 0; i < parameters.Count(); ++i)
    values.push_back(VariableAsValue(*parameters.GetVariable(i)));
  return values;
}

void ReturnValue(TCommand& ACommand, const TValue& AValue) {
  TVariable result;
  SetVariableAsValue(result, AValue);
  ACommand.Return(result);
}

// A member's value: the rest of a dotted command goes on into it, a lone object value is first
// offered to the modules that know it, anything else is the answer.
void EvaluateValue(const TValue& AValue, TCommand& ACommand) {
  if (ACommand.Count() >= 2) {
    // More components follow, and only an object has members to look them up in.
    if (AValue.Kind() != tkClass)
      throw Exception("EvaluateInstance - cannot go deeper");
    TObject* object = AValue.AsObject();
    if (object == nullptr)
      return; // nothing to ask: the line stays unanswered
    TNestingGuard guard;
    // The remaining command starts at the next component, which is itself the member name, hence
    // false. For A.B, the value of A is asked for B.
    ACommand.Evaluate(object, ACommand.GetComponent(1)->Command(), false);
    return;
  }
  if (AValue.Kind() == tkClass && AValue.AsObject() != nullptr) {
    TNestingGuard guard;
    // The component keeps its brackets here, so when List[2] names a plain property holding an
    // object, that object's default indexed property can take the index.
    ACommand.Evaluate(AValue.AsObject(), ACommand, true);
    if (ACommand.Processed())
      return;
  }
  // Reached by plain values, null objects and objects that no module answered for; the value
  // itself is the result.
  ReturnValue(ACommand, AValue);
}

// In an assignment only the last component is written; those before it are read on the way. A.B =
// 1 has two components when A is reached, so A is read, and one when B is reached, so B is not.
bool ReadsMember(const TCommand& ACommand) {
  return ACommand.Format() == cfDot || (ACommand.Format() == cfDotEquals && ACommand.Count() >= 2);
}

// Reads or writes a plain property. If neither branch applies, as when a read-only property is
// assigned, the command is left unanswered.
void EvaluateProperty(TObject& AInstance, const TPropertyInfo& AProperty, TCommand& ACommand) {
  if (AProperty.IsReadable() && ReadsMember(ACommand)) {
    EvaluateValue(AProperty.Getter(AInstance), ACommand);
  } else if (AProperty.IsWritable() && ACommand.Count() == 1 &&
             ACommand.Format() == cfDotEquals && ACommand.AssignedValue() != nullptr) {
    AProperty.Setter(AInstance, VariableAsValue(*ACommand.AssignedValue()));
    ACommand.Return();
  }
}

// Works like EvaluateProperty with indices, but also accepts the single formats, because obj[2]
// and obj[2] = 5 contain no dot. obj[2].Name = 5 has two components, so the element is read and
// the assignment goes on into it.
void EvaluateIndexedProperty(TObject& AInstance, const TIndexedPropertyInfo& AProperty,
                             const TCommandComponent& AComponent, TCommand& ACommand) {
  const std::vector<TValue> arguments = Arguments(AComponent);
  const TCommandFormat format = ACommand.Format();
  if (AProperty.IsReadable() && (format == cfSingle || ReadsMember(ACommand))) {
    EvaluateValue(AProperty.Getter(AInstance, arguments), ACommand);
  } else if (AProperty.IsWritable() && ACommand.Count() == 1 &&
             (format == cfDotEquals || format == cfSingleEquals) &&
             ACommand.AssignedValue() != nullptr) {
    AProperty.Setter(AInstance, arguments, VariableAsValue(*ACommand.AssignedValue()));
    ACommand.Return();
  }
}

void EvaluateMethod(TObject& AInstance, const TMethodInfo& AMethod,
                    const TCommandComponent& AComponent, TCommand& ACommand) {
  const bool function = AMethod.Kind == mkFunction || AMethod.Kind == mkClassFunction;
  // A function may also stand on the left of an assignment when a member follows, since its result
  // is read and the rest goes into that object. A procedure has no result to go into, so it needs
  // the plain dot format.
  if (!(ACommand.Format() == cfDot || (function && ReadsMember(ACommand))))
    return;
  // Converted only after the format check, so a rejected command neither converts arguments nor
  // calls anything.
  const std::vector<TValue> arguments = Arguments(AComponent);
  switch (AMethod.Kind) {
  case mkProcedure:
    AMethod.Invoker(&AInstance, arguments);
    ACommand.Return();
    break;
  case mkClassProcedure:
    // Class methods run without an object, so the invoker gets null instead of the instance.
    AMethod.Invoker(nullptr, arguments);
    ACommand.Return();
    break;
  case mkFunction:
    EvaluateValue(AMethod.Invoker(&AInstance, arguments), ACommand);
    break;
  case mkClassFunction:
    EvaluateValue(AMethod.Invoker(nullptr, arguments), ACommand);
    break;
  default:
    break;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Conversions

TValue VariableAsValue(const TVariable& AVariable) {
  switch (AVariable.VarType()) {
  case vtInteger: return TValue(AVariable.IntValue());
  case vtFloat: return TValue(AVariable.FloatValue());
  case vtString:
  case vtText: return TValue(AVariable.StringValue());
  case vtBoolean: return TValue(AVariable.BoolValue());
  // An alias passes on the object it refers to, not its name.
  case vtAlias: return TValue(AVariable.AliasValue().Instance);
  case vtInstance: return TValue(AVariable.Instance());
  case vtVector: throw Exception("TVariable.GetAsValue - not supported for Vector");
  case vtMatrix: throw Exception("TVariable.GetAsValue - not supported for Matrix");
  default: return {};
  }
}

void SetVariableAsValue(TVariable& AVariable, const TValue& AValue) {
  // Cleared first, so a value kind without a case below leaves the variable in its reset state
  // instead of keeping the old content.
  AVariable.Reset();
  switch (AValue.Kind()) {
  case tkInteger: AVariable.SetIntValue(static_cast<int32_t>(AValue.AsInt64())); break;
  case tkFloat: AVariable.SetFloatValue(AValue.AsFloat()); break;
  case tkString: AVariable.SetStringValue(AValue.AsString()); break;
  case tkBoolean: AVariable.SetBoolValue(AValue.AsBoolean()); break;
  case tkClass: AVariable.SetInstance(AValue.AsObject()); break;
  default: break;
  }
}

// Decides whether an argument can be passed, which is also how overloads are told apart. Kinds
// must agree without numeric conversion: an integer 2 does not fit a float parameter.
bool ParameterFits(const TParameterInfo& AParameter, const TVariable& AVariable) {
  switch (AParameter.Type.Kind) {
  case tkInteger:
  case tkInt64: return AVariable.VarType() == vtInteger;
  case tkFloat: return AVariable.VarType() == vtFloat;
  // Accepts every variable type, so among overloads of one name a string version listed first wins
  // over a more specific one after it.
  case tkString: return true;
  case tkClass: {
    // The class is compared by name, not ancestry: a descendant's object does not fit.
    const TObject* object = nullptr;
    if (AVariable.VarType() == vtInstance)
      object = AVariable.Instance();
    else if (AVariable.VarType() == vtAlias)
      object = AVariable.AliasValue().Instance;
    // A null object has no class name to compare and fits no class parameter.
    return object != nullptr && SameText(object->ClassName(), AParameter.Type.Name());
  }
  default: return false;
  }
}

// The counts must be equal, so there are no optional parameters; a member without parameters fits
// only a call without any.
bool ParametersFit(const std::vector<TParameterInfo>& AParameters, const TVariables& AVariables) {
  if (static_cast<int>(AParameters.size()) != AVariables.Count())
    return false;
  for (int i = 0; i < AVariables.Count(); ++i)
    if (!ParameterFits(AParameters[static_cast<size_t>(i)], *AVariables.GetVariable(i)))
      return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// TDefaultObjectParserModule

void TDefaultObjectParserModule::Evaluate(TObject* AInstance, TCommand& ACommand,
                                          bool ReEvaluateTarget) {
  if (AInstance == nullptr || ACommand.Processed())
    return;
  TCommandComponent* first = ACommand.First();
  if (first == nullptr)
    return;
  const TClassDescriptor& type = AInstance->ClassType();

  // obj[2]: the default indexed property whose indices fit.
  if (ReEvaluateTarget && first->ParameterSyntax() == asSquareBrackets) {
    // The first readable default property whose indices fit decides the outcome, and a non-public
    // one ends the search unanswered.
    for (const TIndexedPropertyInfo* p : ClassIndexedProperties(type))
      if (p->IsDefault && p->IsReadable() && ParametersFit(p->ReadParameters, first->Parameters())) {
        if (p->Visibility >= mvPublic)
          EvaluateIndexedProperty(*AInstance, *p, *first, ACommand);
        return;
      }
    // Brackets on the object never fall through to the member lookup below.
    return;
  }

  if (ACommand.Format() != cfDot && ACommand.Format() != cfDotEquals)
    return;
  // A command whose only component names the object itself has no member to look up: it is
  // an object value offered again to the modules of its class, and looking its name up as a
  // member here would call that member again without end.
  if (ReEvaluateTarget && ACommand.Count() < 2)
    return;
  // The flag tells where the member name stands: in obj.Size the first component is the object and
  // the second the member, while a command passed on by EvaluateValue already begins with the
  // member.
  TCommandComponent* member = ReEvaluateTarget ? ACommand.GetComponent(1) : first;
  // The helpers count components from the member onwards. For obj.Size = 3 the whole command has
  // two, but the one starting at Size has one, which is what lets EvaluateProperty write it.
  TCommand& command = ReEvaluateTarget ? static_cast<TCommand&>(member->Command()) : ACommand;
  const std::string& name = member->Name();

  // The first kind of member found by name decides, even when it is not public.
  if (const TPropertyInfo* p = FindProperty(type, name)) {
    if (p->Visibility >= mvPublic)
      EvaluateProperty(*AInstance, *p, command);
    return;
  }
  for (const TIndexedPropertyInfo* p : ClassIndexedProperties(type))
    if (SameText(p->Name, name) && ParametersFit(p->ReadParameters, member->Parameters())) {
      if (p->Visibility >= mvPublic)
        EvaluateIndexedProperty(*AInstance, *p, *member, command);
      // An indexed property whose indices do not fit is passed over, so an overload or a method of
      // the same name can still be found.
      return;
    }
  for (const TMethodInfo* m : ClassMethods(type))
    if (SameText(m->Name, name) && ParametersFit(m->Parameters, member->Parameters())) {
      if (m->Visibility >= mvPublic)
        EvaluateMethod(*AInstance, *m, *member, command);
      // Overloads are settled by the first method in list order whose parameters fit; later ones
      // are not compared for a better match.
      return;
    }
}

} // namespace hulvane
