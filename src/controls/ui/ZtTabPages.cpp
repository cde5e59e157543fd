/*
 * Gives a tabbed page control its Qt side: it draws the tab strip, lays out the pages below it and
 * turns Qt mouse, resize, font and timer events into calls of the tab logic. A page enters through
 * InsertPage, which parents, sizes and attaches it, and leaves through RemovePage, at the latest
 * in its destructor. Painting goes from the page frame to the strip, where the unselected tabs
 * come first, then the selected one, then the scroll buttons. Tab positions are laid out on
 * demand, so a resize just invalidates them.
 */
#include "controls/ui/ZtTabPages.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimer>

#include <typeinfo>

#include "controls/ui/ZtControls.h"
#include "controls/ui/ZtImageList.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

QPolygon ToTabPolygon(const TZtTabPoints& Points) {
  QPolygon Result;
  for (const TPoint& P : Points) Result << QPoint(P.X, P.Y);
  return Result;
}

// The close button: a cross drawn in the pen's colour over the state's fill.
void DrawTabCloseButton(QPainter& Canvas, const QRect& R, int State, const QColor& HotFill) {
  // State 2 fills the button with HotFill and state 3 with red under a white cross; in other
  // states a bare black cross lies on the tab.
  QColor Cross = Qt::black;
  if (State == 2) {
    Canvas.fillRect(R, HotFill);
  } else if (State == 3) {
    Canvas.fillRect(R, QColor(255, 0, 0));
    Cross = Qt::white;
  }
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setPen(QPen(Cross, 2));
  // The cross keeps 4 pixels from the edge. A 16 by 16 button at 0,0 gives C from 4 to 11, and the
  // added 1 takes both strokes to 12, so they cross evenly.
  const QRect C = R.adjusted(4, 4, -4, -4);
  Canvas.drawLine(C.topLeft(), C.bottomRight() + QPoint(1, 1));
  Canvas.drawLine(QPoint(C.right() + 1, C.top()), QPoint(C.left(), C.bottom() + 1));
  Canvas.restore();
}

void DrawTabContent(const TZtTabStyle& Style, QPainter& Canvas, const std::string& Caption,
                    const TRect& R, int CloseButtonState, const TZtImageList* Images,
                    int ImageIndex, TZtTabStates S, const QColor& HotFill) {
  if (S & tsCloseButton)
    DrawTabCloseButton(Canvas, ToQRect(Style.CalcCloseButtonRect(R, S)), CloseButtonState,
                       HotFill);
  // An image needs a list, an index inside it and the tsImage flag, so an index of -1 draws none.
  if (Images && ImageIndex >= 0 && ImageIndex < Images->Count() && (S & tsImage)) {
    const TRect I = Style.CalcImageRect(R, S);
    Images->Draw(Canvas, I.Left, I.Top, ImageIndex, true);
  }
  Canvas.setPen(QApplication::palette().color(QPalette::ButtonText));
  Canvas.drawText(ToQRect(Style.CalcTextRect(R, S)), Qt::AlignCenter | Qt::TextSingleLine,
                  QString::fromStdString(Caption));
}

void DrawScrollButton(QPainter& Canvas, const TRect& ARect, int AState, bool Left) {
  const QRect R = ToQRect(ARect);
  // The button covers the tabs scrolled under it.
  Canvas.fillRect(R, QApplication::palette().color(QPalette::Window));
  DrawToolButtonFrame(Canvas, R, AState);
  const QPalette Palette = QApplication::palette();
  const QColor Arrow = AState == 4 ? Palette.color(QPalette::Disabled, QPalette::ButtonText)
                                   : Palette.color(QPalette::Active, QPalette::ButtonText);
  // The arrow is h wide and 2h high, centred in the button. For a button 16 wide and 24 high at
  // 0,0, h is 7 and the rows are 5, 12 and 19; the left arrow runs from x 11 to its tip at 4, the
  // right one from 4 to 11.
  const int h = (ARect.Height() - 10) / 2;
  const int y0 = (ARect.Top + ARect.Bottom) / 2 - h;
  const int Shift = AState == 3 ? 1 : 0;
  QPolygon P;
  if (Left) {
    const int x0 = (ARect.Left + ARect.Right + h) / 2 + Shift;
    P << QPoint(x0, y0) << QPoint(x0 - h, y0 + h) << QPoint(x0, y0 + 2 * h);
  } else {
    const int x0 = (ARect.Left + ARect.Right - h) / 2 + Shift;
    P << QPoint(x0, y0) << QPoint(x0 + h, y0 + h) << QPoint(x0, y0 + 2 * h);
  }
  Canvas.setPen(Qt::NoPen);
  Canvas.setBrush(Arrow);
  Canvas.drawPolygon(P);
  // The canvas is left with a black pen and a solid brush, not as it came, so later drawing must
  // set its own.
  Canvas.setPen(QPen(Qt::black, 1));
  Canvas.setBrush(Qt::SolidPattern);
}

} // namespace

