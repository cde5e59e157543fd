/*
 * Paints small buttons in a flat or a Qt-style look and turns Qt widget events into the library's
 * own input calls. The Draw routines ask the shared ControlStyles() instance which look applies,
 * and a painter derives its state colours from one base set before drawing frame and content. In
 * the control base, a Qt event is translated to library types and handed to the attached
 * interaction, or else to the control's own hook, which fires the event. In the scroll control,
 * state flows from controller to stored window state to Qt bar, while bar actions return as scroll
 * codes through ScrollMessage.
 */
#include "controls/ui/ZtControls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWheelEvent>

#include "controls/ui/ZtImageList.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

QColor FlatQColor(TColor Color) { return ToQColor(Color); }

// Step 1 and 2 of every flat button: the vertical gradient and the one-pixel frame.
void PaintFlatFrame(QPainter& Canvas, const QRect& R, const TZtCustomStyleColors& S) {
  // The gradient ends at top plus height because QRect::bottom() is one less than that. The
  // painter is left with the frame pen and no brush, so callers set their own afterwards.
  QLinearGradient Gradient(R.left(), R.top(), R.left(), R.top() + R.height());
  Gradient.setColorAt(0, FlatQColor(S.FlatButtonTopColor));
  Gradient.setColorAt(1, FlatQColor(S.FlatButtonBottomColor));
  Canvas.fillRect(R, Gradient);
  // Width 0 is Qt's cosmetic pen, which stays one pixel wide whatever the painter's scale.
  Canvas.setPen(QPen(FlatQColor(S.FlatButtonFrameColor), 0));
  Canvas.setBrush(Qt::NoBrush);
  // An outline drawn by QPainter reaches one pixel past the rectangle's width and height, hence
  // the minus one: a 10 by 10 button at 0 gets drawRect with 9 by 9 and covers pixels 0 to 9. An
  // empty rectangle would give a negative size and is skipped.
  if (R.width() > 0 && R.height() > 0)
    Canvas.drawRect(QRect(R.left(), R.top(), R.width() - 1, R.height() - 1));
}

// The Qt style's element states for the library's button states.
QStyle::State StyleStateOf(int State) {
  // Starts from enabled, and zbsDisabled takes that flag away again. States without a case,
  // zbsNormal among them, end up enabled and raised.
  QStyle::State S = QStyle::State_Enabled;
  switch (State) {
  case zbsHot: S |= QStyle::State_MouseOver | QStyle::State_Raised; break;
  case zbsPressed: S |= QStyle::State_Sunken; break;
  case zbsDisabled: S &= ~QStyle::State_Enabled; break;
  case zbsChecked: S |= QStyle::State_On | QStyle::State_Sunken; break;
  case zbsCheckedHot: S |= QStyle::State_On | QStyle::State_MouseOver; break;
  default: S |= QStyle::State_Raised; break;
  }
  return S;
}

// The checked states are left out, so callers that test this draw no push-button panel for them.
bool StockFrameState(int State) {
  return State == zbsNormal || State == zbsHot || State == zbsPressed || State == zbsDisabled;
}

void StylePushButton(QPainter& Canvas, const QRect& R, int State) {
  // No widget is passed to the style, so rectangle, state and palette must all be filled in here;
  // the style has nothing else to go by.
  QStyleOptionButton Option;
  Option.rect = R;
  Option.state = StyleStateOf(State);
  Option.palette = QApplication::palette();
  QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &Option, &Canvas);
  if (State == zbsHot) {
    // Without a widget under the mouse some styles draw hot like normal; a highlight ring keeps
    // the state recognisable.
    QColor Ring = Option.palette.color(QPalette::Highlight);
    // The ring is half transparent and lies one pixel inside the button: for a 20 by 10 button at
    // 0 it runs through columns 1 and 18 and rows 1 and 8. Save and restore keep its pen and brush
    // from leaking to the caller.
    Ring.setAlpha(150);
    Canvas.save();
    Canvas.setPen(QPen(Ring, 0));
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(R.adjusted(1, 1, -2, -2));
    Canvas.restore();
  }
}

void DrawEllipsisDots(QPainter& Canvas, const QRect& R, const QColor& Color) {
  for (const TRect& Dot : FlatEllipsisDots(ToTRect(R))) Canvas.fillRect(ToQRect(Dot), Color);
}

} // namespace

// ---- flat look ---------------------------------------------------------------------------------

TZtControlStyles::TZtControlStyles() {
  // The cast also fails for an application object that is not a QApplication, such as a console
  // program's QCoreApplication, and the system colours are used then too.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    const QPalette Palette = QApplication::palette();
    FColors = InitialStyleColors(FromQColor(Palette.color(QPalette::ButtonText)),
                                 FromQColor(Palette.color(QPalette::Mid)),
                                 FromQColor(Palette.color(QPalette::Button)));
  } else {
    FColors = InitialStyleColors(clWindowText, clBtnShadow, clBtnFace);
  }
}

TZtControlStyles& ControlStyles() {
  // Built at the first call and not again, so a call before the application object exists would
  // fix the system colours for the whole run.
  static TZtControlStyles Styles;
  return Styles;
}

// The overloads without a colour set pass the instance's current colours, so a changed colour
// shows at the next repaint; the others let a caller paint a variant without touching the shared
// colours.
void TZtControlStyles::FlatButton(QPainter& Canvas, const QRect& R, int State) const {
  FlatButton(Canvas, R, State, FColors);
}

