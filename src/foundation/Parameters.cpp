/*
 * Keeps a list of named, optionally typed parameters that can be set from code, from "name=value"
 * text or from scripts. All three routes end in SetValue, which applies the read-only and numeric
 * checks. A parameter with poStored holds its value itself; any other one has its value read and
 * written through handlers on the owning list. The list owns its parameters and hands out plain
 * pointers to them.
 */
#include "foundation/Parameters.h"

#include "foundation/Exception.h"
#include "foundation/RunTimeType.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

std::string ParameterTypeName(TParameterType AType) {
  // Indexed by the numeric value of the type, so the order here must match TParameterType. Values
  // past ptEnumeration give an empty name.
  static const char* const Names[] = {"ptUntyped", "ptDecimal",  "ptInteger",
                                      "ptString",  "ptBoolean",  "ptEnumeration"};
  return AType <= ptEnumeration ? Names[AType] : std::string();
}

bool IsEmptyValue(const TParameterValue& V) { return std::holds_alternative<std::monostate>(V); }

bool IsNullValue(const TParameterValue& V) { return std::holds_alternative<TNullValue>(V); }

bool IsNumericValue(const TParameterValue& V) {
  return std::holds_alternative<bool>(V) || std::holds_alternative<int32_t>(V) ||
         std::holds_alternative<double>(V);
}

// ---------------------------------------------------------------------------------------------
// TParameter

TParameterValue TParameter::Value() const {
  if (HasOption(poStored))
    return FValue;
  // An unstored parameter without an owner reads as null, while one whose owner has no read
  // handler reads as a default-constructed value.
  if (FOwner == nullptr)
    return TNullValue{};
  TParameterValue value;
  if (FOwner->OnGetParameter())
    FOwner->OnGetParameter()(const_cast<TParameter*>(this), value);
  return value;
}

void TParameter::SetValue(const TParameterValue& AValue) {
  // Writes to a read-only parameter are dropped without an error, and no handler is called.
  if (HasOption(poReadonly))
    return;
  if (FParameterType == ptDecimal || FParameterType == ptInteger) {
    // A numeric text is accepted and kept as text.
    const auto* text = std::get_if<std::string>(&AValue);
    // Values are checked but not converted: a double given to a ptInteger parameter keeps its
    // fraction, and a boolean passes as numeric. Null and non-numeric text are ignored silently.
    if (!IsNumericValue(AValue) && !(text && IsNumberString(*text)))
      return;
  }
  if (HasOption(poStored)) {
    // Assigned before the change handler runs, so a handler that reads Value() sees the new value.
    // Stored parameters never reach OnSetParameter.
    FValue = AValue;
    if (FOwner && FOwner->OnChangeParameter())
      FOwner->OnChangeParameter()(this);
    return;
  }
  if (FOwner == nullptr)
    return;
  if (FOwner->OnSetParameter()) {
    TParameterValue copy = AValue;
    FOwner->OnSetParameter()(this, copy);
  }
  // Runs even when no set handler exists, and without comparing old and new values, so writing the
  // same value again also notifies.
  if (FOwner->OnChangeParameter())
    FOwner->OnChangeParameter()(this);
}

void TParameter::SetParameterType(TParameterType AType) {
  // A type can be given only once. Asking for ptUntyped afterwards does nothing, while any other
  // type throws, even the one already set.
  if (FParameterType != ptUntyped) {
    if (AType == ptUntyped)
      return;
    throw Exception(ClassName() +
                    ".SetParameterType - Cannot change parameter type if already assigned");
  }
  // The switch below replaces whatever value the untyped parameter held with the type's starting
  // value, writing FValue directly so that no handler runs. A stored "abc" becomes 0 when the type
  // is set to ptInteger.
  FParameterType = AType;
  switch (AType) {
  case ptDecimal:
    FValue = 0.0;
    break;
  case ptInteger:
    FValue = int32_t{0};
    break;
  case ptString:
    FValue = std::string();
    break;
  case ptBoolean:
    FValue = false;
    break;
  case ptEnumeration:
    FValue = int32_t{-1};
    break;
  default:
    throw Exception(ClassName() + ".SetParameterType is not implemented for " +
                    ParameterTypeName(AType));
  }
}