void DrawTab(const TZtTabStyle& Style, QPainter& Canvas, const std::string& Caption,
             const TRect& ATabRect, int CloseButtonState, const TZtImageList* Images,
             int ImageIndex, TZtTabStates AState, int ControlWidth) {
  const TZtTabColors& C = Style.Colors();
  const QColor Edge = ToQColor(C.EdgeColor);
  const bool Selected = AState & tsSelected;
  // The selected colour goes before the hot one when both flags are set.
  const QColor Fill = ToQColor(Selected                  ? C.ActiveColor
                               : (AState & tsHot) ? C.HotColor
                                                  : C.InactiveColor);
  const TZtTabPoints Points = Style.CalcTabPolygon(ATabRect, AState);
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  // In a flat style the selected tab alone gets a body; the others get a divider line on their
  // right, except the last.
  if (!Style.IsFlat() || Selected) {
    if (Points.size() >= 3) {
      Canvas.setPen(Qt::NoPen);
      Canvas.setBrush(Fill);
      Canvas.drawPolygon(ToTabPolygon(Points));
      Canvas.setPen(QPen(Edge, 1));
      Canvas.setBrush(Qt::NoBrush);
      // A polyline does not join its last point to the first, so the outline stays open between
      // them.
      Canvas.drawPolyline(ToTabPolygon(Points));
    }
    if (!Style.IsFlat() && Selected && !Points.empty()) {
      // The strip's base line runs under every other tab and opens under the selected one.
      const int y = Points.front().Y - 1;
      // The selected tab draws this line, so a strip without one has no base line. When no control
      // width is given, the line runs to x 5000.
      Canvas.setPen(QPen(Edge, 1));
      Canvas.drawLine(0, y, Points.front().X, y);
      Canvas.drawLine(Points.back().X, y, ControlWidth > 0 ? ControlWidth : 5000, y);
    }
  } else if (!(AState & tsLastTab)) {
    Canvas.setPen(QPen(Edge, 1));
    Canvas.drawLine(ATabRect.Right, ATabRect.Top + 4, ATabRect.Right, ATabRect.Bottom - 4);
  }
  // In a flat style the fill is the opposite of the tab's own colour, so the hot close button
  // stands out on a selected tab.
  const QColor HotFill = Style.IsFlat()
                             ? ToQColor(Selected ? C.InactiveColor : C.ActiveColor)
                             : ToQColor(clBtnShadow);
  DrawTabContent(Style, Canvas, Caption, ATabRect, CloseButtonState, Images, ImageIndex, AState,
                 HotFill);
  Canvas.restore();
}

void DrawLeftButton(const TZtTabStyle&, QPainter& Canvas, const TRect& ARect, int AState) {
  DrawScrollButton(Canvas, ARect, AState, true);
}

void DrawRightButton(const TZtTabStyle&, QPainter& Canvas, const TRect& ARect, int AState) {
  DrawScrollButton(Canvas, ARect, AState, false);
}

// ---- pages -------------------------------------------------------------------------------------

