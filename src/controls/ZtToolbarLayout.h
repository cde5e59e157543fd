#pragma once
// The display-free half of the ribbon toolbar: button kinds, caption splitting, required widths
// and the layout engine that stands a group's controls in columns and shrinks groups from the
// right when the toolbar is too narrow. The engine works on a small description of the groups
// and their controls, so that it runs without widgets; the Qt half (controls/ui/ZtToolbar.h)
// copies its controls into that description, runs the layout and takes the bounds back.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/TextMetrics.h"
#include "foundation/Exception.h"

namespace hulvane {

enum TZtToolbarButtonType : uint8_t {
  tbLargeButton,
  tbMediumButton,
  tbSmallButton,
  tbLargeDropDown,
  tbSmallButtonCaption,
  tbLargeSplitDropDown
};

enum TZtToolbarColumnType : uint8_t {
  tcLargeColumn,
  tcMediumColumn,
  tcSmallColumn,
  tcSmallColumnVariable,
  tcOther,
  tcUnassigned
};

// Applied from the last to the first.
enum TZtToolbarButtonReductionRule : uint8_t {
  rrAllSmall,
  rrSmallCaptionToSmall,
  rrLargeToSmallCaption,
  rrLargeToMedium
};

// Part states of a button (the numbers of the tool button painter; 1 is not used).
enum TZtToolbarPartState : uint8_t {
  psNormal = 0,
  psHot = 2,
  psPressed = 3,
  psDisabled = 4,
  psChecked = 5,
  psCheckedHot = 6
};

inline constexpr int ZtToolbarGroupHeight = 95;
inline constexpr int ZtToolbarGroupClientHeight = 75;
// Frame of a group: left, top, right and the caption strip at the bottom.
inline constexpr int ZtToolbarGroupFrameLeft = 2;
inline constexpr int ZtToolbarGroupFrameTop = 2;
inline constexpr int ZtToolbarGroupFrameRight = 4;
inline constexpr int ZtToolbarGroupFrameBottom = 18;
// Where the lower (menu) part of a split button begins, for hit testing.
inline constexpr int ZtToolbarSplitLine = 47;

bool IsLargeButtonType(TZtToolbarButtonType AType);
bool IsDropDownButtonType(TZtToolbarButtonType AType);
int ColumnMaximumCount(TZtToolbarColumnType AType);
int ColumnRowHeight(TZtToolbarColumnType AType);
// The column kind a button of the designed type asks for.
TZtToolbarColumnType ButtonColumnType(TZtToolbarButtonType ADesigned);
// The width a button needs when displayed as AType with the given caption width.
int ButtonRequiredWidth(TZtToolbarButtonType ADisplayed, int ACaptionWidth);
// The type a button is drawn and handled as: a split button whose action is disabled keeps
// only its drop-down part working.
TZtToolbarButtonType DisplayedButtonType(TZtToolbarButtonType ASized, bool AActionDisabled,
                                         bool ADesigning = false);

struct TZtToolbarCaption {
  std::string Line1;
  std::string Line2;
  int Width = 0; // width of the wider line (line 2 measured with the arrow of drop-down kinds)
};

// Splits a caption for display: large kinds split at the space that gives the narrowest pair
// of lines; the others measure the whole caption on one line.
TZtToolbarCaption SplitCaption(const ITextMetrics& AMetrics, std::string_view ACaption,
                               TZtToolbarButtonType ADisplayed, TZtToolbarButtonType ADesigned);

// ---- the description the layout works on -------------------------------------------------------

enum TZtToolbarItemKind : uint8_t {
  ikButton,         // a toolbar button
  ikToolbarControl, // another toolbar control with its own column type and width
  ikOther           // any other control: one per column, at its own width
};

struct TZtToolbarItem {
  TZtToolbarItemKind Kind = ikButton;
  TZtToolbarButtonType ButtonType = tbLargeButton; // designed
  TZtToolbarButtonType SizedButtonType = tbLargeButton;
  bool ActionDisabled = false;
  int CaptionWidth = 0;      // from SplitCaption at the designed type
  int SmallCaptionWidth = 33; // the whole caption's width + 33
  // For ikToolbarControl.
  TZtToolbarColumnType ColumnType = tcOther;
  int RequiredWidth = 0;
  bool Visible = true;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  void* Tag = nullptr; // the caller's control

