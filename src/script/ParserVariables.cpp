// Typed variables and the variable list as a parser module.
#include "script/Parser.h"

#include "script/ParserText.h"

#include "foundation/ZtWinTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace hulvane {

using parsertext::CommaField;
using parsertext::ParseNumber;
using parsertext::SameText;

namespace parsertext {

// Writes AValue only on success, so a caller's variable keeps its content when the text is
// refused. Used both to type plain text and to read the fields of a vector.
bool ParseNumber(std::string_view AText, double& AValue) {
  // A typed number: the user's decimal separator counts as a point.
  std::string text = Trim(AText);
  // Must come before the character check and from_chars, which both know only the point as
  // separator.
  NormaliseDecimalSeparator(text);
  std::string_view s = text;
  // from_chars takes a leading minus but no leading plus, so "+5" would be refused without this
  // step.
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  if (s.empty())
    return false;
  // Only digits, one sign, a point and an exponent: from_chars would also take "inf" and "nan".
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end pointer must reach the end of the text: "1-2" passes the character check, but the
  // conversion stops after "1" and the text is refused. A number too large for a double, such as
  // "1e999", comes back with an error code.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
    return false;
  AValue = value;
  return true;
}

// Walks from comma to comma without copying and trims only the field it returns. An N below 1
// gives the first field. For "1,2" and N = 3 the second round finds no further comma and stops at
// "2", which is how a short vector repeats its last number.
std::string CommaField(std::string_view AText, int N) {
  std::string_view rest = AText;
  std::string_view field = rest;
  for (int i = 1;; ++i) {
    const size_t comma = rest.find(',');
    // With no comma left, the length is npos and substr takes the whole rest.
    field = rest.substr(0, comma);
    if (i >= N || comma == std::string_view::npos)
      break;
    rest = rest.substr(comma + 1);
  }
  return Trim(field);
}

} // namespace parsertext

namespace {

// [x,y,z], [x,y] (z repeats y), [x] (all three x): three numbers, else no vector.
bool ParseVectorText(const std::string& AText, TMVector& AVector) {
  // The size is tested first because front and back must not be called on an empty string, and the
  // length taken below would wrap around.
  if (AText.size() < 2 || AText.front() != '[' || AText.back() != ']')
    return false;
  const std::string_view inner = std::string_view(AText).substr(1, AText.size() - 2);
  double v[3];
  // The commas are split off before the numbers are read, so inside brackets a comma separates
  // fields even where it is the user's decimal separator. "[]" leaves an empty field, which is no
  // number, and so gives no vector.
  for (int i = 0; i < 3; ++i)
    if (!ParseNumber(CommaField(inner, i + 1), v[i]))
      return false;
  // Reached only when all three numbers were read; a failed parse leaves AVector untouched.
  AVector = {v[0], v[1], v[2]};
  return true;
}

// The text of an object is its class name behind an arrow, not its content; two objects of one
// class read the same.
std::string ObjectText(const TObject* AObject) {
  return AObject ? "->" + AObject->ClassName() : std::string("null");
}

} // namespace

std::string VarTypeName(TVariableType AType) {
  switch (AType) {
  case vtUnAssigned: return "Unassigned";
  case vtInteger: return "Integer";
  case vtFloat: return "Float";
  case vtString: return "String";
  case vtText: return "Text";
  case vtBoolean: return "Boolean";
  case vtVector: return "Vector";
  case vtMatrix: return "Matrix";
  case vtAlias: return "Alias";
  case vtInstance: return "Object";
  case vtError: return "Error";
  }
  // Reached only by a value outside the enumeration.
  return "Unknown";
}

TAlias MakeAlias(TObject* AModule, TObject* AInstance) { return TAlias{AModule, AInstance}; }

// ---------------------------------------------------------------------------------------------
// TVariable

TVariable::TVariable(const std::string& AString) { TypeFromText(AString); }
// A null pointer counts as empty text. Without this constructor a string literal would pick the
// Boolean one, since a pointer converts to bool before it converts to std::string.
TVariable::TVariable(const char* AString) { TypeFromText(AString ? AString : ""); }
TVariable::TVariable(int32_t AValue) { SetIntValue(AValue); }
TVariable::TVariable(double AValue) { SetFloatValue(AValue); }
TVariable::TVariable(bool AValue) { SetBoolValue(AValue); }
TVariable::TVariable(const TMVector& AValue) { SetVectorValue(AValue); }
TVariable::TVariable(const TMMatrix& AValue) { SetMatrixValue(AValue); }
TVariable::TVariable(const TAlias& AValue) { SetAliasValue(AValue); }
TVariable::TVariable(TObject* AValue) { SetInstance(AValue); }
TVariable::TVariable(const TVariantValue& AValue) { SetAsVariant(AValue); }

