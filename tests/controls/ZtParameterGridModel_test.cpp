/*
 * Drives the grid model without a window and reads back what it derives from its parameters and
 * datasets: the value matrix, the rows and categories, effective colours and buttons, rule XML and
 * clipboard text. Each test builds its own models, so no grid state passes between tests. A value
 * belongs to one parameter and one dataset, so both must exist before GetValue(parameter index,
 * dataset index) is asked for it. Rows and categories follow the parameters, the options and the
 * layout, and a batch from BeginUpdate to EndUpdate puts off part of that work.
 */
#include "controls/ZtParameterGridModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/Parameters.h"
#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

// The values of the grid in storage order, as "parameter-dataset".
std::vector<std::string> PgmValueOrder(TZtParameterGridModel& G) {
  std::vector<std::string> Out;
  for (int32_t D = 0; D < G.DatasetCount(); ++D)
    for (int32_t P = 0; P < G.ParameterCount(); ++P) {
      // The names come from the value itself and not from the loop indexes, so a value kept in the
      // wrong slot shows up as a wrong pair.
      TZtParameterValue* V = G.GetValue(P, D);
      Out.push_back(V->Parameter()->Name() + "-" + V->Dataset()->Name());
    }
  return Out;
}

// A number as the user's locale shows it.
std::string PgmShown(std::string Text) {
  // Every full stop is replaced, so pass only text whose full stops are decimal points.
  std::replace(Text.begin(), Text.end(), '.', UserDecimalSeparator());
  return Text;
}

std::vector<std::string> PgmRowTexts(const TZtParameterGridModel& G) {
  std::vector<std::string> Out;
  // Category bars and parameter rows both appear here, in row order. An add-parameter row
  // contributes an empty string.
  for (int32_t I = 0; I < G.RowCount(); ++I) Out.push_back(G.GetRowItem(I)->Text());
  return Out;
}

TEST(ZtParameterGridModel, ValuesFollowParametersAndDatasetsInBlockOrder) {
  TZtParameterGridModel G;
  G.AddParameter("A", "", 0);
  G.AddParameter("B", "", 0);
  G.AddDataSet("X");
  G.AddDataSet("Y");
  // C arrives after both datasets and needs a value in each block. The order was A-X, B-X, A-Y,
  // B-Y, so the new values belong at positions 2 and 5; appending both at the end would break the
  // block order.
  G.AddParameter("C", "", 0);
  EXPECT_EQ(PgmValueOrder(G), (std::vector<std::string>{"A-X", "B-X", "C-X", "A-Y", "B-Y", "C-Y"}));
  G.DeleteDataSet("X");
  EXPECT_EQ(PgmValueOrder(G), (std::vector<std::string>{"A-Y", "B-Y", "C-Y"}));
  G.DeleteParameter("B");
  EXPECT_EQ(PgmValueOrder(G), (std::vector<std::string>{"A-Y", "C-Y"}));
  G.DeleteDataSet("nothing"); // a missing name does nothing
  EXPECT_EQ(G.DatasetCount(), 1);
  // The index overload is strict where the name overload is lenient: only two parameters are left,
  // so index 7 raises.
  EXPECT_THROW(G.DeleteParameter(7), EListError);
}

TEST(ZtParameterGridModel, NameInOtherCaseAnswersTheExistingParameter) {
  TZtParameterGridModel G;
  TZtParameter* Length = G.AddParameter("Length", "Main", 0);
  // The short overload answers the existing object and drops the new category, so two callers can
  // end up holding the same parameter.
  EXPECT_EQ(G.AddParameter("LENGTH", "Other", 0), Length);
  EXPECT_EQ(Length->Category(), "Main");
  // The fuller overload overwrites category, hints, units, decimal places and format.
  EXPECT_EQ(G.AddParameter("length", "m", "Hull", pfNumeric, 3, ParameterHint(phReadOnly)), Length);
  EXPECT_EQ(G.ParameterCount(), 1);
  EXPECT_EQ(Length->Category(), "Hull");
  EXPECT_EQ(Length->Units(), "m");
  EXPECT_EQ(Length->Format(), pfNumeric);
  EXPECT_EQ(Length->FloatFormat().DecimalPlaces(), 3);
  EXPECT_EQ(Length->Hints(), ParameterHint(phReadOnly));
  // Text() is built from the name and the units on reading, and the brackets go away with the
  // units.
  EXPECT_EQ(Length->Text(), "Length [m]");
  Length->SetUnits("");
  EXPECT_EQ(Length->Text(), "Length");
}

