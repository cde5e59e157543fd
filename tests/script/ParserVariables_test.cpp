// Typed variables: typing from text, typed access, texts of values, conversions and the list.
#include "script/Parser.h"

#include "foundation/Console.h"
#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

namespace hulvane {
namespace {

// One typing sample: Text goes to the TVariable constructor, and the variable must then report
// Type and AsString. The text is compared as well as the type because typing rewrites some inputs,
// so 1e3 has to print as 1000.
struct TypingCase {
  const char* Text;
  TVariableType Type;
  const char* AsString;
};

TEST(VariableTyping, TextsTypeThemselves) {
  // A whole number counts as an integer however it is written, so 5.0 and 1e3 do, up to 16777216;
  // 16777217 is already a float. A short vector repeats its last coordinate, so [1,2] becomes
  // [1,2,2], and a fourth coordinate is dropped. What fits no other form, such as 'abc' in single
  // quotes or [a,b,c], stays vtText.
  const TypingCase cases[] = {
      {"5", vtInteger, "5"},
      {"5.0", vtInteger, "5"},
      {"-3", vtInteger, "-3"},
      {"+4", vtInteger, "4"},
      {"1e3", vtInteger, "1000"},
      {"16777216", vtInteger, "16777216"},
      {"16777217", vtFloat, "16777217"},
      {"3000000000", vtFloat, "3000000000"},
      {"1.5", vtFloat, "1.5"},
      {"2.000001", vtFloat, "2.000001"},
      {"0.000001", vtFloat, "1E-6"},
      {"\"abc\"", vtString, "abc"},
      {"\"\"", vtString, ""},
      {"\"a\"b\"", vtText, "\"a\"b\""},
      {"'abc'", vtText, "'abc'"},
      {"true", vtBoolean, "TRUE"},
      {"False", vtBoolean, "FALSE"},
      {"[1,2,3]", vtVector, "[1,2,3]"},
      {"[1,2]", vtVector, "[1,2,2]"},
      {"[5]", vtVector, "[5,5,5]"},
      {"[1, 2.5, -3, 9]", vtVector, "[1,2.5,-3]"},
      {"[a,b,c]", vtText, "[a,b,c]"},
      {"[]", vtText, "[]"},
      {"x+1", vtText, "x+1"},
      {"1,5", vtText, "1,5"},
      {"inf", vtText, "inf"},
      {"", vtText, ""},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TVariable v(c.Text);
    EXPECT_EQ(v.VarType(), c.Type);
    EXPECT_EQ(v.AsString(), c.AsString);
  }
  // The printed text cannot tell 5.0 from 5, so the stored numbers are read back through the typed
  // getters as well.
  EXPECT_EQ(TVariable("5.0").IntValue(), 5);
  EXPECT_DOUBLE_EQ(TVariable("2.000001").FloatValue(), 2.000001);
  EXPECT_DOUBLE_EQ(TVariable("0.000001").FloatValue(), 0.000001);
  EXPECT_TRUE(TVariable("TRUE").BoolValue());
}

TEST(VariableTyping, AnAssignedTypeIsKept) {
  // Constructing from a double fixes the type, so the text 7, an integer in a fresh variable, is
  // stored here as 7.0.
  TVariable f(1.0);
  f.SetAsString("2.5");
  EXPECT_EQ(f.VarType(), vtFloat);
  EXPECT_EQ(f.FloatValue(), 2.5);
  f.SetAsString("7");
  EXPECT_EQ(f.FloatValue(), 7.0);

  TVariable i(int32_t{4});
  i.SetAsString("2.5"); // not an integer text: kept aside, the value stays
  EXPECT_EQ(i.VarType(), vtInteger);
  EXPECT_EQ(i.IntValue(), 4);
  i.SetAsString("-12");
  EXPECT_EQ(i.IntValue(), -12);
  // These two raise, while 2.5 and abc leave the old value in place. 1e3 is refused although a
  // fresh variable types it as the integer 1000, and 99999999999 does not fit 32 bits.
  EXPECT_THROW(i.SetAsString("1e3"), EVariable);
  EXPECT_THROW(i.SetAsString("99999999999"), EVariable);
  i.SetAsString("abc");
  EXPECT_EQ(i.IntValue(), -12);

  TVariable b(true);
  b.SetAsString("5");
  EXPECT_EQ(b.VarType(), vtBoolean);
  EXPECT_TRUE(b.BoolValue());
}

TEST(VariableAccess, TypedReadsAndWritesCheckTheType) {
  TVariable f(1.5);
  // The exception is caught by hand so that its text can be compared; it names the requested type
  // first and the held type second.
  try {
    (void)f.IntValue();
    FAIL();
  } catch (const EVariable& e) {
    EXPECT_STREQ(e.what(), "Incompatible types Integer and Float");
  }
  // Widening runs one way: an integer reads as a float, but the float above refuses to be read as
  // an integer.
  EXPECT_EQ(TVariable(int32_t{3}).FloatValue(), 3.0);
  f.SetIntValue(2); // an integer written to a float is converted
  EXPECT_EQ(f.VarType(), vtFloat);
  EXPECT_EQ(f.FloatValue(), 2.0);

  TVariable i(int32_t{1});
  // The lambdas capture i by reference, so the accesses share one variable and the check after the
  // loop shows that no refused write changed it.
  const std::pair<std::function<void()>, const char*> refused[] = {
      {[&] { i.SetFloatValue(1.5); }, "Incompatible types Float and Integer"},
      {[&] { i.SetBoolValue(true); }, "Incompatible types Boolean and Integer"},
      {[&] { i.SetStringValue("a"); }, "Incompatible types String and Integer"},
      {[&] { i.SetVectorValue({}); }, "Incompatible types Vector and Integer"},
      {[&] { i.SetInstance(nullptr); }, "Incompatible types Object and Integer"},
      {[&] { (void)i.Instance(); }, "Incompatible types Object and Integer"},
      {[&] { (void)i.BoolValue(); }, "Incompatible types Boolean and Integer"},
      {[&] { (void)i.MatrixValue(); }, "Incompatible types Matrix and Integer"},
      {[&] { (void)i.AliasValue(); }, "Incompatible types Alias and Integer"},
  };
  for (const auto& [action, message] : refused) {
    try {
      action();
      // ADD_FAILURE does not leave the test, so the remaining accesses are still tried.
      ADD_FAILURE() << message;
    } catch (const EVariable& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
  EXPECT_EQ(i.IntValue(), 1);

  TVariable text("name");
  text.SetStringValue("other"); // a text stays a text
  EXPECT_EQ(text.VarType(), vtText);
  EXPECT_EQ(text.StringValue(), "other");
  // An unassigned variable takes its type from the first typed write, here vtString and not
  // vtText.
  TVariable fresh;
  fresh.SetStringValue("s");
  EXPECT_EQ(fresh.VarType(), vtString);
}

TEST(VariableText, ValuesPrintInTheirFixedForms) {
  EXPECT_EQ(TVariable(IdentityMatrix).AsString(),
            "[[1,0,0,0], [0,1,0,0], [0,0,1,0], [0,0,0,1]]");
  TMMatrix m = IdentityMatrix;
  // Index 3 of the flat storage prints as the first number of the fourth row, so each printed row
  // gathers every fourth element of the storage.
  m[3] = 5; // translation in X
  EXPECT_EQ(TVariable(m).AsString(), "[[1,0,0,0], [0,1,0,0], [0,0,1,0], [5,0,0,1]]");
  EXPECT_EQ(TVariable(TMVector{0.5, -2, 1e20}).AsString(), "[0.5,-2,1E20]");
  EXPECT_EQ(TVariable(1.0 / 3.0).AsString(), "0.333333333333333");
  EXPECT_EQ(TVariable(TAlias{}).AsString(), "null");
  TObject object;
  EXPECT_EQ(TVariable(&object).AsString(), "->TObject");
  EXPECT_EQ(TVariable(static_cast<TObject*>(nullptr)).AsString(), "null");
  EXPECT_EQ(TVariable(MakeAlias(&object, &object)).AsString(), "->TObject");
  // The second argument of MakeAlias decides the text: with nullptr there the alias prints null
  // although the first object exists.
  EXPECT_EQ(TVariable(MakeAlias(&object, nullptr)).AsString(), "null");
  EXPECT_EQ(TVariable(&object).VarTypeAsString(), "Object");

  TVariable e;
  e.SetError("Division by zero");
  EXPECT_EQ(e.VarType(), vtError);
  EXPECT_EQ(e.ErrMess(), "Division by zero");
}

TEST(VariableConversion, VariantsAndFixedPointText) {
  // A matrix has no variant form and raises, a vector travels as its text, and an unassigned
  // variable becomes monostate.
  EXPECT_THROW((void)TVariable(IdentityMatrix).AsVariant(), Exception);
  EXPECT_EQ(std::get<int64_t>(TVariable(int32_t{3}).AsVariant()), 3);
  EXPECT_EQ(std::get<std::string>(TVariable(TMVector{1, 2, 3}).AsVariant()), "[1,2,3]");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(TVariable().AsVariant()));

  // SetAsVariant retypes the variable with the value it is given, unlike SetAsString, which keeps
  // an assigned type. A string that reads as a vector becomes one, abc becomes vtString, and
  // 5000000000 goes to a float because it exceeds 32 bits.
  TVariable v(int32_t{1});
  v.SetAsVariant(std::string("[1,2,3]"));
  EXPECT_EQ(v.VarType(), vtVector);
  v.SetAsVariant(std::string("abc"));
  EXPECT_EQ(v.VarType(), vtString);
  v.SetAsVariant(int64_t{5000000000});
  EXPECT_EQ(v.VarType(), vtFloat);
  v.SetAsVariant(true);
  EXPECT_EQ(v.VarType(), vtBoolean);
  v.SetAsVariant(std::monostate());
  EXPECT_EQ(v.VarType(), vtUnAssigned);

  EXPECT_EQ(TVariable(2.345).FloatToStrF(15, 2), "2.35");
  EXPECT_EQ(TVariable(int32_t{7}).FloatToStrF(15, 1), "7.0");
  try {
    (void)TVariable("\"s\"").FloatToStrF(15, 2);
    FAIL();
  } catch (const EVariable& e) {
    EXPECT_STREQ(e.what(), "Cannot format a string variable");
  }
}

TEST(VariableCopy, AssignCopiesValueButNotName) {
  int data = 0;
  TVariable source(TMVector{1, 2, 3});
  source.SetName("v");
  source.SetData(&data);
  TVariable target(int32_t{1});
  target.SetName("t");
  // Assign replaces the integer type without a check and takes over the data pointer, but leaves
  // the name t alone.
  target.Assign(source);
  EXPECT_EQ(target.VarType(), vtVector);
  EXPECT_EQ(target.Name(), "t");
  EXPECT_EQ(target.Data(), &data);

  TVariable typed(int32_t{1});
  typed.AssignTypeCheck(TVariable(int32_t{9}));
  EXPECT_EQ(typed.IntValue(), 9);
  try {
    typed.AssignTypeCheck(TVariable(1.5));
    FAIL();
  } catch (const EVariable& e) {
    EXPECT_STREQ(e.what(), "Incompatible types Integer and Float");
  }
  typed.Reset();
  EXPECT_EQ(typed.VarType(), vtUnAssigned);
}

TEST(VariableList, NamesCompareWithoutCaseAndMisuseRaises) {
  TVariables list;
  list.Add("Length", int32_t{5});
  // The inner quotes make this a vtString that holds box without them.
  list.Add("name", "\"box\"");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetVariableByName("LENGTH")->IntValue(), 5);
  EXPECT_TRUE(list.Contains("NAME"));
  EXPECT_EQ(list.GetVariableByName("width"), nullptr);
  EXPECT_EQ(list.First()->VariableList(), &list);

  // Asking again for a known name and type returns the variable already in the list; a different
  // type raises.
  EXPECT_EQ(list.CreateVariable("length", vtInteger), list.First());
  try {
    list.CreateVariable("length", vtFloat);
    FAIL();
  } catch (const EVariable& e) {
    EXPECT_STREQ(e.what(), "Already exists as another type");
  }
  TVariable* created = list.CreateVariable("w", vtFloat);
  EXPECT_EQ(created, list.Last());
  EXPECT_EQ(created->VarType(), vtFloat);

  // The list holds three variables here, so index 3 is the first one past the end.
  ExpectMessage("TVariableList.SetVariable - Variable index out of range",
                [&] { list.SetVariable(3, TVariable(int32_t{1})); });
  ExpectMessage("TVariableList.SetVariableByname - Variable depth not found",
                [&] { list.SetVariableByName("depth", TVariable(int32_t{1})); });
  list.SetVariableByName("W", TVariable(2.5));
  EXPECT_EQ(created->FloatValue(), 2.5);

  TVariables copy;
  copy.Add("old", int32_t{1});
  // Assign drops the old content and makes new variables, names included, so the two lists share
  // no TVariable.
  copy.Assign(list);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.GetVariable(1)->Name(), "name");
  EXPECT_EQ(copy.GetVariable(1)->StringValue(), "box");
  EXPECT_NE(copy.GetVariable(1), list.GetVariable(1));

