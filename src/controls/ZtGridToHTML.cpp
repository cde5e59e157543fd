/*
 * Turns a report table into HTML text or files and keeps the style those reports use. The style
 * object holds the font, colours and table limits and moves them to and from text files,
 * application settings and a plain value struct, from which the style sheet is built. The document
 * object reads that style, cuts a wide table into several HTML tables that each repeat the fixed
 * columns, and either links a separate CSS file or embeds the sheet. Savers and loaders share key
 * names, so a key renamed on one side must be renamed on the other.
 */
#include "controls/ZtGridToHTML.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "foundation/ApplicationSettings.h"
#include "foundation/Exception.h"
#include "foundation/InOutError.h"

namespace hulvane {

namespace {

constexpr const char* HtmlCrLf = "\r\n";

std::string HtmlHex2(int Value) {
  // Room for two digits and the terminating zero; the mask keeps the value within two digits.
  char Buffer[3];
  std::snprintf(Buffer, sizeof Buffer, "%02X", Value & 0xFF);
  return Buffer;
}

std::string HtmlColorLine(const char* Start, TColor Color) {
  return std::string(Start) + ColorToHTML(Color) + ";";
}

// The report file name with its extension replaced (or added).
std::string HtmlChangeFileExt(const std::string& FileName, const std::string& Extension) {
  // A dot before the last slash belongs to a folder name, so "a.b/report" becomes
  // "a.b/report.css", while "out/report.html" becomes "out/report.css".
  const size_t Slash = FileName.find_last_of('/');
  const size_t Dot = FileName.find_last_of('.');
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return FileName + Extension;
  return FileName.substr(0, Dot) + Extension;
}

std::string HtmlFileNameOnly(const std::string& FileName) {
  const size_t Slash = FileName.find_last_of('/');
  return Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
}

// Writes the whole text in place of any earlier content. Binary mode keeps the CR LF line ends as
// they are on every platform.
void HtmlWriteFile(const std::string& FileName, const std::string& Text) {
  // Cleared so that an error code left by an earlier call isn't mistaken for this one.
  errno = 0;
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  if (!Out) throw EInOutError(LastIOResultMessage());
  Out << Text;
  // Output is buffered, so a full disk may show up only when the buffer is flushed; the check
  // below would miss it otherwise.
  Out.flush();
  if (!Out) throw EInOutError(LastIOResultMessage());
}

// LoadFromStream compares with the same word TRUE, so the two must stay in step.
const char* HtmlBoolText(bool Value) { return Value ? "TRUE" : "FALSE"; }

std::string HtmlCellText(const std::string& Value) {
  // Escaping has to come before the line breaks are inserted, or the break tags would be escaped
  // as well. Escaping leaves CR and LF alone, so the loop still finds the pairs.
  std::string Text = HTMLEscape(Value);
  std::string Out;
  Out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    // Only a CR LF pair becomes a break; a single CR or LF is copied as it is.
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      Out += "<br>";
      ++i;
    } else {
      Out += Text[i];
    }
  }
  // An empty cell gets a non-breaking space, so that it still has content to display.
  return Out.empty() ? std::string("&nbsp;") : Out;
}

// Each text starts with a space, so it can be appended straight after the tag name. Other
// alignments add no attribute.
const char* HtmlAlignText(TZtAlignment Alignment) {
  switch (Alignment) {
  case laLeftJustify: return " align=\"left\"";
  case laRightJustify: return " align=\"right\"";
  case laCentre: return " align=\"center\"";
  default: return "";
  }
}

// The rows of a table: fixed rows first, then the data rows.
void HtmlAppendRow(std::string& Out, const IZtReportTable& ATable, int32_t Row, int32_t FirstCol, int32_t LastCol) {
  // Clamping keeps a fixed count that is negative or larger than the table from asking for cells
  // outside it.
  const int32_t FC = std::clamp(ATable.FixedColumns(), 0, ATable.ColCount());
  const int32_t FR = std::clamp(ATable.FixedRows(), 0, ATable.RowCount());
  auto Cell = [&](int32_t Col) {
    Out += "<td";
    if (Col < FC || Row < FR) Out += " class=\"tableHeader\"";
    Out += HtmlAlignText(ATable.CellAlignment(Col, Row));
    Out += ">";
    Out += HtmlCellText(ATable.CellText(Col, Row));
    Out += "</td>";
  };
  Out += "   <tr>\r\n      ";
  // The fixed columns come first in every row, whatever range was asked for, so each part of a
  // split table keeps its row headers. A range with FirstCol above LastCol gives the fixed columns
  // alone.
  for (int32_t Col = 0; Col < FC; ++Col) Cell(Col);
  for (int32_t Col = FirstCol; Col <= LastCol; ++Col) Cell(Col);
  Out += "\r\n   </tr>\r\n";
}