// Does not return: the getters and setters rely on the exception to stop them before they touch a
// value of the wrong type. The wanted type is named first, the variable's own second.
void TVariable::Incompatible(TVariableType AWanted) const {
  throw EVariable("Incompatible types " + VarTypeName(AWanted) + " and " + VarTypeName(FVarType));
}

// Gives an unassigned variable both type and value from the text; a variable that has a type keeps
// it and only takes the text in. The order of the tests decides: number, bracketed vector, quoted
// string, Boolean, and plain text for the rest.
void TVariable::TypeFromText(const std::string& AText) {
  double number = 0;
  const bool numeric = ParseNumber(AText, number);
  switch (FVarType) {
  case vtUnAssigned:
    break;
  case vtInteger:
    if (numeric && AText.find('.') == std::string::npos) {
      const std::string text = parsertext::Trim(AText);
      std::string_view digits = text;
      if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
      // Parsed again as an integer instead of being cast from the double, so that a value beyond
      // 32 bits raises an error: "3000000000" is numeric but does not fit. "1e3" is refused too,
      // as the integer conversion stops at the "e".
      int32_t value = 0;
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (ec != std::errc() || end != digits.data() + digits.size())
        throw EVariable("'" + AText + "' is not a valid integer value");
      FIntValue = value;
    } else
      FStringValue = AText;
    return;
  case vtFloat:
    if (numeric)
      FFloatValue = number;
    else
      FStringValue = AText;
    return;
  default:
    FStringValue = AText;
    return;
  }

  int32_t integer = 0;
  TMVector vector;
  if (numeric) {
    if (IsExactInteger(number, integer)) {
      FVarType = vtInteger;
      FIntValue = integer;
    } else {
      FVarType = vtFloat;
      FFloatValue = number;
    }
  } else if (!AText.empty() && AText.front() == '[' && AText.back() == ']') {
    // "[1,2]" becomes the vector (1,2,2), while "[a]" stays text with its brackets.
    if (ParseVectorText(AText, vector)) {
      FVarType = vtVector;
      FVectorValue = vector;
    } else {
      FVarType = vtText;
      FStringValue = AText;
    }
  } else if (AText.size() >= 2 && AText.front() == '"' && AText.back() == '"' &&
             AText.find('"', 1) == AText.size() - 1) {
    // The only closing quote must be the last character, so "a" + "b" typed as one text is not
    // taken for a single string. The quotes are dropped; a pair with nothing between gives an
    // empty String.
    FVarType = vtString;
    FStringValue = AText.substr(1, AText.size() - 2);
  } else if (SameText(AText, "TRUE") || SameText(AText, "FALSE")) {
    FVarType = vtBoolean;
    FBoolValue = SameText(AText, "TRUE");
  } else {
    FVarType = vtText;
    FStringValue = AText;
  }
}

// Strict like most getters here: no conversion from a number or from the text TRUE. Use AsString
// where any type will do.
bool TVariable::BoolValue() const {
  if (FVarType != vtBoolean)
    Incompatible(vtBoolean);
  return FBoolValue;
}

// The pattern of the typed setters: an unassigned variable takes on the type, one of the same type
// takes the value, and another type raises. The type is thus fixed by the first value until Reset,
// Assign, SetAsVariant or an error changes it.
void TVariable::SetBoolValue(bool AValue) {
  if (FVarType != vtUnAssigned && FVarType != vtBoolean)
    Incompatible(vtBoolean);
  FVarType = vtBoolean;
  FBoolValue = AValue;
}

int32_t TVariable::IntValue() const {
  if (FVarType != vtInteger)
    Incompatible(vtInteger);
  return FIntValue;
}

void TVariable::SetIntValue(int32_t AValue) {
  // A Float variable stays Float and takes the integer as its number; 3 is stored as 3.0. This is
  // why SetFloatValue needs no such case for itself, and the reverse, a float into an Integer
  // variable, raises.
  if (FVarType == vtFloat) {
    FFloatValue = AValue;
    return;
  }
  if (FVarType != vtUnAssigned && FVarType != vtInteger)
    Incompatible(vtInteger);
  FVarType = vtInteger;
  FIntValue = AValue;
}

double TVariable::FloatValue() const {
  // Integers widen on reading, so callers that need a number can use this getter for both numeric
  // types.
  if (FVarType == vtInteger)
    return FIntValue;
  if (FVarType != vtFloat)
    Incompatible(vtFloat);
  return FFloatValue;
}

