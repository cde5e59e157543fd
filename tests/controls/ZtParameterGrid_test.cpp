/*
 * Drives a parameter grid without a window: tests fill it with parameters (rows) and datasets
 * (columns), give it a font and client size, and then call its selection, mouse, key and editing
 * methods directly. Layout tests compare pixel rectangles, widths and scroll positions; selection
 * tests follow the selected row past category bars and refusals. Editing tests check what arrives
 * in the fixture's report list, because the fixture's handler records each reported value without
 * storing it back. Indexes count from 0, with -1 standing for the header row or the names column.
 * Each case starts from a fresh fixture, since selection, widths and reports accumulate inside
 * one.
 */
#include "controls/ZtParameterGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "controls/ZtGridEditing.h"
#include "foundation/Parameters.h"
#include "foundation/PlatformServices.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {
namespace {

// One reported edit.
struct TPgwReport {
  std::string Parameter;
  TParameterValue Value;
};

// A grid of a 13-pixel font (rows 20 high) recording what it reports.
struct TPgwGrid {
  TPgwGrid() {
    G.SetFontHeight(-13);
    // The handler captures this, so a fixture must stay where it was built; a copy would still
    // write to the first one's Reports. The parameter's name is copied, which keeps a report
    // readable without the grid.
    G.OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* P, TZtParameterDataset*,
                               TZtParameterValue*, const TParameterValue& Value) {
      Reports.push_back({P->Name(), Value});
    };
    // Leaves the bool as the grid passed it, so the grid's own decision stands and the handler
    // just counts the questions.
    G.OnCanEditParameter = [this](TZtParameterGridBase&, TZtParameter*, TZtParameterDataset*, bool&) {
      ++CanEditAsked;
    };
  }
  TZtParameterGridBase G;
  std::vector<TPgwReport> Reports;
  int CanEditAsked = 0;
};

// Reported numbers arrive as int32_t or double, so both are read. Anything else gives NaN, which
// equals nothing and therefore fails the comparison instead of passing as 0.
double PgwNumber(const TParameterValue& V) {
  if (const auto* D = std::get_if<double>(&V)) return *D;
  if (const auto* I = std::get_if<int32_t>(&V)) return *I;
  return NaN;
}

// Rows [category A, p1, p2, category B, p3] over one dataset.
void PgwCategoryRows(TZtParameterGridBase& G) {
  // Row indexes count the bars: with categories shown, p1 is row 1, p2 row 2 and p3 row 4, while
  // rows 0 and 3 are bars. Tests using this helper rely on these numbers.
  G.BeginUpdate();
  G.AddParameter("p1", "A", 0);
  G.AddParameter("p2", "A", 0);
  G.AddParameter("p3", "B", 0);
  G.AddDataSet("D");
  G.EndUpdate();
  G.SetShowCategories(true);
}

TEST(ZtParameterGridLayout, RowsFollowTheFontAndTheHeaderRow) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  for (int I = 0; I < 20; ++I) G.AddParameter("p" + std::to_string(I), "", 0);
  G.AddDataSet("D");
  EXPECT_EQ(G.RowHeight(), 20);
  G.SetClientSize(300, 110);
  // The header takes the first 20 pixels, so row 0 spans 20 to 40. Row 4 spans 100 to 120 although
  // the client ends at 110: a data row's rectangle is not cut at the bottom.
  for (int32_t R : {0, 1, 4}) {
    const TZtPixelRect Rect = G.CellRect(R, 0);
    EXPECT_EQ(Rect.Top, 20 * (R + 1)) << R;
    EXPECT_EQ(Rect.Bottom, 20 * (R + 2)) << R;
  }
  int32_t Col = 0;
  int32_t Row = 0;
  // A horizontal border belongs to the row above it: y = 20 is still the header, y = 21 is row 0.
  G.MouseToCell(100, G.RowHeight(), Col, Row);
  EXPECT_EQ(Row, -1);
  G.MouseToCell(100, G.RowHeight() + 1, Col, Row);
  EXPECT_EQ(Row, 0);

  // With the header hidden, all of the height goes to rows. 110 pixels give a count of 5 with row
  // 5 cut at the bottom; 100 pixels give a count of 4 with row 4 at the bottom, although five rows
  // of 20 fill them exactly.
  G.SetOptions(static_cast<TZtParameterGridOptions>(G.Options() & ~GridOption(goShowColumnHeaders)));
  struct {
    int32_t Height, Visible, Bottom;
  } const Cases[] = {{110, 5, 5}, {100, 4, 4}};
  for (const auto& C : Cases) {
    G.SetClientSize(300, C.Height);
    EXPECT_EQ(G.VisibleRowCount(), C.Visible) << C.Height;
    EXPECT_EQ(G.BottomRowIndex(), C.Bottom) << C.Height;
  }
  // Scrolling too far shows the last page.
  G.SetTopRowIndex(100);
  // The height is still 100 from the last case, so the count of 4 sets the limit: 20 - 4 = 16.
  EXPECT_EQ(G.TopRowIndex(), 20 - 4);
}

