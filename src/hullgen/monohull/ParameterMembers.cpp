/*
 * Offers each parameter's name, in list order, to the script command as a member and at the first
 * match either hands the assigned value to the caller's setter or returns the parameter's current
 * value.
 */
#include "hullgen/monohull/ParameterMembers.h"

#include <variant>

namespace hulvane {

bool EvaluateParameterMembers(TCommand& ACommand, TParameters& AList,
                              const std::function<bool(const TParameter&)>& AIsText,
                              const std::function<bool(const TParameter&)>& AIsReadOnly,
                              const std::function<void(const std::string&, const TParameterValue&)>& ASet) {
  for (int I = 0; I < AList.Count(); ++I) {
    TParameter* Parameter = AList.GetParameter(I);
    const std::string Name = Parameter->Name();
    const bool IsText = AIsText(*Parameter);
    const bool IsBool = Parameter->ParameterType() == ptBoolean;
    // The caller's text test goes first, so a parameter it takes is matched as a string even when
    // its type is boolean; whatever is neither counts as a number.
    const TVariableType Type = IsText ? vtString : IsBool ? vtBoolean : vtFloat;
    if (!ACommand.Match("*." + Name, Type, false)) continue;
    if (ACommand.IsAssignment()) {
      if (AIsReadOnly(*Parameter)) {
        ACommand.Error(Name + " is read-only");
        // True although nothing was set: the command did name a member, and the error is its
        // answer.
        return true;
      }
      TVariable* Value = ACommand.AssignedValue();
      if (IsText)
        ASet(Name, TParameterValue{Value->StringValue()});
      else if (IsBool)
        ASet(Name, TParameterValue{Value->BoolValue()});
      else
        ASet(Name, TParameterValue{Value->FloatValue()});
      ACommand.Return();
    } else {
      const TParameterValue V = Parameter->Value();
      if (const auto* S = std::get_if<std::string>(&V))
        ACommand.Return("\"" + *S + "\"");
      else if (const auto* B = std::get_if<bool>(&V))
        ACommand.Return(*B);
      else if (const auto* D = std::get_if<double>(&V))
        ACommand.Return(*D);
      else
        ACommand.Return();
    }
    return true;
  }
  return false;
}

} // namespace hulvane
