#pragma once
// The control bases of the library with Qt, and the flat button look.
//
// TZtControlStyles paints small buttons (arrows, push buttons, ellipsis, image, reset and text
// buttons) that grids, spin editors, toolbars and tab pages draw inside their own client area;
// the free Draw… routines choose the flat look while ControlStyles().Enabled() is set and the Qt
// style's elements otherwise.
//
// TZtControlBase gives every control of the library its behaviour over a Qt widget class: input
// goes to an exchangeable interaction (controls/ZtControls.h) while one is attached, else to the
// control's own hooks and events; mouse enter and leave fire events; the context-menu request
// shows the library's context popup with actions collected from the control; the first showing
// calls ConstructionCompleted once. TZtCustomControl (QWidget), TZtBorderControl (QFrame) and
// TZtScrollControl (QAbstractScrollArea, scroll bars driven by TScrollBarControllers) are the
// bases that controls derive from.
#include <memory>

#include <QAbstractScrollArea>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "controls/ZtActions.h"
#include "controls/ZtControls.h"

class QPainter;

namespace hulvane {

class TZtImageList;

// ---- flat look ---------------------------------------------------------------------------------

// The colours of the flat look and its painters; one program-wide instance, ControlStyles().
class TZtControlStyles {
public:
  // The colours of the application's palette (button text, mid and button colours) when an
  // application object exists, else the system colours; the bottom colour darkened by 60.
  TZtControlStyles();

  // When set, the Draw… routines paint the flat look (the main window sets it).
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  TColor FlatButtonTopColor() const { return FColors.FlatButtonTopColor; }
  void SetFlatButtonTopColor(TColor Value) { FColors.FlatButtonTopColor = Value; }
  TColor FlatButtonBottomColor() const { return FColors.FlatButtonBottomColor; }
  void SetFlatButtonBottomColor(TColor Value) { FColors.FlatButtonBottomColor = Value; }
  TColor FlatButtonFrameColor() const { return FColors.FlatButtonFrameColor; }
  void SetFlatButtonFrameColor(TColor Value) { FColors.FlatButtonFrameColor = Value; }
  TColor FlatButtonContextColor() const { return FColors.FlatButtonContextColor; }
  void SetFlatButtonContextColor(TColor Value) { FColors.FlatButtonContextColor = Value; }
  // The four current colours, for callers that paint a variant.
  TZtCustomStyleColors CustomiseStyle() const { return FColors; }

  // Frame only; the painter's brush is left solid in the content colour.
  void FlatButton(QPainter& Canvas, const QRect& R, int State) const;
  void FlatButton(QPainter& Canvas, const QRect& R, int State, const TZtCustomStyleColors& C) const;
  // Frame and one line of text (its first 255 characters).
  void FlatTextButton(QPainter& Canvas, const QRect& R, int State, const std::string& Text) const;
  void FlatTextButton(QPainter& Canvas, const QRect& R, int State, const std::string& Text,
                      const TZtCustomStyleColors& C) const;
  // Frame and a triangle.
  void FlatArrowButton(QPainter& Canvas, const QRect& R, int Size, int State,
                       TZtArrowDirection Direction) const;
  void FlatArrowButton(QPainter& Canvas, const QRect& R, int Size, int State,
                       TZtArrowDirection Direction, const TZtCustomStyleColors& C) const;
  // Frame and three square dots.
  void FlatEllipsisButton(QPainter& Canvas, const QRect& R, int State) const;
  void FlatEllipsisButton(QPainter& Canvas, const QRect& R, int State,
                          const TZtCustomStyleColors& C) const;
  // Frame and an image, greyed when disabled.
  void FlatImageButton(QPainter& Canvas, const QRect& R, int ImageIndex,
                       const TZtImageList* Images, int State) const;
  void FlatImageButton(QPainter& Canvas, const QRect& R, int ImageIndex,
                       const TZtImageList* Images, int State, const TZtCustomStyleColors& C) const;
  // Frame and a circular arrow.
  void FlatResetButton(QPainter& Canvas, const QRect& R, int State) const;
  void FlatResetButton(QPainter& Canvas, const QRect& R, int State,
                       const TZtCustomStyleColors& C) const;

private:
  bool FEnabled = false;
  TZtCustomStyleColors FColors;
};

// The program-wide styles, made on first use (after the application object, whose palette gives
// the colours) and kept until the program ends; colours do not follow later palette changes.
TZtControlStyles& ControlStyles();

// The Qt style draws the stock elements of the non-flat look.
bool UxThemeActive();
// A combo box's drop-down button (flat: a down arrow of size 3).
void DrawComboArrowButton(QPainter& Canvas, const QRect& R, int State);
// A push button's frame; outside the flat look only states 0, 2, 3 and 4 draw one.
void DrawPushButtonFrame(QPainter& Canvas, const QRect& R, int State);
// A push button with three dots.
void DrawEllipsisButton(QPainter& Canvas, const QRect& R, int State);
// A push button on white with a centred image.
void DrawImagePushButton(QPainter& Canvas, const QRect& R, int State, int ImageIndex,
                         const TZtImageList* Images);
// A tool button in all six states, with a centred image.
void DrawToolButton(QPainter& Canvas, const QRect& R, int State, int ImageIndex,
                    const TZtImageList* Images);
void DrawToolButtonFrame(QPainter& Canvas, const QRect& R, int State);

// ---- input at the Qt boundary -------------------------------------------------------------------

// The program's virtual-key code of a Qt key (letters and digits as their upper-case character,
// F1 = 0x70, Left = 0x25 …); 0 for keys without one.
uint16_t VirtualKeyOf(int QtKey);
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = {});
TMouseButton MouseButtonOf(Qt::MouseButton Button);
QRect ToQRect(const TRect& R);
TRect ToTRect(const QRect& R);