void TZtControlStyles::FlatButton(QPainter& Canvas, const QRect& R, int State,
                                  const TZtCustomStyleColors& C) const {
  // C holds the colours of the base look; FlatStateColors turns them into those for State. Callers
  // therefore pass unadjusted colours, or the state would be applied twice.
  const TZtCustomStyleColors S = FlatStateColors(C, State);
  PaintFlatFrame(Canvas, R, S);
  // Must follow PaintFlatFrame, which clears the brush. Callers may use this brush for their own
  // content.
  Canvas.setBrush(FlatQColor(S.FlatButtonContextColor));
}

void TZtControlStyles::FlatTextButton(QPainter& Canvas, const QRect& R, int State,
                                      const std::string& Text) const {
  FlatTextButton(Canvas, R, State, Text, FColors);
}

void TZtControlStyles::FlatTextButton(QPainter& Canvas, const QRect& R, int State,
                                      const std::string& Text,
                                      const TZtCustomStyleColors& C) const {
  const TZtCustomStyleColors S = FlatStateColors(C, State);
  PaintFlatFrame(Canvas, R, S);
  Canvas.setPen(FlatQColor(S.FlatButtonContextColor));
  // Aligned to the top, so the vertical place of the text comes from FlatTextRect and not from
  // Qt's centring.
  Canvas.drawText(ToQRect(FlatTextRect(ToTRect(R))),
                  Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                  QString::fromStdString(FlatButtonText(Text)));
}

void TZtControlStyles::FlatArrowButton(QPainter& Canvas, const QRect& R, int Size, int State,
                                       TZtArrowDirection Direction) const {
  FlatArrowButton(Canvas, R, Size, State, Direction, FColors);
}

void TZtControlStyles::FlatArrowButton(QPainter& Canvas, const QRect& R, int Size, int State,
                                       TZtArrowDirection Direction,
                                       const TZtCustomStyleColors& C) const {
  const TZtCustomStyleColors S = FlatStateColors(C, State);
  PaintFlatFrame(Canvas, R, S);
  // Taken after the frame, so this is the empty brush PaintFlatFrame has set; putting it back
  // keeps the triangle's fill from carrying over into later drawing.
  const QBrush PreviousBrush = Canvas.brush();
  QPolygon Triangle;
  for (const TPoint& P : FlatArrowTriangle(ToTRect(R), Size, Direction)) Triangle << QPoint(P.X, P.Y);
  // Outline and fill share one colour, so the triangle's border pixels belong to the solid shape.
  Canvas.setPen(QPen(FlatQColor(S.FlatButtonContextColor), 0));
  Canvas.setBrush(FlatQColor(S.FlatButtonContextColor));
  Canvas.drawPolygon(Triangle);
  Canvas.setBrush(PreviousBrush);
}

void TZtControlStyles::FlatEllipsisButton(QPainter& Canvas, const QRect& R, int State) const {
  FlatEllipsisButton(Canvas, R, State, FColors);
}

void TZtControlStyles::FlatEllipsisButton(QPainter& Canvas, const QRect& R, int State,
                                          const TZtCustomStyleColors& C) const {
  const TZtCustomStyleColors S = FlatStateColors(C, State);
  PaintFlatFrame(Canvas, R, S);
  DrawEllipsisDots(Canvas, R, FlatQColor(S.FlatButtonContextColor));
}

void TZtControlStyles::FlatImageButton(QPainter& Canvas, const QRect& R, int ImageIndex,
                                       const TZtImageList* Images, int State) const {
  FlatImageButton(Canvas, R, ImageIndex, Images, State, FColors);
}

void TZtControlStyles::FlatImageButton(QPainter& Canvas, const QRect& R, int ImageIndex,
                                       const TZtImageList* Images, int State,
                                       const TZtCustomStyleColors& C) const {
  PaintFlatFrame(Canvas, R, FlatStateColors(C, State));
  // Without an image list the button is still a complete empty frame.
  if (!Images) return;
  // The position is worked out from the size of the list's images, not of the single image, so the
  // images of one list line up alike.
  const TPoint P = FlatImagePosition(ToTRect(R), Images->Width(), Images->Height());
  Images->Draw(Canvas, P.X, P.Y, ImageIndex, State != zbsDisabled);
}

void TZtControlStyles::FlatResetButton(QPainter& Canvas, const QRect& R, int State) const {
  FlatResetButton(Canvas, R, State, FColors);
}

