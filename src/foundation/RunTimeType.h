#pragma once
// Run-time type information of the program's classes: what a script may reach of an object by
// name. Each class that publishes members gives its descriptor a member table (properties,
// indexed properties and methods with typed getters, setters and invokers); lookups walk the
// class chain, so a class inherits its ancestors' members. Values cross as TValue.
//
// Declaring (the member table is built once, on first use):
//   class TShape : public TObject {
//   public:
//     static const TClassMembers& Published();
//     static constexpr TClassDescriptor ClassInfo{"TShape", &TObject::ClassInfo, &Published};
//     ...
//   };
//   const TClassMembers& TShape::Published() {
//     static const TClassMembers Members = TPublish<TShape>()
//         .Property("Name", &TShape::Name, &TShape::SetName)
//         .IndexedProperty("Items", &TShape::Item, &TShape::SetItem, {"Index"}, true)
//         .Method<void(double)>("Scale", &TShape::Scale, {"Factor"})
//         .Method<void(int32_t)>("Scale", &TShape::Scale, {"Steps"})
//         .Members();
//     return Members;
//   }
#include "foundation/Exception.h"
#include "foundation/ObjectBase.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace hulvane {

// The kinds of value a member takes or gives. Booleans are a kind of their own; records
// (vectors, matrices) are not published. A variant member (a grid cell, a parameter's value)
// gives a TValue of whichever kind it holds.
enum TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkInt64,
  tkFloat,
  tkString,
  tkBoolean,
  tkClass,
  tkVariant
};

enum TMemberVisibility : uint8_t { mvPrivate, mvProtected, mvPublic, mvPublished };

enum TMethodKind : uint8_t {
  mkProcedure,
  mkFunction,
  mkConstructor,
  mkDestructor,
  mkClassProcedure,
  mkClassFunction
};

// Raised when a value does not convert to the type a member wants.
class EInvalidCast : public Exception {
public:
  using Exception::Exception;
};

// A run-time-typed value: empty, a 32- or 64-bit integer, a float, a string, a Boolean or an
// object reference.
class TValue {
public:
  TValue() = default;
  TValue(int32_t AValue) : FKind(tkInteger), FData(int64_t{AValue}) {}
  TValue(int64_t AValue) : FKind(tkInt64), FData(AValue) {}
  TValue(double AValue) : FKind(tkFloat), FData(AValue) {}
  TValue(std::string AValue) : FKind(tkString), FData(std::move(AValue)) {}
  TValue(const char* AValue) : TValue(std::string(AValue)) {}
  TValue(bool AValue) : FKind(tkBoolean), FData(AValue) {}
  TValue(TObject* AValue) : FKind(tkClass), FData(AValue) {}

  TTypeKind Kind() const { return FKind; }
  bool IsEmpty() const { return FKind == tkUnknown; }

  // Conversions; a value of another kind raises EInvalidCast "Invalid class typecast". An
  // integer widens to a float; an object converts to a class it descends from, and an empty
  // value to a null object.
  int64_t AsInt64() const;
  double AsFloat() const;
  std::string AsString() const;
  bool AsBoolean() const;
  TObject* AsObject() const;
  template <class V>
  V AsType() const;

private:
  TTypeKind FKind = tkUnknown;
  std::variant<std::monostate, int64_t, double, std::string, bool, TObject*> FData;
};

// The declared type of a property, parameter or result.
struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  const TClassDescriptor* Class = nullptr; // tkClass only
  // The name in declarations: "Integer", "Int64", "Double", "string", "Boolean", "Variant" or
  // the class's.
  std::string Name() const;
};

struct TParameterInfo {
  std::string Name;
  TTypeInfo Type;
};

using TValues = std::span<const TValue>;

struct TPropertyInfo {
  std::string Name;
  TTypeInfo Type;
  TMemberVisibility Visibility = mvPublished;
  std::function<TValue(TObject&)> Getter; // empty when write-only
  std::function<void(TObject&, const TValue&)> Setter; // empty when read-only

  bool IsReadable() const { return static_cast<bool>(Getter); }
  bool IsWritable() const { return static_cast<bool>(Setter); }
  // "property Name: string"
  std::string Declaration() const;
};

struct TIndexedPropertyInfo {
  std::string Name;
  TTypeInfo Type;
  TMemberVisibility Visibility = mvPublished;
  bool IsDefault = false; // the property that obj[i] reads
  std::vector<TParameterInfo> ReadParameters; // the indices
  std::function<TValue(TObject&, TValues)> Getter;
  std::function<void(TObject&, TValues, const TValue&)> Setter;