void TVariable::SetFloatValue(double AValue) {
  if (FVarType != vtUnAssigned && FVarType != vtFloat)
    Incompatible(vtFloat);
  FVarType = vtFloat;
  FFloatValue = AValue;
}

std::string TVariable::StringValue() const { return AsString(); }

// Stores the characters as they are, without looking for a number or a vector: an unassigned
// variable given "12" becomes a String, whereas SetAsString would examine the text. A Text
// variable stays Text.
void TVariable::SetStringValue(const std::string& AValue) {
  if (FVarType != vtUnAssigned && FVarType != vtString && FVarType != vtText)
    Incompatible(vtString);
  if (FVarType == vtUnAssigned)
    FVarType = vtString;
  FStringValue = AValue;
}

// Returns a copy; changing it does not reach the variable, which needs SetVectorValue for that.
TMVector TVariable::VectorValue() const {
  if (FVarType != vtVector)
    Incompatible(vtVector);
  return FVectorValue;
}

void TVariable::SetVectorValue(const TMVector& AValue) {
  if (FVarType != vtUnAssigned && FVarType != vtVector)
    Incompatible(vtVector);
  FVarType = vtVector;
  FVectorValue = AValue;
}

TMMatrix TVariable::MatrixValue() const {
  if (FVarType != vtMatrix)
    Incompatible(vtMatrix);
  return FMatrixValue;
}

void TVariable::SetMatrixValue(const TMMatrix& AValue) {
  if (FVarType != vtUnAssigned && FVarType != vtMatrix)
    Incompatible(vtMatrix);
  FVarType = vtMatrix;
  FMatrixValue = AValue;
}

TAlias TVariable::AliasValue() const {
  if (FVarType != vtAlias)
    Incompatible(vtAlias);
  return FAliasValue;
}

void TVariable::SetAliasValue(const TAlias& AValue) {
  if (FVarType != vtUnAssigned && FVarType != vtAlias)
    Incompatible(vtAlias);
  FVarType = vtAlias;
  FAliasValue = AValue;
}

TObject* TVariable::Instance() const {
  if (FVarType != vtInstance)
    Incompatible(vtInstance);
  return FInstance;
}

void TVariable::SetInstance(TObject* AValue) {
  if (FVarType != vtUnAssigned && FVarType != vtInstance)
    Incompatible(vtInstance);
  FVarType = vtInstance;
  FInstance = AValue;
}

// The readable form of the value, for messages and for callers that accept any type. Vectors are
// written in the bracket form that TypeFromText reads, but %g keeps six significant digits, so
// 1.23456789 comes back as 1.23457.
std::string TVariable::AsString() const {
  switch (FVarType) {
  case vtInteger:
    return std::to_string(FIntValue);
  case vtFloat:
    return FloatToStr(FFloatValue);
  case vtBoolean:
    return FBoolValue ? "TRUE" : "FALSE";
  case vtVector:
    return Format("[%g,%g,%g]", FVectorValue.X, FVectorValue.Y, FVectorValue.Z);
  case vtMatrix: {
    // Group k holds the elements k, k+4, k+8 and k+12 of the row-ordered matrix.
    std::string groups[4];
    for (int k = 0; k < 4; ++k)
      groups[k] = Format("[%g,%g,%g,%g]", FMatrixValue[k], FMatrixValue[k + 4],
                         FMatrixValue[k + 8], FMatrixValue[k + 12]);
    return Format("[%s, %s, %s, %s]", groups[0], groups[1], groups[2], groups[3]);
  }
  case vtAlias:
    return FAliasValue.IsNull() ? std::string("null") : ObjectText(FAliasValue.Instance);
  case vtInstance:
    return ObjectText(FInstance);
  default:
    return FStringValue;
  }
}

void TVariable::SetAsString(const std::string& AValue) { TypeFromText(AValue); }

// Integers widen to 64 bits, and vectors and aliases cross as their text. Unassigned variables,
// objects and errors give the empty variant, while a matrix raises.
TVariantValue TVariable::AsVariant() const {
  switch (FVarType) {
  case vtInteger: return static_cast<int64_t>(FIntValue);
  case vtFloat: return FFloatValue;
  case vtString:
  case vtText: return FStringValue;
  case vtBoolean: return FBoolValue;
  case vtVector:
  case vtAlias: return AsString();
  case vtMatrix: throw Exception("TVariable.GetAsVariant - not supported");
  default: return std::monostate();
  }
}