void TZtControlStyles::FlatResetButton(QPainter& Canvas, const QRect& R, int State,
                                       const TZtCustomStyleColors& C) const {
  const TZtCustomStyleColors S = FlatStateColors(C, State);
  const TZtResetGlyph& G = FlatResetGlyph;
  // Guards the QImage, which would be null for an empty size and could not be painted on.
  if (R.width() > 0 && R.height() > 0) {
    // Drawn large and scaled down smoothly, which gives the thin glyph its soft edges.
    QImage Large(R.width() * G.Scale, R.height() * G.Scale, QImage::Format_RGB32);
    // A new RGB32 image has undefined pixels, so the gradient fill below must cover it completely
    // before the glyph is drawn. The gradient is repeated here at the large size because the
    // finished image replaces the whole button face.
    QPainter Glyph(&Large);
    QLinearGradient Gradient(0, 0, 0, Large.height());
    Gradient.setColorAt(0, FlatQColor(S.FlatButtonTopColor));
    Gradient.setColorAt(1, FlatQColor(S.FlatButtonBottomColor));
    Glyph.fillRect(Large.rect(), Gradient);
    Glyph.setRenderHint(QPainter::Antialiasing);
    Glyph.setPen(QPen(FlatQColor(S.FlatButtonContextColor), G.PenWidth, Qt::SolidLine, Qt::RoundCap));
    // Arc and head coordinates are in enlarged pixels and do not depend on R: a bigger button gets
    // more background, not a bigger glyph, and the glyph keeps its distance from the top left
    // corner.
    DrawArcInRect(ToQRect(G.ArcBounds), G.StartAngle, G.EndAngle, Glyph);
    Glyph.drawLine(G.HeadTip.X, G.HeadTip.Y, G.HeadEnd1.X, G.HeadEnd1.Y);
    Glyph.drawLine(G.HeadTip.X, G.HeadTip.Y, G.HeadEnd2.X, G.HeadEnd2.Y);
    // Painting on the image has to end before it serves as the source of drawImage.
    Glyph.end();
    Canvas.save();
    // Smooth scaling averages the enlarged pixels while drawImage fits them into R; without this
    // hint the thin lines would come out jagged.
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    Canvas.drawImage(R, Large);
    Canvas.restore();
  }
  // The frame comes last here, unlike in the other flat buttons, because the scaled image covers R
  // up to its edges and would paint over it.
  Canvas.setPen(QPen(FlatQColor(S.FlatButtonFrameColor), 0));
  Canvas.setBrush(Qt::NoBrush);
  if (R.width() > 0 && R.height() > 0)
    Canvas.drawRect(QRect(R.left(), R.top(), R.width() - 1, R.height() - 1));
}

// ---- free painting routines --------------------------------------------------------------------

bool UxThemeActive() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void DrawComboArrowButton(QPainter& Canvas, const QRect& R, int State) {
  if (ControlStyles().Enabled()) {
    ControlStyles().FlatArrowButton(Canvas, R, 3, State, adDown);
    return;
  }
  // Outside the flat look the checked states draw nothing at all, neither panel nor arrow.
  if (!StockFrameState(State)) return;
  StylePushButton(Canvas, R, State);
  QStyleOption Arrow;
  // Leaves a quarter free on each side: a 16 by 16 button gets an 8 by 8 arrow box at (4, 4).
  Arrow.rect = R.adjusted(R.width() / 4, R.height() / 4, -R.width() / 4, -R.height() / 4);
  // Shifts the arrow with the sunken panel by one pixel right and down, so that the press is
  // visible.
  if (State == zbsPressed) Arrow.rect.translate(1, 1);
  Arrow.state = StyleStateOf(State);
  Arrow.palette = QApplication::palette();
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &Arrow, &Canvas);
}

void DrawPushButtonFrame(QPainter& Canvas, const QRect& R, int State) {
  if (ControlStyles().Enabled()) {
    ControlStyles().FlatButton(Canvas, R, State);
    return;
  }
  if (StockFrameState(State)) StylePushButton(Canvas, R, State);
}

void DrawEllipsisButton(QPainter& Canvas, const QRect& R, int State) {
  if (ControlStyles().Enabled()) {
    ControlStyles().FlatEllipsisButton(Canvas, R, State);
    return;
  }
  // Only the panel depends on the state test; in a checked state the dots are still drawn, on
  // whatever background is there.
  if (StockFrameState(State)) StylePushButton(Canvas, R, State);
  const QPalette Palette = QApplication::palette();
  QRect Dots = R;
  if (State == zbsPressed) Dots.translate(1, 1);
  // The style does not draw the dots, so the greyed colour has to be picked from the palette's
  // disabled group by hand.
  DrawEllipsisDots(Canvas, Dots,
           Palette.color(State == zbsDisabled ? QPalette::Disabled : QPalette::Active,
                         QPalette::ButtonText));
}

void DrawImagePushButton(QPainter& Canvas, const QRect& R, int State, int ImageIndex,
                         const TZtImageList* Images) {
  // ControlStyles() is not consulted, so this button looks the same whether or not the flat look
  // is on. The white fill shows wherever the style's panel leaves pixels open, and in the checked
  // states, which get no panel.
  Canvas.fillRect(R, Qt::white);
  if (StockFrameState(State)) StylePushButton(Canvas, R, State);
  if (!Images) return;
  const TPoint P = ButtonImagePosition(ToTRect(R), Images->Width(), Images->Height(), State, false);
  Images->Draw(Canvas, P.X, P.Y, ImageIndex, State != zbsDisabled);
}

void DrawToolButton(QPainter& Canvas, const QRect& R, int State, int ImageIndex,
                    const TZtImageList* Images) {
  // A tool button shows no panel at rest or disabled.
  if (State != zbsNormal && State != zbsDisabled) {
    QStyleOptionToolButton Option;
    Option.rect = R;
    // State_AutoRaise tells the style that this is a flat toolbar button whose panel appears only
    // on interaction.
    Option.state = StyleStateOf(State) | QStyle::State_AutoRaise;
    Option.palette = QApplication::palette();
    // Filled before the panel, which is then drawn over it; the fill stays one pixel inside R so
    // that the border is left alone.
    if (State == zbsChecked || State == zbsCheckedHot) {
      // The checked look: a lighter fill under the sunken panel.
      Canvas.fillRect(R.adjusted(1, 1, -1, -1), Option.palette.color(QPalette::Midlight));
    }
    QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonTool, &Option, &Canvas);
  }
  if (!Images) return;
  const TPoint P = ButtonImagePosition(ToTRect(R), Images->Width(), Images->Height(), State, false);
  Images->Draw(Canvas, P.X, P.Y, ImageIndex, State != zbsDisabled);
}

