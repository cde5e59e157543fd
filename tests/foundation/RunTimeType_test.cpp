/*
 * Checks the published member tables that let code read, write and call members by name or
 * position. TGadget builds its table with TPublish and exposes it through a class descriptor;
 * TBigGadget links to that descriptor and adds one property. The tests look members up through the
 * descriptors and then run the stored getters, setters and invokers on real objects, passing
 * arguments as TValue. Several tests index the lists directly, so the order of registration is
 * part of what they rely on.
 */
#include "foundation/RunTimeType.h"

#include <gtest/gtest.h>

#include <array>

namespace hulvane {
namespace {

class TGadget : public TObject {
public:
  static const TClassMembers& Published();
  // The descriptor holds the parent's descriptor and the address of Published, not the table
  // itself, so it can be constexpr while the table is built on the first call.
  static constexpr TClassDescriptor ClassInfo{"TGadget", &TObject::ClassInfo, &Published};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  std::string Name() const { return FName; }
  void SetName(const std::string& AName) { FName = AName; }
  int32_t Count() const noexcept { return 3; }
  // An index outside 0 to 2 throws from at(). A negative one turns into a huge size_t and is
  // refused as well.
  double Item(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  void SetItem(int32_t AIndex, double AValue) { FItems.at(static_cast<size_t>(AIndex)) = AValue; }
  // The column weighs ten times the row, so swapped indices show up: column 3 and row 4 give 34,
  // the reverse 43.
  double Cell(int32_t ACol, int32_t ARow) const { return ACol * 10 + ARow; }
  // The overloads return different texts so that a test can tell which one an invoker called.
  std::string Scale(double) { return "float"; }
  std::string Scale(int32_t) { return "integer"; }
  void Reset() { FName.clear(); }
  static int32_t Version() { return 7; }
  TGadget* Self() { return this; }

  double Weight = 1.5;

private:
  std::string FName = "first";
  std::array<double, 3> FItems{1, 2, 3};
};

// The local static is built once, on the first call, and later calls return the same table. The
// explicit signatures on Scale pick one overload each, since the bare member address would be
// ambiguous. Visibility affects the members registered after it, so Reset is protected while
// Version before it stays public. Moving a line here shifts the positions that the tests use.
const TClassMembers& TGadget::Published() {
  static const TClassMembers Members =
      TPublish<TGadget>()
          .Property("Name", &TGadget::Name, &TGadget::SetName)
          .Property("Count", &TGadget::Count)
          .Property("Weight", &TGadget::Weight)
          .IndexedProperty("Items", &TGadget::Item, &TGadget::SetItem, {"Index"}, true)
          .IndexedProperty("Cells", &TGadget::Cell, nullptr, {"Col", "Row"})
          .Method<std::string(double)>("Scale", &TGadget::Scale, {"Factor"})
          .Method<std::string(int32_t)>("Scale", &TGadget::Scale, {"Steps"})
          .Method("Self", &TGadget::Self)
          .ClassMethod<int32_t()>("Version", &TGadget::Version)
          .Visibility(mvProtected)
          .Method("Reset", &TGadget::Reset)
          .Members();
  return Members;
}

// A descendant that publishes one member of its own and inherits the rest.
class TBigGadget : public TGadget {
public:
  static const TClassMembers& Published();
  // Naming TGadget's descriptor as the parent is what makes the inherited members reachable from
  // this class.
  static constexpr TClassDescriptor ClassInfo{"TBigGadget", &TGadget::ClassInfo, &Published};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  int32_t Size() const { return 99; }
};

const TClassMembers& TBigGadget::Published() {
  static const TClassMembers Members =
      TPublish<TBigGadget>().Property("Size", &TBigGadget::Size).Members();
  return Members;
}

TEST(RunTimeType, PropertiesReadAndWriteThroughTypedAccessors) {
  TGadget g;
  // The lookup ignores case: "NAME" finds the property registered as "Name".
  const TPropertyInfo* name = FindProperty(TGadget::ClassInfo, "NAME");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Type.Kind, tkString);
  EXPECT_EQ(name->Getter(g).AsString(), "first");
  name->Setter(g, TValue("second"));
  EXPECT_EQ(g.Name(), "second");

  const TPropertyInfo* count = FindProperty(TGadget::ClassInfo, "Count");
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(count->IsReadable());
  EXPECT_FALSE(count->IsWritable());
  EXPECT_EQ(count->Getter(g).Kind(), tkInteger);