TParameterHints TParameter::Hints() const {
  TParameterHints hints = 0;
  if (FParameterType == ptEnumeration)
    hints |= ParameterHint(phEnumeration);
  if (HasOption(poReadonly))
    hints |= ParameterHint(phReadOnly);
  return hints;
}

void TParameter::Enumerate(std::vector<std::string>& AList) const {
  // Cleared first, so a parameter without enumerations yields an empty list and not the caller's
  // old entries.
  AList.clear();
  if (FEnumerations)
    AList = *FEnumerations;
}

bool TParameter::NameIs(std::string_view AText) const {
  return SameText(AText, FCaption) || SameText(AText, FName);
}

// ---------------------------------------------------------------------------------------------
// TParameters

TParameter* TParameters::GetParameter(int32_t Index) const {
  // A bad index throws here, whereas looking up an unknown name returns nullptr.
  if (Index < 0 || Index >= Count())
    throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)].get();
}

TParameter* TParameters::GetParameterByName(std::string_view AName) const {
  const int32_t i = IndexOf(AName);
  return i >= 0 ? FList[static_cast<size_t>(i)].get() : nullptr;
}

int32_t TParameters::IndexOf(const TParameter* AParameter) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].get() == AParameter)
      return static_cast<int32_t>(i);
  return -1;
}

// The first match wins, and NameIs accepts the caption as well as the name. If parameter 0 has the
// caption "Size" and parameter 1 the name "Size", the result is 0. Append does not reject such
// duplicates.
int32_t TParameters::IndexOf(std::string_view AName) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i]->NameIs(AName))
      return static_cast<int32_t>(i);
  return -1;
}

TParameter* TParameters::Append(const std::string& AName, const std::string& ACaption,
                                const std::string& AUnits, const std::string& ACategory,
                                TParameterType AType, TParameterOptions AOptions) {
  auto p = std::make_unique<TParameter>();
  p->FOwner = this;
  p->FName = AName;
  p->FCaption = ACaption;
  p->FUnits = AUnits;
  p->FCategory = ACategory;
  p->FParameterType = AType; // directly: no value is initialised
  p->FOptions = AOptions;
  FList.push_back(std::move(p));
  // The list owns the parameter through a unique_ptr, so the returned pointer stays valid when
  // later additions make the vector reallocate.
  return FList.back().get();
}

// Untyped and stored: it takes any kind of value until a type is set, and needs no handlers.
TParameter* TParameters::AddParameter(const std::string& AName, const std::string& ACaption) {
  return Append(AName, ACaption, "", "", ptUntyped, ParameterOption(poStored));
}

// With no options set, the value is not stored, so reads and writes depend on the owner's
// handlers.
TParameter* TParameters::AddParameter(const std::string& AName, const std::string& ACaption,
                                      const std::string& AUnits, const std::string& ACategory) {
  return Append(AName, ACaption, AUnits, ACategory, ptUntyped, 0);
}

TParameter* TParameters::AddParameter(const std::string& AName, const std::string& ACaption,
                                      const std::string& AUnits, const std::string& ACategory,
                                      TParameterType AType, TParameterOptions AOptions) {
  return Append(AName, ACaption, AUnits, ACategory, AType, AOptions);
}

TParameter* TParameters::AddParameter(const std::string& AName, const std::string& ACaption,
                                      const std::string& AUnits, const std::string& ACategory,
                                      const std::vector<std::string>& AEnumerations,
                                      TParameterOptions AOptions) {
  TParameter* p = Append(AName, ACaption, AUnits, ACategory, ptEnumeration, AOptions);
  // The names are copied, so later changes to the caller's vector do not reach the parameter.
  p->FEnumerations = std::make_unique<std::vector<std::string>>(AEnumerations);
  return p;
}

// The fifth argument selects the overload: a plain integer such as 2 means a decimal parameter
// with 2 places, while a TParameterType enumerator selects the overload taking a type.
TParameter* TParameters::AddParameter(const std::string& AName, const std::string& ACaption,
                                      const std::string& AUnits, const std::string& ACategory,
                                      int32_t ADecimalPlaces, TParameterOptions AOptions) {
  TParameter* p = Append(AName, ACaption, AUnits, ACategory, ptDecimal, AOptions);
  p->FDecimalPlaces = ADecimalPlaces;
  return p;
}