void DrawToolButtonFrame(QPainter& Canvas, const QRect& R, int State) {
  // With a null list DrawToolButton stops after the panel, so the index -1 is not used.
  DrawToolButton(Canvas, R, State, -1, nullptr);
}

// ---- input at the Qt boundary -------------------------------------------------------------------

uint16_t VirtualKeyOf(int QtKey) {
  // Qt's values for these keys are the character codes of the digits and upper-case letters, so
  // they pass through unchanged: Qt::Key_A is 0x41.
  if ((QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) || (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z))
    return static_cast<uint16_t>(QtKey);
  // The function keys are consecutive in Qt as well as in the result: F5 gives 0x70 + 4 = 0x74.
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return static_cast<uint16_t>(0x70 + QtKey - Qt::Key_F1);
  switch (QtKey) {
  case Qt::Key_Backspace: return 0x08;
  // Qt reports Shift+Tab as its own key, Backtab. Both give the Tab code, and the handler tells
  // them apart by ssShift.
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return 0x09;
  case Qt::Key_Clear: return 0x0C;
  case Qt::Key_Return:
  case Qt::Key_Enter: return 0x0D;
  case Qt::Key_Shift: return 0x10;
  case Qt::Key_Control: return 0x11;
  case Qt::Key_Alt: return 0x12;
  case Qt::Key_Pause: return 0x13;
  case Qt::Key_CapsLock: return 0x14;
  case Qt::Key_Escape: return 0x1B;
  case Qt::Key_Space: return 0x20;
  case Qt::Key_PageUp: return 0x21;
  case Qt::Key_PageDown: return 0x22;
  case Qt::Key_End: return 0x23;
  case Qt::Key_Home: return 0x24;
  case Qt::Key_Left: return 0x25;
  case Qt::Key_Up: return 0x26;
  case Qt::Key_Right: return 0x27;
  case Qt::Key_Down: return 0x28;
  case Qt::Key_Print: return 0x2C;
  case Qt::Key_Insert: return 0x2D;
  case Qt::Key_Delete: return 0x2E;
  case Qt::Key_Help: return 0x2F;
  case Qt::Key_Menu: return 0x5D;
  // Qt names these keys by their sign and marks the numeric pad only in the modifiers, which are
  // not passed in, so the plus of the pad and of the main block give the same code.
  case Qt::Key_Asterisk: return 0x6A;
  case Qt::Key_Plus: return 0xBB;
  case Qt::Key_Comma: return 0xBC;
  case Qt::Key_Minus: return 0xBD;
  case Qt::Key_Period: return 0xBE;
  case Qt::Key_Slash: return 0xBF;
  case Qt::Key_NumLock: return 0x90;
  case Qt::Key_ScrollLock: return 0x91;
  default: return 0;
  }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  // Keyboard callers leave Buttons out and get a set without mouse buttons. On a release Qt no
  // longer lists the released button, so MouseUp learns it from its Button argument and not from
  // Shift.
  TShiftState S;
  if (Modifiers & Qt::ShiftModifier) S.Include(ssShift);
  if (Modifiers & Qt::AltModifier) S.Include(ssAlt);
  if (Modifiers & Qt::ControlModifier) S.Include(ssCtrl);
  if (Buttons & Qt::LeftButton) S.Include(ssLeft);
  if (Buttons & Qt::RightButton) S.Include(ssRight);
  if (Buttons & Qt::MiddleButton) S.Include(ssMiddle);
  return S;
}

TMouseButton MouseButtonOf(Qt::MouseButton Button) {
  switch (Button) {
  case Qt::RightButton: return mbRight;
  case Qt::MiddleButton: return mbMiddle;
  // Buttons other than right and middle, extra side buttons included, count as left.
  default: return mbLeft;
  }
}

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

