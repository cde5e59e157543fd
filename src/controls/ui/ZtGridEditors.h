#pragma once
// The grid's editor children: the in-place edit box, the drop-down list with its button, the
// cell button and the spin button. Their rules live in controls/ZtGridEditing.h; these widgets
// translate Qt's events and paint.
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include "controls/ZtGridEditing.h"

namespace hulvane {

class TZtGrid;

class TZtGridInplaceEdit : public QLineEdit {
public:
  explicit TZtGridInplaceEdit(TZtGrid& Grid);
  bool PreventCellExit() const { return FPreventCellExit; }
  void SetPreventCellExit(bool Value) { FPreventCellExit = Value; }
  // The character as typed on the grid: through the editor's own key rules.
  void TypeKey(const QString& Text);

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  bool HandleCharacter(QKeyEvent* Event);
  TZtGrid& FGrid;
  bool FPreventCellExit = false;
};

// A frameless top-level list: shown without taking the focus from its button.
class TZtGridPopupList : public QListWidget {
public:
  explicit TZtGridPopupList(QWidget* Owner);
  std::function<void(bool)> OnRelease;
  TZtListSearch Search;

protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
};

enum TZtGridButtonState : uint8_t { gbHidden, gbNormal, gbHot, gbDown };

class TZtGridListButton : public QWidget {
public:
  explicit TZtGridListButton(TZtGrid& Grid);
  ~TZtGridListButton() override;
  void SetItems(const std::string& S);
  void SetItems(const std::vector<std::string>& Items);
  int ItemCount() const { return FActiveList->count(); }
  bool ListVisible() const { return FListVisible; }
  TZtGridPopupList& List() { return *FActiveList; }
  void DropDown();
  void CloseUp(bool Accept);
  TZtGridButtonState State() const { return FState; }
  // The screen height the list is fitted to; the screen's by default.
  std::function<int()> ScreenHeight;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

private:
  TZtGrid& FGrid;
  TZtGridPopupList* FActiveList;
  bool FListVisible = false;
  TZtGridButtonState FState = gbNormal;
};

class TZtGridButton : public QWidget {
public:
  explicit TZtGridButton(TZtGrid& Grid);
  TZtGridButtonState State() const { return FState; }
  void ButtonUp() { FState = gbNormal; update(); }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

private:
  TZtGrid& FGrid;
  TZtGridButtonState FState = gbNormal;
};

class TZtGridSpinButton : public QWidget {
public:
  explicit TZtGridSpinButton(TZtGrid& Grid);
  TZtGridSpinLogic& Logic() { return FLogic; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  TZtGrid& FGrid;
  TZtGridSpinLogic FLogic;
  QTimer FRepeatTimer;
};

} // namespace hulvane