// ---- control bases -----------------------------------------------------------------------------

// A QMenu as the popup menu shown together with a context popup.
class TZtQtPopupMenu : public IZtPopupMenu {
public:
  QMenu* Menu() const { return FMenu; }
  void SetMenu(QMenu* Value) { FMenu = Value; }

private:
  QPointer<QMenu> FMenu;
};

using TZtMouseEvent = std::function<void(IZtControl* Sender, TMouseButton Button,
                                         TShiftState Shift, int X, int Y)>;
using TZtMouseMoveEvent = std::function<void(IZtControl* Sender, TShiftState Shift, int X, int Y)>;
using TZtKeyEvent = std::function<void(IZtControl* Sender, uint16_t& Key, TShiftState Shift)>;
using TZtKeyPressEvent = std::function<void(IZtControl* Sender, char32_t& Key)>;
using TZtMouseWheelEvent = std::function<void(IZtControl* Sender, TShiftState Shift,
                                              int WheelDelta, TPoint MousePos, bool& Handled)>;
using TZtMouseWheelUpDownEvent =
    std::function<void(IZtControl* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

// The behaviour of every control of the library over the Qt widget class TBase (QWidget, QFrame,
// QAbstractScrollArea; instantiated for these in the source file).
template <class TBase>
class TZtControlBase : public TBase, public IZtControl, private IZtContextPopupClient {
public:
  explicit TZtControlBase(QWidget* AParent = nullptr);
  // Sets Interactor to empty first (which frees an interaction that asks for it).
  ~TZtControlBase() override;

  TZtControlInteraction* Interactor() const override { return FInteractor.Get(); }
  void SetInteractor(TZtControlInteraction* Value) override { FInteractor.Set(this, Value); }

  // The library's context popup; not owned, forgotten when it goes.
  TZtContextPopup* ContextPopup() const { return FContextPopup; }
  void SetContextPopup(TZtContextPopup* Value);
  bool EnableContextPopup() const { return FEnableContextPopup; }
  void SetEnableContextPopup(bool Value) { FEnableContextPopup = Value; }
  // The ordinary popup menu, shown on a context-menu request when AutoPopup is set.
  QMenu* PopupMenu() const { return FPopupMenu.Menu(); }
  void SetPopupMenu(QMenu* Value) { FPopupMenu.SetMenu(Value); }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }

  // Shows the context popup at the mouse cursor with the style.
  virtual void ShowContextPopup(const TZtContextPopupStyle& AStyle);
  // Calls DoCollectContextActions.
  void CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AOptions,
                             bool& AExclusiveActions) override;

  TZtControlNotifyEvent OnMouseEnter;
  TZtControlNotifyEvent OnMouseLeave;
  TZtCollectContextActionsEvent OnCollectContextActions;
  TZtMouseEvent OnMouseDown;
  TZtMouseEvent OnMouseUp;
  TZtMouseMoveEvent OnMouseMove;
  TZtKeyEvent OnKeyDown;
  TZtKeyEvent OnKeyUp;
  TZtKeyPressEvent OnKeyPress;
  TZtMouseWheelEvent OnMouseWheel;
  TZtMouseWheelUpDownEvent OnMouseWheelDown;
  TZtMouseWheelUpDownEvent OnMouseWheelUp;

protected:
  // Called once, at the first showing.
  virtual void ConstructionCompleted() {}
  // Fires OnCollectContextActions.
  virtual void DoCollectContextActions(TZtContextActions& AContextActions,
                                       TZtContextPopupOptions& AOptions, bool& AExclusiveActions);
  // The control's own handling of its input; each fires its event. Without an interaction the
  // Qt events come here.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char32_t& Key);
  // The wheel: true when handled (an unhandled wheel goes on to the parent).
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  // Paints the client area (the viewport of a scroll control).
  virtual void Paint(QPainter& /*Canvas*/) {}

  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  // The widget Paint draws on.
  virtual QWidget* PaintTarget() { return this; }