TRect ToTRect(const QRect& R) {
  // TRect's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
  // itself. QRect(2, 3, 10, 5) has right() 11 and becomes Right 12, Bottom 8; ToQRect turns that
  // back into the same rectangle.
  return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

// ---- control bases -----------------------------------------------------------------------------

template <class TBase>
TZtControlBase<TBase>::TZtControlBase(QWidget* AParent) : TBase(AParent) {
  // ClickFocus takes focus by mouse but leaves the control out of the Tab order; a derived control
  // that wants Tab must set its own policy. Mouse tracking delivers moves without a pressed
  // button, which hover handling needs.
  this->setFocusPolicy(Qt::ClickFocus);
  this->setMouseTracking(true);
}

template <class TBase>
TZtControlBase<TBase>::~TZtControlBase() {
  // Parts of derived classes are already destroyed here, so their overrides no longer run. A
  // derived class whose interaction still needs them must detach it in its own destructor.
  SetInteractor(nullptr);
  if (FContextPopup) {
    FContextPopup->RemoveClient(this);
    // The popup must not keep a control that is gone.
    if (FContextPopup->ContextControl() == this) FContextPopup->SetContextControl(nullptr);
    // FPopupMenu is a member of this control, so the popup's pointer to it would dangle as well.
    if (FContextPopup->ActivePopup() == &FPopupMenu) FContextPopup->SetActivePopup(nullptr);
  }
}

template <class TBase>
void TZtControlBase<TBase>::SetContextPopup(TZtContextPopup* Value) {
  // Setting the same popup again must not register twice. Otherwise the old popup is left before
  // the new one is joined; null just unregisters.
  if (Value == FContextPopup) return;
  if (FContextPopup) FContextPopup->RemoveClient(this);
  FContextPopup = Value;
  if (FContextPopup) FContextPopup->AddClient(this);
}

template <class TBase>
void TZtControlBase<TBase>::ContextPopupRemoved(TZtContextPopup* APopup) {
  // Called by a popup that is going away. The pointer is simply dropped, and the comparison
  // ignores a popup that has been replaced in the meantime.
  if (APopup == FContextPopup) FContextPopup = nullptr;
}

template <class TBase>
void TZtControlBase<TBase>::CollectContextActions(TZtContextActions& AContextActions,
                                                  TZtContextPopupOptions& AOptions,
                                                  bool& AExclusiveActions) {
  DoCollectContextActions(AContextActions, AOptions, AExclusiveActions);
}

template <class TBase>
void TZtControlBase<TBase>::DoCollectContextActions(TZtContextActions& AContextActions,
                                                    TZtContextPopupOptions& AOptions,
                                                    bool& AExclusiveActions) {
  // An override that does not call this one suppresses the event.
  if (OnCollectContextActions) OnCollectContextActions(this, AContextActions, AOptions, AExclusiveActions);
}

template <class TBase>
void TZtControlBase<TBase>::CancelMode() {
  // Releases only this widget's own grab. A grab kept while a menu opens would hold mouse input
  // away from the menu.
  if (QWidget::mouseGrabber() == this) this->releaseMouse();
}

template <class TBase>
void TZtControlBase<TBase>::ShowContextPopup(const TZtContextPopupStyle& AStyle) {
  // Does nothing when context popups are off or none is set. Unlike ShowPopupsAt it does not run
  // the ordinary menu, it only names it to the popup, and FAutoPopup plays no part.
  if (!FEnableContextPopup || !FContextPopup) return;
  CancelMode();
  FContextPopup->SetContextControl(this);
  FContextPopup->SetActivePopup(FPopupMenu.Menu() ? &FPopupMenu : nullptr);
  const QPoint P = QCursor::pos();
  FContextPopup->Popup(P.x(), P.y(), AStyle);
}

template <class TBase>
void TZtControlBase<TBase>::ShowPopupsAt(QPoint ScreenPoint) {
  // FContextPopup must be set; contextMenuEvent checks that before calling.
  CancelMode();
  FContextPopup->SetContextControl(this);
  if (QMenu* Menu = FPopupMenu.Menu(); Menu && FAutoPopup) {
    // The context popup has to be up before exec, which blocks in its own event loop until the
    // menu closes. While it blocks, ContextPopupRemoved may clear FContextPopup, so the pointer is
    // tested again before Hide.
    FContextPopup->SetActivePopup(&FPopupMenu);
    FContextPopup->Popup(ScreenPoint.x(), ScreenPoint.y());
    Menu->exec(ScreenPoint); // returns when the menu closes
    // The popup may have gone while the menu was open.
    if (FContextPopup) FContextPopup->Hide();
  } else {
    FContextPopup->Popup(ScreenPoint.x(), ScreenPoint.y());
  }
}

template <class TBase>
void TZtControlBase<TBase>::contextMenuEvent(QContextMenuEvent* Event) {
  // Three ways out: without a usable context popup the ordinary menu runs alone, or the Qt base
  // class gets the event if there is no menu; otherwise both are shown by ShowPopupsAt.
  if (!FEnableContextPopup || !FContextPopup) {
    // The ordinary popup menu.
    if (QMenu* Menu = FPopupMenu.Menu(); Menu && FAutoPopup) {
      Menu->exec(Event->globalPos());
      Event->accept();
    } else {
      TBase::contextMenuEvent(Event);
    }
    return;
  }
  // A request by keyboard has no mouse position: client (-1, -1), as the platform reports it.
  const QPoint Client = Event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : Event->pos();
  QWidget* Surface = PaintTarget(); // the client area: the viewport of a scroll control
  QPoint Screen = Surface->mapToGlobal(Client);
  // A keyboard request maps (-1, -1) to a point just outside the surface: with its origin at (100,
  // 50) the popup opens at (99, 49). Only an origin at the screen's (0, 0) yields (-1, -1) again,
  // and that becomes (0, 0).
  if (Screen == QPoint(-1, -1)) Screen = Surface->mapToGlobal(QPoint(0, 0));
  ShowPopupsAt(Screen);
  Event->accept();
}

template <class TBase>
void TZtControlBase<TBase>::showEvent(QShowEvent* Event) {
  TBase::showEvent(Event);
  if (!FCompletedConstruction) {
    // Set before the call, so a show event raised from within ConstructionCompleted does not start
    // it a second time.
    FCompletedConstruction = true;
    ConstructionCompleted();
  }
}

template <class TBase>
void TZtControlBase<TBase>::paintEvent(QPaintEvent* Event) {
  // The base class paints first, so a frame lies beneath what Paint draws. In a scroll control Qt
  // passes on the viewport's paint event here, so the painter must open on PaintTarget() and not
  // on the control itself.
  TBase::paintEvent(Event);
  QPainter Canvas(PaintTarget());
  Paint(Canvas);
}

template <class TBase>
void TZtControlBase<TBase>::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Reached from the Qt events only while no interaction is attached, as are the other input hooks
  // below; an override that skips the inherited call silences the event.
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

template <class TBase>
void TZtControlBase<TBase>::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

template <class TBase>
void TZtControlBase<TBase>::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

template <class TBase>
void TZtControlBase<TBase>::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

template <class TBase>
void TZtControlBase<TBase>::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

template <class TBase>
void TZtControlBase<TBase>::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Key is passed by reference so that a handler can set it to 0, which swallows the key:
  // keyPressEvent then sends no characters and keeps the event from the parent.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

template <class TBase>
void TZtControlBase<TBase>::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

template <class TBase>
void TZtControlBase<TBase>::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

template <class TBase>
bool TZtControlBase<TBase>::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool Handled = false;
  // The interaction is asked first, but an unhandled wheel still goes to OnMouseWheel and then to
  // the direction method, which asks the interaction once more. For a delta of -120 the order is
  // MouseWheel, OnMouseWheel, MouseWheelDown. A delta of 0 has no direction and stays unhandled
  // unless one of the first two took it.
  if (TZtControlInteraction* I = Interactor()) I->MouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  if (Handled) return true;
  // The inherited handling: the event, then the direction's own notification.
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  if (!Handled) {
    if (WheelDelta < 0)
      Handled = DoMouseWheelDown(Shift, MousePos);
    else if (WheelDelta > 0)
      Handled = DoMouseWheelUp(Shift, MousePos);
  }
  return Handled;
}