// Rethrows a conversion error with the line number in front, so the user can find the bad line in
// the style file.
int32_t HtmlParseInteger(const std::string& Value, int LineNumber) {
  try {
    return StrToInt(Value);
  } catch (const Exception& E) {
    throw Exception("TZtGridHTMLOutputStyle.LoadFromFile - line " + std::to_string(LineNumber) + ": " +
                    E.what());
  }
}

TColor HtmlParseColor(const std::string& Value, int LineNumber) {
  if (auto Color = StringToColor(Value)) return *Color;
  throw Exception("TZtGridHTMLOutputStyle.LoadFromFile - line " + std::to_string(LineNumber) + ": '" + Value +
                  "' is not a valid integer value");
}

// Returns whether the stored value really changed, which the setters use to decide on a
// notification. Field and Value must have exactly the same type, as T is deduced from both.
template <class T>
bool HtmlStore(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

// The handler lives in a function-local static, created on first use, so it can be set even while
// other static objects are still being initialised.
TZtGridToHTMLDocument::TExecuteHandler& HtmlExecuteHandler() {
  static TZtGridToHTMLDocument::TExecuteHandler Handler;
  return Handler;
}

} // namespace

// Gives red, green and blue as two hex digits each: 255, 128 and 0 become "#FF8000".
std::string ColorToHTML(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return "#" + HtmlHex2(RedOf(C)) + HtmlHex2(GreenOf(C)) + HtmlHex2(BlueOf(C));
}

std::string HTMLEscape(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  // Each input character is examined once, so the ampersands that the replacements bring in aren't
  // escaped again.
  for (char c : Text) {
    switch (c) {
    case '&': Out += "&amp;"; break;
    case '<': Out += "&lt;"; break;
    case '>': Out += "&gt;"; break;
    default: Out += c;
    }
  }
  return Out;
}

// ---- What every report style shares

std::string ReportStyleSheet(const TZtReportStyleValues& Style, bool HeaderClassRule) {
  std::string S;
  auto Rule = [&S](const char* Selector, std::initializer_list<std::string> Lines) {
    S += Selector;
    S += HtmlCrLf;
    S += "{\r\n";
    for (const std::string& L : Lines) S += L + HtmlCrLf;
    S += "}\r\n\r\n";
  };
  // Only the font's name and size reach the sheet; its style and colour aren't used here.
  const std::string Family = "   font-family: \"" + Style.Font.Name + "\";";
  const std::string Size = "   font-size: " + std::to_string(Style.Font.Size) + "pt;";
  Rule("body", {Family, Size});
  Rule("div", {"   display: inline-block;"});
  // With separate borders the table's background shows through the gaps between the cells, which
  // is how TableBorderColor comes to look like a grid of lines.
  Rule("table", {"   border-collapse: separate;", "   padding: 0px;",
                 HtmlColorLine("   background-color: ", Style.TableBorderColor), Family, Size,
                 "   margin-bottom: 1em;"});
  if (Style.TableApplyAlternateCellColor) {
    // CSS counts children from 1, so the first row of each table is odd and takes the alternate
    // colour. Header cells paint their own background over the row's.
    Rule("tr:nth-child(odd)", {HtmlColorLine("   background: ", Style.TableCellAlternateColor)});
    Rule("tr:nth-child(even)", {HtmlColorLine("   background: ", Style.TableCellColor)});
  } else {
    Rule("tr", {HtmlColorLine("   background: ", Style.TableCellColor)});
  }
  Rule("td, th", {"    padding: 0.2em;"});
  Rule("th", {"    font-weight: normal;", HtmlColorLine("   background: ", Style.TableHeaderColor)});
  // HtmlAppendRow marks headers with this class on ordinary cells, which the th rule doesn't
  // reach.
  if (HeaderClassRule)
    Rule(".tableHeader", {"    font-weight: normal;", HtmlColorLine("   background: ", Style.TableHeaderColor)});
  Rule("h1", {"    text-align: center;"});
  Rule("h2", {"    margin-top: 1em;", "    margin-bottom: 0.5em;"});
  Rule("p", {"    padding: 0px;", "    margin: 0px;"});
  return S;
}