// Unlike the typed setters this drops the old type first, so it never fails on a type already set.
// An empty variant leaves the variable unassigned.
void TVariable::SetAsVariant(const TVariantValue& AValue) {
  FVarType = vtUnAssigned;
  if (const double* d = std::get_if<double>(&AValue)) {
    FVarType = vtFloat;
    FFloatValue = *d;
  } else if (const std::string* s = std::get_if<std::string>(&AValue)) {
    TMVector vector;
    // Only the vector form is recognised in a string, matching what AsVariant writes for a vector.
    // The string "12" stays a String and is not turned into a number.
    if (ParseVectorText(*s, vector)) {
      FVarType = vtVector;
      FVectorValue = vector;
    } else {
      FVarType = vtString;
      FStringValue = *s;
    }
  } else if (const int64_t* i = std::get_if<int64_t>(&AValue)) {
    // A 64-bit integer beyond the 32-bit range keeps its value as a float.
    if (*i >= std::numeric_limits<int32_t>::min() && *i <= std::numeric_limits<int32_t>::max()) {
      FVarType = vtInteger;
      FIntValue = static_cast<int32_t>(*i);
    } else {
      FVarType = vtFloat;
      FFloatValue = static_cast<double>(*i);
    }
  } else if (const bool* b = std::get_if<bool>(&AValue)) {
    FVarType = vtBoolean;
    FBoolValue = *b;
  }
}

// Overrides whatever type the variable had, without a type check, so an error can be stored in any
// variable.
void TVariable::SetError(const std::string& AMessage) {
  FVarType = vtError;
  FErrMess = AMessage;
  FMemberError = false;
}

void TVariable::SetMemberError(const std::string& AMessage) {
  SetError(AMessage);
  // Set after SetError, which clears this flag.
  FMemberError = true;
}

// Copies type and value but not the name, the owning list or the rank. A listed variable therefore
// keeps its place in the list and in the name index, and no refiling is needed. Aliases and
// objects are copied as references, not as new objects.
void TVariable::Assign(const TVariable& AVariable) {
  if (&AVariable == this)
    return;
  FVarType = AVariable.FVarType;
  FData = AVariable.FData;
  FErrMess = AVariable.FErrMess;
  FMemberError = AVariable.FMemberError;
  FBoolValue = AVariable.FBoolValue;
  FIntValue = AVariable.FIntValue;
  FFloatValue = AVariable.FFloatValue;
  FStringValue = AVariable.FStringValue;
  FVectorValue = AVariable.FVectorValue;
  FMatrixValue = AVariable.FMatrixValue;
  FAliasValue = AVariable.FAliasValue;
  FInstance = AVariable.FInstance;
}

void TVariable::AssignTypeCheck(const TVariable& AVariable) {
  if (AVariable.FVarType != FVarType)
    throw EVariable("Incompatible types " + VarTypeName(FVarType) + " and " +
                    VarTypeName(AVariable.FVarType));
  const TVariableType type = FVarType;
  // Assign overwrites FData with the other variable's pointer, so this variable's own is kept
  // aside and put back afterwards.
  void* data = FData;
  Assign(AVariable);
  FVarType = type;
  FData = data;
}

std::string TVariable::FloatToStrF(int APrecision, int ADigits) const {
  if (FVarType != vtInteger && FVarType != vtFloat)
    throw EVariable("Cannot format a string variable");
  const double value = FloatValue();
  // Clamped before use, so odd arguments are brought into range and do not raise.
  APrecision = std::clamp(APrecision, 1, 18);
  ADigits = std::clamp(ADigits, 0, 18);
  // More integer digits than the precision holds: exponent notation, as fixed formatting does.
  if (value != 0 && std::isfinite(value) && std::floor(std::log10(std::fabs(value))) + 1 > APrecision)
    return Format("%.*e", APrecision, value);
  return FloatToStrFixed(value, ADigits);
}

// The list owns and frees its variables, so after this call on a listed variable the object no
// longer exists and the caller must not touch a member. An unlisted variable is left alone.
void TVariable::Delete() {
  // Only a listed variable has an owner that can free it.
  if (FVariableList)
    FVariableList->Delete(this);
}

void TVariable::SetName(const std::string& AName) {
  if (FVariableList)
    FVariableList->Renaming(*this, AName);
  // Changed only after Renaming, which looks the variable up in the index under the old name still
  // held here.
  FName = AName;
}

void TVariable::Reset() {
  FVarType = vtUnAssigned;
  // Goes through SetName so that the index files the variable under the empty name; clearing FName
  // directly would leave it listed under the old one.
  SetName({});
  FErrMess.clear();
}