template <class TBase>
bool TZtControlBase<TBase>::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  // Here the interaction replaces the event: while one is attached OnMouseWheelDown does not fire,
  // even if the interaction leaves the wheel unhandled. DoMouseWheelUp works the same way.
  if (TZtControlInteraction* I = Interactor())
    I->MouseWheelDown(this, Shift, MousePos, Handled);
  else if (OnMouseWheelDown)
    OnMouseWheelDown(this, Shift, MousePos, Handled);
  return Handled;
}

template <class TBase>
bool TZtControlBase<TBase>::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (TZtControlInteraction* I = Interactor())
    I->MouseWheelUp(this, Shift, MousePos, Handled);
  else if (OnMouseWheelUp)
    OnMouseWheelUp(this, Shift, MousePos, Handled);
  return Handled;
}

template <class TBase>
void TZtControlBase<TBase>::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  const TShiftState Shift = ShiftStateOf(Event->modifiers(), Event->buttons());
  if (TZtControlInteraction* I = Interactor())
    I->MouseDown(this, MouseButtonOf(Event->button()), Shift, P.x(), P.y());
  else
    MouseDown(MouseButtonOf(Event->button()), Shift, P.x(), P.y());
  Event->accept();
}

template <class TBase>
void TZtControlBase<TBase>::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  TShiftState Shift = ShiftStateOf(Event->modifiers(), Event->buttons());
  // Qt sends a double click in place of the second press, so it is passed on as a MouseDown marked
  // with ssDouble. Each MouseDown thus still gets its MouseUp.
  Shift.Include(ssDouble);
  if (TZtControlInteraction* I = Interactor())
    I->MouseDown(this, MouseButtonOf(Event->button()), Shift, P.x(), P.y());
  else
    MouseDown(MouseButtonOf(Event->button()), Shift, P.x(), P.y());
  Event->accept();
}

template <class TBase>
void TZtControlBase<TBase>::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  const TShiftState Shift = ShiftStateOf(Event->modifiers(), Event->buttons());
  if (TZtControlInteraction* I = Interactor())
    I->MouseUp(this, MouseButtonOf(Event->button()), Shift, P.x(), P.y());
  else
    MouseUp(MouseButtonOf(Event->button()), Shift, P.x(), P.y());
  Event->accept();
}

template <class TBase>
void TZtControlBase<TBase>::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  const TShiftState Shift = ShiftStateOf(Event->modifiers(), Event->buttons());
  if (TZtControlInteraction* I = Interactor())
    I->MouseMove(this, Shift, P.x(), P.y());
  else
    MouseMove(Shift, P.x(), P.y());
  Event->accept();
}

template <class TBase>
void TZtControlBase<TBase>::enterEvent(QEnterEvent* Event) {
  TBase::enterEvent(Event);
  if (TZtControlInteraction* I = Interactor())
    I->MouseEnter(this);
  else
    MouseEnter();
}

template <class TBase>
void TZtControlBase<TBase>::leaveEvent(QEvent* Event) {
  TBase::leaveEvent(Event);
  if (TZtControlInteraction* I = Interactor())
    I->MouseLeave(this);
  else
    MouseLeave();
}

template <class TBase>
void TZtControlBase<TBase>::keyPressEvent(QKeyEvent* Event) {
  uint16_t Key = VirtualKeyOf(Event->key());
  const TShiftState Shift = ShiftStateOf(Event->modifiers());
  // The handler may exchange the interaction, so this pointer is later only compared with null,
  // not dereferenced. The character loop asks for the current one each time.
  TZtControlInteraction* I = Interactor();
  if (I)
    I->KeyDown(this, Key, Shift);
  else
    KeyDown(Key, Shift);
  // The characters follow the key unless it was swallowed.
  if (Key != 0) {
    // toUcs4 gives whole code points, so a character outside the 16-bit range arrives as one
    // KeyPress and not as two halves. C is a copy: what a handler writes into it has no further
    // effect.
    for (char32_t C : Event->text().toUcs4()) {
      if (TZtControlInteraction* Now = Interactor())
        Now->KeyPress(this, C);
      else
        KeyPress(C);
    }
  }
  // Unhandled keys go on to the parent (a dialog's default button, for example).
  Event->setAccepted(I != nullptr || Key == 0);
}

