/*
 * Arranges toolbar groups side by side, packs each group's items into columns, and narrows buttons
 * step by step when the row is too wide. Building a TZtToolbarResizing wraps each group in a
 * TZtToolbarColumns, which sorts the visible items and splits them by column type.
 * PositionControls then measures, applies the reduction rules while there is excess, and writes
 * bounds back into the items. Columns hold plain pointers into the groups, so the groups must
 * outlive the layout. Shrinking merges columns in place and PositionControls does not rebuild
 * them, so start from a fresh object before laying out at a larger width.
 */
#include "controls/ZtToolbarLayout.h"

#include <algorithm>
#include <utility>

namespace hulvane {

namespace {

// Cuts control characters as well as spaces. The cast keeps bytes from 0x80 up from comparing as
// negative and being cut where char is signed. The result is a view into the caller's text.
std::string_view ToolbarTrimmed(std::string_view AText) {
  while (!AText.empty() && static_cast<unsigned char>(AText.front()) <= ' ') AText.remove_prefix(1);
  while (!AText.empty() && static_cast<unsigned char>(AText.back()) <= ' ') AText.remove_suffix(1);
  return AText;
}

bool IsButtonItem(const TZtToolbarItem* AControl) { return AControl->Kind == ikButton; }

} // namespace

bool IsLargeButtonType(TZtToolbarButtonType AType) {
  return AType == tbLargeButton || AType == tbLargeDropDown || AType == tbLargeSplitDropDown;
}

bool IsDropDownButtonType(TZtToolbarButtonType AType) {
  return AType == tbLargeDropDown || AType == tbLargeSplitDropDown;
}

int ColumnMaximumCount(TZtToolbarColumnType AType) {
  switch (AType) {
  case tcMediumColumn: return 2;
  case tcSmallColumn:
  case tcSmallColumnVariable: return 3;
  default: return 1;
  }
}

// Rows times capacity fill about the same height for each type: 1 x 75, 2 x 37 = 74, 3 x 25 = 75.
int ColumnRowHeight(TZtToolbarColumnType AType) {
  switch (AType) {
  case tcMediumColumn: return 37;
  case tcSmallColumn:
  case tcSmallColumnVariable: return 25;
  default: return 75;
  }
}

TZtToolbarColumnType ButtonColumnType(TZtToolbarButtonType ADesigned) {
  switch (ADesigned) {
  case tbMediumButton: return tcMediumColumn;
  case tbSmallButton: return tcSmallColumn;
  case tbSmallButtonCaption: return tcSmallColumnVariable;
  default: return tcLargeColumn;
  }
}

// With a caption 40 wide, a small caption button needs 73 and a large one max(50, 48) = 50; the
// other two kinds ignore the caption.
int ButtonRequiredWidth(TZtToolbarButtonType ADisplayed, int ACaptionWidth) {
  switch (ADisplayed) {
  case tbMediumButton: return 37;
  case tbSmallButton: return 25;
  case tbSmallButtonCaption: return ACaptionWidth + 33;
  default: return std::max(50, ACaptionWidth + 8);
  }
}

// Both drop-down kinds are large and get the same width, so disabling the action changes the look
// but not the layout.
TZtToolbarButtonType DisplayedButtonType(TZtToolbarButtonType ASized, bool AActionDisabled,
                                         bool ADesigning) {
  (void)ADesigning;
  if (!ADesigning && ASized == tbLargeSplitDropDown && AActionDisabled) return tbLargeDropDown;
  return ASized;
}

// ADisplayed decides whether the caption may be split, ADesigned whether arrow room is measured.
// At 6 pixels per character, "Paste Special" is 78 wide on one line and max(30, 42) = 42 when
// split; as a drop-down it is measured with the suffix, giving 90 and max(30, 54) = 54.
TZtToolbarCaption SplitCaption(const ITextMetrics& AMetrics, std::string_view ACaption,
                               TZtToolbarButtonType ADisplayed, TZtToolbarButtonType ADesigned) {
  TZtToolbarCaption Result;
  if (!IsLargeButtonType(ADisplayed)) {
    // The lines are left to the caller; only the width counts for the small kinds.
    Result.Line1 = std::string(ACaption);
    Result.Width = AMetrics.TextWidth(ACaption);
    return Result;
  }
  std::string Measured(ACaption);
  if (IsDropDownButtonType(ADesigned)) Measured += "-6"; // room for the arrow after line 2
  Result.Line1 = std::string(ACaption);
  Result.Width = AMetrics.TextWidth(Measured);
  std::string_view MeasuredView(Measured);
  size_t SplitAt = std::string_view::npos;
  for (size_t i = 0; i < Measured.size(); ++i) {
    if (Measured[i] != ' ') continue;
    const int w = std::max(AMetrics.TextWidth(ToolbarTrimmed(MeasuredView.substr(0, i))),
                           AMetrics.TextWidth(ToolbarTrimmed(MeasuredView.substr(i + 1))));
    // Strictly less, so the first of several equally good spaces wins, and a caption stays on one
    // line when no split makes it narrower.
    if (w < Result.Width) {
      Result.Width = w;
      SplitAt = i;
    }
  }
  if (SplitAt != std::string_view::npos) {
    // The measuring suffix contains no space, so SplitAt always lies inside ACaption and the
    // suffix never reaches the visible lines.
    Result.Line1 = std::string(ToolbarTrimmed(ACaption.substr(0, SplitAt)));
    Result.Line2 = std::string(ToolbarTrimmed(ACaption.substr(SplitAt + 1)));
  }
  return Result;
}

// ---- items ---------------------------------------------------------------------------------------

int TZtToolbarItem::GetRequiredWidth() const {
  switch (Kind) {
  case ikButton: return ButtonRequiredWidth(Displayed(), CaptionWidth);
  case ikToolbarControl: return RequiredWidth;
  default: return Width;
  }
}

// Uses the designed ButtonType, not the sized one, so earlier shrinking does not affect how
// columns are built. Other kinds are tcOther, whose capacity of one gives each item its own
// column.
TZtToolbarColumnType TZtToolbarItem::GetColumnType() const {
  switch (Kind) {
  case ikButton: return ButtonColumnType(ButtonType);
  case ikToolbarControl: return ColumnType;
  default: return tcOther;
  }
}

// The group caption sets the floor only until the group is reduced: a caption 60 wide gives 68,
// then 33.
int TZtToolbarGroupItem::MinimumWidth() const {
  return HasWindow && !SizeReduced ? CaptionTextWidth + 8 : 33;
}

void TZtToolbarGroupItem::ResetSizes() {
  SizeReduced = false;
  for (TZtToolbarItem& Control : Controls)
    if (Control.Kind == ikButton) Control.SizedButtonType = Control.ButtonType;
}

void TZtToolbarGroupItem::SetBounds(int ALeft, int ATop, int AWidth, int) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = ZtToolbarGroupHeight; // a group is always one ribbon high
}