  TZtToolbarButtonType Displayed() const {
    return DisplayedButtonType(SizedButtonType, ActionDisabled);
  }
  int GetRequiredWidth() const;
  TZtToolbarColumnType GetColumnType() const;
};

struct TZtToolbarGroupItem {
  std::vector<TZtToolbarItem> Controls;
  int CaptionTextWidth = 0;
  bool HasWindow = true;
  bool SizeReduced = false;
  bool Visible = true;
  int Left = 0, Top = 0, Width = 0, Height = ZtToolbarGroupHeight;
  void* Tag = nullptr;

  int MinimumWidth() const;
  void ResetSizes();
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
};

// Controls sorted by left, then top.
class TZtToolbarControls {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TZtToolbarItem* GetControl(int Index) const { return FList.at(Index); }
  void Add(TZtToolbarItem* AControl) { FList.push_back(AControl); }
  void Clear() { FList.clear(); }
  TZtToolbarItem* First() const { return FList.front(); }
  TZtToolbarItem* Last() const { return FList.back(); }
  void Sort();

private:
  std::vector<TZtToolbarItem*> FList;
};

class TZtToolbarColumn {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TZtToolbarColumnType ColumnType() const { return FToolbarColumnType; }
  void SetColumnType(TZtToolbarColumnType AType) { FToolbarColumnType = AType; }
  int MaximumCount() const { return ColumnMaximumCount(FToolbarColumnType); }
  int RowHeight() const { return ColumnRowHeight(FToolbarColumnType); }
  int RequiredWidth() const;
  int RequiredWidthSmallCaption() const;
  bool IsLargeColumn() const { return FToolbarColumnType == tcLargeColumn; }
  bool IsLargeShrunkToMedium() const;
  static TZtToolbarColumnType DetermineColumnType(const TZtToolbarItem& AControl);
  void Add(TZtToolbarItem* AControl);
  void Remove(TZtToolbarItem* AControl);
  void Clear() { FList.clear(); }
  TZtToolbarItem* First() const { return FList.front(); }
  TZtToolbarItem* Last() const { return FList.back(); }
  TZtToolbarItem* GetControl(int Index) const { return FList.at(Index); }
  void PositionControls(int ALeft);

private:
  std::vector<TZtToolbarItem*> FList;
  TZtToolbarColumnType FToolbarColumnType = tcUnassigned;
};

class TZtToolbarColumns {
public:
  explicit TZtToolbarColumns(TZtToolbarGroupItem* AGroup);
  int Count() const { return static_cast<int>(FList.size()); }
  TZtToolbarGroupItem* Group() const { return FGroup; }
  int RequiredWidth() const;
  void Add(std::unique_ptr<TZtToolbarColumn> AColumn) { FList.push_back(std::move(AColumn)); }
  void Delete(int Index);
  void Clear() { FList.clear(); }
  TZtToolbarColumn* GetColumn(int Index) const { return FList.at(Index).get(); }
  void BuildColumns();
  void MergeColumns(int Index, TZtToolbarButtonType AType);
  void MakeAllSmall();
  int ShrinkColumns(int AWidthToFind, TZtToolbarButtonReductionRule ARule);
  void PositionControls(int ALeft, int AHeight);

private:
  std::vector<std::unique_ptr<TZtToolbarColumn>> FList;
  TZtToolbarGroupItem* FGroup;
};

// Lays out the groups of one container (the toolbar or one of its pages).
class TZtToolbarResizing {
public:
  explicit TZtToolbarResizing(std::vector<TZtToolbarGroupItem>& AGroups);
  int Count() const { return static_cast<int>(FList.size()); }
  int RequiredWidth() const;
  TZtToolbarColumns* GetGroup(int Index) const { return FList.at(Index).get(); }
  void Sort();
  void PositionControls(int AWidth, int AHeight, bool AReduceToFit);

private:
  std::vector<std::unique_ptr<TZtToolbarColumns>> FList;
};

} // namespace hulvane