template <class TBase>
void TZtControlBase<TBase>::keyReleaseEvent(QKeyEvent* Event) {
  uint16_t Key = VirtualKeyOf(Event->key());
  const TShiftState Shift = ShiftStateOf(Event->modifiers());
  TZtControlInteraction* I = Interactor();
  if (I)
    I->KeyUp(this, Key, Shift);
  else
    KeyUp(Key, Shift);
  // As for a press, an attached interaction keeps the event from the parent whatever it did with
  // the key.
  Event->setAccepted(I != nullptr || Key == 0);
}

template <class TBase>
void TZtControlBase<TBase>::wheelEvent(QWheelEvent* Event) {
  // The wheel position is in screen coordinates, unlike the other mouse calls, which use the
  // widget's own. Only the vertical part of the turn is used, so a purely horizontal wheel gives
  // delta 0.
  const QPoint Global = Event->globalPosition().toPoint();
  const bool Handled = DoMouseWheel(ShiftStateOf(Event->modifiers(), Event->buttons()),
                                    Event->angleDelta().y(), TPoint{Global.x(), Global.y()});
  // An unhandled wheel goes on to the parent.
  Event->setAccepted(Handled);
}

// The member definitions live in this source file and the header declares these instantiations
// extern. Another base class needs a line in both places, or its users fail to link.
template class TZtControlBase<QWidget>;
template class TZtControlBase<QFrame>;
template class TZtControlBase<QAbstractScrollArea>;

// This class has no interaction slot, so enter and leave go straight from Qt to these hooks.
void TZtGraphicControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TZtGraphicControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TZtGraphicControl::enterEvent(QEnterEvent* Event) {
  QWidget::enterEvent(Event);
  MouseEnter();
}

void TZtGraphicControl::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  MouseLeave();
}

template <class TFrameBase>
TZtBorderControlBase<TFrameBase>::TZtBorderControlBase(QWidget* AParent)
    : TZtControlBase<TFrameBase>(AParent) {
  // The member already starts as bsSingle, but the Qt frame does not; the setter has no test for
  // an unchanged value, so this call really applies it.
  SetBorderStyle(bsSingle);
}

template <class TFrameBase>
void TZtBorderControlBase<TFrameBase>::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  // The client edge: a sunken panel one or two pixels wide, as the Qt style draws it.
  this->setFrameStyle(Value == bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
  this->update();
}

// Only Qt classes derived from QFrame can serve here, because SetBorderStyle needs setFrameStyle.
template class TZtBorderControlBase<QFrame>;
template class TZtBorderControlBase<QAbstractScrollArea>;

// ---- scroll control ----------------------------------------------------------------------------

TZtScrollControl::TZtScrollControl(QWidget* AParent)
    : TZtBorderControlBase<QAbstractScrollArea>(AParent),
      FVScrollBar(std::make_unique<TScrollBarController>(this, sbVertical)),
      FHScrollBar(std::make_unique<TScrollBarController>(this, sbHorizontal)) {
  // The viewport is a widget of its own that receives the mouse, so the tracking set on the
  // control by the base constructor does not cover it.
  viewport()->setMouseTracking(true);
  for (TScrollBarKind Bar : {sbHorizontal, sbVertical}) {
    QScrollBar* Q = QtBar(Bar);
    Q->installEventFilter(this);
    QObject::connect(Q, &QAbstractSlider::actionTriggered, this,
                     [this, Bar](int Action) { BarAction(Bar, Action); });
    // Letting go of the thumb triggers no slider action, so the final position is reported from
    // this signal instead of from BarAction.
    QObject::connect(Q, &QAbstractSlider::sliderReleased, this, [this, Bar] {
      ScrollMessage(Bar, scThumbPosition, static_cast<int16_t>(QtBar(Bar)->sliderPosition()));
    });
    // Brings the Qt bar into line with the initial window state. SyncQtBar reads both that state
    // and the controller, so the controllers must exist by now.
    SyncQtBar(Bar);
  }
}

TZtScrollControl::~TZtScrollControl() {
  // The Qt bars belong to the base class and outlive this body, so the filter is taken off while
  // this class is still intact.
  for (TScrollBarKind Bar : {sbHorizontal, sbVertical}) QtBar(Bar)->removeEventFilter(this);
  // Freed here and not by the member destructors, so the controllers go while the window state and
  // the Qt bars they work on still exist.
  FHScrollBar.reset();
  FVScrollBar.reset();
}

QScrollBar* TZtScrollControl::QtBar(TScrollBarKind Bar) const {
  return Bar == sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
}

TScrollBarController& TZtScrollControl::Controller(TScrollBarKind Bar) {
  return Bar == sbHorizontal ? *FHScrollBar : *FVScrollBar;
}

void TZtScrollControl::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  SyncQtBar(sbHorizontal);
  SyncQtBar(sbVertical);
}

void TZtScrollControl::SetScrollInfo(TScrollBarKind Bar, const TZtScrollInfo& Info,
                                     uint32_t Mask, bool Redraw) {
  // Only the parts of Info selected by Mask are to change the stored state, which is the
  // authority; the Qt bar is then rebuilt from it. Bar serves as the array index, so its values
  // must be 0 and 1.
  SetWindowScrollInfo(FWindowBars[Bar], Info, Mask);
  SyncQtBar(Bar);
  if (Redraw) QtBar(Bar)->update();
}

