#pragma once
// Grid reports as HTML: the style of a report (font, four colours, alternating rows, columns per
// table, page breaks, embedded or separate style sheet) with its style sheet text, its ".lbs" style
// file and the user's default style in the settings store; and the report itself, written from a
// read-only table so that reports are made without a window. The grid answers the table through
// TZtGridReportTable.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "controls/ZtGrid.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

class TApplicationSettings;

// What a report reads of a table: its size, its fixed (header) columns and rows, and each cell's
// text and alignment.
class IZtReportTable {
public:
  virtual ~IZtReportTable() = default;
  virtual int32_t ColCount() const = 0;
  virtual int32_t RowCount() const = 0;
  virtual int32_t FixedColumns() const = 0;
  virtual int32_t FixedRows() const = 0;
  virtual std::string CellText(int32_t Col, int32_t Row) const = 0;
  virtual TZtAlignment CellAlignment(int32_t Col, int32_t Row) const = 0;
};

// The grid as a report table: the cells' ValueAsString and their own alignment.
class TZtGridReportTable : public IZtReportTable {
public:
  explicit TZtGridReportTable(const TZtGridBase& AGrid) : FGrid(AGrid) {}
  int32_t ColCount() const override { return FGrid.ColCount(); }
  int32_t RowCount() const override { return FGrid.RowCount(); }
  int32_t FixedColumns() const override { return FGrid.FixedColumns(); }
  int32_t FixedRows() const override { return FGrid.FixedRows(); }
  std::string CellText(int32_t Col, int32_t Row) const override {
    return FGrid.GetCell(Col, Row).ValueAsString();
  }
  TZtAlignment CellAlignment(int32_t Col, int32_t Row) const override {
    return FGrid.GetCell(Col, Row).Alignment();
  }

private:
  const TZtGridBase& FGrid;
};

// "#RRGGBB" in upper-case hexadecimal, system colours resolved.
std::string ColorToHTML(TColor Color);
// "&", "<" and ">" as entities, so that a cell or a title cannot break the report's markup.
std::string HTMLEscape(std::string_view Text);

// The values every HTML report style holds (colours as TColor); each style adds its own around them.
struct TZtReportStyleValues {
  TFontSpec Font;
  TColor TableBorderColor = 16316664;
  TColor TableHeaderColor = 16760767;
  TColor TableCellColor = clWhite;
  bool TableApplyAlternateCellColor = true;
  TColor TableCellAlternateColor = 16768991;
  int32_t MaxColumnCount = 10;
  bool SeparateStyleSheet = false;
  int32_t TablesPerBreak = 3;
  bool BreakAfterTable = true;
};

// The style sheet of a report; HeaderClassRule adds the rule of the "tableHeader" cell class.
std::string ReportStyleSheet(const TZtReportStyleValues& Style, bool HeaderClassRule);
// The values in a settings group.
void WriteReportStyleSettings(TApplicationSettings& Settings, const char* Group, const TZtReportStyleValues& Style);
// Reads them with the held values as defaults. The font is taken only when its stored text differs
// from the held font's and reads as a font (a damaged entry keeps the held font); answers whether
// the font changed.
bool ReadReportStyleSettings(const TApplicationSettings& Settings, const char* Group, TZtReportStyleValues& Style);

class TZtGridHTMLOutputStyle {
public:
  // The settings group of the user's default style.
  static constexpr const char* SettingsGroup = "ZtGridHTMLGridOutputStyle";
  // The first line of a style file.
  static constexpr const char* FileHeader = "[TZtGridHTMLOutputStyle]";

  TZtGridHTMLOutputStyle();

  const TFontSpec& Font() const { return FFont; }
  // A font that differs fires OnChange (not while Initialise runs).
  void SetFont(const TFontSpec& Value);
  TColor TableBorderColor() const { return FTableBorderColor; }
  void SetTableBorderColor(TColor Value);
  TColor TableHeaderColor() const { return FTableHeaderColor; }
  void SetTableHeaderColor(TColor Value);
  TColor TableCellColor() const { return FTableCellColor; }
  void SetTableCellColor(TColor Value);
  bool TableApplyAlternateCellColor() const { return FTableApplyAlternateCellColor; }
  void SetTableApplyAlternateCellColor(bool Value);
  TColor TableCellAlternateColor() const { return FTableCellAlternateColor; }
  void SetTableCellAlternateColor(TColor Value);
  int32_t MaxColumnCount() const { return FMaxColumnCount; }
  void SetMaxColumnCount(int32_t Value);
  bool SeparateStyleSheet() const { return FSeparateStyleSheet; }
  void SetSeparateStyleSheet(bool Value);
  int32_t TablesPerBreak() const { return FTablesPerBreak; }
  void SetTablesPerBreak(int32_t Value);
  bool BreakAfterTable() const { return FBreakAfterTable; }
  void SetBreakAfterTable(bool Value);
  std::function<void(TZtGridHTMLOutputStyle&)> OnChange;