// Returns true only when a component was written, so that a caller working on a copy can tell
// whether to store the vector back. Reading, an error and a refused write give false.
bool EvaluateVectorMember(TMVector& AVector, TCommand& ACommand, bool AReadOnly) {
  static constexpr const char* members[] = {"*.x", "*.y", "*.z"};
  // Everything but a dotted assignment is a read. Length can be read but has no counterpart among
  // the assignments below, since it is computed from the components.
  if (ACommand.Format() != cfDotEquals) {
    for (int i = 0; i < 3; ++i)
      if (ACommand.Match(members[i]) == cmMatchAll) {
        ACommand.Return(i == 0 ? AVector.X : i == 1 ? AVector.Y : AVector.Z);
        return false;
      }
    if (ACommand.Match("*.length") == cmMatchAll) {
      ACommand.Return(AVector.Length());
      return false;
    }
    ACommand.Error("Invalid parameter or assignment");
    return false;
  }
  if (AReadOnly) {
    ACommand.Error("Invalid parameter or assignment");
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    if (ACommand.Match(members[i], vtFloat, true)) {
      const double value = ACommand.AssignedValue()->FloatValue();
      (i == 0 ? AVector.X : i == 1 ? AVector.Y : AVector.Z) = value;
      ACommand.Return();
      return true;
    }
    // A match that failed may have settled the command itself; trying the next component would
    // then answer it twice.
    if (ACommand.Processed())
      return false;
  }
  ACommand.Error("Invalid parameter or assignment");
  return false;
}

// Answers a command whose first component has this variable's name. The order matters: the name
// query first, then members of strings, then aliases and objects, which hand members on, and last
// the plain reading and assignment shared by the other types.
void TVariable::Evaluate(TCommand& ACommand) {
  TCommandComponent* first = ACommand.First();
  if (first == nullptr || ACommand.Processed())
    return;

  // Under another name only "delete" matters, and only to an alias: one that refers to an object
  // being deleted removes itself. The command is left unprocessed, so further aliases of the same
  // object and the later handlers still see it.
  if (!SameText(first->Name(), FName)) {
    if (FVarType != vtAlias || !ACommand.Match("delete *", false))
      return;
    const TVariables& params = first->Parameters();
    for (int i = 0; i < params.Count(); ++i) {
      const TVariable* p = params.GetVariable(i);
      if (p->FVarType == vtAlias && p->FAliasValue == FAliasValue) {
        Delete(); // this variable is gone now
        return;
      }
    }
    return;
  }

  const TCommandFormat format = ACommand.Format();
  const bool hasParameters = first->Parameters().Count() > 0;
  // An assignment always carries its value once parsed; a hand-built one without is not ours.
  if ((format == cfSingleEquals || format == cfDotEquals) && ACommand.AssignedValue() == nullptr)
    return;
  // Asks only what the name stands for, so it is answered alike for every type and before the
  // value is looked at.
  if (format == cfIdentifierQuery) {
    ACommand.Return(iqVariable);
    return;
  }
  if (FVarType == vtString) {
    if (ACommand.Match(FName + ".length", true)) {
      ACommand.Return(static_cast<int32_t>(FStringValue.size()));
      return;
    }
    if (ACommand.Processed())
      return;
    if (ACommand.Match(FName + "[i]", true)) {
      // Script indices start at 1 and the C++ string at 0: for "abc", index 3 reads offset 2. The
      // range check must pass before the character is read.
      if (first->RangeCheck(1, static_cast<int32_t>(FStringValue.size()), 0))
        ACommand.Return(std::string(1, FStringValue[first->Parameters().GetVariable(0)->IntValue() - 1]));
      return;
    }
    if (ACommand.Processed())
      return;
  }
  const bool objectFormat =
      format == cfSingle || format == cfDot || format == cfDotEquals || format == cfSingleEquals;
  if (FVarType == vtAlias && objectFormat) {
    if (format == cfSingle && !hasParameters) {
      ACommand.Return(*this);
    } else if (format == cfSingleEquals && !hasParameters) {
      // Points the variable at something else instead of writing to the aliased object. No type
      // check is made, so the variable takes the type of the new value.
      Assign(*ACommand.AssignedValue());
      ACommand.Return();
    } else {
      // Left for the module that owns the aliased object (MatchAlias).
      first->SetName("ALIAS");
      first->SetAlias(FAliasValue);
    }
    return;
  }
  if (FVarType == vtInstance && objectFormat) {
    if (format == cfSingle || format == cfSingleEquals) {
      // The object's modules are asked first, so a class can give its own meaning to the bare
      // name, an index or an assignment. Only when none answers does the bare name yield the
      // object itself or take the new value.
      ACommand.Evaluate(FInstance, ACommand, true);
      if (!ACommand.Processed() && !hasParameters) {
        if (format == cfSingle)
          ACommand.Return(FInstance);
        else
          Assign(*ACommand.AssignedValue());
      }
      if (format == cfSingleEquals && !ACommand.Processed())
        ACommand.Return();
    } else if (ACommand.Count() >= 2) {
      // The part after the variable's name is passed on as a command of its own: for o.Items.Count
      // the object is asked for Items.Count.
      ACommand.Evaluate(FInstance, ACommand.GetComponent(1)->Command(), false);
    }
    return;
  }
  if (format == cfSingle) {
    ACommand.Return(*this);
    return;
  }
  if (format == cfSingleEquals) {
    const TVariable* value = ACommand.AssignedValue();
    // Types must be equal here, so an Integer value for a Float variable is a mismatch, although
    // SetIntValue would accept it. An unassigned value is let through and makes the variable
    // unassigned again.
    if (value->FVarType == FVarType || value->FVarType == vtUnAssigned || FVarType == vtUnAssigned) {
      Assign(*value);
      ACommand.Return();
    } else {
      ACommand.Error("Type mismatch %s(%s) = %s(%s)", FName, VarTypeName(FVarType),
                     value->AsString(), VarTypeName(value->FVarType));
    }
    return;
  }
  if (FVarType == vtVector) {
    if (ACommand.Match(FName + ".{x|y|z|length}", true)) {
      // The read-only flag is set, so on this path the components can be read but not assigned.
      EvaluateVectorMember(FVectorValue, ACommand, true);
      return;
    }
    if (ACommand.Processed())
      return;
  }
  // The name was this variable's but no form applied; reporting it here keeps an older variable of
  // the same name from answering instead.
  ACommand.Error("Invalid operation on " + FName);
}