TZtScrollInfo TZtScrollControl::GetScrollInfo(TScrollBarKind Bar) const {
  TZtScrollInfo Info = FWindowBars[Bar].Info;
  // While the thumb is dragged the window's track position is where the thumb is.
  Info.TrackPos = QtBar(Bar)->sliderPosition();
  return Info;
}

void TZtScrollControl::SyncQtBar(TScrollBarKind Bar) {
  QScrollBar* Q = QtBar(Bar);
  const TZtWindowScrollBar& W = FWindowBars[Bar];
  // A bar needs both the control's scroll style and its own visible flag: ssVertical hides the
  // horizontal bar even if that one is marked visible.
  const bool Shown = (FScrollBars == ssBoth || (Bar == sbHorizontal && FScrollBars == ssHorizontal) ||
                      (Bar == sbVertical && FScrollBars == ssVertical)) &&
                     W.Visible;
  const bool WasSyncing = FSyncing;
  FSyncing = true;
  // Blocks the bar's signals while its values are set, so that QAbstractScrollArea and this class
  // do not take the update for a scroll by the user.
  const QSignalBlocker Blocker(Q);
  // The range must be set before the value, because Qt clamps a value to the current range. The
  // max keeps the upper end from falling below the minimum.
  Q->setRange(W.Info.Min, std::max(W.Info.Min, ScrollInfoMaxPosition(W.Info)));
  // A page of 0 means that no page size is set; the controller's LargeChange then serves as the
  // step.
  Q->setPageStep(W.Info.Page > 0 ? W.Info.Page : Controller(Bar).LargeChange());
  Q->setSingleStep(Controller(Bar).SmallChange());
  Q->setValue(W.Info.Pos);
  Q->setEnabled(W.Enabled);
  // Always on or always off, not as needed, so Qt does not hide or show a bar by its range against
  // the stored state.
  const Qt::ScrollBarPolicy Policy = Shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (Bar == sbHorizontal)
    setHorizontalScrollBarPolicy(Policy);
  else
    setVerticalScrollBarPolicy(Policy);
  FSyncing = WasSyncing;
}

void TZtScrollControl::BarAction(TScrollBarKind Bar, int Action) {
  QScrollBar* Q = QtBar(Bar);
  int Code = -1;
  switch (Action) {
  // When Qt reports an action, the slider position already holds the proposed place but the value
  // is still the old one. Actions without a scroll code are ignored.
  case QAbstractSlider::SliderSingleStepSub: Code = scLineUp; break;
  case QAbstractSlider::SliderSingleStepAdd: Code = scLineDown; break;
  case QAbstractSlider::SliderPageStepSub: Code = scPageUp; break;
  case QAbstractSlider::SliderPageStepAdd: Code = scPageDown; break;
  case QAbstractSlider::SliderToMinimum: Code = scTop; break;
  case QAbstractSlider::SliderToMaximum: Code = scBottom; break;
  case QAbstractSlider::SliderMove: Code = scThumbTrack; break;
  default: return;
  }
  ScrollMessage(Bar, Code, static_cast<int16_t>(Q->sliderPosition()));
  // The bar applies its own step after this; it moves where the controller says instead.
  if (Code != scThumbTrack) Q->setSliderPosition(FWindowBars[Bar].Info.Pos);
}

void TZtScrollControl::ScrollMessage(TScrollBarKind Bar, int Code, int16_t Position) {
  TScrollBarController& C = Controller(Bar);
  // HandleScrollCode lets the controller act on the code and says which notification is due. The
  // position is read from the controller afterwards, so handlers see the result and not the
  // requested place.
  switch (HandleScrollCode(C, Code, Position)) {
  case snScrolling: DoScrolling(Bar, C.Position()); break;
  case snScrolled: DoScrolled(Bar, C.Position()); break;
  case snNone: break;
  }
}

bool TZtScrollControl::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonRelease) {
    for (TScrollBarKind Bar : {sbHorizontal, sbVertical}) {
      if (Watched != QtBar(Bar)) continue;
      // The end of scroll follows the release, after the thumb's own position message.
      QTimer::singleShot(0, this, [this, Bar] { ScrollMessage(Bar, scEndScroll, 0); });
    }
  }
  // The event is not consumed; the bar must still process its own release.
  return TZtBorderControlBase<QAbstractScrollArea>::eventFilter(Watched, Event);
}

void TZtScrollControl::ConstructionCompleted() {
  // Runs at the first showing, since the base class calls this once from showEvent. An override in
  // a derived class must call this one, or the controllers do not read their scroll information at
  // that point.
  FVScrollBar->ReadScrollInfo();
  FHScrollBar->ReadScrollInfo();
  TZtBorderControlBase<QAbstractScrollArea>::ConstructionCompleted();
}

void TZtScrollControl::DoScrolling(TScrollBarKind Bar, int Position) {
  // Called for snScrolling, while DoScrolled below is called for snScrolled. Both are virtual, and
  // an override that leaves out the inherited call suppresses the event.
  if (OnScrolling) OnScrolling(this, Bar, Position);
}

void TZtScrollControl::DoScrolled(TScrollBarKind Bar, int Position) {
  if (OnScrolled) OnScrolled(this, Bar, Position);
}

} // namespace hulvane