// Stores values under the keys that ReadReportStyleSettings looks up. Saving the settings is left
// to the caller.
void WriteReportStyleSettings(TApplicationSettings& Settings, const char* G, const TZtReportStyleValues& Style) {
  Settings.WriteString(G, "FontStyle", FontToString(Style.Font));
  Settings.WriteColor(G, "TableBorderColor", Style.TableBorderColor);
  Settings.WriteColor(G, "TableHeaderColor", Style.TableHeaderColor);
  Settings.WriteColor(G, "TableCellColor", Style.TableCellColor);
  Settings.WriteColor(G, "TableCellAlternateColor", Style.TableCellAlternateColor);
  Settings.WriteBoolean(G, "TableApplyAlternateCellColor", Style.TableApplyAlternateCellColor);
  Settings.WriteInteger(G, "MaxColumnCount", Style.MaxColumnCount);
  Settings.WriteBoolean(G, "SeparateStyleSheet", Style.SeparateStyleSheet);
  Settings.WriteInteger(G, "TablesPerBreak", Style.TablesPerBreak);
  Settings.WriteBoolean(G, "BreakAfterTable", Style.BreakAfterTable);
}

// Each current value is passed as the default, so a missing entry leaves its field alone. The
// result reports a change of font only; changes to the other fields aren't signalled.
bool ReadReportStyleSettings(const TApplicationSettings& Settings, const char* G, TZtReportStyleValues& Style) {
  bool FontChanged = false;
  const std::string Current = FontToString(Style.Font);
  const std::string FontText = Settings.ReadString(G, "FontStyle", Current);
  if (FontText != Current) {
    // Parsing works on a copy, so a failure halfway can't leave a partly changed font in Style.
    TFontSpec F = Style.Font;
    bool Parsed = true;
    try {
      StringToFont(F, FontText);
    } catch (const Exception&) {
      // A damaged settings entry keeps the current font rather than stopping the window.
      Parsed = false;
    }
    // Compares the font's text form once more, because differently written text can describe the
    // same font.
    if (Parsed && FontToString(F) != Current) {
      Style.Font = F;
      FontChanged = true;
    }
  }
  Style.TableBorderColor = Settings.ReadColor(G, "TableBorderColor", Style.TableBorderColor);
  Style.TableHeaderColor = Settings.ReadColor(G, "TableHeaderColor", Style.TableHeaderColor);
  Style.TableCellColor = Settings.ReadColor(G, "TableCellColor", Style.TableCellColor);
  Style.TableCellAlternateColor = Settings.ReadColor(G, "TableCellAlternateColor", Style.TableCellAlternateColor);
  Style.TableApplyAlternateCellColor =
      Settings.ReadBoolean(G, "TableApplyAlternateCellColor", Style.TableApplyAlternateCellColor);
  Style.MaxColumnCount = Settings.ReadInteger(G, "MaxColumnCount", Style.MaxColumnCount);
  Style.SeparateStyleSheet = Settings.ReadBoolean(G, "SeparateStyleSheet", Style.SeparateStyleSheet);
  Style.TablesPerBreak = Settings.ReadInteger(G, "TablesPerBreak", Style.TablesPerBreak);
  Style.BreakAfterTable = Settings.ReadBoolean(G, "BreakAfterTable", Style.BreakAfterTable);
  return FontChanged;
}

// ---- TZtGridHTMLOutputStyle

TZtGridHTMLOutputStyle::TZtGridHTMLOutputStyle() {
  // This font stands until Initialise is called, which replaces its name with that of
  // InitialiseDefaults.
  FFont.Name = "Tahoma";
  FFont.Size = 10;
  FFont.Style = 0;
  FFont.Color = 0;
}

