#pragma once
// The small input controls of forms and edit frames: the spin edit (a numeric field with an
// up/down button pair that can be dragged, turned by the wheel and given a step from its context
// menu), the validating edit and the combo box. All three tell typing (pending, shown in the
// editing colour) from committing (Enter, a step, a list choice) and fire their change event only
// on commit. The value rules, filters and acceptance live in controls/ZtSpin.h.
#include <functional>
#include <memory>
#include <string>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "controls/ZtSpin.h"
#include "controls/ui/ZtControls.h"
#include "foundation/ZtColors.h"

class QMenu;
class QTimer;

namespace hulvane {

using TZtSenderEvent = std::function<void(QObject* Sender)>;

// The two-part button of a spin edit, with a drag band between the halves.
class TZtSpinButton : public TZtGraphicControl {
public:
  explicit TZtSpinButton(QWidget* AParent = nullptr);

  int PixelPerInc() const { return FPixelPerInc; }
  void SetPixelPerInc(int Value); // only positive values are taken
  bool RepeatClicks() const { return FRepeatClicks; }
  void SetRepeatClicks(bool Value) { FRepeatClicks = Value; }
  bool EnabledDragging() const { return FEnableDragging; }
  void SetEnabledDragging(bool Value);
  QWidget* FocusControl() const { return FFocusControl; }
  void SetFocusControl(QWidget* Value) { FFocusControl = Value; }
  TZtSpinState ButtonState() const { return FButtonState; }
  TZtSpinState MouseState() const { return FMouseState; }

  std::function<void(TZtSpinButton* Sender, int Inc)> OnDragIncrement;
  std::function<void(TZtSpinButton* Sender)> OnUpClick;
  std::function<void(TZtSpinButton* Sender)> OnDownClick;
  // After the button's own handling of a press or release.
  std::function<void(TZtSpinButton* Sender, TMouseButton Button)> OnMouseDown;
  std::function<void(TZtSpinButton* Sender, TMouseButton Button)> OnMouseUp;

  QSize sizeHint() const override { return QSize(14, 21); }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void MouseLeave() override;

private:
  void RepeatTick();
  void Click(TZtButtons Part);
  void DragTo(QPoint Global);

  int FPixelPerInc = 1;
  int FMouseDist = 0;
  int FMouseStartY = 0;
  QTimer* FRepeatTimer = nullptr;
  bool FRepeatClicks = true;
  TZtSpinState FMouseState = 0;
  TZtSpinState FButtonState = 0;
  QPointer<QWidget> FFocusControl;
  bool FEnableDragging = true;
};

class TZtSpinEdit;

// The text part of a spin edit.
class TZtSpinEditor : public QLineEdit {
public:
  TZtSpinEditor(TZtSpinEdit* ASpinEdit, TZtSpinButton* AButton, QWidget* AParent);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  // Pastes the clipboard's text when every character passes the filter; else beeps.
  void PasteFiltered();
  // The spin edit is being destroyed: Qt still tells its children of focus leaving them, and
  // the spin edit's model is gone by then.
  void SpinEditDestroyed() { FSpinEdit = nullptr; }

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

private:
  bool Allowed(char32_t Ch) const;
  void AfterChange(const std::string& Before);

  TZtSpinEdit* FSpinEdit;
  TZtSpinButton* FButton;
  bool FEditorEnabled = true;
};

// A numeric field with a spin button.
class TZtSpinEdit : public TZtCustomControl {
public:
  explicit TZtSpinEdit(QWidget* AParent = nullptr);
  ~TZtSpinEdit() override;

  double Value() { return FModel.Value(); }
  void SetValue(double AValue) { FModel.SetValue(AValue); }
  int32_t ValueI() { return FModel.ValueI(); }
  void SetValueI(int32_t AValue) { FModel.SetValueI(AValue); }
  double MinValue() const { return FModel.MinValue(); }
  void SetMinValue(double AValue) { FModel.SetMinValue(AValue); }
  double MaxValue() const { return FModel.MaxValue(); }
  void SetMaxValue(double AValue) { FModel.SetMaxValue(AValue); }
  double Increment() const { return FModel.Increment(); }
  void SetIncrement(double AValue) { FModel.SetIncrement(AValue); }
  int Precision() const { return FModel.Precision(); }
  void SetPrecision(int AValue) { FModel.SetPrecision(AValue); }
  TZtSpinType SpinType() const { return FModel.SpinType(); }
  void SetSpinType(TZtSpinType AValue);
  TColor ChangedColor() const { return FChangedColor; }
  void SetChangedColor(TColor AValue);
  bool ChangeWhileDragging() const { return FModel.ChangeWhileDragging(); }
  void SetChangeWhileDragging(bool AValue) { FModel.SetChangeWhileDragging(AValue); }
  bool EnableButtons() const { return FEnableButtons; }
  void SetEnableButtons(bool AValue);
  bool EditorEnabled() const { return FEdit->EditorEnabled(); }
  void SetEditorEnabled(bool AValue) { FEdit->SetEditorEnabled(AValue); }
  bool ReadOnly() const { return FEdit->isReadOnly(); }
  void SetReadOnly(bool AValue);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool AValue) { FAutoSelect = AValue; }
  int MaxLength() const { return FEdit->maxLength(); }
  void SetMaxLength(int AValue) { FEdit->setMaxLength(AValue); }
  int PixelPerInc() const { return FButton->PixelPerInc(); }
  void SetPixelPerInc(int AValue) { FButton->SetPixelPerInc(AValue); }
  bool RepeatClicks() const { return FButton->RepeatClicks(); }
  void SetRepeatClicks(bool AValue) { FButton->SetRepeatClicks(AValue); }
  bool EnabledDragging() const { return FButton->EnabledDragging(); }
  void SetEnabledDragging(bool AValue) { FButton->SetEnabledDragging(AValue); }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValue);
  bool Focused() const { return FEdit->hasFocus(); }
  bool EditChanged() const { return FModel.EditChanged(); }

  TZtSpinButton* Button() const { return FButton; }
  TZtSpinEditor* Editor() const { return FEdit; }
  QMenu* StepMenu() const { return FStepMenu; }
  TZtSpinModel& Model() { return FModel; }

  TZtSenderEvent OnChange;
  TZtSenderEvent OnSpinBeginChange;
  TZtSenderEvent OnSpinEndChange;

  QSize sizeHint() const override { return QSize(65, 21); }