TEST(ZtParameterGridLayout, SelectionScrollsItsRowAndColumnIntoView) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  for (int I = 0; I < 20; ++I) G.AddParameter("p" + std::to_string(I), "", 0);
  for (const char* N : {"A", "B", "C", "D"}) G.AddDataSet(N);
  G.SetOptions(static_cast<TZtParameterGridOptions>(G.Options() & ~GridOption(goShowColumnHeaders)));
  // Names and datasets take 80 pixels each, so A ends at 160 and B at 240, inside the 250.
  G.SetClientSize(250, 110); // rows 0 to 4 whole, row 5 in part; columns A and B whole
  // Scrolling goes just far enough: with five whole rows, row 7 comes last when row 3 is on top.
  // Row 2 then lies above the page and becomes the top row itself.
  ASSERT_TRUE(G.SelectCell(7, 0));
  EXPECT_EQ(G.TopRowIndex(), 3); // row 7 is the last whole row
  ASSERT_TRUE(G.SelectCell(2, 0));
  EXPECT_EQ(G.TopRowIndex(), 2);
  // Column D needs C as the leftmost column, since two datasets fit whole. The scroll bar works in
  // column indexes, so its Max of 3 is the last column and not a width in pixels.
  ASSERT_TRUE(G.SelectCell(2, 3));
  EXPECT_EQ(G.LeftColumnIndex(), 2);
  EXPECT_EQ(G.VerticalBar().Position, 2);
  EXPECT_EQ(G.HorizontalBar().Position, 2);
  EXPECT_EQ(G.HorizontalBar().Max, 3);
  ASSERT_TRUE(G.SelectCell(2, 0));
  EXPECT_EQ(G.LeftColumnIndex(), 0);
}

// One row in 400 pixels leaves nothing to scroll, so the last page begins at row 0 and the request
// for row 3 ends there.
TEST(ZtParameterGridLayout, TopRowStaysZeroWhenAllRowsFit) {
  TPgwGrid F;
  F.G.AddParameter("a", "", 0);
  F.G.AddDataSet("D");
  F.G.SetClientSize(300, 400);
  F.G.SetTopRowIndex(3);
  EXPECT_EQ(F.G.TopRowIndex(), 0);
}

TEST(ZtParameterGridLayout, ColumnsShareTheWidthAndBordersBelongLeft) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  G.AddParameter("p", "", 0);
  for (const char* N : {"X", "Y", "Z"}) G.AddDataSet(N);
  G.SetFirstColumnWidth(50);
  G.SetClientSize(150, 100);
  // After the names column, 150 - 50 = 100 pixels are left for three datasets. Borders at 33.3,
  // 66.7 and 100 round to 33, 67 and 100, which gives 33, 34 and 33 with no pixel lost.
  G.AutoSizeColumns();
  EXPECT_EQ(G.GetDataSet(0)->Width(), 33);
  EXPECT_EQ(G.GetDataSet(1)->Width(), 34);
  EXPECT_EQ(G.GetDataSet(2)->Width(), 33);
  int32_t Col = 0;
  int32_t Row = 0;
  // The first dataset's right border lies at 50 + 33 = 83 and counts as part of that column; 84 is
  // the first pixel of the next one. The y of 30 is inside row 0.
  G.MouseToCell(50 + 33, 30, Col, Row);
  EXPECT_EQ(Col, 0);
  G.MouseToCell(50 + 34, 30, Col, Row);
  EXPECT_EQ(Col, 1);
  G.MouseToCell(49, 30, Col, Row);
  EXPECT_EQ(Col, -1);
}

TEST(ZtParameterGridLayout, TheValueColumnKeepsRoomForItsWidestValue) {
  // A panel's grid: long names sized to their text, one column of values sized to the rest.
  struct {
    const char* Name;
    const char* Value;
    int32_t ClientWidth;
    bool NamesGiveWay;
  } const Cases[] = {
      {"Parallel Middlebody Aft End [m]", "120000.500", 240, true},
      {"Length BP [m]", "120.000", 240, false},
      {"Parallel Middlebody Aft End [m]", "120.000", 900, false},
  };
  for (const auto& C : Cases) {
    TPgwGrid F;
    TZtParameterGridBase& G = F.G;
    G.SetOptions(static_cast<TZtParameterGridOptions>(G.Options() | GridOption(goAutoSizeFirstColumn) |
                                                      GridOption(goAutoSizeColumns)));
    G.AddParameter(C.Name, "", 0);
    G.AddParameter("Beam [m]", "", 0);
    G.AddDataSet("D");
    G.GetValue(0, 0)->SetValueAsString(C.Value);
    G.GetValue(1, 0)->SetValueAsString("24.000");
    // No call to AutoSizeColumns follows, so the widths read below must already be settled by the
    // grid's own setters. The values are in place before the size is given.
    G.SetClientSize(C.ClientWidth, 200);
    const int32_t NameWidth = G.Metrics(0).TextWidth(C.Name) + 16;
    const int32_t ValueText = G.Metrics(0).TextWidth(G.GetValue(0, 0)->ValueAsString());
    const int32_t ValueWidth = G.GetDataSet(0)->Width();
    // Whatever the split, the two columns fill the client exactly, so neither a gap nor a hidden
    // strip remains.
    EXPECT_EQ(G.FirstColumnWidth() + ValueWidth, C.ClientWidth) << C.Name;
    // The value's text fits between the cell's margins with the editing button beside it.
    EXPECT_GE(ValueWidth - 8 - G.ButtonWidth() - 4, ValueText) << C.Value << " in " << C.ClientWidth;
    // In 240 pixels the long name and the long value cannot both fit, and the value wins. The
    // names column still keeps at least a third of the client, here 80 pixels.
    if (C.NamesGiveWay) {
      EXPECT_LT(G.FirstColumnWidth(), NameWidth) << C.Name;
      EXPECT_GE(G.FirstColumnWidth(), C.ClientWidth / 3);
    } else {
      EXPECT_GE(G.FirstColumnWidth(), NameWidth) << "the names keep their width when both fit: " << C.Name;
    }
  }
}