void TZtGridHTMLOutputStyle::Changed() {
  if (OnChange) OnChange(*this);
}

// Stores without comparing or notifying; LoadFromStream does both around the call.
void TZtGridHTMLOutputStyle::ApplyFont(const TFontSpec& Value) {
  FFont = Value;
}

void TZtGridHTMLOutputStyle::SetFont(const TFontSpec& Value) {
  // Fonts are compared by their text form, so a difference that FontToString doesn't express
  // counts as no change.
  if (FontToString(Value) == FontToString(FFont)) return;
  FFont = Value;
  if (!FInitialising) Changed();
}

// This setter and those below notify only when the value differs from the stored one. They don't
// check ranges; HTMLText limits the two counts when it uses them.
void TZtGridHTMLOutputStyle::SetTableBorderColor(TColor Value) {
  if (HtmlStore(FTableBorderColor, Value)) Changed();
}
void TZtGridHTMLOutputStyle::SetTableHeaderColor(TColor Value) {
  if (HtmlStore(FTableHeaderColor, Value)) Changed();
}
void TZtGridHTMLOutputStyle::SetTableCellColor(TColor Value) {
  if (HtmlStore(FTableCellColor, Value)) Changed();
}
void TZtGridHTMLOutputStyle::SetTableApplyAlternateCellColor(bool Value) {
  if (HtmlStore(FTableApplyAlternateCellColor, Value)) Changed();
}
void TZtGridHTMLOutputStyle::SetTableCellAlternateColor(TColor Value) {
  if (HtmlStore(FTableCellAlternateColor, Value)) Changed();
}
void TZtGridHTMLOutputStyle::SetMaxColumnCount(int32_t Value) {
  if (HtmlStore(FMaxColumnCount, Value)) Changed();
}
void TZtGridHTMLOutputStyle::SetSeparateStyleSheet(bool Value) {
  if (HtmlStore(FSeparateStyleSheet, Value)) Changed();
}
void TZtGridHTMLOutputStyle::SetTablesPerBreak(int32_t Value) {
  if (HtmlStore(FTablesPerBreak, Value)) Changed();
}
void TZtGridHTMLOutputStyle::SetBreakAfterTable(bool Value) {
  if (HtmlStore(FBreakAfterTable, Value)) Changed();
}

// Copies the values without calling Changed, so a caller that needs the notification must raise
// it.
void TZtGridHTMLOutputStyle::Assign(const TZtGridHTMLOutputStyle& Source) { SetValues(Source.Values()); }

void TZtGridHTMLOutputStyle::InitialiseDefaults() {
  FInitialising = true;
  TFontSpec F;
  F.Name = "Segoe UI";
  F.Size = 10;
  F.Style = 0;
  // The colour is the one part of the current font that survives the reset.
  F.Color = FFont.Color;
  FFont = F;
  FTableBorderColor = 16316664;
  FTableHeaderColor = 16760767;
  FTableCellColor = clWhite;
  FTableApplyAlternateCellColor = true;
  FTableCellAlternateColor = 16768991;
  FMaxColumnCount = 16;
  FSeparateStyleSheet = true;
  FTablesPerBreak = 3;
  FBreakAfterTable = true;
  FInitialising = false;
}

// The defaults go in first because reading the settings falls back on the current values: an entry
// that is absent then yields the default and not a leftover.
void TZtGridHTMLOutputStyle::Initialise(bool LoadSettings) {
  InitialiseDefaults();
  if (LoadSettings) ReadFromApplicationSetting();
  Changed();
}

void TZtGridHTMLOutputStyle::Initialise(const TApplicationSettings& Settings) {
  InitialiseDefaults();
  ReadFromApplicationSetting(Settings);
  Changed();
}

TZtReportStyleValues TZtGridHTMLOutputStyle::Values() const {
  // The braces fill the struct by position, so this order must match its declaration. Swapping two
  // colours there would still compile and mix them up silently.
  return {FFont, FTableBorderColor, FTableHeaderColor, FTableCellColor, FTableApplyAlternateCellColor,
          FTableCellAlternateColor, FMaxColumnCount, FSeparateStyleSheet, FTablesPerBreak, FBreakAfterTable};
}

