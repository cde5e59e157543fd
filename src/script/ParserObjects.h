#pragma once
// Object access by name: a script reads and writes the published properties of any object held
// in a variable, indexes it and calls its published methods (o.Name, o.Name = 2, o.Items[3].Length,
// o.Refresh, o[2]). Members come from the classes' run-time type information
// (foundation/RunTimeType.h); values cross as TValue.
#include "foundation/RunTimeType.h"
#include "script/Parser.h"

#include <vector>

namespace hulvane {

// The variable's value as a run-time-typed value: integers, floats, strings, text and Booleans
// as themselves, an alias as its object, an object as itself, anything else empty. A vector or a
// matrix raises "TVariable.GetAsValue - not supported for Vector" (or "... Matrix").
TValue VariableAsValue(const TVariable& AVariable);
// Types the variable by the value: integers, strings, floats, Booleans and objects; a 64-bit
// integer or an empty value leaves it unassigned.
void SetVariableAsValue(TVariable& AVariable, const TValue& AValue);

// Whether a variable may be passed for a declared parameter: an integer for an integer, a float
// (not an integer) for a float, anything for a string, and for a class an object or alias whose
// object's class has exactly that name.
bool ParameterFits(const TParameterInfo& AParameter, const TVariable& AVariable);
bool ParametersFit(const std::vector<TParameterInfo>& AParameters, const TVariables& AVariables);

// Asked for every object after the modules written for its class. A member that is not found,
// not public or does not fit leaves the command to later handlers.
class TDefaultObjectParserModule : public TClassParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TDefaultObjectParserModule",
                                              &TClassParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TClassParserModule::Evaluate;

  const TClassDescriptor* TargetClass() const override { return nullptr; }
  // Raises "EvaluateInstance - cannot go deeper" when a dotted command goes on after a member
  // whose value is no object; conversion errors and the members' own exceptions pass through.
  void Evaluate(TObject* AInstance, TCommand& ACommand, bool ReEvaluateTarget) override;
};

} // namespace hulvane