// Stored spells out its type (int32_t, double or string) because the parameter format decides what
// kind of value the typed text turns into.
struct TPgmStoreCase {
  TZtParameterFormat Format;
  std::string Typed;
  TParameterValue Stored;
};

TEST(ZtParameterGridModel, TypedTextIsStoredByTheParameterFormat) {
  const std::vector<TPgmStoreCase> Cases = {
      {pfGeneral, "12.0", int32_t{12}},
      {pfGeneral, "12.5", 12.5},
      {pfNumeric, "abc", int32_t{0}},
      {pfText, "12", std::string("12")},
      {pfGeneral, "abc", std::string("abc")},
      // Only an exact whole number becomes an integer.
      {pfGeneral, "2.0000001", 2.0000001},
      {pfNumeric, "-7", int32_t{-7}},
  };
  for (const auto& C : Cases) {
    TZtParameterGridModel G;
    // One decimal place is set for every case, yet 2.0000001 must be stored unrounded: decimal
    // places shape the shown text, not the stored value.
    G.AddParameter("P", "", "", C.Format, 1, 0);
    G.AddDataSet("D");
    TZtParameterValue* V = G.GetValue(0, 0);
    V->SetValueAsString(C.Typed);
    EXPECT_EQ(V->Value(), C.Stored) << C.Typed << " format " << int(C.Format);
  }
}

TEST(ZtParameterGridModel, DisplayTextFollowsTheFormat) {
  TZtParameterGridModel G;
  TZtParameter* P = G.AddParameter("P", "", "", pfNumeric, 2, 0);
  G.AddDataSet("D");
  TZtParameterValue* V = G.GetValue(0, 0);
  V->SetValue(3.14159);
  EXPECT_EQ(V->ValueAsString(), PgmShown("3.14"));
  // No new SetValue is needed: the shown text follows the parameter's current format, and under
  // pfBoolean the nonzero 3.14159 reads as True.
  P->SetFormat(pfBoolean);
  EXPECT_EQ(V->ValueAsString(), "True");
  P->SetFormat(pfGeneral);
  // A default-constructed value means "no value" and shows as an empty string, not as 0.
  V->SetValue(TParameterValue{});
  EXPECT_EQ(V->ValueAsString(), "");
  V->SetValue(std::string("text"));
  EXPECT_EQ(V->ValueAsString(), "text");
}

TEST(ZtParameterGridModel, CategoriesAreTrimmedAndMergedWithoutRegardToCase) {
  TZtParameterGridModel G;
  G.SetShowCategories(true);
  G.AddParameter("A", " Main", 0);
  // " Main" is trimmed first, so "main" joins that category, and the spelling that came first
  // remains as its name.
  G.AddParameter("B", "main", 0);
  G.AddParameter("C", "", 0);
  ASSERT_EQ(G.Categories().Count(), 2);
  EXPECT_EQ(G.Categories().GetCategory(0)->Name(), "Main");
  EXPECT_EQ(G.Categories().GetCategory(1)->Name(), "Unnamed Category");
  EXPECT_EQ(PgmRowTexts(G), (std::vector<std::string>{"Main", "A", "B", "Unnamed Category", "C"}));
  EXPECT_THROW(G.Categories().GetCategory(2), Exception);

  // The bar for unnamed parameters exists only beside a named category. Here "" and "  " both trim
  // to nothing, so there are no categories and the rows stay flat although categories are switched
  // on.
  TZtParameterGridModel Plain;
  Plain.SetShowCategories(true);
  Plain.AddParameter("A", "", 0);
  Plain.AddParameter("B", "  ", 0);
  EXPECT_EQ(Plain.Categories().Count(), 0);
  EXPECT_EQ(PgmRowTexts(Plain), (std::vector<std::string>{"A", "B"}));
}