TZtTabPage::TZtTabPage(QWidget* Parent) : TZtTabCustomControl(Parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

TZtTabPage::~TZtTabPage() {
  if (OnDestroy) OnDestroy(this);
  // The control must let go of the page while it is still a whole page.
  if (PageControl()) PageControl()->RemovePage(this);
}

TZtPageControl* TZtTabPage::PageControlWidget() const {
  return dynamic_cast<TZtPageControl*>(PageControl());
}

// Takes the page out of its old control before giving it the new parent, which InsertPage then
// finds already set. With null the page is left without a parent, so the caller has to delete it.
void TZtTabPage::SetPageControl(TZtPageControl* Value) {
  if (Value == PageControlWidget()) return;
  if (PageControl()) PageControl()->RemovePage(this);
  setParent(Value);
  if (Value) Value->InsertPage(this);
}

const TZtImageList* TZtTabPage::Images() const {
  const TZtPageControl* Control = PageControlWidget();
  return Control ? Control->Images() : nullptr;
}

// Compares the exact type, so a TZtTabFrame or another descendant answers false.
bool TZtTabPage::IsPlainPage() const { return typeid(*this) == typeid(TZtTabPage); }

void TZtTabPage::ShowPage(bool Value) {
  TZtTabPageModel::ShowPage(Value);
  // The pages of a control share one rectangle, so the shown one must come to the top of its
  // siblings.
  if (Value) raise();
  setVisible(Value);
}

void TZtTabPage::showEvent(QShowEvent* Event) {
  TZtTabCustomControl::showEvent(Event);
  // Qt also sends show and hide events when the window around the page appears or goes, so OnShow
  // and OnHide can run without a change of page.
  if (OnShow) OnShow(this);
}

void TZtTabPage::hideEvent(QHideEvent* Event) {
  TZtTabCustomControl::hideEvent(Event);
  if (OnHide) OnHide(this);
}

TZtTabFrame::TZtTabFrame(QWidget* Parent) : TZtTabPage(Parent) {
  SetImageIndex(-1);
  resize(320, 240);
  SetCaption("Tab Caption");
}

const TZtImageList* TZtTabFrame::Images() const {
  // The frame's own list goes before the control's; SetImages with null returns to the latter.
  return FImages ? FImages : TZtTabPage::Images();
}

void TZtTabFrame::SetImages(const TZtImageList* Value) {
  FImages = Value;
  Changed();
}

// ---- page control ------------------------------------------------------------------------------

TZtPageControl::TZtPageControl(QWidget* Parent)
    : TZtTabCustomControl(Parent), FMetrics(font()), FTimer(new QTimer(this)) {
  // With tracking, moves arrive without a button held, so MouseMove also sees plain hovering. The
  // timer set up below rests until StartScrollTimer and then ticks ten times a second.
  setMouseTracking(true);
  FTimer->setInterval(100);
  QObject::connect(FTimer, &QTimer::timeout, this, [this] { TimerTick(); });
}

TZtPageControl::~TZtPageControl() {
  // The pages are children and go with the widget; they must not call back into a control that
  // is half destroyed.
  for (int i = 0; i < PageCount(); ++i)
    if (TZtTabPage* Page = PageWidget(i)) Page->OnDestroy = nullptr;
}

// The new page is a child of the control from the start, so the control deletes it and the caller
// need not.
TZtTabPage* TZtPageControl::AddPage(std::string_view ACaption) {
  auto* Page = new TZtTabPage(this);
  Page->SetCaption(NewPageCaption(ACaption));
  InsertPage(Page);
  return Page;
}

void TZtPageControl::InsertPage(TZtTabPage* APage) {
  if (!APage) return;
  // With control "Pages", page "Log" and number 3 the name becomes "Pages_Log3". The number goes
  // up with each insertion and is not reused after a removal.
  APage->setObjectName(objectName() + "_" + APage->objectName() +
                       QString::number(FPageRunningNumber++));
  // setParent() hides a widget even when the parent stays the same, so it is skipped for a page
  // that is already a child.
  if (APage->parentWidget() != this) APage->setParent(this);
  // The page gets its size before it is attached; PlacePages measures again afterwards, since
  // attaching may change the strip.
  APage->setGeometry(PageArea());
  AttachPage(APage);
  PlacePages();
}

// Null and pages of other controls are ignored. A page whose parent is not this control is
// detached but not deleted.
void TZtPageControl::DeletePage(TZtTabPage* APage) {
  if (!APage || IndexOfPage(APage) < 0) return;
  RemovePage(APage);
  if (APage->parent() == this) delete APage;
}

void TZtPageControl::SetImages(const TZtImageList* Value) {
  FImages = Value;
  SetHasImages(Value != nullptr);
}

// The strip height replaces the top border. In a control of 200 by 100 with border width 2, a
// single border and a strip 24 high, B is 3 and the pages get x 3 to 196 and y 24 to 96.
QRect TZtPageControl::PageArea() const {
  const int B = BorderWidth() + (SingleBorder() ? 1 : 0);
  QRect R = rect().adjusted(B, B, -B, -B);
  if (const int H = StripHeight(); H > 0) R.setTop(H);
  return R;
}

void TZtPageControl::PlacePages() {
  const QRect Area = PageArea();
  for (int i = 0; i < PageCount(); ++i)
    if (TZtTabPage* Page = PageWidget(i)) Page->setGeometry(Area);
  update();
}

void TZtPageControl::FrameChanged() { PlacePages(); }

void TZtPageControl::StartScrollTimer() { FTimer->start(); }
void TZtPageControl::StopScrollTimer() { FTimer->stop(); }

void TZtPageControl::SetDragCursor(bool Dragging) {
  if (Dragging)
    setCursor(Qt::DragMoveCursor);
  else
    unsetCursor();
}

void TZtPageControl::BuildDefaultTabMenuItems() {
  if (!FDefaultTabMenu) FDefaultTabMenu = new QMenu(this);
  // clear() deletes the old actions together with their connections, so the menu can be built anew
  // from the current tabs at each opening.
  FDefaultTabMenu->clear();
  for (const TZtTabMenuItem& Item : BuildDefaultTabMenu()) {
    if (Item.Caption == "-") {
      FDefaultTabMenu->addSeparator();
      continue;
    }
    QAction* Action = FDefaultTabMenu->addAction(QString::fromStdString(Item.Caption));
    Action->setEnabled(Item.Enabled);
    Action->setData(Item.Tag);
    if (!Item.ShortCut.empty())
      Action->setShortcut(QKeySequence(QString::fromStdString(Item.ShortCut)));
    // A negative tag closes the popup tab; other tags go to ActivateMenuTab. The tag is captured
    // by value, because the action is triggered long after the loop has ended.
    if (Item.Tag < 0)
      QObject::connect(Action, &QAction::triggered, this, [this] { ClosePopupTab(); });
    else
      QObject::connect(Action, &QAction::triggered, this,
                       [this, Tag = Item.Tag] { ActivateMenuTab(Tag); });
  }
}

bool TZtPageControl::PopupTabMenu() {
  QMenu* Menu = FTabPopupMenu;
  if (!Menu && DefaultTabPopupMenu()) {
    BuildDefaultTabMenuItems();
    Menu = FDefaultTabMenu;
  }
  if (!Menu) return false;
  // popup() returns before the user chooses, so the result true just says that a menu was opened.
  Menu->popup(QCursor::pos());
  return true;
}

void TZtPageControl::PageChanging(TZtTabPageModel* OldPage, TZtTabPageModel* NewPage) {
  auto* Old = dynamic_cast<TZtTabPage*>(OldPage);
  auto* New = dynamic_cast<TZtTabPage*>(NewPage);
  QWidget* Focus = QApplication::focusWidget();
  // Focus inside the page being left moves to the widget after the new page in the focus chain, or
  // to the control itself while the new page is not visible.
  if (Old && Focus && Old->isAncestorOf(Focus)) {
    if (New && New->isVisible())
      New->nextInFocusChain()->setFocus();
    else
      setFocus();
  }
  if (New) New->setGeometry(PageArea());
}

void TZtPageControl::PaintStrip(QPainter& Canvas) {
  // A resize may have left the tab rectangles out of date, so the layout comes before any drawing.
  LayoutIfNeeded();
  const TZtTabStyle& S = Style();
  const int W = width();
  Canvas.fillRect(0, 0, W, S.Height(), palette().color(QPalette::Window));
  Canvas.setFont(font());
  int Active = -1;
  for (int i = 0; i < Tabs().Count(); ++i) {
    const TZtTabDetails& Tab = *Tabs().GetTab(i);
    if (!(Tab.State & tsVisible)) continue;
    if (Tab.State & tsSelected) {
      // The selected tab waits until the others are drawn, so that its shape and the base line lie
      // on top of them.
      Active = i;
      continue;
    }
    auto* Page = dynamic_cast<TZtTabPage*>(Tab.Page);
    DrawTab(S, Canvas, Tab.Caption, Tab.Rect, Tab.CloseButtonState,
            Page ? Page->Images() : nullptr, Tab.ImageIndex, Tab.State, W);
  }
  if (const TZtTabDetails* Tab = Tabs().GetTab(Active)) {
    auto* Page = dynamic_cast<TZtTabPage*>(Tab->Page);
    DrawTab(S, Canvas, Tab->Caption, Tab->Rect, Tab->CloseButtonState,
            Page ? Page->Images() : nullptr, Tab->ImageIndex, Tab->State, W);
  }
  // A button whose rectangle has no width is left out. The buttons come last because they cover
  // tabs.
  if (LeftTabButtonRect().Width() > 0)
    DrawLeftButton(S, Canvas, LeftTabButtonRect(), LeftTabButtonState());
  if (RightTabButtonRect().Width() > 0)
    DrawRightButton(S, Canvas, RightTabButtonRect(), RightTabButtonState());
}

void TZtPageControl::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  const QColor Edge = ToQColor(Colors().EdgeColor);
  const QColor Fill = palette().color(QPalette::Base);
  const int H = StripHeight();
  if (H > 0) {
    QRect R = rect().adjusted(0, H, 0, 0);
    // Draws the left, bottom and right edges and leaves the top to the strip; R then shrinks so
    // that the fill spares these lines.
    if (SingleBorder()) {
      Canvas.setPen(Edge);
      Canvas.drawLine(R.left(), R.top(), R.left(), R.bottom());
      Canvas.drawLine(R.left(), R.bottom(), R.right(), R.bottom());
      Canvas.drawLine(R.right(), R.bottom(), R.right(), R.top());
      R.adjust(1, 0, -1, -1);
    }
    Canvas.fillRect(R, Fill);
    PaintStrip(Canvas);
  } else {
    if (SingleBorder()) {
      Canvas.setPen(Edge);
      Canvas.setBrush(Fill);
      Canvas.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
      Canvas.fillRect(rect(), Fill);
    }
  }
}