TEST(ZtParameterGridLayout, NamesReadWholeBesideTheValuesWhenTheGridHasRoomForBoth) {
  // A side panel's grid: categories, names in a column set narrower than they are, one column of
  // values filling the rest. With room for both, every name and value reads whole, also after the
  // panel was once too narrow.
  struct {
    bool RowHeaders;
    int32_t NarrowFirst; // a width the grid is given before its own; 0 for none
    int32_t ClientWidth;
  } const Cases[] = {{false, 0, 340}, {true, 0, 340}, {true, 90, 340}, {false, 90, 340}, {true, 0, 700}};
  const char* const Name = "Forward End of Side Deck [m]";
  for (const auto& C : Cases) {
    TPgwGrid F;
    TZtParameterGridBase& G = F.G;
    // The names column gets no width from the caption row or from an added goAutoSizeFirstColumn;
    // it starts at the 120 set below and has to grow from there.
    TZtParameterGridOptions Options = static_cast<TZtParameterGridOptions>(
        (G.Options() & ~GridOption(goShowColumnHeaders)) | GridOption(goAutoSizeColumns));
    if (!C.RowHeaders) Options = static_cast<TZtParameterGridOptions>(Options & ~GridOption(goShowRowHeaders));
    G.SetOptions(Options);
    G.SetFirstColumnWidth(120);
    G.SetShowCategories(true);
    G.AddParameter(Name, "Main Dimensions", 0);
    G.AddParameter("Beam [m]", "Main Dimensions", 0);
    G.AddDataSet("D");
    G.GetValue(0, 0)->SetValueAsString("107.644");
    G.GetValue(1, 0)->SetValueAsString("KnuckledBulb");
    // A pass at 90 pixels squeezes the columns. The next size must work from what the texts need,
    // not from the squeezed widths, or the names would stay cut at 340.
    if (C.NarrowFirst > 0) G.SetClientSize(C.NarrowFirst, 200);
    G.SetClientSize(C.ClientWidth, 200);
    // Names under a category are indented, so the indent is added to the text and its 8 pixels of
    // margin. The value's need also includes the button and the 4 pixels beside it.
    const int32_t NameNeeds = G.Metrics(0).TextWidth(Name) + 8 + G.CategoryIndent();
    const int32_t ValueNeeds = G.Metrics(0).TextWidth("KnuckledBulb") + 8 + G.ButtonWidth() + 4;
    const std::string What = std::string(C.RowHeaders ? "row headers" : "no row headers") + ", narrow first " +
                             std::to_string(C.NarrowFirst) + ", width " + std::to_string(C.ClientWidth);
    EXPECT_GE(G.FirstColumnWidth(), NameNeeds) << What;
    EXPECT_GE(G.GetDataSet(0)->Width(), ValueNeeds) << What;
    EXPECT_EQ(G.FirstColumnWidth() + G.GetDataSet(0)->Width(), C.ClientWidth) << What;
  }
}

TEST(ZtParameterGridLayout, ColumnsUnderCaptionsWidenToTheirCaptionAndValuesAndNeverNarrow) {
  // A results grid: captions shown, columns of their own width. Each column takes the width its
  // caption or widest value needs when that is more than it has.
  struct {
    const char* Caption;
    const char* Value;
    int32_t Before;
    int32_t After; // 0: the caption's or value's need
  } const Cases[] = {
      {"Initial Condition", "4.172", 80, 0}, // the caption decides
      {"D", "123456789012.345", 80, 0},      // the value decides
      {"Parent", "1.0", 80, 80},             // both fit: unchanged
      {"Initial Condition", "4.172", 300, 300}, // wider than needed: kept
  };
  for (const auto& C : Cases) {
    TPgwGrid F;
    TZtParameterGridBase& G = F.G;
    G.BeginUpdate();
    G.AddParameter("Draught", "", 0);
    TZtParameterDataset* D = G.AddDataSet(C.Caption);
    D->SetWidth(C.Before);
    G.GetValue(0, 0)->SetValueAsString(C.Value);
    G.EndUpdate();
    // Widening is an explicit call made after the contents are in. A column keeps its width when
    // that is already enough: 300 stays 300 even though the same caption makes a column of 80
    // grow.
    G.WidenColumnsToTheirContents();
    const int32_t Caption = G.Metrics(0).TextWidth(C.Caption) + 10;
    // The text is read back from the value instead of taken from the case, because the width
    // depends on the string the grid shows, which need not be the one put in.
    const int32_t Value = G.Metrics(0).TextWidth(G.GetValue(0, 0)->ValueAsString()) + 8 + G.ButtonWidth() + 4;
    const int32_t Expected = C.After > 0 ? C.After : std::max(Caption, Value);
    EXPECT_EQ(D->Width(), Expected) << C.Caption << " / " << C.Value;
  }
  // A grid sharing its width among its columns is left to that.
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  G.SetOptions(static_cast<TZtParameterGridOptions>(G.Options() | GridOption(goAutoSizeColumns)));
  G.AddParameter("Draught", "", 0);
  G.AddDataSet("Initial Condition")->SetWidth(40);
  G.WidenColumnsToTheirContents();
  // The first case above shows that this caption needs more than 80 pixels, so a width left at 40
  // proves that the call did nothing.
  EXPECT_EQ(G.GetDataSet(0)->Width(), 40);
}

