/*
 * Turns a block of grid cells into tab-separated text plus an HTML table, and enters tabular text
 * back into cells. Copying clamps the requested range to the grid, builds both texts in one pass
 * over the cells and hands them on together. Pasting parses the text into a data block, moves and
 * cuts that block to fit the grid, and then enters it; the order matters because the block's own
 * indexes serve as grid positions in the last step. The clipboard versions fetch the text and
 * leave the rest to the text versions.
 */
#include "controls/ZtGridClipboard.h"

#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"

#include <algorithm>
#include <string>

namespace hulvane {
namespace {

// Escapes the characters that would end or open markup, and turns line breaks into "<br>".
std::string GridClipHtmlCell(const std::string& Text) {
  if (Text.empty()) return "&nbsp;";
  std::string out;
  out.reserve(Text.size() + 8);
  for (size_t i = 0; i < Text.size(); ++i) {
    const char ch = Text[i];
    // Only CR followed by LF counts as a line break, and the extra increment skips that LF so the
    // pair yields one tag. A lone CR or LF is copied unchanged.
    if (ch == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      out += "<br>";
      ++i;
    } else if (ch == '<') {
      out += "&lt;";
    } else if (ch == '>') {
      out += "&gt;";
    } else if (ch == '&') {
      out += "&amp;";
    } else {
      out += ch;
    }
  }
  return out;
}

// The cells of columns Left..Right and rows Top..Bottom; the range is already inside the grid.
TZtGridClipboardTexts GridClipTextsOf(const TZtGridBase& AGrid, int32_t Left, int32_t Top,
                                      int32_t Right, int32_t Bottom) {
  TZtGridClipboardTexts out;
  out.Html = "<table style=\"border-collapse:collapse;border:none;\">";
  for (int32_t r = Top; r <= Bottom; ++r) {
    out.Html += "<tr>";
    for (int32_t c = Left; c <= Right; ++c) {
      const std::string text = AGrid.GetCell(c, r).ValueAsString();
      out.Text += text;
      // Separators stand between cells and between rows, not after the last one, so a 2 by 2 block
      // has two tabs and one CR LF.
      if (c < Right) out.Text += '\t';
      out.Html += "<td>" + GridClipHtmlCell(text) + "</td>";
    }
    if (r < Bottom) out.Text += "\r\n";
    out.Html += "</tr>";
  }
  out.Html += "</table>";
  return out;
}

// A valid range must also end inside the current counts, because the paste functions go on to
// fetch the selected cells.
bool GridClipHasSelection(const TZtGridBase& AGrid) {
  const TZtGridRect s = AGrid.SelectedRange();
  return s.ValidSelection() && s.Right < AGrid.ColCount() && s.Bottom < AGrid.RowCount();
}

// Expects a selection that passed GridClipHasSelection. One cell of another format is enough to
// lift the numbers-only demand on ReadText.
bool GridClipSelectionAllNumeric(const TZtGridBase& AGrid) {
  const TZtGridRect s = AGrid.SelectedRange();
  for (int32_t c = s.Left; c <= s.Right; ++c)
    for (int32_t r = s.Top; r <= s.Bottom; ++r) {
      const TZtFormat f = AGrid.GetCell(c, r).Format();
      if (f != lfNumeric && f != lfSpin) return false;
    }
  return true;
}

// Entered as the user would enter it: the multi-cell event when assigned, else cell by cell.
void GridClipApply(TZtGridBase& AGrid, TZtGridDataGrid& Block) {
  if (AGrid.OnMultiEditCell) {
    AGrid.ApplyMultiEdit(Block);
    return;
  }
  AGrid.BeginUpdate();
  try {
    for (int32_t r = Block.TopRow(); r <= Block.BottomRow(); ++r)
      for (int32_t c = Block.LeftColumn(); c <= Block.RightColumn(); ++c)
        AGrid.SetCellValue(&AGrid.GetCell(c, r), Block.GetValue(c, r));
  } catch (...) {
    // The update bracket is closed on the failing path too, or the grid would stay in update mode.
    // Cells entered before the failure are not rolled back here.
    AGrid.EndUpdate();
    throw;
  }
  AGrid.EndUpdate();
}

} // namespace

TZtGridClipboardTexts GridRangeClipboardTexts(const TZtGridBase& AGrid, const TZtGridRect& ARange) {
  // Only the pair of -1 means no range. A single -1 is clamped like any outlying edge: with 5
  // columns, Left -1 and Right 9 become 0 and 4.
  if (ARange.Left == -1 && ARange.Top == -1) return {};
  const int32_t left = std::max(ARange.Left, 0);
  const int32_t top = std::max(ARange.Top, 0);
  const int32_t right = std::min(ARange.Right, AGrid.ColCount() - 1);
  const int32_t bottom = std::min(ARange.Bottom, AGrid.RowCount() - 1);
  // A range wholly outside the grid comes out reversed after clamping: columns 7 to 9 of a
  // 5-column grid give left 7 and right 4.
  if (right < left || bottom < top) return {};
  return GridClipTextsOf(AGrid, left, top, right, bottom);
}

TZtGridClipboardTexts GridClipboardTexts(const TZtGridBase& AGrid, bool Fixed) {
  const int32_t left = Fixed ? 0 : AGrid.FixedColumns();
  const int32_t top = Fixed ? 0 : AGrid.FixedRows();
  if (left >= AGrid.ColCount() || top >= AGrid.RowCount()) return {};
  return GridClipTextsOf(AGrid, left, top, AGrid.ColCount() - 1, AGrid.RowCount() - 1);
}

void CopyGridRangeToClipboard(const TZtGridBase& AGrid, const TZtGridRect& ARange) {
  if (ARange.Left == -1 && ARange.Top == -1) return;
  const TZtGridClipboardTexts texts = GridRangeClipboardTexts(AGrid, ARange);
  // Html is tested rather than Text because a real range yields at least the table tags, while the
  // Text of a single empty cell is empty as well.
  if (texts.Html.empty()) return;
  CopyHTMLToClipboard(texts.Text, texts.Html);
}

void CopyGridSelectionToClipboard(const TZtGridBase& AGrid) {
  const TZtGridRect s = AGrid.SelectedRange();
  if (s.Left != -1 || s.Top != -1) CopyGridRangeToClipboard(AGrid, s);
}

void CopyGridToClipboard(const TZtGridBase& AGrid, bool Fixed) {
  const TZtGridClipboardTexts texts = GridClipboardTexts(AGrid, Fixed);
  if (texts.Html.empty()) return;
  CopyHTMLToClipboard(texts.Text, texts.Html);
}

bool CanPasteTextToGridSelection(const TZtGridBase& AGrid, const std::string& AText) {
  if (!GridClipHasSelection(AGrid) || AText.empty()) return false;
  TZtGridDataGrid block;
  try {
    return block.ReadText(AText, GridClipSelectionAllNumeric(AGrid));
  } catch (const std::exception&) {
    return false; // too large a table is not pastable; the paste itself says why
  }
}

void PasteTextToGridSelection(TZtGridBase& AGrid, const std::string& AText) {
  if (!GridClipHasSelection(AGrid) || AText.empty()) return;
  TZtGridDataGrid block;
  if (!block.ReadText(AText, GridClipSelectionAllNumeric(AGrid))) return;
  const TZtGridRect s = AGrid.SelectedRange();
  // Only the top-left of the selection matters from here on; a block larger than the selection
  // runs past it up to the grid's edge.
  block.Truncate(s.Left, s.Top, AGrid);
  GridClipApply(AGrid, block);
}

void PasteTextToGrid(TZtGridBase& AGrid, const std::string& AText) {
  if (AText.empty()) return;
  // Without a data cell there is nowhere to put the table.
  if (AGrid.FixedColumns() >= AGrid.ColCount() || AGrid.FixedRows() >= AGrid.RowCount()) return;
  TZtGridDataGrid block;
  if (!block.ReadText(AText, false)) return;
  block.Truncate(AGrid.FixedColumns(), AGrid.FixedRows(), AGrid);
  GridClipApply(AGrid, block);
}

bool CanPasteClipboardToGridSelection(const TZtGridBase& AGrid) {
  // Tested before the clipboard is read, so that without a selection the platform is not asked for
  // its text.
  if (!GridClipHasSelection(AGrid)) return false;
  return CanPasteTextToGridSelection(AGrid, PlatformServices().ClipboardText());
}

void PasteClipboardToGridSelection(TZtGridBase& AGrid) {
  if (!GridClipHasSelection(AGrid)) return;
  PasteTextToGridSelection(AGrid, PlatformServices().ClipboardText());
}

void PasteClipboardToGrid(TZtGridBase& AGrid) {
  PasteTextToGrid(AGrid, PlatformServices().ClipboardText());
}

TZtGridValue TZtGridInterface::GetValue(int32_t AColumn, int32_t ARow) const {
  return FGrid.GetCell(AColumn, ARow).Value();
}

void TZtGridInterface::SetValue(int32_t AColumn, int32_t ARow, const TZtGridValue& Value) {
  FGrid.GetCell(AColumn, ARow).SetValue(Value);
}

} // namespace hulvane