  bool IsReadable() const { return static_cast<bool>(Getter); }
  bool IsWritable() const { return static_cast<bool>(Setter); }
  // "property Items[Index: Integer]: Double; default"
  std::string Declaration() const;
};

struct TMethodInfo {
  std::string Name;
  TMemberVisibility Visibility = mvPublished;
  TMethodKind Kind = mkProcedure;
  std::vector<TParameterInfo> Parameters;
  TTypeInfo ReturnType; // tkUnknown for procedures
  // Class methods ignore the instance. The arguments must be as many as the parameters.
  std::function<TValue(TObject*, TValues)> Invoker;

  // "function Area(Scale: Double): Double"
  std::string Declaration() const;
};

// The members one class declares itself, each list in declaration order.
struct TClassMembers {
  std::vector<TPropertyInfo> Properties;
  std::vector<TIndexedPropertyInfo> IndexedProperties;
  std::vector<TMethodInfo> Methods;
};

// Lookups along the class chain, the class's own members before its ancestors'. Names compare
// without regard to case.
const TPropertyInfo* FindProperty(const TClassDescriptor& AClass, std::string_view AName);
std::vector<const TPropertyInfo*> ClassProperties(const TClassDescriptor& AClass);
std::vector<const TIndexedPropertyInfo*> ClassIndexedProperties(const TClassDescriptor& AClass);
std::vector<const TMethodInfo*> ClassMethods(const TClassDescriptor& AClass);
// One declaration line per public or published member: properties, then indexed properties,
// then methods.
std::vector<std::string> ClassDefinition(const TClassDescriptor& AClass);

// ---------------------------------------------------------------------------------------------
// Declaring members

namespace rtti {

template <class V>
TTypeInfo TypeInfoOf() {
  using T = std::remove_cvref_t<V>;
  if constexpr (std::is_void_v<T>)
    return {};
  else if constexpr (std::is_same_v<T, TValue>)
    return {tkVariant, nullptr};
  else if constexpr (std::is_same_v<T, bool>)
    return {tkBoolean, nullptr};
  else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
    return {tkInteger, nullptr};
  else if constexpr (std::is_integral_v<T>)
    return {tkInt64, nullptr};
  else if constexpr (std::is_floating_point_v<T>)
    return {tkFloat, nullptr};
  else if constexpr (std::is_same_v<T, std::string>)
    return {tkString, nullptr};
  else if constexpr (std::is_pointer_v<T> &&
                     std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>)
    return {tkClass, &std::remove_cv_t<std::remove_pointer_t<T>>::ClassInfo};
  else
    static_assert(sizeof(T) == 0, "this type cannot be published");
}

template <class V>
TValue ToValue(V&& AValue) {
  using T = std::remove_cvref_t<V>;
  if constexpr (std::is_same_v<T, TValue>)
    return AValue;
  else if constexpr (std::is_same_v<T, bool>)
    return TValue(static_cast<bool>(AValue));
  else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
    return TValue(static_cast<int32_t>(AValue));
  else if constexpr (std::is_integral_v<T>)
    return TValue(static_cast<int64_t>(AValue));
  else if constexpr (std::is_floating_point_v<T>)
    return TValue(static_cast<double>(AValue));
  else if constexpr (std::is_same_v<T, std::string>)
    return TValue(std::string(AValue));
  else
    return TValue(static_cast<TObject*>(const_cast<std::remove_cv_t<std::remove_pointer_t<T>>*>(
        AValue)));
}

[[noreturn]] void InvalidCast();
// An integer value within the range of the target type, else the cast error.
int64_t CheckedInteger(int64_t AValue, int64_t AMin, int64_t AMax);

template <class F>
struct TFunctionTraits;
template <class C, class R, class... A>
struct TFunctionTraits<R (C::*)(A...)> {
  using Result = R;
  using Arguments = std::tuple<A...>;
  static constexpr bool IsStatic = false;
};
template <class C, class R, class... A>
struct TFunctionTraits<R (C::*)(A...) const> : TFunctionTraits<R (C::*)(A...)> {};
template <class R, class... A>
struct TFunctionTraits<R (*)(A...)> {
  using Result = R;
  using Arguments = std::tuple<A...>;
  static constexpr bool IsStatic = true;
};
template <class C, class R, class... A>
struct TFunctionTraits<R (C::*)(A...) noexcept> : TFunctionTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct TFunctionTraits<R (C::*)(A...) const noexcept> : TFunctionTraits<R (C::*)(A...)> {};
template <class R, class... A>
struct TFunctionTraits<R (*)(A...) noexcept> : TFunctionTraits<R (*)(A...)> {};

template <class Tuple, size_t... I>
std::vector<TParameterInfo> ParameterInfos(std::initializer_list<const char*> ANames,
                                           std::index_sequence<I...>) {
  std::vector<TParameterInfo> result;
  const char* const* names = ANames.begin();
  (result.push_back({I < ANames.size() ? std::string(names[I]) : "A" + std::to_string(I + 1),
                     TypeInfoOf<std::tuple_element_t<I, Tuple>>()}),
   ...);
  return result;
}

// The arguments converted to the declared parameter types.
template <class Tuple, size_t... I>
auto ConvertArguments(TValues AArgs, std::index_sequence<I...>) {
  (void)AArgs; // unused without parameters
  return std::tuple<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>...>(
      AArgs[I].template AsType<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>>()...);
}

template <class Result, class Call>
TValue CallForValue(Call&& ACall) {
  if constexpr (std::is_void_v<Result>) {
    ACall();
    return {};
  } else {
    return ToValue(ACall());
  }
}

void CheckArgumentCount(TValues AArgs, size_t ACount);

} // namespace rtti

