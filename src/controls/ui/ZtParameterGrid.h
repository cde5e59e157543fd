#pragma once
// The parameter grid's window: the display-free grid (controls/ZtParameterGrid.h) over the
// library's scroll control, painting its headers, category bars, add-parameter rows and value
// cells, and its cell controls: the in-place editor, the drop-down list with its button, the
// image button and the spin button.
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <memory>

#include "controls/ZtGridEditing.h"
#include "controls/ZtParameterGrid.h"
#include "controls/ui/QtTextMetrics.h"
#include "controls/ui/ZtControls.h"

class QPainter;

namespace hulvane {

class TZtImageList;
class TZtParameterGrid;

// The editor of a value cell or of a new parameter's name.
class TPGInplaceEdit : public QLineEdit {
public:
  explicit TPGInplaceEdit(TZtParameterGrid& AOwner);
  bool PreventCellExit() const { return FPreventCellExit; }
  // Shown 2 pixels inside the rectangle; takes the focus when the grid has it.
  void SetRect(const TZtPixelRect& ARect);
  void Hide();

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  bool KeyGoesToGrid(QKeyEvent* Event) const;
  bool HandleCharacter(QKeyEvent* Event);
  TZtParameterGrid& FOwner;
  bool FPreventCellExit = false;
};

// A frameless top-level list that floats above the grid and leaves the focus on its button.
class TPGPopupList : public QListWidget {
public:
  explicit TPGPopupList(QWidget* AOwner);
  void Hide();
  // The first item beginning with Text ignoring case; empty for none or an empty Text.
  std::string FindPrefixItem(const std::string& Text) const;
  // Incremental search by a typed character; true when the key was taken.
  bool SearchKey(char32_t Key);
  std::function<void(bool Inside)> OnRelease;

protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  std::vector<std::string> ItemTexts() const;
  TZtListSearch FSearch;
};

class TPGListButton : public TZtCustomControl {
public:
  explicit TPGListButton(TZtParameterGrid& AOwner);
  ~TPGListButton() override;
  void PlaceAtCell(int32_t Row, int32_t Col);
  void DropDown();
  void CloseUp(bool Accept);
  // Comma-separated items, kept whole.
  void SetItems(const std::string& S);
  void SetItems(const std::vector<std::string>& Items);
  int32_t ItemIndex() const { return FActiveList->currentRow(); }
  void SetItemIndex(int32_t Value) { FActiveList->setCurrentRow(Value); }
  void Hide();
  bool ListVisible() const { return FListVisible; }
  bool Pressed() const { return FPressed; }
  TPGPopupList& List() { return *FActiveList; }
  // The screen height the list is fitted to; the screen's by default.
  std::function<int()> ScreenHeight;

protected:
  void Paint(QPainter& Canvas) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void MouseLeave() override;

private:
  TZtParameterGrid& FOwner;
  bool FPressed = false;
  bool FTracking = false;
  bool FHot = false;
  bool FDraggedIntoList = false;
  TPGPopupList* FActiveList;
  bool FListVisible = false;
};

class TPGButton : public TZtCustomControl {
public:
  explicit TPGButton(TZtParameterGrid& AOwner);
  void PlaceAtCell(int32_t Row, int32_t Col, int32_t AImageIndex);
  void ButtonUp();
  void Hide();
  int32_t ImageIndex() const { return FImageIndex; }
  bool Pressed() const { return FPressed; }

protected:
  void Paint(QPainter& Canvas) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void MouseLeave() override;

private:
  TZtParameterGrid& FOwner;
  int32_t FImageIndex = -1;
  bool FPressed = false;
  bool FHot = false;
};

class TPGSpinButton : public TZtCustomControl {
public:
  explicit TPGSpinButton(TZtParameterGrid& AOwner);
  void PlaceAtCell(int32_t Row, int32_t Col);
  void Hide();
  int32_t PixelPerInc() const { return FLogic.PixelPerInc(); }
  void SetPixelPerInc(int32_t Value) { FLogic.SetPixelPerInc(Value); }
  bool EnabledDragging() const { return FLogic.EnableDragging(); }
  void SetEnabledDragging(bool Value) { FLogic.SetEnableDragging(Value); update(); }
  TZtGridSpinLogic& Logic() { return FLogic; }
  // The two arrows' rectangles in the current look.
  QRect UpRect() const;
  QRect DownRect() const;

protected:
  void Paint(QPainter& Canvas) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void MouseLeave() override;

private:
  TZtParameterGrid& FOwner;
  TZtGridSpinLogic FLogic;
  TZtGridSpinLogic::TPart FMouseState = TZtGridSpinLogic::spNone;
  QTimer FRepeatTimer;
};

class TZtParameterGrid : public TZtScrollControl, public TZtParameterGridBase {
public:
  explicit TZtParameterGrid(QWidget* AParent = nullptr);
  ~TZtParameterGrid() override;

  // The images of the cell buttons; not owned.
  TZtImageList* ButtonImageList() const { return FImages; }
  void SetButtonImageList(TZtImageList* Value);

  // ---- display hooks
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  int32_t FontHeight() const override;
  const ITextMetrics& Metrics(TFontStyles Style) const override;
  bool VisualStyles() const override;
  void Invalidate() override;
  void ScrollBarsChanged() override;
  void TakeFocus() override;
  void ShowEditor(const TZtPixelRect& Rect, const std::string& AText, char32_t Ch) override;
  void MoveEditor(const TZtPixelRect& Rect) override;
  void HideEditor() override;
  std::string EditorText() const override;
  void HideCellControls() override;
  void CellButtonUp() override;

  // ---- painting
  void PaintGrid(QPainter& Canvas);
  void PaintCell(QPainter& Canvas, TZtParameterClass* Item, int32_t Counter, const TZtPixelRect& Rect);
  void PaintCellFrame(QPainter& Canvas, TZtPixelRect& Rect, bool Header, TColor Colour);
  // Shows the button of the selected cell's right descriptor on the cell, hides the others.
  void PlaceCellControls();

  TPGInplaceEdit& InplaceEdit() const { return *FEditor; }
  TPGListButton& ListButton() const { return *FListButton; }
  TPGButton& CellButton() const { return *FCellButton; }
  TPGSpinButton& SpinButton() const { return *FCellSpin; }
  bool IsEditorChild(const QWidget* Widget) const;
  // The grid's key-down handling of a key the editor hands on.
  void EditorKeyDown(QKeyEvent* Event);
  QFont CellFont(TFontStyles Style) const;

protected:
  void Paint(QPainter& Canvas) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void focusOutEvent(QFocusEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool viewportEvent(QEvent* Event) override;
  void DoScrolling(TScrollBarKind Bar, int Position) override;

private:
  friend class TPGInplaceEdit;
  void DrawCheckBox(QPainter& Canvas, const TZtPixelRect& Box, bool Checked);
  void DrawText(QPainter& Canvas, const TZtPixelRect& R, const std::string& Text, int Align, bool Elide);

  TZtImageList* FImages = nullptr;
  mutable std::unique_ptr<TQtTextMetrics> FMetrics[16];
  bool FSyncingBars = false;
  TPGInplaceEdit* FEditor = nullptr;
  TPGListButton* FListButton = nullptr;
  TPGButton* FCellButton = nullptr;
  TPGSpinButton* FCellSpin = nullptr;
};

} // namespace hulvane