TEST(ZtParameterGridModel, CollapsedCategoryKeepsOnlyItsBar) {
  TZtParameterGridModel G;
  // SetOptions takes the whole set, so the new flag is joined to the current options to keep those
  // already on.
  G.SetOptions(G.Options() | GridOption(goAddParameter));
  G.SetShowCategories(true);
  G.AddParameter("A", "Main", 0);
  G.AddParameter("B", "Other", 0);
  EXPECT_EQ(G.RowCount(), 6); // two bars, two parameters, two add-parameter rows
  // Collapsing Main removes A and Main's own add-parameter row, so 6 - 2 = 4 rows remain. The
  // empty text at the end is the add-parameter row of Other.
  G.Categories().GetCategory(0)->SetVisible(false);
  EXPECT_EQ(PgmRowTexts(G), (std::vector<std::string>{"Main", "Other", "B", ""}));
}

TEST(ZtParameterGridModel, AlphaNumericSortOrdersNumbersByValue) {
  TZtParameterGridModel G;
  G.AddParameter("Item 10", "", 0);
  G.AddParameter("Item 9", "", 0);
  G.AddParameter("item 2", "", 0);
  // A plain text comparison would put "Item 10" before "Item 9", because '1' sorts before '9', and
  // "item 2" after both, because of its small letter. This order compares 2, 9 and 10 as numbers
  // and ignores case.
  G.SetRowSort(soAlphaNumeric);
  EXPECT_EQ(PgmRowTexts(G), (std::vector<std::string>{"item 2", "Item 9", "Item 10"}));
}

TEST(ZtParameterGridModel, HiddenParametersHaveNoRowUnlessAsked) {
  TZtParameterGridModel G;
  G.AddParameter("A", "", ParameterHint(phHidden));
  G.AddParameter("B", "", 0);
  EXPECT_EQ(PgmRowTexts(G), (std::vector<std::string>{"B"}));
  // The hidden parameter was in the model throughout and only lacked a row, so setting the option
  // brings A back to its first place.
  G.SetOptions(G.Options() | GridOption(goShowHiddenParameters));
  EXPECT_EQ(PgmRowTexts(G), (std::vector<std::string>{"A", "B"}));
}

TEST(ZtParameterGridModel, UpdateParametersNeedsASingleDataset) {
  TParameters List;
  // The list parameter has a short name and a caption. The grid names its own parameter by the
  // caption, which is why "Beam" and not "B" is looked up at the end of this test.
  List.AddParameter("L", "Length", "m", "Main", 2, ParameterOption(poStored))->SetValue(12.5);
  List.AddParameter("B", "Beam", "m", "Main", 2, ParameterOption(poStored))->SetValue(4.0);

  TZtParameterGridModel Empty;
  // A grid with no dataset does not fail here: it creates one named "Default" to hold the values.
  // The failure below is for a grid with more than one, where the target would be ambiguous.
  Empty.UpdateParameters(List);
  ASSERT_EQ(Empty.DatasetCount(), 1);
  EXPECT_EQ(Empty.GetDataSet(0)->Name(), "Default");
  EXPECT_EQ(Empty.ParameterCount(), 2);
  EXPECT_EQ(Empty.GetValue(0, 0)->Value(), TParameterValue{12.5});

  TZtParameterGridModel Two;
  Two.AddParameter("Other", "", 0);
  Two.AddDataSet("X");
  Two.AddDataSet("Y");
  try {
    Two.UpdateParameters(List);
    FAIL() << "no failure";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TZtParameterGrid.UpdateParameters - Single Dataset not present");
  }
  // The dataset check has to come before any change: after the failure the grid still has its one
  // parameter and both datasets, with nothing from the list added.
  EXPECT_EQ(Two.ParameterCount(), 1);
  EXPECT_EQ(Two.DatasetCount(), 2);
  EXPECT_THROW(Two.UpdateParameter(*List.GetParameter(0)), Exception);
  try {
    // Naming a dataset settles the ambiguity, but a name that is not in the grid raises instead of
    // creating that dataset.
    Two.UpdateParameters(List, "Z");
    FAIL() << "no failure";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TZtParameterGrid.UpdateParameters - Dataset Z not present");
  }

  // With one dataset the grid follows the list: parameters it no longer has leave.
  TZtParameterGridModel One;
  One.AddParameter("Gone", "", 0);
  One.AddDataSet("D");
  One.UpdateParameters(List);
  EXPECT_EQ(One.ParameterCount(), 2);
  EXPECT_FALSE(One.ContainsParameter("Gone"));
  EXPECT_EQ(One.GetParameterByName("Beam")->Text(), "Beam [m]");
}