// ---- controls and columns ------------------------------------------------------------------------

void TZtToolbarControls::Sort() {
  // Positions written by an earlier layout run left to right by column and downwards within it, so
  // sorting by Left and then Top recovers the same order next time.
  std::stable_sort(FList.begin(), FList.end(), [](const TZtToolbarItem* A, const TZtToolbarItem* B) {
    return A->Left != B->Left ? A->Left < B->Left : A->Top < B->Top;
  });
}

TZtToolbarColumnType TZtToolbarColumn::DetermineColumnType(const TZtToolbarItem& AControl) {
  return AControl.GetColumnType();
}

int TZtToolbarColumn::RequiredWidth() const {
  int Result = 0;
  for (const TZtToolbarItem* Control : FList) Result = std::max(Result, Control->GetRequiredWidth());
  return Result;
}

// Predicts the width as small caption buttons without changing any item, so ShrinkColumns can
// judge a merge before making it.
int TZtToolbarColumn::RequiredWidthSmallCaption() const {
  int Result = 0;
  for (const TZtToolbarItem* Control : FList)
    Result = std::max(Result, Control->Kind == ikButton ? Control->SmallCaptionWidth
                                                        : Control->GetRequiredWidth());
  return Result;
}

// Tests the designed type, so buttons designed as medium do not match, nor do large drop-downs.
// First and last cover the whole column because a medium column holds at most two.
bool TZtToolbarColumn::IsLargeShrunkToMedium() const {
  return FToolbarColumnType == tcMediumColumn && !FList.empty() && IsButtonItem(First()) &&
         First()->ButtonType == tbLargeButton && IsButtonItem(Last()) &&
         Last()->ButtonType == tbLargeButton;
}

// The first item gives an unassigned column its type. Where the type was set beforehand, as in
// MergeColumns and MakeAllSmall, that type is kept and its capacity applies.
void TZtToolbarColumn::Add(TZtToolbarItem* AControl) {
  if (FList.empty() && FToolbarColumnType == tcUnassigned)
    FToolbarColumnType = DetermineColumnType(*AControl);
  else if (Count() >= MaximumCount())
    throw Exception("TZtToolbarColumn.Add - Toolbar column already at maximum capacity");
  FList.push_back(AControl);
}

void TZtToolbarColumn::Remove(TZtToolbarItem* AControl) {
  FList.erase(std::remove(FList.begin(), FList.end(), AControl), FList.end());
}