  // Deleting through the variable takes it out of the list that holds it. Length and w remain, so
  // Delete(0) removes Length and w moves to the front at its old address.
  list.GetVariable(1)->Delete();
  EXPECT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.Contains("name"));
  list.Delete(0);
  EXPECT_EQ(list.First(), created);
  list.Insert(0, std::make_unique<TVariable>(true));
  EXPECT_EQ(list.First()->VarType(), vtBoolean);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
}

// Keeps console output in memory. Write adds an entry of its own, so a listing that built a line
// from several Write calls would show up as extra entries.
struct LinesConsole : IConsoleInterface {
  std::vector<std::string> Lines;
  void Writeln(const std::string& S) override { Lines.push_back(S); }
  void Write(const std::string& S) override { Lines.push_back(S); }
  void Clear() override { Lines.clear(); }
};

TEST(VariableList, ListsOneLinePerVariableInOrder) {
  TVariables list;
  list.Add("x", int32_t{5});
  list.Add("s", "\"a b\"");
  list.Add("v", TMVector{1, 2, 3});
  LinesConsole console;
  list.List(console);
  EXPECT_EQ(console.Lines,
            (std::vector<std::string>{"x(Integer)=5", "s(String)=a b", "v(Vector)=[1,2,3]"}));
}

} // namespace
} // namespace hulvane