TEST(ZtParameterGridModel, AddingAnExistingCaptionKeepsItsValue) {
  TParameters List;
  TParameter* L = List.AddParameter("L", "Length", "m", "Main", 2, ParameterOption(poStored));
  L->SetValue(12.5);
  TZtParameterGridModel G;
  // No dataset was added by hand, so this call must also provide one; GetValue(0, 0) below relies
  // on it.
  G.AddParameter(*L);
  L->SetValue(20.0);
  // The list parameter now holds 20.0, but the grid already has "Length" and leaves its value
  // alone. Reading 12.5 also shows that the first add took a copy and keeps no link to the list.
  G.AddParameter(*L);
  EXPECT_EQ(G.GetValue(0, 0)->Value(), TParameterValue{12.5});
}

TEST(ZtParameterGridModel, BatchesNestAndRestoreTheSelectionByName) {
  TZtParameterGridModel G;
  int Repaints = 0;
  G.Notices().Repaint = [&] { ++Repaints; };
  G.AddParameter("A", "", 0);
  G.AddParameter("B", "", 0);
  G.AddDataSet("X");
  // An end without a begin must not take the nesting count below zero, or the next BeginUpdate
  // would not open a batch.
  G.EndUpdate(); // without a batch: nothing
  EXPECT_FALSE(G.Updating());
  G.SetSelectedRow(1);
  G.SetSelectedColumn(0);
  G.BeginUpdate();
  G.BeginUpdate();
  // After sorting the rows are A, AA, B, so B moves from row 1 to row 2. Restoring the old row
  // number would select AA, hence the selection is restored by name.
  G.AddParameter("AA", "", 0);
  G.SetRowSort(soAlphaNumeric);
  G.EndUpdate();
  EXPECT_TRUE(G.Updating()); // the inner end leaves the outer batch open
  G.EndUpdate();
  EXPECT_FALSE(G.Updating());
  ASSERT_NE(G.SelectedParameter(), nullptr);
  EXPECT_EQ(G.SelectedParameter()->Name(), "B");
  EXPECT_EQ(G.SelectedRow(), 2);
  // Only the fact that a repaint was asked for is checked; how many there are is left open.
  EXPECT_GT(Repaints, 0);
  // A batch begun with nothing selected restores nothing.
  G.SetSelectedRow(-1);
  G.SetSelectedColumn(-1);
  G.BeginUpdate();
  // A selection made inside the batch is lost at its end: row and column return to the -1 they had
  // at BeginUpdate.
  G.SetSelectedRow(0);
  G.SetSelectedColumn(0);
  G.EndUpdate();
  EXPECT_EQ(G.SelectedRow(), -1);
  EXPECT_EQ(G.SelectedColumn(), -1);

}

TEST(ZtParameterGridModel, ItemsDeletedInABatchLeaveRowsAndCategoriesAtOnce) {
  TZtParameterGridModel G;
  G.SetShowCategories(true);
  G.AddParameter("A", "Main", 0);
  G.AddParameter("B", "Main", 0);
  G.AddDataSet("X");
  G.BeginUpdate();
  G.DeleteParameter("A");
  // A removal cannot wait for EndUpdate. The rows and the category are read while the batch is
  // still open, and they must no longer list A.
  EXPECT_EQ(PgmRowTexts(G), (std::vector<std::string>{"Main", "B"}));
  EXPECT_EQ(G.Categories().GetCategory(0)->Count(), 1);
  G.SetDataLayout(dlListDatasets); // batched: no rebuild
  G.DeleteDataSet("X");
  G.EndUpdate();
  // In the dlListDatasets layout the rows stand for datasets, so with X gone there are none,
  // although parameter B still exists.
  EXPECT_EQ(G.RowCount(), 0);
}

