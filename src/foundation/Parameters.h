#pragma once
// Named, typed design values (a hull generator's, an analysis's) as the parameter grid and the
// command language see them: through IParameters and IParameter, without knowing the owner's
// classes. A list either stores the values itself or forwards reads and writes to its owner.
#include "foundation/InterfacedObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hulvane {

class TValue;

enum TParameterType : uint8_t { ptUntyped, ptDecimal, ptInteger, ptString, ptBoolean, ptEnumeration };

enum TParameterOption : uint8_t { poStored, poReadonly };
using TParameterOptions = uint8_t; // bit n for the n-th option

enum TParameterHint : uint8_t {
  phHidden,
  phReset,
  phOverride,
  phHasExpression,
  phSupportsExpressions,
  phSpin,
  phEnumeration,
  phGetValue,
  phSetValue,
  phReadOnly,
  phChanged,
  phViolation,
  phDisabled
};
using TParameterHints = uint16_t; // bit n for the n-th hint

constexpr TParameterOptions ParameterOption(TParameterOption O) {
  return static_cast<TParameterOptions>(1u << O);
}
constexpr TParameterHints ParameterHint(TParameterHint H) {
  return static_cast<TParameterHints>(1u << H);
}

// "ptUntyped", "ptDecimal", ...
std::string ParameterTypeName(TParameterType AType);

// A parameter's value: empty (nothing assigned), null (no owner to ask), a boolean, a 32-bit
// integer, a double or a text.
struct TNullValue {
  bool operator==(const TNullValue&) const = default;
};
using TParameterValue = std::variant<std::monostate, TNullValue, bool, int32_t, double, std::string>;

bool IsEmptyValue(const TParameterValue& V);
bool IsNullValue(const TParameterValue& V);
bool IsNumericValue(const TParameterValue& V); // boolean, integer or double

class IParameter {
public:
  virtual ~IParameter() = default;
  virtual std::string Name() const = 0;
  virtual TParameterValue Value() const = 0;
  virtual std::string Units() const = 0;
  virtual std::string Caption() const = 0;
  virtual std::string Category() const = 0;
  virtual int32_t DecimalPlaces() const = 0;
  virtual TParameterType ParameterType() const = 0;
  virtual TParameterHints Hints() const = 0;
  virtual void Enumerate(std::vector<std::string>& AList) const = 0; // the choice texts
};

class IParameters {
public:
  virtual ~IParameters() = default;
  virtual int32_t Count() const = 0;
  // Raises "List index out of bounds (<index>)" outside the list.
  virtual IParameter* GetParameter(int32_t Index) const = 0;
  virtual IParameter* GetParameterByName(std::string_view AName) const = 0; // or nullptr
  virtual bool Contains(std::string_view AName) const = 0;
};

class TParameters;

class TParameter : public TDummyInterfacedObject, public IParameter {
public:
  // Scripts reach Name, Value, Units, Caption, Category and DecimalPlaces by name.
  static const TClassMembers& Published();
  static constexpr TClassDescriptor ClassInfo{"TParameter", &TDummyInterfacedObject::ClassInfo,
                                              &Published};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TParameter() = default;

  std::string Name() const override { return FName; }
  // Stored: the own value; otherwise the owner's OnGetParameter answer (empty without the
  // event); without an owner a null value.
  TParameterValue Value() const override;
  // Ignored when read-only or not acceptable for a numeric type; stored or handed to the owner,
  // then the owner's OnChangeParameter.
  void SetValue(const TParameterValue& AValue);
  // Value as a script reads and writes it (empty for an empty or null value).
  TValue AsValue() const;
  void SetAsValue(const TValue& AValue);
  std::string Units() const override { return FUnits; }
  void SetUnits(const std::string& AUnits) { FUnits = AUnits; }
  std::string Caption() const override { return FCaption; }
  void SetCaption(const std::string& ACaption) { FCaption = ACaption; }
  std::string Category() const override { return FCategory; }
  void SetCategory(const std::string& ACategory) { FCategory = ACategory; }
  int32_t DecimalPlaces() const override { return FDecimalPlaces; }
  void SetDecimalPlaces(int32_t ADecimalPlaces) { FDecimalPlaces = ADecimalPlaces; }
  TParameterType ParameterType() const override { return FParameterType; }
  // A type can be given once (the value is initialised to the type's zero); see the source for
  // the messages.
  void SetParameterType(TParameterType AType);
  TParameterOptions Options() const { return FOptions; }
  void SetOptions(TParameterOptions AOptions) { FOptions = AOptions; }
  TParameterHints Hints() const override;
  void Enumerate(std::vector<std::string>& AList) const override;
  // True when the text equals the caption or the name without regard to case.
  bool NameIs(std::string_view AText) const;
  TParameters* Owner() const { return FOwner; }

private:
  friend class TParameters;
  bool HasOption(TParameterOption O) const { return (FOptions & ParameterOption(O)) != 0; }