  // Copies every value without firing OnChange.
  void Assign(const TZtGridHTMLOutputStyle& Source);
  // The user-facing defaults (they differ from the construction defaults in font, columns per
  // table and separate style sheet); with LoadSettings the user's stored style over them; then
  // OnChange.
  void Initialise(bool LoadSettings);
  // The same, loading from the given store.
  void Initialise(const TApplicationSettings& Settings);

  std::string StyleSheet() const;
  // The style sheet as one line of a text file, replacing the file; raises EInOutError.
  void SaveStyleSheetToCSSFile(const std::string& AFileName) const;

  // The ".lbs" style file. Loading goes on only after the header line; a value that does not
  // parse raises with its line, the values before it staying in force. Raises EInOutError for
  // files that cannot be written or read.
  void SaveToFile(const std::string& AFileName) const;
  void LoadFromFile(const std::string& AFileName);
  void SaveToStream(std::ostream& Stream) const;
  void LoadFromStream(std::istream& Stream);

  // The user's default style in the settings store; the overloads without a store use the
  // user's settings file (writing saves it).
  void WriteToApplicationSettings(TApplicationSettings& Settings) const;
  void ReadFromApplicationSetting(const TApplicationSettings& Settings);
  void WriteToApplicationSettings() const;
  void ReadFromApplicationSetting();

private:
  TZtReportStyleValues Values() const;
  void SetValues(const TZtReportStyleValues& Value);
  void Changed();
  void InitialiseDefaults();
  // Stores a font without firing: loading and reading fire only for a changed font.
  void ApplyFont(const TFontSpec& Value);
  TFontSpec FFont;
  TColor FTableBorderColor = 16316664;
  TColor FTableHeaderColor = 16760767;
  TColor FTableCellColor = clWhite;
  bool FTableApplyAlternateCellColor = true;
  TColor FTableCellAlternateColor = 16768991;
  int32_t FMaxColumnCount = 10;
  bool FSeparateStyleSheet = false;
  int32_t FTablesPerBreak = 3;
  bool FBreakAfterTable = true;
  bool FInitialising = false;
};

class TZtGridToHTMLDocument {
public:
  // Opens the report window on a table; registered by the user interface, none headless.
  using TExecuteHandler =
      std::function<void(TZtGridToHTMLDocument&, const IZtReportTable&, const std::string&)>;
  static void SetExecuteHandler(TExecuteHandler Handler);

  TZtGridHTMLOutputStyle& Style() { return FStyle; }
  const TZtGridHTMLOutputStyle& Style() const { return FStyle; }

  // The report text; CSSFileName (without folder) links a separate style sheet, empty embeds it.
  std::string HTMLText(const IZtReportTable& ATable, const std::string& ATitle,
                       const std::string& CSSFileName = {}) const;
  // Writes the report, with the style sheet beside it (extension ".css") when SeparateStyleSheet.
  void HTML(const std::string& AFileName, const IZtReportTable& ATable, const std::string& ATitle) const;
  // The whole table as one table in a bare document.
  std::string HTMLUnformattedText(const IZtReportTable& ATable) const;
  void HTMLUnformatted(const std::string& AFileName, const IZtReportTable& ATable) const;
  // The report window, modal; nothing without a user interface.
  void Execute(const IZtReportTable& ATable, const std::string& ATitle);

  // The table text of the data rows between columns First and Last (inclusive, fixed columns
  // first on every row).
  static std::string TableText(const IZtReportTable& ATable, int32_t FirstCol, int32_t LastCol);

private:
  TZtGridHTMLOutputStyle FStyle;
};

} // namespace hulvane