TEST(ZtParameterGridModel, PurgedCategoryLeavesTheRows) {
  TZtParameterGridModel G;
  G.SetShowCategories(true);
  TZtParameter* A = G.AddParameter("A", "Main", 0);
  G.AddParameter("B", "Other", 0);
  G.AddDataSet("X");
  ASSERT_EQ(G.RowCount(), 4);
  A->SetHints(ParameterHint(phHidden)); // repaints only
  G.GetValue(1, 0)->SetValue(2.0);      // an item change rebuilds the categories
  EXPECT_EQ(G.Categories().Count(), 1);
  // Main has no visible parameter left and is purged together with its bar, while A's row remains
  // because the rows themselves are not built anew here. A bar left behind would refer to a
  // category that no longer exists.
  EXPECT_EQ(PgmRowTexts(G), (std::vector<std::string>{"A", "Other", "B"}));
}

TEST(ZtParameterGridModel, ClearEmptiesEverything) {
  TZtParameterGridModel G;
  G.SetShowCategories(true);
  G.AddParameter("A", "Main", 0);
  G.AddDataSet("X");
  G.Clear();
  EXPECT_EQ(G.ParameterCount(), 0);
  EXPECT_EQ(G.DatasetCount(), 0);
  EXPECT_EQ(G.RowCount(), 0);
  EXPECT_EQ(G.Categories().Count(), 0);
}

TEST(ZtParameterGridModel, DatasetLookupsFailForMissingParameters) {
  TZtParameterGridModel G;
  G.AddParameter("A", "", 0);
  TZtParameterDataset* X = G.AddDataSet("X");
  EXPECT_EQ(X->GetValueByName("a")->Parameter()->Name(), "A");
  try {
    X->GetValueByName("Q");
    FAIL() << "no failure";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TZtParameterDataset.GetValueByName - Parameter Q not found");
  }
  // The two lookups differ: a dataset raises for an unknown parameter, while a parameter answers
  // null for an unknown dataset, so callers of this one must test the result.
  EXPECT_EQ(G.GetParameter(0)->GetValueByName("nothing"), nullptr);
}

// ---- colours and rules

TEST(ZtParameterGridModel, ValueColoursFollowTheChain) {
  // The colour sources are set from the weakest to the strongest: grid font, dataset, parameter,
  // matching rule, and the value's own colour. Each step leaves the earlier ones in place, so
  // every check shows one source overriding those before it.
  TZtParameterGridModel G;
  G.SetFontColor(clBlack);
  TZtParameter* P = G.AddParameter("A", "", ParameterHint(phOverride));
  G.AddDataSet("X");
  TZtParameterValue* V = G.GetValue(0, 0);
  EXPECT_EQ(V->TextColor(), clBlack);
  EXPECT_FALSE(V->HasCustomTextColor());
  G.GetDataSet(0)->SetTextColor(clRed);
  EXPECT_EQ(V->TextColor(), clRed);
  P->SetTextColor(clBlue);
  EXPECT_EQ(V->TextColor(), clBlue);
  TZtParameterStyleRule* R = G.StyleRules().Add();
  R->SetHints(ParameterHint(phOverride));
  // Setting the colour also enables seTextColor on the rule; a rule without that effect is passed
  // over even when its hints match.
  R->SetTextColor(clGreen);
  EXPECT_EQ(V->TextColor(), clGreen);
  V->SetTextColor(clYellow);
  EXPECT_EQ(V->TextColor(), clYellow);
  // A category is bold over the grid's style.
  EXPECT_EQ(TZtParameterCategory(&G).FontStyle(), 1u << fsBold);
}

TEST(ZtParameterStyleRules, MatchingByCondition) {
  const TParameterHints HiddenReadOnly = ParameterHint(phHidden) | ParameterHint(phReadOnly);
  TZtParameterGridModel G;
  TZtParameterStyleRule Rule(&G);
  Rule.SetHints(HiddenReadOnly);
  Rule.SetEnabledEffects(StyleEffect(seTextColor));
  EXPECT_TRUE(Rule.MatchRule(HiddenReadOnly, seTextColor));
  // A new rule compares the hints as a whole set, so one extra hint, phChanged, is enough to stop
  // the match.
  EXPECT_FALSE(Rule.MatchRule(HiddenReadOnly | ParameterHint(phChanged), seTextColor));
  EXPECT_FALSE(Rule.MatchRule(HiddenReadOnly, seCellColor)); // effect not enabled

  TZtParameterStyleRule Empty(&G);
  Empty.SetEnabledEffects(StyleEffect(seTextColor));
  // With no hints in the rule, rmAny has nothing to find and fails for each sample, rmNone finds
  // nothing forbidden and holds for each, and rmDisable switches the rule off.
  const std::vector<TParameterHints> Samples = {0, ParameterHint(phSpin), HiddenReadOnly};
  for (TParameterHints H : Samples) {
    Empty.SetMatchCondition(rmAny);
    EXPECT_FALSE(Empty.MatchRule(H, seTextColor)) << H;
    Empty.SetMatchCondition(rmNone);
    EXPECT_TRUE(Empty.MatchRule(H, seTextColor)) << H;
    Empty.SetMatchCondition(rmDisable);
    EXPECT_FALSE(Empty.MatchRule(H, seTextColor)) << H;
  }
}