// Columns are limited by the last index and not by the last full page as rows are: with two
// datasets, 7 becomes 1 and -3 becomes 0.
TEST(ZtParameterGridLayout, LeftColumnStaysWithinTheColumns) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  G.AddParameter("p", "", 0);
  G.AddDataSet("X");
  G.AddDataSet("Y");
  G.SetLeftColumnIndex(7);
  EXPECT_EQ(G.LeftColumnIndex(), 1);
  G.SetLeftColumnIndex(-3);
  EXPECT_EQ(G.LeftColumnIndex(), 0);
}

TEST(ZtParameterGridLayout, CategoryBarSpansTheColumnsCutAtTheClient) {
  TPgwGrid F;
  PgwCategoryRows(F.G);
  F.G.SetClientSize(120, 200);
  // A bar has one rectangle for the whole row, whichever column is asked for. It ends at the last
  // column, 80 + 80 = 160, when the client is wider, so 400 does not stretch it.
  const TZtPixelRect Bar = F.G.CellRect(0, 0);
  EXPECT_EQ(Bar.Left, 0);
  EXPECT_EQ(Bar.Right, 120); // 80 + 80 cut at the client
  F.G.SetClientSize(400, 200);
  EXPECT_EQ(F.G.CellRect(0, -1).Right, 160);
}

TEST(ZtParameterGridLayout, ShadingRestartsAfterEveryCategoryBar) {
  TPgwGrid F;
  PgwCategoryRows(F.G);
  // The count runs on through a bar and restarts on the row after it: p1 and p2 get 0 and 1, the
  // second bar gets 2, and p3 starts at 0.
  F.G.SetClientSize(300, 300);
  // Bars are painted as headers; p3, the first row after the second bar, is unshaded again.
  EXPECT_EQ(F.G.RowCounters(), (std::vector<int32_t>{0, 0, 1, 2, 0}));
}

TEST(ZtParameterGridLayout, ValueCellShowsUndefinedBooleanAndImages) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  G.AddParameter("flag", "", "", pfBoolean, 0, 0);
  G.AddDataSet("D");
  TZtParameterValue* V = G.GetValue(0, 0);
  V->SetValue(TParameterValue{true});
  const TZtPixelRect Wide{80, 20, 200, 40};
  // The box is a square as high as the row, placed left of the 35 pixels kept for the text: 200 -
  // 4 - 35 - 2 = 159 is its right edge and 139 its left.
  TZtPgValueCellLayout L = G.ValueCellLayout(V, Wide, 35);
  EXPECT_TRUE(L.CheckBox);
  EXPECT_TRUE(L.Checked);
  EXPECT_EQ(L.Box, (TZtPixelRect{196 - 35 - 2 - 20, 20, 196 - 35 - 2, 40}));
  EXPECT_EQ(L.Text, "True");
  // Too narrow for the box: only the text.
  L = G.ValueCellLayout(V, TZtPixelRect{80, 20, 140, 40}, 35);
  EXPECT_FALSE(L.CheckBox);
  EXPECT_EQ(L.Text, "True");
  // The undefined state takes precedence over the Boolean set before: no box, no image, and a
  // fixed text that ends in a blank.
  V->SetUndefined(true);
  L = G.ValueCellLayout(V, Wide, 35);
  EXPECT_TRUE(L.Undefined);
  EXPECT_FALSE(L.CheckBox);
  EXPECT_FALSE(L.LeftImage);
  EXPECT_EQ(L.Text, "Undefined ");
}

// Rows 0 and 3 are bars, so the selectable rows are 1, 2 and 4. A step that finds no further row
// leaves the selection alone instead of clearing or wrapping it, and row steps keep the column.
TEST(ZtParameterGridSelection, StepsSkipCategoryBars) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  PgwCategoryRows(G);
  G.SetClientSize(300, 300);
  ASSERT_TRUE(G.SelectCell(1, 0));
  G.SelectNextRow();
  EXPECT_EQ(G.SelectedRow(), 2);
  G.SelectNextRow();
  EXPECT_EQ(G.SelectedRow(), 4);
  G.SelectNextRow(); // the last row
  EXPECT_EQ(G.SelectedRow(), 4);
  G.SelectPreviousRow();
  EXPECT_EQ(G.SelectedRow(), 2);
  G.SelectPreviousRow();
  EXPECT_EQ(G.SelectedRow(), 1);
  G.SelectPreviousRow(); // only a bar above p1
  EXPECT_EQ(G.SelectedRow(), 1);
  EXPECT_EQ(G.SelectedColumn(), 0);
  // The names column, -1, can be selected too and is the end of the way left.
  G.SelectPreviousColumn();
  EXPECT_EQ(G.SelectedColumn(), -1);
  G.SelectPreviousColumn();
  EXPECT_EQ(G.SelectedColumn(), -1);
  // Without a selection Down starts at the first row.
  G.SelectNone();
  G.SelectNextRow();
  EXPECT_EQ(G.SelectedRow(), 1);
}

// In this layout the rows list the datasets, so a step down changes the dataset and leaves the
// parameter as it was.
TEST(ZtParameterGridSelection, DatasetLayoutStepsThroughDatasetRows) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  G.AddParameter("p", "", 0);
  G.AddDataSet("X");
  G.AddDataSet("Y");
  G.SetDataLayout(dlListDatasets);
  G.SetClientSize(300, 300);
  ASSERT_TRUE(G.SelectCell(0, 0));
  G.SelectNextRow();
  EXPECT_EQ(G.SelectedRow(), 1);
  EXPECT_EQ(G.SelectedDataset()->Name(), "Y");
  EXPECT_EQ(G.SelectedParameter()->Name(), "p");
}

