#pragma once
// The minibar with Qt: the context popup of the library's controls, a small frameless bar of
// image buttons beside the cursor. The bar window tracks the mouse through an application event
// filter while it is shown, watches its owner window for resizing and focus loss through an
// event filter, fades by its window opacity and closes by a timer.
#include <memory>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "controls/ZtMinibar.h"

namespace hulvane {

class TZtImageList;
class TZtMinibar;

// The bar window: a frameless top-level tool window that stays on top of its owner.
class TZtMinibarPopup : public QWidget, public TZtMinibarBar {
public:
  TZtMinibarPopup(TZtMinibar* AMinibar, QWidget* AOwner);
  ~TZtMinibarPopup() override;

  TZtMinibar* Minibar() const { return FMinibar; }
  // The minibar goes first: the bar no longer tells it anything.
  void DetachMinibar() { FMinibar = nullptr; }

protected:
  TRect ScreenRect() const override;
  TPoint ScreenToClient(TPoint P) const override;
  void Repaint() override { update(); }
  void ApplyOpacity() override;
  bool WindowVisible() const override { return isVisible(); }
  void HideWindow() override;
  void CloseBar() override;
  bool InstallMouseHook() override;
  void RemoveMouseHook() override;
  void WatchOwner() override;
  void UnwatchOwner() override;
  void ArmTimer(int32_t Milliseconds) override;
  void DisarmTimer() override;

  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  bool event(QEvent* Event) override;

private:
  class TMouseHook;
  class TOwnerWatch;
  TZtMinibar* FMinibar;
  QPointer<QWidget> FOwner;
  std::unique_ptr<TMouseHook> FMouseHook;
  std::unique_ptr<TOwnerWatch> FOwnerWatch;
  QTimer FTimer;
  bool FHooked = false;
  bool FWatching = false;
  bool FHiding = false;
};

// The concrete context popup. Its run-time buttons are the buttons of the component followed by
// the actions the context control (and OnContextPopup) collect at each popup.
class TZtMinibar : public TZtContextPopup {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtMinibar", &TZtContextPopup::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The owner is the window the bar belongs to (it is watched while a bar shows); may be none.
  explicit TZtMinibar(QWidget* AOwner = nullptr);
  ~TZtMinibar() override;

  QWidget* Owner() const { return FOwner; }
  int32_t ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int32_t Value) { FButtonWidth = Value; }
  int32_t ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int32_t Value) { FButtonHeight = Value; }
  // The most buttons in one row before two rows are used.
  int32_t ButtonWrap() const { return FButtonWrap; }
  void SetButtonWrap(int32_t Value) { FButtonWrap = Value; }
  TZtMinibarButtons& Buttons() { return FButtons; }
  // Copies the collection.
  void SetButtons(const TZtMinibarButtons& Value) { FButtons.Assign(Value); }
  // Referenced; the owner keeps it alive while the minibar uses it.
  TZtImageList* ImageList() const { return FImageList; }
  void SetImageList(TZtImageList* Value);
  const TZtCollectContextActions& OnContextPopup() const { return FOnContextPopup; }
  void SetOnContextPopup(TZtCollectContextActions Value) { FOnContextPopup = std::move(Value); }
  const TZtContextPopupOptions& Options() const { return FOptions; }
  void SetOptions(const TZtContextPopupOptions& Value) { Value.AssignTo(FOptions); }
  const TZtContextPopupStyle& Style() const { return FOptions.Style(); }
  void SetStyle(const TZtContextPopupStyle& Value) { FOptions.Assign(Value); }

  // The run-time buttons of the current popup.
  TZtMinibarButtonInfoList& InternalButtons() { return FInternalButtons; }
  // The open bar window, or none.
  TZtMinibarPopup* Form() const { return FForm; }

  using TZtContextPopup::Popup;
  void Popup(int32_t X, int32_t Y, const TZtContextPopupStyle& AStyle) override;
  // Closes the bar unless the cursor is over it.
  void Hide() override;
  // Hides and releases the bar window (after the current event) and gives the focus back to
  // the context control, which is then forgotten.
  void CloseForm();
  // Repaints the bar (a wrapped action's state changed).
  void RefreshWindow();

private:
  void CollectActions();
  void ShowAt(int32_t X, int32_t Y);

  QPointer<QWidget> FOwner;
  QPointer<TZtMinibarPopup> FForm;
  TZtMinibarButtonInfoList FInternalButtons;
  TZtMinibarButtons FButtons;
  TZtImageList* FImageList = nullptr;
  TZtCollectContextActions FOnContextPopup;
  int32_t FButtonWidth = 25;
  int32_t FButtonHeight = 25;
  int32_t FButtonWrap = 4;
  TZtContextPopupOptions FOptions;
};

} // namespace hulvane