void TZtPageControl::resizeEvent(QResizeEvent* Event) {
  TZtTabCustomControl::resizeEvent(Event);
  InvalidateTabs();
  PlacePages();
}

void TZtPageControl::changeEvent(QEvent* Event) {
  TZtTabCustomControl::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) {
    // FMetrics still measures the old font, so it is replaced before the frame is recalculated.
    // The active tab may have moved by then and is scrolled into view last.
    FMetrics = TQtTextMetrics(font());
    RecalcFrame();
    ScrollTabIntoView(ActivePage());
  }
}

namespace {
TPoint StripPointOf(const QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  return {P.x(), P.y()};
}
} // namespace

void TZtPageControl::mousePressEvent(QMouseEvent* Event) {
  // Other buttons than the left arrive here as not left, while a release passes on just left and
  // right. QWidget's handler is not called, so the event stays accepted and does not reach the
  // parent.
  MouseDown(Event->button() == Qt::LeftButton, StripPointOf(Event));
}

void TZtPageControl::mouseMoveEvent(QMouseEvent* Event) {
  // In a move event button() names no button, so the held buttons are asked instead.
  MouseMove(StripPointOf(Event), Event->buttons() & Qt::LeftButton);
}

void TZtPageControl::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton || Event->button() == Qt::RightButton)
    MouseUp(Event->button() == Qt::LeftButton, StripPointOf(Event));
}

void TZtPageControl::leaveEvent(QEvent* Event) {
  TZtTabCustomControl::leaveEvent(Event);
  MouseLeave();
}

} // namespace hulvane
