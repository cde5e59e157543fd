#pragma once
// Script access to the members of an entity's parameter list by name: "E.Name" reads the value,
// "E.Name = value" sets it through the entity's setter (text, switch or number by the parameter's
// kind); a read-only parameter refuses the assignment.
#include <functional>
#include <string>

#include "foundation/Parameters.h"
#include "script/Parser.h"

namespace hulvane {

// True when the command named a parameter of the list (answered, set or refused).
bool EvaluateParameterMembers(TCommand& ACommand, TParameters& AList,
                              const std::function<bool(const TParameter&)>& AIsText,
                              const std::function<bool(const TParameter&)>& AIsReadOnly,
                              const std::function<void(const std::string&, const TParameterValue&)>& ASet);

} // namespace hulvane