// Returns true on failure, that is when there is no '=' or no parameter of that name. False means
// only that the parameter was found: SetValue may still have ignored the value.
bool TParameters::SetParameter(const std::string& AText) {
  const size_t eq = AText.find('=');
  if (eq == std::string::npos)
    return true;
  TParameter* p = GetParameterByName(Trim(AText.substr(0, eq)));
  if (p == nullptr)
    return true;
  // Splitting at the first '=' lets the value contain more of them: "a=b=c" sets "a" to "b=c". The
  // value is passed as text whatever the parameter's type.
  p->SetValue(Trim(AText.substr(eq + 1)));
  return false;
}

// Stops at the first failing line and returns true, leaving the lines before it applied. With
// AIgnoreMissing, failing lines are skipped and the result is always false.
bool TParameters::SetParameters(const std::vector<std::string>& ALines, bool AIgnoreMissing) {
  for (const std::string& line : ALines)
    if (SetParameter(line) && !AIgnoreMissing)
      return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Script access

TValue TParameter::AsValue() const {
  // Value() is called once and its result kept, since for an unstored parameter each call runs the
  // owner's handler. Numeric text stays text for the script, and empty or null values become a
  // default TValue.
  const TParameterValue value = Value();
  if (const auto* text = std::get_if<std::string>(&value)) return TValue(*text);
  if (const auto* number = std::get_if<double>(&value)) return TValue(*number);
  if (const auto* integer = std::get_if<int32_t>(&value)) return TValue(*integer);
  if (const auto* boolean = std::get_if<bool>(&value)) return TValue(*boolean);
  return {};
}

void TParameter::SetAsValue(const TValue& AValue) {
  switch (AValue.Kind()) {
  case tkInteger: SetValue(static_cast<int32_t>(AValue.AsInt64())); break;
  // 64-bit integers go in as floating-point numbers, so a script that writes one to a stored
  // parameter reads back a float.
  case tkInt64:
  case tkFloat: SetValue(AValue.AsFloat()); break;
  case tkString: SetValue(AValue.AsString()); break;
  case tkBoolean: SetValue(AValue.AsBoolean()); break;
  case tkUnknown: SetValue(TParameterValue()); break;
  default: throw EInvalidCast("Invalid class typecast");
  }
}

const TClassMembers& TParameter::Published() {
  // Built on the first call and shared afterwards. Name is published without a setter, so scripts
  // can read it but not change it.
  static const TClassMembers Members =
      TPublish<TParameter>()
          .Property("Name", &TParameter::Name)
          .Property("Value", &TParameter::AsValue, &TParameter::SetAsValue)
          .Property("Units", &TParameter::Units, &TParameter::SetUnits)
          .Property("Caption", &TParameter::Caption, &TParameter::SetCaption)
          .Property("Category", &TParameter::Category, &TParameter::SetCategory)
          .Property("DecimalPlaces", &TParameter::DecimalPlaces, &TParameter::SetDecimalPlaces)
          .Members();
  return Members;
}

const TClassMembers& TParameters::Published() {
  using TAddStored = TParameter*(const std::string&, const std::string&);
  using TAddDecimal = TParameter*(const std::string&, const std::string&, const std::string&,
                                  const std::string&, int32_t, TParameterOptions);
  // Naming the signature as a template argument picks one AddParameter overload, as the bare
  // member name would be ambiguous. Two of the five overloads are published.
  static const TClassMembers Members =
      TPublish<TParameters>()
          .Property("Count", &TParameters::Count)
          .IndexedProperty("Parameters", &TParameters::GetParameter, nullptr, {"Index"}, true)
          .Method<TAddStored>("AddParameter", &TParameters::AddParameter, {"AName", "ACaption"})
          .Method<TAddDecimal>("AddParameter", &TParameters::AddParameter,
                               {"AName", "ACaption", "AUnit", "ACategory", "ADecimalPlaces",
                                "AOptions"})
          .Method("SetParameter", &TParameters::SetParameter, {"AStringParameter"})
          .Members();
  return Members;
}

} // namespace hulvane
