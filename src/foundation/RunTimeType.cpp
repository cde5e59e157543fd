/*
 * Holds the checked reads of TValue and the lookups over the member tables that classes publish. A
 * class descriptor links to its parent, and ForEachClass walks that chain from the class upwards.
 * ChainMembers collects one kind of member along it, and the public list functions, FindProperty
 * and ClassDefinition build on the result. Declarations are rendered in Pascal style from the type
 * and parameter names.
 */
#include "foundation/RunTimeType.h"

#include "foundation/Formatting.h"

#include <cctype>

namespace hulvane {

namespace {

bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size())
    return false;
  // Compares byte by byte. The cast to unsigned char is needed because std::tolower is undefined
  // for negative values other than EOF, which a plain char may hold.
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) !=
        std::tolower(static_cast<unsigned char>(B[i])))
      return false;
  return true;
}

// Every class of the chain that publishes members, the class itself first.
template <class F>
void ForEachClass(const TClassDescriptor& AClass, F AVisit) {
  // A class without a member table is passed over, but the walk goes on to its parent, so
  // inherited members are still found.
  for (const TClassDescriptor* c = &AClass; c != nullptr; c = c->Parent)
    if (c->Members != nullptr)
      AVisit(c->Members());
}

std::string ParameterList(const std::vector<TParameterInfo>& AParameters, const char* AOpen,
                          const char* AClose) {
  // Without parameters even the brackets are left out. A of Integer and B of string between round
  // brackets give "(A: Integer; B: string)".
  if (AParameters.empty())
    return {};
  std::string text = AOpen;
  for (size_t i = 0; i < AParameters.size(); ++i) {
    if (i > 0)
      text += "; ";
    text += AParameters[i].Name + ": " + AParameters[i].Type.Name();
  }
  return text + AClose;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TValue

namespace rtti {

void InvalidCast() { throw EInvalidCast("Invalid class typecast"); }

int64_t CheckedInteger(int64_t AValue, int64_t AMin, int64_t AMax) {
  // Both bounds are allowed: for -128 to 127, 127 is returned and 128 raises EInvalidCast.
  if (AValue < AMin || AValue > AMax)
    InvalidCast();
  return AValue;
}

void CheckArgumentCount(TValues AArgs, size_t ACount) {
  if (AArgs.size() != ACount)
    throw Exception(Format("Wrong number of parameters: %d given, %d expected",
                           static_cast<int>(AArgs.size()), static_cast<int>(ACount)));
}

} // namespace rtti

int64_t TValue::AsInt64() const {
  // Both integer kinds keep their number as int64_t, so one read serves them. A float is refused
  // rather than rounded, even when it is whole.
  if (FKind != tkInteger && FKind != tkInt64)
    rtti::InvalidCast();
  return std::get<int64_t>(FData);
}

double TValue::AsFloat() const {
  if (FKind == tkFloat)
    return std::get<double>(FData);
  // Integers widen to double, the one conversion between kinds made by these reads. Beyond 2^53 in
  // magnitude the result may be rounded.
  if (FKind == tkInteger || FKind == tkInt64)
    return static_cast<double>(std::get<int64_t>(FData));
  rtti::InvalidCast();
}

std::string TValue::AsString() const {
  if (FKind != tkString)
    rtti::InvalidCast();
  return std::get<std::string>(FData);
}

bool TValue::AsBoolean() const {
  if (FKind != tkBoolean)
    rtti::InvalidCast();
  return std::get<bool>(FData);
}

TObject* TValue::AsObject() const {
  // An empty value reads as no object, whereas the other reads raise EInvalidCast for it.
  if (FKind == tkUnknown)
    return nullptr;
  if (FKind != tkClass)
    rtti::InvalidCast();
  return std::get<TObject*>(FData);
}

// ---------------------------------------------------------------------------------------------
// Declarations

std::string TTypeInfo::Name() const {
  switch (Kind) {
  case tkInteger: return "Integer";
  case tkInt64: return "Int64";
  case tkFloat: return "Double";
  case tkString: return "string";
  case tkBoolean: return "Boolean";
  case tkClass: return Class != nullptr ? Class->Name : "TObject";
  case tkVariant: return "Variant";
  default: return "Unknown";
  }
}

std::string TPropertyInfo::Declaration() const {
  return "property " + Name + ": " + Type.Name();
}

std::string TIndexedPropertyInfo::Declaration() const {
  return "property " + Name + ParameterList(ReadParameters, "[", "]") + ": " + Type.Name() +
         (IsDefault ? "; default" : "");
}

std::string TMethodInfo::Declaration() const {
  static const char* const Kinds[] = {"procedure",       "function",       "constructor",
                                      "destructor",      "class procedure", "class function"};
  // Kinds is indexed by the method kind itself, so its texts must stay in the order of that
  // enumeration, and a new kind needs an entry here. A return type of tkUnknown means there is no
  // result to append.
  std::string text = std::string(Kinds[Kind]) + " " + Name + ParameterList(Parameters, "(", ")");
  if (ReturnType.Kind != tkUnknown)
    text += ": " + ReturnType.Name();
  return text;
}

// ---------------------------------------------------------------------------------------------
// Lookups

const TPropertyInfo* FindProperty(const TClassDescriptor& AClass, std::string_view AName) {
  // The class's own properties come before inherited ones, so a property declared again in a
  // derived class hides the parent's. The whole list is built on each call.
  for (const TPropertyInfo* p : ClassProperties(AClass))
    if (SameName(p->Name, AName))
      return p;
  return nullptr;
}

namespace {

// One kind of member (AKind names the list in TClassMembers) of the whole class chain.
template <typename TInfo>
std::vector<const TInfo*> ChainMembers(const TClassDescriptor& AClass,
                                       std::vector<TInfo> TClassMembers::*AKind) {
  // The pointers lead into the tables returned by Members, so those must outlive the list. Both
  // the visitor and the loop take references, because the address of a copy would dangle.
  std::vector<const TInfo*> list;
  ForEachClass(AClass, [&](const TClassMembers& m) {
    for (const TInfo& p : m.*AKind)
      list.push_back(&p);
  });
  return list;
}

} // namespace

std::vector<const TPropertyInfo*> ClassProperties(const TClassDescriptor& AClass) {
  return ChainMembers(AClass, &TClassMembers::Properties);
}

std::vector<const TIndexedPropertyInfo*> ClassIndexedProperties(const TClassDescriptor& AClass) {
  return ChainMembers(AClass, &TClassMembers::IndexedProperties);
}

std::vector<const TMethodInfo*> ClassMethods(const TClassDescriptor& AClass) {
  return ChainMembers(AClass, &TClassMembers::Methods);
}

std::vector<std::string> ClassDefinition(const TClassDescriptor& AClass) {
  std::vector<std::string> lines;
  // Lines are grouped by member kind first and by class second: properties of the whole chain,
  // then indexed properties, then methods. A member redeclared in a derived class appears once for
  // each declaration.
  for (const TPropertyInfo* p : ClassProperties(AClass))
    if (p->Visibility >= mvPublic)
      lines.push_back(p->Declaration());
  for (const TIndexedPropertyInfo* p : ClassIndexedProperties(AClass))
    if (p->Visibility >= mvPublic)
      lines.push_back(p->Declaration());
  for (const TMethodInfo* m : ClassMethods(AClass))
    if (m->Visibility >= mvPublic)
      lines.push_back(m->Declaration());
  return lines;
}

} // namespace hulvane