TEST(ZtParameterGridSelection, RefusedSelectionKeepsTheCellAndAsksNoEditPermission) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  PgwCategoryRows(G);
  ASSERT_TRUE(G.SelectCell(1, 0));
  EXPECT_EQ(F.CanEditAsked, 1);
  G.OnSelectParameter = [](TZtParameterGridBase&, TZtParameter*, TZtParameterDataset*, bool& Accept) {
    Accept = false;
  };
  // The owner is asked about the selection before edit permission comes up. A refusal ends the
  // attempt, so the old cell stays and the count remains 1.
  EXPECT_FALSE(G.SelectCell(2, 0));
  EXPECT_EQ(G.SelectedRow(), 1);
  EXPECT_EQ(F.CanEditAsked, 1);
}

TEST(ZtParameterGridSelection, StepsPassOverARowTheOwnerRefuses) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  PgwCategoryRows(G);
  G.SetClientSize(300, 300);
  G.OnSelectParameter = [](TZtParameterGridBase&, TZtParameter* P, TZtParameterDataset*, bool& Accept) {
    Accept = P->Name() != "p2";
  };
  ASSERT_TRUE(G.SelectCell(1, 0));
  // A refused row is treated like a bar: the step goes on in the same direction until a row is
  // accepted or the rows run out.
  G.SelectNextRow();
  EXPECT_EQ(G.SelectedRow(), 4) << "p3, past the refused p2 and the bar";
  G.SelectPreviousRow();
  EXPECT_EQ(G.SelectedRow(), 1);
  // With nothing selectable beyond, the selection stays.
  G.OnSelectParameter = [](TZtParameterGridBase&, TZtParameter* P, TZtParameterDataset*, bool& Accept) {
    Accept = P->Name() == "p1";
  };
  G.SelectNextRow();
  EXPECT_EQ(G.SelectedRow(), 1);
}

TEST(ZtParameterGridSelection, ReadOnlyValueIsNeverEditable) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  G.AddParameter("fixed", "", ParameterHint(phReadOnly));
  G.AddParameter("free", "", 0);
  G.AddDataSet("D");
  G.GetValue(1, 0)->SetHints(ParameterHint(phReadOnly)); // the value's own hint counts too
  // With goEditing on, the read-only hints are what is left to block the editor: row 0 has it on
  // the parameter, row 1 on the value.
  G.SetOptions(static_cast<TZtParameterGridOptions>(G.Options() | GridOption(goEditing)));
  for (int32_t Row : {0, 1}) {
    ASSERT_TRUE(G.SelectCell(Row, 0));
    EXPECT_FALSE(G.CanEdit()) << Row;
    G.BeginEdit(U'5');
    EXPECT_FALSE(G.Editing()) << Row;
  }
  // The hint is decided before the owner is asked, so a handler cannot open a read-only value.
  EXPECT_EQ(F.CanEditAsked, 0);
}

TEST(ZtParameterGridSelection, CategoryGlyphCollapsesAndTheBarClearsTheSelection) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  PgwCategoryRows(G);
  G.SetClientSize(300, 300);
  ASSERT_TRUE(G.SelectCell(1, 0));
  const int32_t Top = G.CellRect(0, -1).Top;
  G.GridMouseDown(40, Top + 8, false); // on the bar, off the glyph
  EXPECT_EQ(G.SelectedRow(), -1);
  EXPECT_EQ(G.RowCount(), 5);
  // Collapsing hides p1 and p2 but keeps their bar, so 5 rows become 3. The bar stays at the same
  // place, which is why the same click opens it again.
  G.GridMouseDown(6, Top + 8, false);
  EXPECT_EQ(G.RowCount(), 3);
  EXPECT_FALSE(G.Categories().GetCategory(0)->Visible());
  G.GridMouseDown(6, Top + 8, false);
  EXPECT_EQ(G.RowCount(), 5);
}

TEST(ZtParameterGridSelection, HeaderBordersResizeAndTrackingFollowsTheMouse) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  G.AddParameter("p", "", 0);
  G.AddDataSet("X");
  G.AddDataSet("Y");
  G.SetClientSize(400, 200);
  // In the header row the border of column 0 (80 + 80) sizes, in a data row it does not.
  EXPECT_EQ(G.GridMouseMove(161, 5, false, false), TZtParameterGridBase::pcHSplit);
  EXPECT_EQ(G.SelectedColumnWidthChange(), 0);
  EXPECT_EQ(G.GridMouseMove(100, 5, true, false), TZtParameterGridBase::pcHSplit);
  EXPECT_EQ(G.GetDataSet(0)->Width(), 20);
  EXPECT_EQ(G.GridMouseMove(161, 30, false, false), TZtParameterGridBase::pcDefault);
  // Dragging left of the column's left edge leaves a width below zero.
  G.GridMouseMove(101, 5, false, false);
  G.GridMouseMove(60, 5, true, false);
  EXPECT_EQ(G.GetDataSet(0)->Width(), -20);

  G.SetOptions(static_cast<TZtParameterGridOptions>(G.Options() | GridOption(goTrackMouse)));
  // x = 30 is in the names column, which has a parameter but no dataset.
  G.GridMouseMove(30, 30, false, false);
  EXPECT_EQ(G.TrackedParameter(), G.GetParameter(0));
  EXPECT_EQ(G.TrackedDataset(), nullptr);
  G.GridMouseLeave();
  // Outside the grid the tracked row is -2, since -1 already means the header row.
  EXPECT_EQ(G.TrackedRow(), -2);
  EXPECT_EQ(G.TrackedParameter(), nullptr);
}

