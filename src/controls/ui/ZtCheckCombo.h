#pragma once
// A combo box whose drop-down is a list of check boxes; its face shows the texts of the checked
// items joined by ", " (or a text the owner supplies). The drop-down is a borderless top-level
// window with incremental search by typing. Face text, drop-down geometry and search live in
// controls/ZtCheckCombo.h.
#include <functional>
#include <string>
#include <vector>

#include <QListWidget>

#include "controls/ZtCheckCombo.h"
#include "controls/ui/ZtControls.h"
#include "foundation/ZtColors.h"

namespace hulvane {

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

class TZtCheckComboBox;

// The drop-down list of a check combo box.
class TZtCheckPopupList : public QListWidget {
public:
  explicit TZtCheckPopupList(TZtCheckComboBox* ACombo);

  // Backspace and Escape clear the search; a character from 32 to 255 searches and selects.
  void SearchKey(char32_t Ch);
  TZtCheckSearch& Search() { return FSearch; }
  int ItemHeight() const;
  std::vector<std::string> Texts() const;

protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  TZtCheckComboBox* FCombo;
  TZtCheckSearch FSearch;
};

class TZtCheckComboBox : public TZtCustomControl {
public:
  explicit TZtCheckComboBox(QWidget* AParent = nullptr);
  ~TZtCheckComboBox() override;

  bool ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(bool Value);
  std::vector<std::string> Items() const { return FPopupList->Texts(); }
  void SetItems(const std::vector<std::string>& Value);
  // The items of a comma-separated text, taken as they stand.
  void SetItems(const std::string& S);
  int ItemIndex() const { return FPopupList->currentRow(); }
  void SetItemIndex(int Value) { FPopupList->setCurrentRow(Value); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) { FFlat = Value; }
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor Value);
  TColor HeaderBackgroundColor() const { return FHeaderBackgroundColor; }
  void SetHeaderBackgroundColor(TColor Value);

  bool GetChecked(int Index) const { return GetState(Index) == cbChecked; }
  void SetChecked(int Index, bool Val) { SetState(Index, Val ? cbChecked : cbUnchecked); }
  bool GetItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool Val);
  TCheckBoxState GetState(int Index) const;
  void SetState(int Index, TCheckBoxState Val);
  bool GetHeader(int Index) const;
  void SetHeader(int Index, bool Val);
  // Sets the state of every item, leaving grayed items unless AllowGrayed and disabled ones
  // unless AllowDisabled.
  void CheckAll(TCheckBoxState AState, bool AllowGrayed, bool AllowDisabled);
  // Hides the control and its drop-down.
  void Hide();

  // The face text (recomputed when out of date).
  std::string SelectionText();
  bool ListVisible() const { return FListVisible; }
  bool Pressed() const { return FPressed; }
  TZtCheckPopupList* PopupList() const { return FPopupList; }
  void DropDown();
  void CloseUp();

  std::function<void(TZtCheckComboBox* Sender)> OnClickCheck;
  std::function<void(TZtCheckComboBox* Sender, std::string& SelectionText)> OnCustomUpdateText;
  std::function<void(TZtCheckComboBox* Sender)> OnCloseUp;

  QSize sizeHint() const override { return QSize(145, 21); }

protected:
  void Paint(QPainter& Canvas) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  friend class TZtCheckPopupList;
  void InvalidateText();
  void ItemChanged(QListWidgetItem* Item);
  QListWidgetItem* ItemAt(int Index) const { return FPopupList->item(Index); }

  bool FButtonStyle = true;
  bool FPressed = false;
  bool FTracking = false;
  bool FHot = false;
  bool FForwardToList = false;
  TZtCheckPopupList* FPopupList;
  bool FListVisible = false;
  std::string FSelectionText;
  bool FInvalidatedText = true;
  bool FAllowGrayed = false;
  bool FFlat = true;
  bool FSettingItems = false;
  TColor FHeaderColor = clWindowText;
  TColor FHeaderBackgroundColor = clBtnFace;
};

} // namespace hulvane