template <class V>
V TValue::AsType() const {
  using T = std::remove_cvref_t<V>;
  if constexpr (std::is_same_v<T, TValue>)
    return *this;
  else if constexpr (std::is_same_v<T, bool>)
    return AsBoolean();
  else if constexpr (std::is_integral_v<T>)
    return static_cast<T>(rtti::CheckedInteger(AsInt64(), std::numeric_limits<T>::min(),
                                               std::numeric_limits<T>::max()));
  else if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(AsFloat());
  else if constexpr (std::is_same_v<T, std::string>)
    return AsString();
  else if constexpr (std::is_pointer_v<T>) {
    using C = std::remove_cv_t<std::remove_pointer_t<T>>;
    TObject* object = AsObject();
    if (object != nullptr && !object->InheritsFrom(C::ClassInfo))
      rtti::InvalidCast();
    return static_cast<T>(object);
  } else
    static_assert(sizeof(T) == 0, "no conversion to this type");
}

// Builds the member table of class T; every declaration is of the visibility set last
// (published at the start).
template <class T>
class TPublish {
public:
  TPublish& Visibility(TMemberVisibility AVisibility) {
    FVisibility = AVisibility;
    return *this;
  }

  // A property read (and written) through member functions, or a field read and written
  // directly: Property("X", &TPoint::X).
  template <class G>
  TPublish& Property(const char* AName, G AGetter) {
    if constexpr (std::is_member_object_pointer_v<G>) {
      using V = std::remove_cvref_t<decltype(std::declval<T&>().*AGetter)>;
      AddProperty(AName, rtti::TypeInfoOf<V>(),
                  [AGetter](TObject& o) { return rtti::ToValue(static_cast<T&>(o).*AGetter); },
                  [AGetter](TObject& o, const TValue& v) {
                    static_cast<T&>(o).*AGetter = v.AsType<V>();
                  });
    } else {
      using V = std::remove_cvref_t<typename rtti::TFunctionTraits<G>::Result>;
      AddProperty(AName, rtti::TypeInfoOf<V>(), Reader(AGetter), {});
    }
    return *this;
  }
  template <class G, class S>
  TPublish& Property(const char* AName, G AGetter, S ASetter) {
    using V = std::remove_cvref_t<typename rtti::TFunctionTraits<G>::Result>;
    using W = std::remove_cvref_t<std::tuple_element_t<0, typename rtti::TFunctionTraits<S>::Arguments>>;
    AddProperty(AName, rtti::TypeInfoOf<V>(), Reader(AGetter),
                [ASetter](TObject& o, const TValue& v) {
                  (static_cast<T&>(o).*ASetter)(v.AsType<W>());
                });
    return *this;
  }