TEST(ZtParameterGridSelection, HintsComeFromTheOwner) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  G.AddParameter("p", "", 0);
  G.AddDataSet("X");
  G.SetClientSize(300, 200);
  std::string Text;
  EXPECT_FALSE(G.GetCellHint(100, 30, Text));
  G.OnCellHint = [](TZtParameterGridBase&, TZtParameter* P, TZtParameterDataset* D, TZtParameterValue*,
                    std::string& AText) {
    if (D) AText = P->Name() + "@" + D->Name();
  };
  EXPECT_TRUE(G.GetCellHint(100, 30, Text));
  EXPECT_EQ(Text, "p@X");
  // Text still holds the hint from the call before, so the result must depend on what the handler
  // supplies now and not on a string left over from the caller.
  EXPECT_FALSE(G.GetCellHint(30, 30, Text)); // the names column has no dataset
}

// ---- editing -----------------------------------------------------------------------------------

struct TPgwEditGrid : TPgwGrid {
  TPgwEditGrid() {
    // The rows follow the order of adding: Length 0, Formula 1, Material 2, Count 3, Flag 4, all
    // in dataset column 0 and without category bars. The tests below address cells by these
    // numbers.
    G.BeginUpdate();
    Length = G.AddParameter("Length", "m", "", pfNumeric, 2, 0);
    Formula = G.AddParameter("Formula", "", "", pfNumeric, 2, ParameterHint(phSupportsExpressions));
    Material = G.AddParameter("Material", "", "", pfEnumeration, 0, 0);
    Count = G.AddParameter("Count", "", "", pfNumeric, 1, 0);
    Flag = G.AddParameter("Flag", "", "", pfBoolean, 0, 0);
    G.AddDataSet("D");
    G.EndUpdate();
    G.SetOptions(static_cast<TZtParameterGridOptions>(G.Options() | GridOption(goEditing)));
    Count->RightButton().SetStyle(rbSpin);
    // Count starts at 2; the expected results of the spin tests are all worked out from this
    // number.
    G.GetValue(3, 0)->SetValue(TParameterValue{int32_t{2}});
    // The list is supplied whatever the parameter is, so a cell that refuses completion does so
    // because of its own kind and not for want of items.
    G.OnSelectDropDown = [](TZtParameterGridBase&, TZtParameter*, TZtParameterDataset*,
                            std::vector<std::string>& Items) { Items = {"Steel", "Stainless"}; };
    G.SetClientSize(300, 200);
  }
  TZtParameter* Length;
  TZtParameter* Formula;
  TZtParameter* Material;
  TZtParameter* Count;
  TZtParameter* Flag;
};

TEST(ZtParameterGridEditing, NumericCellsTakeOnlyNumberCharacters) {
  TPgwEditGrid F;
  TZtParameterGridBase& G = F.G;
  // Which characters are valid depends on the selected cell, so a cell must be selected first. The
  // second argument is the decimal separator to accept.
  ASSERT_TRUE(G.SelectCell(0, 0));
  EXPECT_TRUE(G.EditIsValidChar(U'5', ','));
  EXPECT_TRUE(G.EditIsValidChar(U',', ','));
  EXPECT_TRUE(G.EditIsValidChar(U'-', ','));
  // Control codes are judged too: 8, backspace, has to pass or the text could not be corrected,
  // while 13, Enter, is not text.
  EXPECT_TRUE(G.EditIsValidChar(8, ','));
  EXPECT_FALSE(G.EditIsValidChar(U'x', ','));
  EXPECT_FALSE(G.EditIsValidChar(13, ','));
  // Expressions accept letters, and their text is reported as it stands.
  ASSERT_TRUE(G.SelectCell(1, 0));
  EXPECT_TRUE(G.EditIsValidChar(U'x', ','));
  G.BeginEdit(0);
  ASSERT_TRUE(G.Editing());
  G.SetEditorText("2*L");
  G.EndEdit(true);
  ASSERT_EQ(F.Reports.size(), 1u);
  EXPECT_EQ(std::get<std::string>(F.Reports[0].Value), "2*L");
  // Without the hint a text that is no number becomes 0, a number text a number.
  ASSERT_TRUE(G.SelectCell(0, 0));
  // ApplyEditValue reports for the selected cell without an open editor. std::get throws on
  // another type, so the checks below also fix the type: an int32_t for 0 and a double for 12.5.
  G.ApplyEditValue(TParameterValue{std::string("abc")});
  G.ApplyEditValue(TParameterValue{std::string("12.5")});
  ASSERT_EQ(F.Reports.size(), 3u);
  EXPECT_EQ(std::get<int32_t>(F.Reports[1].Value), 0);
  EXPECT_DOUBLE_EQ(std::get<double>(F.Reports[2].Value), 12.5);
}