TEST(ZtParameterStyleRules, FirstMatchWinsAndUnchangedWritesEnableNothing) {
  TZtParameterGridModel G;
  TZtParameterStyleRule* First = G.StyleRules().Add();
  // Writing the value a property already has is not a change, so the effect stays off and the rule
  // does not start to override colours with its defaults.
  First->SetTextColor(First->TextColor());
  EXPECT_EQ(First->EnabledEffects(), 0);
  // rmNone with no hints matches any hint set, so both rules apply to hints 0 and only their order
  // in the list decides.
  First->SetMatchCondition(rmNone);
  First->SetTextColor(clRed);
  EXPECT_EQ(First->EnabledEffects(), StyleEffect(seTextColor));
  TZtParameterStyleRule* Second = G.StyleRules().Add();
  Second->SetMatchCondition(rmNone);
  Second->SetTextColor(clBlue);
  EXPECT_EQ(G.StyleRules().MatchRule(0, seTextColor), First);
  EXPECT_EQ(G.StyleRules().MatchRule(0, seCellColor), nullptr);
  // The button is an object inside the rule, and a change to it must reach the rule to enable
  // seRightButton.
  First->RightButton().SetStyle(rbSpin);
  EXPECT_TRUE(First->EnabledEffects() & StyleEffect(seRightButton));
  EXPECT_EQ(First->DisplayName(), "[]");
}

TEST(ZtParameterStyleRules, EffectiveButtons) {
  TZtParameterGridModel G;
  G.SetButtonWidth(17);
  TZtParameter* P = G.AddParameter("E", "", "", pfEnumeration, 0, ParameterHint(phOverride));
  TZtParameter* Q = G.AddParameter("Q", "", ParameterHint(phOverride));
  G.AddDataSet("X");
  TZtParameterStyleRule* R = G.StyleRules().Add();
  R->SetHints(ParameterHint(phOverride));
  R->RightButton().SetStyle(rbImage);
  R->RightButton().SetImageIndex(4);
  P->RightButton().SetStyle(rbImage);
  // An enumeration needs its drop-down list, so the format wins over rbImage from both the
  // parameter and the matching rule. The width then comes from the grid's button width, 17.
  EXPECT_EQ(P->RightButton().Style(), rbComboBox);
  EXPECT_EQ(G.GetValue(0, 0)->RightButton().Style(), rbComboBox);
  EXPECT_EQ(P->RightButton().Width(), 17);
  // A value cell with nothing of its own and no rule takes its parameter's descriptor.
  R->SetMatchCondition(rmDisable);
  Q->RightButton().SetStyle(rbButton);
  Q->RightButton().SetImageIndex(3);
  TZtParameterValue* V = G.GetValue(1, 0);
  EXPECT_EQ(V->RightButton().Style(), rbButton);
  EXPECT_EQ(V->RightButton().ImageIndex(), 3);
  // Images need an image list.
  Q->LeftButton().SetStyle(lbImage);
  Q->LeftButton().SetImageIndex(0);
  // Without an image list an image button takes no space, even with a valid index. Once the list
  // is set, the size is that of its images, 12 by 10, and the value cell inherits the button from
  // Q.
  EXPECT_EQ(Q->LeftButton().Width(), 0);
  const TZtButtonImages Images{12, 10};
  G.SetButtonImages(&Images);
  EXPECT_EQ(Q->LeftButton().Width(), 12);
  EXPECT_EQ(V->LeftButton().Height(), 10);
}