void TZtToolbarColumn::PositionControls(int ALeft) {
  const int Width = RequiredWidth();
  const int Row = RowHeight();
  for (int i = 0; i < Count(); ++i) {
    TZtToolbarItem* Control = FList[i];
    Control->Left = ALeft;
    Control->Top = i * Row;
    Control->Width = Width;
    Control->Height = Row;
  }
}

TZtToolbarColumns::TZtToolbarColumns(TZtToolbarGroupItem* AGroup) : FGroup(AGroup) {
  BuildColumns();
}

void TZtToolbarColumns::BuildColumns() {
  Clear();
  if (FGroup->Controls.empty()) return; // an empty group stays as it is, at its minimum width
  TZtToolbarControls Visible;
  for (TZtToolbarItem& Control : FGroup->Controls)
    if (Control.Visible) Visible.Add(&Control);
  if (Visible.Count() == 0) {
    FGroup->Visible = false;
    return;
  }
  // Visible is rewritten on each build, so a group hidden because all its items were hidden comes
  // back once one of them shows.
  FGroup->Visible = true;
  Visible.Sort();
  TZtToolbarColumn* Current = nullptr;
  for (int i = 0; i < Visible.Count(); ++i) {
    TZtToolbarItem* Control = Visible.GetControl(i);
    // Only neighbours of the same type share a column: four small buttons give columns of 3 and 1,
    // while small, large, small gives three columns.
    if (Current == nullptr || Current->ColumnType() != TZtToolbarColumn::DetermineColumnType(*Control) ||
        Current->Count() >= Current->MaximumCount()) {
      Add(std::make_unique<TZtToolbarColumn>());
      Current = FList.back().get();
    }
    Current->Add(Control);
  }
}

int TZtToolbarColumns::RequiredWidth() const {
  // The 6 is spare width on the right, since columns are placed from 0. Columns of 50 and 37 need
  // 93, unless the group's minimum is larger.
  int Result = 6;
  for (const auto& Column : FList) Result += Column->RequiredWidth();
  return std::max(Result, FGroup->MinimumWidth());
}

void TZtToolbarColumns::Delete(int Index) {
  // An index out of range throws from at(). A filled column is refused because its items would
  // drop out of the layout.
  if (FList.at(Index)->Count() != 0)
    throw Exception("TZtToolbarColumns.Delete - Column is not empty, unable to delete");
  FList.erase(FList.begin() + Index);
}

// Appends the items of column Index + 1 to column Index, keeping their order. The last column has
// no right neighbour, so it is ignored. Together the two must fit the capacity of the new type, or
// Add throws midway.
void TZtToolbarColumns::MergeColumns(int Index, TZtToolbarButtonType AType) {
  if (Index < 0 || Index >= Count() - 1) return;
  TZtToolbarColumn* Into = GetColumn(Index);
  TZtToolbarColumn* From = GetColumn(Index + 1);
  // Must come before the moves: a large column holds one item and would refuse the second.
  Into->SetColumnType(ButtonColumnType(AType));
  while (From->Count() > 0) {
    TZtToolbarItem* Control = From->First();
    From->Remove(Control);
    Into->Add(Control);
  }
  for (int i = 0; i < Into->Count(); ++i)
    if (IsButtonItem(Into->GetControl(i))) Into->GetControl(i)->SizedButtonType = AType;
  Delete(Index + 1);
}

void TZtToolbarColumns::MakeAllSmall() {
  // The pointers are collected first because clearing discards the columns that list them.
  std::vector<TZtToolbarItem*> All;
  for (const auto& Column : FList)
    for (int i = 0; i < Column->Count(); ++i) All.push_back(Column->GetControl(i));
  Clear();
  TZtToolbarColumn* Current = nullptr;
  for (TZtToolbarItem* Control : All) {
    if (Current == nullptr || Current->Count() >= Current->MaximumCount()) {
      Add(std::make_unique<TZtToolbarColumn>());
      Current = FList.back().get();
      // Set before the first Add; otherwise the column would take the item's designed type and
      // capacity. Seven items thus become columns of 3, 3 and 1.
      Current->SetColumnType(tcSmallColumn);
    }
    Current->Add(Control);
    if (IsButtonItem(Control)) Control->SizedButtonType = tbSmallButton;
  }
}