TEST(ZtParameterGridEditing, TypingOpensTheEditorEscapeReportsNothing) {
  TPgwEditGrid F;
  TZtParameterGridBase& G = F.G;
  ASSERT_TRUE(G.SelectCell(0, 0));
  EXPECT_TRUE(G.GridKeyPress(U'5'));
  ASSERT_TRUE(G.Editing());
  // The key opens the editor on the cell's present text; the typed character is not yet part of
  // it.
  EXPECT_EQ(G.EditorText(), G.GetValue(0, 0)->ValueAsString());
  G.EndEdit(false);
  EXPECT_TRUE(F.Reports.empty());
  // Selecting another cell reports the open editor's text first, for the cell it belonged to.
  G.GridKeyDown(TZtParameterGridBase::pkF2, false);
  G.SetEditorText("7");
  G.SelectNextRow();
  ASSERT_EQ(F.Reports.size(), 1u);
  EXPECT_EQ(F.Reports[0].Parameter, "Length");
  EXPECT_EQ(G.SelectedRow(), 1);
}

TEST(ZtParameterGridEditing, DropDownCellsCompleteFromTheList) {
  TPgwEditGrid F;
  TZtParameterGridBase& G = F.G;
  ASSERT_TRUE(G.SelectCell(2, 0));
  std::string Text;
  int32_t Start = 0;
  int32_t Length = 0;
  // Matching ignores case and takes the first item in list order, so "s" gives "Steel" in the
  // list's spelling. Start and Length mark the added part, here 1 and 4, so that further typing
  // can replace it. "sta" rules out Steel and moves on to Stainless.
  ASSERT_TRUE(G.AutoComplete("s", Text, Start, Length));
  EXPECT_EQ(Text, "Steel");
  EXPECT_EQ(Text.substr(static_cast<size_t>(Start), static_cast<size_t>(Length)), "teel");
  ASSERT_TRUE(G.AutoComplete("sta", Text, Start, Length));
  EXPECT_EQ(Text, "Stainless");
  EXPECT_FALSE(G.AutoComplete("x", Text, Start, Length));
  ASSERT_TRUE(G.SelectCell(0, 0)); // not a drop-down cell
  EXPECT_FALSE(G.AutoComplete("s", Text, Start, Length));
}

TEST(ZtParameterGridEditing, ToggleBooleanNegatesTheBooleanReading) {
  TPgwEditGrid F;
  TZtParameterGridBase& G = F.G;
  // An int32_t of 1 reads as true, so the toggle reports false, and as a bool instead of a number.
  G.GetValue(4, 0)->SetValue(TParameterValue{int32_t{1}});
  ASSERT_TRUE(G.SelectCell(4, 0));
  G.ToggleBoolean();
  ASSERT_EQ(F.Reports.size(), 1u);
  EXPECT_EQ(std::get<bool>(F.Reports[0].Value), false);
  // A space on a Boolean cell toggles; other characters open no editor.
  G.GetValue(4, 0)->SetValue(TParameterValue{false});
  G.BeginEdit(U' ');
  G.BeginEdit(U'a');
  EXPECT_FALSE(G.Editing());
  ASSERT_EQ(F.Reports.size(), 2u);
  EXPECT_EQ(std::get<bool>(F.Reports[1].Value), true);
}

TEST(ZtParameterGridEditing, CheckBoxClickTogglesAndDoubleClickOpensNoEditor) {
  TPgwEditGrid F;
  TZtParameterGridBase& G = F.G;
  G.SetFirstColumnWidth(80);
  // The column is made wide enough for the box to fit beside its text; a narrow cell has no box to
  // click.
  G.GetDataSet(0)->SetWidth(150);
  const TZtPixelRect Box = G.CheckBoxClickRect(4, 0);
  G.GridMouseDown(Box.Left + 5, Box.Top + 5, false);
  ASSERT_EQ(F.Reports.size(), 1u);
  // The last argument marks a double click. It lands to the right of the box, where it must
  // neither open an editor nor toggle, so the count stays at 1.
  G.GridMouseDown(Box.Right + 20, Box.Top + 5, true);
  EXPECT_FALSE(G.Editing());
  EXPECT_EQ(F.Reports.size(), 1u);
}

struct TPgwSpinCase {
  double Min, Max;
  // Only the sign is used, to pick the arrow; each case makes a single click.
  int32_t Steps;
  bool Reported;
  // Read only when Reported is true.
  double Value;
};

TEST(ZtParameterGridEditing, SpinStepsAreClampedAndReported) {
  // Each case starts at 2 with steps of 0.5: up gives 2.5, a maximum of 2.2 cuts that to 2.2, and
  // down to 1.5 is held at the minimum of 2, which equals the old value and is not reported. Equal
  // bounds of 0 and 0 mean no limits.
  const TPgwSpinCase Cases[] = {
      {0, 0, 1, true, 2.5},    // no bounds
      {0, 2.2, 1, true, 2.2},  // up to the maximum
      {2, 5, -1, false, 0},    // down at the minimum: nothing changes
  };
  for (const TPgwSpinCase& C : Cases) {
    TPgwEditGrid F;
    TZtParameterGridBase& G = F.G;
    TZtParameterGridSpinOptions O;
    O.Increment = 0.5;
    O.Min = C.Min;
    O.Max = C.Max;
    G.SetSpinButtonOptions(O);
    ASSERT_TRUE(G.SelectCell(3, 0));
    // The spin logic knows nothing of the grid: it turns presses, timer ticks and drags into step
    // counts, and this callback passes them to SpinBy for the selected cell.
    TZtGridSpinLogic Spin([&G](int32_t N, bool Intermediate) { G.SpinBy(N, Intermediate); });
    Spin.MouseDown(C.Steps > 0 ? 2 : 19, 21); // one click on an arrow
    Spin.MouseUp();
    ASSERT_EQ(F.Reports.size(), C.Reported ? 1u : 0u) << C.Max;
    if (C.Reported) {
      EXPECT_DOUBLE_EQ(PgwNumber(F.Reports[0].Value), C.Value);
    }
  }
}