  const TPropertyInfo* weight = FindProperty(TGadget::ClassInfo, "weight");
  ASSERT_NE(weight, nullptr);
  weight->Setter(g, TValue(int32_t{4})); // an integer widens to a float
  EXPECT_DOUBLE_EQ(g.Weight, 4.0);
  EXPECT_EQ(FindProperty(TGadget::ClassInfo, "Missing"), nullptr);
}

TEST(RunTimeType, WrongValueKindsRaiseTheCastError) {
  TGadget g;
  const TPropertyInfo* weight = FindProperty(TGadget::ClassInfo, "Weight");
  EXPECT_THROW(weight->Setter(g, TValue("heavy")), EInvalidCast);
  // A Boolean is refused even though an integer would be accepted for the same property.
  EXPECT_THROW(weight->Setter(g, TValue(true)), EInvalidCast);
  EXPECT_THROW(TValue(2.5).AsType<int32_t>(), EInvalidCast);
  // 2 to the power 40 does not fit into 32 bits, so the conversion raises instead of cutting the
  // value off.
  EXPECT_THROW(TValue(int64_t{1} << 40).AsType<int32_t>(), EInvalidCast);
  TObject plain;
  // The cast looks at the object's actual class: a plain TObject is no TGadget. An empty value, by
  // contrast, converts to a null pointer.
  EXPECT_THROW(TValue(&plain).AsType<TGadget*>(), EInvalidCast);
  EXPECT_EQ(TValue().AsType<TGadget*>(), nullptr);
  // Strings are not made from numbers: a property of text is type checked.
  EXPECT_THROW(TValue(int32_t{2}).AsType<std::string>(), EInvalidCast);
}

TEST(RunTimeType, IndexedPropertiesAndMethodsInvokeWithArguments) {
  TGadget g;
  auto indexed = ClassIndexedProperties(TGadget::ClassInfo);
  ASSERT_EQ(indexed.size(), 2u);
  EXPECT_TRUE(indexed[0]->IsDefault);
  // Indices count from 0, so index 1 reads the second of the items 1, 2, 3.
  const std::array<TValue, 1> index{TValue(int32_t{1})};
  EXPECT_DOUBLE_EQ(indexed[0]->Getter(g, index).AsFloat(), 2.0);
  indexed[0]->Setter(g, index, TValue(8.5));
  EXPECT_DOUBLE_EQ(g.Item(1), 8.5);
  const std::array<TValue, 2> cell{TValue(int32_t{3}), TValue(int32_t{4})};
  EXPECT_DOUBLE_EQ(indexed[1]->Getter(g, cell).AsFloat(), 34.0);
  EXPECT_FALSE(indexed[1]->IsWritable());
  EXPECT_THROW(indexed[1]->Getter(g, index), Exception); // too few indices

  auto methods = ClassMethods(TGadget::ClassInfo);
  // Both Scale overloads count separately and the protected Reset is included: Scale, Scale, Self,
  // Version, Reset.
  ASSERT_EQ(methods.size(), 5u);
  const std::array<TValue, 1> real{TValue(2.0)};
  const std::array<TValue, 1> whole{TValue(int32_t{2})};
  EXPECT_EQ(methods[0]->Invoker(&g, real).AsString(), "float");
  EXPECT_EQ(methods[1]->Invoker(&g, whole).AsString(), "integer");
  EXPECT_EQ(methods[2]->Invoker(&g, {}).AsObject(), &g);
  EXPECT_EQ(methods[3]->Kind, mkClassFunction);
  // A class function needs no instance and accepts null; the instance method Reset raises an
  // Exception for it.
  EXPECT_EQ(methods[3]->Invoker(nullptr, {}).AsInt64(), 7);
  EXPECT_EQ(methods[4]->Kind, mkProcedure);
  EXPECT_EQ(methods[4]->Visibility, mvProtected);
  EXPECT_TRUE(methods[4]->Invoker(&g, {}).IsEmpty());
  EXPECT_THROW(methods[4]->Invoker(nullptr, {}), Exception);
}

TEST(RunTimeType, DescendantsInheritMembersAfterTheirOwn) {
  TBigGadget big;
  auto properties = ClassProperties(TBigGadget::ClassInfo);
  // One own property plus Name, Count and Weight make four; the indexed properties are listed
  // separately.
  ASSERT_EQ(properties.size(), 4u);
  EXPECT_EQ(properties[0]->Name, "Size");
  EXPECT_EQ(properties[1]->Name, "Name");
  const TPropertyInfo* name = FindProperty(TBigGadget::ClassInfo, "Name");
  ASSERT_NE(name, nullptr);
  // The getter was registered for TGadget but works on the descendant object.
  EXPECT_EQ(name->Getter(big).AsString(), "first");
  // A class without a member table has none, and neither does its root.
  EXPECT_TRUE(ClassProperties(TObject::ClassInfo).empty());
}

TEST(RunTimeType, ClassDefinitionListsPublicMembersAsDeclarations) {
  const std::vector<std::string> expected = {
      "property Name: string",
      "property Count: Integer",
      "property Weight: Double",
      "property Items[Index: Integer]: Double; default",
      "property Cells[Col: Integer; Row: Integer]: Double",
      "function Scale(Factor: Double): string",
      "function Scale(Steps: Integer): string",
      "function Self: TGadget",
      "class function Version: Integer",
  };
  // Reset is absent from the expected lines because it is protected, although ClassMethods does
  // list it.
  EXPECT_EQ(ClassDefinition(TGadget::ClassInfo), expected);
}

} // namespace
} // namespace hulvane