int TZtToolbarColumns::ShrinkColumns(int AWidthToFind, TZtToolbarButtonReductionRule ARule) {
  int Saved = 0;
  switch (ARule) {
  case rrLargeToMedium:
    // Going from the right keeps the lower indices valid when MergeColumns deletes column i + 1.
    // Two large buttons 50 wide become one medium column of 37, saving 63. This is the only rule
    // that can stop partway through a group.
    for (int i = Count() - 2; i >= 0; --i) {
      TZtToolbarColumn* A = GetColumn(i);
      TZtToolbarColumn* B = GetColumn(i + 1);
      if (A->IsLargeColumn() && B->IsLargeColumn() && A->Count() > 0 && B->Count() > 0 &&
          IsButtonItem(A->First()) && IsButtonItem(B->First())) {
        Saved += A->RequiredWidth() + B->RequiredWidth();
        MergeColumns(i, tbMediumButton);
        Saved -= GetColumn(i)->RequiredWidth();
        FGroup->SizeReduced = true;
      }
      if (Saved > AWidthToFind) break;
    }
    break;
  case rrLargeToSmallCaption:
    for (int i = Count() - 2; i >= 0; --i) {
      TZtToolbarColumn* A = GetColumn(i);
      TZtToolbarColumn* B = GetColumn(i + 1);
      // Joins one large button with a medium pair made by the previous rule, which exactly fills
      // the three rows of a small column.
      if ((B->IsLargeColumn() && A->IsLargeShrunkToMedium()) ||
          (B->IsLargeShrunkToMedium() && A->IsLargeColumn())) {
        const int w = A->RequiredWidth() + B->RequiredWidth();
        const int s = std::max(A->RequiredWidthSmallCaption(), B->RequiredWidthSmallCaption());
        // Long captions can make the small caption column wider than the two it replaces. Widths
        // 50 + 37 = 87 against 73 save 14; against 93 the columns stay.
        if (w > s) {
          MergeColumns(i, tbSmallButtonCaption);
          Saved += w - s;
        }
      }
    }
    break;
  case rrSmallCaptionToSmall:
    for (int i = Count() - 1; i >= 0; --i) {
      TZtToolbarColumn* Column = GetColumn(i);
      if (Column->ColumnType() != tcSmallColumnVariable) continue;
      const int Before = Column->RequiredWidth();
      Column->SetColumnType(tcSmallColumn);
      for (int k = 0; k < Column->Count(); ++k)
        if (IsButtonItem(Column->GetControl(k))) Column->GetControl(k)->SizedButtonType = tbSmallButton;
      Saved += Before - Column->RequiredWidth();
    }
    break;
  case rrAllSmall: {
    const int Before = RequiredWidth();
    MakeAllSmall();
    Saved = Before - RequiredWidth();
    break;
  }
  }
  return Saved;
}

void TZtToolbarColumns::PositionControls(int ALeft, int AHeight) {
  FGroup->SetBounds(ALeft, 0, RequiredWidth(), AHeight);
  // Item positions are relative to the group, so x starts at 0 and not at ALeft.
  int x = 0;
  for (const auto& Column : FList) {
    Column->PositionControls(x);
    x += Column->RequiredWidth();
  }
}

// ---- a container ---------------------------------------------------------------------------------

TZtToolbarResizing::TZtToolbarResizing(std::vector<TZtToolbarGroupItem>& AGroups) {
  // Keeps the address of each vector element, so AGroups must not be resized while this object is
  // in use.
  for (TZtToolbarGroupItem& Group : AGroups) FList.push_back(std::make_unique<TZtToolbarColumns>(&Group));
  Sort();
}

void TZtToolbarResizing::Sort() {
  std::stable_sort(FList.begin(), FList.end(),
                   [](const auto& A, const auto& B) { return A->Group()->Left < B->Group()->Left; });
}

int TZtToolbarResizing::RequiredWidth() const {
  int Result = 0;
  for (const auto& Group : FList) Result += Group->RequiredWidth();
  return Result;
}

void TZtToolbarResizing::PositionControls(int AWidth, int AHeight, bool AReduceToFit) {
  // Clears the sizes left by an earlier layout so that the width is measured with the designed
  // button types.
  for (const auto& Group : FList) Group->Group()->ResetSizes();
  const int Required = RequiredWidth();
  if (AReduceToFit && Required > AWidth) {
    int Excess = Required - AWidth;
    static constexpr TZtToolbarButtonReductionRule Rules[] = {
        rrLargeToMedium, rrLargeToSmallCaption, rrSmallCaptionToSmall, rrAllSmall};
    // Each rule is tried on the groups from right to left before a harsher one starts. With 500
    // required and 450 available, Excess is 50; a merge saving 63 in the last group leaves -13,
    // and the other groups keep their size. If all rules fall short, the row simply runs past
    // AWidth.
    for (TZtToolbarButtonReductionRule Rule : Rules) {
      for (int i = Count() - 1; i >= 0 && Excess >= 0; --i)
        Excess -= FList[i]->ShrinkColumns(Excess, Rule);
      if (Excess < 0) break;
    }
  }
  int x = 0;
  for (const auto& Group : FList) {
    Group->PositionControls(x, AHeight);
    // Reads the width that PositionControls has just stored through SetBounds, so the order of
    // these two lines matters.
    x += Group->Group()->Width;
  }
}

} // namespace hulvane