TEST(ZtParameterGridEditing, SpinWithoutIntermediateEventsReportsOnceAtRelease) {
  TPgwEditGrid F;
  TZtParameterGridBase& G = F.G;
  TZtParameterGridSpinOptions O;
  O.Increment = 0.5;
  O.WantIntermediateEvents = false;
  G.SetSpinButtonOptions(O);
  ASSERT_TRUE(G.SelectCell(3, 0));
  int32_t Interval = 0;
  TZtGridSpinLogic Spin([&G](int32_t N, bool Intermediate) { G.SpinBy(N, Intermediate); });
  Spin.StartTimer = [&Interval](int32_t Ms) { Interval = Ms; };
  Spin.MouseDown(2, 21);
  // The first wait is longer than the 100 used once the repeat runs, so a short click does not
  // turn into several steps.
  EXPECT_EQ(Interval, 400);
  Spin.TimerTick();
  Spin.TimerTick();
  EXPECT_EQ(Interval, 100);
  EXPECT_TRUE(F.Reports.empty());
  EXPECT_DOUBLE_EQ(PgwNumber(G.GetValue(3, 0)->Value()), 3.0); // the cell shows the steps
  // The release adds one more step, from 3.0 to 3.5, and sends the one report. The steps shown
  // meanwhile were a preview; the owner has to store the reported value to keep it.
  Spin.MouseUp();
  ASSERT_EQ(F.Reports.size(), 1u);
  EXPECT_DOUBLE_EQ(PgwNumber(F.Reports[0].Value), 3.5);
  EXPECT_DOUBLE_EQ(PgwNumber(G.GetValue(3, 0)->Value()), 2.0); // the start value until stored
}

TEST(ZtParameterGridEditing, DraggingTheCentreBandCountsByPixelsPerIncrement) {
  TPgwEditGrid F;
  TZtParameterGridBase& G = F.G;
  ASSERT_TRUE(G.SelectCell(3, 0));
  TZtGridSpinLogic Spin([&G](int32_t N, bool Intermediate) { G.SpinBy(N, Intermediate); });
  Spin.SetPixelPerInc(2);
  Spin.MouseDown(10, 21);
  ASSERT_EQ(Spin.Pressed(), TZtGridSpinLogic::spCentre);
  // From y = 10 up to 0 is 10 pixels, and at 2 pixels per increment that makes 5. Added to the
  // start value of 2 this gives the 7.0 below.
  Spin.MouseMove(0, 500, 1000);
  EXPECT_EQ(Spin.Increments(), 5);
  Spin.MouseUp();
  ASSERT_FALSE(F.Reports.empty());
  // Reports may also arrive during the drag, so the last one is checked and their number is left
  // open.
  EXPECT_DOUBLE_EQ(PgwNumber(F.Reports.back().Value), 7.0);
}

TEST(ZtParameterGridEditing, AddParameterRowReportsNameAndCategory) {
  TPgwGrid F;
  TZtParameterGridBase& G = F.G;
  G.AddParameter("p1", "Hull", 0);
  G.AddDataSet("D");
  G.SetOptions(static_cast<TZtParameterGridOptions>(G.Options() | GridOption(goAddParameter)));
  G.SetShowCategories(true);
  G.SetClientSize(300, 200);
  ASSERT_EQ(G.RowCount(), 3); // the bar, p1 and the category's add-parameter row
  std::vector<std::string> Added;
  G.OnAddParameter = [&Added](TZtParameterGridBase&, const std::string& Name, const std::string& Category) {
    Added = {Name, Category};
  };
  // The name is typed in the names column, -1, and the editor's rectangle runs from the category
  // indent to that column's right edge.
  ASSERT_TRUE(G.SelectCell(2, -1));
  G.GridKeyDown(TZtParameterGridBase::pkF2, false); // goEditing is not needed here
  ASSERT_TRUE(G.Editing());
  EXPECT_EQ(G.EditorText(), "");
  const TZtPixelRect R = G.EditorRect(2, -1);
  EXPECT_EQ(R.Left, G.CategoryIndent());
  EXPECT_EQ(R.Right, G.FirstColumnWidth());
  G.SetEditorText("Beam");
  // Ending the edit on this row goes to OnAddParameter, with the category of the bar it belongs
  // to, and not to OnEditParameter, which is why Reports stays empty.
  G.EndEdit(true);
  EXPECT_EQ(Added, (std::vector<std::string>{"Beam", "Hull"}));
  EXPECT_TRUE(F.Reports.empty());
}

TEST(ZtParameterGridEditing, CellButtonPassesTheValueText) {
  TPgwEditGrid F;
  TZtParameterGridBase& G = F.G;
  std::string Seen;
  G.OnParameterButton = [&Seen](TZtParameterGridBase&, TZtParameter*, TZtParameterDataset*, TZtParameterValue*,
                                TParameterValue& Value) { Seen = std::get<std::string>(Value); };
  ASSERT_TRUE(G.SelectCell(3, 0));
  G.CellButtonClick();
  // The handler gets the formatted text and not the stored int32_t 2: Count shows one decimal. The
  // separator is taken from the user's settings, so the test holds under any of them.
  EXPECT_EQ(Seen, std::string("2") + UserDecimalSeparator() + "0");
}

} // namespace
} // namespace hulvane