// Writes all fields without comparing or notifying; that is left to the callers.
void TZtGridHTMLOutputStyle::SetValues(const TZtReportStyleValues& Value) {
  FFont = Value.Font;
  FTableBorderColor = Value.TableBorderColor;
  FTableHeaderColor = Value.TableHeaderColor;
  FTableCellColor = Value.TableCellColor;
  FTableApplyAlternateCellColor = Value.TableApplyAlternateCellColor;
  FTableCellAlternateColor = Value.TableCellAlternateColor;
  FMaxColumnCount = Value.MaxColumnCount;
  FSeparateStyleSheet = Value.SeparateStyleSheet;
  FTablesPerBreak = Value.TablesPerBreak;
  FBreakAfterTable = Value.BreakAfterTable;
}

std::string TZtGridHTMLOutputStyle::StyleSheet() const { return ReportStyleSheet(Values(), true); }

void TZtGridHTMLOutputStyle::SaveStyleSheetToCSSFile(const std::string& AFileName) const {
  HtmlWriteFile(AFileName, StyleSheet() + HtmlCrLf);
}

// The order matters to LoadFromStream: the header must be the first line, and BreakAfterTable must
// be the last, because the loader stops reading there. A new key has to go between them.
void TZtGridHTMLOutputStyle::SaveToStream(std::ostream& Stream) const {
  Stream << FileHeader << HtmlCrLf;
  Stream << "FontStyle=" << FontToString(FFont) << HtmlCrLf;
  Stream << "TableBorderColor=" << ColorToString(FTableBorderColor) << HtmlCrLf;
  Stream << "TableHeaderColor=" << ColorToString(FTableHeaderColor) << HtmlCrLf;
  Stream << "TableCellColor=" << ColorToString(FTableCellColor) << HtmlCrLf;
  Stream << "TableCellAlternateColor=" << ColorToString(FTableCellAlternateColor) << HtmlCrLf;
  Stream << "TableApplyAlternateCellColor=" << HtmlBoolText(FTableApplyAlternateCellColor) << HtmlCrLf;
  Stream << "MaxColumnCount=" << FMaxColumnCount << HtmlCrLf;
  Stream << "SeparateStyleSheet=" << HtmlBoolText(FSeparateStyleSheet) << HtmlCrLf;
  Stream << "TablesPerBreak=" << FTablesPerBreak << HtmlCrLf;
  Stream << "BreakAfterTable=" << HtmlBoolText(FBreakAfterTable) << HtmlCrLf;
}

void TZtGridHTMLOutputStyle::SaveToFile(const std::string& AFileName) const {
  // The text is built in memory first, so the target file is truncated only once the content is
  // complete.
  std::ostringstream Out;
  SaveToStream(Out);
  HtmlWriteFile(AFileName, Out.str());
}