// ---------------------------------------------------------------------------------------------
// TVariables

// The name index: names hashed and compared the way the language compares them (ASCII letters
// without regard to case), each name's variables ordered by their rank in the list.
struct TVariables::TNameIndex {
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view AName) const {
      // FNV-1a over the upper-case letters: names that compare equal hash equal.
      uint64_t h = 1469598103934665603ULL;
      for (char c : AName) {
        const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        // The cast to unsigned char keeps a byte above 127 from being sign-extended over the upper
        // bits of the hash.
        h = (h ^ static_cast<unsigned char>(u)) * 1099511628211ULL;
      }
      return static_cast<size_t>(h);
    }
  };
  struct TEqual {
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const { return SameText(A, B); }
  };
  using TBucket = std::vector<TVariable*>;

  // A name is present only while it has variables: Unfile removes an emptied bucket.
  // GetVariableByName relies on this when it takes the front without a check. The pointers are not
  // owned.
  std::unordered_map<std::string, TBucket, THash, TEqual> Names;

  // The strict comparison makes lower_bound stop at the first variable whose rank is not below the
  // given one.
  static bool Before(const TVariable* A, int64_t AOrder) { return A->FOrder < AOrder; }

  // The variable needs its final name and rank before it is filed. Into a bucket with ranks 0, 2
  // and 5, rank 3 goes before the 5.
  void File(TVariable* AVariable) {
    TBucket& bucket = Names[AVariable->FName];
    // Almost always the newest of its name: appended.
    if (bucket.empty() || bucket.back()->FOrder < AVariable->FOrder)
      bucket.push_back(AVariable);
    else
      bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), AVariable->FOrder, Before),
                    AVariable);
  }

  // Searches by pointer, since several variables may share a name. The name must be the one it was
  // filed under, or nothing is removed.
  void Unfile(TVariable* AVariable, std::string_view AName) {
    const auto it = Names.find(AName);
    if (it == Names.end())
      return;
    TBucket& bucket = it->second;
    const auto at = std::find(bucket.begin(), bucket.end(), AVariable);
    if (at != bucket.end())
      bucket.erase(at);
    if (bucket.empty())
      Names.erase(it);
  }

  // The result stays valid only until the name's last variable is unfiled or the index is dropped.
  const TBucket* Find(std::string_view AName) const {
    const auto it = Names.find(AName);
    return it == Names.end() ? nullptr : &it->second;
  }
};

namespace {
// Below this many variables a scan is as quick as the index: parameter lists stay without one.
constexpr int IndexedFrom = 16;
} // namespace

// Constructor and destructor are defined here because the index type is complete only in this
// unit, which its owning pointer needs to destroy it.
TVariables::TVariables() = default;
TVariables::~TVariables() { Clear(); }

// An index outside the list gives null, whereas SetVariable raises. The list keeps ownership of
// the result.
TVariable* TVariables::GetVariable(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    return nullptr;
  return FList[static_cast<size_t>(AIndex)].get();
}

void TVariables::SetVariable(int AIndex, const TVariable& AValue) {
  if (AIndex < 0 || AIndex >= Count())
    throw Exception("TVariableList.SetVariable - Variable index out of range");
  FList[static_cast<size_t>(AIndex)]->Assign(AValue);
}