  // An indexed property: the getter's parameters are the indices; the setter takes the same
  // indices and then the value. Without a setter (nullptr) it is read-only.
  template <class G, class S = std::nullptr_t>
  TPublish& IndexedProperty(const char* AName, G AGetter, S ASetter = nullptr,
                            std::initializer_list<const char*> AIndexNames = {},
                            bool ADefault = false) {
    using Traits = rtti::TFunctionTraits<G>;
    using Args = typename Traits::Arguments;
    using V = std::remove_cvref_t<typename Traits::Result>;
    constexpr size_t N = std::tuple_size_v<Args>;
    TIndexedPropertyInfo info;
    info.Name = AName;
    info.Type = rtti::TypeInfoOf<V>();
    info.Visibility = FVisibility;
    info.IsDefault = ADefault;
    info.ReadParameters = rtti::ParameterInfos<Args>(AIndexNames, std::make_index_sequence<N>());
    info.Getter = [AGetter](TObject& o, TValues args) {
      rtti::CheckArgumentCount(args, N);
      auto converted = rtti::ConvertArguments<Args>(args, std::make_index_sequence<N>());
      return rtti::ToValue(std::apply(
          [&](auto&&... a) { return (static_cast<T&>(o).*AGetter)(a...); }, converted));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
      using SetArgs = typename rtti::TFunctionTraits<S>::Arguments;
      using W = std::remove_cvref_t<std::tuple_element_t<N, SetArgs>>;
      info.Setter = [ASetter](TObject& o, TValues args, const TValue& v) {
        rtti::CheckArgumentCount(args, N);
        auto converted = std::tuple_cat(
            rtti::ConvertArguments<Args>(args, std::make_index_sequence<N>()),
            std::tuple<W>(v.AsType<W>()));
        std::apply([&](auto&&... a) { (static_cast<T&>(o).*ASetter)(a...); }, converted);
      };
    }
    FMembers.IndexedProperties.push_back(std::move(info));
    return *this;
  }

  // A method; an overloaded one names its signature: Method<void(double)>("Scale", &T::Scale).
  // A member inherited from an ancestor names it too.
  template <class Sig>
  TPublish& Method(const char* AName, Sig T::*AMethod,
                   std::initializer_list<const char*> ANames = {}) {
    return MethodOf(AName, AMethod, ANames);
  }
  // A static member function: a class procedure or class function.
  template <class Sig>
  TPublish& ClassMethod(const char* AName, Sig* AMethod,
                        std::initializer_list<const char*> ANames = {}) {
    return MethodOf(AName, AMethod, ANames);
  }

  TClassMembers Members() { return std::move(FMembers); }

private:
  template <class G>
  static std::function<TValue(TObject&)> Reader(G AGetter) {
    return [AGetter](TObject& o) { return rtti::ToValue((static_cast<T&>(o).*AGetter)()); };
  }

  void AddProperty(const char* AName, TTypeInfo AType, std::function<TValue(TObject&)> AGetter,
                   std::function<void(TObject&, const TValue&)> ASetter) {
    FMembers.Properties.push_back(
        {AName, AType, FVisibility, std::move(AGetter), std::move(ASetter)});
  }

  template <class M>
  TPublish& MethodOf(const char* AName, M AMethod, std::initializer_list<const char*> ANames) {
    using Traits = rtti::TFunctionTraits<M>;
    using Args = typename Traits::Arguments;
    using R = typename Traits::Result;
    constexpr size_t N = std::tuple_size_v<Args>;
    TMethodInfo info;
    info.Name = AName;
    info.Visibility = FVisibility;
    info.Kind = Traits::IsStatic ? (std::is_void_v<R> ? mkClassProcedure : mkClassFunction)
                                 : (std::is_void_v<R> ? mkProcedure : mkFunction);
    info.Parameters = rtti::ParameterInfos<Args>(ANames, std::make_index_sequence<N>());
    info.ReturnType = rtti::TypeInfoOf<R>();
    info.Invoker = [AMethod](TObject* o, TValues args) {
      if constexpr (!Traits::IsStatic)
        if (o == nullptr)
          throw Exception("Method called without an object");
      rtti::CheckArgumentCount(args, N);
      auto converted = rtti::ConvertArguments<Args>(args, std::make_index_sequence<N>());
      return rtti::CallForValue<R>([&]() -> R {
        return std::apply(
            [&](auto&&... a) -> R {
              if constexpr (Traits::IsStatic)
                return AMethod(a...);
              else
                return (static_cast<T*>(o)->*AMethod)(a...);
            },
            converted);
      });
    };
    FMembers.Methods.push_back(std::move(info));
    return *this;
  }

  TClassMembers FMembers;
  TMemberVisibility FVisibility = mvPublished;
};

} // namespace hulvane