  TParameters* FOwner = nullptr;
  std::string FName = "Parameter";
  TParameterValue FValue;
  std::string FUnits;
  std::string FCaption = "A Parameter";
  std::string FCategory;
  int32_t FDecimalPlaces = 1;
  TParameterOptions FOptions = ParameterOption(poStored);
  TParameterType FParameterType = ptUntyped;
  std::unique_ptr<std::vector<std::string>> FEnumerations;
};

// OnGetParameter fills the value; OnSetParameter receives a copy of the value written.
using TParameterValueTransfer = std::function<void(TParameter* AParameter, TParameterValue& AValue)>;
using TParameterChange = std::function<void(TParameter* AParameter)>;

class TParameters : public TDummyInterfacedObject, public IParameters {
public:
  // Scripts reach Count, Parameters[Index], the AddParameter forms of a stored untyped and of a
  // decimal parameter, and SetParameter by name.
  static const TClassMembers& Published();
  static constexpr TClassDescriptor ClassInfo{"TParameters", &TDummyInterfacedObject::ClassInfo,
                                              &Published};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TParameters() = default;
  TParameters(const TParameters&) = delete;
  TParameters& operator=(const TParameters&) = delete;

  int32_t Count() const override { return static_cast<int32_t>(FList.size()); }
  TParameter* GetParameter(int32_t Index) const override;
  // The first parameter, in list order, whose name or caption equals the text without regard
  // to case.
  TParameter* GetParameterByName(std::string_view AName) const override;
  bool Contains(std::string_view AName) const override { return IndexOf(AName) >= 0; }
  bool Contains(const TParameter* AParameter) const { return IndexOf(AParameter) >= 0; }
  int32_t IndexOf(const TParameter* AParameter) const;
  int32_t IndexOf(std::string_view AName) const;
  void Clear() { FList.clear(); }

  TParameter* AddParameter(const std::string& AName, const std::string& ACaption);
  TParameter* AddParameter(const std::string& AName, const std::string& ACaption,
                           const std::string& AUnits, const std::string& ACategory);
  TParameter* AddParameter(const std::string& AName, const std::string& ACaption,
                           const std::string& AUnits, const std::string& ACategory,
                           TParameterType AType, TParameterOptions AOptions = 0);
  TParameter* AddParameter(const std::string& AName, const std::string& ACaption,
                           const std::string& AUnits, const std::string& ACategory,
                           const std::vector<std::string>& AEnumerations,
                           TParameterOptions AOptions = 0);
  TParameter* AddParameter(const std::string& AName, const std::string& ACaption,
                           const std::string& AUnits, const std::string& ACategory,
                           int32_t ADecimalPlaces, TParameterOptions AOptions = 0);

  // Applies "name = value"; true when the line was not applied (no "=", no such parameter).
  bool SetParameter(const std::string& AText);
  // Applies each line in order; stops with true at the first line not applied unless
  // AIgnoreMissing is set.
  bool SetParameters(const std::vector<std::string>& ALines, bool AIgnoreMissing);

  const TParameterValueTransfer& OnGetParameter() const { return FOnGetParameter; }
  void SetOnGetParameter(TParameterValueTransfer AEvent) { FOnGetParameter = std::move(AEvent); }
  const TParameterValueTransfer& OnSetParameter() const { return FOnSetParameter; }
  void SetOnSetParameter(TParameterValueTransfer AEvent) { FOnSetParameter = std::move(AEvent); }
  const TParameterChange& OnChangeParameter() const { return FOnChangeParameter; }
  void SetOnChangeParameter(TParameterChange AEvent) { FOnChangeParameter = std::move(AEvent); }

private:
  TParameter* Append(const std::string& AName, const std::string& ACaption,
                     const std::string& AUnits, const std::string& ACategory,
                     TParameterType AType, TParameterOptions AOptions);

  std::vector<std::unique_ptr<TParameter>> FList;
  TParameterValueTransfer FOnSetParameter;
  TParameterValueTransfer FOnGetParameter;
  TParameterChange FOnChangeParameter;
};

} // namespace hulvane