TEST(ZtParameterStyleRules, RulesSurviveTheirXmlFile) {
  TZtParameterGridModel G;
  TZtParameterStyleRule* A = G.StyleRules().Add();
  A->SetHints(ParameterHint(phOverride) | ParameterHint(phSpin));
  A->SetMatchCondition(rmAny);
  A->SetFontStyle(1u << fsBold);
  A->SetCellColor(0x123456);
  A->RightButton().SetStyle(rbButton);
  A->RightButton().SetImageIndex(4);
  TZtParameterStyleRule* B = G.StyleRules().Add();
  B->SetMatchCondition(rmNone);
  B->SetTextColor(clRed);
  // The left button was never changed, so its effect is enabled by hand. This proves that the file
  // stores the set of effects itself and that loading does not work it out from the other
  // properties.
  B->SetEnabledEffects(B->EnabledEffects() | StyleEffect(seLeftButton));

  // One file serves the whole test: G writes it, Loaded reads it, None must leave it alone and
  // Again reads it once more, so it is removed only at the end.
  const std::string File = (std::filesystem::temp_directory_path() / "pgm_rules_test.xml").string();
  G.StyleRules().SaveToXML(File);
  TZtParameterGridModel Loaded;
  Loaded.StyleRules().Add(); // emptied by the load
  Loaded.StyleRules().LoadFromXML(File);
  ASSERT_EQ(Loaded.StyleRules().Count(), 2);
  for (int32_t I = 0; I < 2; ++I) {
    const auto* W = G.StyleRules().GetItem(I);
    const auto* R = Loaded.StyleRules().GetItem(I);
    EXPECT_EQ(R->Hints(), W->Hints());
    EXPECT_EQ(R->MatchCondition(), W->MatchCondition());
    EXPECT_EQ(R->EnabledEffects(), W->EnabledEffects());
    EXPECT_EQ(R->FontStyle(), W->FontStyle());
    EXPECT_EQ(R->TextColor(), W->TextColor());
    EXPECT_EQ(R->CellColor(), W->CellColor());
    // The stored settings are compared because Style() gives the effective one, which also depends
    // on the grid around the rule.
    EXPECT_EQ(R->LeftButton().StoredStyle(), W->LeftButton().StoredStyle());
    EXPECT_EQ(R->RightButton().StoredStyle(), W->RightButton().StoredStyle());
    EXPECT_EQ(R->RightButton().StoredImageIndex(), W->RightButton().StoredImageIndex());
  }

  // No rules: the existing file stays as it is.
  TZtParameterGridModel None;
  None.StyleRules().SaveToXML(File);
  TZtParameterGridModel Again;
  Again.StyleRules().LoadFromXML(File);
  EXPECT_EQ(Again.StyleRules().Count(), 2);
  std::remove(File.c_str());
}

TEST(ZtParameterStyleRules, AttributesReadInAnyOrder) {
  // The reader accepts more than the writer produces: effects without brackets, hint names in
  // another case, "Any" without its prefix, attributes in another order, an unknown attribute, and
  // no LeftButton element.
  std::istringstream In(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<TZtParameterStyleRules>\n"
      "<TZtParameterStyleRule CellColor=\"clWindow\" EnabledEffects=\"seTextColor\" Hints=\"[phspin]\" "
      "MatchCondition=\"Any\" TextColor=\"clRed\" Unknown=\"1\">\n"
      "<RightButton Style=\"rbSpin\" ImageIndex=\"2\"/>\n</TZtParameterStyleRule>\n</TZtParameterStyleRules>\n");
  TZtParameterGridModel G;
  G.StyleRules().LoadFromXML(In);
  ASSERT_EQ(G.StyleRules().Count(), 1);
  const auto* R = G.StyleRules().GetItem(0);
  EXPECT_EQ(R->Hints(), ParameterHint(phSpin));
  EXPECT_EQ(R->MatchCondition(), rmAny);
  // The listed effects must be the final word. TextColor and the RightButton element come later in
  // the text, and setting a button style normally enables seRightButton, which must not end up in
  // the loaded set.
  EXPECT_EQ(R->EnabledEffects(), StyleEffect(seTextColor));
  EXPECT_EQ(R->TextColor(), clRed);
  EXPECT_EQ(R->RightButton().StoredStyle(), rbSpin);
  EXPECT_EQ(R->RightButton().StoredImageIndex(), 2);
}