protected:
  void Paint(QPainter& Canvas) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  friend class TZtSpinEditor;
  void Layout();
  void BuildStepMenu();
  void UpdateStepMenuChecks();
  void UpdateEditColor();
  void UpdateButtonEnabled();

  TZtSpinModel FModel;
  TZtSpinButton* FButton;
  TZtSpinEditor* FEdit;
  QMenu* FStepMenu;
  TColor FChangedColor = RGBColor(0, 255, 0);
  TBorderStyle FBorderStyle = bsSingle;
  bool FEnableButtons = true;
  bool FAutoSelect = true;
};

// A text field that filters keys by its format, shows a pending edit in a colour, commits on
// Enter and validates.
class TZtEdit : public QLineEdit {
public:
  explicit TZtEdit(QWidget* AParent = nullptr);

  TColor EditingColor() const { return FEditingColor; }
  void SetEditingColor(TColor AValue);
  bool AllowEmpty() const { return FAllowEmpty; }
  void SetAllowEmpty(bool AValue) { FAllowEmpty = AValue; }
  TZtEditFormat Format() const { return FFormat; }
  void SetFormat(TZtEditFormat AValue) { FFormat = AValue; }

  // Commits a pending edit as Enter would.
  void CommitChange();
  bool Validate(bool EmptyIsValid);
  bool IsValid(bool EmptyIsValid);
  bool IsEmpty();
  double DecimalNumber();
  int32_t Number();
  bool Changed() const { return FEditChanged; }
  // Whether a text passes the format and OnValidate.
  bool Accepts(const std::string& Text);
  // Pastes the clipboard's text when every character passes the filter; else beeps.
  void PasteFiltered();

  std::function<void(TZtEdit* Sender)> OnChange;
  std::function<void(TZtEdit* Sender)> OnChanging;
  std::function<void(TZtEdit* Sender, const std::string& Value, bool& Accept)> OnValidate;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

private:
  void TextChangedNotification();
  void ChangeHandling();
  void SetEditChanged(bool AValue);

  bool FEditChanged = false;
  TColor FEditingColor = RGBColor(0, 255, 0);
  bool FAllowEmpty = true;
  TZtEditFormat FFormat = efAllCharacters;
  std::string FKeyText;
  bool FKeyPressed = false;
};

enum TComboBoxStyle : uint8_t {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable
};

// A combo box that commits on Enter and can be set without firing its change event.
class TZtComboBox : public QComboBox {
public:
  explicit TZtComboBox(QWidget* AParent = nullptr);

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle AValue);
  TColor EditingColor() const { return FEditingColor; }
  void SetEditingColor(TColor AValue);
  bool EditChanged() const { return FEditChanged; }
  void SetItemIndexQuietly(int Index);
  void SetTextQuietly(const std::string& Text);

  std::function<void(TZtComboBox* Sender)> OnChange;
  std::function<void(TZtComboBox* Sender)> OnChanging;
  std::function<void(TZtComboBox* Sender)> OnSelect;
  std::function<void(TZtComboBox* Sender, const std::string& Value, bool& Accept)> OnValidate;

protected:
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void TextChangedNotification();
  void ChangeHandling();
  void Chosen();
  void SetEditChanged(bool AValue);
  std::string Text() const { return currentText().toStdString(); }

  TComboBoxStyle FStyle = csDropDown;
  bool FEditChanged = false;
  TColor FEditingColor = RGBColor(0, 255, 0);
  std::string FKeyText;
  bool FKeyPressed = false;
  bool FInKey = false; // the platform applies a key
  QPointer<QLineEdit> FWatchedEdit; // the edit part whose typing is watched
  bool FQuiet = false;
};

} // namespace hulvane
