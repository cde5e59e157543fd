/*
 * Checks parameters on their own, in a list and through published properties. A value comes from
 * one of two places: with poStored the parameter keeps it, otherwise the list's get and set events
 * carry it to the owner. Writes pass a type check first, and a refused write changes nothing and
 * fires no change event. Lookup and text assignment build on the list's order.
 */
#include "foundation/Parameters.h"

#include "foundation/Exception.h"
#include "foundation/RunTimeType.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtWinTools.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace hulvane {
namespace {

TEST(Parameter, DefaultsAndTypeAssignment) {
  TParameter p;
  EXPECT_EQ(p.Name(), "Parameter");
  EXPECT_EQ(p.Caption(), "A Parameter");
  EXPECT_EQ(p.DecimalPlaces(), 1);
  EXPECT_EQ(p.Options(), ParameterOption(poStored));
  EXPECT_TRUE(IsEmptyValue(p.Value()));
  p.SetParameterType(ptInteger);
  EXPECT_EQ(p.Value(), TParameterValue(int32_t{0}));
  // Setting a type twice throws even when it is the same type. ptUntyped is ignored on a typed
  // parameter but throws on an untyped one.
  ExpectMessage("TParameter.SetParameterType - Cannot change parameter type if already assigned",
                [&] { p.SetParameterType(ptInteger); });
  EXPECT_NO_THROW(p.SetParameterType(ptUntyped)); // ignored once typed
  const struct {
    TParameterType type;
    TParameterValue initial;
  } cases[] = {{ptDecimal, 0.0}, {ptString, std::string()}, {ptBoolean, false},
               {ptEnumeration, int32_t{-1}}};
  for (const auto& c : cases) {
    TParameter q;
    q.SetParameterType(c.type);
    EXPECT_EQ(q.Value(), c.initial) << ParameterTypeName(c.type);
  }
  TParameter u;
  ExpectMessage("TParameter.SetParameterType is not implemented for ptUntyped",
                [&] { u.SetParameterType(ptUntyped); });
}

TEST(Parameter, NumericTypesAcceptOnlyNumbersOrNumberTexts) {
  TParameters list;
  int changes = 0;
  list.SetOnChangeParameter([&](TParameter*) { ++changes; });
  // The 3 selects the overload that takes decimal places, which makes the parameter a decimal one.
  TParameter* beam = list.AddParameter("Beam", "Beam", "m", "Main", 3, ParameterOption(poStored));
  EXPECT_EQ(beam->ParameterType(), ptDecimal);
  EXPECT_EQ(beam->DecimalPlaces(), 3);
  EXPECT_TRUE(IsEmptyValue(beam->Value())); // no value initialised by AddParameter
  beam->SetValue(std::string("4.25"));
  EXPECT_EQ(beam->Value(), TParameterValue(std::string("4.25"))); // kept as text
  beam->SetValue(std::string("abc"));
  EXPECT_EQ(beam->Value(), TParameterValue(std::string("4.25")));
  beam->SetValue(7);
  EXPECT_EQ(beam->Value(), TParameterValue(int32_t{7}));
  // The accepted text and the integer account for the two changes.
  EXPECT_EQ(changes, 2); // the rejected text fired nothing
  TParameter* name = list.AddParameter("Title", "Title", "", "", ptString, ParameterOption(poStored));
  name->SetValue(std::string("abc"));
  EXPECT_EQ(name->Value(), TParameterValue(std::string("abc")));
}

// A comma is a decimal separator where the user's locale (the environment the program was
// started in) writes one; the numeric locale the process sets for itself has no say. The batch
// test under a comma locale shows the other side (tests/app).
TEST(Parameter, CommaNumberTextsFollowTheUsersLocaleNotTheProcesss) {
  TParameters list;
  TParameter* p = list.AddParameter("Draft", "Draft", "m", "", ptDecimal, ParameterOption(poStored));
  // The name is copied because a later setlocale call may overwrite the string it returned.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // The process locale is set to the opposite of the user's, so a parser that followed the process
  // would give the wrong answer in either environment.
  if (!std::setlocale(LC_NUMERIC, DecimalSeparatorIsNotPoint() ? "C" : "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  p->SetValue(std::string("1,5"));
  // The locale is put back before the comparison, so that later tests do not run under it.
  std::setlocale(LC_NUMERIC, saved.c_str());
  const TParameterValue expected =
      DecimalSeparatorIsNotPoint() ? TParameterValue(std::string("1,5")) : TParameterValue();
  EXPECT_EQ(p->Value(), expected);
  p->SetValue(std::string("2.5"));
  EXPECT_EQ(p->Value(), TParameterValue(std::string("2.5")));
}

TEST(Parameter, ReadOnlyAndHints) {
  TParameters list;
  TParameter* p = list.AddParameter("Kind", "Hull kind", "", "", std::vector<std::string>{"Mono", "Cat"},
                                    ParameterOption(poStored) | ParameterOption(poReadonly));
  EXPECT_EQ(p->ParameterType(), ptEnumeration);
  EXPECT_EQ(p->Hints(), ParameterHint(phEnumeration) | ParameterHint(phReadOnly));
  // Writing to a read-only parameter is ignored without an exception.
  p->SetValue(1);
  EXPECT_TRUE(IsEmptyValue(p->Value()));
  std::vector<std::string> texts{"stale"};
  // The texts replace what the vector held, and a parameter without any empties it.
  p->Enumerate(texts);
  EXPECT_EQ(texts, (std::vector<std::string>{"Mono", "Cat"}));
  TParameter* plain = list.AddParameter("X", "X");
  plain->Enumerate(texts);
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(plain->Hints(), 0);
}

TEST(Parameters, ValuesHeldByTheOwnerGoThroughEvents) {
  TParameters list;
  double stored = 2.5;
  int gets = 0;
  std::vector<std::string> log;
  list.SetOnGetParameter([&](TParameter*, TParameterValue& v) {
    ++gets;
    v = stored;
  });
  list.SetOnSetParameter([&](TParameter* p, TParameterValue& v) {
    log.push_back("set " + p->Name());
    if (auto* d = std::get_if<double>(&v))
      stored = *d;
  });
  list.SetOnChangeParameter([&](TParameter* p) { log.push_back("change " + p->Name()); });
  // No poStored is given here, so reads and writes go through the handlers. The set handler runs
  // before the change handler, which can therefore rely on the new value being in place.
  TParameter* p = list.AddParameter("Length", "Length", "m", "Main", ptDecimal);
  EXPECT_EQ(p->Value(), TParameterValue(2.5));
  stored = 3.0;
  EXPECT_EQ(p->Value(), TParameterValue(3.0)); // read from the event every time
  EXPECT_EQ(gets, 2);
  p->SetValue(12.0);
  EXPECT_EQ(stored, 12.0);
  EXPECT_EQ(log, (std::vector<std::string>{"set Length", "change Length"}));
  list.SetOnGetParameter(nullptr);
  EXPECT_TRUE(IsEmptyValue(p->Value()));
  TParameter orphan;
  orphan.SetOptions(0);
  // Without storage and without a list the value is Null, whereas a list lacking a get handler
  // gives Empty.
  EXPECT_TRUE(IsNullValue(orphan.Value()));
}

TEST(Parameters, LookupAndAssignmentLines) {
  TParameters list;
  TParameter* a = list.AddParameter("Depth", "Beam", "m", "", 2, ParameterOption(poStored));
  TParameter* b = list.AddParameter("Beam", "Breadth", "m", "", 2, ParameterOption(poStored));
  // A lookup matches name or caption without regard to case. "beam" fits the first parameter's
  // caption and the second one's name, and list order decides.
  EXPECT_EQ(list.GetParameterByName("beam"), a); // the first in the list wins
  EXPECT_EQ(list.GetParameterByName("BREADTH"), b);
  EXPECT_EQ(list.GetParameterByName("Draft"), nullptr);
  EXPECT_EQ(list.IndexOf(b), 1);
  EXPECT_TRUE(list.Contains("depth"));
  EXPECT_FALSE(list.Contains(static_cast<const TParameter*>(nullptr)));
  EXPECT_EQ(list.GetParameter(1), b);
  EXPECT_THROW(list.GetParameter(2), Exception);
  IParameters& view = list;
  EXPECT_EQ(view.GetParameterByName("Breadth")->Caption(), "Breadth");

  // The result is true on failure: a line without an assignment and an unknown name both give
  // true, and a successful assignment gives false.
  EXPECT_TRUE(list.SetParameter("no assignment"));
  EXPECT_TRUE(list.SetParameter("Draft = 1"));
  EXPECT_FALSE(list.SetParameter(" Breadth = 4.2 "));
  EXPECT_EQ(b->Value(), TParameterValue(std::string("4.2")));
  // The flag says whether to go on after a failing line. With false, the unknown Draft ends the
  // run and Breadth keeps 4.2; with true it is skipped and the call reports success.
  EXPECT_TRUE(list.SetParameters({"Depth=3", "Draft=1", "Breadth=5"}, false));
  EXPECT_EQ(a->Value(), TParameterValue(std::string("3")));
  EXPECT_EQ(b->Value(), TParameterValue(std::string("4.2"))); // stopped at the missing name
  EXPECT_FALSE(list.SetParameters({"Depth=3", "Draft=1", "Breadth=5"}, true));
  EXPECT_EQ(b->Value(), TParameterValue(std::string("5")));
  EXPECT_FALSE(list.SetParameters({}, false));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// A script writes a parameter's value as text or number through the published Value, under the
// same acceptance rules as SetValue.
TEST(Parameters, PublishValuesToScripts) {
  TParameters list;
  TParameter* p = list.AddParameter("Beam", "Beam", "m", "Main", 2, ParameterOption(poStored));
  const TPropertyInfo* value = FindProperty(TParameter::ClassInfo, "Value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Declaration(), "property Value: Variant");
  value->Setter(*p, TValue(std::string("4.2")));
  EXPECT_EQ(value->Getter(*p).AsString(), "4.2");
  value->Setter(*p, TValue(std::string("abc")));  // ignored
  EXPECT_EQ(value->Getter(*p).AsString(), "4.2");
  value->Setter(*p, TValue(3.5));
  EXPECT_EQ(value->Getter(*p).AsFloat(), 3.5);
  // This parameter has neither storage nor a get handler, so a script reads an empty value.
  EXPECT_TRUE(value->Getter(*list.AddParameter("Free", "Free", "", "", 1)).IsEmpty());
  int added = 0;
  // Overloads are published as separate entries under one name, so the count is of signatures.
  for (const TMethodInfo* m : ClassMethods(TParameters::ClassInfo))
    added += m->Name == "AddParameter";
  EXPECT_EQ(added, 2);
}

} // namespace
} // namespace hulvane