// Reads the format of SaveToStream. A wrong or absent header returns quietly with the style
// unchanged. Reading ends at a line without an equals sign, after BreakAfterTable, or at the end
// of the stream. Unknown keys are skipped, and a bad font, colour or number raises with its line
// number, leaving the values of earlier lines in place.
void TZtGridHTMLOutputStyle::LoadFromStream(std::istream& Stream) {
  auto ReadLine = [&Stream](std::string& Line) {
    if (!std::getline(Stream, Line)) return false;
    // Lines are split at LF, so the CR of a CR LF end is still there; dropping it lets files with
    // either line end load.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    return true;
  };
  std::string Line;
  if (!ReadLine(Line) || UpperCase(Line) != UpperCase(FileHeader)) return;
  int LineNumber = 1;
  while (ReadLine(Line)) {
    ++LineNumber;
    if (Line.find('=') == std::string::npos) break;
    const std::string Key = UpperCase(Trim(std::string_view(Line).substr(0, Line.find('='))));
    // The split is at the first equals sign, so a value may contain more of them.
    const std::string Value = Trim(std::string_view(Line).substr(Line.find('=') + 1));
    if (Key == "FONTSTYLE") {
      TFontSpec F = FFont;
      try {
        StringToFont(F, Value);
      } catch (const Exception& E) {
        throw Exception("TZtGridHTMLOutputStyle.LoadFromFile - line " + std::to_string(LineNumber) + ": " +
                        E.what());
      }
      // The font line notifies when the font really changes; the other keys are stored directly
      // without a notification.
      if (FontToString(F) != FontToString(FFont)) {
        ApplyFont(F);
        Changed();
      }
    } else if (Key == "TABLEBORDERCOLOR") {
      FTableBorderColor = HtmlParseColor(Value, LineNumber);
    } else if (Key == "TABLEHEADERCOLOR") {
      FTableHeaderColor = HtmlParseColor(Value, LineNumber);
    } else if (Key == "TABLECELLCOLOR") {
      FTableCellColor = HtmlParseColor(Value, LineNumber);
    } else if (Key == "TABLECELLALTERNATECOLOR") {
      FTableCellAlternateColor = HtmlParseColor(Value, LineNumber);
    } else if (Key == "TABLEAPPLYALTERNATECELLCOLOR") {
      // Any text other than TRUE, in upper or lower case, counts as false.
      FTableApplyAlternateCellColor = UpperCase(Value) == "TRUE";
    } else if (Key == "MAXCOLUMNCOUNT") {
      FMaxColumnCount = HtmlParseInteger(Value, LineNumber);
    } else if (Key == "SEPARATESTYLESHEET") {
      FSeparateStyleSheet = UpperCase(Value) == "TRUE";
    } else if (Key == "TABLESPERBREAK") {
      FTablesPerBreak = HtmlParseInteger(Value, LineNumber);
    } else if (Key == "BREAKAFTERTABLE") {
      FBreakAfterTable = UpperCase(Value) == "TRUE";
      break;
    }
  }
}

void TZtGridHTMLOutputStyle::LoadFromFile(const std::string& AFileName) {
  errno = 0;
  // Opened in binary mode, so line ends arrive unchanged and LoadFromStream deals with them.
  std::ifstream In(AFileName, std::ios::binary);
  if (!In) throw EInOutError(LastIOResultMessage(2));
  LoadFromStream(In);
}

void TZtGridHTMLOutputStyle::WriteToApplicationSettings(TApplicationSettings& Settings) const {
  WriteReportStyleSettings(Settings, SettingsGroup, Values());
}

void TZtGridHTMLOutputStyle::ReadFromApplicationSetting(const TApplicationSettings& Settings) {
  // Starts from the current values, so entries absent from the settings survive the SetValues
  // below.
  TZtReportStyleValues Read = Values();
  const bool FontChanged = ReadReportStyleSettings(Settings, SettingsGroup, Read);
  SetValues(Read);
  if (FontChanged && !FInitialising) Changed();
}

void TZtGridHTMLOutputStyle::WriteToApplicationSettings() const {
  TApplicationSettings Settings;
  WriteToApplicationSettings(Settings);
  // The overload above only fills the object it is given; this version owns its settings, so it
  // must also save them.
  Settings.Save();
}

void TZtGridHTMLOutputStyle::ReadFromApplicationSetting() {
  const TApplicationSettings Settings;
  ReadFromApplicationSetting(Settings);
}

// ---- TZtGridToHTMLDocument

void TZtGridToHTMLDocument::SetExecuteHandler(TExecuteHandler Handler) {
  // Replaces the handler for the whole program, not just for one document. An empty one turns
  // Execute into a no-op.
  HtmlExecuteHandler() = std::move(Handler);
}

// Writes all rows, including the fixed ones, so every part of a split table repeats its column
// headers. FirstCol and LastCol are inclusive and pick data columns only; a negative row count
// gives an empty table.
std::string TZtGridToHTMLDocument::TableText(const IZtReportTable& ATable, int32_t FirstCol, int32_t LastCol) {
  const int32_t R = std::max(ATable.RowCount(), 0);
  std::string Out = "<table>\r\n";
  for (int32_t Row = 0; Row < R; ++Row) HtmlAppendRow(Out, ATable, Row, FirstCol, LastCol);
  Out += "</table>\r\n";
  return Out;
}