// Gives the oldest variable of the name, the one nearest the front, with or without the index.
// Commands look from the other end, through NewestNamedBelow.
TVariable* TVariables::GetVariableByName(std::string_view AName) const {
  if (FIndex) {
    const TNameIndex::TBucket* bucket = FIndex->Find(AName);
    return bucket ? bucket->front() : nullptr;
  }
  for (const auto& v : FList)
    if (SameText(v->FName, AName))
      return v.get();
  return nullptr;
}

TVariable* TVariables::NewestNamedBelow(std::string_view AName, int64_t ABelow) const {
  if (FIndex) {
    const TNameIndex::TBucket* bucket = FIndex->Find(AName);
    if (bucket == nullptr)
      return nullptr;
    const auto at = std::lower_bound(bucket->begin(), bucket->end(), ABelow, TNameIndex::Before);
    // The element before the first rank that is not below the limit. With ranks 0, 4 and 7 a limit
    // of 7 gives 4, and a limit of 0 gives null.
    return at == bucket->begin() ? nullptr : *(at - 1);
  }
  for (auto it = FList.rbegin(); it != FList.rend(); ++it)
    if ((*it)->FOrder < ABelow && SameText((*it)->FName, AName))
      return it->get();
  return nullptr;
}

// Called while the variable still has its old name. The rank is unchanged, as renaming does not
// move it in the list. Without an index there is nothing to do: the scans read the names directly.
void TVariables::Renaming(TVariable& AVariable, const std::string& ANewName) {
  if (!FIndex)
    return;
  FIndex->Unfile(&AVariable, AVariable.FName);
  // Among the new name's variables by its rank: a renamed variable is not always the newest.
  TNameIndex::TBucket& bucket = FIndex->Names[ANewName];
  bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), AVariable.FOrder, TNameIndex::Before),
                &AVariable);
}

void TVariables::Unlisted(TVariable& AVariable) {
  if (FIndex)
    FIndex->Unfile(&AVariable, AVariable.FName);
}

void TVariables::SetVariableByName(std::string_view AName, const TVariable& AValue) {
  TVariable* v = GetVariableByName(AName);
  if (v == nullptr)
    throw Exception("TVariableList.SetVariableByname - Variable " + std::string(AName) +
                    " not found");
  v->Assign(AValue);
}

// An existing variable of the same type is returned with its value intact, so repeated calls do
// not reset it. A new one has its type set directly and no value assigned.
TVariable* TVariables::CreateVariable(const std::string& AName, TVariableType AVarType) {
  if (TVariable* v = GetVariableByName(AName)) {
    if (v->FVarType != AVarType)
      throw EVariable("Already exists as another type");
    return v;
  }
  auto v = std::make_unique<TVariable>();
  v->FVarType = AVarType;
  return Add(std::move(v), AName);
}

void TVariables::Assign(const TVariables& AVariableList) {
  if (&AVariableList == this)
    return;
  // The self-assignment test above has to precede this, or the source would be emptied before it
  // is copied.
  Clear();
  for (const auto& source : AVariableList.FList) {
    auto v = std::make_unique<TVariable>();
    v->Assign(*source);
    Add(std::move(v), source->FName);
  }
}

TVariable* TVariables::Add(std::unique_ptr<TVariable> AVariable) {
  return Insert(Count(), std::move(AVariable));
}

// A null variable is passed on and raises in Insert.
TVariable* TVariables::Add(std::unique_ptr<TVariable> AVariable, const std::string& AName) {
  // Named before it is listed, so filed under this name.
  if (AVariable)
    AVariable->FName = AName;
  return Add(std::move(AVariable));
}

TVariable* TVariables::Insert(int AIndex, std::unique_ptr<TVariable> AVariable) {
  if (!AVariable)
    throw Exception("TVariableList.Insert - no variable");
  // A negative index inserts at the front, one beyond the end appends.
  AIndex = std::clamp(AIndex, 0, Count());
  // Kept as a plain pointer because AVariable is empty once it has been moved into the list.
  TVariable* v = AVariable.get();
  v->FVariableList = this;
  // Ranks grow with the position: the ends take the next rank outward, an insertion inside the
  // list ranks everything anew (the insertion moves the rest of the list anyway).
  bool reranked = false;
  // Only the order of ranks counts, so gaps left by deletions do no harm and ranks may be
  // negative: before 0, 1, 2 a new front variable gets -1.
  if (FList.empty())
    v->FOrder = 0;
  else if (AIndex == Count())
    v->FOrder = FList.back()->FOrder + 1;
  else if (AIndex == 0)
    v->FOrder = FList.front()->FOrder - 1;
  else
    reranked = true;
  FList.insert(FList.begin() + AIndex, std::move(AVariable));
  // The relative order of the older variables is unchanged, so their buckets stay sorted. The new
  // variable must have its rank before it is filed below.
  if (reranked)
    for (size_t i = 0; i < FList.size(); ++i)
      FList[i]->FOrder = static_cast<int64_t>(i);
  if (FIndex) {
    FIndex->File(v);
  } else if (Count() >= IndexedFrom) {
    // Built once, when the count reaches the limit, from all variables including the new one. It
    // then stays in use even if the list shrinks again, until Clear drops it.
    FIndex = std::make_unique<TNameIndex>();
    for (const auto& listed : FList)
      FIndex->File(listed.get());
  }
  return v;
}