// ---- clipboard

TEST(ZtParameterGridModel, ClipboardTextAndTable) {
  TZtParameterGridModel G;
  G.SetShowCategories(true);
  G.AddParameter("Length", "m", "Main", pfNumeric, 1, 0);
  G.AddParameter("Beam", "m", "Main", pfNumeric, 1, 0);
  G.AddDataSet("A");
  G.AddDataSet("B");
  G.GetValue(0, 0)->SetValue(10.0);
  G.GetValue(0, 1)->SetValue(12.0);
  G.GetValue(1, 0)->SetValue(3.0);
  G.GetValue(1, 1)->SetValue(3.5);
  // The header starts with a tab because the parameter column has no title. The category bar is
  // marked with dashes and has no value cells, and 10.0 keeps its zero because the parameter shows
  // one decimal.
  EXPECT_EQ(G.ClipboardText(),
            PgmShown("\tA\tB\r\n- Main -\r\nLength [m]\t10.0\t12.0\r\nBeam [m]\t3.0\t3.5\r\n"));
  // The category cell spans the parameter column and both datasets, 1 + 2 = 3. The style and
  // header stay outside PgmShown, which only has to adapt the number rows.
  EXPECT_EQ(G.ClipboardHTML(),
            "<table style=\"border-collapse:collapse;border:none;\">"
            "<tr><td></td><td>A</td><td>B</td></tr>"
            "<tr><td colspan=\"3\">Main</td></tr>" +
                PgmShown("<tr><td>Length [m]</td><td>10.0</td><td>12.0</td></tr>"
                         "<tr><td>Beam [m]</td><td>3.0</td><td>3.5</td></tr></table>"));

  TZtParameterGridModel Empty;
  EXPECT_EQ(Empty.ClipboardText(), "");
  // An empty grid still gives a complete table element, while its plain text is empty.
  EXPECT_EQ(Empty.ClipboardHTML(), "<table style=\"border-collapse:collapse;border:none;\"></table>");
}

TEST(ZtParameterGridModel, ClipboardTableEscapesNamesAndValues) {
  TZtParameterGridModel G;
  // A parameter name, a dataset name and a text value each carry a character with a meaning in
  // HTML, so each way into the table is checked for escaping.
  G.AddParameter("a<b", "", 0);
  G.AddDataSet("R&D");
  G.GetValue(0, 0)->SetValue(std::string("<x>"));
  EXPECT_EQ(G.ClipboardHTML(),
            "<table style=\"border-collapse:collapse;border:none;\">"
            "<tr><td></td><td>R&amp;D</td></tr><tr><td>a&lt;b</td><td>&lt;x&gt;</td></tr></table>");
  EXPECT_EQ(G.ClipboardText(), "\tR&D\r\na<b\t<x>\r\n"); // plain text stays as it is
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

TEST(ZtParameterStyleRules, WrittenFileShape) {
  TZtParameterGridModel G;
  TZtParameterStyleRule* A = G.StyleRules().Add();
  A->SetHints(ParameterHint(phOverride) | ParameterHint(phSpin));
  A->SetMatchCondition(rmAny);
  A->RightButton().SetStyle(rbButton);
  std::ostringstream Out;
  G.StyleRules().SaveToXML(Out);
  // The writer puts out each attribute even at its default, so both colours, the empty font style
  // and the untouched left button appear. EnabledEffects lists only seRightButton, the one
  // property changed, and lines end in CR LF whatever the platform.
  EXPECT_EQ(Out.str(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<TZtParameterStyleRules>\r\n"
            "  <TZtParameterStyleRule Hints=\"[phOverride,phSpin]\" MatchCondition=\"rmAny\" "
            "EnabledEffects=\"[seRightButton]\" FontStyle=\"[]\" TextColor=\"clWindowText\" "
            "CellColor=\"clWindow\">\r\n"
            "    <LeftButton ImageIndex=\"-1\" Style=\"lbNone\"/>\r\n"
            "    <RightButton ImageIndex=\"-1\" Style=\"rbButton\"/>\r\n"
            "  </TZtParameterStyleRule>\r\n</TZtParameterStyleRules>\r\n");
}

} // namespace
} // namespace hulvane