std::string TZtGridToHTMLDocument::HTMLText(const IZtReportTable& ATable, const std::string& ATitle,
                                            const std::string& CSSFileName) const {
  std::string Out;
  auto Line = [&Out](const std::string& Text) { Out += Text + HtmlCrLf; };
  Line("<html>");
  Line("<head>");
  // Escaped once here, as the same text serves the page title and the heading. An empty title
  // leaves out both.
  const std::string Title = HTMLEscape(ATitle);
  if (!Title.empty()) Line("<title>" + Title + "</title>");
  // An empty CSS name is the signal to embed the style sheet in the page.
  if (!CSSFileName.empty()) {
    Line("<link href=\"" + CSSFileName + "\" rel=\"stylesheet\" type=\"text/css\">");
  } else {
    Line("<style>");
    Line(FStyle.StyleSheet());
    Line("</style>");
  }
  Line("</head>");
  Line("<body>");
  Line("<div class=\"report\">");
  if (!Title.empty()) Line("<header><h1>" + Title + "</h1></header>");

  // The column arithmetic is done in 64 bits, so that adding a very large MaxColumnCount to First
  // can't overflow.
  const int64_t C = std::max(ATable.ColCount(), 0);
  const int64_t FC = std::clamp<int64_t>(ATable.FixedColumns(), 0, C);
  // A style file or the settings can hold values the window would refuse: no columns per table
  // below 0, and a page break at most after every table.
  const int64_t MaxColumns = std::max(FStyle.MaxColumnCount(), 0);
  // At least 1, which also keeps the modulo below from dividing by zero.
  const int64_t PerBreak = std::max(FStyle.TablesPerBreak(), 1);
  int64_t First = FC;
  for (int64_t K = 1;; ++K) {
    // Last is inclusive, so even a limit of 0 puts one data column in each table and the loop
    // moves on. With 40 columns, 1 fixed and a limit of 16, the tables cover columns 1 to 17, 18
    // to 34 and 35 to 39.
    const int64_t Last = std::min(First + MaxColumns, C - 1);
    // K counts tables from 1, so with 3 tables per break the page breaks follow tables 3, 6, 9 and
    // so on.
    const bool Break = FStyle.BreakAfterTable() && K % PerBreak == 0;
    Line(Break ? "<section style=\"page-break-after: always;\">" : "<section>");
    Line(TableText(ATable, static_cast<int32_t>(First), static_cast<int32_t>(Last)));
    Line("</section>");
    First = Last + 1;
    // Tested at the end, so a table without data columns still gets one section, holding its fixed
    // columns.
    if (First > C - 1) break;
  }
  Line("</div>");
  Line("</body>");
  Line("</html>");
  return Out;
}

void TZtGridToHTMLDocument::HTML(const std::string& AFileName, const IZtReportTable& ATable,
                                 const std::string& ATitle) const {
  std::string CSSName;
  if (FStyle.SeparateStyleSheet()) {
    const std::string CSSFile = HtmlChangeFileExt(AFileName, ".css");
    FStyle.SaveStyleSheetToCSSFile(CSSFile);
    // The link carries only the file name, as the sheet is written next to the page; both can then
    // be moved together.
    CSSName = HtmlFileNameOnly(CSSFile);
  }
  HtmlWriteFile(AFileName, HTMLText(ATable, ATitle, CSSName));
}

// Puts all data columns into a single table with no style sheet, title or page breaks. The cells
// keep their alignment and class attributes, because TableText writes them either way.
std::string TZtGridToHTMLDocument::HTMLUnformattedText(const IZtReportTable& ATable) const {
  std::string Out = "<html>\r\n<head>\r\n</head>\r\n<body>\r\n";
  const int32_t C = std::max(ATable.ColCount(), 0);
  Out += TableText(ATable, std::clamp(ATable.FixedColumns(), 0, C), C - 1);
  Out += "\r\n</body>\r\n</html>\r\n";
  return Out;
}

void TZtGridToHTMLDocument::HTMLUnformatted(const std::string& AFileName, const IZtReportTable& ATable) const {
  HtmlWriteFile(AFileName, HTMLUnformattedText(ATable));
}

void TZtGridToHTMLDocument::Execute(const IZtReportTable& ATable, const std::string& ATitle) {
  // Without a registered handler the call does nothing.
  if (const TExecuteHandler& Handler = HtmlExecuteHandler()) Handler(*this, ATable, ATitle);
}

} // namespace hulvane