// The text is examined, not stored blindly: "2.5" gives a Float and "[1,2,3]" a Vector. A value
// that must stay a string has to come in quotes or be set through SetStringValue.
TVariable* TVariables::Add(const std::string& AName, const std::string& AValue) {
  return Add(std::make_unique<TVariable>(AValue), AName);
}
// Keeps string literals from choosing the Boolean overload.
TVariable* TVariables::Add(const std::string& AName, const char* AValue) {
  return Add(std::make_unique<TVariable>(AValue), AName);
}
TVariable* TVariables::Add(const std::string& AName, int32_t AValue) {
  return Add(std::make_unique<TVariable>(AValue), AName);
}
TVariable* TVariables::Add(const std::string& AName, double AValue) {
  return Add(std::make_unique<TVariable>(AValue), AName);
}
TVariable* TVariables::Add(const std::string& AName, bool AValue) {
  return Add(std::make_unique<TVariable>(AValue), AName);
}
TVariable* TVariables::Add(const std::string& AName, const TMVector& AValue) {
  return Add(std::make_unique<TVariable>(AValue), AName);
}
TVariable* TVariables::Add(const std::string& AName, const TMMatrix& AValue) {
  return Add(std::make_unique<TVariable>(AValue), AName);
}
TVariable* TVariables::Add(const std::string& AName, TObject* AValue) {
  return Add(std::make_unique<TVariable>(AValue), AName);
}

// A variable that is not in this list is ignored and not freed.
void TVariables::Delete(TVariable* AVariable) {
  const auto it = std::find_if(FList.begin(), FList.end(),
                               [AVariable](const auto& v) { return v.get() == AVariable; });
  if (it == FList.end())
    return;
  // Before the erase, which frees the variable: the index needs its name and would otherwise hold
  // a dangling pointer.
  Unlisted(**it);
  FList.erase(it);
}

void TVariables::Delete(int AIndex) {
  if (AIndex >= 0 && AIndex < Count())
    Delete(FList[static_cast<size_t>(AIndex)].get());
}

void TVariables::Clear() {
  // Dropped first, as it holds plain pointers to the variables freed next.
  FIndex.reset();
  FList.clear();
}

// Offers the command to the variables until one of them processes it; a command nobody answers is
// returned unprocessed for other handlers.
void TVariables::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed())
    return;
  if (ACommand.Match("VarList", true)) {
    ListToProgramConsole();
    ACommand.Return();
    return;
  }
  if (ACommand.Processed())
    return;
  if (FList.empty() || ACommand.First() == nullptr)
    return;
  // Newest first. "delete <object>" is also offered to every alias variable, which deletes
  // itself when it names a deleted object: that walk visits the whole list, by index, re-checking
  // the bound.
  if (ACommand.Match("delete *", false)) {
    // Going down from the end, a variable that deletes itself moves only those already asked. With
    // five variables, the one at 4 may vanish and the next round still finds the right one at 3.
    for (int i = Count() - 1; i >= 0; --i) {
      if (i >= Count())
        continue;
      FList[static_cast<size_t>(i)]->Evaluate(ACommand);
      if (ACommand.Processed())
        return;
    }
    return;
  }
  // Any other command concerns only variables of the first component's name: asked newest
  // first, each older than the one asked before. The name is read again each time, as a variable
  // that hands the command on (an alias) renames the component.
  int64_t below = std::numeric_limits<int64_t>::max();
  while (!ACommand.Processed()) {
    const TCommandComponent* first = ACommand.First();
    if (first == nullptr)
      return;
    TVariable* v = NewestNamedBelow(first->Name(), below);
    if (v == nullptr)
      return;
    // Read before the call, because the variable may be gone afterwards. As the limit falls
    // strictly with each round, the loop ends even if a variable leaves the command unprocessed
    // under the same name.
    below = v->FOrder;
    v->Evaluate(ACommand);
  }
}

} // namespace hulvane
