/*
 * Checks the export of a grid to HTML and the style object that controls it. A grid is wrapped in
 * a TZtGridReportTable and handed to TZtGridToHTMLDocument, which returns text or writes a file,
 * using its own style for the style sheet, the columns per table and the page breaks. The style is
 * tested separately for its defaults, its change events and its storage in files, streams and
 * application settings. Expected texts are compared exactly, including the CR LF line ends, so a
 * change of spacing in the output breaks them.
 */
#include "controls/ZtGridToHTML.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ApplicationSettings.h"
#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"
#include "support/FixedTextMetrics.h"

namespace hulvane {
namespace {

class THtmlTestGrid : public TZtGridBase {
public:
  // No window size is set, since the report tests need cells and fixed areas but no visible
  // layout.
  THtmlTestGrid(int32_t Cols, int32_t Rows, int32_t FixedCols, int32_t FixedRows) : Metrics(4, 16) {
    SetTextMetrics(&Metrics);
    SetGridSize(Cols, Rows);
    SetFixedColumns(FixedCols);
    SetFixedRows(FixedRows);
  }
  testing::TFixedTextMetrics Metrics;
};

// Every occurrence of the text, in order.
std::vector<size_t> HtmlFindAll(const std::string& Text, const std::string& What) {
  std::vector<size_t> At;
  // Goes on one character after each hit, so overlapping matches count too: "aa" in "aaa" is found
  // at 0 and 1.
  for (size_t p = Text.find(What); p != std::string::npos; p = Text.find(What, p + 1)) At.push_back(p);
  return At;
}

// The texts of the cells of the first row of every table (what tells which columns it holds).
std::vector<std::string> HtmlHeaderRows(const std::string& Html) {
  std::vector<std::string> Rows;
  // The line breaks and indentation belong to the search text, so a table written with another
  // layout would not be found at all.
  for (size_t p : HtmlFindAll(Html, "<table>\r\n   <tr>\r\n      ")) {
    const size_t Start = p + std::string("<table>\r\n   <tr>\r\n      ").size();
    // The row ends at the next line break; without one, the rest of the text is taken, since
    // substr cuts an excessive length.
    Rows.push_back(Html.substr(Start, Html.find("\r\n", Start) - Start));
  }
  return Rows;
}

std::string HtmlReadFile(const std::filesystem::path& Path) {
  // Binary mode keeps CR LF as written, which text mode on Windows would turn into LF. A file that
  // cannot be opened gives an empty text.
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

class GridHtmlFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's name keeps the tests of this fixture out of each other's folders.
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_gridhtml_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted earlier run may have left; a folder that does not exist is no error
    // here.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::filesystem::path Folder;
};

TEST(GridHtmlStyle, ColoursAreHashAndUpperCaseRedGreenBlue) {
  EXPECT_EQ(ColorToHTML(clWhite), "#FFFFFF");
  // The number is 0xFFBFBF with blue in the highest byte, so the bytes are swapped for HTML: red
  // BF, green BF, blue FF.
  EXPECT_EQ(ColorToHTML(16760767), "#BFBFFF");
  EXPECT_EQ(ColorToHTML(clRed), "#FF0000");
  EXPECT_EQ(ColorToHTML(clBtnFace), "#F0F0F0");
}

TEST(GridHtmlStyle, ConstructionAndInitialiseDefaultsDiffer) {
  TZtGridHTMLOutputStyle Style;
  EXPECT_EQ(Style.Font().Name, "Tahoma");
  EXPECT_EQ(Style.Font().Size, 10);
  EXPECT_EQ(Style.MaxColumnCount(), 10);
  EXPECT_FALSE(Style.SeparateStyleSheet());
  EXPECT_EQ(ColorToHTML(Style.TableHeaderColor()), "#BFBFFF");
  EXPECT_EQ(ColorToHTML(Style.TableBorderColor()), "#F8F8F8");
  EXPECT_EQ(ColorToHTML(Style.TableCellAlternateColor()), "#DFDFFF");
  EXPECT_EQ(Style.TablesPerBreak(), 3);
  EXPECT_TRUE(Style.BreakAfterTable());
  EXPECT_TRUE(Style.TableApplyAlternateCellColor());
  int Changes = 0;
  Style.OnChange = [&](TZtGridHTMLOutputStyle&) { ++Changes; };
  Style.SetMaxColumnCount(4);
  // Initialise does not return to the construction values: it brings Segoe UI, 16 columns and a
  // separate style sheet, where a new object has Tahoma, 10 and an embedded one.
  Style.Initialise(false);
  EXPECT_EQ(Style.Font().Name, "Segoe UI");
  EXPECT_EQ(Style.MaxColumnCount(), 16);
  EXPECT_TRUE(Style.SeparateStyleSheet());
  EXPECT_EQ(Changes, 2) << "the setter fires, and Initialise fires once at its end";
  EXPECT_TRUE(Style.OnChange) << "Initialise keeps the handler";
}

TEST(GridHtmlStyle, SettersFireOnlyForChangesAndAssignIsSilent) {
  TZtGridHTMLOutputStyle Style, Other;
  int Changes = 0;
  Style.OnChange = [&](TZtGridHTMLOutputStyle&) { ++Changes; };
  // 3 and white are the values a new style already holds, so neither call is a change.
  Style.SetTablesPerBreak(3);
  Style.SetTableCellColor(clWhite);
  EXPECT_EQ(Changes, 0);
  Style.SetTablesPerBreak(5);
  TFontSpec F = Style.Font();
  F.Size = 12;
  Style.SetFont(F);
  EXPECT_EQ(Changes, 2);
  Other.SetBreakAfterTable(false);
  Other.SetMaxColumnCount(7);
  // Takes over the other style's values, including its default font, so the size goes from 12 back
  // to 10. The handler stays silent although several values change.
  Style.Assign(Other);
  EXPECT_EQ(Changes, 2);
  EXPECT_FALSE(Style.BreakAfterTable());
  EXPECT_EQ(Style.MaxColumnCount(), 7);
  EXPECT_EQ(Style.Font().Size, 10);
}

TEST(GridHtmlStyle, StyleSheetTextRulesAndAlternateRows) {
  TZtGridHTMLOutputStyle Style;
  const std::string Sheet = Style.StyleSheet();
  // Both sides are cut to 60 characters, so the literal may run on past the compared part.
  EXPECT_EQ(Sheet.substr(0, 60),
            std::string("body\r\n{\r\n   font-family: \"Tahoma\";\r\n   font-size: 10pt;\r\n}\r\n\r\ndiv\r\n").substr(0, 60));
  EXPECT_NE(Sheet.find("table\r\n{\r\n   border-collapse: separate;\r\n   padding: 0px;\r\n"
                       "   background-color: #F8F8F8;\r\n   font-family: \"Tahoma\";\r\n"
                       "   font-size: 10pt;\r\n   margin-bottom: 1em;\r\n}\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(Sheet.find("tr:nth-child(odd)\r\n{\r\n   background: #DFDFFF;\r\n}\r\n"), std::string::npos);
  EXPECT_NE(Sheet.find("tr:nth-child(even)\r\n{\r\n   background: #FFFFFF;\r\n}\r\n"), std::string::npos);
  EXPECT_NE(Sheet.find(".tableHeader\r\n{\r\n    font-weight: normal;\r\n   background: #BFBFFF;\r\n}"),
            std::string::npos);
  EXPECT_EQ(Sheet.substr(Sheet.size() - 48), "p\r\n{\r\n    padding: 0px;\r\n    margin: 0px;\r\n}\r\n\r\n");
  // Looks for a rule whose selector is a bare tr; the nth-child rules do not match. With alternate
  // colours the odd and even rules stand in its place.
  EXPECT_EQ(HtmlFindAll(Sheet, "\ntr\r\n").size(), 0u);

  Style.SetTableApplyAlternateCellColor(false);
  const std::string Plain = Style.StyleSheet();
  EXPECT_EQ(HtmlFindAll(Plain, "nth-child").size(), 0u);
  // Without alternate colours one plain rule with the cell colour replaces the pair.
  EXPECT_EQ(HtmlFindAll(Plain, "\ntr\r\n{\r\n   background: #FFFFFF;\r\n}").size(), 1u);
}

// A limit of 16 lets a table hold 17 data columns besides the repeated fixed column 0. The 30 data
// columns therefore split into 1 to 17 and 18 to 30.
TEST(GridHtmlReport, ColumnsAreCutIntoTablesOfMaxColumnCountPlusOne) {
  THtmlTestGrid Grid(31, 3, 1, 1);
  for (int32_t c = 0; c < 31; ++c) Grid.GetCell(c, 0).SetValue(std::string("C") + std::to_string(c));
  TZtGridToHTMLDocument Doc;
  Doc.Style().SetMaxColumnCount(16);
  const std::vector<std::string> Rows = HtmlHeaderRows(Doc.HTMLText(TZtGridReportTable(Grid), "T"));
  ASSERT_EQ(Rows.size(), 2u);
  // Fixed cells take the grid's fixed alignment, centred.
  const std::string Cell = "<td class=\"tableHeader\" align=\"center\">C";
  std::string First = Cell + "0</td>", Second = First;
  for (int c = 1; c <= 17; ++c) First += Cell + std::to_string(c) + "</td>";
  for (int c = 18; c <= 30; ++c) Second += Cell + std::to_string(c) + "</td>";
  EXPECT_EQ(Rows[0], First);
  EXPECT_EQ(Rows[1], Second);
}

TEST(GridHtmlReport, PageBreaksFallOnEveryTablesPerBreakSection) {
  THtmlTestGrid Grid(8, 2, 1, 1);
  TZtGridToHTMLDocument Doc;
  Doc.Style().SetMaxColumnCount(0); // one data column a table: seven sections
  const std::string Break = "<section style=\"page-break-after: always;\">";
  struct TCase {
    int32_t PerBreak;
    bool BreakAfter;
    std::vector<int> Broken; // section numbers from 1
  };
  // A break falls on each section whose number is a multiple of the setting: 3 gives sections 3
  // and 6. Values below 1 work like 1 and break after all seven, and switching the breaks off
  // overrides the number.
  for (const TCase& Case : {TCase{3, true, {3, 6}}, TCase{3, false, {}}, TCase{1, true, {1, 2, 3, 4, 5, 6, 7}},
                            TCase{0, true, {1, 2, 3, 4, 5, 6, 7}}, TCase{-4, true, {1, 2, 3, 4, 5, 6, 7}}}) {
    Doc.Style().SetTablesPerBreak(Case.PerBreak);
    Doc.Style().SetBreakAfterTable(Case.BreakAfter);
    const std::string Html = Doc.HTMLText(TZtGridReportTable(Grid), "");
    std::vector<int> Broken;
    int k = 0;
    // The shortened tag finds sections with and without a break; comparing the full tag at the
    // same position tells them apart.
    for (size_t p : HtmlFindAll(Html, "<section")) {
      ++k;
      if (Html.compare(p, Break.size(), Break) == 0) Broken.push_back(k);
    }
    EXPECT_EQ(k, 7) << Case.PerBreak;
    EXPECT_EQ(Broken, Case.Broken) << "tables per break " << Case.PerBreak;
  }
}

TEST(GridHtmlReport, NegativeMaxColumnCountGivesOneDataColumnPerTable) {
  THtmlTestGrid Grid(4, 2, 1, 1);
  TZtGridToHTMLDocument Doc;
  // A negative limit acts like 0: one data column per table, so three data columns give three
  // tables.
  Doc.Style().SetMaxColumnCount(-5);
  const std::string Html = Doc.HTMLText(TZtGridReportTable(Grid), "");
  EXPECT_EQ(HtmlFindAll(Html, "<table>").size(), 3u);
  EXPECT_EQ(HtmlFindAll(Html, "<td").size(), 3u * 2u * 2u) << "fixed column and one data column, two rows";
}

TEST(GridHtmlReport, CellsTextsAlignmentAndHeaders) {
  THtmlTestGrid Grid(3, 3, 1, 1);
  Grid.GetCell(1, 1).SetValue(std::string("one\r\ntwo"));
  Grid.GetCell(2, 1).SetValue(std::string("a<b>&c"));
  Grid.GetCell(1, 2).SetAlignment(laRightJustify);
  Grid.GetCell(1, 2).SetValue(std::string("r"));
  Grid.GetCell(2, 2).SetAlignment(laCentre);
  Grid.GetCell(0, 2).SetAlignment(laLeftJustify);
  TZtGridToHTMLDocument Doc;
  const std::string Html = Doc.HTMLText(TZtGridReportTable(Grid), "");
  // A line break within a cell becomes <br>, while markup characters of the text are escaped, so
  // the cell cannot alter the table.
  EXPECT_NE(Html.find("<td>one<br>two</td><td>a&lt;b&gt;&amp;c</td>"), std::string::npos);
  // Empty cells get a non-breaking space. A fixed cell names its left alignment, whereas the data
  // cells above, with default alignment, carry no align attribute.
  EXPECT_NE(Html.find("<td class=\"tableHeader\" align=\"left\">&nbsp;</td><td align=\"right\">r</td>"
                      "<td align=\"center\">&nbsp;</td>"),
            std::string::npos);
  EXPECT_EQ(Html.find("<title>"), std::string::npos) << "no title, no title lines";
  EXPECT_EQ(Html.find("<header>"), std::string::npos);
}

TEST(GridHtmlReport, DocumentFrameEmbedsTheStyleSheetAndEscapesTheTitle) {
  THtmlTestGrid Grid(2, 2, 1, 1);
  TZtGridToHTMLDocument Doc;
  const std::string Html = Doc.HTMLText(TZtGridReportTable(Grid), "Hull & <Deck>");
  // Covers the text from the start to the first cell. The title appears twice, in the head and in
  // the page header, and has to be escaped in both places.
  const std::string Head = "<html>\r\n<head>\r\n<title>Hull &amp; &lt;Deck&gt;</title>\r\n<style>\r\n" +
                           Doc.Style().StyleSheet() + "\r\n</style>\r\n</head>\r\n<body>\r\n"
                           "<div class=\"report\">\r\n<header><h1>Hull &amp; &lt;Deck&gt;</h1></header>\r\n"
                           "<section>\r\n<table>\r\n   <tr>\r\n      ";
  EXPECT_EQ(Html.substr(0, Head.size()), Head);
  EXPECT_EQ(Html.substr(Html.size() - 57), "</tr>\r\n</table>\r\n\r\n</section>\r\n</div>\r\n</body>\r\n</html>\r\n");
}

// Even a grid of no cells gives one table. With fixed cells only, that table holds them: three for
// a single header row, four for a single header column.
TEST(GridHtmlReport, GridsWithoutDataStillGiveOneTable) {
  struct TCase {
    int32_t Cols, Rows, FixedCols, FixedRows;
    size_t Cells;
  };
  for (const TCase& Case : {TCase{0, 0, 0, 0, 0}, TCase{1, 1, 1, 1, 1}, TCase{3, 1, 1, 1, 3}, TCase{1, 4, 1, 1, 4}}) {
    THtmlTestGrid Grid(Case.Cols, Case.Rows, Case.FixedCols, Case.FixedRows);
    TZtGridToHTMLDocument Doc;
    const std::string Html = Doc.HTMLText(TZtGridReportTable(Grid), "");
    EXPECT_EQ(HtmlFindAll(Html, "<table>").size(), 1u) << Case.Cols << " x " << Case.Rows;
    EXPECT_EQ(HtmlFindAll(Html, "<td").size(), Case.Cells) << Case.Cols << " x " << Case.Rows;
  }
}

TEST(GridHtmlReport, UnformattedIsTheWholeGridInOneTable) {
  THtmlTestGrid Grid(3, 2, 1, 1);
  Grid.GetCell(2, 1).SetValue(std::string("x"));
  TZtGridToHTMLDocument Doc;
  // This limit would cut a report into two tables; the unformatted text ignores it and puts all 3
  // × 2 cells into one.
  Doc.Style().SetMaxColumnCount(0);
  const std::string Html = Doc.HTMLUnformattedText(TZtGridReportTable(Grid));
  // The head stays empty, without title or style.
  EXPECT_EQ(Html.substr(0, 33), "<html>\r\n<head>\r\n</head>\r\n<body>\r\n");
  EXPECT_EQ(HtmlFindAll(Html, "<table>").size(), 1u);
  EXPECT_EQ(HtmlFindAll(Html, "<td").size(), 6u);
  EXPECT_NE(Html.find("<td>x</td>"), std::string::npos);
  EXPECT_EQ(Html.substr(Html.size() - 18), "</body>\r\n</html>\r\n");
}

TEST_F(GridHtmlFiles, SavedReportWritesTheStyleSheetBesideItOnlyWhenSeparate) {
  THtmlTestGrid Grid(2, 2, 1, 1);
  TZtGridToHTMLDocument Doc;
  const auto Report = Folder / "report.htm";
  Doc.HTML(Report.string(), TZtGridReportTable(Grid), "R");
  // Has to be checked before the second export, which creates this file.
  EXPECT_FALSE(std::filesystem::exists(Folder / "report.css"));
  EXPECT_NE(HtmlReadFile(Report).find("<style>"), std::string::npos);

  Doc.Style().SetSeparateStyleSheet(true);
  // Overwrites the first report. The style sheet takes the report's name with the extension css,
  // and the report then links to it instead of embedding it.
  Doc.HTML(Report.string(), TZtGridReportTable(Grid), "R");
  ASSERT_TRUE(std::filesystem::exists(Folder / "report.css"));
  EXPECT_EQ(HtmlReadFile(Folder / "report.css"), Doc.Style().StyleSheet() + "\r\n");
  const std::string Html = HtmlReadFile(Report);
  // The link holds the bare file name, so report and style sheet can be moved together.
  EXPECT_NE(Html.find("<link href=\"report.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"), std::string::npos);
  EXPECT_EQ(Html.find("<style>"), std::string::npos);
}

TEST_F(GridHtmlFiles, WritingIntoAMissingFolderRaisesAnInputOutputError) {
  THtmlTestGrid Grid(2, 2, 1, 1);
  TZtGridToHTMLDocument Doc;
  // The missing folder is not created on the way. Saving a style there and loading a style file
  // that does not exist raise the same error type.
  EXPECT_THROW(Doc.HTML((Folder / "missing" / "r.htm").string(), TZtGridReportTable(Grid), ""), EInOutError);
  EXPECT_THROW(Doc.Style().SaveToFile((Folder / "missing" / "s.lbs").string()), EInOutError);
  EXPECT_THROW(Doc.Style().LoadFromFile((Folder / "none.lbs").string()), EInOutError);
}

TEST_F(GridHtmlFiles, StyleFileRoundTripsEveryValue) {
  TZtGridHTMLOutputStyle Style;
  TFontSpec F;
  F.Name = "Courier New";
  F.Size = 14;
  F.Style = 1;
  Style.SetFont(F);
  Style.SetTableBorderColor(clRed);
  Style.SetTableHeaderColor(0x123456);
  Style.SetTableCellColor(clBtnFace);
  Style.SetTableCellAlternateColor(clYellow);
  Style.SetTableApplyAlternateCellColor(false);
  Style.SetMaxColumnCount(5);
  Style.SetSeparateStyleSheet(true);
  Style.SetTablesPerBreak(2);
  Style.SetBreakAfterTable(false);
  const auto File = Folder / "style.lbs";
  Style.SaveToFile(File.string());
  const std::string Text = HtmlReadFile(File);
  // The font is written as name, size and style separated by semicolons, followed by a field that
  // the test leaves at 0.
  EXPECT_EQ(Text.substr(0, 56), "[TZtGridHTMLOutputStyle]\r\nFontStyle=Courier New;14;1;0\r\n");
  // A colour with a known name is written by that name, any other as $ and eight hexadecimal
  // digits: 0x123456 becomes $00123456.
  EXPECT_NE(Text.find("TableBorderColor=clRed\r\nTableHeaderColor=$00123456\r\nTableCellColor=clBtnFace\r\n"),
            std::string::npos);
  EXPECT_NE(Text.find("TableApplyAlternateCellColor=FALSE\r\nMaxColumnCount=5\r\nSeparateStyleSheet=TRUE\r\n"
                      "TablesPerBreak=2\r\nBreakAfterTable=FALSE\r\n"),
            std::string::npos);

  TZtGridHTMLOutputStyle Loaded;
  int Changes = 0;
  Loaded.OnChange = [&](TZtGridHTMLOutputStyle&) { ++Changes; };
  Loaded.LoadFromFile(File.string());
  // The other values are loaded without an event, although they change as well.
  EXPECT_EQ(Changes, 1) << "only the changed font fires";
  EXPECT_EQ(FontToString(Loaded.Font()), "Courier New;14;1;0");
  EXPECT_EQ(Loaded.TableBorderColor(), clRed);
  EXPECT_EQ(Loaded.TableHeaderColor(), 0x123456);
  EXPECT_EQ(Loaded.TableCellColor(), clBtnFace);
  EXPECT_EQ(Loaded.TableCellAlternateColor(), clYellow);
  EXPECT_FALSE(Loaded.TableApplyAlternateCellColor());
  EXPECT_EQ(Loaded.MaxColumnCount(), 5);
  EXPECT_TRUE(Loaded.SeparateStyleSheet());
  EXPECT_EQ(Loaded.TablesPerBreak(), 2);
  EXPECT_FALSE(Loaded.BreakAfterTable());
}

TEST(GridHtmlStyleFile, HeaderDecidesAndKeysAreCaseFree) {
  struct TCase {
    const char* Text;
    int32_t MaxColumns;
    bool Separate;
  };
  // The first line must be the style's own header, in any case, or nothing is read. Blanks around
  // a value are dropped, bare LF line ends are accepted and unknown keys are skipped. Reading ends
  // at a line without an equals sign, so TablesPerBreak=1 after it has no effect, and also after
  // BreakAfterTable, which is why the last case keeps 10 columns.
  for (const TCase& Case : {
           TCase{"[tztgridhtmloutputstyle]\r\nmaxcolumncount = 7 \r\nSeparateStyleSheet=true\r\n", 7, true},
           TCase{"[Other]\r\nMaxColumnCount=7\r\n", 10, false},
           TCase{"", 10, false},
           TCase{"[TZtGridHTMLOutputStyle]\nUnknown=1\nMaxColumnCount=3\nno equals sign\nTablesPerBreak=1\n", 3, false},
           TCase{"[TZtGridHTMLOutputStyle]\r\nBreakAfterTable=TRUE\r\nMaxColumnCount=4\r\n", 10, false},
       }) {
    TZtGridHTMLOutputStyle Style;
    std::istringstream In(Case.Text);
    Style.LoadFromStream(In);
    EXPECT_EQ(Style.MaxColumnCount(), Case.MaxColumns) << Case.Text;
    EXPECT_EQ(Style.SeparateStyleSheet(), Case.Separate) << Case.Text;
    EXPECT_EQ(Style.TablesPerBreak(), 3) << Case.Text;
  }
}

TEST(GridHtmlStyleFile, BadValuesRaiseNamingTheLineAndKeepWhatWasRead) {
  TZtGridHTMLOutputStyle Style;
  std::istringstream In("[TZtGridHTMLOutputStyle]\r\nMaxColumnCount=4\r\nTableCellColor=purplish\r\nTablesPerBreak=9\r\n");
  ExpectMessage("TZtGridHTMLOutputStyle.LoadFromFile - line 3: 'purplish' is not a valid integer value",
                [&] { Style.LoadFromStream(In); });
  // Loading is not undone on an error: the value before the bad line stays, and the one after it
  // is never reached.
  EXPECT_EQ(Style.MaxColumnCount(), 4);
  EXPECT_EQ(Style.TablesPerBreak(), 3);
  std::istringstream Bad("[TZtGridHTMLOutputStyle]\r\nTablesPerBreak=x2\r\n");
  EXPECT_THROW(Style.LoadFromStream(Bad), Exception);
  std::istringstream BadFont("[TZtGridHTMLOutputStyle]\r\nFontStyle=Arial;big;0;0\r\n");
  EXPECT_THROW(Style.LoadFromStream(BadFont), Exception);
  // A font with an unreadable size is rejected as a whole, so its name is not taken over either.
  EXPECT_EQ(Style.Font().Name, "Tahoma");
}

TEST_F(GridHtmlFiles, DefaultStyleGoesThroughTheSettingsGroup) {
  const std::string File = (Folder / "user.settings").string();
  {
    TApplicationSettings Settings(File);
    TZtGridHTMLOutputStyle Style;
    Style.SetMaxColumnCount(6);
    Style.SetTableCellColor(clYellow);
    Style.SetBreakAfterTable(false);
    Style.WriteToApplicationSettings(Settings);
    // The fallback 0 differs from the written 6, so the check fails if nothing was stored.
    EXPECT_EQ(Settings.ReadInteger("ZtGridHTMLGridOutputStyle", "MaxColumnCount", 0), 6);
    EXPECT_EQ(Settings.ReadString("ZtGridHTMLGridOutputStyle", "FontStyle", ""), "Tahoma;10;0;0");
    Settings.Save();
  }
  const TApplicationSettings Settings(File);
  TZtGridHTMLOutputStyle Style;
  int Changes = 0;
  Style.OnChange = [&](TZtGridHTMLOutputStyle&) { ++Changes; };
  // Sets Initialise's own defaults first and then reads the stored values over them. That is why
  // SeparateStyleSheet ends as false although Initialise alone would make it true.
  Style.Initialise(Settings);
  EXPECT_EQ(Style.MaxColumnCount(), 6);
  EXPECT_EQ(Style.TableCellColor(), clYellow);
  EXPECT_FALSE(Style.BreakAfterTable());
  EXPECT_FALSE(Style.SeparateStyleSheet());
  EXPECT_EQ(Style.Font().Name, "Tahoma") << "the stored font differs from Segoe UI";
  EXPECT_EQ(Changes, 2) << "the changed font, then Initialise";

  TZtGridHTMLOutputStyle Plain;
  Plain.ReadFromApplicationSetting(TApplicationSettings((Folder / "empty.settings").string()));
  EXPECT_EQ(Plain.MaxColumnCount(), 10) << "nothing stored, nothing changed";
}

TEST(GridHtmlDocument, ExecuteRunsTheRegisteredWindowOnly) {
  THtmlTestGrid Grid(2, 2, 1, 1);
  TZtGridToHTMLDocument Doc;
  // With no handler registered the call does nothing; it must not fail.
  Doc.Execute(TZtGridReportTable(Grid), "none registered");
  std::string Seen;
  // The handler belongs to the class, not to one document, so it reaches the Doc created before it
  // was set.
  TZtGridToHTMLDocument::SetExecuteHandler(
      [&](TZtGridToHTMLDocument&, const IZtReportTable& T, const std::string& Title) {
        Seen = Title + ":" + std::to_string(T.ColCount());
      });
  Doc.Execute(TZtGridReportTable(Grid), "Hull");
  // Removed before the test ends because the handler holds a reference to the local Seen, and
  // later tests would otherwise still call it.
  TZtGridToHTMLDocument::SetExecuteHandler(nullptr);
  EXPECT_EQ(Seen, "Hull:2");
}

} // namespace
} // namespace hulvane