private:
  void ContextPopupRemoved(TZtContextPopup* APopup) override;
  void CancelMode();
  // The context popup and the ordinary popup menu at a screen point.
  void ShowPopupsAt(QPoint ScreenPoint);

  TZtInteractorSlot FInteractor;
  TZtContextPopup* FContextPopup = nullptr;
  bool FEnableContextPopup = true;
  TZtQtPopupMenu FPopupMenu;
  bool FAutoPopup = true;
  bool FCompletedConstruction = false;
};

extern template class TZtControlBase<QWidget>;
extern template class TZtControlBase<QFrame>;
extern template class TZtControlBase<QAbstractScrollArea>;

// A windowed control of the library.
class TZtCustomControl : public TZtControlBase<QWidget> {
public:
  using TZtControlBase<QWidget>::TZtControlBase;
};

// A lightweight control painted by its parent's rules; it only reports mouse enter and leave
// (the windowless spin button derives from it).
class TZtGraphicControl : public QWidget {
public:
  explicit TZtGraphicControl(QWidget* AParent = nullptr) : QWidget(AParent) {}
  std::function<void(TZtGraphicControl* Sender)> OnMouseEnter;
  std::function<void(TZtGraphicControl* Sender)> OnMouseLeave;

protected:
  virtual void MouseEnter();
  virtual void MouseLeave();
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
};

// A control with an optional sunken client edge (single: the default).
template <class TFrameBase>
class TZtBorderControlBase : public TZtControlBase<TFrameBase> {
public:
  explicit TZtBorderControlBase(QWidget* AParent = nullptr);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  // Stores and re-applies the frame, also when unchanged.
  void SetBorderStyle(TBorderStyle Value);

private:
  TBorderStyle FBorderStyle = bsSingle;
};

extern template class TZtBorderControlBase<QFrame>;
extern template class TZtBorderControlBase<QAbstractScrollArea>;

class TZtBorderControl : public TZtBorderControlBase<QFrame> {
public:
  using TZtBorderControlBase<QFrame>::TZtBorderControlBase;
};

using TScrollEvent = std::function<void(IZtControl* Sender, TScrollBarKind Bar, int Position)>;

// The base of scrolling controls (the 3D view, the grids, the print previewer): the two
// QScrollBars are driven by the controllers' window scroll bar state, and the bars' actions come
// back as the window's scroll codes.
class TZtScrollControl : public TZtBorderControlBase<QAbstractScrollArea>,
                         public IZtScrollBarOwner {
public:
  explicit TZtScrollControl(QWidget* AParent = nullptr);
  ~TZtScrollControl() override;

  TScrollStyle ScrollBars() const override { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TScrollBarController& VScrollBar() { return *FVScrollBar; }
  TScrollBarController& HScrollBar() { return *FHScrollBar; }
  // Writing assigns the given controller's values into the owned one.
  void SetVScrollBar(const TScrollBarController& Value) { FVScrollBar->Assign(Value); }
  void SetHScrollBar(const TScrollBarController& Value) { FHScrollBar->Assign(Value); }

  TScrollEvent OnScrolling;
  TScrollEvent OnScrolled;

  // The window side (IZtScrollBarOwner).
  bool HandleAllocated() const override { return true; }
  void SetScrollInfo(TScrollBarKind Bar, const TZtScrollInfo& Info, uint32_t Mask,
                     bool Redraw) override;
  TZtScrollInfo GetScrollInfo(TScrollBarKind Bar) const override;
  // The window's scroll message with the scroll code (TZtScrollCode) and its 16-bit position.
  void ScrollMessage(TScrollBarKind Bar, int Code, int16_t Position);

protected:
  void ConstructionCompleted() override;
  virtual void DoScrolling(TScrollBarKind Bar, int Position);
  virtual void DoScrolled(TScrollBarKind Bar, int Position);
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  QWidget* PaintTarget() override { return viewport(); }

private:
  QScrollBar* QtBar(TScrollBarKind Bar) const;
  TScrollBarController& Controller(TScrollBarKind Bar);
  void SyncQtBar(TScrollBarKind Bar);
  void BarAction(TScrollBarKind Bar, int Action);

  std::unique_ptr<TScrollBarController> FVScrollBar;
  std::unique_ptr<TScrollBarController> FHScrollBar; // freed first
  TScrollStyle FScrollBars = ssBoth;
  TZtWindowScrollBar FWindowBars[2];
  bool FSyncing = false;
};

} // namespace hulvane
